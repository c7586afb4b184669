#include "nuclear/gamma_deexcitation.hpp"

#include <cmath>

#include "numerics/flabrt.hpp"
#include "records/dimpar.hpp"
#include "records/frbkcm.hpp"
#include "records/genstk.hpp"
#include "records/resnuc.hpp"
#include "run/random.hpp"

namespace voran {

// Minimal version: the whole excitation leaves as one photon, isotropic in the rest frame of
// the nucleus, which recoils into its ground state.
void evdeex(double wee) {
  Resnuc& r = resnuc;
  Genstk& g = genstk;
  r.ideexg = 0;
  const double estar = g.tvcms;
  const double m0 = frbkcm.lncmss ? r.amnres : r.ammres;
  if (r.ibres < 1 || estar <= 1e-6) {
    if (r.ibres >= 1 && estar >= 1e-30) {
      const double pold = std::sqrt(r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres);
      r.eres = r.amnres + r.ekres;
      r.ptres2 = (2.0 * r.amnres + r.ekres) * r.ekres;
      r.ptres = std::sqrt(r.ptres2);
      if (pold > 0.0) {
        const double f = r.ptres / pold;
        r.pxres *= f;
        r.pyres *= f;
        r.pzres *= f;
      }
    }
    g.tvcms = 0.0;
    return;
  }
  if (g.np >= dimpar::mxp) flabrt("EVDEEX", "GENSTK OVERFLOW");
  const double am = estar + m0;
  const double gam = r.eres / am;
  const double etx = r.pxres / am, ety = r.pyres / am, etz = r.pzres / am;
  double ux, uy, uz;
  raco(ux, uy, uz);
  const double er = (am * am + m0 * m0) / (2.0 * am);
  const double q = am - er;
  const double t = q * (etx * ux + ety * uy + etz * uz);
  const double eg = gam * q + t;
  const double px = q * ux + etx * (q + t / (gam + 1.0));
  const double py = q * uy + ety * (q + t / (gam + 1.0));
  const double pz = q * uz + etz * (q + t / (gam + 1.0));
  r.eres = gam * er - t;
  r.ekres = r.eres - m0;
  r.pxres = etx * (er - t / (gam + 1.0)) - q * ux;
  r.pyres = ety * (er - t / (gam + 1.0)) - q * uy;
  r.pzres = etz * (er - t / (gam + 1.0)) - q * uz;
  r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
  r.ptres = std::sqrt(r.ptres2);
  const int k = ++g.np;
  ++r.ideexg;
  g.kpart(k) = 7;
  g.tki(k) = g.plr(k) = eg;
  g.cxr(k) = px / eg;
  g.cyr(k) = py / eg;
  g.czr(k) = pz / eg;
  g.cxrpol(k) = -2.0;
  g.cyrpol(k) = g.czrpol(k) = 0.0;
  g.agesec(k) = 0.0;
  g.wei(k) = wee;
  g.tvcms = 0.0;
  g.tvrecl = r.ekres;
}

} // namespace voran
