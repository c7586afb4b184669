// Single diffraction: the probability against the cross sections, the threshold, the symmetric
// sides of identical hadrons, the low-mass tables of the states, the resonance regions of the
// differential distribution against the resonant cross sections, and the diffractive event:
// back-to-back kinematics, conservation, the second neutral-pion index, a failed sub-event.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <string>

#include "hadronic/chain_models.hpp"
#include "hadronic/generator_cards.hpp"
#include "numerics/quadrature.hpp"
#include "numerics/random.hpp"
#include "particles/ampart.hpp"
#include "particles/chanwt.hpp"
#include "particles/particles.hpp"
#include "records/auxpar.hpp"
#include "records/chncmm.hpp"
#include "records/cmblnc.hpp"
#include "records/decayc.hpp"
#include "records/difsct.hpp"
#include "records/genthr.hpp"
#include "records/hadpar.hpp"
#include "records/inpdat.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "support/chain_models.hpp"
#include "support/resonance_tables.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

class Diffraction : public test::TempDirTest {
protected:
  test::ChainModelRecords chain_model_records_;
  test::Saved<Cmblnc> cmblnc_{cmblnc};
  test::Saved<Parevt> parevt_{parevt};
  void SetUp() override {
    TempDirTest::SetUp();
    reset_particle_tables();
    derive_particle_properties();
    test::load_resonance_tables();
    decayc = Decayc();
    inpdat = Inpdat();
    chncmm = Chncmm();
    difsct = Difsct();
    test::load_chain_models();
    cmblnc = Cmblnc{};
    cmsres.nres = 0;
    fl64in(99, 0, 0, 0);
    feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  }
  void TearDown() override {
    fedisableexcept(FE_ALL_EXCEPT);
    reset_particle_tables();
    TempDirTest::TearDown();
  }
  // Laboratory momentum of kp on kt at rest for sqrt(s) = rs.
  static double plab(int kp, int kt, double rs) {
    const double mp = part.am(kp), mt = part.am(kt);
    const double e = (rs * rs - mp * mp - mt * mt) / (2 * mt);
    return std::sqrt((e - mp) * (e + mp));
  }
};

TEST_F(Diffraction, TableOfLowMassStates) {
  const Difsct& d = difsct;
  struct Row {
    int code, s1, s2;
    const char* n1;
    double b1;
  };
  const Row rows[] = {{1, 208, 219, "N*+14", 0.75},
                      {2, 184, 221, "AN*-14", 0.75},
                      {13, 186, 216, "PI+130", 0.5},
                      {15, 190, 0, "K*+146", 1.0},
                      {26, 187, 217, "PI0130", 0.5},
                      {39, 207, 0, "AOM+22", 1.0},
                      {3, 0, 0, "", 1.0}};
  for (const Row& r : rows) {
    EXPECT_EQ(d.ijlwmd(1, r.code), r.s1);
    EXPECT_EQ(d.ijlwmd(2, r.code), r.s2);
    EXPECT_DOUBLE_EQ(d.brlwmd(1, r.code), r.b1);
    if (r.s1 > 0) {
      std::string name(chpart.aname(r.s1).view());
      name.erase(name.find_last_not_of(' ') + 1);
      EXPECT_EQ(name, r.n1);
    }
  }
  EXPECT_EQ(d.ijchco(20), 33);
  EXPECT_EQ(d.ijchco(33), 20);
  EXPECT_EQ(d.ijchco(26), 26);
  EXPECT_EQ(d.ijchco(40), 0);
}

