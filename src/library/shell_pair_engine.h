// The basis-pair overlaps s(a, b) of two molecules, evaluated shell pair by
// shell pair.  The functions of a shell (consecutive functions on one atom
// with the same n, l and exponent terms) differ only in m, so their local
// sigma, pi and delta overlaps with a shell of the other molecule are the
// same numbers: they are computed once per pair of shells and exponent
// terms, sharing one evaluation of the auxiliary integrals, and each
// function pair takes only its rotation coefficients, kept once per pair of
// atoms.
//
// Every s(a, b) comes from the same float operations in the same order as
// the direct evaluation through dover, and rejected pairs are reported in
// the order dover would meet them.
#pragma once

#include <functional>
#include <limits>
#include <span>
#include <vector>

#include "integrals/local_overlap_tables.h"
#include "integrals/orientation.h"
#include "library/engine_basis.h"

namespace qorn {

struct EngineOptions {
  // Atom pairs farther apart than this (bohr) give s = 0.
  float cutoff_bohr = std::numeric_limits<float>::infinity();
  // Functions with the same id on both sides are one function in one place
  // (molecule B is molecule A in its own cell): s = 1.
  bool unit_self_overlap = false;
  // Hand on every s(a, b), zeros and pairs beyond the cut-off included;
  // otherwise only the non-zero ones.
  bool keep_zeros = false;
};

// s(a, b) of one function b of side B.
struct RowEntry {
  int b;  // index into side B's functions
  float s;
};

// A pair of exponent terms the engine could not evaluate.
struct Rejection {
  int a;  // index into side A's functions
  int b;
  PairRejection reason;
};

// Receives the row of every function a of side A in turn, a ascending, its
// entries b ascending.
using RowSink = std::function<void(int a, std::span<const RowEntry> row)>;

class ShellPairEngine {
 public:
  // Uses the process's shared tables (engine_tables.h).
  ShellPairEngine();

  void evaluate(const EngineSide& side_a, const EngineSide& side_b, const EngineOptions& options,
                std::vector<Rejection>& rejected, const RowSink& sink);

 private:
  // A run of consecutive functions on one atom with the same n, l and
  // exponent terms; their m may differ.
  struct Shell {
    int first = 0;  // index of its first function
    int count = 0;
    int atom = 0;
    int group = 0;  // index of its atom's entry in the atom list
    int n = 0;
    int l = 0;
    TermList terms;
    int kind[kMaxExponentTerms] = {};  // index of (n, exponent) of each term in the kinds
  };
  // Consecutive shells on one atom.
  struct AtomShells {
    int first_shell = 0;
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
    float w[kMaxExponentTerms][kMaxExponentTerms][3];
    float weight[kMaxExponentTerms][kMaxExponentTerms];  // weight of a term times weight of b term
    bool all_evaluated;  // centres apart, and the engine takes every pair of terms
  };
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

  void lay_out(const EngineSide& side, std::vector<Shell>& shells, std::vector<AtomShells>& atoms);
  int kind_of(int n, float zeta);
  float exponent_factor(int kind_p, int kind_q);
  void enclose_molecule_b(const EngineSide& side_b);
  bool beyond_molecule_b(const Position& a) const;
  void measure_atom_pairs(const EngineSide& side_a, const EngineSide& side_b,
                          const AtomShells& atom_a);
  void evaluate_local_values(const Shell& sa);
  float pair_overlap(int a, const Shell& sa, SlaterOrbital fa, int b, const Shell& sb,
                     SlaterOrbital fb, const AtomPair& pair, const LocalValues& values,
                     std::vector<Rejection>& rejected) const;
  void collect_row(const EngineSide& side_a, const EngineSide& side_b, const Shell& sa, int a,
                   std::vector<Rejection>& rejected);

  const LocalOverlapTables& tables_;
  EngineOptions options_;

  // Scratch of the evaluation under way.
  std::vector<Shell> shells_a_, shells_b_;
  std::vector<AtomShells> atoms_a_, atoms_b_;
  std::vector<AtomPair> lines_;           // per atom group of B, for the current atom of A
  std::vector<LocalValues> local_;        // per shell of B, for the current shell of A
  std::vector<int> visited_;              // the shells of B whose pairs with it are handed on
  std::vector<ExponentKind> kinds_;
  std::vector<float> exponent_factors_;   // normalisation_exponents of kinds (P, Q), NaN: not yet
  float low_b_[3] = {}, high_b_[3] = {};  // box around the atoms of B (Å)
  std::vector<int> m_b_;                  // m of every function of B
  std::vector<RowEntry> row_;
};

}  // namespace qorn
