// Energy loss of electrons and positrons from the shower tables: the stopping power at one
// energy and its lower end, the path over which a loss happens, the mean stopping power over a
// step, the end of the tables, and energies below the lowest node.
#include "emshower/electron_eloss.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "emshower/shower_lookup.hpp"
#include "input/checks_support.hpp"
#include "numerics/random.hpp"
#include "records/alldlt.hpp"
#include "records/blnkcm.hpp"
#include "records/dpdxcm.hpp"
#include "records/eleinp.hpp"
#include "records/flgsco.hpp"
#include "records/iounit.hpp"
#include "records/usplc.hpp"
#include "records/wydmat.hpp"
#include "records/wydswt.hpp"
#include "records/wydthr.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

constexpr double kMe = 0.51099906;

// Shower medium 1 on a grid of ten nodes per e-fold from 10 keV (node 0) up to node 150;
// the tables of each kind are filled by the tests through fill().
class ElectronEloss : public ::testing::Test {
protected:
  static constexpr int kN = 150;
  static constexpr long kBase = 20000;
  static constexpr double kE0 = 0.01;
  void SetUp() override {
    eleinp.eke1(1) = 10;
    eleinp.eke0(1) = -10 * std::log(kE0);
    eleinp.ekrat(1) = std::exp(0.1);
    wydmat.mxtbek(1) = kN;
    // Production threshold at node 3: the lower end of the tables is node 1.
    wydthr.eepmin(1) = kMe + energy(3);
    int k = 0;
    for (auto* p : {&eleinp.ieddxt, &eleinp.ipddxt, &eleinp.iednxt, &eleinp.ipdnxt, &eleinp.iedrxt,
                    &eleinp.ipdrxt, &eleinp.iedpxt, &eleinp.ipdpxt, &eleinp.iesigt, &eleinp.ipsigt,
                    &eleinp.ieinst, &eleinp.ipinst})
      (*p)(1) = static_cast<int>(kBase + (kN + 1) * k++);
    fill(eleinp.ieddxt(1), [](double e) { return 2.0 + 1.0 / e; });
    fill(eleinp.ipddxt(1), [](double e) { return 1.8 + 1.0 / e; });
    fill(eleinp.iednxt(1), [](double) { return 1e-3; });
    fill(eleinp.ipdnxt(1), [](double) { return 3e-3; });
    fill(eleinp.iedrxt(1), [](double) { return 2e-4; });
    fill(eleinp.ipdrxt(1), [](double) { return 6e-4; });
    fill(eleinp.iedpxt(1), [](double) { return 5e-6; });
    fill(eleinp.ipdpxt(1), [](double) { return 7e-6; });
    wydaux.srhemi = wydaux.srhemo = 1;
    test::drain(iounit::lunout);
    test::drain(iounit::lunerr);
  }
  static double energy(int j) { return kE0 * std::exp(0.1 * j); }
  static double lnode(int j) { return 0.1 * j + std::log(kE0); }
  static int bin(double e) { return static_cast<int>(10 * std::log(e) + eleinp.eke0(1)); }
  // Table at ptr: value f(E) at each node.
  static void fill(long ptr, const std::function<double(double)>& f) {
    for (int j = 0; j <= kN; ++j) blnkcm.dset(ptr + j, f(energy(j)));
  }
  test::Saved<Eleinp> ele_{eleinp};
  test::Saved<Wydmat> mat_{wydmat};
  test::Saved<Wydthr> thr_{wydthr};
  test::Saved<Wydaux> aux_{wydaux};
};

TEST_F(ElectronEloss, StoppingPowerAtOneEnergyAndTheLowerEndOfTheTables) {
  const double elow = energy(1);
  struct Case {
    int iwyd;
    double e;
    bool cut;
    double expect; // table value at the energy used (exact at nodes)
  };
  const Case cases[] = {
      {-1, energy(40), false, 2.0 + 1.0 / energy(40)},
      {1, energy(40), false, 1.8 + 1.0 / energy(40)},
      {-1, 0.5 * elow, true, 2.0 + 1.0 / elow},
      {1, elow * (1 - 1e-9), true, 1.8 + 1.0 / elow},
      {-1, -1.0, true, 2.0 + 1.0 / elow},
      {-1, std::nan(""), true, 2.0 + 1.0 / elow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.iwyd << " " << c.e);
    bool lcutff = !c.cut;
    double nc = -1, nr = -1, dp = -1;
    const double s = epdedx(c.iwyd, 1, c.e, true, true, true, lcutff, nc, nr, dp);
    EXPECT_EQ(lcutff, c.cut);
    EXPECT_NEAR(s, c.expect, 1e-9 * c.expect);
    // The electron's non-ionising tables for both charges.
    EXPECT_DOUBLE_EQ(nc, 1e-3);
    EXPECT_DOUBLE_EQ(nr, 2e-4);
    EXPECT_DOUBLE_EQ(dp, 5e-6);
  }
  // Just above the lower end: not cut. Switches off: no non-ionising values.
  bool lcutff = true;
  double nc = -1, nr = -1, dp = -1;
  epdedx(1, 1, elow * (1 + 1e-12), false, false, false, lcutff, nc, nr, dp);
  EXPECT_FALSE(lcutff);
  EXPECT_EQ(nc, 0.0);
  EXPECT_EQ(nr, 0.0);
  EXPECT_EQ(dp, 0.0);
}