TEST_F(Diffraction, ProbabilityEqualsTheCrossSectionRatio) {
  struct Case {
    int kp, kt;
    double rs;
  };
  const Case cases[] = {{1, 1, 20.0}, {14, 1, 20.0}, {15, 8, 30.0}, {2, 1, 8.0}, {13, 1, 200.0}};
  for (const Case& c : cases) {
    const double pl = plab(c.kp, c.kt, c.rs);
    const double p = difpro(c.kp, c.kt, pl, 0.0, c.rs);
    const double tot = difsct.sdftot;
    double pb = -1;
    const double s = sdfxsc(c.kp, c.kt, c.rs, 1.0, pb);
    EXPECT_DOUBLE_EQ(p, pb);
    EXPECT_DOUBLE_EQ(tot, s);
    EXPECT_NEAR(tot, difsct.sdfprt(1) + difsct.sdfprt(2), 1e-12 * tot);
    EXPECT_GT(p, 0.01);
    EXPECT_LT(p, 0.5);
  }
  // Identical hadrons: both sides alike.
  double pb = 0;
  sdfxsc(1, 1, 20.0, 1.0, pb);
  EXPECT_NEAR(difsct.sdfprt(1), difsct.sdfprt(2), 1e-12 * difsct.sdfprt(1));
  EXPECT_DOUBLE_EQ(difsct.sg0hdf(1, 1), difsct.sg0hdf(1, 2));
  // Below the diffraction threshold nothing.
  const double rs = 2.8; // pion lab momentum about 3.6 GeV/c, proton about 3.2
  EXPECT_EQ(difpro(1, 1, plab(1, 1, rs), 0.0, rs), 0.0);
  EXPECT_EQ(difsct.sdftot, 0.0);
  // A particle without diffraction on its own side keeps the other side.
  parevt.ldiffr(14) = false;
  sdfxsc(14, 1, 20.0, 1.0, pb);
  EXPECT_EQ(difsct.sdfprt(1), 0.0);
  EXPECT_GT(difsct.sdfprt(2), 0.0);
}

TEST_F(Diffraction, ResonanceRegionsIntegrateToTheResonantCrossSections) {
  double pb = 0;
  sdfxsc(1, 1, 20.0, 1.0, pb);
  Difsct& d = difsct;
  for (int i = 1; i <= 2; ++i) {
    for (int k = 1; k <= 2; ++k) {
      d.idifpt = i;
      d.ilwmdf = k;
      const double mr = d.amdfrs(k, i), gr = d.gadfrs(k, i), zr = d.zbrhlp(k, i);
      const double zmin = std::tan(d.atzmnd(k, i)), zx = d.zbmxdf(k, i);
      const double dlo = mr * gr * (-zmin + zr), dx = mr * gr * (zx + zr);
      auto f = [](double& y) { return dsdfmi(y); };
      const double a = dgausf(f, std::log(dlo), std::log(dx), 1e-12) * 1e-5;
      const double b = dgausf(f, std::log(dx), std::log(d.amdfms(k, i)), 1e-12) * 1e-5;
      EXPECT_NEAR(a + b, d.sdfres(k, i), 1e-6 * d.sdfres(k, i)) << i << " " << k;
      EXPECT_GT(d.sdfres(k, i), 0.0);
    }
  }
}

TEST_F(Diffraction, EventsAreBackToBackAndConserve) {
  for (int kp : {1, 14, 2}) {
    const double rs = 20.0;
    const double pl = plab(kp, 1, rs);
    int resonant = 0, chains = 0;
    for (int ev = 0; ev < 2000; ++ev) {
      cmblnc.lresmp = false;
      cmsres.nres = 0;
      ASSERT_GT(difpro(kp, 1, pl, 0.0, rs), 0.0);
      int nhad = 0;
      difevv(nhad, kp, 1, pl, std::sqrt(pl * pl + part.am(kp) * part.am(kp)), rs, false);
      if (cmblnc.lresmp) continue;
      ASSERT_GE(nhad, 2);
      double s[4] = {0, 0, 0, 0};
      int q = 0, b = 0;
      for (int j = 1; j <= nhad; ++j) {
        s[0] += hadpar.pxh(j), s[1] += hadpar.pyh(j), s[2] += hadpar.pzh(j);
        s[3] += hadpar.heph(j);
        q += hadpar.ichh(j);
        b += hadpar.ibarh(j);
      }
      for (int c = 0; c < 3; ++c) ASSERT_NEAR(s[c], 0.0, 1e-10 * rs);
      ASSERT_NEAR(s[3], rs, 1e-10 * rs);
      ASSERT_EQ(q, part.ich(kp) + part.ich(1));
      ASSERT_EQ(b, part.ibar(kp) + part.ibar(1));
      // The intact hadron is the last entry, with the momentum of the two-body kinematics.
      const double mi = hadpar.amh(nhad), m = difsct.amdifx;
      const double e1 = ((mi * mi - m * m) / rs + rs) / 2;
      const double p1 = std::sqrt(e1 * e1 - mi * mi);
      const double pi = std::hypot(hadpar.pxh(nhad), hadpar.pyh(nhad), hadpar.pzh(nhad));
      ASSERT_NEAR(pi, p1, 1e-9 * rs);
      ASSERT_NEAR(hadpar.heph(nhad), e1, 1e-12 * rs);
      (difsct.lrsdif ? resonant : chains) += 1;
    }
    EXPECT_GT(resonant, 100) << kp;
    EXPECT_GT(chains, 100) << kp;
  }
}

