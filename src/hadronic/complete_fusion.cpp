// Complete fusion of a light ion with the target nucleus at the lowest energies: the compound
// nucleus takes the whole energy and momentum of the collision, evaporates, and what remains of
// it becomes one more heavy fragment, to be transported as an ion.
#include <cmath>

#include "hadronic/driver_models.hpp"
#include "hadronic/interaction_driver.hpp"
#include "nuclear/deexcitation_driver.hpp"
#include "nuclear/heavy_ions.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/cmblnc.hpp"
#include "records/fheavy.hpp"
#include "records/frbkcm.hpp"
#include "records/genstk.hpp"
#include "records/iounit.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"
#include "runtime/io.hpp"

namespace voran {

void cmfusn(int ijij, double pooo, double ekee, double txi, double tyi, double tzi, double we,
            int /*imat*/) {
  Resnuc& r = resnuc;
  Cmblnc& c = cmblnc;
  Genstk& g = genstk;
  Fheavy& f = fheavy;
  const int k = part.iptokp(ijij);
  const int a = part.ibar(k) + r.ibtar, z = part.ich(k) + r.ichtar;
  c.pttot = pooo;
  c.pxttot = pooo * txi;
  c.pyttot = pooo * tyi;
  c.pzttot = pooo * tzi;
  c.ettot = ekee + part.am(k) + r.amntar;
  r.eres = c.ettot;
  r.pxres = c.pxttot;
  r.pyres = c.pyttot;
  r.pzres = c.pzttot;
  r.ibres = a;
  r.icres = z;
  r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
  r.ptres = std::sqrt(r.ptres2);
  const double m = std::sqrt((r.eres - r.ptres) * (r.eres + r.ptres));
  r.ekres = r.eres - m;
  if (!parevt.levprt) flabrt("CMFUSN", "!LEVPRT");
  int kk = 0;
  r.amnres = a * 0.9312389069362119 + 0.001 * exmsaz(a, z, true, kk);
  r.ammres = amnama(r.amnres, a, z);
  g.tvcms = frbkcm.lncmss ? m - r.amnres : m - r.ammres;
  r.lrnfss = r.lfragm = false;
  r.anow = a;
  r.znow = z;
  g.tvrecl = r.ekres;
  const bool ltesmu = parevt.ltesmu;
  parevt.ltesmu = false;
  evevap(we);
  parevt.ltesmu = ltesmu;
  r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
  r.ptres = std::sqrt(r.ptres2);
  if (r.ibres > 0) {
    int nctr = 0, mxctr = 6;
    for (int i = 1; i <= f.npheav; ++i) {
      if (f.kheavy(i) > 6) {
        ++nctr;
        mxctr = std::max(mxctr, f.kheavy(i));
      }
    }
    if (nctr > 23) {
      rt::write_l(iounit::lunerr, " ---> too many heavy ions FHEAVY");
      rt::write_l(iounit::lunerr, "      should ignore this event");
      c.lresmp = true;
      return;
    }
    if (f.npheav > 99) {
      rt::write_l(iounit::lunerr, " ---> too many secondaries FHEAVY");
      rt::write_l(iounit::lunerr, "      should ignore this event");
      c.lresmp = true;
      return;
    }
    if (nctr + 6 != mxctr) flabrt("CMFUSN", " MXCTR NCTR MISMATCH");
    const int ip = f.npheav + 1, jp = nctr + 7;
    f.kheavy(ip) = jp;
    f.infhea(ip) = 0;
    if (r.ptres > 0) {
      f.cxheav(ip) = r.pxres / r.ptres;
      f.cyheav(ip) = r.pyres / r.ptres;
      f.czheav(ip) = r.pzres / r.ptres;
    } else {
      // A remnant at rest flies off in any direction.
      raco(f.cxheav(ip), f.cyheav(ip), f.czheav(ip));
    }
    file_residual_fragment(ip, jp, we, "FUS  AZ ");
    r.ibres = r.icres = 0;
    g.tvrecl = 0;
  }
  rstppr(0);
}

} // namespace voran
