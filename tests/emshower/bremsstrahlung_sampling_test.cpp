// Bremsstrahlung emission by shower electrons and positrons on the sampling tables built for lead
// and water: conservation, the photon spectrum against the tables and the cross section, the
// photon angles, the screening function, and the ends without a photon.
#include "emshower/bremsstrahlung_sampling.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "emshower/bremsstrahlung.hpp"
#include "emshower/bremsstrahlung_data.hpp"
#include "emshower/zerwyd.hpp"
#include "input/checks_support.hpp"
#include "records/atffac.hpp"
#include "records/blnkcm.hpp"
#include "records/breang.hpp"
#include "records/brmrsl.hpp"
#include "records/eleinp.hpp"
#include "records/iounit.hpp"
#include "records/isotop.hpp"
#include "records/resnuc.hpp"
#include "records/rm64cm.hpp"
#include "records/rslbrm.hpp"
#include "records/wydmat.hpp"
#include "records/wydstk.hpp"
#include "records/wydswt.hpp"
#include "records/wydthr.hpp"
#include "support/chi2.hpp"
#include "support/lead_water.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

constexpr double kMe = 0.51099906;
constexpr double kCut = 0.01; // photon cut, MeV
constexpr long kFirstWord = 2 * 4000000L;

// Medium 1: lead with a 0.1 MeV electron cut, medium 2: water with a 1 keV one, both with a
// 10 keV photon cut up to 20 GeV, without the Migdal and dielectric suppression.
class Bremnw : public ::testing::Test {
protected:
  // zerwyd clears the metal flags of the elements' nuclear data.
  test::Saved<Isotop> isotop_{isotop};
  void SetUp() override {
    zerwyd();
    cmpwyd.lbrslf = cmpwyd.lpored = true;
    ASSERT_FALSE(test::run([] { bersel(); }).stopped) << test::drain(iounit::lunout);
    cmpwyd.lmigd1 = cmpwyd.lmigd2 = false;
    test::lead_and_water_media();
    addrcm.kblnkl = kFirstWord;
    // The set-up checks the grid ratio against the medium it built last, perhaps in an earlier
    // test of this process.
    for (int m = 1; m <= 2; ++m) wydbrm.ebrmrt(m) = 1.333521432163324;
    build(2, 0.001);
    build(1, 0.1);
    wydtrn.idisc = 0;
  }
  void TearDown() override {
    blnkcm.zero_words(kFirstWord, addrcm.kblnkl + 2);
    test::drain(iounit::lunout);
    test::drain(iounit::lunerr);
  }
  // Tables of medium m; they also leave the element tables of m for bremrm and brmsrm.
  static void build(int m, double tcut) {
    wydthr.eepmin(m) = kMe + tcut;
    wydthr.eepmax(m) = kMe + 2e4;
    wydbrm.thbrem(m) = kMe + kCut;
    wydbrm.althbr(m) = std::log(kCut);
    cmpwyd.mdpmf = m;
    brmset();
    brmmem();
  }
  // The cross-section functions of the set-up for medium m and charge ich.
  static void physics(int m, int ich) {
    build(m, m == 1 ? 0.1 : 0.001);
    cmpwyd.lposit = ich > 0;
  }
  // A particle of charge ich and kinetic energy t (MeV) along (u, v, w) as entry n.
  static void push(int ich, double t, double u, double v, double w, int n = 3) {
    Wydstk& s = wydstk;
    s.npwyd = n;
    s.etwyd(n) = t + kMe;
    s.pmwyd(n) = std::sqrt(t * (t + 2 * kMe));
    const double norm = std::sqrt(u * u + v * v + w * w);
    s.uwyd(n) = u / norm;
    s.vwyd(n) = v / norm;
    s.wwyd(n) = w / norm;
    s.upol(n) = -2;
    s.vpol(n) = s.wpol(n) = 0;
    s.ichwyd(n) = ich;
    s.wtwyd(n) = 0.25;
    s.llowyd(n) = 4;
    s.cmpwyd(n) = 7.5;
    s.xwyd(n) = 1;
    s.ywyd(n) = -2;
    s.zwyd(n) = 3;
    s.dnear(n) = 0.125;
    s.agwyd(n) = 1e-9;
    s.rdlyem(n) = 2e-3;
    s.irwyd(n) = 17;
    s.irlatt(n) = 5;
    s.lrdwyd(n) = true;
    wydaux.eke = t;
    wydaux.elke = std::log(t);
  }
  // Kinetic energy at which the cut falls on grid point n.
  static double node_energy(int n) { return kCut / wydbrm.aktild(n); }

