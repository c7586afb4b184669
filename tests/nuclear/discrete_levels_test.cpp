#include "nuclear/discrete_levels.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "records/blnkcm.hpp"
#include "records/isotop.hpp"
#include "records/rsnclv.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

using test::Saved;

struct Transition {
  float branching; // real word
  int word;        // final level + 10000 * coarse branching
};
struct Level {
  float energy, width;
  int spin_parity;
  std::vector<Transition> tr; // min(k - 1, 50) slots
};

constexpr long kSection = 40000000; // word before the level section in these tests

// Level energies and spin-parity codes of the fixtures: level k at (k - 1) keV, spin codes
// k mod 7 and (k + 1) mod 5, parity +1 for odd k and -1 for even k.
float energy(int k) { return 1e-6f * (k - 1); }
int spin_parity(int k) { return (k % 2 == 1 ? 2 : 0) * 10000 + ((k + 1) % 5) * 100 + k % 7; }

// A scheme of n levels in which slot j of level k goes to level j + max(k - 51, 0) with
// branching 0.01 j.
std::vector<Level> scheme(int n) {
  std::vector<Level> v;
  for (int k = 1; k <= n; ++k) {
    Level l{energy(k), 1e-15f * k, spin_parity(k), {}};
    for (int j = 1; j <= std::min(k - 1, 50); ++j)
      l.tr.push_back({0.01f * j, j + std::max(k - 51, 0)});
    v.push_back(l);
  }
  return v;
}

// The level section with nuclides written one after the other, word by word in the order of
// the block layout: real part (levels with their slots, then the widths), then integer part.
class Levels : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    rsnclv = Rsnclv{};
    addrcm.klvbgn = kSection;
    next_ = kSection;
  }
  void TearDown() override {
    if (next_ > kSection) blnkcm.zero_words(kSection + 1, next_);
    TempDirTest::TearDown();
  }

  // Writes the block of (a, z) into the section; z is placed at slot 3 of mass number a.
  void add(int a, int z, const std::vector<Level>& lv, int nmxclv, int nmxslv) {
    const int slot = 3;
    isotop.inwaps(a) = z - slot + 1;
    isotop.nexlev(a, slot) = static_cast<int>(lv.size());
    isotop.nmxclv(a, slot) = nmxclv;
    isotop.nmxslv(a, slot) = nmxslv;
    isotop.kdxnuc(a, slot) = static_cast<int>(next_);
    long w = next_;
    for (const Level& l : lv) {
      blnkcm.fset(++w, l.energy);
      for (const Transition& t : l.tr) blnkcm.fset(++w, t.branching);
    }
    for (const Level& l : lv) blnkcm.fset(++w, l.width);
    for (const Level& l : lv) {
      blnkcm.iset(++w, 0);
      for (const Transition& t : l.tr) blnkcm.iset(++w, t.word);
    }
    for (const Level& l : lv) blnkcm.iset(++w, l.spin_parity);
    next_ = w;
  }

  Saved<Isotop> is_{isotop};
  Saved<Addrcm> ad_{addrcm};
  Saved<Rsnclv> rs_{rsnclv};
  long next_ = kSection;
  rt::FArray<double, rt::Dim{1, 50}> efinlv, brgmlv;
  rt::FArray<int, rt::Dim{1, 50}> ifinlv;
  double ecrlev = 0;
  int nfinlv = 0;
};

