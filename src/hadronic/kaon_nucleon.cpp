// Kaon-nucleon and antikaon-nucleon cross sections and angular distributions from partial
// waves: a built-in phase-shift parametrisation for K+ and K0 (five waves per isospin), and for
// K- and anti-K0 a coupled-channel K-matrix S wave up to W = 1.48 GeV with tabulated amplitudes
// of eleven waves above.
#include <cmath>
#include <complex>
#include <string>

#include "hadronic/hadron_nucleon.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/interpolation.hpp"
#include "numerics/legendre_sampling.hpp"
#include "records/cmkbsg.hpp"
#include "records/iounit.hpp"
#include "records/paprop.hpp"
#include "records/part.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

using cplx = std::complex<double>;
constexpr double kHbarc = 0.197327053;

// ---- Kaon-nucleon phase shifts --------------------------------------------------------------

struct KWave {
  int l;
  double g;
  double a[2], b[2], c[2]; // by isospin 0, 1
  double sth;
  double alpha[2], beta[2];
};
constexpr double kS1 = 2.4800000190734863, kS2 = 2.7200000286102295, kS3 = 2.880000114440918;
constexpr KWave kWaves[5] = {
    {0,
     1,
     {-0.0296, -0.221},
     {-0.0118, 0.00392},
     {6.94e-4, -1.1e-4},
     kS1,
     {-24.8, 8.53},
     {11.2, -5.28}},
    {1, 1, {0.0587, -0.019}, {-0.00407, 0.00122}, {1.05e-4, -2.5e-5}, kS2, {78.6, 0}, {-14.7, 0}},
    {1,
     2,
     {-0.011, 0.00916},
     {0.00112, -2.34e-4},
     {-2.51e-5, -5.14e-6},
     kS2,
     {-8.74, -11.6},
     {0.0219, 8.69}},
    {2,
     2,
     {0.00146, 1.45e-5},
     {-1.18e-4, -1.28e-5},
     {2.41e-6, 4.53e-7},
     kS3,
     {-29.6, 0},
     {-8.11, 0}},
    {2,
     3,
     {-3.99e-5, -5.89e-4},
     {2.58e-6, 5.35e-5},
     {-9.85e-8, -1.24e-6},
     kS3,
     {-0.865, -16.5},
     {0.217, 8.75}},
};

struct KaonState {
  bool pure = true;
  double s = 0, k = 0, u = 0, k2 = 0, u2 = 0;
  cplx f[2][5];
  double eta[2][5];
};

void kaon_amplitudes(int kproj, int ktarg, double ekin, KaonState& ks) {
  const double mt = part.am(ktarg), mp = part.am(kproj);
  const double s = 2.0 * mt * ekin + (mp + mt) * (mp + mt);
  const double w = std::sqrt(s);
  ks.s = s;
  ks.pure = part.ich(kproj) == part.ich(ktarg);
  const double mk = part.am(15), mk0 = part.am(24);
  double ek;
  ks.k2 = ks.u2 = 0.0;
  if (ks.pure) {
    ek = (mk * mk + s - part.am(1) * part.am(1)) / (2.0 * w);
  } else {
    ek = (mk * mk + s - part.am(8) * part.am(8)) / (2.0 * w);
    const double e2 = (mk0 * mk0 + s - part.am(1) * part.am(1)) / (2.0 * w);
    if (e2 > mk0) {
      ks.k2 = std::sqrt(e2 * e2 - mk0 * mk0);
      ks.u2 = (w - e2) * e2 / (ek * (w - ek));
    }
  }
  ks.k = std::sqrt(std::max(ek * ek - mk * mk, 0.0));
  const double kappa = ks.k / part.am(13);
  const double ep = (mp * mp + s - mt * mt) / (2.0 * w);
  ks.u = ep * (w - ep) / (ek * (w - ek));
  const double k2 = kappa * kappa;
  const double kpow[3] = {kappa, kappa * k2, kappa * k2 * k2}; // kappa^(2l+1)
  for (int iw = 0; iw < 5; ++iw) {
    const KWave& wv = kWaves[iw];
    for (int is = 0; is < 2; ++is) {
      const double delta = (wv.a[is] + wv.b[is] * k2 + wv.c[is] * k2 * k2) * kpow[wv.l];
      double eta = 1.0;
      if (!(s < wv.sth)) {
        const double x = (s - wv.sth) / s;
        const double g = (wv.alpha[is] * x + wv.beta[is]) * x * std::sqrt(x);
        eta = 1.0 / (1.0 + g * g);
      }
      ks.eta[is][iw] = eta;
      ks.f[is][iw] =
          cplx(eta * std::sin(2.0 * delta) / 2.0, (1.0 - eta * std::cos(2.0 * delta)) / 2.0);
    }
  }
}

