// Kinematic helpers of the low-energy model: rotations onto an axis, boosts, two-body decays
// and reactions, the momentum-transfer sampler against its exponential density, and the
// three-body decay against a flat Dalitz plot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "dpm/dpm_setup.hpp"
#include "dpm/kinematics.hpp"
#include "dpm/lowenergy.hpp"
#include "dpm_support.hpp"
#include "numerics/random.hpp"
#include "records/hn_tables.hpp"

namespace voran {
namespace {

struct Vec3 {
  double x, y, z;
};
Vec3 dir(double cod, double cof, double sif) {
  const double sid = std::sqrt(std::max(0.0, 1.0 - cod * cod));
  return {sid * cof, sid * sif, cod};
}

class LowEnergyKinematics : public ::testing::Test {
protected:
  void SetUp() override {
    test::reset_dpm_setup();
    dt_dhadde_reset();
    dt_dhadde();
    dt_dchant();
    dt_dchanh();
  }
};

TEST_F(LowEnergyKinematics, RotationOntoAnAxis) {
  double x = 0, y = 0, z = 0;
  dt_sttran(0, 0, -1, 0.6, 0.8, 1.0, 0.0, x, y, z); // axis along -z
  EXPECT_DOUBLE_EQ(z, -0.6);
  EXPECT_DOUBLE_EQ(x, 0.0);
  EXPECT_DOUBLE_EQ(y, 0.8);
  // any axis: a unit vector at the polar cosine cde to it
  const Vec3 axes[] = {{0.6, 0.0, 0.8}, {0.0, -1.0, 0.0}, {0.48, 0.6, 0.64}, {-0.36, 0.48, -0.8}};
  for (const Vec3& a : axes) {
    for (double cde : {-0.9, 0.1, 0.99}) {
      const double sde = std::sqrt(1 - cde * cde), phi = 1.1;
      dt_sttran(a.x, a.y, a.z, cde, sde, std::sin(phi), std::cos(phi), x, y, z);
      EXPECT_NEAR(x * x + y * y + z * z, 1.0, 1e-12);
      EXPECT_NEAR(x * a.x + y * a.y + z * a.z, cde, 1e-12);
    }
  }
}

TEST_F(LowEnergyKinematics, BoostKeepsTheMassAndClampsTheCosine) {
  double cod = 1.0000001, pl = 0, cx = 0, cy = 0, cz = 0, el = 0;
  dt_dtrafo(1.5, std::sqrt(1.25), 0, 0, 1, cod, 1, 0, 0.3, 0.5, pl, cx, cy, cz, el);
  EXPECT_EQ(cod, 1.0);
  const double m2 = 0.5 * 0.5 - 0.3 * 0.3;
  EXPECT_NEAR(el * el - pl * pl, m2, 1e-12);
  EXPECT_NEAR(cz, 1.0, 1e-12);
  // a particle across the boost: transverse momentum kept, mass kept
  cod = 0.0;
  dt_dtrafo(2.0, std::sqrt(3.0), 0, 0, 1, cod, 0, 1, 0.4, 1.0, pl, cx, cy, cz, el);
  EXPECT_NEAR(el * el - pl * pl, 1.0 - 0.16, 1e-12);
  EXPECT_NEAR(pl * std::sqrt(cx * cx + cy * cy), 0.4, 1e-12);
  EXPECT_NEAR(pl * cz, std::sqrt(3.0) * 1.0, 1e-12);
}

TEST_F(LowEnergyKinematics, TwoBodyDecay) {
  double e1, e2, p1, p2, c1, f1, s1, c2, f2, s2;
  for (int i = 0; i < 100; ++i) {
    dt_dtwopd(1.232, e1, e2, p1, p2, c1, f1, s1, c2, f2, s2, 0.9383, 0.13957);
    EXPECT_NEAR(e1 + e2, 1.232, 1e-12);
    EXPECT_NEAR(e1 * e1 - p1 * p1, 0.9383 * 0.9383, 1e-12);
    EXPECT_NEAR(e2 * e2 - p2 * p2, 0.13957 * 0.13957, 1e-12);
    EXPECT_EQ(c2, -c1);
    EXPECT_EQ(f2, -f1);
    EXPECT_EQ(s2, -s1);
  }
  dt_dtwopd(1.0, e1, e2, p1, p2, c1, f1, s1, c2, f2, s2, 0.6, 0.4); // at threshold
  EXPECT_EQ(p1, 0.0);
  bool stopped = false;
  const auto lines = test::dpm_printed(
      [&] { dt_dtwopd(1.0, e1, e2, p1, p2, c1, f1, s1, c2, f2, s2, 0.9383, 0.13957); }, &stopped);
  EXPECT_TRUE(stopped);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind(" DTWOPD:    inconsistent kinematics - UMO,AM1,AM2 ", 0), 0u);
}

TEST_F(LowEnergyKinematics, TwoBodyReactionFloorsTheEnergy) {
  double e1, e2, p1, p2, c1, c2, f1, f2, s1, s2;
  // pi+ p -> pi+ p at 1.5 GeV: closed in energy, on the mass shell, back to back
  const double mpi = hnablt.amh(13), mp = hnablt.amh(1), w = 1.5;
  const double ecm = (w * w + mpi * mpi - mp * mp) / (2 * w);
  const double p = std::sqrt(ecm * ecm - mpi * mpi);
  dt_dtwopa(e1, e2, p1, p2, c1, c2, f1, f2, s1, s2, 13, 1, w, ecm, p, 13, mpi, mp);
  EXPECT_NEAR(e1 + e2, w, 1e-12);
  EXPECT_NEAR(p1, p, 1e-9);
  EXPECT_LE(std::abs(c1), 1.0);
  EXPECT_EQ(c2, -c1);
  // below the pair's mass the first energy is floored, the second keeps the unfloored value
  const double w2 = 1.0;
  dt_dtwopa(e1, e2, p1, p2, c1, c2, f1, f2, s1, s2, 13, 1, w2, ecm, p, 13, mpi, mp);
  const double e1p = ((w2 - mp) * (w2 + mp) + mpi * mpi) / (2 * w2);
  EXPECT_DOUBLE_EQ(e1, 1.00001 * mpi);
  EXPECT_DOUBLE_EQ(e2, w2 - e1p);
}

// t of dt_dtchoi against exp(b t) on [tmax, tmin] with the slope of the particle that sets it:
// the second when the first is stable, else the first resonance; a resonance of mass 0.70
// falls in the first slope bin and one of 3.0 in the last.
TEST_F(LowEnergyKinematics, MomentumTransferFollowsItsSlope) {
  const double mpi = hnablt.amh(13), mp = hnablt.amh(1);
  struct Case {
    int i, ii;
    double am1, am2, slope;
  };
  const Case cases[] = {
      {13, 1, mpi, mp, 5.05 * 15.0},    // the proton sets a baryon slope
      {1, 13, mp, mpi, 5.05 * 15.6},    // the pion sets a meson slope
      {53, 13, 0.70, mpi, 5.05 * 15.0}, // Delta of 0.70: first bin
      {53, 13, 3.0, mpi, 5.05 * 4.0},   // Delta of 3.0: last bin
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.am1);
    const double w = c.am1 + c.am2 + 0.5;
    const double e = (w * w + mpi * mpi - mp * mp) / (2 * w), p = std::sqrt(e * e - mpi * mpi);
    const double ee = (w * w + c.am1 * c.am1 - c.am2 * c.am2) / (2 * w);
    const double pp = std::sqrt(ee * ee - c.am1 * c.am1);
    const double tmin = mpi * mpi + c.am1 * c.am1 - 2 * (e * ee - p * pp);
    const double tmax = mpi * mpi + c.am1 * c.am1 - 2 * (e * ee + p * pp);
    const double b = c.slope;
    const double elo = std::abs(b * tmax) > 120 ? 0.0 : std::exp(b * tmax);
    auto cdf = [&](double t) { return (std::exp(b * t) - elo) / (std::exp(b * tmin) - elo); };
    constexpr int n = 5000;
    std::vector<double> u;
    for (int k = 0; k < n; ++k) {
      double t = 0;
      dt_dtchoi(t, p, pp, e, ee, c.i, c.ii, 13, c.am1, c.am2);
      ASSERT_LE(t, tmin + 1e-12);
      ASSERT_GE(t, tmax - 1e-12);
      u.push_back(cdf(t));
    }
    std::sort(u.begin(), u.end());
    double dmax = 0;
    for (int k = 0; k < n; ++k)
      dmax = std::max({dmax, std::abs(u[k] - k / double(n)), std::abs(u[k] - (k + 1) / double(n))});
    EXPECT_LT(dmax, 1.95 / std::sqrt(double(n))); // KS at 0.1 %
  }
}

