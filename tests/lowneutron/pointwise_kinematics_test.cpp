// Kinematics of the point-wise neutron events: free-gas thermal scattering, the gamma cascade of
// the residual nucleus, the emission of a particle with a given lab energy, the secondary-energy
// distributions and two-body elastic scattering.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "lowneutron/pointwise_events.hpp"
#include "lowneutron/pointwise_kinematics.hpp"
#include "numerics/random.hpp"
#include "records/blnkcm.hpp"
#include "records/cmblnc.hpp"
#include "records/dimpar.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/lowneu.hpp"
#include "records/lwnpwx.hpp"
#include "records/paprop.hpp"
#include "records/resnuc.hpp"
#include "records/rm64cm.hpp"
#include "runtime/stop.hpp"
#include "support/chi2.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

constexpr double kMn = 0.93956563, kMp = 0.93827231;
constexpr double kBoltz = 8.617385e-14;
constexpr double kAr40 = 37.2155; // about the nuclear mass of argon-40, GeV
constexpr long kPool = 3001;      // pool words of the level and distribution fixtures

class PointwiseKinematics : public ::testing::Test {
protected:
  void SetUp() override {
    lowneu.icnmed(1) = 1000;
    lwnpwx.nmpwxs = 1;
    genstk.np = genstk.np0 = 0;
    fheavy.npheav = 0;
    paprop.am(8) = kMn;
    paprop.am(1) = kMp;
    fl64in(4711, 815, 0, 0);
  }
  void TearDown() override { blnkcm.zero_words(kPool, kPool + 200); }
  // Neutron of energy e along (u, v, w) on a target of mass m at rest: the totals of cmblnc.
  static void totals(double e, double m, double u, double v, double w) {
    const double p = std::sqrt(e * (e + 2 * kMn));
    cmblnc.ettot = e + kMn + m;
    cmblnc.pttot = p;
    cmblnc.pxttot = p * u;
    cmblnc.pyttot = p * v;
    cmblnc.pzttot = p * w;
    cmblnc.umoini = std::sqrt(cmblnc.ettot * cmblnc.ettot - p * p);
  }
  std::vector<int> igsec = std::vector<int>(dimpar::mxp + 1, 0);
  test::Saved<Lowneu> s_l_{lowneu};
  test::Saved<Lwnpwx> s_w_{lwnpwx};
  test::Saved<Resnuc> s_r_{resnuc};
  test::Saved<Cmblnc> s_c_{cmblnc};
  test::Saved<Genstk> s_g_{genstk};
  test::Saved<Fheavy> s_f_{fheavy};
  test::Saved<Paprop> s_p_{paprop};
  test::Saved<Rm64cm> s_rng_{rm64cm};
};

// Free-gas density of the target energy x (units of kT) for alpha, up to a constant.
double free_gas(double x, double alpha) {
  if (x < 1 / alpha) return std::sqrt(x) * std::exp(-x) * (1 + alpha * x / 3);
  return std::sqrt(alpha) * x * std::exp(-x) + std::exp(-x) / (3 * std::sqrt(alpha));
}
// Its integral from a to b, by Simpson's rule in t = sqrt(x) (smooth at x = 0).
double integral(double a, double b, double alpha) {
  const int n = 4000; // even
  const double ta = std::sqrt(a), tb = std::sqrt(b), h = (tb - ta) / n;
  auto g = [alpha](double t) { return 2 * t * free_gas(t * t, alpha); };
  double s = g(ta) + g(tb);
  for (int i = 1; i < n; ++i) s += (i % 2 ? 4 : 2) * g(ta + i * h);
  return s * h / 3;
}

TEST_F(PointwiseKinematics, FreeGasWeightsAreTheIntegralsOfTheDensity) {
  for (const double alpha : {0.01, 0.3, 1.0, 4.0}) {
    double a1, a2, b1, b2;
    const double pa = fadpla(1 / alpha, alpha, a1, a2);
    const double pb = fadplb(1e30, alpha, b1, b2);
    const double c = 1.1283791670955126;
    // Split at 1/alpha; the density's kink lies there, so each side is integrated alone.
    EXPECT_NEAR(pa, c * integral(0, 1 / alpha, alpha), 1e-6 * pa) << alpha;
    if (alpha > 0.0073) {
      EXPECT_NEAR(pb, c * integral(1 / alpha, 1 / alpha + 60, alpha), 1e-6 * pb) << alpha;
    }
    EXPECT_EQ(pa, a1 + a2);
    EXPECT_EQ(pb, b1 + b2);
  }
  double a1, a2, b1, b2;
  fadpla(200, 0.005, a1, a2); // e^-200 below 1e-60
  EXPECT_EQ(a1, 1);
  EXPECT_EQ(a2, 0.0025);
  EXPECT_EQ(fadplb(1e30, 0.007, b1, b2), 0);
}

