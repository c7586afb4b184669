// Cross section of the photon's hadronic fluctuation on a proton, before the mass factor
// 1/(M^2 + Q^2 + L^2): the photon-proton cross section (from F2 or from the photon/hadron
// generator's tables) divided by the flux-weighted mass integral. Alone in its object file so
// that a test program can link a scripted version instead.
#include <cmath>
#include <numbers>

#include "dpm/glauber.hpp"
#include "dpm/photon_xs.hpp"
#include "records/dtvdmp.hpp"
#include "runtime/stop.hpp"

namespace voran {

double dt_sigvp(double x, double q2) {
  constexpr double kPi = std::numbers::pi;
  if (x <= 0.0) x = 1.0e-4;
  double scale = 0.01;
  if (q2 <= 0.0)
    q2 = 1.0e-4;
  else
    scale = std::sqrt(q2);
  if (x >= 1.0) rt::stop_error(" DT_SIGVP: x at or above 1");
  const double w = std::sqrt(q2 * (1.0 - x) / x + 0.879844);
  switch (dtvdmp.modega) {
  case 1: {
    double upv, dnv, usea, dsea, str, chm, bot, top, gl, f2;
    dt_ckmt(x, scale, upv, dnv, usea, dsea, str, chm, bot, top, gl, f2, dtvdmp.idpdf);
    return 12.0 * kPi * kPi * kPi * f2 / (dt_rrm2(x, q2) * q2) * 0.38938;
  }
  case 4: {
    double stot = 0, sine = 0, sdir = 0;
    dt_siggp(x, q2, w, 0.0, stot, sine, sdir);
    return 3.0 * kPi / (dt_rrm2(x, q2) * (1.0 / 137.0)) * stot;
  }
  default: rt::stop_error(" DT_SIGVP: F2 not defined for this MODEGA !");
  }
}

} // namespace voran
