// The options of qorn-bands and their parsing.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "qorn/effective_mass.hpp"
#include "qorn/fermi_surface.hpp"
#include "qorn/k_path.hpp"
#include "qorn/tight_binding.hpp"

namespace qorn::bands {

struct BandsOptions {
  std::string input;  // the pair table
  TightBindingOptions model;
  std::optional<KPath> path;            // none: default_k_path
  int path_points = 300;                // k points along the whole path
  std::optional<int> mesh;              // divisions per coupled axis
  std::optional<double> dos_width_mev;  // meV, as --dos-width takes it
  std::optional<double> electrons;      // per molecule, both spins
  std::optional<KPlane> fermi_plane;
  int fermi_grid = 400;                 // grid cells per side of the section
  std::vector<Carrier> masses;          // effective masses asked for
  std::optional<std::string> plot;      // prefix of the picture files
  std::optional<std::string> json;      // the --json file
  bool help = false;
};

// The values of the options checked and converted, for the command line
// and the Python package alike.  `setting` names the value in the
// diagnostic as its caller took it ("--mesh \"0\"", "mesh 0"); each throws
// qorn::InputError "<setting>: expected ...".
CouplingKind coupling_kind(const std::string& setting, const std::string& name);        // t, t_eff
OnsiteEnergies onsite_energies(const std::string& setting, const std::string& name);    // levels, equal
std::vector<Carrier> carriers(const std::string& setting, const std::string& name);     // holes, electrons, both
int whole_number(const std::string& setting, double value, int least);                   // least .. 1000000
double dos_width_mev(const std::string& setting, double mev);  // within kDosWidthRange, which names --dos-width
double electrons_per_molecule(const std::string& setting, double x);                     // 0 < x <= 2

// The names coupling_kind and onsite_energies take, as the JSON report
// writes them.
const char* coupling_name(CouplingKind coupling);
const char* onsite_name(OnsiteEnergies onsite);

// Throws support::UsageError for an unknown option, a missing or malformed
// value, or a missing input file name.
BandsOptions parse_command_line(const std::vector<std::string>& arguments);

std::string usage();


}  // namespace qorn::bands
