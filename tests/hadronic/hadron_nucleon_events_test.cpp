// The front ends of the high-energy hadron-nucleon event: the single-chain probability and its
// chain ends, the two-chain front end's model choice, frames and conservation, the checks of the
// sea and single-chain entries, and the low-mass chain events.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <regex>
#include <string>

#include "hadronic/hadron_nucleon_events.hpp"
#include "numerics/random.hpp"
#include "particles/chanwt.hpp"
#include "particles/particles.hpp"
#include "records/auxpar.hpp"
#include "records/cmblnc.hpp"
#include "records/decayc.hpp"
#include "records/finlsp.hpp"
#include "records/genthr.hpp"
#include "records/hadpar.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "records/qquark.hpp"
#include "records/resonance_model.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/chain_models.hpp"
#include "support/resonance_tables.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

using test::Saved;

class HadronNucleonEvents : public test::TempDirTest {
protected:
  test::ChainModelRecords chain_model_records_;
  void SetUp() override {
    TempDirTest::SetUp();
    test::load_resonance_tables();
    test::load_chain_models();
    fl64in(1729, 0, 0, 0);
    genthr = Genthr{};
    cmblnc.lresmp = false;
    cmsres.nres = 0;
  }
  void TearDown() override {
    reset_particle_tables();
    TempDirTest::TearDown();
  }
  template <typename F>
  std::string stop_text(F&& f) {
    int status = 0;
    try {
      f();
    } catch (const rt::Stop& s) { status = s.status; }
    EXPECT_NE(status, 0);
    rt::close_all_units();
    return slurp("fort.15");
  }
  // Sums over hadpar 1..n: charge, baryon number, energy, momentum.
  struct Sums {
    int q = 0, b = 0;
    double e = 0, p[3] = {0, 0, 0};
  };
  static Sums sums(int n) {
    Sums s;
    for (int i = 1; i <= n; ++i) {
      s.q += hadpar.ichh(i);
      s.b += hadpar.ibarh(i);
      s.e += hadpar.heph(i);
      s.p[0] += hadpar.pxh(i);
      s.p[1] += hadpar.pyh(i);
      s.p[2] += hadpar.pzh(i);
      const double m = hadpar.amh(i);
      const double p2 = hadpar.pxh(i) * hadpar.pxh(i) + hadpar.pyh(i) * hadpar.pyh(i) +
                        hadpar.pzh(i) * hadpar.pzh(i);
      EXPECT_NEAR(hadpar.heph(i) * hadpar.heph(i), p2 + m * m, 1e-9) << i;
    }
    return s;
  }
  Saved<Parevt> pe_{parevt};
  Saved<Cmblnc> cb_{cmblnc};
  Saved<Genthr> gt_{genthr};
  Saved<Cmsres> cr_{cmsres};
  Saved<Hadflg> hf_{hadflg};
  Saved<Decayc> dc_{decayc};
};

