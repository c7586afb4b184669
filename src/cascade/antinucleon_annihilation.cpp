// Annihilation of an antinucleon on one nucleon of the cascade nucleus: the hadron-nucleon
// event generator makes the final hadrons, which start at the midpoint of the pair and share
// the potential energy of the incoming pair by their kinetic energies before each is put into
// its own potential.
#include <algorithm>
#include <cmath>

#include "cascade/cascade_pool.hpp"
#include "cascade/cascade_services.hpp"
#include "cascade/collision_helpers.hpp"
#include "cascade/entry_standins.hpp"
#include "cascade/hadron_nucleon_event.hpp"
#include "cascade/hadron_potentials.hpp"
#include "nuclear/nucleon_potential.hpp"
#include "nuclear/pion_potential.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/chnglb.hpp"
#include "records/cmpisg.hpp"
#include "records/currpt.hpp"
#include "records/incpot.hpp"
#include "records/iounit.hpp"
#include "records/ncsfta.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucgii.hpp"
#include "records/nucpar.hpp"
#include "records/nucpot.hpp"
#include "records/parevt.hpp"
#include "records/parnuc.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"
#include "records/resonance_model.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

// Product family of a hadron-table code.
enum Kind { nonhadron, nucleon, antinucleon, pion, kaon, antikaon, hyperon, antihyperon };
Kind kind_of(int t) {
  switch (t) {
  case 0: return nonhadron;
  case 1: return nucleon;
  case 2: return antinucleon;
  case 3: return pion;
  case 4: return kaon;
  case 5: return antikaon;
  default: return t <= 8 ? hyperon : antihyperon;
  }
}

constexpr int max_passes = 1000; // sampling passes before the annihilation is rejected

} // namespace

