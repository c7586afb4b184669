// Final states of the QMD generator's nucleon, Delta and N* collisions: channel refusals, the
// channel table of nucleon pairs, the Delta(1232) mass distribution, the isospin rules of
// nucleon-Delta and Delta-Delta pairs, absorption into two nucleons, the branch-class coding
// of excited states, and charge, baryon number and energy in every class and channel.
#include <cmath>
#include <cstdlib>

#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_scatter.hpp"
#include "qmd_channels_support.hpp"
#include "records/potblk.hpp"
#include "records/qmdxs.hpp"

namespace voran::test {
namespace {

using CmassTest = ChannelTest;

// Charge of a QMD baryon type.
int charge(int t) {
  switch (t) {
  case 1: return 0;
  case 2: return 1;
  case 3:
  case 4:
  case 5:
  case 6: return t - 4;
  case 10: return 0;
  case 11: return 1;
  default: return 99;
  }
}
bool baryon(int t) { return (t >= 1 && t <= 6) || t == 10 || t == 11; }

struct Pair {
  int t1, t2, n1, n2, ic;
  float m1, m2;
};
Pair run(int t1, int t2, int ic, float srt, int iqcnvt = 0, float m1 = 0, float m2 = 0, int n1 = 0,
         int n2 = 0) {
  Pair p{t1, t2, n1, n2, ic, m1, m2};
  auto mass = [](int t) { return t <= 2 ? prtpar.emnuc : (t <= 6 ? prtpar.emdelt : 1.44f); };
  if (p.m1 == 0) p.m1 = mass(t1);
  if (p.m2 == 0) p.m2 = mass(t2);
  if (n1 == 0 && t1 >= 3 && t1 <= 6) p.n1 = 1;
  if (n2 == 0 && t2 >= 3 && t2 <= 6) p.n2 = 1;
  if (t1 >= 10) p.n1 = -1001;
  if (t2 >= 10) p.n2 = -1001;
  const float pr = srt > p.m1 + p.m2 ? pcmsr(srt, p.m1, p.m2) : 0.1f;
  cmass(srt, pr, p.m1, p.m2, p.t1, p.t2, iqcnvt, ictype(t1, t2), p.n1, p.n2, p.ic);
  return p;
}

TEST_F(CmassTest, EnergiesAboveTheTablesRefuseEveryChannel) {
  for (const auto& [t1, t2, ic] :
       {std::tuple{2, 2, 2}, std::tuple{2, 4, 3}, std::tuple{5, 3, 1}, std::tuple{2, 11, 1}}) {
    const Pair p = run(t1, t2, ic, 5.104f);
    EXPECT_EQ(p.ic, 0);
    EXPECT_EQ(p.t1, t1);
    EXPECT_EQ(p.t2, t2);
  }
}

TEST_F(CmassTest, ProtonPairsBelowTheExcitationSlopeMakeOnlyDelta1232) {
  // ln 2.3 lies on a zero of the slope table: the Delta++ n channel never makes a Delta*.
  int dfirst = 0;
  const int n = 2000;
  for (int k = 0; k < n; ++k) {
    const Pair p = run(2, 2, 2, 2.3f);
    ASSERT_EQ(p.ic, 2);
    const bool d1 = p.t1 == 6;
    dfirst += d1;
    EXPECT_EQ(d1 ? p.t2 : p.t1, 1);
    EXPECT_EQ(d1 ? p.n1 : p.n2, 1);
    EXPECT_EQ(d1 ? p.n2 : p.n1, 0);
    const float md = d1 ? p.m1 : p.m2;
    EXPECT_GT(md, prtpar.emnuc + prtpar.empion);
    EXPECT_LE(md, 2.3f - prtpar.emnuc - prtpar.ekinmi);
  }
  expect_binomial(dfirst, n, 0.5);
}

TEST_F(CmassTest, Delta1232MassFollowsItsWidthTimesTheEnergyWeight) {
  // pp -> p Delta+ at 2.5 GeV: density w(m) dsdm(21, bin(m)) between threshold and emmax.
  const Prtpar& pp = prtpar;
  const float srt = 2.5f, lo = pp.emnuc + pp.empion + 0.0035f;
  const float hi = srt - pp.emnuc - pp.ekinmi;
  const int nb = 16, n = 30000;
  auto density = [&](double m) {
    const double p = pcmsr(float(m), pp.emnuc, pp.empion);
    const double g = 29 * p * p * p / (1 + 40 * p * p);
    const double w = g / (0.25 * g * g + (m - pp.emdelt) * (m - pp.emdelt));
    const double den = std::fmin(srt - pp.emnuc, 2.0) - pp.emnuc - pp.empion;
    int b = int((m - pp.emnuc - pp.empion) * 20 / den) + 1;
    b = b < 1 ? 1 : (b > 20 ? 20 : b);
    return w * nnndbk.dsdm(21, b);
  };
  std::vector<double> prob(nb, 0);
  double tot = 0;
  for (int b = 0; b < nb; ++b) {
    const int steps = 400;
    for (int s = 0; s < steps; ++s) {
      const double m = lo + (hi - lo) * (b + (s + 0.5) / steps) / nb;
      prob[b] += density(m);
    }
    tot += prob[b];
  }
  for (double& q : prob) q /= tot;
  std::vector<int> obs(nb, 0);
  for (int k = 0; k < n; ++k) {
    const Pair p = run(2, 2, 1, srt);
    ASSERT_EQ(p.ic, 1);
    const float m = p.t1 == 5 ? p.m1 : p.m2;
    ASSERT_EQ(p.t1 == 5 ? p.n1 : p.n2, 1) << "a Delta* at a zero of the slope table";
    int b = int((m - lo) / (hi - lo) * nb);
    obs[b < 0 ? 0 : (b >= nb ? nb - 1 : b)]++;
  }
  int ndf = 0;
  {
    const double c2 = chi2(obs, prob, ndf);
    EXPECT_LT(c2, chi2_limit(ndf));
  }
}

TEST_F(CmassTest, NucleonDeltaIntoTwoDeltasSurvivesWithTheDeltaDeltaFactor) {
  const int n = 4000;
  int kept = 0;
  for (int k = 0; k < n; ++k) {
    const Pair p = run(2, 4, 5, 2.8f);
    if (p.ic == 0) continue;
    ++kept;
    EXPECT_EQ(charge(p.t1) + charge(p.t2), 1);
    EXPECT_TRUE(p.t1 >= 3 && p.t1 <= 6 && p.t2 >= 3 && p.t2 <= 6);
    EXPECT_EQ(p.n1, 1);
    EXPECT_EQ(p.n2, 1);
  }
  expect_binomial(kept, n, 0.25);
}

TEST_F(CmassTest, ProjectionTwoPairsHaveNoIsospinOneChannel) {
  iounits.ioflag = true;
  for (const auto& [tn, td] : {std::pair{2, 6}, std::pair{1, 3}}) {
    for (int ic : {3, 5}) {
      parmbl.da(12) = 1; // no survival draw
      const Pair p = run(tn, td, ic, 2.9f);
      EXPECT_EQ(p.ic, 0) << tn << " " << td << " " << ic;
    }
    // Total isospin 2 carries them.
    const Pair q = run(tn, td, 4, 2.9f);
    EXPECT_EQ(q.ic, 4);
    EXPECT_EQ(charge(q.t1) + charge(q.t2), charge(tn) + charge(td));
  }
  EXPECT_GE(count_with(out(), "-8- dn==> closed in cmass ????? itag=-1"), 4);
  // Delta++ Delta++ cannot become a nucleon and a Delta in either total isospin.
  EXPECT_EQ(run(6, 6, 3, 3.5f).ic, 0);
  EXPECT_EQ(run(6, 6, 4, 3.5f).ic, 0);
}

TEST_F(CmassTest, ChargeExchangeSwapsTheSlotsOfNucleonAndDelta) {
  for (int k = 0; k < 200; ++k) {
    const Pair p = run(2, 4, 4, 2.6f); // p in slot 1, Delta0 in slot 2
    ASSERT_EQ(p.ic, 4);
    EXPECT_TRUE(p.t1 >= 3 && p.t1 <= 6); // the new Delta in the old nucleon's slot
    EXPECT_EQ(p.n1, 1);
    EXPECT_LE(p.t2, 2);
    EXPECT_EQ(p.n2, 0);
    EXPECT_FLOAT_EQ(p.m2, prtpar.emnuc);
    EXPECT_EQ(charge(p.t1) + charge(p.t2), 1);
  }
}

TEST_F(CmassTest, DeltaPairToNucleonDeltaKeepsTheMassOfTheDeltaSlot) {
  int nfirst = 0;
  for (int k = 0; k < 400; ++k) {
    const Pair p = run(5, 3, 3, 3.0f, 0, 1.20f, 1.25f);
    ASSERT_EQ(p.ic, 3);
    const bool n1 = p.t1 <= 2;
    nfirst += n1;
    EXPECT_FLOAT_EQ(n1 ? p.m1 : p.m2, prtpar.emnuc);
    EXPECT_FLOAT_EQ(n1 ? p.m2 : p.m1, n1 ? 1.25f : 1.20f);
    EXPECT_EQ(charge(p.t1) + charge(p.t2), 0);
  }
  expect_binomial(nfirst, 400, 0.5);
  // No room for the kept mass: a new Delta(1232) mass below srt - emnuc - ekinmi.
  for (int k = 0; k < 100; ++k) {
    const Pair p = run(5, 3, 4, 2.2f, 0, 1.3f, 1.3f);
    ASSERT_EQ(p.ic, 4);
    const float md = p.t1 <= 2 ? p.m2 : p.m1;
    EXPECT_LE(md, 2.2f - prtpar.emnuc - prtpar.ekinmi);
  }
}

TEST_F(CmassTest, AbsorptionGivesTwoNucleonsOfThePairCharge) {
  int pfirst = 0;
  for (int k = 0; k < 400; ++k) {
    const Pair p = run(2, 4, 1, 2.4f); // p Delta0 -> n p
    EXPECT_EQ(p.t1 + p.t2, 3);
    pfirst += p.t1 == 2;
    EXPECT_EQ(p.n1, 0);
    EXPECT_FLOAT_EQ(p.m1, prtpar.emnuc);
  }
  expect_binomial(pfirst, 400, 0.5);
  const Pair q = run(11, 2, 2, 2.6f); // N*+ p -> p p
  EXPECT_EQ(q.t1, 2);
  EXPECT_EQ(q.t2, 2);
  const Pair r = run(10, 1, 1, 2.6f); // N*0 n -> n n
  EXPECT_EQ(r.t1, 1);
  EXPECT_EQ(r.t2, 1);
}

TEST_F(CmassTest, ChannelsOutsideTheListStopTheRun) {
  EXPECT_NE(stopped([] { run(1, 3, 1, 2.5f); }).status, -1); // n Delta- into two nucleons
  EXPECT_NE(slurp("fort.15").find("cmass -- 4"), std::string::npos);
  EXPECT_NE(stopped([] { run(2, 2, 9, 2.5f); }).status, -1);
  EXPECT_NE(slurp("fort.15").find("error in cmass 2 invalid channel"), std::string::npos);
  // For n n and n p the event is generated again instead.
  const Pair p = run(1, 2, 10, 2.5f);
  EXPECT_TRUE(resampling.lresamp);
  EXPECT_NE(p.ic, 0);
}

TEST_F(CmassTest, BranchClassIsCodedUnlessConversionIsSet) {
  // The same draws give -(1000 b + k) and -k.
  std::vector<int> coded, plain;
  for (int iq = 0; iq <= 1; ++iq) {
    fl64in(4711, 12345, 0, 0);
    for (int k = 0; k < 200; ++k) {
      const Pair p = run(1, 1, 3, 3.2f, iq);
      ASSERT_EQ(p.ic, 3);
      const int s = p.t1 == 10 ? p.n1 : p.n2;
      (iq == 0 ? coded : plain).push_back(s);
    }
  }
  for (size_t i = 0; i < coded.size(); ++i) {
    const int b = -coded[i] / 1000, k = -coded[i] % 1000;
    EXPECT_TRUE(b == 1 || b == 2 || b == 4) << coded[i];
    EXPECT_GE(k, 1);
    EXPECT_LE(k, 10);
    EXPECT_EQ(plain[i], -k);
  }
}

TEST_F(CmassTest, NucleonPairsShareTheirDeltaPairsByIsospin) {
  // N N -> Delta Delta through the channels of cross2 and their final states: the charge
  // states of the Delta pair share the channel cross sections by the squared Clebsch-Gordan
  // coefficients of two isospins 3/2 into the pair's isospin. pp and nn are pure isospin 1:
  // Delta++ Delta0 (or Delta- Delta+) 3/10 + 3/10, Delta+ Delta+ (or Delta0 Delta0) 4/10.
  // np is half isospin 1 (sigma1, the pp value), half isospin 0 (sigma0): Delta++ Delta-
  // takes 9/10 of the first half and 1/2 of the second, Delta+ Delta0 the rest.
  // The shipped Delta-pair tables are closed (zero); the fixture opens them with flat values
  // of the two isospin cross sections.
  const Sigmsx saved = sigmsx;
  for (int i = 1; i <= 100; ++i) {
    sigmsx.sigcom(1000 + i) = 4.0f; // sigma1, pp -> Delta Delta
    sigmsx.sigcom(1100 + i) = 1.5f; // sigma0
  }
  auto delta_pairs = [](int t1, int t2, float srt, float& mixed, float& total) {
    const float mn = prtpar.emnuc, pr = pcmsr(srt, mn, mn);
    rt::Vec<float, 99> sigin{};
    int icnum = 0, nscop = 0, nonstr = 0;
    cross2(srt, pr, mn, mn, 0, 0, ictype(t1, t2), 0, 0, 0, 0, 1, 1, t1, t2, 40, 10, sigin, icnum,
           nscop, nonstr);
    mixed = total = 0;
    const int n = 400;
    for (int k = 1; k <= nonstr; ++k) {
      if (!(sigin(k) > 0)) continue;
      int dd = 0, dd_mixed = 0;
      for (int r = 0; r < n; ++r) {
        const Pair p = run(t1, t2, k, srt);
        if (p.ic == 0 || p.t1 < 3 || p.t1 > 6 || p.t2 < 3 || p.t2 > 6) continue;
        EXPECT_EQ(charge(p.t1) + charge(p.t2), charge(t1) + charge(t2));
        ++dd;
        // Delta++ or Delta- in the pair: the charge states 3/2 and -1/2 (or -3/2 and 1/2).
        dd_mixed += p.t1 == 6 || p.t2 == 6 || p.t1 == 3 || p.t2 == 3;
      }
      if (dd == 0) continue;
      // A channel that makes Delta pairs makes them in each try it keeps.
      total += sigin(k);
      mixed += sigin(k) * float(dd_mixed) / float(dd);
    }
  };
  for (float srt : {2.7f, 3.2f, 3.8f}) {
    float pp_mixed = 0, pp_total = 0, nn_mixed = 0, nn_total = 0, np_mixed = 0, np_total = 0;
    delta_pairs(2, 2, srt, pp_mixed, pp_total);
    delta_pairs(1, 1, srt, nn_mixed, nn_total);
    delta_pairs(1, 2, srt, np_mixed, np_total);
    ASSERT_GT(pp_total, 0.0f) << srt;
    EXPECT_NEAR(pp_mixed / pp_total, 0.6f, 1e-4f) << srt;
    EXPECT_NEAR(nn_mixed / nn_total, 0.6f, 1e-4f) << srt;
    EXPECT_NEAR(nn_total, pp_total, 1e-4f * pp_total) << srt;
    // sigma0 from the np total: np = sigma1 / 2 + sigma0 / 2.
    const float sigma1 = pp_total, sigma0 = 2 * np_total - sigma1;
    ASSERT_GE(sigma0, 0.0f) << srt;
    EXPECT_NEAR(sigma1, 4.0f, 1e-4f) << srt;
    EXPECT_NEAR(sigma0, 1.5f, 1e-4f) << srt;
    EXPECT_NEAR(np_mixed, 0.45f * sigma1 + 0.25f * sigma0, 1e-4f * np_total) << srt;
  }
  sigmsx = saved;
}

TEST_F(CmassTest, EveryChannelKeepsChargeBaryonNumberAndEnergy) {
  struct Cls {
    int t1, t2, ics;
  };
  const Cls classes[] = {{1, 1, 8}, {1, 2, 9}, {2, 2, 8}, {2, 3, 6},  {1, 4, 6},  {2, 4, 6},
                         {1, 5, 6}, {2, 5, 6}, {1, 6, 6}, {4, 4, 4},  {5, 3, 4},  {5, 4, 4},
                         {5, 5, 4}, {6, 3, 4}, {6, 4, 4}, {10, 1, 1}, {11, 2, 2}, {11, 10, 1}};
  parmbl.da(12) = 1;
  int made = 0;
  for (float srt : {2.4f, 3.1f, 4.2f, 5.0f}) {
    for (const Cls& c : classes) {
      for (int ic = 1; ic <= c.ics; ++ic) {
        const int q0 = charge(c.t1) + charge(c.t2);
        if (ic < 3 && c.t1 <= 6 && c.t2 <= 6 && (q0 < 0 || q0 > 2)) continue; // no N N state
        for (int rep = 0; rep < 30; ++rep) {
          resampling.lresamp = false;
          const Pair p = run(c.t1, c.t2, ic, srt);
          if (resampling.lresamp || p.ic == 0) continue;
          ++made;
          ASSERT_EQ(charge(p.t1) + charge(p.t2), q0) << c.t1 << " " << c.t2 << " " << ic;
          ASSERT_TRUE(baryon(p.t1) && baryon(p.t2));
          ASSERT_LE(p.m1 + p.m2, srt) << c.t1 << " " << c.t2 << " " << ic << " " << srt;
          ASSERT_GT(p.m1, 0.9f);
          ASSERT_GT(p.m2, 0.9f);
        }
      }
    }
  }
  EXPECT_GT(made, 2000);
}

} // namespace
} // namespace voran::test
