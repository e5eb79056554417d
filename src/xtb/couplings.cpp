// Couplings of molecule pairs from xTB dimer calculations with the
// monomers' MOs placed block by block in the dimer's AO basis.
#include <cmath>

#include <Eigen/Dense>

#include "qorn/eht.hpp"
#include "qorn/errors.hpp"
#include "qorn/xtb_couplings.hpp"

namespace qorn {

namespace {

using RowMatrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

// Distances (Å) below which b counts as a translated copy of a.
constexpr double kCopyToleranceAngstrom = 1e-4;

// Rows `rows` of a coefficient matrix (MOs x AOs).
Eigen::MatrixXd mo_rows(const Matrix<double>& c, const std::vector<int>& rows) {
  // One row per entry of `rows`, in that order, so a single level gives a 1 x AOs matrix and a
  // degenerate set one row for each member.
  Eigen::MatrixXd out(Eigen::Index(rows.size()), Eigen::Index(c.cols));
  for (std::size_t i = 0; i < rows.size(); ++i)
    for (std::size_t j = 0; j < c.cols; ++j) out(Eigen::Index(i), Eigen::Index(j)) = c(std::size_t(rows[i]), j);
  return out;
}

// MOs a (rows, over A's AOs) and b (over B's) against the dimer's matrices,
// A's AOs first: J and S between the sets, the Fock matrix within each.
struct Blocks {
  // With m rows in a and n in b, j and s are m x n, fa is m x m and fb n x n. For single orbitals
  // each is 1 x 1, which is what coupling_of reads.
  Eigen::MatrixXd j, s, fa, fb;
};

// Each result is a product of the form C M C^T with the part of the dimer matrix that belongs to
// the two sets, so no MOs of the dimer itself are needed.
Blocks dimer_blocks(const XtbMatrices& dimer, const Eigen::MatrixXd& a, const Eigen::MatrixXd& b) {
  const Eigen::Index na = a.cols(), nb = b.cols();
  const Eigen::Index n = Eigen::Index(dimer.overlap.rows);
  // The blocks below are cut at na. A wrong AO total would read outside the n x n matrices or pair
  // coefficients with the wrong functions.
  if (na + nb != n)
    throw InputError("xtb: the monomers have " + std::to_string(na) + " + " + std::to_string(nb) +
                     " AOs, the dimer " + std::to_string(n) + ": the AOs do not match atom by atom");
  // The maps view the storage of `dimer` without copying it, so it has to outlive them; the
  // products are evaluated into `out` before returning.
  const Eigen::Map<const RowMatrix> s(dimer.overlap.data.data(), n, n);
  const Eigen::Map<const RowMatrix> f(dimer.fock.data.data(), n, n);
  Blocks out;
  out.j = a * f.block(0, na, na, nb) * b.transpose();
  out.s = a * s.block(0, na, na, nb) * b.transpose();
  out.fa = a * f.block(0, 0, na, na) * a.transpose();
  out.fb = b * f.block(na, na, nb, nb) * b.transpose();
  return out;
}

// Turns 1 x 1 blocks into one coupling. t_eff is the coupling after symmetric orthogonalisation of
// the two orbitals: with J = -1.2, S = 0.1 and both site energies -10, it is (-1.2 + 1.0) / 0.99 =
// -0.202. The overlap comes from the xTB basis, so S and S_classic are the same number here.
OrbitalCoupling coupling_of(const Blocks& x, double classic_energy) {
  OrbitalCoupling c;
  c.S = x.s(0, 0);
  c.S_classic = c.S;
  c.t = classic_energy * c.S;
  c.J = x.j(0, 0);
  c.t_eff = (c.J - c.S * 0.5 * (x.fa(0, 0) + x.fb(0, 0))) / (1 - c.S * c.S);
  return c;
}

// Indices, in ascending order, of the levels close to the chosen one. Distances are taken from
// that level itself and not from neighbour to neighbour, so a long ladder of close levels is not
// swept in.
std::vector<int> degenerate_set(const XtbResult& r, int level) {
  std::vector<int> set;
  for (std::size_t i = 0; i < r.levels.size(); ++i)
    if (std::abs(r.levels[i] - r.levels[std::size_t(level)]) < kXtbDegeneracyEV) set.push_back(int(i));
  return set;
}

// The atoms must correspond one to one in the same order; the same molecule listed in another
// order, or turned, is no copy.
bool translated_copy(const Molecule& a, const Molecule& b) {
  // The empty case has to leave here, since the shift is read from atom 0.
  if (a.atoms.size() != b.atoms.size() || a.atoms.empty()) return false;
  Vec3 shift{};
  for (int k = 0; k < 3; ++k)
    shift[std::size_t(k)] = b.atoms[0].position[std::size_t(k)] - a.atoms[0].position[std::size_t(k)];
  // The first pair of atoms sets the shift and the others must repeat it. With a shift of 5 Å
  // along z, a second atom moved by 5.00005 Å passes and one moved by 5.0002 Å does not.
  for (std::size_t i = 0; i < a.atoms.size(); ++i) {
    if (a.atoms[i].element != b.atoms[i].element) return false;
    for (std::size_t k = 0; k < 3; ++k)
      if (std::abs(b.atoms[i].position[k] - a.atoms[i].position[k] - shift[k]) > kCopyToleranceAngstrom) return false;
  }
  return true;
}

// A's atoms come first, which puts A's AOs first in the dimer's matrices as dimer_blocks expects.
Molecule joined(const Molecule& a, const Molecule& b) {
  Molecule out = a;
  out.atoms.insert(out.atoms.end(), b.atoms.begin(), b.atoms.end());
  return out;
}

// Puts the name of the molecule before the message of an InputError, since the same calculation
// runs for A, B and the dimer. Other exceptions pass through unchanged.
XtbResult named_single_point(const Molecule& molecule, XtbMethod method, const std::string& name) {
  try {
    return xtb_single_point(molecule, method);
  } catch (const InputError& e) {
    throw InputError(name + ": " + e.what());
  }
}

// Compares entry by entry, with room for the rounding of a rotation computed from the lattice.
bool is_identity(const Rotation& r) {
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j)
      if (std::abs(r[i][j] - (i == j ? 1.0 : 0.0)) > 1e-12) return false;
  return true;
}

}  // namespace

