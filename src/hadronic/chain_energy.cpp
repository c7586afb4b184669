// Energy of a hadron made at a break point of a chain: its share of what is left of the chain
// end, sampled from a flat and a power law in eta = 1 - z between kinematic limits, with the
// acceptance of the fragmentation function.
#include <algorithm>
#include <cmath>

#include "hadronic/chain_choice.hpp"
#include "records/finpar.hpp"
#include "run/random.hpp"

namespace voran {

void energi(int it, int /*iopt*/, int ll, int /*ie00*/, int /*lt*/, const KorvI& /*iv*/, KorvD& re,
            const KorvD& /*rpx*/, const KorvD& /*rpy*/, const KorvD& /*rpz*/, double& hma,
            double& hps, double& hpx, double& hpy, double& hpz, double& he, double rxmnm,
            double /*r3ptfl*/, double /*s3ptfl*/, double /*rnptbf*/, double /*rnphbf*/,
            double /*b3ptbf*/, double /*q3ptbf*/, double /*a1b*/, double /*a1m*/, double /*anb*/,
            double /*anm*/, double /*bzb*/, double /*bzm*/, double /*epc*/, double /*rmxpop*/,
            double /*rsmpmx*/, double /*crsqrs*/, double /*cplght*/, double /*cmlght*/,
            double /*cxlght*/, double /*cylght*/, int /*ifrflg*/, bool& lirsmp, bool& lvrsmp,
            bool /*lctsqs*/, int /*kmxjcm*/) {
  // Minimal version: a flat energy fraction of the end energy left above the reserve, no
  // acceptance weights, no break-point direction.
  Finpar& f = finpar;
  lirsmp = false;
  lvrsmp = false;
  hma = f.amf(it);
  hps = hpx = hpy = 0.0;
  const double rx = re(it - 1, ll) - rxmnm;
  const double zmin = rx > 0.0 ? std::min(hma / rx, 1.0) : 1.0;
  const double z = zmin + (1.0 - zmin) * flrndm();
  const double e = z * rx;
  hpz = std::sqrt(std::max(0.0, (e - hma) * (e + hma)));
  re(it, ll) = rxmnm + (1.0 - z) * rx;
  he = e;
  f.hef(it) = e;
}

} // namespace voran
