// Whole-file reading and atomic writing: a reader sees the old file or the
// whole new one, a failure leaves no trace, concurrent writers of one path
// never mix their contents, and every failure is a FileError naming the
// path and the system's reason.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <stdexcept>
#include <sstream>
#include <thread>
#include <utility>

#include "qorn/errors.hpp"
#include "qorn/input_ranges.hpp"
#include "support/files.h"

namespace qorn::support {
namespace {

namespace fs = std::filesystem;

// A fresh folder of its own for each test, removed afterwards.
class Folder {
 public:
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "qorn-files-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~Folder() { fs::remove_all(path_); }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  // The names in the folder, hidden ones included.
  std::set<std::string> names() const {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(path_)) found.insert(entry.path().filename().string());
    return found;
  }

 private:
  fs::path path_;
};

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(AtomicWrite, ReplacesTheFileAndLeavesNothingElse) {
  const Folder folder;
  const std::string path = folder / "out.json";
  write_file_atomically(path, "first\n");
  write_file_atomically(path, std::string("second\0with a NUL\n", 18));
  EXPECT_EQ(contents(path), std::string("second\0with a NUL\n", 18));
  EXPECT_EQ(folder.names(), std::set<std::string>{"out.json"});
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::owner_read, fs::perms::owner_read);
}

// A write that fails halfway (the file-size limit, EFBIG) keeps the old
// file whole and leaves no temporary file.
TEST(AtomicWrite, AFailureHalfwayKeepsTheOldFileAndNoPart) {
  const Folder folder;
  const std::string path = folder / "table.csv";
  write_file_atomically(path, "old\n");
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string error;
  try {
    write_file_atomically(path, std::string(100000, 'x'));
  } catch (const FileError& e) {
    error = e.what();
    EXPECT_EQ(e.path(), path);
    EXPECT_EQ(e.reason(), std::errc::file_too_large);
  }
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(error, path + ": cannot write the file (" + std::strerror(EFBIG) + ")");
  EXPECT_EQ(contents(path), "old\n");
  EXPECT_EQ(folder.names(), std::set<std::string>{"table.csv"});
}

// Contents made piece by piece: the file is the pieces in order; a maker
// that throws halfway, after pieces have gone to the file, leaves the old
// file whole, no temporary file, and its exception to the caller.
TEST(AtomicWrite, PiecesMakeTheFileAndAThrowHalfwayLeavesTheOldOne) {
  const Folder folder;
  const std::string path = folder / "out.json";
  write_file_atomically(path, [](const PieceSink& sink) {
    sink("{");
    sink(std::string(70000, 'x'));
    sink("");
    sink("}\n");
  });
  EXPECT_EQ(contents(path), "{" + std::string(70000, 'x') + "}\n");
  EXPECT_THROW(write_file_atomically(path,
                                     [](const PieceSink& sink) {
                                       sink(std::string(70000, 'y'));
                                       throw std::runtime_error("not UTF-8");
                                     }),
               std::runtime_error);
  EXPECT_EQ(contents(path), "{" + std::string(70000, 'x') + "}\n");
  EXPECT_EQ(folder.names(), std::set<std::string>{"out.json"});
}

// Two threads writing the same path over and over: whenever one looks, the
// file is one writer's whole text, never a mixture or a part.
TEST(AtomicWrite, ConcurrentWritersLeaveOneWholeContent) {
  const Folder folder;
  const std::string path = folder / "summary.csv";
  const std::string a(200000, 'a'), b(150000, 'b');
  write_file_atomically(path, a);
  constexpr int kRounds = 40;
  std::thread other([&] {
    for (int i = 0; i < kRounds; ++i) write_file_atomically(path, b);
  });
  for (int i = 0; i < kRounds; ++i) {
    write_file_atomically(path, a);
    const std::string now = contents(path);
    ASSERT_TRUE(now == a || now == b) << "a file of " << now.size() << " bytes";
  }
  other.join();
  const std::string last = contents(path);
  EXPECT_TRUE(last == a || last == b);
  EXPECT_EQ(folder.names(), std::set<std::string>{"summary.csv"});
}

