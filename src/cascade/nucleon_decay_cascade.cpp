// Decay of one bound nucleon inside the nucleus: the channel's products are sampled in the
// rest frame of the decaying system, unstable hadrons decay, the products are boosted into the
// nucleus, the nucleon's potential energy is taken from their kinetic energies in proportion,
// each product is placed in its local potential and Pauli-tested, and the hole is recorded.
#include "cascade/nucleon_decay_cascade.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "cascade/cascade_services.hpp"
#include "cascade/collision_helpers.hpp"
#include "cascade/entry_standins.hpp"
#include "cascade/hadron_potentials.hpp"
#include "decay/hadron_decay.hpp"
#include "nuclear/explod.hpp"
#include "nuclear/nucleon_potential.hpp"
#include "nuclear/pion_potential.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "particles/ampart.hpp"
#include "records/blnkcm.hpp"
#include "records/cmpisg.hpp"
#include "records/currpt.hpp"
#include "records/finpar.hpp"
#include "records/iounit.hpp"
#include "records/ncsfta.hpp"
#include "records/ndnicm.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucgii.hpp"
#include "records/nucpot.hpp"
#include "records/parnuc.hpp"
#include "records/part.hpp"
#include "records/qquark.hpp"
#include "records/resnuc.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

constexpr double tiny = 5e-16;

double gm(long i) { return blnkcm.dget(i); }

// Strangeness of hadron-table entry c from the quarks of its particle code.
int strangeness(int c) {
  const int ip = part.kptoip(c);
  if (ip < 1 || ip > 64) return 0;
  int s = 0;
  for (int q = 1; q <= 3; ++q) s += qquark.iqschr(qquark.mquark(q, ip));
  return s;
}

// Family of hadron-table entry c; an entry without particle code stops the run.
int family(int c) {
  const int ip = part.kptoip(c);
  if (ip == 0) flabrt("NUCDCY", "PRODUCT WITHOUT PARTICLE CODE");
  return part.iptype(ip);
}

} // namespace

void dcyhlp(int& npexpl, int* idexpl, double* amexpl, double* etexpl, double* pxexpl,
            double* pyexpl, double* pzexpl, int numu) {
  Finpar& fp = finpar;
  if (npexpl > Finpar::mxfinp) flabrt("DCYHLP", "TOO MANY PARTICLES (FINPAR)");
  for (int i = 1; i <= npexpl; ++i) {
    fp.pxf(i) = pxexpl[i - 1];
    fp.pyf(i) = pyexpl[i - 1];
    fp.pzf(i) = pzexpl[i - 1];
    fp.hef(i) = etexpl[i - 1];
    fp.amf(i) = amexpl[i - 1];
    fp.nref(i) = idexpl[i - 1];
    fp.ichf(i) = part.ich(idexpl[i - 1]);
    fp.ibarf(i) = part.ibar(idexpl[i - 1]);
    chfnpr.anf(i) = chpart.aname(idexpl[i - 1]);
  }
  int nhad = npexpl;
  decay(nhad, numu);
  if (nhad > mxdcyh) flabrt("DCYHLP", "MORE THAN 10 DECAY PRODUCTS");
  npexpl = nhad;
  for (int i = 1; i <= nhad; ++i) {
    idexpl[i - 1] = fp.nref(i);
    pxexpl[i - 1] = fp.pxf(i);
    pyexpl[i - 1] = fp.pyf(i);
    pzexpl[i - 1] = fp.pzf(i);
    etexpl[i - 1] = fp.hef(i);
    amexpl[i - 1] = fp.amf(i);
  }
}

