#include "nuclear/residual_spins.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "input/checks_support.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "records/iounit.hpp"
#include "records/isotop.hpp"
#include "support/chi2.hpp"
#include "support/nuclear_data.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

class ResidualSpins : public test::TempDirTest {
protected:
  void SetUp() override {
    test::TempDirTest::SetUp();
    test::load_nuclear_data();
  }
};

// The listing and error-unit text of a call that must stop the run ("" when it does not stop).
template <typename F>
std::string stop_text(F&& f) {
  const test::Outcome o = test::run(f);
  if (!o.stopped || o.status == 0) return "";
  return test::drain(iounit::lunout) + test::drain(iounit::lunerr);
}

TEST_F(ResidualSpins, SelectionFromARangeByMultiplicity) {
  // jspslc(0, 2): 0 with probability 1/4, 2 with 3/4.
  std::vector<double> counts(2, 0.0);
  constexpr int n = 40000;
  for (int i = 0; i < n; ++i) {
    const int j = jspslc(0, 2);
    ASSERT_TRUE(j == 0 || j == 2);
    counts[j / 2] += 1;
  }
  EXPECT_LT(test::chi2(counts, {1.0, 3.0}), 10.83); // p > 0.001, one degree of freedom
  // Odd ranges: 1, 3, 5 in 2 : 4 : 6.
  std::vector<double> odd(3, 0.0);
  for (int i = 0; i < n; ++i) odd[(jspslc(1, 5) - 1) / 2] += 1;
  EXPECT_LT(test::chi2(odd, {2.0, 4.0, 6.0}), 13.82);
  EXPECT_EQ(jspslc(4, 4), 4);
  EXPECT_NE(stop_text([] { jspslc(0, 3); }).find("JSPSLC reason JJSMIN/JJSMAX INCONSISTENCY"),
            std::string::npos);
  EXPECT_NE(stop_text([] { jspslc(4, 2); }).find("JSPSLC reason NO 2*J SELECTED"),
            std::string::npos);
}

TEST_F(ResidualSpins, GroundStatesFromTheTablesWithDefaults) {
  int js = 0, jp = 0;
  // 57-Fe: 2J = 1, parity -1 in the tables.
  int col = 0;
  exmsaz(57, 26, true, col);
  ASSERT_GE(col, 1);
  jspipr(26, 57, -1, js, jp);
  EXPECT_EQ(js, isotop.jspnuc(57, col));
  EXPECT_EQ(js, 1);
  EXPECT_EQ(jp, -1);
  // Untabulated nuclei: even-even 0+, odd A 1/2 with either parity.
  int plus = 0;
  for (int i = 0; i < 2000; ++i) {
    jspipr(50, 200, -1, js, jp);
    ASSERT_EQ(js, 0);
    ASSERT_EQ(jp, 1);
    jspipr(51, 201, -1, js, jp);
    ASSERT_EQ(js, 1);
    ASSERT_TRUE(jp == 1 || jp == -1);
    plus += jp == 1;
  }
  EXPECT_NEAR(plus, 1000, 150);
}

TEST_F(ResidualSpins, RandomSpinsOfExcitedNuclei) {
  // Odd A gives odd 2J, even A even 2J; the mean spin grows with the excitation.
  double mean_low = 0, mean_high = 0;
  constexpr int n = 5000;
  for (int i = 0; i < n; ++i) {
    const int jo = jsprnd(57, 26, 7.0, 53000.0, 20.0, 1, -1);
    ASSERT_EQ(jo % 2, 1);
    const int je = jsprnd(56, 26, 7.0, 52100.0, 5.0, 0, 1);
    ASSERT_EQ(je % 2, 0);
    mean_low += je;
    mean_high += jsprnd(56, 26, 7.0, 52100.0, 60.0, 0, 1);
  }
  EXPECT_GT(mean_high, 1.3 * mean_low);
  // Both level-density exponents below 2.5: the first candidate is taken, and at zero
  // excitation that is the lowest spin.
  for (int i = 0; i < 100; ++i) ASSERT_EQ(jsprnd(56, 26, 7.0, 52100.0, 0.0, 0, 1), 0);
  // jspcho: a single value is returned as it is; the distribution follows its weights.
  const double moment = 0.4 * 52100.0 * std::pow(1.18 * std::cbrt(56.0), 2);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(jspcho(moment, 7.0, 20.0, 6, 6, 0), 6);
  std::vector<double> counts(4, 0.0);
  for (int i = 0; i < 20000; ++i) {
    const int j = jspcho(moment, 7.0, 20.0, 0, 6, 0);
    ASSERT_TRUE(j >= 0 && j <= 6 && j % 2 == 0);
    counts[j / 2] += 1;
  }
  // Spin cut-off weights times the level-density cost of the rotational energy.
  const double t = 1.0 / (std::sqrt(7.0 / 20.0) - 1.25 / 20.0);
  const double s2 = moment * t / (197.327053 * 197.327053);
  std::vector<double> w;
  for (int j2 = 0; j2 <= 6; j2 += 2) {
    const double j = j2 / 2.0;
    const double erot = 197.327053 * 197.327053 / (2 * moment) * j * (j + 1);
    const double srot = 2 * std::sqrt(7.0 * (20.0 - erot)), sexc = 2 * std::sqrt(7.0 * 20.0);
    w.push_back(std::pow(sexc / srot, 2.5) * std::exp(srot - sexc) *
                (std::exp(-j * j / (2 * s2)) - std::exp(-(j + 1) * (j + 1) / (2 * s2))));
  }
  EXPECT_LT(test::chi2(counts, w), 16.27); // p > 0.001, three degrees of freedom
  EXPECT_NE(stop_text([&] {
              jspcho(moment, 7.0, 20.0, 8, 6, 0);
            }).find("JSPCHO reason STOP: NO J VALUE SELECTED"),
            std::string::npos);
}

} // namespace
} // namespace voran
