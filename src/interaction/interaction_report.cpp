#include "interaction/interaction_report.h"

#include <array>
#include <cmath>
#include <vector>

namespace qorn {

namespace {

// The marker line puts an asterisk above the last digit of the flagged MO's
// number in the table headers: column 10*m + 11 for slot m.
const fio::Format* marker_format(int slot) {
  static const std::array<fio::Format, kMaxMos> kMarkers{
      fio::Format{"(20X,'*')"},  fio::Format{"(30X,'*')"},  fio::Format{"(40X,'*')"},
      fio::Format{"(50X,'*')"},  fio::Format{"(60X,'*')"},  fio::Format{"(70X,'*')"},
      fio::Format{"(80X,'*')"},  fio::Format{"(90X,'*')"},  fio::Format{"(100X,'*')"},
      fio::Format{"(110X,'*')"}, fio::Format{"(120X,'*')"}, fio::Format{"(130X,'*')"},
      fio::Format{"(140X,'*')"}, fio::Format{"(150X,'*')"}};
  if (slot < 1 || slot > kMaxMos) return nullptr;
  return &kMarkers[static_cast<size_t>(slot - 1)];
}

std::vector<fio::OutItem> mo_numbers(const JobState& js, int set, int count) {
  std::vector<fio::OutItem> items;
  for (int j = 1; j <= count; ++j) items.emplace_back(js.orbl.MONUM(j, set));
  return items;
}

std::vector<fio::OutItem> mo_levels(const JobState& js, int set, int count) {
  std::vector<fio::OutItem> items;
  for (int j = 1; j <= count; ++j) items.emplace_back(js.orbl.EMO(j, set));
  return items;
}

// One table: a header of MO numbers (and levels, where given), then one row
// per MO of set A with the value of each MO of set B.
template <class Value>
void write_table(const JobState& js, fio::Unit& out, const fio::Format& header, bool with_levels,
                 int set_a, int set_b, int na, int nb, Value value) {
  static const fio::Format kLevels{"(5X,' MO levels',14F10.5)"};
  static const fio::Format kFlaggedRow{"('*'I3,X,15F10.6)"};
  static const fio::Format kRow{"(I4,X,15F10.6)"};

  fio::write(out, header, mo_numbers(js, set_b, nb));
  if (with_levels) fio::write(out, kLevels, mo_levels(js, set_b, nb));
  for (int IA = 1; IA <= na; ++IA) {
    std::vector<fio::OutItem> items{js.orbl.MONUM(IA, set_a), js.orbl.EMO(IA, set_a)};
    for (int IB = 1; IB <= nb; ++IB) items.emplace_back(value(IA, IB));
    fio::write(out, IA == js.orbl.JMARK(set_a) ? kFlaggedRow : kRow, items);
  }
}

}  // namespace

void write_interaction_block(const JobState& js, fio::Unit& out, int i, const MoOverlap& smat) {
  static const fio::Format kTitle{"(/,I3,'TH INTERACTION CELL=',I1,2I5,2X,A4,5X,6I5)"};
  static const fio::Format kSHeader{"(' S = ',10X,14(X,I5,4X))"};
  static const fio::Format kAbsHeader{"(' |S| = ',8X,14(X,I5,4X))"};
  static const fio::Format kRatioHeader{"(' t^2/Delta E = ',14(X,I5,4X))"};

  const int LLA = js.addk.LLA0(i);
  const int LLB = js.addk.LLB0(i);
  const int NA = js.orbl.NMO(LLA);
  const int NB = js.orbl.NMO(LLB);

  fio::write(out, kTitle,
             {i, js.lu.ICELL(i), LLA, LLB, js.addk.SNAME(i), js.lu.LLA(i), js.lu.LAEND(i),
              js.lu.LLB(i), js.lu.LBEND(i)});
  if (const fio::Format* marker = marker_format(js.orbl.JMARK(LLB))) {
    fio::write(out, *marker, {});
  } else {
    out.put_line("");  // no flagged MO in set B
  }

  write_table(js, out, kSHeader, true, LLA, LLB, NA, NB,
              [&](int IA, int IB) { return smat(IA, IB); });
  write_table(js, out, kAbsHeader, true, LLA, LLB, NA, NB,
              [&](int IA, int IB) { return std::fabs(smat(IA, IB)); });
  if (LLA != LLB) {
    // Squared overlap over the level difference (row MO minus column MO): a
    // measure of how strongly the two MOs mix.
    write_table(js, out, kRatioHeader, false, LLA, LLB, NA, NB, [&](int IA, int IB) {
      const float t = smat(IA, IB);
      const float dE = js.orbl.EMO(IA, LLA) - js.orbl.EMO(IB, LLB);
      return (t * t) / dE;
    });
  }
}

void write_rejection(fio::Unit& out, PairRejection why) {
  static const fio::Format kBadL{
      "(1H ,'***** ERROR ******',/,                                ' TOO LARGE AGIMUTHAL QUANTUM NUMBER')"};
  static const fio::Format kBadN{
      "(1H ,'***** ERROR ******',/,' PRINCIPAL QUANTUM NUMBER OUT OF RANGE')"};
  static const fio::Format kBadZeta{
      "(1H ,'***** ERROR ******',/,' SLATER EXPONENT NOT POSITIVE')"};
  switch (why) {
    case PairRejection::kAngularMomentum: fio::write(out, kBadL, {}); break;
    case PairRejection::kPrincipalQuantumNumber: fio::write(out, kBadN, {}); break;
    case PairRejection::kExponent: fio::write(out, kBadZeta, {}); break;
  }
}

}  // namespace qorn