// The quark contents of the transport codes: the given neutral-pion pair entries, and for every
// hadron with quarks the charge and baryon number of the particle table.
TEST_F(HadronNucleonEvents, QuarkContentsAgreeWithTheParticleTable) {
  struct Case {
    int code, q1, q2, q3;
  };
  const Case cases[] = {{23, 1, -1, 0}, {26, 2, -2, 0}, {1, 1, 1, 2},   {13, 1, -2, 0},
                        {15, 1, -3, 0}, {16, 3, -1, 0}, {17, 1, 2, 3},  {2, -1, -1, -2},
                        {8, 1, 2, 2},   {38, 3, 3, 3},  {45, 4, -2, 0}, {7, 0, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(qquark.mquark(1, c.code), c.q1) << c.code;
    EXPECT_EQ(qquark.mquark(2, c.code), c.q2) << c.code;
    EXPECT_EQ(qquark.mquark(3, c.code), c.q3) << c.code;
  }
  int hadrons = 0;
  for (int code = 1; code <= 64; ++code) {
    const int a = qquark.mquark(1, code), b = qquark.mquark(2, code), c = qquark.mquark(3, code);
    if (a == 0) continue;
    ++hadrons;
    const int k = part.iptokp(code);
    const int e = qquark.iqechr(a) + qquark.iqechr(b) + qquark.iqechr(c);
    const int n = qquark.iqbchr(a) + qquark.iqbchr(b) + qquark.iqbchr(c);
    EXPECT_EQ(e, 3 * part.ich(k)) << code;
    EXPECT_EQ(n, 3 * part.ibar(k)) << code;
  }
  EXPECT_GT(hadrons, 40);
}

// With single chains allowed, the probabilities and chain ends of charged pions on a proton at
// 10 GeV/c; nothing for kaons of positive strangeness, baryons, non-nucleon targets or with the
// switch off; beyond the fitted range the odds scale with the invariant mass.
TEST_F(HadronNucleonEvents, SingleChainProbabilityAndEnds) {
  parevt.lsngch = true;
  struct Case {
    int kp, kt;
    double p, prob;
    int f1, f2, b1, b2;
  };
  const Case cases[] = {
      {13, 1, 10.0, 0.12169, 1, 0, 1, 1}, // pi+ p: u / (u, u)
      {14, 1, 10.0, 0.21697, 2, 0, 1, 2}, // pi- p: d / (u, d)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kp);
    EXPECT_NEAR(pschhn(c.kp, c.kt, c.p), c.prob, 5e-6);
    int f1 = 9, f2 = 9, b1 = 9, b2 = 9;
    EXPECT_EQ(schqua(f1, f2, b1, b2), 1.0);
    EXPECT_EQ(f1, c.f1);
    EXPECT_EQ(f2, c.f2);
    EXPECT_EQ(b1, c.b1);
    EXPECT_EQ(b2, c.b2);
  }
  // pi- n is pi+ p by isospin: the same cross sections with two diagrams.
  EXPECT_GT(pschhn(14, 8, 10.0), 0.0);
  for (int kp : {15, 24, 1, 8, 17}) EXPECT_EQ(pschhn(kp, 1, 10.0), 0.0) << kp;
  EXPECT_EQ(pschhn(13, 17, 10.0), 0.0); // a Lambda target
  EXPECT_EQ(pschhn(2, 2, 10.0), 0.0);   // pbar pbar is p p after conjugation
  // 200 GeV/c: the fits at 50 GeV/c, odds scaled by sqrt(s(200)/s(50)).
  const double p50 = pschhn(14, 1, 50.0);
  const double mp = part.am(14), mt = part.am(1);
  auto s = [&](double q) { return mp * mp + mt * mt + 2 * mt * std::sqrt(mp * mp + q * q); };
  const double want = 1 / ((1 / p50 - 1) * std::sqrt(s(200) / s(50)) + 1);
  EXPECT_NEAR(pschhn(14, 1, 200.0), want, 1e-14);
  // The antiproton's ends carry its two antiquarks forward and a diquark backward.
  const double pap = pschhn(2, 1, 10.0);
  EXPECT_GT(pap, 0.0);
  EXPECT_LE(pap, 1.0);
  int f1 = 0, f2 = 0, b1 = 0, b2 = 0;
  schqua(f1, f2, b1, b2);
  EXPECT_EQ(f1, -1);
  EXPECT_EQ(b1, 1);
  EXPECT_EQ(b2, -f2);
  parevt.lsngch = false;
  EXPECT_EQ(pschhn(13, 1, 10.0), 0.0);
  // The switch is off by default.
  EXPECT_FALSE(Parevt{}.lsngch);
}

// A pion on a proton in the laboratory: above the threshold the two-chain road, below it the
// resonance model; both conserve charge, baryon number, energy and momentum of the system, and
// the products come back in the caller's frame, on their mass shells.
TEST_F(HadronNucleonEvents, TwoChainFrontEndConservesInTheLaboratory) {
  struct Case {
    int kp;
    double plab;
  };
  const Case cases[] = {{14, 6.0}, {13, 20.0}, {1, 8.0}, {14, 1.5}, {16, 2.0}, {2, 3.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kp) + " " + std::to_string(c.plab));
    const double mp = part.am(c.kp), mt = part.am(1);
    const double u[3] = {0.48, -0.6, 0.64};
    const double ep = std::sqrt(c.plab * c.plab + mp * mp);
    const double umo = std::sqrt(mp * mp + mt * mt + 2 * ep * mt);
    const double p4[4] = {0, 0, 0, mt};
    for (int n = 0; n < 50; ++n) {
      cmblnc.lresmp = false;
      cmsres.nres = 0;
      int nhad = 0;
      hhflev(nhad, c.kp, 1, c.plab, ep + mt, c.plab * u[0], c.plab * u[1], c.plab * u[2], umo, 0.0,
             true, p4);
      ASSERT_FALSE(cmblnc.lresmp);
      ASSERT_GE(nhad, 2);
      const Sums s = sums(nhad);
      EXPECT_EQ(s.q, part.ich(c.kp) + 1);
      EXPECT_EQ(s.b, part.ibar(c.kp) + 1);
      EXPECT_NEAR(s.e, ep + mt, 1e-10 * (ep + mt));
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(s.p[k], c.plab * u[k], 1e-10 * (ep + mt));
    }
  }
  // In the centre of mass the products balance and sum to the invariant mass.
  const double mp = part.am(14), mt = part.am(1), plab = 6.0;
  const double ep = std::sqrt(plab * plab + mp * mp);
  const double umo = std::sqrt(mp * mp + mt * mt + 2 * ep * mt);
  const double p4[4] = {0, 0, 0, 0};
  int nhad = 0;
  hhflev(nhad, 14, 1, plab, ep + mt, 0, 0, plab, umo, 0.0, false, p4);
  const Sums s = sums(nhad);
  EXPECT_NEAR(s.e, umo, 1e-10 * umo);
  for (double pk : s.p) EXPECT_NEAR(pk, 0.0, 1e-10 * umo);
}

