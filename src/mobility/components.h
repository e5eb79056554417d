// The pieces of a periodic hopping network that exchange carriers: the
// connected components of the graph of its sites and bonds of non-zero
// rate, folded into the reference cell.
#pragma once

#include <vector>

#include "qorn/mobility.hpp"

namespace qorn::mobility {

// The component of every site, numbered 0, 1, ... in order of first site.
std::vector<int> site_components(const HoppingNetwork& network);

// Whether a carrier can travel arbitrarily far: some closed walk of bonds
// of non-zero rate ends in another cell than it began.
bool percolates(int sites, const std::vector<NetworkBond>& bonds);

// Throws qorn::InputError when the network does not percolate: no
// mobility to compute.
void check_percolates(const HoppingNetwork& network);

}  // namespace qorn::mobility
