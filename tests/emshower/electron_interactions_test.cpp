// Moller and Bhabha scattering and positron annihilation in flight and at rest on the shower
// stack: conservation, the sampled energy sharing and photon angles against their cross
// sections, the charge order of Bhabha products, the photons of annihilation at rest with and
// without direction biasing, and full stacks.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <string>
#include <vector>

#include "emshower/annihilation.hpp"
#include "emshower/moller_bhabha.hpp"
#include "input/checks_support.hpp"
#include "records/dcdrbs.hpp"
#include "records/iounit.hpp"
#include "records/resnuc.hpp"
#include "records/rm64cm.hpp"
#include "records/wydmat.hpp"
#include "records/wydstk.hpp"
#include "records/wydthr.hpp"
#include "support/chi2.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

constexpr double kMe = 0.51099906;

enum class Routine { Moller, Bhabha, Annflg, Annrst };

// The floating-point traps of a run, on while the object lives.
struct FpTraps {
  FpTraps() { feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW); }
  ~FpTraps() { fedisableexcept(FE_ALL_EXCEPT); }
  FpTraps(const FpTraps&) = delete;
  FpTraps& operator=(const FpTraps&) = delete;
};

// Shower medium 1 with a delta-ray threshold of 10 keV kinetic energy; medium 3 has medium 1 as
// its alternate and a threshold of its own that must not be used.
class ElectronInteractions : public ::testing::Test {
protected:
  void SetUp() override {
    set_threshold(0.01);
    wydmat.malwyd(1) = 0;
    wydmat.malwyd(3) = 1;
    wydthr.eepmin(3) = kMe + 5.0;
    dcdrbs.ldcdrb(4) = false;
    wydstk.npwyd = 0;
  }
  void TearDown() override {
    test::drain(iounit::lunout);
    test::drain(iounit::lunerr);
  }
  static void set_threshold(double t) { wydthr.eepmin(1) = kMe + t; }
  // A particle of charge q and kinetic energy ekin (MeV) along (u, v, w) in entry n.
  static void push(int q, double ekin, double u, double v, double w, int n = 1) {
    Wydstk& s = wydstk;
    s.npwyd = n;
    s.ichwyd(n) = q;
    s.etwyd(n) = ekin + kMe;
    s.pmwyd(n) = std::sqrt(ekin * (ekin + 2 * kMe));
    const double norm = std::sqrt(u * u + v * v + w * w);
    s.uwyd(n) = u / norm;
    s.vwyd(n) = v / norm;
    s.wwyd(n) = w / norm;
    s.upol(n) = -2;
    s.vpol(n) = s.wpol(n) = 0;
    s.wtwyd(n) = 0.5;
    s.llowyd(n) = 3;
    s.cmpwyd(n) = 7;
    s.xwyd(n) = 1;
    s.ywyd(n) = 2;
    s.zwyd(n) = 3;
    s.irwyd(n) = 5;
    s.irlatt(n) = 2;
    s.agwyd(n) = 1e-9;
    s.dnear(n) = 0.3;
    s.rdlyem(n) = 4;
    s.lrdwyd(n) = true;
  }
  static void interact(Routine r, int mmat = 1) {
    switch (r) {
    case Routine::Moller: moller(mmat); break;
    case Routine::Bhabha: bhabha(mmat); break;
    case Routine::Annflg: annflg(mmat); break;
    case Routine::Annrst: annrst(); break;
    }
  }
  test::Saved<Wydstk> s1_{wydstk};
  test::Saved<Resnuc> s2_{resnuc};
  test::Saved<Wydthr> s3_{wydthr};
  test::Saved<Wydmat> s4_{wydmat};
  test::Saved<Dcdrbs> s5_{dcdrbs};
};

using test::chi2;

// Expected counts of kBins bins uniform in u = 1/x over [1/xmax, 1/xmin] for a density p(x).
template <typename F>
std::vector<double> expect_in_inverse(int bins, double xmin, double xmax, F p) {
  std::vector<double> e(static_cast<std::size_t>(bins), 0.0);
  const double u0 = 1 / xmax, u1 = 1 / xmin;
  for (int b = 0; b < bins; ++b)
    for (int j = 0; j < 400; ++j) {
      const double u = u0 + (u1 - u0) * (b + (j + 0.5) / 400) / bins;
      e[static_cast<std::size_t>(b)] += p(1 / u) / (u * u);
    }
  return e;
}

