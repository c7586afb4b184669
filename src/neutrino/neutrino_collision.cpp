// The neutrino collision handler of the intranuclear cascade: one neutrino interaction with the
// struck nucleon, generated in the nucleon's rest frame or taken from the external event, its
// products placed in the cascade with their potentials and Pauli blocking, the hole and the
// formation times recorded; any failure rejects the collision, and an internally generated one
// is then repeated on a new target.
#include <algorithm>
#include <cmath>

#include "cascade/cascade_services.hpp"
#include "cascade/collision_helpers.hpp"
#include "cascade/entry_standins.hpp"
#include "cascade/hadron_potentials.hpp"
#include "decay/decays.hpp"
#include "neutrino/channel_choice.hpp"
#include "neutrino/collision_products.hpp"
#include "nuclear/nucleon_potential.hpp"
#include "nuclear/pion_potential.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/auxpar.hpp"
#include "records/cmblnc.hpp"
#include "records/cmpisg.hpp"
#include "records/currpt.hpp"
#include "records/incpot.hpp"
#include "records/iounit.hpp"
#include "records/ncsfta.hpp"
#include "records/ndnicm.hpp"
#include "records/nikncm.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucpar.hpp"
#include "records/nucpot.hpp"
#include "records/parnuc.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"
#include "records/resonance_model.hpp"
#include "records/spcsmp.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

// Transverse momenta of the products to the hadronic axis, per parnuc entry.
double ptttra[parnucdim::mxnuc + 1];

struct Vec {
  double x = 0, y = 0, z = 0;
};

// Boost by Lorentz factor g and gamma*beta eta of (e, p).
void boost(double g, const Vec& eta, double& e, double& px, double& py, double& pz) {
  const double ep = eta.x * px + eta.y * py + eta.z * pz;
  const double h = ep / (1 + g) + e;
  e = g * e + ep;
  px += eta.x * h;
  py += eta.y * h;
  pz += eta.z * h;
}

} // namespace

