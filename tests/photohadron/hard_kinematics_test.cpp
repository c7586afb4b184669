// Kinematics of trial hard scatterings: the scattering variable of every process follows its
// leading-order matrix element (chi-square), momentum fractions, invariants and rapidities stay
// in range and conserve energy and longitudinal momentum, the observed limits widen, and the
// impossible requests stop the run.
#include <cfenv>
#include <cmath>
#include <functional>

#include "photohadron/hard.hpp"
#include "photohadron_support.hpp"
#include "records/pockin.hpp"
#include "records/pohlim.hpp"
#include "records/popcms.hpp"

namespace voran::test {
namespace {

struct HardKinematicsTest : PhotohadronTest {
  void SetUp() override {
    PhotohadronTest::SetUp();
    pohlim = Pohlim();
    feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  }
  void TearDown() override { fedisableexcept(FE_ALL_EXCEPT); }
  // Limits of a sub-collision of energy ecm with cut-off ptwant: ln x1, ln x2 over the full
  // range, or (narrow) fixed at the fraction that gives 4 ptwant^2 / s_hat = axx.
  void limits(int m, double ecm, double ptwant, bool narrow, double axx = 0.16) {
    popcms.ecmp = ecm;
    auto& k = pockin;
    k.mspr = m;
    k.ptwant = ptwant;
    k.ah = std::pow(2.0 * ptwant / ecm, 2);
    k.alnh = std::log(k.ah);
    const bool one = m >= 10 && m <= 13;
    if (narrow) {
      const double lx = one ? std::log(k.ah / axx) : 0.5 * std::log(k.ah / axx);
      k.z1max = k.z2max = lx;
      k.z1dif = k.z2dif = 1e-9;
    } else {
      k.z1max = k.z2max = 0.0;
      k.z1dif = k.z2dif = -k.alnh;
    }
  }
};

// Textbook |M|^2 shapes with t = v, u = -1 - v (s = 1).
double me(int m, double t) {
  const double u = -1.0 - t, tt = t * t, uu = u * u;
  switch (m) {
  case 1: return 3.0 - t * u - u / tt - t / uu;
  case 2:
  case 4: return (tt + uu) * ((16.0 / 27.0) / (t * u) - 4.0 / 3.0);
  case 3: return (1.0 + uu) / tt - (4.0 / 9.0) * (1.0 + uu) / u;
  case -1: return (1.0 + tt) / uu - (4.0 / 9.0) * (1.0 + tt) / t;
  case 5: return (4.0 / 9.0) * ((1.0 + uu) / tt + tt + uu) - (8.0 / 27.0) * uu / t;
  case 6: return tt + uu;
  case 7: return (4.0 / 9.0) * ((1.0 + uu) / tt + (1.0 + tt) / uu) - (8.0 / 27.0) / (t * u);
  case 8: return (1.0 + uu) / tt;
  case 10: return -(1.0 + uu) / u;
  case 12: return -(1.0 + tt) / t;
  default: return (tt + uu) / (t * u); // 11, 13, 14, 16
  }
}

TEST_F(HardKinematicsTest, ScatteringVariableFollowsTheMatrixElement) {
  // At fixed s_hat (axx = 0.16) -v is distributed as |M|^2 over [w1/2, (1 + w)/2], or over the
  // forward half [w1/2, 1/2] for the two poles of q g -> q g (3 and -1).
  const double axx = 0.16, w = std::sqrt(1.0 - axx), w1 = axx / (1.0 + w);
  const int nbin = 20, n = 20000;
  for (int m : {1, 2, 3, 4, 5, 6, 7, 8, -1, 10, 11, 12, 13, 14, 16}) {
    const bool half = m == 3 || m == -1;
    const double ylo = w1 / 2.0, yhi = half ? 0.5 : (1.0 + w) / 2.0;
    const double l0 = std::log(ylo), dl = (std::log(yhi) - l0) / nbin;
    double p[20], total = 0.0, z[16], g[16];
    for (int b = 0; b < nbin; ++b) {
      wkt_gauset(l0 + b * dl, l0 + (b + 1) * dl, 16, z, g);
      p[b] = 0.0;
      for (int i = 0; i < 16; ++i) p[b] += g[i] * std::exp(z[i]) * me(m, -std::exp(z[i]));
      total += p[b];
    }
    int count[20] = {};
    for (int i = 0; i < n; ++i) {
      limits(m, 100.0, 2.0, true, axx);
      if (m == 14 || m == 16) {
        pockin.ah = axx;
        pockin.alnh = std::log(axx);
      }
      int irej = 1;
      wkt_harkin(irej);
      EXPECT_EQ(irej, 0);
      const int b = static_cast<int>((std::log(-pockin.v) - l0) / dl);
      ASSERT_GE(b, 0) << m;
      ASSERT_LT(b, nbin) << m;
      ++count[b];
    }
    double chi2 = 0.0;
    for (int b = 0; b < nbin; ++b) {
      const double e = n * p[b] / total;
      chi2 += (count[b] - e) * (count[b] - e) / e;
    }
    // 19 degrees of freedom: 50 is exceeded with a probability of about 1e-4.
    EXPECT_LT(chi2, 50.0) << "process " << m;
  }
}

TEST_F(HardKinematicsTest, TrialsStayInRangeAndConserveMomentum) {
  const double ecm = 200.0, ptwant = 2.5;
  for (int m : {-1, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14}) {
    for (int i = 0; i < 300; ++i) {
      limits(m, ecm, ptwant, false);
      int irej = 1;
      wkt_harkin(irej);
      const auto& k = pockin;
      ASSERT_EQ(irej, 0);
      ASSERT_GE(k.v, -0.99999999999999) << m;
      ASSERT_LE(k.v, -1e-14) << m;
      ASSERT_GE(k.u, -0.99999999999999) << m;
      ASSERT_LE(k.u, -1e-14) << m;
      EXPECT_NEAR(k.u + k.v, -1.0, 1e-15);
      EXPECT_GE(k.x1 * k.x2, k.ah * (1.0 - 1e-12)) << m;
      EXPECT_GE(k.pt, ptwant * (1.0 - 1e-9)) << m;
      // Outgoing massless partons: energy and pz of the incoming ones.
      const double e = k.pt * (std::cosh(k.etac) + std::cosh(k.etad));
      const double pz = k.pt * (std::sinh(k.etac) + std::sinh(k.etad));
      EXPECT_NEAR(e, 0.5 * ecm * (k.x1 + k.x2), 1e-9 * e) << m;
      EXPECT_NEAR(pz, 0.5 * ecm * (k.x1 - k.x2), 1e-9 * e) << m;
      if (m == 10 || m == 11 || m == 14) { EXPECT_EQ(k.x1, 1.0) << m; }
      if (m == 12 || m == 13 || m == 14) { EXPECT_EQ(k.x2, 1.0) << m; }
      const int mm = m == -1 ? 3 : m;
      const auto& l = pohlim;
      EXPECT_LE(l.etami(1, mm), k.etac);
      EXPECT_GE(l.etama(1, mm), k.etac);
      EXPECT_LE(l.etami(2, mm), k.etad);
      EXPECT_GE(l.etama(2, mm), k.etad);
      EXPECT_LE(l.xxmi(1, mm), k.x1);
      EXPECT_GE(l.xxma(2, mm), k.x2);
    }
  }
}

TEST_F(HardKinematicsTest, QuarkExchangePoleWidensTheLimitsOfItsProcess) {
  limits(-1, 200.0, 2.5, false);
  int irej = 0;
  wkt_harkin(irej);
  EXPECT_EQ(pohlim.etami(1, 3), pockin.etac);
  EXPECT_EQ(pohlim.xxma(2, 3), pockin.x2);
  for (int m = 1; m <= 15; ++m) {
    if (m == 3) continue;
    EXPECT_EQ(pohlim.etami(1, m), 1e10) << m;
    EXPECT_EQ(pohlim.xxmi(2, m), 1.0) << m;
  }
}

TEST_F(HardKinematicsTest, AtThresholdTheScatteringIsAtNinetyDegrees) {
  // x1 x2 = ah: s_hat = 4 ptwant^2, so w = 1e-15 and v = u = -1/2, pT = ptwant.
  limits(14, 20.0, 10.0, false);
  int irej = 0;
  wkt_harkin(irej);
  EXPECT_EQ(pockin.axx, 1.0);
  EXPECT_EQ(pockin.w, 1e-15);
  EXPECT_DOUBLE_EQ(pockin.w1, 1.0 / (1.0 + 1e-15));
  // ln 2 enters as 0.6931472.
  EXPECT_NEAR(pockin.v, -0.5, 1e-7);
  EXPECT_NEAR(pockin.pt, 10.0, 1e-6);
  // Just above threshold the resolved processes too.
  limits(1, 100.0, 2.0, true, 1.0 - 1e-6);
  pockin.z1dif = pockin.z2dif = 0.0;
  wkt_harkin(irej);
  EXPECT_NEAR(pockin.v, -0.5, 1e-3);
  EXPECT_NEAR(pockin.pt, 2.0, 1e-5);
}

TEST_F(HardKinematicsTest, ImpossibleRequestsStopTheRun) {
  poinou.lpri = 5;
  struct Case {
    int m;
    bool no_room;
    const char* msg;
  };
  const Case cases[] = {{0, false, "WKT_HARKIN:ERROR:unsupported process (MSPR)"},
                        {9, false, "WKT_HARKIN:ERROR:unsupported process (MSPR)"},
                        {15, false, "WKT_HARKIN:ERROR:unsupported process (MSPR)"},
                        {1, true, "WKT_HARX12:ERROR:"},
                        {8, false, "WKT_HARKIN:ERROR: PT not a number (MSPR)"}};
  for (const auto& c : cases) {
    limits(c.m, 100.0, 2.0, false);
    if (c.no_room) pockin.z1max = pockin.z2max = 0.51 * pockin.alnh;
    // A sub-collision energy that is not a number.
    if (c.m == 8) popcms.ecmp = std::nan("");
    bool fatal = false;
    const auto out = printed(
        [] {
          int irej = 0;
          wkt_harkin(irej);
        },
        &fatal);
    EXPECT_TRUE(fatal) << c.m;
    EXPECT_EQ(count_containing(out, c.msg), 1) << c.m;
  }
}

} // namespace
} // namespace voran::test
