#include "neutrino/structure_functions.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "neutrino/kinematics.hpp"
#include "neutrino_fixture.hpp"
#include "numerics/quadrature.hpp"

namespace voran {
namespace {

class NuStructure : public test::NeutrinoTest {
protected:
  void SetUp() override {
    NeutrinoTest::SetUp();
    nuncom.mfiprt.fill(1);
    nuncom.mfiprt(15) = nuncom.mfiprt(17) = 0; // no charm in deep-inelastic events
    nuncom.ipdfid = 1;                         // GRV94 leading order
    nuncom.pq2min = 0.4;
  }
  // F2 and F3 of the channel (kproj, ktarg, current) at x, Q^2.
  static void at(int kproj, int ktarg, int icc, double x, double q2) {
    bool lbl = true;
    niknst(kproj, ktarg, icc, 3, 100.0, true, lbl);
    nikncm.q2nikn = q2;
    nunst1(0, x);
  }
  std::string stopped_listing(auto f) {
    int status = 0;
    stop_message(f, &status);
    EXPECT_NE(status, 0);
    rt::close_all_units();
    return slurp("fort.11");
  }
};

// The sum rules of the quark-parton model with the densities of the set: Gross-Llewellyn Smith
// for the isoscalar nucleon (3 valence quarks; neutrinos and antineutrinos averaged) and Adler for
// the proton (2 = 2 (N_u - N_d)), both without Cabibbo weights.
TEST_F(NuStructure, SumRules) {
  nuncom.isimid = 8;
  constexpr double q2 = 10;
  // Neutrino and antineutrino averaged: the strange sea cancels.
  auto gls = [](double& t) {
    const double x = std::exp(t);
    double f3 = 0;
    for (int kproj : {27, 28})
      for (int ktarg : {1, 8}) {
        at(kproj, ktarg, 1, x, q2);
        f3 += 0.25 * nuncom.f3nund;
      }
    return x * f3; // F3 dx = x F3 dt
  };
  EXPECT_NEAR(flgaus(gls, std::log(1e-8), std::log(0.99998), 1e-7, 2, 0), 3.0, 0.05);
  auto adler = [](double& t) {
    const double x = std::exp(t);
    at(28, 1, 1, x, q2);
    const double anti = nuncom.f2nund;
    at(27, 1, 1, x, q2);
    return anti - nuncom.f2nund; // (F2 dx / x) = F2 dt
  };
  EXPECT_NEAR(flgaus(adler, std::log(1e-8), std::log(0.99998), 1e-7, 2, 0), 2.0, 0.05);
}

// Cabibbo weights: off with isimid 8 and irdcid 5, on otherwise; the structure functions of a
// neutron exchange u and d; F1 by Callan-Gross or with the target-mass term; F5 = F2/x.
TEST_F(NuStructure, WeightsAndRelations) {
  const double x = 0.2, q2 = 8;
  nuncom.isimid = 8;
  at(27, 1, 1, x, q2);
  const double d = nuncom.pdfval(2), ub = nuncom.pdfval(4), s = nuncom.pdfval(3);
  EXPECT_NEAR(nuncom.f2nund, 2 * (d + ub + s), 1e-14);
  nuncom.isimid = 1;
  at(27, 1, 1, x, q2);
  EXPECT_NEAR(nuncom.f2nund, 2 * (0.94809169 * d + ub + 0.05190831 * s), 1e-14);
  EXPECT_NEAR(nuncom.f1nund, nuncom.f2nund / (2 * x), 1e-14);
  EXPECT_NEAR(nuncom.f5nund, nuncom.f2nund / x, 1e-14);
  EXPECT_EQ(nuncom.f4nund, 0.0);
  nuncom.irdcid = 5;
  at(27, 1, 1, x, q2);
  EXPECT_NEAR(nuncom.f2nund, 2 * (d + ub + s), 1e-14);
  nuncom.irdcid = 0;
  // Neutral current on the neutron: the proton's formula with u and d exchanged.
  at(27, 1, 0, x, q2);
  const double f2p = nuncom.f2nund;
  at(27, 8, 0, x, q2);
  const auto& p = nuncom.pdfval;
  EXPECT_NEAR(nuncom.f2nund,
              2 * (0.14320232 * (p(2) + p(5)) + 0.18465058 * (p(1) + p(3) + p(4) + p(6))), 1e-14);
  EXPECT_NE(nuncom.f2nund, f2p);
  // Target-mass form of F1, R = 0.15 up to 5 GeV^2.
  nuncom.if1cor = 1;
  for (double qq : {5.0, 5.0001}) {
    at(27, 1, 1, x, qq);
    const double m = nikncm.amtnik;
    const double r = qq <= 5 ? 0.15 : 0.0;
    EXPECT_NEAR(nuncom.f1nund, nuncom.f2nund / (2 * x) * (1 + 4 * m * m * x * x / qq) / (1 + r),
                1e-12);
  }
}

// Below the lowest Q^2 of the set: evaluated at it and scaled by sqrt(2 Q^2/(Q^2 + Q^2_min)),
// Q^2 restored (iq2exp 2); or evaluated at it and left there (iq2exp 0).
TEST_F(NuStructure, LowQSquared) {
  const double x = 0.1;
  at(27, 8, 1, x, 0.4);
  const double f2min = nuncom.f2nund, f3min = nuncom.f3nund;
  nuncom.iq2exp = 2;
  at(27, 8, 1, x, 0.1);
  const double scale = std::sqrt(2 * 0.1 / (0.1 + 0.4));
  EXPECT_NEAR(nuncom.f2nund, scale * f2min, 1e-12);
  EXPECT_NEAR(nuncom.f3nund, scale * f3min, 1e-12);
  EXPECT_EQ(nikncm.q2nikn, 0.1);
  nuncom.iq2exp = 0;
  at(27, 8, 1, x, 0.1);
  EXPECT_NEAR(nuncom.f2nund, f2min, 1e-12);
  EXPECT_EQ(nikncm.q2nikn, 0.4);
  // At and above x = 0.99999 the GRV94 sets give nothing.
  at(27, 8, 1, 0.99999, 4.0);
  EXPECT_EQ(nuncom.f2nund, 0.0);
  EXPECT_EQ(nuncom.pdfval(1), 0.0);
}

// Rescaled x, the fixed-x mode and the two-term F2.
TEST_F(NuStructure, RescalingAndFixedX) {
  for (double q2 : {0.5, 5.0, 500.0}) {
    nikncm.q2nikn = q2;
    const double x0 = 0.624 / 1.735;
    EXPECT_NEAR(fxtnun(x0), x0, 1e-15);
    EXPECT_GT(fxtnun(0.2), 0.2);
    EXPECT_LT(fxtnun(0.6), 0.6);
    EXPECT_LT(fxnnun(0.5), 0.5);
  }
  nuncom.isimid = 3;
  nuncom.xbfixd = 0.25;
  double x = 0.7;
  bool lbl = true;
  niknst(27, 8, 1, 3, 100.0, true, lbl);
  nikncm.q2nikn = 3;
  nunst1(0, x);
  EXPECT_EQ(x, 0.25);
  EXPECT_EQ(nuncom.xbjpur, 0.25);
  nuncom.ixcorr = 1;
  x = 0.7;
  nunst1(0, x);
  EXPECT_NEAR(x, fxnnun(0.25), 1e-15);
  double q2 = 0;
  nikncm.q2nikn = 2.5;
  const double f2 = fdlp94(0.01, q2);
  EXPECT_EQ(q2, 2.5);
  EXPECT_EQ(nuncom.f2nund, f2);
  EXPECT_NEAR(f2,
              27 * (0.324 * std::pow(0.01, -0.0808) * std::pow(2.5 / 2.86, 1.0808) +
                    0.098 * std::pow(0.01, 0.4525) * std::pow(2.5 / 3.35, 0.5475)),
              1e-12);
}

// Faults stop the run naming the routine.
TEST_F(NuStructure, Faults) {
  double x = 0.2;
  bool lbl = true;
  niknst(27, 1, 1, 3, 100.0, true, lbl);
  nikncm.q2nikn = 4;
  nuncom.ipdfid = 9;
  EXPECT_NE(stopped_listing([&] { nunst1(0, x); }).find("Not available yet, IPDFID"),
            std::string::npos);
  nuncom.ipdfid = 1;
  nuncom.mfiprt(15) = 1;
  EXPECT_NE(stopped_listing([&] { nunst1(0, x); }).find("c not allowed in DIS"), std::string::npos);
  nuncom.mfiprt(15) = 0;
  nuncom.if1cor = 2;
  EXPECT_NE(stopped_listing([&] { nunst1(0, x); }).find("IXCORR=2 not implemented yet"),
            std::string::npos);
  nuncom.if1cor = 0;
  nikncm.icnikn = 3;
  EXPECT_NE(stopped_listing([&] { nunst1(0, x); }).find("Not NC or CC interaction, ICNIKN"),
            std::string::npos);
}

} // namespace
} // namespace voran
