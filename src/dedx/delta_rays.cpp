// Delta rays of charged particles.
//
// Cross sections: the Moller cross section for electrons, Bhabha for positrons, and for the
// heavier particles the 1/T^2 spectrum with the spin term (and the 1/(2E^2) term of spin-1/2
// particles), or with the Mott correction for ions of charge above 2. Production samples the
// electron's kinetic energy from 1/T^2 with an acceptance for these corrections, refuses the
// collision by the ion's sampled charge state and by the projectile's form factor, and
// deflects electron and primary by two-body kinematics.
#include "dedx/delta_rays.hpp"

#include <algorithm>
#include <cmath>

#include "dedx/effective_charge.hpp"
#include "dedx/mott.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/dpdxcm.hpp"
#include "records/genstk.hpp"
#include "records/iounit.hpp"
#include "records/mttbjk.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr double kMe = 0.00051099906; // electron mass, GeV, in the Lorentz factor of e+-
constexpr int kMaxTries = 100000;     // bound of the rejection loops

enum class Entry { standard, threshold, window };

// A^(1/3) of the mass numbers met so far, for the nuclear form factor of the delta rays of
// nuclei (0 marks one not made yet: A >= 2 there).
constexpr int kCbrtMassNumbers = 300;
double kept_cbrt_a[kCbrtMassNumbers + 1] = {};

double cbrt_mass_number(int a) {
  if (a > kCbrtMassNumbers) return std::cbrt(static_cast<double>(a));
  double& v = kept_cbrt_a[a];
  if (v == 0) v = std::cbrt(static_cast<double>(a));
  return v;
}

double deltas_body(Entry entry, int ij, double eke, double pla, int imat, double tidlta,
                   double tfdlta) {
  const Dpdxcm& d = dpdxcm;
  const int m = entry == Entry::standard && d.maltmt(imat) > 0 ? d.maltmt(imat) : imat;
  const bool lepton = ij == 3 || ij == 4;
  const double empty = lepton ? 0.0 : 1e-30;
  const double tlow = entry == Entry::standard ? (lepton ? d.tedpdx(m) : d.t0dpdx(m)) : tidlta;
  if (!(tlow > 0) || !(pla > 0) || !(eke > 0)) return empty; // no threshold, or at rest
  const double am = paprop.am(ij), t = eke, e = am + t;
  const double beta2 = (pla / e) * (pla / e);
  const double k = d.d0dpdx(m) * qvzmat.rho(m) / beta2;
  if (ij == 3) {
    // Moller scattering of identical particles.
    const double tmax = t / 2;
    const double tx = entry == Entry::window ? std::min(tfdlta, tmax) : tmax;
    if (tlow >= tx) return 0;
    const double g = e / kMe;
    const double g1 = (g - 1) / g;
    return k *
           (1 / tlow - 1 / tx + 1 / (t - tx) - 1 / (t - tlow) + g1 * g1 * (tx - tlow) / (t * t) -
            (2 * g - 1) / (g * g * t) * std::log((t - tlow) * tx / (tlow * (t - tx))));
  }
  if (ij == 4) {
    // Bhabha scattering.
    const double tmax = t;
    const double tx = entry == Entry::window ? std::min(tfdlta, tmax) : tmax;
    if (tlow >= tx) return 0;
    const double g = e / kMe, y = 1 / (g + 1);
    const double emx = tx / t, emn = tlow / t, c = beta2 / t;
    const double y2 = 1 - 2 * y;
    const double b1 = 2 - y * y, b2 = y2 * (3 + y * y), b3 = 2 * y2 * y2 * (1 - y),
                 b4 = y2 * y2 * y2;
    return k * (1 / tlow - 1 / tx - b1 * c * std::log(emx / emn) + b2 * c * (emx - emn) -
                b3 * c * (emx * emx - emn * emn) / 2 +
                b4 * c * (emx * emx * emx - emn * emn * emn) / 3);
  }
  const double me = paprop.am(3);
  const double tmax = 2 * pla * pla / (am * am / me + 2 * e + me);
  const double tx = entry == Entry::window ? std::min(tfdlta, tmax) : tmax;
  if (tlow >= tx) return 1e-30;
  const int z = paprop.ichrge(ij);
  const double z2 = static_cast<double>(z) * z;
  if (ij == -2 && d.lhmott && z > 2) {
    const double beta = pla / e;
    return z2 * k / tlow * sgdmtc(tlow, tx, tmax, beta, z, true, true);
  }
  double s = 1 / tlow - 1 / tx - beta2 / tmax * std::log(tx / tlow);
  if (paprop.jspinp(ij) % 2 != 0) s += (tx - tlow) / (2 * e * e);
  return z2 * k * s;
}

