// The beam phase-space samplers: 10^5 primaries with a fixed seed reproduce the requested means
// and widths within 5 standard errors; the edge cases of spreads, spots, divergence and
// polarisation.
#include "source/beam_samplers.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "input/checks_support.hpp"
#include "numerics/random.hpp"
#include "records/beamcm.hpp"
#include "records/qvzstk.hpp"
#include "records/rm64cm.hpp"

namespace voran {
namespace {

constexpr double kFwhm = 2.3548200450309493; // FWHM over standard deviation of a Gaussian
constexpr int kSamples = 100000;

// Sample mean and standard deviation with their standard errors (the error of the deviation
// from the sample's own fourth moment, so that it holds for flat and Gaussian shapes alike).
class Moments {
public:
  void add(double x) { xs_.push_back(x); }
  double mean() const {
    double s = 0;
    for (double x : xs_) s += x;
    return s / n();
  }
  double sd() const { return std::sqrt(central(2)); }
  double mean_error() const { return sd() / std::sqrt(n()); }
  double sd_error() const {
    const double s = sd();
    return std::sqrt((central(4) - s * s * s * s) / n()) / (2 * s);
  }
  // The mean and the width lie within 5 standard errors of the expected values.
  void expect(const std::string& what, double mean, double sd) const {
    SCOPED_TRACE(what);
    EXPECT_NEAR(this->mean(), mean, 5 * mean_error());
    EXPECT_NEAR(this->sd(), sd, 5 * sd_error());
  }

private:
  double n() const { return static_cast<double>(xs_.size()); }
  double central(int k) const {
    const double m = mean();
    double s = 0;
    for (double x : xs_) s += std::pow(x - m, k);
    return s / n();
  }
  std::vector<double> xs_;
};

class BeamSamplers : public test::TempDirTest {
protected:
  void SetUp() override {
    test::TempDirTest::SetUp();
    beamcm = Beamcm{};
    fl64in(4711, 1234, 0, 0);
    qvzstk.npqvza = 1;
  }
  // One primary through the samplers in the order of the default beam source.
  void sample(bool momentum = true) {
    if (momentum) stbmpm();
    bool ldirec = false;
    stbmps(ldirec);
    stbmdv(ldirec);
    stbmpl();
  }
  static double x() { return qvzstk.xqvz(1); }
  static double y() { return qvzstk.yqvz(1); }
  static double z() { return qvzstk.zqvz(1); }
  static double u() { return qvzstk.txqvz(1); }
  static double v() { return qvzstk.tyqvz(1); }
  static double w() { return qvzstk.tzqvz(1); }

