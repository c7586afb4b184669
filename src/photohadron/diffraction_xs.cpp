// Single and double diffraction dissociation of proton-proton and proton-antiproton pairs
// from the triple-pomeron formula with a pomeron flux renormalised to at most one.
#include <cmath>
#include <cstdlib>

#include "photohadron/cross_sections.hpp"
#include "records/pocons.hpp"
#include "records/poinou.hpp"
#include "runtime/io.hpp"

namespace voran {

void wkt_csdiff(int id1, int id2, double ss, double xi_min, double xi_max, double& sig_sd1,
                double& sig_sd2, double& sig_dd) {
  constexpr double alphap = 0.25, delta = 0.104, beta0 = 6.56, gpom0 = 1.21;
  constexpr double x_rad2 = 0.71, xm_p = 0.938;
  constexpr int ngau1 = 96, ngau2 = 96;
  sig_sd1 = sig_sd2 = sig_dd = 0.0;
  if (std::abs(id1) != 2212 || std::abs(id2) != 2212) {
    if (poinou.lpri > 4)
      rt::write(poinou.lo, "(1x,2a,2I8)", "WKT_CSDIFF: ", "invalid particle combination (Id1/2)",
                id1, id2);
    return;
  }
  const double pi = pocons.pi, gev2mb = pocons.gev2mb;
  const double xm4_p2 = 4.0 * xm_p * xm_p;
  // t integration in y = (0.71/3) (0.71/(0.71 - t))^3 over t from -5 to 0 GeV^2.
  const double t1 = -5.0, t2 = 0.0;
  auto yoft = [&](double t) { return x_rad2 / 3.0 * std::pow(x_rad2 / (x_rad2 - t), 3); };
  const double tl = yoft(t1), tu = yoft(t2);
  double xpos1[96], xwgh1[96], xpos2[96], xwgh2[96];
  double alpha_t[96], f2_t[96];
  wkt_gauset(tl, tu, ngau2, xpos2, xwgh2);
  for (int j = 0; j < ngau2; ++j) {
    const double t = x_rad2 - x_rad2 * std::cbrt(x_rad2 / (3.0 * xpos2[j]));
    alpha_t[j] = 1.0 + delta + alphap * t;
    const double r = (xm4_p2 - 2.8 * t) / (xm4_p2 - t);
    f2_t[j] = r * r;
  }
  double fac = beta0 * beta0 / (16.0 * pi);
  double xnorm = 0.0;
  const double lmin = std::log(1.5 / ss);
  const double lten = std::log(0.1);
  if (lmin < lten) {
    wkt_gauset(lmin, lten, ngau1, xpos1, xwgh1);
    double sum = 0.0;
    for (int i = 0; i < ngau1; ++i) {
      const double xi = std::exp(xpos1[i]);
      for (int j = 0; j < ngau2; ++j)
        sum += xwgh1[i] * xwgh2[j] * std::pow(xi, 2.0 - 2.0 * alpha_t[j]) * f2_t[j];
    }
    xnorm = fac * sum;
  }
  const double norm = xnorm > 1.0 ? xnorm : 1.0;
  if (std::log(xi_min) < std::log(xi_max)) {
    wkt_gauset(std::log(xi_min), std::log(xi_max), ngau1, xpos1, xwgh1);
    double csdiff = 0.0;
    for (int i = 0; i < ngau1; ++i) {
      const double xi = std::exp(xpos1[i]);
      const double w_xi = xwgh1[i] * beta0 * gpom0 * std::pow(xi * ss, delta);
      for (int j = 0; j < ngau2; ++j)
        csdiff += w_xi * xwgh2[j] * std::pow(xi, 2.0 - 2.0 * alpha_t[j]) * f2_t[j];
    }
    sig_sd1 = sig_sd2 = csdiff * fac * gev2mb / norm;
  }
  const double lup = std::log(xi_max / 1.5);
  if (lmin < lup) {
    const double q = beta0 * gpom0 * std::pow(ss, delta) / (4.0 * std::sqrt(pi) * norm);
    fac = 2.0 * q * q;
    wkt_gauset(lmin, lup, ngau1, xpos1, xwgh1);
    double csdiff = 0.0;
    for (int i = 0; i < ngau1; ++i) {
      const double xms_1 = std::exp(xpos1[i]) * ss;
      const double upper = std::log(xi_max / xms_1);
      if (!(upper > lmin)) continue;
      wkt_gauset(lmin, upper, ngau2, xpos2, xwgh2);
      for (int j = 0; j < ngau2; ++j) {
        const double xms_2 = ss * std::exp(xpos2[j]);
        const double m12 = xms_1 * xms_2;
        csdiff += xwgh1[i] * xwgh2[j] / (std::log(ss / m12) * std::pow(m12, delta));
      }
    }
    sig_dd = csdiff * fac * gev2mb;
  }
}

} // namespace voran
