// Low-mass-chain tables built at start-up: the count lines, the class contents and their
// coefficients, the radius scaling, the degeneracy of identical members, the duplicate removal
// of many-body combinations, the chain-type map and lists; and the low-mass-chain test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "hadronic/chain_models.hpp"
#include "hadronic/generator_cards.hpp"
#include "numerics/random.hpp"
#include "particles/ampart.hpp"
#include "records/chncmm.hpp"
#include "records/cphsps.hpp"
#include "records/global.hpp"
#include "records/part.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

// Member list (slot, mass point) of combination n, walking its parents.
std::vector<std::pair<int, int>> members(int n) {
  const Cphsps& t = cphsps;
  std::vector<std::pair<int, int>> m;
  int j = n;
  for (;;) {
    const int w6 = t.ifphsp(6, j);
    m.emplace_back(w6 % 10000, w6 / 10000 + 1);
    const int w5 = t.ifphsp(5, j);
    if (w5 > 0) {
      m.emplace_back(w5 % 10000, w5 / 10000 + 1);
      break;
    }
    j = -w5;
  }
  return m;
}

std::vector<int> sorted_slots(int n) {
  std::vector<int> s;
  for (auto [slot, p] : members(n)) s.push_back(slot);
  std::sort(s.begin(), s.end());
  return s;
}

class LowMassTables : public test::TempDirTest {
protected:
  test::Saved<Chncmm> chncmm_{chncmm};
  test::Saved<Global> global_{global};
  void SetUp() override {
    TempDirTest::SetUp();
    chncmm = Chncmm();
    heegdf();
    global.lvoran = false;
  }
  // Builds the tables with the option word ilwmjv and returns the listing.
  std::string build(int ilwmjv) {
    chncmm.ilwmjv = ilwmjv;
    ampart_reset(); // Breit-Wigner bounds of the hadron table as it stands
    lmchin_reset();
    lmchin();
    rt::close_all_units();
    const std::string s = slurp("fort.11");
    std::remove("fort.11");
    return s;
  }
  // The combination of N bodies with exactly these sorted slots, all at mass point 1.
  static std::vector<int> find(const std::vector<int>& slots) {
    std::vector<int> out;
    const Cphsps& t = cphsps;
    for (int n = 1; n <= Cphsps::mxcomb; ++n) {
      if (t.ifphsp(7, n) == 0) break;
      if (t.ifphsp(7, n) != static_cast<int>(slots.size())) continue;
      if (sorted_slots(n) == slots) out.push_back(n);
    }
    return out;
  }
};

TEST_F(LowMassTables, CountLinesAndClassSizes) {
  const std::string s = build(500);
  const char* expected[] = {"    1552 baryon combinations for Nbdy  =   2",
                            "     216 s=-1 baryon combinations for Nbdy  =   2",
                            "    8016 baryon combinations for Nbdy  =   3",
                            "     864 s=-1 baryon combinations for Nbdy  =   3",
                            "    1204 meson  combinations for Nbdy  =   2",
                            "     116 s=+1 meson  combinations for Nbdy  =   2",
                            "    4816 meson  combinations for Nbdy  =   3",
                            "     464 s=+1 meson  combinations for Nbdy  =   3"};
  std::istringstream in(s);
  std::string line;
  for (const char* e : expected) {
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, e);
  }
  // Four to six bodies, then the fourteen chain types.
  for (int nb = 4; nb <= 6; ++nb) {
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_NE(line.find(" baryon combinations for Nbdy  =   " + std::to_string(nb)),
              std::string::npos);
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_NE(line.find(" meson combinations for Nbdy  =   " + std::to_string(nb)),
              std::string::npos);
  }
  for (int ty = 1; ty <= 14; ++ty) {
    ASSERT_TRUE(std::getline(in, line));
    char buf[64];
    std::snprintf(buf, sizeof buf, " Chain type:%3d break-ups:", ty);
    EXPECT_EQ(line.substr(0, std::string(buf).size()), buf);
    if (ty >= 8 && ty <= 10) {
      std::snprintf(buf, sizeof buf, " Chain type:%3d break-ups:%6d", ty, 0);
      EXPECT_EQ(line, buf);
    }
  }
  // With the run driver in control nothing is printed.
  global.lvoran = true;
  EXPECT_EQ(build(500), "");
}

