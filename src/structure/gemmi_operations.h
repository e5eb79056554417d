// gemmi's symmetry operations as the plain structs of the structure
// readers; for the translation units that include gemmi (compiled as C++17,
// see CMakeLists.txt) only.
#pragma once

#include <gemmi/symmetry.hpp>

#include "structure/cif_document.h"

namespace qorn::structure {

// W and w in cell units (gemmi holds them as integers over Op::DEN), with
// the operation's text.
inline CifSymmetryOperation to_operation(const gemmi::Op& op) {
  CifSymmetryOperation out;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) out.rotation[i][j] = double(op.rot[i][j]) / gemmi::Op::DEN;
    out.translation[i] = double(op.tran[i]) / gemmi::Op::DEN;
  }
  out.text = op.triplet();
  return out;
}

}  // namespace qorn::structure