// Charge-exchange flux factor: k2/k for K+, k/k2 for K0 (0 when k2 vanishes).
double cx_flux(int kproj, const KaonState& ks) {
  if (part.ich(kproj) == 1) return ks.k > 0.0 ? ks.k2 / ks.k : 0.0;
  return ks.k2 > 5e-16 ? ks.k / ks.k2 : 0.0;
}

double re_xy(cplx x, cplx y) { return x.real() * y.real() + x.imag() * y.imag(); }

// ---- Antikaon-nucleon amplitudes ------------------------------------------------------------

constexpr double kWaveWeight[11] = {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6};

struct KbarState {
  bool pure = true;
  double w = 0, kappa = 0, ks = 0, kl = 0, kx = 0;
  cplx f[2][11][3]; // [isospin][wave][channel]
};

double two_body(double w, double m1, double m2) {
  if (!(w > m1 + m2)) return 0.0;
  return std::sqrt((w * w - (m1 + m2) * (m1 + m2)) * (w * w - (m1 - m2) * (m1 - m2))) / (2.0 * w) /
         kHbarc;
}

bool kbar_first = true;

void load_kbar_files() {
  kbar_first = false;
  if (cmkbsg.nekbtb >= 1) return;
  rt::write(iounit::lunout, "(A)", " *** Kaonbar phase shifts not found in sigmapi.bin ***");
  constexpr const char* names[5] = {"kbnkbn0.dat", "kbnpis0.dat", "kbnkbn1.dat", "kbnpis1.dat",
                                    "kbnpil1.dat"};
  for (int i = 0; i < 5; ++i) {
    rt::close_unit(21 + i);
    if (rt::open_unit(21 + i, {.file = names[i], .status = rt::Status::Old}) != 0) {
      for (const int lu : {iounit::lunout, iounit::lunerr})
        rt::write(lu, "(' *** Antikaon amplitude file ',A,' cannot be opened ***')", names[i]);
      flabrt("SGKBAR", "NO KBN FILE");
    }
  }
  std::string line;
  for (int h = 0; h < 4; ++h)
    for (int i = 0; i < 5; ++i) (void)rt::read_record(21 + i, line);
  Cmkbsg& kb = cmkbsg;
  rt::FArray<double, rt::Dim{1, 23}> rec{};
  int n = 0;
  auto read_one = [&](int unit) { return rt::read_list(unit, rt::IoList(rec).items()) == 0; };
  for (int ie = 1;; ++ie) {
    if (!read_one(21)) break;
    if (ie > mkbetb) {
      for (const int lu : {iounit::lunout, iounit::lunerr})
        rt::write(lu,
                  "(' *** Antikaon amplitude files hold more than ',I3,' energies, the size "
                  "of table EKBTAB ***')",
                  mkbetb);
      flabrt("SGKBAR", "KBN FILES EXCEED EKBTAB");
    }
    kb.ekbtab(ie) = rec(1) * 0.001;
    for (int w = 1; w <= 11; ++w) {
      kb.re0kba(ie, w, 1) = rec(2 * w);
      kb.aim0kb(ie, w, 1) = rec(2 * w + 1);
    }
    kb.re0kba(ie, 11, 1) = 0.0;
    kb.aim0kb(ie, 11, 1) = 0.0;
    struct Dest {
      int unit, iso, chan;
    };
    bool complete = true;
    for (const Dest d : {Dest{22, 0, 2}, Dest{23, 1, 1}, Dest{24, 1, 2}, Dest{25, 1, 3}}) {
      if (!read_one(d.unit)) {
        complete = false;
        break;
      }
      for (int w = 1; w <= 11; ++w) {
        (d.iso == 0 ? kb.re0kba(ie, w, d.chan) : kb.re1kba(ie, w, d.chan)) = rec(2 * w);
        (d.iso == 0 ? kb.aim0kb(ie, w, d.chan) : kb.aim1kb(ie, w, d.chan)) = rec(2 * w + 1);
      }
    }
    if (!complete) break;
    n = ie;
  }
  for (int i = 0; i < 5; ++i) rt::close_unit(21 + i);
  kb.nekbtb = n;
}

