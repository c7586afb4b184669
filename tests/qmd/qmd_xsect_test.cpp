// Two-body cross sections of the QMD generator: the reads of the tables on the common energy
// grid, the grid edges by pair, the asymptotic and annihilation cross sections, the total and
// elastic cross sections by collision class, and detailed balance of resonance pairs.
#include <bit>
#include <cmath>
#include <cstdint>

#include "qmd/qmd_xsect.hpp"
#include "qmd_support.hpp"
#include "records/qmdxs.hpp"

namespace voran::test {
namespace {

class QmdXsectTest : public QmdTest {
protected:
  void SetUp() override {
    QmdTest::SetUp();
    saved_ = sigmsx;
    iounits.iou = kQmdOut;
  }
  void TearDown() override {
    sigmsx = saved_;
    QmdTest::TearDown();
  }
  // Fills table t (1..48) with f(point).
  template <typename F>
  static void fill(int t, F f) {
    for (int i = 1; i <= 100; ++i) sigmsx.sigcom(100 * (t - 1) + i) = f(i);
  }
  static float at(int t, int i) { return sigmsx.sigcom(100 * (t - 1) + i); }
  // The stop through the failure exit with its reason.
  template <typename F>
  void expect_errex_stop(F&& f, const std::string& why) {
    const rt::Stop s = stopped(f);
    EXPECT_NE(s.status, -1) << why;
    EXPECT_NE(slurp("fort.15").find("reason " + why), std::string::npos) << why;
  }
  Sigmsx saved_;
};

float read(float s, float shift, int t) {
  float v = -1;
  crss1hl(s, shift, 100 * (t - 1), 7, v);
  return v;
}

TEST_F(QmdXsectTest, TableReadHoldsTheFirstPointBelowAndExtrapolatesAboveTheGrid) {
  fill(5, [](int i) { return float(i * i); }); // curved, so a wrong interval shows
  iounits.ioflag = true;
  EXPECT_FLOAT_EQ(read(1.5f, 0, 5), 1.0f);
  EXPECT_FLOAT_EQ(read(1.0f, 0.5f, 5), 1.0f); // the shift is added before the logarithm
  EXPECT_NEAR(read(std::exp(1.62f), 0, 5), 99.0f * 99.0f, 0.5f);
  // Half way between points 10 and 11.
  EXPECT_NEAR(read(std::exp(0.735f), 0, 5), 0.5f * (100 + 121), 0.05f);
  EXPECT_TRUE(out().empty());
  // Above e^1.63 the line through points 99 and 100, with the warning.
  const float x = 1.66f;
  const float line = 99.0f * 99.0f + (x - 1.62f) / 0.01f * (100.0f * 100.0f - 99.0f * 99.0f);
  EXPECT_NEAR(read(std::exp(x), 0, 5), line, 0.5f);
  const auto lines = out();
  EXPECT_EQ(count_with(lines, "-8- warning:index.ge.itblsz in cross1 index="), 1);
  EXPECT_EQ(count_with(lines, "-8- icltyp,s"), 1);
}

TEST_F(QmdXsectTest, KeptGridLogarithmBelongsToItsArgument) {
  // Repeats, neighbours one unit in the last place apart, both zeros, the start value 1,
  // negative, infinite and not-a-number arguments, in an order where each follows another:
  // every value is the logarithm of its own argument bit for bit.
  const float nan = std::nanf("");
  const float e[] = {2.3f,
                     2.3f,
                     std::nextafter(2.3f, 3.0f),
                     2.3f,
                     std::nextafter(2.3f, 0.0f),
                     1.0f,
                     1.0f,
                     std::nextafter(1.0f, 0.0f),
                     1.0f,
                     std::nextafter(1.0f, 2.0f),
                     0.0f,
                     -0.0f,
                     -1.5f,
                     1.5f,
                     INFINITY,
                     nan,
                     4.1f,
                     nan,
                     4.1f + 0.938f,
                     4.1f};
  for (const float x : e) {
    const float kept = grid_log(x), direct = std::log(x);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(kept), std::bit_cast<std::uint32_t>(direct)) << x;
  }
  // The table read of the same energy after a read at another one.
  fill(5, [](int i) { return float(i * i); });
  const float first = read(2.5f, 0, 5);
  read(3.1f, 0, 5);
  EXPECT_EQ(read(2.5f, 0, 5), first);
  EXPECT_NE(read(3.1f, 0, 5), first);
}

TEST(QmdLibraryBounds, InlineMaximumAndMinimumAreTheLibrarysBitForBit) {
  // Every ordered pair of zeros of both signs, numbers, infinities and NaNs of both signs,
  // against the library functions called through pointers (so that the compiler can neither
  // swap their arguments nor expand them).
  float (*volatile fmax_call)(float, float) = &fmaxf;
  float (*volatile fmin_call)(float, float) = &fminf;
  const float nan = std::nanf(""),
              v[] = {0.0f, -0.0f, 1.0f, -1.0f, 2.5f, 1e-40f, INFINITY, -INFINITY, nan, -nan};
  const auto bits = [](float x) { return std::bit_cast<std::uint32_t>(x); };
  for (const float a : v)
    for (const float b : v) {
      EXPECT_EQ(bits(lib_fmax(a, b)), bits(fmax_call(a, b))) << a << " " << b;
      EXPECT_EQ(bits(lib_fmin(a, b)), bits(fmin_call(a, b))) << a << " " << b;
    }
}

TEST_F(QmdXsectTest, TableEdgeFollowsTheShiftOfThePairsTables) {
  struct Case {
    int t1, t2;
    float edge;
  } cases[] = {{14, 14, 4.6438746f}, {7, 1, 4.1658745f},  {1, 7, 4.1658745f},  {12, 7, 5.1038747f},
               {13, 1, 5.1038747f},  {13, 8, 4.6438746f}, {9, 15, 4.6438746f}, {11, 12, 4.1658745f},
               {2, 2, 5.1038747f},   {99, 7, 5.1038747f}, {14, 2, 4.6438746f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(tboard(c.t1, c.t2), c.edge) << c.t1 << " " << c.t2;
}

TEST_F(QmdXsectTest, AsymptoticAndAnnihilationCrossSections) {
  EXPECT_FLOAT_EQ(sigasy(1, 0, 0, 0, 0), 40.0f);
  EXPECT_NEAR(sigasy(1, 1, 0, 0, 0), 26.664f, 1e-4f);
  EXPECT_NEAR(sigasy(0, 0, 0, 0, 0), 0.03952847f * std::pow(40.0f, 1.5f), 1e-4f);
  // A strange quark of a baryon removes 0.4/3 of its share, of a meson 0.4/2.
  EXPECT_NEAR(sigasy(1, 0, 1, 1, 1), 40 * 0.6666f * (1 - 0.4f / 3) * 0.8f, 1e-4f);
  EXPECT_NEAR(sppban(2 * prtpar.emnuc), 192.0f, 1e-3f);
  // Far above threshold the 1/s fall of the non-resonant part.
  EXPECT_NEAR(sppban(4 * prtpar.emnuc), 0.25f * 120 * 0.6f, 0.01f);
}

// Total (mode 1) of a pair of types and codes at c.m. momentum pr with free masses.
float total(int t1, int n1, float m1, int t2, int n2, float m2, float pr, int iswel = 1) {
  const float srt = std::sqrt(m1 * m1 + pr * pr) + std::sqrt(m2 * m2 + pr * pr);
  float sig = -1;
  cross1(iswel, srt, pr, ictype(t1, t2), sig, m1, m2, t1, t2, n1, n2);
  return sig;
}

TEST_F(QmdXsectTest, NeutralPionsTakeTheMeanOfTheChargedCombinations) {
  fill(8, [](int i) { return 10.0f + i; });         // pi+ p total
  fill(16, [](int i) { return 80.0f - 0.5f * i; }); // pi- p total
  fill(17, [](int i) { return 5.0f + 0.1f * i; });  // pi+ p elastic
  fill(18, [](int i) { return 30.0f - 0.2f * i; }); // pi- p elastic
  const float mn = prtpar.emnuc, mpi = prtpar.empion;
  // Below (table) and above (parametrisations) a laboratory momentum of 4 GeV/c, with the
  // low-energy terms (ida(4) = 1) at 0.3 GeV/c.
  for (float pr : {0.3f, 0.9f, 1.2f, 2.5f, 6.0f}) {
    for (int iswel : {1, 2}) {
      const float plus = total(9, 0, mpi, 2, 0, mn, pr, iswel);  // pi+ p
      const float minus = total(7, 0, mpi, 2, 0, mn, pr, iswel); // pi- p
      const float zero = total(8, 0, mpi, 2, 0, mn, pr, iswel);  // pi0 p
      const float zeron = total(8, 0, mpi, 1, 0, mn, pr, iswel); // pi0 n
      EXPECT_GT(plus, 0) << pr;
      EXPECT_NE(plus, minus) << pr;
      EXPECT_NEAR(zero, 0.5f * (plus + minus), 1e-3f * zero) << pr << " " << iswel;
      EXPECT_NEAR(zeron, zero, 1e-4f * zero) << pr;
      // Isospin: pi- n is pure 3/2 like pi+ p.
      EXPECT_FLOAT_EQ(total(7, 0, mpi, 1, 0, mn, pr, iswel), plus);
    }
  }
}

TEST_F(QmdXsectTest, AntibaryonPairsAreTheirAntiparticlesAndBelowThresholdIsZero) {
  fill(5, [](int i) { return 30.0f + 0.2f * i; });
  fill(6, [](int i) { return 25.0f - 0.1f * i; });
  const float mn = prtpar.emnuc;
  for (float pr : {0.4f, 1.0f, 2.5f}) {
    for (int iswel : {1, 0}) {
      const float pp = total(2, 0, mn, 2, 0, mn, pr, iswel);
      EXPECT_GT(pp, 0);
      // Antiprotons are string-package hadrons of code -41.
      EXPECT_FLOAT_EQ(total(98, -41, mn, 98, -41, mn, pr, iswel), pp) << pr;
    }
  }
  // Pairs whose c.m. energy is given (classes above 66) below the sum of their masses: 0.
  struct Pair {
    int t1, n1, t2, n2;
  } pairs[] = {{14, 2, 2, 0}, {14, -2, 1, 0},  {13, 0, 2, 0},
               {14, 1, 7, 0}, {98, -41, 2, 0}, {14, 2, 15, 1}};
  for (const Pair& p : pairs) {
    float sig = -1;
    cross1(1, 1.0f, 0.0f, ictype(p.t1, p.t2) > 120 ? 121 : ictype(p.t1, p.t2), sig, 0.938f, 1.2f,
           p.t1, p.t2, p.n1, p.n2);
    EXPECT_EQ(sig, 0.0f) << p.t1 << " " << p.t2;
  }
}

TEST_F(QmdXsectTest, InvalidClassStopsWithItsMessage) {
  iounits.ioflag = true;
  float sig = -1;
  expect_errex_stop([&] { cross1(1, 2.5f, 0.5f, 0, sig, 0.938f, 0.938f, 2, 2, 0, 0); },
                    "cross1:fatal error");
  const auto lines = out();
  EXPECT_EQ(count_with(lines, "-8- icltyp invalid in  cross1   "), 1);
  // The resonance normalisations and version report of the first call came first.
  EXPECT_LE(count_with(lines, "-8- wnorm1="), 1);
}

TEST_F(QmdXsectTest, DetailedBalanceClosesTheForbiddenAndMixedPairs) {
  fill(7, [](int i) { return i > 7 && i < 84 ? 20.0f : 0.0f; }); // snnnd
  fill(11, [](int) { return 8.0f; });                            // sppdd
  fill(12, [](int) { return 3.0f; });                            // s0dd
  const float mn = prtpar.emnuc, md = prtpar.emdelt;
  parmbl.ida(4) = 0; // the table route for nucleon-Delta pairs
  float sig = -1;
  // n Delta- and p Delta++ have no two-nucleon state of their charge.
  for (auto [t1, t2] : {std::pair{1, 3}, std::pair{2, 6}}) {
    detbal(2.4f, 0.5f, ictype(t1, t2), t1, 0, t2, 0, mn, md, sig);
    EXPECT_EQ(sig, 0.0f);
  }
  // At and above the table edge nothing.
  detbal(5.1038747f, 1.0f, ictype(2, 3), 2, 0, 3, 0, mn, md, sig);
  EXPECT_EQ(sig, 0.0f);
  // p Delta-: weight 3/16, ground-state share 1 near threshold, momentum ratio squared.
  const float s = 2.2f, pr = 0.4f;
  detbal(s, pr, ictype(2, 3), 2, 0, 3, 0, mn, md, sig);
  EXPECT_NEAR(sig, 0.1875f * 20.0f * (s * s / 4 - mn * mn) / (pr * pr), 1e-3f * sig);
  // A Delta pair with one excited Delta: 0; with two ground-state Deltas the class weight.
  detbal(3.0f, 0.6f, ictype(4, 5), 4, 0, 5, -3, md, 1.6f, sig);
  EXPECT_EQ(sig, 0.0f);
  detbal(3.0f, 0.6f, ictype(4, 5), 4, 0, 5, 0, md, md, sig);
  EXPECT_NEAR(sig, (0.0625f * 3 + 0.0125f * 8) * (2.25f - mn * mn) / 0.36f, 1e-3f * sig);
  // The N* weight: ground codes 0..4 carry none; -101 is state 1.
  EXPECT_EQ(probn2(2.0f, 1.44f, 3), 0.0f);
  EXPECT_GT(probn2(2.0f, 1.44f, -1), 0.0f);
  EXPECT_FLOAT_EQ(probn2(2.0f, 1.44f, -101), probn2(2.0f, 1.44f, -1));
  // Without the mass cut-off the ten weights at one mass add up to 1.
  float sum = 0;
  for (int k = 1; k <= 10; ++k) sum += probn2(5.0f, 1.6f, -k);
  EXPECT_NEAR(sum, 1.0f, 1e-5f);
}

TEST_F(QmdXsectTest, DetailedBalanceStopsOnANegativeMomentum) {
  float sig = 0;
  expect_errex_stop([&] { detbal(2.4f, -0.1f, 5, 2, 0, 3, 0, 0.938f, 1.232f, sig); },
                    " detbal, pr invalid");
}

} // namespace
} // namespace voran::test