// Three-body decays close energy and momentum and fill the Dalitz plot uniformly: s2 follows
// the plot's width at s2 and s1 is uniform across it.
TEST_F(LowEnergyKinematics, ThreeBodyDecayIsFlatInTheDalitzPlot) {
  const double M = 2.2, m[3] = {0.9383, 0.93957, 0.13957};
  const double M2 = M * M, a1 = m[0] * m[0], a2 = m[1] * m[1], a3 = m[2] * m[2];
  const double lo = (m[1] + m[2]) * (m[1] + m[2]), hi = (M - m[0]) * (M - m[0]);
  auto width = [&](double s) { return dt_ylamb(s, M2, a1) * dt_ylamb(s, a2, a3) / s; };
  constexpr int nb = 20, n = 20000;
  std::vector<double> obs(nb, 0.0);
  std::vector<double> v;
  for (int k = 0; k < n; ++k) {
    double e[3], p[3], c[3], f[3], s[3];
    dt_dthrep(M, e[0], e[1], e[2], p[0], p[1], p[2], c[0], f[0], s[0], c[1], f[1], s[1], c[2], f[2],
              s[2], m[0], m[1], m[2]);
    ASSERT_EQ(hngamr.redu, 2.0);
    Vec3 q[3];
    for (int j = 0; j < 3; ++j) {
      const Vec3 d = dir(c[j], f[j], s[j]);
      q[j] = {p[j] * d.x, p[j] * d.y, p[j] * d.z};
    }
    ASSERT_NEAR(e[0] + e[1] + e[2], M, 1e-12 * M);
    ASSERT_NEAR(q[0].x + q[1].x + q[2].x, 0.0, 1e-9);
    ASSERT_NEAR(q[0].y + q[1].y + q[2].y, 0.0, 1e-9);
    ASSERT_NEAR(q[0].z + q[1].z + q[2].z, 0.0, 1e-9);
    auto inv = [&](int i, int j) {
      const double dot = q[i].x * q[j].x + q[i].y * q[j].y + q[i].z * q[j].z;
      return m[i] * m[i] + m[j] * m[j] + 2 * (e[i] * e[j] - dot);
    };
    const double s1 = inv(0, 1), s2 = inv(1, 2);
    const int b = std::min(nb - 1, static_cast<int>((s2 - lo) / (hi - lo) * nb));
    obs[b] += 1;
    // position of s1 across the plot at this s2
    const double r = width(s2);
    const double centre = a1 + a2 - (s2 - M2 + a1) * (s2 + a2 - a3) / (2 * s2);
    v.push_back((s1 - centre) / r + 0.5);
  }
  // expected counts: integral of the width over each s2 bin (Simpson)
  std::vector<double> ex(nb);
  double tot = 0;
  for (int b = 0; b < nb; ++b) {
    const double x0 = lo + (hi - lo) * b / nb, x1 = lo + (hi - lo) * (b + 1) / nb;
    double sum = 0;
    constexpr int ns = 40;
    for (int i = 0; i <= ns; ++i) {
      const double x = x0 + (x1 - x0) * i / ns;
      const double wgt = (i == 0 || i == ns) ? 1 : (i % 2 ? 4 : 2);
      sum += wgt * width(std::clamp(x, lo * (1 + 1e-15), hi * (1 - 1e-15)));
    }
    ex[b] = sum;
    tot += sum;
  }
  double chi2 = 0;
  for (int b = 0; b < nb; ++b) {
    const double e = ex[b] / tot * n;
    chi2 += (obs[b] - e) * (obs[b] - e) / e;
  }
  EXPECT_LT(chi2, 43.8); // 19 degrees of freedom, 0.1 %
  std::sort(v.begin(), v.end());
  double dmax = 0;
  for (int k = 0; k < n; ++k)
    dmax = std::max({dmax, std::abs(v[k] - k / double(n)), std::abs(v[k] - (k + 1) / double(n))});
  EXPECT_LT(dmax, 1.95 / std::sqrt(double(n))); // KS at 0.1 %
}

} // namespace
} // namespace voran