// K-matrix S wave at momentum k (phase-space terms); kappa2 the real momentum squared.
void kmatrix(double k, double ks, double kl, double kappa2, cplx f0[3], cplx f1[3]) {
  const cplx i(0.0, 1.0);
  const double k2 = kappa2;
  const cplx d0(-1.1762 - k * ks + 0.8349 * k2 - 0.2398 * k2 * k2,
                -1.94 * k + 0.07 * ks + (1.11 * k - 0.18 * ks) * k2);
  f0[0] = (1.94 - 1.11 * k2 - i * ks) / d0;
  f0[1] = cplx(1.02 - 0.2 * k2, 0.0) / d0;
  f0[2] = 0.0;
  const cplx d1(1.0 + 1.1653 * k * kl + 1.4562 * k * ks + 2.647 * ks * kl,
                0.127745 * k * ks * kl - 0.27 * ks - 1.06 * k + 1.02 * kl);
  f1[0] = (1.06 - 0.127745 * ks * kl +
           i * (1.7424 * ks + 0.0841 * kl - 1.06 * (0.27 * ks - 1.02 * kl))) /
          d1;
  f1[1] = (1.32 + 1.793 * i * kl) / d1;
  f1[2] = (-0.29 - 1.9545 * i * ks) / d1;
}

void kbar_amplitudes(int kproj, int ktarg, double pla, double ekin, KbarState& st) {
  const double mp = part.am(kproj), mt = part.am(ktarg);
  const double s = 2.0 * mt * ekin + (mp + mt) * (mp + mt);
  const double w = std::sqrt(s);
  st.w = w;
  st.kappa = mt * pla / w / kHbarc;
  st.pure = part.ich(kproj) + part.ich(ktarg) != 0;
  st.ks = two_body(w, part.am(20), part.am(13));
  st.kl = two_body(w, part.am(17), st.pure ? part.am(13) : part.am(23));
  st.kx = 0.0;
  if (!st.pure) {
    if (kproj == 16)
      st.kx = two_body(w, part.am(25), part.am(8));
    else
      st.kx = two_body(w, part.am(16), part.am(1));
  }
  for (auto& a : st.f)
    for (auto& b : a)
      for (auto& c : b) c = 0.0;
  const double kappa2 = st.kappa * st.kappa;
  if (w <= 1.48) {
    cplx f0[3], f1[3];
    kmatrix(st.kappa, st.ks, st.kl, kappa2, f0, f1);
    if (!st.pure) {
      for (int it = 0; it < 3; ++it) {
        const double a1 = std::norm(f1[0] + f0[0]), a2 = std::norm(f1[0] - f0[0]);
        const double den = 2.0 * (std::norm(f1[0]) + std::norm(f0[0]));
        const double k = den > 0.0 ? (st.kappa * a1 + st.kx * a2) / den : st.kappa;
        kmatrix(k, st.ks, st.kl, kappa2, f0, f1);
      }
    }
    for (int c = 0; c < 3; ++c) {
      st.f[0][0][c] = f0[c];
      st.f[1][0][c] = f1[c];
    }
    return;
  }
  const Cmkbsg& kb = cmkbsg;
  double v[132];
  e4aint(w, v, kb.ekbtab(2) - kb.ekbtab(1), kb.ekbtab(1), kb.airh.data(), mkbetb, 132, 1, 132);
  const double sc[3] = {st.kappa, std::sqrt(st.kappa * st.ks), std::sqrt(st.kappa * st.kl)};
  for (int c = 0; c < 3; ++c)
    for (int iw = 0; iw < 11; ++iw) {
      const int col = iw + 1 + 11 * c; // 1-based column inside a block
      const double d = sc[c] > 0.0 ? 1.0 / sc[c] : 0.0;
      st.f[0][iw][c] = cplx(v[col - 1], v[66 + col - 1]) * d;
      st.f[1][iw][c] = cplx(v[33 + col - 1], v[99 + col - 1]) * d;
    }
}

