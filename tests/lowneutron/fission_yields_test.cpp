// Fission-product yields: the loader against its own small tapes (priority of the tapes, products
// met twice, isomers, light products of ternary fission, the 1e-6 cut, one energy), its cache
// and the faults of a damaged cache; the build's tape against the evaluation it was made from;
// and the sampling of the fragments (columns used at and between the energies, the ternary share,
// every row reachable, out-of-bound targets).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "lowneutron/fission_yields.hpp"
#include "numerics/environment.hpp"
#include "numerics/random.hpp"
#include "records/blnkcm.hpp"
#include "records/chcmpt.hpp"
#include "records/higfis.hpp"
#include "records/resnuc.hpp"
#include "records/xcfisb.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

// One fissioning nucleus of a test tape: target ZA and isomeric state, incident energies (eV)
// and products (ZAFP, FPS, yield at each energy).
struct Product {
  double zafp, fps;
  std::vector<double> y;
};
struct Nucleus {
  int mat;
  double za;
  int liso;
  std::vector<double> e;
  std::vector<Product> p;
};

std::string real(double v) {
  char b[16];
  std::snprintf(b, sizeof b, "%11.4E", v);
  return b;
}
std::string integer(int v) {
  char b[16];
  std::snprintf(b, sizeof b, "%11d", v);
  return b;
}
std::string tail(int mat, int mf, int mt) {
  char b[16];
  std::snprintf(b, sizeof b, "%4d%2d%3d", mat, mf, mt);
  return std::string(b) + "\n";
}
std::string control(double c1, double c2, int l1, int l2, int n1, int n2, int mat, int mf, int mt) {
  return real(c1) + real(c2) + integer(l1) + integer(l2) + integer(n1) + integer(n2) +
         tail(mat, mf, mt);
}

// An ENDF-6 tape of the nuclei: MF1/MT451 (with LISO) and MF8/MT454 of each.
std::string tape(const std::vector<Nucleus>& ns) {
  std::string t = std::string(66, ' ') + tail(1, 0, 0);
  for (const Nucleus& n : ns) {
    t += control(n.za, 233, -1, 0, 0, 2, n.mat, 1, 451);
    t += control(0, 1, 0, n.liso, 0, 6, n.mat, 1, 451);
    t += control(0, 0, 0, 0, 0, 0, n.mat, 1, 0) + control(0, 0, 0, 0, 0, 0, n.mat, 0, 0);
    const int le = static_cast<int>(n.e.size());
    t += control(n.za, 233, le, 0, 0, 0, n.mat, 8, 454);
    for (int j = 0; j < le; ++j) {
      std::vector<double> items;
      for (const Product& p : n.p) items.insert(items.end(), {p.zafp, p.fps, p.y[j], 0.0});
      const int nn = static_cast<int>(items.size());
      t += control(n.e[j], 0, j == 0 ? 0 : 2, 0, nn, nn / 4, n.mat, 8, 454);
      for (int i = 0; i < nn; i += 6) {
        for (int k = i; k < i + 6; ++k) t += k < nn ? real(items[k]) : std::string(11, ' ');
        t += tail(n.mat, 8, 454);
      }
    }
    t += control(0, 0, 0, 0, 0, 0, n.mat, 8, 0) + control(0, 0, 0, 0, 0, 0, n.mat, 0, 0);
    t += control(0, 0, 0, 0, 0, 0, 0, 0, 0);
  }
  // A tape without material has its material-end record alone.
  if (ns.empty()) t += control(0, 0, 0, 0, 0, 0, 0, 0, 0);
  return t + std::string(66, ' ') + tail(-1, 0, 0);
}

const std::string kEmpty = tape({});

