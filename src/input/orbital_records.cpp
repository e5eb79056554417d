#include "input/orbital_records.h"

#include <string>

#include "geometry/basis_list.h"
#include "input/deck_error.h"
#include "state/deck_conventions.h"

namespace qorn {

namespace {

constexpr int kDefaultOrbitalCount = 20;  // a blank NAOB: count the lines
constexpr int kLargestPrincipal = 10;     // an n outside 1..10 ends a group
// The terms of a multiple-zeta record end where the running product of
// exponent (bohr^-1) times weight falls below this: a blank pair reads as
// zeros and ends them.
constexpr float kSmallestTermProduct = 1e-5f;

std::string group_name(const JobState& js, int g) {
  const std::string name = fio::shown_in_diagnostic(js.orbl.ATNAM(g).view());
  return "group " + std::to_string(g) + " ('" + name + "')";
}

// Reads the multiple-zeta record of set k and warns on unit 6 when its
// declared term count differs from the terms found.
void read_zeta_record(Orbl& orbl, int k, const std::string& line, fio::Unit& deck,
                      fio::UnitTable& units) {
  static const fio::Format kZetaRecord{"(I4,1X,6F10.0)"};
  static const fio::Format kCountWarning{
      "(1H0,'***** WARNING *****',/,' NZD IS DEFFERENT FROM',        ' THE NUMBER OF ZETA (NZD=',I1,'  IJ=',I1,')')"};

  float exponents[kMaxZetaTerms] = {};
  float coefficients[kMaxZetaTerms] = {};
  read_record(deck, kZetaRecord,
              {&orbl.NZD(k), &exponents[0], &coefficients[0], &exponents[1], &coefficients[1],
               &exponents[2], &coefficients[2]},
              "the multiple-zeta record of " + line);
  const int IJ = store_zeta_terms(orbl, k, exponents, coefficients);
  // The declared count stays: it is what the pair evaluation uses.
  if (IJ - 1 != orbl.NZD(k)) fio::write(units, kReportUnit, kCountWarning, {orbl.NZD(k), IJ});
}

// The first of atoms 1..NATOM in group g, 0 when none is.
int first_atom_of(const AtomBlock& at, int g) {
  for (int i = 1; i <= at.NATOM; ++i)
    if (at.NSP(i) == g) return i;
  return 0;
}

// An atom of group g takes NAOB(g) orbital lines: those beyond the lines
// read would be zeros or what an earlier job left.
void check_lines_declared(const JobState& js, int g, int valid, const fio::Unit& deck) {
  const int declared = js.orbl.NAOB(g);
  if (declared <= valid) return;
  const int atom = first_atom_of(js.atom, g);
  if (atom == 0) return;  // no atom takes the group's lines
  deck_error(deck, group_name(js, g) + " declares NAOB=" + std::to_string(declared) +
                       " orbital lines, but its list ends after " + std::to_string(valid) +
                       "; atom " + std::to_string(atom) + " of the group needs all " +
                       std::to_string(declared));
}

// Reads the orbital lines of group g; returns the number of valid lines.
int read_orbital_lines(JobState& js, int g, int& zeta_sets, fio::Unit& deck,
                       fio::UnitTable& units) {
  static const fio::Format kOrbitalLine{"(2I4,2X,3F10.0)"};

  Orbl& o = js.orbl;
  const int largest = o.NAOB(g) + 1;
  int valid = 0;
  for (int j = 1; j <= largest; ++j) {
    int n = 0;
    int l = 0;
    float exponent = 0.0f;
    float h = 0.0f;
    const std::string line = "orbital line " + std::to_string(j) + " of " + group_name(js, g);
    read_record(deck, kOrbitalLine, {&n, &l, &exponent, &h}, line);
    if (n > kLargestPrincipal || n <= 0) break;  // terminating line, not stored
    if (j > kMaxOrbitalLines) {
      deck_error(deck, "orbital line " + std::to_string(j) + " of " + group_name(js, g) +
                           "; a group holds at most " + std::to_string(kMaxOrbitalLines) +
                           " orbital lines");
    }
    ++valid;
    o.NQN(j, g) = n;
    o.LQN(j, g) = l;
    o.HII(j, g) = h;
    o.ZORB(j, g) = exponent;
    if (exponent > 0.0f) continue;

    // No positive exponent: the orbital has several, on the next record.
    ++zeta_sets;
    if (zeta_sets > kMaxZetaSets) {
      deck_error(deck, "orbital line " + std::to_string(j) + " of " + group_name(js, g) +
                           " opens multiple-zeta set " + std::to_string(zeta_sets) +
                           "; a job holds at most " + std::to_string(kMaxZetaSets) +
                           " multiple-zeta sets");
    }
    read_zeta_record(o, zeta_sets, line, deck, units);
    o.IZSET(j, g) = zeta_sets;
  }
  return valid;
}

}  // namespace

int store_zeta_terms(Orbl& orbl, int k, const float (&exponents)[kMaxZetaTerms],
                     const float (&coefficients)[kMaxZetaTerms]) {
  float product = 1.0f;
  for (int p = 1; p <= kMaxZetaTerms; ++p) {
    const float exponent = exponents[p - 1];
    const float coefficient = coefficients[p - 1];
    orbl.ZETA(p, k) = exponent;
    orbl.CZETA(p, k) = coefficient;
    product = product * (exponent * coefficient);
    if (product < kSmallestTermProduct) return p;
  }
  return kMaxZetaTerms + 1;
}

void read_group_records(JobState& js, fio::Unit& deck, fio::UnitTable& units) {
  static const fio::Format kGroupRecord{"(A4,3I4)"};

  Orbl& o = js.orbl;
  int zeta_sets = 0;
  for (int g = 1; g <= js.par.NGROUP; ++g) {
    read_record(deck, kGroupRecord, {&o.ATNAM(g), &o.NAOB(g)},
                "the group record of group " + std::to_string(g));
    if (o.NAOB(g) == 0) o.NAOB(g) = kDefaultOrbitalCount;
    // A declared count stays as read and later steps take that many lines.
    if (o.NAOB(g) > kMaxOrbitalLines && o.NAOB(g) != kDefaultOrbitalCount) {
      deck_error(deck, group_name(js, g) + " declares NAOB=" + std::to_string(o.NAOB(g)) +
                           " orbital lines; a group holds at most " +
                           std::to_string(kMaxOrbitalLines) + " (or NAOB blank or " +
                           std::to_string(kDefaultOrbitalCount) + ": as many as follow)");
    }
    const int valid = read_orbital_lines(js, g, zeta_sets, deck, units);
    if (o.NAOB(g) == kDefaultOrbitalCount) o.NAOB(g) = valid;
    check_lines_declared(js, g, valid, deck);
  }
}

void check_basis_length(const JobState& js, const fio::Unit& deck) {
  const long long functions = basis_list_length(js);
  if (functions > kMaxBasis) {
    deck_error(deck, "the atoms and their groups' orbital lines make " + std::to_string(functions) +
                         " basis functions for one asymmetric unit; at most " +
                         std::to_string(kMaxBasis) + " can be held");
  }
}

}  // namespace qorn
