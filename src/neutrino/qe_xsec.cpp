#include "neutrino/qe_xsec.hpp"

#include <array>
#include <cmath>

#include "neutrino/kinematics.hpp"
#include "neutrino/xsec_tables.hpp"
#include "records/nikncm.hpp"
#include "records/part.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

constexpr double kFermi = 1.998348897950383e-12; // G_F^2 cos^2(theta_C) (hbar c)^2/(8 pi), mb/GeV^2
constexpr double kCos2c = 0.94809169;            // cos^2(theta_C), removed again for NC
constexpr double kGa = -1.262;                   // axial coupling F_A(0)
constexpr double kGa2 = 1.592644;                // its square
constexpr double kXi = 4.705890136;              // mu_p - mu_n
constexpr double kXi2 = 22.145401972102096;
constexpr double kXi2q = 5.536350493025524; // xi^2/4
constexpr double kGaXi = -5.938833351632;   // g_A xi
constexpr double kSw2 = 0.2319;             // sin^2(theta_W)
constexpr double kMuPN = 5.342836443643751; // mu_p |mu_n|
constexpr int kPiPlus = 13;

double sq(double x) { return x * x; }
double m2() { return sq(nikncm.amtnik); }

// Polynomials in Q^2 of low degree, for the numerators of the closed-form integrals.
struct Poly {
  std::array<double, 6> c{};
  int deg = 0;
};
Poly poly(std::initializer_list<double> cs) {
  Poly p;
  int i = 0;
  for (double v : cs) p.c[i++] = v;
  p.deg = i - 1;
  return p;
}
Poly operator*(const Poly& a, const Poly& b) {
  Poly r;
  r.deg = a.deg + b.deg;
  for (int i = 0; i <= a.deg; ++i)
    for (int j = 0; j <= b.deg; ++j) r.c[i + j] += a.c[i] * b.c[j];
  return r;
}
Poly operator*(double f, Poly a) {
  for (double& v : a.c) v *= f;
  return a;
}

// Coefficients c_j (j = 1..n) of 1/(q + a)^j in the partial fractions of
// p(q)/((q + a)^n (q + b)^m), deg p < n + m, b != a.
void pole_terms(const Poly& p, double a, int n, double b, int m, double* cj) {
  // p in powers of t = q + a.
  std::array<double, 8> pt{};
  for (int k = p.deg; k >= 0; --k) {
    for (int i = 7; i >= 1; --i) pt[i] = pt[i - 1] - a * pt[i];
    pt[0] = -a * pt[0] + p.c[k];
  }
  // (t + d)^-m in powers of t.
  std::array<double, 8> sr{};
  const double d = b - a;
  double binom = 1.0; // (-m choose k)
  if (m == 0) sr[0] = 1.0;
  for (int k = 0; m > 0 && k < n; ++k) {
    sr[k] = binom * std::pow(d, -m - k);
    binom *= static_cast<double>(-m - k) / (k + 1);
  }
  for (int j = 1; j <= n; ++j) {
    const int kk = n - j;
    double g = 0;
    for (int i = 0; i <= kk; ++i) g += pt[i] * sr[kk - i];
    cj[j - 1] = g;
  }
}

// Primitive at q of p(q)/((q + a)^n (q + b)^m), a proper rational function with poles at -a
// and -b (m = 0: only the first); the logarithms make it exact for any limits q >= 0.
double rational_primitive(const Poly& p, double a, int n, double b, int m, double q) {
  if (m > 0 && std::abs(a - b) <= 1e-9 * std::abs(a)) { // one pole of order n + m
    n += m;
    m = 0;
  }
  double total = 0;
  const auto add = [&total, q](const double* cj, int order, double pole) {
    const double t = q + pole;
    total += cj[0] * std::log(t);
    for (int j = 2; j <= order; ++j) total += cj[j - 1] * std::pow(t, 1 - j) / (1 - j);
  };
  std::array<double, 8> cj{};
  pole_terms(p, a, n, b, m, cj.data());
  add(cj.data(), n, a);
  if (m > 0) {
    pole_terms(p, b, m, a, n, cj.data());
    add(cj.data(), m, b);
  }
  return total;
}

