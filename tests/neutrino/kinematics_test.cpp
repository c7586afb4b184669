#include "neutrino/kinematics.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "neutrino_fixture.hpp"
#include "records/part.hpp"

namespace voran {
namespace {

using NuKinematics = test::NeutrinoTest;

struct Channel {
  int kproj, ktarg, icc, idint;
  double e;
};

// The same channel from the laboratory energy and from sqrt(s) gives the same limits, and the
// limits are those of Q^2 = 2 p_i (E_l -+ p_o) - m_l^2 and of W between the lightest system
// and sqrt(s) - m_l (CC) or sqrt(s) (NC).
TEST_F(NuKinematics, LimitsFromEitherEnergyAndTheirDefinition) {
  const Channel cases[] = {{27, 8, 1, 1, 2.0}, {28, 1, 1, 1, 0.5},   {133, 8, 1, 1, 10.0},
                           {5, 1, 1, 2, 1.0},  {134, 8, 1, 3, 20.0}, {27, 1, 0, 1, 1.0},
                           {6, 8, 0, 2, 3.0},  {28, 1, 1, 4, 50.0},  {27, 8, 1, 3, 1e4},
                           {5, 8, 1, 1, 300.0}};
  for (const Channel& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.kproj << " " << c.ktarg << " " << c.icc << " " << c.idint << " " << c.e);
    bool lbl = true;
    niknst(c.kproj, c.ktarg, c.icc, c.idint, c.e, true, lbl);
    ASSERT_FALSE(lbl);
    const Nikncm lab = nikncm;
    const double m = part.am(c.ktarg);
    niknst(c.kproj, c.ktarg, c.icc, c.idint, std::sqrt(m * m + 2 * m * c.e), false, lbl);
    ASSERT_FALSE(lbl);
    EXPECT_NEAR(nikncm.eneink, c.e, 1e-12 * c.e);
    EXPECT_NEAR(nikncm.q2mnnk, lab.q2mnnk, 1e-9 * lab.q2mxnk);
    EXPECT_NEAR(nikncm.q2mxnk, lab.q2mxnk, 1e-10 * lab.q2mxnk);
    EXPECT_NEAR(nikncm.w2mxnk, lab.w2mxnk, 1e-10 * lab.w2mxnk);
    // Definitions, in long double.
    const long double el = lab.ecmlnk, po = lab.pcmonk, pi = lab.pcmink, ml = lab.amlnik;
    const long double qmin = 2 * pi * (el - po) - ml * ml, qmax = 2 * pi * (el + po) - ml * ml;
    EXPECT_NEAR(lab.q2mnnk, static_cast<double>(qmin), 1e-9 * std::abs(lab.q2mxnk) + 1e-15);
    EXPECT_NEAR(lab.q2mxnk, static_cast<double>(qmax), 1e-10 * lab.q2mxnk);
    EXPECT_NEAR(lab.ecmlnk, (lab.umnksq - lab.ambnik * lab.ambnik + ml * ml) / (2 * lab.umnikn),
                1e-12 * lab.ecmlnk);
    const double w2top = c.idint == 1 ? lab.ambnik * lab.ambnik
                         : c.icc == 0 ? lab.umnksq
                                      : (lab.umnikn - lab.amlnik) * (lab.umnikn - lab.amlnik);
    EXPECT_DOUBLE_EQ(lab.w2mxnk, w2top);
    EXPECT_DOUBLE_EQ(lab.w2mnnk, lab.ambnik * lab.ambnik);
  }
}

// Outgoing lepton and lightest hadronic system by projectile, target and channel.
TEST_F(NuKinematics, OutgoingParticles) {
  struct Case {
    int kproj, ktarg, icc, idint, klnikn, kbnikn, isnikn;
    double mb;
  };
  const auto& am = part.am;
  const Case cases[] = {
      {27, 8, 1, 1, 11, 1, -1, am(1)},
      {28, 1, 1, 1, 10, 8, 1, am(8)},
      {5, 1, 1, 2, 3, 1, -1, am(1) + am(13) + 0.02},
      {6, 8, 1, 3, 4, 8, 1, am(8) + am(14) + 0.02},
      {133, 8, 1, 4, 132, 1, -1, am(137) + am(23) + 0.06},
      {134, 1, 1, 4, 131, 8, 1, am(8) + am(119) + 0.06},
      {28, 8, 1, 4, 10, 8, 1, am(8) + am(118) + 0.06},
      {27, 1, 0, 1, 27, 1, -1, am(1)},
      {28, 8, 0, 4, 28, 8, 1, am(8) + am(130) + 0.02},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kproj << " " << c.ktarg << " " << c.idint);
    bool lbl = true;
    niknst(c.kproj, c.ktarg, c.icc, c.idint, 100.0, true, lbl);
    EXPECT_FALSE(lbl);
    EXPECT_EQ(nikncm.klnikn, c.klnikn);
    EXPECT_EQ(nikncm.kbnikn, c.kbnikn);
    EXPECT_EQ(nikncm.isnikn, c.isnikn);
    EXPECT_DOUBLE_EQ(nikncm.ambnik, c.mb);
    EXPECT_DOUBLE_EQ(nikncm.amlnik, am(c.klnikn) * (c.icc != 0));
  }
}

// CC quasi-elastic scattering of a neutrino on a proton or an antineutrino on a neutron is
// forbidden at every energy; a tau neutrino below threshold leaves the previous limits.
TEST_F(NuKinematics, ForbiddenAndBelowThreshold) {
  for (double e : {0.1, 2.0, 1e4}) {
    bool lbl = false;
    niknst(27, 1, 1, 1, e, true, lbl);
    EXPECT_TRUE(lbl);
    EXPECT_EQ(nikncm.umnikn, 0.0);
    lbl = false;
    niknst(28, 8, 1, 1, e, true, lbl);
    EXPECT_TRUE(lbl);
    EXPECT_EQ(nikncm.umnikn, 0.0);
  }
  bool lbl = true;
  niknst(27, 8, 1, 1, 2.0, true, lbl);
  ASSERT_FALSE(lbl);
  const double q2mx = nikncm.q2mxnk;
  niknst(133, 8, 1, 1, 3.0, true, lbl); // threshold about 3.45 GeV
  EXPECT_TRUE(lbl);
  EXPECT_EQ(nikncm.q2mxnk, q2mx);
  niknst(133, 8, 1, 1, 3.5, true, lbl);
  EXPECT_FALSE(lbl);
}

// A massive projectile and other faults stop the run with their messages.
TEST_F(NuKinematics, Stops) {
  bool lbl = false;
  int status = 0;
  EXPECT_EQ(stop_message([&] { niknst(43, 8, 1, 1, 2.0, true, lbl); }, &status),
            " STOP:NINKST-NON-ZERO-NEUTRINO-MASS");
  EXPECT_NE(status, 0);
  EXPECT_EQ(stop_message([&] { niknst(27, 8, 1, 7, 2.0, true, lbl); }),
            " STOP:NIKNST-UNKNOWN-NEUTRINO-INTERACTION");
  EXPECT_EQ(stop_message([&] { niknst(30, 8, 1, 1, 2.0, true, lbl); }),
            " STOP:NIKNST-NOT-A-NEUTRINO");
  EXPECT_EQ(stop_message([&] { niknst(30, 8, 0, 1, 2.0, true, lbl); }),
            " STOP:NIKNST-NOT-A-NEUTRINO");
}

} // namespace
} // namespace voran
