// The orbitals of one molecule under a model, their rigid motion, and the
// couplings of two placed molecules.
#include "qorn/dimer_coupling.hpp"

#include <cmath>
#include <regex>

#include "couplings/orbital_rotation.h"
#include "couplings/xtb/backend.h"
#include "qorn/errors.hpp"
#include "qorn/overlap.hpp"

namespace qorn {

namespace {

constexpr double kSqrt3 = 1.7320508075688772;

// The Slater basis's real harmonics: p as (p_y, p_z, p_x), d in the order
// m = -2 .. 2 (xy, yz, z2 as (3z^2 - r^2)/2, xz, x2-y2), all of one norm
// (Frobenius norm squared 3/2).
const couplings::HarmonicOrder& slater_order() {
  static const couplings::HarmonicOrder order = [] {
    couplings::HarmonicOrder o{};
    o.p_axes = {1, 2, 0};
    auto& q = o.d_forms;
    q[0][0][1] = q[0][1][0] = kSqrt3 / 2;
    q[1][1][2] = q[1][2][1] = kSqrt3 / 2;
    q[2][0][0] = q[2][1][1] = -0.5;
    q[2][2][2] = 1.0;
    q[3][0][2] = q[3][2][0] = kSqrt3 / 2;
    q[4][0][0] = kSqrt3 / 2;
    q[4][1][1] = -kSqrt3 / 2;
    return o;
  }();
  return order;
}

MoSet selected_mos(const EhtResult& eht, const std::vector<int>& levels) {
  MoSet mos;
  for (int level : levels) mos.levels.push_back(eht.levels[std::size_t(level)]);
  mos.coefficients = Matrix<double>(levels.size(), eht.coefficients.cols);
  for (std::size_t i = 0; i < levels.size(); ++i)
    for (std::size_t j = 0; j < eht.coefficients.cols; ++j)
      mos.coefficients(i, j) = eht.coefficients(std::size_t(levels[i]), j);
  return mos;
}

bool is_identity(const Rotation& r) {
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j)
      if (r[i][j] != (i == j ? 1.0 : 0.0)) return false;
  return true;
}

bool near_identity(const Rotation& r) {
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j)
      if (std::abs(r[i][j] - (i == j ? 1.0 : 0.0)) > 1e-12) return false;
  return true;
}

bool is_xtb(const CouplingModel& model) { return model.method != CouplingMethod::extended_huckel; }

// The extended-Hückel matrix elements between all orbitals of A and of B:
// one evaluation of the basis overlaps between A and B serves S, the
// classic S (atom pairs beyond 10 bohr dropped) and J of every orbital
// pair; the MO sums run in double over the engine's single-precision basis
// overlaps, first over B's functions for each of B's orbitals, then over
// A's functions in their order.
DimerCouplingMatrices huckel_dimer_matrices(const PlacedOrbitals& a, const PlacedOrbitals& b,
                                            const CouplingModel& model, const CouplingOptions& options) {
  const MoleculeOrbitals& oa = a.orbitals;
  const MoleculeOrbitals& ob = b.orbitals;
  const Vec3 none{};
  const Matrix<float> sb = overlap_matrix(a.molecule, oa.basis, b.molecule, ob.basis, none).S;
  const Matrix<float> distance = atom_distances_bohr(a.molecule, b.molecule, none);
  const std::vector<BasisFunction> fa = basis_functions(oa.basis);
  const std::vector<BasisFunction> fb = basis_functions(ob.basis);

  // H_ik of the dimer between functions of A and of B (eV), and the basis
  // overlaps the classic cut-off keeps.
  EhtOptions between = options.eht;
  between.k = model.inter_k;
  Matrix<double> h(sb.rows, sb.cols);
  Matrix<double> s_classic(sb.rows, sb.cols);
  for (std::size_t i = 0; i < sb.rows; ++i)
    for (std::size_t k = 0; k < sb.cols; ++k) {
      const double sik = double(sb(i, k));
      h(i, k) = wolfsberg_helmholz(oa.hii[i], ob.hii[k], sik, between);
      const bool kept = distance(std::size_t(fa[i].atom), std::size_t(fb[k].atom)) <= kClassicCutoffBohr;
      s_classic(i, k) = kept ? sik : 0.0;
    }

  // Each function of A against each orbital of B.
  const std::size_t na = sb.rows, nb = sb.cols;
  const std::size_t ma = oa.mos.coefficients.rows, mb = ob.mos.coefficients.rows;
  Matrix<double> row_s(na, mb), row_classic(na, mb), row_j(na, mb);
  for (std::size_t i = 0; i < na; ++i)
    for (std::size_t q = 0; q < mb; ++q) {
      double rs = 0, rc = 0, rj = 0;
      for (std::size_t k = 0; k < nb; ++k) {
        const double ck = ob.mos.coefficients(q, k);
        rs += double(sb(i, k)) * ck;
        rc += s_classic(i, k) * ck;
        rj += h(i, k) * ck;
      }
      row_s(i, q) = rs;
      row_classic(i, q) = rc;
      row_j(i, q) = rj;
    }

  DimerCouplingMatrices out{Matrix<double>(ma, mb), Matrix<double>(ma, mb), Matrix<double>(ma, mb),
                            Matrix<double>(ma, ma), Matrix<double>(mb, mb)};
  for (std::size_t p = 0; p < ma; ++p)
    for (std::size_t q = 0; q < mb; ++q) {
      double s = 0, classic = 0, j = 0;
      for (std::size_t i = 0; i < na; ++i) {
        const double ci = oa.mos.coefficients(p, i);
        s += ci * row_s(i, q);
        classic += ci * row_classic(i, q);
        j += ci * row_j(i, q);
      }
      out.S(p, q) = s;
      out.S_classic(p, q) = classic;
      out.J(p, q) = j;
    }
  // The A block of the dimer's Hamiltonian is A's own: over A's orbitals it
  // is diagonal, the monomer's levels.
  for (std::size_t p = 0; p < ma; ++p) out.e_A(p, p) = oa.mos.levels[p];
  for (std::size_t q = 0; q < mb; ++q) out.e_B(q, q) = ob.mos.levels[q];
  return out;
}