class FissionYieldsTest : public test::TempDirTest {
protected:
  static constexpr long kFirstWord = 5001;
  void SetUp() override {
    TempDirTest::SetUp();
    xnloan_reset();
    addrcm.kblnkl = kFirstWord;
    comput.komput = 9;
    use_directory(dir_.string() + "/");
  }
  void TearDown() override {
    // The area and the scratch words of the LIST records above it.
    blnkcm.zero_words(kFirstWord, std::max(addrcm.kfylst, kFirstWord) + 20000);
    xnloan_reset();
    TempDirTest::TearDown();
  }
  static void use_directory(const std::string& d) {
    chcmpt.hfldir = d;
    comput.kfldir = static_cast<int>(d.size());
  }
  void write_tapes(const std::string& t1, const std::string& t2 = kEmpty,
                   const std::string& t3 = kEmpty) {
    spit("e6r1nds3.fyi", t1);
    spit("jendl3.fyi", t2);
    spit("jef2.fyi", t3);
  }
  // Runs f, which must stop the run; returns the stop's message and the listing it left (an
  // abort names its reason there).
  template <typename F>
  static std::string stop_of(F f) {
    rt::close_all_units();
    std::remove("fort.11");
    try {
      f();
    } catch (const rt::Stop& s) {
      EXPECT_NE(s.status, 0);
      rt::close_all_units();
      return s.message + "\n" + slurp("fort.11");
    }
    ADD_FAILURE() << "no stop";
    return "";
  }
  static std::string listing() {
    rt::close_all_units();
    return slurp("fort.11");
  }
  // Block of the fissioning nucleus (Z, A): offset, energies, rows.
  struct Block {
    long o = 0;
    int le = 0, np = 0;
    int key(int p) const { return blnkcm.iget(addrcm.kfybgn + o + 2 * le + (p - 1) * (le + 1)); }
    float cum(int p, int j) const {
      return blnkcm.fget(addrcm.kfybgn + o + 2 * le + (p - 1) * (le + 1) + j);
    }
    float energy(int j) const { return blnkcm.fget(addrcm.kfybgn + o + j); }
  };
  static Block block(int z, int a) {
    Block b;
    b.o = xcfisb.izapnt(z - 85, a - 2 * z, 1);
    b.le = xcfisb.izapnt(z - 85, a - 2 * z, 2);
    b.np = xcfisb.izapnt(z - 85, a - 2 * z, 3);
    return b;
  }

  test::Saved<Addrcm> s1_{addrcm};
  test::Saved<Chcmpt> s2_{chcmpt};
  test::Saved<Comput> s3_{comput};
  test::Saved<Resnuc> s4_{resnuc};
  test::Saved<Higfis> s5_{higfis};
};

// U-235 (MAT 9228) at two energies: fragments of Z 40..44 and 50..54, a product given twice at
// the first energy, an isomer, one below 1e-6 everywhere, one above it at one energy only, and
// the light products 4He and 3H of ternary fission.
Nucleus u235() {
  Nucleus n{9228, 92235, 0, {0.0253, 5e5}, {}};
  n.p = {{54140, 0, {0.3, 0.1}},  {40100, 0, {0.2, 0.2}}, {40100, 0, {0.1, 0.0}},
         {50130, 1, {0.2, 0.3}},  {50130, 0, {0.1, 0.1}}, {44100, 0, {0.5e-6, 0.5e-6}},
         {42100, 0, {0.0, 2e-6}}, {52130, 0, {1.1, 1.3}}, {2004, 0, {0.002, 0.003}},
         {1003, 0, {0.001, 0.0}}};
  return n;
}