// One delta ray; variant and thresholds as the three entries give them.
void deltar_body(Entry entry, int ij, double& eke, double& pla, double& txx, double& tyy,
                 double& tzz, double& txxpol, double& tyypol, double& tzzpol, double wee, int imat,
                 double tidlta, double tfdlta, bool& lrejec) {
  const Dpdxcm& d = dpdxcm;
  Genstk& g = genstk;
  const int m = d.maltmt(imat) > 0 ? d.maltmt(imat) : imat;
  const double am = paprop.am(ij), t = eke, p = pla, e = am + t, me = paprop.am(3);
  const int z = paprop.ichrge(ij);
  const double t0 = entry == Entry::standard ? d.t0dpdx(m) : tidlta;
  lrejec = false;
  g.tv = g.tvrecl = 0;
  g.np0 = 0;

  const auto refuse = [&] {
    g.np = 1;
    g.set(1, ij, t, p, txx, tyy, tzz, wee, txxpol, tyypol, tzzpol);
    lrejec = true;
    resnuc.ichbln = 0;
  };

  // 2: the ion's charge state at the collision.
  if (std::abs(z) > 1 && am > 1.87561339) {
    const double eta = p / am, zt = qvzmat.ztar(m);
    const double zeff = zffctv_table(z, eta, zt);
    const double zs = zffcrt(z, zeff, eta, zt);
    const double gg = (zs / z) * (zs / z);
    if (gg < 0.999999999999999 && flrndm() >= gg) return refuse();
  }
  // 3: the energy window.
  const double tmax = 2 * p * p / (am * am / me + 2 * e + me);
  const double tx = entry == Entry::window ? std::min(tfdlta, tmax) : tmax;
  if (!(t0 > 0) || tx <= t0) return refuse();
  // 4: the electron's kinetic energy from 1/Te^2 with the acceptance of the spectrum.
  const double beta2 = (p / e) * (p / e);
  double te = 0;
  if (ij == -2 && d.lhmott && z > 2) {
    const int zm = std::min(z, 100);
    const double beta = p / e;
    const double x = std::max(mttbjk.bmnbjk(zm), std::min(beta, 0.997)) / 0.024925;
    const int k = std::clamp(static_cast<int>(x), 1, 39);
    const double w = x - k;
    double fm = w * mttbjk.cmttmx(k + 1, zm) + (1 - w) * mttbjk.cmttmx(k, zm);
    fm = fm < 1 ? 1.05 : 1.05 * fm;
    bool setup = true;
    for (int n = 0;; ++n) {
      if (n >= kMaxTries) flabrt("DELTAR", "ENERGY SAMPLING DOES NOT END");
      const double xi = flrndm();
      te = tx * t0 / (xi * t0 + (1 - xi) * tx);
      const double f = emottc(beta, std::sqrt(te / tmax), z, true, setup) / fm;
      setup = false;
      if (flrndm() <= f) break;
    }
  } else {
    const bool half = paprop.jspinp(ij) % 2 != 0;
    const double c = half ? tmax / (2 * e * e) : 0.0;
    const double f0 = tmax - beta2 * t0 + c * t0 * t0;
    for (int n = 0;; ++n) {
      if (n >= kMaxTries) flabrt("DELTAR", "ENERGY SAMPLING DOES NOT END");
      const double xi = flrndm();
      te = tx * t0 / (xi * t0 + (1 - xi) * tx);
      const double f = (tmax - beta2 * te + c * te * te) / f0;
      if (flrndm() <= f) break;
    }
  }
  // 5: form factor of hadrons and nuclei.
  if (paprop.lhadro(ij)) {
    const double q2 = 2 * me * te;
    const int a = std::abs(paprop.ibarch(ij));
    double ff = 1;
    if (a < 2) {
      const double r = 1 + 1.63855717543696 * q2;
      ff = 1 / (r * r);
    } else if (d.lhvnff) {
      const double c = 1.23 * cbrt_mass_number(a) - 0.6;
      const double r2 = c * c + 6.227062403460647 - 4.050000000000001;
      const double msr = 0.6 * r2 + 2.43;
      ff = std::exp(-msr * q2 / (3 * 0.03893796584566481));
    }
    if (flrndm() >= ff) return refuse();
  }
  // 6: kinematics.
  const double pe = std::sqrt((2 * me + te) * te);
  const double tp = t - te;
  const double pp = std::sqrt((2 * am + tp) * tp);
  const double cte = std::min((me + e) * te / (pe * p), 1.0);
  const double ste = std::sqrt(std::max((1 - cte) * (1 + cte), 0.0));
  const double stp = pp > 0 ? ste * pe / pp : 0.0;
  const double ctp = pp > 0 ? (p - cte * pe) / pp : 1.0;
  // 7: azimuth.
  double u1, u2, r2;
  for (int n = 0;; ++n) {
    if (n >= kMaxTries) flabrt("DELTAR", "AZIMUTH SAMPLING DOES NOT END");
    u1 = 2 * flrndm() - 1;
    u2 = 2 * flrndm() - 1;
    r2 = u1 * u1 + u2 * u2;
    if (r2 <= 1 && r2 > 0) break;
  }
  const double cph = (u1 * u1 - u2 * u2) / r2, sph = 2 * u1 * u2 / r2;
  // 8: directions.
  const double u = txx, v = tyy, w = tzz;
  const double sps2 = u * u + v * v;
  double dir[2][3];
  const double loc[2][3] = {{-cph * stp, -sph * stp, ctp}, {cph * ste, sph * ste, cte}};
  for (int i = 0; i < 2; ++i) {
    const double a = loc[i][0], b = loc[i][1], c = loc[i][2];
    if (sps2 < 2.5e-31) {
      dir[i][0] = a;
      dir[i][1] = b;
      dir[i][2] = w * c;
    } else {
      const double sps = std::sqrt(sps2), cd = u / sps, sd = v / sps;
      dir[i][0] = cd * w * a - sd * b + u * c;
      dir[i][1] = sd * w * a + cd * b + v * c;
      dir[i][2] = w * c - sps * a;
    }
    // 9: normalisation, primary first.
    const double tt = dir[i][0] * dir[i][0] + dir[i][1] * dir[i][1] + dir[i][2] * dir[i][2] - 1;
    if (std::abs(tt) > 2e-15) {
      if (std::abs(tt) > 1e-13) {
        rt::write(iounit::lunerr, "(A,1P,G22.15,/,1X,3G22.15)",
                  i == 0 ? " Deltar-1 TXYZ:" : " Deltar-2 TXYZ:", std::sqrt(1 + tt), u, v, w);
        rt::write(iounit::lunerr, "(A,1P,G22.15)", "    Sinps2", sps2);
      }
      const double f = 1 - tt / 2 + 0.375 * tt * tt;
      for (double& x : dir[i]) x *= f;
    }
  }
  // 11: the primary keeps its polarisation with probability cos(theta_p).
  if (std::abs(txxpol) <= 1 && !(flrndm() < ctp)) {
    txxpol = -2;
    tyypol = 0;
    tzzpol = 0;
  }
  // 10: products.
  eke = tp;
  pla = pp;
  txx = dir[0][0];
  tyy = dir[0][1];
  tzz = dir[0][2];
  g.np = 2;
  g.set(1, ij, tp, pp, txx, tyy, tzz, wee, txxpol, tyypol, tzzpol);
  g.set(2, 3, te, pe, dir[1][0], dir[1][1], dir[1][2], wee);
  resnuc.ichbln = 1;
  resnuc.pxres = resnuc.pyres = resnuc.pzres = 0;
}

} // namespace