  test::Saved<Wydstk> s1_{wydstk};
  test::Saved<Wydcmp> s2_{wydcmp};
  test::Saved<Wydmat> s3_{wydmat};
  test::Saved<Wydthr> s4_{wydthr};
  test::Saved<Wydbrm> s5_{wydbrm};
  test::Saved<Cmpwyd> s6_{cmpwyd};
  test::Saved<Rslbrm> s7_{rslbrm};
  test::Saved<Brmrsl> s8_{brmrsl};
  test::Saved<Addrcm> s9_{addrcm};
  test::Saved<Atffac> s10_{atffac};
  test::Saved<Breang> s11_{breang};
  test::Saved<Resnuc> s12_{resnuc};
  test::Saved<Wydaux> s13_{wydaux};
  test::Saved<Wydtrn> s14_{wydtrn};
  test::Saved<Wydswt> s15_{wydswt};
};

using test::chi2;

// Bins merged from the first until each expects at least 20 entries.
void merge(std::vector<double>& counts, std::vector<double>& weights, double n) {
  double total = 0;
  for (double w : weights) total += w;
  std::vector<double> c2, w2;
  double cc = 0, ww = 0;
  for (std::size_t b = 0; b < counts.size(); ++b) {
    cc += counts[b];
    ww += weights[b];
    if (ww / total * n >= 20) {
      c2.push_back(cc);
      w2.push_back(ww);
      cc = ww = 0;
    }
  }
  if (ww > 0 && !w2.empty()) {
    c2.back() += cc;
    w2.back() += ww;
  }
  counts = c2;
  weights = w2;
}

