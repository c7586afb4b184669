#include "cascade/inelastic_products.hpp"

#include <algorithm>
#include <cmath>

#include "cascade/cascade_pool.hpp"
#include "cascade/cascade_services.hpp"
#include "cascade/hadron_potentials.hpp"
#include "nuclear/nucleon_potential.hpp"
#include "nuclear/pion_potential.hpp"
#include "numerics/random.hpp"
#include "records/cmpisg.hpp"
#include "records/currpt.hpp"
#include "records/ncsfta.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucgii.hpp"
#include "records/parnuc.hpp"
#include "records/part.hpp"
#include "records/resonance_model.hpp"

namespace voran {

void NucleonFrame::set(double m, double en, double pnx, double pny, double pnz, double e, double px,
                       double py, double pz) {
  eta[0] = pnx / m, eta[1] = pny / m, eta[2] = pnz / m;
  gam = en / m;
  const double h = e - (eta[0] * px + eta[1] * py + eta[2] * pz) / (gam + 1);
  const double qx = px - eta[0] * h, qy = py - eta[1] * h, qz = pz - eta[2] * h;
  const double qm = std::sqrt(qx * qx + qy * qy + qz * qz);
  if (qm > 0) {
    cp[0] = qx / qm, cp[1] = qy / qm, cp[2] = qz / qm;
  } else {
    cp[0] = 0, cp[1] = 0, cp[2] = 1;
  }
}

double NucleonFrame::across(double e, double px, double py, double pz) const {
  const double h = e - (eta[0] * px + eta[1] * py + eta[2] * pz) / (gam + 1);
  const double qx = px - eta[0] * h, qy = py - eta[1] * h, qz = pz - eta[2] * h;
  const double cx = cp[1] * qz - cp[2] * qy, cy = cp[2] * qx - cp[0] * qz,
               cz = cp[0] * qy - cp[1] * qx;
  return std::sqrt(cx * cx + cy * cy + cz * cz);
}

int definite_neutral_kaon(int& kshlng, double& rndksl) {
  ++kshlng;
  rndksl = kshlng % 2 == 1 ? flrndm() : 1 - rndksl;
  return rndksl < 0.5 ? 24 : 25;
}

int product_shell(double r) {
  const int i = currpt.iptcur;
  const Ncsfta& tb = ncsfta;
  const int isfhlp = std::min(nucge3.isfcol, nucgeo.isftaj(1, i));
  if (nucflg.lpnncl(i)) return isfhlp;
  if (isfhlp > tb.mcsfbn(i)) return 0;
  auto rin = [&](int s) { return pool_double(tb.isfrat(i) + s - 1); }; // inner radius of shell s
  if (rin(isfhlp) > r) {
    for (int s = isfhlp; s >= 1; --s)
      if (r >= rin(s)) return s;
  } else {
    for (int s = isfhlp; s <= tb.mcsfbn(i); ++s)
      if (rin(s + 1) > r) return s;
  }
  return 0;
}

int place_pair_product(int kp, bool first, int slot, double del, double tau, double m, double pmod,
                       double& decfre, double& taucms) {
  Parnuc& pn = parnuc;
  const Nucgeo& g = nucgeo;
  const Nucge2& g2 = nucge2;
  const Nucge3& g3 = nucge3;
  const Hadflg& hf = hadflg;
  const int r = first ? 1 : 2;
  const double dot =
      pn.pxnucl(kp) * hf.pxresj(r) + pn.pynucl(kp) * hf.pyresj(r) + pn.pznucl(kp) * hf.pzresj(r);
  int s = 0;
  if (first) {
    s = g3.isfcol;
    pn.xstnuc(kp) = g2.ximptr, pn.ystnuc(kp) = g2.yimptr, pn.zstnuc(kp) = g2.zimptr;
    pn.rstnuc(kp) = std::fabs(g2.rimptr);
    pn.rhnucl(kp, 1) = g3.rhonct(1), pn.rhnucl(kp, 2) = g3.rhonct(2);
  } else {
    s = g.isftaj(1, currpt.iptcur);
    pn.xstnuc(kp) = g.ximpcj(1, slot), pn.ystnuc(kp) = g.yimpcj(1, slot);
    pn.zstnuc(kp) = g.zimpcj(1, slot);
    pn.rstnuc(kp) = std::fabs(g.rimpcj(1, slot));
    pn.rhnucl(kp, 1) = g.rhoncj(1, 1, slot), pn.rhnucl(kp, 2) = g.rhoncj(2, 1, slot);
  }
  pn.isfnuc(kp) = s;
  // Both resonances displace their products by the projection of the resonance's path on the
  // product's direction (a length), or give them its decay time (a time).
  if (del > 0) {
    decfre = pmod > 0 ? dot * del / pmod : 0.0;
    taucms = -1;
  } else {
    decfre = -1;
    taucms = pmod > 0 ? dot * tau / (pmod * pmod) * m : -1.0;
  }
  return s;
}

ShellDensities shell_densities(int s, int mv) {
  ShellDensities d;
  if (s > mv) return d;
  const int i = currpt.iptcur;
  const Ncsfta& tb = ncsfta;
  d.rhp = pool_double(tb.isfrpp(i) + s), d.rhn = pool_double(tb.isfrnp(i) + s);
  d.rhop = pool_double(tb.isfrpt(i) + s), d.rhon = pool_double(tb.isfrnt(i) + s);
  d.rlp = pool_double(tb.isflpt(i) + s), d.rls = pool_double(tb.isflpt(i) + mv + s);
  return d;
}

bool light_product(int kp, double e, double m, double vcolcl, bool lsaloc, double vcousc,
                   double& couout) {
  Parnuc& pn = parnuc;
  pn.ennuc(kp) = e;
  const int q = part.ich(pn.kpnucl(kp));
  double ekefre = e - m;
  if (q != 0) {
    pn.ekfnuc(kp) = -q * vcolcl;
    ekefre -= pn.ekfnuc(kp);
    if (lsaloc) couout += vcousc;
  } else {
    pn.ekfnuc(kp) = -1e30;
  }
  return e <= m || ekefre <= 0 || (ekefre < 0.001 && !nucflg.lpnncl(currpt.iptcur));
}

bool nucleon_product(int kp, int inchlp, double ep, double m, double c, double bn, int s,
                     double vcolcl, double& potout, double& couout) {
  Parnuc& pn = parnuc;
  const int i = currpt.iptcur;
  const Ncsfta& tb = ncsfta;
  const double efabnc = ep - m - c + bn;
  if (efabnc <= nucgeo.defnuc(inchlp, i)) return false;
  const double v = vponuc(inchlp, efabnc, fekfnc(s, inchlp), vcolcl,
                          pool_double(tb.isfvet(i) + (inchlp - 1) * tb.mvsfbn(i) + s));
  potout -= v + c;
  couout += c;
  pn.ennuc(kp) = efabnc - v - bn + m;
  pn.ekfnuc(kp) = -v - bn;
  return true;
}

bool hadron_product(int kp, int code, int jptype, double m, double e, double c,
                    const ShellDensities& d, double vcolcl, const ProductLimits& lim, bool lsaloc,
                    double vcousc, double& potout, double& couout) {
  Parnuc& pn = parnuc;
  const int i = currpt.iptcur;
  const double ekefre = e - m - c;
  const bool real = !nucflg.lpnncl(i);
  double v = 0;
  bool refused = false;
  if (jptype == 2) {
    v = vpoanc(code, ekefre, d.rhop, d.rhon, vcolcl, d.rlp, d.rls);
    refused = ekefre <= lim.emnabc || ekefre > lim.efanmx;
  } else if (jptype == 3) {
    v = vpopio(cmpisg.kptojs(code), ekefre, d.rhp, d.rhn, vcolcl, d.rlp, d.rls);
    refused = ekefre <= lim.efpimn;
  } else if (jptype == 4 || jptype == -4) {
    v = vpokao(code, ekefre, d.rhp, d.rhn, vcolcl, d.rlp, d.rls);
    refused = ekefre <= lim.efmsmn + lim.efabex;
  } else if (jptype == 5 || jptype == -5) {
    v = vpokba(code, ekefre, d.rhp, d.rhn, vcolcl, d.rlp, d.rls);
    refused = ekefre <= lim.efmsmn || (ekefre < 0.02 + lim.efabex && real);
  } else if (jptype <= 8) {
    v = vpohyp(code, ekefre, d.rhp, d.rhn, vcolcl, d.rlp, d.rls);
    refused = ekefre <= lim.efhymn || (ekefre < 0.02 + lim.efabex && real);
  } else {
    v = vpoahy(code, ekefre, d.rhp, d.rhn, vcolcl, d.rlp, d.rls);
    refused = ekefre <= lim.efahmn || (ekefre < 0.02 + lim.efabex && real);
  }
  pn.ennuc(kp) = m + ekefre - v;
  pn.ekfnuc(kp) = -v - nucgeo.bnenrg(3, i);
  potout -= v + c;
  if (lsaloc) couout += vcousc;
  return refused || pn.ennuc(kp) <= m;
}

void momentum_to_energy(int kp, double m, double pmod) {
  Parnuc& pn = parnuc;
  const double pp = std::sqrt((pn.ennuc(kp) + m) * (pn.ennuc(kp) - m));
  const double f = pp / pmod;
  pn.pxnucl(kp) *= f, pn.pynucl(kp) *= f, pn.pznucl(kp) *= f;
  pn.pnucl(kp) = pp;
}

void product_formation(int kp, int kprnuc, double amkp, double rhonow, double pkptau, double ptrtau,
                       double tauhlp, double decfre, int kind, double harcor) {
  Parnuc& pn = parnuc;
  const int i = currpt.iptcur;
  const double tautau =
      rtaufr(kprnuc, amkp, rhonow, pkptau, pn.taufor, tauhlp, ptrtau, pn.amrsft, false);
  if (kind == 1) {
    pn.crrpap(kp) = 0, pn.crrpan(kp) = 100;
  } else {
    pn.crrpan(kp) = 0, pn.crrpap(kp) = 100;
  }
  pn.freepa(kp) = harcor;
  if (amkp <= 5e-16) amkp = pn.pnucl(kp);
  const double pk = pn.pnucl(kp);
  if (decfre > 5e-16) {
    pn.taufpa(kp) =
        pk > 0 ? ftexal(kprnuc, amkp, rhonow, pk, tauhlp, false) * amkp * decfre / pk : 0.0;
  } else {
    pn.taufpa(kp) = pk > 0 ? amkp * tautau / pk : 0.0;
  }
  pn.latauf(kp) = false;
  pn.ilinuc(kp, i) = nucgii.nuscin(i);
}

} // namespace voran
