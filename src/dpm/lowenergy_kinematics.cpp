// Kinematic helpers of the low-energy hadron-nucleon model and of resonance decays: rotation
// of a local direction onto an axis, the boost of a particle along an axis, the isotropic
// two-body decay, the two-body reaction with a sampled momentum transfer and the three-body
// phase-space decay (uniform over the Dalitz plot).
#include <cmath>

#include "dpm/kinematics.hpp"
#include "dpm/lowenergy.hpp"
#include "records/dtflg1.hpp"
#include "records/dtqvza.hpp"
#include "records/hn_tables.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

void dt_sttran(double xo, double yo, double zo, double cde, double sde, double sfe, double cfe,
               double& x, double& y, double& z) {
  double a = xo * xo + yo * yo;
  if (a < 1e-30) {
    x = cfe * sde;
    y = sfe * sde;
    z = cde * zo;
    return;
  }
  const double xi = sde * cfe, yi = sde * sfe, zi = cde;
  a = std::sqrt(a);
  x = -yo * xi / a - zo * xo * yi / a + xo * zi;
  y = xo * xi / a - zo * yo * yi / a + yo * zi;
  z = a * yi + zo * zi;
}

void dt_dtrafo(double gam, double bgam, double cx, double cy, double cz, double& cod, double cof,
               double sif, double p, double ecm, double& pl, double& cxl, double& cyl, double& czl,
               double& el) {
  if (std::abs(cod) > 1.0) cod = cod > 0.0 ? 1.0 : -1.0;
  const double sid = std::sqrt(1.0 - cod * cod);
  const double pz = cod * p;
  const double px = p * sid * cof, py = p * sid * sif;
  const double plz = gam * pz + bgam * ecm;
  pl = std::sqrt(px * px + py * py + plz * plz);
  el = gam * ecm + bgam * pz;
  // a particle at rest in the boosted frame keeps the axis direction
  const double coz = pl > 0.0 ? plz / pl : 1.0;
  const double siz = std::sqrt(std::max(0.0, 1.0 - coz * coz));
  dt_sttran(cx, cy, cz, coz, siz, sif, cof, cxl, cyl, czl);
}

void dt_dtwopd(double umo, double& ecm1, double& ecm2, double& pcm1, double& pcm2, double& cod1,
               double& cof1, double& sif1, double& cod2, double& cof2, double& sif2, double am1,
               double am2) {
  if (umo < am1 + am2) {
    if (dtqvza.lpri > 4)
      rt::write(dtqvza.lout, "(1X,'DTWOPD:    inconsistent kinematics - UMO,AM1,AM2 ',3E12.3)", umo,
                am1, am2);
    rt::stop();
  }
  ecm1 = ((umo - am2) * (umo + am2) + am1 * am1) / (2.0 * umo);
  ecm2 = umo - ecm1;
  pcm1 = std::sqrt(std::max(0.0, (ecm1 - am1) * (ecm1 + am1)));
  pcm2 = pcm1;
  dt_dsfecf(sif1, cof1);
  cod1 = 2.0 * dt_rndm(0.0) - 1.0;
  cod2 = -cod1;
  cof2 = -cof1;
  sif2 = -sif1;
}

void dt_dtchoi(double& t, double p, double pp, double e, double ee, int i, int ii, int n,
               double am1, double am2) {
  int iii = ii;
  double am3 = am2;
  if (i > 30) {
    if (ii <= 30 || am1 > am2) {
      iii = i;
      am3 = am1;
    }
  }
  int k = static_cast<int>((am3 - 0.75) / 0.05);
  if (k <= 1) k = 1;
  if (k > 25) k = 25;
  const double bm = 5.05 * (hnablt.ibarh(iii) != 0 ? hnslop.bbb(k) : hnslop.bbm(k));
  const double amn = hnablt.amh(n);
  const double tmin = amn * amn + am1 * am1 - 2.0 * (e * ee - p * pp);
  const double tmax = amn * amn + am1 * am1 - 2.0 * (e * ee + p * pp);
  const double emax = std::abs(bm * tmax) > 120.0 ? 0.0 : std::exp(bm * tmax);
  const double norm = (std::exp(bm * tmin) - emax) / bm;
  t = std::log(dt_rndm(0.0) * norm * bm + emax) / bm;
}

