// The proton structure function of the photon cross sections: below the starting scale
// Q0^2 = 2 GeV^2 an analytic Regge-type form (valence terms with the reggeon intercept, a sea
// term with a Q^2-dependent effective pomeron intercept); above it the same densities evolved
// on grids in x and in the evolution variable s = ln(ln(Q^2/L^2)/ln(Q0^2/L^2)), with F2
// smoothed so that its slope in ln Q^2 joins that of the analytic form.
#include <cmath>
#include <string>

#include "dpm/photon_xs.hpp"
#include "records/dtqvza.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

// Analytic form.
constexpr double kA = 0.1502;      // sea normalisation
constexpr double kSmallA = 0.2631; // GeV^2
constexpr double kDelta0 = 0.07684;
constexpr double kD = 1.117;  // GeV^2
constexpr double kC = 3.5489; // GeV^2
constexpr double kB = 0.6452; // GeV^2
constexpr double kAlphaR = 0.415;
constexpr double kBup = 1.2064, kBdp = 0.1798; // valence normalisations, proton set
constexpr double kBud = 0.754, kBdd = 0.4495;  // the second set
// Matching of the two regions.
constexpr double kQ02 = 2.0, kQ12 = 12.05, kDq2 = 10.05;
constexpr double kLogRatio = 0.7799570512469061; // log10(12.05 / 2)

constexpr float kXgrid[25] = {0.001f, 0.002f, 0.004f, 0.008f, 0.016f, 0.032f, 0.064f, 0.1f,  0.15f,
                              0.2f,   0.25f,  0.3f,   0.35f,  0.4f,   0.45f,  0.5f,   0.55f, 0.6f,
                              0.65f,  0.7f,   0.75f,  0.8f,   0.85f,  0.9f,   0.95f};

CkmtGrid grid2212, grid100;

[[noreturn]] void bad_ipar(const char* head, int ipar) {
  if (dtqvza.lpri > 4) rt::write(dtqvza.lout, "(1X,A,I4,A)", head, ipar, " not implemented!");
  rt::stop_error(rt::write_str("(1X,A,I4,A)", rt::IoList(head, ipar, " not implemented!").items()));
}

// Grid value of function i at (x, s) on a grid of evolution step delta.
float grid_value(const CkmtGrid& g, const char* name, int i, int ndrv, float x, float s,
                 float delta) {
  if (!g.filled) rt::stop_error(" DT_CKMTX: evolution grids not available");
  if (i < 1 || i > 8 || ndrv != 0)
    rt::stop_error(std::string(" ") + name + ": grid function or block out of range");
  if (x > 0.9985f) return 0.0f;
  if ((i == 3 || i == 8) && x > 0.95f) return 0.0f;
  if (!(s >= 0.0f)) rt::stop_error(std::string(" ") + name + ": negative evolution variable");
  const int j = static_cast<int>(s / delta) + 1;
  // Rows j and j + 1 are needed; the table holds 20.
  if (j > 19) rt::stop_error(std::string(" ") + name + ": evolution variable beyond the grid");
  float row1[25], row2[25];
  for (int k = 1; k <= 25; ++k) {
    row1[k - 1] = g.gf(i, j, k);
    row2[k - 1] = g.gf(i, j + 1, k);
  }
  const float f1 = dt_ckmtff(x, row1), f2 = dt_ckmtff(x, row2);
  const float s1 = (j - 1) * delta, s2 = s1 + delta;
  return f1 * (s - s2) / (s1 - s2) + f2 * (s - s1) / (s2 - s1);
}

} // namespace

CkmtGrid& dt_ckmt_grid(int ipar) {
  if (ipar == 2212) return grid2212;
  if (ipar == 100) return grid100;
  rt::stop_error(" CKMTX: no evolution grid for this IPAR");
}

const float* dt_ckmt_xgrid() { return kXgrid; }

