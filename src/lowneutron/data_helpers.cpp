// Numerical helpers of the data-file readers.
#include "lowneutron/data_helpers.hpp"

#include <algorithm>
#include <cmath>

#include "numerics/flabrt.hpp"

namespace voran {

double wrea8(float rea4) {
  const double x = rea4;
  // A non-finite value is handed back unchanged (the readers refuse it before converting).
  if (!std::isfinite(x)) return x;
  if (x == 0) return 0;
  const double ax = std::abs(x);
  const int p = (ax < 1 ? 1 : 0) - static_cast<int>(std::log10(ax)) + 5;
  // Scaling by an exact power of ten in either direction (10^p with p < 0 is not exact).
  if (p >= 0) {
    const double scale = std::pow(10.0, p);
    return std::round(x * scale) / scale;
  }
  const double scale = std::pow(10.0, -p);
  return std::round(x / scale) * scale;
}

void intpwx(double ekeneu, const float* exmatr, int nxbin, int nebin, int intlaw, double* sigpwx) {
  intpwx_within(ekeneu, exmatr, nxbin, nebin, intlaw, sigpwx, 1, nebin);
}

void intpwx_within(double ekeneu, const float* exmatr, int nxbin, int nebin, int intlaw,
                   double* sigpwx, int ia0, int ib0) {
  auto v = [exmatr, nxbin](int ix, int j) { return exmatr[(j - 1) * nxbin + ix - 1]; };
  if (intlaw < 0 || intlaw > 5) flabrt("INTPWX", "Unimplemented interpolation law");
  if (ekeneu <= v(1, 1) || nebin == 1) {
    for (int ix = 2; ix <= nxbin; ++ix) sigpwx[ix - 2] = v(ix, 1);
    return;
  }
  if (ekeneu >= v(1, nebin)) {
    for (int ix = 2; ix <= nxbin; ++ix) sigpwx[ix - 2] = v(ix, nebin);
    return;
  }
  // The bracket: widened until it holds the energy (v(ia) <= E < v(ib)), so that a hint that
  // misses gives the same interval as the whole table.
  int ia = std::max(1, std::min(ia0, nebin - 1)), ib = std::min(nebin, std::max(ib0, ia + 1));
  while (ia > 1 && v(1, ia) > ekeneu) --ia;
  while (ib < nebin && v(1, ib) <= ekeneu) ++ib;
  while (ia + 1 < ib) {
    const int im = (ia + ib) / 2;
    if (ekeneu >= v(1, im))
      ia = im;
    else
      ib = im;
  }
  const double ea = v(1, ia), eb = v(1, ib);
  double wa = 0;
  if (intlaw == 0 || intlaw == 2 || intlaw == 4)
    wa = (eb - ekeneu) / (eb - ea);
  else if (intlaw == 3 || intlaw == 5)
    wa = (std::log(static_cast<float>(eb)) - std::log(ekeneu)) /
         (std::log(static_cast<float>(eb)) - std::log(static_cast<float>(ea)));
  const double wb = 1 - wa;
  for (int ix = 2; ix <= nxbin; ++ix) {
    const float fa = v(ix, ia), fb = v(ix, ib);
    double r = fa;
    if (intlaw == 0 || intlaw == 2 || intlaw == 3)
      r = fa * wa + fb * wb;
    else if (intlaw == 4 || intlaw == 5)
      r = std::exp(std::log(fa) * wa + std::log(fb) * wb);
    sigpwx[ix - 2] = r;
  }
}

} // namespace voran
