#include "crystal/pipeline.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <numeric>
#include <sstream>
#include <utility>

#include "qorn/coupling_model.hpp"
#include "qorn/errors.hpp"
#include "qorn/option_ranges.hpp"
#include "qorn/units.hpp"
#include "support/parallel.h"
#include "support/text.h"

namespace qorn::crystal {

namespace {

// Operations are read with translations in multiples of 1/24 of a cell.
constexpr int kTranslationDenominator = 24;

std::string format(const char* pattern, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, pattern, value);
  return buffer;
}

std::string fraction(int numerator) {
  int d = kTranslationDenominator;
  int g = std::gcd(std::abs(numerator), d);
  numerator /= g;
  d /= g;
  return d == 1 ? std::to_string(numerator) : std::to_string(numerator) + "/" + std::to_string(d);
}

std::string cell_text(const LatticeTranslation& n) {
  return std::to_string(n[0]) + " " + std::to_string(n[1]) + " " + std::to_string(n[2]);
}

}  // namespace

// |x| < 5e-7 printed as 0, not -0.000000.
double tidy(double x) { return std::abs(x) < 5e-7 ? 0.0 : x; }

std::string operation_text(const SymmetryOperation& op, const LatticeTranslation& translation) {
  static const char axes[3] = {'x', 'y', 'z'};
  std::string out;
  for (std::size_t i = 0; i < 3; ++i) {
    std::string row;
    for (std::size_t j = 0; j < 3; ++j) {
      int w = int(std::lround(op.rotation[i][j]));
      if (w == 0) continue;
      if (w < 0) row += '-';
      else if (!row.empty()) row += '+';
      if (std::abs(w) != 1) row += std::to_string(std::abs(w)) + "*";
      row += axes[j];
    }
    int shift = int(std::lround((op.translation[i] + translation[i]) * kTranslationDenominator));
    if (shift != 0) {
      if (shift > 0 && !row.empty()) row += '+';
      row += fraction(shift);
    }
    if (row.empty()) row = "0";
    out += (i ? "," : "") + row;
  }
  return out;
}

StructureResult run_structure(const std::string& path, const EhtParameters& parameters,
                              const PipelineOptions& options, const Progress& progress) {
  return run_structure(read_structure(path), parameters, options, progress);
}

std::string structure_title(const Crystal& crystal) {
  std::string name = crystal.format == "CIF" ? "data_" + crystal.name : crystal.name;
  if (crystal.format.empty()) return name;
  return name.empty() ? crystal.format : crystal.format + ", " + name;
}

std::string seconds_text(double seconds) { return format("%.2f s", seconds); }

Progress progress_lines(std::ostream& out, const std::string& prefix) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  return [&out, prefix, start, shown = 0.0](std::size_t done, std::size_t all) mutable {
    const double now = std::chrono::duration<double>(Clock::now() - start).count();
    if (now < kQuietSeconds || (now - shown < kQuietSeconds && done < all)) return;
    shown = now;
    out << prefix << ": pairs " << done << "/" << all << " (" << seconds_text(now) << ")\n";
  };
}

ModelSetup with_model(PipelineOptions options, const std::string& model,
                      const std::vector<std::string>& parameter_files, const CouplingEngines& engines) {
  if (const auto engine = engines.find(model); engine != engines.end()) {
    if (!parameter_files.empty())
      throw InputError("model " + model + ": extended-Hückel parameter files apply to the models " +
                       support::joined(coupling_model_names(), ", ") + " only");
    options.couplings.model = model;
    options.engine = engine->second;
    return {std::move(options), default_eht_parameters()};
  }
  const std::vector<std::string> names = coupling_model_names();
  if (std::find(names.begin(), names.end(), model) == names.end()) {
    std::vector<std::string> all = names;
    for (const auto& [name, engine] : engines) all.push_back(name);
    throw InputError("model '" + model + "': expected one of " + support::joined(all, ", "));
  }
  const CouplingModel chosen = with_parameter_files(coupling_model(model), parameter_files);
  options.couplings = coupling_options(chosen, options.couplings);
  options.engine = nullptr;
  return {std::move(options), chosen.parameters};
}

void check_options(const PipelineOptions& options) {
  checked(kClassicEnergyRange, options.couplings.classic_energy);
  if (options.couplings.orbitals.empty()) throw InputError("orbitals: expected at least one name such as HOMO or LUMO-1");
  if (options.threads < 1)
    throw InputError("threads " + std::to_string(options.threads) + ": expected at least one thread");
}