std::vector<OrbitalCoupling> huckel_dimer_coupling(const PlacedOrbitals& a, const PlacedOrbitals& b,
                                                   const CouplingModel& model, const CouplingOptions& options) {
  const DimerCouplingMatrices m = huckel_dimer_matrices(a, b, model, options);
  std::vector<OrbitalCoupling> out;
  for (std::size_t o = 0; o < options.orbitals.size(); ++o) {
    OrbitalCoupling c;
    c.S = m.S(o, o);
    c.S_classic = m.S_classic(o, o);
    c.t = options.classic_energy * c.S;
    c.J = m.J(o, o);
    c.e_A = m.e_A(o, o);
    c.e_B = m.e_B(o, o);
    c.t_eff = orthogonalised_coupling(c.J, c.S, c.e_A, c.e_B, orbital_scale(model, options.orbitals[o]));
    out.push_back(c);
  }
  return out;
}

std::vector<OrbitalCoupling> xtb_dimer_coupling(const PlacedOrbitals& a, const PlacedOrbitals& b,
                                                const CouplingModel& model, const CouplingOptions& options) {
  const std::vector<couplings::DimerElements> elements = couplings::xtb_dimer_elements(a, b, couplings::xtb_method(model));
  std::vector<OrbitalCoupling> out;
  for (std::size_t o = 0; o < elements.size(); ++o) {
    const couplings::DimerElements& x = elements[o];
    OrbitalCoupling c;
    c.S = x.S;
    c.S_classic = x.S;  // no cut-off in xtb's overlaps
    c.t = options.classic_energy * c.S;
    c.J = x.J;
    c.e_A = x.e_A;
    c.e_B = x.e_B;
    c.t_eff = orthogonalised_coupling(c.J, c.S, c.e_A, c.e_B, orbital_scale(model, options.orbitals[o]));
    out.push_back(c);
  }
  return out;
}

void check_kind(const PlacedOrbitals& side, const std::string& name, const CouplingModel& model) {
  const MoleculeOrbitals& o = side.orbitals;
  if (!is_xtb(model) && (o.basis.shells.empty() || o.hii.size() != o.mos.coefficients.cols))
    throw InputError("molecule " + name + ": the model " + model.name +
                     " needs orbitals over a Slater basis with its H_ii (molecule_orbitals under that model)");
  if (is_xtb(model) && !o.basis.shells.empty())
    throw InputError("molecule " + name + ": the model " + model.name +
                     " needs orbitals over xtb's atomic orbitals, found a Slater basis");
}

void check_sides(const PlacedOrbitals& a, const PlacedOrbitals& b, const CouplingModel& model,
                 const CouplingOptions& options) {
  for (const PlacedOrbitals* side : {&a, &b}) {
    const std::string name = side == &a ? "A" : "B";
    const MoleculeOrbitals& o = side->orbitals;
    if (o.mos.coefficients.rows != options.orbitals.size() || o.mos.levels.size() != options.orbitals.size())
      throw InputError("molecule " + name + " carries " + std::to_string(o.mos.coefficients.rows) +
                       " orbitals, expected one per orbital name (" + std::to_string(options.orbitals.size()) + ")");
    check_kind(*side, name, model);
  }
}

}  // namespace

