#include "neutrino/resonance.hpp"

#include <cmath>
#include <numbers>

#include "neutrino/kinematics.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/iounit.hpp"
#include "records/nikncm.hpp"
#include "records/part.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr int kPiPlus = 13, kNeutron = 8, kDelta = 53;
constexpr double kWidthW = 0.075;   // half-width of the Cauchy envelope in W
constexpr int kMaxTrials = 1000000; // rejection bound of one event

// Pion momentum in the rest frame of a pion-nucleon system of mass w.
double pion_momentum(double w, double mpi, double mn) {
  const double a = w * w - mpi * mpi - mn * mn;
  const double p2 = (a + 2 * mpi * mn) * (a - 2 * mpi * mn);
  return p2 > 0 ? std::sqrt(p2) / (2 * w) : 0.0;
}

} // namespace

void nudlds(double enu, double w, double qsquar, double& dsdwq2) {
  // Constants of the hadron table and of the run, taken at the first call.
  static bool first = true;
  static double mpi, mn, mdel, gdel, wthr, f0, g0;
  if (first) {
    first = false;
    mpi = part.am(kPiPlus);
    mn = part.am(kNeutron);
    mdel = part.am(kDelta);
    gdel = part.ga(kDelta);
    wthr = mpi + mn;
    const double p0 = pion_momentum(mdel, mpi, mn);
    f0 = nurscm.frsenh * 2.241070854232e-6 * 2.241070854232e-6 * 1e12 / std::numbers::pi;
    g0 = gdel / (p0 * p0 * p0);
  }
  const Nikncm& k = nikncm;
  dsdwq2 = 0;
  if (w < wthr) return;
  const double m = k.amtnik, e = enu;
  const double nu = (w * w - m * m + qsquar) / (2 * m);
  const double ep = e - nu;
  const double q2v = nu * nu + qsquar; // |q|^2
  const double qv = std::sqrt(q2v);
  const double ppi = pion_momentum(w, mpi, mn);
  const double gam = g0 * ppi * ppi * ppi;
  double bw = gam / (0.25 * gam * gam + (w - mdel) * (w - mdel)) * 0.15915494309189535;
  if (k.icnikn != 0 && k.isnikn + k.itnikn == 0) bw *= 3; // isospin 3/2 of nu p, anti-nu n
  if (!(q2v > 0)) return;
  const double fact = f0 * qsquar / q2v / (m * m);
  const double fnums = (1 + qsquar / (4 * m * m)) * (w + m) * (w + m) / (2 * e * e);
  const double ga =
      1 / ((1 + qsquar / (k.axlmss * k.axlmss)) * (1 + qsquar / (k.axlmss * k.axlmss)));
  double gv = 1 / ((1 + qsquar / (k.vctmss * k.vctmss)) * (1 + qsquar / (k.vctmss * k.vctmss)));
  if (k.icnikn == 0) gv *= 0.5362;
  const double a = gv * qv * m / (qsquar + (w + m) * (w + m));
  const double h = 0.75 * ga / 6;
  const double sl = (a + h) * (a + h), sr = (a - h) * (a - h);
  const double ss = ((w - m) * 0.75 * ga) * ((w - m) * 0.75 * ga) / q2v / 9;
  const double u = e + ep + qv, v = e + ep - qv;
  const double d =
      k.isnikn < 0 ? u * u * sl + v * v * sr + u * v * ss : u * u * sr + v * v * sl + u * v * ss;
  dsdwq2 = fact * d * fnums * bw;
  if (k.iwrsds == 2) dsdwq2 *= fw2thr(w * w, 2);
}

double fw2thr(double w2, int icall) {
  static bool first = true;
  static double w1sq, w2sq;
  if (first) {
    first = false;
    w1sq = nikncm.wrsdsl * nikncm.wrsdsl;
    w2sq = nikncm.swrsds * nikncm.swrsds;
  }
  const Nikncm& k = nikncm;
  if (k.iwrsds == 0 || (icall != 1 && icall != 2)) return 1;
  if (k.iwrsds == 1) {
    if (icall == 1) return w2 < w1sq ? 0 : 1;
    return w2 > w1sq ? 0 : 1;
  }
  if (k.w2mnnk >= w1sq) return 1;
  if (icall == 1) return w2 < w1sq ? 1 - (w1sq - w2) / (w1sq - k.w2mnnk) : 1;
  if (w2 > w1sq) return w2sq > w1sq ? 1 - (w2 - w1sq) / (w2sq - w1sq) : 0;
  return 1;
}

