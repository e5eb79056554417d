// The Wolfsberg-Helmholz constants, the cell constants, the symmetry units
// and the lattice cells of a job.
#pragma once

#include "fio/record_io.h"
#include "state/job_state.h"

namespace qorn {

// CONSK and IRES.
void read_constants(Par& par, fio::Unit& deck);

// a, b, c (angstrom) and alpha, beta, gamma (degrees), turned at once into
// TMAT; the constants themselves are not kept.
void read_cell_constants(Trans& trans, fio::Unit& deck);

// Symmetry units into UNIT(1..12, u) up to a record whose first field is
// 10 or more (stored, not counted) or 10 units; sets NUNIT.  The images of
// the NATOM atoms of every unit must fit the atom slots.
void read_symmetry_units(JobState& js, fio::Unit& deck);

// Cell translations into TC(1..3, c) up to a record whose first field is 10
// or more (stored, not counted) or 10 cells; sets NTC.  After 10 cells the
// line that follows stays unread, and must not be a further cell record.
void read_cells(Lu& lu, fio::Unit& deck);

}  // namespace qorn
