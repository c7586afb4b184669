// Hadron-nucleon total and elastic cross sections of the generator: its tables at the fixed
// momenta, the transport's cross sections at the others, the channel choice per particle and
// the continuation above 500 GeV/c; the photon/hadron generator's cross sections and slope.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "dpm/glauber.hpp"
#include "dpm_support.hpp"
#include "hadronic/hadron_nucleon.hpp"
#include "records/dtglgp.hpp"
#include "records/dtpart.hpp"
#include "records/potabl.hpp"

namespace voran {
namespace {

class DpmHadronNucleonXs : public ::testing::Test {
protected:
  void SetUp() override {
    test::reset_dpm_setup();
    potabl = Potabl();
    dt_xshn_reset();
  }
  void TearDown() override {
    potabl = Potabl();
    dt_xshn_reset();
  }
  static double tot(int ip, int it, double p) {
    double st = 0, se = 0;
    dt_xshn(ip, it, p, 0.0, st, se);
    return st;
  }
  static double ela(int ip, int it, double p) {
    double st = 0, se = 0;
    dt_xshn(ip, it, p, 0.0, st, se);
    return se;
  }
};

// Projectile index and target of each of the ten channels.
constexpr int kChannelProj[10] = {1, 2, 1, 13, 14, 15, 16, 15, 16, 17};
constexpr int kChannelTarg[10] = {1, 1, 8, 1, 1, 1, 1, 8, 8, 1};

TEST_F(DpmHadronNucleonXs, FixedRowsAtPointFiveAndFiveHundredGeV) {
  const double tot1[10] = {2.837, 2.778, 3.192, 0.643, 0.458, 1.097, 2.003, 0.176, 1.778, 2.648};
  const double el1[10] = {2.837, 1.987, 3.192, 0.643, 0.266, 1.064, 1.941, 0.176, 1.613, 2.648};
  const double tot55[10] = {1.614, 1.790, 1.606, 1.422, 1.463, 1.236, 1.384, 1.241, 1.330, 1.606};
  const double el55[10] = {1.104, 1.204, 1.116, 0.763, 0.782, 0.575, 0.584, 0.624, 0.485, 1.116};
  const double tot63[10] = {1.603, 1.630, 1.600, 1.395, 1.411, 1.336, 1.338, 1.342, 1.342, 1.600};
  const double el63[10] = {0.868, 0.845, -10.0, 0.528, 0.569, 0.477, 0.413, 0.477, 0.477, -10.0};
  const double p55 = std::pow(10.0, 0.699);
  for (int c = 0; c < 10; ++c) {
    const int ip = kChannelProj[c], it = kChannelTarg[c];
    EXPECT_NEAR(std::log10(tot(ip, it, 0.1)), tot1[c], 1e-12) << c + 1;
    EXPECT_NEAR(std::log10(ela(ip, it, 0.1)), el1[c], 1e-12) << c + 1;
    EXPECT_NEAR(std::log10(tot(ip, it, p55)), tot55[c], 1e-9) << c + 1;
    EXPECT_NEAR(std::log10(ela(ip, it, p55)), el55[c], 1e-9) << c + 1;
    EXPECT_NEAR(std::log10(tot(ip, it, 500.0)), tot63[c], 1e-9) << c + 1;
    EXPECT_NEAR(std::log10(ela(ip, it, 500.0)), el63[c], 1e-9) << c + 1;
  }
  // Below the table the first point, with no interpolation, on every call.
  for (int n = 0; n < 2; ++n) {
    double st = 0, se = 0;
    dt_xshn(1, 1, 0.05, 0.0, st, se);
    EXPECT_DOUBLE_EQ(st, std::pow(10.0, 2.837));
    EXPECT_DOUBLE_EQ(se, std::pow(10.0, 2.837));
  }
}

TEST_F(DpmHadronNucleonXs, OtherRowsFollowTheTransportCrossSections) {
  // At grid points (log10 p of the table) the values are the transport's, to the rounding of
  // the stored logarithms; antinucleons take the mean of antiproton on proton and neutron.
  const double apl[] = {-0.969, -0.497, 0.007, 0.384, 0.668, 0.949, 1.699, 2.449};
  for (double a : apl) {
    const double p = std::pow(10.0, a);
    for (int c = 0; c < 10; ++c) {
      const int ip = kChannelProj[c], it = kChannelTarg[c];
      double st, se;
      if (c == 1) {
        st = 0.5 * (shptot(2, p) + shntot(2, p));
        se = 0.5 * (shpela(2, p) + shnela(2, p));
      } else {
        st = it == 1 ? shptot(ip, p) : shntot(ip, p);
        se = it == 1 ? shpela(ip, p) : shnela(ip, p);
      }
      EXPECT_NEAR(tot(ip, it, p) / st, 1.0, 3e-4) << "channel " << c + 1 << " p " << p;
      EXPECT_NEAR(ela(ip, it, p) / se, 1.0, 3e-4) << "channel " << c + 1 << " p " << p;
    }
  }
}

TEST_F(DpmHadronNucleonXs, ChannelsOfEveryKindOfProjectile) {
  const double p = 2.0;
  // Isospin partners share channels; neutral kaons average K+ and K- on the nucleon.
  EXPECT_DOUBLE_EQ(tot(8, 8, p), tot(1, 1, p));
  EXPECT_DOUBLE_EQ(tot(8, 1, p), tot(1, 8, p));
  EXPECT_DOUBLE_EQ(tot(2, 8, p), tot(2, 1, p));
  EXPECT_DOUBLE_EQ(tot(14, 8, p), tot(13, 1, p));
  EXPECT_NEAR(tot(12, 1, p), std::sqrt(tot(15, 1, p) * tot(16, 1, p)), 1e-9 * tot(12, 1, p));
  EXPECT_NEAR(ela(19, 8, p), std::sqrt(ela(15, 8, p) * ela(16, 8, p)), 1e-9 * ela(19, 8, p));
  EXPECT_NEAR(tot(23, 1, p), std::sqrt(tot(13, 1, p) * tot(14, 1, p)), 1e-9 * tot(23, 1, p));
  // Beyond index 25: massive mesons as PI+, massive baryons as P, massless particles none.
  EXPECT_DOUBLE_EQ(tot(31, 1, p), tot(13, 1, p));
  EXPECT_DOUBLE_EQ(tot(53, 8, p), tot(1, 8, p));
  EXPECT_DOUBLE_EQ(tot(67, 1, p), tot(1, 1, p)); // an antibaryon counts as a baryon
  for (int ip : {3, 4, 5, 7, 10, 11, 30, 133, 135}) {
    double st = -1, se = -1;
    dt_xshn(ip, 1, p, 0.0, st, se);
    EXPECT_EQ(st, 0.0) << ip;
    EXPECT_EQ(se, 0.0) << ip;
  }
  // The momentum from the c.m. energy with the particle table's masses.
  const double m = dtpart.aam(1), e = std::sqrt(9.0 + m * m);
  const double ecm = std::sqrt(2.0 * m * m + 2.0 * m * e);
  double st = 0, se = 0;
  dt_xshn(1, 1, 0.0, ecm, st, se);
  EXPECT_NEAR(st, tot(1, 1, 3.0), 1e-9 * st);
  dt_xshn(1, 1, 0.0, 1.0, st, se); // below threshold: the lowest point
  EXPECT_DOUBLE_EQ(st, std::pow(10.0, 2.837));
}

TEST_F(DpmHadronNucleonXs, ContinuousAtTheJoinsAndRisingWithTheProtonProtonFit) {
  for (int c = 0; c < 10; ++c) {
    const int ip = kChannelProj[c], it = kChannelTarg[c];
    for (double pj : {5.0, 500.0}) {
      const double lo = pj * (1 - 1e-9), hi = pj * (1 + 1e-9);
      EXPECT_NEAR(tot(ip, it, lo) / tot(ip, it, hi), 1.0, 1e-3) << c + 1;
      // The pn and Lambda p elastic rows vanish (1e-10 mb) at 500 GeV/c.
      if (ela(ip, it, hi) > 1e-9)
        EXPECT_NEAR(ela(ip, it, lo) / ela(ip, it, hi), 1.0, 1e-3) << c + 1;
      else
        EXPECT_LT(ela(ip, it, lo), 1e-9) << c + 1;
    }
  }
  // Above 500 GeV/c every channel scales with the fitted proton-proton total (no tables).
  auto fit = [](double p) {
    double ecm = 0, st = 0, si = 0, sd = 0, b = 0;
    dt_wktxs(1, 1, ecm, p, st, si, sd, b, 1);
    return st;
  };
  for (int c = 0; c < 10; ++c) {
    const int ip = kChannelProj[c], it = kChannelTarg[c];
    EXPECT_NEAR(tot(ip, it, 5.0e4) / tot(ip, it, 500.0), fit(5.0e4) / fit(500.0), 1e-9) << c;
  }
  EXPECT_GT(tot(1, 1, 1.0e6), tot(1, 1, 1.0e4));
}

TEST_F(DpmHadronNucleonXs, TablesOfThePhotonHadronGeneratorCarryTheContinuation) {
  // Three tabulated energies; the continuation then follows the tabulated total.
  Potabl& t = potabl;
  t.isimax = 3;
  const double e[3] = {10.0, 100.0, 1000.0}, st[3] = {40.0, 50.0, 60.0}, si[3] = {32, 39, 45};
  for (int i = 1; i <= 3; ++i) {
    t.sigecm(1, i) = e[i - 1];
    t.sigtab(1, 1, i) = st[i - 1];
    t.sigtab(1, 28, i) = si[i - 1];
    t.sigtab(1, 30, i) = 1.0 * i;
    t.sigtab(1, 32, i) = 0.5 * i;
    t.sigtab(1, 39, i) = 10.0 + i;
  }
  auto table = [](double p) {
    double ecm = 0, s = 0, sine = 0, sd = 0, b = 0;
    dt_wktxs(1, 1, ecm, p, s, sine, sd, b, 0);
    return s;
  };
  EXPECT_NEAR(tot(1, 1, 5.0e4) / tot(1, 1, 500.0), table(5.0e4) / table(500.0), 1e-9);
  // Interpolation in the logarithm of the energy, clamping at both ends, warning once.
  double ecm = std::sqrt(1000.0), s = 0, sine = 0, sd = 0, b = 0;
  dt_wktxs(1, 1, ecm, 0.0, s, sine, sd, b, 0);
  EXPECT_NEAR(s, 45.0, 1e-9);
  EXPECT_NEAR(sine, 35.5, 1e-9);
  EXPECT_NEAR(sd, 2.25, 1e-9);
  EXPECT_NEAR(b, 11.5, 1e-9);
  ecm = 5.0;
  dt_wktxs(1, 1, ecm, 0.0, s, sine, sd, b, 0);
  EXPECT_EQ(s, 40.0);
  const auto lines = test::dpm_printed([&] {
    for (double en : {2000.0, 3000.0}) {
      double x = en;
      dt_wktxs(1, 1, x, 0.0, s, sine, sd, b, 0);
      EXPECT_EQ(s, 60.0);
    }
  });
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1],
            "WKTXS: warning! energy above initialization limit (   0.200E+04   0.100E+04");
}

