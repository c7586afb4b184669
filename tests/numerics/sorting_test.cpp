// Exchange-selection sorts with their origin index, and the splitting of a linear array index.
#include "numerics/sorting.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "records/iounit.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

TEST(Sorting, IntegerCases) {
  struct Case {
    std::vector<int> in, out, icorr;
  } cases[] = {
      {{3, 1, 2}, {1, 2, 3}, {2, 3, 1}},
      {{7}, {7}, {1}},
      {{}, {}, {}},
      // The two equal elements change their order: the sort is not stable.
      {{2, 2, 1}, {1, 2, 2}, {3, 2, 1}},
      {{5, 4, 3, 2, 1}, {1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}},
      {{-1, 0, -1}, {-1, -1, 0}, {1, 3, 2}},
  };
  for (const auto& c : cases) {
    std::vector<int> v = c.in;
    std::vector<int> icorr(v.size(), -9);
    iordin(v, icorr, static_cast<int>(v.size()));
    EXPECT_EQ(v, c.out);
    EXPECT_EQ(icorr, c.icorr);
  }
  // Only the first len elements take part.
  std::vector<int> v{3, 2, 1, 0}, icorr(4, -9);
  iordin(v, icorr, 3);
  EXPECT_EQ(v, (std::vector<int>{1, 2, 3, 0}));
  EXPECT_EQ(icorr, (std::vector<int>{3, 2, 1, -9}));
}

// On random lists the sorted values are those of a reference sort, and icorr points every
// sorted element back at its place in the input.
TEST(Sorting, RandomListsAgainstReference) {
  std::mt19937 gen(5);
  for (int len : {2, 17, 200}) {
    std::vector<double> in(len);
    std::uniform_int_distribution<int> pick(0, len / 2); // many repeated values
    for (auto& x : in) x = pick(gen) * 0.25 - 3.0;
    std::vector<double> v = in;
    std::vector<int> icorr(len);
    rordin(v, icorr, len);
    std::vector<double> ref = in;
    std::sort(ref.begin(), ref.end());
    EXPECT_EQ(v, ref);
    std::vector<int> seen(len, 0);
    for (int i = 0; i < len; ++i) {
      ASSERT_GE(icorr[i], 1);
      ASSERT_LE(icorr[i], len);
      EXPECT_EQ(v[i], in[icorr[i] - 1]);
      ++seen[icorr[i] - 1];
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), len);
  }
}

TEST(Sorting, RealsWithNaNRaiseNoException) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> v{3.0, nan, 1.0, -0.5};
  std::vector<int> icorr(4);
  std::feclearexcept(FE_ALL_EXCEPT);
  rordin(v, icorr, 4);
  EXPECT_FALSE(std::fetestexcept(FE_INVALID));
  // Every comparison with the NaN is false, so it keeps its place while the numbers around it
  // are sorted.
  EXPECT_EQ(v[0], -0.5);
  EXPECT_TRUE(std::isnan(v[1]));
  EXPECT_EQ(v[2], 1.0);
  EXPECT_EQ(v[3], 3.0);
  EXPECT_EQ(icorr, (std::vector<int>{4, 2, 3, 1}));
}

class ArrayIndex : public test::TempDirTest {};

TEST_F(ArrayIndex, SplitsLinearIndices) {
  const std::vector<int> dims{4, 3, 2};
  struct Case {
    int indx;
    std::vector<int> idim;
  } cases[] = {
      {1, {1, 1, 1}}, {5, {1, 2, 1}}, {24, {4, 3, 2}}, {13, {1, 1, 2}}, {12, {4, 3, 1}},
  };
  for (const auto& c : cases) {
    std::vector<int> idim(3, -9);
    arrndx(c.indx, 3, dims, idim);
    EXPECT_EQ(idim, c.idim) << c.indx;
  }
  // Every index of the array, first index fastest.
  for (int indx = 1; indx <= 24; ++indx) {
    std::vector<int> i(3);
    arrndx(indx, 3, dims, i);
    EXPECT_EQ(i[0] + 4 * (i[1] - 1) + 12 * (i[2] - 1), indx);
  }
  // One dimension: the index itself.
  std::vector<int> one(1);
  arrndx(9, 1, std::vector<int>{9}, one);
  EXPECT_EQ(one[0], 9);
  rt::close_all_units();
  EXPECT_EQ(slurp("fort.11"), "");
}

TEST_F(ArrayIndex, ManyLargeDimensionsDoNotOverflow) {
  // 100 dimensions of 1000: the element count is far beyond any integer.
  const std::vector<int> dims(100, 1000);
  std::vector<int> idim(100, -9);
  arrndx(2000000007, 100, dims, idim);
  std::vector<int> expect(100, 1);
  expect[0] = 7;
  expect[3] = 3; // 2e9 + 7 = 7 + 0 * 1e3 + 0 * 1e6 + 2 * 1e9
  EXPECT_EQ(idim, expect);
}

TEST_F(ArrayIndex, InconsistentRequestsAreReported) {
  const std::vector<int> dims{4, 3, 2};
  struct Case {
    int indx, nindx;
    const char* line;
  } cases[] = {
      {25, 3, " *** Arrndx: Ncum, Nindx, Indx      24       3      25\n"},
      {0, 3, " *** Arrndx: Nindx, Indx       3       0\n"},
      {-4, 3, " *** Arrndx: Nindx, Indx       3      -4\n"},
      {1, 0, " *** Arrndx: Nindx, Indx       0       1\n"},
      {1, 101, " *** Arrndx: Nindx, Indx     101       1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<int> big(101, 0);
    std::copy(dims.begin(), dims.end(), big.begin());
    std::vector<int> idim(101, -9);
    arrndx(c.indx, c.nindx, big, idim);
    for (int i = 0; i < c.nindx; ++i) EXPECT_EQ(idim[i], 0) << i;
    for (int i = std::max(c.nindx, 0); i < 101; ++i) EXPECT_EQ(idim[i], -9) << i;
    rt::close_all_units();
    EXPECT_EQ(slurp("fort.11"), c.line);
    EXPECT_EQ(slurp("fort.15"), c.line);
    std::filesystem::remove("fort.11");
    std::filesystem::remove("fort.15");
  }
  // A zero dimension makes an empty array.
  std::vector<int> idim(2, -9);
  arrndx(1, 2, std::vector<int>{3, 0}, idim);
  EXPECT_EQ(idim, (std::vector<int>{0, 0}));
}

} // namespace
} // namespace voran
