#include "hadronic/driver_models.hpp"
#include "ions/neutrino_dispatch.hpp"
#include "nuclear/deexcitation_driver.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "numerics/umfadj.hpp"
#include "records/cmblnc.hpp"
#include "records/dimpar.hpp"
#include "records/fheavy.hpp"
#include "records/finlsp.hpp"
#include "records/genstk.hpp"
#include "records/iounit.hpp"
#include "records/nucdat.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"
#include "records/resonance_model.hpp"
#include "runtime/io.hpp"
#include <array>
#include <cmath>

namespace voran {

namespace {

// One capture product at rest-frame energy e, momentum q along u, into genstk.
void put_product(int code, double e, double q, const double u[3], double wee) {
  Genstk& g = genstk;
  if (g.np >= dimpar::mxp) flabrt("MUPRAB", "GENSTK FULL");
  g.set(++g.np, part.kptoip(code), e - part.am(code), q, u[0], u[1], u[2], wee);
}

// Capture at rest of kproj on a free proton into the first product code k1 and a neutron.
void capture_at_rest(const char* name, int kexp, int k1, int kproj, double ekin, double wee) {
  Resnuc& r = resnuc;
  Cmblnc& c = cmblnc;
  if (kproj != kexp || ekin > 2e-6 || r.ibtar != 1 || r.ichtar != 1) {
    for (int u : {iounit::lunout, iounit::lunerr})
      rt::write_l(u, name, kproj, ekin, r.ibtar, r.ichtar);
  }
  const double m = part.am(kproj) + part.am(1);
  r.ptres = r.pxres = r.pyres = r.pzres = 0;
  r.eres = m;
  double en = 0, e1 = 0, p1 = 0;
  if (k1 == 23) {
    const double m8 = part.am(8), m23 = part.am(23);
    en = (m8 * m8 + m * m - m23 * m23) / (2 * m);
    e1 = m - en;
    p1 = std::sqrt((e1 - m23) * (e1 + m23));
  } else {
    en = (nucdat.amnusq(2) + m * m) / (2 * m);
    e1 = m - en;
    p1 = e1;
  }
  double u[3] = {0, 0, 1};
  raco(u[0], u[1], u[2]);
  put_product(k1, e1, p1, u, wee);
  ++r.iother;
  c.icnucr += part.ich(k1);
  c.ibnucr += part.ibar(k1);
  c.enucr += e1 - part.am(k1);
  c.pxnucr += p1 * u[0];
  c.pynucr += p1 * u[1];
  c.pznucr += p1 * u[2];
  r.eres -= e1;
  r.pxres -= p1 * u[0];
  r.pyres -= p1 * u[1];
  r.pzres -= p1 * u[2];
  const double v[3] = {-u[0], -u[1], -u[2]};
  put_product(8, en, p1, v, wee);
  r.pxres -= p1 * v[0];
  r.pyres -= p1 * v[1];
  r.pzres -= p1 * v[2];
  r.ibres = r.icres = 0;
  r.eres = 0;
  r.ptres = 0;
  r.anow = r.znow = 0;
}

} // namespace

void muprab(int kproj, double ekin, double /*pproj*/, double /*txx*/, double /*tyy*/,
            double /*tzz*/, double wee) {
  capture_at_rest(" **** Muprab: kproj,ekin,ibtar,ichtar", 11, 27, kproj, ekin, wee);
}

void pmprab(int kproj, double ekin, double /*pproj*/, double /*txx*/, double /*tyy*/,
            double /*tzz*/, double wee) {
  const int k1 = flrndm() < 0.6523157208088716 ? 23 : 7;
  capture_at_rest(" **** Pmprab: kproj,ekin,ibtar,ichtar", 14, k1, kproj, ekin, wee);
}

void fixkin() {
  // Working arrays indexed 1..n: products, fragments, residual.
  constexpr int nmax = dimpar::mxp + dimpar::mxheav + 2;
  static std::array<double, nmax> et, am, px, py, pz;
  Genstk& g = genstk;
  Fheavy& f = fheavy;
  Resnuc& r = resnuc;
  Cmblnc& c = cmblnc;
  // 1. Present totals.
  double e = 0, p[3] = {0, 0, 0};
  int n = 0;
  auto add = [&](double ee, double mm, double a, double b, double d) {
    ++n;
    et[n] = ee;
    am[n] = mm;
    px[n] = a;
    py[n] = b;
    pz[n] = d;
    e += ee;
    p[0] += a;
    p[1] += b;
    p[2] += d;
  };
  for (int i = g.np0 + 1; i <= g.np; ++i) {
    const double m = part.am(part.iptokp(g.kpart(i)));
    add(g.tki(i) + m, m, g.plr(i) * g.cxr(i), g.plr(i) * g.cyr(i), g.plr(i) * g.czr(i));
  }
  for (int i = 1; i <= f.npheav; ++i) {
    const double m = f.amnhea(f.kheavy(i));
    add(f.tkheav(i) + m, m, f.pheavy(i) * f.cxheav(i), f.pheavy(i) * f.cyheav(i),
        f.pheavy(i) * f.czheav(i));
  }
  if (r.ibres > 0) add(r.eres, r.amnres + g.tvcms, r.pxres, r.pyres, r.pzres);
  // 2-3. Into the present centre of mass.
  const double pp = p[0] * p[0] + p[1] * p[1] + p[2] * p[2];
  const double u2 = e * e - pp;
  const double u02 = c.ettot * c.ettot - c.pttot * c.pttot;
  if (u2 <= 0 || u02 <= 0 || n == 0) {
    c.lresmp = true;
    return;
  }
  const double u = std::sqrt(u2), u0 = std::sqrt(u02);
  double amsum = 0;
  for (int k = 1; k <= n; ++k) amsum += am[k];
  // 5. Masses alone exceed the available invariant mass: repeat, nothing moved.
  if (amsum >= 0.999999999999999 * u0) {
    c.lresmp = true;
    return;
  }
  const double gam = e / u, eta[3] = {p[0] / u, p[1] / u, p[2] / u};
  for (int k = 1; k <= n; ++k) {
    const double ep = eta[0] * px[k] + eta[1] * py[k] + eta[2] * pz[k];
    const double h = et[k] - ep / (1 + gam);
    const double es = gam * et[k] - ep;
    px[k] -= eta[0] * h;
    py[k] -= eta[1] * h;
    pz[k] -= eta[2] * h;
    et[k] = es;
  }
  // 6. Rescale to the wanted invariant mass.
  double uma = u;
  umfadj(et.data(), am.data(), px.data(), py.data(), pz.data(), n, uma, u0);
  // 7-10. Back to the laboratory with the initial system's velocity.
  const double g0 = c.ettot / u0, e0[3] = {c.pxttot / u0, c.pyttot / u0, c.pzttot / u0};
  double chk[4] = {c.ettot, c.pxttot, c.pyttot, c.pzttot};
  int k = 0;
  auto boost = [&](double& ee, double q[3]) {
    ++k;
    const double ep = e0[0] * px[k] + e0[1] * py[k] + e0[2] * pz[k];
    const double h = ep / (1 + g0) + et[k];
    ee = g0 * et[k] + ep;
    q[0] = px[k] + e0[0] * h;
    q[1] = py[k] + e0[1] * h;
    q[2] = pz[k] + e0[2] * h;
  };
  auto direction = [](const double q[3], double& cx, double& cy, double& cz) {
    const double a = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
    if (a > 0) {
      cx = q[0] / a;
      cy = q[1] / a;
      cz = q[2] / a;
    }
  };
  for (int i = g.np0 + 1; i <= g.np; ++i) {
    double ee = 0, q[3];
    boost(ee, q);
    const double m = am[k];
    g.tki(i) = std::max(ee - m, 0.0);
    g.plr(i) = std::sqrt((2 * m + g.tki(i)) * g.tki(i));
    direction(q, g.cxr(i), g.cyr(i), g.czr(i));
    chk[0] -= g.tki(i) + m;
    chk[1] -= g.plr(i) * g.cxr(i);
    chk[2] -= g.plr(i) * g.cyr(i);
    chk[3] -= g.plr(i) * g.czr(i);
  }
  for (int i = 1; i <= f.npheav; ++i) {
    double ee = 0, q[3];
    boost(ee, q);
    const double m = am[k];
    f.tkheav(i) = std::max(ee - m, 0.0);
    f.pheavy(i) = std::sqrt((2 * m + f.tkheav(i)) * f.tkheav(i));
    direction(q, f.cxheav(i), f.cyheav(i), f.czheav(i));
    chk[0] -= f.tkheav(i) + m;
    chk[1] -= f.pheavy(i) * f.cxheav(i);
    chk[2] -= f.pheavy(i) * f.cyheav(i);
    chk[3] -= f.pheavy(i) * f.czheav(i);
  }
  if (r.ibres > 0) {
    double ee = 0, q[3];
    boost(ee, q);
    r.pxres = q[0];
    r.pyres = q[1];
    r.pzres = q[2];
    r.ptres2 = q[0] * q[0] + q[1] * q[1] + q[2] * q[2];
    r.ptres = std::sqrt(r.ptres2);
    const double m = r.amnres + g.tvcms;
    const double cc = (r.ptres / m) * (r.ptres / m);
    r.ekres = cc > 0.0001 ? std::sqrt(r.ptres2 + m * m) - m
                          : 0.5 * cc * m * (1 - 0.25 * cc * (1 - 0.5 * cc));
    r.eres = r.amnres + r.ekres + g.tvcms;
    g.tvrecl = r.ekres;
    chk[0] -= r.eres;
    chk[1] -= q[0];
    chk[2] -= q[1];
    chk[3] -= q[2];
  }
  // 11. Remaining imbalance: a message beyond the print limit.
  const double eps = 1e-10 * c.ettot;
  const double lim = std::max(1e4 * eps, 0.01);
  bool big = false;
  for (double v : chk) big = big || std::fabs(v) > lim;
  if (big)
    rt::write_l(iounit::lunerr, " *** FIXKIN: ECHECK,PXCHCK,PYCHCK,PZCHCK", chk[0], chk[1], chk[2],
                chk[3]);
}

// A residual that lost its whole excitation in the de-excitation keeps its direction: its
// momentum is rescaled to the kinetic energy it has left, and the final state is closed again.
void close_cold_residual() {
  Resnuc& r = resnuc;
  const double pt = std::sqrt((2 * r.amnres + r.ekres) * r.ekres);
  const double s = r.ptres > 0 ? pt / r.ptres : 0.0;
  r.pxres *= s;
  r.pyres *= s;
  r.pzres *= s;
  r.ptres = pt;
  r.ptres2 = pt * pt;
  r.eres = r.amnres + r.ekres;
  genstk.tvcms = 0;
  fixkin();
}

} // namespace voran