// Energy, charge and momentum: the photon and the survivor with the recoil in resnuc make the
// incoming particle; the faster product is below; the bookkeeping is copied; the survivor keeps
// its direction and both products carry the next generation.
TEST_F(Bremnw, ConservesEnergyChargeAndMomentum) {
  struct Case {
    const char* what;
    int m, ich;
    double t, u, v, w;
  };
  const Case cases[] = {
      {"lead e- 1 MeV along z", 1, -1, 1.0, 0, 0, 1},
      {"lead e+ 100 MeV along -z", 1, 1, 100.0, 0, 0, -1},
      {"lead e- 0.2 MeV oblique", 1, -1, 0.2, 0.3, -0.5, 0.2},
      {"water e- 10 GeV oblique", 2, -1, 1e4, -0.6, 0.1, -0.7},
      {"water e+ 1 MeV oblique backwards", 2, 1, 1.0, 0.2, 0.4, -0.9},
      {"water e- just above the cut", 2, -1, kCut / 0.995, 0.1, 0.1, 1},
      {"water e+ at twice the cut", 2, 1, 2 * kCut, 0, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int below = 0;
    for (int i = 0; i < 3000; ++i) {
      push(c.ich, c.t, c.u, c.v, c.w);
      const Wydstk& s = wydstk;
      const double p0[3] = {s.pmwyd(3) * s.uwyd(3), s.pmwyd(3) * s.vwyd(3), s.pmwyd(3) * s.wwyd(3)};
      const double dir[3] = {s.uwyd(3), s.vwyd(3), s.wwyd(3)};
      bremnw(c.m);
      ASSERT_EQ(s.npwyd, 4);
      ASSERT_EQ(wydtrn.idisc, 0);
      EXPECT_EQ(resnuc.ichbln, 0);
      const int g = s.ichwyd(4) == 0 ? 4 : 3; // the photon
      const int e = 7 - g;
      ASSERT_EQ(s.ichwyd(g), 0);
      ASSERT_EQ(s.ichwyd(e), c.ich);
      if (g == 4) {
        EXPECT_LE(s.etwyd(4), s.etwyd(3));
      } else {
        EXPECT_GT(s.etwyd(3), s.etwyd(4));
        ++below;
      }
      EXPECT_NEAR(s.etwyd(3) + s.etwyd(4), c.t + kMe, 1e-12 * (c.t + kMe));
      EXPECT_EQ(s.pmwyd(g), s.etwyd(g));
      EXPECT_GE(s.etwyd(g), kCut * (1 - 1e-12));
      EXPECT_LE(s.etwyd(g), c.t * (1 + 1e-12));
      EXPECT_NEAR(s.pmwyd(e) * s.pmwyd(e), (s.etwyd(e) - kMe) * (s.etwyd(e) + kMe),
                  1e-9 * s.etwyd(e) * s.etwyd(e));
      double p[3] = {resnuc.pxres, resnuc.pyres, resnuc.pzres};
      for (int k = 3; k <= 4; ++k) {
        const double len = s.uwyd(k) * s.uwyd(k) + s.vwyd(k) * s.vwyd(k) + s.wwyd(k) * s.wwyd(k);
        ASSERT_NEAR(len, 1.0, 1e-12);
        p[0] += s.pmwyd(k) * s.uwyd(k);
        p[1] += s.pmwyd(k) * s.vwyd(k);
        p[2] += s.pmwyd(k) * s.wwyd(k);
        EXPECT_EQ(s.upol(k), -2.0);
        EXPECT_EQ(s.llowyd(k), 5);
        EXPECT_EQ(s.wtwyd(k), 0.25);
        EXPECT_EQ(s.irwyd(k), 17);
        EXPECT_EQ(s.irlatt(k), 5);
        EXPECT_TRUE(s.lrdwyd(k));
        EXPECT_EQ(s.zwyd(k), 3.0);
        EXPECT_EQ(s.dnear(k), 0.125);
        EXPECT_EQ(s.agwyd(k), 1e-9);
        EXPECT_EQ(s.rdlyem(k), 2e-3);
      }
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(p[j], p0[j], 1e-12 * (c.t + kMe));
      EXPECT_EQ(s.uwyd(e), dir[0]);
      EXPECT_EQ(s.vwyd(e), dir[1]);
      EXPECT_EQ(s.wwyd(e), dir[2]);
      EXPECT_EQ(s.cmpwyd(e), 7.5);
      EXPECT_EQ(s.cmpwyd(g), 0.0);
    }
    // A photon can outrun the survivor only when the kinetic energy exceeds the mass.
    if (c.t > 2.0) {
      EXPECT_GT(below, 0);
    } else if (c.t < kMe) {
      EXPECT_EQ(below, 0);
    }
  }
}

// At a node energy only that node's spectrum is sampled: the photons fall into the grid
// intervals in proportion to the interval integrals of the pool.
TEST_F(Bremnw, PhotonsFollowTheTabulatedIntervalsAtANode) {
  struct Case {
    int m, ich, node;
  };
  for (const Case c : {Case{1, -1, 30}, Case{2, 1, 22}, Case{2, 1, 12}, Case{2, -1, 50}}) {
    SCOPED_TRACE(std::to_string(c.m) + " " + std::to_string(c.ich) + " " + std::to_string(c.node));
    const int n = c.node, il = (c.ich + 3) / 2;
    const double t = node_energy(n);
    const long base = wydbrm.indsum(n) + static_cast<long>(wydbrm.ind0br(il, c.m));
    std::vector<double> weights, counts(static_cast<std::size_t>(n), 0.0);
    double sum = 0;
    for (int q = 1; q <= n; ++q) {
      weights.push_back(blnkcm.dget(base + q + 1));
      sum += weights.back();
    }
    EXPECT_NEAR(sum, blnkcm.dget(base + 1), 1e-12 * sum);
    const int nsamp = 200000;
    for (int i = 0; i < nsamp; ++i) {
      push(c.ich, t, 0, 0, 1);
      bremnw(c.m);
      const int g = wydstk.ichwyd(4) == 0 ? 4 : 3;
      const double x = wydstk.etwyd(g) / t;
      int q = 1;
      while (q < n && x < wydbrm.aktild(q)) ++q;
      counts[static_cast<std::size_t>(q - 1)] += 1;
    }
    merge(counts, weights, nsamp);
    const double dof = static_cast<double>(counts.size()) - 1;
    EXPECT_LT(chi2(counts, weights), dof + 5 * std::sqrt(2 * dof));
  }
}

// Between nodes: the spectrum in octaves of the photon energy and the mean photon energy match
// the cross section of the set-up at the particle's own energy.
TEST_F(Bremnw, SpectrumMatchesTheCrossSectionBetweenNodes) {
  struct Case {
    int m, ich;
    double t;
  };
  for (const Case c : {Case{1, -1, 1.0}, Case{1, 1, 137.0}, Case{2, -1, 7300.0}, Case{2, 1, 2.3},
                       Case{1, -1, 0.31}}) {
    SCOPED_TRACE(std::to_string(c.m) + " " + std::to_string(c.ich) + " " + std::to_string(c.t));
    physics(c.m, c.ich);
    const double e = c.t + kMe;
    std::vector<double> edges{kCut};
    while (edges.back() * 2 < c.t) edges.push_back(edges.back() * 2);
    edges.push_back(c.t);
    std::vector<double> want, counts(edges.size() - 1, 0.0);
    double total = 0;
    for (std::size_t b = 0; b + 1 < edges.size(); ++b) {
      want.push_back(bremrm(e, edges[b], edges[b + 1]));
      total += want.back();
    }
    const double mean_want = brmsrm(e, kCut, c.t) / total;
    const int nsamp = 100000;
    double mean = 0;
    for (int i = 0; i < nsamp; ++i) {
      push(c.ich, c.t, 0, 0, 1);
      bremnw(c.m);
      const int g = wydstk.ichwyd(4) == 0 ? 4 : 3;
      const double k = wydstk.etwyd(g);
      mean += k / nsamp;
      std::size_t b = 0;
      while (b + 2 < edges.size() && k >= edges[b + 1]) ++b;
      counts[b] += 1;
    }
    for (std::size_t b = 0; b < counts.size(); ++b) {
      const double p = want[b] / total, got = counts[b] / nsamp;
      const double sigma = std::sqrt(p * (1 - p) / nsamp);
      EXPECT_NEAR(got, p, 0.02 * p + 4 * sigma) << edges[b];
    }
    EXPECT_NEAR(mean, mean_want, 0.02 * mean_want);
  }
}

// Photon angles: at 10 GeV they gather within a few m/E of the electron's direction; at 0.5 MeV
// in lead they spread widely forward; the azimuth about an oblique direction is uniform.
TEST_F(Bremnw, PhotonAnglesAroundTheDirection) {
  const int nsamp = 50000;
  // High energy: l = (E theta / m)^2.
  {
    const double t = 1e4, e = t + kMe;
    int within1 = 0, beyond30 = 0;
    for (int i = 0; i < nsamp; ++i) {
      push(-1, t, 0, 0, 1);
      bremnw(1);
      const int g = wydstk.ichwyd(4) == 0 ? 4 : 3;
      const double st2 = wydstk.uwyd(g) * wydstk.uwyd(g) + wydstk.vwyd(g) * wydstk.vwyd(g);
      const double l = st2 * (e / kMe) * (e / kMe);
      within1 += l < 1 ? 1 : 0;
      beyond30 += l > 900 ? 1 : 0;
    }
    EXPECT_GT(within1, 0.3 * nsamp);
    EXPECT_LT(within1, 0.8 * nsamp);
    EXPECT_LT(beyond30, 0.01 * nsamp);
  }
  // Low energy: broad and forward; oblique incidence: no transverse preference.
  {
    const double d[3] = {0.48, -0.6, 0.64}; // unit vector
    double mean_cos = 0, tr[3] = {0, 0, 0};
    for (int i = 0; i < nsamp; ++i) {
      push(-1, 0.5, d[0], d[1], d[2]);
      bremnw(1);
      const int g = wydstk.ichwyd(4) == 0 ? 4 : 3;
      const double u[3] = {wydstk.uwyd(g), wydstk.vwyd(g), wydstk.wwyd(g)};
      const double ct = u[0] * d[0] + u[1] * d[1] + u[2] * d[2];
      mean_cos += ct / nsamp;
      for (int j = 0; j < 3; ++j) tr[j] += (u[j] - ct * d[j]) / nsamp;
    }
    EXPECT_GT(mean_cos, 0.3);
    EXPECT_LT(mean_cos, 0.9);
    for (double x : tr) EXPECT_NEAR(x, 0.0, 5.0 / std::sqrt(nsamp));
  }
}

// The photon angle against the screened double-differential cross section: with
// xi = (E - p) / (E - p cos theta) (about 1 / (1 + l), l = (E theta / m)^2) the density is
// (1 + eps^2 - 4 eps xi (1 - xi)) (X / 2 - f) + eps (6 xi (1 - xi) - 1), eps = E' / E,
// X / 2 = phi(y) - ln delta - 1/2 with the momentum transfer delta = m k / (2 E E') and
// y = delta / (xi Z^(1/3) / 121), f the Coulomb correction. Each photon's angle, put through
// the distribution function of its own energy, must be uniform. Survivors above 100 MeV, where
// the Coulomb correction is whole.
TEST_F(Bremnw, AngleFollowsTheScreenedCrossSection) {
  const double zr = std::cbrt(82.0) / 121.0, fc = atffac.fclmbz(82);
  for (const double t : {1e3, 1e4}) {
    SCOPED_TRACE(t);
    const double e = t + kMe, p = std::sqrt(t * (t + 2 * kMe));
    const double xmin = (e - p) / (e + p);
    std::vector<double> counts(10, 0.0);
    int used = 0;
    for (int i = 0; i < 100000 && used < 30000; ++i) {
      push(-1, t, 0, 0, 1);
      bremnw(1);
      const int g = wydstk.ichwyd(4) == 0 ? 4 : 3;
      const double k = wydstk.etwyd(g), ep = e - k;
      if (ep < 100) continue;
      ++used;
      const double uu = wydstk.uwyd(g), vv = wydstk.vwyd(g), ww = wydstk.wwyd(g);
      const double omc = (uu * uu + vv * vv) / (1 + ww); // 1 - cos theta
      const double xi = (e - p) / ((e - p) + p * omc);
      const double eps = ep / e, delta = 0.5 * kMe * k / (e * ep);
      const double h = (0.1 * ep / kMe) * (0.1 * ep / kMe);
      const double f = fc * h / (h + 1);
      const auto density = [&](double x) {
        const double a = 1 + eps * eps - 4 * eps * x * (1 - x);
        const double d = a * (brmphi(delta / (zr * x)) - std::log(delta) - 0.5 - f) +
                         eps * (6 * x * (1 - x) - 1);
        return std::max(d, 0.0);
      };
      // Simpson in ln xi.
      const auto integral = [&](double lo, double hi) {
        const int n = 100;
        const double a = std::log(lo), step = (std::log(hi) - a) / n;
        double sum = 0;
        for (int j = 0; j <= n; ++j) {
          const double x = std::exp(a + j * step);
          sum += (j == 0 || j == n ? 1 : j % 2 == 1 ? 4 : 2) * density(x) * x;
        }
        return sum * step / 3;
      };
      const double u = integral(xmin, std::min(xi, 1.0)) / integral(xmin, 1.0);
      counts[std::min<std::size_t>(9, static_cast<std::size_t>(u * 10))] += 1;
    }
    ASSERT_EQ(used, 30000);
    EXPECT_LT(chi2(counts, std::vector<double>(10, 1.0)), 9 + 5 * std::sqrt(18.0));
  }
}

// The same random numbers give the same emissions whatever tables were sampled before: lead and
// water are sampled, their tables rebuilt in the other order (each medium's intervals now on the
// pool words of the other's) and sampled, then rebuilt as at first and sampled again from the
// first random numbers.
TEST_F(Bremnw, EmissionsDoNotDependOnTheTablesSampledBefore) {
  struct Case {
    int m, ich;
    double t;
  };
  const Case cases[] = {{1, -1, 0.5},  {1, 1, 30.0}, {1, -1, 2000.0},
                        {2, -1, 0.05}, {2, 1, 5.0},  {2, -1, 800.0}};
  const auto sample = [&] {
    std::vector<double> out;
    for (const Case& c : cases)
      for (int i = 0; i < 300; ++i) {
        push(c.ich, c.t, 0.3, -0.4, 0.8);
        bremnw(c.m);
        for (int k = 3; k <= 4; ++k) {
          out.push_back(wydstk.etwyd(k));
          out.push_back(wydstk.uwyd(k));
          out.push_back(wydstk.wwyd(k));
        }
      }
    return out;
  };
  const auto rebuild = [](bool lead_first) {
    blnkcm.zero_words(kFirstWord, addrcm.kblnkl + 2);
    addrcm.kblnkl = kFirstWord;
    for (int m = 1; m <= 2; ++m) wydbrm.ebrmrt(m) = 1.333521432163324;
    if (lead_first) {
      build(1, 0.1);
      build(2, 0.001);
    } else {
      build(2, 0.001);
      build(1, 0.1);
    }
  };
  const Rm64cm start = rm64cm;
  const std::vector<double> first = sample();
  rebuild(true);
  (void)sample();
  rebuild(false);
  rm64cm = start;
  EXPECT_EQ(sample(), first);
}

// The screening function of the angular distribution: the table against the Moliere integral
// taken by quadrature, its limit forms joining the table, and the bounds the majorants need.
TEST_F(Bremnw, ScreeningFunction) {
  brmscr();
  const double a[3] = {0.10, 0.55, 0.35}, b[3] = {36.0, 1.44, 0.09};
  // phi(y) = ln y + 1/2 + (1/2) lim [X(y, S) - ln S], X = int_{y^2}^{S} (1 - F)^2 (s - y^2) / s^2.
  const auto direct = [&](double y) {
    const double c = y * y;
    const double lo = std::log(c), hi = std::log(1e12);
    const int n = 200000;
    const double h = (hi - lo) / n;
    double x = 0;
    for (int i = 0; i < n; ++i) {
      const double s = std::exp(lo + (i + 0.5) * h);
      double g = 0;
      for (int k = 0; k < 3; ++k) g += a[k] * s / (s + b[k]);
      x += g * g * (s - c) / s * h; // ds / s^2 = d ln s / s
    }
    return std::log(y) + 0.5 + 0.5 * (x - hi);
  };
  for (double y : {0.02, 0.1, 0.35, 1.0, 4.2, 30.0, 100.0, 400.0})
    EXPECT_NEAR(brmphi(y), direct(y), 2e-3) << y;
  const Breang& br = breang;
  EXPECT_NEAR(br.phiytb(1), std::log(0.1) + br.phic0 + br.phid0 * 0.01, 1e-3);
  EXPECT_NEAR(br.phiytb(100), br.phib00 / (br.yphimx * br.yphimx), 1e-6);
  double prev = 1e30;
  for (double ly = -8; ly <= 8; ly += 0.05) {
    const double y = std::exp(ly), phi = brmphi(y);
    EXPECT_LE(phi, 0.0) << y;
    EXPECT_LE(phi - ly, br.phic0 + 1e-12) << y;
    EXPECT_LE(phi - ly, prev + 1e-12) << y;
    prev = phi - ly;
  }
}

// The ends without a photon or with a stop: the cut at the kinetic energy (a zero photon and a
// warning), empty tables (a note, nothing pushed), an angle sampling that does not end (idisc,
// the stack untouched), tables of an old format and a full stack (stops).
TEST_F(Bremnw, EndsWithoutAPhoton) {
  // Cut equal to the kinetic energy.
  push(-1, kCut, 0.6, 0.0, 0.8);
  bremnw(1);
  const Wydstk& s = wydstk;
  ASSERT_EQ(s.npwyd, 4);
  EXPECT_EQ(s.etwyd(4), 0.0);
  EXPECT_EQ(s.ichwyd(4), 0);
  EXPECT_EQ(s.uwyd(4), 0.6);
  EXPECT_EQ(s.wwyd(4), 0.8);
  EXPECT_EQ(s.llowyd(4), 5);
  EXPECT_EQ(s.llowyd(3), 4);
  EXPECT_EQ(s.etwyd(3), kCut + kMe);
  EXPECT_EQ(s.irwyd(4), 17);
  EXPECT_EQ(resnuc.pxres, 0.0);
  const std::string warn = " *** Warning: rounding caused an e-/e+ to undergo       ***"
                           "  ***          bremsstrahlung when cross section is zero ***";
  EXPECT_NE(test::drain(iounit::lunout).find(warn), std::string::npos);
  EXPECT_NE(test::drain(iounit::lunerr).find(warn), std::string::npos);

  // Empty tables around the particle's energy.
  {
    // The cut falls in the interval below node 31: nodes 30 and 31 are mixed, and the tables
    // of node 31 and the spectrum below its cut are made empty.
    const int n = 31, il = 1;
    const long i1 = wydbrm.indsum(n) + static_cast<long>(wydbrm.ind0br(il, 1));
    const long j2 = wydbrm.jndsum(n + 1) + static_cast<long>(wydbrm.jnd0br(il, 1));
    blnkcm.dset(i1 + 1, 0.0);
    blnkcm.dset(j2 - 1, 0.0);
    blnkcm.dset(j2, 0.0);
    const double t = node_energy(n) / 1.01;
    push(-1, t, 0, 0, 1);
    bremnw(1);
    EXPECT_EQ(s.npwyd, 3);
    EXPECT_EQ(s.etwyd(3), t + kMe);
    EXPECT_EQ(s.llowyd(3), 5);
    EXPECT_NE(test::drain(iounit::lunout).find(" *** BREMNW:LZZERO,ICHWYD,EPRIM"),
              std::string::npos);
    EXPECT_NE(test::drain(iounit::lunerr).find(" *** BREMNW:LZZERO,ICHWYD,EPRIM"),
              std::string::npos);
  }

  // A screening function so negative that no angle is ever accepted.
  {
    Breang& b = breang;
    for (int i = 1; i <= 100; ++i) b.phiytb(i) = -1e6;
    b.yphimx = 100;
    b.alymin = std::log(0.1);
    b.alyrat = std::log(1000.0) / 99;
    b.phib00 = -1e10;
    b.phic0 = -1e6;
    b.phid0 = 0;
    push(1, 5.0, 0, 0, 1);
    bremnw(1);
    EXPECT_EQ(wydtrn.idisc, 1);
    EXPECT_EQ(s.npwyd, 3);
    EXPECT_EQ(s.llowyd(3), 4);
    EXPECT_EQ(s.etwyd(3), 5.0 + kMe);
    EXPECT_EQ(s.ichwyd(3), 1);
  }

  // Old tables and a full stack stop the run.
  struct Stop {
    const char* what;
    void (*prepare)();
    const char* text;
  };
  const Stop stops[] = {
      {"old tables", [] { wydbrm.lnwbrm(1) = false; }, "BREMNW"},
      {"full stack", [] { push(-1, 3.0, 0, 0, 1, 100); }, " WYD stack too small! Stop in Bremnw"},
  };
  for (const Stop& c : stops) {
    SCOPED_TRACE(c.what);
    push(-1, 3.0, 0, 0, 1);
    wydbrm.lnwbrm(1) = true;
    c.prepare();
    const auto o = test::run([] { bremnw(1); });
    EXPECT_TRUE(o.stopped && o.status != 0);
    EXPECT_NE(test::drain(iounit::lunout).find(c.text), std::string::npos);
    test::drain(iounit::lunerr);
  }
}

} // namespace
} // namespace voran
