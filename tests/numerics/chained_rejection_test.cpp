// Chained rejection sampling: the in-line sums of the loss samplers against the general
// sampler, number for number, and the accepted candidates against the density they sample.
#include "numerics/chained_rejection.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numerics/random.hpp"
#include "records/rm64cm.hpp"

namespace voran {
namespace {

class ChainedRejection : public ::testing::Test {
protected:
  void SetUp() override {
    saved_ = rm64cm;
    fl64in(4711, 815, 0, 0);
  }
  void TearDown() override { rm64cm = saved_; }
  Rm64cm saved_;
};

// A Moller-like candidate 1/t on (x1, x2), accepted with a smooth factor below 1, and the same
// candidate shifted up so that a share of it lies above a cut and is dropped.
double candidate(double u) { return 0.01 / (1.0 - u * (1.0 - 0.01 / 0.4)); }
double acceptance(double t) { return 1.0 - 0.8 * t + 0.3 * t * t; }

// The in-line sums take the same numbers in the same order as sample_chained and accept the
// same candidates: equal sums bit for bit and the generator at the same place afterwards, for
// counts within one batch, at the batch size and over several batches.
TEST_F(ChainedRejection, InLineSumsRepeatTheGeneralSamplerNumberForNumber) {
  struct Case {
    int n;
    double tmax; // <= 0: no cut (chained_sum)
  };
  const Case cases[] = {{1, 0},   {5, 0},    {15, 0},    {16, 0},   {47, 0},    {200, 0},
                        {1, 0.1}, {15, 0.1}, {16, 0.05}, {47, 0.2}, {200, 0.03}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "n " << c.n << " tmax " << c.tmax);
    for (int repeat = 0; repeat < 20; ++repeat) {
      const Rm64cm start = rm64cm;
      double buffer[16];
      double reference = 0.25;
      sample_chained(
          c.n, buffer,
          [&](double u) {
            const double t = candidate(u);
            return c.tmax > 0 && t > c.tmax ? -1.0 : t;
          },
          acceptance, [&](double t) { reference += t; });
      rm64::settle(rm64cm);
      const Rm64cm after_reference = rm64cm;
      rm64cm = start;
      const double sum = c.tmax > 0
                             ? chained_sum_below(c.n, buffer, c.tmax, candidate, acceptance, 0.25)
                             : chained_sum(c.n, buffer, candidate, acceptance, 0.25);
      rm64::settle(rm64cm);
      EXPECT_EQ(sum, reference);
      EXPECT_EQ(rm64cm.ntot, after_reference.ntot);
      EXPECT_EQ(rm64cm.ntot2, after_reference.ntot2);
      const double next = flrndm();
      rm64cm = after_reference;
      EXPECT_EQ(next, flrndm());
    }
  }
}

// Candidates u on (0, 1) accepted with probability u: the accepted ones have the density 2u
// (mean 2/3, second moment 1/2) and half of the candidates are accepted.  The chained numbers
// must stay uniform for this to hold: a candidate made from an acceptance number that is not
// rescaled to (0, 1) is biased low.
TEST_F(ChainedRejection, AcceptedCandidatesFollowTheirDensity) {
  constexpr int kCandidates = 400000;
  double buffer[16];
  std::vector<double> taken;
  taken.reserve(kCandidates);
  sample_chained(
      kCandidates, buffer, [](double u) { return u; }, [](double t) { return t; },
      [&](double t) { taken.push_back(t); });
  const double share = static_cast<double>(taken.size()) / kCandidates;
  double m1 = 0, m2 = 0;
  for (double t : taken) {
    m1 += t;
    m2 += t * t;
  }
  m1 /= taken.size();
  m2 /= taken.size();
  // Standard errors: share 0.5/sqrt(N) = 8e-4; means sqrt(1/18 / (N/2)) = 5.3e-4 and 6.5e-4.
  EXPECT_NEAR(share, 0.5, 4e-3);
  EXPECT_NEAR(m1, 2.0 / 3.0, 3e-3);
  EXPECT_NEAR(m2, 0.5, 3.5e-3);
  // The in-line sum of the same kind of run gives the same mean count times mean value.
  const double sum = chained_sum(
      kCandidates, buffer, [](double u) { return u; }, [](double t) { return t; }, 0.0);
  EXPECT_NEAR(sum / kCandidates, 1.0 / 3.0, 2e-3);
}

} // namespace
} // namespace voran