void anncan(int& ikpmx, int& krflin, double /*wee*/, double& erecmn, bool& lbimpc, int& icycl,
            int& nhole, int& nprot, int& nneut, int& npro0, int& nneu0, bool& ltrnxt) {
  Nucge2& g2 = nucge2;
  Nucge3& g3 = nucge3;
  Nucgeo& g = nucgeo;
  Nucflg& fl = nucflg;
  Parnuc& pn = parnuc;
  Resnuc& rs = resnuc;
  const Ncsfta& tb = ncsfta;
  const Nucpar& np = nucpar;
  const int j = currpt.iptcur;
  if (g3.ievpre == -1) pstfdm();
  ltrnxt = false;
  const int npncld = pn.npnuc;
  const int isfsav = g3.isfcol;
  const int kprin = g3.kprin;
  const int kt = g.knucij(1, j);
  const int it = kt / 8 + 1;
  double emnabc = 0.005, efmsmn = 0, efhymn = 0, efahmn = 0;
  {
    int nproac = 0, nneuac = 0;
    const int kncusd[1] = {kt};
    nnucac(nproac, nneuac, kncusd, 1, emnabc, efmsmn, efhymn, efahmn);
  }
  if (!fl.lannhl) flabrt("ANNCAN", " STOP:ANNCAN-NOT-LANNHL");
  fl.lannhl = false;
  erecmn = 0;
  remember_entry_point(lbimpc);
  auto reject = [&] {
    pn.npnuc = npncld;
    ltrnxt = true;
  };

  // Potentials of the incoming pair.
  const int mv = tb.mvsfbn(j);
  auto vc = [&](int s) { return pool_double(tb.isfcot(j) + s); };
  const int c = g3.isfcol, st = g.isftaj(1, j);
  const double vcprji = -part.ich(kprin) * vc(c);
  const double vcoloc = vc(st);
  const double vctrgi = kt == 1 ? -vcoloc : 0.0;
  const double vtrwll = g.ekfexj(1, j) - vponuc(it, nucpot.efabun(1, j), g.ekfimj(1, j), vcoloc,
                                                pool_double(tb.isfvet(j) + (it - 1) * mv + st));
  const double vprncl = g2.vprwll - vcprji, vtrncl = vtrwll - vctrgi;
  g2.potinc = incpot.lsacou ? vprncl + vtrncl : vtrwll + g2.vprwll;
  double couinc = incpot.lsacou ? vcprji + vctrgi : 0.0;
  rs.ptres = std::sqrt(rs.ptres2);
  const double umo = std::sqrt((rs.eres - rs.ptres) * (rs.eres + rs.ptres));
  const int issu0 = quark_flavour_count(kprin);

  // Event input of the hadron-nucleon generator.
  Chnglb& ch = chnglb;
  ch.nhtprj = 1;
  ch.nhttrg = g.ntargt(j);
  ch.ihtprj(1) = kprin;
  ch.ihttrg(1) = kt;
  ch.ehtprj(1) = part.am(kprin) + g2.ekewll;
  ch.phprjx(1) = g2.pxproj, ch.phprjy(1) = g2.pyproj, ch.phprjz(1) = g2.pzproj;
  ch.ehttrg(1) = part.am(kt) + g.ekferj(1, j);
  ch.phtrgx(1) = g.pxferj(1, j), ch.phtrgy(1) = g.pyferj(1, j), ch.phtrgz(1) = g.pzferj(1, j);
  ch.rhprjp(1) = g3.rhonct(1), ch.rhprjn(1) = g3.rhonct(2);
  ch.rhtrgp(1) = g.rhoncj(1, 1, j), ch.rhtrgn(1) = g.rhoncj(2, 1, j);
  const double eres0 = rs.eres, px0 = rs.pxres, py0 = rs.pyres, pz0 = rs.pzres;
  const double ptres0 = rs.ptres, potinc0 = g2.potinc, couinc0 = couinc;

  // Production point: the midpoint of the pair.
  const double xp = 0.5 * (g2.ximptr + g.ximpcj(1, j)), yp = 0.5 * (g2.yimptr + g.yimpcj(1, j)),
               zp = 0.5 * (g2.zimptr + g.zimpcj(1, j));
  const double rimprd = std::sqrt(xp * xp + yp * yp + zp * zp);
  auto radius = [&](int s) { return pool_double(tb.isfrat(j) + s - 1); }; // where shell s begins

  static thread_local double vcousc[Nucpar::mxnu + 1];
  double ekesum = 0, eksall = 0, amoutg = 0, bndsum = 0, declen = 0;
  int issu = 0, iccu = 0, ibbu = 0, nchres = 0, nleppr = 0, isfprd = 0;
  double rhoprd[2] = {0, 0};
  for (int pass = 0;; ++pass) {
    if (pass >= max_passes) return reject();
    int nhadrn = 0;
    hncnev(1, 1, 1, 1, false, false, true, true, nhadrn);
    if (hadflg.jresoj(1) == -3) flabrt("ANNCAN", " STOP:ANNCAN-JRESO1-DEUTERON");
    bool lrshnc = false;
    declen = -0.875 * pn.ftfrdc * std::log(1 - flrndm()) / umo;
    const int s0 = std::min(c, st);
    isfprd = 0;
    if (fl.lpnncl(j)) {
      isfprd = s0;
    } else if (radius(s0) > rimprd) {
      for (int s = s0; s >= 1; --s)
        if (rimprd >= radius(s)) {
          isfprd = s;
          break;
        }
    } else {
      for (int s = s0; s <= tb.mcsfbn(j); ++s)
        if (radius(s + 1) > rimprd) {
          isfprd = s;
          break;
        }
    }
    if (isfprd == 0) flabrt("ANNCAN", "ANNCAN_2000");
    rhoprd[0] = rhoprd[1] = 0;
    if (isfprd <= tb.mrsfbn(j)) {
      rhoprd[0] = pool_double(tb.isfrpt(j) + isfprd);
      rhoprd[1] = pool_double(tb.isfrnt(j) + isfprd);
    }
    ekesum = eksall = amoutg = bndsum = 0;
    nchres = nleppr = 0;
    iccu = part.ich(kprin) + part.ich(kt);
    ibbu = part.ibar(kprin) + part.ibar(kt);
    issu = issu0;
    int nk0 = 0;
    double rk0 = 0;
    if (cascade_list_full("ANNCAN", npncld + nhadrn - pn.npnuc)) return reject();
    for (int i = nhadrn, jp = 1; i >= 1; --i, ++jp) {
      int code = np.nrenu(i);
      int t = part.iptype(part.kptoip(code));
      if (t == -4) {
        // Neutral kaons of definite strangeness, one kaon and one antikaon per pair.
        ++nk0;
        if (nk0 % 2 == 1) {
          rk0 = flrndm();
        } else {
          rk0 = 1 - rk0;
        }
        code = rk0 < 0.5 ? 24 : 25;
        nucpar.nrenu(i) = code;
        t = part.iptype(part.kptoip(code));
      }
      const double am = part.am(code);
      amoutg += am;
      iccu -= part.ich(code);
      ibbu -= part.ibar(code);
      issu -= quark_flavour_count(code);
      const int kp = ++pn.npnuc;
      pn.kpnucl(kp) = code;
      pn.krsnce(kp) = pn.kionpr(kp) = 0;
      pn.krfnuc(kp) = krflin + 1;
      pn.ennuc(kp) = np.hepnu(i);
      pn.pxnucl(kp) = np.pxnu(i), pn.pynucl(kp) = np.pynu(i), pn.pznucl(kp) = np.pznu(i);
      nchres += std::abs(part.ich(code));
      vcousc[jp] = -part.ich(code) * vc(isfprd);
      const double tk = pn.ennuc(kp) - am;
      eksall += tk;
      const Kind k = kind_of(t);
      if (k != nonhadron) ekesum += tk;
      const bool slow = tk < std::max(0.01, 0.003 + vcousc[jp]) && !fl.lpnncl(j);
      switch (k) {
      case nonhadron: ++nleppr; break;
      case nucleon:
        if (parevt.ltosku) flabrt("ANNCAN", "NUCLEON LEFT IN ANNIHILATION");
        bndsum += g.bnenrg(code / 8 + 1, j);
        break;
      case antinucleon:
        if (parevt.ltosku) flabrt("ANNCAN", "PBAR/NBAR LEFT IN ANNIHILATION");
        lrshnc = tk < 5e-16;
        break;
      case antikaon: lrshnc = slow; break;
      case hyperon:
        if (parevt.ltosku) flabrt("ANNCAN", "HYPERON LEFT IN ANNIHILATION");
        lrshnc = slow;
        break;
      case antihyperon:
        if (parevt.ltosku) flabrt("ANNCAN", "ANTIHYP. LEFT IN ANNIHILATION");
        lrshnc = slow;
        break;
      default: break;
      }
    }
    if (incpot.lsacou) {
      double couout = 0;
      const int npprod = pn.npnuc - npncld;
      for (int jp = 1; jp <= npprod; ++jp) couout += vcousc[jp];
      if (std::abs(couout - couinc) > 5e-16) {
        if (nchres >= 1) {
          for (int jp = 1; jp <= npprod; ++jp)
            vcousc[jp] += std::abs(part.ich(pn.kpnucl(npncld + jp))) * (couinc - couout) / nchres;
        } else {
          g2.potinc -= couout - couinc;
          couinc = couout;
        }
      }
    }
    if (!lrshnc) break;
    rs.eres = eres0, rs.pxres = px0, rs.pyres = py0, rs.pzres = pz0, rs.ptres = ptres0;
    g2.potinc = potinc0;
    couinc = couinc0;
    pn.npnuc = npncld;
  }
  const int npprod = pn.npnuc - npncld;
  if (issu != 0 || iccu != 0 || ibbu != 0) {
    for (int u : {iounit::lunout, iounit::lunerr})
      rt::write_l(u, " *** Anncan: Issu,Iccu,Ibbu", issu, iccu, ibbu);
  }
  const double bnddec = bndsum - g.bnenrg(it, j);
  g2.potinc += bnddec;
  bool lvpall = false;
  const double potfac = potential_share(g2.potinc, ekesum, eksall, nleppr == npprod, "ANNCAN",
                                        "NPPROD != ILEPPR, EKESUM=0", lvpall);
  g2.potout = 0;

  // Each product in its potential.
  double rp = 0, rn = 0, rpp = 0, rnp = 0, rlp = 0, rls = 0;
  if (isfprd <= mv) {
    rp = pool_double(tb.isfrpt(j) + isfprd), rn = pool_double(tb.isfrnt(j) + isfprd);
    rpp = pool_double(tb.isfrpp(j) + isfprd), rnp = pool_double(tb.isfrnp(j) + isfprd);
    rlp = pool_double(tb.isflpt(j) + isfprd), rls = pool_double(tb.isflpt(j) + mv + isfprd);
  }
  const double vcp = vc(isfprd);
  for (int kp = npncld + 1; kp <= pn.npnuc; ++kp) {
    const int jp = kp - npncld;
    const int code = pn.kpnucl(kp);
    const double am = part.am(code);
    const Kind k = kind_of(part.iptype(part.kptoip(code)));
    pn.pnucl(kp) = std::hypot(pn.pxnucl(kp), pn.pynucl(kp), pn.pznucl(kp));
    pn.rhnucl(kp, 1) = rhoprd[0], pn.rhnucl(kp, 2) = rhoprd[1];
    pn.isfnuc(kp) = isfprd;
    pn.xstnuc(kp) = xp, pn.ystnuc(kp) = yp, pn.zstnuc(kp) = zp;
    pn.rstnuc(kp) = rimprd;
    double e = 0;
    if (k != nonhadron) {
      pn.ennuc(kp) -= (pn.ennuc(kp) - am) * potfac;
      e = pn.ennuc(kp) - am;
      if (incpot.lsacou) e -= vcousc[jp];
    }
    double v = 0;
    auto take = [&](double vv) {
      v = vv;
      g2.potout -= incpot.lsacou ? vv + vcousc[jp] : vv;
    };
    auto floor_reject = [&](double floor, bool slow_floor) {
      return am >= pn.ennuc(kp) || e <= floor || (slow_floor && e < 0.02 && !fl.lpnncl(j));
    };
    switch (k) {
    case nonhadron: {
      if (lvpall) pn.ennuc(kp) -= (pn.ennuc(kp) - am) * potfac;
      const int q = part.ich(code);
      pn.ekfnuc(kp) = q != 0 ? -q * vcp : -1e30;
      const double en = pn.ennuc(kp) - (q != 0 ? pn.ekfnuc(kp) : 0.0) - am;
      if (pn.ennuc(kp) <= am || en <= 0 || (en < 0.001 && !fl.lpnncl(j))) return reject();
      if (lvpall && pn.pnucl(kp) > 0) {
        const double f = std::sqrt((pn.ennuc(kp) - am) * (pn.ennuc(kp) + am)) / pn.pnucl(kp);
        pn.pxnucl(kp) *= f, pn.pynucl(kp) *= f, pn.pznucl(kp) *= f, pn.pnucl(kp) *= f;
      }
      pn.bstnuc(kp) = 0;
      continue;
    }
    case nucleon: {
      const int kn = code / 8 + 1;
      const double efabnc = e + g.bnenrg(kn, j);
      if (efabnc <= g.defnuc(kn, j)) return reject();
      take(vponuc(kn, efabnc, fekfnc(isfprd, kn), vcp,
                  pool_double(tb.isfvet(j) + (kn - 1) * mv + isfprd)));
      pn.ennuc(kp) = efabnc - v - g.bnenrg(kn, j) + am;
      if (am >= pn.ennuc(kp)) return reject();
      pn.ekfnuc(kp) = -v - g.bnenrg(kn, j);
      pn.bstnuc(kp) = g.bnenrg(kn, j);
      break;
    }
    case antinucleon:
      take(vpoanc(code, e, rp, rn, vcp, rlp, rls));
      pn.ennuc(kp) = am + e - v;
      if (am >= pn.ennuc(kp) || e <= emnabc) return reject();
      break;
    case pion:
      take(vpopio(cmpisg.kptojs(code), e, rpp, rnp, vcp, rlp, rls));
      pn.ennuc(kp) = am + e - v;
      if (floor_reject(efmsmn, false)) return reject();
      break;
    case kaon:
      take(vpokao(code, e, rpp, rnp, vcp, rlp, rls));
      pn.ennuc(kp) = am + e - v;
      if (floor_reject(efmsmn, false)) return reject();
      break;
    case antikaon:
      take(vpokba(code, e, rpp, rnp, vcp, rlp, rls));
      pn.ennuc(kp) = am + e - v;
      if (floor_reject(efmsmn, true)) return reject();
      break;
    case hyperon:
      take(vpohyp(code, e, rpp, rnp, vcp, rlp, rls));
      pn.ennuc(kp) = am + e - v;
      if (floor_reject(efhymn, true)) return reject();
      break;
    case antihyperon:
      take(vpoahy(code, e, rpp, rnp, vcp, rlp, rls));
      pn.ennuc(kp) = am + e - v;
      if (floor_reject(efahmn, true)) return reject();
      break;
    }
    if (k != nucleon) {
      pn.ekfnuc(kp) = -v - g.bnenrg(3, j);
      pn.bstnuc(kp) = g.bnenrg(3, j);
    }
    if (pn.pnucl(kp) > 0) {
      const double f = std::sqrt((pn.ennuc(kp) - am) * (pn.ennuc(kp) + am)) / pn.pnucl(kp);
      pn.pxnucl(kp) *= f, pn.pynucl(kp) *= f, pn.pznucl(kp) *= f, pn.pnucl(kp) *= f;
    }
  }

  record_single_hole(ikpmx, lbimpc, icycl, nhole, -(10 * kprin + kt));
  g.amcrea(j) += amoutg - part.am(kt) - part.am(kprin);
  const double rhocmp = nucpot.rhoeff(1, 1) + nucpot.rhoeff(1, 2);
  const double rhonow = st <= 100 ? nucpot.rhoeff(st, 1) + nucpot.rhoeff(st, 2) : 0.0;
  for (int kp = npncld + 1; kp <= pn.npnuc; ++kp) {
    pn.xlcnuc(kp) = pn.xstnuc(kp), pn.ylcnuc(kp) = pn.ystnuc(kp), pn.zlcnuc(kp) = pn.zstnuc(kp);
    pn.slcnuc(kp) = kt == 1 ? g2.sigmap : g2.sigman;
    pn.agenuc(kp) = nucgii.agexin(nucgii.nuscin(j), j);
    pn.freepa(kp) = rnccrr(pn.kpnucl(kp), rhonow, rhocmp, 0, false);
    if (it == 1) {
      pn.crrpap(kp) = 0, pn.crrpan(kp) = 100;
    } else {
      pn.crrpan(kp) = 0, pn.crrpap(kp) = 100;
    }
    const double am = part.am(pn.kpnucl(kp));
    const double m = am > 5e-16 ? am : pn.pnucl(kp);
    const double f = ftexal(0, m, rhonow, pn.pnucl(kp), 0, false);
    pn.taufpa(kp) = pn.pnucl(kp) > 0 ? f * declen * m / pn.pnucl(kp) : 0.0;
    pn.ilinuc(kp, j) = nucgii.nuscin(j);
    pn.latauf(kp) = false;
  }
  (void)npprod;
  const double t5[5] = {-1e30, -1e30, -1e30, -1e30, -1e30};
  finish_collision(icycl, nhole, nprot, nneut, npro0, nneu0, lbimpc, ltrnxt, isfsav, 0, 0, 0, 0,
                   t5);
}

} // namespace voran
