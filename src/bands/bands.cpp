#include "qorn/bands.hpp"

#include <cmath>

#include "qorn/errors.hpp"
#include "qorn/option_ranges.hpp"
#include "qorn/units.hpp"

namespace qorn {

int grid_count(const std::string& setting, double value, int least) {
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

BandsResult analyse_bands(const CouplingTable& table, const BandsOptions& options, std::ostream& progress) {
  BandsResult r;
  r.source = table.source;
  r.pairs = static_cast<int>(table.pairs.size());
  r.options = options.model;
  r.model = tight_binding_model(table, options.model);
  r.default_path = !options.path;
  if (options.path) check_k_path(*options.path, "path");
  r.path = options.path ? *options.path : default_k_path(r.model);
  r.along_path = bands_along_path(r.model, r.path, options.path_points);

  const auto divisions = mesh_divisions(r.model, options.mesh.value_or(default_mesh_divisions(r.model)));
  check_mesh_size(divisions, r.model.size());
  const long long points = 1LL * divisions[0] * divisions[1] * divisions[2];
  // Beyond about a million eigenvalues the mesh takes a noticeable time.
  if (points * r.model.size() * r.model.size() > 1000000)
    progress << "qorn-bands: bands on a " << divisions[0] << " x " << divisions[1] << " x " << divisions[2] << " k mesh ("
             << points << " points, " << r.model.size() << " bands)\n";
  r.mesh = mesh_bands(r.model, divisions);
  r.ranges = band_ranges(r.mesh, r.along_path);
  r.dos = density_of_states(r.mesh, options.dos_width_mev ? *options.dos_width_mev / kMeVPerEV
                                                         : default_dos_width(r.mesh));

  if (options.electrons) {
    r.electrons = options.electrons;
    r.fermi = fermi_energy(r.mesh, *options.electrons);
    // A full band set has no Fermi surface: E_F is its top.
    if (*options.electrons < 2) {
      check_fermi_grid_size(options.fermi_grid, r.model.size());
      const long long nodes = 1LL * (options.fermi_grid + 1) * (options.fermi_grid + 1);
      if (nodes * r.model.size() * r.model.size() > 1000000)
        progress << "qorn-bands: Fermi surface on a " << options.fermi_grid << " x " << options.fermi_grid << " grid\n";
      r.fermi_section = fermi_section(r.model, options.fermi_plane.value_or(default_k_plane(r.model)), *r.fermi,
                                      options.fermi_grid);
    }
  }
  for (const Carrier carrier : options.masses) r.masses.push_back(effective_mass(r.model, r.mesh, carrier));
  return r;
}

}  // namespace qorn