int orbital_level(const std::string& name, int homo, int lumo, int level_count) {
  static const std::regex pattern(R"((HOMO|LUMO)(([-+])([0-9]{1,4}))?)");
  std::smatch match;
  if (!std::regex_match(name, match, pattern))
    throw InputError("orbital '" + name + "': expected HOMO, LUMO, HOMO-n or LUMO+n");
  const bool is_homo = match[1] == "HOMO";
  const int offset = match[2].matched ? std::stoi(match[4]) : 0;
  if (match[2].matched && (match[3] == "-") != is_homo)
    throw InputError("orbital '" + name + "': count down from the HOMO (HOMO-n), up from the LUMO (LUMO+n)");
  const int base = is_homo ? homo : lumo;
  const int level = is_homo ? base - offset : base + offset;
  if (base < 0 || level < 0 || level >= level_count)
    throw InputError("orbital '" + name + "': the molecule has " + std::to_string(level_count) + " levels, HOMO " +
                     std::to_string(homo + 1) + ", no such level");
  return level;
}

int orbital_level(const std::string& name, const EhtResult& eht) {
  return orbital_level(name, eht.homo, eht.lumo, int(eht.levels.size()));
}

bool is_virtual_orbital(const std::string& name) { return name.rfind("LUMO", 0) == 0; }

MoSet rotated_mos(const Basis& basis, const MoSet& mos, const Rotation& r) {
  std::vector<int> shell_l;
  for (const Shell& shell : basis.shells) shell_l.push_back(shell.l);
  MoSet out = mos;
  out.coefficients = couplings::rotated_coefficients(mos.coefficients, shell_l, slater_order(), r);
  return out;
}

MoleculeOrbitals coupling_orbitals(const EhtResult& eht, const MoSet& mos, const EhtParameters& parameters) {
  MoleculeOrbitals out;
  out.basis = eht_basis(eht.molecule, parameters);
  if (out.basis.shells.size() != eht.basis.shells.size())
    throw InputError("the coupling basis has " + std::to_string(out.basis.shells.size()) + " shells, the orbitals' " +
                     std::to_string(eht.basis.shells.size()) + ": expected the same shells with other exponents");
  for (std::size_t s = 0; s < out.basis.shells.size(); ++s)
    if (out.basis.shells[s].l != eht.basis.shells[s].l || out.basis.shells[s].atom != eht.basis.shells[s].atom)
      throw InputError("the coupling basis's shell " + std::to_string(s + 1) +
                       " differs from the orbitals' in its atom or l: expected the same shells with other exponents");
  out.hii = eht_diagonal(eht.molecule, out.basis, parameters);
  const Matrix<double> overlap = eht_overlap(eht.molecule, out.basis);
  out.mos = mos;
  for (std::size_t o = 0; o < mos.coefficients.rows; ++o) {
    double norm = 0;
    for (std::size_t i = 0; i < overlap.rows; ++i) {
      double row = 0;
      for (std::size_t j = 0; j < overlap.cols; ++j) row += overlap(i, j) * mos.coefficients(o, j);
      norm += mos.coefficients(o, i) * row;
    }
    const double scale = 1 / std::sqrt(norm);
    for (std::size_t j = 0; j < overlap.cols; ++j) out.mos.coefficients(o, j) *= scale;
  }
  return out;
}

PlacedOrbitals molecule_orbitals(const Molecule& molecule, const CouplingModel& model, const CouplingOptions& options) {
  if (is_xtb(model))
    return {molecule, couplings::xtb_orbitals(molecule, couplings::xtb_method(model), options.orbitals)};
  const EhtResult eht = run_eht(molecule, model.parameters, options.eht);
  std::vector<int> chosen;
  for (const std::string& name : options.orbitals) chosen.push_back(orbital_level(name, eht));
  const MoSet mos = selected_mos(eht, chosen);
  PlacedOrbitals out{molecule, model.coupling_parameters ? coupling_orbitals(eht, mos, *model.coupling_parameters)
                                                         : MoleculeOrbitals{eht.basis, eht.hii, mos, {}, -1}};
  out.orbitals.indices = chosen;
  out.orbitals.homo = eht.homo;
  return out;
}

Rotation axis_rotation(const Vec3& u, double angle) {
  // Rodrigues: R = cos θ 1 + sin θ [u]x + (1 - cos θ) u u^T.
  const double c = std::cos(angle), s = std::sin(angle), v = 1 - c;
  return {{{c + u[0] * u[0] * v, u[0] * u[1] * v - u[2] * s, u[0] * u[2] * v + u[1] * s},
           {u[1] * u[0] * v + u[2] * s, c + u[1] * u[1] * v, u[1] * u[2] * v - u[0] * s},
           {u[2] * u[0] * v - u[1] * s, u[2] * u[1] * v + u[0] * s, c + u[2] * u[2] * v}}};
}

