#include "hadronic/interaction_driver.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/resnuc.hpp"
#include "records/trackr.hpp"

namespace voran {

// Minimal version: the projectile is absorbed without products; its kinetic energy is left as
// excitation energy of the (untracked) residual (tvcms), which the caller books with the track's
// scoring weight, so the share of the products' weight we is left there. Entries kept before
// np0 (a surviving projectile) stay.
void eventv(int /*ijij*/, double /*pooo*/, double ekee, double /*txx*/, double /*tyy*/,
            double /*tzz*/, double we, int /*imat*/) {
  Genstk& g = genstk;
  g.np = g.np0;
  g.tv = 0.0;
  const double w = trackr.wscrng;
  g.tvcms = w > 0 ? ekee * (we / w) : ekee;
  g.tvrecl = 0.0;
  g.tvheav = 0.0;
  g.tvbind = 0.0;
  resnuc.ibres = 0;
  fheavy.npheav = 0;
}

} // namespace voran
