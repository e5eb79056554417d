/*
 * Computes the overlaps of two sides and hands them on one row per function of A. Both sides are
 * first grouped into shells and atoms; then each atom of A gets its lines to the atoms of B, each
 * shell on it the local overlaps with the shells of B, and each function of that shell its row.
 * The stages pass their results through member scratch vectors, so each relies on the previous one
 * having run for the current atom or shell, and one engine object can serve only one evaluation at
 * a time.
 */
#include "library/shell_pair_engine.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "integrals/local_overlap.h"
#include "integrals/overlap_normalisation.h"
#include "library/engine_tables.h"
#include "qorn/units.hpp"

namespace qorn {

namespace {

// Comparing bits rather than values keeps +0 and -0 apart and lets a NaN match its own copy, so a
// match means identical input to the later arithmetic.
bool same_bits(float x, float y) {
  return std::bit_cast<std::uint32_t>(x) == std::bit_cast<std::uint32_t>(y);
}

// The order of the terms counts: the same terms listed differently do not match, since the sums
// over terms run in list order.
bool same_terms(const TermList& x, const TermList& y) {
  if (x.count != y.count) return false;
  for (int p = 0; p < x.count; ++p) {
    if (!same_bits(x.term[p].zeta, y.term[p].zeta)) return false;
    if (!same_bits(x.term[p].weight, y.term[p].weight)) return false;
  }
  return true;
}

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// A line beyond any cut-off.
constexpr PairGeometry kOutOfRange{0.0f, 0.0f, 1.0f, std::numeric_limits<float>::infinity()};

}  // namespace

ShellPairEngine::ShellPairEngine() : tables_(overlap_tables()) {}

// Finds or appends the kind by linear search. Both sides share one list, and entries are only
// appended during layout, so an index handed out earlier stays valid.
int ShellPairEngine::kind_of(int n, float zeta) {
  for (std::size_t k = 0; k < kinds_.size(); ++k)
    if (kinds_[k].n == n && same_bits(kinds_[k].zeta, zeta)) return static_cast<int>(k);
  kinds_.push_back({n, zeta});
  return static_cast<int>(kinds_.size()) - 1;
}

// Looks up the factor of an ordered pair in a square table with P as the row: with 4 kinds, (1, 2)
// sits at 1 * 4 + 2 = 6. It is computed on first request, and a factor that is itself NaN is
// computed again each time.
float ShellPairEngine::exponent_factor(int kind_p, int kind_q) {
  float& factor = exponent_factors_[at(kind_p) * kinds_.size() + at(kind_q)];
  if (std::isnan(factor)) {
    const ExponentKind& p = kinds_[at(kind_p)];
    const ExponentKind& q = kinds_[at(kind_q)];
    factor = normalisation_exponents(p.n, p.zeta, q.n, q.zeta);
  }
  return factor;
}

// Groups the functions in one pass, comparing each only with the last shell and the last atom, so
// a shell or atom that comes back later gets a new entry and function order is kept. One s and
// three p functions on atom 0 become shells of 1 and 3 functions in one atom group with has_p set.
// An atom without functions gets no entry.
void ShellPairEngine::lay_out(const EngineSide& side, std::vector<Shell>& shells,
                              std::vector<AtomShells>& atoms) {
  shells.clear();
  atoms.clear();
  for (std::size_t k = 0; k < side.functions.size(); ++k) {
    const EngineFunction& f = side.functions[k];
    if (!shells.empty()) {
      Shell& last_shell = shells.back();
      if (last_shell.atom == f.atom && last_shell.n == f.n && last_shell.l == f.l &&
          same_terms(last_shell.terms, f.terms)) {
        ++last_shell.count;
        continue;
      }
    }
    if (atoms.empty() || atoms.back().atom != f.atom) {
      // Taken before the shell is appended, so shells.size() is the index that shell is about to
      // get.
      atoms.push_back({static_cast<int>(shells.size()), 0, f.atom, false, false});
    }
    AtomShells& group = atoms.back();
    ++group.shell_count;
    group.has_p = group.has_p || f.l == 1;
    group.has_d = group.has_d || f.l == 2;
    Shell& shell = shells.emplace_back(Shell{static_cast<int>(k), 1, f.atom,
                                             static_cast<int>(atoms.size()) - 1, f.n, f.l, f.terms});
    for (int p = 0; p < f.terms.count; ++p) shell.kind[p] = kind_of(f.n, f.terms.term[p].zeta);
  }
}

// The box around the atoms of B; a coordinate that is not finite opens the
// box to the whole axis.
void ShellPairEngine::enclose_molecule_b(const EngineSide& side_b) {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  for (int x = 0; x < 3; ++x) {
    low_b_[x] = kInfinity;
    high_b_[x] = -kInfinity;
    for (const AtomShells& atom : atoms_b_) {
      const float c = side_b.positions[at(atom.atom)][at(x)];
      // A bound opened to infinity stays there, because min or max with any later coordinate
      // returns it again.
      low_b_[x] = std::isfinite(c) ? std::min(low_b_[x], c) : -kInfinity;
      high_b_[x] = std::isfinite(c) ? std::max(high_b_[x], c) : kInfinity;
    }
  }
}

// An atom of A farther from the box around the atoms of B than the cut-off,
// with a margin of one per cent, far above the rounding of the distances
// here and in pair_geometry: no pair of it with B is within the cut-off.
// Not-a-number is never beyond.
bool ShellPairEngine::beyond_molecule_b(const Position& a) const {
  // A cut-off of 10 bohr gives 10.1 bohr, about 5.34 Å. An infinite cut-off stays infinite, and
  // then no atom counts as beyond.
  const float beyond = 1.01f * options_.cutoff_bohr / kAngstromToBohrF;  // Å
  float gap2 = 0.0f;
  for (int x = 0; x < 3; ++x) {
    // Zero inside the box, otherwise the distance to the nearer face: for a box from 1 to 3, a
    // coordinate of 5 gives max(0, -4, 2) = 2. The 0 stands first so that a NaN, which compares
    // false, cannot replace it.
    const float gap = std::max({0.0f, low_b_[x] - a[at(x)], a[at(x)] - high_b_[x]});
    gap2 = gap2 + gap * gap;
  }
  return gap2 > beyond * beyond;
}

void ShellPairEngine::measure_atom_pairs(const EngineSide& side_a, const EngineSide& side_b,
                                         const AtomShells& atom_a) {
  const Position& pa = side_a.positions[at(atom_a.atom)];
  if (beyond_molecule_b(pa)) {
    // Only the line is reset. The rotation coefficients keep their old contents, which are not
    // read because collect_row evaluates no pair out of range.
    for (AtomPair& pair : lines_) pair.line = kOutOfRange;
    return;
  }
  for (std::size_t j = 0; j < atoms_b_.size(); ++j) {
    const AtomShells& atom_b = atoms_b_[j];
    AtomPair& pair = lines_[j];
    pair.line = pair_geometry(pa, side_b.positions[at(atom_b.atom)], options_.cutoff_bohr);
    if (!pair.line.in_range(options_.cutoff_bohr) || pair.line.coincident()) continue;
    const PairGeometry& g = pair.line;
    // A p function needs its rotation even opposite an s function, so one side having it is
    // enough.
    if (atom_a.has_p || atom_b.has_p) pair.p = p_rotation(g.L, g.M, g.N);
    if (atom_a.has_d || atom_b.has_d) pair.d = d_rotation(g.L, g.M, g.N);
  }
}

void ShellPairEngine::evaluate_local_values(const Shell& sa) {
  visited_.clear();
  for (std::size_t j = 0; j < shells_b_.size(); ++j) {
    const Shell& sb = shells_b_[j];
    const PairGeometry& line = lines_[at(sb.group)].line;
    // Beyond the cut-off every s(a, b) is 0; a function paired with itself
    // is never there.
    if (!line.in_range(options_.cutoff_bohr)) {
      // Listed only so that collect_row can emit its zeros; local_[j] still holds older values and
      // is not read for this pair.
      if (options_.keep_zeros) visited_.push_back(static_cast<int>(j));
      continue;
    }
    visited_.push_back(static_cast<int>(j));
    LocalValues& values = local_[j];
    // Cleared as well by any term pair the engine would reject, which sends pair_overlap down the
    // path that can report rejections.
    values.all_evaluated = !line.coincident();
    for (int p = 0; p < sa.terms.count; ++p) {
      for (int q = 0; q < sb.terms.count; ++q) {
        values.weight[p][q] = sa.terms.term[p].weight * sb.terms.term[q].weight;
        // Only what the engine will ask for: nothing for a pair it
        // rejects, and at coincident centres only the one-centre overlap
        // of two different exponents.
        const SlaterOrbital a{sa.n, sa.l, 0, sa.terms.term[p].zeta};
        const SlaterOrbital b{sb.n, sb.l, 0, sb.terms.term[q].zeta};
        if (!evaluable_pair(a, b)) {
          values.all_evaluated = false;
          continue;
        }
        float* w = values.w[p][q];
        if (line.coincident()) {
          if (a.n == b.n && a.l == b.l && !(a.zeta == b.zeta)) {
            local_overlaps(tables_, a.n, a.l, a.zeta, b.n, b.l, b.zeta, 0.0f, 0,
                           exponent_factor(sa.kind[p], sb.kind[q]), {w, 3});
          }
          continue;
        }
        // The larger l goes first as P; equal l keeps the order a, b. An s of A with a p of B
        // makes p the P and s the Q, so Q.l = 0 asks for component 0 alone, while a p with a d
        // asks for components 0 and 1.
        const bool exchanged = a.l < b.l;
        const SlaterOrbital& P = exchanged ? b : a;
        const SlaterOrbital& Q = exchanged ? a : b;
        // The kinds swap along with the functions, since the cached factor belongs to an ordered
        // pair.
        const float factor = exchanged ? exponent_factor(sb.kind[q], sa.kind[p])
                                       : exponent_factor(sa.kind[p], sb.kind[q]);
        local_overlaps(tables_, P.n, P.l, P.zeta, Q.n, Q.l, Q.zeta, line.R, Q.l, factor, {w, 3});
      }
    }
  }
}

// Sums the weighted overlaps of all term pairs of two functions, 3 terms against 2 making 6
// addends, with p outside and q inside on both paths. The first path uses one set of rotation
// weights throughout; the second asks oriented_overlap about each term pair, which takes its local
// values from the same table through the callback.
float ShellPairEngine::pair_overlap(int a, const Shell& sa, SlaterOrbital fa, int b,
                                    const Shell& sb, SlaterOrbital fb, const AtomPair& pair,
                                    const LocalValues& values,
                                    std::vector<Rejection>& rejected) const {
  auto dp = [&](int I, int K) { return pair.p(I, K); };
  auto dd = [&](int I, int K) { return pair.d(I, K); };
  float s = 0.0f;
  if (values.all_evaluated && !(fa.l == 0 && fb.l == 0 && fa.m != fb.m)) {
    // Centres apart and every pair of exponent terms evaluated: the
    // rotation weights of the two functions serve all the pairs of terms.
    const bool exchanged = fa.l < fb.l;
    // The exchange has to follow the same test as in evaluate_local_values, because w was filled
    // for that order.
    const RotationWeights c = rotation_weights(exchanged ? fb : fa, exchanged ? fa : fb,
                                               exchanged ? -1.0f : 1.0f, dp, dd);
    for (int p = 0; p < sa.terms.count; ++p) {
      for (int q = 0; q < sb.terms.count; ++q) {
        const float* w = values.w[p][q];
        s = combine_local_overlaps(c, w[0], w[1], w[2]) * values.weight[p][q] + s;
      }
    }
    return s;
  }
  for (int p = 0; p < sa.terms.count; ++p) {
    // collect_row passes both functions with a zeta of 0, so the exponents are filled in here.
    fa.zeta = sa.terms.term[p].zeta;
    for (int q = 0; q < sb.terms.count; ++q) {
      fb.zeta = sb.terms.term[q].zeta;
      const OrbitalOverlap S = oriented_overlap(
          fa, fb, pair.line.coincident(),
          [&](const SlaterOrbital&, const SlaterOrbital&, int m) { return values.w[p][q][m]; },
          dp, dd);
      if (S.rejection) {
        // Only this term pair drops out and the others still add up, so the same (a, b) may be
        // reported more than once.
        rejected.push_back({a, b, *S.rejection});
        continue;
      }
      s = S.s * values.weight[p][q] + s;
    }
  }
  return s;
}

void ShellPairEngine::collect_row(const EngineSide& side_a, const EngineSide& side_b,
                                  const Shell& sa, int a, std::vector<Rejection>& rejected) {
  row_.clear();
  const EngineFunction& function_a = side_a.functions[at(a)];
  const SlaterOrbital fa{sa.n, sa.l, function_a.m, 0.0f};
  // visited_ lists shells in ascending order and shells cover consecutive functions, which makes b
  // ascend as RowSink promises.
  for (const int j : visited_) {
    const Shell& sb = shells_b_[at(j)];
    const AtomPair& pair = lines_[at(sb.group)];
    for (int b = sb.first; b < sb.first + sb.count; ++b) {
      float s = 0.0f;
      if (pair.line.in_range(options_.cutoff_bohr)) {
        const SlaterOrbital fb{sb.n, sb.l, m_b_[at(b)], 0.0f};
        s = pair_overlap(a, sa, fa, b, sb, fb, pair, local_[at(j)], rejected);
      }
      // One normalised function in one place.
      if (options_.unit_self_overlap && function_a.id == side_b.functions[at(b)].id) s = 1.0f;
      // NaN does not compare equal to 0 and is therefore handed on.
      if (s == 0.0f && !options_.keep_zeros) continue;
      row_.push_back({b, s});
    }
  }
}

void ShellPairEngine::evaluate(const EngineSide& side_a, const EngineSide& side_b,
                               const EngineOptions& options, std::vector<Rejection>& rejected,
                               const RowSink& sink) {
  options_ = options;
  kinds_.clear();
  lay_out(side_a, shells_a_, atoms_a_);
  lay_out(side_b, shells_b_, atoms_b_);
  m_b_.clear();
  for (const EngineFunction& f : side_b.functions) m_b_.push_back(f.m);
  // Sized only after both layouts, when the number of kinds, which is also the row length of this
  // table, is final.
  exponent_factors_.assign(kinds_.size() * kinds_.size(),
                           std::numeric_limits<float>::quiet_NaN());
  lines_.resize(atoms_b_.size());
  local_.resize(shells_b_.size());
  enclose_molecule_b(side_b);
  for (const AtomShells& atom_a : atoms_a_) {
    measure_atom_pairs(side_a, side_b, atom_a);
    for (int k = atom_a.first_shell; k < atom_a.first_shell + atom_a.shell_count; ++k) {
      const Shell& sa = shells_a_[at(k)];
      // Runs once per shell of A, before its functions: they differ only in m and share these
      // values.
      evaluate_local_values(sa);
      for (int a = sa.first; a < sa.first + sa.count; ++a) {
        collect_row(side_a, side_b, sa, a, rejected);
        // The span views row_, which the next function overwrites, so the sink has to use or copy
        // the entries before it returns.
        sink(a, row_);
      }
    }
  }
}

}  // namespace qorn
