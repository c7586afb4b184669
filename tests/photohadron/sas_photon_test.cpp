// SaS photon densities: the driver against a double-precision evaluation of the same published
// forms written out here with their numbers, the sum rules of the hadronic and of the point-like
// parts, the suppression by the photon's virtuality, thresholds and the stops on bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "photohadron/sas.hpp"
#include "photohadron_support.hpp"
#include "records/sascom.hpp"
#include "records/sasval.hpp"

namespace voran::test {
namespace {

// ---- Reference: the SaS version-2 densities in double precision ----------------------------
namespace ref {

constexpr double kMc2 = 1.69, kMb2 = 21.16, kLam = 0.2;

struct Lam2 {
  double l3, l4, l5;
};
Lam2 lambdas(double lam) {
  const double l3 = lam * std::pow(1.3 / lam, 2.0 / 27), l5 = lam * std::pow(lam / 4.6, 2.0 / 23);
  return {l3 * l3, lam * lam, l5 * l5};
}
double lam2_of(const Lam2& l, int nf) { return nf == 3 ? l.l3 : nf == 4 ? l.l4 : l.l5; }
int nf_at(double q2) { return q2 < kMc2 ? 3 : q2 > kMb2 ? 5 : 4; }
double piece(int nf, double hi, double lo, const Lam2& l) {
  const double L = lam2_of(l, nf);
  return 6.0 / (33 - 2 * nf) * std::log(std::log(hi / L) / std::log(lo / L));
}

// s from p2 to q2 region by region: split at the thresholds that lie strictly inside.
double s_split(double p2, double q2, const Lam2& l) {
  std::vector<double> edges{p2};
  for (double m2 : {kMc2, kMb2})
    if (m2 > p2 && m2 < q2 && nf_at(p2) < nf_at(q2)) edges.push_back(m2);
  edges.push_back(q2);
  double s = 0;
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    const int nf = i == 0 ? nf_at(p2) : (edges[i] == kMc2 ? 4 : 5);
    s += piece(nf, edges[i + 1], edges[i], l);
  }
  return s;
}

struct Sh {
  double v, g, q;
};

Sh vmd_input(int set, double x) {
  const double y = 1 - x;
  if (set == 1)
    return {1.294 * std::pow(x, 0.8) * std::pow(y, 0.76),
            1.273 * std::pow(x, 0.4) * std::pow(y, 1.76), 0.1 * std::pow(y, 3.76)};
  if (set == 2)
    return {0.8477 * std::pow(x, 0.51) * std::pow(y, 1.37),
            3.42 * std::pow(x, 0.255) * std::pow(y, 2.37), 0};
  if (set == 3)
    return {std::pow(x, 0.46) * std::pow(y, 0.64) + 0.76 * x, 1.925 * y * y,
            0.242 * std::pow(y, 4)};
  return {1.168 * std::sqrt(x) * std::pow(y, 2.6) + 0.965 * x, 1.808 * y * y,
          0.209 * std::pow(y, 4)};
}

Sh vmd_evolved(int set, double x, double s) {
  const double y = 1 - x, L = -std::log(x), s2 = s * s, s3 = s2 * s;
  Sh r{};
  if (set == 1) {
    r.v = 1.294 / (1 + 0.252 * s + 3.079 * s2) * std::pow(x, 0.80 - 0.13 * s) *
          std::pow(y, 0.76 + 0.667 * s) * std::pow(L, 2 * s);
    r.g = 7.90 * s / (1 + 5.50 * s) * std::exp(-5.16 * s) *
              std::pow(x, -1.90 * s / (1 + 3.60 * s)) * std::pow(y, 1.30) *
              std::pow(L, 0.50 + 3 * s) +
          1.273 * std::exp(-10 * s) * std::pow(x, 0.40) * std::pow(y, 1.76 + 3 * s);
    r.q = (0.1 - 0.397 * s2 + 1.121 * s3) / (1 + 5.61 * s2 + 5.26 * s3) *
          std::pow(x, -7.32 * s2 / (1 + 10.3 * s2)) *
          std::pow(y, (3.76 + 15 * s + 12 * s2) / (1 + 4 * s));
  } else if (set == 2) {
    r.v = 0.8477 / (1 + 1.37 * s + 2.18 * s2 + 3.73 * s3) * std::pow(x, 0.51 + 0.21 * s) *
          std::pow(y, 1.37) * std::pow(L, 2.667 * s);
    r.g = 24 * s / (1 + 9.6 * s + 0.92 * s2 + 14.34 * s3) * std::exp(-5.94 * s) *
              std::pow(x, (-0.013 - 1.80 * s) / (1 + 3.14 * s)) * std::pow(y, 2.37 + 0.4 * s) *
              std::pow(L, 0.32 + 3.6 * s) +
          3.42 * std::exp(-12 * s) * std::pow(x, 0.255) * std::pow(y, 2.37 + 3 * s);
    r.q = 0.842 * s / (1 + 21.3 * s - 33.2 * s2 + 229 * s3) *
          std::pow(x, (0.13 - 2.90 * s) / (1 + 5.44 * s)) * std::pow(y, 3.45 + 0.5 * s) *
          std::pow(L, 2.8 * s);
  } else if (set == 3) {
    r.v = (1 + 0.186 * s) / (1 - 0.209 * s + 1.495 * s2) * std::pow(x, 0.46 + 0.25 * s) *
              std::pow(y, (0.64 + 0.14 * s + 5 * s2) / (1 + s)) * std::pow(L, 1.9 * s) +
          (0.76 + 0.4 * s) * x * std::pow(y, 2.667 * s);
    r.g = (1.925 + 5.55 * s + 147 * s2) / (1 - 3.59 * s + 3.32 * s2) * std::exp(-18.67 * s) *
          std::pow(x, (-5.81 * s - 5.34 * s2) / (1 + 29 * s - 4.26 * s2)) *
          std::pow(y, (2 - 5.9 * s) / (1 + 1.7 * s)) * std::pow(L, 9.3 * s / (1 + 1.7 * s));
    r.q = (0.242 - 0.252 * s + 1.19 * s2) / (1 - 0.607 * s + 21.95 * s2) *
          std::pow(x, -12.1 * s2 / (1 + 2.62 * s + 16.7 * s2)) * std::pow(y, 4) * std::pow(L, s);
  } else {
    r.v = (1.168 + 1.771 * s + 29.35 * s2) * std::exp(-5.776 * s) *
              std::pow(x, (0.5 + 0.208 * s) / (1 - 0.794 * s + 1.516 * s2)) *
              std::pow(y, (2.6 + 7.6 * s) / (1 + 5 * s)) * std::pow(L, 5.15 * s / (1 + 2 * s)) +
          (0.965 + 22.35 * s) / (1 + 18.4 * s) * x * std::pow(y, 2.667 * s);
    r.g = (1.808 + 29.9 * s) / (1 + 26.4 * s) * std::exp(-5.28 * s) *
          std::pow(x, (-5.35 * s - 10.11 * s2) / (1 + 31.71 * s)) *
          std::pow(y, (2 - 7.3 * s + 4 * s2) / (1 + 2.5 * s)) *
          std::pow(L, 10.9 * s / (1 + 2.5 * s));
    r.q = (0.209 + 0.644 * s2) / (1 + 0.319 * s + 17.6 * s2) *
          std::pow(x, (-0.373 * s - 7.71 * s2) / (1 + 0.815 * s + 11.0 * s2)) * std::pow(y, 4 + s) *
          std::pow(L, 0.45 * s);
  }
  return r;
}

Sh ano_shapes(double x, double s) {
  const double y = 1 - x, L = -std::log(x), s2 = s * s;
  Sh r{};
  r.v = ((1.5 + 2.49 * s + 26.9 * s2) / (1 + 32.3 * s2) * x * x +
         (1.5 - 0.49 * s + 7.83 * s2) / (1 + 7.68 * s2) * y * y +
         1.5 * s / (1 - 3.2 * s + 7 * s2) * x * y) *
        std::pow(x, 1 / (1 + 0.58 * s)) * std::pow(1 - x * x, 2.5 * s / (1 + 10 * s));
  r.g = 2 * s / (1 + 4 * s + 7 * s2) * std::pow(x, -1.67 * s / (1 + 2 * s)) *
        std::pow(1 - x * x, 1.2 * s) * ((4 * x * x + 7 * x + 4) * y / 3 - 2 * x * (1 + x) * L);
  r.q = 0.333 * s2 / (1 + 4.90 * s + 4.69 * s2 + 21.4 * s2 * s) *
        std::pow(x, -1.18 * s / (1 + 1.22 * s)) * std::pow(y, 1.2 * s) *
        ((8 - 73 * x + 62 * x * x) * y / 9 + (3 - 8 * x * x / 3) * x * L + (2 * x - 1) * x * L * L);
  return r;
}

double share(double q2, double q2e, double p2e, double m2, int pw) {
  if (!(q2 > m2 && q2 > 1.001 * p2e)) return 0;
  const double L = kLam * kLam, lp = std::log(p2e / L);
  const double t =
      std::max(0.0, std::log(std::log(m2 / L) / lp)) / std::log(std::log(q2e / L) / lp);
  return 1 - std::pow(t, pw);
}

// VMD densities (index k + 6) with their d valence, set `set`, from p2 to q2.
void vmd(int set, double x, double q2, double p2, double pd[13], double& val) {
  const Lam2 l = lambdas(kLam);
  const double p2e = std::max(p2, 1.2 * l.l3), q2e = std::max(q2, p2e);
  const double s = s_split(p2e, q2e, l);
  const Sh in = vmd_input(set, x);
  const bool at_input = q2 <= p2;
  const Sh sh = at_input ? in : vmd_evolved(set, x, s);
  double c = 0, b = 0;
  if (!at_input) {
    const double grown = std::max(0.0, sh.q - in.q * std::pow(1 - x, 2.667 * s));
    c = grown * share(q2, q2e, p2e, kMc2, 1);
    b = grown * share(q2, q2e, p2e, kMb2, 1);
  }
  for (int k = 0; k < 13; ++k) pd[k] = 0;
  pd[6] = sh.g;
  for (int k = 1; k <= 3; ++k) pd[6 + k] = pd[6 - k] = sh.q;
  pd[10] = pd[2] = c;
  pd[11] = pd[1] = b;
  pd[7] += sh.v;
  pd[5] += sh.v;
  val = sh.v;
}

// Anomalous densities of flavours kmin..kmax, branching at p2.
void anomalous(int kmin, int kmax, double x, double q2, double p2, double pd[13]) {
  for (int k = 0; k < 13; ++k) pd[k] = 0;
  if (q2 <= p2) return;
  const Lam2 l = lambdas(kLam);
  for (int f = kmin; f <= kmax; ++f) {
    double p2e = std::max(p2, 1.2 * l.l3);
    if (kmin == kmax && f == 4) p2e = std::max(p2e, kMc2);
    if (kmin == kmax && f == 5) p2e = std::max(p2e, kMb2);
    if ((f == 4 && q2 <= kMc2) || (f == 5 && q2 <= kMb2)) continue;
    if (f == 4) p2e = std::max(p2e, kMc2);
    if (f == 5) p2e = std::max(p2e, kMb2);
    const double q2e = std::max(q2, p2e);
    // The flavour number of the upper end over the whole range, each lower region corrected by
    // the share of ln Q^2 it covers.
    const int nq = nf_at(q2e), np = nf_at(p2e);
    double s = piece(nq, q2e, p2e, l);
    const double t = std::log(q2e / p2e);
    for (int nf = np; nf < nq && f < 5; ++nf) {
      const double m2 = nf == 3 ? kMc2 : kMb2;
      s += std::log(m2 / p2e) / t * (piece(nf, m2, p2e, l) - piece(nf + 1, m2, p2e, l));
    }
    const double e2 = (f == 2 || f == 4) ? 4.0 / 9 : 1.0 / 9;
    const double fac = e2 * t * 2 * 0.0011614;
    const Sh sh = ano_shapes(x, s);
    pd[6] += fac * sh.g;
    for (int k = 1; k <= 3; ++k) pd[6 + k] += fac * sh.q;
    pd[10] += fac * sh.q * share(q2, q2e, p2e, kMc2, 3);
    pd[11] += fac * sh.q * share(q2, q2e, p2e, kMb2, 3);
    pd[6 + f] += fac * sh.v;
  }
  for (int k = 1; k <= 5; ++k) pd[6 - k] = pd[6 + k];
}

double bethe_heitler(int f, double x, double q2, double p2, double m2) {
  if (x >= q2 / (4 * m2 + q2 + p2)) return 0;
  const double w2 = q2 * (1 - x) / x - p2, b2 = 1 - 4 * m2 / w2;
  if (b2 < 1e-10) return 0;
  const double b = std::sqrt(b2), R = 4 * m2 / q2;
  const double l0 = (1 - x) * (1 - x) + x * x + x * (1 - 3 * x) * R - x * x * R * R / 2;
  double sig;
  if (p2 < 1e-4) {
    sig = (8 * x * (1 - x) - 1 - x * (1 - x) * R) * b + l0 * std::log((1 + b) / (1 - b));
  } else {
    const double rho = 1 - 4 * x * x * p2 / q2;
    if (rho <= 1e-10) return 0;
    const double bb = std::sqrt(rho * b2);
    sig = (6 * x * (1 - x) - 1) * b + l0 * std::log((1 + bb) / (1 - bb)) +
          2 * x / q2 * 2 * bb / (1 - bb * bb) * (m2 * x * (2 - R) - p2 * x);
  }
  const double e2 = (f == 4) ? 4.0 / 9 : 1.0 / 9;
  return x * 3 * e2 * 0.0011614 * sig;
}

// The photon: densities (k + 6) and F2.
void photon(int set, double x, double q2, double p2, double pd[13], double& f2) {
  const double q02 = set <= 2 ? 0.36 : 4.0, q0 = std::sqrt(q02);
  const double pa =
      q2 * (q02 + p2) / (q2 + p2) * std::exp(p2 * (q2 - q02) / ((q2 + p2) * (q02 + p2)));
  const double r = p2 / q2, lo = std::max(0.0, 1 - r), hi = std::min(1.0, r);
  const double pmx = lo * q0 * std::sqrt(pa) + hi * std::max(p2, q02);
  const double pb = lo * q0 * std::sqrt(pa) + hi * pa;
  const double fn = std::log(q2 / pb) == 0 ? 1 : std::log(q2 / pa) / std::log(q2 / pb);
  double v[13], val, a[13], h4[13], h5[13];
  vmd(set, x, q2, pmx, v, val);
  v[7] = v[8];
  v[5] = v[4];
  const double fud =
      0.007297 * (1 / 2.20 + 1 / 23.6) * std::pow(0.77 * 0.77 / (0.77 * 0.77 + p2), 2);
  const double fs = 0.007297 / 18.4 * std::pow(1.02 * 1.02 / (1.02 * 1.02 + p2), 2);
  for (double& e : v) e *= fud + fs;
  v[5] += 0.2 * fud * val, v[7] += 0.2 * fud * val;
  v[4] += 0.8 * fud * val, v[8] += 0.8 * fud * val;
  v[3] += fs * val, v[9] += fs * val;
  anomalous(1, 3, x, q2, pmx, a);
  anomalous(4, 4, x, q2, pmx, h4);
  anomalous(5, 5, x, q2, pmx, h5);
  f2 = 0;
  const double bh4 = bethe_heitler(4, x, q2, p2, kMc2), bh5 = bethe_heitler(5, x, q2, p2, kMb2);
  double cg = 0;
  if (set == 2 || set == 4)
    cg = 3 * 0.0011614 * x *
         (((x * x + (1 - x) * (1 - x)) * -std::log(x) - 1) * (1 + p2 / (p2 + q02)) +
          6 * x * (1 - x));
  for (int k = -6; k <= 6; ++k) {
    const int ka = std::abs(k);
    pd[6 + k] = ka == 6 ? 0 : v[6 + k] + fn * (a[6 + k] + h4[6 + k] + h5[6 + k]);
    if (k == 0 || ka == 6) continue;
    const double e2 = (ka == 2 || ka == 4) ? 4.0 / 9 : 1.0 / 9;
    const double dir = ka <= 3 ? e2 * cg : 0;
    const double bh = ka == 4 ? bh4 : ka == 5 ? bh5 : 0;
    f2 += e2 * (v[6 + k] + fn * a[6 + k] + bh + dir);
  }
}

} // namespace ref

struct Sas : PhotohadronTest {
  float f2 = 0;
  float pd[13]{};
  void eval(int set, float x, float q2, float p2) { wkt_sasgam(set, x, q2, p2, 0, f2, pd); }
};

bool close(double got, double want, double rel) {
  return std::abs(got - want) <= rel * std::abs(want) + 1e-10;
}

// Every set at 20 points (x from 1e-4 to 0.95, Q^2 from 0.6 to 1e4 GeV^2, real and virtual
// photons, both sides of the charm and bottom thresholds).
TEST_F(Sas, EachSetAgreesWithTheDoublePrecisionFormsAtTwentyPoints) {
  struct Pt {
    double x, q2, p2;
  };
  const std::vector<Pt> pts = {{1e-4, 10, 0},  {3e-3, 2.5, 0},   {0.02, 50, 0},   {0.1, 10, 0},
                               {0.3, 1.2, 0},  {0.5, 100, 0},    {0.8, 25, 0},    {0.95, 1000, 0},
                               {0.05, 1.5, 0}, {0.2, 5000, 0},   {0.4, 7, 0},     {0.65, 0.6, 0},
                               {0.1, 10, 0.5}, {0.3, 30, 3},     {0.01, 200, 10}, {0.6, 4.5, 1.2},
                               {0.25, 10, 40}, {0.002, 1e4, 50}, {0.7, 60, 0.05}, {0.15, 3, 0.2}};
  ASSERT_EQ(pts.size(), 20u);
  for (int set = 1; set <= 4; ++set)
    for (const Pt& p : pts) {
      eval(set, static_cast<float>(p.x), static_cast<float>(p.q2), static_cast<float>(p.p2));
      double want[13], wf2 = 0;
      ref::photon(set, p.x, p.q2, p.p2, want, wf2);
      const std::string at = "set " + std::to_string(set) + " x " + std::to_string(p.x) + " Q2 " +
                             std::to_string(p.q2) + " P2 " + std::to_string(p.p2);
      for (int k = 0; k < 13; ++k)
        EXPECT_TRUE(close(pd[k], want[k], 3e-4))
            << at << " k " << k - 6 << ": " << pd[k] << " expected " << want[k];
      EXPECT_TRUE(close(f2, wf2, 3e-4)) << at << ": F2 " << f2 << " expected " << wf2;
    }
}

TEST_F(Sas, ShapeTablesHoldTheNumbersTheFormsUse) {
  const int vmd_n[4][3] = {{8, 13, 11}, {8, 17, 10}, {12, 15, 9}, {17, 13, 10}};
  for (int s = 0; s < 4; ++s)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(sas_data::vmd_shapes[s][j].n, vmd_n[s][j]) << s << j;
  const int ano_n[3] = {15, 6, 7};
  for (int j = 0; j < 3; ++j) EXPECT_EQ(sas_data::anomalous_shapes[j].n, ano_n[j]) << j;
}

// Integral over x of f(x) dx from 1e-7 to 1 in t = ln x (Simpson, 4000 steps).
double integral(const std::function<double(double)>& f) {
  const int n = 4000;
  const double a = std::log(1e-7), h = -a / n;
  double sum = 0;
  for (int i = 0; i <= n; ++i) {
    const double t = a + i * h, x = std::exp(t);
    const double w = (i == 0 || i == n) ? 1 : (i % 2 ? 4 : 2);
    sum += w * x * f(x);
  }
  return sum * h / 3;
}

// The VMD hadron keeps its valence number and its momentum under evolution (within the accuracy
// of the fit); the sets 1D and 1M start with one valence quark and unit momentum.
TEST_F(Sas, VmdHadronKeepsItsValenceNumberAndMomentum) {
  for (int set = 1; set <= 4; ++set) {
    const float q02 = set <= 2 ? 0.36f : 4.0f;
    double nval0 = 0, mom0 = 0;
    for (float q2 : {q02, 30.0f, 1000.0f}) {
      float xp[13], vx[13];
      const double nval = integral([&](double x) {
        wkt_sasvmd(set, 1, static_cast<float>(x), q2, q02, 0.2f, xp, vx);
        return vx[7] / x;
      });
      const double mom = integral([&](double x) {
        wkt_sasvmd(set, 1, static_cast<float>(x), q2, q02, 0.2f, xp, vx);
        double sum = 0;
        for (float v : xp) sum += v;
        return sum;
      });
      if (q2 == q02) {
        nval0 = nval;
        mom0 = mom;
        if (set <= 2) {
          EXPECT_NEAR(nval, 1.0, 0.01) << "set " << set;
          EXPECT_NEAR(mom, 1.0, 0.01) << "set " << set;
        }
      }
      EXPECT_NEAR(nval / nval0, 1.0, 0.04) << "set " << set << " Q2 " << q2;
      EXPECT_NEAR(mom / mom0, 1.0, 0.04) << "set " << set << " Q2 " << q2;
    }
  }
}

// The point-like part carries the momentum of the photon's quark pairs, e_q^2 (alpha/pi)
// ln(Q^2/Q0^2) per flavour at lowest order; the photon is neutral (each quark with its
// antiquark) and its densities are of order alpha_em.
TEST_F(Sas, PointLikeMomentumAndChargeSumsAreOfOrderAlpha) {
  constexpr double alpha_over_pi = 0.0011614 * 2;
  for (int set = 1; set <= 4; ++set) {
    const double q02 = set <= 2 ? 0.36 : 4.0;
    for (float q2 : {8.0f, 1.6f * static_cast<float>(q02)}) {
      const double light = integral([&](double x) {
        eval(set, static_cast<float>(x), q2, 0);
        double sum = 0;
        for (int k = -5; k <= 5; ++k) sum += sascom.xpanl(k);
        return sum;
      });
      const double expected = alpha_over_pi * (4.0 + 1 + 1) / 9 * std::log(q2 / q02);
      EXPECT_NEAR(light / expected, 1.0, 0.05) << "set " << set << " Q2 " << q2;
      const double total = integral([&](double x) {
        eval(set, static_cast<float>(x), q2, 0);
        double sum = 0, charge = 0;
        for (int k = -6; k <= 6; ++k) {
          sum += pd[k + 6];
          const int ka = std::abs(k);
          const double e = (ka == 2 || ka == 4 ? 2.0 : -1.0) / 3 * (k > 0 ? 1 : -1);
          if (k != 0 && ka != 6) charge += e * pd[k + 6];
        }
        EXPECT_LE(std::abs(charge), 1e-6 * sum) << x;
        return sum;
      });
      EXPECT_GT(total, 0.3 / 137) << set << " " << q2;
      EXPECT_LT(total, 3.0 / 137) << set << " " << q2;
    }
  }
}

TEST_F(Sas, RealPhotonHasTheUnsuppressedVmdCouplingsAndUnitAnomalousNormalisation) {
  for (int set = 1; set <= 4; ++set) {
    const float q02 = set <= 2 ? 0.36f : 4.0f;
    for (float q2 : {q02, 20.0f}) {
      eval(set, 0.2f, q2, 0);
      float xp[13], vx[13];
      wkt_sasvmd(set, 1, 0.2f, q2, q02, 0.2f, xp, vx);
      EXPECT_FLOAT_EQ(sasval.vxpvmd(2), 0.8f * 0.003626013f * vx[7]);
      EXPECT_FLOAT_EQ(sasval.vxpvmd(-1), 0.2f * 0.003626013f * vx[7]);
      EXPECT_FLOAT_EQ(sasval.vxpvmd(3), 0.0003965761f * vx[7]);
      wkt_sasano(-3, 0.2f, q2, q02, 0.2f, xp, vx);
      // (P2mx is Q0^2 up to single-precision rounding.)
      for (int k = -5; k <= 5; ++k)
        EXPECT_NEAR(sascom.xpanl(k), xp[k + 6], 1e-5 * xp[k + 6] + 1e-9) << k;
    }
  }
  // At Q^2 = Q0^2 (set 2D) the two logarithms of the anomalous normalisation both vanish.
  eval(3, 0.3f, 4.0f, 0);
  for (float v : pd) EXPECT_TRUE(std::isfinite(v));
}

// A virtual photon: the VMD part falls with the rho and phi dipoles, the anomalous part
// vanishes once P^2 reaches Q^2; far above Q^2 nothing is left of the densities.
TEST_F(Sas, VirtualityDampsTheDensities) {
  for (int set = 1; set <= 4; ++set) {
    const float q2 = 10, x = 0.1f;
    eval(set, x, q2, 0);
    const float real_u = pd[8], real_g = pd[6];
    float last_u = real_u;
    for (float p2 : {0.3f, 1.0f, 3.0f, 10.0f, 100.0f}) {
      eval(set, x, q2, p2);
      EXPECT_LT(pd[8], last_u) << set << " " << p2;
      last_u = pd[8];
    }
    eval(set, x, q2, 100);
    for (int k = -5; k <= 5; ++k) {
      EXPECT_EQ(sascom.xpanl(k), 0.0f);
      EXPECT_EQ(sascom.xpanh(k), 0.0f);
    }
    EXPECT_LT(pd[8], 1e-3f * real_u) << set;
    EXPECT_LT(pd[6], 1e-3f * real_g) << set;
  }
}

TEST_F(Sas, ThresholdsAndSymmetries) {
  for (int set = 1; set <= 4; ++set) {
    // Below the charm threshold: no anomalous charm, but Bethe-Heitler charm where W^2 > 4 m_c^2.
    eval(set, 0.05f, 1.5f, 0);
    EXPECT_EQ(sascom.xpanh(4), 0.0f);
    EXPECT_GT(sascom.xpbeh(4), 0.0f);
    EXPECT_EQ(pd[10], sascom.xpvmd(4));
    // Just below the pair threshold W^2 = 4 m_c^2 the Bethe-Heitler term is closed.
    eval(set, 0.2f, 1.6f, 0);
    EXPECT_EQ(sascom.xpbeh(4), 0.0f);
    // Direct term in the MS-bar sets only, and in F2, not in the densities.
    eval(set, 0.3f, 20.0f, 0.5f);
    const bool msbar = set == 2 || set == 4;
    for (int k = -3; k <= 3; ++k)
      if (k != 0) EXPECT_EQ(sascom.xpdir(k) != 0.0f, msbar) << set << " " << k;
    for (int k = -6; k <= 6; ++k) {
      EXPECT_EQ(pd[6 + k], pd[6 - k]) << k;
      if (std::abs(k) <= 5)
        EXPECT_FLOAT_EQ(pd[6 + k], sascom.xpvmd(k) + sascom.xpanl(k) + sascom.xpanh(k)) << k;
    }
    EXPECT_EQ(pd[0], 0.0f);
    EXPECT_EQ(pd[12], 0.0f);
    // x = 1 is inside the range and gives finite densities also far up in Q^2.
    for (float q2 : {2.0f, 1e3f, 1e8f}) {
      eval(set, 1.0f, q2, 0);
      for (float v : pd) EXPECT_TRUE(std::isfinite(v) && v >= 0) << set << " " << q2;
      EXPECT_TRUE(std::isfinite(f2));
    }
  }
}

TEST_F(Sas, UnknownSetAndUnphysicalXStopTheRun) {
  struct Case {
    int set;
    float x;
    int lpri;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {5, 0.1f, 5, {" FATAL ERROR: SaSgam called for unknown set", " ISET =     5"}},
      {0, 0.1f, 5, {" FATAL ERROR: SaSgam called for unknown set", " ISET =     0"}},
      {5, 0.1f, 4, {}},
      {1, 0.0f, 5, {" FATAL ERROR: SaSgam called for unphysical x"}},
      {2, 1.5f, 5, {" FATAL ERROR: SaSgam called for unphysical x"}},
      {3, -0.2f, 0, {}},
  };
  for (const Case& c : cases) {
    poinou.lpri = c.lpri;
    bool fatal = false;
    const auto out = printed([&] { eval(c.set, c.x, 10, 0); }, &fatal);
    EXPECT_TRUE(fatal) << c.set << " " << c.x;
    ASSERT_GE(out.size(), c.lines.size());
    if (c.lines.empty()) EXPECT_TRUE(out.empty()) << out[0];
    for (std::size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(out[i], c.lines[i]);
  }
  poinou.lpri = 5;
  bool fatal = false;
  const auto out = printed([&] { eval(1, 1.0f, 10, 0); }, &fatal);
  EXPECT_FALSE(fatal);
}

} // namespace
} // namespace voran::test
