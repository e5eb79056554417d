// Malformed input to the commands' readers, run as users run them: CIF,
// PDB and POSCAR through qorn-crystal, XYZ through qorn-eht, the pair
// table's JSON through qorn-bands.  Every input must give one short
// diagnostic naming the file (and the line where there is one), a
// non-zero exit and no output file; the huge ones also a bounded memory.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "qorn/input_ranges.hpp"

extern char** environ;

namespace qorn {
namespace {

namespace fs = std::filesystem;

// Peak resident memory a refused input may take.  The largest is a CIF of
// 10^6 atom sites (31 MB) whose parsed document gemmi holds before the
// site count refuses it (about 330 MB); a reader that held all of a
// 100 MB line, or read /dev/zero on, would pass it.
constexpr long kMaxPeakMemory_kB = 600 * 1024;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;  // the shadow memory swells the peak
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A fresh folder of its own, removed afterwards (made writable first).
class Folder {
 public:
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "qorn-malformed-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~Folder() {
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(path_, ignored))
      if (entry.is_directory()) fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }
  std::set<std::string> names() const {
    std::set<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(path_)) found.insert(fs::relative(entry.path(), path_).string());
    return found;
  }

 private:
  fs::path path_;
};

struct ToolRun {
  int status = -1;
  std::string out, err;
  long peak_memory_kB = 0;
};

// Runs binary with the arguments in `folder`, standard streams to files
// beside it; the peak memory from the child's resource usage.
// `standard_output` names another file for the standard output (/dev/full).
ToolRun run(const std::string& binary, const std::vector<std::string>& arguments, const fs::path& folder,
            const std::string& standard_output = "") {
  const fs::path out = standard_output.empty() ? fs::path(folder.string() + ".out") : fs::path(standard_output);
  const fs::path err = folder.string() + ".err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  std::vector<std::string> words{binary};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ToolRun r;
  if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return r;
  }
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.peak_memory_kB = usage.ru_maxrss;
  r.err = contents(err);
  fs::remove(err);
  if (standard_output.empty()) {
    r.out = contents(out);
    fs::remove(out);
  }
  return r;
}

std::string anthracene_cif() { return contents(std::string(QORN_SOURCE_DIR) + "/examples/anthracene/anthracene_COD5000168.cif"); }
std::string anthracene_pdb() { return contents(std::string(QORN_SOURCE_DIR) + "/tests/crystal/data/anthracene.pdb"); }
std::string anthracene_poscar() {
  return contents(std::string(QORN_SOURCE_DIR) + "/tests/crystal/data/anthracene_direct.vasp");
}
const char* kMethane =
    "5\nmethane\nC 0 0 0\nH 0.629 0.629 0.629\nH -0.629 -0.629 0.629\nH -0.629 0.629 -0.629\nH 0.629 -0.629 -0.629\n";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos) throw std::runtime_error("fixture text lacks '" + from + "'");
  return text.replace(at, from.size(), to);
}

// The pair table of the anthracene example, as qorn-crystal writes it.
std::string anthracene_table() {
  Folder folder;
  std::ofstream(folder.path() / "anthracene.cif") << anthracene_cif();
  ToolRun r = run(QORN_CRYSTAL_BINARY, {"anthracene.cif", "--json", "table.json"}, folder.path());
  if (r.status != 0) throw std::runtime_error("qorn-crystal failed on the example: " + r.err);
  return contents(folder.path() / "table.json");
}

enum class Tool { kCrystal, kEht, kBands };

std::string binary_of(Tool tool) {
  return tool == Tool::kCrystal ? QORN_CRYSTAL_BINARY : tool == Tool::kEht ? QORN_EHT_BINARY : QORN_BANDS_BINARY;
}

struct Case {
  const char* what;
  Tool tool;
  std::string input;                         // the operand, a name in the folder or an absolute path
  std::function<void(const fs::path&)> make;  // writes the input into the folder; none for a missing file
  std::vector<std::string> expected;         // in the diagnostic, in this order
};

void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::function<void(const fs::path&)> file(const std::string& name, const std::string& text) {
  return [=](const fs::path& folder) { write(folder / name, text); };
}

