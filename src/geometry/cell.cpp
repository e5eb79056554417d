#include "geometry/cell.h"

#include <cmath>

#include "state/deck_conventions.h"

namespace qorn {

namespace {

// Single-precision value nearest pi/180.
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kRightAngle = 90.0f;  // degrees: a blank cell angle

float sine_from_cosine(float c) { return std::sqrt(1.0f - c * c); }

}  // namespace

void set_transfer_matrix(Trans& trans, float a, float b, float c, float alpha, float beta,
                         float gamma) {
  // Blank fields read as 0 and take their defaults, in this order.
  if (b == 0.0f) b = a;
  if (c == 0.0f) c = a;
  if (alpha == 0.0f) alpha = kRightAngle;
  if (beta == 0.0f) beta = kRightAngle;
  if (gamma == 0.0f) gamma = kRightAngle;

  const float ca = std::cos(alpha * kRadiansPerDegree);
  const float cb = std::cos(beta * kRadiansPerDegree);
  const float cg = std::cos(gamma * kRadiansPerDegree);
  const float sa = sine_from_cosine(ca);
  const float sb = sine_from_cosine(cb);
  const float sg = sine_from_cosine(cg);

  // Cosines of the reciprocal-cell angles alpha* and beta*.
  const float ca_star = (cb * cg - ca) / (sb * sg);
  const float cb_star = (cg * ca - cb) / (sg * sa);
  const float sb_star = sine_from_cosine(cb_star);

  trans.TMAT(1) = a;
  trans.TMAT(2) = b * cg;
  trans.TMAT(3) = c * cb;
  trans.TMAT(4) = b * sg;
  trans.TMAT(5) = -((c * sb) * ca_star);
  // c sin(alpha) sin(beta*), equal to c sin(beta) sin(alpha*) in exact
  // arithmetic; this route fixes the single-precision bits.
  trans.TMAT(6) = (c * sa) * sb_star;
}

void rectan(const JobState& js, fio::UnitTable& units, int cell, Coordinates& X, Coordinates& Y,
            Coordinates& Z) {
  static const fio::Format kHeading{
      "(//,' RECTANGULAR COODINATES OF THE',I3,'TH UNIT',/,5X,      'ATOM  NSP',6X,'X',9X,'Y',9X,'Z')"};
  static const fio::Format kAtomLine{"(3X,2I5,3X,3F10.5)"};

  const Vec<float, 6>& T = js.trans.TMAT;
  const int n = js.atom.NATOM * js.trans.NUNIT;
  for (int i = 1; i <= n; ++i) {
    // The cell translation is added in fractional units, before the matrix.
    const float u = js.atom.XF(i) + js.lu.TC(1, cell);
    const float v = js.atom.YF(i) + js.lu.TC(2, cell);
    const float w = js.atom.ZF(i) + js.lu.TC(3, cell);
    X(i) = (T(1) * u + T(2) * v) + T(3) * w;
    Y(i) = T(4) * v + T(5) * w;
    Z(i) = T(6) * w;
  }

  const int lout = js.inout.LOUT;
  if (lout > kLastListingUnit) return;
  fio::Unit& listing = units.for_writing(lout);
  fio::write(listing, kHeading, {cell});
  for (int i = 1; i <= js.atom.NATOM; ++i) {
    fio::write(listing, kAtomLine, {i, js.atom.NSP(i), X(i), Y(i), Z(i)});
  }
}

}  // namespace qorn