// The stopping power the sub-steps of the continuous loss take from cells linear in the energy
// against the look-up in ln E: over the whole grid, from just above the lower end to just below
// the top node, at every node (the joints of the law in ln E) and on both sides of it, at the
// cell ends, for both charges and for a table written anew at the same place.
TEST_F(ElectronEloss, StoppingPowerByEnergyFollowsTheLookUpOverTheWholeGrid) {
  std::vector<double> es;
  const double lo = energy(1) * (1 + 1e-12), hi = energy(kN) * (1 - 1e-12);
  for (int k = 0; k <= 20000; ++k) es.push_back(lo * std::pow(hi / lo, k / 20000.0));
  for (int j = 1; j <= kN; ++j)
    for (double f : {1 - 1e-3, 1 - 1e-13, 1.0, 1 + 1e-13, 1 + 1e-3}) {
      const double e = energy(j) * f;
      if (e > lo && e < hi) es.push_back(e);
      // The ends of the cell of e (1/512 of an octave) and their neighbours.
      const auto b = std::bit_cast<std::uint64_t>(e) >> 43 << 43;
      for (std::uint64_t w : {b - 1, b, b + 1, b + (std::uint64_t{1} << 43) - 1})
        if (std::bit_cast<double>(w) > lo && std::bit_cast<double>(w) < hi)
          es.push_back(std::bit_cast<double>(w));
    }
  struct Law {
    int iwyd;
    double c, a; // S = c + a/E at the nodes
  };
  // The electron's table written anew at the same place after its first law.
  const Law laws[] = {{-1, 2.0, 1.0}, {1, 1.8, 1.0}, {-1, 3.0, 0.25}};
  for (const Law& l : laws) {
    SCOPED_TRACE(testing::Message() << l.iwyd << " " << l.c << " " << l.a);
    fill(l.iwyd < 0 ? eleinp.ieddxt(1) : eleinp.ipddxt(1), [&](double e) { return l.c + l.a / e; });
    double worst = 0;
    for (double e : es) {
      bool cut = true, cut0 = true;
      double nc, nr, dp;
      const double s = epdedx_by_energy(l.iwyd, 1, e, cut);
      const double s0 = epdedx(l.iwyd, 1, e, false, false, false, cut0, nc, nr, dp);
      EXPECT_FALSE(cut);
      worst = std::max(worst, std::fabs(s - s0) / s0);
    }
    // h^2/8 with h = ln(1 + 1/512), |dln S/dln E| < 1 for these laws.
    EXPECT_LT(worst, 4.8e-7);
  }
  // At and below the lower end: the look-up at the lower end itself, cut.
  for (double e : {energy(1) * (1 - 1e-9), 0.5 * energy(1), -1.0}) {
    bool cut = false, cut0 = false;
    double nc, nr, dp;
    EXPECT_EQ(epdedx_by_energy(-1, 1, e, cut),
              epdedx(-1, 1, e, false, false, false, cut0, nc, nr, dp));
    EXPECT_TRUE(cut);
  }
}

TEST_F(ElectronEloss, PathOfALossFollowsTheInverseStoppingPower) {
  // S(E) = 2 + 1/E: the path that loses E0 - E1 is the integral of dE/S, to the accuracy of the
  // grid (ten nodes per e-fold).
  const auto exact = [](double ea, double eb) {
    const auto prim = [](double e) { return e / 2 - std::log(2 * e + 1) / 4; };
    return prim(ea) - prim(eb);
  };
  struct Case {
    double e, de;
  };
  const Case cases[] = {{5.0, 0.01}, {5.0, 2.0}, {5.0, 4.9}, {0.3, 0.25}, {100.0, 99.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.e << " " << c.de);
    const double s0 = 2.0 + 1.0 / c.e;
    const double t = fededx(bin(c.e), 1, c.e, s0, c.de, 1.0);
    EXPECT_NEAR(t, exact(c.e, c.e - c.de), 2e-3 * t);
    // An ionisation density twice the nominal halves the path.
    EXPECT_NEAR(fededx(bin(c.e), 1, c.e, 2 * s0, c.de, 2.0), t / 2, 1e-12 * t);
  }
  EXPECT_EQ(test::drain(iounit::lunout), "");
  // Equal stopping powers at the ends of the bin: the loss over the stopping power.
  fill(eleinp.ieddxt(1), [](double) { return 3.0; });
  const double e = 1.5 * energy(60);
  EXPECT_DOUBLE_EQ(fededx(bin(e), 1, e, 3.0, 1e-4, 1.0), 1e-4 / 3.0);
  // Positrons read their own table.
  fill(eleinp.ipddxt(1), [](double) { return 1.5; });
  EXPECT_DOUBLE_EQ(fpdedx(bin(e), 1, e, 1.5, 1e-4, 1.0), 1e-4 / 1.5);
}

TEST_F(ElectronEloss, LossBeyondTheTableIsReportedAndExtrapolated) {
  fill(eleinp.ieddxt(1), [](double) { return 3.0; });
  const double e = energy(20) * 1.01;
  // Everything down to 10 keV below node 1: the constant law carries on.
  const double t = fededx(bin(e), 1, e, 3.0, e - 0.001, 1.0);
  EXPECT_NEAR(t, (e - 0.001) / 3.0, 1e-12);
  // List-directed records begin with a blank.
  const std::string head = "  ** FEDEDX: EKE, LELKE, DELTAE, ERESID";
  const std::string out = test::drain(iounit::lunout);
  EXPECT_EQ(out.rfind(head, 0), 0u) << out;
  EXPECT_EQ(out, test::drain(iounit::lunerr));
  // A rising law in the lowest bin is extrapolated with its own slope: more loss per cm.
  fill(eleinp.ieddxt(1), [](double e) { return 2.0 + 1.0 / e; });
  const double s0 = 2.0 + 1.0 / e;
  const double t2 = fededx(bin(e), 1, e, s0, e - 0.001, 1.0);
  EXPECT_EQ(test::drain(iounit::lunout).rfind(head, 0), 0u);
  const double to1 = fededx(bin(e), 1, e, s0, e - energy(1) * (1 + 1e-9), 1.0);
  EXPECT_EQ(test::drain(iounit::lunout), "");
  EXPECT_GT(t2, to1);
  EXPECT_LT(t2 - to1, (energy(1) - 0.001) / (2.0 + 1.0 / energy(1)));
}

TEST_F(ElectronEloss, EnergyBelowTheLowestNodeCarriesOnTheLowestBin) {
  // S linear in path across the lowest bin, carried on from the particle's own stopping power.
  const double e = 0.5 * energy(1);
  const double s1 = 2.0 + 1.0 / energy(1), s2 = 2.0 + 1.0 / energy(2);
  const double k = (s1 - s2) * (s1 + s2) / (2 * (energy(2) - energy(1)));
  const double s0 = 2.0 + 1.0 / e, de = 0.5 * e;
  const double t = fededx(bin(e), 1, e, s0, de, 1.0);
  EXPECT_LT(bin(e), 1);
  EXPECT_NEAR(t, (std::sqrt(s0 * s0 + 2 * k * de) - s0) / k, 1e-12 * t);
  const std::string out = test::drain(iounit::lunout);
  EXPECT_EQ(out.rfind("  ** FEDEDX: EKE, LELKE, DELTAE, ERESID", 0), 0u) << out;
}

