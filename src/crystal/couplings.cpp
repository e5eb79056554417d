// Orbitals on every molecule of the cell and the couplings of pairs.
#include <cmath>
#include <regex>

#include "qorn/errors.hpp"
#include "qorn/overlap.hpp"
#include "qorn/pair_couplings.hpp"

namespace qorn {

namespace {

constexpr double kSqrt3 = 1.7320508075688772;

using Quadratic = std::array<std::array<double, 3>, 3>;

// The d functions as quadratic forms r^T Q r, all of the same norm
// (Frobenius norm squared 3/2), in basis order m = -2 .. 2.
const std::array<Quadratic, 5>& d_forms() {
  // A function-local static is initialised once even when several threads arrive together, which
  // matters because structures may be computed in parallel.
  static const std::array<Quadratic, 5> forms = [] {
    std::array<Quadratic, 5> q{};
    q[0][0][1] = q[0][1][0] = kSqrt3 / 2;  // xy
    q[1][1][2] = q[1][2][1] = kSqrt3 / 2;  // yz
    q[2][0][0] = q[2][1][1] = -0.5;        // z2 = (3z^2 - r^2)/2
    q[2][2][2] = 1.0;
    q[3][0][2] = q[3][2][0] = kSqrt3 / 2;  // xz
    q[4][0][0] = kSqrt3 / 2;               // x2-y2
    q[4][1][1] = -kSqrt3 / 2;
    return q;
  }();
  return forms;
}

// D(m', m) with rotated d_m = sum over m' of D(m', m) d_m': the rotated
// function d_m(R^T r) is the form R Q_m R^T.
std::array<std::array<double, 5>, 5> d_rotation(const Rotation& r) {
  // R enters twice, so a rotation and the same one combined with inversion give equal matrices: d
  // functions are even. The p functions, turned by R once, do change sign.
  const auto& q = d_forms();
  std::array<std::array<double, 5>, 5> out{};
  for (int m = 0; m < 5; ++m) {
    Quadratic turned{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k)
          for (int l = 0; l < 3; ++l) turned[i][j] += r[i][k] * q[m][k][l] * r[j][l];
    for (int mp = 0; mp < 5; ++mp) {
      double dot = 0;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) dot += q[mp][i][j] * turned[i][j];
      // The five forms are mutually orthogonal with squared norm 3/2, so dividing the product by
      // 1.5 gives the expansion coefficient. For xy with itself under the identity the product is
      // 2 x 3/4 = 1.5, hence 1.
      out[mp][m] = dot / 1.5;
    }
  }
  return out;
}

std::vector<double> selected_levels(const EhtResult& eht, const std::vector<int>& levels) {
  std::vector<double> out;
  for (int level : levels) out.push_back(eht.levels[std::size_t(level)]);
  return out;
}

// Row i holds the orbital levels[i], so the rows follow the order in which the orbitals were asked
// for and not their energy.
MoSet selected_mos(const EhtResult& eht, const std::vector<int>& levels) {
  MoSet mos;
  mos.levels = selected_levels(eht, levels);
  mos.coefficients = Matrix<double>(levels.size(), eht.coefficients.cols);
  for (std::size_t i = 0; i < levels.size(); ++i)
    for (std::size_t j = 0; j < eht.coefficients.cols; ++j)
      mos.coefficients(i, j) = eht.coefficients(std::size_t(levels[i]), j);
  return mos;
}

}  // namespace

// Turns a name into a zero-based index into eht.levels. With the HOMO at index 14, "HOMO-2" gives
// 12; with the LUMO at 15, "LUMO+1" gives 16.
int orbital_level(const std::string& name, const EhtResult& eht) {
  // At most four digits are accepted, which keeps std::stoi from overflowing. The whole name must
  // match, so an empty name or one with spaces is refused.
  static const std::regex pattern(R"((HOMO|LUMO)(([-+])([0-9]{1,4}))?)");
  std::smatch match;
  if (!std::regex_match(name, match, pattern))
    throw InputError("orbital '" + name + "': expected HOMO, LUMO, HOMO-n or LUMO+n");
  bool homo = match[1] == "HOMO";
  int offset = match[2].matched ? std::stoi(match[4]) : 0;
  // The sign must lead away from the gap. "HOMO+1" has '+', so the left side is false while homo
  // is true, and it is refused; "LUMO-1" fails the other way round.
  if (match[2].matched && (match[3] == "-") != homo)
    throw InputError("orbital '" + name + "': count down from the HOMO (HOMO-n), up from the LUMO (LUMO+n)");
  int base = homo ? eht.homo : eht.lumo;
  int level = homo ? base - offset : base + offset;
  // The base is tested on its own because an offset can hide a missing orbital: with lumo at -1,
  // "LUMO+1" would give level 0, a valid index of the wrong orbital.
  if (base < 0 || level < 0 || level >= int(eht.levels.size()))
    throw InputError("orbital '" + name + "': the molecule has " + std::to_string(eht.levels.size()) +
                     " levels, HOMO " + std::to_string(eht.homo + 1) + ", no such level");
  return level;
}