TEST_F(FissionYieldsTest, BlocksFromTheTapesInPriorityOrder) {
  Nucleus pu239{9437, 94239, 0, {0.0253}, {{40100, 0, {1.0}}, {54135, 0, {1.0}}}};
  Nucleus u235_late{9228, 92235, 0, {0.0253}, {{30070, 0, {2.0}}}};
  Nucleus am242m{9547, 95242, 1, {0.0253}, {{40100, 0, {1.0}}, {54140, 0, {1.0}}}};
  write_tapes(tape({u235(), pu239}), tape({u235_late}), tape({am242m}));
  xnloan();

  // The area and the lines on the listing.
  EXPECT_EQ(addrcm.kfybgn, kFirstWord);
  EXPECT_EQ(addrcm.kfylst, kFirstWord + 60000);
  EXPECT_EQ(addrcm.kblnkl, kFirstWord + 60002 + 1); // the next user starts on an even word
  const std::string l = listing();
  EXPECT_NE(l.find(" Starting location in blank common of fiss. yield data:    5002\n"
                   " Last location in blank common of fiss. yield data:       65001\n"),
            std::string::npos);

  // U-235: izp 7, iap 51; two energies; rows: Zr-100, Mo-100 (zero at the first energy),
  // Sn-130m, Sn-130 (the same Z and A: their order is the exchange sort's), Te-130, Xe-140, then
  // 3H and 4He; Ru-100 below 1e-6 is dropped.
  const Block u = block(92, 235);
  EXPECT_EQ(xcfisb.izapnt(7, 51, 1), 0);
  ASSERT_EQ(u.le, 2);
  ASSERT_EQ(u.np, 8);
  EXPECT_FLOAT_EQ(u.energy(1), 0.0253f);
  EXPECT_FLOAT_EQ(u.energy(2), 5e5f);
  EXPECT_FLOAT_EQ(blnkcm.fget(addrcm.kfybgn + u.o + 3), 1.0f / (5e5f - 0.0253f));
  const std::vector<int> keys{401000, 421000, 501301, 501300, 521300, 541400, 10030, 20040};
  for (int p = 1; p <= u.np; ++p) EXPECT_EQ(u.key(p), keys[p - 1]) << p;
  // Fragments: cumulative, ending at exactly 2; the Zr-100 lines of the first energy summed.
  const double s1 = 0.3 + 0.3 + 0.2 + 0.1 + 1.1, s2 = 0.1 + 0.2 + 2e-6 + 0.3 + 0.1 + 1.3;
  EXPECT_NEAR(u.cum(1, 1), 2 * 0.3 / s1, 1e-6);
  EXPECT_EQ(u.cum(2, 1), u.cum(1, 1)); // Mo-100 has no yield at the first energy
  EXPECT_NEAR(u.cum(3, 2) - u.cum(2, 2), 2 * 0.3 / s2, 1e-6);
  EXPECT_NEAR(u.cum(4, 2) - u.cum(3, 2), 2 * 0.1 / s2, 1e-6);
  EXPECT_EQ(u.cum(6, 1), 2.0f);
  EXPECT_EQ(u.cum(6, 2), 2.0f);
  // Light products: cumulated among themselves, not scaled.
  EXPECT_FLOAT_EQ(u.cum(7, 1), 0.001f);
  EXPECT_FLOAT_EQ(u.cum(8, 1), 0.003f);
  EXPECT_FLOAT_EQ(u.cum(7, 2), 0.0f);
  EXPECT_FLOAT_EQ(u.cum(8, 2), 0.003f);

  // Pu-239 follows with one energy: 1 + 2 * 2 words; the second tape's U-235 is not read.
  const Block pu = block(94, 239);
  EXPECT_EQ(pu.o, 2 * 2 - 1 + 8 * 3);
  EXPECT_EQ(pu.le, 1);
  EXPECT_EQ(pu.np, 2);
  // Am-242m from the third tape (its isomeric state does not change Z and A).
  const Block am = block(95, 242);
  EXPECT_EQ(am.o, pu.o + 1 + 2 * 2);
  EXPECT_EQ(am.np, 2);
  EXPECT_NE(l.find(" *** XNLOAN: Space used     37 words \n"), std::string::npos);

  // Later calls change nothing.
  const long before = addrcm.kblnkl;
  xnloan();
  EXPECT_EQ(addrcm.kblnkl, before);
  EXPECT_EQ(listing().find("Space used", l.size()), std::string::npos);
}

TEST_F(FissionYieldsTest, TargetsOutsideTheTableAreSkipped) {
  Nucleus at{8510, 85210, 0, {0.0253}, {{40100, 0, {1.0}}, {50130, 0, {1.0}}}};
  write_tapes(tape({at, u235()}));
  xnloan();
  EXPECT_NE(listing().find(" Out-of-bound fission yield! Z/A 85/210 IZP/IAP    0/  40"),
            std::string::npos);
  EXPECT_EQ(block(92, 235).o, 0);
  EXPECT_EQ(block(92, 235).np, 8);
}

