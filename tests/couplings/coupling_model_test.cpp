// The coupling models: the built-in tables, the model file's errors, and
// what a model changes in a crystal's couplings (and what it must not).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "couplings/report.h"
#include "qorn/crystal_couplings.hpp"
#include "fixtures.h"
#include "qorn/coupling_model.hpp"
#include "qorn/errors.hpp"

namespace qorn {
namespace {

TEST(CouplingModel, TheBuiltInModels) {
  const CouplingModel eht = coupling_model("eht");
  EXPECT_EQ(eht.parameters, default_eht_parameters());
  EXPECT_EQ(eht.inter_k, EhtOptions{}.k);

  const CouplingModel calibrated = coupling_model("calibrated");
  EXPECT_EQ(calibrated.name, "calibrated");
  EXPECT_GT(calibrated.inter_k, 0);
  // The model changes the elements of the reference set and keeps the
  // standard table for the rest: the heteroatoms' levels in the orbitals,
  // and a basis of its own between molecules.
  EXPECT_FALSE(eht.coupling_parameters.has_value());
  ASSERT_TRUE(calibrated.coupling_parameters.has_value());
  EXPECT_NE(calibrated.parameters.elements.at("S"), eht.parameters.elements.at("S"));
  EXPECT_NE(calibrated.coupling_parameters->elements.at("C"), eht.parameters.elements.at("C"));
  for (const EhtParameters* table : {&calibrated.parameters, &*calibrated.coupling_parameters})
    EXPECT_EQ(table->elements.at("Cl"), eht.parameters.elements.at("Cl"));
  EXPECT_EQ(calibrated.coupling_parameters->elements.at("C").shells.size(), 2u);

  std::vector<std::string> names{"eht", "calibrated"};
  if (xtb_available()) names.insert(names.end(), {"gfn1-xtb", "gfn2-xtb"});
  EXPECT_EQ(coupling_model_names(), names);
  EXPECT_THROW(coupling_model("dft"), InputError);
  // The xTB models take no extended-Hückel parameter files.
  if (xtb_available()) {
    const CouplingModel xtb = coupling_model("gfn2-xtb");
    EXPECT_EQ(xtb.method, CouplingMethod::gfn2_xtb);
    EXPECT_THROW(with_parameter_files(xtb, {test::write_temporary("c.txt", "C 6 4 2s -20 1.5\n")}), InputError);
  }
}

TEST(CouplingModel, BadModelFilesNameTheLine) {
  const std::string carbon = "C 6 4 2s -21.4 1.625\nC 6 4 2p -11.4 1.625\n";
  const std::string head = "model x\ninter_k 2\n" + carbon + "between_molecules\n";
  struct Case {
    std::string text, expected;
  };
  const std::vector<Case> cases = {
      {"inter_k 2\n" + carbon, "m.txt: expected a line 'model NAME'"},
      {"model x\n" + carbon, "m.txt: expected a line 'inter_k K'"},
      {"model x\ninter_k -1\n" + carbon, "m.txt, line 2"},
      {"model x\ninter_k nan\n" + carbon, "m.txt, line 2"},
      {"model x\ninter_k\n" + carbon, "m.txt, line 2"},
      {"model\ninter_k 2\n" + carbon, "m.txt, line 1"},
      {"model x\ninter_k 2\nvirtual_scale 0\n" + carbon, "m.txt, line 3"},
      {"model x\ninter_k 2\noccupied_scale 1 2\n" + carbon, "m.txt, line 3"},
      {"model x\ninter_k 2\noccupied_scale inf\n" + carbon, "m.txt, line 3"},
      // A parameter line keeps its own line number past the keyword lines.
      {"# header\nmodel x\ninter_k 2\nC 6 4 2s -21.4\n", "m.txt, line 4"},
      // The coupling basis (after between_molecules): one such line, and
      // each element's shells those of the orbitals' table.
      {head + "C 6 4 2s -21.4 1.625\n", "m.txt, line 6: C: between_molecules expected the shells of the orbitals' "
                                         "table (2s 2p), found 2s"},
      {head + "c 6 4 2p -11.4 1.6\nc 6 4 2s -21.4 1.6\n", "m.txt, line 6: C:"},
      {head + "C 6 4 2s -21.4 1.625\nC 6 4 2p -11.4 1.6\nbetween_molecules\n", "m.txt, line 8"},
      {"model x\ninter_k 2\nbetween_molecules now\n", "m.txt, line 3"},
      {head + "C 6 4 2s -21.4\n", "m.txt, line 6"},
  };
  for (const Case& c : cases) {
    try {
      parse_coupling_model(c.text, "m.txt");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const InputError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
  const CouplingModel model = parse_coupling_model("model x\ninter_k 2.5 # K\n" + carbon, "m.txt");
  EXPECT_EQ(model.name, "x");
  EXPECT_EQ(model.inter_k, 2.5);
  EXPECT_FALSE(model.coupling_parameters.has_value());
}

// 'between_molecules' splits a model file into the orbitals' table and the
// coupling basis laid over it.
TEST(CouplingModel, TheCouplingBasisFollowsBetweenMolecules) {
  const std::string head = "model x\ninter_k 2\nC 6 4 2s -21.4 1.625\nC 6 4 2p -11.4 1.625\nbetween_molecules\n";
  const CouplingModel model =
      parse_coupling_model(head + "C 6 4 2s -21.4 1.625\nC 6 4 2p -11.4 1.6 0.8 0.9 0.2\n", "m.txt");
  ASSERT_TRUE(model.coupling_parameters.has_value());
  EXPECT_EQ(model.parameters.elements.at("C"), default_eht_parameters().elements.at("C"));
  const EhtElement& carbon = model.coupling_parameters->elements.at("C");
  ASSERT_EQ(carbon.shells.size(), 2u);
  EXPECT_EQ(carbon.shells[1].terms.size(), 2u);
  // Elements the coupling basis does not name keep the orbitals' shells.
  EXPECT_EQ(model.coupling_parameters->elements.at("S"), model.parameters.elements.at("S"));
  // --parameters lays its file over both tables.
  const CouplingModel over = with_parameter_files(
      model, {test::write_temporary("c.txt", "C 6 4 2s -20 1.5\nC 6 4 2p -11 1.5\n")});
  EXPECT_EQ(over.parameters.elements.at("C").shells[1].terms.front().zeta, 1.5);
  EXPECT_EQ(over.coupling_parameters->elements.at("C"), over.parameters.elements.at("C"));

}

// Carried over to a coupling basis, each orbital has norm 1 over that
// basis; carried over to the orbitals' own basis it is unchanged.
TEST(CouplingModel, CouplingOrbitalsAreNormalisedInTheirBasis) {
  const Molecule thiophene = {{{"S", {0, 1.19, 0}},
                               {"C", {1.23, -0.06, 0}},
                               {"C", {0.71, -1.33, 0}},
                               {"C", {-0.71, -1.33, 0}},
                               {"C", {-1.23, -0.06, 0}},
                               {"H", {2.26, 0.25, 0}},
                               {"H", {1.33, -2.22, 0}},
                               {"H", {-1.33, -2.22, 0}},
                               {"H", {-2.26, 0.25, 0}}}};
  const EhtResult eht = run_eht(thiophene, default_eht_parameters());
  const MoSet frontier = {{eht.levels[std::size_t(eht.homo)], eht.levels[std::size_t(eht.lumo)]},
                          [&] {
                            Matrix<double> c(2, eht.coefficients.cols);
                            for (std::size_t j = 0; j < c.cols; ++j) {
                              c(0, j) = eht.coefficients(std::size_t(eht.homo), j);
                              c(1, j) = eht.coefficients(std::size_t(eht.lumo), j);
                            }
                            return c;
                          }()};
  const MoleculeOrbitals same = coupling_orbitals(eht, frontier, default_eht_parameters());
  for (std::size_t o = 0; o < 2; ++o)
    for (std::size_t j = 0; j < frontier.coefficients.cols; ++j)
      EXPECT_NEAR(same.mos.coefficients(o, j), frontier.coefficients(o, j), 1e-6);

  const CouplingModel diffuse = parse_coupling_model(
      "model x\ninter_k 2\nbetween_molecules\nC 6 4 2s -21.4 1.625\nC 6 4 2p -11.4 1.6 0.8 0.9 0.2\n"
      "S 16 6 3s -20 2.122\nS 16 6 3p -11 1.8 0.8 1.0 0.2\n",
      "m.txt");
  const MoleculeOrbitals carried = coupling_orbitals(eht, frontier, *diffuse.coupling_parameters);
  ASSERT_EQ(carried.basis.size(), eht.basis.size());
  EXPECT_NE(carried.basis, eht.basis);
  EXPECT_EQ(carried.mos.levels, frontier.levels);
  const Matrix<double> s = eht_overlap(thiophene, carried.basis);
  for (std::size_t o = 0; o < 2; ++o) {
    double norm = 0;
    for (std::size_t i = 0; i < s.rows; ++i)
      for (std::size_t j = 0; j < s.cols; ++j)
        norm += carried.mos.coefficients(o, i) * s(i, j) * carried.mos.coefficients(o, j);
    EXPECT_NEAR(norm, 1.0, 1e-12);
  }
  // A coupling basis with other shells than the orbitals' is refused.
  EhtParameters minimal = default_eht_parameters();
  minimal.elements.at("S").shells.pop_back();
  EXPECT_THROW(coupling_orbitals(eht, frontier, minimal), InputError);
}

CrystalCouplings anthracene(CouplingModel model, double inter_k, double occupied_scale = 1.0,
                            double virtual_scale = 1.0) {
  CrystalCouplingOptions options;
  options.couplings.orbitals = {"HOMO-1", "HOMO", "LUMO", "LUMO+1"};
  model.inter_k = inter_k;
  model.occupied_scale = occupied_scale;
  model.virtual_scale = virtual_scale;
  return crystal_couplings(test::anthracene_cif_path(), model, options);
}

// K between molecules enters J alone: S and the levels do not move, and J,
// linear in K under the weighted Wolfsberg-Helmholz formula, moves along a
// line, so three values of K give collinear J.
TEST(CouplingModel, KBetweenMoleculesMovesOnlyJ) {
  const CouplingModel model = coupling_model("calibrated");
  const CrystalCouplings a = anthracene(model, 1.5), b = anthracene(model, 2.0), c = anthracene(model, 2.5);
  ASSERT_EQ(a.couplings.size(), b.couplings.size());
  EXPECT_EQ(a.orbitals.molecules, b.orbitals.molecules);
  for (std::size_t p = 0; p < a.couplings.size(); ++p)
    for (std::size_t o = 0; o < a.couplings[p].size(); ++o) {
      EXPECT_EQ(a.couplings[p][o].S, b.couplings[p][o].S);
      const double ja = a.couplings[p][o].J, jb = b.couplings[p][o].J, jc = c.couplings[p][o].J;
      EXPECT_NEAR(jc - jb, jb - ja, 1e-12 + 1e-9 * std::abs(jb));
    }
  EXPECT_NE(a.couplings[0][0].J, b.couplings[0][0].J);
}

// The factors per orbital kind scale t_eff of their own orbitals and nothing
// else: HOMO-n by the occupied factor, LUMO+n by the virtual one; S, J and
// the classic t stay.  The table and the report state the factors.
TEST(CouplingModel, OrbitalKindFactorsScaleOnlyTheirOrbitals) {
  const CouplingModel model = coupling_model("eht");
  const CrystalCouplings plain = anthracene(model, 2.0);
  const CrystalCouplings scaled = anthracene(model, 2.0, 0.5, 3.0);
  const std::vector<double> factors = {0.5, 0.5, 3.0, 3.0};
  ASSERT_EQ(plain.couplings.size(), scaled.couplings.size());
  for (std::size_t p = 0; p < plain.couplings.size(); ++p)
    for (std::size_t o = 0; o < factors.size(); ++o) {
      const OrbitalCoupling &a = plain.couplings[p][o], &b = scaled.couplings[p][o];
      EXPECT_EQ(a.S, b.S);
      EXPECT_EQ(a.J, b.J);
      EXPECT_EQ(a.t, b.t);
      EXPECT_NEAR(b.t_eff, factors[o] * a.t_eff, 1e-15 + 1e-12 * std::abs(a.t_eff));
    }

  const CouplingTable table = coupling_table(scaled);
  EXPECT_EQ(table.origin.occupied_scale, 0.5);
  EXPECT_EQ(table.origin.virtual_scale, 3.0);
  EXPECT_EQ(parse_coupling_table(coupling_table_json(table), "t.json").origin, table.origin);
  EXPECT_NE(couplings::format_report(scaled).find("occupied orbitals (HOMO-n) times 0.5000, of virtual orbitals "
                                                "(LUMO+n) times 3.0000"),
            std::string::npos);
  // Without factors the table and report say nothing of them.
  const CouplingTable unscaled = coupling_table(plain);
  EXPECT_FALSE(unscaled.origin.occupied_scale.has_value());
  EXPECT_EQ(coupling_table_json(unscaled).find("t_eff_scale"), std::string::npos);
  EXPECT_EQ(couplings::format_report(plain).find("virtual orbitals"), std::string::npos);
}

TEST(CouplingModel, TheTableNamesItsModel) {
  for (const std::string& name : coupling_model_names()) {
    const CouplingModel model = coupling_model(name);
    const CrystalCouplings result = anthracene(model, model.inter_k);
    const CouplingTable table = coupling_table(result);
    EXPECT_EQ(table.origin.model, name);
    EXPECT_EQ(parse_coupling_table(coupling_table_json(table), "t.json").origin.model, name);
    EXPECT_NE(couplings::format_report(result).find("\ncoupling model " + name + "\n"), std::string::npos);
  }
}

// HCl molecules stacked along c: chlorine lies outside the calibrated
// model's fit, and the run says so (report and table), once per element;
// the standard model, fitted on nothing, says nothing.
TEST(CouplingModel, ElementsOutsideTheFitAreNamed) {
  test::CifFixture f;
  f.c = 4.0;
  f.sites = {{"Cl1", "Cl", 0.5, 0.5, 0.5}, {"H1", "H", 0.5 + 1.27 / f.a, 0.5, 0.5}};
  const std::string path = test::write_temporary("hcl.cif", f.text());
  const CrystalCouplings calibrated = crystal_couplings(path, coupling_model("calibrated"));
  const CouplingTable table = coupling_table(calibrated);
  const auto warned = [](const std::vector<std::string>& warnings) {
    return std::count_if(warnings.begin(), warnings.end(), [](const std::string& w) {
      return w.find("its couplings of Cl use the standard extended-Hückel parameters") != std::string::npos;
    });
  };
  EXPECT_EQ(warned(table.origin.warnings), 1);
  EXPECT_NE(couplings::format_report(calibrated).find("fitted on H, C, N, O, F, S"), std::string::npos);
  EXPECT_EQ(warned(coupling_table(crystal_couplings(path, coupling_model("eht"))).origin.warnings), 0);
}

}  // namespace
}  // namespace qorn