void dt_dtwopa(double& e1, double& e2, double& p1, double& p2, double& cod1, double& cod2,
               double& cof1, double& cof2, double& sif1, double& sif2, int it1, int it2,
               double umoo, double ecm, double p, int n, double am1, double am2) {
  const double e1p = ((umoo - am2) * (umoo + am2) + am1 * am1) / (2.0 * umoo);
  e1 = std::max(1.00001 * am1, e1p);
  e2 = umoo - e1p;
  p1 = std::sqrt((e1 - am1) * (e1 + am1) + 1e-18);
  p2 = p1;
  dt_dsfecf(cof1, sif1);
  cof2 = -cof1;
  sif2 = -sif1;
  double t = 0.0;
  dt_dtchoi(t, p, p1, ecm, e1, it1, it2, n, am1, am2);
  const double amn = hnablt.amh(n);
  cod1 = (t - am1 * am1 - amn * amn + 2.0 * ecm * e1) / (2.0 * p * p1 + 1e-18);
  if (cod1 > 0.9999999) cod1 = 0.9999999;
  cod2 = -cod1;
}

namespace {

double dalitz_width(double s, double umo2, double a1, double a2, double a3) {
  return dt_ylamb(s, umo2, a1) * dt_ylamb(s, a2, a3) / (1e-30 + s);
}

double clamp1(double c) { return c > 1.0 ? 1.0 : (c < -1.0 ? -1.0 : c); }

} // namespace

