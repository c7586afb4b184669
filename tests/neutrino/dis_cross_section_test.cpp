#include "neutrino/dis_cross_section.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "neutrino/dis_driver.hpp"
#include "neutrino/kinematics.hpp"
#include "neutrino_fixture.hpp"
#include "numerics/quadrature.hpp"

namespace voran {
namespace {

class NuDis : public test::NeutrinoTest {
protected:
  void SetUp() override {
    NeutrinoTest::SetUp();
    nuncom.mfiprt.fill(1);
    nuncom.mfiprt(15) = nuncom.mfiprt(17) = 0;
    nuncom.ipdfid = 1;
    nuncom.pq2min = 0.4;
    nuncom.iq2exp = 2;
  }
  // d2sigma/dx dy (over G_F^2) at x, y for the channel set up.
  static double d2(double x, double y) {
    Nikncm& k = nikncm;
    k.q2nikn = 2 * k.amtnik * k.eneink * x * y;
    int bad = 0;
    nunyin(0, x, bad);
    if (bad != 0 || y < nuncom.yinmin || y > nuncom.yinmax) return 0;
    k.w2nikn = fw2nun(x);
    if (k.w2nikn < k.w2mnnk) return 0;
    double xx = x;
    nunsel(0, xx);
    nundcs(0, x);
    return nuncom.d2sdxy;
  }
};

// The charged-current cross section of muon neutrinos and antineutrinos on an isoscalar
// nucleon at 100 GeV from the leading-order densities: sigma/E near the measured 0.68 and 0.33
// (1e-38 cm^2/GeV), within the spread of leading-order densities.
TEST_F(NuDis, IsoscalarCrossSectionAt100GeV) {
  constexpr double gf = 1.1663787e-5, hbarc2 = 0.3893793721e-27; // GeV^-2, GeV^2 cm^2
  nikncm.iwrsds = 0;
  nuncom.isimid = 8; // no Cabibbo suppression: the sum over final flavours
  for (const auto& [kproj, want] : {std::pair{27, 0.68}, {28, 0.33}}) {
    double total = 0;
    for (int ktarg : {1, 8}) {
      bool lbl = true;
      niknst(kproj, ktarg, 1, 3, 100.0, true, lbl);
      auto over_x = [](double& t) {
        const double x = std::exp(t);
        auto over_y = [x](double& y) { return d2(x, y); };
        return x * flgau2(over_y, 0.0, 1.0, 1e-5, 2, 0);
      };
      total += 0.5 * flgaus(over_x, std::log(1e-6), std::log(0.99998), 1e-5, 2, 0);
    }
    const double sigma_over_e = gf * gf * total * hbarc2 / 100.0 / 1e-38;
    EXPECT_NEAR(sigma_over_e, want, 0.1 * want) << kproj;
  }
}

// The total cross-section test sums the struck and outgoing partons channel by channel (in Q^2,
// then x): it agrees with the direct integral over x and y of the Cabibbo-weighted structure
// functions; charm is a few per cent of it at 100 GeV.
TEST_F(NuDis, TotalCrossSectionTest) {
  nikncm.iwrsds = 0;
  bool lbl = true;
  niknst(27, 1, 1, 3, 100.0, true, lbl);
  double dis = 0;
  nuntcs(0, 1, dis);
  EXPECT_EQ(nuncom.isimid, 8);
  nuncom.isimid = 1;
  nuncom.mfiprt.fill(1);
  nuncom.mfiprt(15) = nuncom.mfiprt(17) = 0;
  niknst(27, 1, 1, 3, 100.0, true, lbl);
  auto over_x = [](double& t) {
    const double x = std::exp(t);
    auto over_y = [x](double& y) { return d2(x, y); };
    return x * flgau2(over_y, 0.0, 1.0, 1e-5, 2, 0);
  };
  const double direct =
      5.297376431691057 * flgaus(over_x, std::log(1e-7), std::log(0.99998), 1e-5, 2, 0);
  EXPECT_NEAR(dis / direct, 1.0, 0.01);
  niknst(27, 1, 1, 4, 100.0, true, lbl);
  double charm = 0;
  nuntcs(0, 0, charm);
  EXPECT_GT(charm / dis, 0.02);
  EXPECT_LT(charm / dis, 0.15);
}

// Propagator, the F3 sign, the x and y ranges with and without lepton mass.
TEST_F(NuDis, TermsAndLimits) {
  bool lbl = true;
  niknst(27, 1, 1, 3, 50.0, true, lbl);
  Nuncom& n = nuncom;
  n.f1nund = n.f3nund = n.f4nund = n.f5nund = 0;
  n.f2nund = 1;
  n.yinela = 0.3;
  nikncm.iwrsds = 0;
  nikncm.q2nikn = 1e-6;
  nundcs(0, 0.2);
  const double low = n.d2sdxy;
  nikncm.q2nikn = 80.41 * 80.41;
  nundcs(0, 0.2);
  EXPECT_NEAR(n.d2sdxy / low, 0.25, 1e-6);
  EXPECT_NEAR(n.d2sdxq, n.d2sdxy / (2 * nikncm.amtnik * 50.0 * 0.2), 1e-15);
  n.f2nund = 0;
  n.f3nund = 1;
  nundcs(0, 0.2);
  const double nu = n.d2sdxy;
  nikncm.isnikn = 1;
  nundcs(0, 0.2);
  EXPECT_NEAR(n.d2sdxy, -nu, 1e-15 * std::abs(nu));
  nikncm.icnikn = 2;
  int status = 0;
  stop_message([] { nundcs(0, 0.2); }, &status);
  EXPECT_NE(status, 0);
  // Massless lepton: the W^2 bound alone, y from 0 to 2E/(2E + xM).
  niknst(27, 1, 0, 3, 50.0, true, lbl);
  nikncm.q2nikn = 10;
  const double xmin = fxbjmi(0);
  EXPECT_EQ(n.xbjmin, 1e-15);
  const double m = nikncm.amtnik;
  EXPECT_NEAR(xmin, 10 / (10 + nikncm.w2mxnk - m * m), 1e-15);
  EXPECT_NEAR(fxbjma(0), 10 / (10 + nikncm.w2mnnk - m * m), 1e-15);
  int bad = 1;
  nunyin(0, 0.3, bad);
  EXPECT_EQ(bad, 0);
  EXPECT_NEAR(n.yinmin, 0.0, 1e-15);
  EXPECT_NEAR(n.yinmax, 100 / (100 + 0.3 * m), 1e-14);
  EXPECT_NEAR(fw2nun(0.3), m * m + 10 * 0.7 / 0.3, 1e-12);
  // Tau near threshold: impossible at and below the lepton-mass bound of x.
  niknst(133, 8, 1, 3, 5.0, true, lbl);
  const double ml = nikncm.amlnik, mn = nikncm.amtnik, xl = ml * ml / (2 * mn * (5.0 - ml));
  nunyin(0, xl, bad);
  EXPECT_EQ(bad, 1);
  nunyin(0, xl * 1.001, bad);
  EXPECT_EQ(bad, 0);
  EXPECT_LT(n.yparab, 0.2 * n.yparaa);
}

} // namespace
} // namespace voran
