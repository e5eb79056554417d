// xTB single points: the AO overlap and Fock matrices recovered from the
// eigenpairs, the AO layout, and the rotation of coefficients over it.
#include <cmath>
#include <string>

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include "molecules.h"
#include "qorn/elements.hpp"
#include "qorn/errors.hpp"
#include "qorn/units.hpp"
#include "qorn/xtb.hpp"

namespace qorn {
namespace {

using RowMatrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

Eigen::MatrixXd eigen(const Matrix<double>& m) {
  return Eigen::Map<const RowMatrix>(m.data.data(), Eigen::Index(m.rows), Eigen::Index(m.cols));
}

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

// One atom of element z among seven hydrogen atoms at irregular places
// (bohr-scale distances in Å): every AO of the centre overlaps some
// hydrogen s function, so the overlap matrix sees every component.
Molecule cluster(const std::string& element) {
  const double h[7][3] = {{3.0, 0.1, 0.2},   {-0.3, 2.9, 0.5},  {0.7, -0.4, 3.2}, {-2.8, -1.0, -1.5},
                          {0.5, -2.9, 1.0},  {-1.0, 1.0, -2.8}, {2.0, 2.0, 2.0}};
  Molecule m{{{element, {0, 0, 0}}}};
  for (const auto& p : h)
    m.atoms.push_back({"H", {p[0] * kBohrInAngstrom, p[1] * kBohrInAngstrom, p[2] * kBohrInAngstrom}});
  return m;
}

XtbRotation generic_rotation(bool proper) {
  const Eigen::Matrix3d r =
      Eigen::AngleAxisd(0.7, Eigen::Vector3d(1, 2, 3).normalized()).toRotationMatrix() * (proper ? 1.0 : -1.0);
  XtbRotation out{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) out[std::size_t(i)][std::size_t(j)] = r(i, j);
  return out;
}

Molecule rotated(const Molecule& m, const XtbRotation& r) {
  Molecule out = m;
  for (Atom& atom : out.atoms) {
    Vec3 p{};
    for (std::size_t i = 0; i < 3; ++i)
      for (std::size_t j = 0; j < 3; ++j) p[i] += r[i][j] * atom.position[j];
    atom.position = p;
  }
  return out;
}

int electrons(const Molecule& m) {
  int n = 0;
  for (const Atom& a : m.atoms) n += atomic_number(a.element);
  return n;
}

struct Case {
  std::string name;
  Molecule molecule;
  XtbMethod method;
  int homo;  // valence electrons / 2 - 1
};

std::vector<Case> cases() {
  return {{"ethylene GFN1", testing::ethylene(), XtbMethod::gfn1, 5},
          {"ethylene GFN2", testing::ethylene(), XtbMethod::gfn2, 5},
          {"thiophene GFN1", thiophene(), XtbMethod::gfn1, 12},
          {"thiophene GFN2", thiophene(), XtbMethod::gfn2, 12}};
}

TEST(XtbSinglePoint, OverlapAndFockReproduceTheEigenproblem) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const XtbResult r = xtb_single_point(c.molecule, c.method);
    const XtbMatrices m = xtb_matrices(r);
    const Eigen::MatrixXd coefficients = eigen(r.coefficients).transpose();  // AOs x MOs
    const Eigen::MatrixXd s = eigen(m.overlap), f = eigen(m.fock);
    const Eigen::VectorXd e = Eigen::Map<const Eigen::VectorXd>(r.levels.data(), Eigen::Index(r.levels.size()));
    const Eigen::Index n = s.rows();
    EXPECT_LT((coefficients.transpose() * s * coefficients - Eigen::MatrixXd::Identity(n, n)).cwiseAbs().maxCoeff(),
              1e-9);
    EXPECT_LT((f * coefficients - s * coefficients * e.asDiagonal()).cwiseAbs().maxCoeff(), 1e-8);
    EXPECT_LT((s.diagonal() - Eigen::VectorXd::Ones(n)).cwiseAbs().maxCoeff(), 1e-9);
    // The frontier of a closed shell of valence electrons (xtb has no cores).
    EXPECT_EQ(r.homo, c.homo);
    EXPECT_EQ(r.lumo, c.homo + 1);
    EXPECT_LT(r.levels[std::size_t(r.homo)], r.levels[std::size_t(r.lumo)]);
    EXPECT_NEAR(r.energy_ev, r.energy_hartree * kHartreeInEV, 1e-9);
  }
}

