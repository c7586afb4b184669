// The centre-of-mass angle of two-nucleon pion absorption against its Legendre series, for like
// and unlike outgoing pairs and each pion charge; the isotropic threshold; and the stop for a
// particle without a distribution.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "hadronic/resonance_model.hpp"
#include "records/paprop.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/chi2.hpp"
#include "support/tempdir.hpp"

namespace voran::test {
namespace {

// Integral of a0 + a1 P1 + a2 P2 + a4 P4 from -1 to x.
double cumulative(double x, double a1, double a2, double a4) {
  auto f = [&](double y) {
    return 0.5 * y + a1 * y * y / 2 + a2 * (y * y * y - y) / 2 +
           a4 * (7 * std::pow(y, 5) - 10 * y * y * y + 3 * y) / 8;
  };
  return f(x) - f(-1);
}

struct Case {
  const char* what;
  int kp, kt1, kt2, ko1;
  double tkin; // pion kinetic energy in the pair's rest frame, GeV
};

class AbsorptionAngle : public TempDirTest {};

TEST_F(AbsorptionAngle, FollowsItsLegendreSeries) {
  const double amtwob = 1.877;
  const std::vector<Case> cases = {
      {"pi0 on pn, unlike pair: P2 only", 23, 1, 8, 1, 0.15},
      {"pi+ on pn to pp, like pair", 13, 8, 1, 1, 0.15},
      {"pi+ on pp to pn, proton forward", 13, 1, 1, 1, 0.2},
      {"pi- on pp to pn, neutron first: forward", 14, 1, 1, 8, 0.2},
      {"pi- on pp to pn, proton first: backward", 14, 1, 1, 1, 0.2},
      {"pi- on pn to nn, like pair", 14, 1, 8, 8, 0.05},
  };
  for (const Case& c : cases) {
    const double m = paprop.am(c.kp);
    const double umo = std::sqrt(m * m + amtwob * amtwob + 2 * amtwob * (c.tkin + m));
    const double e = 1000 * c.tkin;
    double a1 = 0, a2, a4 = 0;
    if (c.ko1 == c.kt2) {
      a2 = 0.5 * std::exp(-4.29261 / e) * (1 - 0.0003615744 * e + 4.816534e-05 * e * e) /
           (1 - 0.005648556 * e + 8.332091e-05 * e * e);
      a4 = 0.5 * (0.001278065 - 1.42897e-05 * e) * e * e /
           (1 + 3.428446 * e - 0.03232367 * e * e + 0.0001109683 * e * e * e);
    } else {
      a2 = 0.5 * std::exp(-1.00000500021 / e) * (1 + 0.3386752 * e * e) / (1 + 0.2177982 * e * e);
      if (c.kp != 23) {
        a1 = 0.5 * std::exp(-1.0004403762 / e) * (1 + 1.583565e-10 * e * e) /
             (1 + 2.83579e-05 * e * e);
        if (c.kp == 14) a1 = -a1;
        if (c.ko1 != 1) a1 = -a1;
      }
    }
    constexpr int nb = 20, n = 40000;
    std::vector<double> counts(nb, 0), weights(nb);
    double forward = 0;
    for (int i = 0; i < n; ++i) {
      const double x = cstabs(c.kp, c.kt1, c.kt2, c.ko1, umo, amtwob);
      ASSERT_GE(x, -1.0);
      ASSERT_LE(x, 1.0);
      counts[std::min(nb - 1, static_cast<int>((x + 1) / 2 * nb))] += 1;
      forward += x > 0 ? 1 : -1;
    }
    for (int b = 0; b < nb; ++b)
      weights[b] = cumulative(-1 + 2.0 * (b + 1) / nb, a1, a2, a4) -
                   cumulative(-1 + 2.0 * b / nb, a1, a2, a4);
    // 19 degrees of freedom: the 99.9% point is 43.8.
    EXPECT_LT(chi2(counts, weights), 43.8) << c.what;
    if (a1 == 0) {
      EXPECT_LT(std::abs(forward) / n, 0.02) << c.what;
    } else {
      EXPECT_GT(forward * a1, 0.0) << c.what;
    }
  }
}

TEST_F(AbsorptionAngle, BelowThresholdIsIsotropic) {
  const double amtwob = 1.877, m = paprop.am(13);
  constexpr int nb = 10, n = 20000;
  std::vector<double> counts(nb, 0), weights(nb, 1.0);
  for (int i = 0; i < n; ++i) {
    const double x = cstabs(13, 1, 8, 1, m + amtwob, amtwob);
    counts[std::min(nb - 1, static_cast<int>((x + 1) / 2 * nb))] += 1;
  }
  EXPECT_LT(chi2(counts, weights), 27.9);
}

TEST_F(AbsorptionAngle, KaonStopsTheRun) {
  int status = 0;
  try {
    cstabs(15, 1, 8, 1, 2.5, 1.877);
  } catch (const rt::Stop& s) { status = s.status; }
  rt::close_all_units();
  EXPECT_NE(status, 0);
  for (const char* unit : {"fort.11", "fort.15"}) {
    const std::string t = slurp(unit);
    const auto a = t.find(" *** Two body absorption angular distribution");
    const auto b = t.find(" *** for particle ");
    ASSERT_NE(a, std::string::npos) << unit;
    ASSERT_NE(b, std::string::npos) << unit;
    EXPECT_LT(a, b) << unit;
    EXPECT_NE(t.find("not yet implementd ***"), std::string::npos) << unit;
    EXPECT_NE(t.find("KAON+", b), std::string::npos) << unit;
  }
  EXPECT_NE(slurp("fort.11").find("STOP:CSTABS-UNKNOWN-PARTICLE"), std::string::npos);
}

} // namespace
} // namespace voran::test