// Each case in a folder of its own with only its input: after the run the
// folder holds that input and nothing else (no output, no temporary file).
void check(const Case& c) {
  SCOPED_TRACE(c.what);
  Folder folder;
  if (c.make) c.make(folder.path());
  const std::set<std::string> before = folder.names();
  ToolRun r = run(binary_of(c.tool), {c.input, "--json", "out.json"}, folder.path());
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.status, -1) << "not started";
  EXPECT_LT(r.status, 128) << "killed by a signal";
  std::size_t at = 0;
  for (const std::string& e : c.expected) {
    const std::size_t found = r.err.find(e, at);
    EXPECT_NE(found, std::string::npos) << "no \"" << e << "\" in:\n" << r.err.substr(0, 2000);
    if (found != std::string::npos) at = found + e.size();
  }
  // One diagnostic, short whatever the input.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err.substr(0, 2000);
  EXPECT_LT(r.err.size(), 600u) << r.err.substr(0, 2000);
  EXPECT_TRUE(r.out.empty()) << r.out.substr(0, 2000);
  EXPECT_EQ(folder.names(), before);
  if (!kSanitized) {
    EXPECT_LT(r.peak_memory_kB, kMaxPeakMemory_kB);
  }
}

TEST(MalformedInput, EachGivesOneDiagnosticAndNoOutput) {
  const std::string cif = anthracene_cif(), pdb = anthracene_pdb(), poscar = anthracene_poscar();
  const std::string table = anthracene_table();
  const std::string random_bytes = [] {
    std::string bytes;
    unsigned state = 12345;
    for (int i = 0; i < 4096; ++i) bytes += char((state = state * 1103515245u + 12345u) >> 23);
    return bytes + std::string(64, '\0');
  }();
  const std::string flat_cell = replaced(replaced(replaced(cif, "_cell_angle_alpha                90", "_cell_angle_alpha 120"),
                                                  "_cell_angle_beta                 124.596(15)", "_cell_angle_beta 120"),
                                         "_cell_angle_gamma                90", "_cell_angle_gamma 120");
  const std::string lattice = "\"lattice\": [\n    [\n      8.5526";
  auto folder_named = [](const std::string& name) { return [=](const fs::path& f) { fs::create_directory(f / name); }; };
  const Case cases[] = {
      // A cell of zero volume: three angles of 120 degrees, or lattice vectors in a plane.
      {"CIF, cell of zero volume", Tool::kCrystal, "flat.cif", file("flat.cif", flat_cell), {"flat.cif: ", "volume is zero"}},
      {"PDB, cell of zero volume", Tool::kCrystal, "flat.pdb",
       file("flat.pdb", replaced(pdb, " 90.00 124.60  90.00", "120.00 120.00 120.00")),
       {"flat.pdb: ", "volume is zero"}},
      {"POSCAR, cell of zero volume", Tool::kCrystal, "flat.vasp",
       file("flat.vasp", replaced(poscar, "      -6.343308296811       0.000000000000       9.196522378139",
                                  "       8.552600000000       6.015800000000       0.000000000000")),
       {"flat.vasp: line 5: ", "lie in a plane"}},
      // Coordinates that are not finite numbers.
      {"CIF, NaN", Tool::kCrystal, "nan.cif", file("nan.cif", replaced(cif, "C1 C 0.0867(3)", "C1 C nan")),
       {"nan.cif: line ", "atom site C1"}},
      {"CIF, +inf", Tool::kCrystal, "inf.cif", file("inf.cif", replaced(cif, "C1 C 0.0867(3)", "C1 C inf")),
       {"inf.cif: line ", "atom site C1"}},
      {"CIF, -inf", Tool::kCrystal, "minf.cif", file("minf.cif", replaced(cif, "C1 C 0.0867(3)", "C1 C -inf")),
       {"minf.cif: line ", "atom site C1"}},
      {"PDB, NaN", Tool::kCrystal, "nan.pdb", file("nan.pdb", replaced(pdb, "  -1.570", "     nan")),
       {"nan.pdb: line 4: ", "x in columns 31-38 is '     nan', expected a number"}},
      {"PDB, +inf", Tool::kCrystal, "inf.pdb", file("inf.pdb", replaced(pdb, "   0.173", "     inf")),
       {"inf.pdb: line 4: ", "y in columns 39-46 is '     inf', expected a number"}},
      {"POSCAR, NaN", Tool::kCrystal, "nan.vasp", file("nan.vasp", replaced(poscar, "0.086700000000", "nan")),
       {"nan.vasp: line 10: ", "expected three fractional coordinates"}},
      {"POSCAR, -inf", Tool::kCrystal, "minf.vasp", file("minf.vasp", replaced(poscar, "0.086700000000", "-inf")),
       {"minf.vasp: line 10: ", "expected three fractional coordinates"}},
      {"XYZ, NaN", Tool::kEht, "nan.xyz", file("nan.xyz", replaced(kMethane, "C 0 0 0", "C nan 0 0")),
       {"nan.xyz, line 3: ", "x coordinate"}},
      {"XYZ, +inf", Tool::kEht, "inf.xyz", file("inf.xyz", replaced(kMethane, "C 0 0 0", "C 0 inf 0")),
       {"inf.xyz, line 3: ", "y coordinate"}},
      {"XYZ, -inf", Tool::kEht, "minf.xyz", file("minf.xyz", replaced(kMethane, "C 0 0 0", "C 0 0 -inf")),
       {"minf.xyz, line 3: ", "z coordinate"}},
      {"JSON, NaN", Tool::kBands, "nan.json", file("nan.json", replaced(table, lattice, "\"lattice\": [\n    [\n      NaN")),
       {"nan.json, line 52", "not valid JSON"}},
      {"JSON, +inf", Tool::kBands, "inf.json", file("inf.json", replaced(table, lattice, "\"lattice\": [\n    [\n      1e999")),
       {"inf.json, line 52", "beyond the range of a double"}},
      {"JSON, -inf", Tool::kBands, "minf.json",
       file("minf.json", replaced(table, lattice, "\"lattice\": [\n    [\n      -1e999")),
       {"minf.json, line 52", "beyond the range of a double"}},
      // JSON nested 10^5 deep: read without recursion, refused for its shape.
      {"JSON, arrays 10^5 deep", Tool::kBands, "deep.json",
       file("deep.json", std::string(100000, '[') + std::string(100000, ']')), {"deep.json, line 1: ", "expected a JSON object"}},
      {"JSON, objects 10^5 deep", Tool::kBands, "deep_objects.json",
       [](const fs::path& f) {
         std::string text;
         for (int i = 0; i < 100000; ++i) text += "{\"a\":";
         write(f / "deep_objects.json", text + "1" + std::string(100000, '}'));
       },
       {"deep_objects.json, line 1: ", "no \"lattice\" key"}},
      // Binary files, by name of every format and by content alone.
      {"binary .cif", Tool::kCrystal, "binary.cif", file("binary.cif", random_bytes), {"binary.cif: cannot read CIF: line "}},
      {"binary .pdb", Tool::kCrystal, "binary.pdb", file("binary.pdb", random_bytes),
       {"binary.pdb: line 1: found '", "the record name in columns 1-6 is not ASCII"}},
      {"binary .vasp", Tool::kCrystal, "binary.vasp", file("binary.vasp", random_bytes), {"binary.vasp: line 2: found '"}},
      {"binary, no name to go by", Tool::kCrystal, "binary", file("binary", random_bytes), {"binary: not a structure file"}},
      {"binary XYZ", Tool::kEht, "binary.xyz", file("binary.xyz", random_bytes), {"binary.xyz, line 1: ", "number of atoms"}},
      {"binary JSON", Tool::kBands, "binary.json", file("binary.json", random_bytes), {"binary.json, line ", "not valid JSON"}},
      // Files that are not there, and folders in their place.
      {"missing CIF", Tool::kCrystal, "missing.cif", nullptr, {"missing.cif: cannot open the file (No such file"}},
      {"missing XYZ", Tool::kEht, "missing.xyz", nullptr, {"missing.xyz: cannot open the file (No such file"}},
      {"missing JSON", Tool::kBands, "missing.json", nullptr, {"missing.json: cannot open the file (No such file"}},
      // qorn-crystal reads every structure file of a folder: an empty one has none.
      {"folder as CIF", Tool::kCrystal, "folder.cif", folder_named("folder.cif"), {"folder.cif: the folder holds no structure file"}},
      {"folder as XYZ", Tool::kEht, "folder.xyz", folder_named("folder.xyz"), {"folder.xyz: cannot open the file (Is a directory)"}},
      {"folder as JSON", Tool::kBands, "folder.json", folder_named("folder.json"),
       {"folder.json: cannot open the file (Is a directory)"}},
      // A device that never ends is refused at the size limit.
      {"/dev/zero as XYZ", Tool::kEht, "/dev/zero", nullptr, {"/dev/zero: cannot read the file: ", "more than 67108864 bytes (64 MiB), the limit for an input file"}},
  };
  for (const Case& c : cases) check(c);
}