TEST_F(FissionYieldsTest, TheCacheIsWrittenAndReadInsteadOfTheTapes) {
  write_tapes(tape({u235()}));
  xnloan();
  const Block first = block(92, 235);
  std::vector<std::int32_t> words;
  for (long w = 1; w <= 2 * 2 - 1 + 8 * 3; ++w) words.push_back(blnkcm.iget(addrcm.kfybgn + w));
  rt::close_all_units();
  ASSERT_TRUE(std::ifstream("xnloan.dat").good());

  // The tapes are gone: the cache alone serves, in another place of the pool.
  std::remove("e6r1nds3.fyi");
  std::remove("jendl3.fyi");
  std::remove("jef2.fyi");
  blnkcm.zero_words(kFirstWord, addrcm.kfylst + 2);
  xnloan_reset();
  addrcm.kblnkl = kFirstWord + 100;
  xnloan();
  const Block again = block(92, 235);
  EXPECT_EQ(again.o, first.o);
  EXPECT_EQ(again.np, first.np);
  for (long w = 1; w <= static_cast<long>(words.size()); ++w)
    EXPECT_EQ(blnkcm.iget(addrcm.kfybgn + w), words[w - 1]) << w;
  EXPECT_NE(listing().find(" *** XNLOAN: Space used     27 words "), std::string::npos);
}

TEST_F(FissionYieldsTest, ADamagedCacheStopsNamingTheFile) {
  write_tapes(tape({u235()}));
  xnloan();
  rt::close_all_units();
  const std::string good = slurp("xnloan.dat");
  // A whole record of the payload, with its length markers.
  auto record = [](const std::string& payload) {
    const auto n = static_cast<std::int32_t>(payload.size());
    std::string m(4, ' ');
    std::memcpy(m.data(), &n, 4);
    return m + payload + m;
  };
  // The record's words follow its 4-byte length marker.
  auto set_word = [](std::string s, std::size_t at, std::int32_t v) {
    std::memcpy(s.data() + 4 + 4 * at, &v, 4);
    return s;
  };
  struct Case {
    const char* what;
    std::string file;
    const char* reason;
  };
  // Word of izapnt(7, 51, 1), U-235's offset, in the record (ihgwmk first).
  const std::size_t u235_offset = 1 + (7 - 1) + 20 * (51 - 1);
  const std::vector<Case> cases{
      {"more words than the area", set_word(good, 0, 60001), "WORDS IN USE OUTSIDE 0..60000"},
      {"a short record", record(good.substr(4, good.size() - 16)), "RECORD TOO SHORT"},
      {"a cut record", good.substr(0, good.size() - 12), "RECORD CUT OFF"},
      {"a block beyond the words", set_word(good, u235_offset, 30),
       "YIELD BLOCK OUTSIDE THE WORDS IN USE"},
  };
  for (const Case& c : cases) {
    spit("xnloan.dat", c.file);
    xnloan_reset();
    addrcm.kblnkl = kFirstWord;
    const std::string stop = stop_of([] { xnloan(); });
    EXPECT_NE(stop.find(dir_.string() + "/xnloan.dat"), std::string::npos) << c.what << stop;
    EXPECT_NE(stop.find(c.reason), std::string::npos) << c.what << stop;
  }
}

TEST_F(FissionYieldsTest, FaultsOfTheTapesStopTheRun) {
  Nucleus none{9228, 92235, 0, {0.0253}, {{40100, 0, {1e-7}}}};
  Nucleus down{9228, 92235, 0, {5e5, 0.0253}, {{40100, 0, {1.0, 1.0}}}};
  struct Case {
    std::string tape;
    const char* reason;
  };
  const std::vector<Case> cases{
      {tape({none}), "XNLOAN IPOIN LE 0"},
      {tape({down}), "INCIDENT ENERGIES NOT POSITIVE AND INCREASING"},
      {tape({u235()}).substr(0, 76 * 10), "e6r1nds3.fyi RECORD 11: END OF FILE"},
  };
  for (const Case& c : cases) {
    write_tapes(c.tape);
    xnloan_reset();
    addrcm.kblnkl = kFirstWord;
    const std::string stop = stop_of([] { xnloan(); });
    EXPECT_NE(stop.find(c.reason), std::string::npos) << stop;
    std::remove("xnloan.dat");
  }
}

// Samples n fissions of (Z, A) at e0 eV and counts the ZA codes in each of the three places.
std::vector<std::map<int, int>> sample(int z, int a, float e0, int n) {
  std::vector<std::map<int, int>> c(3);
  rt::FArray<int, rt::Dim{1, 3}> izaff{};
  for (int i = 0; i < n; ++i) {
    xnfisn(z * 10000 + a * 10, e0, izaff);
    for (int k = 1; k <= 3; ++k) ++c[k - 1][izaff(k)];
  }
  return c;
}