TEST_F(LowMassTables, NucleonPionPairsAndTheirCoefficients) {
  build(500);
  const Cphsps& t = cphsps;
  // numbcm: (p, n) x (pi+, pi0, pi-, eta), first in the table.
  const int mesons[4] = {9, 10, 11, 15};
  int n = 0;
  for (int b = 1; b <= 2; ++b) {
    for (int m : mesons) {
      ++n;
      EXPECT_EQ(t.ifphsp(5, n), b);
      EXPECT_EQ(t.ifphsp(6, n), m);
      EXPECT_EQ(t.ifphsp(7, n), 2);
      EXPECT_EQ(t.ifphsp(8, n), 0);
      const double ma = part.am(t.kpphsp(b)), mb = part.am(t.kpphsp(m));
      EXPECT_DOUBLE_EQ(t.afphsp(n), ma + mb);
      // Phase-space coefficient from its definition, with 0.8 fm at the default radius.
      const double v = 4.0 * M_PI / 3.0 * std::pow(0.8, 3);
      const double hc = 0.197327053;
      const double expect = (t.jsphsp(b) + 1) * (t.jsphsp(m) + 1) *
                            (v / std::pow(2 * M_PI * hc, 3)) * std::pow(ma * mb / (ma + mb), 1.5) *
                            std::pow(2 * M_PI, 1.5) / std::tgamma(1.5);
      EXPECT_NEAR(t.sdphsp(n), expect, 1e-12 * expect);
    }
  }
  // A Delta's six mass points rise, start at the lower cut and carry 1/6 each.
  const int delta = 3;
  ASSERT_EQ(t.lmphsp(delta), 6);
  double wsum = 0;
  for (int k = 1; k <= 6; ++k) {
    if (k > 1) { EXPECT_GT(t.amphsp(k, delta), t.amphsp(k - 1, delta)); }
    wsum += t.wephsp(k, delta);
  }
  EXPECT_DOUBLE_EQ(wsum, 1.0);
  const double m = part.am(53), g = part.ga(53);
  EXPECT_LT(t.amphsp(6, delta) * t.amphsp(6, delta), m * m + 4 * m * g);
}

TEST_F(LowMassTables, RadiusScalesTwoAndThreeBodyCoefficients) {
  build(500);
  std::vector<double> s2, s3;
  const Cphsps& t = cphsps;
  for (int n = 1; n <= Cphsps::mxcomb && t.ifphsp(7, n) != 0; ++n) {
    if (t.ifphsp(7, n) == 2) s2.push_back(t.sdphsp(n));
    if (t.ifphsp(7, n) == 3) s3.push_back(t.sdphsp(n));
  }
  build(590);
  size_t i2 = 0, i3 = 0;
  for (int n = 1; n <= Cphsps::mxcomb && t.ifphsp(7, n) != 0; ++n) {
    if (t.ifphsp(7, n) == 2) {
      ASSERT_LT(i2, s2.size());
      EXPECT_NEAR(t.sdphsp(n), s2[i2] * std::pow(1.9, 3), 1e-12 * t.sdphsp(n));
      ++i2;
    } else if (t.ifphsp(7, n) == 3) {
      ASSERT_LT(i3, s3.size());
      EXPECT_NEAR(t.sdphsp(n), s3[i3] * std::pow(1.9, 6), 1e-12 * t.sdphsp(n));
      ++i3;
    }
  }
  EXPECT_EQ(i2, s2.size());
  EXPECT_EQ(i3, s3.size());
}