// Inputs of 10^6 atoms and a line of 100 MB, generated here: refused
// before they cost more than kMaxPeakMemory_kB (see qorn/input_ranges.hpp
// for the limits: kMaxAtomsPerCell, kMaxMoleculeAtoms, kMaxInputFileBytes).
TEST(MalformedInput, HugeInputsAreRefusedWithinBoundedMemory) {
  constexpr int kAtoms = 1000000;
  auto atoms = [](const fs::path& path, const std::string& head, const std::function<std::string(int)>& row) {
    std::ofstream out(path, std::ios::binary);
    out << head;
    for (int i = 0; i < kAtoms; ++i) out << row(i);
  };
  auto fraction = [](int i, int axis) {
    const int step[3] = {1, 100, 10000};
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", (i / step[axis] % 100) / 100.0);
    return std::string(text);
  };
  const std::string cell = "_cell_length_a 100\n_cell_length_b 100\n_cell_length_c 100\n";
  // A line of 100 MB with no newline after `head`, written in pieces: the
  // test's own memory stays small, and with it the peak a child started
  // from it inherits (Linux counts it into the child's ru_maxrss).
  auto long_line = [](const std::string& name, const std::string& head) {
    return [=](const fs::path& f) {
      std::ofstream out(f / name, std::ios::binary);
      out << head;
      const std::string piece(1u << 20, 'x');
      for (int i = 0; i < 100; ++i) out << piece;
    };
  };
  const Case cases[] = {
      {"CIF of 10^6 atom sites", Tool::kCrystal, "big.cif",
       [&](const fs::path& f) {
         atoms(f / "big.cif",
               "data_big\n" + cell +
                   "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\nloop_\n_atom_site_label\n_atom_site_type_symbol\n"
                   "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n",
               [&](int i) { return "C" + std::to_string(i) + " C " + fraction(i, 0) + " " + fraction(i, 1) + " " + fraction(i, 2) + "\n"; });
       },
       {"big.cif: line 8: 1000000 atom sites, more than the limit of 200000 atoms in the cell"}},
      {"PDB of 10^6 atoms", Tool::kCrystal, "big.pdb",
       [&](const fs::path& f) {
         atoms(f / "big.pdb", "CRYST1  100.000  100.000  100.000  90.00  90.00  90.00 P 1           1          \n",
               [&](int i) {
                 char line[96];
                 std::snprintf(line, sizeof line, "HETATM%5d  C   MOL A   1    %8.3f%8.3f%8.3f  1.00  0.00           C  \n",
                               i % 100000, (i % 100) * 1.0, (i / 100 % 100) * 1.0, (i / 10000) * 1.0);
                 return std::string(line);
               });
       },
       {"big.pdb: cannot read the file: ", "more than 67108864 bytes (64 MiB), the limit for an input file"}},
      {"POSCAR of 10^6 atoms", Tool::kCrystal, "big.vasp",
       [&](const fs::path& f) {
         atoms(f / "big.vasp", "big\n1.0\n100 0 0\n0 100 0\n0 0 100\nC\n" + std::to_string(kAtoms) + "\nDirect\n",
               [&](int i) { return fraction(i, 0) + " " + fraction(i, 1) + " " + fraction(i, 2) + "\n"; });
       },
       {"big.vasp: line 7: found '1000000', expected at most 200000 atoms in the cell"}},
      {"XYZ of 10^6 atoms", Tool::kEht, "big.xyz",
       [&](const fs::path& f) {
         atoms(f / "big.xyz", std::to_string(kAtoms) + "\nbig\n",
               [&](int i) { return "C " + fraction(i, 0) + " " + fraction(i, 1) + " " + fraction(i, 2) + "\n"; });
       },
       {"big.xyz, line 1: the count line says 1000000 atoms, expected at most 10000 in one molecule"}},
      {"CIF, a line of 100 MB", Tool::kCrystal, "long.cif", long_line("long.cif", "data_x\n_cell_length_a "),
       {"long.cif: cannot read the file: ", "more than 67108864 bytes (64 MiB), the limit for an input file"}},
      {"XYZ, a line of 100 MB", Tool::kEht, "long.xyz", long_line("long.xyz", ""), {"long.xyz: cannot read the file: ", "more than 67108864 bytes (64 MiB), the limit for an input file"}},
      {"JSON, a line of 100 MB", Tool::kBands, "long.json", long_line("long.json", "{\"lattice\": \""),
       {"long.json: cannot read the file: ", "more than 67108864 bytes (64 MiB), the limit for an input file"}},
  };
  for (const Case& c : cases) check(c);
}