TEST_F(ElectronEloss, MeanStoppingPowerOverAStep) {
  // 10 % change of the stopping power at the end of the step: the mean of the two ends;
  // just above: the integration along the grid, here exact for S constant below the start.
  fill(eleinp.ieddxt(1), [](double) { return 11.0; });
  fill(eleinp.ipddxt(1), [](double) { return 11.0; });
  wydaux.eke = 5.0;
  wydaux.tustep = 0.02;
  const bool on[2] = {false, true};
  for (int iesgn : {-1, 1}) {
    for (bool sw : on) {
      SCOPED_TRACE(testing::Message() << iesgn << " " << sw);
      double dn = 2e-3, dr = 4e-4, dd = 1e-5;
      const double s = fdedxm(1, iesgn, bin(5.0), sw, sw, sw, 10.0, dn, dr, dd);
      EXPECT_EQ(s, 10.5);
      const double tn = iesgn < 0 ? 1e-3 : 3e-3, tr = iesgn < 0 ? 2e-4 : 6e-4;
      const double td = iesgn < 0 ? 5e-6 : 7e-6;
      EXPECT_DOUBLE_EQ(dn, sw ? (2e-3 + tn) / 2 : 0.0);
      EXPECT_DOUBLE_EQ(dr, sw ? (4e-4 + tr) / 2 : 0.0);
      EXPECT_DOUBLE_EQ(dd, sw ? (1e-5 + td) / 2 : 0.0);
    }
  }
  // Just above 10 %: the first bin goes from S = 10 at eke to 11 at its node; the rest at 11.
  const double dedx0 = 10.0 - 1e-9;
  double dn = 0, dr = 0, dd = 0;
  const double s = fdedxm(1, -1, bin(5.0), false, false, false, dedx0, dn, dr, dd);
  const double ej = energy(bin(5.0));
  const double tbin = (5.0 - ej) * (1 / dedx0 + 1 / 11.0) / 2;
  ASSERT_LT(tbin, 0.02);
  const double ekenew = ej - 11.0 * (0.02 - tbin);
  EXPECT_NEAR(s, (5.0 - ekenew) / 0.02, 1e-9);
  EXPECT_NE(s, (dedx0 + 11.0) / 2);
}

TEST_F(ElectronEloss, MeanStoppingPowerFollowsTheTableOverLongSteps) {
  // S(E) = 2 + 1/E from 5 MeV over paths that lose up to 90 % of the energy.
  const auto prim = [](double e) { return e / 2 - std::log(2 * e + 1) / 4; };
  for (double t : {0.5, 1.5, 1.8}) {
    SCOPED_TRACE(t);
    wydaux.eke = 5.0;
    wydaux.tustep = t;
    double dn = 0, dr = 0, dd = 0;
    const double s = fdedxm(1, -1, bin(5.0), false, false, false, 2.2, dn, dr, dd);
    const double eend = 5.0 - s * t;
    EXPECT_NEAR(prim(5.0) - prim(eend), t, 2e-3 * t);
  }
}

TEST_F(ElectronEloss, StepPastTheTableOrBelowZeroIsExtrapolatedWithoutTrap) {
  feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  wydaux.eke = energy(5) * 1.02;
  wydaux.tustep = 10.0; // far more than the range
  wydaux.tstep = 3.0;
  double dn = 0, dr = 0, dd = 0;
  const double s0 = 2.0 + 1.0 / wydaux.eke;
  const double s = fdedxm(1, -1, bin(wydaux.eke), false, false, false, s0, dn, dr, dd);
  EXPECT_GT(s * 10.0, wydaux.eke);
  EXPECT_EQ(test::drain(iounit::lunout).rfind("  *** Fdedxm e- ???? ***  EKE ", 0), 0u);
  const std::string err = test::drain(iounit::lunerr);
  EXPECT_EQ(err.rfind("  *** Fdedxm e- ???? ***  EKE,LELKE,LELKEN,ELELKE ", 0), 0u) << err;
  EXPECT_NE(err.find("\n  MEDIUM,TSTEP,TUSTEP,FEDEDX 1 3.0 10.0 "), std::string::npos) << err;
  // Below node 1: no table path left, the lowest bin's law carried on.
  wydaux.eke = 0.5 * energy(1);
  const double sp =
      fdedxm(1, 1, bin(wydaux.eke), true, false, false, 1.8 + 2 / energy(1), dn, dr, dd);
  EXPECT_GT(sp, 1.8 + 2 / energy(1));
  EXPECT_DOUBLE_EQ(dn, 1.5e-3); // mean of 0 and the positron table at node 1
  EXPECT_EQ(test::drain(iounit::lunout).rfind("  *** Fdedxm e+ ???? ***  EKE ", 0), 0u);
  EXPECT_NE(test::drain(iounit::lunerr).find("  MEDIUM,TSTEP,TUSTEP,FPDEDX 1 3.0 10.0 0.0"),
            std::string::npos);
  fedisableexcept(FE_ALL_EXCEPT);
}

// Majorant of the discrete cross section over a step (fictitious collisions), on tables where
// the stopping power changes little: S = 3 + 0.01/E.
class DiscreteStep : public ElectronEloss {
protected:
  void SetUp() override {
    ElectronEloss::SetUp();
    fill(eleinp.ieddxt(1), [](double e) { return 3.0 + 0.01 / e; });
    fill(eleinp.ipddxt(1), [](double e) { return 3.0 + 0.01 / e; });
  }
  static double sigma(int ij, double e, double ri, double ro) {
    return sgttep(ij, e, std::log(e), 1, 0, ri, ro);
  }
  static double stop(int ij, double e) {
    return gtwydf(std::log(e), ij < 0 ? eleinp.ieddxt(1) : eleinp.ipddxt(1), 10, eleinp.eke0(1),
                  kN);
  }
};