int inverse_bin(int bins, double x, double xmin, double xmax) {
  const double u0 = 1 / xmax, u1 = 1 / xmin;
  return std::clamp(static_cast<int>((1 / x - u0) / (u1 - u0) * bins), 0, bins - 1);
}

// The products plus the recoil make the incoming particle and the atomic electron at rest:
// energy, momentum and charge (one electron taken from the atom), with unit directions,
// momenta that fit the energies, the bookkeeping copied and the generations and paths each
// process gives. Energies from 1 eV (annihilation in flight of a positron at rest as a limit)
// to 1 TeV, along z, against z and oblique, under the run's floating-point traps.
TEST_F(ElectronInteractions, ConserveEnergyMomentumAndCharge) {
  struct Case {
    const char* what;
    Routine r;
    int q;
    double ekin, u, v, w;
  };
  const Case cases[] = {
      {"moller 30 keV along z", Routine::Moller, -1, 0.03, 0, 0, 1},
      {"moller 10 MeV oblique", Routine::Moller, -1, 10.0, 0.3, -0.4, 0.5},
      {"moller 1 GeV against z", Routine::Moller, -1, 1000.0, 0, 0, -1},
      {"moller 1 TeV backward oblique", Routine::Moller, -1, 1e6, -0.2, 0.1, -0.9},
      {"bhabha 25 keV oblique", Routine::Bhabha, 1, 0.025, 0.5, 0.5, 0.1},
      {"bhabha 10 MeV against z", Routine::Bhabha, 1, 10.0, 0, 0, -1},
      {"bhabha 10 GeV backward oblique", Routine::Bhabha, 1, 1e4, 0.1, 0.7, -0.3},
      {"annflg at rest", Routine::Annflg, 1, 0.0, 0.6, 0, 0.8},
      {"annflg 1 eV", Routine::Annflg, 1, 1e-6, 0, 0, 1},
      {"annflg 1 MeV oblique", Routine::Annflg, 1, 1.0, -0.3, 0.2, 0.4},
      {"annflg 1 GeV against z", Routine::Annflg, 1, 1000.0, 0, 0, -1},
      {"annflg 1 TeV oblique", Routine::Annflg, 1, 1e6, 0.1, -0.1, -0.5},
      {"annrst", Routine::Annrst, 1, 0.0, 0.2, 0.3, -0.6},
  };
  FpTraps traps;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int i = 0; i < 2000; ++i) {
      push(c.q, c.ekin, c.u, c.v, c.w, 4);
      const Wydstk& s = wydstk;
      const double e0 = s.etwyd(4) + kMe;
      const double p0[3] = {s.pmwyd(4) * s.uwyd(4), s.pmwyd(4) * s.vwyd(4), s.pmwyd(4) * s.wwyd(4)};
      interact(c.r);
      ASSERT_EQ(s.npwyd, 5);
      ASSERT_EQ(resnuc.ichbln, 1);
      double p[3] = {resnuc.pxres, resnuc.pyres, resnuc.pzres};
      double energy = 0;
      int charge = 0;
      for (int k = 4; k <= 5; ++k) {
        ASSERT_NEAR(s.uwyd(k) * s.uwyd(k) + s.vwyd(k) * s.vwyd(k) + s.wwyd(k) * s.wwyd(k), 1.0,
                    1e-14);
        const double mass = s.ichwyd(k) != 0 ? kMe : 0.0;
        ASSERT_NEAR(s.pmwyd(k) * s.pmwyd(k), (s.etwyd(k) - mass) * (s.etwyd(k) + mass),
                    1e-12 * s.etwyd(k) * s.etwyd(k));
        p[0] += s.pmwyd(k) * s.uwyd(k);
        p[1] += s.pmwyd(k) * s.vwyd(k);
        p[2] += s.pmwyd(k) * s.wwyd(k);
        energy += s.etwyd(k);
        charge += s.ichwyd(k);
        if (c.r != Routine::Annrst) { ASSERT_EQ(s.upol(k), -2); }
      }
      ASSERT_NEAR(energy, e0, 1e-13 * e0);
      for (int j = 0; j < 3; ++j) ASSERT_NEAR(p[j], p0[j], 1e-12 * e0) << j;
      ASSERT_EQ(charge, c.q - 1);
      ASSERT_EQ(s.xwyd(5), 1);
      ASSERT_EQ(s.zwyd(5), 3);
      ASSERT_EQ(s.irwyd(5), 5);
      ASSERT_EQ(s.irlatt(5), 2);
      ASSERT_EQ(s.agwyd(5), 1e-9);
      ASSERT_EQ(s.dnear(5), 0.3);
      ASSERT_EQ(s.rdlyem(5), 4);
      ASSERT_TRUE(s.lrdwyd(5));
      ASSERT_EQ(s.wtwyd(4), 0.5);
      ASSERT_EQ(s.wtwyd(5), 0.5);
      switch (c.r) {
      case Routine::Moller:
        // The scattered electron keeps its generation and path, the delta ray starts anew.
        ASSERT_EQ(s.llowyd(4), 3);
        ASSERT_EQ(s.llowyd(5), 4);
        ASSERT_EQ(s.cmpwyd(4), 7);
        ASSERT_EQ(s.cmpwyd(5), 0);
        break;
      case Routine::Bhabha: {
        const int pos = s.ichwyd(4) > 0 ? 4 : 5;
        ASSERT_EQ(s.llowyd(pos), 3);
        ASSERT_EQ(s.llowyd(9 - pos), 4);
        ASSERT_EQ(s.cmpwyd(pos), 7);
        ASSERT_EQ(s.cmpwyd(9 - pos), 0);
        break;
      }
      default:
        ASSERT_EQ(s.llowyd(4), 4);
        ASSERT_EQ(s.llowyd(5), 4);
        ASSERT_EQ(s.cmpwyd(4), 0);
        ASSERT_EQ(s.cmpwyd(5), 0);
      }
    }
  }
}

