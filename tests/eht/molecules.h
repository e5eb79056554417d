// Small molecules of the extended-Hückel tests, from standard bond lengths
// (Å), and the checks every result must pass.
#pragma once

#include <string>

#include "qorn/eht.hpp"

namespace qorn::testing {

// H2 along z, H-H = r.
Molecule hydrogen(double r = 0.74);
// C2H4 in the yz plane, C=C along z: C=C 1.33, C-H 1.08, H-C-H 117°.
Molecule ethylene();
// C6H6 in the xy plane: C-C 1.397, C-H 1.084.
Molecule benzene();
// Square-planar PtCl4 (charge -2 for the usual ion) in the xy plane,
// Pt-Cl 2.31: contracted 5d shells and chlorine's 3s, 3p.
Molecule tetrachloroplatinate();

// A linear acene of `rings` fused hexagons along x in the xy plane, C-C
// 1.40, C-H 1.08, centred on the origin: C(4n+2)H(2n+4), 18n + 12
// functions (pentacene: n = 5, 102 functions).
Molecule acene(int rings);

// A straight-chain alkane C(n)H(2n+2), all-trans, its carbon zigzag in
// the xz plane along x: C-C 1.53, C-H 1.09, C-C-C 111°, each CH2's
// hydrogens above and below the plane, the end hydrogens along the chain.
// n = 100 gives 302 atoms.
Molecule alkane(int carbons);

// The molecule as an XYZ file's text.
std::string xyz_text(const Molecule& molecule, const std::string& comment);

// max |C^T S C - 1| over all pairs of MOs of the result.
double orthonormality_error(const EhtResult& result);

}  // namespace qorn::testing
