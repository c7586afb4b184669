// Moliere multiple scattering of electrons and positrons over one step, on a one-element medium
// with chosen screening constants: the deflections against the Moliere distribution, the
// straight segment, the few-collision regime and the recomputation of a cut segment.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dedx/moliere.hpp"
#include "emshower/em_scattering.hpp"
#include "input/checks_support.hpp"
#include "numerics/random.hpp"
#include "records/eleinp.hpp"
#include "records/emgtrn.hpp"
#include "records/iounit.hpp"
#include "records/mcshlp.hpp"
#include "records/usplc.hpp"
#include "records/wydrgn.hpp"
#include "records/wydthr.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

class EmMultipleScattering : public ::testing::Test {
protected:
  void SetUp() override {
    eleinp.blcce(1) = 1e4;
    eleinp.blccre(1) = 0;
    eleinp.xcce(1) = 0.0316; // width of about 0.01 rad at 10 MeV over 1 cm
    mults.lsrcre(1) = false;
    mults.lmlrge(-1) = mults.lmlrge(1) = true;
    wydthr.ethnsz(1) = 1e30;
    usplc.lesnsc = false;
    usplc.lexmcs = false;
    usplc.jp1cfl = usplc.jp2cfl = 0;
    emgtrn.lmcsmg = false;
    fl64in(4711, 815, 0, 0);
  }
  void TearDown() override {
    test::drain(iounit::lunout);
    test::drain(iounit::lunerr);
  }
  struct Step {
    double e = 10.51099906, b2 = 1, u = 0, v = 0, w = 1, tt = 1, p = 0, s = 0;
    bool lmscat = false, llda = false, lagain = false, lstnew = false;
  };
  static void mode(int iarg, Step& st, double dedx = 0) {
    mulwyd(iarg, st.e, st.b2, 1, -1, st.u, st.v, st.w, st.tt, st.p, st.s, 1.0, dedx, st.lmscat,
           st.llda, st.lagain, st.lstnew, false, 3, 3);
  }
  test::Saved<Eleinp> s1_{eleinp};
  test::Saved<Mults> s2_{mults};
  test::Saved<Wydthr> s3_{wydthr};
  test::Saved<Usplc> s4_{usplc};
  test::Saved<Wydrgn> s5_{wydrgn};
  test::Saved<Emgtrn> s6_{emgtrn};
  test::Saved<Mcshlp> s7_{mcshlp};
};

// Moliere's B from B - ln B = b.
double moliere_b(double b) {
  double x = b + std::log(b);
  for (int i = 0; i < 50; ++i) x -= (x - std::log(x) - b) / (1 - 1 / x);
  return x;
}

// 10^5 deflections of one step of 10^4 collisions: the reduced angle theta/theta0 follows the
// Moliere density fmolie(x, B) x dx (chi-square over 24 bins and the tail).
TEST_F(EmMultipleScattering, DeflectionsFollowMoliere) {
  const int n = 100000;
  const double omega0 = 1e4;
  const double buc = moliere_b(std::log(omega0));
  const double e = 10.51099906;
  const double xr = std::sqrt(0.0316 * 0.0316 * 1.0 * buc / (e * e));
  constexpr int kBins = 24;
  const double dx = 4.0 / kBins;
  std::vector<int> count(kBins + 1, 0);
  for (int i = 0; i < n; ++i) {
    Step st;
    mode(1, st);
    ASSERT_TRUE(st.lmscat);
    ASSERT_LE(st.p, st.tt);
    ASSERT_GT(st.p, 0.0);
    mode(2, st);
    ASSERT_NEAR(st.u * st.u + st.v * st.v + st.w * st.w, 1, 1e-12);
    const double x = std::acos(std::min(1.0, st.w)) / xr;
    const int k = std::min(kBins, static_cast<int>(x / dx));
    ++count[k];
  }
  double chi2 = 0, sum = 0;
  for (int k = 0; k <= kBins; ++k) {
    double p = 0;
    if (k < kBins) {
      const int m = 40; // Simpson over the bin
      const double h = dx / m;
      for (int j = 0; j <= m; ++j) {
        const double x = k * dx + j * h;
        const double wgt = (j == 0 || j == m) ? 1 : (j % 2 ? 4 : 2);
        p += wgt * fmolie(x, buc) * x;
      }
      p *= h / 3;
      sum += p;
    } else {
      p = 1 - sum;
    }
    const double expect = n * p;
    chi2 += (count[k] - expect) * (count[k] - expect) / expect;
  }
  // 24 degrees of freedom: the 99.9 % point is 51.2.
  EXPECT_LT(chi2, 51.2) << chi2;
}