TEST_F(DpmHadronNucleonXs, DonnachieLandshoffFitAndItsEnergy) {
  double ecm = 1.0, st = 0, si = 0, sd = -1, b = 0;
  dt_wktxs(1, 1, ecm, 0.0, st, si, sd, b, 1);
  EXPECT_NEAR(st, 77.78, 0.005);
  EXPECT_EQ(sd, 0.0);
  EXPECT_DOUBLE_EQ(b, 8.5);
  EXPECT_NEAR(st - si, st * st / (16.0 * M_PI * 8.5 * 0.38938), 1e-12);
  // ecm 0: the c.m. energy of the lab momentum, written back.
  ecm = 0.0;
  dt_wktxs(13, 8, ecm, 100.0, st, si, sd, b, 1);
  const double m1 = dtpart.aam(13), m2 = dtpart.aam(8);
  EXPECT_NEAR(ecm, std::sqrt(m1 * m1 + m2 * m2 + 2 * m2 * std::sqrt(1e4 + m1 * m1)), 1e-12);
  EXPECT_NEAR(b, 8.5 + std::log(ecm), 1e-12);
}

TEST_F(DpmHadronNucleonXs, RefusedInputStopsTheRun) {
  const struct {
    int ip, it;
    double pl, ecm;
    const char* line;
  } cases[] = {
      {0, 1, 1.0, 0.0, "DT_XSHN: cross sections not implemented for proj/target   0   1"},
      {1, 2, 1.0, 0.0, "DT_XSHN: cross sections not implemented for proj/target   1   2"},
      {1, 1, 0.0, 0.0, "DT_XSHN: invalid momentum/cm-energy     0.00000E+00    0.00000E+00"},
  };
  for (const auto& c : cases) {
    bool stopped = false;
    const auto lines = test::dpm_printed(
        [&] {
          double st, se;
          dt_xshn(c.ip, c.it, c.pl, c.ecm, st, se);
        },
        &stopped);
    EXPECT_TRUE(stopped);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), c.line);
  }
  // Tables asked for while the photon/hadron generator is not the model.
  dtmodl.mcgene = 1;
  bool stopped = false;
  const auto lines = test::dpm_printed(
      [&] {
        double ecm = 10.0, st, si, sd, b;
        dt_wktxs(1, 1, ecm, 0.0, st, si, sd, b, 0);
      },
      &stopped);
  EXPECT_TRUE(stopped);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].find_first_not_of(' '), lines[0].find('1'));
}

} // namespace
} // namespace voran
