// Leading-order cross sections of the hard parton-parton processes of the current particle
// combination: at one point of phase space (resolved and direct), integrated over the rapidity
// of the second outgoing parton, over that of the first (dsigma/dpT), and over pT above the
// cut-offs.  Every entry carries beside the cross section the cross section times the eikonal
// phase factor of its points, -ln((2 + X)/X)/pi with X = |t - u|/s.
#include <cmath>
#include <numbers>

#include "photohadron/hard.hpp"
#include "photohadron/photohadron.hpp"
#include "records/pocons.hpp"
#include "records/pogaup.hpp"
#include "records/pohapa.hpp"
#include "records/pohscl.hpp"
#include "records/poinou.hpp"
#include "records/pomdls.hpp"
#include "records/popcms.hpp"
#include "records/popreg.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

using cplx = std::complex<double>;

// Squared scales of the cross-section points; a mode outside 1..4 keeps the last value.
double qqal_x = 0.0;
double qqpd_x = 0.0;

double scale_of(int mode, double a, double pt2, double shat, double u, double t, double prev) {
  switch (mode) {
  case 1: return a * pt2;
  case 2: return a * shat * u * t / (t * t + 1.0 + u * u);
  case 3: return a * shat;
  case 4: return a * shat * std::cbrt(u * t);
  default: return prev;
  }
}

void set_scales(double pt, double shat, double u, double t) {
  const auto& h = pohscl;
  qqal_x = scale_of(h.nqqal, h.aqqal, pt * pt, shat, u, t, qqal_x);
  qqpd_x = scale_of(h.nqqpd, h.aqqpd, pt * pt, shat, u, t, qqpd_x);
}

bool photon_like(int id) { return id == 22 || id == 990; }

double eikonal_phase(double t, double u) {
  const double x = std::abs(t - u);
  return -std::log((2.0 + x) / (x + 1e-30)) / std::numbers::pi;
}

// The local Gauss arrays hold 32 points.
int gauss32(double a, double b, int n, double* z, double* w, const char* who) {
  if (n > 32) {
    if (poinou.lpri > 4)
      rt::write(poinou.lo, "(/,1X,A,A,I6)", who, ":ERROR: more than 32 Gauss points", n);
    wkt_abort();
  }
  if (n < 1) return 0;
  wkt_gauset(a, b, n, z, w);
  return n;
}

[[noreturn]] void not_a_number(const char* who, const char* what) {
  if (poinou.lpri > 4) rt::write(poinou.lo, "(/,1X,A,A,A)", who, ":ERROR: not a number: ", what);
  wkt_abort();
}

// Couplings of a photon-like side in the direct processes.
double direct_coupling(int id, double q2) { return id == 22 ? wkt_alphae(q2) : pomdls.parmdl(74); }

// Sum over flavours of 3 c1 c2 for the double-direct process.
double double_direct_factor(double alpha) {
  const auto& q2 = pocons.q_ch2;
  double fac = 0.0;
  for (int i = 1; i <= pohapa.nf; ++i) {
    const double c1 = popcms.idpdg1 == 22 ? q2(i) * alpha : pomdls.parmdl(74);
    const double c2 = popcms.idpdg2 == 22 ? q2(i) * alpha : pomdls.parmdl(74);
    fac += 3.0 * c1 * c2;
  }
  return fac;
}

// Local power n of dsigma/dpT between the cut-off and near three times it, as 1 - n; zero
// when either value is not positive (the interval is then integrated in ln pT).
double substitution_power(double dh, double dl) {
  if (!(dh > 0.0)) return 0.0;
  const double n = std::log(dh / (dl + 1e-30)) / std::log(3.0);
  const double n1 = 1.0 - n;
  return std::abs(n1) < 1e-6 ? 0.0 : n1;
}

// Adds the integral over [plo, phi] of dsigma/dpT (entries first..last of wkt_harxpt with
// ipro) to dsigmc, in r = pT^n1 (ln pT for n1 = 0) with n Gauss points.
void integrate_pt(double ecmh, double plo, double phi, double n1, int n, int ipro, int first,
                  int last, HardXsec& dsigmc) {
  if (!(plo < phi)) return;
  double z[32], w[32];
  const bool lg = n1 == 0.0;
  const double a = lg ? std::log(plo) : std::pow(plo, n1);
  const double b = lg ? std::log(phi) : std::pow(phi, n1);
  const int np = gauss32(a, b, n, z, w, "WKT_HARXTO");
  HardXsec work;
  for (int i = 0; i < np; ++i) {
    const double r = z[i];
    const double pt = lg ? std::exp(r) : std::pow(r, 1.0 / n1);
    if (std::isnan(pt)) not_a_number("WKT_HARXTO", "pT");
    wkt_harxpt(ecmh, pt, ipro, work);
    const double f = lg ? w[i] * pt : w[i] * pt / (r * n1);
    for (int m = first; m <= last; ++m) dsigmc(m) += f * work(m);
  }
}

} // namespace

