// Single elastic scattering of electrons and positrons and the nuclear form factor, on a
// one-element medium with chosen screening constants.
#include <gtest/gtest.h>

#include <cmath>

#include "emshower/em_scattering.hpp"
#include "input/checks_support.hpp"
#include "numerics/random.hpp"
#include "records/eleinp.hpp"
#include "records/iounit.hpp"
#include "records/wydmat.hpp"
#include "records/wydrgn.hpp"
#include "records/wydthr.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

class SingleScattering : public ::testing::Test {
protected:
  static constexpr double kBlcce = 1e4, kXcce = 0.1, kAlztle = 0.3;
  void SetUp() override {
    eleinp.blcce(1) = kBlcce;
    eleinp.blccre(1) = 0;
    eleinp.xcce(1) = kXcce;
    mults.lsrcre(1) = false;
    mults.alztle(1) = kAlztle;
    mults.fudwyd(1) = 0;
    wydthr.ethnsz(1) = 1e30;
    wydthr.eepmin(1) = 0.6;
    wydmat.lwydla(1) = false;
    wydcmp.ic0wyd(1) = 0;
    wydcmp.iclwyd(1) = 1;
    wydcmp.zetwyd(1) = 13;
    wydcmp.atwwyd(1) = 27;
    wydcmp.cnea13(1) = std::cbrt(27.0);
    wydcmp.sumzme(1) = 1;
    fl64in(4711, 815, 0, 0);
  }
  void TearDown() override {
    test::drain(iounit::lunout);
    test::drain(iounit::lunerr);
  }
  static constexpr double kE = 10.51099906;
  static double beta2() { return (1 - 0.51099906 / kE) * (1 + 0.51099906 / kE); }
  // Screening angle squared and the screened cross section of the medium at kE.
  static double xcaa2() {
    const double x = eleinp.xcce(1);
    return 0.8569023337737541 * x * x / (kBlcce * beta2() * kE * kE);
  }
  static double screened() { return kBlcce / beta2() / 0.8569023337737541 / (1 + 0.25 * xcaa2()); }
  test::Saved<Eleinp> s1_{eleinp};
  test::Saved<Mults> s2_{mults};
  test::Saved<Wydthr> s3_{wydthr};
  test::Saved<Wydmat> s4_{wydmat};
  test::Saved<Wydcmp> s5_{wydcmp};
  test::Saved<Wydrgn> s6_{wydrgn};
};

// The majorant: the Mott maximum 1 + alztle beta anusrm / 2 for electrons only, a positron
// gets 1; the fluctuation media widen it by 3/(2 + beta^2); without the margin it is the
// screened cross section.
TEST_F(SingleScattering, Majorant) {
  const double b2 = beta2(), b = std::sqrt(b2);
  const double bare = kBlcce / b2 / 0.8569023337737541 * 1.25 * (1 + 0.005 / b2);
  const double anusrm = 0.5 / (b / kAlztle + 1);
  const double mott = 1 + 0.5 * kAlztle * b * anusrm;
  struct Case {
    int ich;
    bool lsrcre, lwydla;
    double expect;
  };
  const Case cases[] = {{-1, false, false, bare},
                        {-1, true, false, bare * mott},
                        {1, true, false, bare},
                        {1, true, true, bare * 3 / (2 + b2)}};
  for (const Case& c : cases) {
    mults.lsrcre(1) = c.lsrcre;
    wydmat.lwydla(1) = c.lwydla;
    double s = 0;
    smlwyd(c.ich, 1, kE, b2, s, true);
    EXPECT_NEAR(s, c.expect, 1e-12 * c.expect) << c.ich << c.lsrcre << c.lwydla;
  }
  double s = 0;
  smlwyd(-1, 1, kE, b2, s, false);
  EXPECT_NEAR(s, screened(), 1e-12 * s);
}