TEST(AtomicWrite, TemporaryNamesDifferBetweenThreadsAndCalls) {
  const Folder folder;
  const std::string path = folder / "pic.png";
  std::string mine = temporary_file_beside(path), theirs;
  std::thread([&] { theirs = temporary_file_beside(path); }).join();
  const std::string again = temporary_file_beside(path);
  EXPECT_EQ(std::set<std::string>({mine, theirs, again}).size(), 3u);
  for (const std::string& name : {mine, theirs, again}) {
    EXPECT_EQ(fs::path(name).parent_path(), fs::path(path).parent_path()) << name;
    EXPECT_EQ(fs::path(name).filename().string().rfind(".pic.png.", 0), 0u) << name;
  }
  move_into_place(mine, path);
  EXPECT_TRUE(fs::exists(path));
  EXPECT_FALSE(fs::exists(mine));
}

// `call` must fail with a FileError for `path` and `reason`, whose message
// is "PATH: WHAT (REASON)", and which callers that only report failures
// catch as bad input.
void expect_file_error(const std::function<void()>& call, const std::string& path, std::errc reason,
                       const std::string& what) {
  SCOPED_TRACE(path);
  try {
    call();
    ADD_FAILURE() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(e.path(), path);
    EXPECT_EQ(e.reason(), reason) << e.what();
    EXPECT_EQ(std::string(e.what()), path + ": " + what + " (" + std::make_error_code(reason).message() + ")");
    EXPECT_NE(dynamic_cast<const InputError*>(&e), nullptr);
  }
}

// Where nothing can be written (the tests may run as root, for whom
// permissions do not refuse): the error names the path and the reason.
TEST(AtomicWrite, AnUnwritablePlaceIsAFileErrorWithPathAndReason) {
  const Folder folder;
  write_file_atomically(folder / "plain", "a file, not a folder\n");
  for (const auto& [path, reason] : {std::pair{folder / "missing/out.json", std::errc::no_such_file_or_directory},
                                     std::pair{folder / "plain/out.json", std::errc::not_a_directory}})
    expect_file_error([&] { write_file_atomically(path, "text\n"); }, path, reason, "cannot write the file");
  EXPECT_EQ(folder.names(), std::set<std::string>{"plain"});
}

// A target that is neither a regular file nor absent is refused, naming
// it and what it is, and left as it was: a rename would replace a FIFO or
// a device by a regular file.  (A FIFO and a folder stand for devices,
// which the tests do not touch.)
TEST(AtomicWrite, RefusesATargetThatIsNoRegularFileAndLeavesIt) {
  const Folder folder;
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0644), 0);
  fs::create_directory(folder / "dir");
  fs::create_symlink("pipe", folder / "to_pipe");
  const struct {
    std::string path, what;
    std::errc reason;
  } cases[] = {
      {folder / "pipe", "cannot write the file: it is a FIFO, not a regular file", std::errc::invalid_argument},
      {folder / "to_pipe", "cannot write the file: it is a FIFO, not a regular file", std::errc::invalid_argument},
      {folder / "dir", "cannot write the file: it is a folder, not a regular file", std::errc::is_a_directory},
  };
  for (const auto& c : cases) {
    expect_file_error([&] { write_file_atomically(c.path, "text\n"); }, c.path, c.reason, c.what);
    expect_file_error([&] { StagedFiles files; files.add(c.path, "text\n"); }, c.path, c.reason, c.what);
  }
  EXPECT_TRUE(fs::is_fifo(folder / "pipe"));
  EXPECT_TRUE(fs::is_symlink(folder / "to_pipe"));
  EXPECT_EQ(folder.names(), (std::set<std::string>{"dir", "pipe", "to_pipe"}));
}