MoleculeOrbitals turned_orbitals(const PlacedOrbitals& placed, const Rotation& r, const CouplingModel& model) {
  MoleculeOrbitals out = placed.orbitals;
  if (!is_xtb(model))
    out.mos = rotated_mos(placed.orbitals.basis, placed.orbitals.mos, r);
  else if (!near_identity(r))
    out.mos.coefficients =
        xtb_rotated_coefficients(placed.molecule, couplings::xtb_method(model), placed.orbitals.mos.coefficients, r);
  return out;
}

PlacedOrbitals moved_orbitals(const PlacedOrbitals& placed, const RigidMotion& motion, const CouplingModel& model) {
  const Rotation& r = motion.rotation;
  if (is_identity(r)) return {translated(placed.molecule, motion.translation), placed.orbitals};
  PlacedOrbitals out{placed.molecule, turned_orbitals(placed, r, model)};
  for (Atom& atom : out.molecule.atoms) {
    Vec3 x{};
    for (std::size_t i = 0; i < 3; ++i) x[i] = atom.position[i] - motion.pivot[i];
    for (std::size_t i = 0; i < 3; ++i)
      atom.position[i] = r[i][0] * x[0] + r[i][1] * x[1] + r[i][2] * x[2] + motion.pivot[i] + motion.translation[i];
  }
  return out;
}

bool is_translated_copy(const Molecule& a, const Molecule& b, double tolerance) {
  if (a.atoms.size() != b.atoms.size() || a.atoms.empty()) return false;
  Vec3 shift{};
  for (std::size_t k = 0; k < 3; ++k) shift[k] = b.atoms[0].position[k] - a.atoms[0].position[k];
  for (std::size_t i = 0; i < a.atoms.size(); ++i) {
    if (a.atoms[i].element != b.atoms[i].element) return false;
    for (std::size_t k = 0; k < 3; ++k)
      if (std::abs(b.atoms[i].position[k] - a.atoms[i].position[k] - shift[k]) > tolerance) return false;
  }
  return true;
}

std::array<PlacedOrbitals, 2> dimer_orbitals(const Molecule& a, const Molecule& b, const CouplingModel& model,
                                             const CouplingOptions& options) {
  auto named = [&](const Molecule& molecule, const std::string& name) {
    try {
      return molecule_orbitals(molecule, model, options);
    } catch (const InputError& e) {
      throw InputError(name + ": " + e.what());
    }
  };
  PlacedOrbitals placed_a = named(a, "molecule A");
  PlacedOrbitals placed_b = is_translated_copy(a, b) ? PlacedOrbitals{b, placed_a.orbitals} : named(b, "molecule B");
  return {std::move(placed_a), std::move(placed_b)};
}

double orthogonalised_coupling(double J, double S, double e_A, double e_B, double f) {
  const double mean_energy = 0.5 * (e_A + e_B);
  return f * (J - S * mean_energy) / (1 - S * S);
}

double orbital_scale(const CouplingModel& model, const std::string& name) {
  return is_virtual_orbital(name) ? model.virtual_scale : model.occupied_scale;
}

std::vector<OrbitalCoupling> dimer_coupling(const PlacedOrbitals& a, const PlacedOrbitals& b,
                                            const CouplingModel& model, const CouplingOptions& options) {
  check_sides(a, b, model, options);
  return is_xtb(model) ? xtb_dimer_coupling(a, b, model, options) : huckel_dimer_coupling(a, b, model, options);
}

DimerCouplingMatrices dimer_coupling_matrices(const PlacedOrbitals& a, const PlacedOrbitals& b,
                                              const CouplingModel& model, const CouplingOptions& options) {
  for (const PlacedOrbitals* side : {&a, &b}) {
    const std::string name = side == &a ? "A" : "B";
    if (side->orbitals.mos.levels.size() != side->orbitals.mos.coefficients.rows)
      throw InputError("molecule " + name + " carries " + std::to_string(side->orbitals.mos.coefficients.rows) +
                       " orbitals and " + std::to_string(side->orbitals.mos.levels.size()) +
                       " levels, expected one level per orbital");
    check_kind(*side, name, model);
  }
  return is_xtb(model) ? couplings::xtb_dimer_matrices(a, b, couplings::xtb_method(model))
                       : huckel_dimer_matrices(a, b, model, options);
}

}  // namespace qorn