void dt_ckmtq0(double q2, double x, int ipar, double& valu0, double& vald0, double& sea0) {
  double bu = 0, bd = 0;
  if (ipar == 2212) {
    bu = kBup;
    bd = kBdp;
  } else if (ipar == 100) {
    bu = kBud;
    bd = kBdd;
  } else {
    bad_ipar("CKMTQ0: IPAR =", ipar);
  }
  // The powers of x and 1 - x exist only inside the physical range.
  if (!(x > 0.0 && x < 1.0) || !(q2 > 0.0))
    rt::stop_error(" CKMTQ0: x outside (0, 1) or Q2 not positive");
  const double n = 1.5 * (1.0 + q2 / (q2 + kC));
  const double delta = kDelta0 * (1.0 + 2.0 * q2 / (q2 + kD));
  const double omx = 1.0 - x;
  sea0 = kA * std::pow(x, -delta) * std::pow(omx, n + 4.0) *
         std::pow(q2 / (q2 + kSmallA), 1.0 + delta);
  const double reg = std::pow(x, 1.0 - kAlphaR) * std::pow(q2 / (q2 + kB), kAlphaR);
  valu0 = bu * reg * std::pow(omx, n);
  vald0 = bd * reg * std::pow(omx, n + 1.0);
}

void dt_pdf0(double q2, double x, double& f2, double* val, double* sea, double& /*glu*/, int ipar) {
  if (ipar != 100 && ipar != 2212) bad_ipar("PDF0:   IPAR =", ipar);
  double valu0 = 0, vald0 = 0, sea0 = 0;
  dt_ckmtq0(q2, x, ipar, valu0, vald0, sea0);
  sea[0] = sea[1] = sea[2] = 0.75 * sea0;
  val[0] = 2.25 * valu0;
  val[1] = 9.0 * vald0;
  f2 = valu0 + vald0 + sea0;
  const double check = 4.0 / 9.0 * (val[0] + 2.0 * sea[0]) + 1.0 / 9.0 * (val[1] + 2.0 * sea[1]) +
                       1.0 / 9.0 * 2.0 * sea[2];
  if (std::abs(check - f2) > 1.0e-9) {
    if (dtqvza.lpri > 4) rt::write(dtqvza.lout, "(1X,A,2E15.5)", "inconsistent PDF! ", f2, check);
    rt::stop_error(" PDF0: inconsistent PDF!");
  }
}

float dt_ckmtff(float x, const float* f) {
  int i = 0;
  for (int k = 0; k < 25; ++k)
    if (kXgrid[k] <= x) ++i;
  if (i < 1) i = 1;
  if (i > 23) i = 23;
  // ln f = ln A + alpha ln x + beta ln(1 - x) through points i, i + 1, i + 2.
  float a[3][3], y[3];
  static constexpr float kOffset[3] = {1.0e-15f, 1.0e-16f, 1.0e-17f};
  for (int m = 0; m < 3; ++m) {
    const float xm = kXgrid[i - 1 + m];
    a[m][0] = 1.0f;
    a[m][1] = std::log(xm);
    a[m][2] = std::log(1.0f - xm);
    y[m] = std::log(std::abs(f[i - 1 + m]) + kOffset[m]);
  }
  auto det3 = [](const float(&c)[3][3]) {
    return c[0][0] * (c[1][1] * c[2][2] - c[1][2] * c[2][1]) -
           c[0][1] * (c[1][0] * c[2][2] - c[1][2] * c[2][0]) +
           c[0][2] * (c[1][0] * c[2][1] - c[1][1] * c[2][0]);
  };
  const float d = det3(a);
  float sol[3];
  for (int col = 0; col < 3; ++col) {
    float c[3][3];
    for (int r = 0; r < 3; ++r)
      for (int q = 0; q < 3; ++q) c[r][q] = q == col ? y[r] : a[r][q];
    sol[col] = det3(c) / d;
  }
  const float lna = sol[0], alpha = sol[1], beta = sol[2];
  if (std::abs(alpha) > 99.0f || std::abs(beta) > 99.0f || std::abs(lna) > 99.0f) return 0.0f;
  // Beyond x = 1 the (1 - x) factor has no real power.
  if (!(x > 0.0f && x < 1.0f)) return 0.0f;
  return std::exp(lna) * std::pow(x, alpha) * std::pow(1.0f - x, beta);
}

