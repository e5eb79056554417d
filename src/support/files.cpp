#include "support/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "qorn/errors.hpp"
#include "qorn/input_ranges.hpp"

namespace qorn::support {

namespace {

std::error_code system_error(int error) { return {error, std::generic_category()}; }

[[noreturn]] void fail(const std::string& path, const std::string& what, int error) {
  throw FileError(path, what, system_error(error));
}

// Closes the descriptor on every way out.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // 0 on success, else errno.
  int close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// 0 when all of `data` is written, else errno.
int write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// A hidden name beside `path`, unique to this process, thread and call:
// two writers of one target never share their temporary file.
std::string temporary_name(const std::string& path) {
  static std::atomic<unsigned long> calls{0};
  const std::filesystem::path target(path);
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  char unique[64];
  std::snprintf(unique, sizeof unique, ".%ld-%ld-%lu.part", static_cast<long>(::getpid()),
                static_cast<long>(::gettid()), calls++);
  std::string name(1, '.');
  name.append(target.filename().string()).append(unique);
  return (folder / name).string();
}

// Opens a new temporary file beside `path` for writing: its descriptor and
// name.  O_EXCL: a name left over from an earlier process is skipped.
std::pair<int, std::string> create_temporary(const std::string& path) {
  constexpr int kAttempts = 100;
  int error = 0;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string name = temporary_name(path);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return {fd, name};
    error = errno;
    if (error != EEXIST) break;
  }
  fail(path, "cannot write the file", error);
}

// What a file type is called in a diagnostic.
const char* kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "folder";
  if (S_ISFIFO(mode)) return "FIFO";
  if (S_ISCHR(mode)) return "character device";
  if (S_ISBLK(mode)) return "block device";
  if (S_ISSOCK(mode)) return "socket";
  return "special file";
}

// Writes the file to a new temporary file beside `target`: its name.  A
// failure removes it and throws FileError naming `path`.
std::string write_temporary(const std::string& path, const std::string& target,
                            const std::function<void(const PieceSink&)>& produce) {
  auto [fd, temporary] = create_temporary(target);
  Descriptor file(fd);
  int error = 0;
  try {
    produce([&](std::string_view piece) {
      if (error == 0) error = write_all(file.get(), piece);
    });
  } catch (...) {
    file.close();
    std::remove(temporary.c_str());
    throw;
  }
  const int closing = file.close();
  if (error == 0) error = closing;
  if (error != 0) {
    std::remove(temporary.c_str());
    fail(path, "cannot write the file", error);
  }
  return temporary;
}

void rename_into_place(const std::string& from, const std::string& target, const std::string& path) {
  if (std::rename(from.c_str(), target.c_str()) != 0) {
    const int error = errno;
    std::remove(from.c_str());
    fail(path, "cannot write the file", error);
  }
}

}  // namespace

std::string output_target(const std::string& path) {
  constexpr int kMostLinks = 40;  // as the kernel follows them (ELOOP)
  std::filesystem::path target(path);
  for (int links = 0; links <= kMostLinks; ++links) {
    struct stat status {};
    if (::lstat(target.c_str(), &status) != 0) {
      if (errno == ENOENT) return target.string();  // nothing there yet: a new file
      fail(path, "cannot write the file", errno);
    }
    if (S_ISREG(status.st_mode)) return target.string();
    if (!S_ISLNK(status.st_mode)) {
      const int error = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
      fail(path, std::string("cannot write the file: it is a ") + kind_of(status.st_mode) + ", not a regular file",
           error);
    }
    std::error_code reading;
    const std::filesystem::path named = std::filesystem::read_symlink(target, reading);
    if (reading) throw FileError(path, "cannot write the file", reading);
    target = named.is_absolute() ? named : target.parent_path() / named;
  }
  fail(path, "cannot write the file", ELOOP);
}

std::string read_text_file(const std::string& path) {
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) fail(path, "cannot open the file", errno);
  struct stat status {};
  if (::fstat(file.get(), &status) == 0 && S_ISDIR(status.st_mode)) fail(path, "cannot open the file", EISDIR);
  // A regular file is refused by its size before any of it is read; a
  // device or a pipe (/dev/zero) when it has given more than the limit.
  const auto too_large = [&] {
    fail(path, "cannot read the file: more than " + std::to_string(kMaxInputFileBytes) + " bytes (" +
                   std::to_string(kMaxInputFileBytes >> 20) + " MiB), the limit for an input file",
         EFBIG);
  };
  if (S_ISREG(status.st_mode) && std::uintmax_t(status.st_size) > kMaxInputFileBytes) too_large();
  std::string text;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(path, "cannot read the file", errno);
    if (n == 0) return text;
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() > kMaxInputFileBytes) too_large();
  }
}

void write_file_atomically(const std::string& path, std::string_view contents) {
  write_file_atomically(path, [&](const PieceSink& sink) { sink(contents); });
}

void write_file_atomically(const std::string& path, const std::function<void(const PieceSink&)>& produce) {
  const std::string target = output_target(path);
  rename_into_place(write_temporary(path, target, produce), target, path);
}

std::string temporary_file_beside(const std::string& path) {
  auto [fd, temporary] = create_temporary(output_target(path));
  ::close(fd);
  return temporary;
}

void move_into_place(const std::string& from, const std::string& to) {
  std::string target;
  try {
    target = output_target(to);
  } catch (...) {
    std::remove(from.c_str());
    throw;
  }
  rename_into_place(from, target, to);
}

StagedFiles::~StagedFiles() {
  for (const Staged& file : staged_) std::remove(file.temporary.c_str());
}

void StagedFiles::add(const std::string& path, std::string_view contents) {
  add(path, [&](const PieceSink& sink) { sink(contents); });
}

void StagedFiles::add(const std::string& path, const std::function<void(const PieceSink&)>& produce) {
  const std::string target = output_target(path);
  staged_.push_back({write_temporary(path, target, produce), target, path});
}

void StagedFiles::commit() {
  // Each rename takes its temporary file out of the list, so that the
  // destructor removes only those not yet in place.
  while (!staged_.empty()) {
    const Staged file = staged_.front();
    staged_.erase(staged_.begin());
    rename_into_place(file.temporary, file.target, file.path);
  }
}

void make_folder(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  if (error) throw FileError(path, "cannot make the folder", error);
}

}  // namespace qorn::support
