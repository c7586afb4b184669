// Compton scattering of the top photon of the shower stack on a free electron at rest: the
// Klein-Nishina energy and angle, the photon's linear polarisation carried through, optionally
// the incoherent scattering function S(q)/Z of the struck atom as a survival probability.
#include "emshower/compton_free.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "emshower/shower_services.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/atffac.hpp"
#include "records/eleinp.hpp"
#include "records/iounit.hpp"
#include "records/resnuc.hpp"
#include "records/wydstk.hpp"
#include "records/wydswt.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {
namespace {

constexpr double kKahnLimit = 2.7320508075689; // 1 + sqrt(3), rounded up
constexpr double kUnpolarised = 1.000000000000001;
constexpr double kTouch = 2e-15;     // renormalise a unit vector beyond this error
constexpr double kReport = 1e-12;    // and report it beyond this one
constexpr long kMaxTrials = 1000000; // bound of the rejection loops

// Multiplies (x, y, z) by the first terms of 1/sqrt(1 + t), t = |v|^2 - 1.
void touch_up(double t, double& x, double& y, double& z) {
  const double f = 1.0 - t * (0.5 - 0.375 * t);
  x *= f;
  y *= f;
  z *= f;
}

// A point uniform in the unit disc: cos and sin of a uniform azimuth.
void disc_azimuth(double& cp, double& sp) {
  for (long n = 0;; ++n) {
    if (n > kMaxTrials) flabrt("COMPTN", "AZIMUTH NOT SAMPLED");
    const double x = 2.0 * flrndm() - 1.0, y = 2.0 * flrndm() - 1.0;
    const double r2 = x * x + y * y;
    if (r2 <= 1.0 && r2 > 0.0) {
      cp = (x * x - y * y) / r2;
      sp = 2.0 * x * y / r2;
      return;
    }
  }
}

// Direction (u, v, w) turned by the polar angle (ct, st) and the azimuth (cp, sp).
void rotate(double ct, double st, double cp, double sp, double& u, double& v, double& w) {
  const double s0sq = u * u + v * v;
  if (s0sq < 2.5e-31) {
    u = cp * st;
    v = sp * st;
    w = w * ct;
    return;
  }
  const double s0 = std::sqrt(s0sq);
  const double cp0 = u / s0, sp0 = v / s0;
  const double un = cp0 * cp * st * w - sp0 * sp * st + cp0 * ct * s0;
  const double vn = sp0 * cp * st * w + cp0 * sp * st + sp0 * ct * s0;
  const double wn = w * ct - cp * st * s0;
  u = un;
  v = vn;
  w = wn;
}

// Element of medium mmat struck by the photon: chosen by electrons per molecule.
int struck_element(int mmat) {
  const Wydcmp& c = wydcmp;
  const int nc = c.iclwyd(mmat);
  int ie = c.ic0wyd(mmat) + 1;
  if (nc >= 2) {
    double zc = 0;
    for (int j = 1; j <= nc; ++j) zc += c.pzwyd(c.ic0wyd(mmat) + j) * c.zetwyd(c.ic0wyd(mmat) + j);
    const double csi = flrndm() * zc;
    double run = 0;
    ie = 0;
    for (int j = 1; j <= nc; ++j) {
      const int k = c.ic0wyd(mmat) + j;
      run += c.pzwyd(k) * c.zetwyd(k);
      if (csi <= run) {
        ie = k;
        break;
      }
    }
    if (ie == 0) {
      rt::write_l(iounit::lunout, " *** Compton: Zcomff, Csi8", zc, csi);
      rt::write_l(iounit::lunerr, " *** Compton: Zcomff, Csi8", zc, csi);
      ie = c.ic0wyd(mmat) + nc;
    }
  }
  return rt::nint(c.zetwyd(ie));
}

// Touches up a unit vector and reports a large error on the error unit.
void renormalise(const char* who, double& x, double& y, double& z) {
  const double t = x * x + y * y + z * z - 1.0;
  if (std::abs(t) <= kTouch) return;
  if (std::abs(t) > kReport) rt::write_l(iounit::lunerr, who, " TXYZ:", 1.0 + t, " U,V,W", x, y, z);
  touch_up(t, x, y, z);
}

} // namespace

double fsqzhf(double qqsq, int iz) {
  const Atffac& a = atffac;
  const double q2 = qqsq * wydswt.wyd2mv * wydswt.wyd2mv;
  if (a.asqzft(iz) > 5e-16) {
    const double aa = std::pow(a.asqzft(iz) * q2, a.bsqzft(iz));
    const double b = a.csqzft(iz) * q2;
    return std::pow(b, a.dsqzft(iz)) * aa / (1.0 + aa) /
           std::pow(1.0 + std::pow(b, a.dsqzft(iz) / a.esqzft(iz)), a.esqzft(iz));
  }
  const double x = a.aagelz(iz) * qqsq;
  return x * x / ((1.0 + x) * (1.0 + x));
}

