// Crystal cell geometry: the transfer matrix from fractional to Cartesian
// coordinates, and the Cartesian coordinates of every atom slot in a given
// lattice cell.
//
// Cartesian frame: x along a, y in the plane of a and b, z completing a
// right-handed frame; lengths in the unit of the cell constants (angstrom).
#pragma once

#include "fio/record_io.h"
#include "state/job_state.h"

namespace qorn {

// Cartesian coordinates of every atom slot (atoms x symmetry units).
using Coordinates = Vec<float, kMaxAtomSlots>;

// Turns the cell constants a, b, c (angstrom) and alpha, beta, gamma
// (degrees) into TMAT = T11, T12, T13, T22, T23, T33.  A b or c of exactly 0
// takes a; an angle of exactly 0 takes 90 degrees.
void set_transfer_matrix(Trans& trans, float a, float b, float c, float alpha, float beta,
                         float gamma);

// Cartesian coordinates of atom slots 1..NATOM*NUNIT shifted into lattice
// cell `cell` (an index into TC), stored in X, Y and Z.  When LOUT <= 90 the
// first unit's atoms are listed on unit LOUT.
void rectan(const JobState& js, fio::UnitTable& units, int cell, Coordinates& X, Coordinates& Y,
            Coordinates& Z);

}  // namespace qorn
