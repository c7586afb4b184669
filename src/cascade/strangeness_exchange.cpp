// Strangeness exchange of an antikaon on one nucleon of the cascade nucleus: K-bar N -> pi Y
// (Y a Lambda or a Sigma), the channel drawn from the four partial cross sections, the angle
// from the antikaon-nucleon partial waves, both products put into their potentials.
#include <algorithm>
#include <cmath>

#include "cascade/cascade_pool.hpp"
#include "cascade/cascade_services.hpp"
#include "cascade/collision_angles.hpp"
#include "cascade/collision_helpers.hpp"
#include "cascade/entry_standins.hpp"
#include "cascade/hadron_potentials.hpp"
#include "cascade/two_body_scattering.hpp"
#include "hadronic/resonance_model.hpp"
#include "nuclear/nucleon_potential.hpp"
#include "nuclear/pion_potential.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/cmkbsg.hpp"
#include "records/cmpisg.hpp"
#include "records/currpt.hpp"
#include "records/incpot.hpp"
#include "records/ncsfta.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucgii.hpp"
#include "records/nucpot.hpp"
#include "records/parnuc.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"

namespace voran {

namespace {
constexpr double hbarc = 0.197327053; // GeV fm
double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
} // namespace

void kbsnuc(int& ikpmx, int& krflin, double /*wee*/, double& erecmn, bool& lbimpc, int& icycl,
            int& nhole, int& nprot, int& nneut, int& npro0, int& nneu0, bool& ltrnxt) {
  Nucge2& g2 = nucge2;
  Nucge3& g3 = nucge3;
  Nucgeo& g = nucgeo;
  Nucflg& fl = nucflg;
  Parnuc& pn = parnuc;
  Resnuc& rs = resnuc;
  const Ncsfta& tb = ncsfta;
  const int j = currpt.iptcur;
  if (g3.ievpre == -1) pstfdm();
  ltrnxt = false;
  const int npncld = pn.npnuc;
  const int isfsav = g3.isfcol;
  rs.ptres = std::sqrt(rs.ptres2);
  const double s = (rs.eres - rs.ptres) * (rs.eres + rs.ptres);
  if (!fl.lstexc) flabrt("KBSNUC", " STOP:KBSNUC-NOT-LSTEXC");
  fl.lstexc = false;
  auto refuse = [&] {
    pn.npnuc = npncld;
    ltrnxt = true;
  };

  const int kprin = g3.kprin;
  const int kpkbar = kprin == 16 ? 1 : 2;
  const int kt = g.knucij(1, j);
  const int itfrmi = kt / 8 + 1;
  const int inchlp = itfrmi;
  const int c = g3.isfcol, st = g.isftaj(1, j);
  const int mv = tb.mvsfbn(j);
  auto vc = [&](int shell) { return pool_double(tb.isfcot(j) + shell); };
  const double vcprji = -part.ich(kprin) * vc(c);
  const double vctrgi = kt == 1 ? -vc(st) : 0.0;

  // Channel from the four partial cross sections of the struck nucleon's kind.
  const auto& sig = kt == 1 ? g3.sigsxp : g3.sigsxn;
  double sum = 0;
  for (int i = 1; i <= 4; ++i) sum += sig(i);
  double r = flrndm() * sum;
  int ich = 0;
  for (int i = 1; i <= 4; ++i) {
    r -= sig(i);
    if (r < 0) {
      ich = i;
      break;
    }
  }
  if (ich == 0) flabrt("KBSNUC", "NO CHANNEL SELECTED");
  const Cmkbsg& kb = cmkbsg;
  const int slot = ich + 2;
  const int jrslct = kb.ipkbar(slot, kpkbar, inchlp);
  const bool lchxfl = kb.lcxkbr(slot, kpkbar, inchlp);
  const int kpopio = kb.kbnout(1, slot, kpkbar, inchlp);
  const int kpohyp = kb.kbnout(2, slot, kpkbar, inchlp);

  const double vtrwll = g.ekfexj(1, j) - vponuc(inchlp, nucpot.efabun(1, j), g.ekfimj(1, j), vc(st),
                                                pool_double(tb.isfvet(j) + (inchlp - 1) * mv + st));
  const double mpi = part.am(kpopio), my = part.am(kpohyp);
  if ((mpi + my) * (mpi + my) >= s) return refuse();
  const double bnddec = g.bnenrg(3, j) - g.bnenrg(itfrmi, j);
  const double vprncl = g2.vprwll - vcprji, vtrncl = vtrwll - vctrgi;
  g2.potinc = incpot.lsacou ? vtrncl + vprncl : vtrwll + g2.vprwll;
  remember_entry_point(lbimpc);

  // Centre-of-mass frame.
  const double umo = std::sqrt(s);
  if (mpi + my >= umo) return refuse();
  erecmn = 0;
  const double mk = part.am(kprin), mn = part.am(kt);
  const double ek = mk + g2.ekewll;
  const double gam = rs.eres / umo;
  const double eta[3] = {rs.pxres / umo, rs.pyres / umo, rs.pzres / umo};
  const double pk[3] = {g2.pxproj, g2.pyproj, g2.pzproj};
  const double eks = gam * ek - dot(eta, pk);
  double pks[3];
  {
    const double h = ek - dot(eta, pk) / (1 + gam);
    for (int k = 0; k < 3; ++k) pks[k] = pk[k] - eta[k] * h;
  }
  const double pst = std::sqrt(dot(pks, pks));
  double teq = (s - mk * mk - mn * mn) / (2 * mn) - mk, peq = 0;
  if (teq > 0) {
    peq = std::sqrt((2 * mk + teq) * teq);
  } else {
    teq = 0;
  }

  // Scattering cosine.
  const double es1 = (mpi * mpi + s - my * my) / (2 * umo);
  const double q = std::sqrt(std::max(0.0, (es1 - mpi) * (es1 + mpi)));
  double costhe = 0;
  if (two_body_uses_tables(kprin, teq, peq, flrndm())) {
    costhe = cskbnh(kprin, kt, peq, teq, lchxfl, jrslct);
  } else {
    double t = 0;
    tsampl(t, costhe, pst, q, eks, es1, kpopio, kpohyp, kprin, kt, mpi, my, false);
  }
  const double sinthe = std::sqrt((1 - costhe) * (1 + costhe));
  double u = 0, v = 0, rsq = 0;
  do {
    u = 2 * flrndm() - 1;
    v = 2 * flrndm() - 1;
    rsq = u * u + v * v;
  } while (rsq > 1 || rsq <= 0);
  const double cfi = (u * u - v * v) / rsq, sfi = 2 * u * v / rsq;
  double dir[3];
  {
    double a[3] = {0, 0, 1};
    if (pst > 0) a[0] = pks[0] / pst, a[1] = pks[1] / pst, a[2] = pks[2] / pst;
    const double up = sinthe * cfi, vp = sinthe * sfi;
    if (1 - a[2] * a[2] < 2.5e-31) {
      dir[0] = up, dir[1] = vp, dir[2] = a[2] * costhe;
    } else {
      const double s0 = std::sqrt(1 - a[2] * a[2]);
      dir[0] = up * a[0] * a[2] / s0 - vp * a[1] / s0 + a[0] * costhe;
      dir[1] = up * a[1] * a[2] / s0 + vp * a[0] / s0 + a[1] * costhe;
      dir[2] = a[2] * costhe - up * s0;
    }
  }

  // Two-body kinematics and the formation scales of the transfer.
  const double esy = umo - es1;
  double pps[3] = {q * dir[0], q * dir[1], q * dir[2]};
  double taucms[5];
  {
    const double b = pst + eks - q - es1, cc = pst - eks - q + es1;
    const double q2 = 2 * pst * q * (1 - costhe) + b * cc;
    auto len = [](double x) { return std::abs(x) > 0 ? hbarc / x : 1.97327053e29; };
    taucms[2] = len(q2);
    taucms[3] = len(b * cc);
    taucms[4] = len(4 * pst * q + b * cc);
  }
  const double cosfac = taucms[2];
  const double vcprjo = -part.ich(kpopio) * vc(c);
  const double vctrgo = -part.ich(kpohyp) * vc(st);

  // The pion.
  const int ipi = npncld + 1, iy = npncld + 2;
  if (iy > parnucdim::mxnuc) flabrt("KBSNUC", "PARNUC LIST FULL");
  pn.npnuc = ipi;
  pn.kpnucl(ipi) = kpopio;
  pn.krsnce(ipi) = pn.kionpr(ipi) = 0;
  pn.krfnuc(ipi) = krflin + 1;
  boost_pair_first(ipi, eta, gam, es1, esy, pps);
  const double tpi = pn.ennuc(ipi) - mpi, ty = pn.ennuc(iy) - my;
  double ekefpi = 0, ekefhy = 0;
  if (incpot.lkaedp) {
    if (!(tpi + ty > 0)) return refuse(); // nothing to share the potential energy by
    const double h = (g2.potinc + bnddec) / (tpi + ty);
    ekefpi = tpi * (1 - h);
    ekefhy = ty * (1 - h);
    if (incpot.lsacou) {
      ekefpi -= vcprjo;
      ekefhy -= vctrgo;
    }
  } else if (incpot.lsacou) {
    ekefpi = tpi - vprncl - vcprjo;
    ekefhy = ty - vtrncl - vctrgo - bnddec;
  } else {
    ekefpi = tpi - g2.vprwll;
    ekefhy = ty - vtrwll - bnddec;
  }
  auto local = [&](int shell, double* d) {
    d[0] = d[1] = d[2] = d[3] = 0;
    if (shell > mv) return;
    d[0] = pool_double(tb.isfrpp(j) + shell);
    d[1] = pool_double(tb.isfrnp(j) + shell);
    d[2] = pool_double(tb.isflpt(j) + shell);
    d[3] = pool_double(tb.isflpt(j) + mv + shell);
  };
  double dc[4], ds[4];
  local(c, dc);
  local(st, ds);
  const double vpi = vpopio(cmpisg.kptojs(kpopio), ekefpi, dc[0], dc[1], vc(c), dc[2], dc[3]);
  pn.ennuc(ipi) = ekefpi - vpi + mpi;
  if (mpi > pn.ennuc(ipi)) return refuse();
  pn.bstnuc(ipi) = g.bnenrg(3, j);
  pn.ekfnuc(ipi) = -vpi - g.bnenrg(3, j);
  taucms[0] = mpi * cosfac;
  pn.xstnuc(ipi) = g2.ximptr, pn.ystnuc(ipi) = g2.yimptr, pn.zstnuc(ipi) = g2.zimptr;
  pn.rstnuc(ipi) = std::abs(g2.rimptr);
  pn.isfnuc(ipi) = c;
  pn.rhnucl(ipi, 1) = g3.rhonct(1);
  pn.rhnucl(ipi, 2) = g3.rhonct(2);
  const double fpi = pn.pnucl(ipi) > 0
                         ? std::sqrt((pn.ennuc(ipi) - mpi) * (pn.ennuc(ipi) + mpi)) / pn.pnucl(ipi)
                         : 0.0;

  // The hyperon.
  pn.npnuc = iy;
  pn.kpnucl(iy) = kpohyp;
  pn.krsnce(iy) = pn.kionpr(iy) = 0;
  pn.krfnuc(iy) = krflin + 1;
  const double vy = vpohyp(kpohyp, ekefhy, ds[0], ds[1], vc(st), ds[2], ds[3]);
  pn.ennuc(iy) = ekefhy - vy + my;
  pn.bstnuc(iy) = g.bnenrg(3, j);
  taucms[1] = my * cosfac;
  if (std::max(vctrgo + 0.003, 0.01) > pn.ennuc(iy) - my && !fl.lpnncl(j)) return refuse();
  pn.ekfnuc(iy) = -vy - g.bnenrg(3, j);
  {
    const double ep = -dot(eta, pps);
    const double h = ep / (1 + gam) + esy;
    pn.pxnucl(iy) = eta[0] * h - pps[0];
    pn.pynucl(iy) = eta[1] * h - pps[1];
    pn.pznucl(iy) = eta[2] * h - pps[2];
    pn.pnucl(iy) = std::hypot(pn.pxnucl(iy), pn.pynucl(iy), pn.pznucl(iy));
  }
  const double ey2 = (pn.ennuc(iy) - my) * (pn.ennuc(iy) + my);
  if (!(ey2 > 0)) return refuse();
  const double fy = pn.pnucl(iy) > 0 ? std::sqrt(ey2) / pn.pnucl(iy) : 0.0;
  pn.xstnuc(iy) = g.ximpcj(1, 2), pn.ystnuc(iy) = g.yimpcj(1, 2), pn.zstnuc(iy) = g.zimpcj(1, 2);
  pn.rstnuc(iy) = std::abs(g.rimpcj(1, 2));
  pn.isfnuc(iy) = st;
  pn.rhnucl(iy, 1) = g.rhoncj(1, 1, 2);
  pn.rhnucl(iy, 2) = g.rhoncj(2, 1, 2);

  // Momenta after the potentials.
  if (incpot.linvka) {
    for (int k : {ipi, iy}) {
      const double f = k == ipi ? fpi : fy;
      pn.pxnucl(k) *= f, pn.pynucl(k) *= f, pn.pznucl(k) *= f, pn.pnucl(k) *= f;
    }
  } else {
    const double e = pn.ennuc(ipi) + pn.ennuc(iy);
    const double s2 = (e - rs.ptres) * (e + rs.ptres);
    if (!(s2 > 0) || mpi + my >= std::sqrt(s2)) return refuse();
    const double rt2 = std::sqrt(s2);
    const double gam2 = e / rt2;
    const double eta2[3] = {rs.pxres / rt2, rs.pyres / rt2, rs.pzres / rt2};
    const double etl = rs.ptres / rt2;
    double w[3] = {0, 0, 0};
    double t[3] = {pn.pxnucl(ipi), pn.pynucl(ipi), pn.pznucl(ipi)};
    if (rs.ptres > 0)
      w[0] = rs.pxres / rs.ptres, w[1] = rs.pyres / rs.ptres, w[2] = rs.pzres / rs.ptres;
    unit_across(t, w, rs.ptres > 0);
    const double ep2 = (mpi * mpi - my * my + s2) / (2 * rt2);
    const double ey = rt2 - ep2;
    const double q2 = std::sqrt(std::max(0.0, ep2 * ep2 - mpi * mpi));
    const double lo = gam2 * ep2 - etl * q2, hi = gam2 * ep2 + etl * q2;
    if (!(pn.ennuc(ipi) >= lo && pn.ennuc(ipi) <= hi) || !(etl * q2 > 0)) return refuse();
    const double cth = std::clamp((pn.ennuc(ipi) - gam2 * ep2) / (etl * q2), -1.0, 1.0);
    const double sth = std::sqrt((1 - cth) * (1 + cth));
    double ps[3];
    for (int k = 0; k < 3; ++k) ps[k] = q2 * cth * w[k] + q2 * sth * t[k];
    const double epp = dot(eta2, ps);
    const double hp = epp / (1 + gam2) + ep2, hy = -epp / (1 + gam2) + ey;
    pn.pxnucl(ipi) = ps[0] + eta2[0] * hp;
    pn.pynucl(ipi) = ps[1] + eta2[1] * hp;
    pn.pznucl(ipi) = ps[2] + eta2[2] * hp;
    pn.pnucl(ipi) = std::hypot(pn.pxnucl(ipi), pn.pynucl(ipi), pn.pznucl(ipi));
    pn.pxnucl(iy) = eta2[0] * hy - ps[0];
    pn.pynucl(iy) = eta2[1] * hy - ps[1];
    pn.pznucl(iy) = eta2[2] * hy - ps[2];
    pn.pnucl(iy) = std::hypot(pn.pxnucl(iy), pn.pynucl(iy), pn.pznucl(iy));
  }
  g2.potout = (pn.ennuc(ipi) - mpi) + (pn.ennuc(iy) - my) - g2.ekecon;

  record_single_hole(ikpmx, lbimpc, icycl, nhole, kt + 1000 * kprin);
  g.amcrea(j) += mpi + my - mn - mk;

  // Formation zones.
  const double rho = st <= 100 ? nucpot.rhoeff(st, 1) + nucpot.rhoeff(st, 2) : 0.0;
  const double rho0 = nucpot.rhoeff(1, 1) + nucpot.rhoeff(1, 2);
  const double el = std::sqrt(dot(eta, eta));
  for (int jp = 1; jp <= 2; ++jp) {
    const int kp = npncld + jp;
    pn.xlcnuc(kp) = pn.xstnuc(kp), pn.ylcnuc(kp) = pn.ystnuc(kp), pn.zlcnuc(kp) = pn.zstnuc(kp);
    pn.slcnuc(kp) = kt == 1 ? g2.sigmap : g2.sigman;
    pn.agenuc(kp) = nucgii.agexin(nucgii.nuscin(j), j);
    pn.freepa(kp) = rnccrr(pn.kpnucl(kp), rho, rho0, 0, false);
    const double pt = momentum_across(kp, eta, el);
    const double am = part.am(pn.kpnucl(kp));
    const int code = jp == 1 ? pn.kpnucl(kp) : -pn.kpnucl(kp);
    const double tau =
        rtaufr(code, am, rho, pn.pnucl(kp), pn.taufor, taucms[jp - 1], pt, pn.amrsft, false);
    const double mm = am > 5e-16 ? am : pn.pnucl(kp);
    pn.taufpa(kp) = pn.pnucl(kp) > 0 ? tau * mm / pn.pnucl(kp) : 0.0;
    if (kt == 1) {
      pn.crrpap(kp) = 0, pn.crrpan(kp) = 100;
    } else {
      pn.crrpan(kp) = 0, pn.crrpap(kp) = 100;
    }
    pn.ilinuc(kp, j) = nucgii.nuscin(j);
    pn.latauf(kp) = false;
  }
  g2.wllred = 1;
  finish_collision(icycl, nhole, nprot, nneut, npro0, nneu0, lbimpc, ltrnxt, isfsav, 0, 0, 0, 0,
                   taucms);
}

} // namespace voran
