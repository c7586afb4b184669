// Two-photon luminosity of two leptons with the helicity density matrices of both photons,
// the equivalent-photon approximation it corrects, and the lowest-order cross sections of
// virtual photons on quarks and gluons (QCD Compton, photon-gluon fusion, quark pairs) for
// each pair of photon helicities.
#include <cmath>
#include <cstdlib>

#include "photohadron/photohadron.hpp"
#include "photohadron/photon_luminosity.hpp"
#include "records/pockin.hpp"
#include "records/pocons.hpp"
#include "records/podebg.hpp"
#include "records/poevt1.hpp"
#include "records/pofsrc.hpp"
#include "records/poinou.hpp"
#include "records/pomdls.hpp"
#include "records/poprcs.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

WgepemResults saved;

double dot(const double* a, const double* b) {
  return a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2];
}

void invalid_helicities(int h1, int h2) {
  if (poinou.lpri > 4) {
    rt::write(poinou.lo, "(/1X,A,2I3)", "WKT_GGEPEM:ERROR: invalid photon helicities: ", h1, h2);
    rt::write(poinou.lo, "(1X,A,I12)", "WKT_GGEPEM: event rejected (KEVENT)", podebg.kevent);
  }
}

} // namespace

const WgepemResults& wkt_wgepem_results() { return saved; }