TEST_F(FissionYieldsTest, FragmentsFollowTheYieldsOfTheBracketingEnergies) {
  // Four energies; the first, third and fourth each hold their own two fragments only, so that
  // every fragment drawn shows which columns were used.
  Nucleus pu{9437, 94239, 0, {0.0253, 5e5, 2e6, 1.4e7}, {}};
  pu.p = {{38090, 0, {1, 0.5, 0, 0}}, {40100, 0, {0, 0.5, 1, 0}}, {42100, 0, {0, 0, 0, 1}},
          {54140, 0, {1, 0.5, 0, 0}}, {56140, 0, {0, 0.5, 1, 0}}, {58140, 0, {0, 0, 0, 1}}};
  write_tapes(tape({pu}));
  struct Case {
    float e0;
    std::map<int, double> first; // expected share of the first fragment
  };
  const std::vector<Case> cases{
      {1e-5f, {{380900, 1.0}}},
      {0.0253f, {{380900, 1.0}}},
      {1.4e7f, {{421000, 1.0}}},
      {2e7f, {{421000, 1.0}}},
      {2.5e5f, {{380900, 0.75}, {401000, 0.25}}},
      {8e6f, {{401000, 0.5}, {421000, 0.5}}}, // between the third and the fourth energy
  };
  constexpr int n = 20000;
  for (const Case& c : cases) {
    const auto got = sample(94, 239, c.e0, n);
    for (const auto& [za, count] : got[0]) {
      const auto it = c.first.find(za);
      ASSERT_NE(it, c.first.end()) << "e0 " << c.e0 << " drew " << za;
      EXPECT_NEAR(count, n * it->second, 5 * std::sqrt(n * 0.25)) << c.e0 << " " << za;
    }
    // The second fragment is the heavy partner; nothing ternary.
    for (const auto& [za, count] : got[1]) EXPECT_GE(za / 10000, 54) << c.e0;
    EXPECT_EQ(got[2].at(0), n);
  }
}

TEST_F(FissionYieldsTest, EveryRowIsDrawnWithItsYieldAndTernaryParticlesWithTheirs) {
  // Four fragments of equal yield: each half of the cumulative holds two, the first row too.
  // Light products: 4He with 0.15 and 3H with 0.05 per fission.
  Nucleus u{9228,
            92235,
            0,
            {0.0253},
            {{38090, 0, {0.5}},
             {40100, 0, {0.5}},
             {54140, 0, {0.5}},
             {56140, 0, {0.5}},
             {2004, 0, {0.15}},
             {1003, 0, {0.05}}}};
  write_tapes(tape({u}));
  constexpr int n = 40000;
  const auto got = sample(92, 235, 0.0253f, n);
  const double sd = std::sqrt(n * 0.25);
  EXPECT_NEAR(got[0].at(380900), n / 2, 5 * sd);
  EXPECT_NEAR(got[0].at(401000), n / 2, 5 * sd);
  EXPECT_NEAR(got[1].at(541400), n / 2, 5 * sd);
  EXPECT_NEAR(got[1].at(561400), n / 2, 5 * sd);
  EXPECT_NEAR(got[2].at(20040), 0.15 * n, 5 * std::sqrt(n * 0.15));
  EXPECT_NEAR(got[2].at(10030), 0.05 * n, 5 * std::sqrt(n * 0.05));
  EXPECT_NEAR(got[2].at(0), 0.80 * n, 5 * std::sqrt(n * 0.2));
}