void nuncln(int& ikpmx, int& krflin, double /*wee*/, double& erecmn, bool& lbimpc, int& icycl,
            int& nhole, int& nprot, int& nneut, int& npro0, int& nneu0, bool& ltrnxt, bool lntape) {
  const int ip = currpt.iptcur;
  Parnuc& pn = parnuc;
  Nucgeo& g = nucgeo;
  Nucge2& g2 = nucge2;
  Nucge3& g3 = nucge3;
  Ndnicm& d = ndnicm;
  Nucpar& nu = nucpar;
  Resnuc& rn = resnuc;
  Hadflg& hf = hadflg;
  const Ncsfta& t = ncsfta;
  if (g3.ievpre == -1) pstfdm(g3.isfcol);
  ltrnxt = false;
  const int npncld = pn.npnuc;
  const int isfsav = g3.isfcol;
  double emnabc = 0.005, efmsmn = 0, efhymn = 0, efahmn = 0;
  int nproac = 0, nneuac = 0;
  const int kused = g.knucij(1, ip);
  nnucac(nproac, nneuac, &kused, 1, emnabc, efmsmn, efhymn, efahmn);
  if (!nucflg.lnusct) flabrt("NUNCLN", " STOP:NUNCLN-NOT-LNUSCT");
  nucflg.lnusct = false;
  auto reject = [&] {
    pn.npnuc = npncld;
    ltrnxt = true;
    cmblnc.lnupau = d.nuclid >= 0;
    spcsmp.lspcrs = d.nuclid >= 0 ? spcsmp.lspcsm : false;
  };
  const int ktargt = g.knucij(1, ip);
  const double amtg = part.am(ktargt);
  const double gamcms = (g.ekferj(1, ip) + amtg) / amtg;
  const Vec eta{g.pxferj(1, ip) / amtg, g.pyferj(1, ip) / amtg, g.pzferj(1, ip) / amtg};
  hf.jresoj(1) = hf.jresoj(2) = 0;
  hf.nreso1 = hf.nreso2 = 0;
  // The projectile, like the cascade list, is a hadron-table index.
  const int kprjct = g3.kprin;
  const double amproj = part.am(kprjct);
  double umo = 0;
  bool lsmpan = true;
  double sinth0 = 0, costh0 = 1, sinph0 = 0, cosph0 = 1;
  if (!lntape) {
    d.lnitdc = false;
    d.nnitdc = 0;
    const double etproj = amproj + g2.ekewll;
    rn.pxres = g2.pxproj + g.pxferj(1, ip);
    rn.pyres = g2.pyproj + g.pyferj(1, ip);
    rn.pzres = g2.pzproj + g.pzferj(1, ip);
    rn.eres = etproj + g.ekferj(1, ip) + amtg;
    rn.ptres2 = rn.pxres * rn.pxres + rn.pyres * rn.pyres + rn.pzres * rn.pzres;
    rn.ptres = std::sqrt(rn.ptres2);
    umo = std::sqrt((rn.eres - rn.ptres) * (rn.eres + rn.ptres));
    const double ep = eta.x * g2.pxproj + eta.y * g2.pyproj + eta.z * g2.pzproj;
    const double elabpr = gamcms * etproj - ep;
    const double phelp = etproj - ep / (gamcms + 1);
    const double px = g2.pxproj - eta.x * phelp, py = g2.pyproj - eta.y * phelp,
                 pz = g2.pzproj - eta.z * phelp;
    const double pl = std::sqrt(px * px + py * py + pz * pz);
    if (!(pl > 0)) {
      reject();
      return;
    }
    nuncsc(kprjct, ktargt, elabpr, px / pl, py / pl, pz / pl, true, false);
    if (d.ncdcsc < 1) {
      reject();
      return;
    }
    // A Delta(1232) of the resonance channel decays here unless resonances re-interact.
    const int kd = d.ncdcsc == 2 ? d.kncdcs(2) : 0;
    const bool delta = (kd >= 53 && kd <= 56) || (kd >= 67 && kd <= 70);
    if (nikncm.idnikn == 2 && delta && !nucflg.lrsrei) {
      const double r = flrndm();
      int kn = 0, kpi = 0;
      switch (kd) {
      case 53: kn = 1, kpi = 13; break;
      case 54: r < 2.0 / 3 ? (kn = 1, kpi = 23) : (kn = 8, kpi = 13); break;
      case 55: r < 2.0 / 3 ? (kn = 8, kpi = 23) : (kn = 1, kpi = 14); break;
      case 56: kn = 8, kpi = 14; break;
      default: flabrt("NUNCLN", "UNKNOWN DELTA");
      }
      const double e = d.etndni(2);
      const double p = std::sqrt(d.pxndni(2) * d.pxndni(2) + d.pyndni(2) * d.pyndni(2) +
                                 d.pzndni(2) * d.pzndni(2));
      const double w = std::sqrt(std::max(0.0, (e - p) * (e + p)));
      hf.jresoj(1) = kd;
      hf.pxresj(1) = d.pxndni(2);
      hf.pyresj(1) = d.pyndni(2);
      hf.pzresj(1) = d.pzndni(2);
      hf.eresoj(1) = e;
      hf.gresoj(1) = part.ga(kd);
      hf.aresoj(1) = w;
      hf.nreso1 = 2;
      const double am2[2] = {part.am(kn), part.am(kpi)};
      double ek[2], pt[2], cx[2], cy[2], cz[2];
      const double tx = p > 0 ? d.pxndni(2) / p : 0, ty = p > 0 ? d.pyndni(2) / p : 0,
                   tz = p > 0 ? d.pzndni(2) / p : 1;
      gnbdcy(w, p, e - w, tx, ty, tz, 2, am2, ek, pt, cx, cy, cz, false);
      const int codes[2] = {kn, kpi};
      for (int k = 0; k < 2; ++k) {
        const int i = 2 + k;
        d.kncdcs(i) = codes[k];
        d.amndni(i) = am2[k];
        d.etndni(i) = ek[k] + am2[k];
        d.pxndni(i) = pt[k] * cx[k];
        d.pyndni(i) = pt[k] * cy[k];
        d.pzndni(i) = pt[k] * cz[k];
        d.irndni(i) = 0;
      }
      d.ncdcsc = 3;
    }
  } else {
    umo = std::sqrt((2 * d.etndni(0) + amtg) * amtg);
    const double s2 = g2.cximpc * g2.cximpc + g2.cyimpc * g2.cyimpc;
    lsmpan = s2 < 2.5e-31;
    if (!lsmpan) {
      sinth0 = std::sqrt(s2);
      cosph0 = g2.cximpc / sinth0;
      sinph0 = g2.cyimpc / sinth0;
      costh0 = g2.czimpc;
    }
    nikncm.npfink = nikncm.npfonk = 0;
  }
  // Transfer into the collision list and classification.
  int izaft = part.ich(kprjct) + rn.ichtar;
  int iaaft = part.ibar(kprjct) + rn.ibtar;
  int kleptn = 0;
  double eh = 0, pxh = 0, pyh = 0, pzh = 0;
  const int nprod = d.ncdcsc;
  if (nprod > Nucpar::mxnu) flabrt("NUNCLN", "PRODUCT LIST NUCPAR FULL");
  for (int k = 1; k <= nprod; ++k) {
    const int code = d.kncdcs(k);
    const int type = part.iptype(part.kptoip(code));
    if (type == 0) {
      izaft -= part.ich(code);
      iaaft -= part.ibar(code);
      if (kleptn == 0) kleptn = k;
    } else if ((type == 1 || type == 3) && d.etndni(k) - d.amndni(k) > 200000) {
      reject();
      return;
    }
    nu.hepnu(k) = d.etndni(k);
    double px = d.pxndni(k), py = d.pyndni(k), pz = d.pzndni(k);
    if (lntape) {
      if (lsmpan) {
        pz *= g2.czimpc;
      } else {
        const double x = px, y = py, z = pz;
        px = cosph0 * costh0 * x + sinph0 * costh0 * y - sinth0 * z;
        py = cosph0 * y - sinph0 * x;
        pz = cosph0 * sinth0 * x + sinph0 * sinth0 * y + costh0 * z;
      }
    }
    nu.pxnu(k) = px;
    nu.pynu(k) = py;
    nu.pznu(k) = pz;
    if (k != kleptn) {
      eh += nu.hepnu(k);
      pxh += px;
      pyh += py;
      pzh += pz;
    }
    nu.nrenu(k) = code;
    nu.infonu(k) = 0;
    nu.amnu(k) = d.amndni(k);
    chncpr.annu(k) = chpart.aname(code);
    nu.ichnu(k) = part.ich(code);
    nu.ibarnu(k) = part.ibar(code);
    nu.ichnnu(1, k) = d.irndni(k);
  }
  (void)eh;
  double ptprod[Nucpar::mxnu + 1];
  {
    const double ph = std::sqrt(pxh * pxh + pyh * pyh + pzh * pzh);
    for (int k = 1; k <= nprod; ++k) {
      if (ph > 0) {
        const double ax = pxh / ph, ay = pyh / ph, az = pzh / ph;
        const double cx = nu.pynu(k) * az - nu.pznu(k) * ay, cy = nu.pznu(k) * ax - nu.pxnu(k) * az,
                     cz = nu.pxnu(k) * ay - nu.pynu(k) * ax;
        ptprod[k] = std::sqrt(cx * cx + cy * cy + cz * cz);
      } else {
        ptprod[k] = 0;
      }
    }
  }
  const bool lqelst = nprod == 2;
  const bool lresnc = nprod == 3;
  int klepnu = 0, knucln = 0;
  double anuncl = 0, anulen = 1e30;
  if (lqelst) {
    const QuasiElasticPair qe = quasi_elastic_pair(amtg);
    knucln = qe.knucln;
    klepnu = qe.klepnu;
    anuncl = qe.qtrns0;
    anulen = qe.anulen;
    if (qe.qtrns0 > 1000) {
      reject();
      return;
    }
  }
  const double qnusct = reaction_q_value(iaaft, izaft);
  if (lntape) {
    // The projectile is redefined so that the event's invariant mass holds on the moving
    // struck nucleon.
    const double p0 = std::sqrt(d.pxndni(0) * d.pxndni(0) + d.pyndni(0) * d.pyndni(0) +
                                d.pzndni(0) * d.pzndni(0));
    const double nx = d.pxndni(0) / p0, ny = d.pyndni(0) / p0, nz = d.pzndni(0) / p0;
    if (std::abs(g2.cximpc - nx) > 2e-15 || std::abs(g2.cyimpc - ny) > 2e-15 ||
        std::abs(g2.czimpc - nz) > 2e-15) {
      rt::write_l(iounit::lunout, " STOP:NUNCLN-LRTSEC-NOT-YET-IMPLEMENTED");
      rt::stop_error(" STOP:NUNCLN-LRTSEC-NOT-YET-IMPLEMENTED");
    }
    const double ef = amtg + g.ekferj(1, ip);
    const double npf = nx * g.pxferj(1, ip) + ny * g.pyferj(1, ip) + nz * g.pzferj(1, ip);
    const double ettape = 0.5 * (umo - amtg) * (umo + amtg) / (ef - npf) - g2.vprwll;
    const double pttape = std::sqrt(std::max(0.0, (ettape - amproj) * (ettape + amproj)));
    Cmblnc& c = cmblnc;
    c.pttot = pttape;
    c.pxttot = nx * pttape;
    c.pyttot = ny * pttape;
    c.pzttot = nz * pttape;
    c.ettot = ettape + rn.amntar;
    pn.ekori = ettape;
    pn.ptori = pttape;
    pn.pxori = nx * pttape;
    pn.pyori = ny * pttape;
    pn.pzori = nz * pttape;
    g2.ekecon = ettape;
    g2.ekewll = ettape + g2.vprwll;
    g2.pprwll = std::sqrt((2 * amproj + g2.ekewll) * g2.ekewll);
    g2.pxproj = nx * g2.pprwll;
    g2.pyproj = ny * g2.pprwll;
    g2.pzproj = nz * g2.pprwll;
    rn.pxres = g2.pxproj + g.pxferj(1, ip);
    rn.pyres = g2.pyproj + g.pyferj(1, ip);
    rn.pzres = g2.pzproj + g.pzferj(1, ip);
    rn.eres = g2.ekewll + ef + amproj;
    rn.ptres2 = rn.pxres * rn.pxres + rn.pyres * rn.pyres + rn.pzres * rn.pzres;
  }
  erecmn = 0;
  // Potentials at the collision point.
  if (lbimpc) remember_impact_medium();
  const CollisionPotentials cp = collision_potentials(kprjct, ktargt, lqelst);
  g2.potinc = cp.vprncl + cp.vtrncl;
  int issu = heavy_quarks(kprjct);
  const Nikncm& kn = nikncm;
  // A struck quark that changed flavour leaves its partner's flavour to the hadrons: the
  // flavour quantum number of the quark that went in less that of the quark that came out
  // (strangeness and beauty count -1 for the quark, charm and top +1; antiquarks the opposite).
  // Only deep-inelastic and charm events set the partons; other channels keep those of an
  // earlier event in the record.
  if (kn.idnikn >= 3 && kn.npfink != kn.npfonk) {
    auto iqschr = [](int f) {
      const int q = f > 6 ? 6 - f : f;
      static constexpr int flavour[7] = {0, 0, 0, -1, 1, -1, 1};
      const int a = q < 0 ? -q : q;
      return a <= 6 ? (q < 0 ? -flavour[a] : flavour[a]) : 0;
    };
    issu += iqschr(kn.npfink) - iqschr(kn.npfonk);
  }
  const bool lcharm = kn.npfink % 6 == 4 || kn.npfonk % 6 == 4;
  if (lntape) {
    // The external event, given along the neutrino, turned onto the projectile's direction in
    // the struck nucleon's rest frame.
    rn.ptres = std::sqrt(rn.ptres2);
    umo = std::sqrt((rn.eres - rn.ptres) * (rn.eres + rn.ptres));
    const double etproj = amproj + g2.ekewll;
    const double ep = eta.x * g2.pxproj + eta.y * g2.pyproj + eta.z * g2.pzproj;
    const double phelp = etproj - ep / (gamcms + 1);
    const double px = g2.pxproj - eta.x * phelp, py = g2.pyproj - eta.y * phelp,
                 pz = g2.pzproj - eta.z * phelp;
    const double pl = std::sqrt(px * px + py * py + pz * pz);
    const double s2 = pl > 0 ? (px * px + py * py) / (pl * pl) : 0.0;
    for (int k = 1; k <= nprod; ++k) {
      if (s2 < 2.5e-31) {
        nu.pznu(k) *= pl > 0 ? pz / pl : 1.0;
      } else {
        const double st = std::sqrt(s2), ct = pz / pl, cf = px / (pl * st), sf = py / (pl * st);
        const double ux = nu.pxnu(k), uy = nu.pynu(k), uz = nu.pznu(k);
        nu.pxnu(k) = cf * ct * ux - sf * uy + st * cf * uz;
        nu.pynu(k) = sf * ct * ux + cf * uy + st * sf * uz;
        nu.pznu(k) = ct * uz - st * ux;
      }
    }
    if (kleptn > 0) {
      const double e = nu.hepnu(kleptn), m = nu.amnu(kleptn), q = nu.ichnu(kleptn);
      const double p =
          std::sqrt(nu.pxnu(kleptn) * nu.pxnu(kleptn) + nu.pynu(kleptn) * nu.pynu(kleptn) +
                    nu.pznu(kleptn) * nu.pznu(kleptn));
      if (m > 0 && p > 0) {
        d.po0lpt = q * p / m;
        d.pollpt(1) = q * (e / m) * nu.pxnu(kleptn) / p;
        d.pollpt(2) = q * (e / m) * nu.pynu(kleptn) / p;
        d.pollpt(3) = q * (e / m) * nu.pznu(kleptn) / p;
      } else {
        d.po0lpt = d.pollpt(1) = d.pollpt(2) = d.pollpt(3) = 0;
      }
    }
  }
  for (int k = 1; k <= nprod; ++k)
    boost(gamcms, eta, nu.hepnu(k), nu.pxnu(k), nu.pynu(k), nu.pznu(k));
  if (kleptn > 0) {
    double p0 = d.po0lpt, px = d.pollpt(1), py = d.pollpt(2), pz = d.pollpt(3);
    boost(gamcms, eta, p0, px, py, pz);
    d.po0lpt = p0;
    d.pollpt(1) = px;
    d.pollpt(2) = py;
    d.pollpt(3) = pz;
    const double e = nu.hepnu(kleptn), m = nu.amnu(kleptn);
    const double lx = nu.pxnu(kleptn), ly = nu.pynu(kleptn), lz = nu.pznu(kleptn);
    const double pl = std::sqrt(lx * lx + ly * ly + lz * lz);
    if (pl > 0 && e + m > 0) {
      const double f = p0 / (e + m);
      d.polprl = ((px - lx * f) * lx + (py - ly * f) * ly + (pz - lz * f) * lz) / pl;
    }
  }
  if (part.ibar(kprjct) == 0) hf.jresoj(1) = hf.jresoj(2) = 0;
  hf.nreso1 = nprod;
  bool lrshnc = false;
  // The production point and its shell.
  ProductionPoint pp = production_point();
  const double declen = lqelst ? pp.half : (lresnc ? std::max(pp.half, 0.875) : -1.0);
  production_shell(pp);
  const int isfprd = pp.isfprd;
  const int iscl = std::clamp(isfprd, 1, std::max(1, t.mcsfbn(ip)));
  const double vcolcl = shell_table(iscl, t.isfcot(ip));
  double bndsum = 0, amoutg = 0;
  double ekesum = 0;
  double vcousc[Nucpar::mxnu + 1];
  int imotrs[Nucpar::mxnu + 1];
  int kshlng = 0;
  double rk0 = 0;
  int iccu = part.ich(kprjct) + part.ich(ktargt);
  int ibbu = part.ibar(kprjct) + part.ibar(ktargt);
  if (cascade_list_full("NUNCLN", nprod)) return reject();
  int j = 0;
  const int klep0 = klepnu, knuc0 = knucln;
  for (int k = nprod; k >= 1; --k) {
    ++j;
    imotrs[j] = nu.ichnnu(1, k);
    int code = nu.nrenu(k);
    const int type = part.iptype(part.kptoip(code));
    if (type == -4) {
      // Neutral kaons of one collision come as K0 and anti-K0 in turn.
      ++kshlng;
      rk0 = kshlng % 2 == 1 ? flrndm() : 1 - rk0;
      code = rk0 < 0.5 ? 24 : 25;
      nu.nrenu(k) = code;
    }
    iccu -= part.ich(code);
    ibbu -= part.ibar(code);
    issu -= heavy_quarks(code);
    amoutg += nu.amnu(k);
    const int kp = ++pn.npnuc;
    if (k == klep0) klepnu = kp;
    if (k == knuc0) knucln = kp;
    // A product the cascade cannot list (a resonance without a particle code) cannot be
    // followed: the collision is not made.
    if (part.kptoip(code) == 0) {
      reject();
      return;
    }
    pn.kpnucl(kp) = code;
    pn.kionpr(kp) = 0;
    pn.krsnce(kp) = 0;
    pn.ennuc(kp) = nu.hepnu(k);
    pn.pxnucl(kp) = nu.pxnu(k);
    pn.pynucl(kp) = nu.pynu(k);
    pn.pznucl(kp) = nu.pznu(k);
    pn.krfnuc(kp) = krflin + 1;
    ptttra[kp] = ptprod[k];
    vcousc[j] = -part.ich(code) * vcolcl;
    const double tkin = nu.hepnu(k) - nu.amnu(k);
    if (type != 0) ekesum += tkin;
    if (type == 1) bndsum += g.bnenrg(code == 1 ? 1 : 2, ip);
    if (type == 2) lrshnc = tkin < 5e-16;
    if (type == 5 || type >= 6)
      lrshnc = !nucflg.lpnncl(ip) && tkin < std::max(0.01, vcousc[j] + 0.003);
  }
  if (lrshnc) {
    reject();
    return;
  }
  if ((issu != 0 && kn.idnikn != 4 && !lcharm) || iccu != 0 || ibbu != 0) {
    rt::write_l(iounit::lunout, " *** NUNCLN: Issu,Iccu,Ibbu", issu, iccu, ibbu);
    rt::write_l(iounit::lunerr, " *** NUNCLN: Issu,Iccu,Ibbu", issu, iccu, ibbu);
  }
  if (cp.lrmnow && knucln > 0 && klepnu > 0) {
    const double dexpfc = 1 / (1 + cp.dvtdet);
    const double deorig = pn.ennuc(knucln) - part.am(pn.kpnucl(knucln)) - g.ekfimj(1, ip);
    pn.ennuc(knucln) += (dexpfc - 1) * deorig;
    pn.ennuc(klepnu) -= (dexpfc - 1) * deorig;
  }
  const double bndinc = g.bnenrg(cp.itfrmi, ip);
  g2.potinc = bndsum - bndinc + g2.potinc - qnusct;
  g2.potout = 0;
  // Products of only leptons and photons at rest leave no kinetic energy to take the
  // potential from: the collision cannot be made.
  if (!(ekesum != 0)) {
    reject();
    return;
  }
  const double potfac = g2.potinc / ekesum;
  const bool in_nucleus = !nucflg.lpnncl(ip);
  double rhploc = 0, rhnloc = 0, rlploc = 0, rlsloc = 0;
  if (isfprd >= 1 && isfprd <= t.mvsfbn(ip)) {
    rhploc = shell_table(isfprd, t.isfrpp(ip));
    rhnloc = shell_table(isfprd, t.isfrnp(ip));
    rlploc = shell_table(isfprd, t.isflpt(ip));
    rlsloc = shell_table(isfprd, t.mvsfbn(ip) + t.isflpt(ip));
  }
  for (int kp = npncld + 1; kp <= pn.npnuc; ++kp) {
    const int jj = kp - npncld;
    const int code = pn.kpnucl(kp);
    const double m = part.am(code);
    const int type = part.iptype(part.kptoip(code));
    pn.xstnuc(kp) = pp.x;
    pn.ystnuc(kp) = pp.y;
    pn.zstnuc(kp) = pp.z;
    pn.rstnuc(kp) = pp.r;
    pn.isfnuc(kp) = isfprd;
    pn.rhnucl(kp, 1) = pp.rhoprd[0];
    pn.rhnucl(kp, 2) = pp.rhoprd[1];
    double& e = pn.ennuc(kp);
    auto rescale = [&](double enew) {
      const double p = std::sqrt(pn.pxnucl(kp) * pn.pxnucl(kp) + pn.pynucl(kp) * pn.pynucl(kp) +
                                 pn.pznucl(kp) * pn.pznucl(kp));
      const double q = std::sqrt(std::max(0.0, (enew - m) * (enew + m)));
      if (p > 0) {
        pn.pxnucl(kp) *= q / p;
        pn.pynucl(kp) *= q / p;
        pn.pznucl(kp) *= q / p;
      }
      pn.pnucl(kp) = q;
      e = enew;
    };
    pn.pnucl(kp) = std::sqrt(pn.pxnucl(kp) * pn.pxnucl(kp) + pn.pynucl(kp) * pn.pynucl(kp) +
                             pn.pznucl(kp) * pn.pznucl(kp));
    if (type == 0) {
      if (cp.lrmnow && kp == klepnu) rescale(e);
      const double ekef = e - vcousc[jj] - m;
      if (!(e > m) || !(ekef > 0) || (in_nucleus && ekef < 0.001)) {
        reject();
        return;
      }
      pn.ekfnuc(kp) = part.ich(code) != 0 ? vcousc[jj] : -1e30;
      pn.bstnuc(kp) = 0;
      continue;
    }
    const double tp = e - (e - m) * potfac - m - vcousc[jj];
    double v = 0;
    int inchlp = 3;
    bool bad = false;
    if (type == 1) {
      inchlp = code / 8 + 1;
      const double efabnc = tp + g.bnenrg(inchlp, ip);
      if (efabnc <= g.defnuc(inchlp, ip)) {
        reject(); // Pauli blocked
        return;
      }
      const double ekfloc = fekfnc(iscl, inchlp);
      const double rtmloc = shell_table(iscl, (inchlp - 1) * t.mvsfbn(ip) + t.isfvet(ip));
      v = vponuc(inchlp, efabnc, ekfloc, vcolcl, rtmloc);
    } else if (type == 2) {
      v = vpoanc(code, tp, rhploc, rhnloc, vcolcl, rlploc, rlsloc);
      bad = tp <= emnabc;
    } else if (type == 3) {
      v = vpopio(cmpisg.kptojs(std::clamp(code, 1, 23)), tp, rhploc, rhnloc, vcolcl, rlploc,
                 rlsloc);
      bad = tp <= efmsmn;
    } else if (type == 4 || type == -4) {
      v = vpokao(code, tp, rhploc, rhnloc, vcolcl, rlploc, rlsloc);
      bad = tp <= efmsmn;
    } else if (type == 5) {
      v = vpokba(code, tp, rhploc, rhnloc, vcolcl, rlploc, rlsloc);
      bad = tp <= efmsmn || (in_nucleus && tp < 0.02);
    } else if (type >= 6 && type <= 8) {
      v = vpohyp(code, tp, rhploc, rhnloc, vcolcl, rlploc, rlsloc);
      bad = tp <= efhymn || (in_nucleus && tp < 0.02);
    } else {
      v = vpoahy(code, tp, rhploc, rhnloc, vcolcl, rlploc, rlsloc);
      bad = tp <= efahmn || (in_nucleus && tp < 0.02);
    }
    const double enew = m + tp - v;
    if (bad || !(enew > m)) {
      reject();
      return;
    }
    g2.potout -= v + vcousc[jj];
    rescale(enew);
    pn.ekfnuc(kp) = -v - g.bnenrg(inchlp, ip);
    pn.bstnuc(kp) = g.bnenrg(inchlp, ip);
  }
  // The accepted collision: hole, formation times and configuration.
  const int n = record_collision(ikpmx, lbimpc, icycl, nhole, amoutg, amproj, "NUNCLN");
  int itauld = -1;
  const Cmsres& cr = cmsres;
  for (int kp = npncld + 1; kp <= pn.npnuc; ++kp) {
    const int jj = kp - npncld;
    const int code = pn.kpnucl(kp);
    double amkp = part.am(code);
    int kprnuc = code;
    double taucms = -1;
    if (lqelst) {
      const bool lepton = kp == klepnu;
      taucms = quasi_elastic_formation(lepton, lepton ? anulen : anuncl, pn.pnucl(kp), amkp, amproj,
                                       amtg);
      kprnuc = lepton ? code : -code;
    } else {
      const int jmot = imotrs[jj];
      int itau = 1;
      if (jmot > 0 && nucflg.lresft) {
        itau = 1000 * jmot;
        amkp = cr.amr(jmot);
        if (std::abs(cr.amr(jmot) - part.am(code)) < 2e-15 * cr.amr(jmot)) amkp = part.am(code);
      }
      kprnuc = itau != itauld ? code : -code;
      itauld = itau;
      taucms = -1;
    }
    form_product(kp, n, kprnuc, amkp, taucms, declen, ptttra[kp], true);
  }
  finish_accepted(icycl, nhole, nprot, nneut, npro0, nneu0, lbimpc, ltrnxt, isfsav);
}

} // namespace voran
