// Orbitals on symmetry copies and the couplings of pairs, checked against
// the overlap engine, a fresh EHT solution and the whole dimer's EHT.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>

#include "fixtures.h"
#include "qorn/errors.hpp"
#include "qorn/overlap.hpp"
#include "qorn/pair_couplings.hpp"

namespace qorn {
namespace {

Rotation turn(double angle, const Vec3& axis, bool invert) {
  Eigen::Matrix3d r = Eigen::AngleAxisd(angle, Eigen::Vector3d(axis[0], axis[1], axis[2]).normalized())
                          .toRotationMatrix();
  if (invert) r = -r;
  Rotation out{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) out[i][j] = r(i, j);
  return out;
}

Vec3 rotate(const Rotation& r, const Vec3& v) {
  Vec3 out{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) out[i] += r[i][j] * v[j];
  return out;
}

// The rotated function d_m(R^T r) seen by an s probe at R p must be what
// the unrotated d_m sees from a probe at p: the engine's own harmonics,
// signs and order decide, whatever convention rotated_mos assumes.
TEST(RotatedOrbitals, FollowTheEnginesHarmonics) {
  Molecule atom{{{"X", {0, 0, 0}}}};
  Basis basis;
  basis.shells = {{0, 2, 1, {{1.4, 1}}}, {0, 3, 2, {{1.8, 1}}}, {0, 2, 0, {{1.2, 1}}}};
  const std::size_t n = basis.size();
  MoSet unit;
  unit.levels.assign(n, 0.0);
  unit.coefficients = Matrix<double>(n, n);
  for (std::size_t i = 0; i < n; ++i) unit.coefficients(i, i) = 1;
  Molecule probe{{{"Y", {0, 0, 0}}}};
  Basis probe_basis;
  probe_basis.shells = {{0, 1, 0, {{1.0, 1}}}};
  MoSet probe_mo{{0.0}, Matrix<double>(1, 1, 1.0)};

  const Vec3 points[] = {{1.1, 0.4, -0.7}, {-0.3, 1.2, 0.5}, {0.2, -0.6, -1.3}};  // Å
  const Rotation rotations[] = {turn(0.7, {1, 2, 3}, false), turn(2.1, {-1, 0.5, 0.2}, true),
                                turn(3.14159265358979, {0, 1, 0}, false)};
  for (const Rotation& r : rotations) {
    MoSet turned = rotated_mos(basis, unit, r);
    for (const Vec3& p : points) {
      MoOverlapResult before = mo_overlap(atom, basis, unit, probe, probe_basis, probe_mo, p);
      MoOverlapResult after = mo_overlap(atom, basis, turned, probe, probe_basis, probe_mo, rotate(r, p));
      for (std::size_t m = 0; m < n; ++m)
        EXPECT_NEAR(after.S(m, 0), before.S(m, 0), 2e-6) << "function " << m;  // float engine
    }
  }
}

MolecularCrystal anthracene() { return build_molecules(read_cif(test::anthracene_cif_path())); }

TEST(CrystalOrbitals, CopiesCarryTheOrbitalsOfAFreshSolution) {
  MolecularCrystal m = anthracene();
  CouplingOptions options;
  options.orbitals = {"HOMO-1", "HOMO", "LUMO", "LUMO+1"};
  CrystalOrbitals orbitals = crystal_orbitals(m, default_eht_parameters(), options);
  ASSERT_EQ(orbitals.molecules.size(), 2u);
  const CellMolecule& copy = m.molecules[1];
  ASSERT_NE(copy.operation, 0);
  EhtResult fresh = run_eht(copy.molecule, default_eht_parameters(), options.eht);
  const MoleculeOrbitals& placed = orbitals.molecules[1];
  MoOverlapResult s = mo_overlap(copy.molecule, placed.basis, placed.mos, copy.molecule, fresh.basis,
                                 fresh.mos(), {0, 0, 0});
  for (std::size_t o = 0; o < options.orbitals.size(); ++o) {
    int level = orbital_level(options.orbitals[o], fresh);
    EXPECT_NEAR(std::abs(s.S(o, std::size_t(level))), 1.0, 1e-5) << options.orbitals[o];
    // The engine's overlaps are single precision: on the turned geometry
    // they round differently, about 1e-7 relative, 1e-6 eV on the levels.
    EXPECT_NEAR(placed.mos.levels[o], fresh.levels[std::size_t(level)], 1e-5);
  }
}

// J and S of a pair from the EHT of the whole dimer: its Hamiltonian and
// overlap blocks between the two molecules, with the monomer orbitals.
TEST(PairCoupling, AgreesWithTheDimersOwnHamiltonian) {
  MolecularCrystal m = anthracene();
  PairTable table = find_pairs(m);
  CouplingOptions options;
  CrystalOrbitals orbitals = crystal_orbitals(m, default_eht_parameters(), options);
  for (const PairClass& pc : table.classes) {
    const MoleculePair& pair = table.pairs[std::size_t(pc.representative)];
    std::vector<OrbitalCoupling> c = pair_coupling(m, orbitals, pair, options);
    const Molecule& a = m.molecules[std::size_t(pair.a)].molecule;
    Molecule dimer = a;
    Molecule b = translated(m.molecules[std::size_t(pair.b)].molecule,
                            lattice_translation(m.lattice, pair.translation));
    dimer.atoms.insert(dimer.atoms.end(), b.atoms.begin(), b.atoms.end());
    EhtResult whole = run_eht(dimer, default_eht_parameters(), options.eht);
    const std::size_t na = orbitals.molecules[std::size_t(pair.a)].basis.size();
    for (std::size_t o = 0; o < 2; ++o) {
      const MoSet& ma = orbitals.molecules[std::size_t(pair.a)].mos;
      const MoSet& mb = orbitals.molecules[std::size_t(pair.b)].mos;
      double j = 0, s = 0;
      for (std::size_t i = 0; i < na; ++i)
        for (std::size_t k = 0; k < mb.coefficients.cols; ++k) {
          j += ma.coefficients(o, i) * whole.hamiltonian(i, na + k) * mb.coefficients(o, k);
          s += ma.coefficients(o, i) * whole.overlap(i, na + k) * mb.coefficients(o, k);
        }
      // Both sum the same float overlaps in another order: 1e-6 relative to
      // the size of J for the closest pairs.
      EXPECT_NEAR(c[o].J, j, 1e-8 + 1e-5 * std::abs(j)) << pc.label << " orbital " << o;
      EXPECT_NEAR(c[o].S, s, 1e-8 + 1e-5 * std::abs(s)) << pc.label << " orbital " << o;
      EXPECT_DOUBLE_EQ(c[o].t, options.classic_energy * c[o].S);
    }
  }
}

// For equal site energies t_eff is half the splitting of the dimer levels
// from the 2x2 generalised eigenproblem in the basis of the two MOs.
TEST(PairCoupling, EffectiveTransferIntegralIsHalfTheDimerSplitting) {
  MolecularCrystal m = anthracene();
  PairTable table = find_pairs(m);
  CouplingOptions options;
  CrystalOrbitals orbitals = crystal_orbitals(m, default_eht_parameters(), options);
  for (const MoleculePair& pair : table.pairs) {
    std::vector<OrbitalCoupling> c = pair_coupling(m, orbitals, pair, options);
    for (std::size_t o = 0; o < 2; ++o) {
      double e = orbitals.molecules[std::size_t(pair.a)].mos.levels[o];
      Eigen::Matrix2d h, s;
      h << e, c[o].J, c[o].J, e;
      s << 1, c[o].S, c[o].S, 1;
      Eigen::GeneralizedSelfAdjointEigenSolver<Eigen::Matrix2d> solver(h, s);
      double splitting = solver.eigenvalues()[1] - solver.eigenvalues()[0];
      EXPECT_NEAR(std::abs(c[o].t_eff), splitting / 2, 1e-9);
    }
  }
}

TEST(PairCoupling, SymmetryEquivalentPairsCoupleAlike) {
  MolecularCrystal m = anthracene();
  PairTable table = find_pairs(m);
  CouplingOptions options;
  CrystalOrbitals orbitals = crystal_orbitals(m, default_eht_parameters(), options);
  for (const MoleculePair& pair : table.pairs) {
    const MoleculePair& first = table.pairs[std::size_t(table.classes[std::size_t(pair.pair_class)].representative)];
    std::vector<OrbitalCoupling> c = pair_coupling(m, orbitals, pair, options);
    std::vector<OrbitalCoupling> r = pair_coupling(m, orbitals, first, options);
    for (std::size_t o = 0; o < 2; ++o) {
      // Same magnitude; the sign may differ with the phases of the copies.
      EXPECT_NEAR(std::abs(c[o].t_eff), std::abs(r[o].t_eff), 1e-7);
      EXPECT_NEAR(std::abs(c[o].S), std::abs(r[o].S), 1e-7);
    }
  }
}

TEST(OrbitalNames, LevelsAndRefusals) {
  EhtResult eht = run_eht(anthracene().prototypes[0], default_eht_parameters());
  struct Case {
    const char* name;
    int level;  // -1: refused
  } cases[] = {{"HOMO", eht.homo},    {"LUMO", eht.lumo},     {"HOMO-2", eht.homo - 2},
               {"LUMO+3", eht.lumo + 3}, {"HOMO+1", -1},       {"LUMO-1", -1},
               {"homo", -1},          {"HOMO-999", -1},       {"LUMO+", -1}};
  for (const Case& c : cases) {
    if (c.level < 0)
      EXPECT_THROW(orbital_level(c.name, eht), InputError) << c.name;
    else
      EXPECT_EQ(orbital_level(c.name, eht), c.level) << c.name;
  }
}

}  // namespace
}  // namespace qorn