TEST(XtbSinglePoint, AoCountsPerAtomAddUpToTheLibrarys) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    int total = 0;
    for (int n : xtb_ao_counts(c.molecule, c.method)) total += n;
    EXPECT_EQ(total, xtb_single_point(c.molecule, c.method).ao_count);
  }
}

// The overlap matrix of a turned molecule is the turned overlap matrix,
// S' = D S D^T with D the AO rotation, for proper and improper rotations
// and for every element whose layout is known: this pins down the order
// and sign convention of the p and d functions.
TEST(XtbSinglePoint, RotatedCoefficientsFollowTheTurnedMolecule) {
  for (XtbMethod method : {XtbMethod::gfn1, XtbMethod::gfn2})
    for (const char* element : {"H", "B", "C", "N", "O", "F", "Si", "P", "S", "Cl", "Fe", "Cu", "Zn", "Se", "Br", "I"})
      for (bool proper : {true, false}) {
        SCOPED_TRACE(xtb_method_name(method) + " " + element + (proper ? " proper" : " improper"));
        const Molecule m = cluster(element);
        const int unpaired = electrons(m) % 2;
        const XtbRotation r = generic_rotation(proper);
        const XtbResult a = xtb_single_point(m, method, 0, unpaired);
        const XtbResult b = xtb_single_point(rotated(m, r), method, 0, unpaired);
        const std::size_t n = std::size_t(a.ao_count);
        Matrix<double> identity(n, n);
        for (std::size_t i = 0; i < n; ++i) identity(i, i) = 1;
        // Row i: AO i turned, so the matrix is D^T.
        const Eigen::MatrixXd dt = eigen(xtb_rotated_coefficients(m, method, identity, r));
        const Eigen::MatrixXd sa = eigen(xtb_matrices(a).overlap), sb = eigen(xtb_matrices(b).overlap);
        EXPECT_LT((dt.transpose() * sa * dt - sb).cwiseAbs().maxCoeff(), 1e-8);
        EXPECT_NEAR(a.energy_hartree, b.energy_hartree, 1e-8);
      }
}

TEST(XtbSinglePoint, RefusesWhatItCannotCompute) {
  struct Refusal {
    std::string name;
    Molecule molecule;
    int charge, unpaired;
    std::string says;
  };
  const std::vector<Refusal> refusals = {
      {"element beyond Rn", {{{"Og", {0, 0, 0}}, {"H", {0, 0, 1.5}}}}, 0, 1, "Og (Z 118): GFN-xTB covers H to Rn"},
      {"made-up element", {{{"Xq", {0, 0, 0}}, {"H", {0, 0, 1.5}}}}, 0, 0, "names no element"},
      {"no atoms", {}, 0, 0, "without atoms"},
      {"spin the electrons cannot give", testing::ethylene(), 0, 1, "cannot pair up"},
      // HF pulled apart to 16 Å as a closed shell: the SCF oscillates.
      {"SCF that does not converge", {{{"F", {0, 0, 0}}, {"H", {0, 0, 15.9}}}}, 0, 0, "did not converge"}};
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    try {
      xtb_single_point(r.molecule, XtbMethod::gfn2, r.charge, r.unpaired);
      ADD_FAILURE() << "accepted";
    } catch (const InputError& e) {
      EXPECT_NE(std::string(e.what()).find(r.says), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(xtb_shells(92, XtbMethod::gfn2), InputError);
  EXPECT_THROW(parse_xtb_method("gfn3"), InputError);
  EXPECT_EQ(parse_xtb_method("GFN1-xTB"), XtbMethod::gfn1);
}

}  // namespace
}  // namespace qorn
