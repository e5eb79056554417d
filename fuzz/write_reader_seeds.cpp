// Writes the seed corpora of the readers' fuzz targets, one folder a
// target, from the committed examples, test fixtures and data: XYZ
// molecules, structure files (each under the name of its format and under
// a name that tells nothing), pair tables, parameter tables, and the
// command lines of the examples' READMEs.
//
//   qorn_reader_fuzz_seeds <source dir> <seed dir>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "reader_fuzz.h"

namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The files under `folders` of `source` whose names end in one of `endings`, in name order.
std::vector<fs::path> files_ending(const fs::path& source, const std::vector<std::string>& folders,
                                   const std::vector<std::string>& endings) {
  std::vector<fs::path> found;
  for (const std::string& folder : folders)
    for (const auto& entry : fs::recursive_directory_iterator(source / folder)) {
      const std::string name = entry.path().filename().string();
      for (const std::string& ending : endings)
        if (entry.is_regular_file() && name.size() >= ending.size() &&
            name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
          found.push_back(entry.path());
    }
  std::sort(found.begin(), found.end());
  return found;
}

class SeedFolder {
 public:
  SeedFolder(const fs::path& root, const std::string& target) : dir_(root / target) { fs::create_directories(dir_); }
  void add(const std::string& name, std::string_view bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
    ++count_;
  }
  void report() const { std::printf("%s: %d seeds\n", dir_.string().c_str(), count_); }

 private:
  fs::path dir_;
  int count_ = 0;
};

std::string seed_name(const fs::path& path) { return path.parent_path().filename().string() + "_" + path.filename().string(); }

void write_xyz(const fs::path& source, SeedFolder seeds) {
  for (const fs::path& path : files_ending(source, {"examples", "tests"}, {".xyz"})) seeds.add(seed_name(path), contents(path));
  seeds.add("methane.xyz", "5\nmethane\nC 0 0 0\nH 0.629 0.629 0.629\nH -0.629 -0.629 0.629\n"
                           "H -0.629 0.629 -0.629\nH 0.629 -0.629 -0.629\n");
  seeds.report();
}

// A seed of qorn_fuzz_structure: the byte that picks `name`, then the file.
std::string structure_seed(std::string_view name, const std::string& text) {
  const auto* const at = std::find(std::begin(qorn::fuzz::kStructureNames), std::end(qorn::fuzz::kStructureNames), name);
  return char(at - std::begin(qorn::fuzz::kStructureNames)) + text;
}

void write_structures(const fs::path& source, SeedFolder seeds) {
  const std::pair<std::string, std::string> formats[] = {
      {".cif", "structure.cif"}, {".pdb", "structure.pdb"}, {".vasp", "structure.vasp"}};
  for (const auto& [ending, name] : formats)
    for (const fs::path& path : files_ending(source, {"examples", "tests/crystal"}, {ending})) {
      const std::string text = contents(path);
      seeds.add(seed_name(path), structure_seed(name, text));
      seeds.add("unnamed_" + seed_name(path), structure_seed("structure", text));
    }
  seeds.report();
}

void write_pair_tables(const fs::path& source, SeedFolder seeds) {
  for (const fs::path& path : files_ending(source, {"examples", "tests"}, {".json"})) {
    const std::string text = contents(path);
    if (text.find("\"lattice\"") != std::string::npos && text.find("\"pairs\"") != std::string::npos)
      seeds.add(seed_name(path), text);
  }
  seeds.report();
}

void write_parameters(const fs::path& source, SeedFolder seeds) {
  for (const fs::path& path : files_ending(source, {"data"}, {".txt"})) seeds.add(seed_name(path), contents(path));
  seeds.add("one_element.txt", "# carbon alone\nC 6 4 2s -21.4 1.625\nC 6 4 2p -11.4 1.625\n");
  seeds.report();
}

// The command lines of the examples' READMEs (README.md, examples/*/README.md).
void write_command_lines(SeedFolder seeds) {
  const std::pair<std::string, std::vector<std::string>> lines[] = {
      {"qorn-eht", {"pentacene.xyz", "--classic-cutoff", "--cell", "3.5,18.1,9.0", "--deck", "/tmp/pentacene"}},
      {"qorn-eht", {"methane.xyz", "--charge", "-1", "--k=2", "--plain", "--json", "out.json", "--deck", "d", "--mos", "1-4"}},
      {"qorn-eht", {"--help"}},
      {"qorn-crystal", {"anthracene_COD5000168.cif", "--json", "anthracene.json", "--deck", "deck"}},
      {"qorn-crystal", {"--model", "calibrated", "--reorganisation", "a.cif", "--json", "calibrated_pairs.json"}},
      {"qorn-crystal", {"--out", "DIR", "FOLDER", "--jobs", "2", "--cutoff", "4.5", "--energy", "-10",
                        "--orbitals", "HOMO-1,HOMO,LUMO+1", "--parameters", "p.txt"}},
      {"qorn-bands", {"chain.json", "--masses", "both"}},
      {"qorn-bands", {"herringbone.json", "--electrons-per-molecule", "1.5", "--masses", "holes", "--plot", "herringbone",
                      "--fermi-plane", "ab", "--fermi-grid", "100"}},
      {"qorn-bands", {"square.json", "--coupling", "t_eff", "--onsite", "equal", "--path", "G 0 0 0, X 0.5 0 0, M 0.5 0.5 0", "--path-points", "50",
                      "--mesh", "20", "--dos-width", "5", "--json", "out.json"}},
      {"qorn-mobility", {"anthracene.json", "--lambda", "0.138", "--kmc", "--seed", "1", "--json", "kmc.json"}},
      {"qorn-mobility", {"anthracene.json", "--model", "band", "--tau", "10", "--orbital", "HOMO"}},
      {"qorn-mobility", {"anthracene.json", "--model", "transient", "--supercell", "8,10,5", "--realisations", "4",
                         "--omega", "5", "--disorder-ratio", "0.5", "--plot", "transient_polar"}},
      {"qorn-mobility", {"anthracene.json", "--temperature", "300", "--coupling", "t", "--hops", "100", "--trajectories", "10"}},
  };
  int n = 0;
  for (const auto& [command, words] : lines) {
    const auto* const at = std::find(std::begin(qorn::fuzz::kOptionCommands), std::end(qorn::fuzz::kOptionCommands), command);
    std::string seed(1, char(at - std::begin(qorn::fuzz::kOptionCommands)));
    for (const std::string& word : words) seed += word + '\0';
    seeds.add(command + "_" + std::to_string(++n), seed);
  }
  seeds.report();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: qorn_reader_fuzz_seeds <source dir> <seed dir>\n");
    return 2;
  }
  const fs::path source = argv[1], root = argv[2];
  write_xyz(source, SeedFolder(root, "xyz"));
  write_structures(source, SeedFolder(root, "structure"));
  write_pair_tables(source, SeedFolder(root, "pair_table"));
  write_parameters(source, SeedFolder(root, "eht_parameters"));
  write_command_lines(SeedFolder(root, "options"));
  return 0;
}
