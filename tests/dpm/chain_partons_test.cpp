// Flavours of the partons of interacting nucleons and the chain-end partons in the event record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

#include "dpm/event_record.hpp"
#include "dpm/partons.hpp"
#include "numerics/random.hpp"
#include "parton_support.hpp"
#include "records/dtltra.hpp"
#include "records/dtpart.hpp"
#include "records/dtprta.hpp"
#include "records/dtqvza.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {
namespace {

// Three times the charge and the baryon number of a PDG quark or diquark code.
int charge3(int id) {
  auto q = [](int f) { return f % 2 == 0 ? 2 : -1; }; // u c t +2/3, d s b -1/3
  const int a = std::abs(id), sign = id < 0 ? -1 : 1;
  if (a <= 6) return sign * q(a);
  return sign * (q(a / 1000) + q(a / 100 % 10));
}
int baryon3(int id) { return (std::abs(id) <= 6 ? 1 : 2) * (id < 0 ? -1 : 1); }

TEST(DpmChainPartons, ColourSingletTestOfTwoChainEnds) {
  struct Case {
    int id1, id2;
    bool singlet;
  };
  // A diquark is a colour antitriplet: a quark closes with an antiquark or a diquark.
  const Case cases[] = {
      {2, -2, true},       {-1, 3, true},       {2, 1, false},       {-2, -3, false},
      {2, 2103, true},     {1, -2203, false},   {-2, 2203, false},   {-1, -3303, true},
      {2203, 1, true},     {2203, -1, false},   {-2103, 2, false},   {-2103, -3, true},
      {2203, -2103, true}, {-1103, 3303, true}, {2203, 2103, false}, {-2203, -3103, false},
  };
  for (const Case& c : cases) {
    bool l = !c.singlet;
    dt_chkcsy(c.id1, c.id2, l);
    EXPECT_EQ(l, c.singlet) << c.id1 << " " << c.id2;
  }
}

TEST(DpmChainPartons, ValenceFlavoursOfHadronsComeInTheShareOfTheirQuarks) {
  test::reset_partons(97531);
  // (particle index, expected counts of (if1, if2, if3) per 6 draws)
  struct Case {
    int id;
    std::map<std::vector<int>, double> share;
  };
  const Case cases[] = {
      {1, {{{2, 1, 1}, 1.0 / 3}, {{1, 1, 2}, 2.0 / 3}}},       // proton: d or u valence
      {2, {{{-2, -1, -1}, 1.0 / 3}, {{-1, -2, -1}, 2.0 / 3}}}, // antiproton
      {13, {{{1, -2, 0}, 0.5}, {{-2, 1, 0}, 0.5}}},            // pi+
      {7,
       {{{2, -2, 0}, 1.0 / 3},
        {{-2, 2, 0}, 1.0 / 3},
        {{1, -1, 0}, 1.0 / 12},
        {{-1, 1, 0}, 1.0 / 12},
        {{3, -3, 0}, 1.0 / 12},
        {{-3, 3, 0}, 1.0 / 12}}},                                               // photon
      {17, {{{1, 2, 3}, 1.0 / 3}, {{2, 1, 3}, 1.0 / 3}, {{3, 1, 2}, 1.0 / 3}}}, // lambda
      {11, {{{0, 0, 0}, 1.0}}},                                                 // muon
  };
  constexpr int n = 30000;
  for (const Case& c : cases) {
    std::map<std::vector<int>, int> seen;
    for (int k = 0; k < n; ++k) {
      int a = 99, b = 99, d = 99;
      dt_flahad(c.id, a, b, d);
      // The diquark's order is not physical: sort its two flavours.
      if (d != 0 && b > d) std::swap(b, d);
      ++seen[{a, b, d}];
    }
    double chi2 = 0;
    int total = 0;
    for (auto& [key, cnt] : seen) {
      auto it = c.share.find(key);
      ASSERT_NE(it, c.share.end()) << "particle " << c.id << " gave " << key[0] << key[1] << key[2];
      const double e = it->second * n;
      chi2 += (cnt - e) * (cnt - e) / e;
      total += cnt;
    }
    EXPECT_EQ(seen.size(), c.share.size()) << c.id;
    // chi-square with at most 5 degrees of freedom: 20.5 is its 0.1 % point.
    EXPECT_LT(chi2, 20.5) << "particle " << c.id;
    EXPECT_EQ(total, n);
  }
  bool stopped = false;
  test::dpm_printed(
      [] {
        int a, b, c;
        dt_flahad(40, a, b, c);
      },
      &stopped);
  EXPECT_TRUE(stopped);
}

TEST(DpmChainPartons, SeaFlavoursComeInTheRatioOneToOneToTheStrangeSuppression) {
  for (double seasq : {0.0, 0.5, 1.0}) {
    test::reset_partons(2468);
    dtchai.seasq = seasq;
    constexpr int nn = 5000;
    dt_splfla(nn, 1);
    int cnt[4] = {0, 0, 0, 0};
    for (int i = 1; i <= nn; ++i) {
      for (int f : {dtdpmf.ipsq(i), dtdpmf.itsq(i)}) {
        ASSERT_GE(f, 1);
        ASSERT_LE(f, 3);
        ++cnt[f];
      }
      EXPECT_EQ(dtdpmf.ipsaq(i), -dtdpmf.ipsq(i));
      EXPECT_EQ(dtdpmf.itsaq(i), -dtdpmf.itsq(i));
    }
    const double w = 2.0 + seasq, share[4] = {0, 1 / w, 1 / w, seasq / w};
    double chi2 = 0;
    for (int f = 1; f <= 3; ++f) {
      const double e = share[f] * 2 * nn;
      if (e == 0)
        EXPECT_EQ(cnt[f], 0);
      else
        chi2 += (cnt[f] - e) * (cnt[f] - e) / e;
    }
    EXPECT_LT(chi2, 13.8) << seasq; // 0.1 % point of two degrees of freedom
  }
}

// An event up to its chain-end partons: nucleon entries, their copies in the nucleon-nucleon
// c.m. frame (statuses 9 and 10, target nucleons moving backwards), the partons.
class DpmGetptn : public ::testing::Test {
protected:
  void SetUp() override { test::reset_partons(13579); }