// Integrals (2L+1)/2 * int P_l P_l' P_L and the same with P_l^1 P_l'^1, l, l' = 0..5, L = 0..10.
struct LegendreProducts {
  double ia[6][6][11]{}, ib[6][6][11]{};
  LegendreProducts() {
    // 12-point Gauss-Legendre rule (exact to degree 23) by Newton iteration.
    constexpr int n = 12;
    double x[n], wt[n];
    for (int i = 0; i < n; ++i) {
      double z = std::cos(3.141592653589793 * (i + 0.75) / (n + 0.5));
      double dp = 0.0;
      for (int it = 0; it < 100; ++it) {
        double p0 = 1.0, p1 = z;
        for (int k = 2; k <= n; ++k) {
          const double p2 = ((2.0 * k - 1.0) * z * p1 - (k - 1.0) * p0) / k;
          p0 = p1;
          p1 = p2;
        }
        dp = n * (z * p1 - p0) / (z * z - 1.0);
        const double dz = p1 / dp;
        z -= dz;
        if (std::abs(dz) < 1e-16) break;
      }
      x[i] = z;
      wt[i] = 2.0 / ((1.0 - z * z) * dp * dp);
    }
    for (int i = 0; i < n; ++i) {
      double p[12], d[12]; // P_l and dP_l/dx
      p[0] = 1.0;
      p[1] = x[i];
      d[0] = 0.0;
      d[1] = 1.0;
      for (int l = 2; l <= 10; ++l) {
        p[l] = ((2.0 * l - 1.0) * x[i] * p[l - 1] - (l - 1.0) * p[l - 2]) / l;
        d[l] = l * p[l - 1] + x[i] * d[l - 1];
      }
      const double sn2 = 1.0 - x[i] * x[i];
      for (int l = 0; l <= 5; ++l)
        for (int m = 0; m <= 5; ++m)
          for (int big = 0; big <= 10; ++big) {
            const double f = (2.0 * big + 1.0) / 2.0 * wt[i] * p[big];
            ia[l][m][big] += f * p[l] * p[m];
            ib[l][m][big] += f * sn2 * d[l] * d[m];
          }
    }
    // The exact integrals are rationals of order 0.01 and up, or 0: drop the rounding noise so
    // that the vanishing ones are exact zeros.
    for (auto* t : {&ia, &ib})
      for (auto& row : *t)
        for (auto& col : row)
          for (double& v : col)
            if (std::abs(v) < 1e-12) v = 0.0;
  }
};

} // namespace

// ---- Kaon-nucleon -----------------------------------------------------------------------------

