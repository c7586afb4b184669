// Services of the QMD generator's inelastic channels: the hadron-or-string decision and its
// three-jet fractions, minimum masses, resonance flags, sea chains and leading fractions,
// resonance-state choice, formation set-up and estimates, and the weights of strange pairs.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "oldstring/oldstring.hpp"
#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/resonance_services.hpp"
#include "qmd_channels_support.hpp"
#include "records/bresbk.hpp"
#include "records/luopt1.hpp"

namespace voran::test {
namespace {

using HelpersTest = ChannelTest;

TEST_F(HelpersTest, StringThresholdsByFlavourContent) {
  struct Case {
    int id;
    float framin;
  };
  const float delta = 0.3f + ulmass(1, 61);
  for (const Case c : {Case{17, 1.3f}, Case{18, 1.3f + 0.15f}, Case{35, 1.3f + 0.15f * 2},
                       Case{40, 1.0f}, Case{-61, delta}}) {
    int izpl = 2, izmi = -2, kt = 0;
    float x1 = 0, x3 = 0;
    torsts(c.framin, c.id, izpl, izmi, x1, x3, kt);
    EXPECT_EQ(kt, -1) << c.id; // at its threshold a single hadron
    kt = -1;
    torsts(c.framin + 1e-4f, c.id, izpl, izmi, x1, x3, kt);
    EXPECT_EQ(kt, 2) << c.id;
  }
  EXPECT_NE(stopped([] {
              int a = 1, b = -1, kt = 0;
              float x = 0, y = 0;
              torsts(3.0f, 12, a, b, x, y, kt);
            }).status,
            -1);
  EXPECT_NE(slurp("fort.15").find("torsts input-abort"), std::string::npos);
}

TEST_F(HelpersTest, DecisionOnlyDrawsNothingAndThreeJetsNeedTwoGeV) {
  fl64in(4711, 12345, 0, 0);
  const float ref = ranf(0);
  fl64in(4711, 12345, 0, 0);
  int izpl = 2, izmi = -2, kt = -1;
  float x1 = 0, x3 = 0;
  torsts(5.0f, 17, izpl, izmi, x1, x3, kt);
  EXPECT_EQ(kt, 2);
  EXPECT_FLOAT_EQ(ranf(0), ref);
  for (int k = 0; k < 2000; ++k) {
    kt = 0;
    torsts(2.0f, 17, izpl, izmi, x1, x3, kt);
    ASSERT_EQ(kt, 2);
  }
  int three = 0;
  for (int k = 0; k < 4000; ++k) {
    kt = 0;
    torsts(20.0f, 17, izpl, izmi, x1, x3, kt);
    if (kt != 3) continue;
    ++three;
    // End fractions of a physical quark-gluon-antiquark state.
    EXPECT_GT(x1, 0.0f);
    EXPECT_GT(x3, 0.0f);
    EXPECT_LT(x1, 1.0f);
    EXPECT_LT(x3, 1.0f);
    EXPECT_GE(x1 + x3, 1.0f);
  }
  EXPECT_GT(three, 0);
}

TEST_F(HelpersTest, MinimumMassesAndResonanceFlags) {
  float epd = 0, ep = 0, e1 = 0;
  emexc(41, 100.0f, epd, ep, e1);
  EXPECT_FLOAT_EQ(e1, ulmass(1, 41));
  EXPECT_FLOAT_EQ(ep, e1);
  EXPECT_FLOAT_EQ(epd, e1 + 0.3f);
  emexc(-17, 100.0f, epd, ep, e1);
  EXPECT_FLOAT_EQ(epd, 1.0f);
  EXPECT_FLOAT_EQ(ep, 0.7f);
  emexc(19, 100.0f, epd, ep, e1);
  EXPECT_FLOAT_EQ(epd, 1.15f);
  EXPECT_FLOAT_EQ(ep, 0.85f);
  emexc(41, 0.5f, epd, ep, e1); // bounded by the mass passed
  EXPECT_FLOAT_EQ(ep, 0.5f);
  struct Case {
    int ityp, npid;
    float em;
    int istor;
  };
  for (const Case c : {Case{5, 1, 1.232f, 0}, Case{2, 0, 0.938f, 0}, Case{99, -28, 0.892f, 1},
                       Case{99, -35, 1.02f, 0}, Case{99, 35, 1.02f, 1}, Case{8, 2, 0.77f, 1},
                       Case{8, 0, 0.138f, 0}, Case{11, -1006, 1.7f, 1}, Case{5, -6, 1.9f, 0},
                       Case{5, -1006, 1.9f, 1}, Case{4, 3, 1.5f, 0}}) {
    int istor = -1;
    plasto(c.em, 0, c.ityp, c.npid, istor);
    EXPECT_EQ(istor, c.istor) << c.ityp << " " << c.npid;
  }
  int t1 = 2, t2 = 8, n1 = 0, n2 = 0;
  float m1 = 0.938f, m2 = 0.138f;
  fill12(t1, t2, n1, n2, 11, -1003, m1, m2, 1.6f);
  EXPECT_EQ(t1, 11);
  EXPECT_EQ(n1, -1003);
  EXPECT_FLOAT_EQ(m1, 1.6f);
  EXPECT_EQ(t2, -9999);
  EXPECT_EQ(n2, 0);
  EXPECT_FLOAT_EQ(m2, 0.0f);
}

TEST_F(HelpersTest, ExchangeWeightsAndLeadingFractions) {
  const double srt = 7.0, s = srt * srt;
  EXPECT_NEAR(achain(1, srt), double(32.86f) * std::pow(s, double(0.093f)), 1e-9);
  EXPECT_LT(achain(2, srt), 0.0);
  EXPECT_GT(achain(3, srt), 0.0);
  EXPECT_NE(stopped([] { achain(0, 5.0); }).status, -1);
  EXPECT_NE(slurp("fort.15").find("wrong k in achain"), std::string::npos);
  EXPECT_FLOAT_EQ(cqpfrc(0), 1.0f);
  zdisbk.paraqq = 1, zdisbk.paraq = 3, zdisbk.paraqs = 1;
  const float p51 = ludat1.par(51), p52 = ludat1.par(52);
  // icho 1: density z(1 - z) (mean 1/2); icho 2: z(1 - z)^3 (mean 1/3).
  for (const auto& [icho, a, b] : {std::tuple{1, 1.0, 1.0}, std::tuple{2, 1.0, 3.0}}) {
    const int n = 20000, nb = 10;
    std::vector<int> obs(nb, 0);
    double sum = 0;
    for (int k = 0; k < n; ++k) {
      const float z = cqpfrc(icho);
      ASSERT_GT(z, 0.0f);
      ASSERT_LT(z, 1.0f);
      sum += z;
      obs[std::min(nb - 1, int(z * nb))]++;
    }
    EXPECT_NEAR(sum / n, (a + 1) / (a + b + 2), 0.01);
    std::vector<double> prob(nb);
    auto cdf = [&](double z) { // integral of z^a (1-z)^b for integer a, b, normalised
      const int steps = 2000;
      double t = 0;
      for (int i = 0; i < steps; ++i) {
        const double u = z * (i + 0.5) / steps;
        t += std::pow(u, a) * std::pow(1 - u, b);
      }
      return t * z / steps;
    };
    const double norm = cdf(1.0);
    for (int b2 = 0; b2 < nb; ++b2) prob[b2] = (cdf((b2 + 1.0) / nb) - cdf(double(b2) / nb)) / norm;
    int ndf = 0;
    {
      const double c2 = chi2(obs, prob, ndf);
      EXPECT_LT(c2, chi2_limit(ndf)) << icho;
    }
  }
  EXPECT_FLOAT_EQ(ludat1.par(51), p51);
  EXPECT_FLOAT_EQ(ludat1.par(52), p52);
}

TEST_F(HelpersTest, SeaChainsOnlyAboveTheirThresholdAndWithinTheEnergy) {
  // At or below epdmin + etdmin + 0.8 nothing changes.
  float p1p = 1.5f, p1m = 0.5f, p2p = 0.5f, p2m = 1.5f, r1 = 0, r2 = 0;
  float e1 = std::sqrt(p1p * p1m), e2 = std::sqrt(p2p * p2m);
  int nchain = 7;
  chains(nchain, p1p, p1m, p2p, p2m, 0.6f, 0.6f, 2.0f, 2.0f, r1, r2, e1, e2, 2.0f);
  EXPECT_EQ(nchain, 0);
  EXPECT_FLOAT_EQ(p1p, 1.5f);
  int with = 0;
  for (int k = 0; k < 500; ++k) {
    const float srt = 12.0f;
    p1p = 0.5f * srt + 5.5f, p1m = 0.5f * srt - 5.5f, p2p = p1m, p2m = p1p;
    const float pp0 = p1p, pm0 = p1m;
    e1 = std::sqrt(pp0 * pm0) + 3, e2 = e1;
    float n1 = e1, n2 = e2;
    chains(nchain, p1p, p1m, p2p, p2m, 0.5f, 0.5f, srt, srt, r1, r2, n1, n2, srt);
    ASSERT_FALSE(resampling.lresamp);
    if (nchain == 0) continue;
    ++with;
    int present = 0;
    for (int j = 1; j <= 18; ++j) present += seabk.isea(j);
    EXPECT_EQ(present, nchain);
    EXPECT_LE(n1 + n2, srt);
    EXPECT_GT(n1, 0.5f);
    EXPECT_GT(n2, 0.5f);
    for (int j = 1; j <= 9; ++j) {
      if (seabk.isea(j) == 0) continue;
      EXPECT_GT(seabk.psea(0, j), 0.0f);
      EXPECT_LT(seabk.psea(0, j), 1.0f);
    }
  }
  EXPECT_GT(with, 0);
}

TEST_F(HelpersTest, ResonanceStatesAtAGivenMass) {
  float dcrat = 0, bwig = 0;
  int ires = 5;
  bwdist(1, 1, 1.905f, ires, 1, dcrat, bwig);
  EXPECT_NEAR(bwig, 24 * dcrat, 1e-4f);
  ires = 0;
  bwdist(2, -1, 1.6f, ires, 1, dcrat, bwig);
  EXPECT_GE(ires, 1);
  EXPECT_LE(ires, 10);
  // With the cascade family's partial widths, channel 7 is open at 1.9 GeV: a state is drawn
  // with a positive weight.
  bwdist(5, -1, 1.9f, ires, 7, dcrat, bwig);
  EXPECT_GE(ires, 1);
  EXPECT_LE(ires, 11);
  EXPECT_GT(bwig, 0.0f);
  EXPECT_EQ(mbafnd(3, 3.0f), -3);
  for (int k = 0; k < 200; ++k) {
    const int l = mbafnd(3, 2.0f); // (2.15/2)^4 > 1: always a level
    EXPECT_GE(l, 1);
    EXPECT_LE(l, 11);
    const int n = mbafnd(2, 1.7f);
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 10);
    const int m = mmefnd(1, 1.2f);
    EXPECT_GE(m, 1);
    EXPECT_LE(m, 3);
  }
  EXPECT_EQ(mmefnd(4, 1.8f), -1);
  EXPECT_EQ(mmefnd(1, 0.3f), 9999);
  float em = 0, gam = 0;
  hprop(-1, 17, 0.14f, em, gam);
  EXPECT_FLOAT_EQ(em, 0.14f);
  EXPECT_FLOAT_EQ(gam, 0.014f);
  hprop(2, -61, 1.0f, em, gam);
  EXPECT_FLOAT_EQ(em, 1.62f);
  EXPECT_FLOAT_EQ(gam, 0.16f);
  hprop(2, 27, 1.0f, em, gam);
  EXPECT_FLOAT_EQ(em, 1.233f);
  EXPECT_NE(stopped([&] { hprop(1, 40, 1.0f, em, gam); }).status, -1);
  EXPECT_NE(slurp("fort.15").find("hprop: wrong input"), std::string::npos);
  int jesant = 7;
  EXPECT_EQ(mbtage(1, 5, 1.9f, jesant), 0);
  EXPECT_EQ(jesant, 7);
  for (int k = 0; k < 50; ++k) {
    const int t = mbtage(1, 7, 1.9f, jesant);
    EXPECT_TRUE(t == 12 || t == 14 || t == 15 || t == 16) << t;
  }
  EXPECT_EQ(jesant, 1);
}

TEST_F(HelpersTest, LevelsAndStatesAreDrawnByTheirBreitWignerWeights) {
  // Lambda family at 2.0 GeV (always a level): shares (2J+1) G / ((m - M)^2 + G^2/4).
  const Bresbk& bb = bresbk;
  const float em = 2.0f;
  std::vector<double> w(11, 0);
  double tot = 0;
  for (int i = 1; i <= 11; ++i) {
    const float g = widr(i, 57, em);
    if (g > 0) {
      const double d = em - bb.embarr(i, 3);
      w[i - 1] = (bb.jspbar(i, 3) + 1) * g / (d * d + 0.25 * g * g);
    }
    tot += w[i - 1];
  }
  for (double& x : w) x /= tot;
  const int n = 20000;
  std::vector<int> obs(11, 0);
  for (int k = 0; k < n; ++k) obs[mbafnd(3, em) - 1]++;
  int ndf = 0;
  const double c = chi2(obs, w, ndf);
  EXPECT_LT(c, chi2_limit(ndf));
  // Excited nucleon states at 1.6 GeV drawn by their own weights.
  std::vector<double> b(10, 0);
  double bt = 0;
  for (int j = 1; j <= 10; ++j) {
    float dcrat = 0, bwig = 0;
    int ires = j;
    bwdist(2, 1, 1.6f, ires, 1, dcrat, bwig);
    b[j - 1] = bwig;
    bt += bwig;
  }
  for (double& x : b) x /= bt;
  std::vector<int> got(10, 0);
  for (int k = 0; k < n; ++k) {
    float dcrat = 0, bwig = 0;
    int ires = 0;
    bwdist(2, -1, 1.6f, ires, 1, dcrat, bwig);
    ASSERT_GE(ires, 1);
    ASSERT_LE(ires, 10);
    got[ires - 1]++;
  }
  const double c2 = chi2(got, b, ndf);
  EXPECT_LT(c2, chi2_limit(ndf));
}

TEST_F(HelpersTest, DiquarkOfAFormedBaryonHoldsTheTwoQuarks) {
  bool both[2] = {false, false};
  for (int k = 0; k < 200; ++k) {
    const int qq = iqqsto(2, 0, 2, 1);
    ASSERT_TRUE(qq == 21 || qq == 12) << qq;
    both[qq == 12] = true;
  }
  EXPECT_TRUE(both[0] && both[1]);
  iounits.ioflag = true;
  const int last = iqqsto(2, 0, 3, 3); // no strange pair in a proton
  EXPECT_TRUE(last == 21 || last == 12 || last == 11);
  EXPECT_EQ(count_with(out(), "-8- iqqsto warning:no qq found"), 1);
}

TEST_F(HelpersTest, StrangePairFactorsAndThresholds) {
  EXPECT_FLOAT_EQ(pssbar(0, 1.0f), 0.2f);
  EXPECT_FLOAT_EQ(pssbar(2, 1.0f), 0.3f);
  EXPECT_NEAR(clphh(2.0f, 0.4f, 0.938f, 0.138f), 1 - std::exp(-1.0f), 1e-6f);
  EXPECT_NEAR(clphh(2.0f, 0.4f, 0.938f, 0.138f), 0.6321f, 1e-4f);
  EXPECT_FLOAT_EQ(clphh(4.0f, 1.5f, 0.938f, 0.138f), 1.0f);
  parmbl.ida(53) = 2;
  EXPECT_FLOAT_EQ(clphh(2.0f, 0.1f, 0.938f, 0.138f), 1.0f);
  EXPECT_NE(stopped([] { clphh(1.0f, 0.1f, 0.938f, 0.138f); }).status, -1);
  EXPECT_NE(slurp("fort.15").find("clphh abort:em1+em2>srt"), std::string::npos);
}

TEST_F(HelpersTest, AntikaonNucleonReferenceCarriesOverWithItsIsospinWeights) {
  const float s = 1.7f, pr = pcmsr(s, 0.494f, 0.938f);
  float sig0 = 10, sig2 = 20;
  hyper(s, pr, 0.494f, 0.938f, sig0, sig2, 14, -2, 2, 0); // K- p
  float c0 = 0, c2 = 0;
  int t = 2, n = 0;
  retcgk(14, -2, t, n, 0, c0);
  t = 2, n = 0;
  retcgk(14, -2, t, n, 2, c2);
  EXPECT_NEAR(sig0, 10 * c0, 1e-4f);
  EXPECT_NEAR(sig2, 20 * c2, 1e-4f);
  EXPECT_NE(stopped([&] { hyper(s, pr, 0.494f, 0.938f, sig0, sig2, 1, 0, 2, 0); }).status, -1);
  EXPECT_NE(slurp("fort.15").find("hyper: unknown ingoing meson"), std::string::npos);
}

TEST_F(HelpersTest, CascadeEntranceChannelsAndTheExcitedPairCut) {
  parmbl.ida(43) = 0; // the coupling of string-package codes may still be missing
  float st = -1, sr = -1, x = -1;
  int inchan = -7;
  casca(2.3f, 0.5f, 1.116f, 0.494f, st, sr, x, inchan, 57, 0, 33, 1);
  EXPECT_EQ(inchan, -7); // excited meson at 2.3 GeV: nothing, no channel
  EXPECT_FLOAT_EQ(st + sr + x, 0.0f);
  casca(2.0f, 0.4f, 1.116f, 0.494f, st, sr, x, inchan, 57, 0, -18, 0);
  EXPECT_EQ(inchan, 6); // Lambda anti-K
  casca(2.4f, 0.4f, 1.318f, 0.958f, st, sr, x, inchan, 46, 0, 25, 0);
  EXPECT_EQ(inchan, 100);
  EXPECT_FLOAT_EQ(sr, 0.0f);
  EXPECT_FLOAT_EQ(x, 0.0f);
  // The Xi(1530) peak: Gamma 0.0095 and bwsum 16 at its pole with pr 0.152.
  resampling.lresamp = false;
  float cg = 0;
  int t2 = 99, n2 = 17;
  retcgk(99, 46, t2, n2, 1, cg);
  ASSERT_FALSE(resampling.lresamp) << "retcgk failed on the Xi(1530) pi channel";
  casca(1.533f, 0.152f, 1.318f, 0.138f, st, sr, x, inchan, 46, 0, 17, 0);
  const float hbarc = prtpar.hc / prtpar.pi2;
  EXPECT_NEAR(x, cg * 0.5f * prtpar.pi * 10 * hbarc * hbarc / (0.152f * 0.152f) * 16, 1e-3f * x);
}

TEST_F(HelpersTest, FormationSetUpByPairClass) {
  const float s = 1.9f;
  struct Out {
    int icollc = -7, mstr = -7, ichd = -99, ichn = -99, ireco = -7, nscod = -7;
    float strrat = -1, vfspin = -1;
  };
  auto set_up = [&](int t1, int n1, float m1, int t2, int n2, float m2) {
    Out o;
    const float pr = pcmsr(s, m1, m2);
    ndstar(s, pr, m1, m2, ictype(t1, t2), t1, n1, t2, n2, o.icollc, o.mstr, o.ichd, o.ichn, o.ireco,
           o.nscod, o.strrat, o.vfspin);
    return o;
  };
  const Out pin = set_up(9, 0, 0.138f, 2, 0, 0.938f);
  EXPECT_EQ(pin.ireco, 0);
  EXPECT_EQ(pin.icollc, 0);
  EXPECT_EQ(pin.ichd, -99);
  EXPECT_NEAR(pin.strrat, 1.0f, 1e-5f);
  const Out rho = set_up(9, 2, 0.77f, 2, 0, 0.938f);
  EXPECT_EQ(rho.icollc, 2);
  EXPECT_FLOAT_EQ(rho.vfspin, 0.333333f);
  EXPECT_EQ(rho.ichn, 3);
  EXPECT_EQ(rho.ichd, 3);
  EXPECT_EQ(set_up(9, 0, 0.138f, 5, -3, 1.6f).ireco, 0); // pion with an excited Delta
  const Out ns5 = set_up(8, 0, 0.138f, 11, -1005, 1.6f);
  EXPECT_EQ(ns5.nscod, 5);
  EXPECT_FLOAT_EQ(ns5.vfspin, 0.3333f);
  EXPECT_EQ(set_up(8, 0, 0.138f, 11, -1010, 1.6f).vfspin, 0.25f);
  const Out kl = set_up(14, 2, 0.494f, 13, 0, 1.116f);
  EXPECT_EQ(kl.mstr, 1);
  EXPECT_EQ(kl.ireco, 1);
  EXPECT_EQ(kl.ichn, 5);
  const float pr = pcmsr(s, 0.494f, 1.116f), ps = pcmsr(s, 0.938f, 0.138f);
  const float ratio = clphh(s, pr, 0.494f, 1.116f) / clphh(s, ps, 0.938f, 0.138f);
  EXPECT_NEAR(kl.strrat, 0.3f * ratio, 1e-5f);
  const Out eta = set_up(12, 0, 0.55f, 2, 0, 0.938f);
  const float peta = pcmsr(s, 0.55f, 0.938f);
  const float str_eta = eta.strrat * clphh(s, ps, 0.938f, 0.138f) / clphh(s, peta, 0.55f, 0.938f);
  EXPECT_NEAR(str_eta, 0.3f * (1 - 0.6422f) * 0.3f + 0.6422f, 2e-4f);
  // A phi carries only the strange-pair weight: pssbar * ssbdif = 0.09 (at 2.5 GeV).
  {
    const float s2 = 2.5f, pphi = pcmsr(s2, 1.02f, 0.938f), p2 = pcmsr(s2, 0.938f, 0.138f);
    int icollc = 0, mstr = 0, ichd = 0, ichn = 0, ireco = 0, nscod = 0;
    float strrat = 0, vfspin = 0;
    ndstar(s2, pphi, 1.02f, 0.938f, ictype(99, 2), 99, 35, 2, 0, icollc, mstr, ichd, ichn, ireco,
           nscod, strrat, vfspin);
    EXPECT_EQ(ireco, 0);
    EXPECT_EQ(ichn, -1);
    const float ratio2 = clphh(s2, pphi, 1.02f, 0.938f) / clphh(s2, p2, 0.938f, 0.138f);
    EXPECT_NEAR(strrat, 0.09f * ratio2, 1e-5f);
  }
  EXPECT_NE(stopped([&] { set_up(14, -2, 0.494f, 13, 0, 1.116f); }).status, -1);
  EXPECT_NE(slurp("fort.15").find("ndstar: wrong icltyp as input"), std::string::npos);
}

TEST_F(HelpersTest, EstimatedCrossSectionsByClass) {
  const float s = 1.95f, pr = pcmsr(s, 0.938f, 0.138f);
  const float base = xsesti(1, s, pr, 1.0f, 1, 0, 0);
  EXPECT_NEAR(xsesti(1, s, pr, 1.0f, 1, 0, 2), 1.7f * base, 1e-4f * base);
  EXPECT_NEAR(xsesti(1, s, pr, 1.0f, 1, 0, 0), 2 * 30 * std::pow(4 / (s * s), 0.5f) * 1.5f, 1e-3f);
  EXPECT_NEAR(xsesti(1, 1.2f, 0.05f, 1, 1, 0, 0),
              2 * 50 * std::pow(pcmsr(1.2f, 0.938f, 0.138f) / 0.05f, 2.0f), 1e-2f);
  for (float e : {1.45f, 1.7f, 2.5f}) EXPECT_LE(xsesti(4, e, 0.01f, 0, 0, 0, 0), 400.0f);
  EXPECT_FLOAT_EQ(xsesti(5, 2.5f, 0.2f, 0, 0, 0, 0), 100.0f);
  EXPECT_FLOAT_EQ(xsesti(5, 2.6f, 0.2f, 0, 0, 0, 0), 25 / (0.2f * 0.2f));
  EXPECT_FLOAT_EQ(xsesti(7, 2.6f, 0.2f, 0, 0, 0, 0), -99.0f);
}

TEST_F(HelpersTest, MesonClassesAndTwoBodySuppression) {
  for (const auto& [kf, cls] : {std::pair{17, 0}, std::pair{27, 1}, std::pair{35, 31},
                                std::pair{217, 3}, std::pair{517, 9}})
    EXPECT_EQ(imspin(kf), cls) << kf;
  int kex = -1, iscons = 7;
  float pr0 = 0, spower = 7;
  EXPECT_EQ(regsup(0, 17, 41, 17, 41, 1, kex, 0.3f, 0.4f, 1.5f, pr0, spower, iscons), 1.0f);
  EXPECT_FLOAT_EQ(spower, 0.0f);
  EXPECT_EQ(iscons, 0);
  // No incoming momentum: the factor is 1, halved in the classes that carry iscons.
  const float r = regsup(2, 17, 41, 17, 41, 1, kex, 0.3f, 0.0f, 1.5f, pr0, spower, iscons);
  EXPECT_FLOAT_EQ(r, iscons == 1 ? 0.5f : 1.0f);
  // The factor falls with the product of the momenta.
  const float lo = regsup(2, 18, 57, 17, 41, 3, kex, 0.3f, 0.3f, 1.5f, pr0, spower, iscons);
  const float hi = regsup(2, 18, 57, 17, 41, 3, kex, 0.9f, 0.9f, 1.5f, pr0, spower, iscons);
  EXPECT_GE(lo, hi);
  EXPECT_LE(lo, 1.0f);
}

// Three times the charge of a quark flavour of the string package (1 u, 2 d, 3 s).
int q3(int f) { return std::abs(f) == 1 ? 2 * (f > 0 ? 1 : -1) : (f > 0 ? -1 : 1); }

TEST_F(HelpersTest, BaryonChoiceFromTheStringFlavours) {
  for (int f = 1; f <= 8; ++f) wghblk.flvwgh(f) = 1;
  bool string_baryon = false, new_in_baryon = false;
  for (int k = 0; k < 400; ++k) {
    int a = 2, b = 1, c = 2, d = 0, kf = 0;
    kfindb(1, a, b, c, d, kf);
    ASSERT_NE(kf, 0);
    // The string's charge (in thirds) is shared out exactly: baryon plus meson (a, -d).
    int f[3], ksp;
    luiflv(kf, f[0], f[1], f[2], ksp);
    EXPECT_EQ(luchge(kf) + q3(a) - q3(d), q3(2) + q3(1) + q3(2)) << kf;
    std::sort(f, f + 3);
    if (c == 1) {
      // The baryon is made of the string's three flavours; the new pair is the meson.
      EXPECT_EQ(f[0], 1);
      EXPECT_EQ(f[1], 2);
      EXPECT_EQ(f[2], 2);
      EXPECT_EQ(a, d);
      string_baryon = true;
    } else {
      EXPECT_TRUE(f[0] == d || f[1] == d || f[2] == d);
      new_in_baryon = true;
    }
    int a2 = 2, b2 = 1, c2 = 2, d2 = 0, kf2 = 0;
    kfindb(2, a2, b2, c2, d2, kf2);
    EXPECT_EQ(c2, 0);
    EXPECT_EQ(a2, 2); // the string's quark goes to the meson
    int a3 = -2, b3 = -1, c3 = -2, d3 = 0, kf3 = 0;
    kfindb(1, a3, b3, c3, d3, kf3);
    EXPECT_LT(kf3, 0);
    EXPECT_LT(a3, 0);
    EXPECT_LT(b3, 0);
    EXPECT_LT(d3, 0);
  }
  EXPECT_TRUE(string_baryon);
  EXPECT_TRUE(new_in_baryon);
  int kb = 41, km = 17, l1 = 0, l2 = 0, fb = 21, fa = 2, f3 = -1, kd = 0;
  float eb = 0.94f, em = 0.14f;
  notsto(1, kb, km, l1, l2, fb, fa, f3, kd, eb, em);
  int o[8] = {};
  float e[2] = {};
  notsto(0, o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], e[0], e[1]);
  EXPECT_EQ(o[0], 41);
  EXPECT_EQ(o[1], 17);
  EXPECT_FLOAT_EQ(e[1], 0.14f);
  EXPECT_NE(stopped([&] {
              notsto(0, o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], e[0], e[1]);
            }).status,
            -1);
  EXPECT_NE(slurp("fort.15").find("notsto-abort"), std::string::npos);
}