// What an output path names decides what is written: each command refuses
// --json at a FIFO (naming it, leaving it a FIFO), writes through a
// symbolic link to the file it names, and fails with a diagnostic when its
// standard output cannot be written (/dev/full: every write fails with
// ENOSPC; writing to it is harmless).  Nothing else appears in the folder.
TEST(MalformedInput, OutputsThatAreNoRegularFileOrCannotBeWritten) {
  const std::string table = anthracene_table();
  struct Output {
    Tool tool;
    std::string input_name, input;
  } outputs[] = {{Tool::kCrystal, "anthracene.cif", anthracene_cif()},
                 {Tool::kEht, "methane.xyz", kMethane},
                 {Tool::kBands, "table.json", table}};
  for (const Output& o : outputs) {
    SCOPED_TRACE(o.input_name);
    Folder folder;
    write(folder.path() / o.input_name, o.input);
    ASSERT_EQ(::mkfifo((folder.path() / "pipe").c_str(), 0644), 0);
    ToolRun fifo = run(binary_of(o.tool), {o.input_name, "--json", "pipe"}, folder.path());
    EXPECT_EQ(fifo.status, 1);
    EXPECT_EQ(fifo.err.substr(fifo.err.find(": ") + 2), "pipe: cannot write the file: it is a FIFO, not a regular file "
                                                         "(Invalid argument)\n");
    EXPECT_TRUE(fs::is_fifo(folder.path() / "pipe"));

    fs::create_directory(folder.path() / "results");
    fs::create_symlink("results/out.json", folder.path() / "link.json");
    ToolRun link = run(binary_of(o.tool), {o.input_name, "--json", "link.json"}, folder.path());
    EXPECT_EQ(link.status, 0) << link.err;
    EXPECT_TRUE(fs::is_symlink(folder.path() / "link.json"));
    EXPECT_EQ(contents(folder.path() / "results/out.json").substr(0, 1), "{");

    ToolRun full = run(binary_of(o.tool), {o.input_name}, folder.path(), "/dev/full");
    EXPECT_EQ(full.status, 1);
    // The reason is ENOSPC where the failed write is the last, EIO where
    // an earlier flush met it and stdio kept only its error flag.
    EXPECT_NE(full.err.find(": cannot write the standard output ("), std::string::npos) << full.err;
    EXPECT_EQ(std::count(full.err.begin(), full.err.end(), '\n'), 1) << full.err;
    // (names() lists the link as the file it resolves to.)
    EXPECT_EQ(folder.names(), (std::set<std::string>{o.input_name, "pipe", "results", "results/out.json"}));
  }
}

