#include "hadronic/chain_fractions.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "numerics/random.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/chi2.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

class ChainFractions : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    fl64in(61, 0, 0, 0);
  }
  template <typename F>
  std::string stop_text(F&& f) {
    int status = 0;
    try {
      f();
    } catch (const rt::Stop& s) { status = s.status; }
    EXPECT_NE(status, 0);
    rt::close_all_units();
    return slurp("fort.15");
  }
};

struct Fractions {
  double xp, xt, xxp, xxt;
};

TEST_F(ChainFractions, BothChainsAtFixedMasses) {
  struct Case {
    double xp, xt, xsq, xxsq;
  };
  const Case cases[] = {
      {0.3, 0.6, 0.2, 0.5}, {0.7, 0.2, 0.1, 0.05}, {0.4, 0.5, 0.6, 0.4}, {0.5, 0.2, 0.25, 0.75}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.xsq) + " " + std::to_string(c.xxsq));
    Fractions f{c.xp, c.xt, 1 - c.xp, 1 - c.xt};
    double xsq = c.xsq;
    xchkin(f.xp, f.xt, f.xxp, f.xxt, c.xxsq, xsq, 2, false, false, false, false);
    EXPECT_NEAR(f.xxp * f.xxt, c.xsq * c.xsq, 1e-14);
    EXPECT_NEAR(f.xp * f.xt, c.xxsq * c.xxsq, 1e-14);
    EXPECT_DOUBLE_EQ(f.xp + f.xxp, 1.0);
    EXPECT_DOUBLE_EQ(f.xt + f.xxt, 1.0);
    // The larger complement stays on the side that had it.
    if (f.xxp != f.xxt) { EXPECT_EQ(f.xxp > f.xxt, 1 - c.xp > 1 - c.xt); }
    if (std::abs(c.xsq + c.xxsq - 1) < 1e-15) {
      EXPECT_NEAR(f.xxp, c.xsq, 1e-7);
      EXPECT_NEAR(f.xxt, c.xsq, 1e-7);
    }
  }
}

TEST_F(ChainFractions, OneChainAtFixedMassInEachVariant) {
  enum Kept { kOneFraction, kRatio, kOtherMass, kDifference, kSum };
  struct Case {
    const char* what;
    bool lxflip, lmnxch, lmcons, lpcons;
    Kept kept;
    int ndraw;
  };
  const Case cases[] = {
      {"flip", true, true, true, true, kOneFraction, 1},
      {"scale", false, true, true, false, kRatio, 0},
      {"both masses", false, false, true, true, kOtherMass, 0},
      {"longitudinal momentum", false, false, false, true, kDifference, 0},
      {"energy", false, false, false, false, kSum, 0},
  };
  const double xxsq = 0.2;
  for (const Case& c : cases)
    for (auto [xp0, xt0] : {std::pair{0.6, 0.3}, {0.15, 0.5}}) {
      SCOPED_TRACE(std::string(c.what) + " " + std::to_string(xp0));
      Fractions f{xp0, xt0, 1 - xp0, 1 - xt0};
      const double xsq0 = std::sqrt(f.xxp * f.xxt);
      double xsq = xsq0;
      const int before = rm64cm.ntot;
      xchkin(f.xp, f.xt, f.xxp, f.xxt, xxsq, xsq, 1, c.lxflip, c.lmnxch, c.lmcons, c.lpcons);
      EXPECT_EQ(rm64cm.ntot - before, c.ndraw);
      EXPECT_NEAR(f.xp * f.xt, xxsq * xxsq, 1e-15);
      EXPECT_DOUBLE_EQ(xsq, std::sqrt(f.xxp * f.xxt));
      EXPECT_DOUBLE_EQ(f.xp + f.xxp, 1.0);
      EXPECT_DOUBLE_EQ(f.xt + f.xxt, 1.0);
      switch (c.kept) {
      case kOneFraction: EXPECT_TRUE(f.xp == xp0 || f.xt == xt0); break;
      case kRatio: EXPECT_NEAR(f.xp / f.xt, xp0 / xt0, 1e-14); break;
      case kOtherMass: EXPECT_NEAR(xsq, xsq0, 1e-14); break;
      case kDifference: EXPECT_NEAR(f.xp - f.xt, xp0 - xt0, 1e-15); break;
      case kSum: EXPECT_NEAR(f.xp + f.xt, xp0 + xt0, 1e-15); break;
      }
    }
}

TEST_F(ChainFractions, CorrectionWithoutSolutionStops) {
  // Two chains heavier together than the collision, and an energy-keeping correction whose
  // fractions cannot reach the mass.
  struct Case {
    double xp, xt, xsq, xxsq;
    int iopxkn;
  };
  for (const Case& c : {Case{0.3, 0.3, 0.6, 0.6, 2}, Case{0.1, 0.1, 0.9, 0.3, 1}}) {
    const std::string err = stop_text([&] {
      Fractions f{c.xp, c.xt, 1 - c.xp, 1 - c.xt};
      double xsq = c.xsq;
      xchkin(f.xp, f.xt, f.xxp, f.xxt, c.xxsq, xsq, c.iopxkn, false, false, false, false);
    });
    EXPECT_NE(err.find("Abort called from XCHKIN"), std::string::npos) << err;
  }
}