double deltas(int ij, double eke, double pla, int imat) {
  return deltas_body(Entry::standard, ij, eke, pla, imat, 0, 0);
}
double deltsg(int ij, double eke, double pla, int imat, double tidlta) {
  return deltas_body(Entry::threshold, ij, eke, pla, imat, tidlta, 0);
}
double dlts01(int ij, double eke, double pla, int imat, double tidlta, double tfdlta) {
  return deltas_body(Entry::window, ij, eke, pla, imat, tidlta, tfdlta);
}

void mxsgdl(int ij, double& tdelta, int mmat, double& eksdmx, double& sgdlmx, double& ekdlth) {
  if (tdelta <= 5e-16) tdelta = dpdxcm.t0dpdx(mmat);
  if (tdelta < 5e-16 || tdelta >= 9.99999999999999e29 || !dpdxcm.ldelta(mmat)) {
    sgdlmx = 0;
    ekdlth = 1e30;
    eksdmx = 1e30;
    return;
  }
  if (ij == 3) {
    ekdlth = 2 * tdelta;
    flabrt("MXSGDL", "IJ=3");
  }
  if (ij == 4) {
    ekdlth = tdelta;
    flabrt("MXSGDL", "IJ=4");
  }
  const double am = paprop.am(ij);
  // Kinetic energy at which the maximum transfer equals tdelta.
  const double c = 2 * am - tdelta, dd = 2 * (am + kMe) * (am + kMe) * tdelta / kMe;
  ekdlth = dd / (2 * (std::sqrt(c * c + dd) + c));
  double pmom;
  if (tdelta < 0.0010168881294) {
    const double g2m1 = 2 * tdelta / (0.00102199812 - tdelta);
    const double gam = std::sqrt(1 + g2m1);
    eksdmx = am * (g2m1 / (1 + gam));
    pmom = std::sqrt((2 * am + eksdmx) * eksdmx);
  } else {
    eksdmx = 1e30 - am;
    pmom = 1e30;
  }
  sgdlmx = deltas(ij, eksdmx, pmom, mmat);
  if (ij != -2) {
    sgdlmx *= 1.05;
    return;
  }
  // The heavy ion: a search around the first guess, downwards then upwards.
  double e0 = eksdmx, r = 1 / 1.1;
  if (eksdmx > 5e29) {
    e0 = 2 * ekdlth;
    r = 1;
  }
  for (;;) {
    const double et = e0 * r, pt = std::sqrt((2 * am + et) * et);
    const double s = deltas(ij, et, pt, mmat);
    if (!(s > sgdlmx)) break;
    sgdlmx = s;
    eksdmx = et;
    r /= 1.1;
  }
  r = 1;
  do {
    r *= 1.1;
    const double et = r * e0, pt = std::sqrt((2 * am + et) * et);
    const double s = deltas(ij, et, pt, mmat);
    if (!(s > sgdlmx)) break;
    sgdlmx = s;
    eksdmx = et;
    e0 = et;
  } while (r < 15);
  sgdlmx *= 1.05;
}

void deltar(int ij, double& eke, double& pla, double& txx, double& tyy, double& tzz, double& txxpol,
            double& tyypol, double& tzzpol, double wee, int imat, bool& lrejec) {
  deltar_body(Entry::standard, ij, eke, pla, txx, tyy, tzz, txxpol, tyypol, tzzpol, wee, imat, 0, 0,
              lrejec);
}
void deltrt(int ij, double& eke, double& pla, double& txx, double& tyy, double& tzz, double& txxpol,
            double& tyypol, double& tzzpol, double wee, int imat, double tidlta, bool& lrejec) {
  deltar_body(Entry::threshold, ij, eke, pla, txx, tyy, tzz, txxpol, tyypol, tzzpol, wee, imat,
              tidlta, 0, lrejec);
}
void delr01(int ij, double& eke, double& pla, double& txx, double& tyy, double& tzz, double& txxpol,
            double& tyypol, double& tzzpol, double wee, int imat, double tidlta, double tfdlta,
            bool& lrejec) {
  deltar_body(Entry::window, ij, eke, pla, txx, tyy, tzz, txxpol, tyypol, tzzpol, wee, imat, tidlta,
              tfdlta, lrejec);
}

} // namespace voran
