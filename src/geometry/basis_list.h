// The basis list of one asymmetric unit: one real Slater-type orbital per
// entry, atom by atom, each atom's group orbital lines in deck order, each
// line a complete shell with m ascending from -l to +l.  For l = 1 the
// entries are the y, z, x components; for l = 2 the xy, yz, z2, xz, x2-y2
// components.
#pragma once

#include <string>

#include "state/job_state.h"

namespace qorn {

// Fills NBF, LBF, MBF, ZBF, IZBF, IATBF from position 1 for atoms
// 1..NATOM and returns the number of entries built.  `deck_name` names the
// deck in the diagnostics: an atom whose group number lies outside
// 1..NGROUP, an orbital with exponent 0 and no multiple-zeta set, or a list
// longer than the basis capacity ends the run (fio::Failure).
int build_basis_list(JobState& js, const std::string& deck_name);

// The number of entries build_basis_list lays out for atoms 1..NATOM, every
// group number within 1..NGROUP; counted without limit (a shell of l takes
// 2l + 1 entries, none for a negative l).
long long basis_list_length(const JobState& js);

}  // namespace qorn
