// The break-point tables at the end of "elasct.bin": the reader's header checks, the layout of
// the loaded record, and the generated tables against the law they tabulate, by quadrature and
// by the transverse-momentum sampler's physical-boundary law.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "hadronic/hadron_nucleon.hpp"
#include "hadronic/pt_sampling.hpp"
#include "numerics/quadrature.hpp"
#include "numerics/random.hpp"
#include "records/bptecm.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/chi2.hpp"
#include "support/record_file.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

// Records of the tail: header, the two grids, the extreme probability, then the tables.
constexpr int kHeader = 10, kDpsepi = 13, kEpsper = 14;

class BreakPointTables : public test::TempDirTest {
protected:
  int load(const test::RecordFile& f) {
    f.write("elasct.bin");
    int status = -1;
    try {
      elsgrd();
    } catch (const rt::Stop& s) { status = s.status; }
    rt::close_all_units();
    return status;
  }
  test::Saved<Bptecm> saved_{bptecm};
};

// The density of eps = 1 - cos(theta): exp(-(sqrt(beta^2 + alpha^2 eps (2 - eps)) - beta)) on
// [0, 1], flat above.
double density(double eps, double alpha, double beta) {
  const double e = std::min(eps, 1.0);
  const double q = alpha * alpha * e * (2 - e);
  return std::exp(-q / (std::sqrt(beta * beta + q) + beta));
}

double alpha_of(int ia) { return std::exp(bptecm.alnal0 + ia * bptecm.dlnalp); }
double beta_of(int ib) { return std::exp(bptecm.alnbe0 + ib * bptecm.dlnbet); }

TEST_F(BreakPointTables, GeneratedFileLoadsWithItsLayout) {
  test::RecordFile f(test::RecordFile::build_file("elasct.bin"));
  ASSERT_EQ(load(f), -1);
  const Bptecm& b = bptecm;
  EXPECT_EQ(f.get<int>(kHeader, 0), 100);
  EXPECT_EQ(f.get<int>(kHeader, 3), 6);
  // The grids: 26 points, the upper limit lower limit plus 25 steps, covering alpha from 0.01
  // to 1000 and beta from 0.01 to 100.
  EXPECT_EQ(b.alnal1, b.alnal0 + 25 * b.dlnalp);
  EXPECT_EQ(b.alnbe1, b.alnbe0 + 25 * b.dlnbet);
  EXPECT_NEAR(std::exp(b.alnal0), 0.01, 1e-14);
  EXPECT_NEAR(std::exp(b.alnal1), 1000, 1e-9);
  EXPECT_NEAR(std::exp(b.alnbe1), 100, 1e-10);
  // Element ip + 101 ia + 2626 ib of record 5 of the tail.
  for (auto [ip, ia, ib] : {std::array{0, 0, 0}, {37, 4, 19}, {100, 25, 25}, {99, 13, 2}})
    EXPECT_EQ(b.epsper(ip, ia, ib), f.get<double>(kEpsper, ip + 101 * ia + 2626 * ib));
  for (int ib = 0; ib <= 25; ++ib) {
    for (int ia = 0; ia <= 25; ++ia) {
      SCOPED_TRACE(std::to_string(ia) + " " + std::to_string(ib));
      EXPECT_EQ(b.epsper(0, ia, ib), 0.0);
      EXPECT_EQ(b.epsper(100, ia, ib), 2.0);
      for (int ip = 1; ip <= 100; ++ip) ASSERT_LT(b.epsper(ip - 1, ia, ib), b.epsper(ip, ia, ib));
      // The 0.99 decade point is the 99th percentile, the same number.
      EXPECT_EQ(b.epsdcd(0, ia, ib), b.epsper(99, ia, ib));
      for (int id = 1; id <= 6; ++id) ASSERT_LT(b.epsdcd(id - 1, ia, ib), b.epsdcd(id, ia, ib));
      EXPECT_LT(b.epsdcd(6, ia, ib), b.epsomn(ia, ib));
      EXPECT_LE(b.epsomn(ia, ib), 2.0);
      EXPECT_LT(0.0, b.prcoof(ia, ib));
      EXPECT_LE(b.prcoof(ia, ib), b.prcotn(ia, ib));
      EXPECT_LE(b.prcotn(ia, ib), b.prchlf(ia, ib));
      EXPECT_LE(b.prchlf(ia, ib), b.prchpi(ia, ib));
      EXPECT_LE(b.prchpi(ia, ib), 1.0);
    }
  }
  // Small alpha: nearly flat on [0, 2], half the probability below eps = 1; large alpha: all
  // of it far below.
  EXPECT_NEAR(b.prchpi(0, 0), 0.5, 1e-3);
  EXPECT_NEAR(b.epsper(50, 0, 0), 1.0, 1e-3);
  EXPECT_EQ(b.prchpi(25, 0), 1.0);
  EXPECT_LT(b.epsomn(25, 0), 1e-3);
}

