// The small services of the intranuclear cascade: correlation and formation lengths, the
// diffraction-flag guard, the transition ramp, the Pauli factor, the class code, the
// angular-momentum balance and the decoding of the packed option words.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "cascade/cascade_bookkeeping.hpp"
#include "cascade/cascade_services.hpp"
#include "input/checks_support.hpp"
#include "numerics/random.hpp"
#include "records/cmblnc.hpp"
#include "records/currpt.hpp"
#include "records/difsct.hpp"
#include "records/incpot.hpp"
#include "records/nucflg.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucgii.hpp"
#include "records/paprop.hpp"
#include "records/parnuc.hpp"
#include "records/resnuc.hpp"

namespace voran {
namespace {

using test::Saved;

class CascadeServices : public test::TempDirTest {
protected:
  Saved<Incpot> ip_{incpot};
  Saved<Nucflg> nf_{nucflg};
  Saved<Nucge2> g2_{nucge2};
  Saved<Nucge3> g3_{nucge3};
  Saved<Nucgeo> ng_{nucgeo};
  Saved<Nucgii> ni_{nucgii};
  Saved<Parnuc> pn_{parnuc};
  Saved<Resnuc> rn_{resnuc};
  Saved<Cmblnc> cb_{cmblnc};
  Saved<Difsct> df_{difsct};
  Saved<Currpt> cp_{currpt};
};

TEST_F(CascadeServices, CorrelationLengthByModeAndHardCore) {
  // The start values: 0.56 fm whatever the density.
  EXPECT_DOUBLE_EQ(rnccrr(1, 0.16, 0.16, 0.0, false), 0.56);
  EXPECT_DOUBLE_EQ(rnccrr(8, 0.01, 0.16, 0.0, true), 0.56);
  struct Case {
    int mode, hard;
    double rhonow, harcsg, want;
  };
  const double f0 = std::cbrt(1 / 0.005);
  const Case cases[] = {
      {-1, 1, 0.16, 4.0, std::sqrt(4.0 / std::numbers::pi)}, // 1.128 fm
      {-1, 2, 0.16, 4.0, std::sqrt(2.0 / std::numbers::pi)}, // 0.798 fm
      {-1, 1, 0.16, 0.5, 0.56},                              // the core inside 0.56 fm
      {-4, 0, 0.16, 0.0, 2.24},
      {0, 0, 0.16, 0.0, 1.12},
      {2, 0, 0.16, 0.0, 1.12},     // at the reference density
      {2, 0, 0.0, 0.0, 1.12 * f0}, // floor of 0.005 of the reference density
      {4, 0, 0.02, 0.0, 2.24 * 2},
      {7, 0, 0.16, 0.0, 1.12},
      {9, 0, 0.16, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    incpot.iflgnc = c.mode;
    incpot.jflgnc = c.hard;
    EXPECT_NEAR(rnccrr(1, c.rhonow, 0.16, c.harcsg, false), c.want, 1e-12)
        << c.mode << " " << c.hard;
  }
  // Hard mode 3 adds the reduced wavelength of the collision; a cascade call without a
  // collision momentum keeps none, and the exciton stage after it adds nothing either.
  incpot.iflgnc = -1;
  incpot.jflgnc = 3;
  incpot.kflgnc = 3;
  incpot.nflgnc = -1;
  nucge2.pcmsbg = 0;
  EXPECT_NEAR(rnccrr(1, 0.16, 0.16, 0.0, false), 0.56, 1e-12);
  EXPECT_NEAR(rnccrr(1, 0.16, 0.16, 0.0, true), 0.56, 1e-12);
  nucge2.pcmsbg = 0.5;
  EXPECT_NEAR(rnccrr(1, 0.16, 0.16, 0.0, false), 0.56 + 0.197327053 / 0.5, 1e-12);
  // The exciton stage reads the momentum the last cascade call kept.
  nucge2.pcmsbg = 2.0;
  EXPECT_NEAR(rnccrr(1, 0.16, 0.16, 0.0, true), 0.56 + 0.197327053 / 0.5, 1e-12);
  incpot.jflgnc = 4;
  const test::Outcome out = test::run([] { rnccrr(1, 0.16, 0.16, 0.0, false); });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(out.status, 0);
  EXPECT_NE(slurp("fort.11").find(test::abort_lines("RNCCRR", "UNKNOWN MMFLGN")),
            std::string::npos);
}

TEST_F(CascadeServices, OptionWordsSplitIntoSignedGroups) {
  incpot.iflgft = -695;
  incpot.nflgft = 150000000;
  incpot.iflgnc = -1;
  incpot.nflgnc = 305;
  dflgft();
  const int want1[5] = {5, -7, 0, 0, 0}, want2[5] = {0, 0, 0, -50, 2};
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(incpot.jflgft(k, 1), want1[k - 1]) << k;
    EXPECT_EQ(incpot.jflgft(k, 2), want2[k - 1]) << k;
  }
  EXPECT_EQ(incpot.jflgnc, 0);
  EXPECT_EQ(incpot.iflgnc, -1);
  EXPECT_EQ(incpot.kflgnc, 3);
  EXPECT_EQ(incpot.nflgnc, 5);
  // Every group rebuilds the word.
  for (int w : {12345678, -12345678, 69, 70, -170, 1999999, 399999, 400000, 987654321}) {
    incpot.iflgft = w;
    incpot.iflgnc = -205;
    dflgft();
    const auto& j = incpot.jflgft;
    const long back =
        j(5, 1) * 100000000L + j(4, 1) * 1000000L + j(3, 1) * 10000L + j(2, 1) * 100L + j(1, 1);
    EXPECT_EQ(back, w);
    EXPECT_LE(std::abs(j(1, 1)), 69) << w;
    EXPECT_EQ(incpot.jflgnc, 2);
    EXPECT_EQ(incpot.iflgnc, -5);
  }
  incpot.iflgft = 12345678;
  dflgft();
  EXPECT_EQ(incpot.jflgft(4, 1), 12);
  EXPECT_EQ(incpot.jflgft(3, 1), 35);
  EXPECT_EQ(incpot.jflgft(2, 1), -43);
  EXPECT_EQ(incpot.jflgft(1, 1), -22);
}

TEST_F(CascadeServices, TransitionRampAndPauliFactor) {
  for (double p : {0.0, 0.3, 1.0}) {
    EXPECT_DOUBLE_EQ(prbctf(0.03, p), p);
    EXPECT_NEAR(prbctf(0.04, p), (1 + p) / 2, 1e-15);
    EXPECT_DOUBLE_EQ(prbctf(0.05, p), 1.0);
    EXPECT_DOUBLE_EQ(prbctf(std::numeric_limits<double>::quiet_NaN(), p), p);
    // Continuous at both joins.
    EXPECT_NEAR(prbctf(0.03 + 1e-9, p), p, 1e-6);
    EXPECT_NEAR(prbctf(0.05 - 1e-9, p), 1.0, 1e-6);
  }
  EXPECT_DOUBLE_EQ(fpauco(0.0), 0.5);
  EXPECT_DOUBLE_EQ(fpauco(-1.0), 1 - 0.5 * 0.9 * 0.9); // the series for x <= 1e-7
  // Small arguments keep full precision where the closed form cancels: the series of
  // 3 (sin x - x cos x)/x^3.
  for (double x : {1.0000001e-7, 1e-5, 1e-3}) {
    const double x2 = x * x;
    const double a = 1 - x2 / 10 + x2 * x2 / 280;
    EXPECT_NEAR(fpauco(x), 1 - a * a / 2, 2e-16) << x;
  }
  for (long double x : {0.05L, 0.099L}) {
    const long double a = 3 * (std::sin(x) - x * std::cos(x)) / (x * x * x);
    EXPECT_NEAR(fpauco(static_cast<double>(x)), static_cast<double>(1 - a * a / 2), 1e-15) << x;
  }
  for (double x : {0.5, 2.0, 7.0}) {
    const double a = 3 * (std::sin(x) - x * std::cos(x)) / (x * x * x);
    EXPECT_NEAR(fpauco(x), 1 - a * a / 2, 1e-14) << x;
  }
  EXPECT_NEAR(fpauco(200.0), 1.0, 1e-4);
}

TEST_F(CascadeServices, CollisionClassCodes) {
  Nucflg& f = nucflg;
  nucge3.kprin = -13;
  struct Case {
    bool Nucflg::*flag;
    int code;
  };
  const Case cases[] = {
      {&Nucflg::lelstc, 1},      {&Nucflg::lchexc, 2},       {&Nucflg::lstexc, 3},
      {&Nucflg::linels, 10},     {&Nucflg::lannhl, 20},      {&Nucflg::labrst, 100},
      {&Nucflg::labsrp, 200},    {&Nucflg::labsth, 300},     {&Nucflg::lprabs, 400},
      {&Nucflg::lrsdcy, 1000},   {&Nucflg::lrs2nn, 1000},    {&Nucflg::ldeust, 10000},
      {&Nucflg::lncdcy, 100000}, {&Nucflg::lnusct, 1000000}, {&Nucflg::llpsct, 1000000}};
  for (const Case& c : cases) {
    f.*c.flag = true;
    EXPECT_EQ(iclssf(3), c.code + 130000000);
    f.*c.flag = false;
  }
  f.lelstc = f.linels = true;
  EXPECT_EQ(iclssf(1), 130000001);
  f.lelstc = f.linels = false;
  const test::Outcome out = test::run([] { iclssf(1); });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(slurp("fort.11").find(test::abort_lines("ICLSSF", "NO CHANNEL SELECTED")),
            std::string::npos);
}

TEST_F(CascadeServices, AngularMomentumBalanceOfACollision) {
  currpt.iptcur = 2;
  Nucge2& g = nucge2;
  g.ximptr = 1;
  g.yimptr = 2;
  g.zimptr = 3;
  g.pxproj = 0.5;
  g.pyproj = 0;
  g.pzproj = 1;
  Nucgeo& n = nucgeo;
  n.ntargt(2) = 1;
  n.ximpcj(1, 2) = 0;
  n.yimpcj(1, 2) = 1;
  n.zimpcj(1, 2) = 0;
  n.pxferj(1, 2) = 0.2;
  n.pyferj(1, 2) = n.pzferj(1, 2) = 0;
  Parnuc& p = parnuc;
  p.npnuc = 1;
  cmanmo();
  // r x p: (2, 0.5, -1) of the projectile, (0, 0, -0.2) of the struck nucleon.
  EXPECT_DOUBLE_EQ(p.angxin, 2.0);
  EXPECT_DOUBLE_EQ(p.angyin, 0.5);
  EXPECT_DOUBLE_EQ(p.angzin, -1.2);
  // No product yet: nothing is charged to the residual.
  Resnuc& r = resnuc;
  r.anxres = r.anyres = r.anzres = r.angres = 0;
  upanmo();
  EXPECT_EQ(r.angres, 0.0);
  // One product carries (0, 0, 1) x (0.5, 0, 0) = (0, 0.5, 0) away.
  p.npnuc = 2;
  p.xstnuc(2) = p.ystnuc(2) = 0;
  p.zstnuc(2) = 1;
  p.pxnucl(2) = 0.5;
  p.pynucl(2) = p.pznucl(2) = 0;
  upanmo();
  EXPECT_DOUBLE_EQ(r.anxres, -2.0);
  EXPECT_DOUBLE_EQ(r.anyres, 0.0);
  EXPECT_DOUBLE_EQ(r.anzres, 1.2);
  EXPECT_DOUBLE_EQ(r.angres, std::sqrt(4 + 1.44));
  // A second call without a new balance changes nothing.
  upanmo();
  EXPECT_DOUBLE_EQ(r.anxres, -2.0);
}

TEST_F(CascadeServices, FormationLengthModes) {
  incpot.iflgft = incpot.nflgft = -695;
  dflgft();
  parnuc.textau = 0.5;
  // Mode 5 without a collision-frame time falls back to -7; length mode 0 draws an
  // exponential variate: L = (tau1 - tau2 ln(1 - xi)) p/m with a fixed part of 0.4375 fm/c.
  const double m = 0.13957, p = 1.0, pt = 0.3, tau = 1.0;
  const double taueff = 0.93827231 * tau * m / (m * m + pt * pt);
  fl64in(1234, 0, 0, 0);
  const double xi = flrndm();
  fl64in(1234, 0, 0, 0);
  const double l = rtaufr(13, m, 0.16, p, tau, -1.0, pt, 0.0, false);
  const double t1 = std::min(taueff, 0.4375), t2 = taueff - t1;
  EXPECT_NEAR(l, (t1 - t2 * std::log(1 - xi)) * p / m * 0.5, 1e-12);
  // The second hadron of the collision (negative index) shares the variate.
  EXPECT_NEAR(rtaufr(-13, m, 0.16, p, tau, -1.0, pt, 0.0, false), l, 1e-12);
  // With length mode -1 every call draws its own.
  incpot.jflgft(3, 1) = -1;
  const double l1 = rtaufr(13, m, 0.16, p, tau, -1.0, pt, 0.0, false);
  const double l2 = rtaufr(-13, m, 0.16, p, tau, -1.0, pt, 0.0, false);
  EXPECT_NE(l1, l2);
  // Length mode 1: no random number, L = taueff p/m; a lepton in mode -4 has no formation.
  incpot.jflgft(3, 2) = 1;
  incpot.jflgft(1, 2) = -4;
  EXPECT_EQ(rtaufr(10, 0.10566, 0.16, 1.0, tau, -1.0, 0.0, 0.0, true), 0.0);
  EXPECT_NEAR(rtaufr(13, m, 0.16, 1.0, tau, -1.0, 0.0, 0.0, true), 0.875 / m * 0.5, 1e-12);
  // A massless particle of the exciton stage: its momentum is its energy, p/m = 1.
  incpot.jflgft(1, 2) = -2;
  EXPECT_NEAR(rtaufr(7, 0.0, 0.16, 2.0, tau, -1.0, 0.0, 0.0, true), tau * 0.5, 1e-12);
  // A collision-frame time with the coherence correction of mode 1 and no mass: unchanged.
  incpot.jflgft(1, 2) = 5;
  nucflg.iftctf = 1;
  nucflg.linels = true;
  parnuc.texres = 1.0;
  nucge2.pcmsbg = 0.3;
  nucge2.pprwll = 1.0;
  nucge2.ekewll = 0.5;
  EXPECT_NEAR(rtaufr(7, 0.0, 0.16, 2.0, tau, 0.7, 0.0, 0.0, true), 0.7, 1e-12);
  // Mode 3 (the default) shortens it: x = sqrt(p^2 + m^2) tau / m over lambda.
  nucflg.iftctf = 3;
  nucge3.akprin = 0.938;
  const double mp = 0.938, pp = 1.0;
  const double dz = 0.197327053 * 1.0 / (0.3 * 0.3), dt = dz * (0.5 + 0.938) / 1.0;
  const double x = std::sqrt(pp * pp + mp * mp) * 0.7 / mp;
  const double want = 0.7 * (1 - std::exp(-x / dt)) * dt / x * pp / mp;
  EXPECT_NEAR(rtaufr(1, mp, 0.16, pp, tau, 0.7, 0.0, 0.0, true), want, 1e-12);
}

TEST_F(CascadeServices, DiffractionFlagsAroundACollision) {
  Cmblnc& c = cmblnc;
  Difsct& d = difsct;
  // Entry phase without a hadron-nucleon event: the pair is cleared.
  c.levdif = c.lprdif = true;
  svdffl(true);
  rsdffl(true);
  EXPECT_FALSE(c.levdif);
  EXPECT_FALSE(c.lprdif);
  // Entry phase with a diffractive event recorded: its flags stay.
  svdffl(true);
  c.levdif = true;
  d.lrsdif = true;
  kpdffl();
  c.levdif = false;
  d.lrsdif = false;
  rsdffl(true);
  EXPECT_TRUE(c.levdif);
  EXPECT_TRUE(d.lrsdif);
  // After the entry phase a diffractive event leaves the flags as they were.
  c.levdif = false;
  c.lprdif = true;
  d.lrsdif = d.lscdif = false;
  svdffl(false);
  c.levdif = true;
  d.lscdif = true;
  kpdffl();
  rsdffl(false);
  EXPECT_FALSE(c.levdif);
  EXPECT_TRUE(c.lprdif);
  EXPECT_FALSE(d.lscdif);
}

TEST_F(CascadeServices, PlaceholderStops) {
  const test::Outcome out = test::run([] { pstfdm(1, 2.0, 3); });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(slurp("fort.11").find(test::abort_lines("PSTFDM", " PSTFDM CALLED")),
            std::string::npos);
}

} // namespace
} // namespace voran
