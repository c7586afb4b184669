#include "cascade/trajectory.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "cascade/cascade_fixture.hpp"
#include "cascade/cascade_pool.hpp"
#include "cascade/entry_services.hpp"
#include "numerics/random.hpp"

namespace voran {
namespace {

TEST(ShellMidpoints, EqualWidthsAndAWideFirstShell) {
  Nucpot saved = nucpot;
  const double w = 0.7;
  std::vector<double> r(11);
  for (int k = 0; k <= 10; ++k) r[k] = k * w;
  setrbm(r.data(), 10);
  EXPECT_EQ(nucpot.rdbnmd(0), 0.0);
  for (int k = 1; k <= 11; ++k) EXPECT_NEAR(nucpot.rdbnmd(k), (k - 0.5) * w, 1e-14) << k;
  // A first shell twice as wide: its mid-point is the mirror of the second about its boundary.
  for (int k = 1; k <= 10; ++k) r[k] = (k + 1) * w;
  setrbm(r.data(), 10);
  EXPECT_NEAR(nucpot.rdbnmd(1), 2 * r[1] - nucpot.rdbnmd(2), 1e-14);
  EXPECT_NEAR(nucpot.rdbnmd(2), 2.5 * w, 1e-14);
  // One shell: no mirror.
  setrbm(r.data(), 1);
  EXPECT_NEAR(nucpot.rdbnmd(1), w, 1e-14);
  EXPECT_NEAR(nucpot.rdbnmd(2), r[1] + (r[1] - r[0]) / 2, 1e-14);
  nucpot = saved;
}

class Trajectory : public test::CascadeFixture {
protected:
  // The frame of a projectile along +z with impact direction (cos a, sin a, 0).
  static void frame(int kp, double eke, double a) {
    nucge3.kprin = kp;
    const double m = part.am(kp);
    nucge2.ekecon = eke;
    nucge2.pnucco = std::sqrt(eke * (eke + 2 * m));
    nucge2.cximpc = nucge2.cyimpc = 0;
    nucge2.czimpc = 1;
    nucge3.ubimpc = std::cos(a);
    nucge3.vbimpc = std::sin(a);
    nucge3.wbimpc = 0;
    double bfcmax = 0;
    rcfset(true, false, 0, bfcmax);
  }
  static double rrlf(int i, int j) {
    const auto& l = lbrctr;
    const double m[3][3] = {{l.rrlf11, l.rrlf12, l.rrlf13},
                            {l.rrlf21, l.rrlf22, l.rrlf23},
                            {l.rrlf31, l.rrlf32, l.rrlf33}};
    return m[i][j];
  }
};

TEST_F(Trajectory, AngularMomentumAlongMinusZGivesAProperRotation) {
  tabulate(40, 20, 1);
  // b = x, c = -y: L = b x c = -z.
  nucge3.kprin = 1;
  nucge2.ekecon = 0.2;
  nucge2.pnucco = std::sqrt(0.2 * (0.2 + 2 * part.am(1)));
  nucge2.cximpc = 0, nucge2.cyimpc = -1, nucge2.czimpc = 0;
  nucge3.ubimpc = 1, nucge3.vbimpc = 0, nucge3.wbimpc = 0;
  double bfcmax = 0;
  rcfset(true, false, 0, bfcmax);
  const double expect[3][3] = {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(rrlf(i, j), expect[i][j]) << i << j;
  // The projectile direction seen in the plane is the x axis reversed... its asymptote.
  EXPECT_NEAR(lbrctr.csph00 * lbrctr.csph00 + lbrctr.snph00 * lbrctr.snph00, 1, 1e-15);
  EXPECT_GT(bfcmax, 0.0);
  EXPECT_LT(bfcmax, 1.0); // the Coulomb field of a proton keeps it away
}

TEST_F(Trajectory, TooStrongARepulsionStartsAtTheTurningPoint) {
  tabulate(208, 82, 1);
  frame(1, 0.004, 0.3);
  lbrctr.biat00 = 2.0;
  couini();
  const auto& l = lbrctr;
  const double e = l.epat00, p = nucge2.pnucco, c = l.coulpt, el = p * 2.0;
  const double rt = (e * c + std::sqrt(e * e * c * c - p * p * (c * c - el * el))) / (p * p);
  EXPECT_GT(rt, nucsft.ravpot(2));
  EXPECT_NEAR(l.rgiven, rt, 1e-12 * rt);
  EXPECT_EQ(l.pprgvn, 0.0);
  EXPECT_NEAR(l.pphgvn * l.rgiven, l.angmom, 1e-12 * l.angmom);
  EXPECT_NEAR(l.egiven + l.vgiven, e, 1e-14);
  EXPECT_NEAR(l.pgiven, l.pphgvn, 1e-12); // the momentum is tangential
  EXPECT_EQ(l.cspgvn, -l.singvn);
  EXPECT_EQ(l.snpgvn, l.cosgvn);
  EXPECT_EQ(nucsft.isfint, ncsfta.mvsfbn(2) + 1);
  EXPECT_TRUE(nucsfx.lingng);
  // The point lies on the sphere of the turning radius, in the trajectory plane.
  const double r = std::hypot(nucsfx.xcursf, nucsfx.ycursf, nucsfx.zcursf);
  EXPECT_NEAR(r, rt, 1e-10 * rt);
  EXPECT_NEAR(nucsfx.xcursf * l.uangmo + nucsfx.ycursf * l.vangmo + nucsfx.zcursf * l.wangmo, 0,
              1e-10);
}

// Trajectories of nucleons, charged pions and antiprotons through lead from their Coulomb
// approach to their exit: the total energy, the angular momentum (where no step correction
// applies), the direction of motion and the unit vectors hold at every step.
TEST_F(Trajectory, InvariantsAlongTheShellSteps) {
  tabulate(208, 82, 1);
  const int s = 2;
  const auto& t = ncsfta;
  const double* radsft = pool_table(t.isfrat(s), t.mcsfbn(s) + 1);
  const auto& l = lbrctr;
  long steps = 0, exits = 0, checked_l = 0, corrected = 0;
  const int kinds[] = {1, 8, 13, 14, 2};
  for (int n = 0; n < 100000; ++n) {
    const int kp = kinds[n % 5];
    const double eke = 0.02 + 0.98 * flrndm();
    frame(kp, eke, 2 * std::numbers::pi * flrndm());
    double vbarmx = 0;
    const double sg[2] = {0, 0};
    bool lblwbr = false, lbrblw = false;
    nucge2.radpro = 0.875;
    setvpi(kp, vbarmx, sg, lblwbr, lbrblw, part.iptype(part.kptoip(kp)), true);
    const double bmax = nucsft.ravpot(s);
    lbrctr.biat00 = bmax * std::sqrt(flrndm());
    couini();
    if (nucsfx.rcursf > nucsft.ravpot(s) * (1 + 1e-15)) continue;
    auto& pa = potart;
    pa.angact = l.angmom;
    pa.angasq = l.angmom * l.angmom;
    pa.rdvvpo = 0;
    pa.lrlbar = pa.lpoart = pa.ltrart = pa.lbrpen = pa.lbimmn = false;
    pa.nsfart = pa.nsfpen = 0;
    nucsft.ibsfmx = -1000;
    const double bimptr = bimcal(t.mrsfbn(s), t.mvsfbn(s), t.mcsfbn(s), radsft, nullptr, nullptr);
    EXPECT_GE(bimptr, 0.0);
    const double e0 = l.egiven + l.vgiven;
    for (int k = 0; k < 400; ++k) {
      double dcurbn, sbbin, sdbin;
      sbcomp(dcurbn, sbbin, sdbin, t.mrsfbn(s), t.mvsfbn(s), t.mcsfbn(s), t.nsfrht(s), 1.0, 1.0,
             0.0, radsft, nullptr, nullptr, nullptr, nullptr, false);
      ++steps;
      ASSERT_GE(dcurbn, 0.0);
      ASSERT_NEAR(l.egiven + l.vgiven, e0, 1e-12 * e0) << kp << " " << k;
      ASSERT_NEAR(l.pgiven * l.pgiven, (l.egiven - part.am(kp)) * (l.egiven + part.am(kp)), 1e-10);
      // Every change of the angular momentum at a step (the grazing smoothing, the tabulated
      // crossings) rescales the tangential momentum with it.
      if (pa.lbimmn || pa.lpoart) ++corrected;
      ++checked_l;
      ASSERT_NEAR(l.rgiven * l.pphgvn, l.angmom, 1e-10 * std::max(l.angmom, 1e-3))
          << kp << " " << k;
      if (l.pprgvn < 0) ASSERT_TRUE(nucsfx.lingng) << kp << " " << k;
      if (l.pprgvn > 0) ASSERT_FALSE(nucsfx.lingng) << kp << " " << k;
      ASSERT_NEAR(l.cosgvn * l.cosgvn + l.singvn * l.singvn, 1, 1e-12);
      ASSERT_NEAR(l.cspgvn * l.cspgvn + l.snpgvn * l.snpgvn, 1, 1e-12);
      // The step ends on a shell boundary or where it started.
      if (!nucsfx.lingng && nucsft.isfint > incpot.mesfbn) {
        ++exits;
        break;
      }
    }
  }
  EXPECT_GT(steps, 1000000);
  EXPECT_EQ(checked_l, steps);
  EXPECT_GT(corrected, 1000); // steps under a corrected angular momentum were among them
  EXPECT_GT(exits, 80000);
}

TEST_F(Trajectory, CollisionPointInsideTheStep) {
  tabulate(40, 20, 1);
  const int s = 2;
  const auto& t = ncsfta;
  const double* radsft = pool_table(t.isfrat(s), t.mcsfbn(s) + 1);
  frame(8, 0.3, 0.0);
  double vbarmx = 0;
  const double sg[2] = {0, 0};
  bool lblwbr = false, lbrblw = false;
  setvpi(8, vbarmx, sg, lblwbr, lbrblw, 1, true);
  lbrctr.biat00 = 1.0;
  couini();
  potart = Potart{};
  bimcal(t.mrsfbn(s), t.mvsfbn(s), t.mcsfbn(s), radsft, nullptr, nullptr);
  double dcurbn = 0, sbbin = 0, sdbin = 0;
  // The first step inside the nuclear density.
  for (int k = 0; k < 50 && !(sbbin > 0); ++k)
    sbcomp(dcurbn, sbbin, sdbin, t.mrsfbn(s), t.mvsfbn(s), t.mcsfbn(s), t.nsfrht(s), 1.0, 1.0, 0.0,
           radsft, nullptr, nullptr, nullptr, nullptr, false);
  ASSERT_GT(sbbin, 0.0);
  fscomp(0, false);
  const double x1 = nucsfx.xcursf, y1 = nucsfx.ycursf, z1 = nucsfx.zcursf;
  EXPECT_NEAR(std::hypot(x1, y1, z1), lbrctr.rgiven, 1e-12);
  // Halfway through the step: half its length back from the end along the step's direction.
  nucge2.sbused = sbbin / 2;
  rscomp(sbbin, dcurbn);
  const double dx = x1 - nucsfx.xcursf, dy = y1 - nucsfx.ycursf, dz = z1 - nucsfx.zcursf;
  EXPECT_NEAR(std::hypot(dx, dy, dz), dcurbn / 2, 1e-10);
  EXPECT_NEAR(dx * nucsfx.ucursf + dy * nucsfx.vcursf + dz * nucsfx.wcursf, dcurbn / 2, 1e-10);
  EXPECT_NEAR(nucge2.rimptr, std::hypot(nucge2.ximptr, nucge2.yimptr, nucge2.zimptr), 1e-12);
  // Beyond the step, or before it, the run stops.
  std::string err;
  nucge2.sbused = 1.5 * sbbin;
  EXPECT_NE(stop_status([&] { rscomp(sbbin, dcurbn); }, err), 0);
  EXPECT_NE(err.find("RSCOMP:SBUSED>SBBIN"), std::string::npos) << err;
}

} // namespace
} // namespace voran

namespace voran {
namespace {

// A particle of the cascade list: its frame and plane state from its stored position and
// momentum, and back again at the end of a step.
TEST_F(Trajectory, CascadeParticleFrameAndPlaneState) {
  tabulate(40, 20, 1);
  auto& n = parnuc;
  const int ik = 7;
  struct Case {
    double x, y, z, px, py, pz;
  };
  for (const Case c : {Case{1.0, -2.0, 0.5, 0.1, 0.3, -0.2}, Case{0.0, 0.0, 3.0, 0.0, 0.2, 0.4},
                       Case{1.0, 1.0, 1.0, 0.2, 0.2, 0.2}}) {
    n.xstnuc(ik) = c.x, n.ystnuc(ik) = c.y, n.zstnuc(ik) = c.z;
    n.pxnucl(ik) = c.px, n.pynucl(ik) = c.py, n.pznucl(ik) = c.pz;
    const double r = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
    const double p = std::sqrt(c.px * c.px + c.py * c.py + c.pz * c.pz);
    n.rstnuc(ik) = r;
    n.pnucl(ik) = p;
    n.isfnuc(ik) = 3;
    n.bstnuc(ik) = 0;
    double bf = 0;
    rcfset(false, false, ik, bf);
    // The frame is a rotation whose z axis is normal to position and momentum.
    const auto& l = lbrctr;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        double d = 0;
        for (int k = 0; k < 3; ++k) d += rrlf(k, i) * rrlf(k, j);
        EXPECT_NEAR(d, i == j ? 1.0 : 0.0, 1e-14);
      }
    EXPECT_NEAR(l.uangmo * c.x + l.vangmo * c.y + l.wangmo * c.z, 0, 1e-12);
    EXPECT_NEAR(l.uangmo * c.px + l.vangmo * c.py + l.wangmo * c.pz, 0, 1e-12);
    // Its plane state, with the kinetic energy that gives the same momentum (no potential).
    const double m = part.am(1);
    nucge3.kprin = 1;
    nucge3.bndpot = 0;
    nucge2.wllred = 1;
    nucge2.ekecon = std::sqrt(p * p + m * m) - m;
    nucge2.cximpc = c.px / p, nucge2.cyimpc = c.py / p, nucge2.czimpc = c.pz / p;
    nucsfx.vpcrsf = 0;
    couset(ik);
    const double lx = c.y * c.pz - c.z * c.py, ly = c.z * c.px - c.x * c.pz;
    const double lz = c.x * c.py - c.y * c.px;
    EXPECT_NEAR(l.pgiven, p, 1e-12);
    EXPECT_NEAR(l.angmom, std::sqrt(lx * lx + ly * ly + lz * lz), 1e-12);
    EXPECT_NEAR(l.rgiven * l.pphgvn, l.angmom, 1e-12);
    EXPECT_NEAR(l.pprgvn, (c.x * c.px + c.y * c.py + c.z * c.pz) / r, 1e-12);
    EXPECT_EQ(nucsfx.lingng, l.pprgvn < 0);
    EXPECT_EQ(nucsft.isfint, 3);
    // Back into the list unchanged.
    fscomp(ik, true);
    EXPECT_NEAR(n.xstnuc(ik), c.x, 1e-12);
    EXPECT_NEAR(n.ystnuc(ik), c.y, 1e-12);
    EXPECT_NEAR(n.zstnuc(ik), c.z, 1e-12);
    EXPECT_NEAR(n.pxnucl(ik), c.px, 1e-12);
    EXPECT_NEAR(n.pynucl(ik), c.py, 1e-12);
    EXPECT_NEAR(n.pznucl(ik), c.pz, 1e-12);
  }
}

} // namespace
} // namespace voran
