// Sea quark-antiquark pairs as the two halves of a gluon, and momentum fractions of density
// 1/sqrt(x) and 1/x between two bounds.
#include <algorithm>
#include <cmath>

#include "dpm/diquark_breaking.hpp"
#include "records/dtltra.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

double dt_samsqx(double x1, double x2) {
  const double r = dt_rndm(0.0);
  const double s = r * std::sqrt(x2) + (1.0 - r) * std::sqrt(x1);
  return s * s;
}

double dt_sampex(double x1, double x2) {
  const double r = dt_rndm(0.0);
  return std::exp((1.0 - r) * std::log(x1) + r * std::log(x2));
}

void dt_cqpair(double xqmax, double xaqmax, double& xq, double& xaq, int& iflv, int& irej) {
  // The cube root of the splitting fraction is taken with the single-precision constant.
  constexpr double third = static_cast<double>(0.33333f);
  constexpr double seasq = 0.5; // strange pairs at half the weight of a light flavour
  constexpr int max_attempts = 49;
  irej = 0;
  xq = 0.0;
  xaq = 0.0;
  iflv = static_cast<int>(1.0 + dt_rndm(0.0) * (2.0 + seasq));
  const double umo = dtltra.umo;
  // The gluon carries at least the larger of 4 GeV^2/s and 0.54 GeV^1.5/s^0.75.
  const double xgmin = std::max(4.0 / (umo * umo), 0.54 / std::pow(umo, 1.5));
  const double xgmax = std::min(xqmax + xaqmax, 0.3);
  if (xgmin >= xgmax) {
    irej = 1;
    return;
  }
  for (int nloop = 1; nloop <= max_attempts; ++nloop) {
    const double xgluon = dt_samsqx(xgmin, xgmax);
    const double egluon = xgluon * umo / 2.0;
    // The softer half gets at least 0.5 GeV, as long as that is at most a tenth of the gluon.
    const double zmin = std::min(0.5 / egluon, 0.1);
    const double zmax = 1.0 - zmin;
    const double rz = dt_rndm(0.0);
    const double xhlp = std::pow((1.0 - rz) * zmin * zmin * zmin + rz * zmax * zmax * zmax, third);
    if (dt_rndm(0.0) < 0.5) {
      xq = xhlp * xgluon;
      xaq = xgluon - xq;
    } else {
      xaq = xhlp * xgluon;
      xq = xgluon - xaq;
    }
    if (xq <= xqmax && xaq <= xaqmax) return;
  }
  irej = 1;
}

} // namespace voran