// The slower electron's share x of the kinetic energy follows the Moller cross section
//   1/x^2 + 1/(1-x)^2 + ((g-1)/g)^2 - (2g-1)/g^2 / (x (1-x))
// on [T/ekin, 1/2] (chi-square over 20 bins), and the faster electron stays in the incident
// entry. A medium with an alternate medium takes the alternate's threshold.
TEST_F(ElectronInteractions, MollerSharingFollowsTheCrossSection) {
  struct Case {
    double ekin, t;
    int mmat;
  };
  for (const Case c : {Case{0.1, 0.01, 1}, Case{10.0, 1.0, 1}, Case{1000.0, 0.01, 1},
                       Case{1000.0, 300.0, 1}, Case{1.0, 0.2, 3}}) {
    SCOPED_TRACE(c.ekin);
    set_threshold(c.t);
    const double g = 1 + c.ekin / kMe, xmin = c.t / c.ekin;
    const auto density = [&](double x) {
      return 1 / (x * x) + 1 / ((1 - x) * (1 - x)) + (g - 1) * (g - 1) / (g * g) -
             (2 * g - 1) / (g * g) / (x * (1 - x));
    };
    constexpr int kBins = 20;
    std::vector<double> counts(kBins, 0.0);
    for (int i = 0; i < 100000; ++i) {
      push(-1, c.ekin, 0.1, 0.2, 0.9);
      moller(c.mmat);
      const double tlow = wydstk.etwyd(2) - kMe;
      ASSERT_GE(tlow, c.t * (1 - 1e-12));
      ASSERT_LE(tlow, 0.5 * c.ekin * (1 + 1e-12));
      ASSERT_GE(wydstk.etwyd(1), wydstk.etwyd(2));
      ASSERT_EQ(wydstk.ichwyd(1), -1);
      ASSERT_EQ(wydstk.ichwyd(2), -1);
      counts[static_cast<std::size_t>(inverse_bin(kBins, tlow / c.ekin, xmin, 0.5))] += 1;
    }
    EXPECT_LT(chi2(counts, expect_in_inverse(kBins, xmin, 0.5, density)), 50.0);
  }
}

