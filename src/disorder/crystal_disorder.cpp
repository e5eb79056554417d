// The dynamic disorder of every pair of a coupling run.
#include <cmath>
#include <string>

#include "qorn/disorder.hpp"
#include "qorn/errors.hpp"
#include "qorn/option_ranges.hpp"
#include "qorn/xtb.hpp"
#include "support/large_stack.h"

namespace qorn {

namespace {

// Points along each reciprocal axis: ceil(L / |a_i|), at least one.
std::array<int, 3> mesh_of(const Lattice& lattice, double length_angstrom) {
  std::array<int, 3> n{};
  for (std::size_t i = 0; i < 3; ++i) {
    const Vec3& a = lattice.vectors[i];
    const double edge = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    n[i] = std::max(1, int(std::ceil(length_angstrom / edge)));
  }
  return n;
}

}  // namespace

void check_disorder_options(const DisorderOptions& options) {
  checked(kTemperatureRange, options.temperature_kelvin);
  if (!(options.mesh_length_angstrom > 0) || !std::isfinite(options.mesh_length_angstrom))
    throw InputError("q mesh length " + std::to_string(options.mesh_length_angstrom) + " Å: expected a length above 0");
}

CrystalDisorder crystal_disorder(const CrystalCouplings& run, const DisorderOptions& options,
                                 const CouplingProgress& progress) {
  check_disorder_options(options);
  CrystalDisorder out;
  out.options = options;
  const MolecularCrystal& crystal = run.molecules;
  // The force field's minimum in the fixed cell carries the vibrations;
  // the couplings' gradients stay those of the structure as given.
  // The xtb library keeps arrays that grow with the molecules on the stack
  // (qorn/xtb.hpp): its calls run on a thread of kXtbStackBytes.
  support::run_with_stack(kXtbStackBytes, [&] {
    if (options.relax) {
      out.relaxation = gfnff_relax_rigid(crystal, options.relaxation);
    } else {
      out.relaxation.crystal = crystal;
      out.relaxation.lattice = gfnff_lattice(crystal, options.relaxation.lattice);
    }
  });
  out.mesh = mesh_of(crystal.lattice, options.mesh_length_angstrom);
  out.modes = lattice_modes(out.relaxation.lattice.constants, q_mesh(out.mesh[0], out.mesh[1], out.mesh[2]));
  const std::vector<std::string> unstable = imaginary_modes(out.modes);
  if (!unstable.empty()) {
    std::string list;
    for (const std::string& line : unstable) list += "\n  " + line;
    throw InputError(crystal.source + ": " + std::to_string(unstable.size()) +
                     " imaginary modes remain after the rigid-body relaxation, so the harmonic vibrations are not "
                     "defined (the force field's minimum is not near this structure):" + list);
  }

  const std::vector<RigidBody> bodies = rigid_bodies(crystal);
  const std::size_t count = run.table.pairs.size();
  for (std::size_t p = 0; p < count; ++p) {
    const MoleculePair& pair = run.table.pairs[p];
    const PlacedOrbitals a = placed_molecule(crystal, run.orbitals, pair.a);
    const PlacedOrbitals b = placed_molecule(crystal, run.orbitals, pair.b, pair.translation);
    RigidBody body_b = bodies[std::size_t(pair.b)];
    const Vec3 shift = lattice_translation(crystal.lattice, pair.translation);
    for (std::size_t c = 0; c < 3; ++c) body_b.centre_angstrom[c] += shift[c];
    const std::vector<CouplingGradient> gradients = coupling_gradients(
        a, bodies[std::size_t(pair.a)], b, body_b, run.model, run.options.couplings, options.steps);
    std::vector<CouplingFluctuation> fluctuations;
    for (const CouplingGradient& g : gradients)
      fluctuations.push_back(coupling_fluctuation(out.modes, pair.a, pair.b, pair.translation, g.d_t_eff,
                                                  bodies[std::size_t(pair.a)], bodies[std::size_t(pair.b)],
                                                  options.temperature_kelvin, options.statistics));
    out.gradients.push_back(gradients);
    out.fluctuations.push_back(fluctuations);
    if (progress) progress(p + 1, count);
  }
  return out;
}

CouplingTable with_disorder(CouplingTable table, const CrystalDisorder& disorder) {
  if (disorder.fluctuations.size() != table.pairs.size())
    throw InputError(table.source + ": disorder of " + std::to_string(disorder.fluctuations.size()) +
                     " pairs, expected one per pair of the table (" + std::to_string(table.pairs.size()) + ")");
  for (std::size_t p = 0; p < table.pairs.size(); ++p)
    for (std::size_t o = 0; o < disorder.gradients[p].size(); ++o) {
      const auto found = table.pairs[p].orbitals.find(disorder.gradients[p][o].orbital);
      if (found == table.pairs[p].orbitals.end())
        throw InputError(table.source + ": pair " + std::to_string(p + 1) + " has no orbital " +
                         disorder.gradients[p][o].orbital + " for its disorder");
      found->second.sigma_ev = disorder.fluctuations[p][o].sigma_ev;
      found->second.hbar_omega_mev = disorder.fluctuations[p][o].mean_mode_mev;
    }
  table.origin.disorder_temperature_kelvin = disorder.options.temperature_kelvin;
  return table;
}

}  // namespace qorn
