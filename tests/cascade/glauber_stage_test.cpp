#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cascade/cascade_fixture.hpp"
#include "cascade/entry_services.hpp"
#include "cascade/glauber_collisions.hpp"
#include "cascade/nucleon_levels.hpp"
#include "hadronic/chain_models.hpp"
#include "numerics/random.hpp"
#include "records/chncmm.hpp"
#include "records/difsct.hpp"
#include "records/inpdat.hpp"
#include "records/tmplev.hpp"
#include "support/chain_models.hpp"

namespace voran {
namespace {

class GlauberStage : public test::CascadeFixture {
protected:
  test::ChainModelRecords cm_;
  test::Saved<Tmplev> tl_{tmplev};

  void SetUp() override {
    CascadeFixture::SetUp();
    test::load_chain_models();
  }

  // Lead-208 in slot 2 with its levels occupied up to the outer radius.
  static void lead() {
    tabulate(208, 82, 1);
    currpt.iptcur = 2;
    nuclev.rusnuc(1, 2) = nuclev.rusnuc(2, 2) = nucgeo.radtot(2);
    nucgii.nuscin(2) = 0;
    nucgii.nncexi(0, 2) = 0;
  }

  // Enters projectile kp of momentum p (GeV/c) until its first collision is inelastic; with
  // stage, until that collision also ran the Glauber stage (the length was left at it).  False
  // when none was in 2000 entries.
  static bool inelastic_entry(int kp, double p, bool stage = true) {
    const double m = part.am(kp);
    const double eke = std::sqrt(p * p + m * m) - m;
    for (int i = 0; i < 2000; ++i) {
      nclvin();
      nucgii.nuscin(2) = 0;
      enter(kp, eke);
      if (nucflg.linels && (chnglb.nhtprj == 1) == stage) return true;
    }
    return false;
  }

  static double x_sum() {
    const auto& c = chnglb;
    double x = c.xqkprj(1) + c.xdqprj(1);
    for (int i = 1; i <= c.nseapr; ++i) x += c.xseprj(i, 1) + c.xasprj(i, 1);
    return x;
  }