void dt_dthrep(double umo, double& ecm1, double& ecm2, double& ecm3, double& pcm1, double& pcm2,
               double& pcm3, double& cod1, double& cof1, double& sif1, double& cod2, double& cof2,
               double& sif2, double& cod3, double& cof3, double& sif3, double am1, double am2,
               double am3) {
  const double u2 = umo * umo, a1 = am1 * am1, a2 = am2 * am2, a3 = am3 * am3;
  auto rho = [&](double s) { return dalitz_width(s, u2, a1, a2, a3); };
  // 1-2. Range of s2 and a coarse scan for the maximum of the Dalitz-plot width.
  double gu = (am2 + am3) * (am2 + am3), go = (umo - am1) * (umo - am1);
  if (gu <= go) {
    gu *= 1.000000000000001;
    go *= 0.9999999999999989;
  } else {
    gu *= 0.999999999999999;
    go *= 1.0000000000000009;
  }
  const double ds = (go - gu) / 99.0;
  double sprev = gu, scur = gu, fprev = 0.0;
  for (int i = 1; i <= 100; ++i) {
    scur = gu + (i - 1) * ds;
    const double f = rho(scur);
    if (fprev > f || i == 100) break;
    fprev = f;
    sprev = scur;
  }
  // 3-4. Bracket and 16 refinement passes.
  double x1 = sprev - ds;
  if ((gu < go && x1 < gu) || (gu > go && x1 > gu)) x1 = gu;
  double xx[5] = {x1, 0.5 * (x1 + scur), scur, 0, 0};
  double ff[5] = {rho(xx[0]), rho(xx[1]), rho(xx[2]), 0, 0};
  auto swap = [&](int a, int b) {
    std::swap(xx[a], xx[b]);
    std::swap(ff[a], ff[b]);
  };
  double suprho = 0.0;
  for (int pass = 0; pass < 16; ++pass) {
    xx[3] = 0.5 * (xx[0] + xx[1]);
    xx[4] = 0.5 * (xx[1] + xx[2]);
    ff[3] = rho(xx[3]);
    ff[4] = rho(xx[4]);
    for (int a = 0; a < 4; ++a)
      for (int b = a + 1; b < 5; ++b)
        if (ff[a] < ff[b]) swap(a, b);
    suprho = ff[0];
    for (int a = 0; a < 2; ++a)
      for (int b = a + 1; b < 3; ++b)
        if (xx[a] < xx[b]) swap(a, b);
  }
  // 5. Sampling uniform over the Dalitz plot.
  Hngamr& g = hngamr;
  g.redu = 2.0;
  bool done = false;
  double sid1 = 0, sid2 = 0, sid3 = 0;
  for (int attempt = 0; attempt < 200 && !done; ++attempt) {
    const double s2 = dt_rndm(0.0) * ((umo - am1) * (umo - am1) - (am2 + am3) * (am2 + am3)) +
                      (am2 + am3) * (am2 + am3);
    const double r = dt_ylamb(s2, u2, a1) * dt_ylamb(s2, a2, a3) / s2;
    if (dt_rndm(0.0) * suprho > r) continue;
    const double s1 =
        dt_rndm(0.0) * r + a1 + a2 - (s2 - u2 + a1) * (s2 + a2 - a3) / (2.0 * s2) - 0.5 * r;
    const double s3 = a1 + a2 + a3 + u2 - s1 - s2;
    ecm1 = (a1 + u2 - s2) / (2.0 * umo);
    ecm2 = (a2 + u2 - s3) / (2.0 * umo);
    ecm3 = (u2 + a3 - s1) / (2.0 * umo);
    pcm1 = std::sqrt(std::max(0.0, (ecm1 + am1) * (ecm1 - am1)));
    pcm2 = std::sqrt(std::max(0.0, (ecm2 + am2) * (ecm2 - am2)));
    pcm3 = std::sqrt(std::max(0.0, (ecm3 + am3) * (ecm3 - am3)));
    double sfe = 0, cfe = 0;
    dt_dsfecf(sfe, cfe);
    double cth = 0.0;
    if (pcm1 * pcm2 < 2.5e-31)
      cth = 2.0 * dt_rndm(0.0) - 1.0;
    else
      cth = (ecm1 * ecm2 + 0.5 * (a1 + a2 - s1)) / (pcm1 * pcm2);
    cth = clamp1(cth);
    // a product at rest has no direction of its own: its angle to particle 3 is then arbitrary
    double cth2 = pcm2 * pcm3 > 0.0
                      ? clamp1((pcm3 * pcm3 + pcm2 * pcm2 - pcm1 * pcm1) / (2.0 * pcm2 * pcm3))
                      : 1.0;
    const double sth2 = std::sqrt((1.0 - cth2) * (1.0 + cth2));
    const double sth = std::sqrt((1.0 - cth) * (1.0 + cth));
    const double sth1 = sth * cth2 - sth2 * cth;
    const double cth1 = cth * cth2 + sth * sth2;
    const double c[2][3] = {{-cth1, sth1 * cfe, sth1 * sfe}, {-cth2, -sth2 * cfe, -sth2 * sfe}};
    dt_dsfecf(sif3, cof3);
    cod3 = 2.0 * dt_rndm(0.0) - 1.0;
    sid3 = std::sqrt((1.0 - cod3) * (1.0 + cod3));
    double* cod[2] = {&cod1, &cod2};
    double* cof[2] = {&cof1, &cof2};
    double* sif[2] = {&sif1, &sif2};
    double sid[2] = {0, 0};
    for (int j = 0; j < 2; ++j) {
      *cod[j] = clamp1(cod3 * c[j][0] + sid3 * c[j][2]);
      sid[j] = std::sqrt((1.0 - *cod[j]) * (1.0 + *cod[j]));
      if (sid[j] > 0.0) {
        *cof[j] = (c[j][0] * sid3 * cof3 - c[j][1] * sif3 - c[j][2] * cod3 * cof3) / sid[j];
        *sif[j] = (c[j][0] * sid3 * sif3 + c[j][1] * cof3 - c[j][2] * cod3 * sif3) / sid[j];
      } else { // along the axis: the azimuth is arbitrary
        *cof[j] = 1.0;
        *sif[j] = 0.0;
      }
      if (j == 0 && (1.0 - cod1) * (1.0 + cod1) < 1e-14)
        rt::write(dtqvza.lout, "(5F20.15)", cod1, cof3, sid3, c[0][0], c[0][2]);
    }
    sid1 = sid[0];
    sid2 = sid[1];
    done = true;
  }
  if (!done) {
    g.redu = -9.0;
    sid1 = std::sqrt(std::max(0.0, (1.0 - cod1) * (1.0 + cod1)));
    sid2 = std::sqrt(std::max(0.0, (1.0 - cod2) * (1.0 + cod2)));
    sid3 = std::sqrt(std::max(0.0, (1.0 - cod3) * (1.0 + cod3)));
  }
  // 6. Conservation check.
  const double de = umo - ecm1 - ecm2 - ecm3;
  const double dx = pcm1 * sid1 * cof1 + pcm2 * sid2 * cof2 + pcm3 * sid3 * cof3;
  const double dy = pcm1 * sid1 * sif1 + pcm2 * sid2 * sif2 + pcm3 * sid3 * sif3;
  const double dz = pcm1 * cod1 + pcm2 * cod2 + pcm3 * cod3;
  const double d = std::abs(de) + std::abs(dx) + std::abs(dy) + std::abs(dz);
  if (d > 1e-12 * umo && dtflg1.ioulev(1) > 0 && dtqvza.lpri > 4) {
    rt::write(dtqvza.lout, "(A,4G14.6)", " *** Threpd: energy/momentum conservation failure! ***",
              de, dx, dy, dz);
    rt::write(dtqvza.lout, "(A,3G14.6)", " *** SID1,SID2,SID3", sid1, sid2, sid3);
  }
}

} // namespace voran