struct Break {
  int imany = -1, kfbar = 0, kfmes = 0, kmltba = -1, kmltme = -1, iflb = 0, ifla = 0, ifl3 = 0,
      kdfr = -1;
  float embar = 0, emmes = 0, ptx = 0, pty = 0;
};
Break breakup(int iflfb, int iflfa, int ichobr, int nbfix, int& kswi, int& ida55, float emstr,
              int klbol = 0, int klmol = 0, float emda = 0, float emdb = 0) {
  Break b;
  bresdc(b.imany, iflfb, iflfa, ichobr, nbfix, kswi, 0, ida55, klbol, klmol, emstr, emda, emdb,
         b.kfbar, b.kfmes, b.kmltba, b.kmltme, b.iflb, b.ifla, b.ifl3, b.kdfr, b.embar, b.emmes,
         b.ptx, b.pty);
  return b;
}

TEST_F(HelpersTest, LowMassStringBreaksIntoABaryonAndAMesonConservingEverything) {
  // A diquark of flavours 2, 1 and a quark 2 at 1.6 GeV, isospin 1/2 class.
  const int qstr = q3(2) + q3(1) + q3(2);
  for (int k = 0; k < 300; ++k) {
    int kswi = 1, ida55 = 0;
    const Break b = breakup(21, 2, 2, 0, kswi, ida55, 1.6f);
    ASSERT_FALSE(resampling.lresamp);
    ASSERT_EQ(b.imany, 0);
    EXPECT_GE(b.kfbar, 41);
    EXPECT_LE(b.kfbar, 70);
    EXPECT_EQ(luchge(b.kfbar) + luchge(b.kfmes), qstr);
    const float pt2 = b.ptx * b.ptx + b.pty * b.pty;
    EXPECT_LE(std::sqrt(b.embar * b.embar + pt2) + std::sqrt(b.emmes * b.emmes + pt2), 1.6f);
  }
  // Fixed Sigma(1385) with a pion, also by the exclusion code -5 below 1.55 GeV.
  for (int nbfix : {61, -5}) {
    int kswi = 1, ida55 = 0;
    const Break b = breakup(21, 3, 3, nbfix, kswi, ida55, 1.54f);
    ASSERT_FALSE(resampling.lresamp) << nbfix;
    EXPECT_TRUE(b.kfbar >= 65 && b.kfbar <= 67) << nbfix << " " << b.kfbar;
    EXPECT_TRUE(std::abs(b.kfmes) == 17 || b.kfmes == 23) << b.kfmes;
    EXPECT_EQ(luchge(b.kfbar) + luchge(b.kfmes), 0);
  }
}

