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
#include "records/nucpot.hpp"
#include "records/nucsft.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"
#include "run/random.hpp"

namespace voran {

// Minimal version: the free hadron-nucleon cross sections at the momentum poo, without Fermi
// motion or density dependence.  Elastic is total less inelastic; the inelastic part is
// strangeness exchange for antikaons and annihilation for antinucleons; pions lose a tenth of
// their total to absorption on a proton-neutron pair (two channels of equal weight).  Leptons
// and photons get no cross section.
void sigfer(int kp, double /*ekin*/, double poo, bool /*lfermi*/, const double* /*rppipt*/,
            const double* /*rnpipt*/, int /*isfcls*/, int /*isftrs*/, bool /*lrheff*/,
            bool /*lbchck*/) {
  auto& g3 = nucge3;
  g3.sigmpr.fill(0);
  g3.sigmnu.fill(0);
  g3.sigmdc = 0;
  nucge2.sigmap = nucge2.sigman = 0;
  if (kp < -6 || kp > 64) flabrt("SIGFER", "UNKNOWN PARTICLE CODE");
  if (kp <= -1) flabrt("SIGFER", "IONS AND OPTICAL PHOTONS HAVE NO CROSS SECTION");
  const int fam = part.iptype(kp);
  if (fam == 0 || !(poo > 0)) return;
  auto fill = [&](auto& s, double tot, double inel) {
    tot = std::max(0.0, tot);
    inel = std::clamp(inel, 0.0, tot);
    double el = tot - inel;
    const int j = std::abs(fam);
    if (j == 5)
      s(5) = inel;
    else if (j == 2)
      s(6) = inel;
    else
      s(3) = inel;
    if (fam == 3) {
      const double a = 0.1 * tot;
      if (el >= a) {
        el -= a;
      } else {
        s(3) -= a - el;
        el = 0;
      }
      s(4) = a;
    }
    s(1) = el;
  };
  fill(g3.sigmpr, shptot(kp, poo), shpine(kp, poo));
  fill(g3.sigmnu, shntot(kp, poo), shnine(kp, poo));
  double sp = 0, sn = 0;
  for (int i = 1; i <= 6; ++i) sp += g3.sigmpr(i), sn += g3.sigmnu(i);
  nucge2.sigmap = 0.1 * sp;
  nucge2.sigman = 0.1 * sn;
  if (fam == 3) {
    // Two-nucleon absorption on a pair of unlike nucleons, either wave with equal weight.
    auto& a = cmpisg.sgabsr;
    for (int k = 1; k <= 2; ++k) {
      const int jp = 3 - k;
      double c = 0;
      for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 2; ++j) {
          if (i <= 2 && j == jp) c += 0.5;
          a(k, j, i) = c;
        }
    }
  }
}

// Minimal version: the n-p angular distribution is isotropic in the centre of mass; the
// fraction of it outside [csthmn, csthmx].
double paufnp(double /*ekelab*/, double csthmn, double csthmx) {
  return (std::max(-1.0, csthmn) + 1) / 2 + (1 - std::min(1.0, csthmx)) / 2;
}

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