// The electron's share x of the kinetic energy follows the Bhabha cross section
//   1/(beta^2 x^2) - B1/x + B2 - B3 x + B4 x^2, y = 1/(g+1),
//   B1 = 2 - y^2, B2 = (1-2y)(3+y^2), B3 = (1-2y)^2 + (1-2y)^3, B4 = (1-2y)^3
// on [T/ekin, 1] (chi-square over 20 bins). When the electron takes half or more, the charges
// swap: the incident entry becomes the faster electron (one generation more, a new path) and the
// slower positron goes on top carrying the incident path; the share of swaps is the cross
// section's above x = 1/2.
TEST_F(ElectronInteractions, BhabhaSharingFollowsTheCrossSectionAndSwapsCharges) {
  struct Case {
    double ekin, t;
  };
  for (const Case c : {Case{0.1, 0.01}, Case{10.0, 1.0}, Case{1e4, 1e3}}) {
    SCOPED_TRACE(c.ekin);
    set_threshold(c.t);
    const double g = 1 + c.ekin / kMe, xmin = c.t / c.ekin;
    const double y = 1 / (g + 1), beta2 = 1 - 1 / (g * g);
    const double b1 = 2 - y * y, b2 = (1 - 2 * y) * (3 + y * y),
                 b3 = std::pow(1 - 2 * y, 2) + std::pow(1 - 2 * y, 3), b4 = std::pow(1 - 2 * y, 3);
    const auto density = [&](double x) {
      return 1 / (beta2 * x * x) - b1 / x + b2 - b3 * x + b4 * x * x;
    };
    constexpr int kBins = 20;
    const int n = 40000;
    std::vector<double> counts(kBins, 0.0);
    int swaps = 0;
    for (int i = 0; i < n; ++i) {
      push(1, c.ekin, 0.1, -0.2, 0.9);
      bhabha(1);
      const Wydstk& s = wydstk;
      ASSERT_GE(s.etwyd(1), s.etwyd(2));
      ASSERT_EQ(s.ichwyd(1) + s.ichwyd(2), 0);
      const bool swapped = s.ichwyd(1) < 0;
      swaps += swapped ? 1 : 0;
      ASSERT_EQ(s.llowyd(1), swapped ? 4 : 3);
      ASSERT_EQ(s.llowyd(2), swapped ? 3 : 4);
      ASSERT_EQ(s.cmpwyd(1), swapped ? 0 : 7);
      ASSERT_EQ(s.cmpwyd(2), swapped ? 7 : 0);
      const int ele = swapped ? 1 : 2;
      const double x = (s.etwyd(ele) - kMe) / c.ekin;
      ASSERT_GE(x, xmin * (1 - 1e-12));
      counts[static_cast<std::size_t>(inverse_bin(kBins, x, xmin, 1.0))] += 1;
    }
    EXPECT_LT(chi2(counts, expect_in_inverse(kBins, xmin, 1.0, density)), 50.0);
    double above = 0, all = 0;
    for (int j = 0; j < 100000; ++j) {
      const double x = xmin + (1 - xmin) * (j + 0.5) / 100000;
      all += density(x);
      above += x >= 0.5 ? density(x) : 0.0;
    }
    const double want = above / all;
    EXPECT_NEAR(static_cast<double>(swaps) / n, want, 4 * std::sqrt(want * (1 - want) / n) + 1e-4);
  }
}

