#include "hadronic/hadron_selection.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <tuple>

#include "numerics/random.hpp"
#include "records/inpdat.hpp"
#include "records/part.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

// Charge in thirds and name of a flavour 1..4.
constexpr int kQ3[] = {0, 2, -1, -1, 2};

class HadronSelection : public test::TempDirTest {
protected:
  test::Saved<Inpdat> saved_{inpdat};
  void SetUp() override {
    TempDirTest::SetUp();
    fl64in(41, 0, 0, 0);
  }
  // Counts the uniform numbers one call draws.
  static int draws(int i, int j, int k, bool lmnmss, int& i8, int& i10, int& i2nd8) {
    const int before = rm64cm.ntot;
    hselec(i, j, k, i8, i10, i2nd8, lmnmss);
    return rm64cm.ntot - before;
  }
  // The text of the stop a call causes, with the error unit's last line.
  template <typename F>
  std::string stop_text(F&& f) {
    bool stopped = false;
    try {
      f();
    } catch (const rt::Stop& s) { stopped = s.status != 0; }
    EXPECT_TRUE(stopped);
    rt::close_all_units();
    return slurp("fort.15");
  }
};

TEST_F(HadronSelection, DiquarkIndexNumbersEveryPairOnceInEitherOrder) {
  struct Case {
    int a, b, ind;
  };
  for (const Case& c : {Case{2, 2, 7},
                        {1, 4, 4},
                        {3, 4, 13},
                        {2, 6, 11},
                        {1, 1, 1},
                        {6, 6, 21},
                        {3, 3, 12},
                        {2, 3, 8},
                        {1, 6, 6}}) {
    int ind = 0;
    index2(c.a, c.b, ind);
    EXPECT_EQ(ind, c.ind) << c.a << " " << c.b;
  }
  std::set<int> seen;
  int row = 0;
  for (int a = 1; a <= 6; ++a)
    for (int b = a; b <= 6; ++b) {
      int ab = 0, ba = 0;
      index2(a, b, ab);
      index2(b, a, ba);
      EXPECT_EQ(ab, ba);
      EXPECT_EQ(ab, ++row) << a << " " << b; // row by row over a <= b
      seen.insert(ab);
    }
  EXPECT_EQ(seen.size(), 21u);
}

TEST_F(HadronSelection, UnknownPairStopsNamingTheRoutine) {
  for (auto [a, b] : {std::pair{0, 2}, {2, 0}, {7, 1}}) {
    SCOPED_TRACE(std::to_string(a) + " " + std::to_string(b));
    const std::string err = stop_text([&] {
      int ind = 0;
      index2(a, b, ind);
    });
    EXPECT_NE(err.find(" Abort called from INDEX2 reason NO RECOGNIZED DIQUARK COMBINATION Run "
                       "stopped!\n"),
              std::string::npos)
        << err;
  }
}

TEST_F(HadronSelection, TablesAgreeWithTheHadronTableCharges) {
  // Every meson entry has charge q(quark) - q(antiquark) and baryon number 0; every baryon
  // entry the charge of its three flavours and baryon number +1 (antibaryons the opposite),
  // and the same hadron whatever the order of its flavours.
  const Inpdat& d = inpdat;
  for (int a = 1; a <= 6; ++a)
    for (int q = 1; q <= 6; ++q) {
      SCOPED_TRACE(std::to_string(a) + " " + std::to_string(q));
      if (a > 4 || q > 4) {
        EXPECT_EQ(d.imps(a, q), 0);
        EXPECT_EQ(d.imve(a, q), 0);
        continue;
      }
      for (int kp : {d.imps(a, q), d.imve(a, q)}) {
        ASSERT_GT(kp, 0);
        EXPECT_EQ(3 * part.ich(kp), kQ3[q] - kQ3[a]);
        EXPECT_EQ(part.ibar(kp), 0);
      }
    }
  for (int i = 1; i <= 6; ++i)
    for (int j = 1; j <= 6; ++j)
      for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE(std::to_string(i) + std::to_string(j) + std::to_string(k));
        int ind = 0, ind2 = 0;
        index2(j, k, ind);
        index2(i, k, ind2);
        EXPECT_EQ(d.ib08(i, ind), d.ib08(j, ind2));
        EXPECT_EQ(d.ia10(i, ind), d.ia10(j, ind2));
        if (i > 4 || j > 4 || k > 4) {
          EXPECT_EQ(d.ib08(i, ind) + d.ib10(i, ind) + d.ia08(i, ind) + d.ia10(i, ind), 0);
          continue;
        }
        const int q3 = kQ3[i] + kQ3[j] + kQ3[k];
        const bool same = i == j && j == k;
        EXPECT_EQ(d.ib08(i, ind) == 0, same);
        EXPECT_EQ(d.ia08(i, ind) == 0, same);
        for (int kp : {d.ib08(i, ind), d.ib10(i, ind)})
          if (kp != 0) {
            EXPECT_EQ(3 * part.ich(kp), q3);
            EXPECT_EQ(part.ibar(kp), 1);
          }
        for (int kp : {d.ia08(i, ind), d.ia10(i, ind)})
          if (kp != 0) {
            EXPECT_EQ(3 * part.ich(kp), -q3);
            EXPECT_EQ(part.ibar(kp), -1);
          }
      }
  EXPECT_EQ(chpart.aname(d.imps(1, 2)).view().substr(0, 3), "PI-");
  EXPECT_EQ(chpart.aname(d.imps(2, 1)).view().substr(0, 3), "PI+");
  EXPECT_EQ(chpart.aname(d.imve(3, 3)).view().substr(0, 3), "PHI");
}

