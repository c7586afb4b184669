#include "hadronic/pt_sampling.hpp"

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

// Expected bin weights of a density on [lo, hi] by Simpson's rule in each bin.
std::vector<double> bin_weights(const std::function<double(double)>& f, double lo, double hi,
                                int nbin) {
  std::vector<double> w(nbin);
  const int sub = 200;
  const double h = (hi - lo) / nbin / sub;
  for (int b = 0; b < nbin; ++b) {
    const double x0 = lo + (hi - lo) * b / nbin;
    double s = 0;
    for (int k = 0; k < sub; ++k) {
      const double a = x0 + k * h;
      s += (f(a) + 4 * f(a + h / 2) + f(a + h)) * h / 6;
    }
    w[b] = s;
  }
  return w;
}

// 99.9% point of chi-square with 19 degrees of freedom is 43.8.
constexpr double kChi2Limit19 = 43.8;
constexpr int kBins = 20;

class PtSampling : public test::TempDirTest {};

TEST_F(PtSampling, EarlyExits) {
  const double m = 0.938, e = 2.5, p = std::sqrt(e * e - m * m);
  struct Case {
    const char* what;
    double b, ptmin_in, ptmax_in, e;
    int iflg;
    double pt, ptmin_out, plong; // plong < -1: not set
  };
  const double et03 = std::sqrt(m * m + 0.09) - m;
  const Case cases[] = {
      {"slope above 200", 200.5, 0.0, -(e - m), e, 3, 0.0, 0.0, p},
      {"no kinetic energy", 5.0, 0.0, 0.0, m, 3, 0.0, 0.0, 0.0},
      {"no kinetic energy, bound off the boundary", 5.0, 0.2, 0.5, m, 3, 0.0, 0.0, -9},
      {"given pt", 5.0, 0.3, -(e - m), e, -1000, 0.3, et03, std::sqrt(p * p - 0.09)},
      {"given pt, plain bound", 5.0, 0.3, 1.0, e, -1234, 0.3, et03, -9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fl64in(7, 0, 0, 0);
    double ptmin = c.ptmin_in, ptmax = c.ptmax_in, plong = -9;
    EXPECT_EQ(ptintr(c.b, 0.0, m, c.e, ptmin, ptmax, plong, c.iflg), c.pt);
    EXPECT_NEAR(ptmin, c.ptmin_out, 1e-14);
    EXPECT_NEAR(plong, c.plong, 1e-12);
    EXPECT_EQ(rm64cm.ntot, 0);
  }
}

TEST_F(PtSampling, OptionDigitSelectsTheLaw) {
  // The last decimal digit of |iflg| selects the law; 1 and 5 are the same law.
  const double m = 0.14, e = 4.0;
  const int pairs[][2] = {{1, 5}, {1, 21}, {3, 13}, {2, -2}, {4, 104}};
  for (auto [a, b] : pairs) {
    SCOPED_TRACE(std::to_string(a) + " " + std::to_string(b));
    double r[2][3];
    for (int k = 0; k < 2; ++k) {
      fl64in(19, 0, 0, 0);
      double ptmin = 0, ptmax = -(e - m), plong = 0;
      r[k][0] = ptintr(3.0, 0.0, m, e, ptmin, ptmax, plong, k == 0 ? a : b);
      r[k][1] = ptmin;
      r[k][2] = plong;
    }
    EXPECT_EQ(r[0][0], r[1][0]);
    EXPECT_EQ(r[0][1], r[1][1]);
    EXPECT_EQ(r[0][2], r[1][2]);
    EXPECT_GT(r[0][0], 0.0);
  }
}

TEST_F(PtSampling, UnknownOptionsAbort) {
  for (int iflg : {10, 0, 6, 9, -17}) {
    SCOPED_TRACE(iflg);
    double ptmin = 0, ptmax = -1.0, plong = 0;
    int status = 0;
    try {
      ptintr(3.0, 0.0, 0.14, 1.14, ptmin, ptmax, plong, iflg);
    } catch (const rt::Stop& s) { status = s.status; }
    EXPECT_NE(status, 0);
    rt::close_all_units();
    EXPECT_NE(slurp("fort.15").find("Abort called from PTINTR reason STOP:PTINTR-JFLG"),
              std::string::npos);
  }
}

// Law 2's density in the transverse kinetic energy, (m + Et) exp(-b Et), also as a two-slope
// mixture; every result meets pt^2 = Et (2m + Et) and pt^2 + plong^2 = p^2.
TEST_F(PtSampling, TransverseMassLawAndTwoSlopeMixture) {
  const double m = 0.14, e = 3.0, emax = e - m, p = std::sqrt(e * e - m * m);
  struct Case {
    double b, c, share_tail, b_tail, b_main;
  };
  const double b = 10.0;
  const Case cases[] = {
      {4.0, 0.0, 0.0, 4.0, 4.0},
      {b, -37.25, 0.25, b * 0.0037, b * (1 - 0.0037 * 0.25) / 0.75},
  };
  fl64in(23, 0, 0, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.c);
    auto law = [&](double bb) {
      const double norm = (m / bb) * (1 - std::exp(-bb * emax)) +
                          (1 - (1 + bb * emax) * std::exp(-bb * emax)) / (bb * bb);
      return [=](double x) { return (m + x) * std::exp(-bb * x) / norm; };
    };
    const auto tail = law(c.b_tail), main = law(c.b_main);
    const auto dens = [&](double x) {
      return c.share_tail * tail(x) + (1 - c.share_tail) * main(x);
    };
    std::vector<double> counts(kBins);
    for (int n = 0; n < 100000; ++n) {
      double ptmin = 0, ptmax = -emax, plong = 0;
      const double pt = ptintr(c.b, c.c, m, e, ptmin, ptmax, plong, 2);
      ASSERT_NEAR(pt * pt, ptmin * (2 * m + ptmin), 1e-12);
      ASSERT_NEAR(pt * pt + plong * plong, p * p, 1e-10);
      ASSERT_GE(plong, 0.0);
      counts[std::min(kBins - 1, static_cast<int>(ptmin / emax * kBins))] += 1;
    }
    EXPECT_LT(test::chi2(counts, bin_weights(dens, 0, emax, kBins)), kChi2Limit19);
  }
}

