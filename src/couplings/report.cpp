#include "couplings/report.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <numeric>
#include <sstream>
#include <utility>

#include "couplings/symmetry_text.h"
#include "qorn/coupling_model.hpp"
#include "qorn/errors.hpp"
#include "qorn/units.hpp"
#include "support/parallel.h"
#include "support/text.h"

namespace qorn::couplings {

namespace {


}  // namespace

std::string structure_title(const Crystal& crystal) {
  std::string name = crystal.format == "CIF" ? "data_" + crystal.name : crystal.name;
  if (crystal.format.empty()) return name;
  return name.empty() ? crystal.format : crystal.format + ", " + name;
}

std::string format_report(const CrystalCouplings& r, const CrystalDisorder* disorder) {
  std::ostringstream out;
  const CellParameters& c = r.crystal.cell;
  const MolecularCrystal& m = r.molecules;
  const std::vector<std::string>& names = r.orbitals.names;
  out << "qorn-crystal: " << r.crystal.source << " (" << structure_title(r.crystal) << ")\n";
  out << "coupling model " << r.model.name << "\n";
  char line[256];
  std::snprintf(line, sizeof line,
                "cell  a %.4f  b %.4f  c %.4f Å   alpha %.3f  beta %.3f  gamma %.3f degrees   "
                "volume %.2f Å^3\n",
                c.a, c.b, c.c, c.alpha, c.beta, c.gamma, cell_volume(m.lattice));
  out << line;
  out << m.operations.size() << " symmetry operations, Z = " << m.molecules.size()
      << ", Z' = " << support::format("%g", m.z_prime) << "\n";
  for (const std::string& w : m.warnings) out << "warning: " << w << "\n";
  for (std::size_t p = 0; p < r.reorganisation.size(); ++p)
    out << "reorganisation energy of molecule kind " << p << " (four-point): hole "
        << support::format("%.4f", *r.reorganisation[p].hole) << " eV, electron " << support::format("%.4f", *r.reorganisation[p].electron)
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
      out << "  " << names[o] << " " << support::format("%.4f", mos.levels[o]);
    out << "\n";
  }

  out << "\npairs A -> B with a closest contact within " << support::format("%.2f", r.table.cutoff_angstrom)
      << " Å: " << r.table.pairs.size() << " per cell in " << r.table.classes.size()
      << " symmetry classes\n"
      << "A is a molecule of the cell, B molecule b shifted by the cell n; the operation of B "
         "carries A onto B;\n"
      << "mult: pairs of the class per cell; d: centroid distance; contact: closest atoms (Å);\n"
      << "S: MO overlap (no cut-off); t = " << support::format("%g", r.options.couplings.classic_energy)
      << " eV x S; t_eff: (J - S(eA+eB)/2)/(1 - S^2) with J the\n"
      << "dimer's coupling under the model; t and t_eff in meV, signs following the MO phases\n";
  if (has_orbital_scales(r.model))
    out << "t_eff of occupied orbitals (HOMO-n) times " << support::format("%.4f", r.model.occupied_scale)
        << ", of virtual orbitals (LUMO+n) times " << support::format("%.4f", r.model.virtual_scale)
        << ", the model's factors\n";
  if (disorder) {
    const RigidRelaxation& relaxed = disorder->relaxation;
    const std::array<int, 3>& n = disorder->mesh;
    out << "dynamic disorder at " << support::format("%g", disorder->options.temperature_kelvin)
        << " K: sigma, the thermal fluctuation of t_eff, and hw, the mean energy of the vibrations that\n"
        << "drive it (meV), from rigid-molecule lattice dynamics under GFN-FF on a " << n[0] << "x" << n[1] << "x"
        << n[2] << " q mesh";
    if (!relaxed.energies_ev.empty())
      out << ", after a rigid-body relaxation with the cell scaled by " << support::format("%+.2f", 100 * relaxed.cell_strain)
          << " % (" << relaxed.energies_ev.size() - 1
          << " steps, " << (relaxed.converged ? "converged" : "not converged") << "; centres moved up to "
          << support::format("%.3f", relaxed.largest_shift_angstrom) << " Å, molecules turned up to "
          << support::format("%.2f", relaxed.largest_rotation_rad * 180 / 3.14159265358979323846) << " degrees)";
    out << "\n";
  }
  out << "\n";
  std::string header;
  std::snprintf(line, sizeof line, "%-5s %-7s %-10s %-24s %4s %7s %7s", "class", "A->B", "n of B",
                "operation of B", "mult", "d", "contact");
  header = line;
  for (const std::string& name : names) {
    std::snprintf(line, sizeof line, " %11s %9s %9s", ("S " + name).c_str(), ("t " + name).c_str(),
                  ("t_eff " + name).c_str());
    header += line;
    if (disorder) {
      std::snprintf(line, sizeof line, " %9s %7s", ("sigma " + name).c_str(), "hw");
      header += line;
    }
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
    for (std::size_t o = 0; o < cs.size(); ++o) {
      const OrbitalCoupling& cp = cs[o];
      std::snprintf(line, sizeof line, " %11.3e %9.2f %9.2f", cp.S, cp.t * kMeVPerEV, cp.t_eff * kMeVPerEV);
      out << line;
      if (disorder) {
        const CouplingFluctuation& f = disorder->fluctuations[std::size_t(pc.representative)][o];
        std::snprintf(line, sizeof line, " %9.2f %7.2f", f.sigma_ev * kMeVPerEV, f.mean_mode_mev);
        out << line;
      }
    }
    out << "\n";
  }
  return out.str();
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

std::vector<std::string> summary_row(const std::string& structure, const CrystalCouplings& r) {
  std::vector<std::string> formulas;
  for (const Molecule& p : r.molecules.prototypes) {
    std::string f = formula(p);
    if (std::find(formulas.begin(), formulas.end(), f) == formulas.end()) formulas.push_back(f);
  }
  std::string formula_text;
  for (const std::string& f : formulas) formula_text += (formula_text.empty() ? "" : " ") + f;
  std::vector<std::string> row{structure, "ok", std::to_string(r.molecules.molecules.size()),
                               support::format("%g", r.molecules.z_prime), formula_text,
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
    row.push_back(support::format("%.2f", best * kMeVPerEV));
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

}  // namespace qorn::couplings
