#include "interaction/shell_pairs.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

#include "integrals/local_overlap.h"
#include "integrals/overlap_normalisation.h"

namespace qorn {

namespace {

bool same_bits(float x, float y) {
  return std::bit_cast<std::uint32_t>(x) == std::bit_cast<std::uint32_t>(y);
}

bool same_terms(const TermList& x, const TermList& y) {
  if (x.count != y.count) return false;
  for (int p = 0; p < x.count; ++p) {
    if (!same_bits(x.term[p].zeta, y.term[p].zeta)) return false;
    if (!same_bits(x.term[p].weight, y.term[p].weight)) return false;
  }
  return true;
}

std::size_t at(int i) { return static_cast<std::size_t>(i); }

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QORN_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define QORN_VECTOR_CLONES
#endif

// A line beyond the cut-off.
constexpr PairGeometry kOutOfRange{0.0f, 0.0f, 1.0f, std::numeric_limits<float>::infinity()};

// One column of SMAT (the MO slots IA of molecule A, padded) after the
// addition of one basis pair: (COEF(b, IB) * COEF(a, IA)) * s + SMAT(IA, IB).
template <std::size_t N>
std::array<float, N> with_contribution(std::array<float, N> column,
                                       const std::array<float, N>& coef_a, float coef_b, float s) {
  for (std::size_t IA = 0; IA < N; ++IA) column[IA] = (coef_b * coef_a[IA]) * s + column[IA];
  return column;
}

}  // namespace

ShellPairOverlaps::ShellPairOverlaps(const Kkik& kkik) : tables_(kkik) {}

int ShellPairOverlaps::kind_of(int n, float zeta) {
  for (std::size_t k = 0; k < kinds_.size(); ++k)
    if (kinds_[k].n == n && same_bits(kinds_[k].zeta, zeta)) return static_cast<int>(k);
  kinds_.push_back({n, zeta});
  return static_cast<int>(kinds_.size()) - 1;
}

float ShellPairOverlaps::exponent_factor(int kind_p, int kind_q) {
  float& factor = exponent_factors_[at(kind_p) * kinds_.size() + at(kind_q)];
  if (std::isnan(factor)) {
    const ExponentKind& p = kinds_[at(kind_p)];
    const ExponentKind& q = kinds_[at(kind_q)];
    factor = normalisation_exponents(p.n, p.zeta, q.n, q.zeta);
  }
  return factor;
}

void ShellPairOverlaps::lay_out(const JobState& js, int first, int last, std::vector<Shell>& shells,
                                std::vector<AtomShells>& atoms) {
  shells.clear();
  atoms.clear();
  for (int k = first; k <= last; ++k) {
    const TermList terms = term_list(js, k);
    const int atom = js.symorb.IATBF(k);
    const int n = js.symorb.NBF(k);
    const int l = js.symorb.LBF(k);
    if (!shells.empty()) {
      Shell& last_shell = shells.back();
      if (last_shell.atom == atom && last_shell.n == n && last_shell.l == l &&
          same_terms(last_shell.terms, terms)) {
        ++last_shell.count;
        continue;
      }
    }
    if (atoms.empty() || atoms.back().atom != atom) {
      atoms.push_back({static_cast<int>(shells.size()), 0, atom, false, false});
    }
    AtomShells& group = atoms.back();
    ++group.shell_count;
    group.has_p = group.has_p || l == 1;
    group.has_d = group.has_d || l == 2;
    Shell& shell =
        shells.emplace_back(Shell{k, 1, atom, static_cast<int>(atoms.size()) - 1, n, l, terms});
    for (int p = 0; p < terms.count; ++p) shell.kind[p] = kind_of(n, terms.term[p].zeta);
  }
}

void ShellPairOverlaps::load_coefficients(const JobState& js, int first, int last, int count,
                                          std::vector<float>& rows) const {
  rows.assign(at(std::max(last - first + 1, 0) * kLanes), 0.0f);
  for (int k = first; k <= last; ++k)
    for (int j = 1; j <= count; ++j) rows[at((k - first) * kLanes + j - 1)] = js.orbl.COEF(k, j);
}

// The box around the atoms of B in the current cell; a coordinate that is
// not finite opens the box to the whole axis.
void ShellPairOverlaps::enclose_molecule_b(const AtomPositions& at) {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  const Coordinates* b[3] = {&at.XC, &at.YC, &at.ZC};
  for (int x = 0; x < 3; ++x) {
    low_b_[x] = kInfinity;
    high_b_[x] = -kInfinity;
    for (const AtomShells& atom : atoms_b_) {
      const float c = (*b[x])(atom.atom);
      low_b_[x] = std::isfinite(c) ? std::min(low_b_[x], c) : -kInfinity;
      high_b_[x] = std::isfinite(c) ? std::max(high_b_[x], c) : kInfinity;
    }
  }
}

// An atom of A farther from the box around the atoms of B than the cut-off,
// with a margin of one per cent, far above the rounding of the distances
// here and in pair_geometry: no pair of it with B is within the cut-off.
// Not-a-number is never beyond.
bool ShellPairOverlaps::beyond_molecule_b(const AtomPositions& at, int atom_a) const {
  constexpr float kBeyond = 1.01f * kOverlapCutoff / 1.8897269f;  // angstrom
  const float a[3] = {at.XR(atom_a), at.YR(atom_a), at.ZR(atom_a)};
  float gap2 = 0.0f;
  for (int x = 0; x < 3; ++x) {
    const float gap = std::max({0.0f, low_b_[x] - a[x], a[x] - high_b_[x]});
    gap2 = gap2 + gap * gap;
  }
  return gap2 > kBeyond * kBeyond;
}

void ShellPairOverlaps::measure_atom_pairs(const AtomPositions& positions,
                                           const AtomShells& atom_a) {
  if (beyond_molecule_b(positions, atom_a.atom)) {
    for (AtomPair& pair : lines_) pair.line = kOutOfRange;
    return;
  }
  for (std::size_t j = 0; j < atoms_b_.size(); ++j) {
    const AtomShells& atom_b = atoms_b_[j];
    AtomPair& pair = lines_[j];
    pair.line = pair_geometry(positions, atom_a.atom, atom_b.atom);
    if (!pair.line.in_range() || pair.line.coincident()) continue;
    const PairGeometry& g = pair.line;
    if (atom_a.has_p || atom_b.has_p) pair.p = p_rotation(g.L, g.M, g.N);
    if (atom_a.has_d || atom_b.has_d) pair.d = d_rotation(g.L, g.M, g.N);
  }
}

void ShellPairOverlaps::evaluate_local_values(const Shell& sa) {
  visited_.clear();
  for (std::size_t j = 0; j < shells_b_.size(); ++j) {
    const Shell& sb = shells_b_[j];
    const PairGeometry& line = lines_[at(sb.group)].line;
    // Beyond the cut-off every s(a, b) is 0, and so is every addition; a
    // function paired with itself is never there.
    if (!line.in_range()) {
      if (!zero_adds_nothing_) visited_.push_back(static_cast<int>(j));
      continue;
    }
    visited_.push_back(static_cast<int>(j));
    LocalValues& values = local_[j];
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
        const bool exchanged = a.l < b.l;
        const SlaterOrbital& P = exchanged ? b : a;
        const SlaterOrbital& Q = exchanged ? a : b;
        const float factor = exchanged ? exponent_factor(sb.kind[q], sa.kind[p])
                                       : exponent_factor(sa.kind[p], sb.kind[q]);
        local_overlaps(tables_, P.n, P.l, P.zeta, Q.n, Q.l, Q.zeta, line.R, Q.l, factor, {w, 3});
      }
    }
  }
}