// Looks at the beginning only, which is enough for names that orbital_level has accepted.
bool is_virtual_orbital(const std::string& name) { return name.rfind("LUMO", 0) == 0; }

bool has_orbital_scales(const CouplingOptions& options) {
  return options.occupied_scale != 1.0 || options.virtual_scale != 1.0;
}

// Turns the coefficients so that they describe the rotated molecule in the unrotated axes.
// Energies are unaffected by a rotation and stay as copied, and so do s coefficients.
MoSet rotated_mos(const Basis& basis, const MoSet& mos, const Rotation& r) {
  MoSet out = mos;
  auto d = d_rotation(r);
  for (std::size_t row = 0; row < mos.coefficients.rows; ++row) {
    // Column of the current shell's first function. It must advance for every shell, also those
    // left unturned, or the following shells would read their neighbours' coefficients.
    std::size_t f = 0;
    for (const Shell& shell : basis.shells) {
      if (shell.l == 1) {
        // (p_y, p_z, p_x) -> (x, y, z), turn, back.
        double v[3] = {mos.coefficients(row, f + 2), mos.coefficients(row, f), mos.coefficients(row, f + 1)};
        double w[3] = {};
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) w[i] += r[std::size_t(i)][std::size_t(j)] * v[j];
        out.coefficients(row, f + 2) = w[0];
        out.coefficients(row, f) = w[1];
        out.coefficients(row, f + 1) = w[2];
      } else if (shell.l == 2) {
        // Sums read from `mos` and results go to `out`; turning in place would feed already
        // changed values into the later sums.
        for (std::size_t mp = 0; mp < 5; ++mp) {
          double sum = 0;
          for (std::size_t m = 0; m < 5; ++m) sum += d[mp][m] * mos.coefficients(row, f + m);
          out.coefficients(row, f + mp) = sum;
        }
      }
      f += std::size_t(shell.function_count());
    }
  }
  return out;
}