// A proton given as its valence quark and diquark below the threshold: the resonance model acts
// on the hadron they form, and the products conserve the system in the laboratory.
TEST_F(HadronNucleonEvents, ValencePartonsBelowTheThreshold) {
  const double mp = part.am(1), plab = 2.0, x = 0.35;
  const double ep = std::sqrt(plab * plab + mp * mp);
  const double umo = std::sqrt(2 * mp * mp + 2 * ep * mp);
  const double p4[4] = {0, 0, 0, mp};
  const double u[3] = {0.0, 0.6, 0.8};
  for (int n = 0; n < 50; ++n) {
    cmblnc.lresmp = false;
    cmsres.nres = 0;
    int nhad = 0;
    vvflev(nhad, 1, 1, 2, 1, 1, x * ep, x * plab * u[0], x * plab * u[1], x * plab * u[2],
           (1 - x) * ep, (1 - x) * plab * u[0], (1 - x) * plab * u[1], (1 - x) * plab * u[2], umo,
           0.0, true, p4);
    ASSERT_FALSE(cmblnc.lresmp);
    const Sums s = sums(nhad);
    EXPECT_EQ(s.q, 2);
    EXPECT_EQ(s.b, 2);
    EXPECT_NEAR(s.e, ep + mp, 1e-10 * (ep + mp));
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(s.p[k], plab * u[k], 1e-10 * (ep + mp));
  }
}

// The resonance model's two primary products are recorded in cmsres, and the products name them.
TEST_F(HadronNucleonEvents, ResonancePathRecordsThePrimaryProducts) {
  const double mp = part.am(13), mt = part.am(1), plab = 1.0;
  const double ep = std::sqrt(plab * plab + mp * mp);
  const double umo = std::sqrt(mp * mp + mt * mt + 2 * ep * mt);
  const double p4[4] = {0, 0, 0, mt};
  int nhad = 0;
  // The caller's switches, as eventv leaves them between events.
  hadflg.ielflg = hadflg.icxflg = -1;
  hadflg.istflg = hadflg.ianflg = 0;
  hhflev(nhad, 13, 1, plab, ep + mt, 0, 0, plab, umo, 0.0, true, p4);
  ASSERT_FALSE(cmblnc.lresmp);
  ASSERT_GT(hadflg.jresoj(2), 0);
  EXPECT_EQ(cmsres.nres, 2);
  for (int i = 1; i <= nhad; ++i) {
    EXPECT_EQ(hadpar.ichnh(1, i), -10000);
    EXPECT_EQ(hadpar.ichnh(2, i), -10);
    const bool first = i <= hadflg.nreso1;
    EXPECT_EQ(hadpar.infoh(i), first ? 1 : -1);
    EXPECT_EQ(hadpar.ichnh(3, i), first ? 1 : 2);
  }
  // The flags of the caller are restored.
  EXPECT_EQ(hadflg.ielflg, -1);
  EXPECT_EQ(hadflg.icxflg, -1);
  EXPECT_EQ(hadflg.istflg, 0);
  EXPECT_EQ(hadflg.ianflg, 0);
}

