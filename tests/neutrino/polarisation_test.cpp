#include "neutrino/polarisation.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "neutrino/kinematics.hpp"
#include "neutrino_fixture.hpp"

namespace voran {
namespace {

using NuPolarisation = test::NeutrinoTest;
using Vec4 = std::array<double, 4>; // px, py, pz, E

// Boost of p into the rest frame of a particle of velocity b.
Vec4 to_rest(const Vec4& p, const std::array<double, 3>& b) {
  const double b2 = b[0] * b[0] + b[1] * b[1] + b[2] * b[2];
  const double g = 1 / std::sqrt(1 - b2);
  const double bp = b[0] * p[0] + b[1] * p[1] + b[2] * p[2];
  const double f = (g - 1) * bp / b2 - g * p[3];
  return {p[0] + f * b[0], p[1] + f * b[1], p[2] + f * b[2], g * (p[3] - bp)};
}

// The incoming neutrino and nucleon in the rest frame of the lepton emitted at Q^2 in the
// centre-of-mass frame of the channel in nikncm, and the lepton's direction of flight there.
struct Frame {
  double vp[3], vk[3];
  std::array<double, 3> flight;
};
Frame lepton_frame(double q2) {
  const Nikncm& k = nikncm;
  const double cth =
      (2 * k.ecmlnk * k.pcmink - k.amlnik * k.amlnik - q2) / (2 * k.pcmonk * k.pcmink);
  const double sth = std::sqrt(std::max(0.0, 1 - cth * cth));
  const std::array<double, 3> b = {k.pcmonk * sth / k.ecmlnk, 0, k.pcmonk * cth / k.ecmlnk};
  const Vec4 nu = to_rest({0, 0, k.pcmink, k.pcmink}, b);
  const Vec4 n = to_rest({0, 0, -k.pcmink, std::hypot(k.pcmink, k.amtnik)}, b);
  const double bb = std::sqrt(b[0] * b[0] + b[2] * b[2]);
  return {{n[0], n[1], n[2]}, {nu[0], nu[1], nu[2]}, {b[0] / bb, 0, b[2] / bb}};
}

// A tau from a high-energy neutrino at small Q^2 is left-handed, from an antineutrino
// right-handed; the polarisation never exceeds one; a massless lepton has none.
TEST_F(NuPolarisation, QuasiElasticTau) {
  for (const auto& [kproj, ktarg, sign] : {std::array<int, 3>{133, 8, -1}, {134, 1, 1}}) {
    bool lbl = true;
    niknst(kproj, ktarg, 1, 1, 30.0, true, lbl);
    ASSERT_FALSE(lbl);
    for (double f : {1e-4, 0.01, 0.1, 0.3, 0.6, 0.9}) {
      const double q2 = nikncm.q2mnnk + f * (nikncm.q2mxnk - nikncm.q2mnnk);
      const Frame fr = lepton_frame(q2);
      double pol[3], pmod = 0;
      qeccpl(q2, fr.vp, fr.vk, pol, pmod);
      EXPECT_LE(pmod, 1 + 1e-9) << kproj << " " << f;
      EXPECT_NEAR(pmod, pol[0] * pol[0] + pol[1] * pol[1] + pol[2] * pol[2], 1e-15);
      const double pl = pol[0] * fr.flight[0] + pol[2] * fr.flight[2];
      if (f < 0.001) EXPECT_NEAR(pl, sign, 0.02) << kproj;
    }
  }
  nikncm.amlnik = 0;
  const double vp[3] = {0.1, 0.2, 0.3}, vk[3] = {0.3, 0.1, -0.2};
  double pol[3] = {1, 1, 1}, pmod = 1;
  qeccpl(0.5, vp, vk, pol, pmod);
  EXPECT_EQ(pmod, 0.0);
  EXPECT_EQ(pol[0], 0.0);
}

// Deep-inelastic weights: a massless lepton has no polarisation, and no energy transfer gives
// no weights (instead of a division by zero or a negative one).
TEST_F(NuPolarisation, DeepInelasticDegenerateCases) {
  bool lbl = true;
  niknst(133, 8, 1, 3, 50.0, true, lbl);
  const Frame fr = lepton_frame(5.0);
  double pol[3] = {1, 1, 1}, pmod = 1;
  dsccpl(5.0, nikncm.amtnik * nikncm.amtnik - 5.1, fr.vp, fr.vk, pol, pmod);
  EXPECT_EQ(pmod, 0.0);
  dsccpl(5.0, 10.0, fr.vp, fr.vk, pol, pmod);
  EXPECT_GT(pmod, 0.0);
  nikncm.amlnik = 0;
  dsccpl(5.0, 10.0, fr.vp, fr.vk, pol, pmod);
  EXPECT_EQ(pmod, 0.0);
  EXPECT_EQ(pol[2], 0.0);
}

} // namespace
} // namespace voran