void sgkaon(int kproj, int ktarg, double /*pla*/, double ekin, double& stotal, double& sinel,
            double& selas, double& scx) {
  KaonState ks;
  kaon_amplitudes(kproj, ktarg, ekin, ks);
  stotal = sinel = selas = scx = 0.0;
  if (!(ks.k > 0.0)) return; // exactly at threshold: no flux
  double s1 = 0, s0 = 0, m = 0, r1 = 0, r0 = 0;
  for (int iw = 0; iw < 5; ++iw) {
    const double g = kWaves[iw].g;
    s1 += g * std::norm(ks.f[1][iw]);
    s0 += g * std::norm(ks.f[0][iw]);
    m += g * re_xy(ks.f[1][iw], ks.f[0][iw]);
    r1 += g * (1.0 - ks.eta[1][iw]) * (1.0 + ks.eta[1][iw]);
    r0 += g * (1.0 - ks.eta[0][iw]) * (1.0 + ks.eta[0][iw]);
  }
  const double fk = 0.489308909785883 / (ks.k * ks.k);
  if (ks.pure) {
    selas = fk * s1 * ks.u * ks.u;
  } else {
    selas = ((m + (s0 + s1) / 2.0) / 2.0) * fk * ks.u * ks.u;
    scx = (((s0 + s1) / 2.0 - m) / 2.0) * fk * ks.u2 * cx_flux(kproj, ks);
  }
  if (!(ks.s < kS1)) sinel = 0.122327227446471 / (ks.k * ks.k) * (ks.pure ? r1 : (r0 + r1) / 2.0);
  stotal = 10.0 * (selas + scx + sinel);
  sinel *= 10.0;
  scx *= 10.0;
  selas *= 10.0;
}

void sgkadf(int kproj, int ktarg, double /*pla*/, double ekin, double* cflgnd, bool lchexc) {
  KaonState ks;
  kaon_amplitudes(kproj, ktarg, ekin, ks);
  for (int i = 0; i <= 4; ++i) cflgnd[i] = 0.0;
  if (!(ks.k > 0.0)) return;
  cplx a[2][3], b[2][3];
  for (int is = 0; is < 2; ++is) {
    const cplx* f = ks.f[is];
    a[is][0] = f[0];
    a[is][1] = 2.0 * f[2] + f[1];
    a[is][2] = 3.0 * f[4] + 2.0 * f[3];
    b[is][1] = f[2] - f[1];
    b[is][2] = f[4] - f[3];
  }
  cplx A0, A1, A2, B1, B2;
  if (ks.pure) {
    A0 = a[1][0];
    A1 = a[1][1];
    A2 = a[1][2];
    B1 = b[1][1];
    B2 = b[1][2];
  } else {
    const double sg = lchexc ? -1.0 : 1.0;
    A0 = (a[1][0] + sg * a[0][0]) / 2.0;
    A1 = (a[1][1] + sg * a[0][1]) / 2.0;
    A2 = (a[1][2] + sg * a[0][2]) / 2.0;
    B1 = (b[1][1] + sg * b[0][1]) / 2.0;
    B2 = (b[1][2] + sg * b[0][2]) / 2.0;
  }
  const double c[5] = {std::norm(A0) + std::norm(A1) / 3.0 + 0.2 * std::norm(A2) +
                           2.0 / 3.0 * std::norm(B1) + 1.2 * std::norm(B2),
                       2.0 * re_xy(A1, A0) + 0.8 * re_xy(A2, A1) + 2.4 * re_xy(B2, B1),
                       2.0 * re_xy(A2, A0) + 2.0 / 3.0 * std::norm(A1) +
                           0.285714285714286 * std::norm(A2) + 0.857142857142857 * std::norm(B2) -
                           2.0 / 3.0 * std::norm(B1),
                       1.2 * re_xy(A2, A1) - 2.4 * re_xy(B2, B1),
                       0.514285714285714 * std::norm(A2) - 2.05714285714286 * std::norm(B2)};
  double f = 0.389379658456648 / (ks.k * ks.k);
  if (!lchexc)
    f *= ks.u * ks.u;
  else
    f *= ks.u2 * cx_flux(kproj, ks);
  for (int i = 0; i <= 4; ++i) cflgnd[i] = f * c[i];
}

