// Normalisation factors and weight maxima of the hard processes at one energy and cut-off:
// the integral of each leading-order matrix element over both momentum fractions and the
// scattering angle with unit luminosity and couplings, and the largest luminosity-coupling
// product of each parton configuration, found by a coordinate search with parabolic steps.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "photohadron/hard.hpp"
#include "photohadron/photohadron.hpp"
#include "records/pockin.hpp"
#include "records/pocons.hpp"
#include "records/podebg.hpp"
#include "records/pogaup.hpp"
#include "records/pohapa.hpp"
#include "records/pohrcs.hpp"
#include "records/pohscl.hpp"
#include "records/poinou.hpp"
#include "records/pomdls.hpp"
#include "records/popcms.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

// Factor of each process -1..16 in its normalisation.
constexpr double kF124[18] = {1, 0, 4, 2, 2, 2, 4, 1, 4, 4, 0, 1, 2, 1, 2, 1, 0, 1};
// Parton configuration whose maximum bounds each process -1..16 (0: none).
constexpr int kIftab[18] = {4, 0, 1, 2, 4, 1, 2, 2, 3, 5, 0, 6, 7, 8, 9, 10, 0, 10};

bool photon_like(int id) { return id == 22 || id == 990; }

// 4 ptcut^2 < ecm^2 is needed for any phase space above the cut-off.
void check_cutoff(const char* who, double ptcut, double ecm) {
  if (2.0 * ptcut < ecm && ptcut > 0.0) return;
  if (poinou.lpri > 4)
    rt::write(poinou.lo, "(/,1X,A,A,2E12.4)", who,
              ":ERROR: cut-off not between 0 and half the energy (PTCUT,ECM)", ptcut, ecm);
  wkt_abort();
}

double scale_of(int mode, double a, double pt2, double shat, double u, double v, double prev) {
  switch (mode) {
  case 1: return a * pt2;
  case 2: return a * shat * u * v / (1.0 + v * v + u * u);
  case 3: return a * shat;
  case 4: return a * shat * std::cbrt(u * v);
  default: return prev;
  }
}

// Charge weights e_i of a direct side in the quark configurations 6 and 8.
double charge_weight(int id, int i) {
  const double ch1 = id == 22 ? 4.0 / 9.0 : 1.0, ch2 = id == 22 ? 1.0 / 3.0 : 0.0;
  return i % 2 == 1 ? ch1 - ch2 : ch1;
}

} // namespace