void klein_nishina(double k, double& x, double& ct, const char* caller) {
  if (k <= kKahnLimit) {
    const double a = 1.0 + 2.0 * k;
    const double tau = a / (8.0 + a);
    double r2 = flrndm();
    for (long n = 0;; ++n) {
      if (n > kMaxTrials) flabrt(caller, "KLEIN-NISHINA NOT SAMPLED");
      const double r1 = flrndm();
      const double b = 1.0 + 2.0 * k * r2;
      double r3, f;
      if (r1 < tau) {
        x = b;
        r3 = r1 / tau;
        f = 4.0 * (x - 1.0) / (x * x);
        if (r3 < f) {
          ct = 1.0 / k - x / k + 1.0;
          return;
        }
      } else {
        r3 = (r1 - tau) / (1.0 - tau);
        x = a / b;
        ct = 1.0 / k - x / k + 1.0;
        f = 0.5 * (ct * ct + 1.0 / x);
        if (r3 < f) return;
      }
      r2 = (r3 - f) / (1.0 - f);
    }
  }
  const double beta = 1.0 + 2.0 * k;
  const double gamma = 1.0 - 1.0 / (beta * beta);
  const double p1 = (1.0 - (beta + 1.0) / (k * k)) * std::log(beta);
  const double p2 = 0.5 * gamma, p3 = 2.0 / k, p4 = 2.0 / k;
  const double s = flrndm() * (p1 + p2 + p3 + p4);
  if (s < p1) {
    x = std::pow(beta, s / p1);
  } else if (s < p1 + p2) {
    x = 1.0 / std::sqrt(1.0 - gamma * (s - p1) / p2);
  } else if (s < p1 + p2 + p3) {
    x = beta / (1.0 + 2.0 * k * (s - p1 - p2) / p3);
  } else {
    x = 1.0 + 2.0 * k * (s - p1 - p2 - p3) / p4;
  }
  const double kp = k / x;
  ct = 1.0 - (k - kp) / (k * kp);
}

