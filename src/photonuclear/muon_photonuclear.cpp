// Photonuclear interaction of muons through virtual photons: the differential cross section in
// the energy-transfer fraction v from a two-mass vector-dominance model with nuclear shadowing
// (two transverse and two longitudinal components), its integral (cross section or energy
// loss), and the event: v from the differential cross section, one component, Q^2 from it, the
// scattered muon and the virtual photon handed to the photonuclear event.
#include "photonuclear/muon_photonuclear.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "numerics/flabrt.hpp"
#include "numerics/quadrature.hpp"
#include "numerics/random.hpp"
#include "photonuclear/photoabsorption.hpp"
#include "photonuclear/photonuclear_event.hpp"
#include "records/cmblnc.hpp"
#include "records/cmphnu.hpp"
#include "records/dimpar.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/iounit.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "records/sgtbcm.hpp"
#include "runtime/io.hpp"

namespace voran {
namespace {

using iounit::lunerr;
using iounit::lunout;

constexpr double kAlpha2pi = 1.1614098140372235e-9; // alpha / (2 pi) times 1e-6 (microbarn)
constexpr double kAvog = 0.6022136699999999;        // Avogadro's number / 1e24
constexpr int kMaxTrials = 100000;                  // bound of every sampling loop
constexpr double kOnemns = 0.999999999999999;

// Particle and material parts of the set-up (cached), then the energy part.
void setup(int k, int mmat, double ekin, double pla, const char* who) {
  Cmphnu& c = cmphnu;
  const int cls = (k >= -6 && k <= 64) ? sgtbcm.ijsigi(k) : 0;
  if (cls != c.ipphnu || c.ipphnu == 0) {
    c.ipphnu = cls;
    const double m = paprop.am(k);
    c.ampphn = m;
    c.amphsq = m * m;
    c.arsqp1 = 2.0 * c.amphsq / c.asqph1;
    c.arsqp2 = 2.0 * c.amphsq / c.asqph2;
  }
  if (mmat != c.matphn) {
    const Qvzmat& q = qvzmat;
    if (q.icomp(mmat) > 0) flabrt(who, "COMPOUND MATERIAL");
    if (!(q.amss(mmat) > 0.0)) flabrt(who, "MATERIAL WITHOUT NUCLEI");
    c.matphn = mmat;
    c.amtphn = q.amss(mmat);
    c.zmtphn = q.ztar(mmat);
    c.rhophn = q.rho(mmat);
    c.a13phn = std::cbrt(c.amtphn);
    c.aocphn = c.rhophn * kAvog / c.amtphn;
  }
  const double e = ekin + c.ampphn;
  c.eprphn = e;
  c.pprphn = pla;
  c.epsph1 = c.amphn1 / e;
  c.epsph2 = c.amphn2 / e;
  c.vvphmn = 0.145 / e;
  c.vvphmx = 1.0 - c.ampphn / e;
  c.amrphe = c.amphsq / (c.amnphn * e);
  c.epssq1 = c.epsph1 * c.epsph1;
  c.epssq2 = c.epsph1 * c.epsph2;
  c.cstphn = c.aocphn * kAlpha2pi * (e / pla) * (e / pla);
}

double combine(double s1, double s2, double s3, double s4) {
  const Cmphnu& c = cmphnu;
  return c.phnord * s1 + c.phnexo * s2 + c.phnstr * s3 + c.phnexs * s4;
}

double vv_integrand(double& x) {
  const double v = std::exp(x);
  double a, b, c, d;
  return 1e10 * v * dsphdv(v, a, b, c, d);
}

double loss_integrand(double& v) {
  double a, b, c, d;
  return 1e10 * v * cmphnu.eprphn * dsphdv(v, a, b, c, d);
}

// Rotation of the direction (cx, cy, cz) by the polar angle (cth, sth) and the azimuth (cph,
// sph).
void rotate(double& cx, double& cy, double& cz, double cth, double sth, double cph, double sph) {
  const double a = cx, b = cy, c = cz;
  const double st2 = a * a + b * b;
  if (st2 < 2.5e-31) {
    cx = sth * cph;
    cy = sth * sph;
    cz = c * cth;
    return;
  }
  const double st = std::sqrt(st2);
  cx = a * cth + sth * (cph * a * c - sph * b) / st;
  cy = b * cth + sth * (cph * b * c + sph * a) / st;
  cz = c * cth - sth * cph * st;
}

// Azimuth from a point in the unit disc.
void azimuth(double& cph, double& sph) {
  for (int n = 0; n < kMaxTrials; ++n) {
    const double u = 2.0 * flrndm() - 1.0, v = 2.0 * flrndm() - 1.0;
    const double s = u * u + v * v;
    if (s <= 1.0 && s > 0.0) {
      cph = (u * u - v * v) / s;
      sph = 2.0 * u * v / s;
      return;
    }
  }
  flabrt("PHNVEV", "NO AZIMUTH");
}

// Q^2 of the chosen component at the accepted v (GeV^2).
double sample_q2(int comp, double v) {
  const Cmphnu& c = cmphnu;
  const double nu = v * c.eprphn;
  const double e1 = c.epsph1;
  const double kk = 0.5 * c.phnstr * c.asqph1 / (c.amnphn * nu);
  const auto bfun = [&](double z) {
    return (2.0 * (1.0 - v) / (e1 * e1) - 0.5 * c.phnexo * z) / (v * v / (e1 * e1) + c.phnexo * z);
  };
  // Proposal 1/x below 1 and 1/x^n above 1 (n = 3 or 2) on [lo, hi]; returns x.
  const auto two_piece = [](double lo, double hi, int n) {
    const double i1 = lo < 1.0 ? std::log(std::min(hi, 1.0) / lo) : 0.0;
    const double xl = std::max(lo, 1.0);
    const double i2 = hi > 1.0 ? (std::pow(xl, 1 - n) - std::pow(hi, 1 - n)) / (n - 1) : 0.0;
    const double r = flrndm() * (i1 + i2);
    if (r < i1) return lo * std::exp(r);
    const double y = std::pow(xl, 1 - n) - (r - i1) * (n - 1);
    return std::pow(y, -1.0 / (n - 1));
  };
  for (int n = 0; n < kMaxTrials; ++n) {
    switch (comp) {
    case 1: { // transverse, first mass
      const double z = two_piece(c.zphnmn, c.zphnmx, 3);
      const double prop = z < 1.0 ? 1.0 / z : 1.0 / (z * z * z);
      const double f1 = 1.0 / (z * (1.0 + z) * (1.0 + z)) / prop;
      const double h = (1.0 - kk * z) * (1.0 - c.arsqp1 / z + bfun(z));
      const double hmax = (1.0 - kk * c.zphnmn) * (1.0 - c.arsqp1 / c.zphnmx + bfun(c.zphnmn));
      const double f2 = hmax > 0.0 ? h / hmax : 0.0;
      if (flrndm() < f1 * f2) return z * c.asqph1;
      break;
    }
    case 2: { // transverse, second mass
      const double w = two_piece(c.wphnmn, c.wphnmx, 2);
      const double f = w < 1.0 ? 1.0 / (w + 1.0) : w / (w + 1.0);
      if (flrndm() < f) return w * c.asqph2;
      break;
    }
    case 3: { // longitudinal, first mass
      const double a = 1.0 / c.zphnmn, b = 1.0 / c.zphnmx;
      const double z = 1.0 / (a - flrndm() * (a - b));
      const double hmax = (1.0 - kk * c.zphnmn) * bfun(c.zphnmn);
      const double f = hmax > 0.0 ? (1.0 - kk * z) * bfun(z) / hmax : 0.0;
      if (flrndm() < f) return z * c.asqph1;
      break;
    }
    default: {                                            // longitudinal, second mass
      constexpr double w0 = 8.86981712803881, c0 = 0.217; // c0 = w0^-0.7
      const double lo = c.wphnmn, hi = c.wphnmx;
      const double i1 = lo < w0 ? c0 * (std::log(std::min(hi, w0)) - std::log(lo)) : 0.0;
      const double wl = std::max(lo, w0);
      const double i2 = hi > w0 ? (std::pow(wl, -0.7) - std::pow(hi, -0.7)) / 0.7 : 0.0;
      const double r = flrndm() * (i1 + i2);
      double w, prop;
      if (r < i1) {
        w = lo * std::exp(r / c0);
        prop = c0 / w;
      } else {
        w = std::pow(std::pow(wl, -0.7) - 0.7 * (r - i1), -1.0 / 0.7);
        prop = std::pow(w, -1.7);
      }
      const double g = w < 1e-5 ? 0.5 * (1.0 - (w / 3.0) * (1.0 - 0.5 * w)) / (1.0 + w)
                                : (std::log1p(w) * (1.0 + w) - w) / ((1.0 + w) * w * w);
      if (flrndm() < g / prop) return w * c.asqph2;
      break;
    }
    }
  }
  flabrt("PHNVEV", "NO Q2 ACCEPTED");
}

void muon_unchanged(int kproj, double pla, double ekin, double txx, double tyy, double tzz,
                    double txxpol, double tyypol, double tzzpol, double wee) {
  Genstk& g = genstk;
  g.np = g.np0 = 1;
  g.kpart(1) = kproj;
  g.tki(1) = ekin;
  g.plr(1) = pla;
  g.cxr(1) = txx;
  g.cyr(1) = tyy;
  g.czr(1) = tzz;
  g.cxrpol(1) = txxpol;
  g.cyrpol(1) = tyypol;
  g.czrpol(1) = tzzpol;
  g.wei(1) = wee;
  g.agesec(1) = 0.0;
  g.infext(1) = 0;
}

} // namespace

double dspvt1(double v) {
  const Cmphnu& c = cmphnu;
  const double z = c.zphnmn, zz = c.zphnmx, a1 = c.aloga1, ph = c.phozp1, b = c.alogb1;
  const double t = c.t1mvov, q = c.vsq44v, r = c.rrsqr1, v2 = v * v;
  const double kap = 1.0 + c.arsqp1 + t;
  const double cc = 0.25 * c.amrp1n * c.rrphn1;
  const double s1 = kap * (a1 - ph) - c.arsqp1 * ((zz - z) / (zz * z) - a1);
  const double s3 = (c.amrphe / v) * (a1 - ph) - (cc / v2) * (v2 + q) * ph;
  double s2, s4;
  if (c.lphncl) {
    s2 = 0.5 * (r / v2) * q * (r * b - ph);
    s4 = cc * (r / v2) * b;
  } else {
    const double d = c.denphn, d2 = c.dphnsq;
    s2 = 0.5 * (r / v2) * q * (r * b - ph * d) / d2;
    s4 = cc * (r / v2) * (q / d2) * (b - ph * d);
  }
  return combine(s1, s2, s3, s4);
}

double dspvt2(double /*v*/) {
  const Cmphnu& c = cmphnu;
  const double kap = 1.0 + c.arsqp2 + c.t1mvov;
  const double s1 = kap * std::log((1.0 / c.wphnmn + 1.0) / (1.0 / c.wphnmx + 1.0)) -
                    c.arsqp2 * (c.wphnmx - c.wphnmn) / (c.wphnmx * c.wphnmn);
  return combine(s1, 0.0, 0.0, 0.0);
}

double dspvl1(double v) {
  const Cmphnu& c = cmphnu;
  const double z = c.zphnmn, zz = c.zphnmx, a1 = c.aloga1, ph = c.phozp1, b = c.alogb1;
  const double t = c.t1mvov, q = c.vsq44v, r = c.rrsqr1, v2 = v * v;
  const double s1 = t * ph;
  const double s3 =
      -0.5 * c.amphn1 * c.epsph1 * t / (v * c.amnphn) * (std::log((zz + 1.0) / (z + 1.0)) - ph);
  const double cc = 0.25 * c.amrp1n * c.rrphn1 * (q / v2);
  double s2, s4;
  if (c.lphncl) {
    s2 = -0.5 * (q / v2) * r * b;
    s4 = cc * (std::log(zz / z) - a1 - (ph + b));
  } else {
    const double d = c.denphn, d2 = c.dphnsq;
    s2 = -0.5 * q * r / (v2 * d2) * (b - ph * d);
    s4 = cc * (std::log(zz / z) - a1 - (b - d * r * ph) / d2);
  }
  return combine(s1, s2, s3, s4);
}

double dspvl2(double /*v*/) {
  const Cmphnu& c = cmphnu;
  const double s1 = (std::log1p(c.wphnmn) / c.wphnmn - std::log1p(c.wphnmx) / c.wphnmx) * c.t1mvov;
  return combine(s1, 0.0, 0.0, 0.0);
}

double dsphdv(double v, double& sig1t, double& sig2t, double& sig1l, double& sig2l) {
  Cmphnu& c = cmphnu;
  sig1t = sig2t = sig1l = sig2l = 0.0;
  if (v <= c.vvphmn || v >= c.vvphmx) return 0.0;
  const double e = c.eprphn, p = c.pprphn, m = c.ampphn, mn = c.amnphn;
  const double nu = v * e;
  const double e1 = e - nu;
  const double p1 = std::sqrt((e1 - m) * (e1 + m));
  c.enhphn = nu;
  c.eouphn = e1;
  c.pouphn = p1;
  const double l = p * p1 + e * e1 - c.amphsq;
  const double dd = e * p1 - e1 * p;
  const double q2mn = c.amphsq * v * v / (1.0 - v) + dd * dd / (e * e1);
  double q2mx;
  if (c.amtphn > 1.2) {
    q2mx = 2.0 * std::min(nu * mn, l);
    if (q2mn > q2mx) flabrt("DSPHDV", "QPH2");
  } else {
    const double mpi = paprop.am(23);
    q2mx = 2.0 * std::min(nu * mn - (0.5 * mpi + mn) * mpi, l);
    if (q2mn >= q2mx) return 0.0;
  }
  c.qph2mn = q2mn;
  c.qph2mx = q2mx;
  c.qu2phn = 2.0 * l;
  c.zphnmn = q2mn / c.asqph1;
  c.zphnmx = q2mx / c.asqph1;
  c.wphnmn = q2mn / c.asqph2;
  c.wphnmx = q2mx / c.asqph2;
  // Photoabsorption of the nucleus at the energy of the equivalent real photon.
  const double sg = sganuc(nu - q2mn / (2.0 * mn), c.amtphn, c.zmtphn, false);
  if (!(sg > 5e-16)) return 0.0;
  c.sgphub = sg;
  c.cstphv = c.cstphn * v * sg;
  // Nuclear shadowing.
  const double x = 0.00282 * c.a13phn * sg / c.amtphn;
  double gs;
  if (x > 0.001)
    gs = (3.0 / (x * x * x)) * (0.5 * x * x - 1.0 + std::exp(-x) * (1.0 + x));
  else
    gs = 1.0 - 0.375 * x * (1.0 - 0.2666666666666667 * x * (1.0 - 0.2083333333333333 * x));
  if (gs < 5e-16) flabrt("DSPHDV", "GXSHDW");
  c.gxshdw = gs;
  // Auxiliary quantities.
  const double z = c.zphnmn, zz = c.zphnmx, ep1 = c.epsph1;
  c.afactz = (1.0 / z + 1.0) / (1.0 / zz + 1.0);
  c.aloga1 = std::log(c.afactz);
  c.phozp1 = (zz - z) / ((zz + 1.0) * (z + 1.0));
  c.difzph = zz - z;
  c.vvsqrd = v * v;
  c.t1mvov = 2.0 * (1.0 - v) / c.vvsqrd;
  c.vsq44v = 4.0 * (1.0 - v) + c.vvsqrd;
  c.rrphn1 = ep1 / v;
  c.rrsqr1 = c.epssq1 / c.vvsqrd;
  c.rrphn2 = c.epsph2 / v;
  c.rrsqr2 = c.epssq2 / c.vvsqrd;
  c.lphncl = 1.2e-4 * ep1 > std::fabs(v - ep1);
  if (c.lphncl) {
    c.alogb1 = 0.5 * c.phozp1 * c.phozp1 * (zz + z + 2.0 * zz * z) / (zz - z);
  } else {
    c.alogb1 = std::log(((c.vvsqrd / z + c.epssq1) / (c.vvsqrd / zz + c.epssq1)) / c.afactz);
    c.denphn = (ep1 + v) * (v - ep1) / c.vvsqrd;
    c.dphnsq = c.denphn * c.denphn;
  }
  sig1t = dspvt1(v) * c.yess1t * c.fr1phn * gs;
  sig2t = dspvt2(v) * c.yess2t * c.fr2phn;
  sig1l = dspvl1(v) * c.yess1l * c.fr1phn * c.xlnphn * gs;
  sig2l = dspvl2(v) * c.yess2l * c.fr2phn * c.xlnphn;
  return (sig1t + sig2t + sig1l + sig2l) * c.cstphv;
}

void phncvr(int kprj, int mmat, double ekin, double pla, double& dedxph) {
  const int k = kprj <= 0 ? -kprj : kprj;
  dedxph = 0.0;
  setup(k, mmat, ekin, pla, "PHNCVR");
  const Cmphnu& c = cmphnu;
  if (!(c.vvphmn < c.vvphmx)) return;
  if (kprj <= 0)
    dedxph = 1e-10 * dgausf(vv_integrand, std::log(c.vvphmn), std::log(c.vvphmx), 1e-4);
  else
    dedxph = 1e-10 * dgausf(loss_integrand, c.vvphmn, c.vvphmx, 1e-4);
}

void phnvev(int kproj, double pla, double ekin, double txx, double tyy, double tzz, double txxpol,
            double tyypol, double tzzpol, double wee, int matin, double sigphn, double& biaine) {
  const int mmat = std::abs(matin);
  Genstk& g = genstk;
  Resnuc& r = resnuc;
  // 1. Clear the event records.
  g.np = g.np0 = 0;
  fheavy.npheav = 0;
  r.ibres = r.icres = r.ismres = r.ihyres = 0;
  r.igreyp = r.igreyn = r.iother = r.ktarp = r.ktarn = 0;
  r.ekres = r.pxres = r.pyres = r.pzres = r.ptres = r.ptres2 = r.eres = 0.0;
  r.ichbln = 0;
  cmblnc.icu = cmblnc.ibu = 0;
  g.tv = g.tvcms = g.tvrecl = g.tvheav = g.tvbind = 0.0;
  // 2. Biasing: a copy of the muon may go on beside the interaction.
  double wp = wee;
  const double b = biaine;
  if (b > 5e-16) {
    muon_unchanged(kproj, pla, ekin, txx, tyy, tzz, txxpol, tyypol, tzzpol, (1.0 - b) * wee);
    wp = b * wee;
  } else if (b < -5e-16) {
    biaine = -b;
    wp = -b * wee;
    if (!(flrndm() < -b))
      muon_unchanged(kproj, pla, ekin, txx, tyy, tzz, txxpol, tyypol, tzzpol, wee);
  }
  // 3-4. Set-up; no interaction at low energy.
  setup(kproj, mmat, ekin, pla, "PHNVEV");
  Cmphnu& c = cmphnu;
  if (ekin <= 0.77) {
    muon_unchanged(kproj, pla, ekin, txx, tyy, tzz, txxpol, tyypol, tzzpol, wee);
    return;
  }
  if (c.vvphmn >= c.vvphmx) {
    for (int u : {lunout, lunerr}) rt::write_l(u, " **** Phnvev: impossible phn interaction **** ");
    muon_unchanged(kproj, pla, ekin, txx, tyy, tzz, txxpol, tyypol, tzzpol, wee);
    return;
  }
  // 5. Envelope of dsigma/dv in three pieces: v, v^-1.6, v^-a.
  const double e = c.eprphn;
  const double a = 0.38 / (e / 100.0 + 1.0) + 1.05;
  const double b0 = c.vvphmn, b1 = 0.28 / e, b2 = std::min(1.75 / e, c.vvphmx), b3 = c.vvphmx;
  const double u1 = 0.5 * (b1 * b1 - b0 * b0);
  const double c2 = std::pow(b1, 2.6);
  const double u2 = b2 > b1 ? c2 * (std::pow(b1, -0.6) - std::pow(b2, -0.6)) / 0.6 : 0.0;
  const double c3 = c2 * std::pow(b2, a - 1.0) / std::pow(b2, 0.6);
  const double u3 =
      b3 > b2 ? c3 * (std::pow(b2, 1.0 - a) - std::pow(b3, 1.0 - a)) / (a - 1.0) : 0.0;
  const double utot = u1 + u2 + u3;
  const double f0 = 0.2 / c.amtphn + 1.0;
  const double scale = sigphn / utot * (2.0 / (e - 0.65) + 1.5) * f0;
  // 6. Energy transfer by rejection.
  double v = 0, s1t = 0, s2t = 0, s1l = 0, s2l = 0;
  for (int n = 0;; ++n) {
    if (n >= kMaxTrials) flabrt("PHNVEV", "NO ENERGY TRANSFER ACCEPTED");
    const double u = flrndm() * utot;
    double dens;
    if (u < u1) {
      v = std::sqrt(b0 * b0 + 2.0 * u);
      dens = v;
    } else if (u < u1 + u2) {
      v = std::pow(std::pow(b1, -0.6) - 0.6 * (u - u1) / c2, -1.0 / 0.6);
      dens = c2 * std::pow(v, -1.6);
    } else {
      v = std::pow(std::pow(b2, 1.0 - a) - (a - 1.0) * (u - u1 - u2) / c3, -1.0 / (a - 1.0));
      dens = c3 * std::pow(v, -a);
    }
    const double env = scale * dens;
    const double ds = dsphdv(v, s1t, s2t, s1l, s2l);
    if (env > 0.0 && flrndm() * env < ds) break;
  }
  // 7. Component, in proportion to the four values.
  const double st = s1t + s2t + s1l + s2l;
  const double rc = flrndm() * st;
  const int comp = rc < s1t ? 1 : rc < s1t + s2t ? 2 : rc < s1t + s2t + s1l ? 3 : 4;
  // 8-9. Q^2 of the component within its limits.
  double q2 = sample_q2(comp, v);
  const double q2lim = c.qu2phn;
  if (q2 > q2lim) {
    rt::write_l(lunerr, " *** Phnvev:Qqsq,Qqmxx", q2, q2lim);
    q2 = kOnemns * q2lim;
  }
  if (q2 < c.qph2mn) {
    rt::write_l(lunerr, " *** Phnvev:Qqsq,Qph2mn", q2, c.qph2mn);
    q2 = c.qph2mn;
  }
  // 10. Muon scattering angle.
  const double tau = (q2 - c.qph2mn) / (q2lim - q2);
  const double cth = (1.0 - tau) / (1.0 + tau), sth = 2.0 * std::sqrt(tau) / (1.0 + tau);
  double cph = 1, sph = 0;
  azimuth(cph, sph);
  double cx = txx, cy = tyy, cz = tzz;
  const bool small = txx * txx + tyy * tyy < 2.5e-31;
  rotate(cx, cy, cz, cth, sth, cph, sph);
  const double t = cx * cx + cy * cy + cz * cz - 1.0;
  if (std::fabs(t) > 1e-13) {
    rt::write_l(lunerr,
                small ? " Phnvev: cosine troubles!! 1sm" : " Phnvev: cosine troubles!! 1la");
    rt::write_l(lunerr, " TXYZ,TXYZ0,TXYZE,COSTHE", 1.0 + t, txx * txx + tyy * tyy + tzz * tzz,
                sth * sth + cth * cth, cth);
  }
  const double fn = 1.0 - 0.5 * t + 0.375 * t * t;
  cx *= fn;
  cy *= fn;
  cz *= fn;
  // 11. The scattered muon.
  const double nu = v * e;
  const double t1 = ekin - nu;
  const double p1 = std::sqrt((2.0 * c.ampphn + t1) * t1);
  if (g.np >= dimpar::mxp) flabrt("PHNVEV", "GENSTK FULL");
  const int im = ++g.np;
  g.kpart(im) = kproj;
  g.tki(im) = t1;
  g.plr(im) = p1;
  g.cxr(im) = cx;
  g.cyr(im) = cy;
  g.czr(im) = cz;
  g.wei(im) = wp;
  g.agesec(im) = 0.0;
  g.infext(im) = 0;
  const bool polarised = std::fabs(txxpol) <= 1.0 && !(flrndm() < nu / ekin);
  g.cxrpol(im) = polarised ? txxpol : -2.0;
  g.cyrpol(im) = polarised ? tyypol : 0.0;
  g.czrpol(im) = polarised ? tzzpol : 0.0;
  // 12. The virtual photon on the nucleus, or its energy deposited on the spot.
  if (c.jflphn(mmat) == 2) {
    g.np = im;
    g.tvrecl = nu;
    r.ichbln = 0;
    g.np0 = im - 1;
    return;
  }
  const double qx = pla * txx - p1 * cx, qy = pla * tyy - p1 * cy, qz = pla * tzz - p1 * cz;
  const double qm = std::sqrt(qx * qx + qy * qy + qz * qz);
  g.np0 = im;
  int imat = mmat;
  phncev(7, qm, nu, qx / qm, qy / qm, qz / qm, -2.0, 0.0, 0.0, wp, imat);
  g.np0 -= 1;
}

} // namespace voran
