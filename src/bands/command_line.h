// The options of qorn-bands and their parsing.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "qorn/effective_mass.hpp"
#include "qorn/fermi_surface.hpp"
#include "qorn/tight_binding.hpp"

namespace qorn::bands {

struct BandsOptions {
  std::string input;  // the pair table
  TightBindingOptions model;
  std::optional<std::string> path;      // the --path text
  int path_points = 300;                // k points along the whole path
  std::optional<int> mesh;              // divisions per coupled axis
  std::optional<double> dos_width;      // eV
  std::optional<double> electrons;      // per molecule, both spins
  std::optional<KPlane> fermi_plane;
  int fermi_grid = 400;                 // grid cells per side of the section
  std::vector<Carrier> masses;          // effective masses asked for
  std::optional<std::string> plot;      // prefix of the picture files
  std::optional<std::string> json;      // the --json file
  bool help = false;
};

// Throws support::UsageError for an unknown option, a missing or malformed
// value, or a missing input file name.
BandsOptions parse_command_line(const std::vector<std::string>& arguments);

std::string usage();

// The named choices of --coupling, --onsite and --masses, shared with the
// Python package; `what` names the option in the diagnostic: 'WHAT "NAME":
// expected t or t_eff' (qorn::InputError).
CouplingKind coupling_kind(const std::string& what, const std::string& name);
OnsiteEnergies onsite_energies(const std::string& what, const std::string& name);
std::vector<Carrier> carriers(const std::string& what, const std::string& name);

}  // namespace qorn::bands
