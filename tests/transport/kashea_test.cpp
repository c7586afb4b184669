// The heavy-ion loop kashea and its delta rays (delths, delthr) on the slab geometry of the
// stepping tests, with the stopping-power tables built as at START and the recording scoring
// dispatch.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "records/fheavy.hpp"
#include "records/ltclcm.hpp"
#include "records/qvzstk.hpp"
#include "records/rsnccm.hpp"
#include "records/trackr.hpp"
#include "records/wydswt.hpp"
#include "runtime/io.hpp"
#include "support/scoring_recorder.hpp"
#include "transport/heavy_ion_delta_rays.hpp"
#include "transport/stepping_support.hpp"
#include "transport/transport_services.hpp"

namespace voran {
namespace {

using test::ScoringCall;

class KasheaTest : public test::SteppingTest {
protected:
  static constexpr int kCarbonKind = 7;
  static constexpr double kCarbonMass = 11.174863; // 12 u less six electrons, GeV

  void SetUp() override {
    SteppingTest::SetUp();
    qvzstk.npqvza = qvzstk.nparma = qvzstk.nstmax = 0;
    fheavy.icheav(kCarbonKind) = 6;
    fheavy.ibheav(kCarbonKind) = 12;
    fheavy.amnhea(kCarbonKind) = kCarbonMass;
    wydswt.lwydon = false;
    test::clear_scoring_calls();
  }

  // One fragment of kind k, kinetic energy t and weight w along +z (or -z).
  static void fragment(int k, double t, double w, double dir = 1.0) {
    Fheavy& f = fheavy;
    f.npheav = 1;
    f.kheavy(1) = k;
    f.tkheav(1) = t;
    f.pheavy(1) = std::sqrt(t * (t + 2 * f.amnhea(k)));
    f.cxheav(1) = f.cyheav(1) = 0;
    f.czheav(1) = dir;
    f.wheavy(1) = w;
    f.agheav(1) = 0;
  }

  // Sum of the amounts of the recorded calls of an entry with caller code icall.
  static double sum_of(std::string_view entry, int icall) {
    double s = 0;
    for (const ScoringCall& c : test::scoring_calls_of(entry, icall)) s += c.amount;
    return s;
  }