StructureResult run_structure(Crystal crystal, const EhtParameters& parameters,
                              const PipelineOptions& options, const Progress& progress) {
  check_options(options);
  StructureResult r;
  r.options = options;
  r.crystal = std::move(crystal);
  r.molecules = build_molecules(r.crystal, options.molecules);
  r.table = find_pairs(r.molecules, options.pairs);
  if (options.reorganisation)
    for (const Molecule& prototype : r.molecules.prototypes) r.reorganisation.push_back(options.reorganisation(prototype));
  if (options.engine) {
    CouplingStage stage = options.engine(r.molecules, r.table, options, progress);
    r.orbitals = std::move(stage.orbitals);
    r.couplings = std::move(stage.couplings);
    return r;
  }
  r.orbitals = crystal_orbitals(r.molecules, parameters, options.couplings);
  r.couplings.resize(r.table.pairs.size());
  std::atomic<std::size_t> done{0};
  std::mutex report;
  support::parallel_for(r.table.pairs.size(), options.threads, [&](std::size_t p) {
    r.couplings[p] = pair_coupling(r.molecules, r.orbitals, r.table.pairs[p], options.couplings);
    std::size_t finished = ++done;
    if (progress) {
      std::lock_guard<std::mutex> lock(report);
      progress(finished, r.table.pairs.size());
    }
  });
  return r;
}

std::string format_report(const StructureResult& r) {
  std::ostringstream out;
  const CellParameters& c = r.crystal.cell;
  const MolecularCrystal& m = r.molecules;
  const std::vector<std::string>& names = r.orbitals.names;
  out << "qorn-crystal: " << r.crystal.source << " (" << structure_title(r.crystal) << ")\n";
  out << "coupling model " << r.options.couplings.model << "\n";
  char line[256];
  std::snprintf(line, sizeof line,
                "cell  a %.4f  b %.4f  c %.4f Å   alpha %.3f  beta %.3f  gamma %.3f degrees   "
                "volume %.2f Å^3\n",
                c.a, c.b, c.c, c.alpha, c.beta, c.gamma, cell_volume(m.lattice));
  out << line;
  out << m.operations.size() << " symmetry operations, Z = " << m.molecules.size()
      << ", Z' = " << format("%g", m.z_prime) << "\n";
  for (const std::string& w : m.warnings) out << "warning: " << w << "\n";
  for (std::size_t p = 0; p < r.reorganisation.size(); ++p)
    out << "reorganisation energy of molecule kind " << p << " (four-point): hole "
        << format("%.4f", *r.reorganisation[p].hole) << " eV, electron " << format("%.4f", *r.reorganisation[p].electron)
        << " eV\n";

  out << "\nmolecules of the cell (centroid in fractional coordinates; operation that makes "
         "it from molecule "
      << "of its kind; orbital energies in eV)\n";
  for (std::size_t i = 0; i < m.molecules.size(); ++i) {
    const CellMolecule& mol = m.molecules[i];
    const Vec3& f = mol.centroid_fractional;
    std::snprintf(line, sizeof line, "  %3zu  %-12s (%8.5f %8.5f %8.5f)  %-24s", i,
                  formula(mol.molecule).c_str(), tidy(f[0]), tidy(f[1]), tidy(f[2]),
                  operation_text(m.operations[std::size_t(mol.operation)], mol.translation).c_str());
    out << line;
    const MoSet& mos = r.orbitals.molecules[i].mos;
    for (std::size_t o = 0; o < names.size(); ++o)
      out << "  " << names[o] << " " << format("%.4f", mos.levels[o]);
    out << "\n";
  }

  out << "\npairs A -> B with a closest contact within " << format("%.2f", r.table.cutoff_angstrom)
      << " Å: " << r.table.pairs.size() << " per cell in " << r.table.classes.size()
      << " symmetry classes\n"
      << "A is a molecule of the cell, B molecule b shifted by the cell n; the operation of B "
         "carries A onto B;\n"
      << "mult: pairs of the class per cell; d: centroid distance; contact: closest atoms (Å);\n"
      << "S: MO overlap (no cut-off); t = " << format("%g", r.options.couplings.classic_energy)
      << " eV x S; t_eff: (J - S(eA+eB)/2)/(1 - S^2) with J the\n"
      << "dimer's coupling under the model; t and t_eff in meV, signs following the MO phases\n";
  if (has_orbital_scales(r.options.couplings))
    out << "t_eff of occupied orbitals (HOMO-n) times " << format("%.4f", r.options.couplings.occupied_scale)
        << ", of virtual orbitals (LUMO+n) times " << format("%.4f", r.options.couplings.virtual_scale)
        << ", the model's factors\n";
  out << "\n";
  std::string header;
  std::snprintf(line, sizeof line, "%-5s %-7s %-10s %-24s %4s %7s %7s", "class", "A->B", "n of B",
                "operation of B", "mult", "d", "contact");
  header = line;
  for (const std::string& name : names) {
    std::snprintf(line, sizeof line, " %11s %9s %9s", ("S " + name).c_str(), ("t " + name).c_str(),
                  ("t_eff " + name).c_str());
    header += line;
  }
  out << header << "\n";
  for (const PairClass& pc : r.table.classes) {
    const MoleculePair& p = r.table.pairs[std::size_t(pc.representative)];
    std::string op = pc.operation >= 0
                         ? operation_text(m.operations[std::size_t(pc.operation)], pc.operation_translation)
                         : "-";
    std::string ab = std::to_string(p.a) + "->" + std::to_string(p.b);
    std::snprintf(line, sizeof line, "%-5s %-7s %-10s %-24s %4d %7.3f %7.3f", pc.label.c_str(),
                  ab.c_str(), cell_text(p.translation).c_str(), op.c_str(), pc.multiplicity,
                  pc.distance, pc.contact);
    out << line;
    const auto& cs = r.couplings[std::size_t(pc.representative)];
    for (const OrbitalCoupling& cp : cs) {
      std::snprintf(line, sizeof line, " %11.3e %9.2f %9.2f", cp.S, cp.t * kMeVPerEV, cp.t_eff * kMeVPerEV);
      out << line;
    }
    out << "\n";
  }
  return out.str();
}

}  // namespace qorn::crystal