void wkt_harxr3(double ecmh, double pt, double etac, double etad, HardXsec& dsigmc) {
  for (int m = 1; m <= 9; ++m) dsigmc(m) = 0.0;
  const double ec = std::exp(etac), ed = std::exp(etad);
  const double x1 = (ec + ed) * pt / ecmh;
  const double x2 = x1 / (ec * ed);
  if (std::isnan(x1) || std::isnan(x2)) not_a_number("WKT_HARXR3", "X1 or X2");
  if (x1 >= 1.0 || x2 >= 1.0) {
    if (poinou.lpri > 4)
      rt::write(poinou.lo, "(/,1X,A,2E12.4)", "WKT_HARXR3:ERROR:X1 OR X2 > 1", x1, x2);
    return;
  }
  const double s = ecmh * ecmh, shat = x1 * x2 * s;
  const double u = -(ecmh * pt * ec * x2) / shat, t = -(u + 1.0);
  const double uu = u * u, tt = t * t;
  set_scales(pt, shat, u, t);
  const double as = wkt_alphas(qqal_x, 3);
  const double f =
      2.0 * std::numbers::pi * pocons.gev2mb * pt * (as / shat) * (as / shat) * popreg.akfac;
  PdArray a, b;
  wkt_pdf(1, x1, qqpd_x, 0.0, a);
  wkt_pdf(2, x2, qqpd_x, 0.0, b);
  const int nf = pohapa.nf;
  const double s1 = a(0) * b(0);
  double s2 = 0.0, s3 = 0.0, s4 = 0.0, s5 = 0.0;
  for (int i = 1; i <= nf; ++i) {
    s4 += a(i) + a(-i);
    s5 += b(i) + b(-i);
    s2 += a(i) * b(-i) + a(-i) * b(i);
    s3 += a(i) * b(i) + a(-i) * b(-i);
  }
  const double sqq = s4 * s5 - (s2 + s3);
  const double p = (16.0 / 27.0) * (tt + uu) / (u * t) - (4.0 / 3.0) * (tt + uu);
  double e[9];
  e[1] = (3.0 - (u / tt + u * t + t / uu)) * (9.0 / 4.0) * f * s1;
  e[2] = p * f * s2;
  e[3] = ((uu + 1.0) / tt - (4.0 / 9.0) * (uu + 1.0) / u) * f * (s5 * a(0) + s4 * b(0));
  e[4] = p * (9.0 / 32.0) * f * s1 * nf;
  e[5] = ((4.0 / 9.0) * (uu + 1.0) / tt + (4.0 / 9.0) * (tt + uu) - (8.0 / 27.0) * uu / t) * f * s2;
  e[6] = (4.0 / 9.0) * (tt + uu) * f * s2 * std::max(nf - 1, 0);
  e[7] = ((4.0 / 9.0) * (tt + 1.0) / uu + (4.0 / 9.0) * (uu + 1.0) / tt - (8.0 / 27.0) / (u * t)) *
         0.5 * f * s3;
  e[8] = (4.0 / 9.0) * (uu + 1.0) / tt * f * sqq;
  const double f2 = eikonal_phase(t, u);
  for (int m = 1; m <= 8; ++m) {
    const double v = e[m] < 1e-20 ? 0.0 : e[m];
    dsigmc(m) = cplx(v, v * f2);
    dsigmc(9) += dsigmc(m);
  }
}