// The kept node exponentials: arguments that share a slot (nodes 1024 apart, or medium 16 on
// node 0 and medium 0 on node 1024), a node whose grid moved, and the same argument again, in
// turn; each is the library's exponential of its own argument.
TEST(NodeExponentials, EachIsTheExponentialOfItsOwnArgument) {
  struct Case {
    double x;
    int j, m;
  };
  const Case cases[] = {{-2.5, 3, 1},  {1.25, 3, 1},      {1.25, 3, 1},         {-2.5, 1027, 1},
                        {0.75, 0, 16}, {-0.125, 1024, 0}, {0.75, 0, 16},        {-4.0, -5, 2},
                        {3.5, 3, 1},   {-2.5, 3, 1},      {std::nan(""), 7, 1}, {0.5, 7, 1}};
  for (const Case& c : cases) {
    const double v = node_exp(c.x, c.j, c.m);
    if (std::isnan(c.x))
      EXPECT_TRUE(std::isnan(v));
    else
      EXPECT_EQ(v, std::exp(c.x)) << c.x << " at node " << c.j << " of medium " << c.m;
  }
}

TEST_F(DiscreteStep, ConstantSlopeCases) {
  struct Case {
    const char* what;
    std::function<double(double)> total; // cross section of the particle's table, 1/cm
    double tustep, demfp;
    bool raised, shortened;
  };
  const double e = 1.5 * energy(60); // about 6.05 MeV
  const Case cases[] = {
      // A cross section that falls along the step leaves every argument as it came.
      {"falls", [](double x) { return 0.2 * x; }, 0.1, 1.0, false, false},
      // Rises, but its mean free paths still reach beyond the step: the two-point mean.
      {"rises", [](double x) { return 0.2 / x; }, 0.1, 1.0, true, false},
      // Rises enough to end the step earlier: the step is cut back.
      {"cuts", [](double x) { return 0.2 / x; }, 0.5, 0.016, true, true},
      // Over several nodes with a peak at the middle node passed.
      {"peak", [](double x) { return x > 5.4 && x < 5.5 ? 0.3 : 0.2; }, 0.3, 1.0, true, false},
  };
  for (int ij : {-1, 1}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << ij << " " << c.what);
      fill(ij < 0 ? eleinp.iesigt(1) : eleinp.ipsigt(1), c.total);
      wydaux.eke = e;
      wydaux.tustep = c.tustep;
      wydaux.tstep = 7.0;
      const double dedx0 = stop(ij, e);
      const double sig00 = sigma(ij, e, 1, 1);
      double dedxem = dedx0, sig0 = sig00, sig = -1;
      sgdedx(1, ij, bin(e), dedx0, dedxem, sig0, sig, c.demfp, 1.0);
      const double eend = e - c.tustep * dedx0;
      const double dedx1 = stop(ij, eend);
      double smax = sigma(ij, eend, 1, 1);
      for (int j = bin(e); j > bin(eend); --j) smax = std::max(smax, sigma(ij, energy(j), 1, 1));
      if (!c.raised) {
        EXPECT_EQ(sig0, sig00);
        EXPECT_EQ(sig, -1.0);
        EXPECT_EQ(dedxem, dedx0);
        EXPECT_EQ(wydaux.tstep, 7.0);
        EXPECT_EQ(wydaux.tustep, c.tustep);
        continue;
      }
      EXPECT_DOUBLE_EQ(sig0, smax);
      EXPECT_DOUBLE_EQ(sig, smax);
      EXPECT_DOUBLE_EQ(wydaux.tstep, c.demfp / smax);
      if (c.shortened) {
        EXPECT_DOUBLE_EQ(wydaux.tustep, c.demfp / smax);
        EXPECT_DOUBLE_EQ(dedxem, dedx0 + 0.5 * (wydaux.tustep / c.tustep) * (dedx1 - dedx0));
      } else {
        EXPECT_EQ(wydaux.tustep, c.tustep);
        EXPECT_DOUBLE_EQ(dedxem, (dedx0 + dedx1) / 2);
      }
    }
  }
}

TEST_F(DiscreteStep, DensityFactorsChangeTheMajorantThroughTheElectronPartOnly) {
  const double e = 1.5 * energy(60);
  fill(eleinp.iesigt(1), [](double x) { return 0.2 / x; });
  fill(eleinp.ieinst(1), [](double x) { return 0.1 / x; });
  for (double ri : {1.0, 1.0 + 1e-15, 2.0}) {
    SCOPED_TRACE(ri);
    wydaux.srhemi = ri;
    wydaux.srhemo = 1.0;
    wydaux.eke = e;
    wydaux.tustep = 0.1;
    const double dedx0 = ri * stop(-1, e);
    double dedxem = dedx0, sig0 = 0, sig = 0;
    sgdedx(1, -1, bin(e), dedx0, dedxem, sig0, sig, 1.0, 2.0);
    const double eend = e - 0.1 * dedx0;
    EXPECT_DOUBLE_EQ(sig0, 2.0 * sigma(-1, eend, ri, 1.0));
    if (ri != 2.0) { EXPECT_DOUBLE_EQ(sig0, 2.0 * sigma(-1, eend, 1.0, 1.0)); }
    EXPECT_GT(sigma(-1, eend, 2.0, 1.0), 1.4 * sigma(-1, eend, 1.0, 1.0));
  }
}

// The end energy of a step and its logarithm, kept by sgdedx for the energy bin of the step's
// end: the pair holds the library's logarithm of the energy itself, also where the end lies
// below node 1 (where the walk carries on at node 1) or at or below zero (no new pair).
TEST_F(DiscreteStep, KeptEndEnergyLogIsTheLogarithmOfItsOwnEnergy) {
  struct Case {
    double e, tustep;
    bool kept; // a new pair at the step's end energy
  };
  const Case cases[] = {{1.5 * energy(60), 0.1, true},  // inside the tables
                        {energy(2), 0.002, true},       // ends below node 1
                        {energy(2), 50.0, false},       // ends below zero
                        {1.5 * energy(90), 0.3, true}}; // a second pair replaces the first
  fill(eleinp.iesigt(1), [](double x) { return 0.2 * x; });
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.e << " " << c.tustep);
    const EndEnergyLog before = sgdedx_end_log;
    wydaux.eke = c.e;
    wydaux.tustep = c.tustep;
    wydaux.tstep = 7.0;
    const double dedx0 = stop(-1, c.e);
    double dedxem = dedx0, sig0 = sigma(-1, c.e, 1, 1), sig = -1;
    sgdedx(1, -1, std::max(1, bin(c.e)), dedx0, dedxem, sig0, sig, 1.0, 1.0);
    const EndEnergyLog& k = sgdedx_end_log;
    if (c.kept) {
      EXPECT_EQ(k.x, c.e - c.tustep * dedx0);
    } else {
      EXPECT_EQ(k.x, before.x);
    }
    if (k.x > 0) {
      EXPECT_EQ(k.lx, std::log(k.x));
      EXPECT_EQ(end_energy_log(k.x), std::log(k.x));
      const double near = std::nextafter(k.x, 1e300);
      EXPECT_EQ(end_energy_log(near), std::log(near));
    }
  }
}