void wkt_harfac(double ptcut, double ecmi) {
  check_cutoff("WKT_HARFAC", ptcut, ecmi);
  auto& k = pockin;
  const double s = ecmi * ecmi;
  const double ah = (2.0 * ptcut / ecmi) * (2.0 * ptcut / ecmi);
  k.ah = ah;
  const double l = std::log(ah);
  const int ng = pogaup.ngauin;
  if (ng > 96) {
    if (poinou.lpri > 4)
      rt::write(poinou.lo, "(/,1X,A,I6)", "WKT_HARFAC:ERROR: more than 96 Gauss points", ng);
    wkt_abort();
  }
  double zg[96], wg[96];
  if (ng >= 1) wkt_gauset(0.0, 1.0, ng, zg, wg);
  const int n = std::max(ng, 0);
  double s1[18] = {};

  const auto set_w = [&](double phi, double& w, double& w1) {
    const double d = 1.0 - phi;
    w = d > 0.0 ? std::sqrt(d) : 0.0;
    w1 = phi / (1.0 + w);
  };

  // Resolved processes: ln x1, ln x2 and the scattering variable, with a mapping of v per
  // process that flattens its pole.
  for (int i1 = 0; i1 < n; ++i1) {
    const double z1 = zg[i1];
    k.x1 = std::exp(l * z1);
    double s2[18] = {};
    for (int i2 = 0; i2 < n; ++i2) {
      const double z2 = (1.0 - z1) * zg[i2];
      k.x2 = std::exp(l * z2);
      const double phi = ah / (k.x1 * k.x2);
      double w = 0.0, w1 = 0.0;
      set_w(phi, w, w1);
      // At the threshold the point carries no phase space.
      if (!(w > 0.0)) continue;
      k.w = w;
      k.w1 = w1;
      const double lam = std::log(w1);
      const double f = phi * lam / w;
      double sm[18] = {};
      for (int i = 0; i < n; ++i) {
        const double z = zg[i], g = wg[i];
        const double a = w1 / (2.0 * (w1 + w * z)), va = -a, ua = a - 1.0;
        const double b = phi / (2.0 * (2.0 * w * z + w1)), vb = -b, ub = b - 1.0;
        const double c = std::pow(w1, z) / 2.0, vc = -c, uc = c - 1.0;
        const double ve = w * z - (1.0 + w) / 2.0, ue = -1.0 - ve;
        sm[1 + 1] +=
            g * (9.0 / 4.0) * (1.0 + w) * (va * va * (3.0 - va * ua - va / (ua * ua)) - ua);
        sm[2 + 1] += g * f * (vc * vc + uc * uc) * (16.0 / (27.0 * uc) - (4.0 / 3.0) * vc);
        sm[3 + 1] += g * (1.0 + w) * (1.0 + ua * ua) * (1.0 - (4.0 / 9.0) * va * va / ua);
        sm[5 + 1] += g * ((4.0 / 9.0) * ((vb * vb + ub * ub) * vb * vb + ub * ub + 1.0) -
                          (8.0 / 27.0) * ub * ub * vb);
        sm[6 + 1] += g * (4.0 / 9.0) * (ve * ve + ue * ue) * phi;
        sm[7 + 1] += g * (1.0 + w) *
                     ((2.0 / 9.0) * ((1.0 + va * va) * va * va / (ua * ua) + ua * ua + 1.0) -
                      (4.0 / 27.0) * va / ua);
        sm[8 + 1] += g * (4.0 / 9.0) * (ub * ub + 1.0);
        sm[-1 + 1] += g * f * (1.0 + vc * vc) * (vc / (uc * uc) - 4.0 / 9.0);
      }
      sm[4 + 1] = (9.0 / 32.0) * sm[2 + 1];
      sm[0 + 1] = 0.0;
      sm[9 + 1] = 0.0;
      for (int m = -1; m <= 8; ++m) s2[m + 1] += wg[i2] * w * sm[m + 1];
    }
    for (int m = -1; m <= 8; ++m) s1[m + 1] += wg[i1] * (1.0 - z1) * s2[m + 1];
  }
  const int nf = pohapa.nf;
  s1[4 + 1] *= nf;
  s1[6 + 1] *= std::max(nf - 1, 0);

  const int id1 = popcms.idpdg1, id2 = popcms.idpdg2;
  if (photon_like(id1) || photon_like(id2)) {
    // One side as a whole: the fraction of the other side and the scattering variable.
    for (int i = 0; i < n; ++i) {
      const double x = std::exp(l * zg[i]);
      k.x2 = x;
      const double phi = ah / x;
      double w = 0.0, w1 = 0.0;
      set_w(phi, w, w1);
      if (!(w > 0.0)) continue;
      k.w = w;
      k.w1 = w1;
      const double lam = std::log(w1);
      const double lamp = std::log(phi / ((1.0 + w) * (1.0 + w)));
      const double f1 = phi * lamp / l, f2 = phi * lam / l;
      double t10 = 0.0, t11 = 0.0;
      for (int j = 0; j < n; ++j) {
        const double zp = zg[j], gp = wg[j];
        const double d = 0.5 * (1.0 + w) * std::exp(lamp * zp);
        const double c = std::pow(w1, zp) / 2.0;
        t10 += gp * (8.0 / 3.0) * (1.0 + d * d) * f1;
        t11 -= gp * (c * c + (c - 1.0) * (c - 1.0)) / (c - 1.0) * f2;
      }
      s1[10 + 1] += wg[i] * t10;
      s1[11 + 1] += wg[i] * t11;
    }
    s1[12 + 1] = s1[10 + 1];
    s1[13 + 1] = s1[11 + 1];
    double qsum = 0.0;
    for (int i = 1; i <= nf; ++i) qsum += pocons.q_ch2(i);
    const auto side_factor = [&](int id) {
      return id == 22 ? qsum : id == 990 ? static_cast<double>(nf) : 0.0;
    };
    s1[11 + 1] *= side_factor(id1);
    s1[13 + 1] *= side_factor(id2);
  }

  const double kk = std::numbers::pi * pocons.gev2mb * l * l / (s * ah);
  auto& h = pohrcs;
  for (int m = -1; m <= 16; ++m) {
    const double v = kF124[m + 1] * kk * s1[m + 1];
    h.hfac(m) = std::isnan(v) ? 0.0 : std::max(0.0, v);
  }
  h.hfac(0) = 0.0;
  h.hfac(9) = 0.0;
  h.hfac(15) = 0.0;
  h.hfac(16) = 0.0;

  if (photon_like(id1) && photon_like(id2)) {
    const double zz = std::sqrt(1.0 - 4.0 * ptcut * ptcut / s);
    double c = 0.0;
    for (int i = 1; i <= nf; ++i) {
      const double f1 = id1 == 22 ? pocons.q_ch2(i) : 1.0;
      const double f2 = id2 == 22 ? pocons.q_ch2(i) : 1.0;
      c += 3.0 * f1 * f2;
    }
    h.hfac(14) =
        4.0 * std::numbers::pi / s * (std::log((1.0 + zz) / (1.0 - zz)) - zz) * pocons.gev2mb * c;
  }
}

