// The charged-lepton collision handler of the intranuclear cascade: a lepton scatters
// quasi-elastically on the struck nucleon, the lepton and the recoil nucleon enter the cascade
// with their Coulomb and nuclear potentials (the Coulomb energy of the initial pair carried over
// to the charged products), Pauli blocking of the nucleon, the hole and the formation times.
#include <algorithm>
#include <cmath>

#include "cascade/cascade_services.hpp"
#include "cascade/collision_helpers.hpp"
#include "cascade/entry_standins.hpp"
#include "neutrino/collision_products.hpp"
#include "neutrino/lepton_nucleon.hpp"
#include "nuclear/nucleon_potential.hpp"
#include "numerics/flabrt.hpp"
#include "records/currpt.hpp"
#include "records/incpot.hpp"
#include "records/iounit.hpp"
#include "records/likncm.hpp"
#include "records/ncsfta.hpp"
#include "records/ndnicm.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucpar.hpp"
#include "records/parnuc.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"
#include "records/resonance_model.hpp"
#include "runtime/io.hpp"

namespace voran {

void lpncln(int& ikpmx, int& krflin, double /*wee*/, double& erecmn, bool& lbimpc, int& icycl,
            int& nhole, int& nprot, int& nneut, int& npro0, int& nneu0, bool& ltrnxt) {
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
  if (!nucflg.llpsct) flabrt("LPNCLN", " STOP:LPNCLN-NOT-LLPSCT");
  nucflg.llpsct = false;
  d.nuclid = 0;
  d.nnitdc = 0;
  hf.jresoj(1) = hf.jresoj(2) = 0;
  hf.nreso1 = hf.nreso2 = 0;
  auto reject = [&] {
    pn.npnuc = npncld;
    ltrnxt = true;
  };
  // The lepton in the rest frame of the struck nucleon.
  // The projectile, like the cascade list, is a hadron-table index.
  const int kprjct = g3.kprin;
  const double aml = part.am(kprjct);
  const double etproj = aml + g2.ekewll;
  const int ktargt = g.knucij(1, ip);
  const double amtg = part.am(ktargt);
  const double ekferm = g.ekferj(1, ip);
  const double pfx = g.pxferj(1, ip), pfy = g.pyferj(1, ip), pfz = g.pzferj(1, ip);
  rn.pxres = g2.pxproj + pfx;
  rn.pyres = g2.pyproj + pfy;
  rn.pzres = g2.pzproj + pfz;
  rn.eres = etproj + ekferm + amtg;
  rn.ptres2 = rn.pxres * rn.pxres + rn.pyres * rn.pyres + rn.pzres * rn.pzres;
  rn.ptres = std::sqrt(rn.ptres2);
  const double gam = (ekferm + amtg) / amtg;
  const double ex = pfx / amtg, ey = pfy / amtg, ez = pfz / amtg;
  const double etapcm = ex * g2.pxproj + ey * g2.pyproj + ez * g2.pzproj;
  const double elabpr = gam * etproj - etapcm;
  const double phelp = etproj - etapcm / (gam + 1);
  const double plx = g2.pxproj - ex * phelp, ply = g2.pyproj - ey * phelp,
               plz = g2.pzproj - ez * phelp;
  const double plabb = std::sqrt(plx * plx + ply * ply + plz * plz);
  if (!(plabb > 0)) {
    reject();
    return;
  }
  bool llprej = false;
  lpncsc(kprjct, ktargt, elabpr - aml, plabb, plx / plabb, ply / plabb, plz / plabb, true, false,
         llprej);
  if (d.ncdcsc <= 0 || llprej) {
    reject();
    return;
  }
  // Transfer into the collision list.
  int izaft = part.ich(kprjct) + rn.ichtar;
  int iaaft = part.ibar(kprjct) + rn.ibtar;
  int kleptn = 0;
  double pxh = 0, pyh = 0, pzh = 0;
  const int nprod = d.ncdcsc;
  for (int k = 1; k <= nprod; ++k) {
    const int code = d.kncdcs(k);
    const int type = part.iptype(part.kptoip(code));
    if (type == 0) {
      izaft -= part.ich(code);
      iaaft -= part.ibar(code);
      if (kleptn == 0) kleptn = k;
    } else if (type == 1 && d.etndni(k) - part.am(code) > 800) {
      reject();
      return;
    }
    nu.hepnu(k) = d.etndni(k);
    nu.pxnu(k) = d.pxndni(k);
    nu.pynu(k) = d.pyndni(k);
    nu.pznu(k) = d.pzndni(k);
    nu.amnu(k) = part.am(code);
    chncpr.annu(k) = chpart.aname(code);
    nu.ichnu(k) = part.ich(code);
    nu.ibarnu(k) = part.ibar(code);
    nu.nrenu(k) = code;
    nu.infonu(k) = 0;
    if (k != kleptn) {
      pxh += nu.pxnu(k);
      pyh += nu.pynu(k);
      pzh += nu.pznu(k);
    }
  }
  double ptprod[3] = {0, 0, 0};
  const double ph = std::sqrt(pxh * pxh + pyh * pyh + pzh * pzh);
  for (int k = 1; k <= nprod && k <= 2; ++k) {
    if (!(ph > 0)) continue;
    const double ax = pxh / ph, ay = pyh / ph, az = pzh / ph;
    const double cx = nu.pynu(k) * az - nu.pznu(k) * ay, cy = nu.pznu(k) * ax - nu.pxnu(k) * az,
                 cz = nu.pxnu(k) * ay - nu.pynu(k) * ax;
    ptprod[k] = std::sqrt(cx * cx + cy * cy + cz * cz);
  }
  // Two-body classification.
  const QuasiElasticPair qe = quasi_elastic_pair(amtg);
  int knucln = qe.knucln, klepnu = qe.klepnu;
  const double anuncl = qe.qtrns0, anulen = qe.anulen;
  if (qe.qtrns0 > 700) {
    reject();
    return;
  }
  // Q-value and the potentials at the collision point.
  const double qlpsct = reaction_q_value(iaaft, izaft);
  erecmn = 0;
  if (lbimpc) remember_impact_medium();
  const CollisionPotentials cp = collision_potentials(kprjct, ktargt, true);
  const double couinc = cp.vctrgi + cp.vcprji;
  g2.potinc = cp.vprncl + cp.vtrncl;
  int issu = heavy_quarks(kprjct);
  // Into the nucleus frame.
  for (int k = 1; k <= nprod; ++k) {
    const double ep = ex * nu.pxnu(k) + ey * nu.pynu(k) + ez * nu.pznu(k);
    const double h = ep / (1 + gam) + nu.hepnu(k);
    nu.hepnu(k) = gam * nu.hepnu(k) + ep;
    nu.pxnu(k) += ex * h;
    nu.pynu(k) += ey * h;
    nu.pznu(k) += ez * h;
  }
  hf.nreso1 = nprod;
  ProductionPoint pp = production_point();
  const double declen = pp.half;
  int iccu = part.ich(kprjct) + part.ich(ktargt);
  int ibbu = part.ibar(kprjct) + part.ibar(ktargt);
  if (!production_shell(pp)) flabrt("LPNCLN", "LPNCLN_2000");
  const int isfprd = pp.isfprd;
  const double vcolcl = shell_table(std::clamp(isfprd, 1, std::max(1, t.mcsfbn(ip))), t.isfcot(ip));
  if (cascade_list_full("LPNCLN", nprod)) return reject();
  double vcousc[3] = {0, 0, 0}, ekesum = 0, bndsum = 0, amoutg = 0, couout = 0;
  int nchre1 = 0;
  double ptttra[3] = {0, 0, 0};
  int j = 0;
  const int klep0 = klepnu, knuc0 = knucln;
  for (int k = nprod; k >= 1; --k) {
    ++j;
    const int code = nu.nrenu(k);
    iccu -= part.ich(code);
    ibbu -= part.ibar(code);
    issu -= heavy_quarks(code);
    amoutg += nu.amnu(k);
    const int kp = ++pn.npnuc;
    if (k == klep0) klepnu = kp;
    if (k == knuc0) knucln = kp;
    pn.kpnucl(kp) = code;
    pn.krsnce(kp) = 0;
    pn.kionpr(kp) = 0;
    pn.krfnuc(kp) = krflin + 1;
    pn.ennuc(kp) = nu.hepnu(k);
    pn.pxnucl(kp) = nu.pxnu(k);
    pn.pynucl(kp) = nu.pynu(k);
    pn.pznucl(kp) = nu.pznu(k);
    ptttra[j] = ptprod[k];
    vcousc[j] = -part.ich(code) * vcolcl;
    nchre1 += std::abs(part.ich(code));
    couout += vcousc[j];
    if (part.iptype(part.kptoip(code)) == 1) {
      ekesum += nu.hepnu(k) - nu.amnu(k);
      bndsum += g.bnenrg(code == 1 ? 1 : 2, ip);
    }
  }
  // The Coulomb energy of the lepton and the struck nucleon is shared among the charged
  // products in proportion to their charges.
  if (std::abs(couout - couinc) > 5e-16 && nchre1 > 0)
    for (int jj = 1; jj <= j; ++jj)
      vcousc[jj] += std::abs(part.ich(pn.kpnucl(npncld + jj))) * (couinc - couout) / nchre1;
  if ((issu != 0 && likncm.idlikn != 4) || iccu != 0 || ibbu != 0) {
    rt::write_l(iounit::lunout, " *** LPNCLN: Issu,Iccu,Ibbu", issu, iccu, ibbu);
    rt::write_l(iounit::lunerr, " *** LPNCLN: Issu,Iccu,Ibbu", issu, iccu, ibbu);
  }
  if (cp.lrmnow) {
    const double dexpfc = 1 / (1 + cp.dvtdet);
    const double deorig = pn.ennuc(knucln) - amtg - g.ekfimj(1, ip);
    const double deaftr = dexpfc * deorig;
    pn.ennuc(knucln) += deaftr - deorig;
    pn.ennuc(klepnu) += deorig - deaftr;
  }
  const double bndinc = g.bnenrg(cp.itfrmi, ip);
  g2.potinc = bndsum - bndinc + g2.potinc - qlpsct;
  // A recoil nucleon at rest in the nucleus has no kinetic energy to take the potential from.
  if (!(ekesum != 0)) {
    reject();
    return;
  }
  const double potfac = g2.potinc / ekesum;
  g2.potout = 0;
  const bool in_nucleus = !nucflg.lpnncl(ip);
  const int iscl = std::clamp(isfprd, 1, std::max(1, t.mcsfbn(ip)));
  for (int kp = npncld + 1; kp <= pn.npnuc; ++kp) {
    const int jj = kp - npncld;
    const int code = pn.kpnucl(kp);
    const double m = part.am(code);
    pn.pnucl(kp) = std::sqrt(pn.pxnucl(kp) * pn.pxnucl(kp) + pn.pynucl(kp) * pn.pynucl(kp) +
                             pn.pznucl(kp) * pn.pznucl(kp));
    pn.xstnuc(kp) = pp.x;
    pn.ystnuc(kp) = pp.y;
    pn.zstnuc(kp) = pp.z;
    pn.rstnuc(kp) = pp.r;
    pn.isfnuc(kp) = isfprd;
    pn.rhnucl(kp, 1) = pp.rhoprd[0];
    pn.rhnucl(kp, 2) = pp.rhoprd[1];
    double& e = pn.ennuc(kp);
    auto rescale = [&] {
      const double q = std::sqrt(std::max(0.0, (e - m) * (e + m)));
      const double p = pn.pnucl(kp);
      if (p > 0) {
        pn.pxnucl(kp) *= q / p;
        pn.pynucl(kp) *= q / p;
        pn.pznucl(kp) *= q / p;
      }
      pn.pnucl(kp) = q;
    };
    if (part.iptype(part.kptoip(code)) == 0) {
      if (cp.lrmnow && e > m) rescale();
      pn.ekfnuc(kp) = -part.ich(code) * vcolcl;
      const double ekefre = e - pn.ekfnuc(kp) - m;
      if (!(e > m) || !(ekefre > 0) || (in_nucleus && ekefre < 0.001)) {
        reject();
        return;
      }
      pn.bstnuc(kp) = 0;
      continue;
    }
    const int inchlp = code / 8 + 1;
    e -= (e - m) * potfac;
    const double efabnc = e - m - vcousc[jj] + g.bnenrg(inchlp, ip);
    if (efabnc <= g.defnuc(inchlp, ip)) {
      reject(); // Pauli blocked
      return;
    }
    const double ekfloc = fekfnc(iscl, inchlp);
    const double rtmloc = shell_table(iscl, (inchlp - 1) * t.mvsfbn(ip) + t.isfvet(ip));
    const double v = vponuc(inchlp, efabnc, ekfloc, vcolcl, rtmloc);
    g2.potout -= v + vcousc[jj];
    e = efabnc - v - g.bnenrg(inchlp, ip) + m;
    if (!(e > m)) {
      reject();
      return;
    }
    pn.ekfnuc(kp) = -v - g.bnenrg(inchlp, ip);
    rescale();
    pn.bstnuc(kp) = g.bnenrg(inchlp, ip);
  }
  // Collision and hole record, formation times, configuration.
  const int n = record_collision(ikpmx, lbimpc, icycl, nhole, amoutg, aml, "LPNCLN");
  for (int kp = npncld + 1; kp <= pn.npnuc; ++kp) {
    const int code = pn.kpnucl(kp);
    const double amkp = part.am(code);
    const bool lepton = kp == klepnu;
    const double taucms =
        quasi_elastic_formation(lepton, lepton ? anulen : anuncl, pn.pnucl(kp), amkp, aml, amtg);
    form_product(kp, n, lepton ? code : -code, amkp, taucms, declen, ptttra[kp - npncld], false);
  }
  finish_accepted(icycl, nhole, nprot, nneut, npro0, nneu0, lbimpc, ltrnxt, isfsav);
}

} // namespace voran