int xtb_orbital_level(const std::string& name, const XtbResult& result) {
  // The names are read by the extended-Hückel path's rule, over the
  // levels and frontier of this result.
  EhtResult levels;
  // Only these three fields are filled; the rest of the EhtResult keeps its defaults.
  levels.levels = result.levels;
  levels.homo = result.homo;
  levels.lumo = result.lumo;
  return orbital_level(name, levels);
}

// Three calculations at most serve all the orbitals: A, B and the dimer. The loop then only
// projects the dimer's matrices on the monomers' MOs, once for the named level and once for its
// whole degenerate set.
std::vector<XtbDimerOrbital> xtb_dimer_coupling(const Molecule& a, const Molecule& b, XtbMethod method,
                                                const std::vector<std::string>& orbitals, double classic_energy) {
  const XtbResult ra = named_single_point(a, method, "molecule A");
  const bool copy = translated_copy(a, b);
  // A translation leaves the coefficients as they are, so A's result serves for B. This saves a
  // calculation and gives both molecules the same phases and the same mixture of degenerate MOs,
  // which a second run need not do.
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
    // Site energies in the dimer, with the neighbour's effect in them; level_A and level_B below
    // are those of the isolated molecules.
    o.e_A = single.fa(0, 0);
    o.e_B = single.fb(0, 0);
    o.level_A = ra.levels[std::size_t(la)];
    o.level_B = rb.levels[std::size_t(lb)];
    const std::vector<int> sa = degenerate_set(ra, la), sb = degenerate_set(rb, lb);
    o.degeneracy_A = int(sa.size());
    o.degeneracy_B = int(sb.size());
    const Blocks sets = dimer_blocks(dimer, mo_rows(ra.coefficients, sa), mo_rows(rb.coefficients, sb));
    // The matrix form of J - S (e_A + e_B) / 2, without the 1 - S^2 divisor of t_eff. For two sets
    // of one level each, the singular value is therefore |t_eff| (1 - S^2).
    const Eigen::MatrixXd t = sets.j - 0.5 * (sets.fa * sets.s + sets.s * sets.fb);
    // The eigensolver may mix degenerate MOs freely. Such an orthogonal mixture changes the
    // entries of t but not its singular values, so these can be compared between runs. There are
    // as many as the smaller set has levels, largest first.
    const Eigen::VectorXd sv = Eigen::JacobiSVD<Eigen::MatrixXd>(t).singularValues();
    o.t_singular_values.assign(sv.data(), sv.data() + sv.size());
    out.push_back(o);
  }
  return out;
}

