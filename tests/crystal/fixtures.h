// Small crystal fixtures written as CIF text, so that each test states the
// cell, the operations and the sites it needs.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "qorn/crystal.hpp"

namespace qorn::test {

struct SiteLine {
  std::string label;
  std::string type;
  double x = 0, y = 0, z = 0;
  double occupancy = 1;
  std::string disorder_group = ".";
};

struct CifFixture {
  double a = 10, b = 10, c = 10, alpha = 90, beta = 90, gamma = 90;
  std::vector<std::string> operations{"x,y,z"};  // empty: no loop written
  std::string space_group;                        // H-M name, written when not empty
  std::vector<SiteLine> sites;
  std::string text() const;
};

// The anthracene example of the project (COD 5000168).
std::string anthracene_cif_path();

// The molecules of `m` repeated over n[0] x n[1] x n[2] cells as one crystal
// in P1 (the identity its only operation), each molecule moved by
// `shifts_A[i % size]` (Å; none when empty) so that symmetry-equivalent
// pairs of the original differ.  Sites are labelled by element and count.
Crystal p1_supercell(const MolecularCrystal& m, const CellParameters& cell, std::array<int, 3> n,
                     const std::vector<Vec3>& shifts_A = {});

// Writes text to a fresh file in a fresh temporary directory, removed when the
// test program ends; returns its path.
std::string write_temporary(const std::string& name, const std::string& text);

}  // namespace qorn::test
