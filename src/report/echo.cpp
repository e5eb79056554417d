#include "report/echo.h"

#include <vector>

namespace qorn {

namespace {

void write_banner(fio::Unit& out) {
  static const fio::Format kBanner{
      "(1H1,/,' PROGRAM ZELKA *** MOLECULAR ORBITAL CALCULATION',   ' BASED ON EXTENDED HUCKEL METHOD ',26('**'))"};
  fio::write(out, kBanner, {});
}

void write_units(const Inout& io, fio::Unit& out) {
  static const fio::Format kUnits{
      "(/,45X,' INPUT AND OUTPUT FILE ( LIN=',I2,'  LOUT=',         I2,'  LFIN=',I2,' )',/)"};
  fio::write(out, kUnits, {io.LIN, io.LOUT, io.LFIN});
}

// The atom records as read, NATRD of them whatever NATOM is.
void write_atoms(const AtomBlock& at, fio::Unit& out) {
  static const fio::Format kHeading{"(' NUMBER OF ATOMS=',I4,/,5X,'NSP',4X,'X',9X,'Y',9X,'Z')"};
  static const fio::Format kAtom{"(2I4,1X,3F10.5)"};
  fio::write(out, kHeading, {at.NATRD});
  for (int i = 1; i <= at.NATRD; ++i) {
    fio::write(out, kAtom, {i, at.NSP(i), at.XF(i), at.YF(i), at.ZF(i)});
  }
}

// The terms of multiple-zeta set k: always three pairs, whatever NZD says.
void write_zeta_set(const Orbl& o, int k, fio::Unit& out) {
  static const fio::Format kZeta{"(14X,'(',I2,' ZETA',6F10.5,' )')"};
  fio::write(out, kZeta,
             {o.NZD(k), o.ZETA(1, k), o.CZETA(1, k), o.ZETA(2, k), o.CZETA(2, k), o.ZETA(3, k),
              o.CZETA(3, k)});
}

void write_groups(const JobState& js, fio::Unit& out) {
  static const fio::Format kHeading{
      "(/,' ATOMS ARE DIVIDED INTO',I3,' GROUPS',                   /,' GROUP ATOM NAOB  NZA NCOR')"};
  static const fio::Format kGroup{"(I5,1X,A4,3I5)"};
  static const fio::Format kOrbital{"(10X,'(',2I2,' )  Z= ',F10.5,5X,'H= ',F10.5)"};

  const Orbl& o = js.orbl;
  fio::write(out, kHeading, {js.par.NGROUP});
  for (int g = 1; g <= js.par.NGROUP; ++g) {
    fio::write(out, kGroup, {g, o.ATNAM(g), o.NAOB(g)});
    for (int j = 1; j <= o.NAOB(g); ++j) {
      fio::write(out, kOrbital, {o.NQN(j, g), o.LQN(j, g), o.ZORB(j, g), o.HII(j, g)});
      // An exponent of exactly 0 is the one that selects the multiple-zeta
      // set; the line shows that orbital's own set.
      const int k = o.IZSET(j, g);
      if (o.ZORB(j, g) == 0.0f && k >= 1 && k <= kMaxZetaSets) write_zeta_set(o, k, out);
    }
  }
}

void write_constants(const Par& par, fio::Unit& out) {
  static const fio::Format kConstants{"(//,' CONSK= ',F10.5,'   IRES=',I2)"};
  fio::write(out, kConstants, {par.CONSK, par.IRES});
}

void write_transfer_matrix(const Trans& t, fio::Unit& out) {
  static const fio::Format kMatrix{
      "(//,' TRANSFER MATRIX',/,3X,3F10.5,/,13X,2F10.5,/,23X,F10.5)"};
  fio::write(out, kMatrix,
             {t.TMAT(1), t.TMAT(2), t.TMAT(3), t.TMAT(4), t.TMAT(5), t.TMAT(6)});
}

void write_mo_sets(const JobState& js, fio::Unit& out) {
  static const fio::Format kSummary{
      "(//,' NEXT MOLECULES ARE INCLUDED (MMM=',I3,'  NCELL=',I3,   '  NBAS=',I3,'  NUNIT=',I3,'  )',6I5)"};
  static const fio::Format kNumbers{"(16(I5,5X))"};
  static const fio::Format kLevels{"(F10.5,I5,5X,14F10.5)"};

  const Symorb& so = js.symorb;
  const Orbl& o = js.orbl;
  std::vector<fio::OutItem> summary{so.MMM, so.NCELL, so.NBAS, js.trans.NUNIT};
  for (int s = 1; s <= so.NCELL; ++s) summary.emplace_back(so.MOUNIT(s));
  fio::write(out, kSummary, summary);

  for (int s = 1; s <= so.NCELL; ++s) {
    std::vector<fio::OutItem> numbers{so.NBMO(s), o.NMO(s)};
    std::vector<fio::OutItem> levels{o.EMARK(s), o.JMARK(s)};
    for (int j = 1; j <= o.NMO(s); ++j) {
      numbers.emplace_back(o.MONUM(j, s));
      levels.emplace_back(o.EMO(j, s));
    }
    fio::write(out, kNumbers, numbers);
    fio::write(out, kLevels, levels);
  }
}

// Each unit as its 3x3 matrix row by row, every row followed by its
// translation component.
void write_symmetry_units(const Trans& t, fio::Unit& out) {
  static const fio::Format kUnit{
      "(/,I3,'TH UNIT',3(/,5X,'(',3F10.5,' )',5X,'(',F10.5,' )'),/)"};
  for (int u = 1; u <= t.NUNIT; ++u) {
    fio::write(out, kUnit,
               {u, t.UNIT(1, u), t.UNIT(2, u), t.UNIT(3, u), t.UNIT(10, u), t.UNIT(4, u),
                t.UNIT(5, u), t.UNIT(6, u), t.UNIT(11, u), t.UNIT(7, u), t.UNIT(8, u),
                t.UNIT(9, u), t.UNIT(12, u)});
  }
}

void write_cells(const Lu& lu, fio::Unit& out) {
  static const fio::Format kHeading{"(//,' NUMBER OF CELL=',I3,/)"};
  static const fio::Format kCell{"(I3,'  (',3F10.5,'  )')"};
  fio::write(out, kHeading, {lu.NTC});
  for (int c = 1; c <= lu.NTC; ++c) {
    fio::write(out, kCell, {c, lu.TC(1, c), lu.TC(2, c), lu.TC(3, c)});
  }
}

// Requests with their MO-set numbers as read and their basis ranges.
void write_requests(const JobState& js, fio::Unit& out) {
  static const fio::Format kHeading{"(//,' NUMBER OF S MATRICES=',I3)"};
  static const fio::Format kRequest{
      "(I3,'  LLA=',I4,'   LLB=',I4,' IN THE',I3,'TH CELL  ',             A4,5X,6I5)"};
  const Lu& lu = js.lu;
  const Addk& ak = js.addk;
  fio::write(out, kHeading, {lu.NSMAT});
  for (int s = 1; s <= lu.NSMAT; ++s) {
    fio::write(out, kRequest,
               {s, ak.LLA0(s), ak.LLB0(s), ak.ICELL0(s), ak.SNAME(s), lu.LLA(s), lu.LAEND(s),
                lu.LLB(s), lu.LBEND(s)});
  }
}

}  // namespace

void awrite(const JobState& js, fio::UnitTable& units) {
  fio::Unit& out = units.for_writing(js.inout.LFIN);
  write_banner(out);
  write_units(js.inout, out);
  write_atoms(js.atom, out);
  write_groups(js, out);
  write_constants(js.par, out);
  write_transfer_matrix(js.trans, out);
  write_mo_sets(js, out);
  write_symmetry_units(js.trans, out);
  write_cells(js.lu, out);
  write_requests(js, out);
}

}  // namespace qorn
