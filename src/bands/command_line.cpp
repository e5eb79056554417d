#include "bands/command_line.h"

#include <cmath>

#include "qorn/errors.hpp"
#include "qorn/option_ranges.hpp"
#include "support/options.h"
#include "support/text.h"

namespace qorn::bands {

using support::UsageError;

namespace {

constexpr int kMostPoints = 1000000;  // k points along the path, mesh divisions, grid cells
// `--option "value"`, as a diagnostic names what it refuses.
std::string quoted(const std::string& option, const std::string& text) { return option + " " + support::shown(text); }

}  // namespace

CouplingKind coupling_kind(const std::string& setting, const std::string& name) {
  if (name == "t") return CouplingKind::kT;
  if (name == "t_eff") return CouplingKind::kTEff;
  throw InputError(setting + ": expected t or t_eff");
}

const char* coupling_name(CouplingKind coupling) { return coupling == CouplingKind::kT ? "t" : "t_eff"; }

const char* onsite_name(OnsiteEnergies onsite) { return onsite == OnsiteEnergies::kLevels ? "levels" : "equal"; }

OnsiteEnergies onsite_energies(const std::string& setting, const std::string& name) {
  if (name == "levels") return OnsiteEnergies::kLevels;
  if (name == "equal") return OnsiteEnergies::kEqual;
  throw InputError(setting + ": expected levels or equal");
}

std::vector<Carrier> carriers(const std::string& setting, const std::string& name) {
  if (name == "holes") return {Carrier::kHoles};
  if (name == "electrons") return {Carrier::kElectrons};
  if (name == "both") return {Carrier::kHoles, Carrier::kElectrons};
  throw InputError(setting + ": expected holes, electrons or both");
}

int whole_number(const std::string& setting, double value, int least) {
  if (value != std::floor(value) || value < least || value > 1e6)
    throw InputError(setting + ": expected a whole number from " + std::to_string(least) + " to 1000000");
  return static_cast<int>(value);
}

double dos_width_mev(const std::string&, double mev) { return checked(kDosWidthRange, mev); }

double electrons_per_molecule(const std::string& setting, double x) {
  if (!(x > 0 && x <= 2))
    throw InputError(setting + ": expected 0 < x ≤ 2 electrons per molecule in a band set of one orbital per molecule");
  return x;
}

std::string usage() {
  return R"(Usage: qorn-bands PAIRS.json [options]

Tight-binding bands of one orbital per molecule from a pair table written by
qorn-crystal --json: band structure along a path, density of states, band
edges and widths, Fermi energy and Fermi surface for a filling, effective
masses at the band edges.

  H(k)_ab = e_a d_ab + sum over pairs t exp(i k.(R_n + r_b - r_a)) + Hermitian partner
  k in fractional reciprocal coordinates, k = k1 b1 + k2 b2 + k3 b3, b_i.a_j = 2 pi d_ij

Options:
  --orbital NAME              orbital of the pair table (default HOMO)
  --coupling t|t_eff          transfer integral used (default t_eff)
  --onsite levels|equal       on-site energies: the orbital levels, or all at
                              their mean (default levels)
  --path "G 0 0 0, X 0.5 0 0, M 0.5 0.5 0"
                              k path: labelled points, fractional coordinates
                              (default: Gamma and the face and edge centres of
                              the plane of largest dispersion, then its normal)
  --path-points N             k points along the path (default 300)
  --mesh N                    k-mesh divisions per coupled axis (default 20000,
                              400 or 60 for 1, 2 or 3 coupled axes)
  --dos-width MEV             Gaussian width of the DOS in meV (default 2 % of
                              the span of the bands, at least 1 meV)
  --electrons-per-molecule X  filling, 0 < X <= 2 (both spins): Fermi energy
                              and Fermi surface
  --fermi-plane ab|bc|ac      plane of the Fermi-surface section through Gamma
                              (default the two axes of largest dispersion)
  --fermi-grid N              grid cells per side of that section (default 400)
  --masses holes|electrons|both
                              effective masses at the top (holes) or bottom
                              (electrons) of the band set
  --plot PREFIX               pictures PREFIX_bands.png/.svg (bands beside the
                              DOS) and PREFIX_fermi.png/.svg, with their data
                              files and gnuplot scripts
  --json FILE                 machine-readable results
  --help                      this text

Energies in eV, k in 1/A (Cartesian) or fractional, masses in electron masses.
)";
}

BandsOptions parse_command_line(const std::vector<std::string>& arguments) {
  BandsOptions options;
  using support::valued;
  using support::whole_value;
  const std::vector<support::Option> table{
      valued("--orbital", [&](const std::string& v) { options.model.orbital = v; }),
      valued("--coupling", [&](const std::string& v) { options.model.coupling = coupling_kind(quoted("--coupling", v), v); }),
      valued("--onsite", [&](const std::string& v) { options.model.onsite = onsite_energies(quoted("--onsite", v), v); }),
      valued("--path", [&](const std::string& v) { options.path = parse_k_path(v); }),
      valued("--path-points", [&](const std::string& v) { options.path_points = whole_value("--path-points", v, 2, kMostPoints); }),
      valued("--mesh", [&](const std::string& v) { options.mesh = whole_value("--mesh", v, 1, kMostPoints); }),
      valued("--dos-width",
             [&](const std::string& v) {
               options.dos_width_mev = dos_width_mev(quoted("--dos-width", v), support::real_value("--dos-width", v));
             }),
      valued("--electrons-per-molecule",
             [&](const std::string& v) {
               options.electrons = electrons_per_molecule("--electrons-per-molecule " + v,
                                                          support::real_value("--electrons-per-molecule", v));
             }),
      valued("--fermi-plane", [&](const std::string& v) { options.fermi_plane = parse_k_plane(v); }),
      valued("--fermi-grid", [&](const std::string& v) { options.fermi_grid = whole_value("--fermi-grid", v, 2, kMostPoints); }),
      valued("--masses", [&](const std::string& v) { options.masses = carriers(quoted("--masses", v), v); }),
      valued("--plot", [&](const std::string& v) { options.plot = v; }),
      valued("--json", [&](const std::string& v) { options.json = v; }),
  };
  const support::CommandLine line = support::read_command_line(arguments, table, "qorn-bands");
  options.help = line.help;
  if (options.help) return options;
  if (line.operands.empty())
    throw UsageError("no pair table given (usage: qorn-bands PAIRS.json [options], see --help)");
  if (line.operands.size() > 1)
    throw UsageError("a second input file " + support::shown(line.operands[1]) + " after " +
                     support::shown(line.operands[0]) + ": expected one pair table");
  options.input = line.operands.front();
  return options;
}

}  // namespace qorn::bands
