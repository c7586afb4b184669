#include "hadronic/evflgt.hpp"

#include <cmath>

#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "records/dimpar.hpp"
#include "records/genstk.hpp"
#include "records/nucdat.hpp"
#include "records/paprop.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"

namespace voran {

namespace {

void product(int code, double px, double py, double pz, double mass, double we) {
  Genstk& g = genstk;
  if (g.np >= dimpar::mxp) flabrt("EVFLGT", "GENSTK STACK EXCEEDED");
  const int n = ++g.np;
  const double p = std::sqrt(px * px + py * py + pz * pz);
  g.kpart(n) = code;
  g.plr(n) = p;
  g.tki(n) = std::sqrt(p * p + mass * mass) - mass;
  if (p > 0) {
    g.cxr(n) = px / p;
    g.cyr(n) = py / p;
    g.czr(n) = pz / p;
  } else {
    g.cxr(n) = 0;
    g.cyr(n) = 0;
    g.czr(n) = 1;
  }
  g.wei(n) = we;
  g.cxrpol(n) = -2;
  g.cyrpol(n) = 0;
  g.czrpol(n) = 0;
}

} // namespace

// Minimal version: no collision model is attached yet; the projectile and the target leave
// unchanged as two products, which conserves momentum and energy.  A target heavier than a
// proton is left as the residual nucleus.
void evflgt(int kproj, double pxp, double pyp, double pzp, int ia, int iz, double pxt, double pyt,
            double pzt, double we) {
  Genstk& g = genstk;
  g.np0 = 0;
  const int code = kproj == -2 ? -2 : part.kptoip(kproj);
  const double mproj = paprop.am(code);
  product(code, pxp, pyp, pzp, mproj, we);
  if (ia == 1 && iz == 1) {
    product(1, pxt, pyt, pzt, paprop.am(1), we);
    resnuc.ibres = 0;
    return;
  }
  Resnuc& r = resnuc;
  int izz0 = 0;
  r.ibres = ia;
  r.icres = iz;
  r.ismres = 0;
  r.ihyres = 0;
  r.amnres = ia * 0.9312389069362119 + 0.001 * exmsaz(ia, iz, true, izz0);
  r.ammres = r.amnres + iz * 0.00051099906 - nucdat.elbnde(iz);
  r.pxres = pxt;
  r.pyres = pyt;
  r.pzres = pzt;
  r.ptres2 = pxt * pxt + pyt * pyt + pzt * pzt;
  r.ptres = std::sqrt(r.ptres2);
  r.ekres = std::sqrt(r.ptres2 + r.amnres * r.amnres) - r.amnres;
  r.eres = r.ekres + r.amnres;
}

} // namespace voran