TEST_F(HelpersTest, LowMassStringFallbacksAndSwitches) {
  iounits.ioflag = true;
  // The incoming pair heavier than the string switches the suppression off for the caller.
  int kswi = 1, ida55 = 2;
  breakup(21, 2, 2, 0, kswi, ida55, 1.6f, 41, 17, 1.2f, 0.5f);
  EXPECT_EQ(ida55, 0);
  EXPECT_EQ(count_with(out(), "-8- bresdc-warning:imag.prold"), 1);
  // An isospin-0 string with one strange quark at 1.3 GeV has no baryon family beside its
  // lightest meson: the flavour choice gives up and the event is generated again.
  resampling.lresamp = false;
  kswi = 1, ida55 = 0;
  breakup(21, 3, 3, 0, kswi, ida55, 1.3f);
  EXPECT_TRUE(resampling.lresamp);
  EXPECT_EQ(count_with(out(), "kfindb abort: mtry.gt.1000"), 1);
  // At 1.34 GeV only Sigma pi fits, which the diquark-keeping mode cannot make: after its 800
  // tries the free mode takes over and the caller sees kswi = 1.
  resampling.lresamp = false;
  kswi = 2, ida55 = 0;
  const Break b = breakup(21, 3, 3, 0, kswi, ida55, 1.34f);
  EXPECT_FALSE(resampling.lresamp);
  EXPECT_EQ(kswi, 1);
  EXPECT_EQ(count_with(out(), "-8- kswi=2"), 1);
  EXPECT_TRUE(b.kfbar >= 43 && b.kfbar <= 45) << b.kfbar;
  EXPECT_TRUE(std::abs(b.kfmes) == 17 || b.kfmes == 23) << b.kfmes;
  EXPECT_EQ(luchge(b.kfbar) + luchge(b.kfmes), 0);
}

} // namespace
} // namespace voran::test
