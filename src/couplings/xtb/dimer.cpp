// Couplings of molecule pairs from xTB dimer calculations with the
// monomers' MOs placed block by block in the dimer's AO basis.
#include <cmath>

#include <Eigen/Dense>

#include "qorn/eht.hpp"
#include "qorn/errors.hpp"
#include "couplings/xtb/backend.h"
#include "qorn/xtb_couplings.hpp"

namespace qorn {

namespace {

using RowMatrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

// Distances (Å) below which b counts as a translated copy of a.
constexpr double kCopyToleranceAngstrom = 1e-4;

// Rows `rows` of a coefficient matrix (MOs x AOs).
Eigen::MatrixXd mo_rows(const Matrix<double>& c, const std::vector<int>& rows) {
  Eigen::MatrixXd out(Eigen::Index(rows.size()), Eigen::Index(c.cols));
  for (std::size_t i = 0; i < rows.size(); ++i)
    for (std::size_t j = 0; j < c.cols; ++j) out(Eigen::Index(i), Eigen::Index(j)) = c(std::size_t(rows[i]), j);
  return out;
}

// MOs a (rows, over A's AOs) and b (over B's) against the dimer's matrices,
// A's AOs first: J and S between the sets, the Fock matrix within each.
struct Blocks {
  Eigen::MatrixXd j, s, fa, fb;
};

Blocks dimer_blocks(const XtbMatrices& dimer, const Eigen::MatrixXd& a, const Eigen::MatrixXd& b) {
  const Eigen::Index na = a.cols(), nb = b.cols();
  const Eigen::Index n = Eigen::Index(dimer.overlap.rows);
  if (na + nb != n)
    throw InputError("xtb: the monomers have " + std::to_string(na) + " + " + std::to_string(nb) +
                     " AOs, the dimer " + std::to_string(n) + ": the AOs do not match atom by atom");
  const Eigen::Map<const RowMatrix> s(dimer.overlap.data.data(), n, n);
  const Eigen::Map<const RowMatrix> f(dimer.fock.data.data(), n, n);
  Blocks out;
  out.j = a * f.block(0, na, na, nb) * b.transpose();
  out.s = a * s.block(0, na, na, nb) * b.transpose();
  out.fa = a * f.block(0, 0, na, na) * a.transpose();
  out.fb = b * f.block(na, na, nb, nb) * b.transpose();
  return out;
}

OrbitalCoupling coupling_of(const Blocks& x, double classic_energy) {
  OrbitalCoupling c;
  c.S = x.s(0, 0);
  c.S_classic = c.S;
  c.t = classic_energy * c.S;
  c.J = x.j(0, 0);
  c.e_A = x.fa(0, 0);
  c.e_B = x.fb(0, 0);
  c.t_eff = orthogonalised_coupling(c.J, c.S, c.e_A, c.e_B);
  return c;
}

std::vector<int> degenerate_set(const XtbResult& r, int level) {
  std::vector<int> set;
  for (std::size_t i = 0; i < r.levels.size(); ++i)
    if (std::abs(r.levels[i] - r.levels[std::size_t(level)]) < kXtbDegeneracyEV) set.push_back(int(i));
  return set;
}

Molecule joined(const Molecule& a, const Molecule& b) {
  Molecule out = a;
  out.atoms.insert(out.atoms.end(), b.atoms.begin(), b.atoms.end());
  return out;
}

XtbResult named_single_point(const Molecule& molecule, XtbMethod method, const std::string& name) {
  try {
    return xtb_single_point(molecule, method);
  } catch (const InputError& e) {
    throw InputError(name + ": " + e.what());
  }
}

}  // namespace

int xtb_orbital_level(const std::string& name, const XtbResult& result) {
  return orbital_level(name, result.homo, result.lumo, int(result.levels.size()));
}

std::vector<XtbDimerOrbital> xtb_dimer_coupling(const Molecule& a, const Molecule& b, XtbMethod method,
                                                const std::vector<std::string>& orbitals, double classic_energy) {
  const XtbResult ra = named_single_point(a, method, "molecule A");
  const bool copy = is_translated_copy(a, b, kCopyToleranceAngstrom);
  const XtbResult rb = copy ? ra : named_single_point(b, method, "molecule B");
  const XtbResult rd = named_single_point(joined(a, b), method, "the dimer");
  const XtbMatrices dimer = xtb_matrices(rd);

  std::vector<XtbDimerOrbital> out;
  for (const std::string& name : orbitals) {
    const int la = xtb_orbital_level(name, ra), lb = xtb_orbital_level(name, rb);
    XtbDimerOrbital o;
    o.name = name;
    const Blocks single = dimer_blocks(dimer, mo_rows(ra.coefficients, {la}), mo_rows(rb.coefficients, {lb}));
    o.coupling = coupling_of(single, classic_energy);
    o.e_A = single.fa(0, 0);
    o.e_B = single.fb(0, 0);
    o.level_A = ra.levels[std::size_t(la)];
    o.level_B = rb.levels[std::size_t(lb)];
    const std::vector<int> sa = degenerate_set(ra, la), sb = degenerate_set(rb, lb);
    o.degeneracy_A = int(sa.size());
    o.degeneracy_B = int(sb.size());
    const Blocks sets = dimer_blocks(dimer, mo_rows(ra.coefficients, sa), mo_rows(rb.coefficients, sb));
    const Eigen::MatrixXd t = sets.j - 0.5 * (sets.fa * sets.s + sets.s * sets.fb);
    const Eigen::VectorXd sv = Eigen::JacobiSVD<Eigen::MatrixXd>(t).singularValues();
    o.t_singular_values.assign(sv.data(), sv.data() + sv.size());
    out.push_back(o);
  }
  return out;
}

namespace couplings {

XtbMethod xtb_method(const CouplingModel& model) {
  if (model.method == CouplingMethod::gfn1_xtb) return XtbMethod::gfn1;
  if (model.method == CouplingMethod::gfn2_xtb) return XtbMethod::gfn2;
  throw InputError("model " + model.name + ": not an xTB model");
}

MoleculeOrbitals xtb_orbitals(const Molecule& molecule, XtbMethod method, const std::vector<std::string>& names) {
  const XtbResult r = xtb_single_point(molecule, method);
  std::vector<int> rows;
  for (const std::string& name : names) rows.push_back(xtb_orbital_level(name, r));
  MoleculeOrbitals out;
  out.indices = rows;
  out.homo = r.homo;
  for (int level : rows) out.mos.levels.push_back(r.levels[std::size_t(level)]);
  out.mos.coefficients = Matrix<double>(rows.size(), r.coefficients.cols);
  for (std::size_t o = 0; o < rows.size(); ++o)
    for (std::size_t j = 0; j < r.coefficients.cols; ++j)
      out.mos.coefficients(o, j) = r.coefficients(std::size_t(rows[o]), j);
  return out;
}

std::vector<DimerElements> xtb_dimer_elements(const PlacedOrbitals& a, const PlacedOrbitals& b, XtbMethod method) {
  const XtbMatrices matrices = xtb_matrices(named_single_point(joined(a.molecule, b.molecule), method, "the dimer"));
  std::vector<DimerElements> out;
  for (std::size_t o = 0; o < a.orbitals.mos.coefficients.rows; ++o) {
    const int row = int(o);
    const Blocks x =
        dimer_blocks(matrices, mo_rows(a.orbitals.mos.coefficients, {row}), mo_rows(b.orbitals.mos.coefficients, {row}));
    out.push_back({x.s(0, 0), x.j(0, 0), x.fa(0, 0), x.fb(0, 0)});
  }
  return out;
}

DimerCouplingMatrices xtb_dimer_matrices(const PlacedOrbitals& a, const PlacedOrbitals& b, XtbMethod method) {
  const XtbMatrices matrices = xtb_matrices(named_single_point(joined(a.molecule, b.molecule), method, "the dimer"));
  auto all_rows = [](const Matrix<double>& c) {
    std::vector<int> rows(c.rows);
    for (std::size_t o = 0; o < c.rows; ++o) rows[o] = int(o);
    return mo_rows(c, rows);
  };
  const Blocks x = dimer_blocks(matrices, all_rows(a.orbitals.mos.coefficients), all_rows(b.orbitals.mos.coefficients));
  auto matrix_of = [](const Eigen::MatrixXd& m) {
    Matrix<double> out(std::size_t(m.rows()), std::size_t(m.cols()));
    for (Eigen::Index i = 0; i < m.rows(); ++i)
      for (Eigen::Index j = 0; j < m.cols(); ++j) out(std::size_t(i), std::size_t(j)) = m(i, j);
    return out;
  };
  return {matrix_of(x.s), matrix_of(x.s), matrix_of(x.j), matrix_of(x.fa), matrix_of(x.fb)};
}

}  // namespace couplings

}  // namespace qorn
