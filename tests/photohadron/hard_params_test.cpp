// Hard-scattering cut-offs and scales: the energy dependence of the pT cut-off, the pair
// classes and per-combination scales of the set-up, the cut-offs it loads and its summary.
#include <cmath>

#include "photohadron/hard.hpp"
#include "photohadron_support.hpp"
#include "records/pohscl.hpp"
#include "records/popcms.hpp"

namespace voran::test {
namespace {

using HardParamsTest = PhotohadronTest;

TEST_F(HardParamsTest, CutOffFollowsItsEnergyLaw) {
  struct Case {
    int mode;
    double ecm, expect, tol;
  };
  const Case cases[] = {{1, 10.0, 2.5, 1e-12},
                        {1, 50.0, 2.5, 1e-12},
                        {1, 500.0, 2.62, 1e-12},
                        {1, 5000.0, 3.46, 1e-12},
                        {1, 14000.0, 4.259, 1e-3},
                        {2, 5.0, 2.827, 1e-3},
                        {2, 50.0, 3.306, 1e-3},
                        {2, 500.0, 4.052, 1e-3},
                        {0, 500.0, 2.5, 0.0},
                        {3, 14000.0, 2.5, 0.0},
                        // Where the laws are not defined: the base value.
                        {1, 0.0, 2.5, 0.0},
                        {1, -5.0, 2.5, 0.0},
                        {2, 0.5, 2.5, 0.0}};
  for (const auto& c : cases) {
    pomdls.ipamdl(7) = c.mode;
    for (int ip = 1; ip <= 4; ++ip)
      EXPECT_NEAR(wkt_ptcut(c.ecm, ip), c.expect, c.tol) << c.mode << " " << c.ecm << " " << ip;
  }
  // Each combination starts from its own base value.
  pomdls.ipamdl(7) = 1;
  pomdls.parmdl(38) = 3.0;
  EXPECT_NEAR(wkt_ptcut(500.0, 3), 3.12, 1e-12);
  EXPECT_NEAR(wkt_ptcut(500.0, 4), 2.62, 1e-12);
}

TEST_F(HardParamsTest, PairClassesChooseTheScaleDefaults) {
  for (int c = 1; c <= 3; ++c) {
    pomdls.parmdl(80 + c) = 1.0 + 0.1 * c;
    pomdls.ipamdl(80 + c) = c;
    pomdls.parmdl(89 + c) = 2.0 + 0.1 * c;
    pomdls.ipamdl(89 + c) = 5 - c;
  }
  struct Case {
    int ip, id1, id2, cls;
  };
  const Case cases[] = {{1, 2212, 211, 1}, {2, 2212, 22, 2}, {3, 22, 990, 3}, {4, 990, 2212, 2}};
  for (const auto& c : cases) {
    wkt_harini(c.ip, c.id1, c.id2, 0.0, 0.0, 0, 0);
    EXPECT_EQ(popcms.idpdg1, c.id1);
    EXPECT_EQ(popcms.idpdg2, c.id2);
    EXPECT_DOUBLE_EQ(pohscl.aqqal, 1.0 + 0.1 * c.cls) << c.ip;
    EXPECT_EQ(pohscl.nqqal, c.cls) << c.ip;
    EXPECT_DOUBLE_EQ(pohscl.aqqpd, 2.0 + 0.1 * c.cls) << c.ip;
    EXPECT_EQ(pohscl.nqqpd, 5 - c.cls) << c.ip;
    // The hard row of the coupling combines the two sides just activated.
    EXPECT_NEAR(pohapa.alqcd2(3, 2), std::sqrt(pohapa.alqcd2(1, 2) * pohapa.alqcd2(2, 2)), 1e-15);
  }
}

TEST_F(HardParamsTest, CombinationKeepsItsFirstOrUserScales) {
  pomdls.parmdl(82) = 0.7;
  pomdls.ipamdl(82) = 3;
  pomdls.parmdl(83) = 0.4;
  pomdls.ipamdl(83) = 4;
  wkt_harini(2, 2212, 990, 0.0, 0.0, 0, 0);
  EXPECT_DOUBLE_EQ(pomdls.parmdl(111), 0.7);
  EXPECT_EQ(pomdls.ipamdl(66), 3);
  // A later class-3 pair for the same combination keeps the class-2 values.
  wkt_harini(2, 22, 990, 0.0, 0.0, 0, 0);
  EXPECT_DOUBLE_EQ(pohscl.aqqal, 0.7);
  EXPECT_EQ(pohscl.nqqal, 3);
  // A user value survives; zero (or below 1e-10) counts as not set.
  pomdls.parmdl(110) = 2.0;
  pomdls.parmdl(122) = 5.0e-11;
  wkt_harini(1, 2212, 2212, 0.0, 0.0, 0, 0);
  EXPECT_DOUBLE_EQ(pohscl.aqqal, 2.0);
  EXPECT_DOUBLE_EQ(pohscl.aqqpd, pomdls.parmdl(90));
  EXPECT_DOUBLE_EQ(pomdls.parmdl(122), pomdls.parmdl(90));
}

TEST_F(HardParamsTest, LoadsTheEnergyIndependentCutOffsOfAllCombinations) {
  for (int k = 1; k <= 4; ++k) {
    pomdls.parmdl(35 + k) = 2.0 + k;
    pomdls.parmdl(129 + k) = 10.0 * k;
    pocut1.ptcut(k) = 0.0;
  }
  wkt_harini(3, 2212, 22, 1.5, 0.0, 0, 0);
  EXPECT_EQ(popcms.pvirtp(1), 1.5);
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(pocut1.ptcut(k), 2.0 + k);
    EXPECT_EQ(pocut1.ptano(k), 10.0 * k);
  }
}

TEST_F(HardParamsTest, SummaryPrintsOnlyWhenAskedAndAtPrintLevelFive) {
  struct Case {
    int lpri, mode, ideb66, law;
    bool prints;
    const char* cut_line;
  };
  const Case cases[] = {{5, 1, 0, 1, true, "     min. PT   :    2.5  (energy-dependent)  "},
                        {5, 1, 0, 0, true, "     min. PT   :    2.5  (energy-independent)"},
                        {5, 0, 15, 2, true, "     min. PT   :    2.5  (energy-dependent)  "},
                        {5, 0, 0, 1, false, ""},
                        {4, 1, 15, 1, false, ""}};
  for (const auto& c : cases) {
    poinou.lpri = c.lpri;
    podebg.ideb(66) = c.ideb66;
    pomdls.ipamdl(7) = c.law;
    const auto out = printed([&] { wkt_harini(1, 2212, 22, 0.0, 0.0, 6, c.mode); });
    if (!c.prints) {
      EXPECT_EQ(count_containing(out, "WKT_HARINI"), 0) << c.lpri << c.mode;
      continue;
    }
    ASSERT_EQ(out.size(), 9u);
    EXPECT_EQ(out[0], "");
    EXPECT_EQ(out[1], " WKT_HARINI: hard scattering parameters for IP:  1");
    EXPECT_EQ(out[2], "     particle 1 / particle 2:    2212      22");
    EXPECT_EQ(out[3], c.cut_line);
    EXPECT_EQ(out[4].rfind("     PDF side 1:  ", 0), 0u);
    EXPECT_NE(out[4].find(" IGRP/ISET/IEXT "), std::string::npos);
    EXPECT_EQ(out[5].rfind("     PDF side 2:  ", 0), 0u);
    EXPECT_EQ(out[6].rfind("     LAMBDA1,2 (4 active flavours):", 0), 0u);
    EXPECT_EQ(out[7], "     max. number of active flavours NF  :  4");
    EXPECT_EQ(out[8], "     NQQAL/AQQAL/NQQPD/AQQPD:    1   1.000    1   1.000");
  }
}

} // namespace
} // namespace voran::test