// In flight the photons' centre-of-mass angle follows the two-photon annihilation cross section
//   (1 + 2 b^2 s^2 - b^4 - b^4 s^4) / (1 - b^2 c^2)^2
// (b the centre-of-mass velocity, c the cosine to the positron's direction): the first photon's
// energy share is (1 + b c)/2 (chi-square over 20 bins of the sampling variable). A positron
// of vanishing momentum gives two photons of one electron mass each, back to back.
TEST_F(ElectronInteractions, AnnihilationInFlightFollowsTheCrossSection) {
  for (const double ekin : {0.3, 5.0, 500.0}) {
    SCOPED_TRACE(ekin);
    const double etot = ekin + 2 * kMe, ptot = std::sqrt(ekin * (ekin + 2 * kMe));
    const double b = ptot / etot, ath = std::atanh(b);
    const auto density = [&](double c) {
      const double s2 = 1 - c * c, b2 = b * b;
      return (1 + 2 * b2 * s2 - b2 * b2 - b2 * b2 * s2 * s2) /
             ((1 - b2 * c * c) * (1 - b2 * c * c));
    };
    const auto cos_of = [&](double t) { return std::tanh(t * ath) / b; };
    constexpr int kBins = 20;
    std::vector<double> counts(kBins, 0.0), expect(kBins, 0.0);
    for (int i = 0; i < 40000; ++i) {
      push(1, ekin, -0.3, 0.5, 0.2);
      annflg(1);
      double c = (2 * wydstk.etwyd(1) / etot - 1) / b;
      // The cross section is even in c: the share is binned by |c|.
      c = std::abs(c);
      ASSERT_LE(c, 1 + 1e-9);
      const int bin = static_cast<int>(std::atanh(std::min(b * c, b)) / ath * kBins);
      counts[static_cast<std::size_t>(std::clamp(bin, 0, kBins - 1))] += 1;
    }
    for (int bin = 0; bin < kBins; ++bin)
      for (int j = 0; j < 200; ++j) {
        const double t0 = (bin + j / 200.0) / kBins, t1 = (bin + (j + 1) / 200.0) / kBins;
        expect[static_cast<std::size_t>(bin)] +=
            density(cos_of(0.5 * (t0 + t1))) * (cos_of(t1) - cos_of(t0));
      }
    EXPECT_LT(chi2(counts, expect), 50.0);
  }
  FpTraps traps;
  for (int i = 0; i < 100; ++i) {
    push(1, 0.0, 0, 0, 1);
    annflg(1);
    const Wydstk& s = wydstk;
    ASSERT_NEAR(s.etwyd(1), kMe, 1e-15);
    ASSERT_NEAR(s.etwyd(2), kMe, 1e-15);
    ASSERT_NEAR(s.uwyd(1) + s.uwyd(2), 0, 1e-15);
    ASSERT_NEAR(s.wwyd(1) + s.wwyd(2), 0, 1e-15);
  }
}

// At rest without biasing: two photons of exactly one electron mass, opposite directions,
// isotropic, with unit linear polarisations perpendicular to each other and to the directions
// (either sense of the second), the weight unchanged.
TEST_F(ElectronInteractions, AnnihilationAtRestGivesTwoPolarisedPhotons) {
  const int n = 20000;
  double sz = 0, sz2 = 0;
  int positive = 0;
  for (int i = 0; i < n; ++i) {
    push(1, 0.0, 0.3, 0.1, -0.2, 7);
    annrst();
    const Wydstk& s = wydstk;
    ASSERT_EQ(s.npwyd, 8);
    const double d1[3] = {s.uwyd(7), s.vwyd(7), s.wwyd(7)};
    const double d2[3] = {s.uwyd(8), s.vwyd(8), s.wwyd(8)};
    const double e1[3] = {s.upol(7), s.vpol(7), s.wpol(7)};
    const double e2[3] = {s.upol(8), s.vpol(8), s.wpol(8)};
    auto dot = [](const double* a, const double* b) {
      return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    };
    for (int k = 7; k <= 8; ++k) {
      ASSERT_EQ(s.ichwyd(k), 0);
      ASSERT_EQ(s.etwyd(k), 0.51099906);
      ASSERT_EQ(s.pmwyd(k), 0.51099906);
      ASSERT_EQ(s.wtwyd(k), 0.5);
    }
    for (int j = 0; j < 3; ++j) ASSERT_EQ(d1[j], -d2[j]);
    ASSERT_NEAR(dot(d1, d1), 1, 1e-14);
    ASSERT_NEAR(dot(e1, e1), 1, 1e-14);
    ASSERT_NEAR(dot(e2, e2), 1, 1e-14);
    ASSERT_NEAR(dot(e1, d1), 0, 1e-14);
    ASSERT_NEAR(dot(e2, d2), 0, 1e-14);
    ASSERT_NEAR(dot(e1, e2), 0, 1e-14);
    const double cross[3] = {e1[1] * d2[2] - e1[2] * d2[1], e1[2] * d2[0] - e1[0] * d2[2],
                             e1[0] * d2[1] - e1[1] * d2[0]};
    positive += dot(cross, e2) > 0 ? 1 : 0;
    sz += d1[2];
    sz2 += d1[2] * d1[2];
  }
  EXPECT_LT(std::abs(sz / n), 4 * std::sqrt(1.0 / 3.0 / n));
  EXPECT_LT(std::abs(sz2 / n - 1.0 / 3.0), 4 * std::sqrt(4.0 / 45.0 / n));
  EXPECT_LT(std::abs(positive - n / 2.0), 4 * std::sqrt(n / 4.0));
}

