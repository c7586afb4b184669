// Particle codes, names and the particle and decay tables at program start.
#include <cmath>
#include <cstdlib>
#include <set>

#include "particles/particles.hpp"
#include "records/part.hpp"
#include "stringfrag_support.hpp"

namespace voran {
namespace {

using test::StringfragTest;

TEST_F(StringfragTest, CompressedCodes) {
  struct Case {
    int kf, kc;
  };
  const Case cases[] = {{211, 107},    {-211, 107},   {111, 102},   {-111, 0},      {21, 21},
                        {-21, 0},      {0, 0},        {2, 2},       {-2, 2},        {12103, 156},
                        {2103, 156},   {-12103, 156}, {10, 10},     {4000012, 337}, {4000013, 0},
                        {99999999, 0}, {2212, 162},   {-2212, 162}, {5554, 254},    {1000039, 321}};
  for (const Case& c : cases) EXPECT_EQ(pycomp(c.kf), c.kc) << c.kf;
  // The same answer twice in a row, the second from the cache.
  EXPECT_EQ(pycomp(321), 118);
  EXPECT_EQ(pycomp(321), 118);
}

TEST_F(StringfragTest, CodeTableKeptUntilRebuildRequested) {
  EXPECT_EQ(pycomp(3122), 169);
  pydat2.kchg(169, 4) = 3124; // a caller renames the row without asking for a rebuild
  EXPECT_EQ(pycomp(3124), 0);
  pydat1.mstu(20) = 0;
  EXPECT_EQ(pycomp(3124), 169);
  EXPECT_EQ(pycomp(3122), 0);
}

TEST_F(StringfragTest, Names) {
  struct Case {
    int kf;
    const char* name;
  };
  const Case cases[] = {
      {-2212, "pbar-"}, {92, "string"}, {-5432, "Omega'_bcba"}, {-4444, "Omega*_cccbar-"},
      {2212, "p+"},     {2112, "n0"},   {-2112, "nbar0"},       {-111, ""},
      {10, ""},         {33, "Z\"0"},   {1000039, "~gravitino"}};
  for (const Case& c : cases) {
    rt::FixedString<16> chau = "junk";
    pyname(c.kf, chau);
    std::string want = c.name;
    want.resize(16, ' ');
    EXPECT_EQ(std::string(chau.view()), want) << c.kf;
  }
}

TEST_F(StringfragTest, ParticleRowsAtProgramStart) {
  int named = 0;
  for (int kc = 1; kc <= 500; ++kc) {
    const bool has_name =
        !std::string(pydat4.chaf(kc, 1).view()).empty() &&
        std::string(pydat4.chaf(kc, 1).view()).find_first_not_of(' ') != std::string::npos;
    const bool has_anti =
        std::string(pydat4.chaf(kc, 2).view()).find_first_not_of(' ') != std::string::npos;
    if (has_name) ++named;
    EXPECT_EQ(pydat2.kchg(kc, 3), has_anti ? 1 : 0) << kc;
    if (kc <= 100) { EXPECT_EQ(pydat2.kchg(kc, 4), kc); }
    if (kc >= 338) {
      EXPECT_EQ(pydat2.kchg(kc, 4), 0) << kc;
      EXPECT_EQ(pydat2.pmas(kc, 1), 0) << kc;
      EXPECT_EQ(pydat3.mdcy(kc, 3), 0) << kc;
    }
  }
  EXPECT_EQ(named, 289);
  struct Row {
    int kc, kf, chg, col;
    double mass, width, cut, life;
  };
  const Row rows[] = {{6, 6, 2, 1, 175, 1.4, 14, 0},
                      {13, 13, -3, 0, 0.10566, 0, 0, 658654},
                      {23, 23, 0, 0, 91.187, 2.47833, 24.78326, 0},
                      {102, 111, 0, 0, 0.13498, 0, 0, 3e-05},
                      {103, 113, 0, 0, 0.7685, 0.151, 0.4, 0},
                      {155, 2101, 1, -1, 0.57933, 0, 0, 0},
                      {162, 2212, 3, 0, 0.93827, 0, 0, 0},
                      {181, 3334, -3, 0, 1.67245, 0, 0, 24.6},
                      {254, 5554, -3, 0, 15.11061, 0, 0, 0.387},
                      {302, 1000001, -1, 1, 500, 1, 10, 0},
                      {321, 1000039, 0, 0, 500, 0, 1e-05, 0},
                      {337, 4000012, 0, 0, 400, 0.41921, 4.19206, 0}};
  for (const Row& r : rows) {
    EXPECT_EQ(pydat2.kchg(r.kc, 4), r.kf);
    EXPECT_EQ(pydat2.kchg(r.kc, 1), r.chg) << r.kc;
    EXPECT_EQ(pydat2.kchg(r.kc, 2), r.col) << r.kc;
    EXPECT_EQ(pydat2.pmas(r.kc, 1), r.mass) << r.kc;
    EXPECT_EQ(pydat2.pmas(r.kc, 2), r.width) << r.kc;
    EXPECT_EQ(pydat2.pmas(r.kc, 3), r.cut) << r.kc;
    EXPECT_EQ(pydat2.pmas(r.kc, 4), r.life) << r.kc;
  }
  EXPECT_EQ(pydat2.vckm(2, 2), 0.9494);
  EXPECT_EQ(pydat2.vckm(4, 4), 1.0);
  EXPECT_EQ(pydat2.parf(104), 1.6);
  EXPECT_EQ(pydat2.parf(56), 1.0);
  EXPECT_EQ(pydat2.parf(54), 0.0);
}

TEST_F(StringfragTest, LightHadronBlocksAtTheirRows) {
  struct Chan {
    double br;
    int me;
    std::vector<int> prods;
  };
  struct Blk {
    int kc, mdcy1, first;
    std::vector<Chan> ch;
  };
  const Blk blocks[] = {{102, 1, 620, {{0.988, 0, {22, 22}}, {0.012, 2, {22, 11, -11}}}},
                        {103,
                         1,
                         622,
                         {{0.998739, 3, {211, -211}},
                          {0.00079, 0, {111, 22}},
                          {0.00038, 0, {221, 22}},
                          {0.000046, 0, {13, -13}},
                          {0.000045, 0, {11, -11}}}},
                        {111,
                         1,
                         656,
                         {{0.3923, 0, {22, 22}},
                          {0.321, 0, {111, 111, 111}},
                          {0.2317, 0, {211, -211, 111}},
                          {0.0478, 0, {22, 211, -211}},
                          {0.0049, 2, {22, 11, -11}},
                          {0.0013, 0, {211, -211, 11, -11}},
                          {0.0003, 0, {22, 13, -13}},
                          {0.0007, 0, {111, 22, 22}}}},
                        {107, 0, 645, {{0.999877, 0, {-13, 14}}, {0.000123, 0, {-11, 12}}}},
                        {115, 1, 681, {{0.5, 0, {130}}, {0.5, 0, {310}}}},
                        {154, 1, 1111, {{1, 0, {2112, -211}}}},
                        {181,
                         1,
                         1150,
                         {{0.676, 0, {3122, -321}},
                          {0.234, 0, {3322, -211}},
                          {0.085, 0, {3312, 111}},
                          {0.005, 0, {-12, 11, 3322}}}}};
  for (const Blk& b : blocks) {
    EXPECT_EQ(pydat3.mdcy(b.kc, 1), b.mdcy1) << b.kc;
    ASSERT_EQ(pydat3.mdcy(b.kc, 2), b.first) << b.kc;
    ASSERT_EQ(pydat3.mdcy(b.kc, 3), static_cast<int>(b.ch.size())) << b.kc;
    for (std::size_t c = 0; c < b.ch.size(); ++c) {
      const int idc = b.first + static_cast<int>(c);
      EXPECT_EQ(pydat3.brat(idc), b.ch[c].br) << idc;
      EXPECT_EQ(pydat3.mdme(idc, 1), 1) << idc;
      EXPECT_EQ(pydat3.mdme(idc, 2), b.ch[c].me) << idc;
      for (int j = 0; j < 5; ++j)
        EXPECT_EQ(pydat3.kfdp(idc, j + 1),
                  j < static_cast<int>(b.ch[c].prods.size()) ? b.ch[c].prods[j] : 0)
            << idc;
    }
  }
  // Fixed first rows of the other listed blocks.
  const int firsts[][2] = {{105, 636},  {108, 647},  {112, 664},  {114, 679},  {116, 683},
                           {118, 696},  {119, 702},  {122, 716},  {123, 722},  {159, 1112},
                           {163, 1115}, {164, 1118}, {167, 1119}, {168, 1121}, {169, 1124},
                           {172, 1128}, {173, 1129}, {174, 1132}, {175, 1135}, {177, 1138},
                           {178, 1143}, {179, 1145}, {180, 1148}};
  for (auto& f : firsts) EXPECT_EQ(pydat3.mdcy(f[0], 2), f[1]) << f[0];
}

TEST_F(StringfragTest, TauAndZ0Layout) {
  EXPECT_EQ(pydat3.mdcy(15, 2), 87);
  EXPECT_EQ(pydat3.mdcy(15, 3), 54);
  int leptonic = 0, onehad = 0, multi = 0;
  for (int idc = 87; idc <= 136; ++idc) {
    const int me = pydat3.mdme(idc, 2);
    if (me == 42) ++leptonic;
    if (me == 0) ++onehad;
    if (me == 41) ++multi;
  }
  EXPECT_EQ(leptonic, 2);
  EXPECT_EQ(onehad, 4);
  EXPECT_EQ(multi, 44);
  const int couplings[4][2] = {{22, 15}, {23, 15}, {-24, 16}, {25, 15}};
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(pydat3.mdme(137 + c, 2), 102);
    EXPECT_EQ(pydat3.kfdp(137 + c, 1), couplings[c][0]);
    EXPECT_EQ(pydat3.kfdp(137 + c, 2), couplings[c][1]);
  }
  EXPECT_EQ(pydat3.mdcy(23, 2), 172);
  EXPECT_EQ(pydat3.mdcy(23, 3), 16);
  const double first4[4] = {0.15403, 0.11945, 0.15402, 0.11931};
  for (int q = 1; q <= 4; ++q) {
    EXPECT_EQ(pydat3.brat(171 + q), first4[q - 1]);
    EXPECT_EQ(pydat3.mdme(171 + q, 2), 32);
    EXPECT_EQ(pydat3.kfdp(171 + q, 1), q);
    EXPECT_EQ(pydat3.kfdp(171 + q, 2), -q);
  }
  for (int pos : {7, 8, 15, 16}) EXPECT_EQ(pydat3.mdme(171 + pos, 1), -1) << pos;
  // Eight coupling rows per quark d..b; the fourth-generation W row is closed.
  for (int q = 1; q <= 5; ++q) {
    EXPECT_EQ(pydat3.mdcy(q, 3), 8);
    EXPECT_EQ(pydat3.mdcy(q, 1), 0);
    EXPECT_EQ(pydat3.mdme(pydat3.mdcy(q, 2) + 6, 1), -1) << q;
  }
}

TEST_F(StringfragTest, WholeDecayTable) {
  int blocks = 0, rows = 0, on = 0, off = 0, next = 1;
  const std::set<int> stable = {1, 2, 3, 4, 5, 11, 12, 13, 14, 16, 18, 21, 22, 105, 107, 118};
  const std::set<int> placeholders = {81, 82, 83, 84, 85};
  for (int kc = 1; kc <= 500; ++kc) {
    const int n = pydat3.mdcy(kc, 3);
    if (n == 0) {
      EXPECT_EQ(pydat3.mdcy(kc, 2), 0);
      EXPECT_EQ(pydat3.mdcy(kc, 1), 0);
      continue;
    }
    ++blocks;
    rows += n;
    EXPECT_EQ(pydat3.mdcy(kc, 2), next) << "gap before KC " << kc;
    next = pydat3.mdcy(kc, 2) + n;
    (pydat3.mdcy(kc, 1) == 1 ? on : off) += 1;
    EXPECT_EQ(pydat3.mdcy(kc, 1) == 0, stable.count(kc) == 1) << kc;
    double sum = 0;
    for (int idc = pydat3.mdcy(kc, 2); idc < next; ++idc) {
      sum += pydat3.brat(idc);
      // Charge of each channel without placeholder codes.
      bool placeholder = false;
      int q = 0;
      for (int j = 1; j <= 5; ++j) {
        const int kf = pydat3.kfdp(idc, j);
        if (kf == 0) continue;
        if (placeholders.count(std::abs(kf))) placeholder = true;
        EXPECT_NE(pycomp(kf), 0) << idc << " product " << kf;
        q += pychge(kf);
      }
      if (!placeholder) {
        EXPECT_EQ(q, pydat2.kchg(kc, 1)) << "channel " << idc << " of KC " << kc;
      }
    }
    // Ratios 0: the stable particles, the fourth-generation fermions and the supersymmetric
    // partners (their widths come from their own ratios once a user sets them); the other
    // resonances carry the ratios of their widths at the nominal mass.
    const bool zero = kc <= 5 || (kc >= 11 && kc <= 22 && kc != 13 && kc != 15) ||
                      pyint4.mwid(kc) == 2 || kc == 7 || kc == 8 || kc == 17;
    if (zero) {
      EXPECT_EQ(sum, 0.0) << kc;
    } else {
      EXPECT_NEAR(sum, 1.0, 1e-12) << kc;
    }
  }
  EXPECT_EQ(blocks, 236);
  EXPECT_EQ(rows, 2497);
  EXPECT_EQ(on, 220);
  EXPECT_EQ(off, 16);
  for (int idc = 2498; idc <= 4000; ++idc) EXPECT_EQ(pydat3.kfdp(idc, 1), 0);
}

TEST_F(StringfragTest, ResonanceRecordsAtProgramStart) {
  for (int kc = 1; kc <= 500; ++kc) {
    int want = 0;
    if (kc == 6 || kc == 7 || kc == 8 || kc == 17 || (kc >= 23 && kc <= 25) || kc == 32 ||
        (kc >= 34 && kc <= 40) || kc == 51 || kc == 52 || (kc >= 54 && kc <= 56) ||
        (kc >= 334 && kc <= 337))
      want = 1;
    if ((kc >= 302 && kc <= 320) || (kc >= 322 && kc <= 328) || kc == 330 || kc == 332) want = 2;
    EXPECT_EQ(pyint4.mwid(kc), want) << kc;
  }
  EXPECT_EQ(pypars.mstp(181), 6);
  EXPECT_EQ(pypars.mstp(182), 115);
  EXPECT_EQ(pypars.mstp(183), 1998);
  EXPECT_EQ(pypars.mstp(184), 1);
  EXPECT_EQ(pypars.mstp(185), 27);
}

} // namespace
} // namespace voran

