#include "decay/decay_radiation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "decay/beta_spectra.hpp"
#include "numerics/random.hpp"
#include "particles/particles.hpp"
#include "records/blnkcm.hpp"
#include "records/genstk.hpp"
#include "records/isotop.hpp"
#include "records/paprop.hpp"
#include "records/prvsdc.hpp"
#include "records/resnuc.hpp"
#include "records/rm64cm.hpp"
#include "records/wydswt.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

constexpr double kMe = 0.00051099906;

// Allowed shape W p (W0 - W)^2 at kinetic energy t of endpoint e (GeV): the mean kinetic energy.
double allowed_mean(double e) {
  double s0 = 0, s1 = 0;
  for (int i = 1; i < 20000; ++i) {
    const double t = e * i / 20000.0, w = t + kMe, p = std::sqrt(w * w - kMe * kMe);
    const double f = w * p * (e - t) * (e - t);
    s0 += f;
    s1 += f * t;
  }
  return s1 / s0;
}

class DecayRadiation : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    test::load_nuclear_data();
    reset_particle_tables();
    derive_particle_properties();
    wydswt.lwydon = true;
    prvsdc.emctml(2) = 1.0;
    genstk.np = genstk.np0 = 0;
    resnuc.ichbln = 0;
  }
  void TearDown() override {
    reset_particle_tables();
    TempDirTest::TearDown();
  }
  // Line data of a made-up ground state (A 100, slot 1) in free words of the pool: conversion
  // lines, gamma lines and beta spectra (branching, signed mean, endpoint).
  void nuclide(const std::vector<double>& ce, const std::vector<double>& gm,
               const std::vector<double>& bt) {
    long k = addrcm.kblnkl + 10;
    auto put = [&](const std::vector<double>& v, int width, int& n, int& start) {
      n = static_cast<int>(v.size()) / width;
      start = static_cast<int>(k);
      for (double x : v) blnkcm.fset(++k, static_cast<float>(x));
    };
    put(ce, 2, isotop.ncelns(100, 1), isotop.kcelns(100, 1));
    put(gm, 2, isotop.ngmlns(100, 1), isotop.kgmlns(100, 1));
    put(bt, 3, isotop.nbtspc(100, 1), isotop.kbtspc(100, 1));
  }
  // One decay whose random number u lies in (lo, hi): the generator is advanced to such a
  // number and set back before the decay draws it.
  void decay_with_u(double lo, double hi, bool lbcmcr = false) {
    for (int n = 0; n < 100000; ++n) {
      const Rm64cm s = rm64cm;
      const double u = flrndm();
      if (u > lo && u < hi) {
        rm64cm = s;
        genstk.np = 0;
        slgmbt(100, inwaps_z(), 0, 1, 2.5, 0.75, lbcmcr);
        return;
      }
    }
    FAIL() << "no random number in the range";
  }
  static int inwaps_z() { return isotop.inwaps(100); }
  std::vector<int> codes() const {
    std::vector<int> out;
    for (int i = 1; i <= genstk.np; ++i) out.push_back(genstk.kpart(i));
    return out;
  }
  test::Saved<Isotop> iso_{isotop};
  test::Saved<Genstk> gs_{genstk};
  test::Saved<Resnuc> rs_{resnuc};
  test::Saved<Wydswt> wy_{wydswt};
  test::Saved<Prvsdc> pr_{prvsdc};
  test::Saved<Rm64cm> rm_{rm64cm};
};