namespace qorn {

CouplingTable coupling_table(const Crystal& crystal, const MolecularCrystal& m, const PairTable& table,
                             const CrystalOrbitals& orbitals,
                             const std::vector<std::vector<OrbitalCoupling>>& couplings,
                             const CouplingOptions& options) {
  using crystal::operation_text;
  const std::vector<std::string>& names = orbitals.names;
  // The parts may come from separate calls (the Python package): they must
  // describe the same molecules and pairs.
  if (orbitals.molecules.size() != m.molecules.size())
    throw InputError(crystal.source + ": orbitals of " + std::to_string(orbitals.molecules.size()) +
                     " molecules, expected one set per molecule of the cell (" + std::to_string(m.molecules.size()) + ")");
  if (couplings.size() != table.pairs.size())
    throw InputError(crystal.source + ": couplings of " + std::to_string(couplings.size()) + " pairs, expected " +
                     std::to_string(table.pairs.size()) + ", one per pair of the table");
  for (std::size_t p = 0; p < couplings.size(); ++p)
    if (couplings[p].size() != names.size())
      throw InputError(crystal.source + ": pair " + std::to_string(p) + " has " + std::to_string(couplings[p].size()) +
                       " couplings, expected one per orbital name (" + std::to_string(names.size()) + ")");
  CouplingTable out;
  out.source = crystal.source;
  out.units = coupling_table_units();
  out.origin.data_block = crystal.name;
  out.origin.cell = crystal.cell;
  out.origin.z_prime = m.z_prime;
  out.origin.cutoff_angstrom = table.cutoff_angstrom;
  out.origin.classic_energy = options.classic_energy;
  out.origin.model = options.model;
  if (has_orbital_scales(options)) {
    out.origin.occupied_scale = options.occupied_scale;
    out.origin.virtual_scale = options.virtual_scale;
  }
  out.origin.warnings = m.warnings;
  out.lattice = m.lattice;
  for (std::size_t i = 0; i < m.molecules.size(); ++i) {
    const CellMolecule& mol = m.molecules[i];
    CouplingTableMolecule entry;
    entry.formula = formula(mol.molecule);
    const Vec3& f = mol.centroid_fractional;
    entry.centroid = {crystal::tidy(f[0]), crystal::tidy(f[1]), crystal::tidy(f[2])};
    entry.symmetry = operation_text(m.operations[std::size_t(mol.operation)], mol.translation);
    entry.prototype = mol.prototype;
    entry.atoms = int(mol.molecule.atoms.size());
    for (std::size_t o = 0; o < names.size(); ++o)
      entry.orbital_energies[names[o]] = orbitals.molecules[i].mos.levels[o];
    out.molecules.push_back(entry);
  }
  for (const PairClass& pc : table.classes) {
    CouplingTableClass entry{pc.label, pc.multiplicity, pc.distance, pc.contact, std::nullopt};
    if (pc.operation >= 0)
      entry.operation = operation_text(m.operations[std::size_t(pc.operation)], pc.operation_translation);
    out.classes.push_back(entry);
  }
  for (std::size_t p = 0; p < table.pairs.size(); ++p) {
    const MoleculePair& pair = table.pairs[p];
    CouplingTablePair entry;
    entry.a = pair.a;
    entry.b = pair.b;
    entry.translation = pair.translation;
    entry.pair_class = table.classes[std::size_t(pair.pair_class)].label;
    entry.distance = pair.distance;
    entry.contact = pair.contact;
    for (std::size_t o = 0; o < names.size(); ++o) {
      const OrbitalCoupling& c = couplings[p][o];
      entry.orbitals[names[o]] = PairCoupling{c.S, c.S_classic, c.t, c.J, c.t_eff};
    }
    out.pairs.push_back(entry);
  }
  return out;
}

}  // namespace qorn

