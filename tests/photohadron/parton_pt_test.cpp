// Soft transverse momenta of the partons of a stretch of the event record: balanced sums, caps
// at the cut-off and at the partons' energies, the colour-pair mode with its massless rebuilt
// pairs, the selection of the partons, the valence flags handed to the sampling, the rejection
// when no balance is found, and the guards and error stops.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "partons_support.hpp"
#include "photohadron/cross_sections.hpp"

namespace voran::test {
namespace {

struct PartonPtTest : PartonsTest {
  void SetUp() override {
    PartonsTest::SetUp();
    popcms.ecmp = 100.0;
    point3.sigs = 40, point3.sigh = 5, point3.dsighp = 3, point3.fs = point3.fh = 1;
    int irej = 0;
    wkt_partpt(-1, 0, 0, 0.0, irej); // slopes without a cut-off
  }
  // A parton with status `isth`, history code h and colour words (c1, c2).
  static int parton(int pdg, double px, double py, double pz, double e, int h, int c1, int c2,
                    int isth = -1) {
    int idbam = 0, jm1 = 0, jm2 = 0, h2 = 0, ipos = 0;
    wkt_regpar(isth, pdg, idbam, jm1, jm2, px, py, pz, e, h, h2, c1, c2, ipos, 1);
    return ipos;
  }
  // Soft partons of chains (history 1..99) alternating between the two sides, with a proton
  // entry and a remnant parton (history 100) in between that mode 0 must not touch.
  static void chains(int n) {
    poevt1.nhep = 0;
    add(2212, 0, 0, 50, 50.0088);
    for (int k = 0; k < n; ++k) {
      const double e = 1.0 + 0.7 * k;
      const int side = k % 2 == 0 ? 1 : -1;
      const int id = k % 3 == 0 ? 21 : (side > 0 ? 2 : -1);
      parton(id, 0, 0, side * e, e, 1 + k % 3, (k / 2 + 1) * (side > 0 ? 1 : -1), 0);
      if (k == 1) parton(2, 0, 0, 3.0, 3.0, 100, 7, 1);
    }
  }
  static std::vector<double> snapshot() {
    std::vector<double> s;
    for (int i = 1; i <= poevt1.nhep; ++i)
      for (int c = 1; c <= 5; ++c) s.push_back(poevt1.phep(c, i));
    return s;
  }
};

// Entries chosen by mode 0 (soft chains) or mode 1 (remnants) in 1..nhep.
std::vector<int> selected(int imode) {
  std::vector<int> out;
  for (int i = 1; i <= poevt1.nhep; ++i) {
    if (poevt1.isthep(i) != -1) continue;
    const int h = poevt2.iphist(1, i);
    if (imode == 0 ? std::abs(h) <= 99 : (h > 99 && h % 100 == 0)) out.push_back(i);
  }
  return out;
}

TEST_F(PartonPtTest, RandomBalancingModesKeepTheSummedTransverseMomentum) {
  struct Case {
    int assign, imode, n;
    double ptcut;
  };
  const Case table[] = {{0, 0, 6, 2.0}, {1, 0, 5, 1.5}, {2, 0, 9, 2.5},
                        {2, 0, 2, 1.0}, {3, 1, 4, 2.0}, {2, 1, 3, 3.0}};
  for (const Case& c : table) {
    pomdls.iswmdl(5) = c.assign;
    for (int ev = 0; ev < 100; ++ev) {
      chains(c.n);
      if (c.imode == 1) // more remnants
        for (int k = 0; k < c.n; ++k)
          parton(k % 2 ? 1 : -2, 0, 0, k % 2 ? 2.0 : -2.0, 3.0, 200, 0, 0);
      const auto before = snapshot();
      const auto sel = selected(c.imode);
      int irej = 9;
      wkt_partpt(c.imode, 1, poevt1.nhep, c.ptcut, irej);
      ASSERT_EQ(irej, 0) << c.assign << " " << c.imode;
      double sx = 0, sy = 0, moved = 0;
      for (int i : sel) {
        sx += poevt1.phep(1, i);
        sy += poevt1.phep(2, i);
        const double pt = std::hypot(poevt1.phep(1, i), poevt1.phep(2, i));
        moved += pt;
        EXPECT_LE(pt, c.ptcut + 1e-12);
        if (c.assign <= 1) { EXPECT_LE(pt, poevt1.phep(4, i) + 1e-12); }
        // Energy and longitudinal momentum stay; the mass slot holds the signed mass.
        const size_t b = 5 * (i - 1);
        EXPECT_EQ(poevt1.phep(3, i), before[b + 2]);
        EXPECT_EQ(poevt1.phep(4, i), before[b + 3]);
        const double m2 =
            poevt1.phep(4, i) * poevt1.phep(4, i) - pt * pt - poevt1.phep(3, i) * poevt1.phep(3, i);
        EXPECT_NEAR(poevt1.phep(5, i), std::copysign(std::sqrt(std::abs(m2)), m2), 1e-12);
      }
      EXPECT_NEAR(sx, 0.0, 1e-12);
      EXPECT_NEAR(sy, 0.0, 1e-12);
      EXPECT_GT(moved, 0.0);
      // Everything not selected is untouched.
      for (int i = 1; i <= poevt1.nhep; ++i) {
        if (std::find(sel.begin(), sel.end(), i) != sel.end()) continue;
        for (int q = 1; q <= 5; ++q) EXPECT_EQ(poevt1.phep(q, i), before[5 * (i - 1) + q - 1]) << i;
      }
    }
  }
}

TEST_F(PartonPtTest, NothingToBalanceLeavesTheRecordUnchanged) {
  struct Case {
    int n;        // soft chain partons
    int sw3, sw4; // soft models
  };
  for (const Case c : {Case{0, 1, 1}, Case{1, 1, 1}, Case{6, 10, 10}}) {
    chains(c.n);
    pomdls.iswmdl(3) = c.sw3;
    pomdls.iswmdl(4) = c.sw4;
    const auto before = snapshot();
    int irej = 9;
    wkt_partpt(0, 1, poevt1.nhep, 2.0, irej);
    EXPECT_EQ(irej, 0) << c.n;
    EXPECT_EQ(snapshot(), before) << c.n;
  }
}

TEST_F(PartonPtTest, NoBalanceWithinTheTriesRejectsWithoutChangingTheRecord) {
  // Two partons of 0.02 and 0.05 GeV with a wide cut-off and a flat spectrum: the drawn pT is
  // cut back to the energy of the drawn parton, so a balance is found (almost) only when the
  // 0.05 GeV parton takes it.
  point3.betas(1) = point3.betas(3) = 0.01;
  poinou.lpri = 5;
  podebg.ideb(6) = 3;
  pomdls.iswmdl(5) = 0;
  int rejected = 0, accepted = 0;
  for (int ev = 0; ev < 40; ++ev) {
    poevt1.nhep = 0;
    const int a = parton(2, 0, 0, 0.02, 0.02, 1, 5, 0);
    const int b = parton(-2, 0, 0, -0.05, 0.05, 1, -5, 0);
    const auto before = snapshot();
    int irej = 9;
    const auto out = printed([&] { wkt_partpt(0, 1, 2, 10.0, irej); });
    if (irej == 1) {
      ++rejected;
      EXPECT_EQ(snapshot(), before);
      EXPECT_EQ(count_containing(out, "WKT_PARTPT: rejection for MODE,ENTRY,ITER"), 1);
    } else {
      ASSERT_EQ(irej, 0);
      ++accepted;
      EXPECT_NEAR(poevt1.phep(1, a) + poevt1.phep(1, b), 0.0, 1e-15);
      EXPECT_LE(std::hypot(poevt1.phep(1, a), poevt1.phep(2, a)), 0.02 + 1e-12);
    }
  }
  EXPECT_GT(rejected, 0);
  EXPECT_GT(accepted, 0);
}

// Valence flags printed by the soft sampling's table for one balanced-set call.
std::vector<int> printed_flags(const std::vector<std::string>& out) {
  std::vector<int> flags;
  bool in_table = false;
  for (const auto& l : out) {
    if (l.find("TABLE OF  I, IV, XV") != std::string::npos) {
      in_table = true;
      continue;
    }
    if (!in_table) continue;
    std::istringstream s(l);
    int i = 0, iv = 0;
    if (!(s >> i >> iv)) break;
    flags.push_back(iv);
  }
  return flags;
}

TEST_F(PartonPtTest, ValenceFlagsHandedToTheSamplingFollowTheRemnantSwitch) {
  poinou.lpri = 5;
  podebg.ideb(29) = 10;
  pomdls.iswmdl(5) = 2;
  struct Case {
    int imode, sw24;
    std::vector<int> flags; // sorted, the balancing parton's flag included
  };
  // Remnants: a gluon, a quark with second colour field 1 and one with 0.
  const Case table[] = {
      {1, 0, {0, 0, 1}}, {1, 1, {-1, -1, -1}}, {1, 7, {1, 1, 1}}, {0, 1, {0, 0, 1}}};
  for (const Case& c : table) {
    pomdls.iswmdl(24) = c.sw24;
    poevt1.nhep = 0;
    const int h = c.imode == 1 ? 300 : 3;
    parton(21, 0, 0, 5, 5, h, 4, -6);
    parton(2, 0, 0, 4, 4, h, 6, 1);
    parton(-1, 0, 0, -6, 6, h, -4, 0);
    int irej = 9;
    const auto out = printed([&] { wkt_partpt(c.imode, 1, 3, 2.0, irej); });
    ASSERT_EQ(irej, 0);
    auto flags = printed_flags(out);
    std::sort(flags.begin(), flags.end());
    EXPECT_EQ(flags, c.flags) << c.imode << " " << c.sw24;
  }
}

TEST_F(PartonPtTest, ColourPairsAreRebuiltAsMasslessBackToBackPairs) {
  pomdls.iswmdl(5) = 3;
  for (int ev = 0; ev < 300; ++ev) {
    poevt1.nhep = 0;
    // Three colour pairs from opposite sides of the collision, listed out of order.
    parton(2, 0, 0, 8.0, 8.0, 1, 11, 0);
    parton(21, 0, 0, 3.0, 3.0, 2, 12, 0);
    parton(-2, 0, 0, -2.0, 2.0, 1, -11, 0);
    parton(-1, 0, 0, -5.0, 5.0, 1, 13, 0);
    parton(21, 0, 0, -0.5, 0.5, 2, -12, 0);
    parton(1, 0, 0, 6.0, 6.0, 1, -13, 0);
    const int pairs[3][2] = {{1, 3}, {2, 5}, {4, 6}};
    double sum[3][4], pz1[3];
    for (int k = 0; k < 3; ++k) {
      pz1[k] = poevt1.phep(3, pairs[k][0]);
      for (int c = 0; c < 4; ++c)
        sum[k][c] = poevt1.phep(c + 1, pairs[k][0]) + poevt1.phep(c + 1, pairs[k][1]);
    }
    int irej = 9;
    wkt_partpt(0, 1, 6, 1.5, irej);
    ASSERT_EQ(irej, 0);
    for (int k = 0; k < 3; ++k) {
      const int i1 = pairs[k][0], i2 = pairs[k][1];
      for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(poevt1.phep(c + 1, i1) + poevt1.phep(c + 1, i2), sum[k][c], 1e-10) << k << c;
      EXPECT_EQ(poevt1.phep(1, i1), -poevt1.phep(1, i2));
      EXPECT_EQ(poevt1.phep(2, i1), -poevt1.phep(2, i2));
      const double am = std::sqrt(sum[k][3] * sum[k][3] - sum[k][2] * sum[k][2]);
      const double pt = std::hypot(poevt1.phep(1, i1), poevt1.phep(2, i1));
      EXPECT_LE(pt, std::min(1.5, am / 2) + 1e-12);
      for (int i : {i1, i2}) {
        const double m2 =
            poevt1.phep(4, i) * poevt1.phep(4, i) - poevt1.phep(1, i) * poevt1.phep(1, i) -
            poevt1.phep(2, i) * poevt1.phep(2, i) - poevt1.phep(3, i) * poevt1.phep(3, i);
        EXPECT_NEAR(m2, 0.0, 1e-9 * sum[k][3] * sum[k][3]);
        EXPECT_EQ(poevt1.phep(5, i), 0.0); // the mass slot is not rewritten
      }
      // In the pair's rest frame the first parton keeps the direction of its longitudinal
      // momentum.
      double p = 0, x = 0, y = 0, z = 0, e = 0;
      wkt_altra(sum[k][3] / am, 0, 0, -sum[k][2] / am, poevt1.phep(1, i1), poevt1.phep(2, i1),
                poevt1.phep(3, i1), poevt1.phep(4, i1), p, x, y, z, e);
      EXPECT_GT(z * pz1[k], 0.0) << k;
      EXPECT_NEAR(e, am / 2, 1e-9 * am);
    }
  }
  // A pair moving along one light cone has no rest frame: it is left as it is.
  poevt1.nhep = 0;
  parton(2, 0, 0, 4.0, 4.0, 1, 21, 0);
  parton(-2, 0, 0, 1.0, 1.0, 1, -21, 0);
  const auto before = snapshot();
  int irej = 9;
  wkt_partpt(0, 1, 2, 1.5, irej);
  EXPECT_EQ(irej, 0);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(PartonPtTest, TooManyPartonsRejectAndInvalidSettingsStop) {
  poinou.lpri = 5;
  chains(51);
  const auto before = snapshot();
  int irej = 0;
  auto out = printed([&] { wkt_partpt(0, 1, poevt1.nhep, 2.0, irej); });
  EXPECT_EQ(irej, 1);
  EXPECT_EQ(count_containing(out, "WKT_PARTPT: too many partons"), 1);
  EXPECT_EQ(snapshot(), before);

  struct Case {
    int imode, assign;
    bool partner;
    const char* msg;
  };
  const Case table[] = {{2, 2, true, "WKT_PARTPT:ERROR: invalid mode"},
                        {0, 4, true, "WKT_PARTPT:ERROR: invalid value of ISWMDL(5):"},
                        {0, 3, false, "WKT_PARTPT:ERROR: no color found for (line,color)"}};
  for (const Case& c : table) {
    pomdls.iswmdl(5) = c.assign;
    poevt1.nhep = 0;
    parton(2, 0, 0, 4.0, 4.0, 1, 31, 0);
    parton(-2, 0, 0, -3.0, 3.0, 1, c.partner ? -31 : -32, 0);
    bool fatal = false;
    out = printed([&] { wkt_partpt(c.imode, 1, 2, 2.0, irej); }, &fatal);
    EXPECT_TRUE(fatal) << c.msg;
    EXPECT_EQ(count_containing(out, c.msg), 1) << c.msg;
  }
}

TEST_F(PartonPtTest, NegativeModesInitialiseTheSoftSampling) {
  // The fixture initialised at 100 GeV without a cut-off: the unmatched slope of model 1.
  EXPECT_NEAR(point3.betas(1), 3.46384, 5e-6);
  EXPECT_EQ(point3.betas(3), point3.betas(1));
  EXPECT_EQ(point3.aas, 0.0);
  int irej = 7;
  wkt_partpt(-2, 0, 0, 0.0, irej);
  EXPECT_EQ(irej, 7); // untouched
}

} // namespace
} // namespace voran::test