double ma2() { return sq(nikncm.axlmss); }
double mv2() { return sq(nikncm.vctmss); }
double mpi2() { return sq(part.am(kPiPlus)); }

// Bracket of the NC term a0 and of c0: (slope in Q^2, constant).
double a0_slope() {
  const Nikncm& k = nikncm;
  return k.xmtikn * (2 * kSw2 * k.xmtikn - k.itnikn * kXi) / m2();
}
double a0_const() { return nikncm.itnikn == 1 ? 2.1448 : 0.0; }
double c0_slope() {
  const Nikncm& k = nikncm;
  return ((0.9276 - k.itnikn) * sq(k.xmtikn) - kMuPN) / (4 * m2());
}
double c0_const() { return nikncm.itnikn == 1 ? -0.0724 : 0.0; }
// Factor of the B term for NC.
double b_nc_factor() {
  const Nikncm& k = nikncm;
  return 0.25 - k.itnikn * kSw2 * k.xmtikn / kXi;
}

} // namespace

double fmfcte(double qsquar) { return 1.0 / sq(1.0 + qsquar / mv2()); }
double fmfcta(double qsquar) { return kGa / sq(1.0 + qsquar / ma2()); }
double fmfct4(double qsquar) { return 1.0 / (1.0 + qsquar / (4 * m2())); }
double fmfctp(double qsquar) { return 1.0 / (mpi2() + qsquar); }

double esmenu(double qsquar) {
  const Nikncm& k = nikncm;
  const double m = k.amtnik, mb = k.ambnik;
  return (m - mb) * (m + mb) + 4 * m * k.eneink - sq(k.amlnik) - qsquar;
}

double qeatr1(double q) { return (q / m2() + 4 - sq(nikncm.amlnik) / m2()) * sq(fmfcta(q)); }
double qeatr2(double q) { return ((q - sq(nikncm.amlnik)) * kXi2 / m2() - 4) * sq(fmfcte(q)); }
double qeatr3(double q) {
  const double fp = fmfctp(q);
  return 4 * sq(nikncm.amlnik) * sq(fmfcta(q)) * (q * fp * fp - 2 * fp);
}
double qeatr0(double q) { return 2 * kSw2 * sq(fmfcte(q)) * (q * a0_slope() + a0_const()); }
double qeatrm(double q) {
  const Nikncm& k = nikncm;
  if (k.icnikn == 1) return (sq(k.amlnik) + q) / (4 * m2()) * (qeatr1(q) + qeatr2(q) + qeatr3(q));
  if (k.icnikn == 0) return q / (4 * m2()) * ((qeatr1(q) + qeatr2(q)) / 4 + qeatr0(q));
  rt::stop_error(" STOP:QEATRM-ICNIKN.NE.0.NE.1");
}
double qebtrm(double q) {
  double b = fmfcta(q) * fmfcte(q) * kXi * q / m2();
  if (nikncm.icnikn == 0) b *= b_nc_factor();
  return esmenu(q) / m2() * b;
}
double qectr1(double q) { return sq(fmfcta(q)); }
double qectr2(double q) { return fmfct4(q) * sq(fmfcte(q)); }
double qectr3(double q) { return fmfct4(q) * sq(fmfcte(q)) * kXi2q * q / m2(); }
double qectr0(double q) { return kSw2 * fmfct4(q) * sq(fmfcte(q)) * (q * c0_slope() + c0_const()); }
double qectrm(double q) {
  const double s = esmenu(q);
  const double c = qectr1(q) + qectr2(q) + qectr3(q);
  if (nikncm.icnikn == 0) return s * s / (4 * sq(m2())) * (c / 4 + qectr0(q));
  return s * s / (4 * sq(m2())) * c;
}

