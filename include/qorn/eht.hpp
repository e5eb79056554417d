// Extended-Hückel (EHT) molecular orbitals of one molecule over the
// Slater-type basis of the overlap engine.
//
// H_ii are the valence-state ionisation energies of the parameter table
// (eV, negative); off-diagonal elements follow Wolfsberg and Helmholz,
//   plain:    H_ij = K/2 (H_ii + H_jj) S_ij,
//   weighted: H_ij = K'/2 (H_ii + H_jj) S_ij,  K' = K + D^2 + D^4 (1 - K),
//             D = (H_ii - H_jj) / (H_ii + H_jj)
// (J. H. Ammeter, H.-B. Bürgi, J. C. Thibeault, R. Hoffmann, J. Am. Chem.
// Soc. 100, 3686 (1978)).  S comes from the overlap engine (single
// precision, no cut-off); H C = S C E is solved in double precision.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "qorn/basis.hpp"
#include "qorn/matrix.hpp"
#include "qorn/mo_set.hpp"
#include "qorn/molecule.hpp"
#include "qorn/overlap.hpp"

namespace qorn {

// The parameters of one shell of an element.
struct EhtShellParameters {
  int n = 1;
  int l = 0;
  double hii = 0;                   // eV
  std::vector<ExponentTerm> terms;  // 1 to 3 terms; zeta in inverse bohr
  friend bool operator==(const EhtShellParameters&, const EhtShellParameters&) = default;
};

struct EhtElement {
  std::string symbol;  // canonical case: "C", "Cl"
  int z = 0;
  int valence_electrons = 0;
  std::vector<EhtShellParameters> shells;
  friend bool operator==(const EhtElement&, const EhtElement&) = default;
};

// Parameters by canonical element symbol.
struct EhtParameters {
  std::map<std::string, EhtElement> elements;
  friend bool operator==(const EhtParameters&, const EhtParameters&) = default;
};

// The table shipped with the toolkit (data/eht_parameters.txt, compiled in),
// and the name reports give it.
const EhtParameters& default_eht_parameters();
inline constexpr const char* kDefaultEhtParametersName = "data/eht_parameters.txt (built in)";

// The table `base` with the elements of parameter-file `text` (read from
// `source`) replacing or adding to it: an element named in the text keeps
// only the shells the text gives it.  A bad line throws qorn::InputError
// naming `source` and the line.
EhtParameters parse_eht_parameters(const std::string& text, const std::string& source, EhtParameters base);

// The table `base` with the elements of the parameter file `path` replacing
// or adding to it.  A bad line throws qorn::InputError naming the file and
// the line.
EhtParameters read_eht_parameters(const std::string& path, EhtParameters base);

// The built-in table with the parameter files over it in order, later
// files winning; what the commands and the Python package compute with.
EhtParameters eht_parameters_with(const std::vector<std::string>& files);

struct EhtOptions {
  int charge = 0;        // total charge of the molecule (e)
  double k = 1.75;       // Wolfsberg-Helmholz constant
  bool weighted = true;  // weighted (K') or plain (K) formula
  // Atom pairs farther apart (bohr) count as not overlapping.  The qorn
  // program sums its MO overlaps with kClassicCutoffBohr: MOs meant for it
  // that span more than 10 bohr are orthonormal under its sums only when
  // solved with the same cut-off.
  float cutoff_bohr = kNoCutoff;
  friend bool operator==(const EhtOptions&, const EhtOptions&) = default;
};

// H_ij of two functions with diagonal elements hii, hjj (eV) and overlap s.
double wolfsberg_helmholz(double hii, double hjj, double s, const EhtOptions& options);

// The basis of a molecule from the table: for each atom in order its
// element's shells in table order; contracted shells renormalised so that
// each function's self-overlap is 1.  Throws qorn::InputError for an element
// without parameters.
Basis eht_basis(const Molecule& molecule, const EhtParameters& parameters);

// H_ii of every basis function (eV), in basis order.
std::vector<double> eht_diagonal(const Molecule& molecule, const Basis& basis,
                                 const EhtParameters& parameters);

// The steps of run_eht, for callers that reuse one of them:
// the basis overlap matrix from the engine in double precision, its
// diagonal 1 (every function is normalised, and the program takes a
// function's overlap with itself in cell 1 as exactly 1);
Matrix<double> eht_overlap(const Molecule& molecule, const Basis& basis,
                           const OverlapOptions& options = {});
// H from the diagonal (eV) and the overlaps;
Matrix<double> eht_hamiltonian(const std::vector<double>& hii, const Matrix<double>& overlap,
                               const EhtOptions& options);
// H C = S C E: levels ascending (eV), row i of the coefficients MO i with
// C^T S C = 1, each MO's largest coefficient positive.  Throws
// qorn::InputError when S is not positive definite.
MoSet solve_eht(const Matrix<double>& hamiltonian, const Matrix<double>& overlap);

struct EhtResult {
  Molecule molecule;
  Basis basis;                      // renormalised weights
  std::vector<double> hii;          // eV, per basis function
  Matrix<double> overlap;           // basis x basis
  Matrix<double> hamiltonian;       // basis x basis, eV
  std::vector<double> levels;       // eV, ascending
  std::vector<double> occupations;  // electrons per level
  Matrix<double> coefficients;      // levels x basis: row i is MO i, C^T S C = 1
  int homo = -1;                    // 0-based highest occupied level, -1 for none
  int lumo = -1;                    // 0-based lowest level with room for electrons, -1 for none
  double electrons = 0;
  int charge = 0;
  MoSet mos() const;                // levels and coefficients
};

// Throws qorn::InputError for a molecule without atoms, two atoms closer
// than kClosestAtomsAngstrom (check_atoms_apart), a K outside
// kWolfsbergHelmholzRange (qorn/option_ranges.hpp), an element without
// parameters, a charge the valence electrons cannot give, or an overlap
// matrix that is not positive definite.
EhtResult run_eht(const Molecule& molecule, const EhtParameters& parameters,
                  const EhtOptions& options = {});

// Throws qorn::InputError "atom J (X) is D Å from atom I (Y); expected at
// least 0.3 Å between atoms" for the first two atoms closer than
// kClosestAtomsAngstrom (qorn/input_ranges.hpp); the XYZ reader says the
// same with the lines.
void check_atoms_apart(const Molecule& molecule);

}  // namespace qorn
