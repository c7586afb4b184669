// Least versions of the services of the cascade entry whose full forms belong to the cascade
// tracking and the nucleon and hadron collisions.
#include <algorithm>
#include <cmath>

#include "cascade/cascade_pool.hpp"
#include "cascade/entry_services.hpp"
#include "hadronic/hadron_nucleon.hpp"
#include "numerics/flabrt.hpp"
#include "records/cmpisg.hpp"
#include "records/currpt.hpp"
#include "records/incpot.hpp"
#include "records/ncsfta.hpp"
#include "records/nucdat.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nuclev.hpp"
#include "records/nucpot.hpp"
#include "records/nucsft.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"
#include "run/random.hpp"

namespace voran {

// Minimal version: no Glauber stage (length 0).
double gllngt(int /*kproj*/, double /*pnucco*/, double& bslohp, double& curvhp, double& rhofhp,
              double& bslohn, double& curvhn, double& rhofhn) {
  bslohp = curvhp = rhofhp = bslohn = curvhn = rhofhn = 0;
  return 0;
}
// Minimal version: with no Glauber stage there is no length to adjust.
void glaadj(double& /*gllncr*/) {}
// Minimal version: with no Glauber stage the inelastic first collision is handled alone.
void stglau(int /*kproj*/, double /*ekesig*/, double /*pprsig*/, double /*gllncr*/,
            double /*bslohp*/, double /*bslohn*/, const double* /*sgunfl*/, int /*isfsav*/) {}

// Minimal version: the projectile is absorbed on one nucleon at rest at the nucleus's centre, a
// proton with probability Z/A.
void rstsel(int kproj) {
  auto& g = nucgeo;
  const int s = currpt.iptcur;
  const bool proton = flrndm() * currpt.abcur < currpt.zzcur;
  const int kind = proton ? 1 : 2;
  g.ntargt(s) = 1;
  g.knucij(1, s) = proton ? 1 : 8;
  g.isftaj(1, s) = 1;
  g.rimpcj(1, s) = g.ximpcj(1, s) = g.yimpcj(1, s) = g.zimpcj(1, s) = 0;
  g.pxferj(1, s) = g.pyferj(1, s) = g.pzferj(1, s) = 0;
  g.ekferj(1, s) = g.ekfexj(1, s) = g.pnfrmj(1, s) = 0;
  auto& g2 = nucge2;
  g2.pxproj = g2.pnucco * g2.cximpc;
  g2.pyproj = g2.pnucco * g2.cyimpc;
  g2.pzproj = g2.pnucco * g2.czimpc;
  g2.ekewll = g2.ekecon;
  g2.pprwll = g2.pnucco;
  auto& r = resnuc;
  r.pxres = g2.pxproj, r.pyres = g2.pyproj, r.pzres = g2.pzproj;
  r.ptres2 = g2.pnucco * g2.pnucco;
  r.ptres = g2.pnucco;
  r.eres = part.am(kproj) + g2.ekecon + nucdat.amnucl(kind);
}
// Minimal version: a capture is not continued.
void rstnxt() { nucgeo.ntargt(currpt.iptcur) = -1000; }

} // namespace voran
