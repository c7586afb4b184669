#include "neutrino/qe_xsec.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <utility>

#include "neutrino/kinematics.hpp"
#include "neutrino_fixture.hpp"
#include "numerics/quadrature.hpp"
#include "records/part.hpp"

namespace voran {
namespace {

using NuQeXsec = test::NeutrinoTest;

double quadrature(double (*f)(double), double a, double b) {
  auto g = [f](double& q) { return 1e11 * f(q); };
  return 1e-11 * flgaus(g, a, b, 1e-10, 2, 0);
}

// The reference value of muon neutrinos on neutrons at 2 GeV, and its quadrature.
TEST_F(NuQeXsec, ReferenceValueAndQuadrature) {
  bool lbl = true;
  niknst(27, 8, 1, 1, 2.0, true, lbl);
  ASSERT_FALSE(lbl);
  const double s = qeccin(0.01, 1.5);
  EXPECT_NEAR(1e11 * s, 0.9677, 0.00005);
  EXPECT_NEAR(quadrature(qeccds, 0.01, 1.5) / s, 1.0, 1e-6);
  EXPECT_NEAR(qencin(0.01, 1.5) * 0.94809169 / s, 1.0, 1e-14);
  EXPECT_NEAR(qencds(0.7) * 0.94809169 / qeccds(0.7), 1.0, 1e-14);
}

// The closed-form integrals agree with quadratures of dsigma/dQ^2 over the whole range, for
// every current, target and lepton flavour, with their A, B and C parts separately.
TEST_F(NuQeXsec, ClosedFormsAgreeWithQuadrature) {
  struct Case {
    int kproj, ktarg, icc;
    double e;
  };
  const Case cases[] = {{27, 8, 1, 0.3}, {27, 8, 1, 5.0},  {5, 8, 1, 1.0},    {28, 1, 1, 1.0},
                        {6, 1, 1, 20.0}, {133, 8, 1, 6.0}, {134, 1, 1, 50.0}, {27, 1, 0, 1.0},
                        {27, 8, 0, 2.0}, {28, 1, 0, 3.0},  {28, 8, 0, 0.5},   {133, 1, 0, 200.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kproj << " " << c.ktarg << " " << c.icc << " " << c.e);
    bool lbl = true;
    niknst(c.kproj, c.ktarg, c.icc, 1, c.e, true, lbl);
    ASSERT_FALSE(lbl);
    const double lo = nikncm.q2mnnk, hi = nikncm.q2mxnk;
    const auto quad = [lo, hi](double (*f)(double)) {
      auto g = [f](double& q) { return f(q); };
      return flgaus(g, lo, hi, 1e-12, 2, 0);
    };
    EXPECT_NEAR(qeaint(lo, hi) / quad(qeatrm), 1.0, 1e-8);
    EXPECT_NEAR(qebint(lo, hi) / quad(qebtrm), 1.0, 1e-8);
    EXPECT_NEAR(qecint(lo, hi) / quad(qectrm), 1.0, 1e-8);
    const double total = c.icc == 1 ? qeccin(lo, hi) : qencin(lo, hi);
    EXPECT_GT(total, 0.0);
    EXPECT_NEAR(quadrature(c.icc == 1 ? qeccds : qencds, lo, hi) / total, 1.0, 1e-7);
  }
}

// Channel cross sections: the forbidden QE channel, the channel switches, one current and one
// channel at a time, and the unknown channel.
TEST_F(NuQeXsec, ChannelCrossSections) {
  Nuinfo& ni = nuinfo;
  ni.lqelcc = ni.lqelnc = ni.lrescc = ni.lresnc = true;
  ni.ldiscc = ni.ldisnc = ni.lchacc = ni.lchanc = true;
  double sg[2] = {-1, -1};
  nixsst(27, -1, -1, -1, 2.0, true, sg);
  EXPECT_EQ(ni.sgqecc(1), 0.0); // forbidden
  EXPECT_GT(ni.sgqecc(2), 0.0);
  EXPECT_GT(ni.sgqenc(1), 0.0);
  EXPECT_GT(ni.sgqenc(2), 0.0);
  EXPECT_EQ(ni.sgrscc(2), 0.0); // no tables read
  EXPECT_DOUBLE_EQ(sg[0], ni.sgqenc(1));
  EXPECT_DOUBLE_EQ(sg[1], ni.sgqecc(2) + ni.sgqenc(2));
  bool lbl = true;
  niknst(27, 8, 1, 1, 2.0, true, lbl);
  EXPECT_NEAR(ni.sgqecc(2), 1e11 * qeccin(nikncm.q2mnnk, nikncm.q2mxnk), 1e-12);

  // NC, QE only, on the neutron: the proton entry is not written.
  sg[0] = sg[1] = -1;
  ni.sgqecc(2) = 5;
  nixsst(28, 8, 0, 1, 3.0, true, sg);
  EXPECT_EQ(sg[0], -1.0);
  EXPECT_EQ(ni.sgqecc(2), 0.0);
  EXPECT_GT(ni.sgqenc(2), 0.0);
  EXPECT_DOUBLE_EQ(sg[1], ni.sgqenc(2));
  ni.lqelnc = false;
  nixsst(28, 8, 0, 1, 3.0, true, sg);
  EXPECT_EQ(sg[1], 0.0);

  // Every switch off: zero, and the kinematics of the last set-up left alone.
  ni.lqelcc = ni.lqelnc = ni.lrescc = ni.lresnc = false;
  ni.ldiscc = ni.ldisnc = ni.lchacc = ni.lchanc = false;
  niknst(5, 8, 1, 1, 1.0, true, lbl);
  const Nikncm before = nikncm;
  nixsst(27, -1, -1, -1, 2.0, true, sg);
  EXPECT_EQ(sg[0], 0.0);
  EXPECT_EQ(sg[1], 0.0);
  EXPECT_EQ(nikncm.eneink, before.eneink);
  EXPECT_EQ(nikncm.kpnikn, before.kpnikn);
  for (int idint : {0, 6})
    EXPECT_EQ(stop_message([&] { nixsst(27, -1, -1, idint, 2.0, true, sg); }),
              " STOP:NIXSST-UNKNOWN-INTERACTION-TYPE");
}

// A neutrino with no energy in the nucleon's rest frame (an eV neutrino on a bound nucleon
// whose invariant mass with it is the nucleon mass or less) opens no channel: every cross
// section is zero, with the floating-point traps on, from either energy variable.  Just above,
// the exothermic nu_e n -> e p channel is open.
TEST_F(NuQeXsec, NoEnergyInTheNucleonFrameOpensNoChannel) {
  Nuinfo& ni = nuinfo;
  ni.lqelcc = ni.lqelnc = ni.lrescc = ni.lresnc = true;
  ni.ldiscc = ni.ldisnc = ni.lchacc = ni.lchanc = true;
  feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  // From sqrt(s): the proton mass is at or below the rest energy of either nucleon.
  const double mp = part.am(1);
  for (const auto& [entrno, lab] : {std::pair{0.0, true}, std::pair{-1e-9, true},
                                    std::pair{mp, false}, std::pair{0.5 * mp, false}}) {
    double sg[2] = {-1, -1};
    bool lbl = false;
    niknst(5, 8, 1, 1, entrno, lab, lbl);
    EXPECT_TRUE(lbl) << entrno;
    nixsst(5, -1, -1, -1, entrno, lab, sg);
    EXPECT_EQ(sg[0], 0.0) << entrno;
    EXPECT_EQ(sg[1], 0.0) << entrno;
  }
  double sg[2] = {-1, -1};
  nixsst(5, -1, -1, -1, 1e-6, true, sg);
  fedisableexcept(FE_ALL_EXCEPT);
  EXPECT_GT(ni.sgqecc(2), 0.0);
  EXPECT_EQ(ni.sgqecc(1), 0.0);
}

// An impossible current stops the term and its integral.
TEST_F(NuQeXsec, ImpossibleCurrent) {
  bool lbl = true;
  niknst(27, 8, 1, 1, 2.0, true, lbl);
  nikncm.icnikn = 2;
  EXPECT_EQ(stop_message([] { qeatrm(0.5); }), " STOP:QEATRM-ICNIKN.NE.0.NE.1");
  EXPECT_EQ(stop_message([] { qeaint(0.1, 0.5); }), " STOP:QEAINT-IMPOSSIBLE-ICNIKN");
}

} // namespace
} // namespace voran