// Target energies against the free-gas density: chi-square over 24 bins and an overflow bin,
// for targets faster and slower than the neutron.
TEST_F(PointwiseKinematics, ThermalTargetEnergiesFollowTheFreeGasDensity) {
  const double temp = 293.6, akt = kBoltz * temp;
  struct Case {
    double m, alpha;
  };
  for (const Case cs : {Case{kMp, 0.05}, Case{kMp, 0.5}, Case{kMp, 3.0}, Case{kAr40, 1.2}}) {
    const double e = kMn * akt / (cs.m * cs.alpha);
    const int nbin = 24;
    const double xmax = 12, dx = xmax / nbin;
    std::vector<double> counts(nbin + 1, 0), weights(nbin + 1, 0);
    for (int b = 0; b < nbin; ++b) weights[b] = integral(b * dx, (b + 1) * dx, cs.alpha);
    weights[nbin] = integral(xmax, xmax + 80, cs.alpha);
    const int n = 200000;
    for (int i = 0; i < n; ++i) {
      resnuc.amntar = cs.m;
      totals(e, cs.m, 0.6, 0, 0.8);
      double ek = e, p = std::sqrt(e * (e + 2 * kMn)), u = 0.6, v = 0, w = 0.8, ekthrm = 0;
      nthrsc(ek, p, u, v, w, 1, 1, temp, 20, ekthrm);
      const int b = std::min(static_cast<int>(ekthrm / akt / dx), nbin);
      counts[b] += 1;
    }
    // 24 degrees of freedom: a value above 70 has a probability below 1e-6.
    EXPECT_LT(test::chi2(counts, weights), 70) << "alpha " << cs.alpha;
  }
}

// Neutron plus target before equal neutron plus recoil after, for energy and momentum.
TEST_F(PointwiseKinematics, ThermalScatteringConservesEnergyAndMomentum) {
  struct Case {
    double m, e, u, v, w;
  };
  const double temp = 600;
  for (const Case cs : {Case{kMp, 2.5e-11, 0, 0, 1}, Case{kMp, 1e-9, 0.48, -0.6, 0.64},
                        Case{kAr40, 4e-11, 0, 0, -1}, Case{kAr40, 3e-8, 0.36, 0.48, 0.8}}) {
    for (int i = 0; i < 200; ++i) {
      resnuc.amntar = cs.m;
      resnuc.ibtar = 1;
      resnuc.ichtar = 1;
      totals(cs.e, cs.m, cs.u, cs.v, cs.w);
      double ek = cs.e, p = std::sqrt(cs.e * (cs.e + 2 * kMn)), u = cs.u, v = cs.v, w = cs.w;
      double ekthrm = -1;
      nthrsc(ek, p, u, v, w, 1, 1, temp, 20, ekthrm);
      ASSERT_GE(ekthrm, 0);
      EXPECT_NEAR(cs.e + ekthrm, ek + resnuc.ekres, 1e-9 * (cs.e + ekthrm));
      EXPECT_NEAR(cmblnc.pxttot, p * u + resnuc.pxres, 1e-12 * cmblnc.pttot);
      EXPECT_NEAR(cmblnc.pyttot, p * v + resnuc.pyres, 1e-12 * cmblnc.pttot);
      EXPECT_NEAR(cmblnc.pzttot, p * w + resnuc.pzres, 1e-12 * cmblnc.pttot);
      EXPECT_NEAR(u * u + v * v + w * w, 1, 1e-14);
      EXPECT_NEAR(ek * (ek + 2 * kMn), p * p, 1e-12 * p * p);
      EXPECT_EQ(resnuc.ibres, 1);
      EXPECT_DOUBLE_EQ(resnuc.eres, cs.m + resnuc.ekres);
    }
  }
}