// Law 3 at the physical boundary: a density in plong over [-p, p], exp(-b Et - c pt^2)
// forwards and its value at plong = 0 backwards, in each regime of b (E - m).
TEST_F(PtSampling, PhysicalBoundaryLaw) {
  struct Case {
    double b, c, m, e;
  };
  const Case cases[] = {
      {1.0, 0.0, 0.938, 2.0},  // b (E - m) <= 2
      {1.0, 0.5, 0.938, 2.0},  // with a Gaussian factor
      {3.0, 0.0, 0.5, 1.5},    // 2 < b (E - m) <= 5.1: no forward split
      {6.0, 0.0, 0.14, 3.0},   // large b (E - m): three envelope pieces
      {6.0, 0.3, 0.14, 3.0},   // the same with a Gaussian factor
      {40.0, 0.0, 0.938, 2.0}, // above 32
  };
  fl64in(29, 0, 0, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.b) + " " + std::to_string(c.c));
    const double m = c.m, e = c.e, p = std::sqrt(e * e - m * m);
    const auto g = [&](double pl) {
      const double q = pl > 0 ? pl : 0.0;
      const double pt2 = p * p - q * q;
      return std::exp(-c.b * (std::sqrt(m * m + pt2) - m) - c.c * pt2);
    };
    std::vector<double> counts(kBins);
    for (int n = 0; n < 100000; ++n) {
      double ptmin = 0, ptmax = -(e - m), plong = 0;
      const double pt = ptintr(c.b, c.c, m, e, ptmin, ptmax, plong, 3);
      ASSERT_NEAR(pt * pt + plong * plong, p * p, 1e-9);
      ASSERT_NEAR(pt * pt, ptmin * (2 * m + ptmin), 1e-9);
      ASSERT_NEAR(ptmax, p, 1e-12);
      counts[std::clamp(static_cast<int>((plong + p) / (2 * p) * kBins), 0, kBins - 1)] += 1;
    }
    EXPECT_LT(test::chi2(counts, bin_weights(g, -p, p, kBins)), kChi2Limit19);
  }
}

// Law 4 with b ptmax <= 0.8: pt = ptmax sin(theta) with cos(theta) uniform.
TEST_F(PtSampling, SmallWidthIsIsotropic) {
  fl64in(31, 0, 0, 0);
  const double ptmax0 = 1.0;
  std::vector<double> counts(kBins);
  for (int n = 0; n < 50000; ++n) {
    double ptmin = 0, ptmax = ptmax0, plong = -7;
    const double pt = ptintr(0.5, 0.0, 0.14, 10.0, ptmin, ptmax, plong, 4);
    ASSERT_LT(pt, ptmax0);
    ASSERT_EQ(plong, -7); // no physical boundary
    const double cth = std::sqrt(1 - (pt / ptmax0) * (pt / ptmax0));
    counts[std::min(kBins - 1, static_cast<int>(cth * kBins))] += 1;
  }
  EXPECT_LT(test::chi2(counts, std::vector<double>(kBins, 1.0)), kChi2Limit19);
}

// Law 4 with a large width: a two-dimensional Gaussian of width 1/b truncated at ptmax.
TEST_F(PtSampling, LargeWidthIsATruncatedGaussian) {
  fl64in(37, 0, 0, 0);
  const double b = 4.0, ptmax0 = 1.0;
  std::vector<double> counts(kBins);
  for (int n = 0; n < 50000; ++n) {
    double ptmin = 0, ptmax = ptmax0, plong = 0;
    const double pt = ptintr(b, 0.0, 0.14, 10.0, ptmin, ptmax, plong, 4);
    ASSERT_LT(pt, ptmax0);
    counts[std::min(kBins - 1, static_cast<int>(pt / ptmax0 * kBins))] += 1;
  }
  const auto dens = [&](double pt) { return pt * std::exp(-0.5 * b * b * pt * pt); };
  EXPECT_LT(test::chi2(counts, bin_weights(dens, 0, ptmax0, kBins)), kChi2Limit19);
}

} // namespace
} // namespace voran
