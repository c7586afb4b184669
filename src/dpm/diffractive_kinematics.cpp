// Kinematics of a diffractive hadron-nucleon collision: masses of the low-mass and high-mass
// diffractive states, the momentum transfer, and the final four-momenta of both sides and of
// the exchanged pomeron, built in the collision's centre-of-mass frame.
#include <cmath>

#include "dpm/diffraction.hpp"
#include "dpm/diquark_breaking.hpp"
#include "dpm/event_record.hpp"
#include "dpm/kinematics.hpp"
#include "records/dtchai.hpp"
#include "records/dtdiki.hpp"
#include "records/dtflg1.hpp"
#include "records/dtqvza.hpp"
#include "records/dtrejc.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {
namespace {

bool printing() { return dtqvza.lpri > 4; }

// Valence fractions of a high-mass side, the pomeron's quark-antiquark fractions and flavours.
void high_mass_side(rt::Vec<double, 2>& xv, rt::Vec<double, 2>& xpo, rt::Vec<int, 2>& ifpo) {
  constexpr int max_draws = 1000;
  double x = dt_dbetar(0.5, 2.0);
  for (int k = 1; k < max_draws && x >= 0.8; ++k) x = dt_dbetar(0.5, 2.0);
  xv(1) = x;
  xv(2) = 1.0 - x;
  xpo(1) = dt_sampex(0.01, 0.99);
  xpo(2) = 1.0 - xpo(1);
  const int iflav = static_cast<int>(dt_rndm(0.0) * (2.0 + dtchai.seasq)) + 1;
  ifpo(1) = iflav;
  ifpo(2) = -iflav;
  if (dt_rndm(0.0) > 0.5) {
    ifpo(1) = -iflav;
    ifpo(2) = iflav;
  }
}

double mass2(const double* p) { return p[3] * p[3] - p[0] * p[0] - p[1] * p[1] - p[2] * p[2]; }

bool baryon_side(int if1, int if2) { return std::abs(if1) > 999 || std::abs(if2) > 999; }

} // namespace

void dt_difini() { dtdiki = Dtdiki(); }

void dt_xvalhm(int kp, int kt) {
  Dtdiki& d = dtdiki;
  if (kp == 2) high_mass_side(d.xph, d.xppo, d.ifppo);
  if (kt == 2) high_mass_side(d.xth, d.xtpo, d.iftpo);
}

double dt_xmlmd(double ecm) {
  const double amo = 2.0;
  (void)dt_rndm(0.0);
  const double sam = ecm > 300.0 ? 1.0 : 1.0 - std::exp(-std::pow(ecm / 200.0, 4));
  const double rp = dt_rndm(0.0) * sam;
  const double amax = (1.0 - sam) * std::sqrt(0.1 * ecm * ecm) + 20.0 * sam;
  const double amu = 10.0 * rp + (1.0 - rp) * amax;
  const double u = dt_rndm(0.0);
  if (ecm <= 50.0) return amo * std::pow(amu / amo, u); // density 1/M
  const double a = ecm > 300.0 ? 0.7 : 0.7 * (1.0 - std::exp(-(ecm / 100.0) * (ecm / 100.0)));
  // density M^(-1-a) between amo and amu
  return std::pow(u * std::pow(amu, -a) + (1.0 - u) * std::pow(amo, -a), -1.0 / a);
}

double dt_xmhmd(double ecm, int ib, int mode) {
  const Dtdiki& d = dtdiki;
  const double xh = mode != 2 ? d.xph(2) : d.xth(2);
  const double r = dt_rndm(0.0);
  const double s = ecm * ecm;
  double xdimin = (3.0 + 400.0 * r * r) / (s * xh);
  if (ecm <= 300.0) {
    const double rr = 1.0 - std::exp(-std::pow(ecm / 140.0, 4));
    xdimin = (3.0 + rr * 400.0 * r * r) / (s * xh);
  }
  const double e = std::exp(-(ecm / 420.0) * (ecm / 420.0));
  const double xdimax = ib != 0 ? 0.15 * (1.0 + e) : 0.15 * (1.0 + 4.0 * e);
  if (xdimin >= xdimax) xdimin = 0.5 * xdimax;
  double am = 0;
  for (int kloop = 1; kloop <= 20; ++kloop) {
    am = ecm * std::sqrt(dt_sampex(xdimin, xdimax)); // density dM^2/M^2
    if (am >= 2.5) break;
  }
  return am;
}