// Expected bin weights of a density on [lo, hi] (Simpson in each bin, the end bins split
// finely enough for the integrable end singularities of the cases below).
std::vector<double> bin_weights(const std::function<double(double)>& f, double lo, double hi,
                                int nbin) {
  std::vector<double> w(nbin);
  const int sub = 4000;
  for (int b = 0; b < nbin; ++b) {
    const double x0 = lo + (hi - lo) * b / nbin, h = (hi - lo) / nbin / sub;
    double s = 0;
    for (int k = 0; k < sub; ++k) {
      const double a = x0 + k * h;
      s += (f(a + h / 6) + f(a + h / 2) + f(a + 5 * h / 6)) * h / 3; // open Newton-Cotes
    }
    w[b] = s;
  }
  return w;
}

TEST_F(ChainFractions, BetaSamplerFollowsItsDensity) {
  struct Case {
    double gam, eta, x0, x1, xmn;
  };
  const Case cases[] = {
      {0.5, 3.0, 0.0, 1.0, 0.1},  // softened x factor: finite at x = 0
      {1.0, 1.0, 0.2, 0.7, 0.0},  // flat
      {2.5, 2.5, 0.1, 0.9, 0.0},  // symmetric exponents and interval
      {2.0, 4.0, 0.05, 0.8, 0.0}, // direct, rejection on (1 - x)
      {3.0, 0.4, 0.1, 0.95, 0.0}, // swapped: the (1 - x) factor sampled
      {0.5, 0.8, 0.1, 0.9, 0.0},  // two negative exponents
      {0.0, 2.0, 0.0, 1.0, 0.05}, // 1/x softened: the logarithmic envelope
      {0.3, 1.5, 0.0, 0.04, 0.1}, // the interval ends inside the flat envelope
      {0.6, 0.6, 0.3, 0.5, 0.0},  // equal exponents, interval not symmetric
  };
  constexpr int nbin = 20, n = 60000;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.gam) + " " + std::to_string(c.eta) + " " + std::to_string(c.xmn));
    const auto dens = [&](double x) {
      const double xf = c.xmn > 0 && c.gam < 1 ? std::pow(x * x + c.xmn * c.xmn, (c.gam - 1) / 2)
                                               : std::pow(x, c.gam - 1);
      return xf * std::pow(1 - x, c.eta - 1);
    };
    std::vector<double> counts(nbin);
    for (int k = 0; k < n; ++k) {
      const double x = betrst(c.gam, c.eta, c.x0, c.x1, c.xmn);
      ASSERT_GE(x, c.x0);
      ASSERT_LE(x, c.x1);
      counts[std::min(nbin - 1, static_cast<int>((x - c.x0) / (c.x1 - c.x0) * nbin))] += 1;
    }
    EXPECT_LT(test::chi2(counts, bin_weights(dens, c.x0, c.x1, nbin)), 43.8);
  }
  rt::close_all_units();
  EXPECT_EQ(slurp("fort.15"), ""); // no result outside its limits
}

TEST_F(ChainFractions, BetaSamplerDrawsPerCall) {
  // A flat density accepts every first trial: one deviate for the trial, one for the test;
  // symmetric exponents on a symmetric interval draw one more for the side.
  struct Case {
    double gam, eta, x0, x1;
    int ndraw;
  };
  for (const Case& c : {Case{1, 1, 0.2, 0.7, 2}, Case{1, 1, 0.25, 0.75, 3}}) {
    const int before = rm64cm.ntot;
    betrst(c.gam, c.eta, c.x0, c.x1, 0.0);
    EXPECT_EQ(rm64cm.ntot - before, c.ndraw);
  }
}

TEST_F(ChainFractions, BetaSamplerLimits) {
  struct Case {
    double x0, x1;
    const char* warning; // on the listing and the error unit, or nullptr
    double lo, hi;       // range of the results
  };
  const Case cases[] = {
      {1.2, 1.5, " Betrst: x0>1, gam, eta", 0.0, 0.0},
      {0.5, 0.3, " Betrst: x1<x0, gam, eta", 0.5, 0.75},
      {0.97, 0.5, " Betrst: x1<x0, gam, eta", 0.95, 1.0},
      {0.4, 0.4, nullptr, 0.4, 0.4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x0) + " " + std::to_string(c.x1));
    double lo = 2, hi = -1;
    for (int k = 0; k < 2000; ++k) {
      const double x = betrst(1.5, 2.0, c.x0, c.x1, 0.0);
      lo = std::min(lo, x);
      hi = std::max(hi, x);
    }
    EXPECT_GE(lo, c.lo);
    EXPECT_LE(hi, c.hi);
    EXPECT_NEAR(lo, c.lo, 0.01);
    EXPECT_NEAR(hi, c.hi, 0.01);
    rt::close_all_units();
    for (const char* unit : {"fort.11", "fort.15"}) {
      const std::string text = slurp(unit);
      const std::size_t at = text.find(c.warning ? c.warning : "Betrst");
      EXPECT_EQ(at != std::string::npos, c.warning != nullptr) << unit << ": " << text;
    }
    std::filesystem::remove("fort.11");
    std::filesystem::remove("fort.15");
  }
}

TEST_F(ChainFractions, DensityWithoutBoundStops) {
  // (1 - x)^-0.2 on an interval reaching x = 1 cannot be bounded for the rejection.
  const std::string err = stop_text([] { betrst(0.3, 0.8, 0.2, 1.0, 0.0); });
  EXPECT_NE(err.find("Abort called from BETRST"), std::string::npos) << err;
}

} // namespace
} // namespace voran