void ressam(double enu, double& w, double& qsquar, int& irej) {
  const Nikncm& k = nikncm;
  const Nurscm& r = nurscm;
  const int ip = k.itnikn >= 0 ? 1 : 2;
  const int kk = k.isnikn < 1 ? 1 : 2;
  const int ic = k.icnikn + 1;
  const double height = r.smxnrs(ip, kk, ic) * r.fsmnrs;
  const double wlo = std::sqrt(k.w2mnnk);
  double whi = k.umnikn - k.amlnik;
  if (k.iwrsds == 1) {
    whi = std::min(whi, k.wrsdsl);
  } else if (k.iwrsds == 2) {
    whi = std::min(whi, k.swrsds);
  } else {
    rt::write(iounit::lunerr, "(A)", " RESSAM: OPTION NOT YET IMPLEMENTED");
    rt::write(iounit::lunout, "(A)", " RESSAM: OPTION NOT YET IMPLEMENTED");
  }
  const double w0 = r.watmax(ic);
  const double alo = std::atan((wlo - w0) / kWidthW), ahi = std::atan((whi - w0) / kWidthW);
  const double qc = r.qcnurs(kk, ic), b = r.benurs(kk, ic);
  const double qlo = k.q2mnnk, qhi = k.q2mxnk;
  const double p1 = qlo < qc ? std::min(qhi, qc) - qlo : 0.0;
  const double f1 = std::pow(1 + std::max(qlo, qc) / 1.4, -3.0);
  const double f2 = std::pow(1 + qhi / 1.4, -3.0);
  const double p2 = qc < qhi ? (f1 - f2) * b : 0.0;
  const double pflat = p1 + p2 > 0 ? p1 / (p1 + p2) : 1.0;
  const double tail_top = std::pow(1 + qc / 1.4, 4);
  const double s = k.umnksq, ml = k.amlnik, rs = k.umnikn;
  for (irej = 0;; ++irej) {
    if (irej >= kMaxTrials) flabrt("RESSAM", "no (W, Q2) accepted in 1000000 trials");
    const double r1 = flrndm(), r2 = flrndm(), r3 = flrndm();
    w = w0 + kWidthW * std::tan(alo + r1 * (ahi - alo));
    const double ww = 1 / (1 + ((w - w0) / kWidthW) * ((w - w0) / kWidthW));
    double wq = 1;
    if (r2 < pflat) {
      qsquar = qlo + (r2 / pflat) * p1;
    } else {
      const double rho = (r2 - pflat) * (p1 + p2) / p2;
      qsquar = 1.4 * (std::pow(f1 - (f1 - f2) * rho, -1.0 / 3.0) - 1);
      wq = tail_top / std::pow(1 + qsquar / 1.4, 4);
    }
    const double el = (s - w * w + ml * ml) / (2 * rs);
    if (el < ml) continue;
    const double pl = std::sqrt(el * el - ml * ml);
    const double qmin = 2 * k.pcmink * (el - pl) - ml * ml;
    const double qmax = 2 * k.pcmink * (el + pl) - ml * ml;
    if (qmin >= qmax || qsquar < qmin || qsquar > qmax) continue;
    double dsdwq2 = 0;
    nudlds(enu, w, qsquar, dsdwq2);
    if (r3 * wq * ww * height <= dsdwq2) return;
  }
}

void resini() {
  Nurscm& r = nurscm;
  r.fsmnrs = 1.3;
  constexpr double e = 1e5, fs1 = 1.2;
  const double qsatmx[2] = {0.105, 0.105};
  for (int k = 1; k <= 2; ++k) {
    const int kproj = part.iptokp(4 + k);
    for (int icc = 0; icc <= 1; ++icc) {
      for (int ip = 1; ip <= 2; ++ip) {
        bool lblwth = false;
        niknst(kproj, 7 * ip - 6, icc, 2, e, true, lblwth);
        double v = 0;
        nudlds(e, r.watmax(icc + 1), qsatmx[icc], v);
        r.smxnrs(ip, k, icc + 1) = v;
        if (ip != 1) continue;
        double s1 = 0;
        nudlds(e, r.watmax(icc + 1), 1.0, s1);
        const double d = std::pow(s1 * fs1 / r.smxnrs(1, k, icc + 1) * r.fsmnrs, 0.25);
        r.qcnurs(k, icc + 1) = 2.4 * d - 1.4;
        r.benurs(k, icc + 1) = 0.4666666666666666 * std::pow(1 + r.qcnurs(k, icc + 1) / 1.4, 4);
      }
    }
  }
}

} // namespace voran