namespace voran {
namespace {

using test::StringfragTest;

// The codes the dual-parton-model set-up makes stable must be known to the package, and every
// hadron that the transport code holds in its hadron table without carrying it as a particle
// is decayed by the package, so it needs channels.
TEST_F(StringfragTest, TablesServeTheTransportCode) {
  const int stable[] = {310,   111,   3122,  -3122, 3222,  -3222, 3112, -3112, 3322,
                        -3322, 3312,  -3312, 3334,  -3334, 411,   -411, 421,   -421,
                        431,   -431,  441,   4122,  -4122, 4222,  4212, 4112,  -4222,
                        -4212, -4112, 4232,  4132,  -4232, -4132, 3212, -3212};
  for (int kf : stable) EXPECT_GT(pycomp(kf), 0) << kf;
  int checked = 0;
  for (int kc = 101; kc <= 500; ++kc) {
    const int kf = pydat2.kchg(kc, 4);
    if (kf == 0) continue;
    const int kp = mcihad(kf);
    if (kp <= 0 || part.kptoip(kp) != 0) continue;
    const std::string name(chpart.aname(kp).view());
    if (name == "BLANK   " || name == "RNDFLV  ") continue;
    ++checked;
    EXPECT_GT(pydat3.mdcy(kc, 3), 0) << kf << " " << name;
  }
  EXPECT_GT(checked, 50);
}

} // namespace
} // namespace voran
