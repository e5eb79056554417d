// The job state: every datum of a run lives in eight named blocks, one
// instance per run, zero at start and never cleared between jobs.  Each job
// overwrites what its own records and computations reach; entries beyond a
// job's counts keep what an earlier job left there.
//
// Arrays are indexed from 1 with operator(), first index fastest, exactly as
// the deck and the report number atoms, orbitals, basis functions and MOs.
//
// Glossary of the upper-case names (those of integers begin with I to N).
// Units: Å for Cartesian lengths, bohr⁻¹ for Slater exponents, eV for
// levels and energies; cell translations and atom positions fractional.
//
//   Unit line     LIN     unit the job records are read from (5: the deck)
//                 LOUT    unit of the Cartesian coordinate listings (none above 90)
//                 LFIN    unit of the input echo and the interaction blocks
//   Atoms         NATOM   atoms of the asymmetric unit, as counted in the deck
//                         (blank, 0, negative, 50 or 60: the records read)
//                 NATRD   atom records read, the terminating one not counted
//                 NSP     group of an atom; XF, YF, ZF its fractional position
//                 NGROUP  largest group number among the atoms: groups 1..NGROUP
//                         are read
//   Groups        ATNAM   name (4 characters); NAOB number of orbital lines
//                 NQN, LQN  n and l of an orbital line
//                 ZORB    its Slater exponent; not positive: a multiple-zeta
//                         record follows, set IZSET, whose terms stand for an
//                         exponent of exactly 0
//                 HII     diagonal Hückel energy (echoed only)
//                 ZETA, CZETA  exponents and weights of a multiple-zeta set;
//                         NZD its declared term count, which the pair
//                         evaluation uses
//   Constants     CONSK   Wolfsberg-Helmholz constant K; IRES formula switch
//                         (both echoed only)
//   Cell          TMAT    fractional-to-Cartesian matrix, upper triangle (Å)
//                 UNIT    symmetry unit u: matrix row by row in 1..9, then the
//                         translation in 10..12; NUNIT units (1: as read)
//   MO sets       NCELL   number of MO sets, not of cells: read as the number
//                         to read, then the number read
//                 MOUNIT  unit of each set's MO file (fort.N)
//                 NBMO    coefficients per MO of a set: its basis columns
//                 NBAS    last basis column of symmetry unit 1, the sum of the
//                         NBMO; MMM as read is overwritten with the same
//                 NMO     MOs read for a set (at most 14); MONUM and EMO their
//                         numbers and levels; EMARK and JMARK the level and slot
//                         of the flagged MO (JMARK 0: none)
//                 COEF    COEF(k, j): coefficient of basis column k in MO slot
//                         j.  The sets lie side by side in reading order: set s
//                         owns the NBMO(s) columns after those of sets 1..s-1
//   Basis list    NBF, LBF, MBF  n, l, m of basis function k; ZBF its exponent
//                         (0: the terms of multiple-zeta set IZBF); IATBF its
//                         atom slot.  Function k of unit 1 is coefficient
//                         column k
//   Cells         TC      translation of each lattice cell; NTC cells
//   Requests      NSMAT   number of S-matrix requests
//                 ICELL   cell of molecule B: an index into TC, not a
//                         translation; molecule A is in cell 1
//                 LLA, LLB  as read, the MO sets of molecules A and B; the
//                         basis set-up (begin) changes them to the first basis
//                         columns of those sets, LAEND and LBEND the last
//                 ICELL0, LLA0, LLB0  the request as read: set numbers stay here
//                 SNAME   label (4 characters)
//
// The overlap engine keeps its own tables (src/integrals), none here.
#pragma once

#include <array>
#include <cassert>
#include <cstring>
#include <string_view>

#include "state/capacities.h"