double dt_tdiff(double ecm, double tmin, double xm1i, int k1, double xm2i, int k2, int& irej) {
  irej = 0;
  const double xdi = k1 > 0 ? (xm1i / ecm) * (xm1i / ecm) : (xm2i / ecm) * (xm2i / ecm);
  const bool single = (k1 > 0 && k2 == 0) || k1 == 0;
  const double slope = single ? 3.7 - 0.48 * std::log(xdi) : -0.48 * std::log(xm2i * xm2i * xdi);
  for (int ncloop = 1; ncloop <= 999; ++ncloop) {
    const double t = std::abs(-std::log(1.0 - dt_rndm(0.0)) / slope);
    if (t > std::abs(tmin)) return -t;
  }
  if (printing())
    rt::write(dtqvza.lout,
              "(1X,'DT_TDIFF:   t-selection rejected!',/,1X,'ECM  = ',E12.3,' TMIN = ',E12.2,/,"
              "1X,'XM1I = ',E12.3,' XM2I = ',E12.3,' K1 = ',I2,' K2 = ',I2)",
              ecm, tmin, xm1i, xm2i, k1, k2);
  irej = 1;
  return 0.0;
}

void dt_diffki(int ifp1, int ifp2, const double* pp, int mop, int kp, int ift1, int ift2,
               const double* pt, int mot, int kt, int& ncsy, int& irej) {
  static bool lfirst = true;
  Dtdiki& d = dtdiki;
  const int lout = dtqvza.lout;
  if (lfirst) {
    lfirst = false;
    if (printing()) rt::write(lout, "(/,1X,'DIFEVT:  diffractive interactions treated ')");
  }
  irej = 0;
  dt_difini();
  auto reject = [&] {
    ++dtrejc.irdiff(1);
    irej = 1;
  };
  const bool check = dtflg1.lemcck;
  int jrej = 0;
  if (check) {
    dt_evtemc(pp[0], pp[1], pp[2], pp[3], 1, 0, jrej);
    dt_evtemc(pt[0], pt[1], pt[2], pt[3], 2, 0, jrej);
  }
  const double xmp2 = mass2(pp), xmt2 = mass2(pt);
  if (xmp2 < 0.0 || xmt2 < 0.0) return reject();
  const int ibp = baryon_side(ifp1, ifp2) ? 1 : 0, ibt = baryon_side(ift1, ift2) ? 1 : 0;
  double ptot[4];
  for (int k = 0; k < 4; ++k) ptot[k] = pp[k] + pt[k];
  const double xmtot2 = mass2(ptot);
  if (xmtot2 <= 0.0) {
    if (printing())
      rt::write(lout, "(1X,'DIFEVT:   negative cm. energy!  ','XMTOT2 = ',E12.3)", xmtot2);
    return reject();
  }
  const double xmtot = std::sqrt(xmtot2);
  const double bgx = ptot[0] / xmtot, bgy = ptot[1] / xmtot, bgz = ptot[2] / xmtot;
  const double gam = ptot[3] / xmtot;
  // Both hadrons in the centre-of-mass frame.
  double p1[4], p2[4], pptot = 0, pttot = 0;
  dt_daltra(gam, -bgx, -bgy, -bgz, pp[0], pp[1], pp[2], pp[3], pptot, p1[0], p1[1], p1[2], p1[3]);
  dt_daltra(gam, -bgx, -bgy, -bgz, pt[0], pt[1], pt[2], pt[3], pttot, p2[0], p2[1], p2[2], p2[3]);
  const double cod = p1[2] / pptot;
  const double ppt = std::sqrt(p1[0] * p1[0] + p1[1] * p1[1]);
  const double sid = ppt / pptot;
  double cof = 1.0, sif = 0.0;
  if (sid * pptot > 1.0e-10) {
    cof = p1[0] / ppt;
    sif = p1[1] / ppt;
    const double n = std::sqrt(cof * cof + sif * sif);
    cof /= n;
    sif /= n;
  }
  const double dev[4] = {std::abs(p1[0] + p2[0]), std::abs(p1[1] + p2[1]), std::abs(p1[2] + p2[2]),
                         std::abs(std::abs(p1[3] + p2[3]) - xmtot)};
  if (dev[0] > 1.0e-10 || dev[1] > 1.0e-10 || dev[2] > 1.0e-10 || dev[3] > 1.0e-10) {
    if (printing())
      rt::write(lout, "(1X,'DIFEVT:   inconsitent Lorentz-transformation! ',/,8X,4E12.3)", dev[0],
                dev[1], dev[2], dev[3]);
    return reject();
  }
  // Final masses of the two sides.
  if (kp == 2 || kt == 2) dt_xvalhm(kp, kt);
  double xmpf = std::sqrt(xmp2), xmtf = std::sqrt(xmt2);
  int lrej = 0;
  if (kp == 1) {
    xmpf = dt_xmlmd(xmtot);
    dt_lm2res(ifp1, ifp2, xmpf, d.idpr, d.idxpr, lrej);
    if (lrej != 0) return reject();
  } else if (kp == 2) {
    xmpf = dt_xmhmd(xmtot, ibp, 1);
  }
  if (kt == 1) {
    xmtf = dt_xmlmd(xmtot);
    dt_lm2res(ift1, ift2, xmtf, d.idtr, d.idxtr, lrej);
    if (lrej != 0) return reject();
  } else if (kt == 2) {
    xmtf = dt_xmhmd(xmtot, ibt, 2);
  }
  // Two final systems that together outweigh the collision energy have no kinematics.
  if (xmpf + xmtf >= xmtot) return reject();
  const double pf = dt_ylamb(xmtot2, xmpf * xmpf, xmtf * xmtf) / (2.0 * xmtot);
  const double e1f = std::sqrt(pf * pf + xmpf * xmpf);
  const double tmin = xmp2 + xmpf * xmpf - 2.0 * (e1f * p1[3] - pf * pptot);
  int trej = 0;
  const double tt = dt_tdiff(xmtot, tmin, xmpf, kp, xmtf, kt, trej);
  if (trej != 0) return reject();
  const double pzf = (tt - xmp2 - xmpf * xmpf + 2.0 * p1[3] * e1f) / (2.0 * pptot);
  const double ptf2 = e1f * e1f - pzf * pzf - xmpf * xmpf;
  if (ptf2 < 0.0) {
    if (printing())
      rt::write(lout,
                "(1X,'DIFEVT:   inconsistent transverse momentum! ',E12.3,/,1X,I2,5E12.3,/,1X,"
                "I2,5E12.3,/,1X,E12.3)",
                ptf2, kp, p1[0], p1[1], p1[2], p1[3], xmpf, kt, p2[0], p2[1], p2[2], p2[3], xmtf,
                tt);
    return reject();
  }
  const double ptf = std::sqrt(ptf2);
  double sfe = 0, cfe = 0;
  dt_dsfecf(sfe, cfe);
  double x = 0, y = 0, z = 0;
  dt_mytran(1, ptf * cfe, ptf * sfe, pzf, cod, sid, cof, sif, x, y, z);
  const double ppblob[4] = {x, y, z, e1f};
  const double ptblob[4] = {-x, -y, -z, xmtot - e1f};
  double pom[4];
  for (int k = 0; k < 4; ++k) pom[k] = p1[k] - ppblob[k];
  double pdum = 0;
  dt_daltra(gam, bgx, bgy, bgz, ppblob[0], ppblob[1], ppblob[2], ppblob[3], pdum, d.ppf(1),
            d.ppf(2), d.ppf(3), d.ppf(4));
  dt_daltra(gam, bgx, bgy, bgz, ptblob[0], ptblob[1], ptblob[2], ptblob[3], pdum, d.ptf(1),
            d.ptf(2), d.ptf(3), d.ptf(4));
  dt_daltra(gam, bgx, bgy, bgz, pom[0], pom[1], pom[2], pom[3], pdum, d.ppom(1), d.ppom(2),
            d.ppom(3), d.ppom(4));
  if (kp == 0)
    d.psc = d.ppf;
  else if (kt == 0)
    d.psc = d.ptf;
  if (check) {
    dt_evtemc(-d.ppf(1), -d.ppf(2), -d.ppf(3), -d.ppf(4), 2, 0, jrej);
    dt_evtemc(-d.ptf(1), -d.ptf(2), -d.ptf(3), -d.ptf(4), 2, 0, jrej);
    dt_evtemc(0.0, 0.0, 0.0, 0.0, 3, 60, jrej);
    if (jrej != 0) return reject();
  }
  double dp[4], dt[4];
  bool bad = false;
  for (int k = 1; k <= 4; ++k) {
    dp[k - 1] = std::abs(pp[k - 1] - d.ppf(k) - d.ppom(k));
    dt[k - 1] = std::abs(pt[k - 1] - d.ptf(k) + d.ppom(k));
    bad = bad || dp[k - 1] > 1.0e-5 || dt[k - 1] > 1.0e-5;
  }
  if (bad) {
    if (printing())
      rt::write(lout,
                "(1X,'DIFEVT:   inconsitent kinematical treatment!  ',/,8X,4E12.3,/,8X,4E12.3)",
                dp[0], dp[1], dp[2], dp[3], dt[0], dt[1], dt[2], dt[3]);
    return reject();
  }
  int krej = 0;
  dt_lmkine(ifp1, ifp2, kp, ift1, ift2, kt, krej);
  if (krej != 0) return reject();
  dt_difput(ifp1, ifp2, pp, mop, kp, ift1, ift2, pt, mot, kt, ncsy, krej);
  if (krej != 0) return reject();
}

} // namespace voran