// With the exact screened cross section as majorant and no corrections every candidate is
// real and tan^2(theta/2) follows the screened Rutherford law: its median is a/(4 + a) and
// its upper quartile 3a/(4 + a). A positron's Mott factor is below 1 at every angle: some
// candidates are rejected, never scored, their direction kept.
TEST_F(SingleScattering, ScreenedRutherfordAndPositronRejection) {
  const int n = 100000;
  const double a = xcaa2() / (4 + xcaa2());
  int below_median = 0, below_quartile = 0;
  const double before = wydrgn.emsngl;
  for (int i = 0; i < n; ++i) {
    double u = 0, v = 0.6, w = 0.8, c = 0;
    bool ok = false;
    emsnsc(-1, 1, kE, beta2(), screened(), u, v, w, c, ok);
    ASSERT_TRUE(ok);
    ASSERT_NEAR(u * u + v * v + w * w, 1, 1e-12);
    ASSERT_NEAR(v * 0.6 + w * 0.8, c, 1e-9);
    const double t = (1 - c) / (1 + c);
    below_median += t < a;
    below_quartile += t < 3 * a;
  }
  EXPECT_EQ(wydrgn.emsngl - before, n);
  EXPECT_NEAR(below_median, 0.5 * n, 4 * std::sqrt(0.25 * n));
  EXPECT_NEAR(below_quartile, 0.75 * n, 4 * std::sqrt(0.1875 * n));

  // Wide screening angles (xcaa2 near 0.1) make large angles, where the Mott factor bites, common.
  eleinp.xcce(1) = 360;
  mults.lsrcre(1) = true;
  int rejected = 0;
  for (int i = 0; i < 20000; ++i) {
    double u = 0, v = 0, w = 1, c = 0;
    bool ok = true;
    emsnsc(1, 1, kE, beta2(), screened(), u, v, w, c, ok);
    if (!ok) {
      ++rejected;
      ASSERT_EQ(c, 1.0);
      ASSERT_EQ(w, 1.0);
    }
  }
  EXPECT_GT(rejected, 0);
  // A majorant ten times too large makes nine in ten candidates fictitious.
  mults.lsrcre(1) = false;
  eleinp.xcce(1) = kXcce;
  int real = 0;
  for (int i = 0; i < n; ++i) {
    double u = 0, v = 0, w = 1, c = 0;
    bool ok = false;
    emsnsc(-1, 1, kE, beta2(), 10 * screened(), u, v, w, c, ok);
    real += ok;
  }
  EXPECT_NEAR(real, 0.1 * n, 4 * std::sqrt(0.09 * n));
}

// The distance to the next real collision has the mean free path of the screened cross
// section when no candidate is rejected; rejections only lengthen it.
TEST_F(SingleScattering, DistanceToTheNextCollision) {
  const int n = 100000;
  double sum = 0, sum_mott = 0;
  for (int i = 0; i < n; ++i) {
    double d = 0, u = 0, v = 0, w = 1;
    emsnbk(-1, 1, kE, beta2(), d, u, v, w, false);
    ASSERT_EQ(w, 1.0);
    sum += d;
  }
  const double mfp = 1 / screened();
  EXPECT_NEAR(sum / n, mfp, 4 * mfp / std::sqrt(n));
  eleinp.xcce(1) = 360; // wide angles, where the positron's Mott factor rejects
  mults.lsrcre(1) = true;
  for (int i = 0; i < n; ++i) {
    double d = 0, u = 0, v = 0, w = 1;
    emsnbk(1, 1, kE, beta2(), d, u, v, w, true);
    ASSERT_NEAR(u * u + v * v + w * w, 1, 1e-12);
    sum_mott += d;
  }
  const double mfp2 = 1 / screened();
  EXPECT_GT(sum_mott / n, mfp2 + 4 * mfp2 / std::sqrt(n));
}

// Point nuclei at zero transfer; the dipole form factor with recoil for aluminium and the
// Gaussian for hydrogen at a given transfer; the atomic-electron term dilutes the correction.
TEST_F(SingleScattering, NuclearFormFactor) {
  EXPECT_DOUBLE_EQ(formfe(1, kE, beta2(), 0), 1.0);
  const double e = 200, b2 = 1, anu = 0.5;
  const double qu2 = 4 / (197.327053 * 197.327053) * anu * anu * b2 * e * e;
  const double fd = 1 / (1 + 0.24 * 9 * qu2);
  const double rec = 1 + 0.5 * qu2 * std::pow(197.327053 / (27 * 931.49432), 2);
  EXPECT_NEAR(formfe(1, e, b2, anu), fd * fd * rec, 1e-14);
  mults.fudwyd(1) = 1;
  EXPECT_NEAR(formfe(1, e, b2, anu), (13 * fd * fd * rec + 1) / 14, 1e-14);
  mults.fudwyd(1) = 0;
  wydcmp.zetwyd(1) = 1;
  wydcmp.atwwyd(1) = 1.008;
  const double rh = 1 + 0.5 * qu2 * std::pow(197.327053 / 938.27231, 2);
  EXPECT_NEAR(formfe(1, e, b2, anu), std::exp(-0.64 / 3 * qu2) * rh, 1e-14);
}

} // namespace
} // namespace voran