// Omega0 equal to the lower limit is too few collisions: with single scattering in charge the
// step never scatters and is counted; without, it scatters as B = 4 with probability
// Omega0/13.6495.
TEST_F(EmMultipleScattering, FewCollisions) {
  eleinp.blcce(1) = 1;
  usplc.lesnsc = true;
  const int before = wydrgn.noscat;
  Step st;
  st.tt = usplc.atmne; // Omega0 = blcce tt / beta^2 = atmne exactly
  mode(1, st);
  EXPECT_FALSE(st.lmscat);
  EXPECT_EQ(wydrgn.noscat, before + 1);
  EXPECT_EQ(st.p, st.tt);
  EXPECT_EQ(st.s, st.tt);
  usplc.lesnsc = false;
  const int n = 40000;
  int scattered = 0;
  for (int i = 0; i < n; ++i) {
    Step s2;
    s2.tt = usplc.atmne;
    mode(1, s2);
    scattered += s2.lmscat;
    ASSERT_EQ(s2.p, s2.tt); // no path-length correction below the Moliere regime
  }
  const double p = usplc.atmne / 13.64953750828606;
  EXPECT_NEAR(scattered, p * n, 4 * std::sqrt(p * (1 - p) * n));
}

// Wide deflections make short chords: a chord at or below 1 % of the true length is compressed,
// never below 0.1 % of it, never above the true length. With the lateral displacement the
// segment direction is a unit vector and the final direction is pending.
TEST_F(EmMultipleScattering, ChordLimits) {
  eleinp.xcce(1) = 8; // widths of order one radian
  double shortest = 1;
  int tilted = 0;
  for (int i = 0; i < 20000; ++i) {
    Step st;
    st.e = 1.0;
    st.b2 = (1 - 0.51099906) * (1 + 0.51099906);
    mode(1, st);
    if (!st.lmscat) continue;
    ASSERT_GE(st.p, 0.001 * st.tt * (1 - 1e-12));
    ASSERT_LE(st.p, st.tt);
    shortest = std::min(shortest, st.p / st.tt);
    if (st.llda) {
      ++tilted;
      ASSERT_NEAR(st.u * st.u + st.v * st.v + st.w * st.w, 1, 1e-12);
      ASSERT_TRUE(emgtrn.lmcsmg);
    }
    mode(2, st);
    ASSERT_NEAR(st.u * st.u + st.v * st.v + st.w * st.w, 1, 1e-12);
  }
  EXPECT_LT(shortest, 0.01);
  EXPECT_GT(tilted, 0);
}

