// Angular distributions of antinucleon-nucleon and antikaon-nucleon two-body collisions.
#include "cascade/collision_angles.hpp"

#include <cmath>
#include <span>

#include "hadronic/hadron_nucleon.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/legendre_sampling.hpp"
#include "records/paprop.hpp"

namespace voran {

void sgandf(int /*kproj*/, int /*ktarg*/, double /*pla*/, double /*ekin*/, double* cflgnd,
            bool /*lchexc*/) {
  cflgnd[0] = 0.5;
  for (int l = 1; l <= 4; ++l) cflgnd[l] = 0;
}

double csannc(int ip, int it, double pla, double ekin) {
  double cflgnd[5];
  if (it > 0) {
    sgandf(ip, it, pla, ekin, cflgnd, false);
  } else {
    // Only p-bar p and n-bar n can exchange charge.
    if (paprop.ichrge(ip) + paprop.ichrge(-it) != 0) flabrt("CSANNC", "STOP:CSANNC-IP-IT-CX");
    sgandf(ip, -it, pla, ekin, cflgnd, true);
  }
  return cslgnd(4, std::span<double>(cflgnd, 5));
}

double cskbnh(int ip, int it, double pla, double ekin, bool lchxfl, int ipo) {
  double plax = pla, ekinx = ekin;
  if (pla >= 1.8) {
    // The partial-wave tables end at 1.8 GeV/c.
    plax = 1.79999;
    ekinx = std::sqrt(paprop.am(ip) * paprop.am(ip) + 3.2399640001) - paprop.am(ip);
  }
  double cflgnd[11];
  sgkbdf(ip, it, plax, ekinx, cflgnd, lchxfl, ipo);
  // A channel without amplitude at this momentum has no angular information: isotropic.
  return cslgnd(cflgnd[0] > 0 ? 10 : 0, std::span<double>(cflgnd, 11));
}

} // namespace voran