  void build(int ijproj, int ip, int ipz, int it, int itz,
             const std::vector<std::pair<int, int>>& coll, double ecm) {
    dt_evtini();
    dtprta.ip = ip;
    dtprta.ipz = ipz;
    dtprta.it = it;
    dtprta.itz = itz;
    dtprta.ijproj = ijproj;
    dtprta.ibproj = ijproj == 1 || ijproj == 8 ? 1 : ijproj == 2 ? -1 : 0;
    dtltra.umo = ecm;
    test::set_collisions(coll);
    std::vector<double> coord(3 * 260, 0.0);
    dt_ininuc(ijproj, ip, ipz, coord.data(), dtglif.jssh.data(), 1);
    dt_ininuc(1, it, itz, coord.data(), dtglif.jtsh.data(), 2);
    // The partons are sampled before the frame change, which then takes only the nucleons
    // that kept a chain pair.
    nn_ = static_cast<int>(coll.size());
    dt_splptn(nn_);
    const int last = dtevt1.nhkk;
    for (int i = 1; i <= last; ++i) {
      const int st = dtevt1.isthkk(i);
      if (st != 11 && st != 12) continue;
      const double m = dtpart.aam(dtevt2.idbam(i)), e = 0.5 * ecm;
      const double pz = std::sqrt(e * e - m * m) * (st == 11 ? 1 : -1);
      dt_evtput(st - 2, dtevt1.idhkk(i), i, 0, 0.0, 0.0, pz, e, 0, 0, 0);
    }
    first_ = dtevt1.nhkk + 1;
  }
  void partons(int& ncsy) {
    int irej = -1;
    dt_getptn(dtprta.ip, nn_, ncsy, irej);
    EXPECT_EQ(irej, 0);
  }

