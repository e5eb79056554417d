#include "qorn/basis.hpp"

#include <string>

#include "qorn/errors.hpp"

namespace qorn {

namespace {

// A shell whose 2l + 1 functions can be counted and listed.
void check_listable(const Shell& shell, std::size_t index) {
  if (shell.l < 0 || shell.l > kMaxListedAngularMomentum)
    throw InputError("basis shell " + std::to_string(index + 1) + ": l = " + std::to_string(shell.l) +
                     ", expected 0 to " + std::to_string(kMaxListedAngularMomentum));
}

}  // namespace

std::size_t Basis::size() const {
  std::size_t count = 0;
  for (std::size_t s = 0; s < shells.size(); ++s) {
    check_listable(shells[s], s);
    count += static_cast<std::size_t>(shells[s].function_count());
  }
  return count;
}

std::vector<BasisFunction> basis_functions(const Basis& basis) {
  std::vector<BasisFunction> functions;
  functions.reserve(basis.size());
  for (std::size_t s = 0; s < basis.shells.size(); ++s) {
    const Shell& shell = basis.shells[s];
    for (int m = -shell.l; m <= shell.l; ++m)
      functions.push_back({static_cast<int>(s), shell.atom, shell.n, shell.l, m});
  }
  return functions;
}

bool evaluable_shell(const Shell& shell) {
  if (shell.l < 0 || shell.l > kMaxAngularMomentum) return false;
  if (shell.n <= shell.l || shell.n > kMaxPrincipalQuantumNumber) return false;
  if (shell.terms.empty()) return false;
  for (const ExponentTerm& t : shell.terms)
    if (!(t.zeta > 0.0)) return false;
  return true;
}

}  // namespace qorn
