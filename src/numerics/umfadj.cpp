#include "numerics/umfadj.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "numerics/flabrt.hpp"
#include "records/iounit.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr double anglgb = 5e-16;
constexpr int kMaxParticles = 30000;
// Scaling iterations before the closure gives up; the damped steps converge in a few dozen.
constexpr int kMaxIterations = 100000;

// Momentum magnitudes, kept between calls so that no call allocates once the largest set has
// been seen.
std::vector<double>& ptcms_store() {
  static std::vector<double> v;
  return v;
}

} // namespace

void umfadj(double* etcms, double* amcms, double* pxcms, double* pycms, double* pzcms, int nttprt,
            double& uma, double umo) {
  if (std::abs(uma - umo) < anglgb * umo) return;
  if (nttprt < 1 || nttprt > kMaxParticles) flabrt("UMFADJ", "PARTICLE COUNT OUTSIDE 1..30000");
  const int n = nttprt;
  if (n <= 2) {
    // Two particles: the exact two-body solution along particle 1's direction.
    const double pt1 = std::sqrt(pxcms[1] * pxcms[1] + pycms[1] * pycms[1] + pzcms[1] * pzcms[1]);
    const double m1 = amcms[1], m2 = amcms[n];
    if (m1 + m2 > umo) {
      rt::write_l(iounit::lunout, " *** Umfadj_sng: Umo, Amcms(1)+Amcms(nttprt), Amcms(1)", umo,
                  m1 + m2, m1, " ***");
      rt::write_l(iounit::lunerr, " *** Umfadj_sng: Umo, Amcms(1)+Amcms(nttprt), Amcms(1)", umo,
                  m1 + m2, m1, " ***");
      amcms[n] = umo - m1;
    }
    const double m2n = amcms[n];
    double e1 = ((m1 - m2n) * (m1 + m2n) / umo + umo) * 0.5;
    if (!(e1 >= m1)) e1 = m1;
    etcms[1] = e1;
    const double q = std::sqrt((e1 - m1) * (e1 + m1));
    // A particle 1 at rest has no direction to keep: the pair stays at rest.
    const double f = pt1 > 0 ? q / pt1 : 0.0;
    pxcms[1] *= f;
    pycms[1] *= f;
    pzcms[1] *= f;
    if (n == 2) {
      pxcms[2] = -pxcms[1];
      pycms[2] = -pycms[1];
      pzcms[2] = -pzcms[1];
      etcms[2] = umo - e1;
    }
    uma = umo;
    return;
  }
  std::vector<double>& pt = ptcms_store();
  if (static_cast<int>(pt.size()) < n + 1) pt.resize(n + 1);
  double umomin = 0;
  for (int j = 1; j <= n; ++j) {
    pt[j] = std::sqrt(pxcms[j] * pxcms[j] + pycms[j] * pycms[j] + pzcms[j] * pzcms[j]);
    umomin += amcms[j];
    if (amcms[j] < anglgb) etcms[j] = pt[j];
  }
  if (umomin > umo * 1.000000000000002)
    rt::write(iounit::lunerr, "(A,1P,3G23.15)", " ***UMFADJ: UMOMIN,UMA,UMO", umomin, uma, umo);
  double deltau = uma - umo;
  const double deltu0 = std::abs(deltau);
  double umanw = uma, ekcms = 0;
  for (int iloop = 1;; ++iloop) {
    if (iloop > kMaxIterations) flabrt("UMFADJ", "SCALING ITERATIONS DO NOT CONVERGE");
    const double deltuu = deltau > 0 ? deltau * 1.005 : deltau * 0.995;
    double sum1st = 0, sum2nd = 0;
    for (int j = 1; j <= n; ++j) {
      if (etcms[j] < anglgb) continue;
      const double a = pt[j] * pt[j] / etcms[j];
      const double r = amcms[j] / etcms[j];
      sum1st += a;
      sum2nd += r * r * a;
    }
    const double deltsq = sum1st * sum1st - 2 * deltau * sum2nd;
    double epseps;
    if (deltsq >= 0 && sum1st + std::sqrt(deltsq) > 0) {
      epseps = -2 * deltuu / (sum1st + std::sqrt(deltsq));
    } else if (sum1st > 0) {
      epseps = -2 * deltuu / sum1st;
    } else {
      flabrt("UMFADJ", "SUM1ST=0");
    }
    if (std::abs(epseps) > 0.5) epseps = epseps > 0 ? 0.5 : -0.5;
    const double preduc = 1 + epseps;
    umanw = 0;
    ekcms = 0;
    for (int j = 1; j <= n; ++j) {
      pt[j] *= preduc;
      pxcms[j] *= preduc;
      pycms[j] *= preduc;
      pzcms[j] *= preduc;
      etcms[j] = std::sqrt(amcms[j] * amcms[j] + pt[j] * pt[j]);
      umanw += etcms[j];
      ekcms += etcms[j] - amcms[j];
    }
    deltau = umanw - umo;
    uma = umanw;
    const double scale = std::min(std::max(deltu0, 2e-13 * umo), ekcms);
    const double delper = scale > 0 ? std::abs(deltau) / scale : 0.0;
    if (!(deltau > 0) && !(delper > 0.015)) break;
  }
  // Closure of the last particle against the cluster of all the others.
  const double mn = amcms[n];
  double ec = umanw - etcms[n];
  double pcx = -pxcms[n], pcy = -pycms[n], pcz = -pzcms[n];
  double ptecms, ume2;
  if (ekcms > 100) {
    ec = 0;
    pcx = pcy = pcz = 0;
    ume2 = 0;
    for (int j = 1; j < n; ++j) {
      ec += etcms[j];
      pcx += pxcms[j];
      pcy += pycms[j];
      pcz += pzcms[j];
      ume2 += amcms[j] * amcms[j];
      const double rj = amcms[j] / std::max(pt[j], 1e-30);
      for (int k = 1; k < j; ++k) {
        double term = 2 * (etcms[j] * etcms[k] - pxcms[j] * pxcms[k] - pycms[j] * pycms[k] -
                           pzcms[j] * pzcms[k]);
        const double rk = amcms[k] / std::max(pt[k], 1e-30);
        // Two ultra-relativistic particles: the pair term loses its digits in the difference.
        // It is raised to its smallest value, that of the two momenta parallel,
        // 2 (pj^2 mk^2 + mj^2 pk^2 + mj^2 mk^2) / (Ej Ek + pj pk), free of cancellation; to
        // leading order in (m/p)^2 that is pj pk ((mj/pj)^2 + (mk/pk)^2). The leading-order value
        // itself exceeds the true term of a near-parallel pair of unequal m/p, and the cluster
        // mass would then no longer be the one its particles carry.
        if (rj * rj < 0.01 && rk * rk < 0.01) {
          const double mj2 = amcms[j] * amcms[j], mk2 = amcms[k] * amcms[k];
          const double low = 2 * (pt[j] * pt[j] * mk2 + mj2 * pt[k] * pt[k] + mj2 * mk2) /
                             (etcms[j] * etcms[k] + pt[j] * pt[k]);
          term = std::max(term, low);
        }
        ume2 += term;
      }
    }
    ptecms = std::sqrt(pcx * pcx + pcy * pcy + pcz * pcz);
    const double m2c = (ec - ptecms) * (ec + ptecms);
    if (ume2 > anglgb && m2c > 0) {
      const double f = std::sqrt(ume2 / m2c);
      ec *= f;
      pcx *= f;
      pcy *= f;
      pcz *= f;
      ptecms *= f;
    }
  } else {
    ptecms = std::sqrt(pcx * pcx + pcy * pcy + pcz * pcz);
    ume2 = (ec + ptecms) * (ec - ptecms);
  }
  if (ume2 < anglgb) {
    // A massless cluster: its particles keep their directions along the cluster momentum.
    if (!(ptecms > 0) || !(ec > 0)) flabrt("UMFADJ", "CLUSTER WITHOUT MASS OR MOMENTUM");
    const double s = (umo - mn) * (umo + mn) / umo * 0.5;
    const double ux = pcx / ptecms, uy = pcy / ptecms, uz = pcz / ptecms;
    for (int j = 1; j < n; ++j) {
      etcms[j] *= s / ec;
      pxcms[j] = etcms[j] * ux;
      pycms[j] = etcms[j] * uy;
      pzcms[j] = etcms[j] * uz;
    }
    const double f = s / ptecms;
    etcms[n] = umo - s;
    pxcms[n] *= f;
    pycms[n] *= f;
    pzcms[n] *= f;
  } else {
    const double ume = std::sqrt(ume2);
    double gamecm = ec / ume;
    double ex = pcx / ume, ey = pcy / ume, ez = pcz / ume;
    for (int j = 1; j < n; ++j) {
      const double t = pxcms[j] * ex + pycms[j] * ey + pzcms[j] * ez;
      const double h = etcms[j] - t / (gamecm + 1);
      etcms[j] = etcms[j] * gamecm - t;
      pxcms[j] -= ex * h;
      pycms[j] -= ey * h;
      pzcms[j] -= ez * h;
    }
    const double s = ((ume - mn) * (ume + mn) / umo + umo) * 0.5;
    const double q2 = (s - ume) * (s + ume);
    const double q = q2 > 0 ? std::sqrt(q2) : 0.0;
    double f;
    if (ptecms >= anglgb * ume) {
      f = q / ptecms;
      ex = pcx * f / ume;
      ey = pcy * f / ume;
      ez = pcz * f / ume;
    } else {
      f = ptecms;
    }
    gamecm = s / ume;
    for (int j = 1; j < n; ++j) {
      const double t = pxcms[j] * ex + pycms[j] * ey + pzcms[j] * ez;
      const double h = t / (1 + gamecm) + etcms[j];
      etcms[j] = etcms[j] * gamecm + t;
      pxcms[j] += ex * h;
      pycms[j] += ey * h;
      pzcms[j] += ez * h;
    }
    etcms[n] = umo - s;
    pxcms[n] *= f;
    pycms[n] *= f;
    pzcms[n] *= f;
  }
  uma = umo;
}

} // namespace voran
