#include "couplings/command.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>

#include "couplings/deck.h"
#include "couplings/report.h"
#include "qorn/coupling_model.hpp"
#include "qorn/errors.hpp"
#include "qorn/option_ranges.hpp"
#include "support/command.h"
#include "support/files.h"
#include "support/options.h"
#include "support/parallel.h"
#include "support/progress.h"
#include "support/text.h"

namespace qorn::couplings {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kMostJobs = 1024;

constexpr const char* kUsage =
    "usage: qorn-crystal [options] FILE\n"
    "       qorn-crystal [options] --out DIR FILE|FOLDER ...\n"
    "\n"
    "Intermolecular MO overlaps and transfer integrals of every neighbouring pair\n"
    "of molecules in a molecular crystal read from a structure file.  The\n"
    "molecules are rebuilt whole from the atom sites and symmetry operations;\n"
    "each distinct molecule gets extended-Hückel-type orbitals of the coupling\n"
    "model, which its symmetry copies carry rotated.  The table of pair classes\n"
    "goes to standard output (t and t_eff in meV); diagnostics and progress to\n"
    "standard error.\n"
    "\n"
    "FILE is a CIF (fractional or Cartesian sites), a PDB file with a CRYST1\n"
    "cell (its space group's operations, the ATOM/HETATM atoms of the first\n"
    "model) or a VASP 5 POSCAR/CONTCAR (element line required; direct or\n"
    "Cartesian, selective dynamics allowed; a negative scale is the cell volume\n"
    "in Å^3), told apart by content, else by name (.cif; .pdb, .ent; POSCAR,\n"
    "CONTCAR, .vasp).  Cartesian positions of a CIF or PDB file are in the\n"
    "standard frame: a along x, b in the xy plane.\n"
    "\n"
    "Several structures (files, or folders whose *.cif, *.pdb, *.ent, *.vasp,\n"
    "POSCAR* and CONTCAR* files are all read) run in parallel: one JSON per\n"
    "structure and summary.csv go to DIR, and the summary to standard output.\n"
    "A failing structure is reported and the others go on; the exit status is\n"
    "then 1.\n"
    "\n"
    "options:\n"
    "  --model NAME        coupling model (docs/couplings.md): calibrated\n"
    "                      (default), extended Hückel fitted to DFT couplings;\n"
    "                      eht, the standard extended-Hückel parameters, the\n"
    "                      organic-conductor literature's convention;\n"
    "                      gfn1-xtb, gfn2-xtb, GFN-xTB dimer calculations (when\n"
    "                      built with the xtb library; no --deck)\n"
    "  --reorganisation    also the internal reorganisation energies of each\n"
    "                      distinct molecule for holes and electrons (GFN2-xTB,\n"
    "                      four-point; when built with the xtb library), eV\n"
    "  --disorder          also the thermal fluctuation sigma of every t_eff and the\n"
    "                      energy hbar omega of the vibrations that drive it (meV):\n"
    "                      rigid-molecule lattice dynamics from GFN-FF after a\n"
    "                      rigid-body relaxation in the fixed cell, and the\n"
    "                      couplings' gradients (docs/disorder.md; when built with\n"
    "                      the xtb library)\n"
    "  --temperature T     temperature of --disorder, K (default 300)\n"
    "  --cutoff D          closest atom-atom contact of a pair, Å (default 5.0)\n"
    "  --orbitals LIST     orbitals, comma-separated: HOMO, LUMO, HOMO-n, LUMO+n\n"
    "                      (default HOMO,LUMO)\n"
    "  --energy E          E of the classic estimate t = E S, eV (default -10)\n"
    "  --parameters FILE   EHT parameter file replacing or adding to elements of\n"
    "                      the model's table (repeatable)\n"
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

using support::UsageError;

}  // namespace

