// Binomial coefficients, factorials and double factorials of small integers,
// and the integer expansion table behind every two-centre overlap.
//
// The expansion table: for l >= 0, -l <= b <= l and q >= l, the run for
// (l, b, q) lists the integer coefficients of r^(q-b) * Pi(l, b; cos theta)
// rewritten in the prolate spheroidal coordinates xi, eta of the two-centre
// problem (r = (R/2)(xi+eta), r cos theta = (R/2)(1 + xi eta)):
//   r^(q-b) Pi = (R/2)^(q-b) * sum_p (-1)^p C(2l-2p, l+b) C(l, p)
//                                   * (xi+eta)^U (1+xi eta)^V,
// U = q - l + 2p, V = l - b - 2p, Pi(l, b; x) = d^(l+b)/dx^(l+b) (x^2-1)^l / (l+b)!.
// Entry (p, i, j) of a run is (-1)^p C(2l-2p, l+b) C(l, p) C(U, i) C(V, j), the
// coefficient of xi^(U-i+j) eta^(i+j); p outermost, j fastest.
#pragma once

#include "state/job_state.h"

namespace qorn {

// Binomial coefficient C(N-1, K-1); both arguments count from 1 (N is the
// row of Pascal's triangle plus 1, K the place in the row plus 1), 1 <= K <= N.
int kc(int N, int K);

// The expansion runs are laid out for l <= 3, one beyond the engine's
// orbitals, and q up to the largest principal quantum number.
inline constexpr int kExpansionMaxL = 3;

// N! for 0 <= N <= 12.
float fact(int N);

// Double factorial N!! = N (N-2) (N-4) ..., down to 2 or 1; 1 for N <= 1.
float ffact(int N);

// Stores rows 0..10 of Pascal's triangle (row r at positions r(r+1)/2 + 1 ...)
// and the factorials 0! .. 10! in the block, the constants kc and fact use.
void fill_combin(Combin& combin);

// Builds the expansion runs for l = 0..lmax, b = l down to -l, q = l..qmax into
// LCOEF (from position 1), with LPOS(l+1, l-b+1, q+1) the first position of the
// run for (l, b, q).  Called once per run with (3, 6): l <= 3 and n <= 6 are
// then the limits of the whole overlap engine.
void makedn(Kkik& kkik, int lmax, int qmax);

}  // namespace qorn
