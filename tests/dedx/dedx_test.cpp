// Stopping power at run time: interpolation and extension of the tables, the isotope of the
// HEAVYION slot, ions scaled from 4-HELIUM, non-ionising shares, the switches and the
// messages for neutral particles and zero momentum.
#include "dedx/dedx.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "dedx/analytic_stopping.hpp"
#include "dedx/effective_charge.hpp"
#include "dedx/stopping_support.hpp"
#include "records/fheavy.hpp"
#include "records/trackr.hpp"
#include "runtime/stop.hpp"

namespace voran {
namespace {

using test::Saved;

class DedxTest : public test::TablesTest {
protected:
  Saved<Trackr> s21{trackr};
  // Table value of slot ip in material m at momentum p, flattening divided out, or its value
  // times the flattening factor g(p).
  static double flattening(int m, double eta) {
    const double e3 = eta * eta * eta;
    return (dpdxcm.etdpdx(m) + e3) / (1 + e3);
  }
  // The tables of a run with a 12C beam and heavy-ion transport on.
  void carbon_beam_tables() {
    thrscm.lhvtrn = true;
    thrscm.khvtrn = 6;
    thrscm.liontr = true;
    ioiocm.iproa = 12;
    ioiocm.iproz = 6;
    thrini();
    tables();
  }
  static double point(int ip, int m, int k) {
    return std::exp(dpdxcm.p0dpdx(ip, m) + (k - 1) * dpdxcm.p1dpdx(ip, m));
  }
  static double run(int ij, double p, int m) {
    double a, b, c;
    return dedx(ij, p, m, false, false, false, a, b, c);
  }
};

TEST_F(DedxTest, TablesAreInterpolatedAndExtendedLinearlyInLnP) {
  tables();
  const double mp = paprop.am(1);
  for (int m : {kWater, kAl}) {
    const int n = dpdxcm.nbdpdx(m);
    // At the points: the stored values.
    for (int k : {1, 17, n}) {
      const double p = point(1, m, k);
      EXPECT_NEAR(run(1, p, m) * flattening(m, p / mp), blnkcm.dget(dpdxcm.kdpdxt(1, m) + k),
                  1e-12 * std::fabs(run(1, p, m)));
    }
    // Outside: the end intervals extended.
    auto g = [&](double p) { return run(1, p, m) * flattening(m, p / mp); };
    const double l1 = std::log(point(1, m, 1)), l2 = std::log(point(1, m, 2));
    const double below = std::exp(l1 - 0.7 * (l2 - l1));
    EXPECT_NEAR(g(below), g(point(1, m, 1)) - 0.7 * (g(point(1, m, 2)) - g(point(1, m, 1))), 1e-10);
    const double ln = std::log(point(1, m, n)), lm = std::log(point(1, m, n - 1));
    const double above = std::exp(ln + 1.3 * (ln - lm));
    EXPECT_NEAR(g(above), g(point(1, m, n)) + 1.3 * (g(point(1, m, n)) - g(point(1, m, n - 1))),
                1e-10);
    // Between the points: close to the direct evaluation.
    const double p = std::sqrt(point(1, m, 20) * point(1, m, 21));
    const double direct = dpdxre(1, p, dpdxcm.t0dpdx(m), m, false) * qvzmat.rho(m);
    EXPECT_NEAR(run(1, p, m), direct, 5e-3 * std::fabs(direct));
  }
}

TEST_F(DedxTest, IonsOwnTableOrScaledFromHelium) {
  carbon_beam_tables();
  ASSERT_EQ(dpdxcm.iazmdp, 601200);
  // Carbon 12 in the generic ion entry: the HEAVYION table itself.
  paprop.am(-2) = 11.17486;
  paprop.ichrge(-2) = 6;
  paprop.ibarch(-2) = 12;
  paprop.iparid(-2) = 601200 + 30;
  trackr.zfftrk = 6;
  const int k = 30;
  const double p = point(29, kWater, k);
  EXPECT_NEAR(run(-2, p, kWater) * flattening(kWater, p / 11.17486),
              blnkcm.dget(dpdxcm.kdpdxt(29, kWater) + k), 1e-12);
  // Oxygen 16: the 4-HELIUM table at the same eta times (zeff/z_alpha)^2, exactly so without
  // Barkas, Bloch, Mott and nuclear terms.
  dpdxcm.lzl1bk = dpdxcm.lz2l2b = dpdxcm.lhmott = dpdxcm.lncddx = false;
  paprop.am(-2) = 14.89517;
  paprop.ichrge(-2) = 8;
  paprop.ibarch(-2) = 16;
  paprop.iparid(-2) = 801600 + 30;
  trackr.zfftrk = 7.3;
  for (double eta : {0.02, 0.3, 2.0}) {
    SCOPED_TRACE(eta);
    const double zr = zffctv(2, eta, qvzmat.ztar(kWater));
    const double ref = run(-6, eta * paprop.am(-6), kWater);
    EXPECT_NEAR(run(-2, eta * 14.89517, kWater), (7.3 / zr) * (7.3 / zr) * ref,
                1e-12 * std::fabs(ref) * 16);
  }
  // With the corrections on, the ion's own terms replace the alpha's: close to the analytic
  // stopping of the ion (which uses its mean effective charge).
  dpdxcm.lzl1bk = dpdxcm.lz2l2b = dpdxcm.lhmott = dpdxcm.lncddx = true;
  const double eta = 0.5;
  trackr.zfftrk = zffctv(8, eta, qvzmat.ztar(kWater));
  const double direct =
      dpdxre(-2, eta * 14.89517, dpdxcm.t0dpdx(kWater), kWater, false) * qvzmat.rho(kWater);
  EXPECT_NEAR(run(-2, eta * 14.89517, kWater) / direct, 1.0, 0.02);
}

// Repeated calls: the answer follows every input that changes along a run (the ion's effective
// charge and identity, the momentum, the switches), and the same inputs give the same answer,
// also across a new set-up of the tables.
TEST_F(DedxTest, RepeatedCallsFollowEveryInput) {
  carbon_beam_tables();
  dpdxcm.lzl1bk = dpdxcm.lz2l2b = dpdxcm.lhmott = dpdxcm.lncddx = false;
  paprop.am(-2) = 14.89517;
  paprop.ichrge(-2) = 8;
  paprop.ibarch(-2) = 16;
  paprop.iparid(-2) = 801600 + 30;
  const double p = 0.3 * 14.89517;
  trackr.zfftrk = 7.3;
  const double first = run(-2, p, kWater);
  EXPECT_EQ(run(-2, p, kWater), first);
  // The effective charge of the next step: the rate scales with its square.
  trackr.zfftrk = 7.0;
  EXPECT_NEAR(run(-2, p, kWater), (7.0 / 7.3) * (7.0 / 7.3) * first, 1e-12 * std::fabs(first));
  // Another fragment of the same charge in the generic slot.
  paprop.am(-2) = 16.77;
  paprop.iparid(-2) = 801800 + 30;
  const double heavier = run(-2, p, kWater);
  EXPECT_GT(std::fabs(heavier - (7.0 / 7.3) * (7.0 / 7.3) * first), 1e-6 * std::fabs(first));
  // The higher-order terms switched on between two calls at the same momentum.
  const double plain = run(-2, p, kWater);
  dpdxcm.lzl1bk = true;
  const double barkas = run(-2, p, kWater);
  EXPECT_GT(std::fabs(barkas - plain), 1e-6 * std::fabs(plain));
  // A new set-up of the tables forgets what was kept: the same inputs, the same answer.
  dpdxcm.lzl1bk = false;
  tables();
  dpdxcm.lzl1bk = dpdxcm.lz2l2b = dpdxcm.lhmott = dpdxcm.lncddx = false;
  EXPECT_EQ(run(-2, p, kWater), plain);
}

// A material naming itself as its alternate takes the general evaluation; a particle with a
// table of its own in a material without an alternate takes the short path: the same bits, for
// a proton and the HEAVYION isotope, inside and beyond the tables, with and without the
// flattening factor and the nuclear-stopping switch.
TEST_F(DedxTest, ShortPathGivesTheBitsOfTheGeneralEvaluation) {
  carbon_beam_tables();
  paprop.am(-2) = 11.17486;
  paprop.ichrge(-2) = 6;
  paprop.ibarch(-2) = 12;
  paprop.iparid(-2) = 601200 + 30;
  trackr.zfftrk = 6;
  struct Case {
    int ij, slot;
  };
  for (const Case c : {Case{1, 1}, Case{-2, 29}}) {
    for (bool letfun : {true, false}) {
      for (bool lncddx : {true, false}) {
        dpdxcm.letfun = letfun;
        dpdxcm.lncddx = lncddx;
        const int n = dpdxcm.nbdpdx(kWater);
        for (double p : {0.3 * point(c.slot, kWater, 1), point(c.slot, kWater, 7),
                         std::sqrt(point(c.slot, kWater, 20) * point(c.slot, kWater, 21)),
                         2.5 * point(c.slot, kWater, n)}) {
          SCOPED_TRACE(testing::Message() << c.ij << " " << letfun << " " << lncddx << " " << p);
          dpdxcm.maltmt(kWater) = 0;
          const double shortcut = run(c.ij, p, kWater);
          dpdxcm.maltmt(kWater) = kWater;
          const double general = run(c.ij, p, kWater);
          EXPECT_EQ(std::bit_cast<std::uint64_t>(shortcut), std::bit_cast<std::uint64_t>(general));
          EXPECT_NE(shortcut, 0.0);
        }
      }
    }
  }
  dpdxcm.maltmt(kWater) = 0;
}

// Fragments scaled from 4-HELIUM with every higher-order and nuclear term on read their rate
// from a table: over a dense grid spanning the reference's table (across the velocity blend of
// the effective charge and the other switches between formulas) it stays within 1e-6 of the
// direct evaluation that a material naming itself as its alternate takes, for light and heavy
// fragments, in the generic ion slot and in a fragment kind that is given to another nucleus
// in between, at the mean effective charge and at the bare charge.
TEST_F(DedxTest, ScaledFragmentsFromTheirTableMatchTheDirectEvaluation) {
  carbon_beam_tables();
  Saved<Fheavy> s22{fheavy};
  dpdxcm.lzl1bk = dpdxcm.lz2l2b = dpdxcm.lhmott = dpdxcm.lncddx = dpdxcm.letfun = true;
  struct Nucleus {
    int ij, a, z;
    double am;
  };
  const int ref = dpdxcm.ijdpdx(-6);
  for (const Nucleus f :
       {Nucleus{-2, 7, 3, 6.53383}, Nucleus{-7, 9, 4, 8.39279}, Nucleus{-7, 10, 5, 9.32443},
        Nucleus{-7, 11, 5, 10.25254}, Nucleus{-2, 11, 6, 10.25466}, Nucleus{-2, 16, 8, 14.89517}}) {
    if (f.ij == -2) {
      paprop.am(-2) = f.am;
      paprop.ichrge(-2) = f.z;
      paprop.ibarch(-2) = f.a;
      paprop.iparid(-2) = f.z * 100000 + f.a * 100 + 30;
    } else {
      fheavy.amnhea(7) = f.am;
      fheavy.icheav(7) = f.z;
      fheavy.ibheav(7) = f.a;
    }
    for (int m : {kWater, kAl}) {
      const int n = dpdxcm.nbdpdx(m);
      const double lo = std::log(point(ref, m, 1)), hi = std::log(point(ref, m, n));
      int points = 0, interpolated = 0;
      for (int i = 1; i < 3000; ++i) {
        const double pref = std::exp(lo + (hi - lo) * i / 3000.0);
        const double p = pref * f.am / paprop.am(-6), eta = p / f.am;
        for (double z : {zffctv(f.z, eta, qvzmat.ztar(m)), static_cast<double>(f.z)}) {
          SCOPED_TRACE(testing::Message()
                       << f.a << " " << f.z << " " << m << " " << eta << " " << z);
          trackr.zfftrk = z;
          dpdxcm.maltmt(m) = m;
          const double direct = run(f.ij, p, m);
          dpdxcm.maltmt(m) = 0;
          const double table = run(f.ij, p, m);
          ASSERT_NEAR(table, direct, 1e-6 * std::fabs(direct));
          ++points;
          if (table != direct) ++interpolated;
        }
      }
      // Much of the grid is read from the cubics, which round differently from the direct sum.
      EXPECT_GT(interpolated, points / 2) << f.a << " " << f.z << " " << m;
    }
  }
}

// What the table gives does not depend on the order in which the steps asked for its pieces:
// the same bits from a grid walked up, and walked down after the tables are forgotten.
TEST_F(DedxTest, ScaledTableDoesNotDependOnTheOrderOfTheCalls) {
  carbon_beam_tables();
  dpdxcm.lzl1bk = dpdxcm.lz2l2b = dpdxcm.lhmott = dpdxcm.lncddx = true;
  paprop.am(-2) = 14.89517;
  paprop.ichrge(-2) = 8;
  paprop.ibarch(-2) = 16;
  paprop.iparid(-2) = 801600 + 30;
  trackr.zfftrk = 7.5;
  std::vector<double> p, up;
  for (int i = 0; i < 400; ++i) p.push_back(0.05 * std::pow(1.01, i) * 14.89517);
  for (double q : p) up.push_back(run(-2, q, kWater));
  dedx_forget();
  for (int i = 399; i >= 0; --i) {
    SCOPED_TRACE(p[i]);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(run(-2, p[i], kWater)),
              std::bit_cast<std::uint64_t>(up[i]));
  }
}

TEST_F(DedxTest, NonIonisingSharesAndSwitches) {
  flgsco.lniels = flgsco.luniel = flgsco.lrniel = flgsco.lredpa = true;
  tables();
  const double p = 0.05; // a slow proton
  double nl = 1, nr = 1, dp = 1;
  const double with = dedx(1, p, kAl, true, true, true, nl, nr, dp);
  EXPECT_NEAR(with, run(1, p, kAl), 1e-13 * std::fabs(with)); // the result is unchanged
  EXPECT_LT(nl, 0.0);
  EXPECT_LT(nr, 0.0);
  EXPECT_LT(dp, 0.0);
  EXPECT_GE(nl, -1e-3 * std::fabs(with));
  dedx(1, p, kAl, false, true, true, nl, nr, dp);
  EXPECT_EQ(nl + nr + dp, 0.0); // not asked for
}

TEST_F(DedxTest, NeutralParticlesZeroMomentumAndAlternates) {
  tables();
  double a = 1, b = 1, c = 1;
  EXPECT_EQ(dedx(8, 1.0, kAl, true, true, true, a, b, c), 0.0);
  EXPECT_EQ(a + b + c, 0.0);
  // Zero momentum: the value at the first point.
  const double first = blnkcm.dget(dpdxcm.kdpdxt(1, kAl) + 1) / dpdxcm.etdpdx(kAl);
  EXPECT_NEAR(run(1, 0.0, kAl), first, 1e-12 * std::fabs(first));
  const std::string out = listing();
  EXPECT_NE(out.find(" *****  dE/dx called for a neutral particle, n. 8"), std::string::npos)
      << out;
  EXPECT_NE(out.find(" **** dE/dx: P < 0, IJ, P, MMAT 1 0.0 33"), std::string::npos) << out;
  // An alternate material with another delta-ray threshold is inconsistent.
  dpdxcm.maltmt(kWater) = kAl;
  dpdxcm.t0dpdx(kAl) = 0.5;
  EXPECT_THROW(run(1, 1.0, kWater), rt::Stop);
}

} // namespace
} // namespace voran
