// Real and virtual photons in the Glauber calculation, with scripted photon-nucleon inputs: a
// single nucleon gives back the vector-dominance sum of its fluctuations, a heavy nucleus
// shadows them, the shadowing fades when the coherence length becomes short, and the
// point-like part adds without shadowing.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "dpm/glauber.hpp"
#include "hadronic/hadron_nucleon.hpp"
#include "numerics/random.hpp"
#include "photon_standins.hpp"
#include "records/dtglgp.hpp"
#include "records/dtglxs.hpp"
#include "records/dtpart.hpp"
#include "records/dtvdmp.hpp"

namespace voran {
namespace {

class DpmPhotonGlauber : public ::testing::Test {
protected:
  void SetUp() override {
    dtglgp = Dtglgp();
    dtglxs = Dtglxs();
    dtglam = Dtglam();
    dtmodl = Dtmodl();
    dtdiha = Dtdiha();
    dtvdmp = Dtvdmp();
    dtvdmp.ishad(1) = dtvdmp.ishad(2) = dtvdmp.ishad(3) = 1;
    dt_xsglau_reset_cache();
    photon_script = PhotonScript();
    photon_script.sigvp = 60.0;
    fl64in(1111, 2222, 0, 0);
  }
  static double tot(int slot = 1) { return dtglxs.xstot(1, 1, slot); }
};

// The flux-weighted sum of the fluctuations of a photon of virtuality q2 at s on one nucleon
// (mb), by the trapezoidal rule in ln(M^2 + Q^2) on a fine grid.
double vdm_sum(double s, double q2, double x, double sigvp) {
  const double amlo2 = std::pow(3.0 * dtpart.aam(13), 2);
  const double amhi2 = std::pow(std::sqrt(s) - 0.938, 2);
  const double ylo = std::log(amlo2 + q2), yhi = std::log(amhi2 + q2);
  constexpr int n = 20000;
  double sum = 0;
  for (int k = 0; k <= n; ++k) {
    const double y = ylo + (yhi - ylo) * k / n;
    const double m2 = std::exp(y) - q2;
    const double r = m2 < 16.0 ? 2.0 : (m2 < 121.0 ? 10.0 / 3.0 : 11.0 / 3.0);
    const double flux = (1.0 / 137.0) / (3.0 * std::numbers::pi * (1.0 - x)) * r * m2 / (m2 + q2);
    const double sig = sigvp / (m2 + q2 + 2.0); // mb
    sum += (k == 0 || k == n ? 0.5 : 1.0) * flux * sig * (yhi - ylo) / n;
  }
  return sum;
}

TEST_F(DpmPhotonGlauber, OneNucleonGivesTheVectorDominanceSum) {
  dtglgp.jstatb = 4;
  dt_xsglau(1, 1, 7, 0.0, 0.0, 50.0, 1, 1, -1);
  EXPECT_EQ(photon_script.sigvp_calls, 1);
  EXPECT_EQ(photon_script.poilik_calls, 1);
  EXPECT_EQ(photon_script.poilik_mode, 1);
  EXPECT_EQ(dtglxs.q2, 0.0001);
  EXPECT_EQ(dtglam.rash(1), 0.0);
  EXPECT_DOUBLE_EQ(dtglam.bmax(1), 2.0 * 1.12);
  EXPECT_EQ(dtglam.rosh, 0.1);
  const double s = 2500.0, q2 = 0.0001, x = q2 / (s + q2 - 0.879844);
  const double expect = vdm_sum(s, q2, x, photon_script.sigvp);
  // The step of the quark-charge factor at 4 and 11 GeV makes the 16-point rule differ from
  // the fine sum by a few per cent; the ring sum adds a little more.
  EXPECT_NEAR(tot(), expect, 0.06 * expect);
  EXPECT_GT(tot(), 0.0);
  EXPECT_EQ(dtglxs.xsqep(1, 1, 1), 0.0);
  // The slope is that of the last (heaviest) fluctuation: between those of the mass limits.
  auto slope = [s, q2](double m2) {
    return 2.0 *
           (2.0 + dtpart.aam(32) * dtpart.aam(32) / (m2 + q2) + 0.25 * std::log(s / (m2 + q2)));
  };
  EXPECT_GT(dtglxs.bslope, slope(std::pow(std::sqrt(s) - 0.938, 2)));
  EXPECT_LT(dtglxs.bslope, slope(std::pow(3.0 * dtpart.aam(13), 2)));
}

TEST_F(DpmPhotonGlauber, HeavyNucleusShadowsAndShortCoherenceLengthsDoNot) {
  dtglgp.jstatb = 30;
  dt_xsglau(1, 1, 7, 0.0, 0.0, 100.0, 1, 1, -1);
  const double proton = tot();
  dt_xsglau(1, 208, 7, 0.0, 0.0, 100.0, 1, 1, -2);
  const double lead = tot(2);
  EXPECT_LT(lead, 0.95 * 208 * proton) << "a real photon on lead is shadowed";
  EXPECT_GT(lead, 0.5 * 208 * proton);
  // The production distribution of a photon stops below 1 only by the point-like share.
  EXPECT_NEAR(dtglam.bsite(1, 1, 2, dtglam.nsiteb), 1.0, 1e-9);
  // At Q^2 = 20 GeV^2 and a low energy the fluctuations live for about a nucleon distance:
  // the target nucleons fall into short groups along the beam that do not shadow each other,
  // and the nucleus is nearly transparent.
  dt_xsglau(1, 1, 7, 0.0, 20.0, 8.0, 1, 1, -1);
  const double p_short = tot();
  fl64in(3333, 4444, 0, 0);
  dt_xsglau(1, 208, 7, 0.0, 20.0, 8.0, 1, 1, -3);
  const double r_short = tot(3) / (208 * p_short);
  EXPECT_GT(r_short, lead / (208 * proton));
  EXPECT_GT(r_short, 0.9);
  // Without the coherence length all nucleons form one group: on the same configurations the
  // shadowing comes back.
  dtvdmp.ishad(3) = 0;
  fl64in(3333, 4444, 0, 0);
  dt_xsglau(1, 208, 7, 0.0, 20.0, 8.0, 1, 1, -4);
  EXPECT_LT(tot(4) / (208 * p_short), r_short - 0.02);
}

TEST_F(DpmPhotonGlauber, PointLikePartAddsPerNucleonWithoutGlauberTerms) {
  dtglgp.jstatb = 100;
  photon_script.rpnt = 1.0;
  dt_xsglau(1, 12, 7, 0.0, 0.0, 50.0, 1, 1, -1);
  EXPECT_EQ(dtglxs.xsela(1, 1, 1), 0.0);
  EXPECT_EQ(dtglxs.xspro(1, 1, 1), 0.0);
  EXPECT_EQ(dtglxs.xetot(1, 1, 1), 0.0);
  const double s = 2500.0, q2 = 0.0001, x = q2 / (s + q2 - 0.879844);
  const double per_nucleon = vdm_sum(s, q2, x, photon_script.sigvp);
  EXPECT_NEAR(tot(), 12 * per_nucleon, 0.06 * 12 * per_nucleon);
  const double unshadowed = tot();
  // Half point-like: the shadowed hadronic half plus the unshadowed other half.
  photon_script.rpnt = 0.5;
  dt_xsglau(1, 12, 7, 0.0, 0.0, 50.0, 1, 1, -1);
  const double half = tot();
  EXPECT_GT(half, 0.5 * unshadowed);
  EXPECT_LT(half, unshadowed);
  EXPECT_LT(dtglam.bsite(1, 1, 1, dtglam.nsiteb), 1.0);
}

} // namespace
} // namespace voran