TEST_F(LowMassTables, IdenticalMembersAndDuplicates) {
  build(500);
  const Cphsps& t = cphsps;
  // Reference coefficient without degeneracy, from the definition.
  auto bare = [&](int n) {
    const int nb = t.ifphsp(7, n);
    double spin = 1, w = 1, prod = 1, sum = 0;
    for (auto [s, p] : members(n)) {
      spin *= t.jsphsp(s) + 1;
      w *= t.wephsp(p, s);
      prod *= t.amphsp(p, s);
      sum += t.amphsp(p, s);
    }
    const double r = 0.8 * std::cbrt(nb - 1.0);
    const double v = 4.0 * M_PI / 3.0 * r * r * r / std::pow(2 * M_PI * 0.197327053, 3);
    const double e = 1.5 * (nb - 1);
    return spin * std::pow(v, nb - 1) * std::pow(prod / sum, 1.5) * std::pow(2 * M_PI, e) /
           std::tgamma(e) * w;
  };
  struct Case {
    std::vector<int> slots;
    size_t copies;
    double d;
  };
  const std::vector<Case> cases = {
      {{10, 10}, 1, 0.5},            // pi0 pi0 once
      {{9, 11}, 2, 1.0},             // pi+ pi- and pi- pi+
      {{10, 10, 10}, 1, 1.0 / 6.0},  // pi0 pi0 pi0
      {{1, 10, 10, 10}, 1, 1.0 / 6}, // p pi0 pi0 pi0, kept once
      {{1, 9, 10, 11}, 1, 1.0},      // p pi+ pi- pi0, kept once
  };
  for (const Case& c : cases) {
    const std::vector<int> f = find(c.slots);
    ASSERT_EQ(f.size(), c.copies) << c.slots.size() << " bodies";
    for (int n : f) EXPECT_NEAR(t.sdphsp(n), c.d * bare(n), 1e-12 * bare(n));
  }
  // pi+ pi0 pi+ (from pi+ pi0) and pi0 pi+ pi+ (from pi0 pi+) both have D = 1/2.
  const std::vector<int> f = find({9, 9, 10});
  ASSERT_EQ(f.size(), 3u); // also pi+ pi+ pi0 from pi+ pi+
  for (int n : f) EXPECT_NEAR(t.sdphsp(n), 0.5 * bare(n), 1e-12 * bare(n));
  // Four to six bodies: the sum of the first mass points stays at or below the lower limit
  // of the group, the threshold at the mass points at or below the upper one.
  int many = 0;
  for (int n = 1; n <= Cphsps::mxcomb && t.ifphsp(7, n) != 0; ++n) {
    if (t.ifphsp(7, n) < 4) continue;
    ++many;
    double m0 = 0;
    bool baryon = false;
    for (auto [sl, p] : members(n)) {
      m0 += t.amphsp(1, sl);
      baryon = baryon || t.ibphsp(sl) != 0;
    }
    const bool strange = t.ifphsp(3, n) != 0;
    const double lo = baryon ? (strange ? 2.6 : 2.3) : (strange ? 1.6 : 1.3);
    const double hi = baryon ? (strange ? 2.9 : 2.3 + 0.3) : (strange ? 1.6 + 0.3 : 1.6);
    EXPECT_LE(m0, lo) << n;
    EXPECT_LE(t.afphsp(n), hi) << n;
  }
  EXPECT_GT(many, 0);
}

