// Couplings of molecule pairs from xTB: the block placement of the
// monomers' MOs, the two-level splitting of a symmetric dimer, the phases
// of translated and symmetry-related copies, and the crystal path.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "molecules.h"
#include "qorn/errors.hpp"
#include "qorn/structure.hpp"
#include "qorn/pair_table.hpp"
#include "qorn/xtb.hpp"
#include "qorn/crystal_couplings.hpp"
#include "qorn/xtb_couplings.hpp"

namespace qorn {
namespace {

Molecule thiophene() {
  return {{{"S", {0.000000, 1.757346, 0.0}},
           {"C", {1.233876, 0.566119, 0.0}},
           {"C", {-1.233876, 0.566119, 0.0}},
           {"C", {0.709173, -0.704729, 0.0}},
           {"C", {-0.709173, -0.704729, 0.0}},
           {"H", {2.275343, 0.859577, 0.0}},
           {"H", {-2.275343, 0.859577, 0.0}},
           {"H", {1.321934, -1.599638, 0.0}},
           {"H", {-1.321934, -1.599638, 0.0}}}};
}

// The molecule through the origin (inversion), then shifted by t (Å).
Molecule inverted(const Molecule& m, const Vec3& t) {
  Molecule out = m;
  for (Atom& a : out.atoms)
    for (std::size_t k = 0; k < 3; ++k) a.position[k] = -a.position[k] + t[k];
  return out;
}

Molecule joined(const Molecule& a, const Molecule& b) {
  Molecule out = a;
  out.atoms.insert(out.atoms.end(), b.atoms.begin(), b.atoms.end());
  return out;
}

// At 30 Å nothing couples: J and S vanish and each site energy is the
// monomer's level, which holds only when each MO sits on its own
// molecule's AOs in the dimer; B turned (not a copy) has its own MOs.
TEST(XtbDimerCoupling, FarApartNothingCouplesAndSiteEnergiesAreTheMonomerLevels) {
  const Molecule a = thiophene();
  for (XtbMethod method : {XtbMethod::gfn1, XtbMethod::gfn2})
    for (bool copy : {true, false}) {
      SCOPED_TRACE(xtb_method_name(method) + (copy ? " translated copy" : " inverted copy"));
      const Molecule b = copy ? translated(a, {0, 0, 30}) : inverted(a, {0, 0, 30});
      const XtbResult monomer = xtb_single_point(a, method);
      EXPECT_EQ(2 * monomer.ao_count, xtb_single_point(joined(a, b), method).ao_count);
      for (const XtbDimerOrbital& o : xtb_dimer_coupling(a, b, method)) {
        SCOPED_TRACE(o.name);
        const int level = xtb_orbital_level(o.name, monomer);
        EXPECT_LT(std::abs(o.coupling.J), 1e-6);
        EXPECT_LT(std::abs(o.coupling.S), 1e-9);
        EXPECT_NEAR(o.e_A, monomer.levels[std::size_t(level)], 2e-3);
        EXPECT_NEAR(o.e_B, monomer.levels[std::size_t(level)], 2e-3);
        EXPECT_NEAR(o.level_B, o.level_A, 1e-6);
      }
    }
}

// A dimer of two 302-atom alkanes (604 atoms, about 1200 AOs): the library
// keeps arrays of that size on the stack, which overflow a default 8 MiB
// stack (measured: the calculation crashed so, on the main thread too);
// each calculation runs on a thread with kXtbStackBytes of stack.  30 Å
// apart, the result must also be the one of separate molecules.
TEST(XtbDimerCoupling, AMoleculeOfThreeHundredAtomsRunsOnItsOwnStack) {
  const Molecule a = testing::alkane(100);
  ASSERT_EQ(a.atoms.size(), 302u);
  const XtbResult monomer = xtb_single_point(a, XtbMethod::gfn2);
  for (const XtbDimerOrbital& o : xtb_dimer_coupling(a, translated(a, {0, 0, 30}), XtbMethod::gfn2, {"HOMO"})) {
    const int level = xtb_orbital_level(o.name, monomer);
    EXPECT_LT(std::abs(o.coupling.J), 1e-6);
    EXPECT_NEAR(o.e_A, monomer.levels[std::size_t(level)], 2e-3);
    EXPECT_NEAR(o.e_B, monomer.levels[std::size_t(level)], 2e-3);
  }
}

// Two equal molecules stacked face to face: the dimer's two levels from a
// frontier MO lie e -+ t_eff apart in the two-level model, so |t_eff| is
// half their splitting up to the mixing with other MOs.  The facing p
// lobes of a translated copy have opposite signs: S < 0 and t_eff > 0 for
// the pi HOMO, as the DFT reference (data/dft_reference) has them too.
TEST(XtbDimerCoupling, CofacialEthyleneCouplingIsHalfTheDimerSplitting) {
  const Molecule a = testing::ethylene();  // yz plane
  for (XtbMethod method : {XtbMethod::gfn1, XtbMethod::gfn2})
    for (double d : {3.6, 4.0}) {
      SCOPED_TRACE(xtb_method_name(method) + " at " + std::to_string(d) + " Å");
      const Molecule b = translated(a, {d, 0, 0});
      const XtbResult dimer = xtb_single_point(joined(a, b), method);
      const std::vector<XtbDimerOrbital> c = xtb_dimer_coupling(a, b, method);
      const auto& levels = dimer.levels;
      const double homo_split = levels[std::size_t(dimer.homo)] - levels[std::size_t(dimer.homo - 1)];
      const double lumo_split = levels[std::size_t(dimer.lumo + 1)] - levels[std::size_t(dimer.lumo)];
      EXPECT_NEAR(std::abs(c[0].coupling.t_eff), homo_split / 2, 0.05 * homo_split / 2);
      EXPECT_NEAR(std::abs(c[1].coupling.t_eff), lumo_split / 2, 0.05 * lumo_split / 2);
      EXPECT_LT(c[0].coupling.S, 0);
      EXPECT_GT(c[0].coupling.t_eff, 0);
      EXPECT_EQ(c[0].coupling.S_classic, c[0].coupling.S);
      EXPECT_DOUBLE_EQ(c[0].coupling.t, -10.0 * c[0].coupling.S);
    }
}

// A cell with molecule 0 the prototype and molecule 1 its image under
// inversion plus a shift: the crystal path turns the prototype's MOs onto
// molecule 1.
MolecularCrystal inversion_pair_crystal(const Molecule& prototype, const Vec3& shift) {
  const double edge = 20;
  MolecularCrystal c;
  c.source = "test cell";
  c.lattice.vectors = {Vec3{edge, 0, 0}, Vec3{0, edge, 0}, Vec3{0, 0, edge}};
  SymmetryOperation identity, inversion;
  for (std::size_t i = 0; i < 3; ++i) {
    identity.rotation[i][i] = 1;
    inversion.rotation[i][i] = -1;
    inversion.translation[i] = shift[i] / edge;
  }
  identity.text = "x,y,z";
  inversion.text = "-x,-y,-z";
  c.operations = {identity, inversion};
  c.prototypes = {prototype};
  c.molecules = {CellMolecule{prototype, 0, 0, {}, {}, {}}, CellMolecule{inverted(prototype, shift), 0, 1, {}, {}, {}}};
  return c;
}

PairTable pair_table(const std::vector<MoleculePair>& pairs) {
  PairTable t;
  t.classes = {PairClass{"D1", 0, int(pairs.size()), 0, 0, -1, {}}};
  t.pairs = pairs;
  return t;
}

// The crystal path and the dimer path compute one coupling the same way:
// for a translated copy (lattice translation) exactly the same numbers;
// for an inverted copy the crystal path's turned MO is molecule 1's own MO
// up to its phase, so the magnitudes agree (a wrong p or d convention, or a
// wrong AO order, would change them).
TEST(XtbPairCouplings, CrystalPathAgreesWithTheDimerPath) {
  const Molecule a = thiophene();
  const Vec3 shift{0.4, 0.3, 3.6};
  const MolecularCrystal crystal = inversion_pair_crystal(a, shift);
  for (XtbMethod method : {XtbMethod::gfn1, XtbMethod::gfn2}) {
    SCOPED_TRACE(xtb_method_name(method));
    const std::vector<std::string> names{"HOMO", "LUMO", "HOMO-1"};
    const CouplingModel model = coupling_model(method == XtbMethod::gfn1 ? "gfn1-xtb" : "gfn2-xtb");
    CouplingOptions options;
    options.orbitals = names;
    const CrystalOrbitals orbitals = crystal_orbitals(crystal, model, options);
    ASSERT_EQ(orbitals.molecules.size(), 2u);
    // Molecule 0 with itself one cell along z, molecule 0 with molecule 1.
    MoleculePair translation_pair{0, 0, {0, 0, 1}, 0, 0, 0};
    MoleculePair inversion_pair{0, 1, {0, 0, 0}, 0, 0, 0};
    std::size_t reported = 0;
    const auto couplings = pair_couplings(crystal, orbitals, pair_table({translation_pair, inversion_pair}), model,
                                          options, 1, [&](std::size_t done, std::size_t all) {
                                            EXPECT_EQ(all, 2u);
                                            reported = done;
                                          });
    EXPECT_EQ(reported, 2u);
    const auto by_translation = xtb_dimer_coupling(a, translated(a, {0, 0, 20}), method, names);
    const auto by_inversion = xtb_dimer_coupling(a, crystal.molecules[1].molecule, method, names);
    for (std::size_t o = 0; o < names.size(); ++o) {
      SCOPED_TRACE(names[o]);
      EXPECT_NEAR(couplings[0][o].J, by_translation[o].coupling.J, 1e-9);
      EXPECT_NEAR(couplings[0][o].S, by_translation[o].coupling.S, 1e-12);
      EXPECT_NEAR(couplings[1][o].t_eff * couplings[1][o].t_eff,
                  by_inversion[o].coupling.t_eff * by_inversion[o].coupling.t_eff, 1e-7);
      EXPECT_NEAR(std::abs(couplings[1][o].S), std::abs(by_inversion[o].coupling.S), 1e-9);
      EXPECT_GT(std::abs(couplings[1][o].t_eff), 1e-3);
      EXPECT_DOUBLE_EQ(orbitals.molecules[1].mos.levels[o], orbitals.molecules[0].mos.levels[o]);
    }
  }
}

// Benzene's frontier levels are pairs: the singular values of T over the
// pairs are phase-free and do not depend on which partners of each pair
// xtb returns.
TEST(XtbDimerCoupling, DegenerateLevelsGiveTheirSetsSingularValues) {
  const Molecule a = testing::benzene();  // xy plane
  const auto c = xtb_dimer_coupling(a, translated(a, {1.5, 0, 3.5}), XtbMethod::gfn2);
  for (const XtbDimerOrbital& o : c) {
    SCOPED_TRACE(o.name);
    EXPECT_EQ(o.degeneracy_A, 2);
    EXPECT_EQ(o.degeneracy_B, 2);
    ASSERT_EQ(o.t_singular_values.size(), 2u);
    EXPECT_GE(o.t_singular_values[0], o.t_singular_values[1]);
    // The largest singular value bounds the coupling of any one pair of MOs.
    EXPECT_GE(o.t_singular_values[0] + 1e-9, std::abs(o.coupling.t_eff * (1 - o.coupling.S * o.coupling.S)));
  }
}

// In the anthracene crystal (P2_1/a: screw axis, glide plane and
// inversion) the members of a class of pairs are images of one another
// under the crystal's operations; with every molecule carrying the
// prototype's MO turned by its operation, they have one J, S and t_eff,
// signs included.  Any fault in the AO rotation, or an MO phase left to
// each molecule's own calculation, splits the signs within a class.
TEST(XtbPairCouplings, SymmetryEquivalentPairsOfAnthraceneShareSigns) {
  const MolecularCrystal crystal =
      build_molecules(read_structure(std::string(QORN_SOURCE_DIR) + "/examples/anthracene/anthracene_COD5000168.cif"));
  const PairTable table = find_pairs(crystal);
  const CouplingModel model = coupling_model("gfn2-xtb");
  const auto couplings = pair_couplings(crystal, crystal_orbitals(crystal, model), table, model);
  ASSERT_EQ(couplings.size(), table.pairs.size());
  int compared = 0;
  for (std::size_t p = 0; p < table.pairs.size(); ++p) {
    const int first = table.classes[std::size_t(table.pairs[p].pair_class)].representative;
    if (int(p) == first) continue;
    SCOPED_TRACE("pair " + std::to_string(p) + " against " + std::to_string(first));
    // The copies are rebuilt from rounded fractional coordinates, so the
    // members' geometries agree to about 1e-4 Å, their couplings to
    // about 1e-5 eV.
    for (std::size_t o = 0; o < 2; ++o) {
      const OrbitalCoupling& c = couplings[p][o];
      const OrbitalCoupling& ref = couplings[std::size_t(first)][o];
      EXPECT_NEAR(c.t_eff, ref.t_eff, 2e-5);
      EXPECT_NEAR(c.S, ref.S, 2e-6);
      EXPECT_EQ(std::signbit(c.t_eff), std::signbit(ref.t_eff));
    }
    ++compared;
  }
  EXPECT_GT(compared, 2);
  // The nearest class couples: a herringbone pair of anthracene.
  EXPECT_GT(std::abs(couplings[0][0].t_eff), 5e-3);
}

// Two molecules of a broken cell on the same place: each alone computes,
// the library refuses their dimer, and the diagnostic names the pair.
TEST(XtbPairCouplings, NamesThePairThatFails) {
  const Molecule hydrogen{{{"H", {0, 0, -0.37}}, {"H", {0, 0, 0.37}}}};
  const MolecularCrystal crystal = inversion_pair_crystal(hydrogen, {0, 0, 0});
  try {
    const CouplingModel model = coupling_model("gfn2-xtb");
    CouplingOptions options;
    options.orbitals = {"HOMO"};
    pair_couplings(crystal, crystal_orbitals(crystal, model, options), pair_table({MoleculePair{0, 1, {0, 0, 0}, 0, 0, 0}}),
                   model, options);
    ADD_FAILURE() << "accepted";
  } catch (const InputError& e) {
    EXPECT_NE(std::string(e.what()).find("test cell: pair 1 (molecule 1 with molecule 2"), std::string::npos)
        << e.what();
  }
}

}  // namespace
}  // namespace qorn