// The cumulative probability of the law by quadrature, in pieces that follow its scale.
double cdf(double eps, double alpha, double beta) {
  const double scale = std::max(1.0, alpha * alpha); // integrals of order 1
  auto f = [&](double& x) { return scale * density(x, alpha, beta); };
  auto piece = [&](double a, double b) {
    double s = 0.0;
    // geometric pieces from a small start: the law varies on the scale 1/alpha^2 near 0
    double lo = a;
    double hi = std::min(b, std::max(a, 1e-3 / scale) * 2);
    if (lo == 0) hi = std::min(b, 1e-3 / scale);
    while (lo < b) {
      s += dgausf(f, lo, hi, 1e-13);
      lo = hi;
      hi = std::min(b, hi * 2);
    }
    return s;
  };
  const double below = piece(0.0, std::min(eps, 1.0));
  const double whole = piece(0.0, 1.0) + scale * density(1.0, alpha, beta);
  const double flat = eps > 1 ? scale * density(1.0, alpha, beta) * (eps - 1) : 0.0;
  return (below + flat) / whole;
}

// The probability above eps, integrated from eps upward.
double tail(double eps, double alpha, double beta) {
  const double scale = std::max(1.0, alpha * alpha);
  auto f = [&](double& x) { return scale * density(x, alpha, beta); };
  const double flat = scale * density(1.0, alpha, beta);
  double above = eps < 1 ? flat : flat * (2 - eps);
  for (double lo = eps, hi = std::min(1.0, 2 * eps); lo < 1; lo = hi, hi = std::min(1.0, 2 * hi))
    above += dgausf(f, lo, hi, 1e-20);
  double whole = flat;
  for (double lo = 0, hi = 1e-3 / scale; lo < 1; lo = hi, hi = std::min(1.0, 2 * hi))
    whole += dgausf(f, lo, hi, 1e-13);
  return above / whole;
}

TEST_F(BreakPointTables, PercentilesMatchAQuadratureOfTheLaw) {
  ASSERT_EQ(load(test::RecordFile(test::RecordFile::build_file("elasct.bin"))), -1);
  const Bptecm& b = bptecm;
  for (auto [ia, ib] : {std::array{0, 0}, {13, 13}, {25, 5}, {20, 25}}) {
    SCOPED_TRACE(std::to_string(ia) + " " + std::to_string(ib));
    const double al = alpha_of(ia), be = beta_of(ib);
    EXPECT_NEAR(cdf(b.epsper(50, ia, ib), al, be), 0.5, 1e-6);
    EXPECT_NEAR(cdf(b.epsper(10, ia, ib), al, be), 0.1, 1e-6);
    EXPECT_NEAR(1 - cdf(b.epsdcd(3, ia, ib), al, be), 1e-5, 1e-9);
    EXPECT_NEAR(cdf(0.5, al, be), b.prchlf(ia, ib), 1e-9);
    EXPECT_NEAR(cdf(1.0, al, be), b.prchpi(ia, ib), 1e-9);
    // The extreme point: what lies above it, 1e-9 of the whole, to a relative 1e-5.
    EXPECT_NEAR(tail(b.epsomn(ia, ib), al, be) / 1e-9, 1.0, 1e-5);
  }
}