double cskanc(int ip, int it, double pla, double ekin, double& omcsth) {
  double plax = pla, ekinx = ekin;
  if (pla >= 1.5) {
    plax = 1.49999;
    ekinx = std::sqrt(paprop.am(ip) * paprop.am(ip) + 2.2499700001) - paprop.am(ip);
  }
  double cf[5];
  if (it > 0) {
    sgkadf(ip, it, plax, ekinx, cf, false);
  } else {
    if (paprop.ichrge(ip) + paprop.ichrge(-it) != 1) flabrt("CSKANC", "STOP:CSKANC-IP-IT-CX");
    sgkadf(ip, -it, plax, ekinx, cf, true);
  }
  // No open channel (all coefficients 0): isotropic.
  double cth = cslgnd(cf[0] > 0.0 ? 4 : 0, std::span<double>(cf, 5));
  omcsth = 1.0 - cth;
  if (pla > plax * (1.0 + 5.0 * 0x1p-52)) {
    omcsth = (plax / pla) * (plax / pla) * omcsth;
    cth = 1.0 - omcsth;
  }
  return cth;
}

// ---- Antikaon-nucleon -----------------------------------------------------------------------

void sgkbar_reset() { kbar_first = true; }

void sgkbar(int kproj, int ktarg, double pla, double ekin, double& stotal, double& sinel,
            double& selas, double& scx, double& ssigm, double& ssigmc, double& ssigm0,
            double& slambd) {
  if (kbar_first) load_kbar_files();
  KbarState st;
  kbar_amplitudes(kproj, ktarg, pla, ekin, st);
  constexpr double p = 125.66370614359172;
  double t[2] = {0, 0}, s[2][3] = {{0, 0, 0}, {0, 0, 0}}, m[3] = {0, 0, 0};
  for (int iw = 0; iw < 11; ++iw) {
    const double g = kWaveWeight[iw];
    for (int is = 0; is < 2; ++is) {
      t[is] += g * st.f[is][iw][0].imag();
      for (int c = 0; c < 3; ++c) s[is][c] += g * std::norm(st.f[is][iw][c]);
    }
    for (int c = 0; c < 3; ++c) m[c] += 2.0 * g * re_xy(st.f[1][iw][c], st.f[0][iw][c]);
  }
  const double kappa = st.kappa;
  double tt, y;
  sinel = 0.0;
  if (st.pure) {
    tt = t[1];
    selas = p * s[1][0];
    scx = 0.0;
    y = p * s[1][1];
    ssigm = ssigmc = y / 2.0;
    ssigm0 = 0.0;
    slambd = p * s[1][2];
  } else {
    tt = (t[1] + t[0]) / 2.0;
    selas = p * (s[1][0] + s[0][0] + m[0]) / 4.0;
    scx = p * (s[1][0] + s[0][0] - m[0]) / 4.0;
    const double h = s[1][1] / 2.0 + s[0][1] / 3.0;
    const double g = m[1] / 2.449489742783178;
    ssigm = p * (h + g) / 2.0;
    ssigmc = p * (h - g) / 2.0;
    ssigm0 = p * s[0][1] / 6.0;
    y = p * (s[0][1] + s[1][1]) / 2.0;
    slambd = p * s[1][2] / 2.0;
  }
  stotal = kappa > 0.0 ? p * tt / kappa : 0.0;
  if (kappa > 5e-16) {
    sinel = (p * tt - y * st.ks - scx * st.kx - slambd * st.kl) / kappa - selas;
    scx *= st.kx / kappa;
    ssigm *= st.ks / kappa;
    ssigmc *= st.ks / kappa;
    ssigm0 *= st.ks / kappa;
    slambd *= st.kl / kappa;
  } else {
    scx = ssigm = ssigmc = ssigm0 = slambd = 0.0;
  }
  double e3;
  if ((kproj == 16 && ktarg == 1) || (kproj == 25 && ktarg == 8))
    e3 = part.am(16) + part.am(1) + part.am(23);
  else if (kproj == 16)
    e3 = part.am(16) + part.am(8) + part.am(23);
  else if (kproj == 25)
    e3 = part.am(25) + part.am(1) + part.am(23);
  else
    flabrt("SGKBAR", "??? KPROJ");
  if (st.w < e3 + 0.002) {
    const double r = (std::max(st.w, e3) - e3) / 0.002;
    stotal -= (1.0 - r) * sinel;
    sinel *= r;
  }
}