  // Every c.m. nucleon entry is shared exactly among its partons: four-momentum, charge and
  // baryon number; consecutive partons form colour singlets with one projectile and one target
  // end.
  void expect_closed_chains(int ncsy) {
    const int n = dtevt1.nhkk;
    EXPECT_EQ(n - first_ + 1, 4 * ncsy);
    std::map<int, std::vector<double>> p;
    std::map<int, int> q3, b3;
    for (int e = first_; e <= n; ++e) {
      const int st = dtevt1.isthkk(e), mo = dtevt1.jmohkk(1, e);
      ASSERT_TRUE(st == -21 || st == -22 || st == -31 || st == -32) << st;
      ASSERT_EQ(dtevt1.isthkk(mo), st == -21 || st == -31 ? 9 : 10);
      auto& s = p[mo];
      s.resize(4);
      for (int k = 0; k < 4; ++k) s[k] += dtevt1.phkk(k + 1, e);
      q3[mo] += charge3(dtevt1.idhkk(e));
      b3[mo] += baryon3(dtevt1.idhkk(e));
    }
    int cm = 0;
    for (int e = 1; e < first_; ++e) cm += dtevt1.isthkk(e) == 9 || dtevt1.isthkk(e) == 10;
    EXPECT_EQ(static_cast<int>(p.size()), cm) << "every interacting nucleon has partons";
    for (auto& [mo, s] : p) {
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(s[k], dtevt1.phkk(k + 1, mo), 1e-12 * 100);
      const int idx = dtevt2.idbam(mo);
      const int qn = idx == 1 ? 3 : idx == 8 ? 0 : idx == 2 ? -3 : idx == 13 ? 3 : -99;
      const int bn = idx == 1 || idx == 8 ? 3 : idx == 2 ? -3 : 0;
      EXPECT_EQ(q3[mo], qn) << "nucleon entry " << mo;
      EXPECT_EQ(b3[mo], bn) << "nucleon entry " << mo;
    }
    for (int e = first_; e + 1 <= n; e += 2) {
      bool singlet = false;
      dt_chkcsy(dtevt1.idhkk(e), dtevt1.idhkk(e + 1), singlet);
      EXPECT_TRUE(singlet) << dtevt1.idhkk(e) << " " << dtevt1.idhkk(e + 1);
      const int s1 = -dtevt1.isthkk(e) % 10, s2 = -dtevt1.isthkk(e + 1) % 10;
      EXPECT_EQ(s1, 1);
      EXPECT_EQ(s2, 2);
      EXPECT_EQ(dtevt2.idch(e), dtevt2.idch(e + 1));
    }
  }

  int nn_ = 0, first_ = 0;
};

// A proton on lead at 100 GeV per nucleon with four collisions; the check of the chain-end
// partons against their nucleons (position 10) is on.
TEST_F(DpmGetptn, ProtonOnLeadWritesClosedColourSingletChains) {
  dtflg1.lemcck = true;
  const double ecm = std::sqrt(2 * 0.938 * (100.0 + 0.938));
  for (int ev = 0; ev < 50; ++ev) {
    build(1, 1, 1, 208, 82, {{1, 2}, {1, 50}, {1, 97}, {1, 181}}, ecm);
    int ncsy = 0;
    partons(ncsy);
    EXPECT_GE(ncsy, 1);
    EXPECT_EQ(dtevt2.npoint(2), first_);
    expect_closed_chains(ncsy);
    // The first pair is valence-valence: projectile quark, target diquark.
    const int e = first_ + 4 * (ncsy - 1);
    EXPECT_EQ(dtevt2.idch(e), 8);
    EXPECT_EQ(dtevt1.isthkk(e), -21);
    EXPECT_LE(std::abs(dtevt1.idhkk(e)), 6);
    EXPECT_GT(std::abs(dtevt1.idhkk(e + 1)), 6);
  }
}

TEST_F(DpmGetptn, AntiprotonValenceValencePairIsWrittenWithTheTargetEndsSwapped) {
  for (int ev = 0; ev < 20; ++ev) {
    build(2, 1, -1, 1, 1, {{1, 1}}, 20.0);
    int ncsy = 0;
    partons(ncsy);
    ASSERT_EQ(ncsy, 1);
    const int e = first_;
    // P1 valence antiquark, T2 target valence quark, P2 valence antidiquark, T1 target diquark.
    EXPECT_EQ(dtevt1.isthkk(e), -21);
    EXPECT_LT(dtevt1.idhkk(e), 0);
    EXPECT_LE(std::abs(dtevt1.idhkk(e)), 6);
    EXPECT_EQ(dtevt1.isthkk(e + 1), -22);
    EXPECT_GT(dtevt1.idhkk(e + 1), 0);
    EXPECT_LE(dtevt1.idhkk(e + 1), 6);
    EXPECT_LT(dtevt1.idhkk(e + 2), -6);
    EXPECT_GT(dtevt1.idhkk(e + 3), 6);
    EXPECT_NEAR(dtevt1.phkk(4, e + 1), dtdpmx.xtvq(1) * 10.0, 1e-12);
    EXPECT_NEAR(dtevt1.phkk(4, e + 3), dtdpmx.xtvd(1) * 10.0, 1e-12);
    expect_closed_chains(ncsy);
    EXPECT_EQ(dtsta1.icchai(1, 8), 2 * (ev + 1));
  }
}

TEST_F(DpmGetptn, WithdrawnPairsWriteNothingAndMasslessChainsAreReported) {
  build(1, 1, 1, 1, 1, {{1, 1}}, 20.0);
  dtchsy.iskpch(8, 1) = 99;
  int ncsy = -1;
  partons(ncsy);
  EXPECT_EQ(ncsy, 0);
  EXPECT_EQ(dtevt1.nhkk, first_ - 1);
  EXPECT_EQ(dtsta1.icchai(1, 8), 0);
  // A chain of two partons without momentum: a diagnostic above print level 4, and the chains
  // are written all the same.
  dtchsy.iskpch(8, 1) = 0;
  dtdpmx.xpvq(1) = 0;
  dtdpmx.xtvd(1) = 0;
  dtevt1.nevhkk = 7;
  const auto lines = test::dpm_printed([&] { partons(ncsy); });
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(0, 36), " incon. chain mass VV:     7    1 0.");
  EXPECT_EQ(ncsy, 1);
  dtevt1.nhkk = first_ - 1;
  dtqvza.lpri = 4;
  partons(ncsy);
  EXPECT_EQ(dtevt1.nhkk, first_ + 3);
}