TEST_F(FissionYieldsTest, LnfrncCountsLightParticlesAndStoresFragments) {
  // The light product of each nucleus is drawn in every fission (yield 1).
  const std::vector<std::pair<int, int Resnuc::*>> light{{1002, &Resnuc::ievdeu},
                                                         {1003, &Resnuc::ievtri},
                                                         {2003, &Resnuc::iev3he},
                                                         {2004, &Resnuc::iev4he}};
  std::vector<Nucleus> ns;
  int mat = 9200;
  for (int a = 0; a < 5; ++a) {
    const double zafp = a < 4 ? light[a].first : 1001;
    ns.push_back(
        {mat++, 92230.0 + a, 0, {0.0253}, {{40100, 1, {1}}, {54133, 0, {1}}, {zafp, 0, {1}}}});
  }
  write_tapes(tape(ns));
  for (int a = 0; a < 5; ++a) {
    bool lrsncs = false;
    lnfrnc(10, 2.53e-11, 3, 92, 230 + a, lrsncs);
    EXPECT_TRUE(lrsncs);
    EXPECT_TRUE(resnuc.lrnfss);
    EXPECT_FALSE(resnuc.lfragm);
    if (a < 4) {
      EXPECT_EQ(resnuc.*(light[a].second), 1) << a;
      EXPECT_EQ(resnuc.ievaph, 1);
      ASSERT_EQ(higfis.nfiss, 2);
    } else {
      // A proton is stored as a fragment.
      EXPECT_EQ(resnuc.ievaph, 0);
      ASSERT_EQ(higfis.nfiss, 3);
      EXPECT_EQ(higfis.atfis(3), 1);
      EXPECT_EQ(higfis.ztfis(3), 1);
    }
    EXPECT_EQ(higfis.ztfis(1), 40);
    EXPECT_EQ(higfis.atfis(1), 100);
    EXPECT_EQ(higfis.ismfis(1), 1);
    EXPECT_EQ(higfis.ztfis(2), 54);
    EXPECT_EQ(higfis.atfis(2), 133);
    EXPECT_EQ(higfis.istfis(2), 0);
  }
}

TEST_F(FissionYieldsTest, TargetsWithoutYieldsProduceNothing) {
  write_tapes(tape({u235()}));
  struct Case {
    int z, a;
    const char* line;
  };
  const std::vector<Case> cases{
      {85, 210, " Out-of-bound fission yield! Z/A 85/210 IZP/IAP    0/  40"},
      {106, 260, " Out-of-bound fission yield! Z/A **/260 IZP/IAP   21/  48"},
      {92, 184, " Out-of-bound fission yield! Z/A 92/184 IZP/IAP    7/   0"},
      {92, 245, " Out-of-bound fission yield! Z/A 92/245 IZP/IAP    7/  61"},
      {94, 239, " No fission information on 942390"},
  };
  for (const Case& c : cases) {
    higfis.nfiss = 5;
    resnuc.iev4he = 3;
    bool lrsncs = true;
    lnfrnc(1, 1e-3, 3, c.z, c.a, lrsncs);
    EXPECT_FALSE(lrsncs) << c.z;
    EXPECT_TRUE(resnuc.lrnfss);
    EXPECT_EQ(higfis.nfiss, 0);
    EXPECT_EQ(resnuc.iev4he, 0);
  }
  const std::string l = listing();
  const std::string e = slurp("fort.15");
  for (const Case& c : cases) {
    EXPECT_NE(l.find(std::string(c.line) + "\n"), std::string::npos) << c.line;
    EXPECT_NE(e.find(std::string(c.line) + "\n"), std::string::npos) << c.line;
  }
}

// ---- The build's tape against the evaluation ---------------------------------------------

// The MF8/MT454 sections of an ENDF-6 text, per MAT: ZA, energies and (ZAFP*10+FPS, yield) per
// energy.
struct Section {
  double za = 0;
  std::vector<double> e;
  std::vector<std::map<int, double>> y;
};
double endf_real(const std::string& f) {
  std::string s;
  for (std::size_t i = 0; i < f.size(); ++i) {
    const char ch = f[i];
    if (ch == ' ') continue;
    if ((ch == '+' || ch == '-') && !s.empty() && s.back() != 'E' && s.back() != 'e') s += 'E';
    s += ch;
  }
  return s.empty() ? 0.0 : std::stod(s);
}
std::map<int, Section> mt454(FILE* in, std::vector<int>* order = nullptr) {
  std::map<int, Section> out;
  std::vector<std::string> l;
  char buf[256];
  while (std::fgets(buf, sizeof buf, in)) {
    const std::string s(buf);
    if (s.size() >= 75 && s.substr(70, 5) == " 8454") l.push_back(s);
  }
  std::size_t i = 0;
  while (i < l.size()) {
    const int mat = std::stoi(l[i].substr(66, 4));
    Section& sec = out[mat];
    if (order) order->push_back(mat);
    sec.za = endf_real(l[i].substr(0, 11));
    const int le = std::stoi(l[i].substr(22, 11));
    ++i;
    for (int j = 0; j < le; ++j) {
      sec.e.push_back(endf_real(l[i].substr(0, 11)));
      const int nn = std::stoi(l[i].substr(44, 11));
      ++i;
      std::vector<double> v;
      while (static_cast<int>(v.size()) < nn) {
        for (int k = 0; k < 6; ++k) v.push_back(endf_real(l[i].substr(11 * k, 11)));
        ++i;
      }
      std::map<int, double> y;
      for (int q = 0; q + 3 < nn; q += 4)
        y[static_cast<int>(std::lround(10 * v[q] + v[q + 1]))] += v[q + 2];
      sec.y.push_back(y);
    }
  }
  return out;
}