// Two conversion lines of intensities 0.3 and 0.6, and a gamma line of intensity 1.
TEST_F(DecayRadiation, LinesFireByTheirIntensityAndTheDecaysNumber) {
  nuclide({0.3, 0.0001, 0.6, 0.0002}, {1.0, 0.0005}, {});
  struct Case {
    double lo, hi;
    std::vector<int> expect;
  } cases[] = {{0.15, 0.25, {3, 7}}, {0.31, 0.39, {7}}, {0.45, 0.55, {3, 7}}, {0.85, 0.95, {3, 7}}};
  const double e_of[2] = {0.0001, 0.0002};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lo);
    resnuc.ichbln = 0;
    decay_with_u(c.lo, c.hi);
    ASSERT_EQ(codes(), c.expect);
    if (c.expect.size() == 2) {
      // u = 0.2 fires the first line, 0.5 and 0.9 the second.
      EXPECT_FLOAT_EQ(genstk.tki(1), static_cast<float>(e_of[c.lo < 0.3 ? 0 : 1]));
      EXPECT_NEAR(genstk.plr(1), std::sqrt((2 * paprop.am(3) + genstk.tki(1)) * genstk.tki(1)),
                  1e-15);
      EXPECT_EQ(resnuc.ichbln, 1);
    }
    const int g = genstk.np;
    EXPECT_FLOAT_EQ(genstk.tki(g), 0.0005F);
    EXPECT_EQ(genstk.plr(g), genstk.tki(g));
    for (int i = 1; i <= genstk.np; ++i) {
      EXPECT_EQ(genstk.agesec(i), 2.5);
      EXPECT_EQ(genstk.wei(i), 0.75);
      EXPECT_EQ(genstk.cxrpol(i), -2.0);
      EXPECT_EQ(genstk.infext(i), 100 + 1000 * inwaps_z());
      EXPECT_NEAR(std::hypot(genstk.cxr(i), genstk.cyr(i), genstk.czr(i)), 1.0, 1e-12);
    }
  }
}

// Beta totals 0.7 (beta-) and 0.3 (beta+): the kind follows u, never both; the beta particle
// and the neutrino share the endpoint energy.
TEST_F(DecayRadiation, BetaKindFollowsTheTotalsAndEnergyIsShared) {
  nuclide({}, {}, {0.7, -0.0004, 0.002, 0.3, 0.0003, 0.001});
  for (bool corrected : {false, true}) {
    for (auto [lo, hi, kb, kn, end] :
         {std::tuple{0.05, 0.65, 3, 6, 0.002}, std::tuple{0.75, 0.95, 4, 5, 0.001}}) {
      SCOPED_TRACE(lo);
      resnuc.ichbln = 0;
      decay_with_u(lo, hi, corrected);
      ASSERT_EQ(codes(), (std::vector<int>{kb, kn}));
      EXPECT_EQ(resnuc.ichbln, kb == 3 ? 1 : -1);
      EXPECT_NEAR(genstk.tki(1) + genstk.tki(2), static_cast<float>(end), 1e-12);
      EXPECT_GE(genstk.tki(1), 0.0);
    }
  }
}

// Totals up to 1.000001 are scaled; above, the run stops naming the routine.
TEST_F(DecayRadiation, BetaTotalsAboveOneAreScaledOrStopTheRun) {
  nuclide({}, {}, {1.0000005, -0.0004, 0.002});
  for (int i = 0; i < 50; ++i) {
    genstk.np = 0;
    slgmbt(100, inwaps_z(), 0, 1, 0.0, 1.0, false);
    ASSERT_EQ(genstk.np, 2);
  }
  nuclide({}, {}, {1.00001, -0.0004, 0.002});
  int status = 0;
  try {
    slgmbt(100, inwaps_z(), 0, 1, 0.0, 1.0, false);
  } catch (const rt::Stop& s) { status = s.status; }
  EXPECT_NE(status, 0);
  rt::close_all_units();
  EXPECT_NE(slurp("fort.11").find(" Abort called from SLGMBT reason BRBETP+BRBETM>1 Run stopped!"),
            std::string::npos);
}

// Without electromagnetic transport nothing is emitted, also for 8B.
TEST_F(DecayRadiation, NothingWithoutElectromagneticTransport) {
  nuclide({1.0, 0.0001}, {1.0, 0.0005}, {1.0, -0.0004, 0.002});
  wydswt.lwydon = false;
  slgmbt(100, inwaps_z(), 0, 1, 0.0, 1.0, false);
  slgmbt(8, 5, 0, 1, 0.0, 1.0, false);
  EXPECT_EQ(genstk.np, 0);
}