// A direction given about the z axis and turned about the motion of a system keeps its cosine to
// that motion, and its length, along every axis: oblique, along +z and exactly along -z (the
// pole, where the axis's azimuth is undefined and the turn is made without it), or at rest
// (about the z axis).
TEST_F(PointwiseKinematics, DirectionsTurnedAboutAnAxisKeepTheirCosineToIt) {
  struct Axis {
    double px, py, pz;
  };
  const Axis axes[] = {{0.3, -0.4, 1.2}, {0, 0, 0.7},        {0, 0, -0.7},
                       {1e-17, 0, -0.2}, {-0.5, 0.2, -1e-3}, {0, 0, 0}};
  for (const Axis& ax : axes) {
    const double pt = std::sqrt(ax.px * ax.px + ax.py * ax.py + ax.pz * ax.pz);
    const double dx = pt > 0 ? ax.px / pt : 0, dy = pt > 0 ? ax.py / pt : 0,
                 dz = pt > 0 ? ax.pz / pt : 1;
    SCOPED_TRACE(testing::Message() << "axis " << dx << " " << dy << " " << dz);
    for (const double cost : {-0.95, -0.3, 0.0, 0.6, 1.0}) {
      for (int i = 0; i < 50; ++i) {
        double nx, ny, nz;
        pwk::about_axis(cost, ax.px, ax.py, ax.pz, pt, nx, ny, nz);
        EXPECT_NEAR(nx * dx + ny * dy + nz * dz, cost, 1e-12) << cost;
        EXPECT_NEAR(nx * nx + ny * ny + nz * nz, 1, 1e-12);
      }
    }
    // A given vector: its z component becomes its component along the axis.
    double nx, ny, nz;
    pwk::turn_about(0.48, -0.6, 0.64, ax.px, ax.py, ax.pz, pt, nx, ny, nz);
    EXPECT_NEAR(nx * dx + ny * dy + nz * dz, 0.64, 1e-12);
    EXPECT_NEAR(nx * nx + ny * ny + nz * nz, 1, 1e-12);
  }
}

TEST_F(PointwiseKinematics, ThermalScatteringStopsOnABadSetIndex) {
  lowneu.icnmed(1) = 2000; // set 2 of 1
  double e = 1e-11, p = 1e-4, u = 0, v = 0, w = 1, t = 0;
  EXPECT_THROW(nthrsc(e, p, u, v, w, 1, 1, 300, 20, t), rt::Stop);
}

// A three-level table after kPool: level 3 at 2 MeV goes to the ground state with 30 %, to
// level 2 (1 MeV) with 70 %; level 2 goes to the ground state.
void three_levels(float first3 = 0.3f) {
  blnkcm.iset(kPool, 3);
  blnkcm.fset(kPool + 1, 0.0f);
  blnkcm.fset(kPool + 2, 0.001f);
  blnkcm.fset(kPool + 3, 1.0f);
  blnkcm.fset(kPool + 4, 0.002f);
  blnkcm.fset(kPool + 5, first3);
  blnkcm.fset(kPool + 6, 1.0f);
}

// An excited argon-40 nucleus, level ilev of the table, moving.
double excite(double elev) {
  Resnuc& r = resnuc;
  r.amnres = kAr40;
  r.ammres = kAr40 + 0.01;
  r.ibres = 40;
  r.icres = 18;
  r.pxres = 0.01;
  r.pyres = -0.02;
  r.pzres = 0.15;
  r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
  r.ptres = std::sqrt(r.ptres2);
  const double m = kAr40 + elev;
  r.eres = std::sqrt(m * m + r.ptres2);
  return r.eres;
}

