#include "decay/hadron_decay.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "decay/decay_fixture.hpp"
#include "decay/decays.hpp"
#include "input/checks_support.hpp"
#include "numerics/random.hpp"
#include "records/decayc.hpp"
#include "records/finpar.hpp"
#include "records/iounit.hpp"

namespace voran {
namespace {

class HadronDecay : public test::DecayTest {
protected:
  // finpar entry 1 becomes hadron kp with momentum (0, 0, p) and mass m.
  static void one_hadron(int kp, double p, double m) {
    Finpar& f = finpar;
    f.pxf(1) = f.pyf(1) = 0;
    f.pzf(1) = p;
    f.amf(1) = m;
    f.hef(1) = std::sqrt(p * p + m * m);
    f.nref(1) = kp;
    for (int k = 1; k <= 3; ++k) f.ichnf(k, 1) = 0;
  }
  static bool lepton(int kp) {
    return kp == 3 || kp == 4 || kp == 10 || kp == 11 || kp == 131 || kp == 132;
  }
  test::Saved<Finpar> saved_fp_{finpar};
};

TEST_F(HadronDecay, DecaysDownToTheStabilityClass) {
  const double mpi0 = part.am(23);
  // A pi0 is stable in class 4 and comes back unchanged.
  one_hadron(23, 0.3, mpi0);
  int n = 1;
  decay(n, 4);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(finpar.nref(1), 23);
  EXPECT_EQ(finpar.pzf(1), 0.3);
  // In class 1 it becomes photons (or a Dalitz pair) carrying its energy and momentum.
  for (int k = 0; k < 200; ++k) {
    one_hadron(23, 0.3, mpi0);
    n = 1;
    decay(n, 1);
    ASSERT_GE(n, 2);
    double e = 0, pz = 0;
    for (int i = 1; i <= n; ++i) {
      ASSERT_TRUE(finpar.nref(i) == 7 || finpar.nref(i) == 3 || finpar.nref(i) == 4);
      e += finpar.hef(i);
      pz += finpar.pzf(i);
    }
    EXPECT_NEAR(e, std::sqrt(0.09 + mpi0 * mpi0), 1e-14);
    EXPECT_NEAR(pz, 0.3, 1e-14);
  }
  // A K0 is stable in class 4; in class 1 it is relabelled to its short or long state, whose
  // decay products carry its energy.
  one_hadron(24, 0.7, part.am(24));
  n = 1;
  decay(n, 4);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(finpar.nref(1), 24);
  for (int k = 0; k < 100; ++k) {
    one_hadron(24, 0.7, part.am(24));
    n = 1;
    decay(n, 1);
    ASSERT_GE(n, 2);
    double e = 0;
    for (int i = 1; i <= n; ++i) e += finpar.hef(i);
    EXPECT_NEAR(e, std::sqrt(0.49 + part.am(24) * part.am(24)), 1e-13);
  }
}

// A channel table whose only channel renames a particle to itself would be followed for ever:
// the decay stops the run, naming the loop, instead of hanging.
TEST_F(HadronDecay, RenamingLoopStopsTheRun) {
  test::Saved<Decayc> saved_dc{decayc};
  const int k1 = part.k1(24);
  ASSERT_GT(k1, 0);
  // Every channel of the K0 renames it to itself.
  for (int k = k1; k <= part.k2(24); ++k) {
    decayc.nzk(k, 1) = 24;
    decayc.nzk(k, 2) = decayc.nzk(k, 3) = 0;
  }
  one_hadron(24, 0.7, part.am(24));
  int n = 1;
  const test::Outcome o = test::run([&] { decay(n, 1); });
  ASSERT_TRUE(o.stopped);
  EXPECT_NE(o.status, 0);
  rt::close_all_units();
  EXPECT_NE(slurp("fort.11").find(" Abort called from DECAY reason STOP:DECAY-RENAMING-LOOP"),
            std::string::npos);
}

// With a negative class no channel with a charged lepton is taken: an eta gives pions and
// photons only; the products of one decay share the parent's history words, the second raised
// by 10 plus 1000 times the parent code.
TEST_F(HadronDecay, NegativeClassRefusesChargedLeptons) {
  std::set<int> seen;
  for (int k = 0; k < 20000; ++k) {
    one_hadron(kpeta0, 0.0, part.am(kpeta0));
    finpar.ichnf(1, 1) = 7;
    int n = 1;
    decay(n, -3);
    for (int i = 1; i <= n; ++i) {
      ASSERT_FALSE(lepton(finpar.nref(i)));
      seen.insert(finpar.nref(i));
      ASSERT_EQ(finpar.ichnf(1, i), 7);
      ASSERT_EQ(finpar.ichnf(2, i), 1000 * kpeta0 + 10);
    }
  }
  EXPECT_TRUE(seen.count(7) && seen.count(23) && seen.count(13) && seen.count(14));
}

TEST_F(HadronDecay, TableDecayIntoGenstk) {
  // A D0 at rest: energies add up to its mass, unpolarised, age 0, weight we.
  for (int k = 0; k < 500; ++k) {
    genstk.np = 0;
    chddcy(47, 0.0, 0.0, 0, 0, 1, -2, 0, 0, 0.3);
    ASSERT_GE(genstk.np, 2);
    const auto s = sum_products(1, genstk.np);
    ASSERT_NEAR(s.e, paprop.am(47), 1e-13);
    for (int i = 1; i <= genstk.np; ++i) {
      ASSERT_NE(genstk.kpart(i), 0);
      ASSERT_EQ(genstk.cxrpol(i), -2.0);
      ASSERT_EQ(genstk.agesec(i), 0.0);
      ASSERT_EQ(genstk.wei(i), 0.3);
    }
  }
  // A hadron given by its table code: the mass follows from momentum and kinetic energy.
  genstk.np = 2; // appended after the entries already there
  chddcy(-kpeta0, 2.0, 1.0, 0, 1, 0, -2, 0, 0, 1.0);
  ASSERT_GE(genstk.np, 4);
  const auto s = sum_products(3, genstk.np);
  EXPECT_NEAR(s.e, 2.5, 1e-13); // mass 1.5 plus the kinetic energy
  EXPECT_NEAR(s.py, 2.0, 1e-13);
}

TEST_F(HadronDecay, TrafoWithoutMotionOnlyTurns) {
  double plab, cx, cy, cz, et;
  // Rest-frame direction at polar cosine 0.8 and azimuth 0 about (0, 1, 0).
  trafo(1.0, 0.0, 0.0, 1.0, 0.0, 0.8, 1.0, 0.0, 0.5, 0.7, plab, cx, cy, cz, et);
  EXPECT_NEAR(plab, 0.5, 1e-15);
  EXPECT_NEAR(et, 0.7, 1e-15);
  EXPECT_NEAR(cy, 0.8, 1e-15); // the cosine to the frame's direction is kept
  EXPECT_NEAR(cx * cx + cy * cy + cz * cz, 1.0, 1e-15);
  // A boost along +z of a particle emitted along +z.
  trafo(1.25, 0.75, 0, 0, 1, 1.0, 1.0, 0.0, 0.0, 1.0, plab, cx, cy, cz, et);
  EXPECT_NEAR(plab, 0.75, 1e-15);
  EXPECT_NEAR(et, 1.25, 1e-15);
  EXPECT_NEAR(cz, 1.0, 1e-15);
}

// Hadronic tau decays: no charged lepton, energy and momentum kept, unpolarised products.
TEST_F(HadronDecay, HadronicTauDecays) {
  for (double ekin : {0.0, 5.0}) {
    for (int k = 0; k < 2000; ++k) {
      genstk.np0 = genstk.np = 0;
      double sx = (k % 2) ? 0.0 : -2.0, sy = 0, sz = (k % 2) ? -1.0 : 0.0;
      tahdcy(42, 0.0, ekin, 0, 0, 1, sx, sy, sz, 1.0);
      ASSERT_GE(genstk.np, 2);
      bool nutau = false;
      for (int i = 1; i <= genstk.np; ++i) {
        const int kp = genstk.kpart(i);
        ASSERT_TRUE(kp != 3 && kp != 4 && kp != 10 && kp != 11 && kp != 41 && kp != 42);
        nutau = nutau || kp == 43;
        ASSERT_EQ(genstk.cxrpol(i), -2.0);
      }
      ASSERT_TRUE(nutau);
      const auto s = sum_products(1, genstk.np);
      const double m = paprop.am(42);
      ASSERT_NEAR(s.e, ekin + m, 1e-12);
      ASSERT_NEAR(s.pz, std::sqrt(ekin * (ekin + 2 * m)), 1e-12);
    }
  }
}

// Biasing a two-body hadronic tau decay at rest: the neutrino is moved to the second entry,
// follows the sampled direction, and every product carries the weight of that direction.
TEST_F(HadronDecay, BiasedTwoBodyTauDecay) {
  Dcdrbs& d = dcdrbs;
  d.ldcdrb(42) = true;
  d.l3bddb = false;
  d.aldcdr = 0.5;
  d.udcdrb = 0, d.vdcdrb = 0, d.wdcdrb = -1;
  d.sdcdrb = 0, d.spdcdr = 0, d.cpdcdr = 1;
  int two = 0;
  double sw = 0;
  for (int k = 0; k < 20000; ++k) {
    genstk.np0 = genstk.np = 0;
    double sx = -2, sy = 0, sz = 0;
    tahdcy(42, 0.0, 0.0, 0, 0, 1, sx, sy, sz, 1.0);
    if (genstk.np != 2) {
      if (genstk.np > 3) { ASSERT_EQ(genstk.wei(1), 1.0); }
      continue;
    }
    ++two;
    ASSERT_EQ(genstk.kpart(2), 43);
    const double c = -genstk.czr(2);
    const double w = 0.25 * (1 - std::exp(-4.0)) * std::exp((1 - c) / 0.5);
    ASSERT_NEAR(genstk.wei(1), w, 1e-9 * w);
    ASSERT_EQ(genstk.wei(2), genstk.wei(1));
    sw += genstk.wei(1);
  }
  ASSERT_GT(two, 1000);
  EXPECT_NEAR(sw / two, 1.0, 0.1);
}

} // namespace
} // namespace voran
