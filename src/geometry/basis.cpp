#include "geometry/basis.h"

#include "geometry/basis_list.h"
#include "geometry/mo_ranges.h"
#include "geometry/symmetry_images.h"
#include "state/deck_conventions.h"

namespace qorn {

void begin(JobState& js, fio::UnitTable& units) {
  static const fio::Format kCountWarning{"(/,' ***** WARNING *****',/,' NUMBER OF NBAS CONFLICTS')"};

  const int built = build_basis_list(js, units.for_reading(js.inout.LIN).name());
  // The MO files keep the last word: NBAS and the ranges stay theirs.
  if (built != js.symorb.NBAS) fio::write(units, kReportUnit, kCountWarning, {});
  build_image_basis(js);
  set_request_ranges(js.lu, js.symorb);
  build_image_coordinates(js.atom, js.trans);
}

}  // namespace qorn