namespace qorn {

// A 4-character label held in one word (element names, request labels).
struct Label {
  std::array<char, 4> c{};
  std::string_view view() const { return {c.data(), c.size()}; }
  static Label of(std::string_view s) {
    Label l;
    l.c.fill(' ');
    if (!s.empty()) std::memcpy(l.c.data(), s.data(), s.size() < 4 ? s.size() : 4);
    return l;
  }
  friend bool operator==(const Label&, const Label&) = default;
};

// One-based vector of N elements.
template <class T, int N>
struct Vec {
  std::array<T, N> v{};
  T& operator()(int i) {
    assert(i >= 1 && i <= N);
    return v[static_cast<size_t>(i - 1)];
  }
  const T& operator()(int i) const {
    assert(i >= 1 && i <= N);
    return v[static_cast<size_t>(i - 1)];
  }
  static constexpr int size() { return N; }
};

// One-based N1 x N2 matrix, first index fastest.
template <class T, int N1, int N2>
struct Mat {
  std::array<T, static_cast<size_t>(N1) * N2> v{};
  T& operator()(int i, int j) {
    assert(i >= 1 && i <= N1 && j >= 1 && j <= N2);
    return v[static_cast<size_t>((j - 1) * N1 + (i - 1))];
  }
  const T& operator()(int i, int j) const {
    assert(i >= 1 && i <= N1 && j >= 1 && j <= N2);
    return v[static_cast<size_t>((j - 1) * N1 + (i - 1))];
  }
  // Address of element (i, j); the column j runs on from there.
  T* column(int i, int j) { return &(*this)(i, j); }
};

// Unit numbers of the run, set once from the unit line.
struct Inout {
  int LIN = 0;   // unit the job records are read from
  int LOUT = 0;  // unit of the Cartesian coordinate listing (none above 90)
  int LFIN = 0;  // unit of the input echo and of the interaction report
};

// Job parameters.
struct Par {
  int NGROUP = 0;    // largest group number among the atom records
  float CONSK = 0;   // Wolfsberg-Helmholz constant K
  int IRES = 0;      // 0: weighted Wolfsberg-Helmholz formula, else plain
};

// Atoms in fractional coordinates; slot (u-1)*NATOM+i is atom i of unit u.
struct AtomBlock {
  Vec<float, kMaxAtomSlots> XF, YF, ZF;
  Vec<int, kMaxAtomSlots> NSP;  // group number of the atom
  int NATRD = 0;                // atom records read in the job
  int NATOM = 0;                // atoms of the asymmetric unit
};

// Orbital parameters by group (orbital line j of group g is (j, g)),
// multiple-zeta sets, MO coefficients and MO levels.
struct Orbl {
  Mat<int, kMaxOrbitalLines, kMaxGroups> NQN, LQN;
  Mat<float, kMaxOrbitalLines, kMaxGroups> HII, ZORB;  // ZORB <= 0: multiple zeta
  Mat<int, kMaxOrbitalLines, kMaxGroups> IZSET;
  Mat<float, kMaxZetaTerms, kMaxZetaSets> ZETA, CZETA;
  Vec<int, kMaxZetaSets> NZD;   // declared term count of each set
  Vec<Label, kMaxGroups> ATNAM;
  Vec<int, kMaxGroups> NAOB;    // orbital lines of each group
  Mat<float, kMaxBasis, kMaxMos> COEF;  // COEF(k, j): basis function k in MO slot j
  Mat<int, kMaxMos, kMaxMoSets> MONUM;
  Vec<int, kMaxMoSets> NMO;
  Mat<float, kMaxMos, kMaxMoSets> EMO;
  Vec<float, kMaxMoSets> EMARK;
  Vec<int, kMaxMoSets> JMARK;
};

// Basis list (one real Slater orbital per entry) and MO-set bookkeeping.
struct Symorb {
  Vec<int, kMaxBasis> NBF, LBF, MBF, IATBF, IZBF;
  Vec<float, kMaxBasis> ZBF;
  Vec<int, kMaxMoSets> MOUNIT;
  int MMM = 0;
  int NBAS = 0;   // basis functions of one symmetry unit
  int NCELL = 0;  // MO sets to read, then MO sets read
  Vec<int, kMaxMoSets> NBMO;
};

// Cell and symmetry units.
struct Trans {
  Vec<float, 6> TMAT;  // T11, T12, T13, T22, T23, T33
  Mat<float, kUnitEntries, kMaxUnits> UNIT;
  int NUNIT = 0;
};

// Cells and S-matrix requests in working form.
struct Lu {
  int NSMAT = 0;
  Vec<int, kMaxRequests> ICELL, LLA, LAEND, LLB, LBEND;
  Mat<float, 3, kMaxCells> TC;
  int NTC = 0;
};

// The S-matrix requests as read.
struct Addk {
  Vec<int, kMaxRequests> ICELL0, LLA0, LLB0;
  Vec<Label, kMaxRequests> SNAME;
};

struct JobState {
  Inout inout;
  Par par;
  AtomBlock atom;
  Orbl orbl;
  Symorb symorb;
  Trans trans;
  Lu lu;
  Addk addk;
};

}  // namespace qorn
