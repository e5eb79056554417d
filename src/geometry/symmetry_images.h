// Images of the asymmetric unit under the further symmetry units of the
// cell.  Unit u (2..NUNIT) owns basis indices (u-1)*NBAS+1 .. u*NBAS and
// atom slots (u-1)*NATOM+1 .. u*NATOM.  Its matrix R acts on fractional
// coordinates, R(r, c) = UNIT(3*(r-1)+c, u), followed by the translation
// UNIT(10..12, u).
#pragma once

#include "state/job_state.h"

namespace qorn {

// Basis functions and MO coefficients of units 2..NUNIT.  The basis list of
// unit 1 is copied with its atoms moved to the unit's slots; the
// coefficients are carried over shell by shell, set by set: p shells
// rotated by R (in the y, z, x order of the shell), d shells multiplied by
// products of the diagonal of R, everything else copied.
void build_image_basis(JobState& js);

// Fractional coordinates of the atoms of units 2..NUNIT: R x + t.
void build_image_coordinates(AtomBlock& atom, const Trans& trans);

}  // namespace qorn
