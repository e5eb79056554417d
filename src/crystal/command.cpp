#include "crystal/command.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <ostream>
#include <set>
#include <sstream>
#include <thread>

#include "crystal/deck.h"
#include "crystal/pipeline.h"
#include "qorn/errors.hpp"

namespace qorn::crystal {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kUsage =
    "usage: qorn-crystal [options] FILE.cif\n"
    "       qorn-crystal [options] --out DIR FILE.cif|FOLDER ...\n"
    "\n"
    "Intermolecular MO overlaps and transfer integrals of every neighbouring pair\n"
    "of molecules in a molecular crystal read from a CIF.  The molecules are\n"
    "rebuilt whole from the atom sites and symmetry operations; each distinct\n"
    "molecule gets extended-Hückel orbitals, which its symmetry copies carry\n"
    "rotated.  The table of pair classes goes to standard output (t and t_eff\n"
    "in meV); diagnostics and progress to standard error.\n"
    "\n"
    "Several structures (files, or folders whose *.cif files are all read) run\n"
    "in parallel: one JSON per structure and summary.csv go to DIR, and the\n"
    "summary to standard output.  A failing structure is reported and the\n"
    "others go on; the exit status is then 1.\n"
    "\n"
    "options:\n"
    "  --cutoff D          closest atom-atom contact of a pair, Å (default 5.0)\n"
    "  --orbitals LIST     orbitals, comma-separated: HOMO, LUMO, HOMO-n, LUMO+n\n"
    "                      (default HOMO,LUMO)\n"
    "  --energy E          E of the classic estimate t = E S, eV (default -10)\n"
    "  --parameters FILE   EHT parameter file replacing or adding to elements of\n"
    "                      the built-in table (repeatable)\n"
    "  --json FILE         one structure: write the molecules, pairs and couplings\n"
    "                      as JSON (energies in eV)\n"
      "  --deck DIR          one structure: write a deck for the classic qorn program\n"
    "                      (DIR/qorn.dat, one MO file DIR/fort.7, fort.8, ... per\n"
    "                      molecule) whose S tables reproduce S_classic; pairs\n"
    "                      beyond one job's capacities are left out and named\n"
    "  --out DIR           several structures: folder of the JSON files and\n"
    "                      summary.csv (made if missing)\n"
    "  --jobs N            threads (default: the processors of the machine)\n"
    "  --help              this text\n";

struct UsageError {
  std::string message;
};

struct Arguments {
  std::vector<std::string> inputs;
  std::vector<std::string> parameter_files;
  std::string json, deck, out;
  PipelineOptions options;
  int jobs = 0;
  bool help = false;
};

double real_argument(const std::string& option, const std::string& value) {
  std::size_t used = 0;
  double v = 0;
  try {
    v = std::stod(value, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != value.size() || !std::isfinite(v))
    throw UsageError{option + ": expected a real number, found '" + value + "'"};
  return v;
}

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> out;
  std::string item;
  std::istringstream in(text);
  while (std::getline(in, item, separator)) out.push_back(item);
  return out;
}

Arguments parse_arguments(const std::vector<std::string>& args) {
  Arguments a;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError{arg + ": expected a value after it"};
      return args[++i];
    };
    if (arg == "--help" || arg == "-h") {
      a.help = true;
    } else if (arg == "--cutoff") {
      a.options.pairs.cutoff = real_argument(arg, value());
      if (!(a.options.pairs.cutoff > 0)) throw UsageError{"--cutoff: expected a distance above 0 Å"};
    } else if (arg == "--energy") {
      a.options.couplings.classic_energy = real_argument(arg, value());
    } else if (arg == "--orbitals") {
      a.options.couplings.orbitals = split(value(), ',');
      if (a.options.couplings.orbitals.empty())
        throw UsageError{"--orbitals: expected a list such as HOMO,LUMO"};
    } else if (arg == "--parameters") {
      a.parameter_files.push_back(value());
    } else if (arg == "--json") {
      a.json = value();
    } else if (arg == "--deck") {
      a.deck = value();
    } else if (arg == "--out") {
      a.out = value();
    } else if (arg == "--jobs") {
      double n = real_argument(arg, value());
      if (n < 1 || n != std::floor(n) || n > 1024) throw UsageError{"--jobs: expected a whole number from 1 to 1024"};
      a.jobs = int(n);
    } else if (arg.size() > 1 && arg[0] == '-') {
      throw UsageError{"unknown option " + arg + " (see --help)"};
    } else {
      a.inputs.push_back(arg);
    }
  }
  return a;
}

// The CIFs named: files as given, folders as their *.cif files in name order.
std::vector<std::string> expand_inputs(const std::vector<std::string>& inputs) {
  std::vector<std::string> files;
  for (const std::string& input : inputs) {
    std::error_code error;
    if (fs::is_directory(input, error)) {
      std::vector<std::string> found;
      for (const auto& entry : fs::directory_iterator(input, error)) {
        std::string ext = entry.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
        if (entry.is_regular_file() && ext == ".cif") found.push_back(entry.path().string());
      }
      if (error) throw InputError(input + ": cannot list the folder: " + error.message());
      if (found.empty()) throw InputError(input + ": the folder holds no .cif file");
      std::sort(found.begin(), found.end());
      files.insert(files.end(), found.begin(), found.end());
    } else {
      files.push_back(input);
    }
  }
  return files;
}

double since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

