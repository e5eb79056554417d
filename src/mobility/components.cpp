#include "mobility/components.h"

#include <optional>

#include "qorn/errors.hpp"

namespace qorn::mobility {

std::vector<int> site_components(const HoppingNetwork& network) {
  std::vector<int> component(static_cast<size_t>(network.sites), -1);
  int count = 0;
  for (int seed = 0; seed < network.sites; ++seed) {
    if (component[static_cast<size_t>(seed)] >= 0) continue;
    component[static_cast<size_t>(seed)] = count;
    std::vector<int> pending{seed};
    while (!pending.empty()) {
      const int site = pending.back();
      pending.pop_back();
      for (const NetworkBond& bond : network.bonds)
        if (bond.rate > 0 && bond.from == site && component[static_cast<size_t>(bond.to)] < 0) {
          component[static_cast<size_t>(bond.to)] = count;
          pending.push_back(bond.to);
        }
    }
    ++count;
  }
  return component;
}

bool percolates(int sites, const std::vector<NetworkBond>& bonds) {
  // Place every site reached in a cell along a spanning tree; a bond that
  // lands in another cell than its site was placed in closes a walk
  // with a net lattice translation.
  std::vector<std::optional<Eigen::Vector3i>> cell(static_cast<size_t>(sites));
  for (int seed = 0; seed < sites; ++seed) {
    if (cell[static_cast<size_t>(seed)]) continue;
    cell[static_cast<size_t>(seed)] = Eigen::Vector3i::Zero();
    std::vector<int> pending{seed};
    while (!pending.empty()) {
      const int site = pending.back();
      pending.pop_back();
      for (const NetworkBond& bond : bonds) {
        if (!(bond.rate > 0) || bond.from != site) continue;
        const Eigen::Vector3i reached = *cell[static_cast<size_t>(site)] + bond.translation;
        auto& placed = cell[static_cast<size_t>(bond.to)];
        if (!placed) {
          placed = reached;
          pending.push_back(bond.to);
        } else if (*placed != reached) {
          return true;
        }
      }
    }
  }
  return false;
}

void check_percolates(const HoppingNetwork& network) {
  if (!percolates(network.sites, network.bonds))
    throw InputError("the hopping network does not percolate in any direction (no chain of bonds of non-zero rate "
                     "leads from a molecule to a copy of it in another cell), expected couplings that connect the "
                     "crystal");
}

}  // namespace qorn::mobility
