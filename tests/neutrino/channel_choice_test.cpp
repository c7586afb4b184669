// One neutrino-nucleon interaction: the channel choice, the frame of the final state, the lepton
// polarisation, the conservation check, and the Delta(1232) event.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "neutrino/channel_choice.hpp"
#include "neutrino/final_states.hpp"
#include "neutrino/kinematics.hpp"
#include "neutrino/neutrino_fixture.hpp"
#include "neutrino/resonance.hpp"
#include "records/auxpar.hpp"
#include "records/part.hpp"
#include "records/rm64cm.hpp"

namespace voran::test {
namespace {

constexpr int kNumu = 27, kAntiNumu = 28, kP = 1, kN = 8;

class ChannelChoiceTest : public NeutrinoTest {
protected:
  void SetUp() override {
    NeutrinoTest::SetUp();
    nuncsc_state = {};
    nikncm.lnuxok = false;
    nikncm.lnurok = true;
    resini();
  }
  void TearDown() override {
    nuncsc_state = {};
    NeutrinoTest::TearDown();
  }
  // Channel cross sections of one target, in the order QE-CC, QE-NC, RES-CC, ..., CHA-NC.
  static void set_channels(int it, const std::array<double, 8>& v) {
    Nuinfo& u = nuinfo;
    const std::array a{&u.sgqecc, &u.sgqenc, &u.sgrscc, &u.sgrsnc,
                       &u.sgdscc, &u.sgdsnc, &u.sgchcc, &u.sgchnc};
    for (int c = 0; c < 8; ++c) (*a[c])(it) = v[c];
  }
  // The next uniform number, left to be drawn.
  static double peek() {
    const Rm64cm s = rm64cm;
    const double r = flrndm();
    rm64cm = s;
    return r;
  }
  std::string errors() {
    rt::close_all_units();
    return slurp("fort.15");
  }
  Saved<Cmsres> cmsres_{cmsres};
};

TEST_F(ChannelChoiceTest, ARandomNumberOnARunningSumTakesTheNextChannel) {
  while (peek() < 0.5) flrndm(); // 1 - r is then exact, and r + (1 - r) is 1
  const double r = peek();
  set_channels(2, {r, 1 - r, 0, 0, 0, 0, 0, 0});
  nuncsc(kNumu, kN, 2.0, 0, 0, 1, true, true);
  EXPECT_EQ(nikncm.idnikn, 1);
  EXPECT_EQ(nikncm.icnikn, 0); // not the QE-CC channel whose running sum equals r
  // A channel of zero weight is never chosen; all weights zero leave charm by neutral current,
  // whose threshold then decides.
  set_channels(2, {0, 0, 0, 0, 0, 0, 0, 0});
  int status = 0;
  EXPECT_EQ(stop_message([] { nuncsc(kNumu, kN, 1.0, 0, 0, 1, true, true); }, &status),
            " STOP:NUNCSC-CHA-NC-BELOW-THRESHOLD");
  EXPECT_NE(status, 0);
}

TEST_F(ChannelChoiceTest, ANeutrinoAlongMinusZFlipsOnlyTheZComponents) {
  set_channels(1, {1, 0, 0, 0, 0, 0, 0, 0}); // antineutrino QE-CC on the proton
  const Rm64cm s = rm64cm;
  const double rs = std::sqrt(part.am(kP) * (part.am(kP) + 2 * 3.0));
  nuncsc(kAntiNumu, kP, rs, 0, 0, 1, false, true);
  const Ndnicm up = ndnicm;
  rm64cm = s;
  nuncsc(kAntiNumu, kP, rs, 0, 0, -1, false, true);
  ASSERT_EQ(ndnicm.ncdcsc, 2);
  for (int i = 1; i <= 2; ++i) {
    EXPECT_EQ(ndnicm.pxndni(i), up.pxndni(i));
    EXPECT_EQ(ndnicm.pyndni(i), up.pyndni(i));
    EXPECT_EQ(ndnicm.pzndni(i), -up.pzndni(i));
    EXPECT_EQ(ndnicm.etndni(i), up.etndni(i));
  }
  // Along +z the centre-of-mass state is the generator's own: lepton and nucleon back to back.
  EXPECT_EQ(up.pzndni(1), -up.pzndni(2));
}

TEST_F(ChannelChoiceTest, QuasiElasticChargedCurrentInTheNucleonFrame) {
  set_channels(2, {1, 0, 0, 0, 0, 0, 0, 0});
  for (int n = 0; n < 200; ++n) {
    nuncsc(kNumu, kN, 2.0, 0, 0, 1, true, true);
    const Ndnicm& d = ndnicm;
    ASSERT_EQ(d.ncdcsc, 2);
    EXPECT_EQ(d.etndni(0), 2.0);
    EXPECT_EQ(d.pxndni(0), 0.0);
    EXPECT_EQ(d.pyndni(0), 0.0);
    EXPECT_EQ(d.pzndni(0), 2.0);
    EXPECT_EQ(part.kptoip(d.kncdcs(1)), 11);
    // The rest-frame polarisation vector of the muon.
    const double e = d.etndni(1), m = d.amndni(1);
    double s2 = 0;
    const double p[3] = {d.pxndni(1), d.pyndni(1), d.pzndni(1)};
    for (int i = 0; i < 3; ++i) {
      const double si = d.pollpt(i + 1) - p[i] * d.po0lpt / (e + m);
      s2 += si * si;
    }
    EXPECT_LE(std::sqrt(s2), 1 + 1e-12);
    EXPECT_GT(s2, 0.0);
  }
}

TEST_F(ChannelChoiceTest, NeutralCurrentLeavesNoPolarisation) {
  set_channels(1, {0, 1, 0, 0, 0, 0, 0, 0});
  nuncsc(kNumu, kP, 2.0, 0.6, 0, 0.8, true, true);
  EXPECT_EQ(nikncm.icnikn, 0);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(ndnicm.pollpt(i), 0.0);
  EXPECT_EQ(ndnicm.po0lpt, 0.0);
  EXPECT_EQ(ndnicm.polprl, 0.0);
}

TEST_F(ChannelChoiceTest, BalancedEventsWriteNothingAndAnEnergyLossWritesFourLines) {
  nuinfo.lqelcc = nuinfo.lqelnc = true;
  for (bool lab : {true, false})
    for (int n = 0; n < 50; ++n) {
      const double e = lab ? 10.0 : std::sqrt(part.am(kN) * (part.am(kN) + 20.0));
      nuncsc(kNumu, kN, e, 0.36, 0.48, 0.8, lab, false);
      ASSERT_EQ(ndnicm.ncdcsc, 2);
    }
  EXPECT_EQ(errors().find("Nuncsc"), std::string::npos);
  // The last event's sums with 1 MeV removed from the final state.
  const Ndnicm& d = ndnicm;
  double se = -(10.0 + part.am(kN)), sx = -10 * 0.36, sy = -10 * 0.48, sz = -10 * 0.8;
  nuncsc(kNumu, kN, 10.0, 0.36, 0.48, 0.8, true, false);
  for (int i = 1; i <= d.ncdcsc; ++i) {
    se += d.etndni(i);
    sx += d.pxndni(i);
    sy += d.pyndni(i);
    sz += d.pzndni(i);
  }
  const double emin = 1e-10 * (part.am(kN) + 10), pmin = 1e-10 * std::max(nikncm.umnikn, 10.0);
  nuncsc_check(kNumu, kN, se, sx, sy, sz, 0, 0, emin, pmin);
  EXPECT_EQ(errors().find("Nuncsc"), std::string::npos);
  nuncsc_check(kNumu, kN, se - 0.001, sx, sy, sz, 0, 0, emin, pmin);
  const std::string text = errors();
  const auto at = text.find(" *** Nuncsc: failure!!!: NCDCSC, KPROJ, KTARG, UMNIKN: ");
  ASSERT_NE(at, std::string::npos);
  const std::string tail = text.substr(at);
  EXPECT_NE(tail.find("ICCHCK, IBCHCK: "), std::string::npos);
  EXPECT_NE(tail.find("PXCHCK, PYCHCK, PZCHCK: "), std::string::npos);
  EXPECT_NE(tail.find("ETCHCK: "), std::string::npos);
}

TEST_F(ChannelChoiceTest, TheDeltaChargeFollowsTheChannel) {
  struct Case {
    int kproj, ktarg, cc, delta;
  };
  const Case cases[] = {{kNumu, kP, 1, 53},     {kNumu, kN, 1, 54},    {kAntiNumu, kP, 1, 55},
                        {kAntiNumu, kN, 1, 56}, {kNumu, kP, 0, 54},    {kNumu, kN, 0, 55},
                        {kAntiNumu, kP, 0, 54}, {kAntiNumu, kN, 0, 55}};
  for (const Case& c : cases) {
    bool lbl = true;
    niknst(c.kproj, c.ktarg, c.cc, 2, 3.0, true, lbl);
    ASSERT_FALSE(lbl);
    int ismpln = 0;
    dorsnc(ismpln);
    const Ndnicm& d = ndnicm;
    ASSERT_EQ(d.ncdcsc, 2);
    EXPECT_EQ(d.kncdcs(2), c.delta) << c.kproj << " " << c.ktarg << " " << c.cc;
    const double p1 = std::hypot(d.pxndni(1), d.pyndni(1), d.pzndni(1));
    EXPECT_NEAR(p1, nikncm.pcmonk, 1e-12);
    EXPECT_EQ(d.pxndni(2), -d.pxndni(1));
    EXPECT_EQ(d.pzndni(2), -d.pzndni(1));
    EXPECT_NEAR(d.etndni(1) + d.etndni(2), nikncm.umnikn, 1e-12);
    EXPECT_EQ(d.amndni(2), nikncm.ambnik);
  }
}

TEST_F(ChannelChoiceTest, WithoutAnyDeepInelasticGeneratorTheQuasiElasticSubstituteStands) {
  // A charged-current antineutrino event on a neutron becomes neutral-current quasi-elastic.
  nikncm.lnunok = false;
  bool lbl = true;
  niknst(kAntiNumu, kN, 1, 3, 5.0, true, lbl);
  ASSERT_FALSE(lbl);
  ndnicm.ncdcsc = 0;
  int ismpln = 0;
  dodsnc(ismpln);
  ASSERT_EQ(ndnicm.ncdcsc, 2);
  EXPECT_EQ(nikncm.icnikn, 0);
  EXPECT_EQ(ndnicm.kncdcs(1), kAntiNumu);
  EXPECT_EQ(ndnicm.kncdcs(2), kN);
  // An attached generator switched on without one behind the hooks gives no event.
  nikncm.lnuxok = true;
  niknst(kNumu, kP, 1, 3, 12.0, true, lbl);
  dodsnc(ismpln);
  EXPECT_EQ(ndnicm.ncdcsc, 0);
}

} // namespace
} // namespace voran::test
