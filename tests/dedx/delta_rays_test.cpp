// Delta rays: the cross sections of electrons, positrons and heavier particles with their
// empty windows and spin terms, the maximum of the cross section, and the production of one
// delta ray (products, energy balance, refusals, form factor, energy spectrum).
#include "dedx/delta_rays.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dedx/stopping_support.hpp"
#include "numerics/random.hpp"
#include "records/genstk.hpp"
#include "records/resnuc.hpp"
#include "runtime/stop.hpp"

namespace voran {
namespace {

class DeltaRayTest : public test::StoppingTest {
protected:
  test::Saved<Genstk> s20{genstk};
  test::Saved<Resnuc> s21{resnuc};

  void SetUp() override {
    StoppingTest::SetUp();
    for (int m : {kWater, kAl}) {
      dpdxcm.maltmt(m) = 0;
      dpdxcm.t0dpdx(m) = 1e-3;
      dpdxcm.tedpdx(m) = 1e-3;
      dpdxcm.ldelta(m) = true;
    }
    fl64in(99, 0, 0, 0);
  }
  static double mom(int ij, double t) { return std::sqrt(t * (t + 2 * paprop.am(ij))); }
  static double tmax(int ij, double t) {
    const double am = paprop.am(ij), me = paprop.am(3), p = mom(ij, t);
    return 2 * p * p / (am * am / me + 2 * (am + t) + me);
  }
};

TEST_F(DeltaRayTest, CrossSectionWindows) {
  // Electrons share the energy with the knocked-on electron: nothing at 2 Te or less.
  EXPECT_EQ(deltas(3, 2e-3, mom(3, 2e-3), kAl), 0.0);
  EXPECT_GT(deltas(3, 2.1e-3, mom(3, 2.1e-3), kAl), 0.0);
  EXPECT_EQ(deltas(4, 1e-3, mom(4, 1e-3), kAl), 0.0);
  EXPECT_GT(deltas(4, 1.1e-3, mom(4, 1.1e-3), kAl), 0.0);
  // An upper limit below the threshold: 1e-30 for heavy particles, 0 for electrons.
  EXPECT_EQ(dlts01(1, 1.0, mom(1, 1.0), kAl, 1e-3, 5e-4), 1e-30);
  EXPECT_EQ(dlts01(3, 1.0, mom(3, 1.0), kAl, 1e-3, 5e-4), 0.0);
  EXPECT_EQ(deltas(1, 0.01, mom(1, 0.01), kAl), 1e-30); // Tmax below the threshold
  // The window [T0, Tx] is additive.
  const double p = mom(1, 2.0), tm = tmax(1, 2.0);
  EXPECT_NEAR(dlts01(1, 2.0, p, kAl, 1e-3, 0.01) + deltsg(1, 2.0, p, kAl, 0.01),
              deltsg(1, 2.0, p, kAl, 1e-3), 1e-12 * deltsg(1, 2.0, p, kAl, 1e-3));
  EXPECT_DOUBLE_EQ(dlts01(1, 2.0, p, kAl, 1e-3, 2 * tm), deltsg(1, 2.0, p, kAl, 1e-3));
}

TEST_F(DeltaRayTest, HalfIntegerSpinAddsItsTerm) {
  const double t = 5.0, p = mom(1, t), e = paprop.am(1) + t, tm = tmax(1, t);
  const double half = deltas(1, t, p, kAl);
  paprop.jspinp(1) = 0;
  const double zero = deltas(1, t, p, kAl);
  paprop.jspinp(1) = 2;
  EXPECT_DOUBLE_EQ(deltas(1, t, p, kAl), zero); // spin 1 as spin 0
  const double k = dpdxcm.d0dpdx(kAl) * qvzmat.rho(kAl) / ((p / e) * (p / e));
  EXPECT_NEAR(half - zero, k * (tm - 1e-3) / (2 * e * e), 1e-10 * half);
}

TEST_F(DeltaRayTest, AlternateMaterialOnlyForTheStandardEntry) {
  dpdxcm.maltmt(kWater) = kAl;
  const double p = mom(1, 1.0);
  EXPECT_EQ(deltas(1, 1.0, p, kWater), deltas(1, 1.0, p, kAl));
  EXPECT_NE(deltsg(1, 1.0, p, kWater, 1e-3), deltsg(1, 1.0, p, kAl, 1e-3));
}

TEST_F(DeltaRayTest, MaximumOfTheCrossSection) {
  // Off: nothing; electrons and positrons stop the run.
  double td = 1e-3, ek, sg, eth;
  dpdxcm.ldelta(kAl) = false;
  mxsgdl(1, td, kAl, ek, sg, eth);
  EXPECT_EQ(sg, 0.0);
  EXPECT_EQ(ek, 1e30);
  EXPECT_EQ(eth, 1e30);
  dpdxcm.ldelta(kAl) = true;
  try {
    mxsgdl(3, td, kAl, ek, sg, eth);
    ADD_FAILURE() << "no stop";
  } catch (const rt::Stop&) {
    EXPECT_EQ(eth, 2e-3);
    rt::flush_all_units();
    const std::string out = slurp("fort.11");
    EXPECT_NE(out.find("MXSGDL"), std::string::npos);
    EXPECT_NE(out.find("IJ=3"), std::string::npos);
  }
  // A threshold of 0 takes the material's; the threshold energy gives Tmax = tdelta.
  for (int ij : {1, 13, 10, -6}) {
    SCOPED_TRACE(ij);
    td = 0;
    mxsgdl(ij, td, kAl, ek, sg, eth);
    EXPECT_EQ(td, 1e-3);
    EXPECT_NEAR(tmax(ij, eth), 1e-3, 1e-9);
    // sgdlmx bounds the cross section at every energy (within 1 %: the first guess of the
    // maximum lies at a finite energy, the cross section of heavy particles rises on slowly).
    for (double f = 1.01; f < 1e4; f *= 1.3) {
      const double e = f * eth;
      EXPECT_GE(sg, 0.99 * deltas(ij, e, mom(ij, e), kAl)) << f;
    }
  }
}

TEST_F(DeltaRayTest, ProductionKeepsEnergyAndRefusesEmptyWindows) {
  const double t = 3.0;
  double eke = t, pla = mom(1, t), u = 0.6, v = 0.0, w = 0.8, px = -2, py = 0, pz = 0;
  bool lrejec = true;
  deltar(1, eke, pla, u, v, w, px, py, pz, 0.5, kAl, lrejec);
  ASSERT_FALSE(lrejec);
  ASSERT_EQ(genstk.np, 2);
  EXPECT_EQ(genstk.kpart(2), 3);
  EXPECT_EQ(genstk.cxrpol(2), -2);
  EXPECT_EQ(genstk.kpart(1), 1);
  EXPECT_EQ(eke, t - genstk.tki(2));
  EXPECT_EQ(genstk.tki(1), eke);
  EXPECT_DOUBLE_EQ(pla, mom(1, eke));
  EXPECT_EQ(resnuc.ichbln, 1);
  EXPECT_EQ(px, -2); // no polarisation stays none
  EXPECT_NEAR(u * u + v * v + w * w, 1, 1e-15);
  EXPECT_EQ(genstk.wei(2), 0.5);
  // Momentum along the primary's direction is kept by the two-body kinematics.
  const double pl = genstk.plr(1) * (genstk.cxr(1) * 0.6 + genstk.czr(1) * 0.8) +
                    genstk.plr(2) * (genstk.cxr(2) * 0.6 + genstk.czr(2) * 0.8);
  EXPECT_NEAR(pl, mom(1, t), 1e-9);
  // A window without room (tfdlta below the threshold): one product, the arguments unchanged.
  eke = t;
  pla = mom(1, t);
  u = 0.0, v = 0.0, w = -1.0;
  delr01(1, eke, pla, u, v, w, px, py, pz, 0.5, kAl, 1e-3, 5e-4, lrejec);
  EXPECT_TRUE(lrejec);
  EXPECT_EQ(genstk.np, 1);
  EXPECT_EQ(resnuc.ichbln, 0);
  EXPECT_EQ(eke, t);
  EXPECT_EQ(w, -1.0);
  EXPECT_EQ(genstk.tki(1), t);
  // Along -z: the electron's z component carries the sign of w.
  deltar(1, eke, pla, u, v, w, px, py, pz, 0.5, kAl, lrejec);
  ASSERT_FALSE(lrejec);
  EXPECT_LT(genstk.czr(2), 0);
  EXPECT_LT(w, 0);
}

TEST_F(DeltaRayTest, PionFormFactorRefusesHardTransfers) {
  // A 10 TeV pion with transfers between 100 and 100.01 GeV: Q^2 = 2 me Te and the refusals
  // follow 1 - 1/(1 + 1.63855717543696 Q^2)^2; a muon is never refused.
  const double t = 1e4, te = 100.0;
  const double q2 = 2 * paprop.am(3) * te;
  const double g = 1 / std::pow(1 + 1.63855717543696 * q2, 2);
  constexpr int n = 20000;
  for (int ij : {13, 10}) {
    int refused = 0;
    for (int i = 0; i < n; ++i) {
      double eke = t, pla = mom(ij, t), u = 0, v = 0, w = 1, px = -2, py = 0, pz = 0;
      bool lrejec = false;
      delr01(ij, eke, pla, u, v, w, px, py, pz, 1.0, kAl, te, te * 1.0001, lrejec);
      refused += lrejec;
    }
    const double expect = ij == 13 ? 1 - g : 0.0;
    EXPECT_NEAR(static_cast<double>(refused) / n, expect, 4 * std::sqrt(0.25 / n)) << ij;
  }
}

TEST_F(DeltaRayTest, NuclearFormFactorFollowsTheMassNumberOfEachIon) {
  // Ions of 10 TeV (fully stripped) with transfers between te and 1.0001 te: refused with
  // 1 - exp(-<r^2> Q^2 / (3 (hbar c)^2)), <r^2> from the radius 1.23 A^(1/3) - 0.6 fm of the
  // ion's own mass number, also when the ions alternate.
  dpdxcm.lhvnff = true;
  dpdxcm.lhmott = false;
  paprop.lhadro(-2) = true;
  struct Ion {
    int z, a;
    double te;
  };
  constexpr Ion ions[] = {{2, 4, 25.0}, {8, 16, 10.0}, {2, 4, 25.0}, {26, 56, 6.0}};
  constexpr int n = 20000;
  for (const Ion& ion : ions) {
    paprop.ichrge(-2) = ion.z;
    paprop.ibarch(-2) = ion.a;
    paprop.am(-2) = ion.a * 0.93149432;
    const double c = 1.23 * std::cbrt(static_cast<double>(ion.a)) - 0.6;
    const double msr = 0.6 * (c * c + 6.227062403460647 - 4.050000000000001) + 2.43;
    const double q2 = 2 * paprop.am(3) * ion.te;
    const double expect = 1 - std::exp(-msr * q2 / (3 * 0.03893796584566481));
    int refused = 0;
    for (int i = 0; i < n; ++i) {
      double eke = 1e4, pla = mom(-2, 1e4), u = 0, v = 0, w = 1, px = -2, py = 0, pz = 0;
      bool lrejec = false;
      delr01(-2, eke, pla, u, v, w, px, py, pz, 1.0, kAl, ion.te, ion.te * 1.0001, lrejec);
      refused += lrejec;
    }
    EXPECT_NEAR(static_cast<double>(refused) / n, expect, 4 * std::sqrt(0.25 / n)) << ion.a;
  }
}

TEST_F(DeltaRayTest, ElectronEnergiesFollowTheSpectrum) {
  // A 2 GeV muon with threshold Tmax/10: the energies follow (1/Te^2)(1 - b2 Te/Tmax +
  // Te^2/(2 E^2)); chi-square over ten bins equiprobable under 1/Te^2.
  const int ij = 10;
  const double t = 2.0, p = mom(ij, t), e = paprop.am(ij) + t, b2 = (p / e) * (p / e);
  const double tm = tmax(ij, t), t0 = 0.1 * tm;
  constexpr int nbin = 10, n = 50000;
  const auto edge = [&](double x) { return 1 / (1 / t0 - x * (1 / t0 - 1 / tm)); };
  std::vector<double> expect(nbin);
  double total = 0;
  for (int k = 0; k < nbin; ++k) {
    double s = 0;
    constexpr int steps = 2000;
    const double a = edge(static_cast<double>(k) / nbin), b = edge((k + 1.0) / nbin);
    for (int i = 0; i < steps; ++i) {
      const double x = a + (b - a) * (i + 0.5) / steps;
      s += (1 - b2 * x / tm + x * x / (2 * e * e)) / (x * x) * (b - a) / steps;
    }
    expect[k] = s;
    total += s;
  }
  std::vector<int> count(nbin);
  for (int i = 0; i < n; ++i) {
    double eke = t, pla = p, u = 0, v = 0, w = 1, px = -2, py = 0, pz = 0;
    bool lrejec = false;
    deltrt(ij, eke, pla, u, v, w, px, py, pz, 1.0, kAl, t0, lrejec);
    ASSERT_FALSE(lrejec);
    const double te = genstk.tki(2);
    const double x = (1 / t0 - 1 / te) / (1 / t0 - 1 / tm);
    ++count[std::min(static_cast<int>(x * nbin), nbin - 1)];
  }
  double chi2 = 0;
  for (int k = 0; k < nbin; ++k) {
    const double m = n * expect[k] / total;
    chi2 += (count[k] - m) * (count[k] - m) / m;
  }
  EXPECT_LT(chi2, 27.9); // 9 degrees of freedom, p = 0.001
  // The acceptance matters: the highest bin holds clearly fewer than a tenth.
  EXPECT_LT(count[nbin - 1], 0.08 * n);
}

} // namespace
} // namespace voran
