// Charged leptons on one nucleon: kinematics, the quasi-elastic cross section, the channel
// choice, the final state in the nucleon rest frame and the stops.
#include "neutrino/lepton_nucleon.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "neutrino/neutrino_fixture.hpp"
#include "records/likncm.hpp"
#include "records/part.hpp"
#include "records/rm64cm.hpp"

namespace voran::test {
namespace {

constexpr int kMuMinus = 11, kElectron = 3, kP = 1, kN = 8;

class LeptonNucleonTest : public NeutrinoTest {
protected:
  Saved<Likncm> likncm_{likncm};
  std::string errors() {
    rt::close_all_units();
    return slurp("fort.15");
  }
};

// Momentum of a lepton of kinetic energy t.
double momentum(int k, double t) { return std::sqrt(t * (t + 2 * part.am(k))); }

TEST_F(LeptonNucleonTest, TheCrossSectionIsTheIntegralOfItsMottForm) {
  for (double t : {0.02, 0.3, 5.0}) {
    bool below = true;
    liknst(kMuMinus, kP, 1, t, momentum(kMuMinus, t), true, below);
    ASSERT_FALSE(below);
    const Likncm& k = likncm;
    const double b2 = k.betlik * k.betlik;
    auto f = [&](double q2) {
      const double x = asqlct * q2;
      return cstlik * asqlct * asqlct / b2 * (1 - b2 * q2 / k.q2mxlk) / ((1 + x) * (1 + x));
    };
    // Simpson's rule in the variable u = ln(1 + x), where the integrand is smooth.
    const double umax = std::log(1 + asqlct * k.q2mxlk);
    const int n = 20000;
    double s = 0;
    for (int i = 0; i <= n; ++i) {
      const double u = umax * i / n, q2 = (std::exp(u) - 1) / asqlct;
      const double w = (i == 0 || i == n) ? 1 : (i % 2 ? 4 : 2);
      s += w * f(q2) * std::exp(u) / asqlct;
    }
    s *= umax / n / 3;
    EXPECT_NEAR(xslept(0) / s, 1.0, 1e-9) << t;
  }
}

TEST_F(LeptonNucleonTest, TheFinalStateBalancesInTheNucleonRestFrame) {
  const double dirs[][3] = {{0, 0, 1}, {0, 0, -1}, {0.6, 0, 0.8}, {0.48, -0.6, 0.64}};
  for (const auto& t : dirs)
    for (double ek : {0.05, 1.0, 20.0}) {
      bool below = true, llprej = true;
      const double p = momentum(kMuMinus, ek);
      liknst(kMuMinus, kP, 1, ek, p, true, below); // the cross section's set-up
      lpncsc(kMuMinus, kP, ek, p, t[0], t[1], t[2], true, false, llprej);
      const Ndnicm& d = ndnicm;
      ASSERT_FALSE(llprej);
      ASSERT_EQ(d.ncdcsc, 2);
      EXPECT_EQ(d.kncdcs(1), kMuMinus);
      EXPECT_EQ(d.kncdcs(2), kP);
      const double e0 = likncm.eneilk + part.am(kP);
      EXPECT_NEAR((d.etndni(1) + d.etndni(2)) / e0, 1, 1e-10);
      for (double c : {d.pxndni(1) + d.pxndni(2) - p * t[0], d.pyndni(1) + d.pyndni(2) - p * t[1],
                       d.pzndni(1) + d.pzndni(2) - p * t[2]})
        EXPECT_NEAR(c, 0, 1e-10 * e0);
      EXPECT_NEAR(d.etndni(0), likncm.eneilk, 1e-15);
    }
  EXPECT_EQ(errors().find("Lpncsc"), std::string::npos);
}

TEST_F(LeptonNucleonTest, BackwardScatteringIsSuppressedAsInTheMottFormula) {
  bool below = true, llprej = true;
  liknst(kElectron, kP, 1, 2.0, momentum(kElectron, 2.0), true, below);
  int back = 0, ismpln = 0;
  for (int n = 0; n < 20000; ++n) {
    doqelp(ismpln, llprej);
    EXPECT_GE(likncm.q2likn, 0);
    EXPECT_LE(likncm.q2likn, likncm.q2mxlk);
    if (likncm.omcslk > 1.9) ++back;
  }
  EXPECT_LT(back, 5);
}

TEST_F(LeptonNucleonTest, ClosedAndRefusedChannels) {
  bool below = false;
  liknst(kMuMinus, kP, 1, 0.0, 0.0, true, below); // at rest: on the threshold
  EXPECT_TRUE(below);
  // A neutron gets no cross section: the choice falls to charm, below its threshold a stop with
  // an error status, above it a refused event.
  liknst(kMuMinus, kP, 1, 1.0, momentum(kMuMinus, 1.0), true, below);
  int status = 0;
  bool llprej = false;
  EXPECT_EQ(
      stop_message(
          [&] { lpncsc(kMuMinus, kN, 1.0, momentum(kMuMinus, 1.0), 0, 0, 1, true, false, llprej); },
          &status),
      " STOP:LPNCSC-CHA-BELOW-THRESHOLD");
  EXPECT_NE(status, 0);
  lpncsc(kMuMinus, kN, 50.0, momentum(kMuMinus, 50.0), 0, 0, 1, true, false, llprej);
  EXPECT_TRUE(llprej);
  EXPECT_EQ(ndnicm.ncdcsc, 0);
  stop_message([&] { liknst(kMuMinus, kP, 5, 1.0, 1.0, true, below); });
  rt::close_all_units();
  EXPECT_NE(slurp("fort.11").find(" *** Unknown lepton interaction ***"), std::string::npos);
  EXPECT_NE(slurp("fort.11").find("reason  STOP:LIKNST-UNKNOWN-LEPTON-INTERACTION"),
            std::string::npos);
}

} // namespace
} // namespace voran::test
