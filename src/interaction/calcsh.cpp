#include "interaction/calcsh.h"

#include <algorithm>
#include <span>
#include <vector>

#include "geometry/cell.h"
#include "interaction/interaction_report.h"
#include "interaction/mo_overlap.h"
#include "library/mo_accumulation.h"
#include "library/shell_pair_engine.h"
#include "state/deck_conventions.h"

namespace qorn {

namespace {

void clear_block(MoOverlap& smat, int na, int nb) {
  for (int IA = 1; IA <= na; ++IA)
    for (int IB = 1; IB <= nb; ++IB) smat(IA, IB) = 0.0f;
}

// Every basis pair of request i from scratch, a outer, b inner.
void accumulate_request_directly(const JobState& js, fio::Unit& messages, const AtomPositions& at,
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

// The basis functions first..last of the job as the engine takes them,
// with the positions of every atom slot in one cell; a function's id is
// its basis index.
EngineSide classic_side(const JobState& js, int first, int last, const Coordinates& X,
                        const Coordinates& Y, const Coordinates& Z) {
  EngineSide side;
  side.positions.resize(kMaxAtomSlots);
  for (int k = 1; k <= kMaxAtomSlots; ++k) side.positions[static_cast<std::size_t>(k - 1)] = {X(k), Y(k), Z(k)};
  side.functions.reserve(static_cast<std::size_t>(std::max(last - first + 1, 0)));
  for (int k = first; k <= last; ++k) {
    side.functions.push_back({js.symorb.IATBF(k) - 1, js.symorb.NBF(k), js.symorb.LBF(k),
                              js.symorb.MBF(k), term_list(js, k), k});
  }
  return side;
}

// Request i pair by pair of shells; the engine's rejections go to the
// report in the order the direct evaluation writes them.
void accumulate_request_by_shell_pairs(ShellPairEngine& engine, const JobState& js,
                                       fio::Unit& messages, const AtomPositions& at, int i,
                                       bool reference_cell, MoOverlap& smat) {
  const int NA = js.orbl.NMO(js.addk.LLA0(i));
  const int NB = js.orbl.NMO(js.addk.LLB0(i));
  const EngineSide side_a = classic_side(js, js.lu.LLA(i), js.lu.LAEND(i), at.XR, at.YR, at.ZR);
  const EngineSide side_b = classic_side(js, js.lu.LLB(i), js.lu.LBEND(i), at.XC, at.YC, at.ZC);
  const int first_a = js.lu.LLA(i), first_b = js.lu.LLB(i);
  MoAccumulation sums(
      static_cast<int>(side_a.functions.size()), NA,
      [&](int k, int IA) { return js.orbl.COEF(first_a + k, IA + 1); },
      static_cast<int>(side_b.functions.size()), NB,
      [&](int k, int IB) { return js.orbl.COEF(first_b + k, IB + 1); });
  std::vector<Rejection> rejected;
  engine.evaluate(side_a, side_b, {kOverlapCutoff, reference_cell, !sums.zeros_add_nothing()},
                  rejected, [&](int a, std::span<const RowEntry> row) { sums.add_row(a, row); });
  for (const Rejection& r : rejected) write_rejection(messages, r.reason);
  for (int IB = 1; IB <= NB; ++IB)
    for (int IA = 1; IA <= NA; ++IA) smat(IA, IB) = sums(IA - 1, IB - 1);
}

}  // namespace

void calcsh(JobState& js, fio::UnitTable& units, PairEvaluation evaluation) {
  // Molecule A always sits in cell 1; molecule B in the request's cell.
  Coordinates XC, YC, ZC;
  rectan(js, units, 1, XC, YC, ZC);
  const Coordinates XR = XC, YR = YC, ZR = ZC;
  const AtomPositions at{XR, YR, ZR, XC, YC, ZC};
  int current_cell = 1;

  ShellPairEngine shell_pairs;

  // The overlap engine's messages go to the report.
  fio::Unit& messages = units.for_writing(kReportUnit);
  MoOverlap smat;
  for (int i = 1; i <= js.lu.NSMAT; ++i) {
    const int NA = js.orbl.NMO(js.addk.LLA0(i));
    const int NB = js.orbl.NMO(js.addk.LLB0(i));
    clear_block(smat, NA, NB);
    if (js.lu.ICELL(i) != current_cell) {
      current_cell = js.lu.ICELL(i);
      rectan(js, units, current_cell, XC, YC, ZC);
    }
    if (evaluation == PairEvaluation::kShellPairs) {
      accumulate_request_by_shell_pairs(shell_pairs, js, messages, at, i, current_cell == 1, smat);
    } else {
      accumulate_request_directly(js, messages, at, i, current_cell, smat);
    }
    write_interaction_block(js, units.for_writing(js.inout.LFIN), i, smat);
  }
}

}  // namespace qorn
