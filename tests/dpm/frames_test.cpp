// Frames of the nucleon-nucleon kinematics and the collider beams.
#include <gtest/gtest.h>

#include <cmath>

#include "dpm/kinematics.hpp"
#include "dpm_support.hpp"
#include "records/dtevt.hpp"
#include "records/dtpart.hpp"

namespace voran {
namespace {

class DpmFrames : public ::testing::Test {
protected:
  void SetUp() override { test::reset_dpm_setup(); }
  const double m = dtpart.aam(1);
};

TEST_F(DpmFrames, ProtonOnProtonFromTheCmEnergy) {
  double e = 0, p = 0, ecm = 100.0;
  dt_ltini(1, 1, e, p, ecm, 1);
  const double epn = (1.0e4 - 2.0 * m * m) / (2.0 * m);
  EXPECT_NEAR(e, epn, 1e-12 * epn);
  EXPECT_NEAR(p, std::sqrt(epn * epn - m * m), 1e-12 * epn);
  EXPECT_DOUBLE_EQ(ecm, 100.0);
  EXPECT_NEAR(dtltra.gacms(2), (epn + m) / 100.0, 1e-12);
  EXPECT_DOUBLE_EQ(dtltra.umo, 100.0);
  EXPECT_DOUBLE_EQ(dtltra.eproj, e);
  // The c.m. momentum of equal masses at sqrt(s) = 100 GeV.
  EXPECT_NEAR(dtltra.ppcm, std::sqrt(2500.0 - m * m), 1e-9);
  // The projectile at rest in its own frame has the lab energy and momentum in the target
  // frame; projectile and target meet with opposite momenta ppcm in the c.m. frame.
  double pz = 0, en = 0;
  dt_ltnuc(0.0, m, pz, en, 1);
  EXPECT_NEAR(pz, p, 1e-9 * p);
  EXPECT_NEAR(en, e, 1e-9 * e);
  dt_ltnuc(p, e, pz, en, 3);
  EXPECT_NEAR(pz, dtltra.ppcm, 1e-9 * p);
  EXPECT_NEAR(en, 50.0, 1e-9 * e);
  dt_ltnuc(0.0, m, pz, en, 3);
  EXPECT_NEAR(pz, -dtltra.ppcm, 1e-9 * p);
  // From the projectile rest frame: the projectile at rest and the target coming at it give
  // the same c.m. momenta as from the target rest frame.
  dt_ltnuc(0.0, m, pz, en, 2);
  EXPECT_NEAR(pz, dtltra.ppcm, 1e-9 * p);
  EXPECT_NEAR(en, 50.0, 1e-9 * e);
  double tz = 0, te = 0;
  dt_ltnuc(-p, e, tz, te, 2);
  EXPECT_NEAR(tz, -dtltra.ppcm, 1e-9 * p);
  EXPECT_NEAR(te, 50.0, 1e-9 * e);
  double back = 0, eback = 0;
  dt_ltnuc(pz, en, back, eback, -2);
  EXPECT_NEAR(back, 0.0, 1e-8);
  EXPECT_NEAR(eback, m, 1e-9);
}

TEST_F(DpmFrames, EnergyMomentumAndCmEnergyAgreeWhicheverIsGiven) {
  // A kinetic energy (negative) and a momentum give the same frames as the c.m. energy.
  double e = -10.0, p = 0, ecm = 0;
  dt_ltini(1, 8, e, p, ecm, 1);
  EXPECT_DOUBLE_EQ(e, 10.0 + m);
  const double mt = dtpart.aam(8);
  EXPECT_NEAR(ecm, std::sqrt(m * m + mt * mt + 2.0 * mt * e), 1e-12);
  double e2 = 0, p2 = p, ecm2 = 0;
  dt_ltini(1, 8, e2, p2, ecm2, 1);
  EXPECT_NEAR(e2, e, 1e-12 * e);
  EXPECT_NEAR(ecm2, ecm, 1e-12 * ecm);
  double e3 = 0, p3 = 0, ecm3 = ecm;
  dt_ltini(1, 8, e3, p3, ecm3, 1);
  EXPECT_NEAR(e3, e, 1e-10 * e);
  EXPECT_NEAR(p3, p, 1e-10 * p);
}

TEST_F(DpmFrames, LeptonIsARealPhotonForTheFramesAndStaysMassless) {
  double e = 100.0, p = 0, ecm = 0;
  dt_ltini(3, 1, e, p, ecm, 1);
  const double s = m * m + 2.0 * m * 100.0;
  EXPECT_NEAR(ecm, std::sqrt(s), 1e-12);
  // Massless photon: its c.m. momentum and energy are (s - m^2)/(2 sqrt s), the nucleon takes
  // the rest of sqrt(s).
  const double k = (s - m * m) / (2.0 * std::sqrt(s));
  EXPECT_NEAR(dtgpro.pgamm(3), k, 1e-10);
  EXPECT_NEAR(dtgpro.pgamm(4), k, 1e-10);
  EXPECT_NEAR(dtgpro.plept0(3), k, 1e-10);
  EXPECT_NEAR(dtgpro.plept0(4), k, 1e-10);
  EXPECT_NEAR(dtgpro.pnucl(3), -k, 1e-10);
  EXPECT_NEAR(dtgpro.pnucl(4) * dtgpro.pnucl(4) - k * k, m * m, 1e-8);
  EXPECT_EQ(dtltra.galab, 1.0e-10);
  EXPECT_EQ(dtltra.gacms(1), 1.0e-10);
}

TEST_F(DpmFrames, VirtualPhotonHasNegativeSquaredMass) {
  dtgpro.virt = 4.0;
  double e = 0, p = 0, ecm = 30.0;
  dt_ltini(7, 1, e, p, ecm, 1);
  EXPECT_EQ(dtltra.galab, 1.0e-10);
  EXPECT_EQ(dtltra.bglab, 1.0e-10);
  // (E, p) of the photon in the c.m. frame has E^2 - p^2 = -Q^2, and it balances the nucleon.
  const double eg = dtgpro.pgamm(4), pg = dtgpro.pgamm(3);
  EXPECT_NEAR(eg * eg - pg * pg, -4.0, 1e-9);
  EXPECT_NEAR(dtgpro.pnucl(3), -pg, 1e-12);
  EXPECT_NEAR(dtgpro.pnucl(4) * dtgpro.pnucl(4) - pg * pg, m * m, 1e-8);
  EXPECT_NEAR(eg + dtgpro.pnucl(4), 30.0, 1e-10);
}

TEST_F(DpmFrames, ChargeScaledBeamEnergyOfLead) {
  dtprta.ip = 208;
  dtprta.ipz = 82;
  dtprta.it = 1;
  dtprta.itz = 1;
  dtprta.ijproj = 1;
  dtprta.ijtarg = 1;
  const double what[6] = {-7000.0, 7000.0, 0, 0, 0, 0};
  double plab = 0;
  int mode = 1;
  dt_beampr(what, plab, mode);
  EXPECT_DOUBLE_EQ(dtbeam.p1(4), 7000.0 * 82 / 208);
  EXPECT_DOUBLE_EQ(dtbeam.p2(4), 7000.0);
  EXPECT_NEAR(dtbeam.p1(3), std::sqrt(std::pow(7000.0 * 82 / 208, 2) - m * m), 1e-6);
}

TEST_F(DpmFrames, CollidingBeamsAndTheEventBoostIntoTheColliderFrame) {
  dtprta.ip = dtprta.ipz = dtprta.it = dtprta.itz = 1;
  dtprta.ijproj = dtprta.ijtarg = 1;
  // Head-on equal beams: the equivalent fixed-target energy and no c.m. motion.
  {
    const double what[6] = {100.0, 100.0, 0, 0, 0, 0};
    double plab = 0;
    int mode = 1;
    dt_beampr(what, plab, mode);
    const double elab = (4.0e4 - 2.0 * m * m) / (2.0 * m);
    EXPECT_NEAR(plab, std::sqrt(elab * elab - m * m), 1e-9 * plab);
    EXPECT_NEAR(plab, 2.0 * 100.0 * 100.0 / m, 1e-3 * plab);
    dtevt1.nhkk = 1;
    dtevt2.npoint(4) = 1;
    dtevt1.isthkk(1) = 1;
    const double p4[4] = {0.3, -0.2, 40.0, std::sqrt(0.13 + 1600.0 + m * m)};
    for (int k = 1; k <= 4; ++k) dtevt1.phkk(k, 1) = p4[k - 1];
    mode = 2;
    dt_beampr(what, plab, mode);
    for (int k = 1; k <= 4; ++k) EXPECT_NEAR(dtevt1.phkk(k, 1), p4[k - 1], 1e-10);
  }
  // Unequal beams with a crossing angle: the two beam particles, written in the c.m. frame
  // with opposite momenta along the axis, come back as the collider beams.
  const double what[6] = {450.0, 120.0, 2000.0, 30.0, 0, 0};
  double plab = 0;
  int mode = 1;
  dt_beampr(what, plab, mode);
  const double elab = std::sqrt(plab * plab + m * m);
  const double s = 2.0 * m * m + 2.0 * m * elab;
  const double pstar = std::sqrt(s / 4.0 - m * m);
  dtevt1.nhkk = 3;
  dtevt2.npoint(4) = 2;
  dtevt1.isthkk(1) = 1; // before npoint(4): untouched
  dtevt1.isthkk(2) = 1;
  dtevt1.isthkk(3) = -1;
  const double rows[3][4] = {
      {0, 0, 5.0, 7.0}, {0, 0, pstar, std::sqrt(s) / 2}, {0, 0, -pstar, std::sqrt(s) / 2}};
  for (int i = 1; i <= 3; ++i)
    for (int k = 1; k <= 4; ++k) dtevt1.phkk(k, i) = rows[i - 1][k - 1];
  mode = 2;
  dt_beampr(what, plab, mode);
  EXPECT_EQ(dtevt1.phkk(3, 1), 5.0);
  for (int k = 1; k <= 4; ++k) {
    EXPECT_NEAR(dtevt1.phkk(k, 2), dtbeam.p1(k), 1e-7 * 450.0) << k;
    EXPECT_NEAR(dtevt1.phkk(k, 3), dtbeam.p2(k), 1e-7 * 450.0) << k;
  }
}

TEST(DpmRotations, ForwardAndInverseRotationsUndoEachOther) {
  const double th = 0.7, ph = -2.1;
  double x = 0, y = 0, z = 0, x2 = 0, y2 = 0, z2 = 0;
  dt_mytran(1, 0.3, -1.2, 2.5, std::cos(th), std::sin(th), std::cos(ph), std::sin(ph), x, y, z);
  EXPECT_NEAR(x * x + y * y + z * z, 0.09 + 1.44 + 6.25, 1e-12);
  dt_mytran(2, x, y, z, std::cos(th), std::sin(th), std::cos(ph), std::sin(ph), x2, y2, z2);
  EXPECT_NEAR(x2, 0.3, 1e-12);
  EXPECT_NEAR(y2, -1.2, 1e-12);
  EXPECT_NEAR(z2, 2.5, 1e-12);
  // The z axis goes to the direction (theta, phi).
  dt_mytran(1, 0, 0, 1, std::cos(th), std::sin(th), std::cos(ph), std::sin(ph), x, y, z);
  EXPECT_NEAR(x, std::sin(th) * std::cos(ph), 1e-12);
  EXPECT_NEAR(y, std::sin(th) * std::sin(ph), 1e-12);
  EXPECT_NEAR(z, std::cos(th), 1e-12);
}

TEST(DpmVariates, NormalPairsAndAzimuths) {
  fl64in(1234, 5678, 0, 0);
  constexpr int n = 40000;
  double s1 = 0, s2 = 0, s11 = 0, s22 = 0, s12 = 0;
  int neg = 0;
  for (int i = 0; i < n; ++i) {
    double sfe = 0, cfe = 0;
    dt_dsfecf(sfe, cfe);
    EXPECT_NEAR(sfe * sfe + cfe * cfe, 1.0, 1e-12);
    neg += sfe < 0;
    double a = 0, b = 0;
    dt_rannor(a, b);
    s1 += a, s2 += b, s11 += a * a, s22 += b * b, s12 += a * b;
  }
  EXPECT_NEAR(neg / double(n), 0.5, 0.01);
  EXPECT_NEAR(s1 / n, 0.0, 0.02);
  EXPECT_NEAR(s2 / n, 0.0, 0.02);
  EXPECT_NEAR(s11 / n, 1.0, 0.03);
  EXPECT_NEAR(s22 / n, 1.0, 0.03);
  EXPECT_NEAR(s12 / n, 0.0, 0.02);
}

} // namespace
} // namespace voran
