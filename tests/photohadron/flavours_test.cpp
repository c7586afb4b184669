// Flavours of the generator's partons: string classification by end flavours, diquark codes,
// sea pairs, valence partons of photons and baryons, reggeon exchange and the flavour left when
// a quark is taken out of a particle.
#include <algorithm>
#include <map>
#include <utility>

#include "partons_support.hpp"

namespace voran::test {
namespace {

using FlavoursTest = PartonsTest;

TEST_F(FlavoursTest, StringTypeAndEndFlavoursFollowFromTheEndPartons) {
  struct Case {
    int id1, id2, type, b1, b2, b3, b4;
  };
  const Case cases[] = {
      {2, -1, 3, 2, -1, 0, 0},        {-3, 1, 3, -3, 1, 0, 0},        {2, 2101, 4, 2, 2, 1, 0},
      {-1, -2203, 4, -1, -2, -2, 0},  {3203, 1, 6, 3, 2, 1, 0},       {-2101, -2, 6, -2, -1, -2, 0},
      {2101, -2203, 5, 2, 1, -2, -2}, {-3303, 1103, 5, -3, -3, 1, 1}, {21, 21, 7, 21, 21, 0, 0},
  };
  for (const Case& c : cases) {
    int t = -1, b1 = -1, b2 = -1, b3 = -1, b4 = -1;
    wkt_id2str(c.id1, c.id2, t, b1, b2, b3, b4);
    EXPECT_EQ(t, c.type) << c.id1 << " " << c.id2;
    EXPECT_EQ(b1, c.b1) << c.id1 << " " << c.id2;
    EXPECT_EQ(b2, c.b2) << c.id1 << " " << c.id2;
    EXPECT_EQ(b3, c.b3) << c.id1 << " " << c.id2;
    EXPECT_EQ(b4, c.b4) << c.id1 << " " << c.id2;
  }
}

TEST_F(FlavoursTest, EndsThatCannotBoundAStringStopTheRun) {
  poinou.lpri = 5;
  // An antidiquark before a quark, two quarks of one sign, two diquarks of one sign, a quark
  // before an antidiquark.
  const std::pair<int, int> bad[] = {{-2101, 3}, {2, 1}, {2101, 2203}, {1, -2101}};
  for (auto [a, b] : bad) {
    bool fatal = false;
    int status = 0;
    const auto out = printed(
        [&] {
          int t = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0;
          wkt_id2str(a, b, t, b1, b2, b3, b4);
        },
        &fatal, &status);
    EXPECT_TRUE(fatal) << a << " " << b;
    EXPECT_NE(status, 0);
    EXPECT_EQ(count_containing(out, "WKT_ID2STR: invalid flavors for string (ID1,ID2)"), 1);
    EXPECT_EQ(count_containing(out, "WKT_ABORT: program execution stopped"), 1);
  }
}

TEST_F(FlavoursTest, DiquarkCodesCarryTheFirstSignAndTheSpinShare) {
  EXPECT_EQ(iwkt_diqu(2, 2), 2203);
  EXPECT_EQ(iwkt_diqu(-1, -1), -1103);
  EXPECT_EQ(iwkt_diqu(-3, 3), -3303);
  // Different quarks: spin 1 (last digit 3) with probability PARMDL(135), in either order.
  for (double ps1 : {0.5, 0.2}) {
    pomdls.parmdl(135) = ps1;
    const int n = 20000;
    int spin1 = 0;
    for (int i = 0; i < n; ++i) {
      const int d = iwkt_diqu(i % 2 ? 1 : 2, i % 2 ? 2 : 1);
      ASSERT_TRUE(d == 2101 || d == 2103) << d;
      spin1 += d == 2103;
      const int s = iwkt_diqu(-3, 2);
      ASSERT_TRUE(s == -3201 || s == -3203) << s;
    }
    EXPECT_NEAR(spin1 / double(n), ps1, 4 * std::sqrt(ps1 * (1 - ps1) / n)) << ps1;
  }
}

TEST_F(FlavoursTest, PhotonValencePairsComeInTheRatioFourOneAndTheStrangeAcceptance) {
  const int ig = add(22, 0, 0, 10, 10);
  std::map<int, long> seen;
  long first_quark = 0;
  const int n = 60000;
  for (int i = 0; i < n; ++i) {
    int f1 = 0, f2 = 0;
    wkt_valfla(ig, f1, f2, 5.0, 5.0);
    ASSERT_EQ(f1, -f2);
    ++seen[std::abs(f1)];
    first_quark += f1 > 0;
  }
  ASSERT_EQ(seen.size(), 3u);
  const double chi2 = chi_square({seen[2], seen[1], seen[3]}, {4.0, 1.0, 0.2});
  EXPECT_LT(chi2, 13.8); // 2 degrees of freedom, 0.1 % tail
  EXPECT_NEAR(first_quark / double(n), 0.5, 4 * std::sqrt(0.25 / n));
}

TEST_F(FlavoursTest, BaryonValenceIsAQuarkAndTheDiquarkOfTheOtherTwo) {
  const int ip = add_moving(2212, 0.938, 10);
  const int ipbar = add_moving(-2212, 0.938, -10);
  const int n = 30000;
  int d_with_uu = 0;
  for (int i = 0; i < n; ++i) {
    int dq = 0, q = 0;
    wkt_valfla(ip, dq, q, 5, 5);
    if (q == 1) {
      ASSERT_EQ(dq, 2203);
      ++d_with_uu;
    } else {
      ASSERT_EQ(q, 2);
      ASSERT_TRUE(dq == 2101 || dq == 2103) << dq;
    }
    int adq = 0, aq = 0;
    wkt_valfla(ipbar, adq, aq, 5, 5);
    ASSERT_TRUE((aq == -1 && adq == -2203) || (aq == -2 && (adq == -2101 || adq == -2103)))
        << adq << " " << aq;
  }
  EXPECT_NEAR(d_with_uu / double(n), 1.0 / 3.0, 4 * std::sqrt(2.0 / 9.0 / n));
}

TEST_F(FlavoursTest, NeutralLightMesonsGiveTheQuarkFirstAndSeaPairsNeverCharmByFixedWeights) {
  for (int pdg : {111, 113, 223}) {
    const int i = add_moving(pdg, 0.5, 3);
    for (int k = 0; k < 200; ++k) {
      int f1 = 0, f2 = 0;
      wkt_valfla(i, f1, f2, 3, 3);
      ASSERT_TRUE(f1 == 1 || f1 == 2) << pdg;
      ASSERT_EQ(f2, -f1);
    }
  }
  // A negative mass forces the fixed weights 0.425 : 0.425 : 0.15 : 0, even with the mass
  // weighting switched on.
  const int ig = add(22, 0, 0, 10, 10);
  std::map<int, long> seen;
  for (int k = 0; k < 40000; ++k) {
    int f1 = 0, f2 = 0;
    wkt_seafla(ig, f1, f2, -1.0);
    ASSERT_EQ(f2, -f1);
    ++seen[std::abs(f1)];
  }
  EXPECT_EQ(seen.count(4), 0u);
  EXPECT_LT(chi_square({seen[1], seen[2], seen[3]}, {0.425, 0.425, 0.15}), 13.8);
}

TEST_F(FlavoursTest, MassWeightedFlavoursFollowTheThresholdIntegrals) {
  // Exactly at the lightest threshold the ordinary branch leaves every weight 0: flavour 1.
  for (int k = 0; k < 20; ++k) {
    int f = 0;
    wkt_flaux(pohdrn.qmass(1), f);
    EXPECT_EQ(f, 1);
  }
  // Below it d and u share evenly; at 2 GeV the weights are the integrals of x exp(-8x) above
  // each quark mass (c at 1.6 GeV included).
  struct Case {
    double m;
  };
  for (const Case c : {Case{0.1}, Case{0.45}, Case{2.0}}) {
    std::vector<double> w(4, 0.0);
    if (c.m < pohdrn.qmass(1)) {
      w[0] = w[1] = 0.5;
    } else {
      for (int i = 1; i <= 4; ++i) {
        const double a = pohdrn.qmass(i), b = pohdrn.bet;
        if (c.m > a)
          w[i - 1] =
              ((b * a + 1) * std::exp(-b * a) - (b * c.m + 1) * std::exp(-b * c.m)) / (b * b);
      }
    }
    std::vector<long> counts(4, 0);
    const int n = 40000;
    for (int k = 0; k < n; ++k) {
      int f = 0;
      wkt_flaux(c.m, f);
      ASSERT_GE(f, 1);
      ASSERT_LE(f, 4);
      ASSERT_GT(w[f - 1], 0.0) << "flavour " << f << " without weight at " << c.m;
      ++counts[f - 1];
    }
    std::vector<long> cs;
    std::vector<double> ws;
    for (int i = 0; i < 4; ++i)
      if (w[i] > 0) cs.push_back(counts[i]), ws.push_back(w[i]);
    // Flavours with an expected count below a few are merged with the last kept one.
    while (ws.size() > 1 && n * ws.back() / (ws[0] + ws[1] + ws.back()) < 5) {
      cs[cs.size() - 2] += cs.back();
      ws[ws.size() - 2] += ws.back();
      cs.pop_back(), ws.pop_back();
    }
    if (ws.size() > 1) EXPECT_LT(chi_square(cs, ws), 16.3) << c.m; // <= 3 d.o.f., 0.1 %
  }
}

TEST_F(FlavoursTest, SeaPairsNeedTheInitialisationAndAValidFlavourCount) {
  const int ig = add(22, 0, 0, 10, 10);
  // An initialisation with a count outside the six quark masses stops and leaves the choice
  // uninitialised, so that a later draw stops too instead of looping without a flavour.
  pohdrn.nfs = 7;
  bool fatal = false;
  printed(
      [&] {
        int f1 = 0, f2 = 0;
        wkt_seafla(-1, f1, f2, 0.0);
      },
      &fatal);
  EXPECT_TRUE(fatal);
  fatal = false;
  printed(
      [&] {
        int f1 = 0, f2 = 0;
        wkt_seafla(ig, f1, f2, -1.0);
      },
      &fatal);
  EXPECT_TRUE(fatal);
  pohdrn.nfs = 0;
  fatal = false;
  printed(
      [&] {
        int f1 = 0, f2 = 0;
        wkt_seafla(-1, f1, f2, 0.0);
      },
      &fatal);
  EXPECT_TRUE(fatal);
  // A mass-weighted draw with a flavour count outside the table of quark masses stops.
  fatal = false;
  printed(
      [&] {
        int f = 0;
        wkt_flaux(3.0, f);
      },
      &fatal);
  EXPECT_TRUE(fatal);
  // An invalid entry stops naming the routine.
  pohdrn.nfs = 4;
  poinou.lpri = 5;
  fatal = false;
  const auto out = printed(
      [&] {
        int f1 = 0, f2 = 0;
        wkt_seafla(0, f1, f2, 1.0);
      },
      &fatal);
  EXPECT_TRUE(fatal);
  EXPECT_EQ(count_containing(out, "WKT_SEAFLA:ERROR:INVALID IPAR"), 1);
  // A valid initialisation restores the drawing.
  int f1 = 0, f2 = 0;
  wkt_seafla(-1, f1, f2, 0.0);
  wkt_seafla(ig, f1, f2, 1.0);
  EXPECT_EQ(f1, -f2);
  EXPECT_NE(f1, 0);
}

TEST_F(FlavoursTest, ReggeonExchangeLeavesTheFlavoursThatDoNotAnnihilate) {
  const int ipi = add_moving(211, 0.1396, 20);
  const int ip = add_moving(2212, 0.938, -20);
  const int ip2 = add_moving(2212, 0.938, -20);
  for (int k = 0; k < 50; ++k) {
    int r1 = 0, r2 = 0, irej = -1;
    wkt_regfla(ipi, ip, r1, r2, irej);
    ASSERT_EQ(irej, 0);
    EXPECT_EQ(r1, 2);
    EXPECT_EQ(r2, 2203);
  }
  // Two protons hold no quark-antiquark pair: rejected, outputs untouched.
  int r1 = 77, r2 = 88, irej = 0;
  wkt_regfla(ip, ip2, r1, r2, irej);
  EXPECT_EQ(irej, 1);
  EXPECT_EQ(r1, 77);
  EXPECT_EQ(r2, 88);
  // The rejection message appears once after all attempts; each failed attempt is traced.
  podebg.ideb(41) = 25;
  poinou.lpri = 5;
  const auto out = printed([&] { wkt_regfla(ip, ip2, r1, r2, irej); });
  EXPECT_EQ(count_containing(out, "WKT_REGFLA: rejection, no reggeon found for"), 1);
  EXPECT_EQ(count_containing(out, "WKT_REGFLA: int.rejection JM1,JM2,ITRY"), 50);
}

TEST_F(FlavoursTest, TakingAQuarkOutOfAParticleLeavesTheRestOfItsContent) {
  const int ik0 = add_moving(311, 0.4977, 5);
  const int ip = add_moving(2212, 0.938, 5);
  const int ipbar = add_moving(-2212, 0.938, 5);
  const int ipi = add_moving(211, 0.1396, 5);
  const int igam = add(22, 0, 0, 5, 5);
  const int ipi0 = add_moving(111, 0.135, 5);
  struct Case {
    int indx, iout, irej;
    std::vector<int> allowed;
  };
  const Case cases[] = {
      {ik0, 1, 0, {-3}},       {ik0, -3, 0, {1}},        {ik0, 2, 1, {}},
      {ip, 1, 0, {2203}},      {ip, 2, 0, {2101, 2103}}, {ip, 3, 1, {}},
      {ip, 2203, 0, {1}},      {ip, 2101, 0, {2}},       {ip, 1103, 1, {}},
      {ipbar, -1, 0, {-2203}}, {ipbar, -2203, 0, {-1}},  {ipbar, 1, 1, {}},
      {ipi, 2, 0, {-1}},       {ipi, -1, 0, {2}},        {ipi, 1, 1, {}},
      {igam, 3, 0, {-3}},      {ipi0, -2, 0, {2}},       {ipi0, 3, 1, {}},
  };
  for (const Case& c : cases) {
    int irem = 12345, irej = -1;
    wkt_parrem(c.indx, c.iout, irem, irej);
    EXPECT_EQ(irej, c.irej) << poevt1.idhep(c.indx) << " " << c.iout;
    if (c.irej == 0) {
      EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), irem), c.allowed.end())
          << poevt1.idhep(c.indx) << " " << c.iout << " -> " << irem;
    }
    // Flavour is conserved: what is taken out and what is left make up the particle's charge.
    if (c.irej == 0 && std::abs(c.iout) < 10 && std::abs(irem) < 10) {
      const auto q3 = [](int f) { return (std::abs(f) % 2 == 0 ? 2 : -1) * (f > 0 ? 1 : -1); };
      EXPECT_EQ(q3(c.iout) + q3(irem), iwkt_chr3(c.indx, 2)) << poevt1.idhep(c.indx);
    }
  }
}

} // namespace
} // namespace voran::test
