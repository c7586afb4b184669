#include "geometry/apply_transform.hpp"

#include "records/dimpar.hpp"
#include "records/rtdfcm.hpp"

namespace voran {

namespace {

bool valid(int npoint, int krotat) {
  return npoint >= 1 && krotat >= 1 && krotat <= dimpar::mxrtdf;
}

// 3x3 matrix of a slot, copied out once per call so that the loop over the points works on
// local values.
struct Mat3 {
  double m[3][3];
};

Mat3 matrix(const rt::FArray<double, Rtdfcm::ax, Rtdfcm::ax, Rtdfcm::slot>& a, int k) {
  Mat3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m[i][j] = a(i + 1, j + 1, k);
  return r;
}

// (x, y, z) <- M (x, y, z), or M ((x, y, z) + s) for a point; all three new components come
// from the old ones.
template <bool Shift>
void apply(const Mat3& a, const double* s, int npoint, double* xp, double* yp, double* zp) {
  for (int i = 0; i < npoint; ++i) {
    double x = xp[i], y = yp[i], z = zp[i];
    if constexpr (Shift) {
      x += s[0];
      y += s[1];
      z += s[2];
    }
    xp[i] = a.m[0][0] * x + a.m[0][1] * y + a.m[0][2] * z;
    yp[i] = a.m[1][0] * x + a.m[1][1] * y + a.m[1][2] * z;
    zp[i] = a.m[2][0] * x + a.m[2][1] * y + a.m[2][2] * z;
  }
}

// (x, y, z) <- M (x, y, z) - s.
void apply_then_shift(const Mat3& a, const double s[3], int npoint, double* xp, double* yp,
                      double* zp) {
  for (int i = 0; i < npoint; ++i) {
    const double x = xp[i], y = yp[i], z = zp[i];
    xp[i] = a.m[0][0] * x + a.m[0][1] * y + a.m[0][2] * z - s[0];
    yp[i] = a.m[1][0] * x + a.m[1][1] * y + a.m[1][2] * z - s[1];
    zp[i] = a.m[2][0] * x + a.m[2][1] * y + a.m[2][2] * z - s[2];
  }
}

} // namespace

void dotrsf(int npoint, double* xpoint, double* ypoint, double* zpoint, int krotat) {
  if (!valid(npoint, krotat)) return;
  const double t[3] = {rtdfcm.rtofst(1, krotat), rtdfcm.rtofst(2, krotat),
                       rtdfcm.rtofst(3, krotat)};
  apply<true>(matrix(rtdfcm.rtmtrx, krotat), t, npoint, xpoint, ypoint, zpoint);
}

void dortno(int npoint, double* xpoint, double* ypoint, double* zpoint, int krotat) {
  if (!valid(npoint, krotat)) return;
  apply<false>(matrix(rtdfcm.rtmtrx, krotat), nullptr, npoint, xpoint, ypoint, zpoint);
}

void undotr(int npoint, double* xpoint, double* ypoint, double* zpoint, int krotat) {
  if (!valid(npoint, krotat)) return;
  const double t[3] = {rtdfcm.rtofst(1, krotat), rtdfcm.rtofst(2, krotat),
                       rtdfcm.rtofst(3, krotat)};
  apply_then_shift(matrix(rtdfcm.rimtrx, krotat), t, npoint, xpoint, ypoint, zpoint);
}

void undrto(int npoint, double* xpoint, double* ypoint, double* zpoint, int krotat) {
  if (!valid(npoint, krotat)) return;
  apply<false>(matrix(rtdfcm.rimtrx, krotat), nullptr, npoint, xpoint, ypoint, zpoint);
}

} // namespace voran