TEST_F(BreakPointTables, PhysicalBoundaryLawFollowsThePercentiles) {
  // With slope b, momentum p and mass m the sampler's law 3 at the physical boundary gives eps
  // = 1 - plong/p the tabulated law with alpha = b p and beta = b m; 100 bins of probability
  // 1/100 each between consecutive percentiles.  The 99.9% point of chi-square with 99
  // degrees of freedom is 148.2.
  ASSERT_EQ(load(test::RecordFile(test::RecordFile::build_file("elasct.bin"))), -1);
  const Bptecm& t = bptecm;
  for (auto [ia, ib, bslope] : {std::array{13.0, 13.0, 2.0}, {8.0, 10.0, 5.0}, {16.0, 3.0, 4.0}}) {
    SCOPED_TRACE(std::to_string(ia) + " " + std::to_string(ib));
    const int a = static_cast<int>(ia), bb = static_cast<int>(ib);
    const double p = alpha_of(a) / bslope, m = beta_of(bb) / bslope;
    const double e = std::sqrt(m * m + p * p);
    fl64in(29, 0, 0, 0);
    std::vector<double> counts(100, 0.0);
    const double* lo = &t.epsper(0, a, bb);
    for (int k = 0; k < 40000; ++k) {
      double ptmin = 0.0, ptmax = -(e - m), plong = 0.0;
      const double pt = ptintr(bslope, 0.0, m, e, ptmin, ptmax, plong, 3);
      const double eps = 1 - std::cos(std::atan2(pt, plong));
      const auto bin = std::upper_bound(lo + 1, lo + 100, eps) - (lo + 1);
      counts[static_cast<std::size_t>(bin)] += 1;
    }
    EXPECT_LT(test::chi2(counts, std::vector<double>(100, 1.0)), 148.2);
  }
}

TEST_F(BreakPointTables, InconsistentHeaderStopsBeforeTheTables) {
  struct Case {
    const char* what;
    int record, index, ivalue;
    double dvalue;
    bool loads;
  };
  const Case cases[] = {
      {"101 percentiles", kHeader, 0, 101, 0, false},
      {"24 alpha points", kHeader, 1, 24, 0, false},
      {"24 beta points", kHeader, 2, 24, 0, false},
      {"7 decades", kHeader, 3, 7, 0, false},
      {"extreme probability 1.000001e-9", kDpsepi, 0, 0, 1.000001e-9, false},
      {"extreme probability 1.00000000005e-9", kDpsepi, 0, 0, 1.00000000005e-9, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::RecordFile f(test::RecordFile::build_file("elasct.bin"));
    if (c.record == kHeader)
      f.set<int>(c.record, static_cast<std::size_t>(c.index), c.ivalue);
    else
      f.set<double>(c.record, 0, c.dvalue);
    // A table record that would stop the run if it were read.
    f.set<double>(kEpsper, 0, std::nan(""));
    const int status = load(f);
    if (c.loads) {
      // it is read, and its damaged first value stops the run naming the record
      EXPECT_NE(status, -1);
      EXPECT_NE(slurp("fort.11").find("RECORD 14: BREAK-POINT TABLE VALUE 1 OF 68276 IS NaN"),
                std::string::npos);
      continue;
    }
    EXPECT_NE(status, 0);
    EXPECT_NE(status, -1);
    const std::string listing = slurp("fort.11");
    const std::string line = " **** Inconsistent parameters in the p_t B_slope rescaling file ****";
    ASSERT_GE(listing.size(), line.size() + 1);
    EXPECT_EQ(listing.substr(listing.size() - line.size() - 1), line + "\n");
  }
}

} // namespace
} // namespace voran
