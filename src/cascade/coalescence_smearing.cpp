// Position blurring of a new coalescence candidate: the size of the collision that made the
// particle, the nucleon's own extent and the momentum uncertainty of its position.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "cascade/coalescence.hpp"
#include "numerics/random.hpp"
#include "records/clsccm.hpp"
#include "records/currpt.hpp"
#include "records/incpot.hpp"
#include "records/nucflg.hpp"
#include "records/parnuc.hpp"

namespace voran {

void clscsm(int mpclsc) {
  Clsccm& c = clsccm;
  const int ipn = c.iclscn(mpclsc);
  if (ipn < 1) return;
  const bool cascade = nucflg.lcascd;
  const int j = cascade ? c.iclflg % 10 : (c.iclflg % 100) / 10;
  if (j < 1) return;
  const int k = currpt.iptcur;
  const double s = parnuc.slcnuc(ipn);
  const double area = 2 * s / std::numbers::pi;
  double r0;
  if (incpot.lrhfl1(k) && incpot.irhfl1 != 0 && j % 2 == 0) {
    r0 = 0;
  } else if (incpot.lrhfl1(k)) {
    r0 = std::sqrt(area);
  } else {
    // A radius from r^2 exp(-r/a): the nucleon's extent where the density is not folded.
    const double u1 = 1 - flrndm(), u2 = 1 - flrndm(), u3 = 1 - flrndm();
    const double g = -0.2525907427704613 * std::log(u1 * u2 * u3);
    r0 = std::sqrt(area + g * g);
  }
  double r = r0;
  if (j >= 3) {
    const double u1 = 1 - flrndm(), u2 = 1 - flrndm(), u3 = 1 - flrndm();
    const double q = 0.394654106 * -std::log(u1 * u2 * u3);
    double p2 = c.pxclsc(mpclsc) * c.pxclsc(mpclsc) + c.pyclsc(mpclsc) * c.pyclsc(mpclsc) +
                c.pzclsc(mpclsc) * c.pzclsc(mpclsc);
    // The cascade floors the momentum at 0.002 GeV^2; the exciton stage uses its own momentum,
    // with the same floor for a candidate at rest.
    if (cascade ? !(p2 >= 0.002) : !(p2 > 0)) p2 = 0.002;
    r = std::sqrt(q * q / p2 + r0 * r0);
  }
  if (r <= 1e-30) return;
  double ux, uy, uz;
  raco(ux, uy, uz);
  c.xclscn(mpclsc) += r * ux;
  c.yclscn(mpclsc) += r * uy;
  c.zclscn(mpclsc) += r * uz;
}

} // namespace voran