Arguments parse_arguments(const std::vector<std::string>& args) {
  Arguments a;
  const std::vector<support::Option> options = {
      support::valued("--model", [&](const std::string& v) { a.model = v; }),
      support::flag("--reorganisation", [&] { a.reorganisation = true; }),
      support::flag("--disorder", [&] { a.disorder = true; }),
      support::valued("--temperature",
                      [&](const std::string& v) {
                        a.disorder_options.temperature_kelvin =
                            checked(kTemperatureRange, support::real_value("--temperature", v));
                      }),
      support::valued("--cutoff",
                      [&](const std::string& v) {
                        a.options.pairs.cutoff_angstrom = checked(kContactCutoffRange, support::real_value("--cutoff", v));
                      }),
      support::valued("--energy",
                      [&](const std::string& v) {
                        a.options.couplings.classic_energy = checked(kClassicEnergyRange, support::real_value("--energy", v));
                      }),
      support::valued("--orbitals",
                      [&](const std::string& v) {
                        a.options.couplings.orbitals = support::split(v, ',');
                        if (a.options.couplings.orbitals.empty())
                          throw UsageError("--orbitals: expected a list such as HOMO,LUMO, found " + support::shown(v));
                      }),
      support::valued("--parameters", [&](const std::string& v) { a.parameter_files.push_back(v); }),
      support::valued("--json", [&](const std::string& v) { a.json = v; }),
      support::valued("--deck", [&](const std::string& v) { a.deck = v; }),
      support::valued("--out", [&](const std::string& v) { a.out = v; }),
      support::valued("--jobs", [&](const std::string& v) { a.jobs = support::whole_value("--jobs", v, 1, kMostJobs); }),
  };
  const support::CommandLine line = support::read_command_line(args, options, "qorn-crystal");
  a.help = line.help;
  a.inputs = line.operands;
  return a;
}

namespace {

// A file a folder run takes as a structure, by its name.
bool is_structure_file_name(const fs::path& path) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
  std::string name = path.filename().string();
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return char(std::toupper(ch)); });
  return ext == ".cif" || ext == ".pdb" || ext == ".ent" || ext == ".vasp" || ext == ".poscar" ||
         name.rfind("POSCAR", 0) == 0 || name.rfind("CONTCAR", 0) == 0;
}