TEST_F(DiscreteStep, LargeChangeWalksTheGridAndCutsBack) {
  // S = 2 + 1/E from 0.3 MeV over 0.02 cm (range 0.0325 cm): from 5.3 to about 7.7 MeV/cm.
  fill(eleinp.ieddxt(1), [](double x) { return 2.0 + 1.0 / x; });
  fill(eleinp.iesigt(1), [](double) { return 0.5; });
  const double e = 0.3;
  const double dedx0 = 2.0 + 1.0 / e;
  wydaux.eke = e;
  wydaux.tustep = 0.02;
  double dedxem = dedx0, sig0 = 0.5, sig = 0;
  sgdedx(1, -1, bin(e), dedx0, dedxem, sig0, sig, 1.0, 1.0);
  // No raise: the mean stopping power of the integration, as fdedxm finds it.
  double dn = 0, dr = 0, dd = 0;
  EXPECT_EQ(wydaux.tustep, 0.02);
  EXPECT_NEAR(dedxem, fdedxm(1, -1, bin(e), false, false, false, dedx0, dn, dr, dd),
              1e-12 * dedxem);
  EXPECT_GT(dedxem, 1.1 * dedx0);
  EXPECT_EQ(sig0, 0.5);
  // A cross section ten times larger from node 29 (0.18 MeV) on: the step, which passes
  // node 30 (0.2009 MeV, 0.0165 cm), is cut back to demfp/sig = 0.015 cm, inside the bin
  // completed last.
  fill(eleinp.iesigt(1), [](double x) { return x < 0.19 ? 5.0 : 0.5; });
  wydaux.tustep = 0.02;
  dedxem = dedx0;
  sig0 = 0.5;
  sgdedx(1, -1, bin(e), dedx0, dedxem, sig0, sig, 0.075, 1.0);
  EXPECT_EQ(sig0, 5.0);
  EXPECT_EQ(sig, 5.0);
  EXPECT_DOUBLE_EQ(wydaux.tstep, 0.015);
  EXPECT_DOUBLE_EQ(wydaux.tustep, 0.015);
  EXPECT_GT(e - dedxem * 0.015, energy(30));
  EXPECT_LT(e - dedxem * 0.015, energy(31));
  EXPECT_NEAR(dedxem, fdedxm(1, -1, bin(e), false, false, false, dedx0, dn, dr, dd),
              1e-12 * dedxem);
}