namespace qorn::crystal {

CouplingTable coupling_table(const StructureResult& r) {
  CouplingTable table = qorn::coupling_table(r.crystal, r.molecules, r.table, r.orbitals, r.couplings, r.options.couplings);
  if (!r.reorganisation.empty())
    for (std::size_t i = 0; i < table.molecules.size(); ++i)
      table.molecules[i].reorganisation = r.reorganisation[std::size_t(r.molecules.molecules[i].prototype)];
  return table;
}

std::vector<std::string> summary_header(const std::vector<std::string>& names) {
  std::vector<std::string> h{"structure", "status", "Z", "Z_prime", "formula", "pairs"};
  for (const std::string& name : names) {
    h.push_back(name + "_max_abs_t_eff_meV");
    h.push_back(name + "_pair");
  }
  h.push_back("message");
  return h;
}

std::vector<std::string> summary_row(const std::string& structure, const StructureResult& r) {
  std::vector<std::string> formulas;
  for (const Molecule& p : r.molecules.prototypes) {
    std::string f = formula(p);
    if (std::find(formulas.begin(), formulas.end(), f) == formulas.end()) formulas.push_back(f);
  }
  std::string formula_text;
  for (const std::string& f : formulas) formula_text += (formula_text.empty() ? "" : " ") + f;
  std::vector<std::string> row{structure, "ok", std::to_string(r.molecules.molecules.size()),
                               format("%g", r.molecules.z_prime), formula_text,
                               std::to_string(r.table.pairs.size())};
  for (std::size_t o = 0; o < r.orbitals.names.size(); ++o) {
    double best = -1;
    std::size_t at = 0;
    for (std::size_t p = 0; p < r.couplings.size(); ++p)
      if (std::abs(r.couplings[p][o].t_eff) > best) {
        best = std::abs(r.couplings[p][o].t_eff);
        at = p;
      }
    if (best < 0) {
      row.insert(row.end(), {"", ""});
      continue;
    }
    const MoleculePair& pair = r.table.pairs[at];
    row.push_back(format("%.2f", best * kMeVPerEV));
    row.push_back(r.table.classes[std::size_t(pair.pair_class)].label + " " + std::to_string(pair.a) +
                  "->" + std::to_string(pair.b) + " [" + cell_text(pair.translation) + "]");
  }
  std::string warnings;
  for (const std::string& w : r.molecules.warnings) warnings += (warnings.empty() ? "" : "; ") + w;
  row.push_back(warnings);
  return row;
}

std::vector<std::string> failed_row(const std::string& structure, const std::string& message,
                                    std::size_t orbital_count) {
  std::vector<std::string> row{structure, "failed", "", "", "", ""};
  for (std::size_t o = 0; o < orbital_count; ++o) row.insert(row.end(), {"", ""});
  row.push_back(message);
  return row;
}

std::string csv_line(const std::vector<std::string>& fields) {
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) out += ',';
    const std::string& f = fields[i];
    if (f.find_first_of(",\"\n") == std::string::npos) {
      out += f;
      continue;
    }
    out += '"';
    for (char ch : f) {
      if (ch == '"') out += '"';
      out += ch == '\n' ? ' ' : ch;
    }
    out += '"';
  }
  return out + "\n";
}

}  // namespace qorn::crystal