// The structures named: files as given, folders as their structure files in
// name order.
std::vector<std::string> expand_inputs(const std::vector<std::string>& inputs) {
  std::vector<std::string> files;
  for (const std::string& input : inputs) {
    std::error_code error;
    if (fs::is_directory(input, error)) {
      std::vector<std::string> found;
      for (const auto& entry : fs::directory_iterator(input, error)) {
        if (entry.is_regular_file() && is_structure_file_name(entry.path())) found.push_back(entry.path().string());
      }
      if (error) throw FileError(input, "cannot list the folder", error);
      if (found.empty()) throw InputError(input + ": the folder holds no structure file (.cif, .pdb, .ent, .vasp, POSCAR*, CONTCAR*)");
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

// The run's table, with the disorder when it was computed.
CouplingTable table_of(const CrystalCouplings& run, const std::optional<CrystalDisorder>& disorder) {
  return disorder ? with_disorder(coupling_table(run), *disorder) : coupling_table(run);
}

int run_one(const Arguments& a, const CouplingModel& model, std::ostream& out, std::ostream& err) {
  CrystalCouplingOptions options = a.options;
  options.threads = support::thread_count(a.jobs);
  const CrystalCouplings result =
      crystal_couplings(a.inputs[0], model, options, support::progress_lines(err, "qorn-crystal: " + a.inputs[0], "pairs"));
  for (const std::string& w : result.molecules.warnings) err << "qorn-crystal: " << a.inputs[0] << ": warning: " << w << "\n";
  std::optional<CrystalDisorder> disorder;
  if (a.disorder)
    disorder = crystal_disorder(result, a.disorder_options,
                                support::progress_lines(err, "qorn-crystal: " + a.inputs[0], "disorder of pairs"));
  // The deck and the JSON together or neither.
  support::StagedFiles files;
  if (!a.deck.empty()) {
    Deck deck = make_deck(result);
    stage_deck(deck, a.deck, files);
    for (const std::string& note : deck.notes) err << "qorn-crystal: --deck: " << note << "\n";
  }
  if (!a.json.empty()) files.add(a.json, coupling_table_json(table_of(result, disorder)));
  files.commit();
  out << format_report(result, disorder ? &*disorder : nullptr);
  return support::kExitSuccess;
}

std::string output_name(const std::string& input) { return fs::path(input).stem().string() + ".json"; }

int run_many(const Arguments& a, const std::vector<std::string>& files, const CouplingModel& model,
             std::ostream& out, std::ostream& err) {
  std::set<std::string> names;
  for (const std::string& f : files)
    if (!names.insert(output_name(f)).second)
      throw UsageError{"two inputs would both write " + output_name(f) + " in " + a.out +
                       "; rename one of them"};
  support::make_folder(a.out);

  std::vector<std::vector<std::string>> rows(files.size());
  std::atomic<std::size_t> done{0};
  std::atomic<int> failures{0};
  std::mutex report;
  Clock::time_point start = Clock::now();
  CrystalCouplingOptions options = a.options;
  options.threads = 1;
  // Each structure on one thread: a failing one is reported and the
  // others go on, so nothing reaches parallel_for's exception path.
  auto structure = [&](std::size_t i) {
    Clock::time_point begun = Clock::now();
    std::string message;
    try {
      const CrystalCouplings result = crystal_couplings(files[i], model, options);
      std::optional<CrystalDisorder> disorder;
      if (a.disorder) disorder = crystal_disorder(result, a.disorder_options);
      support::write_file_atomically((fs::path(a.out) / output_name(files[i])).string(),
                                     coupling_table_json(table_of(result, disorder)));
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
    else if (since(start) > support::kQuietSeconds || n == files.size())
      err << "qorn-crystal: [" << n << "/" << files.size() << "] " << files[i] << " ("
          << support::seconds_text(since(begun)) << ")\n";
  };
  support::parallel_for(files.size(), support::thread_count(a.jobs), structure);

  std::string csv = csv_line(summary_header(options.couplings.orbitals));
  for (const auto& row : rows) csv += csv_line(row);
  support::write_file_atomically((fs::path(a.out) / "summary.csv").string(), csv);
  out << csv;
  err << "qorn-crystal: " << files.size() - std::size_t(failures.load()) << " of " << files.size()
      << " structures done in " << support::seconds_text(since(start)) << "; summary in "
      << (fs::path(a.out) / "summary.csv").string() << "\n";
  return failures > 0 ? support::kExitFailure : support::kExitSuccess;
}

}  // namespace

int run_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return support::run_reporting_failures("qorn-crystal", err, [&] {
    Arguments a = parse_arguments(args);
    if (a.help) {
      out << kUsage;
      return support::kExitSuccess;
    }
    if (a.inputs.empty()) throw UsageError("expected a CIF file; see qorn-crystal --help");
    const CouplingModel model = with_parameter_files(coupling_model(a.model), a.parameter_files);
    if (a.reorganisation && !xtb_available())
      throw UsageError("--reorganisation: this build has no xtb library to compute it with");
    if (!a.disorder && a.disorder_options != DisorderOptions{})
      throw UsageError("--temperature: the temperature of --disorder, expected with it");
    if (a.disorder && !xtb_available())
      throw UsageError("--disorder: this build has no xtb library for the GFN-FF vibrations");
    a.options.reorganisation = a.reorganisation;
    if (model.method != CouplingMethod::extended_huckel && !a.deck.empty())
      throw UsageError("--deck: the model " + a.model + " has no Slater basis for the classic program");
    std::vector<std::string> files = expand_inputs(a.inputs);
    if (files.size() == 1 && a.out.empty()) {
      a.inputs = files;
      return run_one(a, model, out, err);
    }
    if (a.out.empty()) throw UsageError("several structures: expected --out DIR for their JSON files and summary.csv");
    if (!a.json.empty() || !a.deck.empty())
      throw UsageError("--json and --deck take one structure; with --out each structure gets DIR/NAME.json");
    return run_many(a, files, model, out, err);
  });
}

}  // namespace qorn::couplings