float ShellPairOverlaps::pair_overlap(fio::Unit* messages, const Shell& sa, SlaterOrbital fa,
                                      const Shell& sb, SlaterOrbital fb, const AtomPair& pair,
                                      const LocalValues& values) const {
  auto dp = [&](int I, int K) { return pair.p(I, K); };
  auto dd = [&](int I, int K) { return pair.d(I, K); };
  float s = 0.0f;
  if (values.all_evaluated && !(fa.l == 0 && fb.l == 0 && fa.m != fb.m)) {
    // Centres apart and every pair of exponent terms evaluated: the
    // rotation weights of the two functions serve all the pairs of terms.
    const bool exchanged = fa.l < fb.l;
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
    fa.zeta = sa.terms.term[p].zeta;
    for (int q = 0; q < sb.terms.count; ++q) {
      fb.zeta = sb.terms.term[q].zeta;
      const std::optional<float> S = oriented_overlap(
          messages, fa, fb, pair.line.coincident(),
          [&](const SlaterOrbital&, const SlaterOrbital&, int m) { return values.w[p][q][m]; },
          dp, dd);
      if (!S) continue;
      s = *S * values.weight[p][q] + s;
    }
  }
  return s;
}

void ShellPairOverlaps::collect_row(const JobState& js, fio::Unit* messages, const Shell& sa,
                                    int a, bool reference_cell) {
  row_.clear();
  const SlaterOrbital fa{sa.n, sa.l, js.symorb.MBF(a), 0.0f};
  for (const int j : visited_) {
    const Shell& sb = shells_b_[at(j)];
    const AtomPair& pair = lines_[at(sb.group)];
    for (int b = sb.first; b < sb.first + sb.count; ++b) {
      float s = 0.0f;
      if (pair.line.in_range()) {
        const SlaterOrbital fb{sb.n, sb.l, js.symorb.MBF(b), 0.0f};
        s = pair_overlap(messages, sa, fa, sb, fb, pair, local_[at(j)]);
      }
      // A function with itself in the reference cell: normalised orbitals.
      if (reference_cell && a == b) s = 1.0f;
      if (s == 0.0f && zero_adds_nothing_) continue;
      row_.push_back({(b - first_b_) * kLanes, s});
    }
  }
}