TEST_F(Levels, TransitionSlotsAndFinalLevels) {
  add(100, 44, scheme(205), 205, 205);
  // The ground state has no transitions: the terminator stands in position 1.
  gtlvgm(100, 44, 1, ecrlev, nfinlv, efinlv, brgmlv, ifinlv);
  EXPECT_EQ(ecrlev, 0.0);
  EXPECT_EQ(nfinlv, 0);
  EXPECT_EQ(ifinlv(1), -1);
  EXPECT_EQ(efinlv(1), -1.0);
  EXPECT_EQ(brgmlv(1), -1.0);
  // Level 50 has 49 slots, levels 51 and 52 have 50; the final level is the one each slot names.
  const struct {
    int level, slots, shift;
  } cases[] = {{50, 49, 0}, {51, 50, 0}, {52, 50, 1}, {205, 50, 154}};
  for (const auto& c : cases) {
    gtlvgm(100, 44, c.level, ecrlev, nfinlv, efinlv, brgmlv, ifinlv);
    EXPECT_EQ(ecrlev, energy(c.level)) << c.level;
    ASSERT_EQ(nfinlv, c.slots) << c.level;
    double sum = 0;
    for (int j = 1; j <= c.slots; ++j) {
      sum += 0.01f * j;
      EXPECT_EQ(ifinlv(j), j + c.shift) << c.level;
      EXPECT_EQ(efinlv(j), j + c.shift <= 1 ? 0.0 : energy(j + c.shift)) << c.level;
      EXPECT_NEAR(brgmlv(j), sum, 1e-6) << c.level;
    }
    if (c.slots < 50) { EXPECT_EQ(ifinlv(c.slots + 1), -1); }
  }
  // The highest stored level.
  double emx;
  int j1, j2, p;
  gtmxlv(100, 44, emx, j1, j2, p);
  EXPECT_EQ(emx, energy(205));
  EXPECT_EQ(j1, 205 % 7);
  EXPECT_EQ(j2, 206 % 5);
  EXPECT_EQ(p, 1);
}

TEST_F(Levels, BranchingsFromEitherWord) {
  std::vector<Level> lv = scheme(5);
  // Level 5: slot 2 has neither branching (skipped), slot 3 only the coarse one in its integer
  // word (30003: 3e-5 to level 3), slot 4 both (the larger counts).
  lv[4].tr = {{0.2f, 1}, {0.0f, 2}, {0.0f, 30003}, {0.5f, 10004}};
  add(20, 10, lv, 5, 5);
  gtlvgm(20, 10, 5, ecrlev, nfinlv, efinlv, brgmlv, ifinlv);
  ASSERT_EQ(nfinlv, 3);
  EXPECT_EQ(ifinlv(1), 1);
  EXPECT_EQ(ifinlv(2), 3);
  EXPECT_EQ(ifinlv(3), 4);
  EXPECT_EQ(efinlv(1), 0.0);
  EXPECT_EQ(efinlv(2), energy(3));
  EXPECT_NEAR(brgmlv(1), 0.2, 1e-7);
  EXPECT_NEAR(brgmlv(2), 0.2 + 3e-5, 1e-7);
  EXPECT_NEAR(brgmlv(3), 0.70003, 1e-6);
  EXPECT_EQ(ifinlv(4), -1);
  // The nuclide's scheme was loaded on the way.
  EXPECT_TRUE(rsnclv.lrnclv);
  EXPECT_EQ(rsnclv.iarnlv, 20);
  EXPECT_EQ(rsnclv.nrnclv, 5);
  // A level that is not stored, or none at all: no energy, no transitions, nothing loaded.
  for (int level : {0, 6}) {
    rsnclv.iarnlv = 0;
    gtlvgm(20, 10, level, ecrlev, nfinlv, efinlv, brgmlv, ifinlv);
    EXPECT_EQ(ecrlev, -1.0);
    EXPECT_EQ(nfinlv, 0);
    EXPECT_FALSE(rsnclv.lrnclv);
    EXPECT_EQ(rsnclv.iarnlv, 0);
  }
}

TEST_F(Levels, FirstLevelsByCompleteness) {
  add(25, 12, scheme(25), 6, 9);
  double e[12];
  int js[24], ip[12], nlevel = -5, nlevcm = 0;
  const struct {
    int mx, icmplt, want;
  } cases[] = {{10, 0, 10}, {30, 0, 25}, {10, 2, 6}, {10, 1, 9}, {3, 1, 3}};
  for (const auto& c : cases) {
    std::fill(e, e + 12, -9.0);
    gtexlv(25, 12, nlevel, e, js, ip, c.mx > 12 ? 12 : c.mx, nlevcm, c.icmplt);
    const int want = std::min(c.want, 12);
    EXPECT_EQ(nlevel, want) << c.mx << " " << c.icmplt;
    EXPECT_EQ(nlevcm, 6);
    for (int k = 1; k <= want; ++k) {
      EXPECT_EQ(e[k - 1], energy(k));
      EXPECT_EQ(js[2 * k - 2], k % 7);
      EXPECT_EQ(js[2 * k - 1], (k + 1) % 5);
      EXPECT_EQ(ip[k - 1], k % 2 == 1 ? 1 : -1);
    }
    if (want < 12) { EXPECT_EQ(e[want], -9.0); }
  }
  testing::internal::CaptureStdout();
  bool stopped = false;
  try {
    gtexlv(25, 12, nlevel, e, js, ip, 10, nlevcm, 3);
  } catch (const rt::Stop& s) { stopped = s.status != rt::kExitOk; }
  EXPECT_TRUE(stopped);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("UNKNOWN ICMPLT OPTION"),
            std::string::npos);
}