// Entries that cannot make the event stop naming themselves: a hyperon below a quarter of its
// threshold, an empty sea quark, a quark-antiquark single chain (no target hadron), a chain with
// a missing or mixed-sign end; single chains asked for in the laboratory frame.
TEST_F(HadronNucleonEvents, InconsistentEntriesStop) {
  const double p4[4] = {0, 0, 0, part.am(1)};
  struct Case {
    const char* what;
    std::function<void()> call;
  };
  const double ml = part.am(17), mt = part.am(1);
  const double el = std::sqrt(0.2 * 0.2 + ml * ml);
  const double ul = std::sqrt(ml * ml + mt * mt + 2 * el * mt);
  const Case cases[] = {
      {"STOP:HHFLEV-TOSKUV",
       [&] {
         int n = 0;
         hhflev(n, 17, 1, 0.2, el + mt, 0, 0, 0.2, ul, 0.0, true, p4);
       }},
      {"IQSEA1<=0",
       [&] {
         int n = 0;
         svflev(n, 0, -1, 1, 1, 0, 0, 1, 1, 0, 0, -1, 3.0, 1.0, 0.0, false, false, p4);
       }},
      {"SCFLEV.*IQVAL3=0",
       [&] {
         int n = 0;
         scflev(n, 1, -2, 0, 5, 0, 0, 3, 4.0, 1.0, 0.0, false, false, p4);
       }},
      {"IQVAL1=0 \\|\\| IQVAL2=0",
       [&] {
         int n = 0;
         scflev(n, 0, 1, 2, 5, 0, 0, 3, 4.0, 1.0, 0.0, false, false, p4);
       }},
      {"NOT SAME SIGN",
       [&] {
         int n = 0;
         scflev(n, 1, 2, -1, 5, 0, 0, 3, 4.0, 1.0, 0.0, false, false, p4);
       }},
      {"STOP:SCHQEV-LLABFR",
       [&] {
         int n = 0;
         schqev(n, 1, 1, 2, true, true, true, 3.0, true);
       }},
      {"STOP:SCHEVV-LLABFR-KPROJ",
       [&] {
         int n = 0;
         schevv(n, 0, 1, 1.0, 2.0, 3.0, true);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = stop_text(c.call);
    EXPECT_TRUE(std::regex_search(text, std::regex(c.what))) << text;
    std::remove("fort.15");
  }
}

// Low-mass sea pairs on a nucleon: a u u-bar pair just above the pion-nucleon threshold and a
// d u-bar pair at the Delta mass make a meson and a baryon (or the decayed Delta0), conserving
// charge, baryon number, energy and momentum in the centre of mass.
TEST_F(HadronNucleonEvents, LowMassSeaPairs) {
  chanwt();
  const double p4[4] = {0, 0, 0, part.am(1)};
  struct Case {
    int q, qb, kt;
    double umo;
  };
  const Case cases[] = {{1, -1, 1, 1.10}, {2, -1, 1, 1.232}, {1, -2, 8, 1.232}, {2, -2, 8, 1.3}};
  int singles = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.q) + " " + std::to_string(c.qb) + " " + std::to_string(c.umo));
    for (int n = 0; n < 200; ++n) {
      cmblnc.lresmp = false;
      cmsres.nres = 0;
      int nhad = 0;
      // The pair moves along +z in the centre of mass; the urminn above the mass forces the
      // low-mass road.
      svflev(nhad, c.q, c.qb, c.kt, 0.3, 0, 0, 0.2, 0.3, 0, 0, 0.1, c.umo, 2.0, 0.0, false, false,
             p4);
      ASSERT_FALSE(cmblnc.lresmp);
      ASSERT_GE(nhad, 2);
      const Sums s = sums(nhad);
      const int q3 = (c.q == 1 ? 2 : -1) + (c.qb == -1 ? -2 : 1);
      EXPECT_EQ(3 * s.q, q3 + 3 * part.ich(c.kt));
      EXPECT_EQ(s.b, 1);
      EXPECT_NEAR(s.e, c.umo, 1e-10);
      for (double pk : s.p) EXPECT_NEAR(pk, 0.0, 1e-10);
      singles += cmsres.nres >= 1 && cmsres.nrer(1) == 55;
    }
  }
  EXPECT_GT(singles, 0); // d u-bar on a proton at the Delta mass forms a Delta0
}

} // namespace
} // namespace voran