// Primitives. Each numerator carries the constants of its dipoles written as poles in Q^2:
// 1/(1 + Q^2/M^2)^2 = M^4/(Q^2 + M^2)^2, f4 = 4M^2/(Q^2 + 4M^2).
double qeait1(double q) {
  const double ml2 = sq(nikncm.amlnik);
  const Poly p = kGa2 * sq(sq(ma2())) * (poly({ml2, 1}) * poly({4 - ml2 / m2(), 1 / m2()}));
  return rational_primitive(p, ma2(), 4, 0, 0, q);
}
double qeait2(double q) {
  const double ml2 = sq(nikncm.amlnik);
  const Poly p = sq(sq(mv2())) * (poly({ml2, 1}) * poly({-ml2 * kXi2 / m2() - 4, kXi2 / m2()}));
  return rational_primitive(p, mv2(), 4, 0, 0, q);
}
double qeait3(double q) {
  const double ml2 = sq(nikncm.amlnik);
  if (ml2 == 0) return 0;
  const Poly p = 4 * ml2 * kGa2 * sq(sq(ma2())) * (poly({ml2, 1}) * poly({-2 * mpi2(), -1}));
  return rational_primitive(p, ma2(), 4, mpi2(), 2, q);
}
double qeait0(double q) {
  const Poly p = 2 * kSw2 * sq(sq(mv2())) * (poly({0, 1}) * poly({a0_const(), a0_slope()}));
  return rational_primitive(p, mv2(), 4, 0, 0, q);
}
double qebit1(double q, double delta) {
  const Poly p = sq(ma2()) * sq(mv2()) * (poly({0, 1}) * poly({delta, -1}));
  return rational_primitive(p, ma2(), 2, mv2(), 2, q);
}
double qecit1(double q, double delta) {
  const Poly s = poly({delta, -1});
  return rational_primitive(kGa2 * sq(sq(ma2())) * (s * s), ma2(), 4, 0, 0, q);
}
double qecit2(double q, double delta) {
  const Poly s = poly({delta, -1});
  const Poly p = 4 * m2() * sq(sq(mv2())) * (s * s);
  return rational_primitive(p, mv2(), 4, 4 * m2(), 1, q);
}
double qecit3(double q, double delta) {
  const Poly s = poly({delta, -1});
  const Poly p = 4 * m2() * sq(sq(mv2())) * kXi2q / m2() * (poly({0, 1}) * (s * s));
  return rational_primitive(p, mv2(), 4, 4 * m2(), 1, q);
}
double qecit0(double q, double delta) {
  // c0 (Delta - Q^2)^2 = 0.2319 f4 G_D^2 (slope Q^2 + constant)(Delta - Q^2)^2: the slope part
  // is the c3 primitive rescaled, the constant part the c2 one.
  const double slope = kSw2 * c0_slope() * m2() / kXi2q;
  return slope * qecit3(q, delta) + kSw2 * c0_const() * qecit2(q, delta);
}

double qeaint(double qsmin, double qsmax) {
  const auto diff = [qsmin, qsmax](double (*f)(double)) { return f(qsmax) - f(qsmin); };
  const double pre = 0.25 / m2();
  if (nikncm.icnikn == 1) return pre * (diff(qeait1) + diff(qeait2) + diff(qeait3));
  if (nikncm.icnikn == 0) return pre * ((diff(qeait1) + diff(qeait2)) / 4 + diff(qeait0));
  rt::stop_error(" STOP:QEAINT-IMPOSSIBLE-ICNIKN");
}
double qebint(double qsmin, double qsmax) {
  const double delta = esmenu(0.0);
  double b = kGaXi / sq(m2()) * (qebit1(qsmax, delta) - qebit1(qsmin, delta));
  if (nikncm.icnikn == 0) b *= b_nc_factor();
  return b;
}
double qecint(double qsmin, double qsmax) {
  const double delta = esmenu(0.0);
  const auto diff = [qsmin, qsmax, delta](double (*f)(double, double)) {
    return f(qsmax, delta) - f(qsmin, delta);
  };
  const double pre = 0.25 / sq(m2());
  const double c = diff(qecit1) + diff(qecit2) + diff(qecit3);
  if (nikncm.icnikn == 0) return pre * (c / 4 + diff(qecit0));
  return pre * c;
}