TEST_F(Levels, SchemeCacheAndHalfLives) {
  std::vector<Level> lv = scheme(25);
  lv[6].width = -2e-12f; // level 7: a half-life of 2 ps
  add(25, 12, lv, 6, 9);
  add(40, 20, {}, 0, 0);
  gtrnls(25, 12);
  EXPECT_TRUE(rsnclv.lrnclv);
  EXPECT_EQ(rsnclv.nrnclv, 25);
  EXPECT_EQ(rsnclv.mxgrnl, 6);
  EXPECT_EQ(rsnclv.mxsrnl, 9);
  EXPECT_EQ(rsnclv.ernclv(1), 0.0);
  EXPECT_EQ(rsnclv.ernclv(25), energy(25));
  EXPECT_NEAR(rsnclv.wrnclv(7), -2.281e-13, 1e-16);
  EXPECT_NEAR(rsnclv.wrnclv(8), 8e-15, 1e-21);
  EXPECT_EQ(rsnclv.jsrnlv(1, 8), 1);
  EXPECT_EQ(rsnclv.jsrnlv(2, 8), 4);
  EXPECT_EQ(rsnclv.iprnlv(8), -1);
  // The same nuclide again is not reloaded.
  rsnclv.ernclv(3) = 99.0;
  gtrnls(25, 12);
  EXPECT_EQ(rsnclv.ernclv(3), 99.0);
  // A nuclide without levels.
  gtrnls(40, 20);
  EXPECT_EQ(rsnclv.nrnclv, 0);
  EXPECT_EQ(rsnclv.iarnlv, 40);
  EXPECT_EQ(rsnclv.izrnlv, 20);
}

TEST_F(Levels, MoreLevelsThanTheSchemeHolds) {
  add(100, 44, scheme(205), 205, 203);
  gtrnls(100, 44);
  EXPECT_EQ(rsnclv.nrnclv, 200);
  EXPECT_EQ(rsnclv.mxgrnl, 200);
  EXPECT_EQ(rsnclv.mxsrnl, 200);
  EXPECT_EQ(rsnclv.ernclv(200), energy(200));
  rt::close_all_units();
  const std::string line = "  *** Mxrnlv too small:  100 44 205  ***\n";
  EXPECT_EQ(slurp("fort.11"), line);
  EXPECT_EQ(slurp("fort.15"), line);
}

TEST_F(Levels, NuclidesWithoutLevelBlocks) {
  add(25, 12, scheme(25), 6, 9);
  // Levels counted but no block in the section; and a charge outside the grid.
  isotop.nexlev(30, 3) = 5;
  isotop.kdxnuc(30, 3) = -1 + kSection;
  isotop.inwaps(30) = 12;
  double e[4] = {-9, -9, -9, -9}, emx = 7;
  int js[8], ip[4], nlevel = 3, nlevcm = 0, j1 = 0, j2 = 0, p = 5;
  for (const int z : {14, 12 + 40}) {
    gtexlv(30, z, nlevel, e, js, ip, 4, nlevcm, 0);
    EXPECT_EQ(nlevel, 0);
    EXPECT_EQ(e[0], -9.0);
    gtmxlv(30, z, emx, j1, j2, p);
    EXPECT_EQ(emx, 0.0);
    EXPECT_EQ(j1, -1);
    EXPECT_EQ(j2, -1);
    EXPECT_EQ(p, 0);
    gtlvgm(30, z, 2, ecrlev, nfinlv, efinlv, brgmlv, ifinlv);
    EXPECT_EQ(ecrlev, -1.0);
    EXPECT_EQ(nfinlv, 0);
    gtrnls(25, 12);
    gtrnls(30, z);
    EXPECT_EQ(rsnclv.nrnclv, 0);
    EXPECT_EQ(rsnclv.mxgrnl, 0);
  }
}

} // namespace
} // namespace voran
