#include "interaction/mo_overlap.h"

#include <algorithm>
#include <cmath>

#include "integrals/combinatorics.h"
#include "integrals/orientation.h"
#include "interaction/interaction_report.h"

namespace qorn {

TermList term_list(const JobState& js, int k) {
  TermList list;
  const float zeta = js.symorb.ZBF(k);
  if (zeta != 0.0f) {
    list.term[0] = {zeta, 1.0f};
    list.count = 1;
    return list;
  }
  // A declared count above the three stored terms uses the three.
  const int set = js.symorb.IZBF(k);
  list.count = std::clamp(js.orbl.NZD(set), 0, kMaxExponentTerms);
  for (int p = 1; p <= list.count; ++p) {
    list.term[p - 1] = {js.orbl.ZETA(p, set), js.orbl.CZETA(p, set)};
  }
  return list;
}

PairGeometry pair_geometry(const AtomPositions& at, int atom_a, int atom_b) {
  return pair_geometry(Position{at.XR(atom_a), at.YR(atom_a), at.ZR(atom_a)},
                       Position{at.XC(atom_b), at.YC(atom_b), at.ZC(atom_b)}, kOverlapCutoff);
}

float basis_pair_overlap(const JobState& js, fio::Unit& out, const AtomPositions& at, int a,
                         const TermList& terms_a, int b) {
  const PairGeometry line = pair_geometry(at, js.symorb.IATBF(a), js.symorb.IATBF(b));
  if (!line.in_range(kOverlapCutoff)) return 0.0f;

  const TermList terms_b = term_list(js, b);
  SlaterOrbital fa{js.symorb.NBF(a), js.symorb.LBF(a), js.symorb.MBF(a), 0.0f};
  SlaterOrbital fb{js.symorb.NBF(b), js.symorb.LBF(b), js.symorb.MBF(b), 0.0f};
  const ExpansionRuns& runs = expansion_runs();
  float s = 0.0f;
  for (int p = 0; p < terms_a.count; ++p) {
    fa.zeta = terms_a.term[p].zeta;
    for (int q = 0; q < terms_b.count; ++q) {
      fb.zeta = terms_b.term[q].zeta;
      const OrbitalOverlap S = dover(runs, fa, fb, line.L, line.M, line.N, line.R);
      if (S.rejection) {
        write_rejection(out, *S.rejection);
        continue;
      }
      s = S.s * (terms_a.term[p].weight * terms_b.term[q].weight) + s;
    }
  }
  return s;
}

void accumulate_pair(const JobState& js, MoOverlap& smat, int na, int nb, int a, int b, float s) {
  for (int IA = 1; IA <= na; ++IA) {
    for (int IB = 1; IB <= nb; ++IB) {
      const float f = js.orbl.COEF(b, IB) * js.orbl.COEF(a, IA);
      smat(IA, IB) = f * s + smat(IA, IB);
    }
  }
}

}  // namespace qorn
