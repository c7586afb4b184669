// In-medium cross sections of cascade particles: the stops of the codes without cross
// sections, nucleon values from the in-medium elastic and free inelastic ones, photons without
// cross section, the kaon warnings, the pion channels with their absorption fractions, and the
// deuteron break-up.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "cascade/deuteron_stripping.hpp"
#include "cascade/entry_services.hpp"
#include "cascade/nn_inmedium.hpp"
#include "cascade/pion_medium_xsec.hpp"
#include "cascade_fixture.hpp"
#include "records/global.hpp"

namespace voran::test {
namespace {

class MediumXsec : public CascadeFixture {
protected:
  Saved<Global> gl_{global};
  double rp[3] = {0.08, 0.07, 0.02}, rn[3] = {0.09, 0.08, 0.03};
  void prepare_slot() {
    currpt.iptcur = 2;
    nuclev.nacnuc(1, 2) = 6;
    nuclev.nacnuc(2, 2) = 6;
    nucflg.lftcac = false;
    nucge2.ekecon = 0.1;
  }
};

TEST_F(MediumXsec, CodesWithoutCrossSectionsStop) {
  prepare_slot();
  const char* text[] = {"SIGFER-KP",       "SIGFER-ALPHA", "SIGFER-3-HE",          "SIGFER-TRITON",
                        "SIGFER-DEUTERON", "SIGFER-ION",   "SIGFER-OPTICAL-PHOTON"};
  for (int kp = -7; kp <= -1; ++kp) {
    std::string err;
    EXPECT_NE(stop_status([&] { sigfer(kp, 0.1, 0.4, false, rp, rn, 1, 2, false, false); }, err),
              0);
    EXPECT_NE(err.find(text[kp + 7]), std::string::npos) << kp << err;
  }
}

TEST_F(MediumXsec, PlainModeNucleonsPhotonsAndPions) {
  prepare_slot();
  const double e = 0.5, p = std::sqrt(e * (e + 2 * part.am(1)));
  sigfer(1, e, p, false, rp, rn, 1, 2, false, false);
  const double rhop = 0.5 * (rp[0] + rp[1]), rhon = 0.5 * (rn[0] + rn[1]);
  EXPECT_DOUBLE_EQ(nucge3.sigmpr(1), sgnnim(1, 1, e, p, rhop, rhon, false));
  EXPECT_DOUBLE_EQ(nucge3.sigmpr(3), sppine(e));
  EXPECT_DOUBLE_EQ(nucge3.sigmnu(3), spnine(e));
  EXPECT_DOUBLE_EQ(nucge2.sigmap, 0.1 * (nucge3.sigmpr(1) + nucge3.sigmpr(3)));
  EXPECT_DOUBLE_EQ(nucge2.sigman, 0.1 * (nucge3.sigmnu(1) + nucge3.sigmnu(3)));
  EXPECT_EQ(nucge2.fexnuc(1), 1.0);
  // Photons have no cross section in either mode.
  for (bool lf : {false, true}) {
    sigfer(7, 0.3, 0.3, lf, rp, rn, 1, 2, false, false);
    EXPECT_EQ(nucge2.sigmap, 0.0);
    EXPECT_EQ(nucge2.sigman, 0.0);
    EXPECT_EQ(nucge3.sigmpr(3), 0.0);
  }
  // A pi+ near the resonance: channels add up to the total, the absorption table is a
  // cumulative distribution ending at 1.
  const double tp = 0.18, pp = std::sqrt(tp * (tp + 2 * part.am(13)));
  sigfer(13, tp, pp, false, rp, rn, 1, 2, false, false);
  double sum = 0;
  for (int k = 1; k <= 6; ++k) sum += nucge3.sigmpr(k);
  EXPECT_NEAR(nucge2.sigmap, 0.1 * sum, 1e-12 * sum);
  EXPECT_GT(nucge3.sigmpr(4), 0.0);
}

TEST_F(MediumXsec, BoundModeNucleonsAndSafetyFactors) {
  prepare_slot();
  nucgeo.itncmx(2) = 1;
  nucgeo.ekfbim(2) = 0.03;
  nucgeo.pfrbim(2) = std::sqrt(0.03 * (0.03 + 2 * 0.93827231));
  nucge2.vprbim = 0.04;
  nucge3.kprin = 1;
  struct Case {
    double eke;
    bool channels;
  };
  // The window starts between 0.04 GeV and the pion threshold: totals only; below 0.04 GeV the
  // elastic channels carry the low-energy values.
  for (const Case c : {Case{0.15, false}, Case{0.01, true}}) {
    const double p = std::sqrt(c.eke * (c.eke + 2 * part.am(1)));
    sigfer(1, c.eke, p, true, rp, rn, 1, 2, false, false);
    EXPECT_GT(nucge2.sigmap, 0.0);
    EXPECT_GT(nucge2.sigman, 0.0);
    EXPECT_EQ(nucge3.sigmpr(1) > 0, c.channels) << c.eke;
    EXPECT_EQ(nucge3.sigmpr(3), 0.0);
    EXPECT_GE(nucge2.fexnuc(1), 1.0);
    EXPECT_NEAR(nucge2.ekewll, c.eke + 0.04, 1e-15);
    if (c.channels) {
      EXPECT_NEAR(nucge2.sigmap, 0.1 * nucge3.sigmpr(1) * nucge2.fexnuc(1), 1e-12);
      EXPECT_NEAR(nucge2.sigman, 0.1 * nucge3.sigmnu(1) * nucge2.fexnuc(2), 1e-12);
    }
  }
}

TEST_F(MediumXsec, PionChannelsAndAbsorptionFractions) {
  prepare_slot();
  for (int ip : {13, 14, 23}) {
    for (double t : {0.05, 0.15, 0.3, 0.6}) {
      const double p = std::sqrt(t * (t + 2 * part.am(ip)));
      double ch[6];
      const double tot = pinusg(ip, 1, p, t, 0.1, 0.08, 0.09, 0.085, ch, 0.03, 0.025, false);
      EXPECT_NEAR(tot, ch[0] + ch[1] + ch[2] + ch[3], 1e-12 * tot);
      double prev = 0;
      for (int k = 1; k <= 4; ++k)
        for (int m = 1; m <= 2; ++m) {
          EXPECT_GE(cmpisg.sgabsr(1, m, k), prev - 1e-15);
          prev = cmpisg.sgabsr(1, m, k);
        }
      if (ch[3] > 0) { EXPECT_NEAR(prev, 1.0, 1e-12) << ip << " " << t; }
      // At zero density: the free sum, and the absorption table untouched.
      cmpisg.sgabsr(1, 1, 1) = -5;
      double fr[6], fr2[6];
      const double free = pinusg(ip, 1, p, t, 0.1, 0, 0, 0.085, fr, 0.03, 0.025, false);
      const double free2 = pincsg(ip, 1, p, std::log(p), fr2);
      EXPECT_NEAR(free, free2, 1e-12 * free2) << ip << " " << t;
      EXPECT_EQ(cmpisg.sgabsr(1, 1, 1), -5);
    }
  }
  // No nucleon of the kind left: nothing.
  nuclev.nacnuc(1, 2) = 0;
  double ch[6] = {1, 1, 1, 1, 1, 1};
  EXPECT_EQ(pinusg(13, 1, 0.3, 0.2, 0.1, 0.08, 0.09, 0.085, ch, 0.03, 0.025, false), 0.0);
  for (double v : ch) EXPECT_EQ(v, 0.0);
}

TEST_F(MediumXsec, KaonWarningsOnTheErrorUnitOnly) {
  sigfer_reset(); // the twenty warnings of a run are not used up by earlier tests
  prepare_slot();
  global.lvoran = true;
  for (int n = 0; n < 15; ++n) {
    sigfer(15, std::sqrt(1.6 * 1.6 + part.am(15) * part.am(15)) - part.am(15), 1.6, false, rp, rn,
           1, 2, false, false);
    EXPECT_GT(nucge2.sigmap, 0.0);
    sigfer(16, std::sqrt(1.9 * 1.9 + part.am(16) * part.am(16)) - part.am(16), 1.9, false, rp, rn,
           1, 2, false, false);
  }
  rt::close_all_units();
  const std::string err = slurp("fort.15"), out = slurp("fort.11");
  int kaon = 0, kbar = 0;
  std::istringstream in(err);
  for (std::string line; std::getline(in, line);) {
    kaon += line.find(" *** Kaon: P_min > 1.5 GeV/c: ") != std::string::npos;
    kbar += line.find(" *** Kbar: P_min > 1.8 GeV/c: ") != std::string::npos;
  }
  EXPECT_EQ(kaon + kbar, 20);
  EXPECT_GE(kbar, 1);
  EXPECT_EQ(out.find("P_min"), std::string::npos);
}

TEST(DeuteronMomentum, FollowsItsDistribution) {
  // x = p/p0 has density (4/pi) x^2/(1+x^2)^2: chi^2 over bins of equal probability.
  const int n = 40000, nb = 10;
  int count[nb] = {};
  // F(x) = (2/pi)(atan x - x/(1+x^2)).
  auto cdf = [](double x) { return 2 / M_PI * (std::atan(x) - x / (1 + x * x)); };
  for (int k = 0; k < n; ++k) {
    const double x = pincmp(0.00222455, 0.9389) / std::sqrt(0.00222455 * 0.9389);
    const int b = std::min(nb - 1, static_cast<int>(cdf(x) * nb));
    ++count[b];
  }
  double chi2 = 0;
  for (int c : count) chi2 += (c - n / nb) * (c - n / nb) / double(n / nb);
  EXPECT_LT(chi2, 27.9); // 9 degrees of freedom, 0.1 %
}

} // namespace
} // namespace voran::test