  // The counts of the stage agree with each other and with the struck nucleons; the residual
  // sums hold the projectile in the well and the kept struck nucleons.
  static void expect_consistent(const std::string& what) {
    const auto& c = chnglb;
    const auto& r = resnuc;
    SCOPED_TRACE(what);
    EXPECT_EQ(nucgeo.ntargt(2), c.nhttrg);
    EXPECT_EQ(nuclev.nprnuc(2), c.nhttrg);
    EXPECT_EQ(c.nhttrg, c.nseapr + 1);
    EXPECT_EQ(c.nhtcll, c.nhttrg);
    EXPECT_EQ(c.khttrg(1), c.nhttrg);
    EXPECT_EQ(c.nseprj(1), c.nseapr);
    EXPECT_NEAR(x_sum(), 1.0, 1e-12);
    double e = c.ehtprj(1), px = c.phprjx(1), py = c.phprjy(1), pz = c.phprjz(1);
    for (int i = 1; i <= c.nhttrg; ++i) {
      e += c.ehttrg(i), px += c.phtrgx(i), py += c.phtrgy(i), pz += c.phtrgz(i);
      EXPECT_EQ(c.ihttrg(i), nucgeo.knucij(i, 2)) << i;
      EXPECT_NEAR(c.ehttrg(i), part.am(nucgeo.knucij(i, 2)) + nucgeo.ekferj(i, 2), 1e-12) << i;
    }
    EXPECT_NEAR(r.eres, e, 1e-12 * e);
    EXPECT_NEAR(r.pxres, px, 1e-12 * e);
    EXPECT_NEAR(r.pyres, py, 1e-12 * e);
    EXPECT_NEAR(r.pzres, pz, 1e-12 * e);
    EXPECT_NEAR(r.ptres2, r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres, 1e-9);
  }
};

TEST_F(GlauberStage, NoLengthLeftMakesOneCollision) {
  lead();
  const double sgunfl[2] = {3, 3};
  for (int n = 0; n < 50; ++n) {
    // The stage from a first collision with no Glauber length left.
    ASSERT_TRUE(inelastic_entry(1, 5.0, false));
    double l = 0;
    stglau(1, nucge2.ekewll, nucge2.pprwll, l, 10, 10, sgunfl, nucge3.isfcol);
    const auto& c = chnglb;
    EXPECT_EQ(c.nseapr, 0);
    EXPECT_EQ(c.nseprj(1), 0);
    EXPECT_EQ(c.khttrg(1), 1);
    EXPECT_EQ(c.nhttrg, 1);
    EXPECT_EQ(c.nhtcll, 1);
    EXPECT_FALSE(parevt.lmlccr);
    expect_consistent("one collision");
    // The valence system gets the projectile in the well and the struck nucleon.
    EXPECT_NEAR(c.ehtcll(1), c.ehtprj(1) + c.ehttrg(1), 1e-12 * c.ehtcll(1));
  }
}

TEST_F(GlauberStage, ProtonsAndPionsOnLeadShareTheirMomentumAndKeepTheBooks) {
  lead();
  chnglb.fcglau = 2; // a long Glauber length: several nucleons struck along the line
  struct Case {
    int kp;
    double p;
  };
  int multi = 0, stages = 0;
  for (const Case k : {Case{1, 3.0}, Case{1, 6.0}, Case{13, 3.0}, Case{13, 6.0}}) {
    for (int n = 0; n < 150; ++n) {
      ASSERT_TRUE(inelastic_entry(k.kp, k.p));
      ++stages;
      const std::string what = std::to_string(k.kp) + " at " + std::to_string(k.p);
      expect_consistent(what);
      EXPECT_EQ(parevt.lmlccr, chnglb.nseapr > 0);
      if (chnglb.nhttrg < 2) continue;
      ++multi;
      // The cascade's Glauber handler refuses collision icl: it takes the residual sums back and
      // removes the collision.
      const int icl = 2 + static_cast<int>(flrndm() * (chnglb.nhttrg - 1));
      const int kept = nucgeo.knucij(chnglb.nhttrg, 2);
      shftcl(icl, 1, true);
      expect_consistent(what + " after removing a collision");
      if (icl <= chnglb.nhttrg) { EXPECT_EQ(nucgeo.knucij(chnglb.nhttrg, 2), kept); }
    }
  }
  // A fair share of the stages keep more than one collision.
  EXPECT_GT(multi, stages / 20);
}

// A sea-pair state of nseapr pairs (nucleons 1..nseapr+1) for the removal rules.
void sea_state(int nseapr) {
  auto& c = chnglb;
  const int n = nseapr + 1;
  currpt.iptcur = 2;
  nucgeo.ntargt(2) = nuclev.nprnuc(2) = c.nhttrg = c.nhtcll = n;
  c.nseapr = c.nseprj(1) = nseapr;
  c.khttrg(1) = n;
  c.xqkprj(1) = 0.3, c.xdqprj(1) = 0.5;
  for (int i = 1; i <= nseapr; ++i) {
    c.xseprj(i, 1) = c.xasprj(i, 1) = 0.1 / nseapr;
    c.iqsprj(i, 1) = 1;
  }
  for (int i = 1; i <= n; ++i) {
    nucgeo.knucij(i, 2) = i; // a tag per nucleon
    c.ehttrg(i) = 1.0 + i;
    c.ihttrg(i) = 10 * i;
  }
  c.issmnm = 2001; // no flavour swap
}

TEST_F(GlauberStage, RemovedPairGoesToTheReceiverTheRuleNames) {
  struct Case {
    int isrdfl, nseapr, icl;
    int receiver; // 0: the valence pair, else the pair that gets the fractions (before the shift)
  };
  for (const Case k : {Case{4, 3, 2, 0}, Case{4, 2, 2, 2}, Case{4, 2, 3, 1}, Case{2, 3, 2, 2},
                       Case{2, 3, 4, 1}, Case{1, 2, 3, 0}, Case{2, 1, 2, 0}}) {
    SCOPED_TRACE(std::to_string(k.isrdfl) + " " + std::to_string(k.nseapr) + " " +
                 std::to_string(k.icl));
    sea_state(k.nseapr);
    auto& c = chnglb;
    c.isrdfl = k.isrdfl;
    const double xq = c.xqkprj(1), xd = c.xdqprj(1);
    const double moved = c.xseprj(k.icl - 1, 1) + c.xasprj(k.icl - 1, 1);
    const double before = k.receiver ? c.xseprj(k.receiver, 1) + c.xasprj(k.receiver, 1) : 0;
    shftcl(k.icl, 1, false);
    EXPECT_EQ(c.nseapr, k.nseapr - 1);
    EXPECT_EQ(c.nhttrg, k.nseapr);
    EXPECT_EQ(nucgeo.ntargt(2), k.nseapr);
    EXPECT_NEAR(x_sum(), 1.0, 1e-15);
    if (k.receiver == 0) {
      EXPECT_NEAR(c.xqkprj(1) + c.xdqprj(1), xq + xd + moved, 1e-15);
      EXPECT_NEAR(c.xqkprj(1) / c.xdqprj(1), xq / xd, 1e-14);
    } else {
      EXPECT_EQ(c.xqkprj(1), xq);
      const int now = k.receiver > k.icl - 1 ? k.receiver - 1 : k.receiver;
      EXPECT_NEAR(c.xseprj(now, 1) + c.xasprj(now, 1), before + moved, 1e-15);
    }
    // The later nucleons and target hits moved down by one.
    for (int i = k.icl; i <= c.nhttrg; ++i) {
      EXPECT_EQ(nucgeo.knucij(i, 2), i + 1);
      EXPECT_EQ(c.ihttrg(i), 10 * (i + 1));
    }
  }
}

TEST_F(GlauberStage, ExchangeOfStruckNucleonsMovesTheImpactPointAndTheResidualSums) {
  lead();
  ASSERT_TRUE(inelastic_entry(1, 5.0));
  auto& g = nucgeo;
  nucgeo.ntargt(2) = 2;
  g.knucij(1, 2) = 1, g.knucij(2, 2) = 8;
  g.ekferj(1, 2) = 0.01, g.ekferj(2, 2) = 0.02;
  g.pxferj(1, 2) = 0.1, g.pxferj(2, 2) = -0.2;
  g.ekfimj(1, 2) = 0, g.ekfexj(2, 2) = 0.005;
  double x[32] = {}, y[32] = {}, z[32] = {}, r[32] = {}, c[32] = {};
  int is[32] = {};
  x[1] = 1, x[2] = 2, r[2] = 2, is[1] = 3, is[2] = 4, c[1] = 0.5, c[2] = 0.25;
  const double e0 = resnuc.eres, px0 = resnuc.pxres;
  htncsw(1, 2, x, y, z, r, c, is, true);
  EXPECT_EQ(g.knucij(1, 2), 8);
  EXPECT_EQ(nucge2.ximptr, 2.0);
  EXPECT_EQ(nucge3.isfcol, 4);
  EXPECT_EQ(c[1], 0.25);
  EXPECT_NEAR(resnuc.eres - e0, part.am(8) + 0.02 - part.am(1) - 0.01, 1e-14);
  EXPECT_NEAR(resnuc.pxres - px0, -0.3, 1e-14);
  EXPECT_NEAR(g.ekfimj(1, 2), 0.015, 1e-15);
  // The same entry twice changes nothing.
  htncsw(1, 1, x, y, z, r, c, is, true);
  EXPECT_NEAR(resnuc.eres - e0, part.am(8) + 0.02 - part.am(1) - 0.01, 1e-14);
}

TEST_F(GlauberStage, StrangeSeaProbability) {
  // Nothing at or below the eta-mass threshold; the asymptote psskxv/3 far above.
  EXPECT_EQ(fprbss(1, 0.54745), 0.0);
  EXPECT_EQ(fprbss(1, part.am(29)), 0.0);
  EXPECT_GT(fprbss(1, 0.7), 0.0);
  EXPECT_NEAR(fprbss(1, 1e4), inpdat.psskxv / 3, 1e-6);
  EXPECT_NEAR(fprbss(0, 1e4), inpdat.psskxv / 3, 1e-6);
  EXPECT_EQ(fprbss(0, part.am(96)), 0.0);
}

TEST_F(GlauberStage, EnergeticStrangePairStaysStrange) {
  // A strange pair with energy far above threshold keeps its flavour under the defaults.
  sea_state(1);
  auto& c = chnglb;
  c.nhtprj = 1;
  c.ihttrg(2) = 1;
  c.ehttrg(2) = part.am(1);
  c.phtrgx(2) = c.phtrgy(2) = c.phtrgz(2) = 0;
  c.exfprj(1) = 100;
  c.pxprjx(1) = c.pxprjy(1) = 0, c.pxprjz(1) = 100;
  c.xseprj(1, 1) = c.xasprj(1, 1) = 0.1;
  int strange = 0;
  const int n = 2000;
  double crndst[32] = {};
  for (int i = 0; i < n; ++i) {
    c.iqsprj(1, 1) = 3;
    bool ldscrd = false, lfrsea = true;
    seafsl(1, 2, crndst, 0.5, ldscrd, lfrsea);
    EXPECT_FALSE(ldscrd);
    strange += c.iqsprj(1, 1) == 3;
  }
  // fprbss near its asymptote over psskxv/3: almost always strange (charm takes a little).
  EXPECT_GT(strange, 0.9 * n);
}

TEST_F(GlauberStage, Stops) {
  std::string err;
  lead();
  nucflg.linels = false;
  const double sg[2] = {3, 3};
  EXPECT_NE(stop_status(
                [&] {
                  double l = 1;
                  stglau(1, 5, 5, l, 10, 10, sg, 1);
                },
                err),
            0);
  EXPECT_NE(err.find("STGLAU"), std::string::npos) << err;
  EXPECT_NE(err.find("!= LINELS"), std::string::npos) << err;
  sea_state(2);
  err.clear();
  EXPECT_NE(stop_status([] { shftcl(1, 1, false); }, err), 0);
  EXPECT_NE(err.find("SHFTCL"), std::string::npos) << err;
}

// Distance from the start to the first collision point of the walk in a uniform sphere of one
// kind of nucleon: exponential with mean 1/(rho sigma) for the non-diffractive cross section,
// truncated where the walk leaves the nucleus.
TEST_F(GlauberStage, WalkDistancesAreExponential) {
  const int m = 22;
  const double w = 1.0;
  struct Case {
    double rp, rn;
  };
  for (const Case k : {Case{0.0, 0.08}, Case{0.08, 0.0}}) {
    uniform_sphere(208, 82, m, m + 2, m + 4, w, k.rp, k.rn, 1);
    enter(1, 1.0);
    currpt.iptcur = 2;
    nuclev.rusnuc(1, 2) = nuclev.rusnuc(2, 2) = nucgeo.radtot(2);
    chnglb.iglbfl = 0;
    incpot.iflgnc = -1;
    const int kind = k.rp > 0 ? 1 : 2;
    const double p = 5.0, mp = part.am(1), eke = std::sqrt(p * p + mp * mp) - mp;
    const double sigma = 30; // mb on both targets
    // The diffractive share the stage takes out, from the model it calls (all of it: the
    // target-diffractive part is kept in).
    difsct.lmndft = true;
    parevt.lmlccr = false;
    const int kt = kind == 1 ? 1 : 8;
    const double mt = kind == 1 ? 0.93827231 : 0.93956563;
    const double umo = std::sqrt((mt + mp) * (mt + mp) + 2 * mt * eke);
    const double prdf = std::min(1.0, difpro(1, kt, p, eke, umo));
    const double rho = kind == 1 ? k.rp : k.rn;
    const double lambda = 1 / (rho * 0.1 * sigma * (1 - prdf));
    const double zmax = (m - 1) * w; // the walk stops on entering the outermost shell
    const int nbin = 10, n = 50000;
    std::vector<int> count(nbin + 1, 0);
    for (int i = 0; i < n; ++i) {
      nclvin();
      auto& g = nucgeo;
      auto& h = nucgii;
      h.nuscin(2) = 0;
      g.ntargt(2) = 1;
      nuclev.nprnuc(2) = 1;
      // The first struck nucleon, of the other kind, far from the line.
      g.knucij(1, 2) = kind == 1 ? 8 : 1;
      g.isftaj(1, 2) = m - 1;
      g.ximpcj(1, 2) = -(m - 1.5) * w, g.yimpcj(1, 2) = g.zimpcj(1, 2) = 0;
      g.rimpcj(1, 2) = (m - 1.5) * w;
      g.ekferj(1, 2) = g.pxferj(1, 2) = g.pyferj(1, 2) = g.pzferj(1, 2) = 0;
      auto& x = nucsfx;
      x.xcursf = x.ycursf = x.zcursf = x.rcursf = 0;
      x.ucursf = x.vcursf = 0, x.wcursf = 1;
      nucge2.ximptr = nucge2.yimptr = nucge2.zimptr = nucge2.rimptr = 0;
      nucge3.isfcol = 1;
      nucge3.sigmpi() = nucge3.sigmni() = sigma;
      nucge2.ekewll = eke, nucge2.pprwll = p;
      nucge2.pxproj = nucge2.pyproj = 0, nucge2.pzproj = p;
      resnuc.eres = eke + mp + part.am(g.knucij(1, 2));
      resnuc.pxres = resnuc.pyres = 0, resnuc.pzres = p;
      nucflg.linels = true;
      parevt.lmlccr = false; // a new event: the diffraction model reads the last one's flag
      double l = 1e4;
      const double sg[2] = {3, 3};
      stglau(1, eke, p, l, 0, 0, sg, 1);
      const int nnn = h.nuscin(2) + 1;
      if (h.nncexi(nnn, 2) < 2) {
        ++count[nbin];
      } else {
        const double d = h.zexpin(2, nnn, 2);
        ASSERT_EQ(h.ncexpi(2, nnn, 2), kind == 1 ? 1 : 8);
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, zmax);
        ++count[std::min(nbin - 1, static_cast<int>(d / zmax * nbin))];
      }
    }
    double chi2 = 0;
    for (int b = 0; b <= nbin; ++b) {
      const double pr =
          b < nbin ? std::exp(-b * zmax / nbin / lambda) - std::exp(-(b + 1) * zmax / nbin / lambda)
                   : std::exp(-zmax / lambda);
      const double e = n * pr;
      chi2 += (count[b] - e) * (count[b] - e) / e;
    }
    EXPECT_LT(chi2, 30.6) << "10 degrees of freedom, p = 0.001; mean path " << lambda;
  }
}

} // namespace
} // namespace voran
