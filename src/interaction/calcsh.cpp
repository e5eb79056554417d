#include "interaction/calcsh.h"

#include <optional>

#include "geometry/cell.h"
#include "interaction/interaction_report.h"
#include "interaction/mo_overlap.h"
#include "interaction/shell_pairs.h"

namespace qorn {

namespace {

constexpr int kReportUnit = 6;  // the overlap engine's messages go here

void clear_block(MoOverlap& smat, int na, int nb) {
  for (int IA = 1; IA <= na; ++IA)
    for (int IB = 1; IB <= nb; ++IB) smat(IA, IB) = 0.0f;
}

// Every basis pair of request i from scratch, a outer, b inner.
void accumulate_request_directly(JobState& js, fio::Unit* messages, const AtomPositions& at,
                                 int i, int current_cell, MoOverlap& smat) {
  const int NA = js.orbl.NMO(js.addk.LLA0(i));
  const int NB = js.orbl.NMO(js.addk.LLB0(i));
  for (int a = js.lu.LLA(i); a <= js.lu.LAEND(i); ++a) {
    const TermList terms_a = term_list(js, a);
    for (int b = js.lu.LLB(i); b <= js.lu.LBEND(i); ++b) {
      float s = basis_pair_overlap(js, messages, at, a, terms_a, b);
      // A function with itself in the reference cell: normalised orbitals.
      if (current_cell == 1 && a == b) s = 1.0f;
      accumulate_pair(js, smat, NA, NB, a, b, s);
    }
  }
}

}  // namespace

void calcsh(JobState& js, fio::UnitTable& units, PairEvaluation evaluation) {
  // Molecule A always sits in cell 1; molecule B in the request's cell.
  Coordinates XC, YC, ZC;
  rectan(js, units, 1, XC, YC, ZC);
  const Coordinates XR = XC, YR = YC, ZR = ZC;
  const AtomPositions at{XR, YR, ZR, XC, YC, ZC};
  int current_cell = 1;

  // The shell-pair evaluation keeps its product tables for the whole pass.
  std::optional<ShellPairOverlaps> shell_pairs;
  if (evaluation == PairEvaluation::kShellPairs) shell_pairs.emplace(js.kkik);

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
    if (shell_pairs) {
      shell_pairs->accumulate_request(js, messages, at, i, current_cell == 1, smat);
    } else {
      accumulate_request_directly(js, messages, at, i, current_cell, smat);
    }
    write_interaction_block(js, units.for_writing(js.inout.LFIN), i, smat);
  }
}

}  // namespace qorn