// A segment cut to a shorter straight length without lateral displacement gets a shorter true
// length, not below the chord; a cut of less than 2 % keeps the deflection and scales the true
// length. A tilted segment cut to half cannot be shortened: with many collisions it is split
// (fractions 0.4 and 0.1 of the stored chord) and the initial direction comes back.
TEST_F(EmMultipleScattering, CutSegment) {
  eleinp.xcce(1) = 1e-6; // deflections too small for a lateral displacement
  int checked = 0;
  for (int i = 0; i < 200; ++i) {
    Step st;
    mode(1, st);
    ASSERT_TRUE(st.lmscat);
    ASSERT_FALSE(st.llda);
    const double tt0 = st.tt;
    st.p *= 0.5;
    mode(4, st, 2.0);
    if (st.lagain || st.lstnew) continue;
    ++checked;
    EXPECT_LT(st.tt, tt0);
    EXPECT_GE(st.tt, st.p * (1 - 1e-12));
    mode(2, st);
    EXPECT_NEAR(st.u * st.u + st.v * st.v + st.w * st.w, 1, 1e-12);
  }
  EXPECT_GT(checked, 100);
  {
    Step st;
    mode(1, st);
    const double tt0 = st.tt;
    st.p *= 0.99;
    mode(4, st);
    EXPECT_FALSE(st.lagain);
    EXPECT_FALSE(st.lstnew);
    EXPECT_NEAR(st.tt, tt0 * 0.99, 1e-12);
  }
  eleinp.xcce(1) = 0.0316;
  Step st;
  st.u = 0.6;
  st.w = 0.8;
  mode(1, st);
  ASSERT_TRUE(st.llda);
  st.p *= 0.5;
  mode(4, st);
  EXPECT_TRUE(st.lstnew);
  EXPECT_FALSE(st.lagain);
  EXPECT_DOUBLE_EQ(st.p, 0.4);
  EXPECT_DOUBLE_EQ(st.s, 0.1);
  EXPECT_EQ(st.u, 0.6);
  EXPECT_EQ(st.w, 0.8);
}

// A cut step takes the mean straight length of its own entry step, never one of an earlier
// step: entry and cut give the same whether the step before was one of many collisions and
// another length, the same cut, or one of few collisions (scattered with B = 4 or not); steps
// without a lateral displacement, cut to several fractions of their chord.
TEST_F(EmMultipleScattering, CutTakesItsOwnEntryMeanLength) {
  eleinp.xcce(1) = 1e-6; // deflections too small for a lateral displacement
  for (const double cut : {0.3, 0.5, 0.9}) {
    int compared = 0, forced = 0;
    for (int i = 0; i < 100; ++i) {
      Step r[3];
      for (int earlier = 0; earlier < 3; ++earlier) {
        fl64in(4711 + i, 815, 0, 0);
        Step first;
        first.tt = 3;
        if (earlier == 2) {
          // Few collisions over a length like the next step's: Omega0 = 0.2 .. 1 x atmne.
          eleinp.blcce(1) = usplc.atmne;
          first.tt = 0.2 + 0.008 * i;
        }
        mode(1, first);
        eleinp.blcce(1) = 1e4;
        if (earlier == 1) {
          first.p *= 0.7;
          mode(4, first, 2.0);
        }
        if (earlier == 2) forced += first.lmscat;
        fl64in(815 + i, 4711, 0, 0);
        Step& st = r[earlier];
        mode(1, st);
        st.p *= cut;
        mode(4, st, 2.0);
      }
      if (r[0].lagain || r[0].lstnew) continue;
      ++compared;
      for (int k : {1, 2}) {
        EXPECT_EQ(r[k].tt, r[0].tt) << cut << " " << i << " " << k;
        EXPECT_EQ(r[k].p, r[0].p) << cut << " " << i << " " << k;
        EXPECT_EQ(r[k].s, r[0].s) << cut << " " << i << " " << k;
        EXPECT_EQ(r[k].e, r[0].e) << cut << " " << i << " " << k;
      }
    }
    EXPECT_GT(compared, 20) << cut;
    EXPECT_GT(forced, 5) << cut;
  }
}

// The Mott correction of the deflection: an electron's acceptance is scaled by the largest Mott
// factor over the angles, 1 + alztle beta anusrm / 2 with anusrm = 1/2 / (beta/alztle + 1), once
// per sampled angle; a positron's factor never exceeds 1, so its scale stays 1 in a medium of
// any charge.
TEST_F(EmMultipleScattering, MottScaleOfElectronsOnly) {
  mults.lsrcre(1) = true;
  mults.alztle(1) = 3.141592653589793 * 82 / 137.035999;
  eleinp.xcce(1) = 8; // wide angles: the Mott factor applies
  for (int ich : {-1, 1}) {
    wydrgn.emsamp = 0;
    Step st;
    st.e = 1.0;
    st.b2 = (1 - 0.51099906) * (1 + 0.51099906);
    mulwyd(1, st.e, st.b2, 1, ich, st.u, st.v, st.w, st.tt, st.p, st.s, 1.0, 0, st.lmscat, st.llda,
           st.lagain, st.lstnew, false, 3, 3);
    ASSERT_TRUE(st.lmscat) << ich;
    const double beta = std::sqrt(st.b2), a = mults.alztle(1);
    const double mott = 1 + 0.5 * a * beta * (0.5 / (beta / a + 1));
    EXPECT_NEAR(wydrgn.emsamp, ich > 0 ? 1.0 : mott, 1e-14) << ich;
  }
}

