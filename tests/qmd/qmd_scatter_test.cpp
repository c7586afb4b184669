// Two-body collisions of the QMD generator: baryon-antibaryon annihilation, string ends in the
// string record, the elastic scattering angle against its density, the inelastic channel list
// and the associated-strangeness channels, the entry of the mass choice, and the string-record
// purge.
#include <algorithm>
#include <cmath>
#include <vector>

#include "oldstring/oldstring.hpp"
#include "qmd/qmd_scatter.hpp"
#include "qmd_support.hpp"
#include "records/lujets.hpp"
#include "records/qmdcoll.hpp"
#include "support/chi2.hpp"

namespace voran::test {
namespace {

class QmdScatterTest : public QmdTest {
protected:
  void SetUp() override {
    QmdTest::SetUp();
    iounits.iou = kQmdOut;
    zero_record(lujets);
    seabk = Seabk();
    sigsum = Sigsum();
    prpsto = Prpsto();
  }
};

// ---- annihilation ------------------------------------------------------------------------------

struct AnnihilationCase {
  const char* name;
  int ityp1, npid1, ityp2, npid2; // antibaryon first
  int ic, ityp, npid;             // expected outcome (ic 0: no annihilation)
};

TEST_F(QmdScatterTest, AnnihilationLeavesOneStringOfTheSurvivingQuarks) {
  parmbl.ida(19) = 0; // no strange-pair suppression
  const AnnihilationCase cases[] = {
      {"antiproton proton", 99, -41, 2, 0, -3, 8, 3},
      {"antiproton neutron", 99, -41, 1, 0, -3, 7, 3},
      {"anti-Lambda proton", 99, -57, 2, 0, -3, 14, 2},
      {"anti-Omega proton (charge 2)", 99, -70, 2, 0, 0, 99, -70},
      {"antineutron Delta++ (charge 2)", 99, -42, 6, 1, 0, 99, -42},
  };
  for (const auto& c : cases) {
    int ic = -3, t1 = c.ityp1, n1 = c.npid1, t2 = c.ityp2, n2 = c.npid2;
    float em1 = 0.938f, em2 = 0.938f;
    antibb(ic, t1, t2, n1, n2, em1, em2, 2.5f);
    EXPECT_EQ(ic, c.ic) << c.name;
    EXPECT_EQ(t1, c.ityp) << c.name;
    EXPECT_EQ(n1, c.npid) << c.name;
    if (c.ic == -3) {
      EXPECT_EQ(t2, -9999) << c.name;
      EXPECT_EQ(em1, 2.5f) << c.name;
      EXPECT_EQ(em2, 0.0f) << c.name;
    } else {
      EXPECT_EQ(t2, c.ityp2) << c.name;
    }
  }
  EXPECT_EQ(count_with(out(), "annihilation is blocked"), 0);
}

TEST_F(QmdScatterTest, AntiOmegaOnNeutronIsBlockedWithAMessage) {
  iounits.ioflag = true;
  int ic = -3, t1 = 99, n1 = -70, t2 = 1, n2 = 0;
  float em1 = 1.672f, em2 = 0.938f;
  antibb(ic, t1, t2, n1, n2, em1, em2, 3.0f);
  EXPECT_EQ(ic, 0);
  EXPECT_EQ(t2, 1);
  EXPECT_EQ(count_with(out(), "-8- antibb: annihilation is blocked for "), 1);
}

TEST_F(QmdScatterTest, StrangePairAnnihilationIsSuppressedFourTimesInFive) {
  parmbl.ida(19) = 2;
  const int n = 4000;
  int dropped = 0;
  for (int k = 0; k < n; ++k) {
    int ic = -3, t1 = 99, n1 = -57, t2 = 13, n2 = 0;
    float em1 = 1.116f, em2 = 1.116f;
    antibb(ic, t1, t2, n1, n2, em1, em2, 3.0f);
    dropped += ic == 0;
  }
  // Binomial with p = 0.8: mean 3200, sigma 25.3.
  EXPECT_NEAR(dropped, 0.8 * n, 4 * std::sqrt(n * 0.8 * 0.2));
}

// ---- strings -----------------------------------------------------------------------------------

TEST_F(QmdScatterTest, StringEndsCarryTheStringMomentumAndMass) {
  // Moving string: p = (0, 0, 4), mass 3 gives L = 1.125 and massless ends.
  int inew = 2, nchain = 0;
  float px = 0, py = 0, pz = 4, emj = 3;
  jetcon(inew, nchain, 0, 0, px, py, pz, emj, 98, 40, 7, 0, 0, 0);
  const Lujets& e = lujets;
  ASSERT_EQ(e.nlund, 2);
  EXPECT_EQ(inew, 0);
  EXPECT_FLOAT_EQ(e.plund(1, 3), 4.5f);
  EXPECT_FLOAT_EQ(e.plund(1, 4), 4.5f);
  EXPECT_FLOAT_EQ(e.plund(2, 3), -0.5f);
  EXPECT_FLOAT_EQ(e.plund(2, 4), 0.5f);
  const float p0 = e.plund(1, 4) + e.plund(2, 4), p3 = e.plund(1, 3) + e.plund(2, 3);
  EXPECT_NEAR(std::sqrt(p0 * p0 - p3 * p3), 3.0f, 1e-5f);
  EXPECT_EQ(e.k(1, 1), 400007);
  EXPECT_EQ(e.k(2, 1), 400000);
  EXPECT_EQ(e.k(2, 2), 3);
  // The same particle again at rest along x: its two entries are rewritten in place.
  inew = 1;
  px = 1, pz = 0;
  jetcon(inew, nchain, 0, 0, px, py, pz, emj, 98, 40, 7, 0, 0, 0);
  EXPECT_EQ(e.nlund, 2);
  EXPECT_EQ(inew, 1);
  EXPECT_FLOAT_EQ(e.plund(1, 1), 1.5f);
  EXPECT_FLOAT_EQ(e.plund(2, 1), -1.5f);
  EXPECT_FLOAT_EQ(e.plund(1, 4), 1.5f);
  EXPECT_FLOAT_EQ(e.plund(2, 4), 1.5f);
  EXPECT_EQ(e.k(2, 2), 2);
}

TEST_F(QmdScatterTest, SeaChainsTakeTheirFractionsOfTheStringEnds) {
  struct Case {
    const char* name;
    float emj, zq, zqbar;
    int chains; // chains made
  } cases[] = {{"chain of 3 GeV", 10, 0.3f, 0.3f, 1},
               {"chain below 0.28 GeV dropped", 10, 0.0005f, 0.0005f, 0},
               {"leading string too light: none", 1.5f, 0.5f, 0.5f, 0}};
  for (const auto& c : cases) {
    zero_record(lujets);
    seabk = Seabk();
    seabk.isea(1) = 1;
    seabk.psea(0, 1) = c.zq;
    seabk.psea(3, 1) = c.zqbar;
    int inew = 2, nchain = 1;
    float px = 0, py = 0, pz = 20, emj = c.emj;
    const float e0 = std::sqrt(pz * pz + emj * emj);
    jetcon(inew, nchain, 0, 0, px, py, pz, emj, 98, 40, 11, 0, 0, 0);
    EXPECT_EQ(nchain, c.chains) << c.name;
    EXPECT_EQ(seabk.kchain, c.chains) << c.name;
    EXPECT_EQ(lujets.nlund, 2 + 2 * c.chains) << c.name;
    EXPECT_EQ(seabk.isea(1) != 0, c.chains == 1) << c.name;
    if (c.chains == 1) {
      // The leading string keeps the rest: 0.7 of each end, mass 7; with the chain it carries
      // the string's four-momentum.
      EXPECT_NEAR(emj, 7.0f, 1e-4f) << c.name;
      const Lujets& e = lujets;
      double sum[4] = {0, 0, 0, 0};
      for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j) sum[j - 1] += e.plund(i, j);
      EXPECT_NEAR(sum[2], 20.0, 1e-3) << c.name;
      EXPECT_NEAR(sum[3], e0, 1e-3) << c.name;
      const float m2 = seabk.psea(0, 1) * seabk.psea(0, 1) - seabk.psea(1, 1) * seabk.psea(1, 1) -
                       seabk.psea(2, 1) * seabk.psea(2, 1) - seabk.psea(3, 1) * seabk.psea(3, 1);
      EXPECT_NEAR(std::sqrt(m2), 3.0f, 1e-3f) << c.name;
      EXPECT_EQ(e.k(3, 2), 40) << c.name;
      EXPECT_EQ(e.k(3, 1) / 100000, 4) << c.name;
    } else {
      EXPECT_EQ(emj, c.emj) << c.name;
    }
  }
}

TEST_F(QmdScatterTest, SeaChainsTurnToSmallAnglesWithTheInverseFifthPowerLaw) {
  // A chain split off a string along z is turned in its own rest frame: s = sin^2 of the angle
  // of its quark end to the axis has the density (s + c)^-5 on [0, 1] with c = 0.1 GeV over the
  // chain mass, so F(s) = (c^-4 - (s + c)^-4) / (c^-4 - (1 + c)^-4) is uniform, and the
  // angle reaches out to 90 degrees: s above 0.9 with the share 1 - F(0.9).  Chains of 3 GeV,
  // 0.4 GeV and 0.29 GeV (just above the lightest chain kept) out of a 10 GeV string.
  struct Case {
    float z; // momentum fraction of each end
    double mass;
  };
  for (const Case& c : {Case{0.3f, 3.0}, Case{0.04f, 0.4}, Case{0.029f, 0.29}}) {
    const double cc = 0.1 / c.mass, c4 = std::pow(cc, -4), d4 = std::pow(1 + cc, -4);
    constexpr int kBins = 20;
    std::vector<double> counts(kBins, 0.0);
    double mass_gap = 0;
    int wide = 0;
    constexpr int kChains = 20000;
    for (int k = 0; k < kChains; ++k) {
      zero_record(lujets);
      seabk = Seabk();
      seabk.isea(1) = 1;
      seabk.psea(0, 1) = c.z;
      seabk.psea(3, 1) = c.z;
      int inew = 2, nchain = 1;
      float px = 0, py = 0, pz = 20, emj = 10;
      jetcon(inew, nchain, 0, 0, px, py, pz, emj, 98, 40, 11, 0, 0, 0);
      ASSERT_EQ(nchain, 1);
      // The chain's two ends (rows 3, 4) seen from the chain's rest frame, boosted along z.
      const Lujets& e = lujets;
      double q[2][4];
      for (int r = 0; r < 2; ++r)
        for (int j = 0; j < 4; ++j) q[r][j] = e.plund(3 + r, j + 1);
      const double E = q[0][3] + q[1][3], P = q[0][2] + q[1][2];
      const double m = std::sqrt(E * E - P * P - std::pow(q[0][0] + q[1][0], 2) -
                                 std::pow(q[0][1] + q[1][1], 2));
      mass_gap = std::max(mass_gap, std::abs(m - c.mass));
      const double g = E / m, gb = P / m;
      const double pzr = g * q[0][2] - gb * q[0][3];
      const double pt2 = q[0][0] * q[0][0] + q[0][1] * q[0][1];
      const double sin2 = pt2 / (pt2 + pzr * pzr);
      const double u = (c4 - std::pow(sin2 + cc, -4)) / (c4 - d4);
      counts[std::clamp(int(u * kBins), 0, kBins - 1)] += 1;
      if (sin2 > 0.9) ++wide;
    }
    const double tail = (std::pow(0.9 + cc, -4) - d4) / (c4 - d4);
    EXPECT_NEAR(wide, kChains * tail, 4 * std::sqrt(kChains * tail) + 1) << c.mass;
    EXPECT_LT(mass_gap, 2e-3 * c.mass) << c.mass;
    EXPECT_LT(chi2(counts, std::vector<double>(kBins, 1.0)), 43.8) << c.mass; // 19 dof, 0.1 %
  }
}

TEST_F(QmdScatterTest, InteractedQuarkCodeFollowsTheValenceQuarks) {
  // A u quark fits a neutral pion; an s quark does not and is replaced by a valence quark,
  // keeping the hundreds of the code.
  int iexpn = 101;
  newcqe(8, 0, iexpn, 0);
  EXPECT_EQ(iexpn, 101);
  for (int k = 0; k < 20; ++k) {
    iexpn = 103;
    newcqe(8, 0, iexpn, 0);
    const int q = iexpn - 100;
    EXPECT_TRUE(q == 1 || q == 2) << iexpn;
  }
}

TEST_F(QmdScatterTest, StringRecordFullStopsTheString) {
  parmbl.ida(43) = 0;
  lujets.nlund = 1998;
  int inew = 0, nchain = 0;
  float px = 0, py = 0, pz = 1, emj = 2;
  jetcon(inew, nchain, 0, 0, px, py, pz, emj, 98, 40, 9, 0, 0, 0);
  EXPECT_TRUE(resampling.lresamp);
  EXPECT_EQ(lujets.nlund, 1998);
}

TEST_F(QmdScatterTest, StringDecisionByTypeAndMass) {
  struct Case {
    int ityp, npid;
    float em;
    bool string;
  };
  const Case cases[] = {{98, 40, 1.0f, true},  {8, 3, 0.2f, true},   {8, 0, 0.2f, false},
                        {14, 1, 1.2f, true},   {14, 1, 1.1f, false}, {13, 0, 1.3f, true},
                        {2, 0, 0.938f, false}, {94, 41, 2.0f, true}, {93, 41, 2.0f, false},
                        {85, 57, 1.5f, false}, {86, 57, 1.6f, true}, {90, 61, 1.9f, true}};
  for (const auto& c : cases)
    EXPECT_EQ(jets(c.ityp, c.npid, c.em, 0), c.string) << c.ityp << " " << c.npid;
}

// ---- elastic angle -----------------------------------------------------------------------------

TEST_F(QmdScatterTest, IsotropicSwitchGivesAUniformCosine) {
  parmbl.ida(37) = 1;
  std::vector<double> counts(20, 0.0), weights(20, 1.0);
  for (int k = 0; k < 20000; ++k) {
    float t1 = 0, c1 = 0;
    angel(40, 1.876f, 2.5f, 0.6f, 500, t1, c1); // an invalid class raises no error here
    ASSERT_GE(c1, -1.0f);
    ASSERT_LE(c1, 1.0f);
    counts[std::min(19, static_cast<int>((c1 + 1) * 10))] += 1;
  }
  EXPECT_LT(chi2(counts, weights), 43.8); // 19 degrees of freedom, 0.1 %
  EXPECT_FALSE(resampling.lresamp);
}

TEST_F(QmdScatterTest, PairAtRestDoesNotScatter) {
  float t1 = 0, c1 = 0;
  angel(40, 1.876f, 1.876f, 0.0f, 1, t1, c1);
  EXPECT_EQ(c1, 1.0f);
}

TEST_F(QmdScatterTest, MomentumTransferFollowsTheExponentialSlope) {
  // Like nucleons (forward hemisphere) and a nucleon-Delta pair (full range), pr = 1 GeV.
  // The nucleon-Delta slope is scaled by sig/40: a small cross section leaves a shallow slope
  // that reaches backward angles.
  struct Case {
    int icltyp;
    float factor, sig;
  } cases[] = {{1, 1.0f, 40.0f}, {4, 2.0f, 4.0f}};
  const float pr = 1.0f, s = 2 * std::sqrt(pr * pr + 0.938f * 0.938f);
  for (const auto& c : cases) {
    const float a = slopet(c.icltyp, pr, s, 1.876f, c.sig);
    const double tmax = 2.0 * c.factor * pr * pr;
    ASSERT_LT(2 * pr * pr * a, 35.0f);
    const int nb = 20;
    std::vector<double> counts(nb, 0.0), weights(nb, 0.0);
    for (int b = 0; b < nb; ++b) {
      const double lo = -tmax + tmax * b / nb, hi = -tmax + tmax * (b + 1) / nb;
      weights[b] = std::exp(a * hi) - std::exp(a * lo);
    }
    float cmin = 1;
    for (int k = 0; k < 40000; ++k) {
      float t1 = 0, c1 = 0;
      angel(c.sig, 1.876f, s, pr, c.icltyp, t1, c1);
      cmin = std::min(cmin, c1);
      const double t = -2.0 * pr * pr * (1.0 - c1);
      counts[std::clamp(static_cast<int>((t + tmax) / tmax * nb), 0, nb - 1)] += 1;
    }
    EXPECT_LT(chi2(counts, weights), 43.8) << c.icltyp;
    if (c.factor == 1)
      EXPECT_GE(cmin, 0.0f);
    else
      EXPECT_LT(cmin, -0.5f);
  }
}

TEST_F(QmdScatterTest, SteepSlopesGiveAnExponentialInTheSquaredSine) {
  // Like nucleons at 4 GeV/c: with 2 p^2 b above 35 the forward peak is drawn in sin^2 theta.
  // For small angles the momentum transfer is t ~ -p^2 sin^2 theta, so exp(b t) makes sin^2
  // theta exponential with mean 1 / (p^2 b).
  const float pr = 4.0f, s = 2 * std::sqrt(pr * pr + 0.938f * 0.938f);
  const float a = slopet(1, pr, s, 1.876f, 40.0f);
  const double ata = 2.0 * pr * pr * a;
  ASSERT_GT(ata, 35.0);
  const double mean = 1 / (double(pr) * pr * a);
  constexpr int kBins = 10;
  std::vector<double> counts(kBins, 0.0), flat(kBins, 1.0);
  for (int k = 0; k < 20000; ++k) {
    float t1 = 0, c1 = 0;
    angel(40.0f, 1.876f, s, pr, 1, t1, c1);
    const double sin2 = 1.0 - double(c1) * c1;
    const double u = 1 - std::exp(-sin2 / mean); // uniform for the exponential law
    counts[std::clamp(int(u * kBins), 0, kBins - 1)] += 1;
  }
  EXPECT_LT(chi2(counts, flat), 27.9); // 9 dof, p = 1e-3
}

// ---- channels ----------------------------------------------------------------------------------

TEST_F(QmdScatterTest, LikeNucleonsBelowThePionThresholdHaveNoChannel) {
  rt::Vec<float, 99> sigin{};
  int icnum = 0, nscop = 0, nonstr = 0;
  const float pr = 0.1f; // s = 1.897 GeV < 2 mN + m_pi + 0.001
  cross2(0, pr, 0.938f, 0.938f, 0, 0, 3, 0, 0, 0, 0, 1, 1, 2, 2, 40, 20, sigin, icnum, nscop,
         nonstr);
  EXPECT_EQ(icnum, 1);
}

TEST_F(QmdScatterTest, NucleonPairsHaveTheirResonanceChannelsAndStrangenessAboveThem) {
  // pp (8 resonance channels) and np (11): at 3 GeV the strangeness channels follow them (closed
  // here, but numbered); above snnlim (4.1 GeV) nothing is appended.
  // The kaon-pair channels come last (pp 3, np 6, both roles of the unlike pair); nscop ends
  // as the number before them, so that the flavour-changing final states find the last
  // associated-production channel.
  struct Case {
    int icltyp, ityp1, ityp2, nres, npair;
  } cases[] = {{3, 2, 2, 8, 3}, {2, 1, 2, 11, 6}};
  for (const auto& c : cases) {
    for (float s : {3.0f, 4.5f}) {
      const float pr = std::sqrt(s * s / 4 - 0.938f * 0.938f);
      rt::Vec<float, 99> sigin{};
      int icnum = 0, nscop = 0, nonstr = 0;
      cross2(s, pr, 0.938f, 0.938f, 0, 0, c.icltyp, 0, 0, 0, 0, 1, 1, c.ityp1, c.ityp2, 40, 10,
             sigin, icnum, nscop, nonstr);
      EXPECT_EQ(nonstr, c.nres) << c.icltyp << " " << s;
      float sum = 0;
      for (int k = 1; k < icnum; ++k) {
        EXPECT_GE(sigin(k), 0.0f) << c.icltyp << " " << k;
        sum += sigin(k);
      }
      if (s < 4.1f) {
        EXPECT_GT(nscop, c.nres) << c.icltyp;
        EXPECT_EQ(nscop, icnum - 1 - c.npair) << c.icltyp;
        EXPECT_GT(icnum, c.nres + 1) << c.icltyp;
        EXPECT_GT(sum, 0.0f) << c.icltyp; // nucleon-Delta excitation is open
      } else {
        EXPECT_EQ(nscop, 0) << c.icltyp;
        EXPECT_EQ(icnum, c.nres + 1) << c.icltyp;
      }
    }
  }
}

// Every channel of a nucleon pair is a cross section: never below 0, whatever the energy.  The
// energies that test it are those where a channel opens or a table changes its interval, where
// rounding decides: each threshold of baryon + hyperon + kaon (as the channels sum the masses),
// the points of the associated-production energy grid and of the common ln(sqrt(s)) grid, each
// reached from pair momenta 60 steps of the last digit below and above it.  One channel
// below 0 stops the collision with "negative cross section in channel ic".
TEST_F(QmdScatterTest, NucleonPairChannelsStayPositiveAtThresholdsAndGridPoints) {
  std::vector<float> energies;
  std::vector<float> baryons, hyperons, kaons;
  const auto mass = [](int ikat, int i, int im) {
    int itp = 0, npd = 0;
    float em = 0;
    getifo(ikat, i, 0, im, itp, npd, em);
    return em;
  };
  baryons = {mass(1, 1, 1), mass(1, 2, 1)};
  for (int im = -2; im <= 2; im += 2) hyperons.push_back(mass(2, 2, im));
  for (int im = -2; im <= 2; im += 2) hyperons.push_back(mass(2, 4, im));
  hyperons.push_back(mass(2, 1, 0));
  hyperons.push_back(mass(2, 3, 0));
  kaons = {mass(3, 1, -1), mass(3, 1, 1), mass(3, 2, 1)};
  for (float b : baryons)
    for (float y : hyperons)
      for (float k : kaons) energies.push_back(b + y + k);
  for (int i = 1; i <= 100; ++i) energies.push_back(2.555f + 0.026f * float(i - 1));
  for (int n = 0; n <= 100; ++n) energies.push_back(std::exp(0.64f + 0.01f * float(n)));
  const float mn = 0.938f;
  struct Pair {
    int icltyp, ityp1, ityp2;
  } pairs[] = {{1, 1, 1}, {2, 1, 2}, {3, 2, 2}};
  int calls = 0, negative = 0;
  for (const Pair& c : pairs)
    for (const float e : energies) {
      if (e < 2.1f || e > 4.1f) continue; // strangeness channels lie from 2.5 GeV to snnlim
      float pr = static_cast<float>(std::sqrt(double(e) * e / 4 - double(mn) * mn));
      for (int k = 0; k < 60; ++k) pr = std::nextafter(pr, 0.0f);
      for (int k = 0; k <= 120; ++k, pr = std::nextafter(pr, 10.0f)) {
        rt::Vec<float, 99> sigin{};
        int icnum = 0, nscop = 0, nonstr = 0;
        cross2(0, pr, mn, mn, 0, 0, c.icltyp, 0, 0, 0, 0, 1, 1, c.ityp1, c.ityp2, 44, 13, sigin,
               icnum, nscop, nonstr);
        ++calls;
        double sum = 0;
        for (int j = 1; j < icnum; ++j) {
          sum += sigin(j);
          if (!(sigin(j) >= 0) && ++negative <= 5)
            ADD_FAILURE() << "class " << c.icltyp << " pr " << pr << " channel " << j << ": "
                          << sigin(j);
        }
        EXPECT_GE(sum, 0.0) << c.icltyp << " " << pr;
      }
    }
  EXPECT_GT(calls, 40000);
  EXPECT_EQ(negative, 0);
}

TEST_F(QmdScatterTest, NucleonDeltaAboveTheTablesIsAllStringExcitation) {
  rt::Vec<float, 99> sigin{};
  int icnum = 0, nscop = 0, nonstr = 0;
  const float mn = 0.938f, md = 1.232f;
  const float pr = 2.3f; // s = sqrt(mn^2+pr^2) + sqrt(md^2+pr^2) = 5.09 GeV < the edge
  const float s = std::sqrt(mn * mn + 2.4f * 2.4f) + std::sqrt(md * md + 2.4f * 2.4f);
  ASSERT_GE(s, 5.1038747f);
  (void)pr;
  cross2(s, 2.4f, mn, md, 0, 1, ictype(2, 5), 0, 0, 0, 0, 1, 1, 2, 5, 40, 15, sigin, icnum, nscop,
         nonstr);
  EXPECT_EQ(sigin(1), 0.0f);
  EXPECT_FLOAT_EQ(sigin(2), 25.0f);
  EXPECT_EQ(icnum, 3);
}

TEST_F(QmdScatterTest, StrangenessChannelsBelowThresholdOnlyTakeNumbers) {
  rt::Vec<float, 99> sigma{};
  int it1 = 0, it2 = 0, it3 = 0, n1 = 0, n2 = 0, n3 = 0;
  float eb = 0, ey = 0, ek = 0, vkkb = -1, arat = 0;
  int ktot = 5;
  sigma(6) = 7; // cleared by the enumeration
  getbb(2.0f, sigma, ktot, 2, 2, 0, 0, 0.938f, 0.938f, it1, it2, it3, n1, n2, n3, eb, ey, ek, 0, 0,
        vkkb, arat);
  EXPECT_GT(ktot, 5);
  EXPECT_LE(ktot, 99);
  for (int k = 1; k <= 99; ++k) EXPECT_EQ(sigma(k), 0.0f) << k;
  EXPECT_EQ(sigsum.vtot, 0.0f);
  EXPECT_EQ(vkkb, 0.0f);
  // Two protons are like hadrons: one exchange ordering, so fewer numbers than proton-neutron.
  int ktotpn = 5;
  getbb(2.0f, sigma, ktotpn, 2, 1, 0, 0, 0.938f, 0.938f, it1, it2, it3, n1, n2, n3, eb, ey, ek, 0,
        0, vkkb, arat);
  EXPECT_GT(ktotpn, ktot);
  // Retrieval of a closed channel returns its identities and leaves the count alone.
  int kret = 5;
  getbb(2.0f, sigma, kret, 2, 2, 0, 0, 0.938f, 0.938f, it1, it2, it3, n1, n2, n3, eb, ey, ek, 1, 6,
        vkkb, arat);
  EXPECT_EQ(kret, 5);
  EXPECT_EQ(sigsum.itpar(6, 1), static_cast<float>(it1));
  EXPECT_EQ(sigsum.empar(6, 1) + sigsum.empar(6, 2) + sigsum.empar(6, 3), eb + ey + ek);
  EXPECT_GT(eb + ey + ek, 2.0f);
}

TEST_F(QmdScatterTest, MassChoiceBelowTheEntryThresholdGivesNoFinalState) {
  int kdiffr = 0, nchain = 0, ityp1 = 2, ityp2 = 2, ltyp1 = 41, ltyp2 = 41, iflvch = 5, idecis = 1,
      npid1 = 0, npid2 = 0, ic = 4;
  float em1 = 0.938f, em2 = 0.938f;
  lmass(kdiffr, 0, 0, 0, 0, nchain, 0, 40, 20, 1.876f, 0.01f, em1, em2, 1.876f, ityp1, ityp2, 0, 0,
        0, 0, 0, 0, 0, 1, 1, ltyp1, ltyp2, iflvch, idecis, npid1, npid2, ic, 0, 0);
  EXPECT_EQ(ic, 0);
  EXPECT_EQ(iflvch, 0);
  EXPECT_EQ(em1, 0.938f);
  EXPECT_EQ(ityp1, 2);
  EXPECT_EQ(npid2, 0);
}

TEST_F(QmdScatterTest, SingleDiffractionExcitesOneSideOnly) {
  // Two protons at 6 GeV on the light-cone road (decaying ground states: no single excitation,
  // no diffraction decision of their own): the diffractive side keeps its ground-state mass.
  parmbl.ida(22) = 0;
  const float srt = 6.0f, mn = 0.938f, epdmin = mn + 0.3f;
  for (int kd : {1, 2}) {
    for (int k = 0; k < 50; ++k) {
      int kdiffr = kd, nchain = 0, ityp1 = 2, ityp2 = 2, ltyp1 = 41, ltyp2 = 41, iflvch = 0,
          idecis = 1, npid1 = 0, npid2 = 0, ic = 2;
      float em1 = mn, em2 = mn;
      const float pr = std::sqrt(srt * srt / 4 - mn * mn);
      lmass(kdiffr, 0, 0, 0, 0, nchain, 0, 40, 10, srt, pr, em1, em2, srt, ityp1, ityp2, 0, -1, -1,
            0, 0, 0, 0, 1, 1, ltyp1, ltyp2, iflvch, idecis, npid1, npid2, ic, 0, 0);
      ASSERT_EQ(ic, 2);
      const float excited = kd == 1 ? em1 : em2, ground = kd == 1 ? em2 : em1;
      if (excited == mn) continue; // the 50-try fallback
      EXPECT_EQ(ground, mn) << kd;
      EXPECT_GE(excited, epdmin - 1e-5f) << kd;
      EXPECT_LT(em1 + em2, srt - 0.001f) << kd;
    }
  }
}

TEST_F(QmdScatterTest, DiffractionSharesFollowTheSingleDiffractiveCrossSections) {
  // Each side is tested once against its single-diffractive share of the inelastic cross
  // section, in random order: with p1 = sigsd1/sigin (hadron 2 excited, icdl 2) and p2
  // (hadron 1 excited, icdl 1), icdl 2 comes with p1 (2 - p2)/2, icdl 1 with p2 (2 - p1)/2 and
  // no diffraction (icdl 3) with (1 - p1)(1 - p2). Nucleon pairs: sigsd = 0.68 ln(0.1 s + 0.6);
  // sigin = 30 mb up to 4 GeV, above it the fitted total minus elastic cross section at the
  // laboratory momentum. A pion (one meson, 2/3 of the quarks) on a nucleon scales the
  // nucleon value by the additive quark model with sigma_el ~ sigma_tot^1.5.
  const double mn = prtpar.emnuc;
  auto nn_inelastic = [&](double srt) {
    if (srt <= 4) return 30.0;
    const double a = (srt * srt - 2 * mn * mn) / (2 * mn), ppr = std::sqrt(a * a - mn * mn);
    const double l = std::log(ppr);
    return (219 * std::pow(ppr, -4.23) + 45.6 + 0.41 * l * l - 3.41 * l) -
           (25.5 * std::pow(ppr, -1.12) + 11.2 + 0.151 * l * l - 1.62 * l);
  };
  struct Case {
    int ityp1, imeso1;
    double srt;
    int istra1 = 0;
  };
  const Case table[] = {{1, 0, 3.5}, {2, 0, 10.0}, {101, 1, 20.0}, {101, 1, 20.0, 1}};
  for (const Case& c : table) {
    // A strange quark costs 0.15 GeV of the energy and lowers the quark-counting total cross
    // section of its hadron by 0.4 of a light quark's share (a kaon: 0.8 of a pion's).
    const double srt = c.srt - 0.15 * c.istra1, strange = 1 - 0.4 * c.istra1 / (3 - c.imeso1);
    const double sdp = 0.68 * std::log(0.1 * srt * srt + 0.6), sin = nn_inelastic(srt);
    double sd1 = sdp, sd2 = sdp;
    if (c.imeso1 == 1) {
      // Total cross sections 2/3 of 40 mb for the pion pair partners, elastic ones as their
      // 1.5th power: sd1 = (2/3) sdp, sd2 = (2/3)^1.5 sdp.
      sd1 = 0.6666 * strange * sdp;
      sd2 = std::pow(0.6666 * strange, 1.5) * sdp;
    }
    const double p1 = sd1 / sin, p2 = sd2 / sin;
    const std::vector<double> expected = {p2 * (2 - p1) / 2, p1 * (2 - p2) / 2,
                                          (1 - p1) * (1 - p2)};
    std::vector<double> seen(3, 0.0);
    const int n = 40000;
    for (int k = 0; k < n; ++k) {
      int icdl = -1;
      djffra(c.ityp1, 0, 1, 0, icdl, c.istra1, 0, c.imeso1, 0, 1, 1, float(c.srt), 0.938f, 0.938f);
      ASSERT_GE(icdl, 1);
      ASSERT_LE(icdl, 3);
      seen[icdl - 1] += 1;
    }
    EXPECT_LT(chi2(seen, expected),
              13.8) // 2 dof, p = 1e-3 << c.ityp1 << " " << c.srt << " " << seen[0] << " "
        << seen[1] << " " << seen[2];
  }
  // No diffraction decision below the thresholds: a non-nucleon pair under 12 GeV, or less
  // than 2.6 GeV left once strange quarks are paid for.
  int icdl = -1;
  djffra(101, 0, 1, 0, icdl, 0, 0, 1, 0, 0, 1, 11.0f, 0.14f, 0.938f);
  EXPECT_EQ(icdl, 0);
  djffra(1, 0, 2, 0, icdl, 1, 0, 0, 0, 1, 1, 2.7f, 0.938f, 0.938f);
  EXPECT_EQ(icdl, 0);
}

TEST_F(QmdScatterTest, DiffractionShareJustAboveTheFittedInelasticCrossSection) {
  // At 4.5 GeV the inelastic nucleon-nucleon cross section is the fitted total minus elastic
  // one (29.7 mb, 1.98 mb of it from the elastic term falling as p^-1.12): a pair goes without
  // single diffraction with probability (1 - p)^2, p = 0.68 ln(0.1 s + 0.6) / sigma_inel.
  const double srt = 4.5, mn = prtpar.emnuc;
  const double a = (srt * srt - 2 * mn * mn) / (2 * mn), ppr = std::sqrt(a * a - mn * mn);
  const double l = std::log(ppr);
  const double sin = (219 * std::pow(ppr, -4.23) + 45.6 + 0.41 * l * l - 3.41 * l) -
                     (25.5 * std::pow(ppr, -1.12) + 11.2 + 0.151 * l * l - 1.62 * l);
  ASSERT_NEAR(sin, 29.7, 0.1);
  const double p = 0.68 * std::log(0.1 * srt * srt + 0.6) / sin, none = (1 - p) * (1 - p);
  const int n = 500000;
  int seen = 0;
  for (int k = 0; k < n; ++k) {
    int icdl = -1;
    djffra(1, 0, 2, 0, icdl, 0, 0, 0, 0, 1, 1, float(srt), 0.938f, 0.938f);
    if (icdl == 3) ++seen;
  }
  EXPECT_NEAR(double(seen) / n, none, 4 * std::sqrt(none * (1 - none) / n));
}

TEST_F(QmdScatterTest, StrangeQuarksRaiseTheDiffractionThreshold) {
  // Each strange quark costs 0.15 GeV of the energy available for diffraction, which needs at
  // least 2.6 GeV: nucleon-like pairs with one or two strange quarks just below and just above.
  struct Case {
    float srt;
    int istra1, istra2;
    bool decided;
  };
  const Case cases[] = {{2.70f, 1, 0, false}, {2.80f, 1, 0, true},  {2.85f, 1, 1, false},
                        {2.95f, 1, 1, true},  {2.55f, 0, 0, false}, {2.65f, 0, 0, true}};
  for (const Case& c : cases) {
    int icdl = -1;
    djffra(1, 0, 2, 0, icdl, c.istra1, c.istra2, 0, 0, 1, 1, c.srt, 0.938f, 0.938f);
    EXPECT_EQ(icdl != 0, c.decided) << c.srt << " " << c.istra1 + c.istra2;
  }
}

TEST_F(QmdScatterTest, SingleExcitationNearThresholdSharesAndMassSpectrum) {
  // Two protons at 3 GeV, both in their ground state that may be excited (kmult 0), with the
  // far side held diffractive so that the light-cone road leaves proton 2 unexcited and no
  // resonance redraw follows. The single-excitation road is taken with probability
  // ((2 m*) / sqrt s)^2, m* = m + 0.3 GeV the lowest excited mass, and excites either proton
  // with equal chance: proton 2 alone is excited in half of those collisions. Its mass M then
  // has the two-body phase-space density dN/dM^2 ~ p*(sqrt s, m, M)^2 between m* and the
  // kinematic limit sqrt s - m - 1 MeV.
  parmbl.ida(22) = 0;
  const double srt = 3.0, mn = 0.938, mstar = mn + prtpar.dltmas;
  const double top = srt - mn - prtpar.ekinmi;
  auto pstar2 = [&](double m2) {
    const double s = srt * srt, m = std::sqrt(m2);
    return (s - (mn + m) * (mn + m)) * (s - (mn - m) * (mn - m)) / (4 * s);
  };
  constexpr int kBins = 10;
  const double lo = mstar * mstar, hi = top * top;
  std::vector<double> counts(kBins, 0.0), weights(kBins, 0.0);
  for (int b = 0; b < kBins; ++b)
    for (int k = 0; k < 200; ++k) // midpoint rule
      weights[b] += pstar2(lo + (hi - lo) * (b + (k + 0.5) / 200) / kBins);
  const int n = 30000;
  int second = 0;
  double mmax = 0;
  const float pr = std::sqrt(float(srt * srt / 4 - mn * mn));
  for (int k = 0; k < n; ++k) {
    int kdiffr = 1, nchain = 0, ityp1 = 1, ityp2 = 1, ltyp1 = 41, ltyp2 = 41, iflvch = 0,
        idecis = 1, npid1 = 0, npid2 = 0, ic = 2;
    float em1 = float(mn), em2 = float(mn);
    lmass(kdiffr, 0, 0, 0, 0, nchain, 0, 40, 10, float(srt), pr, em1, em2, float(srt), ityp1, ityp2,
          0, 0, 0, 0, 0, 0, 0, 1, 1, ltyp1, ltyp2, iflvch, idecis, npid1, npid2, ic, 0, 0);
    ASSERT_EQ(ic, 2);
    ASSERT_FALSE(resampling.lresamp);
    if (em1 != float(mn) || em2 == float(mn)) continue;
    ++second;
    mmax = std::max(mmax, double(em2));
    const double u = (double(em2) * em2 - lo) / (hi - lo);
    ASSERT_GE(u, -1e-5);
    counts[std::clamp(int(u * kBins), 0, kBins - 1)] += 1;
  }
  const double share = 0.5 * std::pow(2 * mstar / srt, 2);
  EXPECT_NEAR(double(second) / n, share, 4 * std::sqrt(share * (1 - share) / n));
  EXPECT_LT(mmax, top + 1e-5);
  EXPECT_LT(chi2(counts, weights), 27.9) << second; // 9 dof, p = 1e-3
}

TEST_F(QmdScatterTest, DiffractiveMassesFollowTheInverseMassSquaredLaw) {
  // Single diffraction of a proton pair at 30 GeV on the light-cone road: the excited side's
  // minus momentum is log-uniform between its smallest and the full value while the other
  // side keeps its ground state, so the excited mass squared M^2 ~ s x_minus has dN/dM^2 ~
  // 1/M^2: equal counts in equal steps of ln M^2 away from the threshold and the kinematic
  // limit (here 2 to 12 GeV).
  parmbl.ida(22) = 0;
  const float srt = 30.0f, mn = 0.938f;
  const float pr = std::sqrt(srt * srt / 4 - mn * mn);
  for (int kd : {1, 2}) {
    constexpr int kBins = 6;
    const double lo = std::log(4.0), hi = std::log(144.0);
    std::vector<double> bins(kBins, 0.0);
    int inside = 0, all = 0;
    double lmin = 1e9, lmax = -1e9;
    for (int k = 0; k < 20000; ++k) {
      int kdiffr = kd, nchain = 0, ityp1 = 1, ityp2 = 1, ltyp1 = 41, ltyp2 = 41, iflvch = 0,
          idecis = 1, npid1 = 0, npid2 = 0, ic = 2;
      float em1 = mn, em2 = mn;
      lmass(kdiffr, 0, 0, 0, 0, nchain, 0, 40, 10, srt, pr, em1, em2, srt, ityp1, ityp2, 0, -1, -1,
            0, 0, 0, 0, 1, 1, ltyp1, ltyp2, iflvch, idecis, npid1, npid2, ic, 0, 0);
      ASSERT_EQ(ic, 2);
      const double m = kd == 1 ? em1 : em2;
      if (m == mn) continue; // the 50-try fallback
      ++all;
      const double l = std::log(m * m);
      lmin = std::min(lmin, l);
      lmax = std::max(lmax, l);
      if (l < lo || l >= hi) continue;
      ++inside;
      bins[std::min(kBins - 1, int((l - lo) / (hi - lo) * kBins))] += 1;
    }
    // The share inside the window is its part of the whole drawn range of ln M^2 (within a
    // few per cent: near the kinematic limit the recoil folds the top of the range back).
    EXPECT_NEAR(double(inside) / all, (hi - lo) / (lmax - lmin), 0.04)
        << kd << " " << lmin << " " << lmax;
    EXPECT_LT(chi2(bins, std::vector<double>(kBins, 1.0)), 20.5) << kd; // 5 dof, p = 1e-3
  }
}

TEST_F(QmdScatterTest, DiffractiveMassFollowsFromLogUniformLightConeMomenta) {
  // Single diffraction of two protons at 5 GeV: the excited side's light-cone momentum u along
  // its own direction is log-uniform between the smallest and largest value of the pair, the
  // other side's momentum along the excited side's direction is log-uniform too, and the
  // diffractive side takes the light-cone momentum it needs to stay a proton out of what the
  // excited side leaves: M^2 = u (sqrt s - m^2 / (sqrt s - u)).  Draws where either side would
  // fall below the proton mass are redrawn, as are masses below m + 0.3 GeV or above the
  // kinematic limit; the density of ln M^2 follows by integrating over u.
  parmbl.ida(22) = 0;
  const double srt = 5.0, m = 0.938, mstar = m + prtpar.dltmas;
  const double top = srt - m - prtpar.ekinmi;
  const double pl = std::sqrt(srt * srt / 4 - m * m), e = srt / 2;
  const double big = e + pl, small = e - pl; // light-cone momenta of each incoming proton
  const double lo = std::log(mstar * mstar), hi = std::log(top * top);
  constexpr int kBins = 12;
  std::vector<double> weights(kBins, 0.0),
      counts[2] = {std::vector<double>(kBins, 0.0), std::vector<double>(kBins, 0.0)};
  const double span = std::log(big / small);
  for (int k = 0; k < 20000; ++k) {
    const double u = small * std::exp(span * (k + 0.5) / 20000); // excited side
    const double v_lo = std::max(std::log(m * m / (srt - u)), std::log(small));
    const double v_hi = srt - m * m / u > 0 ? std::min(std::log(srt - m * m / u), std::log(big))
                                            : -1e30; // other side's momentum kept above m
    const double share = std::max(0.0, v_hi - v_lo) / span;
    const double m2 = u * (srt - m * m / (srt - u));
    const double l = std::log(m2);
    if (l < lo || l >= hi) continue;
    weights[std::min(kBins - 1, int((l - lo) / (hi - lo) * kBins))] += share;
  }
  const float pr = std::sqrt(float(srt * srt / 4 - m * m));
  for (int kd : {1, 2}) {
    for (int k = 0; k < 30000; ++k) {
      int kdiffr = kd, nchain = 0, ityp1 = 1, ityp2 = 1, ltyp1 = 41, ltyp2 = 41, iflvch = 0,
          idecis = 1, npid1 = 0, npid2 = 0, ic = 2;
      float em1 = float(m), em2 = float(m);
      lmass(kdiffr, 0, 0, 0, 0, nchain, 0, 40, 10, float(srt), pr, em1, em2, float(srt), ityp1,
            ityp2, 0, -1, -1, 0, 0, 0, 0, 1, 1, ltyp1, ltyp2, iflvch, idecis, npid1, npid2, ic, 0,
            0);
      ASSERT_EQ(ic, 2);
      const double mx = kd == 1 ? em1 : em2;
      if (mx == float(m)) continue; // the 50-try fallback
      const double l = std::log(mx * mx);
      ASSERT_GE(l, lo - 1e-5) << kd;
      ASSERT_LT(l, hi + 1e-5) << kd;
      counts[kd - 1][std::clamp(int((l - lo) / (hi - lo) * kBins), 0, kBins - 1)] += 1;
    }
    EXPECT_LT(chi2(counts[kd - 1], weights), 32.9) << kd; // 11 dof, p = 5e-4
  }
}

TEST_F(QmdScatterTest, AnnihilationWhenItsShareFillsTheInelasticCrossSection) {
  // The annihilation cross section above the inelastic one: every call annihilates, unless
  // annihilation is switched off (ida(49) = 2), which drops every such collision.
  parmbl.ida(19) = 0;
  for (int ida49 : {3, 2}) {
    parmbl.ida(49) = ida49;
    for (int k = 0; k < 20; ++k) {
      int kdiffr = 0, nchain = 0, ityp1 = 99, ityp2 = 2, ltyp1 = -41, ltyp2 = 41, iflvch = 0,
          idecis = 1, npid1 = -41, npid2 = 0, ic = 2;
      float em1 = 0.938f, em2 = 0.938f;
      lmass(kdiffr, 0, 0, 0, 0, nchain, 2, 1.0f, 0.5f, 2.2f, 0.5f, em1, em2, 2.2f, ityp1, ityp2, 0,
            0, 0, 0, 0, 0, 0, -1, 1, ltyp1, ltyp2, iflvch, idecis, npid1, npid2, ic, 0, 0);
      ASSERT_EQ(ic, ida49 == 2 ? 0 : -3) << ida49;
    }
  }
}

// ---- meson resonances -------------------------------------------------------------------------

TEST_F(QmdScatterTest, PionPairFormsTheRhoOnlyInIsospinOneAboveThreshold) {
  int k1 = 0, k2 = 0;
  float xs = -1, wav = -1;
  const float mpi = 0.138f, mrho = 0.77f, grho = 0.154f;
  // pi+ pi0 at the rho mass: the rho peak 2 (identical-code symmetry) x 1/2 (isospin weight)
  // x 3 (2J+1) x 1.2234311 / p^2 x 4 (Breit-Wigner at the pole), plus the tails of the heavier
  // rho states formed from two pions.
  mesres(0, 0, 2, 2, 2, 0, k1, k2, 1, 0, 0, mrho, xs, wav);
  const float p = std::sqrt(mrho * mrho / 4 - mpi * mpi);
  const float peak = 2 * 0.5f * 3 * 1.2234311f / (p * p) * 4;
  EXPECT_GE(xs, peak * 0.999f);
  EXPECT_LT(xs, peak * 1.1f);
  EXPECT_LT(wav, 0.01f * xs); // the rho's channel is a p wave; only the b1 tail is an s wave
  // Half a width above the pole the energy-dependent width gives about 0.6 of the peak.
  mesres(0, 0, 2, 2, 2, 0, k1, k2, 1, 0, 0, mrho + grho / 2, xs, wav);
  const float p2 = std::sqrt((mrho + grho / 2) * (mrho + grho / 2) / 4 - mpi * mpi);
  EXPECT_GT(xs, 0.4f * peak * p * p / (p2 * p2));
  EXPECT_LT(xs, 0.8f * peak * p * p / (p2 * p2));
  // Two positive pions (isospin 2) form nothing; below the two-pion threshold nothing either.
  mesres(0, 0, 2, 2, 2, 2, k1, k2, 1, 0, 0, mrho, xs, wav);
  EXPECT_EQ(xs, 0.0f);
  mesres(0, 0, 2, 2, 2, 0, k1, k2, 1, 0, 0, 2 * mpi - 0.001f, xs, wav);
  EXPECT_EQ(xs, 0.0f);
  EXPECT_FALSE(resampling.lresamp);
}

TEST_F(QmdScatterTest, PionPairsBelowTheKaonPairThresholdFormResonancesWithoutResampling) {
  // pi+ pi- and pi0 pi0 pairs between 0.4 and 0.95 GeV: the resonances whose channels are all
  // closed there (the f0's kaon pair) add nothing and draw nothing; the pair's formation is kept
  // with the products of a resonance that can decay, and the event goes on.
  struct Case {
    int i31, i32, q;
  } cases[] = {{2, -2, 0}, {0, 0, 0}, {-2, 2, 0}};
  int formed = 0;
  for (const Case& c : cases)
    for (float s = 0.40f; s < 0.95f; s += 0.05f)
      for (int rep = 0; rep < 20; ++rep) {
        int k1 = 0, k2 = 0;
        float xs = -1, wav = -1;
        resampling.lresamp = false;
        mesres(1, 0, 2, c.i31, 2, c.i32, k1, k2, 1, 0, 0, s, xs, wav);
        ASSERT_FALSE(resampling.lresamp) << s;
        EXPECT_GT(xs, 0.0f) << s;
        if (k1 == 0) continue;
        ++formed;
        // Two pions of the pair's charge come back.
        EXPECT_EQ(luchge(k1) + luchge(k2), 3 * c.q) << s << " " << k1 << " " << k2;
      }
  EXPECT_GT(formed, 0);
}

// ---- string record purge -----------------------------------------------------------------------

TEST_F(QmdScatterTest, PurgeRemovesTheGroupsOfOneIdentity) {
  struct Line {
    int k1, k2;
  };
  struct Case {
    const char* name;
    int ident;
    std::vector<Line> lines;
    std::vector<int> kept; // k(.,2) of the lines left, in order
  };
  const Case cases[] = {
      {"group of 5", 5, {{400003, 1}, {400000, 2}, {400005, 3}, {400000, 4}, {0, 5}}, {1, 2, 5}},
      {"no group of 9", 9, {{400003, 1}, {400000, 2}}, {1, 2}},
      {"head after head",
       5,
       {{400005, 1}, {400006, 2}, {400000, 3}, {400007, 4}, {400000, 5}},
       {4, 5}},
      {"few lines, nothing removed", 0, {{400003, 1}, {400000, 2}}, {1, 2}},
  };
  for (const auto& c : cases) {
    zero_record(lujets);
    int n = 0;
    for (const auto& l : c.lines) {
      ++n;
      lujets.k(n, 1) = l.k1;
      lujets.k(n, 2) = l.k2;
      lujets.plund(n, 4) = static_cast<float>(l.k2);
    }
    lujets.nlund = n;
    purglu(c.ident);
    ASSERT_EQ(lujets.nlund, static_cast<int>(c.kept.size())) << c.name;
    for (int i = 1; i <= lujets.nlund; ++i) {
      EXPECT_EQ(lujets.k(i, 2), c.kept[i - 1]) << c.name;
      EXPECT_EQ(lujets.plund(i, 4), static_cast<float>(c.kept[i - 1])) << c.name;
    }
  }
}

} // namespace
} // namespace voran::test