// Runs one calculation per prototype and derives the orbitals of each molecule of the cell by
// turning the prototype's coefficients, so symmetry copies share energies and have matching
// phases.
CrystalOrbitals xtb_crystal_orbitals(const MolecularCrystal& crystal, XtbMethod method,
                                     const std::vector<std::string>& orbitals) {
  CrystalOrbitals out;
  out.names = orbitals;
  std::vector<XtbResult> prototypes;
  // levels[p][o] is the level of prototype p that orbital name o stands for, kept in step with
  // `prototypes`.
  std::vector<std::vector<int>> levels;
  for (const Molecule& prototype : crystal.prototypes) {
    try {
      prototypes.push_back(xtb_single_point(prototype, method));
      std::vector<int> chosen;
      for (const std::string& name : orbitals) chosen.push_back(xtb_orbital_level(name, prototypes.back()));
      levels.push_back(chosen);
    } catch (const InputError& e) {
      throw InputError(crystal.source + ": molecule " + formula(prototype) + ": " + e.what());
    }
  }
  for (std::size_t i = 0; i < crystal.molecules.size(); ++i) {
    const CellMolecule& molecule = crystal.molecules[i];
    const std::size_t p = std::size_t(molecule.prototype);
    MoleculeOrbitals m;
    // Turning a molecule does not change its energies, so the prototype's values are taken as they
    // are.
    for (int level : levels[p]) m.mos.levels.push_back(prototypes[p].levels[std::size_t(level)]);
    // From here on row o belongs to orbitals[o], no longer to MO number o.
    Matrix<double> chosen(levels[p].size(), prototypes[p].coefficients.cols);
    for (std::size_t o = 0; o < levels[p].size(); ++o)
      for (std::size_t j = 0; j < chosen.cols; ++j)
        chosen(o, j) = prototypes[p].coefficients(std::size_t(levels[p][o]), j);
    const Rotation r = cartesian_rotation(crystal.lattice, crystal.operations[std::size_t(molecule.operation)]);
    try {
      // An unturned copy skips the rotation, and with it the need for a known AO order: elements
      // that xtb_shells rejects still work as long as no copy is turned.
      m.mos.coefficients = is_identity(r) ? chosen : xtb_rotated_coefficients(crystal.prototypes[p], method, chosen, r);
    } catch (const InputError& e) {
      throw InputError(crystal.source + ": molecule " + std::to_string(i + 1) + " (" + formula(molecule.molecule) +
                       ", " + crystal.operations[std::size_t(molecule.operation)].text + "): " + e.what());
    }
    out.molecules.push_back(m);
  }
  return out;
}

// Returns couplings[pair][orbital], in the order of table.pairs and orbitals.names.
std::vector<std::vector<OrbitalCoupling>> xtb_pair_couplings(const MolecularCrystal& crystal,
                                                             const CrystalOrbitals& orbitals,
                                                             const PairTable& table, XtbMethod method,
                                                             const XtbProgress& progress, double classic_energy) {
  // The pairs index both lists with the same molecule numbers, so the lists must have equal
  // length.
  if (orbitals.molecules.size() != crystal.molecules.size())
    throw InputError(crystal.source + ": xTB orbitals of " + std::to_string(orbitals.molecules.size()) +
                     " molecules, expected one set per molecule of the cell (" +
                     std::to_string(crystal.molecules.size()) + ")");
  std::vector<std::vector<OrbitalCoupling>> out;
  for (std::size_t p = 0; p < table.pairs.size(); ++p) {
    const MoleculePair& pair = table.pairs[p];
    const MoleculeOrbitals& oa = orbitals.molecules[std::size_t(pair.a)];
    const MoleculeOrbitals& ob = orbitals.molecules[std::size_t(pair.b)];
    const Vec3 t = lattice_translation(crystal.lattice, pair.translation);
    // Only B is moved to its cell. The move is a pure translation, so its coefficients from the
    // home cell stay valid.
    const Molecule dimer = joined(crystal.molecules[std::size_t(pair.a)].molecule,
                                  translated(crystal.molecules[std::size_t(pair.b)].molecule, t));
    std::vector<OrbitalCoupling> couplings;
    try {
      // One dimer calculation, the costly step, is shared by all orbitals of the pair.
      const XtbMatrices matrices = xtb_matrices(xtb_single_point(dimer, method));
      for (std::size_t o = 0; o < orbitals.names.size(); ++o) {
        const int row = int(o);
        couplings.push_back(coupling_of(
            dimer_blocks(matrices, mo_rows(oa.mos.coefficients, {row}), mo_rows(ob.mos.coefficients, {row})),
            classic_energy));
      }
    } catch (const InputError& e) {
      const auto& c = pair.translation;
      throw InputError(crystal.source + ": pair " + std::to_string(p + 1) + " (molecule " + std::to_string(pair.a + 1) +
                       " with molecule " + std::to_string(pair.b + 1) + " in cell [" + std::to_string(c[0]) + " " +
                       std::to_string(c[1]) + " " + std::to_string(c[2]) + "]): " + e.what());
    }
    out.push_back(couplings);
    // Called after the pair is stored, so the first number counts finished pairs and the last call
    // gives the total twice.
    if (progress) progress(p + 1, table.pairs.size());
  }
  return out;
}

// Computes the crystal's orbitals first and leaves classic_energy at its declared default.
std::vector<std::vector<OrbitalCoupling>> xtb_pair_couplings(const MolecularCrystal& crystal,
                                                             const PairTable& table, XtbMethod method,
                                                             const std::vector<std::string>& orbitals,
                                                             const XtbProgress& progress) {
  return xtb_pair_couplings(crystal, xtb_crystal_orbitals(crystal, method, orbitals), table, method, progress);
}

}  // namespace qorn