// SMAT(IA, IB) = (COEF(b, IB) * COEF(a, IA)) * s(a, b) + SMAT(IA, IB) for b
// in ascending order: the additions to one element stay in the order of the
// direct evaluation, while the lanes IA of a column are independent and go
// side by side through the vector unit.  The column stays in registers over
// the whole row.  On x86-64 a second version takes eight lanes at a time
// where the processor has them: the same float operations, so the same bits.
QORN_VECTOR_CLONES void ShellPairOverlaps::add_row(int a) {
  Lanes coef_a;
  std::copy_n(coef_a_.begin() + (a - first_a_) * kLanes, kLanes, coef_a.begin());
  for (int IB = 0; IB < nb_; ++IB) {
    Lanes column;
    std::copy_n(sum_.begin() + IB * kLanes, kLanes, column.begin());
    for (const Contribution& t : row_)
      column = with_contribution(column, coef_a, coef_b_[at(t.coef_b + IB)], t.s);
    std::copy_n(column.begin(), kLanes, sum_.begin() + IB * kLanes);
  }
}

void ShellPairOverlaps::accumulate_request(const JobState& js, fio::Unit* messages,
                                           const AtomPositions& positions, int i,
                                           bool reference_cell, MoOverlap& smat) {
  na_ = js.orbl.NMO(js.addk.LLA0(i));
  nb_ = js.orbl.NMO(js.addk.LLB0(i));
  first_a_ = js.lu.LLA(i);
  first_b_ = js.lu.LLB(i);
  kinds_.clear();
  lay_out(js, first_a_, js.lu.LAEND(i), shells_a_, atoms_a_);
  lay_out(js, first_b_, js.lu.LBEND(i), shells_b_, atoms_b_);
  exponent_factors_.assign(kinds_.size() * kinds_.size(),
                           std::numeric_limits<float>::quiet_NaN());
  load_coefficients(js, first_a_, js.lu.LAEND(i), na_, coef_a_);
  load_coefficients(js, first_b_, js.lu.LBEND(i), nb_, coef_b_);

  // Adding f * 0 leaves an element as it was (the sums start at +0 and so
  // never become -0) unless some product f of two coefficients is not
  // finite: then every addition is made, as the direct evaluation makes it.
  bool finite = true;
  float largest_a = 0.0f, largest_b = 0.0f;
  for (float c : coef_a_) {
    finite = finite && std::isfinite(c);
    largest_a = std::max(largest_a, std::fabs(c));
  }
  for (float c : coef_b_) {
    finite = finite && std::isfinite(c);
    largest_b = std::max(largest_b, std::fabs(c));
  }
  zero_adds_nothing_ = finite && std::isfinite(largest_a * largest_b);

  sum_.fill(0.0f);
  lines_.resize(atoms_b_.size());
  local_.resize(shells_b_.size());
  enclose_molecule_b(positions);
  for (const AtomShells& atom_a : atoms_a_) {
    measure_atom_pairs(positions, atom_a);
    for (int k = atom_a.first_shell; k < atom_a.first_shell + atom_a.shell_count; ++k) {
      const Shell& sa = shells_a_[at(k)];
      evaluate_local_values(sa);
      for (int a = sa.first; a < sa.first + sa.count; ++a) {
        collect_row(js, messages, sa, a, reference_cell);
        add_row(a);
      }
    }
  }
  for (int IB = 1; IB <= nb_; ++IB)
    for (int IA = 1; IA <= na_; ++IA) smat(IA, IB) = sum_[at((IB - 1) * kLanes + IA - 1)];
}

}  // namespace qorn
