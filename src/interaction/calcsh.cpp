#include "interaction/calcsh.h"

#include "geometry/cell.h"
#include "interaction/interaction_report.h"
#include "interaction/mo_overlap.h"

namespace qorn {

namespace {

constexpr int kReportUnit = 6;  // the overlap engine's messages go here

void clear_block(MoOverlap& smat, int na, int nb) {
  for (int IA = 1; IA <= na; ++IA)
    for (int IB = 1; IB <= nb; ++IB) smat(IA, IB) = 0.0f;
}

}  // namespace

void calcsh(JobState& js, fio::UnitTable& units) {
  // Molecule A always sits in cell 1; molecule B in the request's cell.
  Coordinates XC, YC, ZC;
  rectan(js, units, 1, XC, YC, ZC);
  const Coordinates XR = XC, YR = YC, ZR = ZC;
  const AtomPositions at{XR, YR, ZR, XC, YC, ZC};
  int current_cell = 1;

  fio::Unit* messages = &units.for_writing(kReportUnit);
  MoOverlap smat;
  for (int i = 1; i <= js.lu.NSMAT; ++i) {
    const int NA = js.orbl.NMO(js.addk.LLA0(i));
    const int NB = js.orbl.NMO(js.addk.LLB0(i));
    clear_block(smat, NA, NB);
    if (js.lu.ICELL(i) != current_cell) {
      current_cell = js.lu.ICELL(i);
      rectan(js, units, current_cell, XC, YC, ZC);
    }
    for (int a = js.lu.LLA(i); a <= js.lu.LAEND(i); ++a) {
      const TermList terms_a = term_list(js, a);
      for (int b = js.lu.LLB(i); b <= js.lu.LBEND(i); ++b) {
        float s = basis_pair_overlap(js, messages, at, a, terms_a, b);
        // A function with itself in the reference cell: normalised orbitals.
        if (current_cell == 1 && a == b) s = 1.0f;
        accumulate_pair(js, smat, NA, NB, a, b, s);
      }
    }
    write_interaction_block(js, units.for_writing(js.inout.LFIN), i, smat);
  }
}

}  // namespace qorn
