// A basis of real Slater-type orbitals on the atoms of a molecule.
//
// A shell (n, l) on one atom carries the 2l + 1 functions m = -l .. +l in
// ascending m: for l = 1 the p_y, p_z, p_x functions, for l = 2 d_xy, d_yz,
// d_z2, d_xz, d_x2-y2.  Each function is a fixed combination of normalised
// Slater orbitals
//   chi = (2 zeta)^(n+1/2) / sqrt((2n)!) * r^(n-1) * exp(-zeta r) * Y_lm,
// one term per exponent (zeta in inverse bohr) with its weight; a single
// exponent has weight 1.  Functions are numbered shell by shell in the
// order of the shells, which lists the atoms in order.
#pragma once

#include <cstddef>
#include <vector>

namespace qorn {

// The engine's limits: s, p and d orbitals with l < n <= 6.
inline constexpr int kMaxPrincipalQuantumNumber = 6;
inline constexpr int kMaxAngularMomentum = 2;
// The largest l of a shell a basis lists at all (its functions counted,
// its pairs then rejected by the engine above kMaxAngularMomentum): no
// atomic orbital goes past l = 6, and 2l + 1 of an l near 2^30 would
// overflow an int.
inline constexpr int kMaxListedAngularMomentum = 10;

struct ExponentTerm {
  double zeta = 0;    // inverse bohr
  double weight = 1;
  friend bool operator==(const ExponentTerm&, const ExponentTerm&) = default;
};

struct Shell {
  int atom = 0;  // 0-based index into the molecule's atoms
  int n = 1;
  int l = 0;
  std::vector<ExponentTerm> terms;
  int function_count() const { return 2 * l + 1; }
  friend bool operator==(const Shell&, const Shell&) = default;
};

// One basis function: its shell and its m.
struct BasisFunction {
  int shell = 0;
  int atom = 0;
  int n = 1;
  int l = 0;
  int m = 0;
  friend bool operator==(const BasisFunction&, const BasisFunction&) = default;
};

struct Basis {
  std::vector<Shell> shells;
  // Number of functions; throws qorn::InputError for a shell with l outside
  // 0 to kMaxListedAngularMomentum.
  std::size_t size() const;
  friend bool operator==(const Basis&, const Basis&) = default;
};

// Every function of the basis, in basis order (throws as size() does).
std::vector<BasisFunction> basis_functions(const Basis& basis);

// Whether the engine evaluates the shell: l in 0..2, l < n <= 6, every
// exponent above 0, at least one term.
bool evaluable_shell(const Shell& shell);

}  // namespace qorn
