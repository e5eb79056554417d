// A molecule: atoms with element symbols and Cartesian positions (Å).
#pragma once

#include <array>
#include <string>
#include <vector>

namespace qorn {

using Vec3 = std::array<double, 3>;

struct Atom {
  std::string element;  // symbol as written ("C", "H", "S"), or a label
  Vec3 position{};      // Å
  friend bool operator==(const Atom&, const Atom&) = default;
};

struct Molecule {
  std::vector<Atom> atoms;
  friend bool operator==(const Molecule&, const Molecule&) = default;
};

// The same molecule shifted by t (Å).
Molecule translated(const Molecule& molecule, const Vec3& t);

}  // namespace qorn
