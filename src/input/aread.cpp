/*
 * Runs the record readers in deck order, each starting where the previous one left the unit.
 * Counts set early bound later steps: NATOM limits the symmetry units, and NUNIT limits the MO
 * columns.
 */
#include "input/aread.h"

#include "input/atom_records.h"
#include "input/crystal_records.h"
#include "input/deck_error.h"
#include "input/mo_files.h"
#include "input/orbital_records.h"
#include "input/request_records.h"
#include "state/deck_conventions.h"

namespace qorn {

std::vector<std::string> aread(JobState& js, fio::UnitTable& units) {
  // Another unit than the deck's must already be attached or have its file; a missing one is
  // reported against the deck's unit line.
  fio::Unit& deck =
      js.inout.LIN == kDeckUnit
          ? units.for_reading(kDeckUnit)
          : existing_input(units, js.inout.LIN, units.for_reading(kDeckUnit), kUnitLineNumber,
                           "the unit line names unit LIN=" + std::to_string(js.inout.LIN) +
                               " for the job records, whose file ");
  const int atom_count_line = read_atom_records(js, deck);
  check_atom_groups(js, deck, atom_count_line);
  read_group_records(js, deck, units);
  check_basis_length(js, deck);
  read_constants(js.par, deck);
  read_cell_constants(js.trans, deck);
  read_symmetry_units(js, deck);
  std::vector<std::string> warnings = read_mo_sets(js, deck, units);
  read_cells(js.lu, deck);
  read_requests(js, deck);
  return warnings;
}

}  // namespace qorn