void dt_ckmtpr(int i, int ndrv, float x, float s, float& ans) {
  ans = grid_value(grid2212, "CKMTPR", i, ndrv, x, s, 0.1f);
}

void dt_ckmtde(int i, int ndrv, float x, float s, float& ans) {
  ans = grid_value(grid100, "CKMTDE", i, ndrv, x, s, 0.13f);
}

void dt_ckmtx(int ipar, double x, double q2, float* pd, float& f2) {
  if (ipar != 100 && ipar != 2212) bad_ipar("CKMTX:   IPAR =", ipar);
  const float xs = static_cast<float>(x);
  const float q2s = static_cast<float>(q2);
  const float s = q2s <= 2.0f ? 0.0f : std::log(std::log(q2s / 0.0529f) / 3.632499f);
  static constexpr int kFunctions[7] = {1, 2, 3, 4, 5, 8, 7};
  float q[7];
  for (int m = 0; m < 7; ++m) {
    if (ipar == 2212)
      dt_ckmtpr(kFunctions[m], 0, xs, s, q[m]);
    else
      dt_ckmtde(kFunctions[m], 0, xs, s, q[m]);
  }
  float* p = pd + 6; // p[k], k = -6..6
  p[-6] = p[-5] = p[5] = p[6] = 0.0f;
  p[-4] = p[4] = q[5];
  p[-3] = p[3] = q[2];
  p[-2] = q[3];
  p[-1] = q[4];
  p[0] = q[6];
  p[1] = q[1];
  p[2] = q[0];
  f2 = 4.0f / 9.0f * (p[2] + p[3]) + 1.0f / 9.0f * (p[1] + p[3]) + 2.0f / 9.0f * p[3] +
       8.0f / 9.0f * p[4];
}

void dt_ckmt(double x, double scale, double& upv, double& dnv, double& usea, double& dsea,
             double& str, double& chm, double& bot, double& top, double& gl, double& f2, int ipar) {
  double val[2], sea[3], glu = 0;
  // 1. F2 of the analytic form at the two matching scales.
  double f0 = 0, f1 = 0;
  dt_pdf0(kQ02, x, f0, val, sea, glu, ipar);
  dt_pdf0(kQ12, x, f1, val, sea, glu, ipar);
  const double fslope = (f1 - f0) / kLogRatio;
  // 4. The virtuality.
  double q2 = std::isnan(scale) ? 1.0e-10 : scale * scale;
  if (q2 < 1.0e-10) q2 = 1.0e-10;
  if (q2 < kQ02) {
    // 5. The analytic form; it has no gluon.
    dt_pdf0(q2, x, f2, val, sea, glu, ipar);
    upv = val[0];
    dnv = val[1];
    usea = sea[0];
    dsea = sea[1];
    str = sea[2];
    chm = bot = top = 0.0;
    gl = 0.0;
    return;
  }
  // 2, 3. The grids at the matching scales and the smoothing strength (only the evolved
  // region needs them).
  float pd[13], g0 = 0, g1 = 0;
  dt_ckmtx(ipar, x, kQ02, pd, g0);
  dt_ckmtx(ipar, x, kQ12, pd, g1);
  const double gslope = (static_cast<double>(g1) - g0) / kLogRatio;
  const double fx = 2.0 * (fslope - gslope) / (g0 * std::log(kDq2) + gslope + 1.0e-10);
  // 6. The evolved densities; only F2 is smoothed.
  float f2g = 0;
  dt_ckmtx(ipar, x, q2, pd, f2g);
  const float* p = pd + 6;
  f2 = f2g * (1.0 + fx * (q2 - kQ02) / (q2 * q2));
  upv = p[2] - p[3];
  dnv = p[1] - p[3];
  usea = dsea = str = p[3];
  chm = p[4];
  bot = p[5];
  top = p[6];
  gl = p[0];
}

} // namespace voran