// The step loop's entries of modes 1 (mulwyd_start) and 2, 3 (mulwyd_apply) give what mulwyd
// gives from the same random numbers, bit for bit: both charges, narrow and wide deflections,
// straight and field steps, a start along the axis and a tilted one.
TEST_F(EmMultipleScattering, StepLoopEntriesMatchTheModes) {
  struct Case {
    int ich;
    double xcce, e, u, w;
    bool field;
  };
  const double b2 = (1 - 0.51099906) * (1 + 0.51099906);
  const Case cases[] = {{-1, 0.0316, 10.51099906, 0, 1, false},
                        {1, 0.0316, 10.51099906, 0.6, 0.8, true},
                        {-1, 8, 1.0, 0.6, -0.8, false},
                        {1, 8, 1.0, 0, 1, true},
                        {-1, 1e-6, 10.51099906, 0.6, 0.8, true}};
  for (const Case& k : cases) {
    eleinp.xcce(1) = k.xcce;
    for (int i = 0; i < 200; ++i) {
      Step a, b;
      a.e = b.e = k.e;
      a.b2 = b.b2 = k.e > 2 ? 1 : b2;
      a.u = b.u = k.u;
      a.w = b.w = k.w;
      a.lagain = b.lagain = true;
      double seeds[2];
      fl64in(4711 + i, 815, 0, 0);
      mulwyd(1, a.e, a.b2, 1, k.ich, a.u, a.v, a.w, a.tt, a.p, a.s, 1.0, 0, a.lmscat, a.llda,
             a.lagain, a.lstnew, false, 3, 3);
      const bool lmcsmg = emgtrn.lmcsmg;
      if (a.lmscat)
        mulwyd(k.field ? 3 : 2, a.e, a.b2, 1, k.ich, a.u, a.v, a.w, a.tt, a.p, a.s, 1.0, 0,
               a.lmscat, a.llda, a.lagain, a.lstnew, k.field, 3, 3);
      seeds[0] = flrndm();
      fl64in(4711 + i, 815, 0, 0);
      mulwyd_start(b.e, b.b2, 1, k.ich, b.u, b.v, b.w, b.tt, b.p, b.s, 1.0, b.lmscat, b.llda,
                   b.lagain, b.lstnew);
      EXPECT_EQ(emgtrn.lmcsmg, lmcsmg);
      if (b.lmscat) b.s = mulwyd_apply(k.field, b.u, b.v, b.w, b.llda, b.lagain, b.lstnew);
      seeds[1] = flrndm();
      ASSERT_EQ(seeds[0], seeds[1]) << k.ich << " " << k.xcce << " " << i;
      EXPECT_EQ(a.lmscat, b.lmscat);
      EXPECT_EQ(a.llda, b.llda);
      EXPECT_EQ(a.lagain, b.lagain);
      EXPECT_EQ(a.lstnew, b.lstnew);
      EXPECT_EQ(a.e, b.e);
      EXPECT_EQ(a.b2, b.b2);
      EXPECT_EQ(a.tt, b.tt);
      EXPECT_EQ(a.p, b.p);
      EXPECT_EQ(a.s, b.s);
      EXPECT_EQ(a.u, b.u);
      EXPECT_EQ(a.v, b.v);
      EXPECT_EQ(a.w, b.w);
    }
  }
}

} // namespace
} // namespace voran
