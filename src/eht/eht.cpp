#include "qorn/eht.hpp"

#include <cmath>
#include <cstdio>
#include <string>

#include "eht/contraction.h"
#include "eht/filling.h"
#include "eht/parameters.h"
#include "qorn/eht_run.hpp"
#include "qorn/elements.hpp"
#include "qorn/errors.hpp"
#include "qorn/input_ranges.hpp"
#include "qorn/option_ranges.hpp"
#include "qorn/overlap.hpp"
#include "support/files.h"

#include <Eigen/Dense>

namespace qorn {

namespace {

using RowMajor = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

// The table entry of an atom's element; the symbol may be in any case.
const EhtElement& element_of(const Molecule& molecule, std::size_t atom, const EhtParameters& parameters) {
  const std::string& written = molecule.atoms[atom].element;
  const int z = atomic_number(written);
  const auto it = z > 0 ? parameters.elements.find(element_symbol(z)) : parameters.elements.end();
  if (it == parameters.elements.end()) {
    throw InputError("atom " + std::to_string(atom + 1) + " (" + written +
                     "): no extended-Hückel parameters for this element; expected one of the table's "
                     "elements or a parameter file that adds it");
  }
  return it->second;
}

// Each MO (a row of the coefficients) with its sign fixed by its largest
// coefficient, which is made positive, so that the output does not depend
// on the eigensolver's choice.
void fix_signs(Matrix<double>& coefficients) {
  const auto n = static_cast<Eigen::Index>(coefficients.cols);
  for (std::size_t k = 0; k < coefficients.rows; ++k) {
    Eigen::Map<Eigen::RowVectorXd> mo(coefficients.data.data() + k * coefficients.cols, n);
    Eigen::Index largest = 0;
    mo.cwiseAbs().maxCoeff(&largest);
    if (mo(largest) < 0.0) mo = -mo;
  }
}

}  // namespace

const EhtParameters& default_eht_parameters() {
  static const EhtParameters table =
      parse_eht_parameters(eht::kDefaultParametersText, kDefaultEhtParametersName, {});
  return table;
}

EhtParameters read_eht_parameters(const std::string& path, EhtParameters base) {
  return parse_eht_parameters(support::read_text_file(path), path, std::move(base));
}

std::vector<std::string> eht_parameter_sources(const std::vector<std::string>& files) {
  std::vector<std::string> sources{kDefaultEhtParametersName};
  sources.insert(sources.end(), files.begin(), files.end());
  return sources;
}

EhtParameters eht_parameters_with(const std::vector<std::string>& files) {
  EhtParameters parameters = default_eht_parameters();
  for (const std::string& file : files) parameters = read_eht_parameters(file, std::move(parameters));
  return parameters;
}

double wolfsberg_helmholz(double hii, double hjj, double s, const EhtOptions& options) {
  const double k = options.k;
  if (!options.weighted) return 0.5 * k * (hii + hjj) * s;
  const double d = (hii - hjj) / (hii + hjj);
  const double d2 = d * d;
  const double weighted_k = k + d2 + d2 * d2 * (1.0 - k);
  return 0.5 * weighted_k * (hii + hjj) * s;
}

Basis eht_basis(const Molecule& molecule, const EhtParameters& parameters) {
  Basis basis;
  for (std::size_t a = 0; a < molecule.atoms.size(); ++a) {
    const EhtElement& element = element_of(molecule, a, parameters);
    for (const EhtShellParameters& p : element.shells) {
      Shell shell{static_cast<int>(a), p.n, p.l, p.terms};
      if (!evaluable_shell(shell) || shell.terms.size() > 3) {
        throw InputError(element.symbol + " shell n = " + std::to_string(p.n) + ", l = " +
                         std::to_string(p.l) + ": outside the overlap engine's range; expected s, p or d "
                         "with l < n <= 6 and one to three exponents above 0");
      }
      shell.terms = eht::renormalised(shell.n, std::move(shell.terms));
      basis.shells.push_back(std::move(shell));
    }
  }
  return basis;
}

std::vector<double> eht_diagonal(const Molecule& molecule, const Basis& basis,
                                 const EhtParameters& parameters) {
  std::vector<double> hii;
  hii.reserve(basis.size());
  for (const Shell& shell : basis.shells) {
    const EhtElement& element = element_of(molecule, static_cast<std::size_t>(shell.atom), parameters);
    const EhtShellParameters* match = nullptr;
    for (const EhtShellParameters& p : element.shells)
      if (p.n == shell.n && p.l == shell.l) match = &p;
    if (match == nullptr) {
      throw InputError(element.symbol + " has no shell with n = " + std::to_string(shell.n) +
                       ", l = " + std::to_string(shell.l) + " in the parameter table");
    }
    hii.insert(hii.end(), static_cast<std::size_t>(shell.function_count()), match->hii);
  }
  return hii;
}

Matrix<double> eht_overlap(const Molecule& molecule, const Basis& basis, const OverlapOptions& options) {
  const BasisOverlap engine = overlap_matrix(molecule, basis, options);
  if (!engine.rejected.empty()) {
    const RejectedPair& first = engine.rejected.front();
    throw InputError("the overlap engine could not evaluate basis functions " +
                     std::to_string(first.function_a + 1) + " and " + std::to_string(first.function_b + 1) +
                     " (" + describe(first.reason) + ")");
  }
  // The engine evaluates <i|j> and <j|i> separately, and in single
  // precision they may differ in the last bit.  Any sum over both orders,
  // as the program's, sees only their mean, which the symmetric solver needs.
  Matrix<double> s(engine.S.rows, engine.S.cols);
  for (std::size_t i = 0; i < s.rows; ++i) {
    for (std::size_t j = 0; j < s.cols; ++j) {
      s(i, j) = i == j ? 1.0 : 0.5 * (static_cast<double>(engine.S(i, j)) + static_cast<double>(engine.S(j, i)));
    }
  }
  return s;
}

Matrix<double> eht_hamiltonian(const std::vector<double>& hii, const Matrix<double>& overlap,
                               const EhtOptions& options) {
  Matrix<double> h(overlap.rows, overlap.cols);
  for (std::size_t i = 0; i < h.rows; ++i)
    for (std::size_t j = 0; j < h.cols; ++j)
      h(i, j) = i == j ? hii[i] : wolfsberg_helmholz(hii[i], hii[j], overlap(i, j), options);
  return h;
}

MoSet solve_eht(const Matrix<double>& hamiltonian, const Matrix<double>& overlap) {
  const auto n = static_cast<Eigen::Index>(overlap.rows);
  const Eigen::Map<const RowMajor> h(hamiltonian.data.data(), n, n);
  const Eigen::Map<const RowMajor> s(overlap.data.data(), n, n);
  // The steps of Eigen's GeneralizedSelfAdjointEigenSolver for H C = S C E
  // (Ax_lBx), taken one by one so that H and S are read where they lie and
  // the eigenvectors transformed back where the result keeps them:
  // S = L L^T, C' = L^-1 H L^-T (from the lower triangle of H), C' V = V E,
  // C = L^-T V.
  const Eigen::LLT<Eigen::MatrixXd> cholesky(s);
  Eigen::MatrixXd reduced = h.selfadjointView<Eigen::Lower>();
  cholesky.matrixL().solveInPlace<Eigen::OnTheLeft>(reduced);
  cholesky.matrixU().solveInPlace<Eigen::OnTheRight>(reduced);
  const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(reduced);
  if (solver.info() != Eigen::Success) {
    throw InputError("the overlap matrix of the basis is not positive definite (nearly coincident "
                     "atoms or linearly dependent functions); expected a molecule with distinct atoms");
  }
  MoSet mos;
  mos.levels.assign(solver.eigenvalues().data(), solver.eigenvalues().data() + n);
  // Column k of the eigenvectors (column-major) is MO k: stored as they
  // are, they are the row-major coefficients, row k MO k.
  mos.coefficients.rows = overlap.rows;
  mos.coefficients.cols = overlap.rows;
  mos.coefficients.data.assign(solver.eigenvectors().data(), solver.eigenvectors().data() + n * n);
  Eigen::Map<Eigen::MatrixXd> vectors(mos.coefficients.data.data(), n, n);
  cholesky.matrixU().solveInPlace(vectors);
  fix_signs(mos.coefficients);
  return mos;
}

MoSet EhtResult::mos() const { return MoSet{levels, coefficients}; }

void check_atoms_apart(const Molecule& molecule) {
  const auto& atoms = molecule.atoms;
  for (std::size_t i = 0; i < atoms.size(); ++i)
    for (std::size_t j = i + 1; j < atoms.size(); ++j) {
      const double dx = atoms[i].position[0] - atoms[j].position[0], dy = atoms[i].position[1] - atoms[j].position[1],
                   dz = atoms[i].position[2] - atoms[j].position[2];
      const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
      if (d < kClosestAtomsAngstrom) {
        char what[200];
        std::snprintf(what, sizeof what, "atom %zu (%s) is %.3f Å from atom %zu (%s); expected at least %.1f Å between atoms",
                      j + 1, atoms[j].element.c_str(), d, i + 1, atoms[i].element.c_str(), kClosestAtomsAngstrom);
        throw InputError(what);
      }
    }
}

EhtResult run_eht(const Molecule& molecule, const EhtParameters& parameters, const EhtOptions& options) {
  if (molecule.atoms.empty()) throw InputError("the molecule has no atoms; expected at least one");
  checked(kWolfsbergHelmholzRange, options.k);
  check_atoms_apart(molecule);
  EhtResult r;
  r.molecule = molecule;
  r.charge = options.charge;
  r.basis = eht_basis(molecule, parameters);
  r.hii = eht_diagonal(molecule, r.basis, parameters);
  const std::size_t n = r.basis.size();

  int valence = 0;
  for (std::size_t a = 0; a < molecule.atoms.size(); ++a)
    valence += element_of(molecule, a, parameters).valence_electrons;
  const long electrons = static_cast<long>(valence) - options.charge;
  if (electrons < 0 || electrons > 2 * static_cast<long>(n)) {
    throw InputError("charge " + std::to_string(options.charge) + " leaves " + std::to_string(electrons) +
                     " of the molecule's " + std::to_string(valence) + " valence electrons; expected a charge "
                     "from " + std::to_string(valence - 2 * static_cast<long>(n)) + " to " +
                     std::to_string(valence) + " (0 to " + std::to_string(2 * n) + " electrons in " +
                     std::to_string(n) + " levels)");
  }
  r.electrons = static_cast<double>(electrons);

  r.overlap = eht_overlap(molecule, r.basis, OverlapOptions{options.cutoff_bohr});
  r.hamiltonian = eht_hamiltonian(r.hii, r.overlap, options);
  MoSet mos = solve_eht(r.hamiltonian, r.overlap);
  r.levels = std::move(mos.levels);
  r.coefficients = std::move(mos.coefficients);
  r.occupations = eht::fill_levels(r.levels, r.electrons);
  r.homo = eht::highest_occupied(r.occupations);
  r.lumo = eht::lowest_unfilled(r.occupations);
  return r;
}

}  // namespace qorn
