// Listings and banner of the string-fragmentation package, character for character.
#include "stringfrag_support.hpp"

namespace voran {
namespace {

using test::printed;
using test::StringfragTest;

void put_row(int i, int status, int kf, double e) {
  pyjets.k(i, 1) = status;
  pyjets.k(i, 2) = kf;
  pyjets.p(i, 4) = e;
}

TEST_F(StringfragTest, BannerOnceBeforeFirstListing) {
  pydat1.mstu(12) = 1;
  pyjets.n = 1;
  put_row(1, 1, 211, 1.0);
  auto out = printed([] { pylist(2); });
  ASSERT_GT(out.size(), 46u);
  EXPECT_EQ(out[0], "1" + std::string(78, ' '));
  EXPECT_EQ(out[1], " " + std::string(78, '*'));
  EXPECT_EQ(out[3], " **" + std::string(74, ' ') + "**");
  EXPECT_EQ(out[44], out[1]);
  EXPECT_EQ(out[45], out[1]);
  for (int l = 1; l < 46; ++l) EXPECT_EQ(out[l].size(), 79u) << l;
  EXPECT_EQ(out[5].substr(43, 32), "Welcome to the KelmaR montE car!");
  EXPECT_EQ(out[13].substr(43, 32), "This is VURUVO version 6.115    ");
  EXPECT_EQ(out[14].substr(43, 32), "Last date of change: 27 Jan 1998");
  EXPECT_EQ(out[16].substr(43, 32), std::string(32, ' ')); // no date from pytime
  EXPECT_EQ(pydat1.mstu(12), 0);
  const auto again = printed([] { pylist(2); });
  EXPECT_EQ(again.size(), out.size() - 46);
  // A subversion below 100 is printed with a leading zero.
  pypars.mstp(182) = 15;
  out = printed([] { pylist(0); });
  EXPECT_EQ(out[13].substr(43, 28), "This is VURUVO version 6.015");
}

TEST_F(StringfragTest, ParameterTable) {
  const auto out = printed([] { pylist(13); });
  ASSERT_EQ(out.size(), 3u + 1 + 1 + 1 + 200);
  EXPECT_EQ(out[3], "                    Parameter value table");
  EXPECT_EQ(out[5], "    I   MSTU(I)        PARU(I)   MSTJ(I)        PARJ(I)        PARF(I)");
  EXPECT_EQ(out[6], "    1         0        3.14159         1        0.10000        0.50000");
  EXPECT_EQ(out[6 + 3], "    4      4000        5.06773         0        0.05000        0.25000");
  EXPECT_EQ(out[6 + 20], "   21         2        0.00000         2        0.36000        0.50000");
}

TEST_F(StringfragTest, ShortEventListingMarksAndFormats) {
  pyjets.n = 7;
  put_row(1, 11, 211, 1.0);
  put_row(2, 2, 1, 9998.9);
  put_row(3, 2, 21, 9999.0);
  put_row(4, 1, -1, 99999.0);
  put_row(5, 11, 5432, 1.0); // 10-character name: brackets fill the 12 columns
  put_row(6, 11, 4444, 1.0); // 12-character name in brackets: cut, "?"
  put_row(7, 1, 2212, 1.0);
  pyjets.k(4, 3) = 2;
  const auto out = printed([] { pylist(1); });
  ASSERT_EQ(out.size(), 3u + 1 + 1 + 1 + 1 + 7 + 1);
  EXPECT_EQ(out[3], "                            Event listing (summary)");
  EXPECT_EQ(out[5], "    I particle/jet KS     KF  orig    p_x      p_y      p_z       E        m");
  EXPECT_EQ(out[7],
            "    1 (pi+)        11     211    0    0.000    0.000    0.000    1.000    0.000");
  EXPECT_EQ(out[8],
            "    2 d         A   2       1    0    0.000    0.000    0.000 9998.900    0.000");
  EXPECT_EQ(out[9],
            "    3 g         I   2      21    0     0.00     0.00     0.00  9999.00     0.00");
  EXPECT_EQ(out[10],
            "    4 dbar      V   1      -1    2      0.0      0.0      0.0  99999.0      0.0");
  EXPECT_EQ(out[11],
            "    5 (Omega'_bc0) 11    5432    0    0.000    0.000    0.000    1.000    0.000");
  EXPECT_EQ(out[12],
            "    6 (Omega*_ccc? 11    4444    0    0.000    0.000    0.000    1.000    0.000");
  EXPECT_EQ(out[13],
            "    7 p+            1    2212    0    0.000    0.000    0.000    1.000    0.000");
  EXPECT_EQ(out[14].substr(0, 29), "                   sum:  1.00");
}

TEST_F(StringfragTest, StandardListingWithColourWordsAndSeparators) {
  pyjets.n = 5;
  for (int i = 1; i <= 5; ++i) put_row(i, 1, 211, 1.0);
  pyjets.k(2, 1) = 3;
  pyjets.k(2, 2) = 21;
  pyjets.k(2, 4) = 10000 * 3;
  pyjets.k(2, 5) = 2 * 100000000 + 10000 * 1 + 4;
  pydat1.mstu(70) = 2;
  pydat1.mstu(71) = 3;
  pydat1.mstu(72) = 5;
  pydat1.mstu(3) = 2; // two rows above N
  const auto out = printed([] { pylist(2); });
  ASSERT_EQ(out.size(), 3u + 1 + 1 + 1 + 1 + 7 + 2 + 1);
  EXPECT_EQ(out[7].substr(0, 66),
            "    1  pi+                1       211    0           0           0");
  EXPECT_EQ(out[8].substr(0, 66),
            "    2  g                  3        21    0   0   3   0   2   1   4");
  EXPECT_EQ(out[10], " " + std::string(130, '='));
  EXPECT_EQ(out[13], " " + std::string(130, '='));
  EXPECT_EQ(out[14].substr(0, 6), "    6 ");
  EXPECT_EQ(out[15].substr(0, 6), "    7 ");
  EXPECT_EQ(out[16].substr(0, 36), "                   sum charge:  4.00");
  // Listing rows never go beyond the record.
  pydat1.mstu(3) = 100000;
  const auto big = printed([] { pylist(1); });
  EXPECT_EQ(big.size(), 3u + 1 + 1 + 1 + 1 + 4000 + 2 + 1); // two separator lines
}

TEST_F(StringfragTest, ListingWithVertices) {
  pyjets.n = 1;
  put_row(1, 1, 22, 2.5);
  pyjets.p(1, 3) = 2.5;
  pyjets.v(1, 1) = 1.25;
  pyjets.v(1, 4) = -3.5;
  pyjets.v(1, 5) = 12345.678;
  const auto out = printed([] { pylist(3); });
  ASSERT_EQ(out.size(), 3u + 1 + 1 + 2 + 1 + 2 + 1);
  EXPECT_EQ(out[3], "                            Event listing (with vertices)");
  EXPECT_EQ(out[5].substr(0, 19), "    I  particle/jet");
  EXPECT_EQ(out[6],
            std::string(73, ' ') + "V(I,1)       V(I,2)       V(I,3)       V(I,4)       V(I,5)");
  EXPECT_EQ(
      out[8],
      "    1  gamma              1        22    0           0           0      0.00000      0.00000"
      "      2.50000      2.50000      0.00000");
  EXPECT_EQ(out[9], std::string(66, ' ') +
                        "        1.250        0.000        0.000       -3.500    12345.678");
  EXPECT_EQ(
      out[10],
      "                   sum charge:  0.00   sum momentum and inv. mass:      0.00000      0.00000"
      "      2.50000      2.50000      0.00000");
}

TEST_F(StringfragTest, ParticleTableListing) {
  const auto out = printed([] { pylist(12); });
  bool quark = false, pi0 = false, empty_row = false, unnamed = false;
  std::size_t row = 0;
  for (std::size_t l = 0; l < out.size(); ++l) {
    const std::string& s = out[l];
    if (s.rfind("         1      1    d               dbar", 0) == 0) quark = true;
    if (s.rfind("       111    102    pi0", 0) == 0) {
      pi0 = true;
      row = l;
    }
    if (s.size() > 16 && s.substr(9, 7) == "    338") empty_row = true;
    if (s.rfind("         9      9", 0) == 0) unnamed = true;
  }
  EXPECT_TRUE(quark);
  EXPECT_FALSE(empty_row);
  EXPECT_FALSE(unnamed);
  ASSERT_TRUE(pi0);
  EXPECT_EQ(out[row],
            "       111    102    pi0                                 0    0    0      0.13498"
            "     0.00000     0.00000   3.00000E-05    1");
  EXPECT_EQ(out[row + 1], "           620    1    0    0.988000    gamma           gamma           "
                          "                                                ");
  EXPECT_EQ(out[row + 2].substr(0, 86),
            "           621    1    2    0.012000    gamma           e-              "
            "e+            ");
}

TEST_F(StringfragTest, CodeListing) {
  const auto out = printed([] { pylist(11); });
  ASSERT_GT(out.size(), 5u);
  EXPECT_EQ(out[3], "                    List of KF codes in program");
  EXPECT_EQ(out[5], "            1    d                            -1    dbar            ");
  bool pi0 = false, diquark = false;
  for (const auto& s : out) {
    if (s == "          111    pi0             ") pi0 = true;
    if (s == "         2101    ud_0                      -2101    ud_0bar         ") diquark = true;
  }
  EXPECT_TRUE(pi0);
  EXPECT_TRUE(diquark);
}

} // namespace
} // namespace voran
