// The energy closure of a set of particles in their rest frame.
#include "numerics/umfadj.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runtime/io.hpp"
#include "support/tempdir.hpp"

namespace voran::test {
namespace {

struct Set {
  std::vector<double> et, am, px, py, pz;
  explicit Set(int n) : et(n + 1), am(n + 1), px(n + 1), py(n + 1), pz(n + 1) {}
  int n() const { return static_cast<int>(et.size()) - 1; }
  void put(int k, double m, double x, double y, double z) {
    am[k] = m;
    px[k] = x;
    py[k] = y;
    pz[k] = z;
    et[k] = std::sqrt(m * m + x * x + y * y + z * z);
  }
  double energy() const {
    double s = 0;
    for (int k = 1; k <= n(); ++k) s += et[k];
    return s;
  }
  double adjust(double umo) {
    double uma = energy();
    umfadj(et.data(), am.data(), px.data(), py.data(), pz.data(), n(), uma, umo);
    return uma;
  }
  void expect_closed(double umo, double tol) const {
    EXPECT_NEAR(energy(), umo, tol);
    double sx = 0, sy = 0, sz = 0;
    for (int k = 1; k <= n(); ++k) {
      sx += px[k];
      sy += py[k];
      sz += pz[k];
      const double p2 = px[k] * px[k] + py[k] * py[k] + pz[k] * pz[k];
      EXPECT_NEAR(et[k] * et[k] - p2, am[k] * am[k], tol * (1 + et[k] * et[k])) << k;
    }
    EXPECT_NEAR(std::abs(sx) + std::abs(sy) + std::abs(sz), 0, tol);
  }
};

using UmfadjTest = TempDirTest;

TEST_F(UmfadjTest, TwoParticlesAreSolvedExactly) {
  Set s(2);
  s.put(1, 0.938, 0.3, 0.4, 0);
  s.put(2, 0.140, -0.3, -0.4, 0);
  EXPECT_EQ(s.adjust(2.0), 2.0);
  EXPECT_NEAR(s.et[1], 1.215061, 1e-6);
  EXPECT_NEAR(s.et[2], 0.784939, 1e-6);
  EXPECT_NEAR(std::hypot(s.px[1], s.py[1], s.pz[1]), 0.772353, 1e-6);
  EXPECT_NEAR(s.px[1] / s.py[1], 0.75, 1e-14); // particle 1 keeps its direction
  EXPECT_EQ(s.px[2], -s.px[1]);
}

TEST_F(UmfadjTest, APairTooHeavyForTheEnergyLowersTheSecondMass) {
  Set s(2);
  s.put(1, 0.938, 0.1, 0, 0);
  s.put(2, 0.938, -0.1, 0, 0);
  s.adjust(1.5);
  EXPECT_NEAR(s.am[2], 1.5 - 0.938, 1e-15);
  EXPECT_NEAR(s.px[1], 0, 1e-7);
  EXPECT_NEAR(s.energy(), 1.5, 1e-15);
  rt::close_all_units();
  for (const char* f : {"fort.11", "fort.15"})
    EXPECT_NE(slurp(f).find(" *** Umfadj_sng: Umo, Amcms(1)+Amcms(nttprt), Amcms(1)"),
              std::string::npos)
        << f;
}

TEST_F(UmfadjTest, ManyParticlesAreClosedOnTheirMassShells) {
  for (double umo : {3.2, 4.0, 2.6}) {
    Set s(5);
    s.put(1, 0.938, 0.4, 0.1, -0.2);
    s.put(2, 0.1396, -0.3, 0.5, 0.1);
    s.put(3, 0.0, 0.2, -0.2, 0.3); // a photon keeps E = |p|
    s.put(4, 0.4977, -0.1, -0.3, 0.2);
    s.put(5, 0.938, -0.2, -0.1, -0.4);
    EXPECT_EQ(s.adjust(umo), umo);
    s.expect_closed(umo, 1e-12);
    EXPECT_NEAR(s.et[3], std::hypot(s.px[3], s.py[3], s.pz[3]), 1e-14);
  }
}

TEST_F(UmfadjTest, AFastCollinearClusterIsClosedOnItsPairwiseMass) {
  Set s(4);
  s.put(1, 0.1396, 0.001, 0, 200);
  s.put(2, 0.1396, -0.001, 0.001, 150);
  s.put(3, 0.0, 0, -0.001, 100);
  s.put(4, 0.938, 0, 0, -450);
  const double umo = s.energy() - 0.5;
  s.adjust(umo);
  // The cluster is boosted with its summed four-momentum but closed on its pairwise mass, so the
  // closure holds to about a part in 1e10 of the total, not to the last digit.
  s.expect_closed(umo, 1e-9 * umo);
}

// Fast clusters (more than 100 GeV of kinetic energy) whose ultra-relativistic particles fly
// nearly parallel with unequal m/p: a nucleon and a pion, a pion and a photon, two nucleons of
// different momenta, as the forward products of a TeV proton on a nucleus. The cluster mass
// taken for the closure must be the one its particles carry, or the energy closure misses by up
// to a part in 1e9 and the particles leave their mass shells.
TEST_F(UmfadjTest, NearParallelFastParticlesOfUnequalMassToMomentumAreClosedExactly) {
  struct Particle {
    double m, px, py, pz;
  };
  struct Case {
    std::vector<Particle> ps;
    double shift; // umo below the present total energy, GeV
  };
  const Case cases[] = {
      {{{0.938, 0.01, 0, 60},
        {0.1396, 0.003, 0.001, 200},
        {0.1396, -0.2, 0.1, 3},
        {0.938, 0.1, -0.2, -260}},
       0.3},
      {{{0.1396, 0.002, 0, 30},
        {0.0, 0.001, 0.0005, 150},
        {0.938, -0.3, 0.2, 1},
        {0.4977, 0.2, -0.2, -180}},
       0.05},
      {{{0.938, 0, 0.004, 15},
        {0.938, 0.001, 0.01, 120},
        {0.1396, 0.1, 0.1, -0.5},
        {0.938, -0.1, -0.114, -134.5}},
       1e-3},
  };
  for (const Case& c : cases) {
    Set s(static_cast<int>(c.ps.size()));
    double sx = 0, sy = 0, sz = 0;
    for (int k = 1; k < s.n(); ++k) {
      const Particle& p = c.ps[k - 1];
      s.put(k, p.m, p.px, p.py, p.pz);
      sx += p.px;
      sy += p.py;
      sz += p.pz;
    }
    s.put(s.n(), c.ps.back().m, -sx, -sy, -sz); // the momenta sum to zero
    const double umo = s.energy() - c.shift;
    s.adjust(umo);
    s.expect_closed(umo, 1e-12 * umo);
  }
}

TEST_F(UmfadjTest, NothingChangesWithinTheTolerance) {
  Set s(3);
  s.put(1, 0.938, 0.4, 0.1, -0.2);
  s.put(2, 0.1396, -0.3, 0.5, 0.1);
  s.put(3, 0.1396, -0.1, -0.6, 0.1);
  const Set before = s;
  double uma = 7.0;
  umfadj(s.et.data(), s.am.data(), s.px.data(), s.py.data(), s.pz.data(), 3, uma,
         7.0 * (1 + 2.3e-16));
  EXPECT_EQ(uma, 7.0);
  EXPECT_EQ(s.px, before.px);
  EXPECT_EQ(s.et, before.et);
}

} // namespace
} // namespace voran::test
