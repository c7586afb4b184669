#include "numerics/chebyshev.hpp"

#include <cmath>

#include "numerics/flabrt.hpp"
#include "numerics/machine.hpp"

namespace voran {

int inchby(const double* os, int nos, float eta) {
  if (nos < 1) flabrt("INCHBY", "Number of coefficients is less than 1");
  // The tail is summed in single precision from the last coefficient down, as the accuracy
  // request itself is a single-precision number.
  float err = 0.0f;
  int i = nos;
  for (; i >= 1; --i) {
    err += static_cast<float>(std::fabs(os[i - 1]));
    if (err > eta) break;
  }
  if (i < 1) i = 1; // the whole series is below eta: one term suffices
  if (i == nos) flabrt("INCHBY", "Chebyshev series too short for specified accuracy");
  return i;
}

double chbyev(double x, const double* cs, int n) {
  static const double onepl = 1.0 + d1mach(4);
  if (n < 1) flabrt("CHBYEV", "NUMBER OF TERMS .LE. 0");
  if (n > 1000) flabrt("CHBYEV", "NUMBER OF TERMS .GT. 1000");
  if (std::fabs(x) > onepl) flabrt("CHBYEV", "X OUTSIDE THE INTERVAL (-1,+1)");
  double b0 = 0.0, b1 = 0.0, b2 = 0.0;
  const double twox = 2.0 * x;
  for (int i = n; i >= 1; --i) {
    b2 = b1;
    b1 = b0;
    b0 = twox * b1 - b2 + cs[i - 1];
  }
  return 0.5 * (b0 - b2);
}

} // namespace voran
