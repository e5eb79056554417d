// One structure from CIF to couplings, and its text, JSON and CSV forms.
#pragma once

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "qorn/coupling_table.hpp"
#include "qorn/crystal.hpp"
#include "qorn/eht.hpp"
#include "qorn/pair_couplings.hpp"
#include "qorn/pair_table.hpp"

namespace qorn::crystal {

// Progress callback: pairs done, pairs in all.
using Progress = std::function<void(std::size_t, std::size_t)>;

// The couplings stage of one structure: the orbitals of every molecule of
// the cell and the couplings of every pair of the table, per orbital name.
struct CouplingStage {
  CrystalOrbitals orbitals;
  std::vector<std::vector<OrbitalCoupling>> couplings;
};

struct PipelineOptions;

// A coupling model computed by other means than the extended-Hückel path
// (the xTB models of src/xtb/): the couplings stage from the molecules and
// their pairs.
using CouplingEngine = std::function<CouplingStage(const MolecularCrystal&, const PairTable&,
                                                   const PipelineOptions&, const Progress&)>;

// Such models by name, as a command or the Python package offers them.
using CouplingEngines = std::map<std::string, CouplingEngine>;

// The internal reorganisation energies of a molecule (hole, electron; eV),
// as a build offers them (GFN2-xTB four-point, src/xtb/engines.h).
using ReorganisationMethod = std::function<Reorganisation(const Molecule&)>;

struct PipelineOptions {
  PairOptions pairs;
  CouplingOptions couplings;
  MoleculeOptions molecules;
  int threads = 1;  // pairs evaluated concurrently
  // Empty: the extended-Hückel path with the parameters run_structure is
  // given (the eht and calibrated models).
  CouplingEngine engine;
  // Empty: no reorganisation energies; else one per distinct molecule.
  ReorganisationMethod reorganisation;
};

struct StructureResult {
  Crystal crystal;
  MolecularCrystal molecules;
  PairTable table;
  CrystalOrbitals orbitals;
  std::vector<std::vector<OrbitalCoupling>> couplings;  // per pair, per orbital name
  std::vector<Reorganisation> reorganisation;           // per prototype, when asked for
  PipelineOptions options;
};

// Work shorter than this (s) shows no progress, and longer work a line at
// most this often.
inline constexpr double kQuietSeconds = 1.0;

// "1.25 s"
std::string seconds_text(double seconds);

// The progress the command shows: "PREFIX: pairs 40/120 (1.02 s)" on `out`
// once the pairs have taken kQuietSeconds, then at most once in that time,
// and at the end.  `out` must outlive the callback.
Progress progress_lines(std::ostream& out, const std::string& prefix);

// What a run under the model named `model` computes with: a built-in
// extended-Hückel model (qorn/coupling_model.hpp) with the parameter files
// over its table, or one of `engines` (parameters then the built-in table,
// unused).  Throws qorn::InputError for another name, or parameter files
// with an engine's model.
struct ModelSetup {
  PipelineOptions options;
  EhtParameters parameters;
};
ModelSetup with_model(PipelineOptions options, const std::string& model,
                      const std::vector<std::string>& parameter_files, const CouplingEngines& engines = {});

// Throws qorn::InputError for options no run can use: a classic energy
// that is not finite, no orbital names, fewer than one thread.
// run_structure checks them first.
void check_options(const PipelineOptions& options);

// Reads a CIF, PDB or POSCAR file (read_structure) and runs it.
StructureResult run_structure(const std::string& path, const EhtParameters& parameters,
                              const PipelineOptions& options, const Progress& progress = {});

// The same from a crystal already read (or built in memory, e.g. with the
// identity as its only operation).
StructureResult run_structure(Crystal crystal, const EhtParameters& parameters,
                              const PipelineOptions& options, const Progress& progress = {});

// An operation followed by a lattice translation, as one triplet:
// "-x+1/2,y+3/2,-z".
std::string operation_text(const SymmetryOperation& operation, const LatticeTranslation& translation);

// A fractional coordinate with |x| < 5e-7 as 0, so that it prints as 0, not -0.000000.
double tidy(double x);

std::string format_report(const StructureResult& result);

// What the report header says of the file read: "CIF, data_5000168",
// "PDB, 1ABC", "POSCAR, anthracene".
std::string structure_title(const Crystal& crystal);

// The result as the pair table with its couplings, the value of
// qorn/coupling_table.hpp (and, through coupling_table_json, the --json file).
CouplingTable coupling_table(const StructureResult& result);

// The summary line of a structure: the largest |t_eff| of each orbital and its class.
std::vector<std::string> summary_header(const std::vector<std::string>& orbital_names);
std::vector<std::string> summary_row(const std::string& structure, const StructureResult& result);
std::vector<std::string> failed_row(const std::string& structure, const std::string& message,
                                    std::size_t orbital_count);
std::string csv_line(const std::vector<std::string>& fields);

}  // namespace qorn::crystal