// The allowed shape: energies within the endpoint with the shape's mean; the corrected spectrum
// is pushed up for electrons and down for positrons by the daughter's field.
TEST_F(DecayRadiation, BetaSpectraHaveTheirShapeAndCoulombShift) {
  const double end = 0.01;
  const int n = 40000;
  double sum = 0, sum_m = 0, sum_p = 0;
  for (int i = 0; i < n; ++i) {
    double t, p;
    smbnai(t, p, end);
    ASSERT_GE(t, 0.0);
    ASSERT_LE(t, end);
    EXPECT_NEAR(p, std::sqrt((2 * kMe + t) * t), 1e-15);
    sum += t;
    smbtpm(t, p, 0.001, 0.0, -50, 120, true, true, true, false);
    ASSERT_LE(t, 0.001 + 1e-15);
    sum_m += t;
    smbtpm(t, p, 0.001, 0.0, 50, 120, true, true, true, false);
    ASSERT_LE(t, 0.001 + 1e-15);
    sum_p += t;
  }
  EXPECT_NEAR(sum / n, allowed_mean(end), 0.01 * allowed_mean(end));
  EXPECT_LT(sum_m / n, 0.97 * allowed_mean(0.001));
  EXPECT_GT(sum_p / n, 1.03 * allowed_mean(0.001));
}

// Fermi function values of the non-relativistic and relativistic forms.
TEST_F(DecayRadiation, FermiFunctionValues) {
  const double w = 2, p = std::sqrt(3.0);
  struct Case {
    int z, a;
    bool rel;
    double f;
  } cases[] = {{-1, 1, false, 1.026705},
               {-20, 40, false, 1.621171},
               {-20, 40, true, 1.828917},
               {20, 40, true, 0.634352}};
  for (const auto& c : cases) EXPECT_NEAR(frfunc(w, p, c.z, c.a, c.rel), c.f, 2e-6) << c.z;
  EXPECT_EQ(frfunc(w, p, 0, 40, true), 1.0);
  EXPECT_EQ(frfunc(1, 0, 20, 40, false), 0.0);
  EXPECT_NEAR(frfunc(1, 0, -20, 40, true), 2 * M_PI * 20 * 0.00729735307917286 / 5e-16, 1e3);
  EXPECT_EQ(rccrbt(0.001, 0.0, 0.005, 3, 8), 1.0);
  EXPECT_EQ(rccrbt(0.001, 0.0, 0.005, 4, 9), 1.0);
}

// 8B at rest: a positron, its neutrino and two alphas that balance energy, momentum, charge and
// baryon number; 8Li gives the electron and its antineutrino.
TEST_F(DecayRadiation, EightBoronAndLithiumBreakIntoTwoAlphas) {
  for (auto [iz, lep, nu, dch] : {std::tuple{5, 4, 5, -5}, std::tuple{3, 3, 6, -3}}) {
    for (int ev = 0; ev < 200; ++ev) {
      genstk.np = 0;
      resnuc.ichbln = 0;
      slgmbt(8, iz, 0, 1, 1.5, 0.5, false);
      ASSERT_EQ(codes(), (std::vector<int>{lep, nu, -6, -6}));
      EXPECT_EQ(resnuc.ichbln, dch);
      double px = 0, py = 0, pz = 0;
      for (int i = 1; i <= 4; ++i) {
        px += genstk.plr(i) * genstk.cxr(i);
        py += genstk.plr(i) * genstk.cyr(i);
        pz += genstk.plr(i) * genstk.czr(i);
        EXPECT_EQ(genstk.infext(i), 1000 * iz + 8);
        EXPECT_EQ(genstk.agesec(i), 1.5);
      }
      EXPECT_LT(std::hypot(px, py, pz), 1e-10);
    }
  }
  rt::close_all_units();
  EXPECT_EQ(slurp("fort.15").find("Spdcev failure"), std::string::npos);
}

} // namespace
} // namespace voran
