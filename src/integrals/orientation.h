// Overlap of two real Slater s, p or d orbitals on two centres in any
// relative position, in the Cartesian frame of the crystal.  Each orbital is
// split into its sigma, pi and delta components along the line between the
// centres; the local overlaps (local_overlap.h) are recombined with the
// rotation coefficients D(I, K): the coefficient of local component K when
// crystal-frame orbital I is written in the local frame.
//
// Local frame of the unit vector z' = (L, M, N) from the first centre to the
// second, s = L^2 + M^2: the rotation about z x z' that carries z onto z',
//   x' = ((N L^2 + M^2)/s, (N-1) L M/s, -L),  y' = ((N-1) L M/s, (N M^2 + L^2)/s, -M);
// within about 0.18 degrees of the z axis (s < 1e-5) the crystal axes
// themselves, all three reversed when N < 0.
//
// Internal indices I: p_z, p_x, p_y = 1, 2, 3; d_z2, d_xz, d_yz, d_xy, d_x2-y2
// = 1..5.  Local components K: p sigma, pi x', pi y' = 1, 2, 3; d sigma,
// pi x'z', pi y'z', delta x'y', delta x'2-y'2 = 1..5.
#pragma once

#include <optional>

#include "fio/record_io.h"
#include "integrals/slater_orbital.h"
#include "state/job_state.h"

namespace qorn {

// D(I, K) for p orbitals, I and K in 1..3: the cosine between the I-th
// crystal axis (z, x, y) and the K-th local axis (z', x', y').
float di(int I, int K, float L, float M, float N);

// D(I, K) for d orbitals, I and K in 1..5.
float dii(int I, int K, float L, float M, float N);

// Overlap <a|b> of two normalised real Slater orbitals, a on the first
// centre, b on the second; (L, M, N) direction cosines from the first centre
// to the second, R the distance in bohr (R < 1e-5: coincident centres, where
// the direction is not used).
//
// At coincident centres, orbitals differing in n, l or m give 0 and equal
// exponents give 1.  A pair the engine cannot evaluate is rejected: nullopt,
// after a two-line error to *messages (when given) naming the cause, an l
// outside 0..2, an n outside l+1..6, or an exponent not above 0.
// Uses cache slot 1 of the product tables; makedn must have run.
std::optional<float> dover(Kkik& tables, fio::Unit* messages, const SlaterOrbital& a,
                           const SlaterOrbital& b, float L, float M, float N, float R);

}  // namespace qorn