// A symbolic link is written through: the file it names gets the text and
// the link stays a link, along a chain of relative links and to a file not
// there yet; the temporary file lies beside the target (one file system).
TEST(AtomicWrite, WritesThroughASymbolicLinkToTheFileItNames) {
  const Folder folder;
  fs::create_directory(folder / "real");
  write_file_atomically(folder / "real/out.json", "old\n");
  fs::create_symlink("real/out.json", folder / "link");
  fs::create_symlink("link", folder / "link_to_link");
  fs::create_symlink("real/new.json", folder / "dangling");
  write_file_atomically(folder / "link_to_link", "new\n");
  write_file_atomically(folder / "dangling", "made\n");
  EXPECT_EQ(contents(folder / "real/out.json"), "new\n");
  EXPECT_EQ(contents(folder / "real/new.json"), "made\n");
  for (const char* name : {"link", "link_to_link", "dangling"}) EXPECT_TRUE(fs::is_symlink(folder / name)) << name;
  EXPECT_EQ(output_target(folder / "link_to_link"), folder / "real/out.json");
  EXPECT_EQ(output_target(folder / "absent"), folder / "absent");
  fs::create_symlink("loop_b", folder / "loop_a");
  fs::create_symlink("loop_a", folder / "loop_b");
  expect_file_error([&] { write_file_atomically(folder / "loop_a", "x\n"); }, folder / "loop_a",
                    std::errc::too_many_symbolic_link_levels, "cannot write the file");
}

// Staged files appear together on commit, or none of them: a failure on
// the way (here a target that is a folder) removes every temporary file.
TEST(StagedFiles, AllOrNone) {
  const Folder folder;
  fs::create_directory(folder / "dir");
  try {
    StagedFiles files;
    files.add(folder / "a.json", "a\n");
    files.add(folder / "dir", "b\n");
    files.commit();
    ADD_FAILURE() << "a folder was taken for a file";
  } catch (const FileError&) {
  }
  EXPECT_EQ(folder.names(), std::set<std::string>{"dir"});
  {
    StagedFiles files;
    files.add(folder / "a.json", "a\n");
    files.add(folder / "b.json", [](const PieceSink& sink) { sink("b"), sink("\n"); });
    EXPECT_EQ(folder.names().size(), 3u);  // the folder and two temporary files
    files.commit();
  }
  EXPECT_EQ(folder.names(), (std::set<std::string>{"a.json", "b.json", "dir"}));
  EXPECT_EQ(contents(folder / "b.json"), "b\n");
}

TEST(ReadTextFile, ReadsEveryByteAndRefusesWhatIsNoFile) {
  const Folder folder;
  const std::string text = std::string(70000, 'q') + std::string("\r\n\0end", 6);
  write_file_atomically(folder / "big.txt", text);
  EXPECT_EQ(read_text_file(folder / "big.txt"), text);
  for (const auto& [path, reason] : {std::pair{folder / "absent.xyz", std::errc::no_such_file_or_directory},
                                     std::pair{folder / "", std::errc::is_a_directory}})
    expect_file_error([&] { read_text_file(path); }, path, reason, "cannot open the file");
}

// A file past the size limit is refused by its size, before a byte is
// read: a sparse file of 1 TiB costs nothing to make or to refuse.  At the
// limit it is read.
TEST(ReadTextFile, RefusesAFileLargerThanTheLimitUnread) {
  const Folder folder;
  struct Case {
    std::uintmax_t bytes;
    bool refused;
  } cases[] = {{kMaxInputFileBytes, false}, {kMaxInputFileBytes + 1, true}, {std::uintmax_t{1} << 40, true}};
  for (const Case& c : cases) {
    const std::string path = folder / "sparse.cif";
    { std::ofstream touch(path); }
    fs::resize_file(path, c.bytes);
    if (c.refused)
      expect_file_error([&] { read_text_file(path); }, path, std::errc::file_too_large,
                        "cannot read the file: more than 67108864 bytes (64 MiB), the limit for an input file");
    else
      EXPECT_EQ(read_text_file(path).size(), c.bytes);
  }
}

TEST(MakeFolder, MakesParentsAndNamesWhatBlocksIt) {
  const Folder folder;
  make_folder(folder / "a/b/c");
  EXPECT_TRUE(fs::is_directory(folder / "a/b/c"));
  make_folder(folder / "a/b/c");  // already there: nothing to do
  write_file_atomically(folder / "file", "x");
  const std::string inside_a_file = folder / "file/sub";
  expect_file_error([&] { make_folder(inside_a_file); }, inside_a_file, std::errc::not_a_directory,
                    "cannot make the folder");
}

}  // namespace
}  // namespace qorn::support