TEST_F(Diffraction, SecondNeutralPionIndexLeavesAsTheOrdinaryOne) {
  const double rs = 20.0, pl = plab(26, 1, rs);
  int seen = 0;
  for (int ev = 0; ev < 500 && seen < 20; ++ev) {
    cmblnc.lresmp = false;
    cmsres.nres = 0;
    if (!(difpro(26, 1, pl, 0.0, rs) > 0)) GTEST_SKIP() << "no diffraction of index 26";
    int nhad = 0;
    difevv(nhad, 26, 1, pl, std::sqrt(pl * pl + part.am(26) * part.am(26)), rs, false);
    if (cmblnc.lresmp || difsct.idifpt != 2) continue;
    ++seen;
    EXPECT_EQ(hadpar.nreh(nhad), 23);
    EXPECT_DOUBLE_EQ(hadpar.amh(nhad), part.am(26));
  }
  EXPECT_GT(seen, 0);
}

TEST_F(Diffraction, FailedSubEventLeavesTheCentreOfMassListAsItWas) {
  const double rs = 20.0, pl = plab(1, 1, rs);
  int failed = 0;
  for (int ev = 0; ev < 200; ++ev) {
    cmsres.nres = 3;      // entries of an earlier stage of the interaction
    cmblnc.lresmp = true; // a sub-event that reports a failure
    difpro(1, 1, pl, 0.0, rs);
    int nhad = 0;
    difevv(nhad, 1, 1, pl, std::sqrt(pl * pl + part.am(1) * part.am(1)), rs, false);
    if (!difsct.lrsdif) {
      ++failed;
      EXPECT_EQ(cmsres.nres, 3);
    }
  }
  EXPECT_GT(failed, 10);
}

TEST_F(Diffraction, MomentumTransferDistributionIntegratesToTheMassDistribution) {
  double pb = 0;
  const double rs = 30.0;
  sdfxsc(14, 1, rs, 1.0, pb);
  Difsct& d = difsct;
  for (int i = 1; i <= 2; ++i) {
    d.idifpt = i;
    d.ilwmdf = 1;
    const double s = rs * rs;
    for (double f : {1.5, 4.0, 20.0}) {
      const double x = f * d.amdfms(1, i) / s; // in the continuum
      ASSERT_LT(x, d.aldmdf(1, i));
      const double dm = dsdfdm(x);
      ASSERT_GT(dm, 0.0);
      // Limits of t at this mass, as dsdfdm left them through the slope; integrate in t.
      double lo = 0, hi = 0;
      for (double t = 0; t < 10; t += 1e-4)
        if (dsdftm(x, t) > 0) {
          lo = t;
          break;
        }
      hi = lo;
      while (dsdftm(x, hi + 1e-3) > 0 && hi < 50) hi += 1e-3;
      auto g = [x](double& t) { return dsdftm(x, t); };
      const double it = dgausf(g, lo, hi, 1e-10);
      EXPECT_NEAR(it, dm, 2e-3 * dm) << i << " " << f;
    }
  }
}

} // namespace
} // namespace voran