TEST_F(FissionYieldsTest, TheBuildTapeHoldsTheEvaluationAndLoadsIt) {
  const std::string data(default_install_dir());
  FILE* p = popen((std::string("tar -xJOf '") + VORAN_SOURCE_DIR +
                   "/data/sources/endfb81/nfy.tar.xz' --wildcards '*.endf'")
                      .c_str(),
                  "r");
  ASSERT_NE(p, nullptr);
  const std::map<int, Section> source = mt454(p);
  pclose(p);
  FILE* t = std::fopen((data + "e6r1nds3.fyi").c_str(), "r");
  ASSERT_NE(t, nullptr);
  std::vector<int> order;
  const std::map<int, Section> built = mt454(t, &order);
  std::fclose(t);

  // Every evaluation, ascending in MAT, its values unchanged; its independent yields add up to
  // 2 at every energy, as the evaluation's.
  ASSERT_EQ(source.size(), 31u);
  ASSERT_EQ(built.size(), source.size());
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
  for (const auto& [mat, s] : source) {
    const Section& b = built.at(mat);
    EXPECT_EQ(b.za, s.za);
    EXPECT_EQ(b.e, s.e) << mat;
    ASSERT_EQ(b.y.size(), s.y.size());
    for (std::size_t j = 0; j < s.y.size(); ++j) {
      EXPECT_EQ(b.y[j], s.y[j]) << mat;
      double sum = 0;
      for (const auto& [key, y] : b.y[j]) sum += y;
      EXPECT_NEAR(sum, 2.0, 2e-3) << mat << " energy " << j;
    }
  }

  // Loaded through the installation directory: one block per evaluation, products above 1e-6,
  // fragments' cumulative yield ending at 2 with the evaluation's steps.
  use_directory(data);
  xnloan();
  long words = 0;
  for (const auto& [mat, s] : source) {
    const int za = static_cast<int>(std::lround(s.za));
    const Block b = block(za / 1000, za % 1000);
    const int le = static_cast<int>(s.e.size());
    ASSERT_EQ(b.le, le) << mat;
    std::map<int, std::vector<float>> kept;
    for (int j = 0; j < le; ++j)
      for (const auto& [key, y] : s.y[j]) {
        auto& v = kept[key];
        v.resize(le, 0.0f);
        v[j] = static_cast<float>(y);
      }
    std::erase_if(kept, [](const auto& kv) {
      return *std::max_element(kv.second.begin(), kv.second.end()) < 1e-6f;
    });
    ASSERT_EQ(b.np, static_cast<int>(kept.size())) << mat;
    words += 2 * le - 1 + b.np * (le + 1);
    for (int j = 1; j <= le; ++j) {
      EXPECT_FLOAT_EQ(b.energy(j), static_cast<float>(s.e[j - 1]));
      double total = 0;
      for (const auto& [key, v] : kept) total += v[j - 1];
      EXPECT_EQ(b.cum(b.np, j), 2.0f) << mat << " energy " << j;
      for (int q = 1; q <= b.np; ++q) {
        const float step = b.cum(q, j) - (q > 1 ? b.cum(q - 1, j) : 0.0f);
        EXPECT_NEAR(step * total / 2, kept.at(b.key(q))[j - 1], 6e-7) << mat << " " << b.key(q);
        if (q > 1) { EXPECT_LE(b.key(q - 1) / 10, b.key(q) / 10); }
      }
    }
  }
  // U-235 sits at izp 7, iap 51.
  EXPECT_EQ(xcfisb.izapnt(7, 51, 2), 3);
  char line[64];
  std::snprintf(line, sizeof line, " *** XNLOAN: Space used %6ld words ", words);
  EXPECT_NE(listing().find(line), std::string::npos);
}

} // namespace
} // namespace voran