// A deck that cannot be written fails the run, and the JSON of the same
// run is not left behind: all the outputs of a run, or none.
TEST(MalformedInput, AFailedDeckLeavesNoJson) {
  Folder folder;
  write(folder.path() / "methane.xyz", kMethane);
  write(folder.path() / "blocked", "a file where the deck's folder would go\n");
  ToolRun r = run(QORN_EHT_BINARY, {"methane.xyz", "--deck", "blocked/deck", "--json", "out.json"}, folder.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("blocked/deck: cannot make the folder"), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty()) << r.out;
  EXPECT_EQ(folder.names(), (std::set<std::string>{"blocked", "methane.xyz"}));
}

// Output into a folder where it cannot be written: the run fails naming
// the output, and nothing is written there.
TEST(MalformedInput, OutputIntoAFolderWithoutWritePermission) {
  if (::geteuid() == 0) GTEST_SKIP() << "running as root, for whom folder permissions are not enforced";
  const std::string table = anthracene_table();
  struct Output {
    Tool tool;
    std::string input_name, input;
  } outputs[] = {{Tool::kCrystal, "anthracene.cif", anthracene_cif()},
                 {Tool::kEht, "methane.xyz", kMethane},
                 {Tool::kBands, "table.json", table}};
  for (const Output& o : outputs) {
    Folder folder;
    write(folder.path() / o.input_name, o.input);
    fs::create_directory(folder.path() / "locked");
    fs::permissions(folder.path() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    ToolRun r = run(binary_of(o.tool), {o.input_name, "--json", "locked/out.json"}, folder.path());
    SCOPED_TRACE(o.input_name);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("locked/out.json: cannot write the file (Permission denied)"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_empty(folder.path() / "locked"));
  }
}

}  // namespace
}  // namespace qorn
