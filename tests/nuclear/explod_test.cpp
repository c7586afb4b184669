#include "nuclear/explod.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "input/checks_support.hpp"
#include "numerics/random.hpp"
#include "records/iounit.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

using test::drain;

class Explod : public test::TempDirTest {
protected:
  struct Out {
    std::vector<double> e, px, py, pz;
  };
  static Out run(const std::vector<double>& m, double etot) {
    const int n = static_cast<int>(m.size());
    Out o{std::vector<double>(n), std::vector<double>(n), std::vector<double>(n),
          std::vector<double>(n)};
    explod(n, m.data(), etot, o.e.data(), o.px.data(), o.py.data(), o.pz.data());
    return o;
  }
};

TEST_F(Explod, ConservesEnergyAndMomentumAndFitsTheMasses) {
  // Up to eight particles with much kinetic energy, nine close to threshold (the acceptance of
  // the sampled masses falls steeply with their number).
  for (int n = 2; n <= 9; ++n) {
    for (int k = 0; k < (n <= 8 ? 300 : 20); ++k) {
      std::vector<double> m(n);
      double sum = 0;
      for (double& x : m) {
        x = flrndm() < 0.2 ? 0.0 : flrndm();
        sum += x;
      }
      const double etot = n <= 8 ? sum * (1 + 2 * flrndm()) + 1e-3 : sum * 1.02 + 1e-3;
      const Out o = run(m, etot);
      double e = 0, px = 0, py = 0, pz = 0;
      for (int i = 0; i < n; ++i) {
        e += o.e[i];
        px += o.px[i];
        py += o.py[i];
        pz += o.pz[i];
        const double p2 = o.px[i] * o.px[i] + o.py[i] * o.py[i] + o.pz[i] * o.pz[i];
        ASSERT_NEAR(o.e[i] * o.e[i] - p2, m[i] * m[i], 1e-12 * etot * etot) << n;
        ASSERT_GE(o.e[i], m[i] * (1 - 1e-15));
      }
      ASSERT_NEAR(e, etot, 2e-14 * etot) << n;
      ASSERT_NEAR(std::fabs(px) + std::fabs(py) + std::fabs(pz), 0.0, 2e-14 * etot) << n;
    }
  }
  EXPECT_EQ(drain(iounit::lunerr), "");
}

// Beta decay of a neutron at rest, products in every order: the nucleon recoils with less than a
// keV while the neutrino can carry a few keV or less, so the nucleon's kinetic energy is
// twelve orders of magnitude below the parent mass. The neutrino's momentum must still equal its
// energy (in the laboratory a massless product's momentum is taken as its energy, so a
// mismatch breaks momentum conservation), whichever product is emitted first and whichever is
// paired with it at the end.
TEST_F(Explod, ASoftNeutrinoBesideASlowNucleonStaysOnItsMassShell) {
  const double mn = 0.93956542, mp = 0.93827209, me = 0.00051099895;
  std::vector<double> m = {0.0, me, mp};
  std::sort(m.begin(), m.end());
  do {
    const int nu = static_cast<int>(std::find(m.begin(), m.end(), 0.0) - m.begin());
    double worst = 0;
    for (int k = 0; k < 20000; ++k) {
      const Out o = run(m, mn);
      const double p = std::sqrt(o.px[nu] * o.px[nu] + o.py[nu] * o.py[nu] + o.pz[nu] * o.pz[nu]);
      worst = std::max(worst, std::fabs(p - o.e[nu]) / o.e[nu]);
    }
    EXPECT_LT(worst, 1e-10) << "masses " << m[0] << " " << m[1] << " " << m[2];
  } while (std::next_permutation(m.begin(), m.end()));
  EXPECT_EQ(drain(iounit::lunerr), "");
}

// Three massless particles fill phase space uniformly (a flat Dalitz plot): each energy has the
// density 8 E / M^2 on [0, M/2].
TEST_F(Explod, ThreeMasslessParticlesHaveUniformEnergies) {
  constexpr int n = 60000, bins = 10;
  const std::vector<double> m(3, 0.0);
  int hist[3][bins] = {};
  for (int k = 0; k < n; ++k) {
    const Out o = run(m, 1.0);
    for (int i = 0; i < 3; ++i) ++hist[i][std::min(bins - 1, static_cast<int>(o.e[i] * 2 * bins))];
  }
  for (int i = 0; i < 3; ++i) {
    for (int b = 0; b < bins; ++b) {
      const double expect = double(n) * ((b + 1) * (b + 1) - b * b) / (bins * bins);
      EXPECT_NEAR(hist[i][b], expect, 5 * std::sqrt(expect)) << "particle " << i << " bin " << b;
    }
  }
}

TEST_F(Explod, SystemsAtThresholdGiveParticlesAtRest) {
  // Two particles at the threshold, or just below it within rounding.
  for (double etot : {1.5, 1.5 * (1 - 5e-16)}) {
    const Out o = run({0.5, 1.0}, etot);
    EXPECT_EQ(o.px[0], 0.0);
    EXPECT_EQ(o.pz[1], 0.0);
    EXPECT_NEAR(o.e[0], 0.5, 1e-15);
  }
  // Three particles whose masses add up to the energy.
  const Out o = run({0.2, 0.3, 0.5}, 1.0 * (1 - 3e-16));
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(o.px[i] * o.px[i] + o.py[i] * o.py[i] + o.pz[i] * o.pz[i], 0.0);
  // Almost no kinetic energy: one neighbouring pair moves back to back, the others rest.
  for (int k = 0; k < 50; ++k) {
    const Out q = run({0.1, 0.2, 0.3, 0.4}, 1.0 + 1e-15);
    int moving = 0;
    for (int i = 0; i < 4; ++i) moving += q.px[i] != 0 || q.pz[i] != 0;
    EXPECT_LE(moving, 2);
  }
  EXPECT_EQ(drain(iounit::lunerr), "");
}

TEST_F(Explod, ImpossibleRequestsStopTheRun) {
  struct Case {
    std::vector<double> m;
    double etot;
    std::string reason;
  };
  const Case cases[] = {
      {{0.5, 0.6}, 1.0, "STOP:EXPLOD-AMTOT-ETOTEX"},
      {{0.5, 0.2, 0.4}, 1.0, "STOP:EXPLOD-AMTOT-ETOTEX"},
      {std::vector<double>(13, 0.01), 1.0, "STOP:EXPLOD-NPEXPL-NCYCMX"},
  };
  for (const Case& c : cases) {
    const auto r = test::run([&] { run(c.m, c.etot); });
    EXPECT_TRUE(r.stopped);
    EXPECT_NE(r.status, 0);
    const std::string out = drain(iounit::lunout);
    EXPECT_NE(out.find(c.reason), std::string::npos) << out;
  }
  EXPECT_NE(drain(iounit::lunerr).find(" *** Explod: total energy < mass !!"), std::string::npos);
}

} // namespace
} // namespace voran