void comptn(int lsqzif, bool& lrejec, int mmat) {
  Wydstk& w = wydstk;
  const int np = w.npwyd;
  const double m = wydswt.amewyd;
  resnuc.ichbln = 1;
  const double e = w.etwyd(np);
  const double k = e / m;
  double x = 1, ct = 1;
  klein_nishina(k, x, ct, "COMPTN");
  const double ep = k / x * m;
  if (lsqzif != 0) {
    const int iz = mmat < 0 ? -mmat : struck_element(mmat);
    const double qqsq = 2.0 * e * ep * (1.0 - ct);
    if (flrndm() >= fsqzhf(qqsq, iz)) {
      lrejec = true;
      resnuc.ichbln = 0;
      return;
    }
  }
  lrejec = false;
  ++w.llowyd(np);
  const double st = std::sqrt((1.0 - ct) * (1.0 + ct));
  const double ee = e - ep + m;
  const double u0 = w.uwyd(np), v0 = w.vwyd(np), w0 = w.wwyd(np);
  const bool unpolarised = std::abs(w.upol(np)) > kUnpolarised;
  double cp = 1, sp = 0;
  double un = u0, vn = v0, wn = w0; // scattered photon direction
  double pu = w.upol(np), pv = w.vpol(np), pw = w.wpol(np);
  if (unpolarised) {
    disc_azimuth(cp, sp);
    rotate(ct, st, cp, sp, un, vn, wn);
  } else {
    // eta = omega x epsilon completes the frame of the incoming photon.
    const double ex = pu, ey = pv, ez = pw;
    const double hx = v0 * ez - w0 * ey, hy = w0 * ex - u0 * ez, hz = u0 * ey - v0 * ex;
    const double kappa = e / ep + ep / e - 2.0;
    const double sperp = kappa, spar = kappa + 2.0 + 2.0 * ct * ct;
    const double t = flrndm() * (sperp + spar);
    double rho;
    bool in_plane;
    if (t < spar) {
      in_plane = true;
      const double s2 = st * st;
      const double f = s2 / (0.5 * kappa + 2.0 * ct * ct + s2);
      rho = t / spar;
      if (rho < f) {
        // Azimuth with density proportional to sin^2 phi: the disc point of angle phi / 2 is
        // kept with probability 4 x^2 y^2 / r^4 = sin^2 phi.
        rho /= f;
        for (long n = 0;; ++n) {
          if (n > kMaxTrials) flabrt("COMPTN", "POLARISED AZIMUTH NOT SAMPLED");
          double xd, yd, r2;
          do {
            xd = 2.0 * flrndm() - 1.0;
            yd = 2.0 * flrndm() - 1.0;
            r2 = xd * xd + yd * yd;
          } while (r2 > 1.0 || r2 == 0.0);
          const double g = 4.0 * xd * xd * yd * yd / (r2 * r2);
          if (rho < g) {
            rho /= g;
            cp = (xd * xd - yd * yd) / r2;
            sp = 2.0 * xd * yd / r2;
            break;
          }
          rho = (rho - g) / (1.0 - g);
        }
      } else {
        rho = (rho - f) / (1.0 - f);
        disc_azimuth(cp, sp);
      }
    } else {
      in_plane = false;
      rho = (t - spar) / sperp;
      disc_azimuth(cp, sp);
    }
    const double a = st * cp, b = st * sp;
    un = a * ex + b * hx + ct * u0;
    vn = a * ey + b * hy + ct * v0;
    wn = a * ez + b * hz + ct * w0;
    const double sgn = rho < 0.5 ? -1.0 : 1.0;
    if (in_plane) {
      const double d = std::sqrt((1.0 - a) * (1.0 + a));
      pu = sgn * (ex - a * un) / d;
      pv = sgn * (ey - a * vn) / d;
      pw = sgn * (ez - a * wn) / d;
    } else {
      const double d = std::sqrt(b * b + ct * ct);
      pu = sgn * (ct * hx - b * u0) / d;
      pv = sgn * (ct * hy - b * v0) / d;
      pw = sgn * (ct * hz - b * w0) / d;
    }
    renormalise(" Comptn_1:", un, vn, wn);
    renormalise(" Comptn_2:", pu, pv, pw);
    const double dot = un * pu + vn * pv + wn * pw;
    if (std::abs(dot) > kTouch) {
      if (std::abs(dot) > kReport)
        rt::write_l(iounit::lunerr, " Comptn_p:", " TXYZ,IPARAL:", dot, in_plane ? 1 : 0);
      pu -= dot * un;
      pv -= dot * vn;
      pw -= dot * wn;
      touch_up(pu * pu + pv * pv + pw * pw - 1.0, pu, pv, pw);
    }
  }
  if (np > 99) {
    rt::write_l(iounit::lunout, " WYD stack too small! Stop in Compton ");
    rt::stop_error(" WYD stack too small! Stop in Compton ");
  }
  const int nn = np + 1;
  w.npwyd = nn;
  inherit_place(w, np, nn);
  w.llowyd(nn) = w.llowyd(np);

  // The electron takes the momentum the photon lost.
  const double psq = (ee - m) * (ee + m);
  double pe = 0, eu = u0, ev = v0, ew = w0;
  if (unpolarised) {
    double cte = 0, ste = -1;
    if (psq > 0) {
      pe = std::sqrt(psq);
      cte = (ee + ep) * (1.0 - ep / e) / pe;
      ste = -std::sqrt(std::max(0.0, 1.0 - cte * cte));
    } else if (psq < 0) {
      rt::write_l(iounit::lunout, " ***Compton: Psq", psq);
      rt::write_l(iounit::lunerr, " ***Compton: Psq", psq);
    }
    rotate(cte, ste, cp, sp, eu, ev, ew);
  } else {
    pe = psq > 0 ? std::sqrt(psq) : 0.0;
    const double ax = e * u0 - ep * un, ay = e * v0 - ep * vn, az = e * w0 - ep * wn;
    const double len = std::sqrt(ax * ax + ay * ay + az * az);
    if (len > 0) {
      eu = ax / len;
      ev = ay / len;
      ew = az / len;
    }
  }
  w.uwyd(np) = un;
  w.vwyd(np) = vn;
  w.wwyd(np) = wn;
  w.upol(np) = pu;
  w.vpol(np) = pv;
  w.wpol(np) = pw;
  w.uwyd(nn) = eu;
  w.vwyd(nn) = ev;
  w.wwyd(nn) = ew;
  w.upol(nn) = -2;
  w.vpol(nn) = w.wpol(nn) = 0;
  if (ep >= ee - m) {
    // The electron goes on top.
    w.ichwyd(nn) = -1;
    w.etwyd(nn) = ee;
    w.pmwyd(nn) = pe;
    w.cmpwyd(nn) = 0;
    w.ichwyd(np) = 0;
    w.etwyd(np) = w.pmwyd(np) = ep;
  } else {
    // The photon goes on top with the path of the incoming one; the two entries swap their
    // directions and polarisations.
    w.ichwyd(nn) = 0;
    w.etwyd(nn) = w.pmwyd(nn) = ep;
    w.cmpwyd(nn) = w.cmpwyd(np);
    w.ichwyd(np) = -1;
    w.etwyd(np) = ee;
    w.pmwyd(np) = pe;
    w.cmpwyd(np) = 0;
    std::swap(w.uwyd(np), w.uwyd(nn));
    std::swap(w.vwyd(np), w.vwyd(nn));
    std::swap(w.wwyd(np), w.wwyd(nn));
    std::swap(w.upol(np), w.upol(nn));
    std::swap(w.vpol(np), w.vpol(nn));
    std::swap(w.wpol(np), w.wpol(nn));
  }
  resnuc.pxres = resnuc.pyres = resnuc.pzres = 0;
}

} // namespace voran