TEST_F(PointwiseKinematics, CascadeConservesEnergyAndMomentumAndFollowsTheBranchings) {
  three_levels();
  int direct = 0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    genstk.np = 0;
    fheavy.npheav = 0;
    const double e0 = excite(0.002);
    const double px = resnuc.pxres, py = resnuc.pyres, pz = resnuc.pzres;
    xxgmma(0.5, igsec.data(), 3, kPool, -1, -1);
    ASSERT_TRUE(genstk.np == 1 || genstk.np == 2);
    if (genstk.np == 1) ++direct;
    double e = 0, qx = 0, qy = 0, qz = 0;
    for (int k = 1; k <= genstk.np; ++k) {
      EXPECT_EQ(genstk.kpart(k), 7);
      EXPECT_EQ(genstk.wei(k), 0.5);
      EXPECT_EQ(genstk.cxrpol(k), -2);
      e += genstk.tki(k);
      qx += genstk.plr(k) * genstk.cxr(k);
      qy += genstk.plr(k) * genstk.cyr(k);
      qz += genstk.plr(k) * genstk.czr(k);
    }
    ASSERT_EQ(fheavy.npheav, 1);
    EXPECT_EQ(fheavy.kheavy(1), 7);
    EXPECT_EQ(fheavy.ibheav(7), 40);
    EXPECT_EQ(fheavy.icheav(7), 18);
    EXPECT_EQ(fheavy.wheavy(1), 0.5);
    const double ph = fheavy.pheavy(1);
    // Rounding on the scale of the nuclear mass; the fragment's momentum comes from its kinetic
    // energy, which carries that rounding times M / p (about 250 here).
    EXPECT_NEAR(e + kAr40 + fheavy.tkheav(1), e0, 1e-14 * e0);
    const double tol = 1e-13 * e0 * kAr40 / ph;
    EXPECT_NEAR(qx + ph * fheavy.cxheav(1), px, tol);
    EXPECT_NEAR(qy + ph * fheavy.cyheav(1), py, tol);
    EXPECT_NEAR(qz + ph * fheavy.czheav(1), pz, tol);
    EXPECT_EQ(resnuc.ibres, 0);
  }
  EXPECT_NEAR(direct / double(n), 0.3, 0.015);
}

TEST_F(PointwiseKinematics, CascadeEdgeCases) {
  three_levels(-1.0f); // level 3 without branchings: straight to the ground state
  excite(0.002);
  xxgmma(1, igsec.data(), 3, kPool, -1, -1);
  ASSERT_EQ(genstk.np, 1);
  // Photon energy in the rest frame: (umo^2 - M^2)/(2 umo).
  genstk.np = 0;
  fheavy.npheav = 0;
  excite(0);
  xxgmma(1, igsec.data(), 1, kPool, -1, -1); // the ground state: no photon, still a fragment
  EXPECT_EQ(genstk.np, 0);
  EXPECT_EQ(fheavy.npheav, 1);
  // No table: one photon takes the whole excitation.
  genstk.np = 0;
  fheavy.npheav = 0;
  resnuc.pxres = resnuc.pyres = resnuc.pzres = resnuc.ptres = resnuc.ptres2 = 0;
  resnuc.amnres = kAr40;
  resnuc.eres = kAr40 + 0.0061;
  xxgmma(1, igsec.data(), 0, -1, -1, -1);
  ASSERT_EQ(genstk.np, 1);
  const double umo = kAr40 + 0.0061;
  EXPECT_NEAR(genstk.tki(1), (umo * umo - kAr40 * kAr40) / (2 * umo), 1e-14 * umo);
}

// Emission of a neutron of given lab energy from 14 MeV neutron + argon-40.
TEST_F(PointwiseKinematics, LabEnergyToEmission) {
  const double e = 0.014;
  resnuc.amnres = kAr40;
  for (const double t : {0.005, 0.002, 2e-6}) { // the last one below m (gamma - 1): two roots
    totals(e, kAr40, 0.6, 0.8, 0);
    double elab = t + kMn, px, py, pz, pc, pcx, pcy, pcz, am2 = kAr40 + 0.001;
    int ierr = -1;
    el2cms(elab, kMn, px, py, pz, pc, pcx, pcy, pcz, am2, ierr);
    ASSERT_EQ(ierr, 0) << t;
    EXPECT_NEAR(elab, t + kMn, 1e-12) << t;
    EXPECT_NEAR(px * px + py * py + pz * pz, elab * elab - kMn * kMn, 1e-13);
    EXPECT_NEAR(pc * pc, pcx * pcx + pcy * pcy + pcz * pcz, 1e-15);
    EXPECT_GE(am2, kAr40 + 0.001);
    EXPECT_NEAR(elab + resnuc.eres, cmblnc.ettot, 1e-12);
    EXPECT_NEAR(px + resnuc.pxres, cmblnc.pxttot, 1e-13);
    EXPECT_NEAR(py + resnuc.pyres, cmblnc.pyttot, 1e-13);
    EXPECT_NEAR(pz + resnuc.pzres, cmblnc.pzttot, 1e-13);
    EXPECT_NEAR(resnuc.eres * resnuc.eres - resnuc.ptres2, am2 * am2, 1e-9);
  }
  // More energy than any angle allows.
  totals(e, kAr40, 0, 0, 1);
  double elab = 0.02 + kMn, px, py, pz, pc, pcx, pcy, pcz, am2 = kAr40;
  int ierr = 0;
  el2cms(elab, kMn, px, py, pz, pc, pcx, pcy, pcz, am2, ierr);
  EXPECT_EQ(ierr, 1);
}