void wkt_harxd2(double ecmh, double pt, double etac, HardXsec& dsigmc) {
  for (int m = 10; m <= 13; ++m) dsigmc(m) = 0.0;
  dsigmc(15) = 0.0;
  const int lo = poinou.lo;
  const bool talk = poinou.lpri > 4;
  const double s = ecmh * ecmh, ec = std::exp(etac);
  const auto& q2 = pocons.q_ch2;
  const int nf = pohapa.nf;
  const int id1 = popcms.idpdg1, id2 = popcms.idpdg2;
  const double twopi = 2.0 * std::numbers::pi;
  // Weighted and plain quark sums of the resolved side's densities.
  const auto sums = [&](const PdArray& d, int photon_id, double& g, double& c) {
    g = 0.0;
    c = 0.0;
    for (int i = 1; i <= nf; ++i) {
      if (photon_id == 22) {
        g += q2(i) * (d(i) + d(-i));
        c += q2(i);
      } else {
        g += d(i) + d(-i);
      }
    }
    if (photon_id != 22) c = nf;
  };
  const auto store = [&](int m, double v, double f2, const char* msg) {
    if (v < 0.0) {
      if (talk) rt::write(lo, "(1X,A,I3,2E12.4)", msg, m, v, ecmh);
      v = 0.0;
    }
    dsigmc(m) = cplx(v, v * f2);
    dsigmc(15) += dsigmc(m);
  };

  if (photon_like(id1)) {
    const double x1 = 1.0;
    const double ed = ecmh / pt - ec;
    const double x2 = 1.0 / (ed * ec);
    if (std::isnan(x2)) not_a_number("WKT_HARXD2", "XB");
    if (x2 >= 1.0) {
      if (talk) rt::write(lo, "(/,1X,A,2E12.4)", "WKT_HARXD2:ERROR: XB>1 (XA,XB)", x1, x2);
    } else {
      const double shat = s * x2;
      const double u = -(ecmh * pt * ec * x2) / shat, t = -(u + 1.0);
      const double uu = u * u, tt = t * t;
      set_scales(pt, shat, u, t);
      const double as = wkt_alphas(qqal_x, 2);
      const double a1 = direct_coupling(id1, qqal_x);
      const double f = -twopi * pocons.gev2mb * (u / pt) * a1 * as / shat * popreg.akfac;
      PdArray b;
      wkt_pdf(2, x2, qqpd_x, 0.0, b);
      double g = 0.0, c = 0.0;
      sums(b, id1, g, c);
      const double f2 = eikonal_phase(t, u);
      store(10, -(1.0 + uu) * (8.0 / 3.0) / u * f * g, f2, "WKT_HARXD2: neg. cross section");
      store(11, (tt + uu) / (u * t) * f * b(0) * c, f2, "WKT_HARXD2: neg. cross section");
    }
  }

  if (photon_like(id2)) {
    const double x2 = 1.0;
    const double ed = 1.0 / (ecmh / pt - 1.0 / ec);
    const double x1 = (ed + ec) * pt / ecmh;
    if (std::isnan(x1)) not_a_number("WKT_HARXD2", "XA");
    if (x1 >= 1.0) {
      if (talk) rt::write(lo, "(/,1X,A,2E12.4)", "WKT_HARXD2:ERROR:XA>1 (XA,XB)", x1, x2);
      return;
    }
    const double shat = s * x1;
    const double u = -(ecmh * pt * ec) / shat, t = -(u + 1.0);
    const double uu = u * u, tt = t * t;
    set_scales(pt, shat, u, t);
    const double as = wkt_alphas(qqal_x, 1);
    const double a2 = direct_coupling(id2, qqal_x);
    const double f = -twopi * pocons.gev2mb * (t / pt) * as * a2 / shat * popreg.akfac;
    PdArray a;
    wkt_pdf(1, x1, qqpd_x, 0.0, a);
    double g = 0.0, c = 0.0;
    sums(a, id2, g, c);
    const double f2 = eikonal_phase(t, u);
    store(13, (uu + tt) / (t * u) * f * c * a(0), f2, "WKT_HARXD2: neg. cross section:");
    store(12, -(1.0 + tt) * (8.0 / 3.0) / t * f * g, f2, "WKT_HARXD2: neg. cross section:");
  }
}

void wkt_harxr2(double ecmh, double pt, double etac, HardXsec& dsigmc) {
  for (int m = 1; m <= 9; ++m) dsigmc(m) = 0.0;
  const double ec = std::exp(etac), r = ecmh / pt;
  if (ec >= r || 1.0 / ec >= r) return;
  double z[32], w[32];
  const int n =
      gauss32(-std::log(r - 1.0 / ec), std::log(r - ec), pogaup.ngauet, z, w, "WKT_HARXR2");
  HardXsec work;
  for (int i = 0; i < n; ++i) {
    wkt_harxr3(ecmh, pt, etac, z[i], work);
    for (int m = 1; m <= 9; ++m)
      if (work(m).real() >= 1e-20) dsigmc(m) += w[i] * work(m);
  }
}

