#include "qorn/overlap.hpp"

#include <cmath>
#include <cstdio>
#include <string>

#include "library/engine_basis.h"
#include "library/mo_accumulation.h"
#include "library/shell_pair_engine.h"
#include "qorn/errors.hpp"
#include "qorn/input_ranges.hpp"

namespace qorn {

namespace {

static_assert(static_cast<int>(RejectReason::kAngularMomentum) ==
              static_cast<int>(PairRejection::kAngularMomentum));
static_assert(static_cast<int>(RejectReason::kPrincipalQuantumNumber) ==
              static_cast<int>(PairRejection::kPrincipalQuantumNumber));
static_assert(static_cast<int>(RejectReason::kExponent) ==
              static_cast<int>(PairRejection::kExponent));

float to_float(double x) { return static_cast<float>(x); }

TermList term_list(const Shell& shell, std::size_t index) {
  if (shell.terms.size() > static_cast<std::size_t>(kMaxExponentTerms)) {
    throw InputError("basis shell " + std::to_string(index + 1) + ": " +
                     std::to_string(shell.terms.size()) + " exponent terms, at most " +
                     std::to_string(kMaxExponentTerms) + " expected");
  }
  TermList list;
  for (const ExponentTerm& t : shell.terms) {
    // An exponent at or below 0 is a pair the engine rejects and reports;
    // an infinite, NaN or absurd one would come back as NaN overlaps.
    if (t.zeta > 0 && !(t.zeta >= kMinSlaterExponent_PerBohr && t.zeta <= kMaxSlaterExponent_PerBohr)) {
      char what[160];
      std::snprintf(what, sizeof what, "basis shell %zu: Slater exponent %g 1/bohr, expected %g to %g 1/bohr",
                    index + 1, t.zeta, kMinSlaterExponent_PerBohr, kMaxSlaterExponent_PerBohr);
      throw InputError(what);
    }
    if (!std::isfinite(t.weight)) {
      throw InputError("basis shell " + std::to_string(index + 1) + ": weight " + std::to_string(t.weight) +
                       " of an exponent term, expected a finite number");
    }
    list.term[list.count++] = {to_float(t.zeta), to_float(t.weight)};
  }
  return list;
}

// Atom pairs farther apart than the cut-off give 0: it must be above 0
// (kNoCutoff, infinite, for none).
void check_cutoff(const OverlapOptions& options) {
  if (!(options.cutoff_bohr > 0)) {
    char what[120];
    std::snprintf(what, sizeof what, "overlap cut-off %g bohr, expected a distance above 0 (or none)",
                  static_cast<double>(options.cutoff_bohr));
    throw InputError(what);
  }
}

// The engine's view of a molecule shifted by t (Å, added in double).
EngineSide engine_side(const Molecule& molecule, const Basis& basis, const Vec3& t) {
  EngineSide side;
  side.positions.reserve(molecule.atoms.size());
  for (const Atom& atom : molecule.atoms) {
    side.positions.push_back({to_float(atom.position[0] + t[0]), to_float(atom.position[1] + t[1]),
                              to_float(atom.position[2] + t[2])});
  }
  side.functions.reserve(basis.size());
  for (std::size_t s = 0; s < basis.shells.size(); ++s) {
    const Shell& shell = basis.shells[s];
    if (shell.atom < 0 || static_cast<std::size_t>(shell.atom) >= molecule.atoms.size()) {
      throw InputError("basis shell " + std::to_string(s + 1) + ": atom index " +
                       std::to_string(shell.atom) + ", expected 0 to " +
                       std::to_string(static_cast<long>(molecule.atoms.size()) - 1));
    }
    const TermList terms = term_list(shell, s);
    for (int m = -shell.l; m <= shell.l; ++m) {
      const int id = static_cast<int>(side.functions.size());
      side.functions.push_back({shell.atom, shell.n, shell.l, m, terms, id});
    }
  }
  return side;
}

std::vector<RejectedPair> public_rejections(const std::vector<Rejection>& rejected) {
  std::vector<RejectedPair> out;
  out.reserve(rejected.size());
  for (const Rejection& r : rejected) out.push_back({r.a, r.b, static_cast<RejectReason>(r.reason)});
  return out;
}

BasisOverlap overlap_of_sides(const EngineSide& a, const EngineSide& b,
                              const OverlapOptions& options) {
  check_cutoff(options);
  BasisOverlap result{Matrix<float>(a.functions.size(), b.functions.size()), {}};
  std::vector<Rejection> rejected;
  ShellPairEngine engine;
  engine.evaluate(a, b, {options.cutoff_bohr, false, false}, rejected,
                  [&](int i, std::span<const RowEntry> row) {
                    for (const RowEntry& e : row)
                      result.S(static_cast<std::size_t>(i), static_cast<std::size_t>(e.b)) = e.s;
                  });
  result.rejected = public_rejections(rejected);
  return result;
}

// The MO set's coefficients must match its basis.
void check_coefficients(const MoSet& mos, std::size_t functions, const char* which) {
  if (mos.coefficients.cols != functions) {
    throw InputError(std::string("MO set ") + which + ": " + std::to_string(mos.coefficients.cols) +
                     " coefficients per MO, expected " + std::to_string(functions) +
                     " (the size of its basis)");
  }
}

}  // namespace

const char* describe(RejectReason reason) {
  switch (reason) {
    case RejectReason::kAngularMomentum: return "angular momentum l outside 0..2";
    case RejectReason::kPrincipalQuantumNumber: return "principal quantum number n outside l+1..6";
    case RejectReason::kExponent: return "Slater exponent not positive";
  }
  return "unknown";
}

PairOverlap slater_overlap(const SlaterFunction& a, const Vec3& ra, const SlaterFunction& b,
                           const Vec3& rb) {
  const Molecule ma{{{"", ra}}};
  const Molecule mb{{{"", rb}}};
  EngineSide sa = engine_side(ma, {}, {});
  EngineSide sb = engine_side(mb, {}, {});
  sa.functions.push_back({0, a.n, a.l, a.m, term_list(Shell{0, a.n, a.l, {{a.zeta, 1.0}}}, 0), 0});
  sb.functions.push_back({0, b.n, b.l, b.m, term_list(Shell{0, b.n, b.l, {{b.zeta, 1.0}}}, 1), 1});
  const BasisOverlap s = overlap_of_sides(sa, sb, {});
  if (!s.rejected.empty()) return {0.0f, false, s.rejected.front().reason};
  return {s.S(0, 0), true, RejectReason::kExponent};
}

BasisOverlap overlap_matrix(const Molecule& molecule_a, const Basis& basis_a,
                            const Molecule& molecule_b, const Basis& basis_b, const Vec3& t,
                            const OverlapOptions& options) {
  return overlap_of_sides(engine_side(molecule_a, basis_a, {}),
                          engine_side(molecule_b, basis_b, t), options);
}

BasisOverlap overlap_matrix(const Molecule& molecule, const Basis& basis,
                            const OverlapOptions& options) {
  const EngineSide side = engine_side(molecule, basis, {});
  return overlap_of_sides(side, side, options);
}

Matrix<float> atom_distances_bohr(const Molecule& molecule_a, const Molecule& molecule_b,
                                  const Vec3& t) {
  const EngineSide a = engine_side(molecule_a, {}, {});
  const EngineSide b = engine_side(molecule_b, {}, t);
  Matrix<float> out(a.positions.size(), b.positions.size());
  for (std::size_t i = 0; i < a.positions.size(); ++i)
    for (std::size_t j = 0; j < b.positions.size(); ++j)
      out(i, j) = pair_geometry(a.positions[i], b.positions[j], kNoCutoff).R;
  return out;
}

MoOverlapResult mo_overlap(const Molecule& molecule_a, const Basis& basis_a, const MoSet& mos_a,
                           const Molecule& molecule_b, const Basis& basis_b, const MoSet& mos_b,
                           const Vec3& t, const OverlapOptions& options) {
  check_cutoff(options);
  const EngineSide a = engine_side(molecule_a, basis_a, {});
  const EngineSide b = engine_side(molecule_b, basis_b, t);
  check_coefficients(mos_a, a.functions.size(), "A");
  check_coefficients(mos_b, b.functions.size(), "B");
  const int na = static_cast<int>(mos_a.coefficients.rows);
  const int nb = static_cast<int>(mos_b.coefficients.rows);
  const auto at = [](int i) { return static_cast<std::size_t>(i); };
  MoAccumulation sums(
      static_cast<int>(a.functions.size()), na,
      [&](int k, int i) { return to_float(mos_a.coefficients(at(i), at(k))); },
      static_cast<int>(b.functions.size()), nb,
      [&](int k, int j) { return to_float(mos_b.coefficients(at(j), at(k))); });

  std::vector<Rejection> rejected;
  ShellPairEngine engine;
  engine.evaluate(a, b, {options.cutoff_bohr, false, !sums.zeros_add_nothing()}, rejected,
                  [&](int i, std::span<const RowEntry> row) { sums.add_row(i, row); });

  MoOverlapResult result{Matrix<float>(mos_a.coefficients.rows, mos_b.coefficients.rows),
                         public_rejections(rejected)};
  for (int i = 0; i < na; ++i)
    for (int j = 0; j < nb; ++j)
      result.S(static_cast<std::size_t>(i), static_cast<std::size_t>(j)) = sums(i, j);
  return result;
}

}  // namespace qorn