TEST_F(LowMassTables, ChainTypesAndTheirLists) {
  build(500);
  const Cphsps& t = cphsps;
  EXPECT_EQ(t.idphsp(1, 1, 2, 0), 2);
  EXPECT_EQ(t.idphsp(2, 1, 1, 0), 2);
  EXPECT_EQ(t.idphsp(-1, -2, -1, 0), -2);
  EXPECT_EQ(t.idphsp(1, -1, 0, 0), 11);
  EXPECT_EQ(t.idphsp(-2, 2, 0, 0), 11);
  EXPECT_EQ(t.idphsp(-1, 2, 0, 0), -12);
  EXPECT_EQ(t.idphsp(3, -3, 0, 0), 0);
  EXPECT_EQ(t.idphsp(4, -4, 0, 0), 0);
  // Every listed combination has the net flavour of its type.
  const int net[15][4] = {{},           {3, 0, 0, 0}, {2, 1, 0, 0},  {1, 2, 0, 0},  {0, 3, 0, 0},
                          {2, 0, 1, 0}, {1, 1, 1, 0}, {0, 2, 1, 0},  {1, 0, 2, 0},  {0, 1, 2, 0},
                          {0, 0, 3, 0}, {0, 0, 0, 0}, {1, -1, 0, 0}, {1, 0, -1, 0}, {0, 1, -1, 0}};
  for (int ty = 1; ty <= 14; ++ty) {
    for (int k = t.k0phsp(ty); k <= t.k1phsp(ty); ++k) {
      const int c = t.mcphsp(k);
      for (int q = 1; q <= 4; ++q) ASSERT_EQ(t.ifphsp(q, c), net[ty][q - 1]) << ty;
      const bool baryon = ty <= 10;
      int nb = 0;
      for (auto [s, p] : members(c)) nb += t.ibphsp(s);
      EXPECT_EQ(nb, baryon ? 1 : 0);
      if (k > t.k0phsp(ty)) { EXPECT_LE(t.ifphsp(7, t.mcphsp(k - 1)), t.ifphsp(7, c)); }
    }
  }
  for (int ty : {8, 9, 10}) EXPECT_EQ(t.k1phsp(ty), t.k0phsp(ty) - 1);
  // pi+ pi- and K+ K- are break-ups of u ubar.
  bool pipi = false, kk = false;
  for (int k = t.k0phsp(11); k <= t.k1phsp(11); ++k) {
    const auto s = sorted_slots(t.mcphsp(k));
    pipi = pipi || s == std::vector<int>{9, 11};
    kk = kk || s == std::vector<int>{28, 30};
  }
  EXPECT_TRUE(pipi);
  EXPECT_TRUE(kk);
}

TEST_F(LowMassTables, LowMassTestRamps) {
  build(500);
  struct Case {
    int f1, f2, b1, b2;
    double m;
    double p; // probability of true; -1: no deviate may be drawn
  };
  const Case cases[] = {{1, 0, 1, 2, 1.9, 1.0},
                        {1, 0, 1, 2, 2.3, 0.5},
                        {1, 0, 1, 2, 2.6, 0.0},
                        {1, 0, 3, 2, 2.6, 0.5},
                        {1, 0, -1, 0, 1.0, 1.0},
                        {1, 0, -1, 0, 1.3, 0.5},
                        {3, 0, -3, 0, 1.0, 0.0},
                        {4, 0, -1, 0, 1.0, 0.0},
                        {1, 1, 0, 0, 1.0, 0.0},
                        {1, 0, 1, 2, 2.5999999999999996, 0.0},
                        {1, 0, 1, 2, 1.9999999999999996, 1.0},
                        {5, 0, -5, 0, 1.0, 0.0},
                        {1, 2, -1, -2, 1.0, 0.0}};
  for (const Case& c : cases) {
    const bool ramp = c.p > 0 && c.p < 1;
    const int n = ramp ? 20000 : 200;
    fl64in(7, 0, 0, 0);
    const double u0 = flrndm();
    fl64in(7, 0, 0, 0);
    int yes = 0;
    for (int i = 0; i < n; ++i) yes += llwchn(c.f1, c.f2, c.b1, c.b2, c.m);
    if (ramp) {
      EXPECT_NEAR(static_cast<double>(yes) / n, c.p, 0.015) << c.f1 << c.b1 << " " << c.m;
    } else {
      EXPECT_EQ(yes, c.p > 0.5 ? n : 0) << c.f1 << c.b1 << " " << c.m;
      EXPECT_EQ(flrndm(), u0) << "a deviate was drawn";
    }
  }
  chncmm.llwmjv = false;
  fl64in(7, 0, 0, 0);
  const double u0 = flrndm();
  fl64in(7, 0, 0, 0);
  EXPECT_FALSE(llwchn(1, 0, 1, 2, 1.0));
  EXPECT_EQ(flrndm(), u0);
}

TEST_F(LowMassTables, FlavourSetWithoutAPairStops) {
  build(500);
  int status = 0;
  std::string msg;
  try {
    llwchn(0, 0, 0, 0, 1.0);
  } catch (const rt::Stop& e) {
    status = e.status;
    msg = e.message;
  }
  EXPECT_NE(status, 0);
  rt::close_all_units();
  EXPECT_NE((msg + slurp("fort.15") + slurp("fort.11")).find("LLWCHN"), std::string::npos);
}

} // namespace
} // namespace voran