double qeccds(double qsquar) {
  const Nikncm& k = nikncm;
  return kFermi * m2() / sq(k.eneink) *
         (qeatrm(qsquar) + k.isnikn * qebtrm(qsquar) + qectrm(qsquar));
}
double qencds(double qsquar) { return qeccds(qsquar) / kCos2c; }

double qeccin(double qsmin, double qsmax) {
  const Nikncm& k = nikncm;
  return kFermi * m2() / sq(k.eneink) *
         (qeaint(qsmin, qsmax) + k.isnikn * qebint(qsmin, qsmax) + qecint(qsmin, qsmax));
}
double qencin(double qsmin, double qsmax) { return qeccin(qsmin, qsmax) / kCos2c; }

} // namespace voran

namespace voran {

void nixsst(int kproj, int ktarg, int icccur, int idint, double entrno, bool llabfr,
            double* sgnunc) {
  Nuinfo& ni = nuinfo;
  if (idint == 0 || idint > 5) rt::stop_error(" STOP:NIXSST-UNKNOWN-INTERACTION-TYPE");
  int kfirst = ktarg, klast = ktarg;
  if (ktarg < 0) {
    kfirst = 1;
    klast = 8;
    sgnunc[0] = sgnunc[1] = 0;
  } else {
    sgnunc[ktarg / 8] = 0;
  }
  const bool cc = icccur != 0, nc = icccur <= 0;
  const auto wanted = [idint](int channel) {
    return idint < 0 || idint == channel || (idint == 5 && (channel == 3 || channel == 4));
  };
  // The eight channel-current pairs in their order: QE, RES, DIS, charm; CC before NC.
  struct Pair {
    int channel, current;
    bool on;
    Nuinfo::PerTarget* value;
  };
  const Pair pairs[8] = {{1, 1, cc && ni.lqelcc, &ni.sgqecc}, {1, 0, nc && ni.lqelnc, &ni.sgqenc},
                         {2, 1, cc && ni.lrescc, &ni.sgrscc}, {2, 0, nc && ni.lresnc, &ni.sgrsnc},
                         {3, 1, cc && ni.ldiscc, &ni.sgdscc}, {3, 0, nc && ni.ldisnc, &ni.sgdsnc},
                         {4, 1, cc && ni.lchacc, &ni.sgchcc}, {4, 0, nc && ni.lchanc, &ni.sgchnc}};
  for (int kt = kfirst; kt <= klast; kt += 7) {
    const int itarg = kt / 8 + 1;
    double sum = 0;
    for (const Pair& p : pairs) {
      double value = 0;
      if (p.on && wanted(p.channel)) {
        bool lblwth = false;
        niknst(kproj, kt, p.current, p.channel, entrno, llabfr, lblwth);
        if (!lblwth) {
          const Nikncm& k = nikncm;
          double mb = 0;
          switch (p.channel * 2 + p.current) {
          case 3: mb = qeccin(k.q2mnnk, k.q2mxnk); break;
          case 2: mb = qencin(k.q2mnnk, k.q2mxnk); break;
          case 5: mb = rsccin(0, 0, 0, 0); break;
          case 4: mb = rsncin(0, 0, 0, 0); break;
          case 7: mb = dsccin(0, 0, 0, 0); break;
          case 6: mb = dsncin(0, 0, 0, 0); break;
          case 9: mb = chccin(0, 0, 0, 0); break;
          default: mb = chncin(0, 0, 0, 0); break;
          }
          value = 1e11 * mb;
        }
      }
      (*p.value)(itarg) = value;
      sum += value;
    }
    sgnunc[itarg - 1] = sum;
  }
}

} // namespace voran