// A cross section that rises tenfold from node j down cuts the step back to demfp/sig = cut
// wherever the walk meets node j: in the bin of the particle (node 34 met in it, or node 33 met
// in the next bin) or in a bin between nodes further down. The step ends inside the bin the
// walk completed last, where the stopping power is linear in path between the node values,
// after whole bins each crossed with the mean of 1/S at its ends.
TEST_F(DiscreteStep, CutStepEndsInsideTheBinCompletedLast) {
  fill(eleinp.ieddxt(1), [](double x) { return 2.0 + 1.0 / x; });
  const double e = 0.3; // in bin 34 (node 34 at 0.2996 MeV); the range is 0.0325 cm
  const double dedx0 = 2.0 + 1.0 / e;
  // The energy at the end of a path from e along the nodes below it.
  const auto end_energy = [&](double path) {
    double up = e, sa = dedx0;
    for (int j = bin(e);; --j) {
      const double lo = energy(j), sb = 2.0 + 1.0 / lo;
      const double across = (up - lo) * (sa + sb) / (2 * sa * sb);
      if (across > path) return up - (sa + 0.5 * (sb - sa) * path / across) * path;
      path -= across, up = lo, sa = sb;
    }
  };
  struct Case {
    int node;      // the cross section is 5 at this node and below it, 0.5 above
    double cut;    // demfp / 5, cm
    double lo, hi; // the energies between which the step ends
  };
  const Case cases[] = {{34, 5e-5, energy(34), e},
                        {33, 5e-5, energy(34), e},
                        {32, 0.003, energy(33), energy(34)},
                        {29, 0.015, energy(30), energy(31)},
                        {25, 0.024, energy(26), energy(27)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    fill(eleinp.iesigt(1), [&](double x) { return x < energy(c.node) * 1.01 ? 5.0 : 0.5; });
    wydaux.eke = e;
    wydaux.tustep = 0.03;
    double dedxem = dedx0, sig0 = 0.5, sig = 0;
    sgdedx(1, -1, bin(e), dedx0, dedxem, sig0, sig, 5.0 * c.cut, 1.0);
    EXPECT_EQ(sig0, 5.0);
    EXPECT_DOUBLE_EQ(wydaux.tustep, c.cut);
    const double end = e - dedxem * wydaux.tustep;
    EXPECT_GT(end, c.lo);
    EXPECT_LT(end, c.hi);
    EXPECT_NEAR(end, end_energy(wydaux.tustep), 1e-12 * e);
  }
}

// The points of a walk are kept by start node: grids that share the start node but differ in
// their offset, spacing or ratio of node energies, taken in turn and again, each walk as the
// integration of fdedxm along that very grid finds it.
TEST_F(DiscreteStep, WalkFollowsTheGridOfEachCall) {
  // S = 2 + 1/E at the nodes of each grid.
  fill(eleinp.iesigt(1), [](double) { return 0.5; });
  struct Grid {
    double e1, shift, ratio; // nodes per e-fold, shift of the offset, ekrat over e^0.1
  };
  const Grid grids[] = {{10, 0, 1}, {10, 0.5, 1}, {10, 0, 1},    {10, 0, 1.001},
                        {12, 0, 1}, {10, 0, 1},   {12, 0.25, 1}, {10, 0.5, 1}};
  constexpr int kStart = 35; // the particle's bin in every grid
  double first = 0;
  for (const Grid& g : grids) {
    SCOPED_TRACE(testing::Message() << g.e1 << " " << g.shift << " " << g.ratio);
    eleinp.eke1(1) = g.e1;
    eleinp.eke0(1) = -10 * std::log(kE0) + g.shift;
    eleinp.ekrat(1) = std::exp(0.1) * g.ratio;
    for (int j = 0; j <= kN; ++j)
      blnkcm.dset(eleinp.ieddxt(1) + j, 2.0 + std::exp((eleinp.eke0(1) - j) / g.e1));
    const double e = std::exp((kStart + 0.6 - eleinp.eke0(1)) / g.e1);
    const double dedx0 = 2.0 + 1.0 / e;
    wydaux.eke = e;
    wydaux.tustep = 0.25 * e / dedx0; // a quarter of the energy: the walk crosses several bins
    double dedxem = dedx0, sig0 = 0.5, sig = 0;
    sgdedx(1, -1, kStart, dedx0, dedxem, sig0, sig, 1.0, 1.0);
    double dn = 0, dr = 0, dd = 0;
    const double mean = fdedxm(1, -1, kStart, false, false, false, dedx0, dn, dr, dd);
    EXPECT_GT(dedxem, 1.05 * dedx0);
    EXPECT_NEAR(dedxem, mean, 1e-12 * mean);
    if (&g == grids) first = dedxem;
    if (g.e1 != 10 || g.shift != 0 || g.ratio != 1) {
      EXPECT_GT(std::fabs(dedxem / first - 1), 1e-6);
    }
  }
}

// The walk's look-ups are kept per start node, charge and table: table contents that change
// under the same grid, in turn for electrons and positrons, at every node or only at the nodes
// a few bins into the walk, and back. Each walk takes the tables as they are now: the mean
// stopping power of fdedxm's integration and the largest cross section of the bins reached.
TEST_F(DiscreteStep, WalkReadsTheTablesAsTheyAreNow) {
  constexpr int kStart = 35; // the particle's bin
  constexpr int kDeep = 31;  // nodes at and below it are passed by every walk, the bins of
                             // nodes 32 to 35 before them
  const double e = energy(kStart) * std::exp(0.06);
  struct Case {
    double sfac, sdeep;            // stopping power 2 + sfac / E, times sdeep at the deep nodes
    double tot, totdeep;           // total cross section, at the other and at the deep nodes
    double part, partdeep, srhemi; // Moller or Bhabha part; density factor of the electrons
  };
  const Case cases[] = {{1.0, 1.0, 0.5, 0.5, 0.1, 0.1, 1.0},  {1.0, 1.0, 0.5, 0.7, 0.1, 0.1, 1.0},
                        {1.0, 1.0, 0.5, 0.5, 0.1, 0.1, 1.0},  {1.2, 1.0, 0.5, 0.5, 0.1, 0.1, 1.0},
                        {1.2, 1.3, 0.5, 0.5, 0.1, 0.1, 1.0},  {1.2, 1.3, 0.5, 0.5, 0.1, 0.1, 1.25},
                        {1.2, 1.3, 0.5, 0.5, 0.1, 0.3, 1.25}, {1.2, 1.3, 0.5, 0.5, 0.1, 0.1, 1.25},
                        {1.0, 1.0, 0.5, 0.5, 0.1, 0.1, 1.0}};
  for (int ij : {-1, 1}) {
    const bool elec = ij < 0;
    // Positron tables apart from the electron ones: 0.25 more cross section.
    const double shift = elec ? 0.0 : 0.25;
    double before = 0;
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << ij << " " << c.sfac << " " << c.sdeep << " " << c.totdeep
                                      << " " << c.partdeep << " " << c.srhemi);
      const auto deep = [&](double x, double v, double vdeep) {
        return x < energy(kDeep) * 1.01 ? vdeep : v;
      };
      fill(elec ? eleinp.ieddxt(1) : eleinp.ipddxt(1),
           [&](double x) { return (2.0 + c.sfac / x) * deep(x, 1.0, c.sdeep); });
      fill(elec ? eleinp.iesigt(1) : eleinp.ipsigt(1),
           [&](double x) { return shift + deep(x, c.tot, c.totdeep); });
      fill(elec ? eleinp.ieinst(1) : eleinp.ipinst(1),
           [&](double x) { return shift + deep(x, c.part, c.partdeep); });
      wydaux.srhemi = c.srhemi;
      wydaux.srhemo = 1;
      const double dedx0 = stop(ij, e) * c.srhemi;
      wydaux.eke = e;
      wydaux.tustep = 0.45 * e / dedx0;
      double dedxem = dedx0, sig0 = 0.1, sig = 0;
      sgdedx(1, ij, kStart, dedx0, dedxem, sig0, sig, 1e6, 1.0);
      double dn = 0, dr = 0, dd = 0;
      const double mean = fdedxm(1, ij, kStart, false, false, false, dedx0, dn, dr, dd);
      EXPECT_GT(dedxem, 1.1 * dedx0);
      EXPECT_NEAR(dedxem, mean, 1e-12 * mean);
      if (&c != cases && (c.sfac != (&c)[-1].sfac || c.sdeep != (&c)[-1].sdeep)) {
        EXPECT_GT(std::fabs(dedxem / before - 1), 1e-3);
      }
      before = dedxem;
      // The largest cross section of the bins passed, with the part scaled by srhemi / srhemo.
      const double rat = c.srhemi - 1;
      const double upper = shift + c.tot + rat * (shift + c.part);
      const double lower = shift + c.totdeep + rat * (shift + c.partdeep);
      EXPECT_DOUBLE_EQ(sig0, std::max(upper, lower));
    }
  }
}

// The same tables walked with density factors in turn and again: every walk takes the path
// across each bin for its own factor, the mean stopping power of fdedxm's integration, and a
// factor that comes back gives the very result it gave before.
TEST_F(DiscreteStep, WalkTakesThePathsOfItsOwnDensityFactor) {
  constexpr int kStart = 35;
  const double e = energy(kStart) * std::exp(0.06);
  fill(eleinp.ieddxt(1), [](double x) { return 2.0 + 1.0 / x; });
  fill(eleinp.iesigt(1), [](double) { return 0.5; });
  const double factors[] = {1.0, 0.8, 1.0, 1.25, 0.8, 1.25, 1.0};
  std::vector<std::pair<double, double>> seen; // factor, mean stopping power
  for (double ri : factors) {
    SCOPED_TRACE(ri);
    wydaux.srhemi = ri;
    wydaux.srhemo = ri;
    const double dedx0 = stop(-1, e) * ri;
    wydaux.eke = e;
    wydaux.tustep = 0.45 * e / dedx0;
    double dedxem = dedx0, sig0 = 0.5, sig = 0;
    sgdedx(1, -1, kStart, dedx0, dedxem, sig0, sig, 1e6, 1.0);
    double dn = 0, dr = 0, dd = 0;
    const double mean = fdedxm(1, -1, kStart, false, false, false, dedx0, dn, dr, dd);
    EXPECT_GT(dedxem, 1.1 * dedx0);
    EXPECT_NEAR(dedxem, mean, 1e-12 * mean);
    for (const auto& [f, v] : seen) {
      if (f == ri) { EXPECT_EQ(dedxem, v); }
    }
    seen.emplace_back(ri, dedxem);
  }
}