void sgkbdf(int kproj, int ktarg, double pla, double ekin, double* cflgnd, bool lchexc, int ipo) {
  static const LegendreProducts lp;
  const int c = ipo == 4 ? 2 : ipo;
  KbarState st;
  kbar_amplitudes(kproj, ktarg, pla, ekin, st);
  constexpr double r2 = 0.7071067811865475;
  double c0, c1;
  if (c == 1) {
    c0 = lchexc ? -r2 : r2;
    c1 = r2;
  } else if (c == 2) {
    c0 = lchexc ? -0.5773502691896258 : 0.5773502691896258;
    c1 = ipo == 4 ? 0.0 : r2;
  } else {
    c0 = 0.0;
    c1 = 1.0;
  }
  cplx a[6], b[6];
  for (int l = 0; l <= 5; ++l) {
    cplx av[2], bv[2];
    for (int is = 0; is < 2; ++is) {
      const auto& f = st.f[is];
      if (l == 0) {
        av[is] = f[0][c - 1];
        bv[is] = 0.0;
      } else {
        av[is] = (l + 1.0) * f[2 * l][c - 1] + static_cast<double>(l) * f[2 * l - 1][c - 1];
        bv[is] = f[2 * l][c - 1] - f[2 * l - 1][c - 1];
      }
    }
    if (st.pure) {
      a[l] = av[1];
      b[l] = bv[1];
    } else {
      a[l] = (c1 * av[1] + c0 * av[0]) * r2;
      b[l] = (c1 * bv[1] + c0 * bv[0]) * r2;
    }
  }
  for (int big = 0; big <= 10; ++big) {
    double v = 0.0;
    for (int l = 0; l <= 5; ++l)
      for (int m = 0; m <= 5; ++m)
        v += re_xy(a[l], a[m]) * lp.ia[l][m][big] + re_xy(b[l], b[m]) * lp.ib[l][m][big];
    cflgnd[big] = v;
  }
  double f = 10.0;
  if (st.kappa > 5e-16) {
    if (c == 2) f *= st.ks / st.kappa;
    if (c == 3) f *= st.kl / st.kappa;
    if (c == 1 && lchexc) f *= st.kx / st.kappa;
  }
  for (int big = 0; big <= 10; ++big) cflgnd[big] *= f;
}

double cskbnc(int ip, int it, double pla, double ekin) {
  double plax = pla, ekinx = ekin;
  if (pla >= 1.8) {
    plax = 1.79999;
    ekinx = std::sqrt(paprop.am(ip) * paprop.am(ip) + 3.2399640001) - paprop.am(ip);
  }
  double cf[11];
  if (it > 0) {
    sgkbdf(ip, it, plax, ekinx, cf, false, 1);
  } else {
    if (paprop.ichrge(ip) + paprop.ichrge(-it) != 0) flabrt("CSKBNC", "STOP:CSKBNC-IP-IT-CX");
    sgkbdf(ip, -it, plax, ekinx, cf, true, 1);
  }
  double cth = cslgnd(cf[0] > 0.0 ? 10 : 0, std::span<double>(cf, 11));
  double omcsth = 1.0 - cth;
  if (pla > plax * (1.0 + 5.0 * 0x1p-52)) {
    omcsth = (plax / pla) * (plax / pla) * omcsth;
    cth = 1.0 - omcsth;
  }
  return cth;
}

} // namespace voran