// Secondary-energy distribution of two incident energies after kPool, descriptor desc.
void distribution(const std::vector<float>& row) {
  for (int col = 0; col < 2; ++col) {
    blnkcm.fset(kPool + 1 + col * static_cast<long>(row.size()), col == 0 ? 0.001f : 0.02f);
    for (std::size_t i = 1; i < row.size(); ++i)
      blnkcm.fset(kPool + 1 + col * static_cast<long>(row.size()) + static_cast<long>(i), row[i]);
  }
}

TEST_F(PointwiseKinematics, SecondaryEnergies) {
  EXPECT_EQ(espwxs(0.014, 0, 0, 0, -1, 4), 0.0014); // no table
  // Uniform between the limits (law 2, no moments).
  distribution({0, 0.001f, 0.005f});
  double sum = 0;
  for (int i = 0; i < 20000; ++i) {
    const double t = espwxs(0.014, 2, 3, 30000000, kPool, 4);
    ASSERT_GE(t, 0.001f);
    ASSERT_LE(t, 0.005f);
    sum += t;
  }
  EXPECT_NEAR(sum / 20000, 0.003, 3e-5);
  // Moments of t = ln((1 + e)/(1 - e)) at p(3) on: mean 0, variance 1, a skewness; the energy
  // stays inside the limits whatever the mean.
  for (const float mean : {0.0f, 40.0f, -40.0f}) {
    distribution({0, 0.001f, 0.005f, mean, 1.0f, 0.3f, 0.1f, 0.0f, 0.0f});
    double s = 0;
    for (int i = 0; i < 5000; ++i) {
      const double t = espwxs(0.014, 2, 9, 30000133, kPool, 4);
      ASSERT_GE(t, 0.001f);
      ASSERT_LE(t, 0.005f);
      s += t;
    }
    if (mean == 0.0f) {
      EXPECT_NEAR(s / 5000, 0.003, 1e-4);
    } else if (mean > 0) {
      EXPECT_NEAR(s / 5000, 0.005, 1e-6);
    }
  }
}

TEST_F(PointwiseKinematics, ElasticTwoBodyKinematics) {
  // omcost 0: nothing changes; the target goes opposite the projectile with no energy.
  double t = 1e-3, p = std::sqrt(t * (t + 2 * kMn)), u = 0, v = 0.6, w = 0.8;
  double tt, pt, ut, vt, wt;
  elsckn(t, p, u, v, w, kMn, tt, pt, ut, vt, wt, kMp, 0, true);
  EXPECT_EQ(tt, 0);
  EXPECT_DOUBLE_EQ(t, 1e-3);
  EXPECT_NEAR(w, 0.8, 1e-15);
  EXPECT_NEAR(wt, -0.8, 1e-15);
  // Lab frame: energy and momentum conserved, along z and off axis.
  for (const double w0 : {1.0, 0.28}) {
    for (const double om : {0.3, 1.0, 1.9}) {
      const double t0 = 2e-3, p0 = std::sqrt(t0 * (t0 + 2 * kMn));
      const double u0 = std::sqrt(1 - w0 * w0);
      t = t0;
      p = p0;
      u = u0;
      v = 0;
      w = w0;
      elsckn(t, p, u, v, w, kMn, tt, pt, ut, vt, wt, kMp, om, true);
      EXPECT_NEAR(t + tt, t0, 1e-15);
      EXPECT_NEAR(p * u + pt * ut, p0 * u0, 1e-12);
      EXPECT_NEAR(p * v + pt * vt, 0, 1e-12);
      EXPECT_NEAR(p * w + pt * wt, p0 * w0, 1e-12);
      // The target's energy is the centre-of-mass one: (1 - cos) p*^2 / m_t.
      const double umo = std::sqrt(2 * t0 * kMp + (kMn + kMp) * (kMn + kMp));
      const double ps = kMp * p0 / umo;
      EXPECT_NEAR(tt, om * ps * ps / kMp, 1e-16);
    }
  }
}

} // namespace
} // namespace voran