TEST_F(HadronSelection, CandidatesAndRandomNumbersPerContent) {
  inpdat.p1korv = 0.5;
  inpdat.p2korv = 0.5;
  inpdat.e2korv = 0.5;
  inpdat.estkxv = 0.5;
  struct Case {
    int i, j, k;
    bool lmnmss;
    int i8, i10, i2nd8, ndraw; // i8 < 0: mixed, not compared
  };
  const Case cases[] = {
      {1, 1, 2, false, 1, 54, 208, 1},     {2, 1, 1, false, 1, 54, 208, 1},
      {1, 2, 1, true, 1, 54, 208, 0},      {1, 1, 1, false, 53, 53, 53, 0},
      {2, 1, 2, false, 8, 55, 209, 1},     {-1, -1, -2, false, 2, 68, 184, 1},
      {-2, -1, -2, false, 9, 69, 185, 1},  {1, 2, 3, true, 17, 105, 105, 0},
      {-1, -2, -3, true, 18, 111, 111, 0}, {-3, 3, 0, false, -1, 96, 96, 2},
      {-3, 3, 0, true, 31, 96, 96, 0},     {-1, 2, 0, false, 14, 34, 34, 2},
      {-5, 1, 0, false, 0, 0, 0, 1},       {5, 1, 1, false, 0, 0, 0, 0},
      {-1, -5, -6, false, 0, 0, 0, 0},     {1, 2, 0, true, 14, 34, 186, 0},
      {1, 1, 0, true, 23, 33, 187, 0},     {2, 1, 0, true, 13, 32, 188, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.i) + " " + std::to_string(c.j) + " " + std::to_string(c.k));
    int i8 = -9, i10 = -9, i2nd8 = -9;
    EXPECT_EQ(draws(c.i, c.j, c.k, c.lmnmss, i8, i10, i2nd8), c.ndraw);
    if (c.i8 >= 0) { EXPECT_EQ(i8, c.i8); }
    EXPECT_EQ(i10, c.i10);
    EXPECT_EQ(i2nd8, c.i2nd8);
  }
}

TEST_F(HadronSelection, MixingFollowsItsProbabilities) {
  inpdat.p1korv = 0.3;
  inpdat.p2korv = 0.6;
  inpdat.e2korv = 0.5;
  inpdat.estkxv = 0.25;
  fl64in(53, 0, 0, 0);
  constexpr int n = 40000;
  struct Case {
    int i, j, k;
    int code;    // counted result
    bool in_i10; // counted in i10 instead of i8
    double p;    // expected share
    int other;   // the only other allowed result
  };
  const Case cases[] = {
      {-3, 3, 0, 95, false, 1.0 / 3.0, 31},  {1, 2, 3, 17, false, 0.3, 22},
      {2, 1, 4, 141, false, 0.7, 137},       {-1, -2, -4, 153, false, 0.7, 149},
      {-1, 1, 0, 35, true, 0.6, 33},         {-2, 2, 0, 31, false, 0.3 * 0.75, -1},
      {-2, 2, 0, 95, false, 0.3 * 0.25, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.i) + " " + std::to_string(c.j) + " " + std::to_string(c.k));
    int hits = 0;
    for (int t = 0; t < n; ++t) {
      int i8 = 0, i10 = 0, i2nd8 = 0;
      hselec(c.i, c.j, c.k, i8, i10, i2nd8, false);
      const int r = c.in_i10 ? i10 : i8;
      if (r == c.code) {
        ++hits;
      } else if (c.other > 0) {
        ASSERT_EQ(r, c.other);
      } else {
        ASSERT_TRUE(r == 23 || r == 31 || r == 95) << r;
      }
      if (c.in_i10) { ASSERT_EQ(i2nd8, i10); }
    }
    const double sigma = std::sqrt(c.p * (1 - c.p) / n);
    EXPECT_NEAR(static_cast<double>(hits) / n, c.p, 4.5 * sigma);
  }
}

TEST_F(HadronSelection, FlavourOutsideTheTablesStops) {
  for (auto [i, j, k] : {std::tuple{7, 1, 1}, {1, 0, 2}, {-1, 9, 0}}) {
    const std::string err = stop_text([&] {
      int i8, i10, i2nd8;
      hselec(i, j, k, i8, i10, i2nd8, true);
    });
    EXPECT_NE(err.find("HSELEC"), std::string::npos);
  }
}

} // namespace
} // namespace voran
