// Orbitals on symmetry copies and the couplings of pairs, checked against
// the overlap engine, a fresh EHT solution and the whole dimer's EHT.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>

#include "fixtures.h"
#include "qorn/errors.hpp"
#include "qorn/structure.hpp"
#include "qorn/overlap.hpp"
#include "qorn/crystal_couplings.hpp"
#include "qorn/dimer_coupling.hpp"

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
  CrystalOrbitals orbitals = crystal_orbitals(m, coupling_model("eht"), options);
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
  CrystalOrbitals orbitals = crystal_orbitals(m, coupling_model("eht"), options);
  for (const PairClass& pc : table.classes) {
    const MoleculePair& pair = table.pairs[std::size_t(pc.representative)];
    std::vector<OrbitalCoupling> c = pair_coupling(m, orbitals, pair, coupling_model("eht"), options);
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
  CrystalOrbitals orbitals = crystal_orbitals(m, coupling_model("eht"), options);
  for (const MoleculePair& pair : table.pairs) {
    std::vector<OrbitalCoupling> c = pair_coupling(m, orbitals, pair, coupling_model("eht"), options);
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
  CrystalOrbitals orbitals = crystal_orbitals(m, coupling_model("eht"), options);
  for (const MoleculePair& pair : table.pairs) {
    const MoleculePair& first = table.pairs[std::size_t(table.classes[std::size_t(pair.pair_class)].representative)];
    std::vector<OrbitalCoupling> c = pair_coupling(m, orbitals, pair, coupling_model("eht"), options);
    std::vector<OrbitalCoupling> r = pair_coupling(m, orbitals, first, coupling_model("eht"), options);
    for (std::size_t o = 0; o < 2; ++o) {
      // Same magnitude; the sign may differ with the phases of the copies.
      EXPECT_NEAR(std::abs(c[o].t_eff), std::abs(r[o].t_eff), 1e-7);
      EXPECT_NEAR(std::abs(c[o].S), std::abs(r[o].S), 1e-7);
    }
  }
}

// A rigidly moved molecule carries the prototype's orbitals turned, with
// no new eigenproblem: they are the orbitals a fresh EHT of the moved
// molecule finds (up to phase), and its couplings with a neighbour are
// those of the fresh orbitals.
TEST(MovedOrbitals, AreTheOrbitalsOfAFreshRun) {
  const MolecularCrystal m = anthracene();
  const CouplingModel model = coupling_model("eht");
  CouplingOptions options;
  options.orbitals = {"HOMO-1", "HOMO", "LUMO", "LUMO+1"};
  const PlacedOrbitals a = molecule_orbitals(m.molecules[0].molecule, model, options);
  RigidMotion motion;
  motion.rotation = axis_rotation({0.48, 0.6, 0.64}, 0.3);
  motion.pivot = centroid(a.molecule);
  motion.translation = {0.2, -3.1, 3.4};
  const PlacedOrbitals moved = moved_orbitals(a, motion, model);
  const PlacedOrbitals fresh = molecule_orbitals(moved.molecule, model, options);
  const MoOverlapResult s = mo_overlap(moved.molecule, moved.orbitals.basis, moved.orbitals.mos, fresh.molecule,
                                       fresh.orbitals.basis, fresh.orbitals.mos, {0, 0, 0});
  std::vector<double> phase;
  for (std::size_t o = 0; o < options.orbitals.size(); ++o) {
    EXPECT_NEAR(std::abs(s.S(o, o)), 1.0, 1e-5) << options.orbitals[o];
    EXPECT_NEAR(moved.orbitals.mos.levels[o], fresh.orbitals.mos.levels[o], 1e-5);
    phase.push_back(s.S(o, o) > 0 ? 1.0 : -1.0);
  }
  const std::vector<OrbitalCoupling> turned = dimer_coupling(a, moved, model, options);
  const std::vector<OrbitalCoupling> solved = dimer_coupling(a, fresh, model, options);
  for (std::size_t o = 0; o < options.orbitals.size(); ++o) {
    EXPECT_GT(std::abs(solved[o].t_eff), 1e-4) << "a coupling worth comparing";
    // The single-precision overlaps of the two geometries round apart
    // (1e-7 relative each), which the cancellation in a small S lifts to
    // some 1e-5.
    EXPECT_NEAR(turned[o].S, phase[o] * solved[o].S, 3e-5 * std::abs(solved[o].S) + 1e-9);
    EXPECT_NEAR(turned[o].t_eff, phase[o] * solved[o].t_eff, 5e-5 * std::abs(solved[o].t_eff) + 1e-8);
  }
}

// The crystal composition is the kernel on the pairs as placed: a dimer
// made from the pair's two molecules couples as the table says, under every
// model (xTB when the build has it), with the sign where B is a translated
// copy of A and up to the phase otherwise.
TEST(DimerCoupling, OfAPairsMoleculesEqualsTheTable) {
  const MolecularCrystal m = anthracene();
  const PairTable table = find_pairs(m);
  for (const std::string& name : coupling_model_names()) {
    const CouplingModel model = coupling_model(name);
    CouplingOptions options;
    const CrystalOrbitals orbitals = crystal_orbitals(m, model, options);
    for (const PairClass& pc : table.classes) {
      const MoleculePair& pair = table.pairs[std::size_t(pc.representative)];
      const std::vector<OrbitalCoupling> in_table = pair_coupling(m, orbitals, pair, model, options);
      const Molecule& a = m.molecules[std::size_t(pair.a)].molecule;
      const Molecule b = translated(m.molecules[std::size_t(pair.b)].molecule,
                                    lattice_translation(m.lattice, pair.translation));
      const auto [placed_a, placed_b] = dimer_orbitals(a, b, model, options);
      const std::vector<OrbitalCoupling> alone = dimer_coupling(placed_a, placed_b, model, options);
      const bool copy = is_translated_copy(a, b);
      for (std::size_t o = 0; o < options.orbitals.size(); ++o) {
        const double t = in_table[o].t_eff, u = alone[o].t_eff;
        // A copy by another operation than a translation has its own
        // calculation: float overlaps rounded apart, as above.
        const double tolerance = 5e-5 * std::abs(t) + 1e-8;
        if (copy)
          EXPECT_NEAR(u, t, tolerance) << name << " " << pc.label;
        else
          EXPECT_NEAR(std::abs(u), std::abs(t), tolerance) << name << " " << pc.label;
        EXPECT_NEAR(std::abs(alone[o].S), std::abs(in_table[o].S), 3e-5 * std::abs(in_table[o].S) + 1e-10);
      }
    }
  }
}

// The matrices over every orbital pair: their element (o, o) is the
// kernel's orbital o; rows and columns follow each side's own orbitals
// (other names, other counts); S and J are bilinear in the coefficients, so
// mixing A's orbitals by a rotation U turns them into U S and U J; and
// exchanging A and B transposes S and J (extended Hückel: the
// Wolfsberg-Helmholz H between the molecules is symmetric).
TEST(DimerCouplingMatrices, HoldTheKernelsCouplingsOfEveryOrbitalPair) {
  const MolecularCrystal m = anthracene();
  const PairTable table = find_pairs(m);
  const MoleculePair& pair = table.pairs[std::size_t(table.classes[0].representative)];
  const Molecule& a = m.molecules[std::size_t(pair.a)].molecule;
  const Molecule b = translated(m.molecules[std::size_t(pair.b)].molecule,
                                lattice_translation(m.lattice, pair.translation));
  CouplingOptions two, three;
  two.orbitals = {"HOMO", "LUMO"};
  three.orbitals = {"HOMO-1", "HOMO", "LUMO"};
  for (const std::string& name : coupling_model_names()) {
    const CouplingModel model = coupling_model(name);
    const bool xtb = model.method != CouplingMethod::extended_huckel;
    const auto [pa, pb] = dimer_orbitals(a, b, model, two);
    const std::vector<OrbitalCoupling> kernel = dimer_coupling(pa, pb, model, two);
    const DimerCouplingMatrices square = dimer_coupling_matrices(pa, pb, model, two);
    // Extended Hückel: the same sums, to the bit.  xTB: each call runs the
    // dimer's SCF again, converged to its own threshold.
    auto same = [&](double x, double y) {
      if (xtb)
        EXPECT_NEAR(x, y, 1e-7 * std::abs(y) + 1e-10) << name;
      else
        EXPECT_EQ(x, y) << name;
    };
    for (std::size_t o = 0; o < 2; ++o) {
      same(square.S(o, o), kernel[o].S);
      same(square.S_classic(o, o), kernel[o].S_classic);
      same(square.J(o, o), kernel[o].J);
      same(square.e_A(o, o), kernel[o].e_A);
      same(square.e_B(o, o), kernel[o].e_B);
      same(orthogonalised_coupling(square.J(o, o), square.S(o, o), square.e_A(o, o), square.e_B(o, o),
                                   orbital_scale(model, two.orbitals[o])),
           kernel[o].t_eff);
    }
    if (!xtb)
      for (std::size_t p = 0; p < 2; ++p)
        for (std::size_t q = 0; q < 2; ++q)
          if (p != q) {
            EXPECT_EQ(square.e_A(p, q), 0.0);
            EXPECT_EQ(square.e_B(p, q), 0.0);
          }

    // A with three orbitals against B's two: A's HOMO is row 1.
    PlacedOrbitals wide_a = molecule_orbitals(a, model, three);
    const DimerCouplingMatrices wide = dimer_coupling_matrices(wide_a, pb, model);
    ASSERT_EQ(wide.S.rows, 3u);
    ASSERT_EQ(wide.S.cols, 2u);
    ASSERT_EQ(wide.e_A.rows, 3u);
    for (std::size_t q = 0; q < 2; ++q) {
      same(wide.S(1, q), square.S(0, q));
      same(wide.J(1, q), square.J(0, q));
      same(wide.S(2, q), square.S(1, q));
    }

    // HOMO-1 and HOMO of A mixed by a rotation through 0.3 rad.
    const double c = std::cos(0.3), s = std::sin(0.3);
    PlacedOrbitals mixed = wide_a;
    Matrix<double>& k = mixed.orbitals.mos.coefficients;
    const Matrix<double>& k0 = wide_a.orbitals.mos.coefficients;
    for (std::size_t j = 0; j < k.cols; ++j) {
      k(0, j) = c * k0(0, j) - s * k0(1, j);
      k(1, j) = s * k0(0, j) + c * k0(1, j);
    }
    const DimerCouplingMatrices turned = dimer_coupling_matrices(mixed, pb, model);
    for (std::size_t q = 0; q < 2; ++q) {
      const double s0 = c * wide.S(0, q) - s * wide.S(1, q), s1 = s * wide.S(0, q) + c * wide.S(1, q);
      const double j0 = c * wide.J(0, q) - s * wide.J(1, q), j1 = s * wide.J(0, q) + c * wide.J(1, q);
      EXPECT_NEAR(turned.S(0, q), s0, 1e-12 + (xtb ? 1e-7 * std::abs(s0) + 1e-10 : 0)) << name;
      EXPECT_NEAR(turned.S(1, q), s1, 1e-12 + (xtb ? 1e-7 * std::abs(s1) + 1e-10 : 0)) << name;
      EXPECT_NEAR(turned.J(0, q), j0, 1e-10 + (xtb ? 1e-7 * std::abs(j0) : 0)) << name;
      EXPECT_NEAR(turned.J(1, q), j1, 1e-10 + (xtb ? 1e-7 * std::abs(j1) : 0)) << name;
      same(turned.S(2, q), wide.S(2, q));
    }

    if (!xtb) {
      const DimerCouplingMatrices swapped = dimer_coupling_matrices(pb, pa, model);
      for (std::size_t p = 0; p < 2; ++p)
        for (std::size_t q = 0; q < 2; ++q) {
          // The engine's overlaps are single precision.
          EXPECT_NEAR(swapped.S(q, p), square.S(p, q), 2e-6 * std::abs(square.S(p, q)) + 1e-9) << name;
          EXPECT_NEAR(swapped.J(q, p), square.J(p, q), 2e-6 * std::abs(square.J(p, q)) + 1e-8) << name;
        }
    }
  }
}

TEST(DimerCoupling, RefusesOrbitalsOfAnotherModel) {
  const Molecule a = anthracene().molecules[0].molecule;
  const Molecule b = translated(a, {0, 0, 3.6});
  const CouplingModel eht = coupling_model("eht");
  RigidMotion up;
  up.translation = {0, 0, 3.6};
  const PlacedOrbitals pa = molecule_orbitals(a, eht), pb = moved_orbitals(pa, up, eht);
  EXPECT_EQ(pb.molecule, b);
  CouplingOptions three;
  three.orbitals = {"HOMO", "LUMO", "LUMO+1"};
  EXPECT_THROW(dimer_coupling(pa, pb, eht, three), InputError);  // two rows, three names
  if (xtb_available()) {
    EXPECT_THROW(dimer_coupling(pa, pb, coupling_model("gfn2-xtb")), InputError);  // a Slater basis under xTB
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