  test::Saved<Beamcm> s1_{beamcm};
  test::Saved<Qvzstk> s2_{qvzstk};
  test::Saved<Rm64cm> s3_{rm64cm};
};

TEST_F(BeamSamplers, GaussianMomentumRectangularSpotGaussianDivergence) {
  beamcm.pbeam = 10;
  beamcm.dpbeam = 0.5;
  beamcm.ldpgss = true;
  beamcm.xspot = 2; // flat
  beamcm.yspot = 1;
  beamcm.ldygss = true;
  beamcm.divbm = 0.02;
  beamcm.ldvgss = true;
  beamcm.xbeam = 1;
  beamcm.ybeam = -2;
  beamcm.zbeam = 3;
  Moments p, px, py, pz, ax, ay;
  for (int i = 0; i < kSamples; ++i) {
    sample();
    p.add(qvzstk.pmoqvz(1));
    px.add(x());
    py.add(y());
    pz.add(z());
    // Projected angles in the x-z and y-z planes.
    ax.add(std::atan2(u(), w()));
    ay.add(std::atan2(v(), w()));
    ASSERT_NEAR(u() * u() + v() * v() + w() * w(), 1, 1e-14);
  }
  p.expect("momentum", 10, 0.5 / kFwhm);
  px.expect("x spot", 1, 2 / std::sqrt(12.0));
  py.expect("y spot", -2, 1 / kFwhm);
  EXPECT_EQ(pz.sd(), 0);
  EXPECT_EQ(pz.mean(), 3);
  ax.expect("x angle", 0, 0.02 / kFwhm);
  ay.expect("y angle", 0, 0.02 / kFwhm);
  EXPECT_EQ(qvzstk.txpol(1), -2); // no polarisation asked for
}

TEST_F(BeamSamplers, FlatMomentumGaussianSpotFlatCone) {
  beamcm.pbeam = 3;
  beamcm.dpbeam = 0.4;
  beamcm.xspot = 0.6;
  beamcm.ldxgss = true;
  beamcm.divbm = 0.05;
  // A beam direction off the z axis: the cone is centred on it.
  beamcm.ubeam = 0.6;
  beamcm.wbeam = 0.8;
  const double c = std::cos(0.025);
  Moments p, px, py, cosine;
  for (int i = 0; i < kSamples; ++i) {
    sample();
    p.add(qvzstk.pmoqvz(1));
    px.add(x());
    py.add(y());
    cosine.add(0.6 * u() + 0.8 * w());
  }
  p.expect("momentum", 3, 0.4 / std::sqrt(12.0));
  px.expect("x spot", 0, 0.6 / kFwhm);
  EXPECT_EQ(py.sd(), 0); // no y spot
  cosine.expect("cosine to the beam", (1 + c) / 2, (1 - c) / std::sqrt(12.0));
}

TEST_F(BeamSamplers, MomentumEdgeCases) {
  for (bool gaussian : {false, true}) {
    SCOPED_TRACE(gaussian ? "Gaussian" : "flat");
    beamcm.pbeam = 7.25;
    beamcm.dpbeam = 0;
    beamcm.ldpgss = gaussian;
    stbmpm();
    EXPECT_EQ(qvzstk.pmoqvz(1), 7.25);
  }
  // A flat spread wider than twice the momentum: non-positive draws are repeated, leaving a
  // uniform distribution over (0, 3].
  beamcm.pbeam = 1;
  beamcm.dpbeam = 4;
  beamcm.ldpgss = false;
  Moments p;
  double lowest = 1;
  for (int i = 0; i < kSamples; ++i) {
    stbmpm();
    lowest = std::min(lowest, qvzstk.pmoqvz(1));
    p.add(qvzstk.pmoqvz(1));
  }
  EXPECT_GT(lowest, 5e-16);
  p.expect("truncated flat momentum", 1.5, 3 / std::sqrt(12.0));

  // A beam that can never give a positive momentum ends the run instead of looping.
  beamcm.pbeam = -1;
  beamcm.dpbeam = 0;
  const auto out = test::run([] { stbmpm(); });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(out.status, 0);
  EXPECT_NE(test::drain(11).find("Abort called from STBMPM"), std::string::npos);
}

TEST_F(BeamSamplers, AnnularSpot) {
  struct Case {
    double outer, inner;
  };
  for (const Case& c : {Case{3, 1}, Case{3, 0}}) {
    SCOPED_TRACE(testing::Message() << "radii " << c.inner << ".." << c.outer);
    beamcm.xspot = c.outer;
    beamcm.yspot = c.inner;
    beamcm.lbeamc = true;
    Moments r2, phi;
    double rmin = 1e30, rmax = 0;
    for (int i = 0; i < kSamples; ++i) {
      bool ldirec = true; // the annulus leaves the flag alone
      stbmps(ldirec);
      ASSERT_TRUE(ldirec);
      const double r = std::hypot(x(), y());
      rmin = std::min(rmin, r);
      rmax = std::max(rmax, r);
      r2.add(r * r); // uniform in area: r^2 uniform between the squared radii
      phi.add(std::atan2(y(), x()));
      ASSERT_EQ(z(), 0);
    }
    EXPECT_GE(rmin, c.inner * (1 - 1e-15));
    EXPECT_LE(rmax, c.outer * (1 + 1e-15));
    const double a = c.inner * c.inner, b = c.outer * c.outer;
    r2.expect("squared radius", (a + b) / 2, (b - a) / std::sqrt(12.0));
    phi.expect("azimuth", 0, std::numbers::pi / std::sqrt(3.0));
  }
  // A plain spot resets the flag.
  beamcm.lbeamc = false;
  bool ldirec = true;
  stbmps(ldirec);
  EXPECT_FALSE(ldirec);
}

TEST_F(BeamSamplers, BeamFrame) {
  // Beam frame x -> geometry y, y -> geometry z, z -> geometry x.
  beamcm.lbaxis = true;
  beamcm.bmaxis.fill(0.0);
  beamcm.bmaxis(2, 1) = 1;
  beamcm.bmaxis(3, 2) = 1;
  beamcm.bmaxis(1, 3) = 1;
  beamcm.xbeam = 5; // the starting point stays in geometry coordinates
  beamcm.xspot = 2;
  beamcm.yspot = 0;
  beamcm.ubeam = 0;
  beamcm.vbeam = 0.6;
  beamcm.wbeam = 0.8;
  double ymin = 1, ymax = -1;
  for (int i = 0; i < 1000; ++i) {
    sample();
    ASSERT_EQ(x(), 5);
    ASSERT_EQ(z(), 0);
    ymin = std::min(ymin, y());
    ymax = std::max(ymax, y());
    // No divergence: the beam direction (0, 0.6, 0.8) taken in the frame.
    ASSERT_EQ(u(), 0.8);
    ASSERT_EQ(v(), 0);
    ASSERT_EQ(w(), 0.6);
  }
  EXPECT_LT(ymin, -0.9);
  EXPECT_GT(ymax, 0.9);
  EXPECT_GE(ymin, -1);
  EXPECT_LE(ymax, 1);
}

TEST_F(BeamSamplers, DivergenceEdgeCases) {
  // The direction already chosen is left alone.
  beamcm.divbm = 0.1;
  qvzstk.txqvz(1) = 0.3;
  qvzstk.tyqvz(1) = 0.4;
  qvzstk.tzqvz(1) = 0.5;
  stbmdv(true);
  EXPECT_EQ(u(), 0.3);
  EXPECT_EQ(v(), 0.4);
  EXPECT_EQ(w(), 0.5);

  // Above 2 pi a flat divergence is isotropic.
  beamcm.divbm = 7;
  Moments cz, cx;
  for (int i = 0; i < kSamples; ++i) {
    stbmdv(false);
    cz.add(w());
    cx.add(u());
  }
  cz.expect("isotropic w", 0, 1 / std::sqrt(3.0));
  cx.expect("isotropic u", 0, 1 / std::sqrt(3.0));

  // A Gaussian divergence this wide folds the projected angles into [-pi, pi]; the accepted
  // pairs give unit, forward directions.
  beamcm.ldvgss = true;
  for (int i = 0; i < kSamples; ++i) {
    stbmdv(false);
    ASSERT_NEAR(u() * u() + v() * v() + w() * w(), 1, 1e-14);
    ASSERT_GE(w(), 0);
  }
}

TEST_F(BeamSamplers, Polarisation) {
  qvzstk.txqvz(1) = 0;
  qvzstk.tyqvz(1) = 0.6;
  qvzstk.tzqvz(1) = 0.8;
  // No polarisation: the marker is copied.
  stbmpl();
  EXPECT_EQ(qvzstk.txpol(1), -2);
  EXPECT_EQ(qvzstk.typol(1), 0);
  EXPECT_EQ(qvzstk.tzpol(1), 0);

  // Made perpendicular to the direction and of unit length.
  beamcm.ubmpol = 0;
  beamcm.vbmpol = 0;
  beamcm.wbmpol = 1;
  beamcm.lpperp = true;
  stbmpl();
  EXPECT_NEAR(qvzstk.txpol(1), 0, 1e-15);
  EXPECT_NEAR(qvzstk.typol(1), -0.8, 1e-15);
  EXPECT_NEAR(qvzstk.tzpol(1), 0.6, 1e-15);

  // A fraction of 0.3: the others are unpolarised, or turned by a right angle with lpfrac.
  beamcm.lpperp = false;
  beamcm.polfra = 0.3;
  for (bool lpfrac : {false, true}) {
    SCOPED_TRACE(lpfrac ? "lpfrac" : "unpolarised");
    beamcm.lpfrac = lpfrac;
    Moments outside;
    for (int i = 0; i < kSamples; ++i) {
      stbmpl();
      const bool polarised = qvzstk.txpol(1) == 0;
      outside.add(polarised ? 0 : 1);
      if (polarised) continue;
      if (lpfrac) { // D x P with P = (0, 0, 1)
        ASSERT_NEAR(qvzstk.txpol(1), 0.6, 1e-15);
        ASSERT_NEAR(qvzstk.typol(1), 0, 1e-15);
        ASSERT_NEAR(qvzstk.tzpol(1), 0, 1e-15);
      } else {
        ASSERT_EQ(qvzstk.txpol(1), -2);
      }
    }
    outside.expect("share outside the polarised fraction", 0.7, std::sqrt(0.7 * 0.3));
  }
}

} // namespace
} // namespace voran
