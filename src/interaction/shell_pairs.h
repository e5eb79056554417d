// The basis-pair overlaps of one request evaluated shell pair by shell
// pair.  The functions of a shell (consecutive basis functions on one atom
// with the same n, l and exponent terms) differ only in m, so their local
// sigma, pi and delta overlaps with a shell of molecule B are the same
// numbers: they are computed once per pair of shells and exponent terms,
// sharing one evaluation of the auxiliary integrals, and each function pair
// takes only its rotation coefficients, kept once per pair of atoms.
//
// Every s(a, b) comes from the same float operations in the same order as
// the direct evaluation through dover, every engine message is written in
// the same order, and SMAT receives its additions in the same order (a
// outer, b inner), so the report is the same to the bit.
#pragma once

#include <array>
#include <vector>

#include "fio/record_io.h"
#include "integrals/local_overlap_tables.h"
#include "integrals/orientation.h"
#include "interaction/mo_overlap.h"
#include "state/job_state.h"

namespace qorn {

class ShellPairOverlaps {
 public:
  // Builds the tables of the local overlaps from the expansion runs of
  // makedn.
  explicit ShellPairOverlaps(const Kkik& kkik);

  // Adds s(a, b) of every basis pair of request i into the NA x NB block of
  // smat, which the caller has cleared.  reference_cell: molecule B sits in
  // cell 1, where a function paired with itself has overlap 1.
  void accumulate_request(const JobState& js, fio::Unit* messages, const AtomPositions& at, int i,
                          bool reference_cell, MoOverlap& smat);

 private:
  // A run of consecutive basis functions on one atom with the same n, l and
  // exponent terms; their m may differ.
  struct Shell {
    int first = 0;  // basis index of its first function
    int count = 0;
    int atom = 0;
    int group = 0;  // index of its atom's entry in the atom list
    int n = 0;
    int l = 0;
    TermList terms;
    int kind[kMaxZetaTerms] = {};  // index of (n, exponent) of each term in the kinds
  };
  // Consecutive shells on one atom.
  struct AtomShells {
    int first_shell = 0;  // index into the shell list
    int shell_count = 0;
    int atom = 0;
    bool has_p = false;
    bool has_d = false;
  };
  // What one shell of molecule A needs to know of one shell of molecule B:
  // the local overlaps of every pair of exponent terms, for components
  // m = 0 .. min(lA, lB), in the order of the pair the engine forms (the
  // larger l first), or the one-centre overlap at coincident centres.
  struct LocalValues {
    float w[kMaxZetaTerms][kMaxZetaTerms][3];
    float weight[kMaxZetaTerms][kMaxZetaTerms];  // weight of a term times weight of b term
    bool all_evaluated;  // centres apart, and the engine takes every pair of terms
  };
  // A principal quantum number and an exponent met in the request.
  struct ExponentKind {
    int n;
    float zeta;
  };
  // The line between one atom of A and one atom of B, with the rotation
  // coefficients the shells on them need.
  struct AtomPair {
    PairGeometry line;
    PRotation p;
    DRotation d;
  };

  void lay_out(const JobState& js, int first, int last, std::vector<Shell>& shells,
               std::vector<AtomShells>& atoms);
  int kind_of(int n, float zeta);
  float exponent_factor(int kind_p, int kind_q);
  void enclose_molecule_b(const AtomPositions& at);
  bool beyond_molecule_b(const AtomPositions& at, int atom_a) const;
  void load_coefficients(const JobState& js, int first, int last, int count,
                         std::vector<float>& rows) const;
  void measure_atom_pairs(const AtomPositions& at, const AtomShells& atom_a);
  void evaluate_local_values(const Shell& sa);
  float pair_overlap(fio::Unit* messages, const Shell& sa, SlaterOrbital fa, const Shell& sb,
                     SlaterOrbital fb, const AtomPair& pair, const LocalValues& values) const;
  void collect_row(const JobState& js, fio::Unit* messages, const Shell& sa, int a,
                   bool reference_cell);
  void add_row(int a);

  LocalOverlapTables tables_;

  // Scratch of the request being evaluated.
  std::vector<Shell> shells_a_, shells_b_;
  std::vector<AtomShells> atoms_a_, atoms_b_;
  std::vector<AtomPair> lines_;           // per atom group of B, for the current atom of A
  std::vector<LocalValues> local_;        // per shell of B, for the current shell of A
  std::vector<int> visited_;              // the shells of B whose pairs with it add anything
  std::vector<ExponentKind> kinds_;
  std::vector<float> exponent_factors_;   // normalisation_exponents of kinds (P, Q), NaN: not yet
  float low_b_[3] = {}, high_b_[3] = {};  // box around the atoms of B (angstrom)
  std::vector<float> coef_a_, coef_b_;    // COEF rows of the two ranges, kLanes per function
  // The non-zero s(a, b) of the current a, b ascending.
  struct Contribution {
    int coef_b;  // offset of COEF(b, 1) in coef_b_
    float s;
  };
  std::vector<Contribution> row_;
  int first_a_ = 0, first_b_ = 0;
  int na_ = 0, nb_ = 0;
  bool zero_adds_nothing_ = true;
  static constexpr int kLanes = 16;       // MO slots padded for the vector unit
  using Lanes = std::array<float, kLanes>;
  // SMAT(IA, IB) at sum_[(IB-1)*kLanes + IA-1].
  alignas(64) std::array<float, kLanes * kMaxMos> sum_{};
};

}  // namespace qorn
