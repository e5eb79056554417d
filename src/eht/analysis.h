// What the report makes of an extended-Hückel result: frontier levels and
// Mulliken populations.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "qorn/eht.hpp"

namespace qorn::eht {

struct Frontier {
  int homo = -1;                // 0-based, -1 for none
  int lumo = -1;                // 0-based lowest level with room, -1 for none
  std::vector<int> somo;        // levels neither empty nor full
  std::optional<double> gap;    // eV, LUMO - HOMO for a closed shell
};
Frontier frontier(const EhtResult& result);

// Mulliken analysis (R. S. Mulliken, J. Chem. Phys. 23, 1833 (1955)):
// gross population of function mu, q_mu = sum_k n_k c_k,mu sum_nu c_k,nu S_mu,nu;
// an atom's population is the sum over its functions, its charge (e) the
// valence electrons of its element minus that population.
struct Populations {
  std::vector<double> gross;   // per basis function, electrons
  std::vector<double> atoms;   // per atom, electrons
  std::vector<double> charges; // per atom, e
};
Populations mulliken_populations(const EhtResult& result, const EhtParameters& parameters);

// "2s", "2p_y", "3d_x2-y2": shell and real orbital of a function.
std::string function_label(int n, int l, int m);

}  // namespace qorn::eht