// At rest with direction biasing of positrons towards (0.6, 0, 0.8) at scale a = 0.25: the first
// photon lies within 90 degrees of the axis, 1 - cos follows the exponential truncated to [0, 1]
// (its mean), each weight factor is a (1 - exp(-1/a)) exp((1 - cos)/a), and the mean weight
// factor of 10^5 decays is 1 within 4 standard errors.
TEST_F(ElectronInteractions, BiasedAnnihilationAtRestKeepsTheMeanWeight) {
  Dcdrbs& d = dcdrbs;
  d.ldcdrb(4) = true;
  d.aldcdr = 0.25;
  d.udcdrb = 0.6;
  d.vdcdrb = 0;
  d.wdcdrb = 0.8;
  d.sdcdrb = 0.6;
  d.spdcdr = 0;
  d.cpdcdr = 1;
  const double a = 0.25;
  const int n = 100000;
  double sw = 0, sw2 = 0, sy = 0;
  for (int i = 0; i < n; ++i) {
    push(1, 0.0, 0, 0, 1);
    annrst();
    const Wydstk& s = wydstk;
    const double w = s.wtwyd(1) / 0.5;
    ASSERT_EQ(s.wtwyd(2), s.wtwyd(1));
    const double y = 1 - (0.6 * s.uwyd(1) + 0.8 * s.wwyd(1));
    ASSERT_GE(y, -1e-15);
    ASSERT_LE(y, 1 + 1e-15);
    ASSERT_NEAR(w, a * (1 - std::exp(-1 / a)) * std::exp(y / a), 1e-12 * w);
    sw += w;
    sw2 += w * w;
    sy += y;
  }
  const double mean = sw / n, se = std::sqrt((sw2 / n - mean * mean) / n);
  EXPECT_LT(std::abs(mean - 1), 4 * se);
  const double ymean = a - 1 / (std::exp(1 / a) - 1);
  const double yvar = a * a - std::exp(1 / a) / std::pow(std::exp(1 / a) - 1, 2);
  EXPECT_LT(std::abs(sy / n - ymean), 4 * std::sqrt(yvar / n));
}

// A full shower stack stops each routine with the message naming it; Moller and Bhabha push
// nothing.
TEST_F(ElectronInteractions, FullStackStops) {
  struct Case {
    Routine r;
    int q;
    const char* message;
  };
  const Case cases[] = {
      {Routine::Moller, -1, " WYD stack too small! Stop in Moller"},
      {Routine::Bhabha, 1, " WYD stack too small! Stop in Bhabha"},
      {Routine::Annflg, 1, " WYD stack too small! Stop in Annflg"},
      {Routine::Annrst, 1, " WYD stack too small! Stop in Electr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    push(c.q, 5.0, 0, 0, 1, 100);
    const auto o = test::run([&] { interact(c.r); });
    EXPECT_TRUE(o.stopped);
    EXPECT_NE(o.status, 0);
    EXPECT_NE(test::drain(iounit::lunout).find(c.message), std::string::npos);
    EXPECT_EQ(wydstk.npwyd, 100);
    if (c.r == Routine::Moller || c.r == Routine::Bhabha) {
      EXPECT_EQ(wydstk.etwyd(100), 5.0 + kMe);
      EXPECT_EQ(wydstk.ichwyd(100), c.q);
    }
  }
}

// A sampling that cannot succeed (a particle whose energy is not a number) ends after a bounded
// number of tries with the abort naming the routine, instead of hanging the run.
TEST_F(ElectronInteractions, EndlessSamplingStopsNamingTheRoutine) {
  struct Case {
    Routine r;
    int q;
    const char* who;
  };
  for (const Case c : {Case{Routine::Moller, -1, "MOLLER"}, Case{Routine::Bhabha, 1, "BHABHA"},
                       Case{Routine::Annflg, 1, "ANNFLG"}}) {
    SCOPED_TRACE(c.who);
    push(c.q, 5.0, 0, 0, 1);
    wydstk.etwyd(1) = std::nan("");
    const auto o = test::run([&] { interact(c.r); });
    EXPECT_TRUE(o.stopped);
    EXPECT_NE(o.status, 0);
    EXPECT_NE(test::drain(iounit::lunout).find(c.who), std::string::npos);
    EXPECT_EQ(wydstk.npwyd, 1);
  }
}

} // namespace
} // namespace voran
