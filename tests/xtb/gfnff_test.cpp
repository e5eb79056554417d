// GFN-FF through the xtb library: the rigid-body Hessian of a pair against
// the invariances of the energy and against second differences of
// energies, its step, the diagnostics, and the rigid-body relaxation and
// lattice modes of anthracene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "qorn/crystal.hpp"
#include "qorn/errors.hpp"
#include "qorn/structure.hpp"
#include "qorn/gfnff.hpp"
#include "qorn/lattice_dynamics.hpp"
#include "qorn/pair_table.hpp"

namespace qorn {
namespace {

MolecularCrystal anthracene() {
  return build_molecules(read_cif(std::string(QORN_SOURCE_DIR) + "/examples/anthracene/anthracene_COD5000168.cif"));
}

// The closest pair of the crystal, B placed in its cell, with both bodies.
struct PlacedPair {
  Molecule a, b;
  RigidBody body_a, body_b;
};

PlacedPair closest_pair(const MolecularCrystal& crystal) {
  const PairTable table = find_pairs(crystal, {4.0});
  const MoleculePair& pair = table.pairs.at(std::size_t(table.classes.at(0).representative));
  const Vec3 shift = lattice_translation(crystal.lattice, pair.translation);
  PlacedPair out;
  out.a = crystal.molecules[std::size_t(pair.a)].molecule;
  out.b = translated(crystal.molecules[std::size_t(pair.b)].molecule, shift);
  out.body_a = rigid_body(out.a);
  out.body_b = rigid_body(out.b);
  return out;
}

double largest_element(const PairHessian& h) {
  double largest = 0;
  for (const auto& row : h.hessian)
    for (double v : row) largest = std::max(largest, std::abs(v));
  return largest;
}

TEST(GfnffPair, InteractionOfTheClosestAnthracenePairIsBindingAndTranslationInvariant) {
  const PlacedPair p = closest_pair(anthracene());
  // Bound, by less than the sublimation enthalpy of a molecule (~1 eV).
  const double e = gfnff_interaction_energy(p.a, p.b);
  EXPECT_LT(e, -0.05);
  EXPECT_GT(e, -1.0);
  // Moving both molecules together changes nothing.
  const RigidBodyVector shift{0.3, -0.2, 0.5, 0, 0, 0};
  EXPECT_NEAR(gfnff_interaction_energy(rigid_body_moved(p.a, p.body_a, shift), rigid_body_moved(p.b, p.body_b, shift)),
              e, 1e-8);
  // So the Hessian's translation columns of A and B cancel row by row.
  const PairHessian h = gfnff_pair_hessian(p.a, p.body_a, p.b, p.body_b);
  for (std::size_t r = 0; r < 12; ++r)
    for (std::size_t t = 0; t < 3; ++t) EXPECT_NEAR(h.hessian[r][t] + h.hessian[r][6 + t], 0, 1e-6 * largest_element(h));
}

// Diagonal second derivatives against second differences of the
// interaction energy itself (energies, not the gradients the Hessian is
// made of): (E(+h) − 2 E(0) + E(−h)) / h², h 0.01 Å or the rotation that
// moves the farthest atom as far.
TEST(GfnffPair, HessianAgreesWithSecondDifferencesOfEnergies) {
  const PlacedPair p = closest_pair(anthracene());
  const PairHessian h = gfnff_pair_hessian(p.a, p.body_a, p.b, p.body_b);
  const double e0 = gfnff_interaction_energy(p.a, p.b);
  for (std::size_t k : {0u, 1u, 2u, 3u, 4u, 5u, 8u, 10u}) {
    const double step = k % 6 < 3 ? 0.01 : 0.01 / 6.0;
    double e[2];
    for (int sign : {0, 1}) {
      RigidBodyVector xa{}, xb{};
      (k < 6 ? xa : xb)[k % 6] = sign == 0 ? step : -step;
      e[sign] = gfnff_interaction_energy(rigid_body_moved(p.a, p.body_a, xa), rigid_body_moved(p.b, p.body_b, xb));
    }
    const double second = (e[0] - 2 * e0 + e[1]) / (step * step);
    // The energies' rounding (~1e-9 eV over h² 1e-4 Å²) and the h² terms
    // of both differences: 2 % or 2e-4 of the largest element.
    EXPECT_NEAR(second, h.hessian[k][k], std::max(0.02 * std::abs(h.hessian[k][k]), 2e-4 * largest_element(h)))
        << "coordinate " << k;
  }
}

// Central differences err by O(h²): halving the step changes the Hessian
// by 3/4 of the error at h, and halving it again by a quarter of that.
// Both changes stay below 1e-3 of the largest element at the default step.
TEST(GfnffPair, HalvingTheStepChangesTheHessianByItsTruncationErrorAlone) {
  const PlacedPair p = closest_pair(anthracene());
  const double h0 = GfnffPairOptions{}.step_angstrom;
  std::vector<PairHessian> hs;
  for (double step : {2 * h0, h0, h0 / 2})
    hs.push_back(gfnff_pair_hessian(p.a, p.body_a, p.b, p.body_b, {step}));
  auto largest_change = [](const PairHessian& x, const PairHessian& y) {
    double d = 0;
    for (std::size_t r = 0; r < 12; ++r)
      for (std::size_t c = 0; c < 12; ++c) d = std::max(d, std::abs(x.hessian[r][c] - y.hessian[r][c]));
    return d;
  };
  const double scale = largest_element(hs[1]);
  const double coarse = largest_change(hs[0], hs[1]);
  const double fine = largest_change(hs[1], hs[2]);
  EXPECT_LT(coarse, 1e-2 * scale);
  EXPECT_LT(fine, 1e-3 * scale);
  // O(h²): the second change about a quarter of the first, unless both are
  // already at the gradients' rounding.
  if (coarse > 1e-5 * scale) {
    EXPECT_LT(fine, 0.5 * coarse) << "coarse " << coarse << " fine " << fine;
  }
}

// A frozen phonon: the molecules of a 1 x 4 x 1 supercell displaced along
// a mode at q = (0, 1/4, 0), x_i(k) = A Re[e_i exp(2πi q . k)] / sqrt(M).
// The pair-sum energy of the supercell, computed from scratch, rises by
// N A² ω² / 4 (N = 4 cells; the cubic term cancels between ±A): the
// phases, the blocks of molecules in other cells and the mass weighting
// of the modes against an independent energy.
TEST(GfnffLattice, FrozenPhononEnergyIsHalfOmegaSquaredTimesTheAmplitudeSquared) {
  const MolecularCrystal crystal = anthracene();
  const GfnffLattice lattice = gfnff_lattice(crystal);
  const Vec3 q{0, 0.25, 0};
  const ModesAtQ modes = modes_at(lattice.constants, q);
  const int cells = 4;
  MolecularCrystal super = crystal;
  for (double& x : super.lattice.vectors[1]) x *= cells;
  super.operations = {crystal.operations[0]};
  super.prototypes.clear();
  super.molecules.clear();
  for (int k = 0; k < cells; ++k)
    for (const CellMolecule& m : crystal.molecules) {
      CellMolecule copy;
      copy.molecule = translated(m.molecule, lattice_translation(crystal.lattice, {0, k, 0}));
      copy.prototype = int(super.prototypes.size());
      copy.centroid_fractional = to_fractional(super.lattice, centroid(copy.molecule));
      super.prototypes.push_back(copy.molecule);
      super.molecules.push_back(copy);
    }
  const PairTable pairs = find_pairs(super, {GfnffLatticeOptions{}.cutoff_angstrom});
  const double e0 = gfnff_pair_sum(super, pairs).energy_ev;
  const std::size_t dim = 6 * crystal.molecules.size();
  // (E(+A) + E(−A)) / 2 − E(0) over A²: the cubic term cancels, the
  // quartic one is 1e-3 of it at this amplitude.
  auto curvature = [&](std::size_t v, double amplitude) {
    double e[2];
    for (int sign : {0, 1}) {
      MolecularCrystal moved = super;
      for (int k = 0; k < cells; ++k) {
        const std::complex<double> phase = std::polar(1.0, 2 * 3.14159265358979323846 * q[1] * k);
        for (std::size_t i = 0; i < crystal.molecules.size(); ++i) {
          const RigidBody& body = lattice.constants.bodies[i];
          RigidBodyVector x{};
          for (std::size_t a = 0; a < 6; ++a) {
            const double mass = a < 3 ? body.mass_amu : body.moments_amu_angstrom2[a - 3];
            x[a] = (sign == 0 ? amplitude : -amplitude) * std::real(modes.vectors[v * dim + 6 * i + a] * phase) /
                   std::sqrt(mass);
          }
          CellMolecule& m = moved.molecules[std::size_t(k) * crystal.molecules.size() + i];
          RigidBody placed = body;
          const Vec3 shift = lattice_translation(crystal.lattice, {0, k, 0});
          for (std::size_t c = 0; c < 3; ++c) placed.centre_angstrom[c] += shift[c];
          m.molecule = rigid_body_moved(m.molecule, placed, x);
        }
      }
      e[sign] = gfnff_pair_sum(moved, pairs).energy_ev;
    }
    return (0.5 * (e[0] + e[1]) - e0) / (amplitude * amplitude);
  };
  // The three stiffest modes at q, A = 0.05 amu^½ Å (atoms move by up to
  // 0.015 Å): GFN-FF energies made with a fresh set-up at each geometry
  // scatter by about 1e-7 eV per supercell, 1e-4 of these modes' rise but
  // as much as the soft modes' whole rise (the Hessian, from gradients of
  // one set-up per pair, does not see it).
  for (std::size_t v : {dim - 3, dim - 2, dim - 1}) {
    const double measured = curvature(v, 0.05);
    const double expected = cells * modes.omega_squared[v] / 4;
    EXPECT_NEAR(measured, expected, 0.02 * std::abs(expected)) << "mode " << v + 1;
  }
}

TEST(GfnffDiagnostics, AMoleculeGfnffCannotTakeIsNamed) {
  MolecularCrystal crystal = anthracene();
  crystal.molecules[1].molecule.atoms[20].element = "Fr";
  try {
    gfnff_lattice(crystal);
    FAIL() << "expected an InputError";
  } catch (const InputError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("anthracene_COD5000168.cif: molecule 2 (C14H9Fr)"), std::string::npos) << what;
    EXPECT_NE(what.find("H to Rn"), std::string::npos) << what;
  }
  EXPECT_THROW(gfnff_energy(Molecule{}), InputError);
}

// GFN-FF's set-up writes its topology files into the working folder: they
// are gone again afterwards, and a file of the same name that was there
// before stays.
TEST(GfnffDiagnostics, LeavesNoFilesInTheWorkingFolder) {
  namespace fs = std::filesystem;
  const fs::path before = fs::current_path();
  const fs::path scratch = fs::temp_directory_path() / ("qorn-gfnff-" + std::to_string(::getpid()));
  fs::create_directories(scratch);
  fs::current_path(scratch);
  gfnff_energy(anthracene().molecules[0].molecule);
  EXPECT_TRUE(fs::is_empty(scratch));
  { std::ofstream("gfnff_topo") << "kept\n"; }
  gfnff_energy(anthracene().molecules[0].molecule);
  EXPECT_TRUE(fs::exists("gfnff_topo"));
  EXPECT_FALSE(fs::exists("gfnff_adjacency"));
  fs::current_path(before);
  fs::remove_all(scratch);
}

// At the X-ray structure the molecules feel torques; after the rigid-body
// relaxation in the fixed cell they do not, and the energy is lower.
TEST(GfnffLattice, FixedCellRelaxationRemovesTheTorques) {
  RigidRelaxationOptions options;
  options.cell = CellTreatment::fixed;
  const RigidRelaxation relaxed = gfnff_relax_rigid(anthracene(), options);
  ASSERT_TRUE(relaxed.converged);
  EXPECT_GT(relaxed.largest_gradient.front(), 0.05);  // eV/rad at the X-ray structure
  EXPECT_LT(relaxed.largest_gradient.back(), options.gradient_tolerance);
  EXPECT_LT(relaxed.energies_ev.back(), relaxed.energies_ev.front());
  EXPECT_EQ(relaxed.cell_strain, 0);
  EXPECT_EQ(relaxed.crystal.lattice, anthracene().lattice);
}

// In the isotropically scaled cell of lowest energy: the strain is a
// minimum of the energy (both neighbours higher), the molecules hardly
// turn, and every mode on a mesh is real, the acoustic ones zero at Γ.
TEST(GfnffLattice, RelaxedAnthraceneInItsScaledCellIsAStableMinimum) {
  const MolecularCrystal crystal = anthracene();
  const RigidRelaxation relaxed = gfnff_relax_rigid(crystal);
  ASSERT_TRUE(relaxed.converged);
  EXPECT_LT(relaxed.cell_strain, -0.01);
  EXPECT_GT(relaxed.cell_strain, -0.10);
  EXPECT_LT(relaxed.largest_rotation_rad, 0.1);
  auto energy = [&](double strain) {
    const MolecularCrystal scaled = with_scaled_cell(relaxed.crystal, strain);
    return gfnff_pair_sum(scaled, find_pairs(scaled, {GfnffLatticeOptions{}.cutoff_angstrom})).energy_ev;
  };
  EXPECT_LT(energy(0), energy(0.005));
  EXPECT_LT(energy(0), energy(-0.005));
  EXPECT_LT(relaxed.lattice.sum_rule_violation, 1e-6);
  const LatticeModes modes = lattice_modes(relaxed.lattice.constants, q_mesh(6, 6, 6));
  EXPECT_TRUE(imaginary_modes(modes).empty());
  const ModesAtQ& gamma = modes.points[0];
  ASSERT_EQ(gamma.energy_mev.size(), 12u);
  for (std::size_t v = 0; v < 3; ++v) EXPECT_LT(std::abs(gamma.wavenumber_cm[v]), 0.5);
  // Lattice modes of a molecular crystal: 10 to 200 cm⁻¹.
  for (std::size_t v = 3; v < 12; ++v) {
    EXPECT_GT(gamma.wavenumber_cm[v], 10);
    EXPECT_LT(gamma.wavenumber_cm[v], 200);
  }
}

}  // namespace
}  // namespace qorn