void wkt_harxpt(double ecmh, double pt, int ipro, HardXsec& dsigmc) {
  dsigmc.fill(0.0);
  if (std::isnan(pt) || std::isnan(ecmh)) not_a_number("WKT_HARXPT", "PT or ECM");
  const double xt = 2.0 * pt / ecmh;
  if (xt >= 1.0) return;
  const double h = std::log((1.0 + std::sqrt(1.0 - xt * xt)) / xt);
  double z[32], w[32];
  const int n = gauss32(-h, h, pogaup.ngauet, z, w, "WKT_HARXPT");
  HardXsec work;
  work.fill(0.0);
  for (int i = 0; i < n; ++i) {
    if (ipro != 2) wkt_harxr2(ecmh, pt, z[i], work);
    if (ipro != 1) wkt_harxd2(ecmh, pt, z[i], work);
    for (int m = 1; m <= 16; ++m) dsigmc(m) += w[i] * work(m);
  }

  if (photon_like(popcms.idpdg1) && photon_like(popcms.idpdg2)) {
    const double s = ecmh * ecmh;
    const double alpha = wkt_alphae(s);
    const double fac = double_direct_factor(alpha);
    const double z2 = std::sqrt(1.0 - 4.0 * pt * pt / s + 1e-10);
    double xm = 0.0;
    for (int k = 0; k < 2; ++k) {
      const double tk = -(k == 0 ? 1.0 + z2 : 1.0 - z2) * s / 2.0, uk = -s - tk;
      xm += uk / tk + tk / uk;
    }
    xm *= 2.0 * pt / z2;
    dsigmc(14) =
        cplx(2.0 * std::numbers::pi * pocons.gev2mb * fac / (s * s) * xm * popreg.akfac, 0.0);
    if (popcms.idpdg1 == 22 && popcms.idpdg2 == 22) {
      // Three lepton flavours.
      dsigmc(16) = 3.0 * alpha * alpha * dsigmc(14) / fac;
      if (pomdls.ipamdl(64) != 0) dsigmc(14) += dsigmc(16) / 3.0;
    }
  }
  dsigmc(15) += dsigmc(14);
  dsigmc(0) = dsigmc(9) + dsigmc(15);
}

void wkt_harxto(double ecmh, double ptcutr, double ptcutd, HardXsec& dsigmc, HardDpt& dsdptc) {
  dsigmc.fill(0.0);
  dsdptc.fill(0.0);
  const double e = ecmh / 2.001;
  const auto& g = pogaup;
  HardXsec work;

  if (ptcutr < e) {
    const double p0 = ptcutr, p1 = std::min(3.0 * ptcutr, e);
    wkt_harxpt(ecmh, p0, 1, work);
    for (int m = 1; m <= 9; ++m) dsdptc(m) = work(m).real();
    const double dh = work(9).real();
    wkt_harxpt(ecmh, 0.95 * p1, 1, work);
    const double dl = work(9).real();
    const double n1 = substitution_power(dh, dl);
    integrate_pt(ecmh, p0, p1, n1, g.ngaup1, 1, 1, 9, dsigmc);
    integrate_pt(ecmh, p1, e, n1, g.ngaup2, 1, 1, 9, dsigmc);
  }
  dsigmc(0) = dsigmc(9);
  dsdptc(0) = dsdptc(9);

  if (ptcutd >= e || ptcutd < 0.5) return;
  const bool ph1 = photon_like(popcms.idpdg1), ph2 = photon_like(popcms.idpdg2);
  if (ph1 || ph2) {
    const double p0 = ptcutd, p1 = std::min(3.0 * ptcutd, e);
    wkt_harxpt(ecmh, p0, 2, work);
    if (work(15).real() >= 1e-15) {
      for (int m = 10; m <= 16; ++m) dsdptc(m) = work(m).real();
      const double dh = work(15).real() - work(14).real();
      wkt_harxpt(ecmh, 0.95 * p1, 2, work);
      const double dl = work(15).real() - work(14).real();
      const double n1 = substitution_power(dh, dl);
      integrate_pt(ecmh, p0, p1, n1, g.ngaup1, 2, 10, 15, dsigmc);
      integrate_pt(ecmh, p1, e, n1, g.ngaup2, 2, 10, 15, dsigmc);
    }
    if (ph1 && ph2) {
      // Above the cut-off the double-direct cross section is known in closed form.
      const double s = ecmh * ecmh;
      const double alpha = wkt_alphae(s);
      const double fac = double_direct_factor(alpha);
      const double z = std::sqrt(1.0 - 4.0 * ptcutd * ptcutd / s);
      const double r =
          4.0 * std::numbers::pi / s * (std::log((1.0 + z) / (1.0 - z)) - z) * pocons.gev2mb;
      dsigmc(14) = cplx(fac * r * popreg.akfac, 0.0);
      if (popcms.idpdg1 == 22 && popcms.idpdg2 == 22) {
        const double x = 3.0 * alpha * alpha * r * popreg.akfac;
        if (pomdls.ipamdl(64) != 0) dsigmc(14) += x / 3.0;
        dsigmc(16) = cplx(2.0 * x / 3.0, 0.0);
      }
      dsigmc(15) = dsigmc(10) + dsigmc(11) + dsigmc(12) + dsigmc(13) + dsigmc(14);
    }
  }
  dsigmc(0) = dsigmc(9) + dsigmc(15);
  dsdptc(0) = dsdptc(9) + dsdptc(15);
}

} // namespace voran