  // Kinetic energy times weight of the electrons on the main stack.
  static double stacked_electrons() {
    double s = 0;
    for (int k = 1; k <= qvzstk.npqvza; ++k) {
      EXPECT_EQ(qvzstk.iloqvz(k), 3);
      s += qvzstk.tkeqvz(k) * qvzstk.wtqvz(k);
    }
    return s;
  }

private:
  test::Saved<Fheavy> fheavy_{fheavy};
  test::Saved<Qvzstk> qvzstk_{qvzstk};
  test::Saved<Trackr> trackr_{trackr};
  test::Saved<Ltclcm> ltclcm_{ltclcm};
  test::Saved<Rsnccm> rsnccm_{rsnccm};
  test::Saved<Wydswt> wydswt_{wydswt};
};

TEST_F(KasheaTest, NoFragmentOnlyClearsTheRadioactiveFlag) {
  fheavy.npheav = 0;
  trackr.ktrack = 3;
  trackr.atrack = 1.5e-9;
  trackr.ihspnt = 7;
  cmmdnr.ddnear = 2.5;
  const Trackr before = trackr;
  kashea(3, 1, 0.0, 0.0, 0.0, 0.0, 1.0, false);
  EXPECT_EQ(trackr.ktrack, 0);
  EXPECT_EQ(trackr.atrack, before.atrack);
  EXPECT_EQ(trackr.ihspnt, 7);
  EXPECT_EQ(cmmdnr.ddnear, 2.5);
  EXPECT_TRUE(test::scoring_calls().empty());
}

TEST_F(KasheaTest, CarbonFragmentStopsWithItsEnergyAllAccountedFor) {
  // A 1.2 GeV carbon fragment of weight 2 stops in iron with explicit delta rays above 0.1 MeV:
  // the energy handed to scoring along its steps (10131) and of the delta rays deposited on the
  // spot (10132), plus the delta rays on the stack, is its kinetic energy times its weight.
  dpdxcm.ldelta(kIron) = true;
  dpdxcm.t0dpdx(kIron) = 1e-4;
  stopping_tables();
  flgsco.lrnstp = flgsco.lntchr = true;
  fragment(kCarbonKind, 1.2, 2.0);
  trackr.atrack = 3e-9;
  trackr.ihspnt = 5;
  trackr.wscrng = 0.25;
  trackr.cmtrck = 7.0;
  ltclcm.mlattc = 0;
  resnuc.ibres = 27;
  resnuc.icres = 13;
  sgtbcm.lkaon0 = true;
  kashea(kTarget, 1, 3e-9, 0.5, 0.0, 0.0, 1.0, false);

  const double dep = sum_of("geoden", 10131) + sum_of("geoden", 10132);
  const double deltas = stacked_electrons();
  EXPECT_GT(qvzstk.npqvza, 0);
  EXPECT_GT(deltas, 0.0);
  EXPECT_NEAR(dep + deltas, 1.2 * 2.0, 1e-9);
  // Each delta ray left one charge on the spot.
  EXPECT_NEAR(sum_of("geochr", 10011), 2.0 * qvzstk.npqvza, 1e-12);
  // The history ends with the residual nucleus and the charge of the ion.
  const auto rsn = test::scoring_calls_of("georsn", 11000);
  ASSERT_EQ(rsn.size(), 1u);
  EXPECT_EQ(rsn[0].ij, -kCarbonKind);
  EXPECT_EQ(rsn[0].amount, 2.0);
  const auto chr = test::scoring_calls_of("geochr", 11000);
  ASSERT_EQ(chr.size(), 1u);
  EXPECT_EQ(chr[0].amount, 6 * 2.0);
  EXPECT_EQ(test::scoring_calls().back().entry, "geochr");
  // It ranged out within iron, well short of the second slab.
  EXPECT_GT(rsn[0].z, 1.0);
  EXPECT_LT(rsn[0].z, 5.0);
  // The caller's records are as they were.
  EXPECT_EQ(fheavy.npheav, 0);
  EXPECT_EQ(trackr.atrack, 3e-9);
  EXPECT_EQ(trackr.ihspnt, 5);
  EXPECT_EQ(trackr.wscrng, 0.25);
  EXPECT_EQ(trackr.cmtrck, 7.0);
  EXPECT_EQ(cmmdnr.ddnear, 0.5);
  EXPECT_EQ(resnuc.ibres, 27);
  EXPECT_EQ(resnuc.icres, 13);
  EXPECT_TRUE(sgtbcm.lkaon0);
  EXPECT_EQ(trackr.ktrack, 0);
}

TEST_F(KasheaTest, InVacuumAFragmentTakesItsWholeBudgetAndKeepsItsEnergy) {
  // Backwards from z = -50 in the vacuum with steps of at most 7 cm, until the world's edge at
  // z = -100: every step is the budget (or the rest to the edge) at the energy of the start,
  // and the escape carries the whole kinetic energy.
  max_step(kVacuum, 7.0);
  flgsco.ltrflx = true;
  fragment(6, 0.4, 1.0, -1.0);
  kashea(kVacuum, 1, 0.0, 0.0, 0.0, 0.0, -50.0, false);
  const auto trk = test::scoring_calls_of("geotrk", 10120);
  ASSERT_EQ(trk.size(), 8u);
  for (std::size_t i = 0; i + 1 < trk.size(); ++i) {
    EXPECT_NEAR(trk[i].amount, 7.0, 1e-9);
    EXPECT_EQ(trk[i].energy, 0.4);
  }
  EXPECT_NEAR(trk.back().amount, 1.0, 1e-9);
  const auto esc = test::scoring_calls_of("geoden", 10701);
  ASSERT_EQ(esc.size(), 1u);
  EXPECT_EQ(esc[0].amount, 0.4);
  EXPECT_NEAR(sumcou.edpsco(5, 1), 0.4, 1e-15);
}

TEST_F(KasheaTest, AgeGrowsByTheFlightTimeInVacuum) {
  // A time cut-off just after 3 cm of flight kills the fragment after its first step of 5 cm:
  // its age then is 5 E / (p c), just past the cut-off.
  max_step(kVacuum, 5.0);
  fragment(6, 0.4, 1.0, -1.0);
  const double e = 0.4 + paprop.am(-6);
  const double p = fheavy.pheavy(1);
  cmtime.tctffp(-6) = 3.0 * e / (p * kClight);
  kashea(kVacuum, 1, 0.0, 0.0, 0.0, 0.0, -50.0, false);
  EXPECT_NEAR(sumcou.edpsco(9, 1), 0.4, 1e-15);
  EXPECT_TRUE(test::scoring_calls_of("geotrk", 10120).empty());
}

TEST_F(KasheaTest, LihcllStopsTheRun) {
  fragment(6, 0.4, 1.0);
  EXPECT_THROW(kashea(kTarget, 1, 0.0, 0.0, 0.0, 0.0, 1.0, true), rt::Stop);
}

// ---- delths and delthr --------------------------------------------------------------------------

TEST_F(KasheaTest, SlowIonsMakeNoDeltaRays) {
  // 1 MeV per nucleon: Tmax is about 2 keV, below a threshold of 0.1 MeV.
  dpdxcm.t0dpdx(kIron) = 1e-4;
  fragment(kCarbonKind, 0.012, 1.0);
  EXPECT_EQ(delths(kCarbonKind, 0.012, fheavy.pheavy(1), kIron), 1e-30);
  double t = 0.012, p = fheavy.pheavy(1), u = 0, v = 0, w = 1;
  bool lovflw = true, lrejec = false;
  resnuc.ichbln = 5;
  // Above the thinning by the effective charge the refusal comes from Tmax; the thinning draws
  // first, so try until a refusal of the Tmax kind is certain: all outcomes must leave the ion.
  for (int i = 0; i < 20; ++i) {
    delthr(kCarbonKind, t, p, 0, 0, 0, u, v, w, 1.0, 0.0, 0.0, kIron, kTarget, 0, 1, lovflw,
           lrejec);
    EXPECT_TRUE(lrejec);
    EXPECT_EQ(resnuc.ichbln, 0);
    EXPECT_EQ(t, 0.012);
    EXPECT_EQ(w, 1.0);
  }
  EXPECT_EQ(qvzstk.npqvza, 0);
}

TEST_F(KasheaTest, SpinParityOfTheFragmentEntersTheCrossSection) {
  // At the same velocity, the spin term (Tmax - T0)/(2E^2) is present for half-integer spins:
  // helium-3 (kind 5) from its particle code, a 13C fragment from its odd mass number.
  dpdxcm.t0dpdx(kIron) = 1e-4;
  const double eta = 0.6;
  const auto sigma_over_z2_pattern = [&](int k) {
    const double m = fheavy.amnhea(k);
    const double p = eta * m;
    const double t = std::sqrt(p * p + m * m) - m;
    const double z = fheavy.icheav(k);
    const double e = m + t, b2 = (p / e) * (p / e), me = paprop.am(3);
    const double tmax = 2 * p * p / (m * m / me + 2 * e + me), t0 = 1e-4;
    const int mm = dpdxcm.maltmt(kIron) > 0 ? dpdxcm.maltmt(kIron) : kIron;
    const double kk = z * z * dpdxcm.d0dpdx(mm) * qvzmat.rho(mm) / b2;
    const double base = kk * ((1 / t0 - 1 / tmax) - b2 / tmax * std::log(tmax / t0));
    const double spin = kk * (tmax - t0) / (2 * e * e);
    return std::pair{delths(k, t, p, kIron) - base, spin};
  };
  fheavy.amnhea(5) = 2.808391;
  fheavy.amnhea(6) = paprop.am(-6);
  fheavy.amnhea(8) = 12.109482;
  fheavy.icheav(8) = 6;
  fheavy.ibheav(8) = 13;
  ASSERT_EQ(paprop.jspinp(-5) % 2, 1);
  ASSERT_EQ(paprop.jspinp(-6) % 2, 0);
  for (int k : {5, 8}) {
    const auto [extra, spin] = sigma_over_z2_pattern(k);
    EXPECT_GT(spin, 0.0);
    EXPECT_NEAR(extra, spin, 1e-4 * spin) << k;
  }
  for (int k : {6, kCarbonKind}) {
    const auto [extra, spin] = sigma_over_z2_pattern(k);
    EXPECT_NEAR(extra, 0.0, 1e-4 * spin) << k;
  }
}

TEST_F(KasheaTest, DelthrStacksHalfNearTheTopAndNoneAboveIt) {
  // An alpha particle (no effective-charge thinning below 1.8756 GeV) of 1 GeV in iron.
  dpdxcm.t0dpdx(kIron) = 1e-4;
  const double t0 = 1.0, m = paprop.am(-6);
  fheavy.amnhea(6) = m;
  const double p0 = std::sqrt(t0 * (t0 + 2 * m));
  const auto one = [&](int ntop, bool& lovflw) {
    qvzstk.npqvza = ntop;
    double t = t0, p = p0, u = 0, v = 0, w = 1;
    bool lrejec = true;
    delthr(6, t, p, 0, 0, 0, u, v, w, 1.0, 0.0, 0.0, kIron, kTarget, 0, 1, lovflw, lrejec);
    EXPECT_FALSE(lrejec);
    EXPECT_LT(t, t0);
    EXPECT_NEAR(u * u + v * v + w * w, 1.0, 1e-14);
    return qvzstk.npqvza > ntop;
  };
  const int before = delthr_overflow_count();
  int nstack = 0;
  const int n = 400;
  bool lovflw = false;
  for (int i = 0; i < n; ++i) {
    const bool pushed = one(39749, lovflw);
    EXPECT_EQ(pushed, !lovflw);
    nstack += pushed;
  }
  EXPECT_NEAR(nstack / double(n), 0.5, 4 * std::sqrt(0.25 / n));
  for (int i = 0; i < 20; ++i) {
    EXPECT_FALSE(one(39750, lovflw));
    EXPECT_TRUE(lovflw);
  }
  // The overflow is reported on the listing and the error unit the first 10 times of the run.
  const int lines = std::min(10, std::max(0, 10 - before));
  const auto count = [](const std::string& s) {
    int k = 0;
    for (std::size_t i = s.find("**** Delthr: stack overflow ****"); i != std::string::npos;
         i = s.find("**** Delthr: stack overflow ****", i + 1))
      ++k;
    return k;
  };
  EXPECT_EQ(count(text_of(11)), lines);
  EXPECT_EQ(count(text_of(15)), lines);
  qvzstk.npqvza = 0;
}

} // namespace
} // namespace voran