void nucdcy(int& ikpmx, int& krflin, double /*wee*/, double& erecmn, bool& lbimpc, int& icycl,
            int& nhole, int& nprot, int& nneut, int& npro0, int& nneu0, bool& ltrnxt) {
  Nucflg& f = nucflg;
  Nucge2& e2 = nucge2;
  Nucge3& e3 = nucge3;
  Nucgeo& g = nucgeo;
  const Nucpot& vp = nucpot;
  Resnuc& r = resnuc;
  Parnuc& pn = parnuc;
  Ndnicm& nd = ndnicm;
  const Ncsfta& t = ncsfta;
  const Part& pt = part;
  const int k = currpt.iptcur;
  auto am = [&](int c) { return pt.am(c); };
  auto coul = [&](int s) { return gm(t.isfcot(k) + s); };
  auto mass_ratio = [&](int n, int s) { return gm((n - 1) * t.mvsfbn(k) + t.isfvet(k) + s); };

  // 1.-3. Entry.
  ltrnxt = false;
  const int isfsav = e3.isfcol;
  const int npncld = pn.npnuc;
  const int knu = g.knucij(1, k);
  const int itfrmi = knu / 8 + 1;
  double emnabc = 0.005, efmsmn = 0, efhymn = 0, efahmn = 0;
  int nproac = 0, nneuac = 0;
  nnucac(nproac, nneuac, &knu, 1, emnabc, efmsmn, efhymn, efahmn);
  if (!f.lncdcy) rt::stop(" STOP:NUCDCY-NOT-LNCDCY", rt::kExitError);
  erecmn = 0;
  f.lncdcy = false;
  remember_entry_point(lbimpc);

  // 5. Potential energy of the initial state.
  const int kpr = e3.kprin;
  const double vcprji = -pt.ich(kpr) * coul(e3.isfcol);
  const int st = g.isftaj(1, k);
  const double vcoloc = coul(st);
  const double vctrgi = knu == 1 ? -vcoloc : 0.0;
  const double vtrwll = g.ekfexj(1, k) - vponuc(itfrmi, vp.efabun(1, k), g.ekfimj(1, k), vcoloc,
                                                mass_ratio(itfrmi, st));
  e2.potinc = (e2.vprwll - vcprji) + (vtrwll - vctrgi);

  // 6. The decaying system.
  r.ptres = std::sqrt(r.ptres2);
  const double umo = std::sqrt(std::max(0.0, (r.eres - r.ptres) * (r.eres + r.ptres)));
  if (!(umo > 0)) flabrt("NUCDCY", "DECAYING SYSTEM WITHOUT MASS");
  const double gamcms = r.eres / umo;
  const double etax = r.pxres / umo, etay = r.pyres / umo, etaz = r.pzres / umo;
  const double etaeta = r.ptres / umo;

  // 7. Quantum numbers of the initial state.
  int issu = strangeness(kpr) + strangeness(knu);
  int iccu = pt.ich(kpr) + pt.ich(knu);
  int ibbu = pt.ibar(kpr) + pt.ibar(knu);

  // 8.-10. The decay in the rest frame.
  if (nd.ncdcsc < 1 || nd.ncdcsc > mxdcyh) flabrt("NUCDCY", "DECAY CHANNEL LENGTH OUT OF RANGE");
  std::array<int, mxdcyh> idexpl{};
  std::array<double, mxdcyh> amexpl{}, etexpl{}, pxexpl{}, pyexpl{}, pzexpl{};
  int npexpl = nd.ncdcsc;
  bool lrsnnc = false;
  int n1strs = 10000;
  for (int i = 1; i <= npexpl; ++i) {
    amexpl[i - 1] = ampart(nd.kncdcs(i), 3);
    idexpl[i - 1] = nd.kncdcs(i);
    if (pt.kptoip(idexpl[i - 1]) <= 0) {
      lrsnnc = true;
      n1strs = std::min(n1strs, i);
    }
  }
  explod(npexpl, amexpl.data(), umo, etexpl.data(), pxexpl.data(), pyexpl.data(), pzexpl.data());
  nd.etndni(0) = umo;
  nd.pxndni(0) = r.pxres;
  nd.pyndni(0) = r.pyres;
  nd.pzndni(0) = r.pzres;
  for (int i = 1; i <= npexpl; ++i) {
    nd.etndni(i) = etexpl[i - 1];
    nd.amndni(i) = amexpl[i - 1];
    nd.pxndni(i) = pxexpl[i - 1];
    nd.pyndni(i) = pyexpl[i - 1];
    nd.pzndni(i) = pzexpl[i - 1];
  }
  const int nres = npexpl;
  if (lrsnnc)
    dcyhlp(npexpl, idexpl.data(), amexpl.data(), etexpl.data(), pxexpl.data(), pyexpl.data(),
           pzexpl.data(), 2);

  // 11. The products in the nucleus frame.
  int ileppr = 0, iancpr = 0, ipiopr = 0, ikaopr = 0, ikbapr = 0, ihyppr = 0, iahypr = 0;
  double amoutg = 0, bndsum = 0, rndksl = 0;
  std::array<double, mxdcyh + 1> ekesum{};
  std::array<double, mxdcyh> taucms{}, vcousc{};
  int kshlng = 0;
  bool lrshnc = false;
  const int isfprd = e3.isfcol;
  for (int i = 1; i <= npexpl; ++i) {
    int& c = idexpl[i - 1];
    int fam = family(c);
    if (fam == -4) {
      ++kshlng;
      if (kshlng % 2 == 1) {
        rndksl = flrndm();
      } else {
        rndksl = 1 - rndksl;
      }
      c = rndksl < 0.5 ? 24 : 25;
      fam = family(c);
    }
    iccu -= pt.ich(c);
    ibbu -= pt.ibar(c);
    issu -= strangeness(c);
    amoutg += am(c);
    const double px = pxexpl[i - 1], py = pyexpl[i - 1], pz = pzexpl[i - 1];
    const double etapcm = etax * px + etay * py + etaz * pz;
    const double phelpp = etapcm / (gamcms + 1) + etexpl[i - 1];
    const int kp = append_cascade_entry("NUCDCY");
    pn.kpnucl(kp) = c;
    pn.krsnce(kp) = 0;
    pn.kionpr(kp) = 0;
    pn.krfnuc(kp) = krflin + 1;
    pn.pxnucl(kp) = px + etax * phelpp;
    pn.pynucl(kp) = py + etay * phelpp;
    pn.pznucl(kp) = pz + etaz * phelpp;
    pn.ennuc(kp) = etexpl[i - 1] * gamcms + etapcm;
    taucms[i - 1] = etexpl[i - 1] > 0 ? amexpl[i - 1] * pn.tfrdcy / etexpl[i - 1] : 0.0;
    vcousc[i - 1] = -pt.ich(c) * coul(isfprd);
    const double ti = pn.ennuc(kp) - am(c);
    ekesum[i] = ekesum[i - 1] + (fam == 0 ? 0.0 : ti);
    if (fam == 0) {
      ++ileppr;
    } else if (fam == 1) {
      bndsum += g.bnenrg(c / 8 + 1, k);
    } else if (fam == 2) {
      ++iancpr;
      rt::stop("NUCDCY_IANCPR", rt::kExitError);
    } else if (fam == 3) {
      ++ipiopr;
    } else if (fam == 4) {
      ++ikaopr;
    } else if (fam == 5) {
      ++ikbapr;
      lrshnc = true;
    } else if (fam < 9) {
      ++ihyppr;
      lrshnc = true;
    } else {
      ++iahypr;
      lrshnc = true;
    }
  }
  // 12. Families the nucleus cannot take.
  if (lrshnc) {
    for (int u : {iounit::lunout, iounit::lunerr})
      rt::write_l(u, " $$$ NUCDCY_RES:IAHYPR,IHYPPR,IKBAPR,IKAOPR,ILEPPR", iahypr, ihyppr, ikbapr,
                  ikaopr, ileppr);
    rt::stop("STOP:NUCDCY-LRSHNC", rt::kExitError);
  }
  // 13. A channel that does not balance the initial state is noted.
  if (issu != 0 || iccu != 0 || ibbu != 0) {
    for (int u : {iounit::lunout, iounit::lunerr})
      rt::write_l(u, " *** Nucdcy: Issu,Iccu,Ibbu", issu, iccu, ibbu);
  }

  // 14. The potential energy to take from the products.
  e2.potinc += bndsum;
  double potfac = 0;
  bool llppot = false;
  if (ekesum[npexpl] > 1e-30) {
    potfac = e2.potinc / ekesum[npexpl];
  } else {
    const int ndcext = npexpl - nres;
    const int npexp0 = std::min(n1strs, npexpl + 1), npexp1 = npexp0 + ndcext;
    for (int i = npexp0; i <= std::min(npexp1, npexpl); ++i)
      ekesum[i] = ekesum[i - 1] + pn.ennuc(npncld + i) - am(idexpl[i - 1]);
    for (int i = npexp1 + 1; i <= npexpl; ++i) ekesum[i] = ekesum[i - 1];
    if (ekesum[npexpl] < 1e-30)
      for (int i = 1; i <= npexpl; ++i)
        ekesum[i] = ekesum[i - 1] + pn.ennuc(npncld + i) - am(idexpl[i - 1]);
    llppot = true;
    // With no kinetic energy at all there is nothing to share the potential over.
    potfac = ekesum[npexpl] > 1e-30 ? e2.potinc / ekesum[npexpl] : 0.0;
  }

  // 15. Placement pass.
  e2.potout = 0;
  const Cmpisg& cm = cmpisg;
  auto refuse = [&]() {
    pn.npnuc = npncld;
    ltrnxt = true;
  };
  double rhploc = 0, rhnloc = 0, rlploc = 0, rlsloc = 0;
  if (isfprd <= t.mvsfbn(k)) {
    rhploc = gm(t.isfrpp(k) + isfprd);
    rhnloc = gm(t.isfrnp(k) + isfprd);
    rlploc = gm(t.isflpt(k) + isfprd);
    rlsloc = gm(t.isflpt(k) + t.mvsfbn(k) + isfprd);
  }
  const double vcolcl = coul(isfprd);
  for (int kp = npncld + 1; kp <= pn.npnuc; ++kp) {
    const int jp = kp - npncld;
    const int c = pn.kpnucl(kp);
    const double m = am(c);
    const int fam = family(c);
    pn.pnucl(kp) = std::sqrt(pn.pxnucl(kp) * pn.pxnucl(kp) + pn.pynucl(kp) * pn.pynucl(kp) +
                             pn.pznucl(kp) * pn.pznucl(kp));
    pn.xstnuc(kp) = e2.ximptr;
    pn.ystnuc(kp) = e2.yimptr;
    pn.zstnuc(kp) = e2.zimptr;
    pn.rstnuc(kp) = std::abs(e2.rimptr);
    pn.rhnucl(kp, 1) = e3.rhonct(1);
    pn.rhnucl(kp, 2) = e3.rhonct(2);
    pn.isfnuc(kp) = isfprd;
    if (fam != 0 || llppot) {
      const double e = pn.ennuc(kp);
      pn.ennuc(kp) = e - (e - m) * potfac;
      if (fam == 0) {
        if (pn.ennuc(kp) <= m) return refuse();
        const double pl = std::sqrt((pn.ennuc(kp) + m) * (pn.ennuc(kp) - m));
        const double s = pn.pnucl(kp) > 0 ? pl / pn.pnucl(kp) : 0.0;
        pn.pxnucl(kp) *= s;
        pn.pynucl(kp) *= s;
        pn.pznucl(kp) *= s;
        pn.pnucl(kp) *= s;
      }
    }
    double plnew = 0;
    if (fam == 1) {
      const int n = c / 8 + 1;
      const double efabnc = pn.ennuc(kp) - m - vcousc[jp - 1] + g.bnenrg(n, k);
      if (efabnc <= g.defnuc(n, k)) return refuse();
      const double v =
          vponuc(n, efabnc, fekfnc(isfprd, n), vcolcl, mass_ratio(n, std::max(isfprd, 1)));
      e2.potout -= v + vcousc[jp - 1];
      pn.ennuc(kp) -= v;
      if (pn.ennuc(kp) <= m) return refuse();
      pn.ekfnuc(kp) = -v - g.bnenrg(n, k);
      plnew = std::sqrt((pn.ennuc(kp) - m) * (pn.ennuc(kp) + m));
      pn.bstnuc(kp) = g.bnenrg(n, k);
    } else if (fam == 3 || fam == 4) {
      const double ekefre = pn.ennuc(kp) - m - vcousc[jp - 1];
      const double v = fam == 3
                           ? vpopio(cm.kptojs(c), ekefre, rhploc, rhnloc, vcolcl, rlploc, rlsloc)
                           : vpokao(c, ekefre, rhploc, rhnloc, vcolcl, rlploc, rlsloc);
      e2.potout -= v + vcousc[jp - 1];
      pn.ennuc(kp) = m + ekefre - v;
      pn.ekfnuc(kp) = -v - g.bnenrg(3, k);
      if (m >= pn.ennuc(kp) || ekefre <= efmsmn) return refuse();
      plnew = std::sqrt((pn.ennuc(kp) + m) * (pn.ennuc(kp) - m));
      pn.bstnuc(kp) = g.bnenrg(3, k);
    } else {
      pn.ekfnuc(kp) = pt.ich(c) != 0 ? vcousc[jp - 1] : -1e30;
      const double ekefre = pn.ennuc(kp) - vcousc[jp - 1] - m;
      if (pn.ennuc(kp) <= m || ekefre <= 0 || (ekefre < 0.001 && !f.lpnncl(k))) return refuse();
      pn.bstnuc(kp) = 0;
    }
    if (fam != 0) {
      const double s = pn.pnucl(kp) > 0 ? plnew / pn.pnucl(kp) : 0.0;
      pn.pxnucl(kp) *= s;
      pn.pynucl(kp) *= s;
      pn.pznucl(kp) *= s;
      pn.pnucl(kp) *= s;
    }
  }

  // 16. The hole of the decayed nucleon.
  record_single_hole(ikpmx, lbimpc, icycl, nhole, -10 * kpr - knu);
  // 17. Masses.
  r.amnlft = r.amntar - am(knu) + g.bnenrg(itfrmi, k);
  g.amcrea(k) += r.amnlft + amoutg - r.amntar;

  // 18. Formation and correlation data.
  const Nucgii& h = nucgii;
  const double rhocmp = vp.rhoeff(1, 1) + vp.rhoeff(1, 2);
  const int sh = std::clamp(st, 1, 100);
  const double rhonow = vp.rhoeff(sh, 1) + vp.rhoeff(sh, 2);
  for (int kp = npncld + 1; kp <= pn.npnuc; ++kp) {
    const int ktau = kp - npncld;
    pn.xlcnuc(kp) = pn.xstnuc(kp);
    pn.ylcnuc(kp) = pn.ystnuc(kp);
    pn.zlcnuc(kp) = pn.zstnuc(kp);
    pn.slcnuc(kp) = knu == 1 ? e2.sigmap : e2.sigman;
    pn.agenuc(kp) = h.agexin(h.nuscin(k), k);
    const double harcor = rnccrr(pn.kpnucl(kp), rhonow, rhocmp, 0.0, false);
    double amkp = am(pn.kpnucl(kp));
    const int kprnuc = ktau == 1 ? pn.kpnucl(kp) : -pn.kpnucl(kp);
    double ptttra = 0;
    if (etaeta > 0) {
      const double cx = pn.pynucl(kp) * etaz - pn.pznucl(kp) * etay;
      const double cy = pn.pznucl(kp) * etax - pn.pxnucl(kp) * etaz;
      const double cz = pn.pxnucl(kp) * etay - pn.pynucl(kp) * etax;
      ptttra = std::sqrt(cx * cx + cy * cy + cz * cz) / etaeta;
    }
    const double tautau = rtaufr(kprnuc, amkp, rhonow, pn.pnucl(kp), pn.tfrdcy, taucms[ktau - 1],
                                 ptttra, pn.amrsft, false);
    if (itfrmi == 1) {
      pn.crrpap(kp) = 0;
      pn.crrpan(kp) = 100;
    } else {
      pn.crrpan(kp) = 0;
      pn.crrpap(kp) = 100;
    }
    pn.freepa(kp) = harcor;
    if (amkp <= tiny) amkp = pn.pnucl(kp);
    pn.taufpa(kp) = pn.pnucl(kp) > 0 ? amkp * tautau / pn.pnucl(kp) : 0.0;
    pn.latauf(kp) = false;
    pn.ilinuc(kp, k) = h.nuscin(k);
  }

  // 19. Exit.
  const std::array<double, 5> taudum{-1e30, -1e30, -1e30, -1e30, -1e30};
  finish_collision(icycl, nhole, nprot, nneut, npro0, nneu0, lbimpc, ltrnxt, isfsav, 0.0, 0.0, 0.0,
                   0.0, taudum.data());
}

} // namespace voran