void wkt_harwgi(double ecmx, double ptcut, int nkon, const double* z, double& fdis) {
  auto& k = pockin;
  const int lo = poinou.lo;
  const bool talk = poinou.lpri > 4;
  fdis = 0.0;
  if (talk && podebg.ideb(64) > 24) {
    rt::write(lo, "(/,1X,A)", "WKT_HARWGI: ECM,PT,Z,NK");
    rt::write(lo, "(5X,5E12.3,I5)", ecmx, ptcut, z[0], z[1], z[2], nkon);
  }
  for (int i = 0; i < 3; ++i)
    if (z[i] < 0.0 || z[i] > 1.0) return;
  if (nkon < 1 || nkon > 10) {
    if (talk) rt::write(lo, "(/,1X,A,I4)", "WKT_HARWGI:ERROR: invalid configuration (NKON)", nkon);
    wkt_abort();
  }
  constexpr double kXmax = 0.999999999999;
  const double y1 = std::exp(z[0] * k.alnh);
  if (nkon <= 5) {
    const double y2 = (1.0 - y1) * (2.0 * z[1] - 1.0);
    const double x1 = (std::sqrt(y2 * y2 + 4.0 * y1) + y2) / 2.0;
    k.x1 = std::min(x1, kXmax);
    k.x2 = std::min(x1 - y2, kXmax);
  } else if (nkon <= 7) {
    k.x1 = 1.0;
    k.x2 = std::min(y1, kXmax);
  } else if (nkon <= 9) {
    k.x1 = std::min(y1, kXmax);
    k.x2 = 1.0;
  } else {
    k.x1 = 1.0;
    k.x2 = 1.0;
  }
  const double d = 1.0 - k.ah / y1;
  k.w = d > 1.0e-30 ? std::sqrt(d) : 1.0e-15;
  k.v = (z[2] - 0.5) * k.w - 0.5;
  k.u = -(k.v + 1.0);
  const double e2 = ecmx * ecmx;
  k.pt = std::max(ptcut, std::sqrt(y1 * k.v * k.u * e2));
  const double shat = y1 * e2;
  const auto& h = pohscl;
  k.qqal = scale_of(h.nqqal, h.aqqal, k.pt * k.pt, shat, k.u, k.v, k.qqal);
  k.qqpd = scale_of(h.nqqpd, h.aqqpd, k.pt * k.pt, shat, k.u, k.v, k.qqpd);

  const int nf = pohapa.nf;
  const int id1 = popcms.idpdg1, id2 = popcms.idpdg2;
  double a1 = 0.0, a2 = 0.0, f = 0.0;
  PdArray pa, pb;
  // Coupling of a direct side at q2, false when the side is neither photon nor pomeron.
  const auto direct = [](int id, double q2, double& a) {
    if (id == 22)
      a = wkt_alphae(q2);
    else if (id == 990)
      a = pomdls.parmdl(74);
    else
      return false;
    return true;
  };
  if (nkon <= 5) {
    a1 = wkt_alphas(k.qqal, 3);
    a2 = a1;
    wkt_pdf(1, k.x1, k.qqpd, 0.0, pa);
    wkt_pdf(2, k.x2, k.qqpd, 0.0, pb);
    double f2 = 0.0, f3 = 0.0, sa = 0.0, sb = 0.0;
    for (int i = 1; i <= nf; ++i) {
      f2 += pa(i) * pb(-i) + pa(-i) * pb(i);
      f3 += pa(i) * pb(i) + pa(-i) * pb(-i);
      sa += pa(i) + pa(-i);
      sb += pb(i) + pb(-i);
    }
    switch (nkon) {
    case 1: f = pa(0) * pb(0); break;
    case 2: f = f2; break;
    case 3: f = f3; break;
    case 4: f = pa(0) * sb + pb(0) * sa; break;
    default: f = sa * sb - f2 - f3; break;
    }
  } else if (nkon <= 7) {
    if (!direct(id1, k.qqal, a1)) {
      fdis = -1.0;
      return;
    }
    a2 = wkt_alphas(k.qqal, 2);
    wkt_pdf(2, k.x2, k.qqpd, 0.0, pb);
    if (nkon == 6) {
      for (int i = 1; i <= nf; ++i) f += (pb(i) + pb(-i)) * charge_weight(id1, i);
    } else {
      f = pb(0);
    }
  } else if (nkon <= 9) {
    a1 = wkt_alphas(k.qqal, 1);
    if (!direct(id2, k.qqal, a2)) {
      fdis = -1.0;
      return;
    }
    wkt_pdf(1, k.x1, k.qqpd, 0.0, pa);
    if (nkon == 8) {
      for (int i = 1; i <= nf; ++i) f += (pa(i) + pa(-i)) * charge_weight(id2, i);
    } else {
      f = pa(0);
    }
  } else {
    if (!direct(id1, e2, a1) || !direct(id2, e2, a2)) {
      fdis = -1.0;
      return;
    }
    f = 1.0;
  }
  const double prod = f * a1 * a2;
  fdis = std::isnan(prod) ? 0.0 : std::max(prod, 0.0);
  if (talk && podebg.ideb(64) >= 20) {
    rt::write(lo, "(/,1X,A)", "WKT_HARWGI: NKON,ID1,ID2,AL1,AL2,X1,X2,PT,F(NKON),FDIS");
    rt::write(lo, "(2X,I3,2I6,7E11.3)", nkon, id1, id2, a1, a2, k.x1, k.x2, k.pt, f, fdis);
  }
}

