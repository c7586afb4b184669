// Initial-state radiation: splitting variables against their splitting functions, no radiation
// where none is possible, and radiating chains that close flavour, energy and momentum.
#include <cfenv>
#include <cmath>
#include <functional>
#include <sstream>

#include "cross_section_support.hpp"
#include "photohadron/hard.hpp"
#include "records/pockin.hpp"
#include "records/point6.hpp"
#include "records/popisr.hpp"
#include "support/chi2.hpp"

namespace voran::test {
namespace {

using HardIsrTest = CrossSectionTest;

TEST_F(HardIsrTest, SplittingVariableFollowsItsSplittingFunction) {
  struct Case {
    int ifla, iflb;
    double zmin, zmax;
    std::function<double(double)> p;
  };
  const Case cases[] = {
      {0, 2, 0.05, 0.9, [](double z) { return z * z + (1 - z) * (1 - z); }},    // g -> q
      {2, 2, 0.05, 0.9, [](double z) { return (1 + z * z) / (1 - z); }},        // q -> q
      {-1, 0, 0.05, 0.9, [](double z) { return (1 + (1 - z) * (1 - z)) / z; }}, // q -> g
      {0, 0, 0.05, 0.9, [](double z) { return std::pow(1 - z * (1 - z), 2) / (z * (1 - z)); }},
  };
  const int n = 40000, nbin = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(10 * c.ifla + c.iflb);
    std::vector<double> h(nbin, 0.0), ref(nbin, 0.0);
    for (int i = 0; i < n; ++i) {
      double z = 0;
      wkt_harzsp(c.ifla, c.iflb, 4, c.zmin, c.zmax, z);
      ASSERT_GT(z, c.zmin);
      ASSERT_LT(z, c.zmax);
      h[std::min(nbin - 1, static_cast<int>((z - c.zmin) / (c.zmax - c.zmin) * nbin))] += 1;
    }
    for (int b = 0; b < nbin; ++b)
      for (int k = 0; k < 200; ++k)
        ref[b] += c.p(c.zmin + (c.zmax - c.zmin) * (b + (k + 0.5) / 200.0) / nbin);
    EXPECT_LT(chi2(h, ref), 27.9); // 9 degrees of freedom, p = 0.001
  }
  double z = 1;
  wkt_harzsp(0, 0, 4, 0.5, 0.5, z); // empty range
  EXPECT_EQ(z, 0.0);
  bool fatal = false;
  printed([&] { wkt_harzsp(5, 0, 4, 0.1, 0.5, z); }, &fatal); // b quark with 4 flavours
  EXPECT_TRUE(fatal);
}

struct IsrRun : HardIsrTest {
  // Proton pair at 200 GeV with its hard tables, ready to sample resolved scatterings; a base
  // cut-off (GeV) other than 0 replaces that of the collision.
  void prepare(double base_cut = 0.0) {
    collide(2212, 2212, 200.0);
    if (base_cut > 0.0) pomdls.parmdl(36) = base_cut;
    pohtab.ih_ecm_up(1) = 5;
    wkt_harmci(1, 200.0);
    popcms.ecmp = 200.0;
    popcms.pcmp = 100.0;
    wkt_harint(1, 200.0, 0.0, 0.0, -1, 16, 3, 4, 1);
    set_hard_sampling_limits(200.0);
  }
  struct Result {
    int ipb1 = -99, ipb2 = -99, ivo1 = -9, ivo2 = -9, irej = -1;
    double x1 = -1, x2 = -1;
  };
  Result radiate(int ihpom, double q2h) {
    const auto& k = pockin;
    double p1[4], p2[4];
    for (int c = 0; c < 4; ++c) p1[c] = k.pho1(c + 1), p2[c] = k.pho2(c + 1);
    Result r;
    wkt_harisr(ihpom, p1, p2, k.ic, k.id, k.ia, k.ib, k.iv1, k.iv2, q2h, k.x1, k.x2, 1.0, 1.0,
               r.ipb1, r.ipb2, r.ivo1, r.ivo2, r.x1, r.x2, r.irej);
    return r;
  }
};

TEST_F(IsrRun, NoRadiationBelowTheCutOffOrWithoutAScattering) {
  prepare();
  wkt_harsca(2, 1);
  popisr.imxisr(1) = 7;
  const Result none = radiate(0, 100.0);
  EXPECT_EQ(none.irej, 0);
  EXPECT_EQ(popisr.imxisr(1), 7); // nothing touched
  EXPECT_EQ(none.ipb1, -99);
  const auto& k = pockin;
  const Result low = radiate(-1, 0.5 * std::min(podgl1.q2misr(1), podgl1.q2misr(2)));
  EXPECT_EQ(low.irej, 0);
  EXPECT_EQ(point6.nacc, 0);
  EXPECT_EQ(low.ipb1, k.ia);
  EXPECT_EQ(low.ipb2, k.ib);
  EXPECT_EQ(low.x1, k.x1);
  EXPECT_EQ(low.x2, k.x2);
  EXPECT_EQ(low.ivo1, k.iv1);
  EXPECT_EQ(low.ivo2, k.iv2);
  for (int s = 1; s <= 2; ++s) {
    EXPECT_EQ(popisr.ipoisr(s, 1, 1), 1);
    EXPECT_EQ(popisr.ipoisr(s, 2, 1), 1);
    EXPECT_EQ(popisr.imxisr(s), 1);
  }
  for (int c = 1; c <= 4; ++c) {
    EXPECT_EQ(popisr.phisr(1, c, 1), k.pho1(c));
    EXPECT_EQ(popisr.phisr(2, c, 1), k.pho2(c));
  }
}

TEST_F(IsrRun, RadiatingChainsCloseFlavourEnergyAndMomentum) {
  prepare(10.0); // hard scales of 100 GeV^2 and more radiate well above the radiation cut-off
  feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  int radiated = 0;
  const int n = 400;
  for (int i = 0; i < n; ++i) {
    wkt_harsca(2, 1);
    const auto& k = pockin;
    const Result r = radiate(i % 2 == 0 ? -1 : -2, k.pt * k.pt);
    ASSERT_EQ(r.irej, 0);
    if (point6.nacc > 0) ++radiated;
    EXPECT_GE(r.x1, k.x1);
    EXPECT_GE(r.x2, k.x2);
    EXPECT_LE(r.x1, 1.0);
    EXPECT_LE(r.x2, 1.0);
    const int h = i % 2 == 0 ? 1 : 2;
    int flavours = 0;
    double sum[4] = {0, 0, 0, 0};
    for (int s = 1; s <= 2; ++s)
      for (int e = popisr.ipoisr(s, 1, h); e <= popisr.ipoisr(s, 2, h); ++e) {
        // A photon radiated in the time-like shower of an emission carries no flavour.
        if (popisr.iflisr(s, e) != 22) flavours += popisr.iflisr(s, e);
        for (int c = 0; c < 4; ++c) sum[c] += popisr.phisr(s, c + 1, e);
      }
    EXPECT_EQ(flavours, r.ipb1 + r.ipb2);
    const double e0 = 0.5 * 200.0 * (r.x1 + r.x2);
    EXPECT_NEAR(sum[0], 0.0, 1e-6 * e0);
    EXPECT_NEAR(sum[1], 0.0, 1e-6 * e0);
    EXPECT_NEAR(sum[2], 0.5 * 200.0 * (r.x1 - r.x2), 1e-6 * e0);
    EXPECT_NEAR(sum[3], e0, 1e-6 * e0);
    fedisableexcept(FE_ALL_EXCEPT);
    feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  }
  fedisableexcept(FE_ALL_EXCEPT);
  EXPECT_GT(radiated, n / 4);
}

TEST_F(IsrRun, ListingChecksEachChainClosed) {
  prepare(10.0);
  poinou.lpri = 5;
  podebg.ideb(79) = 10;
  int listed = 0;
  for (int i = 0; i < 20 && listed < 5; ++i) {
    std::vector<std::string> out;
    out = printed([&] {
      wkt_harsca(2, 1);
      radiate(-1, pockin.pt * pockin.pt);
    });
    if (point6.nacc == 0) continue;
    for (const auto& line : out) {
      const auto at = line.find("CHECK:IFL1,2 PCM(1-4)");
      if (at == std::string::npos) continue;
      ++listed;
      std::istringstream in(line.substr(at + 21));
      int f1 = 99, f2 = 99;
      double px = 1, py = 1, pz = 1, e = 1;
      in >> f1 >> f2 >> px >> py >> pz >> e;
      // Flavour of both sides together and all four momentum sums vanish.
      EXPECT_EQ(f1 + f2, 0) << line;
      for (double v : {px, py, pz, e}) EXPECT_LT(std::abs(v), 1e-3) << line;
    }
  }
  EXPECT_GT(listed, 0);
}

} // namespace
} // namespace voran::test