TEST_F(DiscreteStep, StepPastTheTableIsCutToWhatTheTableAllows) {
  fill(eleinp.ieddxt(1), [](double x) { return 2.0 + 1.0 / x; });
  fill(eleinp.iesigt(1), [](double) { return 0.5; });
  const double e = energy(4) * 1.01;
  const double dedx0 = 2.0 + 1.0 / e;
  wydaux.eke = e;
  wydaux.tustep = 1.0;
  wydaux.tstep = 2.0;
  double dedxem = dedx0, sig0 = 0.5, sig = 0;
  sgdedx(1, -1, bin(e), dedx0, dedxem, sig0, sig, 1.0, 1.0);
  const double allowed = fededx(bin(e), 1, e, dedx0, e - energy(1) - 1e-6, 1.0);
  EXPECT_NEAR(wydaux.tustep, 0.999 * allowed, 1e-12);
  EXPECT_EQ(test::drain(iounit::lunout).rfind("  *** Sgdedx e-???? ***  EKE ", 0), 0u);
  const std::string err = test::drain(iounit::lunerr);
  EXPECT_EQ(err.rfind("  *** Sgdedx e-???? ***  EKE,LELKE,LELKEN ", 0), 0u) << err;
  EXPECT_NE(err.find("\n      MMAT,TSTEP,TUSTEP,FEDEDX 1 2.0 1.0 "), std::string::npos) << err;
  // Below node 1 no shorter step helps: the diagnostic, then the lowest bin carried on.
  const double el = 0.5 * energy(1);
  wydaux.eke = el;
  wydaux.tustep = 1e-5;
  const double s0 = 2.0 + 1.0 / el;
  dedxem = s0;
  sgdedx(1, -1, bin(el), s0, dedxem, sig0, sig, 1.0, 1.0);
  EXPECT_EQ(wydaux.tustep, 1e-5);
  EXPECT_GT(dedxem, s0);
  EXPECT_LT(dedxem * 1e-5, el);
  EXPECT_EQ(test::drain(iounit::lunout).rfind("  *** Sgdedx e-???? ***  EKE ", 0), 0u);
}

// Continuous loss over a step: exact for a constant stopping power, sub-steps, the end of the
// range, the non-ionising integrals, and the collision-count fraction of a step.
class ElectronContinuousLoss : public ElectronEloss {
protected:
  static constexpr int kMat = 17;
  void SetUp() override {
    ElectronEloss::SetUp();
    wydmat.metofl(1) = kMat;
    wydmat.malwyd(1) = 0;
    wydmat.estepe(1) = 0.05;
    wydmat.lwydla(1) = false;
    wydmat.aipwyd(1) = 166;
    wydmat.d0dwyd(1) = 0.07396;
    wydmat.rhowyd(1) = 2.699;
    wydmat.ilvlem = 2;
    wydmat.nerwyd = 2;
    wydmat.nkdgem = 0;
    wydthr.eepmin(1) = kMe + 0.1;
    dpdxcm.msdpdx(kMat) = 0;
    dpdxcm.anpicm(kMat) = 0;
    dpdxcm.gaspfl(kMat) = 0;
    wydcmp.jchwyd(1) = 0;
    flgsco.lniels = flgsco.luniel = flgsco.lrniel = flgsco.lredpa = false;
  }
  test::Saved<Dpdxcm> dpd_{dpdxcm};
  test::Saved<Flgsco> flg_{flgsco};
  test::Saved<Wydcmp> cmp_{wydcmp};
  test::Saved<Alldlt> all_{alldlt};
  test::Saved<Usplc> usp_{usplc};
};

TEST_F(ElectronContinuousLoss, ConstantStoppingPowerAndZeroLengthSteps) {
  fill(eleinp.ieddxt(1), [](double) { return 2.0; });
  fill(eleinp.ipddxt(1), [](double) { return 2.0; });
  struct Case {
    int iq;
    double rcm;
  };
  // One sub-step (loss 0.5 = estepe x eke), six sub-steps, none.
  const Case cases[] = {{-1, 0.25}, {1, 0.25}, {-1, 1.0}, {1, 1.0}, {-1, 0.0}, {0, 1.0}};
  flgsco.lniels = flgsco.luniel = flgsco.lrniel = flgsco.lredpa = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.iq << " " << c.rcm);
    alldlt.nalldl = 7;
    alldlt.lalldl = true;
    double dn = 1e-3, dr = 2e-4, dd = 5e-6;
    const double de = emenio(c.iq, 10.0, c.rcm, 2.0, dn, dr, dd, 1);
    EXPECT_EQ(alldlt.nalldl, 0);
    EXPECT_FALSE(alldlt.lalldl);
    if (c.iq == 0) {
      EXPECT_EQ(de, 0.0);
      continue;
    }
    if (c.rcm == 0.25)
      EXPECT_EQ(de, 2.0 * c.rcm);
    else
      EXPECT_DOUBLE_EQ(de, 2.0 * c.rcm);
    // Constant NIEL tables of the electron: the integrals are value x path.
    EXPECT_DOUBLE_EQ(dn, 1e-3 * c.rcm);
    EXPECT_DOUBLE_EQ(dr, 2e-4 * c.rcm);
    EXPECT_DOUBLE_EQ(dd, 5e-6 * c.rcm);
  }
}