// Lead on lead at 100 GeV per nucleon with the check at position 10 on.
TEST_F(DpmGetptn, LeadOnLeadPartonsCloseEveryNucleon) {
  dtflg1.lemcck = true;
  fl64in(777, 888, 0, 0);
  std::map<int, int> kinds;
  for (int irecom : {1, 0}) {
    for (int ev = 0; ev < 4; ++ev) {
      dtchai.irecom = irecom;
      dtsta1 = Dtsta1();
      std::vector<std::pair<int, int>> coll;
      // A central-looking collision list: 900 collisions among 150 nucleons of each side.
      for (int k = 0; k < 900; ++k) {
        const int a = 1 + static_cast<int>(150 * dt_rndm(0.0));
        const int b = 1 + static_cast<int>(150 * dt_rndm(0.0));
        coll.emplace_back(a, b);
      }
      build(1, 208, 82, 208, 82, coll, std::sqrt(2 * 0.938 * (100.0 + 0.938)));
      int ncsy = 0;
      partons(ncsy);
      EXPECT_GT(ncsy, 150);
      EXPECT_LE(ncsy, 900);
      expect_closed_chains(ncsy);
      // Each kind of chain pair with the statuses of its two sides, counted twice per pair.
      std::map<int, int> here;
      for (int e = first_; e <= dtevt1.nhkk; e += 4) {
        const int k = dtevt2.idch(e);
        ++here[k];
        ++kinds[k];
        const bool pval = k >= 6, tval = k == 4 || k == 5 || k == 8;
        EXPECT_EQ(dtevt1.isthkk(e), pval ? -21 : -31) << k;
        EXPECT_EQ(dtevt1.isthkk(e + 2), pval ? -21 : -31) << k;
        EXPECT_EQ(dtevt1.isthkk(e + 1), tval ? -22 : -32) << k;
        EXPECT_EQ(dtevt1.isthkk(e + 3), tval ? -22 : -32) << k;
      }
      for (int k = 1; k <= 8; ++k) EXPECT_EQ(dtsta1.icchai(1, k), 2 * here[k]) << k;
    }
  }
  // All eight kinds occur, the sea-diquark kinds included.
  for (int k = 1; k <= 8; ++k) EXPECT_GT(kinds[k], 0) << "chain-pair kind " << k;
}

} // namespace
} // namespace voran
