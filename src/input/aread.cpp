#include "input/aread.h"

#include "input/atom_records.h"
#include "input/crystal_records.h"
#include "input/mo_files.h"
#include "input/orbital_records.h"
#include "input/request_records.h"

namespace qorn {

void aread(JobState& js, fio::UnitTable& units) {
  fio::Unit& deck = units.for_reading(js.inout.LIN);
  read_atom_records(js, deck);
  read_group_records(js, deck, units);
  read_constants(js.par, deck);
  read_cell_constants(js.trans, deck);
  read_symmetry_units(js, deck);
  read_mo_sets(js, deck, units);
  read_cells(js.lu, deck);
  read_requests(js, deck);
}

}  // namespace qorn