TEST_F(ElectronContinuousLoss, MediumReadOnceKeepsItsChargeAndTables) {
  fill(eleinp.ieddxt(1), [](double) { return 2.0; });
  fill(eleinp.ipddxt(1), [](double) { return 2.4; });
  // Both charges read before either is used: each keeps its own table and charge. Losses of
  // 0.5 and 0.6 over 0.25 cm at 10 MeV are one sub-step each (below 0.05 x 10 and 0.07 x 10
  // for the step fractions of the two cases), exact for a constant stopping power.
  const LossMedium e = loss_medium(-1, 1);
  wydmat.estepe(1) = 1.0; // more than the largest fraction a sub-step may take
  const LossMedium p = loss_medium(1, 1);
  struct Case {
    const LossMedium& lm;
    int iq;
    double s, defrac;
  };
  const Case cases[] = {{e, -1, 2.0, 0.05}, {p, 1, 2.4, 0.07}, {e, -1, 2.0, 0.05}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.iq);
    EXPECT_EQ(c.lm.iq, c.iq);
    EXPECT_EQ(c.lm.defrac, c.defrac);
    double dn = 0, dr = 0, dd = 0;
    EXPECT_EQ(emenio(c.lm, 10.0, 0.25, c.s, dn, dr, dd), c.s * 0.25);
    // Past the range: nearly all the energy.
    EXPECT_EQ(emenio(c.lm, 1.0, 10.0, c.s, dn, dr, dd), 0.999999999999999 * 1.0);
  }
}

TEST_F(ElectronContinuousLoss, LossFollowsTheStoppingPowerAndStopsAtTheEndOfTheRange) {
  const auto prim = [](double e) { return e / 2 - std::log(2 * e + 1) / 4; }; // S = 2 + 1/E
  for (double rcm : {0.05, 0.5, 1.5}) {
    SCOPED_TRACE(rcm);
    double dn = 0, dr = 0, dd = 0;
    const double de = emenio(-1, 5.0, rcm, 2.0 + 1 / 5.0, dn, dr, dd, 1);
    EXPECT_NEAR(prim(5.0) - prim(5.0 - de), rcm, 2e-3 * rcm);
  }
  // Beyond the range: nearly all the energy, so that the energy cut ends the track.
  double dn = 0, dr = 0, dd = 0;
  EXPECT_EQ(emenio(1, 5.0, 10.0, 2.2, dn, dr, dd, 1), 0.999999999999999 * 5.0);
}

TEST_F(ElectronContinuousLoss, TinyLossesBorrowAFluctuationModelForOneSubStepOnly) {
  fill(eleinp.ipddxt(1), [](double) { return 2.0; });
  for (bool fluct : {false, true}) {
    wydmat.lwydla(1) = fluct;
    double dn = 0, dr = 0, dd = 0;
    // 1e-4 MeV over 5e-5 cm: below three mean excitation energies (0.5 keV).
    const double de = emenio(1, 1.0, 5e-5, 2.0, dn, dr, dd, 1);
    EXPECT_EQ(dpdxcm.msdpdx(kMat), 0);
    EXPECT_EQ(dpdxcm.anpicm(kMat), 0.0);
    if (!fluct) { EXPECT_EQ(de, 1e-4); }
    EXPECT_GE(de, 0.0);
  }
}

TEST_F(ElectronContinuousLoss, FluctuatingLossKeepsTheMeanOverManySteps) {
  fill(eleinp.ieddxt(1), [](double) { return 4.0; });
  fill(eleinp.ipddxt(1), [](double) { return 4.0; });
  wydmat.lwydla(1) = true;
  fl64in(4711, 0, 0, 0);
  for (int iq : {-1, 1}) {
    SCOPED_TRACE(iq);
    constexpr int n = 20000;
    double s = 0, s2 = 0;
    for (int i = 0; i < n; ++i) {
      double dn = 0, dr = 0, dd = 0;
      const double de = emenio(iq, 10.0, 0.1, 4.0, dn, dr, dd, 1);
      s += de;
      s2 += de * de;
    }
    const double avg = s / n, var = s2 / n - avg * avg;
    EXPECT_NEAR(avg, 0.4, 4 * std::sqrt(var / n));
    EXPECT_GT(var, 0.0);
  }
}

TEST_F(ElectronContinuousLoss, FractionOfAStepHoldingTheMinimumNumberOfCollisions) {
  eleinp.blcce(1) = 1e5;
  eleinp.blccre(1) = 0.5;
  usplc.omemnm = 29.68263182051532;
  const double e = 5.0, eu = e + kMe, b2 = 1 - kMe * kMe / (eu * eu);
  const double eff = 1e5 / (1 + 0.5 / b2 * std::sqrt(1 - kMe / eu));
  const double t1 = usplc.omemnm * b2 / eff; // the step with exactly omemnm collisions
  EXPECT_EQ(omegae(e, t1 * 0.999, 2.0, 1, 1.0), 1.0);
  EXPECT_EQ(omegae(e, t1 * 0.5, 2.0, 1, 2.0), 1.0);
  const double t = 4 * t1, a = 0.5 * 2.0 * t / (e - 0.5 * t * 2.0);
  EXPECT_DOUBLE_EQ(omegae(e, t, 2.0, 1, 1.0), (1 + a) / (4 + a));
  // Never below 1/96, also for a step longer than the range.
  EXPECT_EQ(omegae(e, 1000 * t1, 2.0, 1, 1.0), 0.010416666666666666);
  EXPECT_EQ(omegae(e, 10.0, 2.0, 1, 1.0), 0.010416666666666666);
}

TEST_F(ElectronContinuousLoss, NoTrapOverEnergiesAndPathsWithAndWithoutFluctuations) {
  feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  flgsco.lniels = flgsco.luniel = flgsco.lrniel = flgsco.lredpa = true;
  fl64in(4711, 0, 0, 0);
  for (bool fluct : {false, true}) {
    wydmat.lwydla(1) = fluct;
    for (int iq : {-1, 1}) {
      for (double e = 0.02; e < 2e3; e *= 2.9) {
        for (double rcm : {0.0, 1e-7, 1e-4, 0.01, 1.0, 30.0}) {
          double dn = 1e-3, dr = 2e-4, dd = 5e-6;
          bool cut = false;
          double x = 0, y = 0, z = 0;
          const double s0 = epdedx(iq, 1, e, false, false, false, cut, x, y, z);
          const double de = emenio(iq, e, rcm, s0, dn, dr, dd, 1);
          ASSERT_GE(de, 0.0) << e << " " << rcm;
          ASSERT_LT(de, e);
          ASSERT_GE(dn, 0.0);
        }
      }
    }
  }
  fedisableexcept(FE_ALL_EXCEPT);
}

} // namespace
} // namespace voran
