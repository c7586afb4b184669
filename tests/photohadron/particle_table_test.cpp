// The generator's particle table: code conversions through the hash table, the telling rows,
// charges, names, masses, lightest hadrons, thresholds and the decay table.
#include <cmath>
#include <set>

#include "photohadron_support.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran::test {
namespace {

using PhotohadronParticleTableTest = PhotohadronTest;

TEST_F(PhotohadronParticleTableTest, CodesConvertBothWaysWithTheirSigns) {
  EXPECT_EQ(iwkt_pdg2id(2212), 147);
  EXPECT_EQ(iwkt_pdg2id(-2212), -147);
  EXPECT_EQ(iwkt_id2pdg(-147), -2212);
  EXPECT_EQ(iwkt_id2pdg(261), 0);
  EXPECT_EQ(iwkt_id2pdg(0), 0);
  EXPECT_EQ(iwkt_pdg2id(100000), 0);
  EXPECT_EQ(iwkt_pdg2id(0), 0);
  EXPECT_EQ(iwkt_pdg2id(4412), 0);
  EXPECT_EQ(iwkt_pdg2id(1154), 0); // a multiple of 577: start slot 0, not in the table
  for (int i = 1; i <= 260; ++i) {
    EXPECT_EQ(iwkt_pdg2id(iwkt_id2pdg(i)), i) << i;
    EXPECT_EQ(iwkt_pdg2id(-iwkt_id2pdg(i)), -i) << i;
  }
  EXPECT_EQ(popar1.id_list(481), 147); // 2212 mod 577
  // Parton codes: 0 the gluon, 7..12 the quarks 1..6.
  EXPECT_EQ(iwkt_cnv1(0), 21);
  EXPECT_EQ(iwkt_cnv1(-9), -3);
  EXPECT_EQ(iwkt_cnv1(12), 6);
  EXPECT_EQ(iwkt_cnv1(21), 21);
  EXPECT_EQ(iwkt_cnv1(13), 13);
}

TEST_F(PhotohadronParticleTableTest,
       HashTablePlacesTwentyNineCodesBeyondTheirStartAtMostSixStepsAway) {
  int beyond = 0, worst = 0;
  for (int i = 1; i <= 260; ++i) {
    const int code = popar1.id_pdg_list(i);
    int s = code <= 577 ? code : code % 577, steps = 0;
    while (popar1.id_list(s) != i) {
      s += 5;
      if (s > 577) s %= 577;
      ASSERT_LT(++steps, 577) << code;
    }
    beyond += steps > 0;
    worst = std::max(worst, steps);
  }
  EXPECT_EQ(beyond, 29);
  EXPECT_LE(worst, 6);
}

TEST_F(PhotohadronParticleTableTest, HashBuilderStepsByFiveAndWrapsAboveTheLastSlot) {
  poinou.lpri = 5;
  const int codes[4] = {575, 1152, 0, 575};
  int list[577];
  auto out = printed([&] { wkt_cpcini(4, codes, list); });
  EXPECT_EQ(list[575 - 1], 1);
  EXPECT_EQ(list[3 - 1], 2); // 1152 starts at 575, taken: 580 wraps to 3
  EXPECT_EQ(list[8 - 1], 4); // the double code goes on to the next free slot
  EXPECT_EQ(count_containing(out, "wkt_cpcini: invalid particle ID"), 1);
  EXPECT_EQ(count_containing(out, "wkt_cpcini: double particle ID"), 1);
}

TEST_F(PhotohadronParticleTableTest, TellingRowsKeepTheirFixedMassesAndWidths) {
  struct Row {
    int idx;
    double mass, width;
  };
  // Rows 1 to 22 get the fragmentation package's masses at initialisation: widths only.
  const Row rows[] = {{32, 80.41, 2.06},  {33, 91.187, 2.49}, {34, 0.000511, 0.0},
                      {35, 0.10566, -1},  {36, 1.7771, -1},   {40, 0.13957, 2.5284e-17},
                      {41, 0.13498, -1},  {84, 0.49368, -1},  {85, 0.49767, 0.0},
                      {86, 0.49767, -1},  {87, 0.49767, -1},  {147, 0.93827, 0.0},
                      {148, 0.93957, -1}, {23, 0.0, 0.0},     {31, 0.0, 0.0}};
  for (const Row& r : rows) {
    EXPECT_EQ(popar2.xm_list(r.idx), static_cast<double>(static_cast<float>(r.mass))) << r.idx;
    if (r.width >= 0) {
      EXPECT_EQ(popar2.gam_list(r.idx), static_cast<double>(static_cast<float>(r.width))) << r.idx;
    }
  }
  for (int i = 1; i <= 15; ++i) EXPECT_EQ(popar2.gam_list(i), static_cast<double>(0.8f)) << i;
  for (int i :
       {16, 22, 37, 39, 47, 49, 54, 55, 59, 60, 119, 122, 123, 136, 138, 140, 142, 254, 256})
    EXPECT_EQ(popar2.gam_list(i), 0.0) << i;
  // Quark and diquark masses come from the fragmentation package.
  EXPECT_EQ(popar2.xm_list(3), pymass(3));
  EXPECT_EQ(popar2.xm_list(8), pymass(2101));
  EXPECT_EQ(wkt_pmass(3, 3), pomdls.parmdl(153));
  EXPECT_EQ(wkt_pmass(211, 3), popar2.xm_list(40));
}

TEST_F(PhotohadronParticleTableTest, HadronChargesFollowFromTheirFlavourContent) {
  for (int i = 40; i <= 260; ++i) {
    int q = 0;
    for (int k = 1; k <= 3; ++k) {
      const int f = popar2.iq_list(k, i);
      if (f != 0) q += (std::abs(f) % 2 == 1 ? -1 : 2) * (f > 0 ? 1 : -1);
    }
    EXPECT_EQ(popar2.ich3_list(i), q) << i;
    EXPECT_EQ(popar2.iba3_list(i), i >= 147 ? 3 : 0) << i;
  }
  EXPECT_EQ(iwkt_chr3(-84, 0), -3);
  EXPECT_EQ(iwkt_bar3(-147, 0), -3);
  EXPECT_EQ(iwkt_chr3(2, 0), 2);
  EXPECT_EQ(iwkt_chr3(2112, 1), 0);
  EXPECT_EQ(iwkt_chr3(-2224, 1), -6);
  EXPECT_EQ(iwkt_bar3(8, 0), 2);
}

TEST_F(PhotohadronParticleTableTest, NamesCarryChargeAndAntiparticleMarks) {
  struct Case {
    int id, mode;
    const char* name;
  };
  const Case cases[] = {{-147, 0, "p~-"},
                        {40, 0, "pi+"},
                        {-84, 0, "K-"},
                        {-85, 0, "K~"},
                        {-37, 0, "nu(e)~"},
                        {-34, 0, "e+"},
                        {-8, 0, "(ud)_0~"},
                        {22, 1, "gamma"},
                        {5, 1, "b"},
                        {0, 0, "(????????????\?)"},
                        {2224, 1, "Del(1232)++"},
                        {111, 1, "pi"}};
  for (const Case& c : cases)
    EXPECT_EQ(std::string(wkt_pname(c.id, c.mode).trimmed()), c.name) << c.id;
}

TEST_F(PhotohadronParticleTableTest, LightestHadronsOfTwoFlavours) {
  struct Case {
    int f1, f2, id1, id2;
  };
  const Case cases[] = {{2, -1, 40, 44},         {-2, 1, -40, -44}, {2, 2101, 147, 171},
                        {-1, -2101, -148, -170}, {4, -4, 125, 130}, {2101, 2, 147, 171}};
  for (const Case& c : cases) {
    int a = 99, b = 99;
    wkt_hacode(c.f1, c.f2, a, b);
    EXPECT_EQ(a, c.id1) << c.f1 << " " << c.f2;
    EXPECT_EQ(b, c.id2) << c.f1 << " " << c.f2;
  }
  EXPECT_EQ(popar2.id_b8_list(4, 4, 1), 0); // 4412 is not in the table
  EXPECT_EQ(popar2.xm_psm2_list(2, 1), popar2.xm_list(40) + popar2.xm_list(41));
}

TEST_F(PhotohadronParticleTableTest, EveryDecayingRowHasChannelsSummingToOneWithConservedCharge) {
  std::set<int> seen;
  for (int i = 1; i <= 260; ++i) {
    const int lv = popar3.idec_list(1, i);
    if (lv == 0) continue;
    const int a = popar3.idec_list(2, i), b = popar3.idec_list(3, i);
    ASSERT_TRUE(a >= 1 && b <= 256 && a <= b) << i;
    double w = 0.0;
    for (int c = a; c <= b; ++c) {
      EXPECT_TRUE(seen.insert(c).second) << c;
      w += popar3.wg_sec_list(c);
      int q = 0, bar = 0;
      for (int k = 1; k <= 3; ++k) {
        const int p = popar3.isec_list(k, c);
        if (p != 0) {
          q += iwkt_chr3(p, 0);
          bar += iwkt_bar3(p, 0);
        }
      }
      if (i != 27) {
        EXPECT_EQ(q, popar2.ich3_list(i)) << "row " << i << " channel " << c;
        EXPECT_EQ(bar, popar2.iba3_list(i)) << "row " << i << " channel " << c;
      }
    }
    EXPECT_NEAR(w, 1.0, 1e-12) << i;
  }
  EXPECT_EQ(seen.size(), 256u);
  EXPECT_EQ(popar3.idec_list(2, 27), 256);
  EXPECT_EQ(popar3.isec_list(1, 256), 40);
  EXPECT_EQ(popar3.isec_list(2, 256), -40);
  EXPECT_EQ(popar3.wg_sec_list(popar3.idec_list(2, 43) + 1), 0.0); // rho0 -> pi0 pi0
}

TEST_F(PhotohadronParticleTableTest, AntiparticleCodes) {
  EXPECT_EQ(iwkt_anti(147), -147);
  EXPECT_EQ(iwkt_anti(84), -84);
  EXPECT_EQ(iwkt_anti(86), 87);
  EXPECT_EQ(iwkt_anti(87), 86);
  EXPECT_EQ(iwkt_anti(38), -38);
  EXPECT_EQ(iwkt_anti(85), -85);
  EXPECT_EQ(iwkt_anti(41), 41);
  EXPECT_EQ(iwkt_anti(31), 31);
}

TEST_F(PhotohadronParticleTableTest, MassOfAnUnknownIndexStops) {
  bool fatal = false;
  printed([] { (void)wkt_pmass(0, 0); }, &fatal);
  EXPECT_TRUE(fatal);
  printed([] { (void)wkt_pmass(261, 0); }, &fatal);
  EXPECT_TRUE(fatal);
  printed([] { (void)wkt_pmass(4412, 1); }, &fatal);
  EXPECT_TRUE(fatal);
}

} // namespace
} // namespace voran::test