// Carries orbitals found in one basis over to another with the same shells and other exponents.
// The coefficients keep their proportions and are only rescaled, and the levels remain those of
// the original calculation.
MoleculeOrbitals coupling_orbitals(const EhtResult& eht, const MoSet& mos, const EhtParameters& parameters) {
  MoleculeOrbitals out;
  out.basis = eht_basis(eht.molecule, parameters);
  // Coefficient j is meant for function j, so shell count, atom and l must agree in order. Without
  // these checks a mismatch would give plausible but meaningless overlaps.
  if (out.basis.shells.size() != eht.basis.shells.size())
    throw InputError("the coupling basis has " + std::to_string(out.basis.shells.size()) + " shells, the orbitals' " +
                     std::to_string(eht.basis.shells.size()) + ": expected the same shells with other exponents");
  for (std::size_t s = 0; s < out.basis.shells.size(); ++s)
    if (out.basis.shells[s].l != eht.basis.shells[s].l || out.basis.shells[s].atom != eht.basis.shells[s].atom)
      throw InputError("the coupling basis's shell " + std::to_string(s + 1) +
                       " differs from the orbitals' in its atom or l: expected the same shells with other exponents");
  // The diagonal energies come from the coupling parameters as well, so that H between molecules
  // is built from one consistent set.
  out.hii = eht_diagonal(eht.molecule, out.basis, parameters);
  const Matrix<double> overlap = eht_overlap(eht.molecule, out.basis);
  out.mos = mos;
  for (std::size_t o = 0; o < mos.coefficients.rows; ++o) {
    // The norm is c^T S c in the new basis, no longer 1 after the exponents changed. A norm of
    // 1.21 gives a scale of 1/1.1, about 0.909. The orbitals are normalised one at a time and not
    // made orthogonal to each other again.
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

// The costly calculation runs once per distinct molecule; the molecules of the cell get rotated
// copies. Its results are indexed like crystal.prototypes and crystal.molecules, which
// pair_coupling relies on.
CrystalOrbitals crystal_orbitals(const MolecularCrystal& crystal, const EhtParameters& parameters,
                                 const CouplingOptions& options) {
  CrystalOrbitals out;
  out.names = options.orbitals;
  // Each prototype's selected orbitals, in the basis of the couplings.
  std::vector<MoleculeOrbitals> selected;
  for (std::size_t p = 0; p < crystal.prototypes.size(); ++p) {
    try {
      out.prototypes.push_back(run_eht(crystal.prototypes[p], parameters, options.eht));
      // Refers to an element of a growing vector, so it holds only until the next push_back. What
      // is needed later is copied into `selected` within this pass.
      const EhtResult& eht = out.prototypes.back();
      std::vector<int> chosen;
      for (const std::string& name : options.orbitals) chosen.push_back(orbital_level(name, eht));
      selected.push_back(options.coupling_parameters
                             ? coupling_orbitals(eht, selected_mos(eht, chosen), *options.coupling_parameters)
                             : MoleculeOrbitals{eht.basis, eht.hii, selected_mos(eht, chosen)});
    } catch (const InputError& e) {
      // Adds the structure and the molecule's formula, since the messages from below know only the
      // orbital or the basis.
      throw InputError(crystal.source + ": molecule " + formula(crystal.prototypes[p]) + ": " + e.what());
    }
  }
  for (const CellMolecule& molecule : crystal.molecules) {
    // A copy, because several molecules may share a prototype and each turns its own coefficients.
    MoleculeOrbitals m = selected[std::size_t(molecule.prototype)];
    // Only the rotation matters here: a translation moves the centres but leaves the coefficients
    // alone.
    Rotation r = cartesian_rotation(crystal.lattice, crystal.operations[std::size_t(molecule.operation)]);
    m.mos = rotated_mos(m.basis, m.mos, r);
    out.molecules.push_back(m);
  }
  return out;
}

// Couples orbital o of A with the same named orbital of B, one result per name and in the order of
// the names. Mixed pairs such as HOMO with LUMO are not formed.
std::vector<OrbitalCoupling> pair_coupling(const MolecularCrystal& crystal,
                                           const CrystalOrbitals& orbitals,
                                           const MoleculePair& pair,
                                           const CouplingOptions& options) {
  const Molecule& ma = crystal.molecules[std::size_t(pair.a)].molecule;
  const Molecule& mb = crystal.molecules[std::size_t(pair.b)].molecule;
  const MoleculeOrbitals& oa = orbitals.molecules[std::size_t(pair.a)];
  const MoleculeOrbitals& ob = orbitals.molecules[std::size_t(pair.b)];
  // Shift of B into the cell where the pair meets. The overlaps and the distances must both use
  // it, or the cut-off would judge another pair of atoms.
  Vec3 t = lattice_translation(crystal.lattice, pair.translation);

  // One evaluation of the basis overlaps between A and B serves S, the
  // classic S (atom pairs beyond 10 bohr dropped) and J; the MO sums run in
  // double over the engine's single-precision basis overlaps.
  const Matrix<float> sb = overlap_matrix(ma, oa.basis, mb, ob.basis, t).S;
  const Matrix<float> distance = atom_distances_bohr(ma, mb, t);
  const std::vector<BasisFunction> fa = basis_functions(oa.basis);
  const std::vector<BasisFunction> fb = basis_functions(ob.basis);

  // H_ik of the dimer between functions of A and of B (eV), and the basis
  // overlaps the classic cut-off keeps.
  EhtOptions between = options.eht;
  // Only the constant differs from the settings used within a molecule, so a model can tune the
  // coupling without changing the orbitals.
  between.k = options.inter_k;
  Matrix<double> h(sb.rows, sb.cols);
  Matrix<double> s_classic(sb.rows, sb.cols);
  for (std::size_t i = 0; i < sb.rows; ++i)
    for (std::size_t k = 0; k < sb.cols; ++k) {
      const double sik = double(sb(i, k));
      h(i, k) = wolfsberg_helmholz(oa.hii[i], ob.hii[k], sik, between);
      // The cut-off works on whole atom pairs: each function is mapped to its atom, and all
      // functions of a pair are kept or dropped together.
      const bool kept = distance(std::size_t(fa[i].atom), std::size_t(fb[k].atom)) <= kClassicCutoffBohr;
      s_classic(i, k) = kept ? sik : 0.0;
    }

  std::vector<OrbitalCoupling> out;
  for (std::size_t o = 0; o < orbitals.names.size(); ++o) {
    double s = 0, classic = 0, j = 0;
    // Evaluates c_A^T M c_B for the three matrices at once. Summing over B's functions first
    // leaves one multiplication by A's coefficient per row.
    for (std::size_t i = 0; i < sb.rows; ++i) {
      double row_s = 0, row_classic = 0, row_j = 0;
      for (std::size_t k = 0; k < sb.cols; ++k) {
        const double ck = ob.mos.coefficients(o, k);
        row_s += double(sb(i, k)) * ck;
        row_classic += s_classic(i, k) * ck;
        row_j += h(i, k) * ck;
      }
      const double ci = oa.mos.coefficients(o, i);
      s += ci * row_s;
      classic += ci * row_classic;
      j += ci * row_j;
    }
    OrbitalCoupling c;
    c.S = s;
    c.S_classic = classic;
    // Uses the full overlap and not the cut one. With the default of -10 eV, S = 0.01 gives t =
    // -0.1 eV.
    c.t = options.classic_energy * c.S;
    c.J = j;
    double mean_energy = 0.5 * (oa.mos.levels[o] + ob.mos.levels[o]);
    const double scale = is_virtual_orbital(orbitals.names[o]) ? options.virtual_scale : options.occupied_scale;
    // Löwdin orthogonalisation of the two orbitals, with the mean of their levels as site energy.
    // For J = -0.15 eV, S = 0.01 and a mean of -11 eV the numerator is -0.15 + 0.11 = -0.04, and
    // dividing by 0.9999 hardly changes it. The formula needs |S| below 1. The model's scale acts
    // on t_eff alone, leaving S, t and J as computed.
    c.t_eff = scale * (c.J - c.S * mean_energy) / (1 - c.S * c.S);
    out.push_back(c);
  }
  return out;
}

}  // namespace qorn
