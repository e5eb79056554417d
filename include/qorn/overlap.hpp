// Overlap integrals between Slater-type basis functions on two molecules,
// and between their molecular orbitals.
//
// The engine works in single precision, in a fixed order of operations, so
// that the same geometry, basis and coefficients give the same bits on
// every call and on every thread; the double-precision inputs are rounded
// to float once, on the way in.  Its tables are built once, on first use,
// and are read-only afterwards: every call here may run concurrently.
//
// Molecule B is placed at its atoms' positions plus the translation t (Å),
// added in double precision before rounding.
#pragma once

#include <limits>
#include <vector>

#include "qorn/basis.hpp"
#include "qorn/matrix.hpp"
#include "qorn/mo_set.hpp"
#include "qorn/molecule.hpp"

namespace qorn {

// The classic program's distance cut-off between atoms (bohr): beyond it
// basis pairs count as not overlapping.  Beyond about 20 bohr every overlap
// of valence exponents is below 1e-10, but at 10 bohr the MO overlap of a
// pi-stacked acene pair still changes by a few per cent: new work should
// use no cut-off.
inline constexpr float kClassicCutoffBohr = 10.0f;
inline constexpr float kNoCutoff = std::numeric_limits<float>::infinity();

struct OverlapOptions {
  float cutoff_bohr = kNoCutoff;  // atom pairs farther apart than this give 0
};

// A pair of exponent terms the engine could not evaluate, reported instead
// of evaluated (it contributes nothing).  Functions are 0-based in their
// bases.
enum class RejectReason { kAngularMomentum, kPrincipalQuantumNumber, kExponent };
struct RejectedPair {
  int function_a = 0;
  int function_b = 0;
  RejectReason reason = RejectReason::kExponent;
  friend bool operator==(const RejectedPair&, const RejectedPair&) = default;
};
const char* describe(RejectReason reason);

// A Slater orbital of one exponent, for the single-pair call.
struct SlaterFunction {
  int n = 1;
  int l = 0;
  int m = 0;
  double zeta = 1.0;  // inverse bohr
};

// <a|b> of two normalised real Slater orbitals centred at ra and rb (Å);
// nullopt-like failure is a RejectReason.
struct PairOverlap {
  float value = 0.0f;
  bool evaluated = true;
  RejectReason reason = RejectReason::kExponent;  // when not evaluated
};
PairOverlap slater_overlap(const SlaterFunction& a, const Vec3& ra, const SlaterFunction& b,
                           const Vec3& rb);

// Overlap of basis function i of (molecule_a, basis_a) with function j of
// (molecule_b, basis_b) placed at +t, summed over their exponent terms.
struct BasisOverlap {
  Matrix<float> S;                    // functions of A x functions of B
  std::vector<RejectedPair> rejected; // in evaluation order
};
BasisOverlap overlap_matrix(const Molecule& molecule_a, const Basis& basis_a,
                            const Molecule& molecule_b, const Basis& basis_b, const Vec3& t,
                            const OverlapOptions& options = {});

// The overlap matrix of a basis with itself (no translation).
BasisOverlap overlap_matrix(const Molecule& molecule, const Basis& basis,
                            const OverlapOptions& options = {});

// The distance (bohr) of every atom of A to every atom of B placed at +t,
// as the engine measures it against OverlapOptions::cutoff_bohr: a pair
// of atoms farther apart than a cut-off contributes nothing under it.  With
// this, one overlap_matrix without a cut-off serves any cut-off.
Matrix<float> atom_distances_bohr(const Molecule& molecule_a, const Molecule& molecule_b,
                                  const Vec3& t);

// S(i, j) = sum over basis pairs (a, b) of C_A(i, a) C_B(j, b) s(a, b): the
// overlap of MO i of set A on molecule A with MO j of set B on molecule B
// placed at +t, evaluated shell pair by shell pair.
struct MoOverlapResult {
  Matrix<float> S;  // MOs of A x MOs of B
  std::vector<RejectedPair> rejected;
};
MoOverlapResult mo_overlap(const Molecule& molecule_a, const Basis& basis_a, const MoSet& mos_a,
                           const Molecule& molecule_b, const Basis& basis_b, const MoSet& mos_b,
                           const Vec3& t, const OverlapOptions& options = {});

}  // namespace qorn
