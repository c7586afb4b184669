// Group-wise collisions on a fixture library read into the pool, with the group values of the
// case under test written over the library's own.
#include "lowneutron/eveneu.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "lowneutron/group_services.hpp"
#include "lowneutron/lowneutron_fixture.hpp"
#include "lowneutron/xsread.hpp"
#include "numerics/random.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/higfis.hpp"
#include "records/nucdat.hpp"
#include "records/prvsdc.hpp"
#include "records/resnuc.hpp"
#include "records/rm64cm.hpp"

namespace voran {
namespace {

constexpr double kAmdeut = 1.87561339;
constexpr double kGamhyd = 0.93956563 + 0.93827231 - 1.87561339;
constexpr double kAmu = 0.93149432;

class Eveneu : public test::LowNeutronTest {
protected:
  void SetUp() override {
    LowNeutronTest::SetUp();
    fl64in(3141, 5926, 0, 0);
    lowneu.nmgp = 5;
    lowneu.nmtg = 7;
    lib = test::library_with(5, 2, {{"MEDIUM", 1, 1, 296, 3.0}});
    lib.nansct = nansct;
    lib.write("neuxsc.bin");
    request(3, "MEDIUM", 1, 1, 296);
    outer_media();
    xsread(9);
    lowneu.igrthn = 5; // group 5 is thermal
    lowneu.enlnth(1) = 2.5e-11;
    lowneu.igtmrt.fill(6);
    global.lgbana = global.lgbias = false;
    paprop.am(1) = 0.93827231;
    paprop.am(-6) = 3.72737924;
    addrcm.kglbgn = addrcm.kgdbgn = 0;
    med = lowneu.imd2nr(1);
    igsec.assign(dimpar::mxp + 1, 0);
  }
  long igoff(int ig) const { return lownpt.jxffst(1) + ig; }
  long ipx0(int ig) const {
    return lowneu.ipxbgn + static_cast<long>(lowneu.npxsec) * (ig - 1 + lownpt.ngrpn * (med - 1));
  }
  // Group values of the case: non-absorption, gammas, fission neutrons, kerma and reaction
  // probabilities (1 non-elastic, 2 (n,xn), 3 fission, 4 boron floor, 5 (n,p), 6 (n,alpha)).
  void set_group(int ig, float pnab, float pgen, float kerma, std::array<float, 6> px) {
    blnkcm.fset(igoff(ig) + lownpt.jnvctg(1), pnab);
    blnkcm.fset(igoff(ig) + lownpt.jgvctg(1), pgen);
    blnkcm.fset(igoff(ig) + lownpt.jfsspg(1), 0.0f);
    blnkcm.fset(lowneu.ikrbgn + lownpt.ngrpn * (med - 1) + ig, kerma);
    for (int k = 1; k <= 6; ++k) blnkcm.fset(ipx0(ig) + k, px[k - 1]);
  }
  struct Out {
    int ig;
    double ekneu, planeu, u, v, w, wate;
    double wninou = 0, wcinou = 0, wfiss = 0, wrsnc = 0, tkniel = 0, tkrnie = 0, tkedpa = 0;
    double wratio = 1, weiref = 2e15;
    bool lfsslw = false, lrsncs = false, lexplc = false, lcnene = false, lcnint = false;
  };
  Out collide(int ig, double ek, double u, double v, double w, double wate = 1) {
    Out o{ig, ek, std::sqrt((2 * 0.93956563 + ek) * ek), u, v, w, wate};
    eveneu(o.ig, o.ekneu, o.planeu, o.u, o.v, o.w, o.wate, 1, 3, 1, igsec.data(), o.wratio,
           o.weiref, o.wninou, o.wcinou, o.wfiss, o.wrsnc, o.tkniel, o.tkrnie, o.tkedpa, 1,
           o.lfsslw, o.lrsncs, o.lexplc, o.lcnene, o.lcnint);
    return o;
  }
  test::FixtureLibrary lib;
  int nansct = 2; // discrete cosines per transfer entry of the fixture library
  int med = 1;
  std::vector<int> igsec;
  test::Saved<Genstk> s_g_{genstk};
  test::Saved<Resnuc> s_r_{resnuc};
  test::Saved<Fheavy> s_f_{fheavy};
  test::Saved<Higfis> s_h_{higfis};
  test::Saved<Prvsdc> s_p_{prvsdc};
  test::Saved<Rm64cm> s_rng_{rm64cm};
};

TEST_F(Eveneu, ThermalGroupScalingAndAbsorption) {
  lowneu.igtmrt(3) = 5;
  lowneu.ablnth(1, 3) = 0.5;
  set_group(5, 0.5f, 0.0f, 0.0f, {0.5f, 0, 0, 0, 0, 0});
  collide(5, 2.5e-11, 0, 0, 1);
  const EveneuProbe p = eveneu_probe();
  EXPECT_DOUBLE_EQ(p.pnab, 0.75);
  EXPECT_DOUBLE_EQ(p.pronel, 0.25);
  EXPECT_NEAR(p.probel, 0.6667, 5e-5);
  // A group that never lets a neutron out absorbs it: nothing is left of the neutron, and the
  // residual momentum is the incident one.
  set_group(4, 0.0f, 0.0f, 0.0f, {1.0f, 0, 0, 0, 0, 0});
  for (const bool analogue : {false, true}) {
    global.lgbana = analogue;
    const Out o = collide(4, 1e-9, 0.6, 0, 0.8, 2.0);
    EXPECT_EQ(o.ig, -1);
    EXPECT_EQ(o.ekneu, 0.0);
    EXPECT_EQ(o.planeu, 0.0);
    EXPECT_EQ(o.wate, 0.0);
    EXPECT_EQ(genstk.np, 0);
    EXPECT_NEAR(resnuc.ptres, std::sqrt((2 * 0.93956563 + 1e-9) * 1e-9), 1e-15);
    EXPECT_DOUBLE_EQ(o.wninou, -2.0);
  }
}

// Hydrogen capture, analogue: the 2.2 MeV gamma and the deuteron recoil take the neutron's
// energy and momentum.
TEST_F(Eveneu, HydrogenCaptureGammaAndDeuteron) {
  lowneu.lrecpr(med) = true;
  global.lgbana = true;
  set_group(5, 0.0f, 1.0f, 0.0f, {1.0f, 0, 0, 0, 0, 0});
  // At 1e-9 GeV the recoil is taken at rest.
  Out o = collide(5, 1e-9, 0, 0, 1);
  ASSERT_EQ(genstk.np, 1);
  const double e = 1e-9 + kGamhyd;
  EXPECT_EQ(genstk.kpart(1), 7);
  EXPECT_NEAR(genstk.tki(1), kGamhyd + 1e-9 - e * e / (2 * kAmdeut), 1e-16);
  EXPECT_NEAR(genstk.tv, e * e / (2 * kAmdeut), 1e-16);
  EXPECT_NEAR(genstk.tv, 1.32e-6, 0.01e-6);
  EXPECT_EQ(o.ig, -1);
  // Above 1e-8 GeV the kinematics are exact: gamma plus deuteron conserve energy and momentum.
  for (int n = 0; n < 20; ++n) {
    const double ek = 4e-4;
    set_group(3, 0.0f, 1.0f, 0.0f, {1.0f, 0, 0, 0, 0, 0});
    o = collide(3, ek, 0.48, 0.6, 0.64);
    ASSERT_EQ(genstk.np, 1);
    const double eg = genstk.tki(1), td = genstk.tv;
    EXPECT_NEAR(eg + td, ek + kGamhyd, 1e-15);
    const double pd = resnuc.ptres;
    EXPECT_NEAR(std::sqrt(pd * pd + kAmdeut * kAmdeut) - kAmdeut, td, 1e-13);
    const double pn = std::sqrt((2 * 0.93956563 + ek) * ek);
    EXPECT_NEAR(resnuc.pxres + eg * genstk.cxr(1), pn * 0.48, 1e-13);
    EXPECT_NEAR(resnuc.pzres + eg * genstk.czr(1), pn * 0.64, 1e-13);
  }
}

// Explicit two-body reactions in analogue mode: light product, heavy recoil (and the 478 keV
// gamma of an excited lithium-7) carry the neutron's energy plus the Q-value and its momentum.
TEST_F(Eveneu, AnalogueTwoBodyReactionsConserve) {
  global.lgbana = true;
  struct Case {
    bool nitrogen;
    float pgen;
  };
  for (const Case c : {Case{true, 0.0f}, Case{false, 0.0f}, Case{false, 1.0f}}) {
    SCOPED_TRACE(c.nitrogen ? "N-14 (n,p)" : c.pgen > 0 ? "B-10 (n,a*)" : "B-10 (n,a)");
    if (c.nitrogen) {
      lowneu.ichcpt(med) = 1;
      set_group(3, 0.0f, c.pgen, 0.0f, {0, 0, 0, 0, 1.0f, 0});
    } else {
      lowneu.ichcpt(med) = 0;
      lowneu.id1med(1) = 5;
      lowneu.id2med(1) = 10;
      set_group(3, 0.0f, c.pgen, 0.0f, {1.0f, 0, 0, 0, 0, 1.0f});
    }
    const double ek = 2e-4;
    const double tmass = c.nitrogen ? 14 * kAmu + 0.0028634 - 7 * 0.00051099906 + nucdat.elbnde(7)
                                    : 10 * kAmu + 0.01205083 - 5 * 0.00051099906 + nucdat.elbnde(5);
    int excited = 0;
    for (int n = 0; n < 30; ++n) {
      const Out o = collide(3, ek, 0.0, 0.6, 0.8);
      EXPECT_EQ(o.ig, -1);
      ASSERT_EQ(fheavy.npheav, 1);
      const int light = genstk.np; // the gamma (if any) comes first
      ASSERT_GE(light, 1);
      const double m = c.nitrogen ? paprop.am(1) : paprop.am(-6);
      const double h = fheavy.amnhea(7);
      double etot = m + genstk.tki(light) + h + fheavy.tkheav(1);
      double py = genstk.plr(light) * genstk.cyr(light) + fheavy.pheavy(1) * fheavy.cyheav(1);
      double pz = genstk.plr(light) * genstk.czr(light) + fheavy.pheavy(1) * fheavy.czheav(1);
      if (light == 2) {
        ++excited;
        EXPECT_EQ(genstk.kpart(1), 7);
        etot += genstk.tki(1);
        py += genstk.plr(1) * genstk.cyr(1);
        pz += genstk.plr(1) * genstk.czr(1);
      }
      const double pn = std::sqrt((2 * 0.93956563 + ek) * ek);
      EXPECT_NEAR(etot, tmass + ek + 0.93956563, 2e-12);
      EXPECT_NEAR(py, 0.6 * pn, 1e-12);
      EXPECT_NEAR(pz, 0.8 * pn, 1e-12);
      EXPECT_NEAR(resnuc.ptres, 0.0, 1e-12);
      EXPECT_EQ(resnuc.ichbln, c.nitrogen ? -7 : -5);
      EXPECT_EQ(genstk.kpart(light), c.nitrogen ? 1 : -6);
    }
    if (!c.nitrogen) {
      if (c.pgen > 0)
        EXPECT_GT(excited, 5);
      else
        EXPECT_EQ(excited, 0);
    }
  }
}

// Biased downscattering past the region's limit group: the bias factors double up to 20.
// A group's residue block led by the weight entry (-1, 4): lnrsnw gives the weight, lnrsnc
// multiplies the residues' weight by it and draws no particle for it; the other groups keep the
// weight 1.  The fixture's groups hold (1, 0.25), (2, 1), (-6, 0.125): the first pair of group 1
// becomes the weight entry, so that its residue is species 2 (A 28, Z 13) and its alphas a
// mean of 0.125.
TEST_F(Eveneu, ResidueWeightEntry) {
  const long klnrnc = lowneu.klnrnc(1);
  ASSERT_GT(klnrnc, 0);
  const long kazgrp = klnrnc + 2 * static_cast<long>(blnkcm.iget(klnrnc + 2)) + 2;
  const long first = kazgrp + lowneu.nmgp + 1; // group 1's first pair
  ASSERT_EQ(blnkcm.iget(first), 1);
  blnkcm.iset(first, -1);
  blnkcm.fset(first + 1, 4.0f);
  EXPECT_EQ(lnrsnw(1, 1), 4.0);
  EXPECT_EQ(lnrsnw(2, 1), 1.0);
  constexpr int n = 40000;
  int alphas = 0;
  for (int i = 0; i < n; ++i) {
    bool lrsncs = true;
    double w = 0.5;
    lnrsnc(1, 1, lrsncs, w);
    ASSERT_EQ(w, 2.0);
    ASSERT_EQ(resnuc.ibres, 28);
    ASSERT_EQ(resnuc.icres, 13);
    ASSERT_EQ(resnuc.ievpro + resnuc.ievdeu + resnuc.ievtri + resnuc.iev3he, 0);
    ASSERT_TRUE(lrsncs);
    alphas += resnuc.iev4he;
  }
  const double p = 0.125, sd = std::sqrt(p * (1 - p) / n);
  EXPECT_NEAR(static_cast<double>(alphas) / n, p, 4 * sd);
  bool lrsncs = true;
  double w = 0.5;
  lnrsnc(2, 1, lrsncs, w);
  EXPECT_EQ(w, 0.5);
}

TEST_F(Eveneu, BiasedDownscatteringFactors) {
  // Group 1 gets eight transfer entries of probability 0.1 at free pool words.
  const long rows = addrcm.kblnkl + 10;
  const int ndwsum = static_cast<int>(rows - lownpt.jxffst(1) - lownpt.jpdwpm(1));
  blnkcm.iset(lownpt.jndwg(1) + 1, 8);
  blnkcm.iset(lownpt.jsdwv(1) + 1, ndwsum);
  for (int k = 1; k <= 8; ++k) blnkcm.fset(rows + k, 0.1f);
  lownpt.nansct = 0;
  set_group(1, 1.0f, 0.0f, 0.0f, {0, 0, 0, 0, 0, 0});
  // Region 1: limit group 1, factor 2.
  addrcm.kgdbgn = rows + 20;
  blnkcm.iset(addrcm.kgdbgn + 1, 1);
  lowneu.idwbgn = static_cast<int>((rows + 40) / 2);
  blnkcm.dset(lowneu.idwbgn + 1, 2.0);
  addrcm.kblnkl = rows + 60;
  prvsdc.lpvdne(1, 1) = true;
  const Out o = collide(1, 0.01, 0, 0, 1);
  const EveneuProbe p = eveneu_probe();
  ASSERT_EQ(p.ndskmx, 8);
  const double want[] = {1, 1, 1, 2, 4, 8, 16, 20, 20};
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(p.fdwbia[k], want[k]) << k;
  EXPECT_GT(o.wate, 0.0);
  EXPECT_GE(o.ig, 1);
}

// Non-analogue absorption of the thermal groups (region 1: from group 5, survival 0.5) on a group
// whose neutrons survive a collision with probability 0.9: a neutron of weight 1 survives half
// the collisions with weight 1.8; one at or above the reference weight (1 - 0.5) / (1 - 0.9) =
// 5 keeps its weight and survives nine in ten.  Either way the weight that goes on is on average
// 0.9 of the weight that came, and the residue weight scored at the collision, 0.1 of it, is on
// average the weight lost: the balance of absorptions and neutrons holds collision by collision.
TEST_F(Eveneu, NonAnalogueAbsorptionKeepsTheMeanWeightAndTheResidues) {
  set_group(5, 0.9f, 0.1f, 0.0f, {0.1f, 0, 0, 0, 0, 0});
  const long rows = addrcm.kblnkl + 10;
  addrcm.kglbgn = rows;
  blnkcm.iset(addrcm.kglbgn + 1, 5);
  lowneu.inabgn = static_cast<int>((rows + 20) / 2);
  blnkcm.dset(lowneu.inabgn + 1, 0.5);
  addrcm.kblnkl = rows + 40;
  prvsdc.lpvdne(1, 1) = true;
  struct Case {
    double wate, survival, wout;
  };
  for (const Case c : {Case{1.0, 0.5, 1.8}, Case{10.0, 0.9, 10.0}}) {
    constexpr int n = 40000;
    int survived = 0;
    double wsum = 0, w2sum = 0, rsum = 0;
    for (int i = 0; i < n; ++i) {
      Out o{5, 2.5e-11, std::sqrt((2 * 0.93956563 + 2.5e-11) * 2.5e-11), 0, 0, 1, c.wate};
      o.lrsncs = true;
      eveneu(o.ig, o.ekneu, o.planeu, o.u, o.v, o.w, o.wate, 1, 3, 1, igsec.data(), o.wratio,
             o.weiref, o.wninou, o.wcinou, o.wfiss, o.wrsnc, o.tkniel, o.tkrnie, o.tkedpa, 1,
             o.lfsslw, o.lrsncs, o.lexplc, o.lcnene, o.lcnint);
      if (o.wate > 0) {
        ++survived;
        ASSERT_NEAR(o.wate, c.wout, 1e-6 * c.wout) << c.wate;
      }
      wsum += o.wate;
      w2sum += o.wate * o.wate;
      rsum += o.wrsnc;
    }
    const double p = c.survival, sdp = std::sqrt(p * (1 - p) / n);
    EXPECT_NEAR(static_cast<double>(survived) / n, p, 4 * sdp) << c.wate;
    const double mean = wsum / n, sdw = std::sqrt((w2sum / n - mean * mean) / n);
    EXPECT_NEAR(mean, 0.9 * c.wate, 4 * sdw) << c.wate;
    EXPECT_NEAR(rsum / n, 0.1 * c.wate, 1e-6 * c.wate) << c.wate;
    EXPECT_NEAR(rsum / n + mean, c.wate, 4 * sdw) << c.wate;
  }
}

// A library with three discrete cosines per transfer entry: the cosine between the incident and
// the outgoing direction of a neutron follows its transfer entry's law, the first neutron of the
// collision and an additional one of a multiplying collision alike.  An entry whose first
// cumulative probability is negative has no angular data and is sampled uniformly in the cosine.
// Cosines that are not one per cosine bin (a Gauss rule of a thermal law) are taken as they are,
// each with its probability.  Cosines that lie one per bin of 2/3 are the bins' mean cosines:
// each bin keeps its probability and its mean, and within it the cosines follow the law of that
// mean, linear where it can be (the bins of -0.6 and 0.1), n x^(n-1) in the distance x from the
// far end where the mean lies nearer an end (the bin of 0.9: x over the bin, mean fraction
// s = 0.85, n = s / (1 - s)), by a chi-square of ten parts of each bin.
class EveneuAngles : public Eveneu {
protected:
  EveneuAngles() { nansct = 3; }
};

// Probability of [u1, u2] within the bin [lo, lo + h] under the law of mean m that the bin's
// cosines follow.
double bin_law(double lo, double h, double m, double u1, double u2) {
  const double c0 = lo + h / 2, d = m - c0;
  if (6 * std::fabs(d) <= h)
    return (u2 - u1) / h + 6 * d * ((u2 - c0) * (u2 - c0) - (u1 - c0) * (u1 - c0)) / (h * h * h);
  const double s = std::fabs(d) / h + 0.5, n = s / (1 - s);
  const double x1 = d > 0 ? (u1 - lo) / h : (lo + h - u2) / h;
  const double x2 = d > 0 ? (u2 - lo) / h : (lo + h - u1) / h;
  return std::pow(x2, n) - std::pow(x1, n);
}

TEST_F(EveneuAngles, OutgoingCosinesFollowTheTransferLaw) {
  ASSERT_EQ(lownpt.nansct, 3);
  // Group 1: all of its transfer probability in its in-group entry (entry nupsc + 1 = 2).
  const int ndsk = blnkcm.iget(lownpt.jndwg(1) + 1);
  const long ndwsum = blnkcm.iget(lownpt.jsdwv(1) + 1);
  ASSERT_EQ(ndsk, 3);
  const long jx = lownpt.jxffst(1);
  for (int k = 1; k <= ndsk; ++k)
    blnkcm.fset(jx + lownpt.jpdwpm(1) + ndwsum + k, k == 2 ? 1.0f : 0.0f);
  const long cum = jx + lownpt.jangpr(1) + 3 * (ndwsum + 1);
  const long cosine = jx + lownpt.janmtx(1) + 3 * (ndwsum + 1);
  enum Kind { kUniform, kPoints, kBins };
  struct Case {
    const char* what;
    float pnab;                  // 2: a second neutron leaves the collision
    std::array<float, 3> cum, c; // the entry's cumulative probabilities and cosines
    Kind kind;
  };
  const Case cases[] = {
      {"uniform, first neutron", 1.0f, {-1, -1, -1}, {0, 0, 0}, kUniform},
      {"uniform, additional neutron", 2.0f, {-1, -1, -1}, {0, 0, 0}, kUniform},
      {"Gauss cosines, first neutron", 1.0f, {0.2f, 0.5f, 1.0f}, {-0.6f, 0.1f, 0.2f}, kPoints},
      {"Gauss cosines, additional neutron", 2.0f, {0.2f, 0.5f, 1.0f}, {-0.6f, 0.1f, 0.2f}, kPoints},
      {"bin cosines, first neutron", 1.0f, {0.2f, 0.5f, 1.0f}, {-0.6f, 0.1f, 0.9f}, kBins},
      {"bin cosines, additional neutron", 2.0f, {0.2f, 0.5f, 1.0f}, {-0.6f, 0.1f, 0.9f}, kBins},
  };
  constexpr int kN = 60000, kParts = 10; // the mean cosine of the bins within 0.01 (4 errors)
  constexpr double kH = 2.0 / 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set_group(1, c.pnab, 0.0f, 0.0f, {0, 0, 0, 0, 0, 0});
    for (int j = 0; j < 3; ++j) {
      blnkcm.fset(cum + j + 1, c.cum[j]);
      blnkcm.fset(cosine + j + 1, c.c[j]);
    }
    std::array<double, 6> mom{};
    std::array<int, 10> bins{};
    std::array<int, 3> hits{};
    std::array<double, 3> sum{};
    std::array<std::array<int, kParts>, 3> parts{};
    for (int n = 0; n < kN; ++n) {
      const double u0 = 0.36, v0 = 0.48, w0 = 0.8;
      const Out o = collide(1, 0.01, u0, v0, w0);
      ASSERT_EQ(o.ig, 1);
      double mu = o.u * u0 + o.v * v0 + o.w * w0;
      if (c.pnab > 1) {
        ASSERT_EQ(genstk.np, 1);
        ASSERT_EQ(genstk.kpart(1), 8);
        mu = genstk.cxr(1) * u0 + genstk.cyr(1) * v0 + genstk.czr(1) * w0;
      }
      double p = 1;
      for (int k = 1; k <= 5; ++k) mom[k] += (p *= mu) / kN;
      bins[static_cast<std::size_t>(std::min(9, static_cast<int>((mu + 1) * 5)))]++;
      if (c.kind == kPoints) {
        int j = 0;
        while (j < 3 && std::fabs(mu - c.c[j]) > 1e-6) ++j;
        ASSERT_LT(j, 3) << "a cosine outside the entry's table: " << mu;
        hits[static_cast<std::size_t>(j)]++;
      } else if (c.kind == kBins) {
        const int j = std::min(2, static_cast<int>((mu + 1) / kH));
        hits[static_cast<std::size_t>(j)]++;
        sum[static_cast<std::size_t>(j)] += mu;
        const double x = (mu + 1 - j * kH) / kH;
        parts[static_cast<std::size_t>(j)]
             [static_cast<std::size_t>(std::clamp(static_cast<int>(x * kParts), 0, kParts - 1))]++;
      }
    }
    if (c.kind == kUniform) {
      // flat in the cosine: the moments of the uniform law, and every tenth of [-1, 1] holding
      // its tenth of the neutrons (chi-square of 9 degrees of freedom, 1e-5 level)
      const double want[] = {0, 0, 1.0 / 3, 0, 0.2, 0};
      for (int k = 1; k <= 5; ++k) EXPECT_NEAR(mom[k], want[k], 0.02) << "moment " << k;
      double chi2 = 0;
      for (const int b : bins) chi2 += (b - kN / 10.0) * (b - kN / 10.0) / (kN / 10.0);
      EXPECT_LT(chi2, 40.0);
      continue;
    }
    // each cosine (or bin) with its probability, so the first moment is the entry's own
    double prev = 0;
    for (int j = 0; j < 3; ++j) {
      const double pj = c.cum[j] - prev;
      prev = c.cum[j];
      EXPECT_NEAR(hits[static_cast<std::size_t>(j)] / double(kN), pj, 0.015) << "cosine " << j;
    }
    // the mean cosine within four standard errors of kN cosines (their variance measured)
    EXPECT_NEAR(mom[1], 0.2 * c.c[0] + 0.3 * c.c[1] + 0.5 * c.c[2],
                4 * std::sqrt((mom[2] - mom[1] * mom[1]) / kN));
    if (c.kind == kPoints) {
      for (int k = 2; k <= 5; ++k) {
        const double want =
            0.2 * std::pow(c.c[0], k) + 0.3 * std::pow(c.c[1], k) + 0.5 * std::pow(c.c[2], k);
        EXPECT_NEAR(mom[k], want, 0.02) << "moment " << k;
      }
      continue;
    }
    // every bin keeps its mean cosine, and within it the cosines follow its law: chi-square of
    // 27 degrees of freedom below 65 (1e-4 level)
    double chi2 = 0;
    for (int j = 0; j < 3; ++j) {
      const auto jj = static_cast<std::size_t>(j);
      ASSERT_GT(hits[jj], 0);
      const double lo = -1 + j * kH;
      const double mean = sum[jj] / hits[jj];
      EXPECT_NEAR(mean, c.c[jj], 4 * kH / std::sqrt(12.0 * hits[jj])) << "mean of bin " << j;
      for (int k = 0; k < kParts; ++k) {
        const double e =
            hits[jj] * bin_law(lo, kH, c.c[jj], lo + k * kH / kParts, lo + (k + 1) * kH / kParts);
        const double o = parts[jj][static_cast<std::size_t>(k)];
        chi2 += e > 0 ? (o - e) * (o - e) / e : o;
      }
    }
    EXPECT_LT(chi2, 65.0);
  }
}

} // namespace
} // namespace voran