void wkt_wgepem(double& wghapp, double& wghqpm, int imode) {
  const int lo = poinou.lo;
  const bool talk = poinou.lpri > 4;
  const auto& s = pofsrc;
  auto& k = pockin;
  const double pi = pocons.pi;
  wghqpm = 0.0;
  wghapp = 1.0;
  if (imode == 1 && pomdls.ipamdl(121) > 0 && k.ptwant > k.ptfin &&
      (pomdls.ipamdl(121) != 1 || k.mspr == 14))
    return;

  // Equivalent-photon flux densities.
  for (int i = 1; i <= 2; ++i) {
    const double y = s.gyy(i), q2 = s.gq2(i), m = s.amsrc(i);
    if (std::abs(s.ighel(i)) == 1)
      saved.wgheq(i) =
          ((1.0 + (1.0 - y) * (1.0 - y)) / y - 2.0 * m * m * y / q2) / (274.0 * pi * q2);
    else if (s.ighel(i) == 0)
      saved.wgheq(i) = (1.0 - y) / y / (137.0 * pi * q2);
  }
  const double w2 = s.ggecm * s.ggecm;

  const bool direct = imode > 0 && poprcs.iproce == 8 && k.mspr > 9;
  int ipos = 0;
  double sh = 0, alpha1 = 0, alpha2 = 0, qc2 = 0;
  saved.wghqq = 1.0;
  if (direct) {
    for (int i = 3; i <= poevt1.nhep; ++i)
      if (poevt1.isthep(i) == 25) {
        ipos = i;
        break;
      }
    if (ipos == 0 || ipos + 4 > poevt1.nhep) {
      if (talk)
        rt::write(lo, "(/1X,2A,I5)",
                  "WKT_WGEPEM:ERROR: ", "inconsistent process information (MSPR)", k.mspr);
      wkt_abort();
    }
    const int ipfl2 = std::abs(poevt1.idhep(ipos + 4));
    sh = k.x1 * k.x2 * w2;
    alpha1 = wkt_alphae(k.qqal);
    if (k.mspr < 14) alpha2 = wkt_alphas(k.qqal, 3);
    // Only a quark carries the charge that enters; a flavour 0 or a gluon there has none.
    if (ipfl2 >= 1 && ipfl2 <= 6) {
      qc2 = pocons.q_ch2(ipfl2);
    } else {
      if (talk)
        rt::write(lo, "(1X,2A,/,5X,A,I12,I3,4I4)",
                  "WKT_WGEPEM:ERROR: ", "invalid hard process - flavor combination",
                  "EVENT,MSPR,IA,IB,IC,ID:", podebg.kevent, k.mspr, k.ia, k.ib, k.ic, k.id);
      qc2 = 0.0;
    }
    const double a12 = alpha1 * qc2 * alpha2, f8 = 8.0 * pi * sh;
    switch (k.mspr) {
    case 10:
      saved.wghqq = -(8.0 * pi / (3.0 * sh * sh)) * a12 * (k.u * k.u + 1.0) / k.u * f8;
      break;
    case 12:
      saved.wghqq = -(8.0 * pi / (3.0 * sh * sh)) * a12 * (k.v * k.v + 1.0) / k.v * f8;
      break;
    case 11:
    case 13:
      saved.wghqq = (pi / (sh * sh)) * a12 * (k.v * k.v + k.u * k.u) / (k.v * k.u) * f8;
      break;
    case 14:
      saved.wghqq = (6.0 * pi / (sh * sh)) * (alpha1 * qc2) * (alpha1 * qc2) *
                    (k.v * k.v + k.u * k.u) / (k.v * k.u) * f8;
      break;
    default: saved.wghqq = 1.0;
    }
  }
  wghapp = saved.wgheq(1) * saved.wgheq(2) * saved.wghqq / (2.0 * pi);

  // Exact two-photon luminosity.
  double p1[4], p2[4], q1[4], q2[4];
  for (int j = 0; j < 4; ++j) {
    p1[j] = s.pini(j + 1, 1);
    p2[j] = s.pini(j + 1, 2);
    q1[j] = s.pgam(j + 1, 1);
    q2[j] = s.pgam(j + 1, 2);
  }
  const double qq1 = s.gq2(1), qq2 = s.gq2(2);
  const double m1s = s.amsrc(1) * s.amsrc(1), m2s = s.amsrc(2) * s.amsrc(2);
  const double p1q2 = dot(p1, q2), p2q1 = dot(p2, q1), q1q2 = dot(q1, q2), p1p2 = dot(p1, p2);
  double pp1[4], pp2[4];
  for (int j = 0; j < 4; ++j) {
    pp1[j] = 2.0 * p1[j] - q1[j];
    pp2[j] = 2.0 * p2[j] - q2[j];
  }
  const double xtm1 = 2.0 * p1q2 - q1q2, xtm2 = 2.0 * p2q1 - q1q2, xtm3 = dot(pp1, pp2);
  const double xcap = q1q2 * q1q2 - qq1 * qq2;
  const double ycap = p1p2 * p1p2 - m1s * m2s;
  const double ccap = q1q2 * xtm1 * xtm2 / xcap - xtm3;
  const double rho100 = xtm1 * xtm1 / xcap - 1.0;
  const double rho1pp = (xtm1 * xtm1 / xcap + 1.0 - 4.0 * m1s / qq1) / 2.0;
  const double rho200 = xtm2 * xtm2 / xcap - 1.0;
  const double rho2pp = (xtm2 * xtm2 / xcap + 1.0 - 4.0 * m2s / qq2) / 2.0;
  const double rhopm2 = ccap * ccap / (qq1 * qq2) - 2.0 * (rho1pp - 1.0) * (rho2pp - 1.0);
  const double rhop08 = 4.0 * xtm1 * xtm2 * ccap / (xcap * std::sqrt(qq1 * qq2));
  const double ss = 2.0 * p1p2 + m1s + m2s;
  auto& hf = saved.helflx;
  hf(1) = 4.0 * rho1pp * rho2pp;
  hf(2) = rhopm2;
  hf(3) = 2.0 * rho1pp * rho200;
  hf(4) = 2.0 * rho100 * rho2pp;
  hf(5) = rho100 * rho200;
  hf(6) = -rhop08;

  const int h1 = s.ighel(1), h2 = s.ighel(2);
  double h = 0.0;
  saved.sigqpm.fill(0.0);
  if (!direct) {
    if ((h1 == 1 && h2 == 1) || (h1 == -1 && h2 == -1))
      h = hf(1);
    else if (h1 == 1 && h2 == 0)
      h = hf(3);
    else if (h1 == 0 && h2 == 1)
      h = hf(4);
    else if (h1 == 0 && h2 == 0)
      h = hf(5);
    else
      invalid_helicities(h1, h2);
  } else if ((h1 != 0 && h1 != 1) || (h2 != 0 && h2 != 1)) {
    invalid_helicities(h1, h2);
  } else if (k.mspr <= 14) {
    auto& sq = saved.sigqpm;
    constexpr double rr32 = 32.0; // R = 32 pi^2
    const double r = rr32 * pi * pi;
    double xk1[4], xk2[4];
    for (int j = 0; j < 4; ++j) {
      xk1[j] = poevt1.phep(j + 1, ipos + 3);
      xk2[j] = poevt1.phep(j + 1, ipos + 4);
    }
    const double xq2 = poevt1.phep(5, ipos + 4) * poevt1.phep(5, ipos + 4);
    auto diff2 = [](const double* a, const double* b) {
      double d[4];
      for (int j = 0; j < 4; ++j) d[j] = a[j] - b[j];
      return dot(d, d);
    };
    if (k.mspr <= 13) {
      const bool first = k.mspr == 10 || k.mspr == 11;
      const double bq2 = first ? qq1 : qq2; // virtuality of the direct photon
      const double q2v = -bq2;
      double th = 0, uh = 0;
      if (first) {
        th = diff2(q1, xk1);
        uh = diff2(q1, xk2);
      } else {
        th = diff2(q2, xk2);
        uh = diff2(q2, xk1);
      }
      k.v = th / sh;
      k.u = uh / sh;
      const double a12 = alpha1 * qc2 * alpha2;
      const bool compton = k.mspr == 10 || k.mspr == 12;
      const double qv = q2v, qv2 = qv * qv, qv3 = qv2 * qv, qv4 = qv3 * qv, qv5 = qv4 * qv;
      if (h1 == 1 && h2 == 1) {
        if (compton) {
          const double sp = sh - xq2, tp = (k.mspr == 10 ? uh : th) - xq2;
          const double n1 =
              sp * tp *
                  (2 * qv4 - 4 * sp * sp * sp * qv - 2 * qv3 * (3 * sp + tp) +
                   (tp * tp + sp * sp) * sp * sp + (7 * sp * sp + 2 * sp * tp + tp * tp) * qv2) -
              2 * xq2 *
                  (2 * sp * sp * sp * tp * (sp + tp) + (6 * sp * tp + sp * sp + tp * tp) * qv3 -
                   2 * qv2 * sp * (4 * sp * tp + sp * sp + 3 * tp * tp) +
                   qv * sp * (tp * tp * tp + sp * sp * tp + sp * sp * sp - sp * tp * tp)) +
              4 * (2 * qv2 - sp * sp) * (sp + tp) * (sp + tp) * xq2 * xq2;
          const double d1 = sp * sp * tp * tp * ((qv - sp) * (qv - sp) - 4 * qv * xq2);
          sq(1) = -(4 * r / 3) * a12 * n1 / d1;
        } else {
          const double x2 = xq2 * xq2, x3 = x2 * xq2, x4 = x3 * xq2;
          const double n2 =
              xq2 *
                  (3 * qv5 - (11 * sh + 10 * uh) * qv4 +
                   4 * qv3 * (4 * sh * sh + 5 * sh * uh + 4 * uh * uh) +
                   sh * sh * qv * (5 * sh * sh + 4 * sh * uh + 8 * uh * uh) -
                   4 * qv2 *
                       (3 * sh * sh * sh + 3 * sh * sh * uh + 4 * sh * uh * uh + 2 * uh * uh * uh) -
                   (sh * sh * sh + 2 * sh * sh * uh + 8 * sh * uh * uh + 8 * uh * uh * uh) * sh *
                       sh) -
              (qv2 + sh * sh) * uh *
                  (qv3 - sh * sh * sh - 3 * sh * sh * uh - 4 * sh * uh * uh - 2 * uh * uh * uh -
                   3 * qv2 * (sh + uh) + (3 * sh * sh + 6 * sh * uh + 4 * uh * uh) * qv) +
              x2 * (11 * qv4 - 10 * qv3 * (3 * sh + 2 * uh) - 2 * qv * sh * sh * (7 * sh + 2 * uh) +
                    2 * qv2 * (15 * sh * sh + 10 * sh * uh + 6 * uh * uh) +
                    (3 * sh * sh + 4 * sh * uh + 12 * uh * uh) * sh * sh) +
              8 * x3 * (qv3 - uh * sh * sh - (sh + uh) * qv2) + 2 * x4 * (qv2 + sh * sh);
          const double e1 = qv - sh, e2 = xq2 - uh, e3 = qv - sh - uh + xq2;
          const double d2 = e1 * e1 * e2 * e2 * e3 * e3;
          sq(1) = -(r / 2) * a12 * n2 / d2;
        }
        h = hf(1) * sq(1) / (2.0 * (sh + qq1 + qq2));
      } else if ((h1 == 1 && h2 == 0 && (k.mspr == 12 || k.mspr == 13)) ||
                 (h1 == 0 && h2 == 1 && (k.mspr == 10 || k.mspr == 11))) {
        double sig = 0.0;
        if (compton) {
          const double sp = sh - xq2, tp = (k.mspr == 10 ? uh : th) - xq2;
          const double n3 =
              sp * tp * (2 * qv2 + 3 * sp * sp + 2 * sp * tp - tp * tp - 2 * qv * (3 * sp + tp)) *
                  xq2 -
              sp * sp * tp * tp * (bq2 + sp + tp) -
              2 * xq2 * xq2 *
                  ((6 * sp * tp + sp * sp + tp * tp) * qv -
                   2 * sp * (4 * sp * tp + sp * sp + 3 * tp * tp)) +
              8 * xq2 * xq2 * xq2 * (sp + tp) * (sp + tp);
          const double d1 = sp * sp * tp * tp * ((qv - sp) * (qv - sp) - 4 * qv * xq2);
          sig = (8 * r / 3) * a12 * qv * n3 / d1;
        } else {
          const double num =
              sh * th * (th + bq2 + sh) + (qv2 - qv * sh - 2 * sh * th) * xq2 + xq2 * xq2 * sh;
          const double den = (xq2 - th) * (qv - sh) * (qv - sh) * (qv - sh - th + xq2);
          sig = -2 * r * a12 * qv * num / den;
        }
        const int slot = h2 == 0 ? 3 : 4;
        sq(slot) = sig;
        h = hf(slot) * sig / (2.0 * (bq2 + sh));
      }
    } else {
      // Quark pair production by two photons.
      const double xkap = xq2 - diff2(q1, xk1), xkam = xq2 - diff2(q1, xk2);
      const double cc = q1q2, dd = xcap, kk = xkap * xkam;
      const double bb = cc * cc - kk, aa = kk - qq1 * qq2;
      const double rr = aa * w2 / (4 * dd) - xq2;
      const double q1kk = cc - qq1, q2kk = cc - qq2, v = std::sqrt(qq1 * qq2);
      const double g = alpha1 * pi * qc2 / kk;
      const double fac = 192.0 * g * g / (4.0 * std::sqrt(dd));
      const double swpp00 = 2 * w2 * bb * (aa - 2 * cc * rr) * v / dd;
      const double swp00p =
          ((qq1 * q2kk + qq2 * q1kk) * cc * cc + kk * q1kk * q2kk) * 4 * rr * v / dd;
      const double sw0pm0 = -swp00p - 2 * qq1 * qq2 * w2 * bb * v / dd;
      if (h1 == 1 && h2 == 1) {
        const double swpmpm = 4 * cc * cc * rr * (w2 - 2 * rr);
        const double swpppp = 2 * (cc * cc + bb) * (aa - 4 * rr * cc) + swpmpm;
        const double swppmm = 8 * rr * cc * (kk - rr * cc) - 2 * kk * aa;
        sq(1) = 0.5 * (swpmpm + swpppp) * fac;
        sq(2) = swppmm * fac;
        h = hf(1) * sq(1) + hf(2) * sq(2);
      } else if (h1 == 1 && h2 == 0) {
        const double swp0m0 = 4 * rr * qq2 * qq2 * (-qq1 * cc * cc * w2 - q1kk * q1kk * kk) / dd;
        const double swp0p0 = 2 * qq2 * qq2 * qq1 * qq1 * w2 * bb / dd - swp0m0;
        sq(3) = swp0p0 * fac;
        sq(6) = 0.5 * (sw0pm0 + swpp00) * fac;
        h = hf(3) * sq(3) + 0.5 * hf(6) * sq(6);
      } else if (h1 == 0 && h2 == 1) {
        const double sw0p0m = 4 * rr * qq1 * qq1 * (-qq2 * cc * cc * w2 - q2kk * q2kk * kk) / dd;
        const double sw0p0p = 2 * qq1 * qq1 * qq2 * qq2 * w2 * bb / dd - sw0p0m;
        sq(4) = sw0p0p * fac;
        sq(6) = 0.5 * (sw0pm0 + swpp00) * fac;
        h = hf(4) * sq(4) + 0.5 * hf(6) * sq(6);
      } else {
        const double sw0000 = 2 * qq1 * qq2 * w2 * w2 * aa * bb / (dd * dd);
        sq(5) = sw0000 * fac;
        h = hf(5) * sq(5);
      }
    }
  }
  k.weight = h;
  const double pi4 = pi * pi * pi * pi;
  wghqpm = h / (pi4 * 300304.0 * qq1 * qq2) * std::sqrt(xcap / ycap) * pi * ss / (2.0 * ycap) *
           s.pini(4, 1) * s.pini(4, 2);
}

} // namespace voran
