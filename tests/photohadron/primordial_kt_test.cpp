// Primordial transverse momenta of the incoming partons of hard scatterings: the summed
// four-momentum of remnants and products kept, the new incoming partons massless with their
// light-cone momentum and a transverse momentum below both bounds, the products carrying the
// new incoming pair, direct photon sides, several hard scatterings in one stretch, and the
// capacity limits and error stop.
#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "partons_support.hpp"
#include "photohadron/cross_sections.hpp"

namespace voran::test {
namespace {

constexpr double kEcm = 200.0;
using V4 = std::array<double, 4>;

V4 p4(int i) {
  return {poevt1.phep(1, i), poevt1.phep(2, i), poevt1.phep(3, i), poevt1.phep(4, i)};
}
V4 sum(const std::vector<int>& l) {
  V4 s{};
  for (int i : l)
    for (int c = 0; c < 4; ++c) s[c] += poevt1.phep(c + 1, i);
  return s;
}
double mass2(const V4& p) { return p[3] * p[3] - p[0] * p[0] - p[1] * p[1] - p[2] * p[2]; }

// One hard scattering: its entries in the record and its old incoming momenta.
struct Hard {
  std::vector<int> rem[3], prod;
  V4 pold[3];
};

struct PrimktTest : PartonsTest {
  void SetUp() override {
    PartonsTest::SetUp();
    popcms.ecmp = kEcm;
    point3.sigs = 40, point3.sigh = 5, point3.dsighp = 3, point3.fs = point3.fh = 1;
    double xv = 0, pts[3];
    int iv = 0;
    wkt_softpt(-1, 0.0, 0.0, &xv, &iv, pts);
    poevt1.nhep = 0;
  }
  static int entry(int isth, int pdg, const V4& p, int h, int c1 = 0, int c2 = 0) {
    int idbam = 0, jm1 = 0, jm2 = 0, h2 = 0, ipos = 0;
    double a = p[0], b = p[1], z = p[2], e = p[3];
    wkt_regpar(isth, pdg, idbam, jm1, jm2, a, b, z, e, h, h2, c1, c2, ipos, 1);
    return ipos;
  }
  // Hard scattering number n (slot `slot` of the hard-scattering list) with momentum fractions
  // x1, x2, n1 and n2 remnant partons, an incoming photon on side 2 when `photon2`, and nprod
  // (an even number) massless products that add up to the two incoming partons.
  static Hard hard(int n, int slot, double x1, double x2, int n1, int n2, bool photon2 = false,
                   int nprod = 2) {
    Hard h;
    const int nhd = 100 * n;
    pohslt.lsidx(n) = slot;
    pohslt.xhd(slot, 1) = x1;
    pohslt.xhd(slot, 2) = x2;
    h.pold[1] = {0, 0, x1 * kEcm / 2, x1 * kEcm / 2};
    h.pold[2] = {0, 0, -x2 * kEcm / 2, x2 * kEcm / 2};
    entry(25, 1, {0, 0, 0, 0}, 0);
    entry(20, 21, h.pold[1], nhd);
    entry(20, photon2 ? 22 : 2, h.pold[2], nhd);
    for (int side = 1; side <= 2; ++side) {
      const int nr = side == 1 ? n1 : n2;
      const double x = side == 1 ? x1 : x2;
      for (int k = 0; k < nr; ++k) {
        const double e = (1 - x) * kEcm / 2 / nr * (1 + 0.3 * k) / (1 + 0.15 * (nr - 1));
        const double pt = 0.2 * k;
        const double pz = std::sqrt(e * e - 2 * pt * pt) * (side == 1 ? 1 : -1);
        h.rem[side].push_back(entry(-1, k % 2 ? 2101 : 2, {pt, -pt, pz, e}, nhd, 5 + k, k % 2));
      }
    }
    // Products: massless partons back to back in pairs in the partonic c.m. frame, boosted
    // along z.
    const double w = std::sqrt(x1 * x2) * kEcm / 2; // half the partonic mass
    const double gam = (x1 + x2) / (2 * std::sqrt(x1 * x2));
    const double bgz = (x1 - x2) / (2 * std::sqrt(x1 * x2));
    const int codes[3] = {-nhd, nhd + 1, nhd + 2};
    for (int k = 0; k < nprod; k += 2) {
      const double e = 2 * w / nprod;
      const double th = 0.4 + 0.3 * k, ph = 1.1 * k;
      V4 a{e * std::sin(th) * std::cos(ph), e * std::sin(th) * std::sin(ph), e * std::cos(th), e};
      for (int s = 0; s < 2; ++s) {
        const V4 q = s == 0 ? a : V4{-a[0], -a[1], -a[2], a[3]};
        double p = 0;
        V4 b{};
        wkt_altra(gam, 0, 0, bgz, q[0], q[1], q[2], q[3], p, b[0], b[1], b[2], b[3]);
        h.prod.push_back(entry(-1, 21, b, codes[(k + s) % 3]));
      }
    }
    return h;
  }
};

// What the new incoming parton of side j must be: the old one minus what its remnants gained.
V4 new_incoming(const Hard& h, int j, const std::vector<V4>& rem_before) {
  V4 p = h.pold[j], gained = sum(h.rem[j]);
  for (int c = 0; c < 4; ++c) p[c] -= gained[c] - rem_before[j][c];
  return p;
}

TEST_F(PrimktTest, IncomingPartonsGetBalancedPrimordialMomentaAndEventMomentumIsKept) {
  struct Case {
    double x1, x2;
    int n1, n2;
    double ptcut, bound;
    int nprod;
  };
  const Case table[] = {{0.1, 0.05, 2, 3, 3.0, 2.0, 2},
                        {0.3, 0.02, 1, 2, 1.5, 2.0, 4},
                        {0.02, 0.4, 4, 1, 5.0, 0.8, 6},
                        {0.2, 0.2, 3, 3, 2.5, 2.0, 2}};
  for (const Case& c : table) {
    pomdls.parmdl(100) = c.bound;
    for (int ev = 0; ev < 200; ++ev) {
      poevt1.nhep = 0;
      const Hard h = hard(1, 3, c.x1, c.x2, c.n1, c.n2, false, c.nprod);
      std::vector<int> all = h.prod;
      all.insert(all.end(), h.rem[1].begin(), h.rem[1].end());
      all.insert(all.end(), h.rem[2].begin(), h.rem[2].end());
      const V4 before = sum(all);
      const std::vector<V4> rem_before = {{}, sum(h.rem[1]), sum(h.rem[2])};
      const V4 in1 = p4(2), in2 = p4(3);
      int irej = 0;
      wkt_primkt(1, 1, poevt1.nhep, c.ptcut, irej);
      ASSERT_EQ(irej, 0);
      const V4 after = sum(all);
      for (int q = 0; q < 4; ++q) EXPECT_NEAR(after[q], before[q], 1e-10 * kEcm) << q;
      V4 pnew[3];
      for (int j = 1; j <= 2; ++j) {
        pnew[j] = new_incoming(h, j, rem_before);
        const double pt = std::hypot(pnew[j][0], pnew[j][1]);
        EXPECT_LT(pt, c.bound);
        EXPECT_LE(pt, c.ptcut);
        // Massless, with the light-cone momentum of the old incoming parton.
        EXPECT_NEAR(mass2(pnew[j]), 0.0, 1e-9 * kEcm);
        EXPECT_NEAR(pnew[j][3] + std::abs(pnew[j][2]), 2 * h.pold[j][3], 1e-10 * kEcm);
      }
      // The products carry the new incoming pair.
      const V4 prod = sum(h.prod);
      for (int q = 0; q < 4; ++q) EXPECT_NEAR(prod[q], pnew[1][q] + pnew[2][q], 1e-10 * kEcm);
      for (int i : h.prod) EXPECT_NEAR(mass2(p4(i)), 0.0, 1e-9 * kEcm);
      // The marker and the incoming entries are not changed.
      EXPECT_EQ(p4(2), in1);
      EXPECT_EQ(p4(3), in2);
    }
  }
}

TEST_F(PrimktTest, SidesWithoutRemnantsKeepTheirIncomingParton) {
  struct Case {
    int n1, n2;
    bool photon2;
  };
  // A direct photon on side 2 without remnants; sides with their incoming parton alone.
  for (const Case c : {Case{2, 0, true}, Case{0, 0, true}, Case{0, 0, false}}) {
    for (int ev = 0; ev < 50; ++ev) {
      poevt1.nhep = 0;
      const Hard h = hard(1, 1, 0.1, 0.2, c.n1, c.n2, c.photon2);
      std::vector<V4> before;
      for (int i = 1; i <= poevt1.nhep; ++i) before.push_back(p4(i));
      const std::vector<V4> rem_before = {{}, sum(h.rem[1]), sum(h.rem[2])};
      int irej = 0;
      wkt_primkt(1, 1, poevt1.nhep, 3.0, irej);
      ASSERT_EQ(irej, 0);
      if (c.n1 > 0) {
        const V4 p1 = new_incoming(h, 1, rem_before);
        EXPECT_GT(std::hypot(p1[0], p1[1]), 0.0);
        const V4 prod = sum(h.prod);
        for (int q = 0; q < 4; ++q) EXPECT_NEAR(prod[q], p1[q] + h.pold[2][q], 1e-10 * kEcm);
      } else {
        for (int i = 1; i <= poevt1.nhep; ++i) EXPECT_EQ(p4(i), before[i - 1]) << i;
      }
    }
  }
  // A stretch without a hard-scattering marker is left alone.
  poevt1.nhep = 0;
  const V4 p{0.3, 0.1, 5.0, std::sqrt(25.1)};
  entry(-1, 2, p, 100);
  entry(-1, -2, {0.0, 0.0, -4.0, 4.0}, 101);
  int irej = 0;
  wkt_primkt(1, 1, 2, 3.0, irej);
  EXPECT_EQ(p4(1), p);
}

TEST_F(PrimktTest, TwoHardScatteringsAreTreatedEachWithItsOwnEntries) {
  for (int ev = 0; ev < 100; ++ev) {
    poevt1.nhep = 0;
    const Hard a = hard(1, 2, 0.1, 0.05, 2, 2);
    const Hard b = hard(2, 1, 0.03, 0.2, 3, 2);
    const Hard* hs[2] = {&a, &b};
    std::vector<V4> rem_before[2];
    for (int k = 0; k < 2; ++k) rem_before[k] = {{}, sum(hs[k]->rem[1]), sum(hs[k]->rem[2])};
    int irej = 0;
    wkt_primkt(1, 1, poevt1.nhep, 2.0, irej);
    ASSERT_EQ(irej, 0);
    for (int k = 0; k < 2; ++k) {
      const Hard& h = *hs[k];
      const V4 p1 = new_incoming(h, 1, rem_before[k]), p2 = new_incoming(h, 2, rem_before[k]);
      const V4 prod = sum(h.prod);
      for (int q = 0; q < 4; ++q) EXPECT_NEAR(prod[q], p1[q] + p2[q], 1e-10 * kEcm) << k;
      EXPECT_GT(std::hypot(p1[0], p1[1]), 0.0) << k;
    }
  }
}

TEST_F(PrimktTest, NoBoundGivesNoPrimordialMomentum) {
  pomdls.parmdl(100) = 0.0;
  const Hard h = hard(1, 1, 0.1, 0.05, 2, 3);
  std::vector<V4> before;
  for (int i = 1; i <= poevt1.nhep; ++i) before.push_back(p4(i));
  int irej = 0;
  wkt_primkt(1, 1, poevt1.nhep, 3.0, irej);
  EXPECT_EQ(irej, 0);
  for (int i = 1; i <= poevt1.nhep; ++i)
    for (int q = 0; q < 4; ++q) EXPECT_NEAR(p4(i)[q], before[i - 1][q], 1e-12 * kEcm) << i;
}

TEST_F(PrimktTest, RemnantValenceFlagsFollowTheRemnantSwitchAndIncomingPartonsAreMinusOne) {
  poinou.lpri = 5;
  podebg.ideb(29) = 10;
  struct Case {
    int sw24;
    std::vector<int> flags; // side 1: u (second colour field 0), ud (1), incoming parton
  };
  const Case table[] = {{0, {0, 1, -1}}, {1, {-1, -1, -1}}, {3, {1, 1, -1}}};
  for (const Case& c : table) {
    pomdls.iswmdl(24) = c.sw24;
    poevt1.nhep = 0;
    hard(1, 1, 0.1, 0.05, 2, 0);
    int irej = 0;
    const auto out = printed([&] { wkt_primkt(1, 1, poevt1.nhep, 3.0, irej); });
    std::vector<int> flags;
    bool in_table = false;
    for (const auto& l : out) {
      if (l.find("TABLE OF  I, IV, XV") != std::string::npos) {
        in_table = true;
        continue;
      }
      std::istringstream is(l);
      int i = 0, iv = 0;
      if (in_table && is >> i >> iv)
        flags.push_back(iv);
      else
        in_table = false;
    }
    EXPECT_EQ(flags, c.flags) << c.sw24;
  }
}

TEST_F(PrimktTest, CapacitiesRejectAndInvalidModesStop) {
  poinou.lpri = 5;
  struct Case {
    int n1, nprod, irej;
    const char* msg;
  };
  // Five entries on a side (four remnants and the incoming parton) only warn; a sixth, or more
  // than 200 products, rejects.
  const Case table[] = {{4, 2, 0, "inconsistent hard scattering remnant for event:"},
                        {5, 2, 1, "no memory left in IBALT, event rejected"},
                        {1, 202, 1, "no memory left in IROTT, event rejected (max/IROT)"}};
  for (const Case& c : table) {
    poevt1.nhep = 0;
    hard(1, 1, 0.1, 0.05, c.n1, 1, false, c.nprod);
    int irej = 0;
    const auto out = printed([&] { wkt_primkt(1, 1, poevt1.nhep, 3.0, irej); });
    EXPECT_EQ(irej, c.irej) << c.msg;
    EXPECT_GE(count_containing(out, c.msg), 1) << c.msg;
  }
  int irej = 0;
  for (int mode : {-1, -2}) {
    const auto out = printed([&] { wkt_primkt(mode, 1, poevt1.nhep, 3.0, irej); });
    EXPECT_TRUE(out.empty());
  }
  bool fatal = false;
  const auto out = printed([&] { wkt_primkt(2, 1, poevt1.nhep, 3.0, irej); }, &fatal);
  EXPECT_TRUE(fatal);
  EXPECT_EQ(count_containing(out, "WKT_PRIMKT:ERROR: invalid value of IMODE:"), 1);
}

} // namespace
} // namespace voran::test