int run_one(const Arguments& a, const EhtParameters& parameters, std::ostream& out, std::ostream& err) {
  PipelineOptions options = a.options;
  options.threads = thread_count(a.jobs);
  StructureResult result =
      run_structure(a.inputs[0], parameters, options, progress_lines(err, "qorn-crystal: " + a.inputs[0]));
  for (const std::string& w : result.molecules.warnings) err << "qorn-crystal: " << a.inputs[0] << ": warning: " << w << "\n";
  if (!a.deck.empty()) {
    Deck deck = make_deck(result);
    write_deck(deck, a.deck);
    for (const std::string& note : deck.notes) err << "qorn-crystal: --deck: " << note << "\n";
  }
  if (!a.json.empty()) write_file_atomically(a.json, coupling_table_json(coupling_table(result)));
  out << format_report(result);
  return 0;
}

std::string output_name(const std::string& input) { return fs::path(input).stem().string() + ".json"; }

int run_many(const Arguments& a, const std::vector<std::string>& files, const EhtParameters& parameters,
             std::ostream& out, std::ostream& err) {
  std::set<std::string> names;
  for (const std::string& f : files)
    if (!names.insert(output_name(f)).second)
      throw UsageError{"two inputs would both write " + output_name(f) + " in " + a.out +
                       "; rename one of them"};
  std::error_code error;
  fs::create_directories(a.out, error);
  if (error) throw InputError(a.out + ": cannot make the output folder: " + error.message());

  std::vector<std::vector<std::string>> rows(files.size());
  std::atomic<std::size_t> next{0}, done{0};
  std::atomic<int> failures{0};
  std::mutex report;
  Clock::time_point start = Clock::now();
  PipelineOptions options = a.options;
  options.threads = 1;
  auto work = [&] {
    for (std::size_t i = next++; i < files.size(); i = next++) {
      Clock::time_point begun = Clock::now();
      std::string message;
      try {
        StructureResult result = run_structure(files[i], parameters, options);
        write_file_atomically((fs::path(a.out) / output_name(files[i])).string(), coupling_table_json(coupling_table(result)));
        rows[i] = summary_row(files[i], result);
      } catch (const InputError& e) {
        message = e.what();
      } catch (const std::exception& e) {
        message = files[i] + ": " + e.what();
      }
      if (!message.empty()) {
        rows[i] = failed_row(files[i], message, options.couplings.orbitals.size());
        ++failures;
      }
      std::lock_guard<std::mutex> lock(report);
      std::size_t n = ++done;
      if (!message.empty())
        err << "qorn-crystal: " << message << "\n";
      else if (since(start) > kQuietSeconds || n == files.size())
        err << "qorn-crystal: [" << n << "/" << files.size() << "] " << files[i] << " ("
            << seconds_text(since(begun)) << ")\n";
    }
  };
  std::vector<std::thread> threads;
  int n = std::min(thread_count(a.jobs), int(files.size()));
  for (int t = 1; t < n; ++t) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();

  std::string csv = csv_line(summary_header(options.couplings.orbitals));
  for (const auto& row : rows) csv += csv_line(row);
  write_file_atomically((fs::path(a.out) / "summary.csv").string(), csv);
  out << csv;
  err << "qorn-crystal: " << files.size() - std::size_t(failures.load()) << " of " << files.size()
      << " structures done in " << seconds_text(since(start)) << "; summary in "
      << (fs::path(a.out) / "summary.csv").string() << "\n";
  return failures > 0 ? kExitInputError : 0;
}

}  // namespace

void write_file_atomically(const std::string& path, const std::string& contents) {
  fs::path target(path);
  fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  int fd = mkstemp(pattern.data());
  if (fd < 0) throw InputError(path + ": cannot write (no temporary file in " + folder.string() + ")");
  close(fd);
  {
    std::ofstream file(pattern, std::ios::binary | std::ios::trunc);
    file << contents;
    file.close();
    if (!file) {
      std::remove(pattern.c_str());
      throw InputError(path + ": cannot write");
    }
  }
  std::error_code error;
  fs::rename(pattern, target, error);
  if (error) {
    std::remove(pattern.c_str());
    throw InputError(path + ": cannot write: " + error.message());
  }
}

int run_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  try {
    Arguments a = parse_arguments(args);
    if (a.help) {
      out << kUsage;
      return 0;
    }
    if (a.inputs.empty()) throw UsageError{"expected a CIF file (see --help)"};
    EhtParameters parameters = default_eht_parameters();
    for (const std::string& file : a.parameter_files) parameters = read_eht_parameters(file, parameters);
    std::vector<std::string> files = expand_inputs(a.inputs);
    if (files.size() == 1 && a.out.empty()) {
      a.inputs = files;
      return run_one(a, parameters, out, err);
    }
    if (a.out.empty()) throw UsageError{"several structures: expected --out DIR for their JSON files and summary.csv"};
    if (!a.json.empty() || !a.deck.empty())
      throw UsageError{"--json and --deck take one structure; with --out each structure gets DIR/NAME.json"};
    return run_many(a, files, parameters, out, err);
  } catch (const UsageError& e) {
    err << "qorn-crystal: " << e.message << "\n";
    return kExitUsageError;
  } catch (const InputError& e) {
    err << "qorn-crystal: " << e.what() << "\n";
    return kExitInputError;
  } catch (const std::exception& e) {
    err << "qorn-crystal: " << e.what() << "\n";
    return kExitInputError;
  }
}

}  // namespace qorn::crystal