void wkt_harwgx(double ptcut, double ecm) {
  check_cutoff("WKT_HARWGX", ptcut, ecm);
  auto& k = pockin;
  k.ah = (2.0 * ptcut / ecm) * (2.0 * ptcut / ecm);
  k.alnh = std::log(k.ah);
  const int lo = poinou.lo;
  const bool talk = poinou.lpri > 4;
  constexpr int kMaxIterations = 1000;
  double ff[11] = {}, xm1[11] = {}, xm2[11] = {}, ptm[11] = {};
  double zmx[11][3] = {}, dmx[11][3] = {};
  int imx[11] = {}, ipo[11] = {};
  const double zhalf = std::min(0.999, -std::log(2.0) / k.alnh);
  const double starts[3][3] = {{zhalf, 0.5, 0.1}, {0.999, 0.5, 0.0}, {zhalf, 0.1, 0.1}};

  for (int nkon = 1; nkon <= 10; ++nkon) {
    for (int ist = 1; ist <= 3; ++ist) {
      double z[3] = {starts[ist - 1][0], starts[ist - 1][1], starts[ist - 1][2]};
      double d[3] = {-0.5, 0.5, 0.5};
      const auto value = [&] {
        double f = 0.0;
        wkt_harwgi(ecm, ptcut, nkon, z, f);
        return f;
      };
      int it = 0;
      double f2 = value();
      if (f2 <= 0.0) break;
      double fold = 0.0;
      do {
        if (it >= kMaxIterations) {
          if (talk)
            rt::write(lo, "(1X,A,I3,E12.4)",
                      "WKT_HARWGX: search stopped after 1000 iterations (NKON,FMAX)", nkon, f2);
          break;
        }
        fold = f2;
        ++it;
        for (int i = 0; i < 3; ++i) {
          d[i] /= 5.0;
          z[i] += d[i];
          double f3 = value();
          if (f2 > f3) {
            z[i] -= d[i];
            d[i] = -d[i];
          }
          double f1 = 0.0;
          // Walk on while the value rises; outside the unit cube the value is 0, so the walk
          // ends at the latest after about 1/|d| steps.
          int walk = 0;
          do {
            f1 = std::min(f2, f3);
            f2 = std::max(f2, f3);
            z[i] += d[i];
            f3 = value();
          } while (f3 > f2 && ++walk < 100000);
          const double zz = z[i] - d[i];
          z[i] = zz + 0.5 * d[i] * (f3 - f1) / std::max(2.0 * f2 - f1 - f3, 1.0e-20);
          if (std::abs(zz - z[i]) > 0.1 * d[i]) f1 = value();
          if (f2 >= f1) z[i] = zz;
          f2 = std::max(f2, f1);
        }
      } while (!(std::abs(fold - f2) / std::max(f2, 1.0e-20) <= 0.002 && it >= 3));
      if (f2 > ff[nkon]) {
        ff[nkon] = std::max(f2, 0.0);
        xm1[nkon] = k.x1;
        xm2[nkon] = k.x2;
        ptm[nkon] = k.pt;
        imx[nkon] = it;
        ipo[nkon] = ist;
        for (int i = 0; i < 3; ++i) {
          zmx[nkon][i] = z[i];
          dmx[nkon][i] = d[i];
        }
      }
    }
  }

  const bool debug = podebg.ideb(38) > 4;
  if (debug && talk) {
    rt::write(lo, "(/,1X,A)", "WKT_HARWGX: maximum of weight (I,IT,IS,FF,Z(1-3),D(1-3))");
    for (int n = 1; n <= 10; ++n)
      if (imx[n] != 0)
        rt::write(lo, "(1X,I2,I3,I2,7E10.3)", n, imx[n], ipo[n], ff[n], zmx[n][0], zmx[n][1],
                  zmx[n][2], dmx[n][0], dmx[n][1], dmx[n][2]);
  }
  auto& h = pohrcs;
  for (int m = -1; m <= 16; ++m) {
    const double v = ff[kIftab[m + 1]] * h.hfac(m);
    h.hwgx(m) = std::isnan(v) ? 0.0 : std::max(0.0, v);
  }
  if (debug) {
    if (talk) {
      rt::write(lo, "(/,1X,A)", "WKT_HARWGX: total weights");
      rt::write(lo, "(5X,A)", "I    X1   X2   PT   HWgx(I)  FDIS");
    }
    for (int m = -1; m <= 16; ++m) {
      const int c = kIftab[m + 1];
      if (c == 0 || !(h.hwgx(m) > 0.0)) continue;
      k.mspr = m;
      k.x1 = std::min(xm1[c], 0.9999999999);
      k.x2 = std::min(xm2[c], 0.9999999999);
      k.pt = ptm[c];
      double pds = 0.0, fdis = 0.0;
      PdArray pa, pb;
      wkt_harwgh(pds, pa, pb, fdis);
      if (talk) rt::write(lo, "(1X,I3,5E12.3)", m, k.x1, k.x2, k.pt, h.hwgx(m), fdis);
    }
  }
}

} // namespace voran
