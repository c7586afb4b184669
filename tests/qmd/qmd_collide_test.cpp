// Collision search of the QMD generator: the closest-approach test of two members, the
// collision list of a cluster and its repair, the choice of the next collision or decay, and
// the propagation of changed particles to the end of the step.
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "qmd/qmd_collide.hpp"
#include "qmd/qmd_xsect.hpp"
#include "qmd_support.hpp"

namespace voran::test {
namespace {

constexpr float kMn = 0.938f;

class QmdCollideTest : public QmdTest {
protected:
  void SetUp() override {
    QmdTest::SetUp();
    saved_ = sigmsx;
    iounits.iou = kQmdOut;
    // A flat proton-proton total of 40 mb on the whole grid, nothing else.
    for (int i = 1; i <= 100; ++i) sigmsx.sigcom(400 + i) = 40.0f;
    for (int k = 1; k <= 121; ++k) cbk.seacut(k) = 3.0f;
    nlist3.dt = 1.0f;
    timbl.time = 0;
    timbl.tlstev = 0;
    timbl.timmax = 1.0f;
    bl1.kclst = 1;
    bl1.iofset = 0;
    bl1.nt = 2;
    nlist2.n1 = 1;
  }
  void TearDown() override {
    hit_scan_lanes(8);
    fndnxt_lanes(8);
    sigmsx = saved_;
    QmdTest::TearDown();
  }
  // Proton in row i with velocity v (c) through the point x at evolution time tc; the row
  // holds its end-of-step point and rate.
  static void proton(int i, const float x[3], const float v[3], float tc) {
    const float v2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    const float g = 1 / std::sqrt(1 - v2);
    Bl4& r = bl4;
    bl1.ityp(i) = 2;
    bl1.npidec(i) = 0;
    bl1.issn(i) = i;
    r.em(i) = kMn;
    r.p(0, i) = g * kMn;
    r.qdot(0, i) = 1;
    r.x(0, i) = timbl.time + nlist3.dt;
    const float tend = timbl.time + nlist3.dt;
    for (int k = 1; k <= 3; ++k) {
      r.p(k, i) = g * kMn * v[k - 1];
      r.qdot(k, i) = v[k - 1];
      r.x(k, i) = x[k - 1] + v[k - 1] * (tend - tc);
    }
    r.decay(i) = 1e35f;
  }
  // Two protons meeting head on at time tc with impact parameter b along x.
  static void head_on(float b, float tc, float speed = 0.8f) {
    const float x1[3] = {0.5f * b, 0, 0}, x2[3] = {-0.5f * b, 0, 0};
    const float v1[3] = {0, 0, speed}, v2[3] = {0, 0, -speed};
    proton(1, x1, v1, tc);
    proton(2, x2, v2, tc);
    bl1.nrbar(1) = 2;
    bl1.nrmes(1) = 0;
    bl1.ntclst = 2;
  }
  static bool test_pair(int iorig = 0, int i1 = 1, int i2 = 2) {
    float srt = 0, sig = 0, sigel = 0, thit = -7;
    return hit(iorig, i1, i2, srt, sig, sigel, thit);
  }
  // A projectile nucleon in row 1 at the target centre at the start of the step, moving at 0.8 c
  // through a resting target nucleon in row 2; the target is a Woods-Saxon medium of radius 3 fm.
  static void medium_pair() {
    const float x0[3] = {0, 0, 0.4f}, v1[3] = {0, 0, 0.8f}, v0[3] = {0, 0, 0};
    proton(1, x0, v1, 0.5f);
    const float x2[3] = {0.3f, 0.2f, 1.0f};
    proton(2, x2, v0, 0.5f);
    bl1.nrbar(1) = 2;
    bl1.nrmes(1) = 0;
    bl1.ntclst = 2;
    bl1.nt = 2;
    nlist2.n1 = 1; // row 1 projectile, row 2 an uncollided target nucleon
    bl4.datsto(2) = 1.0f;
    nucloc = Nucloc();
    nucloc.rr2 = 3.0f;
    parmbl.ida(34) = 2;
    parmbl.ida(23) = 0;
    nlist2.switch_(6) = true;
  }
  Sigmsx saved_;
};

TEST_F(QmdCollideTest, ClosestApproachDecidesWithinTheStep) {
  head_on(0.5f, 0.4f);
  float srt = 0, sig = 0, sigel = 0, thit = -7;
  ASSERT_TRUE(hit(0, 1, 2, srt, sig, sigel, thit));
  EXPECT_NEAR(thit, 0.4f, 1e-4f);
  float expect = 0;
  const float pr = kMn * 0.8f / 0.6f;
  cross1(1, srt, pr, 3, expect, kMn, kMn, 2, 2, 0, 0);
  EXPECT_NEAR(sig, expect, 1e-3f * expect);
  EXPECT_NEAR(srt, 2 * kMn / std::sqrt(1 - 0.64f), 1e-4f);
  // At relative rest there is no closest approach.
  const float xa[3] = {0.2f, 0, 0}, xb[3] = {-0.2f, 0, 0}, v[3] = {0, 0, 0.5f};
  proton(1, xa, v, 0.5f);
  proton(2, xb, v, 0.5f);
  EXPECT_FALSE(test_pair());
  // Closest approach after the step: refused within the step, taken in the open mode.
  head_on(0.5f, 1.6f);
  EXPECT_FALSE(test_pair(0));
  EXPECT_TRUE(test_pair(1));
  // Closest approach already passed: never.
  head_on(0.5f, -0.3f);
  EXPECT_FALSE(test_pair(1));
  // At or before the last executed event.
  head_on(0.5f, 0.4f);
  timbl.tlstev = 0.4f;
  EXPECT_FALSE(test_pair());
  timbl.tlstev = 0.39f;
  EXPECT_TRUE(test_pair());
  // Two particles out of the same collision.
  bl1.lastcl(1) = bl1.lastcl(2) = 5;
  EXPECT_FALSE(test_pair());
  bl1.lastcl(2) = 6;
  EXPECT_TRUE(test_pair());
  // Outside the cross section (radius sqrt(sig / 10 pi)).
  head_on(1.05f * std::sqrt(expect / (10 * 3.1415927f)) * 1.2f, 0.4f);
  EXPECT_FALSE(test_pair());
}

TEST_F(QmdCollideTest, NucleonPairBelowThresholdIsRefusedWithoutTheWarning) {
  iounits.ioflag = true;
  // Nearly at rest: sqrt(s) - 2m below 1 MeV.
  head_on(0.1f, 0.5f, 0.02f);
  EXPECT_FALSE(test_pair());
  // The same pair with lighter free masses is above its threshold and collides.
  bl4.em(1) = bl4.em(2) = 0.9f;
  EXPECT_TRUE(test_pair());
  const auto lines = out();
  EXPECT_EQ(count_with(lines, "-8- hit warning: sqrt(s)<em1+em2(eff)"), 0);
}

// Straight tracks at impact parameters uniform in a disc are accepted in the share of the
// disc that the cross section covers.
TEST_F(QmdCollideTest, AcceptedShareOfUniformImpactParametersIsTheCrossSection) {
  nlist2.switch_(6) = true;
  parmbl.ida(40) = 0;
  const float radius = 1.8f; // fm; 40 mb = 4 fm^2 covers 4/(pi 3.24) = 0.393
  const int n = 4000;
  int accepted = 0;
  for (int k = 0; k < n; ++k) {
    const float b = radius * std::sqrt(ranf(0));
    const float phi = 6.2831853f * ranf(0);
    const float xa[3] = {0.5f * b * std::cos(phi), 0.5f * b * std::sin(phi), 0};
    const float xb[3] = {-xa[0], -xa[1], 0};
    const float va[3] = {0, 0, 0.8f}, vb[3] = {0, 0, -0.8f};
    proton(1, xa, va, 0.5f);
    proton(2, xb, vb, 0.5f);
    accepted += test_pair();
  }
  float sig = 0;
  const float pr = kMn * 0.8f / 0.6f;
  cross1(1, 2 * kMn / 0.6f, pr, 3, sig, kMn, kMn, 2, 2, 0, 0);
  ASSERT_LT(sig, 10 * 3.1415927f * 9.0f);
  const double share = sig / (10 * 3.1415927 * radius * radius);
  const double sd = std::sqrt(n * share * (1 - share));
  EXPECT_NEAR(accepted, n * share, 4 * sd);
}

// Members on a sphere all heading for its centre: every pair meets there mid-step.
void converging(int n, float radius, float speed) {
  const float golden = 3.1415927f * (3 - std::sqrt(5.0f));
  for (int i = 1; i <= n; ++i) {
    const float z = 1 - 2 * (i - 0.5f) / n;
    const float rr = std::sqrt(1 - z * z);
    const float d[3] = {rr * std::cos(golden * i), rr * std::sin(golden * i), z};
    const float x[3] = {radius * d[0], radius * d[1], radius * d[2]};
    const float v[3] = {-speed * d[0], -speed * d[1], -speed * d[2]};
    // At the start of the step the member is at x; it reaches the centre at radius/speed.
    const float tc = 0;
    const float vv = speed * speed, g = 1 / std::sqrt(1 - vv);
    Bl4& r = bl4;
    bl1.ityp(i) = 2;
    bl1.npidec(i) = 0;
    bl1.issn(i) = i;
    r.em(i) = kMn;
    r.p(0, i) = g * kMn;
    r.qdot(0, i) = 1;
    r.x(0, i) = 1;
    for (int k = 1; k <= 3; ++k) {
      r.p(k, i) = g * kMn * v[k - 1];
      r.qdot(k, i) = v[k - 1];
      r.x(k, i) = x[k - 1] + v[k - 1] * (1 - tc);
    }
    r.decay(i) = 1e35f;
  }
  bl1.nrbar(1) = n;
  bl1.nrmes(1) = 0;
  bl1.ntclst = n;
}

TEST_F(QmdCollideTest, ListHoldsEachCollidingPairOnceInPairOrder) {
  converging(12, 0.4f, 0.8f);
  parmbl.ida(40) = 2; // geometric acceptance alone
  coload();
  const Cbk& c = cbk;
  ASSERT_GT(c.nument, 40);
  std::set<std::pair<int, int>> seen;
  for (int k = 1; k <= c.nument; ++k) {
    EXPECT_LT(c.i1c(k), c.i2c(k));
    EXPECT_TRUE(seen.insert({c.i1c(k), c.i2c(k)}).second);
    if (k > 1) { EXPECT_LT(std::pair(c.i1c(k - 1), c.i2c(k - 1)), std::pair(c.i1c(k), c.i2c(k))); }
    EXPECT_NEAR(c.ctime(k), 0.5f, 1e-3f);
  }
  // Each member counts the entries it is in.
  for (int i = 1; i <= 12; ++i) {
    int n = 0;
    for (int k = 1; k <= c.nument; ++k) n += (c.i1c(k) == i) + (c.i2c(k) == i);
    EXPECT_EQ(bl1.idud(1, i), n) << i;
  }
  // Repair after members 3 and 7 changed and three entries were used up.
  // (the collision step takes used entries out of the counts itself).
  // The entry of pair (9, 10) is used up too, among entries that all stay.
  int used = 0;
  for (int k = 1; k <= c.nument; ++k)
    if (c.i1c(k) == 9 && c.i2c(k) == 10) used = k;
  ASSERT_GT(used, 5);
  for (int k : {2, 5, used}) {
    --bl1.idud(1, cbk.i1c(k));
    --bl1.idud(1, cbk.i2c(k));
  }
  cbk.i1c(2) = 0;
  cbk.i1c(5) = -1;
  cbk.i1c(used) = 0;
  std::vector<std::pair<int, int>> before;
  for (int k = 1; k <= c.nument; ++k)
    if (c.i1c(k) > 0) before.push_back({c.i1c(k), c.i2c(k)});
  // Members 3 and 7 now take no further part: no new partner.
  for (int i : {3, 7}) bl1.ichbig(i) = 3;
  cupdat(3, 7);
  std::vector<std::pair<int, int>> after;
  for (int k = 1; k <= c.nument; ++k) {
    EXPECT_GT(c.i1c(k), 0);
    EXPECT_FALSE(c.i1c(k) == 3 || c.i2c(k) == 3 || c.i1c(k) == 7 || c.i2c(k) == 7);
    after.push_back({c.i1c(k), c.i2c(k)});
  }
  std::vector<std::pair<int, int>> expect;
  for (const auto& e : before)
    if (e.first != 3 && e.second != 3 && e.first != 7 && e.second != 7) expect.push_back(e);
  EXPECT_EQ(after, expect);
  EXPECT_EQ(bl1.idud(1, 3), 0);
  EXPECT_EQ(bl1.idud(1, 7), 0);
}

TEST_F(QmdCollideTest, ScanOfAMemberListsThePairsThePairTestAccepts) {
  // The scan of four lanes and that of eight list the same.
  for (const int lanes : {4, 8}) {
    SCOPED_TRACE(hit_scan_lanes(lanes));
    // Member 5 against a cluster with a removed row, a member kept out of collisions, a partner
    // out of the same collision and a partner to skip.
    converging(12, 0.4f, 0.8f);
    parmbl.ida(40) = 2;
    bl1.ityp(4) = -9999;
    bl1.ichbig(6) = 3;
    bl1.lastcl(5) = bl1.lastcl(9) = 7;
    for (int iorig : {0, 1}) {
      struct Entry {
        int i3;
        float thit, sig;
      };
      std::vector<Entry> expect;
      for (int i3 = 1; i3 <= 12; ++i3) {
        float srt = 0, sig = 0, sigel = 0, thit = 0;
        if (i3 != 8 && hit(iorig, 5, i3, srt, sig, sigel, thit)) expect.push_back({i3, thit, sig});
      }
      ASSERT_GE(expect.size(), 3u);
      ASSERT_LE(expect.size(), 8u);
      cbk.nument = 0;
      for (int i = 1; i <= 12; ++i) bl1.idud(1, i) = 0;
      ASSERT_TRUE(hit_scan(iorig, 5, 1, 12, 8, true, "scan overflow"));
      ASSERT_EQ(cbk.nument, static_cast<int>(expect.size()));
      for (int k = 1; k <= cbk.nument; ++k) {
        const Entry& e = expect[k - 1];
        EXPECT_EQ(cbk.i1c(k), 5);
        EXPECT_EQ(cbk.i2c(k), e.i3);
        EXPECT_EQ(cbk.ctime(k), e.thit); // the same arithmetic: equal, not near
        EXPECT_EQ(cbk.csig(k), e.sig);
        EXPECT_EQ(bl1.idud(1, e.i3), 1);
      }
      EXPECT_EQ(bl1.idud(1, 5), cbk.nument);
      // Uncounted, and nothing from a member that collides with nothing.
      cbk.nument = 0;
      ASSERT_TRUE(hit_scan(iorig, 5, 1, 12, 8, false, "scan overflow"));
      EXPECT_EQ(bl1.idud(1, 5), cbk.nument);
      ASSERT_TRUE(hit_scan(iorig, 6, 1, 12, 0, true, "scan overflow"));
      EXPECT_EQ(cbk.nument, static_cast<int>(expect.size()));
    }
  }
}

// The cheap rejections of the scan, taken on four rows at once, against the pair test: the
// formation-point window (each of its three bounds alone), members whose clock stands still and
// string-package hadrons, given to every partner of member 5.  A rejection leaves no pair; the
// settings that reject nothing leave pairs, and the scan lists what the pair test accepts.
TEST_F(QmdCollideTest, ScanRejectsPartnersAsThePairTest) {
  // The scan of four lanes and that of eight list the same.
  for (const int lanes : {4, 8}) {
    SCOPED_TRACE(hit_scan_lanes(lanes));
    struct Case {
      const char* name;
      int ida40, ida23;
      float dz, dy; // formation point of a partner less that of member 5 (window only)
      int ityp, npidec;
      bool still, none;
    };
    const Case cases[] = {
        {"window passes", 3, 0, 0.5f, -0.5f, 2, 0, false, false},
        {"window: both ahead", 3, 0, -1.5f, -1.2f, 2, 0, false, true},
        {"window: both behind", 3, 0, 1.5f, 1.2f, 2, 0, false, true},
        {"window: far apart", 3, 0, -4.0f, -1.0f, 2, 0, false, true},
        {"clock stands still", 2, 1, 0, 0, 2, 0, true, true},
        {"clock runs", 2, 1, 0, 0, 2, 0, false, false},
        {"string hadron that may not collide", 2, 0, 0, 0, 99, 0, false, true},
        {"string meson that may", 2, 0, 0, 0, 98, 17, false, false},
    };
    for (const Case& t : cases) {
      SCOPED_TRACE(t.name);
      converging(12, 0.4f, 0.8f);
      parmbl.ida(40) = t.ida40;
      parmbl.ida(23) = t.ida23;
      bl4.zlast(5) = bl4.ylast(5) = 0;
      for (int i = 1; i <= 12; ++i) {
        if (i == 5) continue;
        bl4.zlast(i) = t.dz;
        bl4.ylast(i) = t.dy;
        bl1.ityp(i) = t.ityp;
        bl1.npidec(i) = t.npidec;
        if (t.still) bl4.qdot(0, i) = 0;
      }
      std::vector<std::pair<int, float>> expect;
      for (int i3 = 1; i3 <= 12; ++i3) {
        float srt = 0, sig = 0, sigel = 0, thit = 0;
        if (hit(0, 5, i3, srt, sig, sigel, thit)) expect.push_back({i3, thit});
      }
      if (t.none) {
        ASSERT_TRUE(expect.empty());
      } else {
        ASSERT_GE(expect.size(), 2u);
      }
      cbk.nument = 0;
      ASSERT_TRUE(hit_scan(0, 5, 1, 12, 0, false, "scan overflow"));
      ASSERT_EQ(cbk.nument, static_cast<int>(expect.size()));
      for (int k = 1; k <= cbk.nument; ++k) {
        EXPECT_EQ(cbk.i2c(k), expect[k - 1].first);
        EXPECT_EQ(cbk.ctime(k), expect[k - 1].second);
      }
    }
  }
}

// A nucleon crossing a row of nucleons at growing impact parameters: the scan of its partners
// lists exactly the pairs that the pair test accepts, with the same times and cross sections,
// where the impact-parameter cut, its scale and the cross section decide in turn.
TEST_F(QmdCollideTest, ScanCutsImpactParametersAsThePairTest) {
  // The scan of four lanes and that of eight list the same.
  for (const int lanes : {4, 8}) {
    SCOPED_TRACE(hit_scan_lanes(lanes));
    struct Case {
      float seacut, da8;
      int ida40; // 2: geometric acceptance, 0: the tabulated cross section
    };
    const Case cases[] = {{1.0f, 1.0f, 2}, {1.0f, 1.0f, 0}, {1.2f, 0.8f, 0}, {0.9f, 1.3f, 2}};
    constexpr int n = 14; // 13 partners: batches of four and a partial one
    for (const Case& t : cases) {
      SCOPED_TRACE(t.seacut);
      const float v1[3] = {0, 0, 0.8f}, v2[3] = {0, 0, -0.8f};
      const float x1[3] = {0, 0, 0};
      proton(1, x1, v1, 0.4f);
      for (int i = 2; i <= n; ++i) {
        const float b = 0.12f * static_cast<float>(i - 1);
        const float x2[3] = {b * 0.6f, -b * 0.8f, 0};
        proton(i, x2, v2, 0.4f);
      }
      bl1.nrbar(1) = n;
      bl1.nrmes(1) = 0;
      bl1.ntclst = n;
      for (int k = 1; k <= 121; ++k) cbk.seacut(k) = t.seacut;
      parmbl.da(8) = t.da8;
      parmbl.ida(40) = t.ida40;
      std::vector<std::pair<int, float>> expect;
      int in_cut = 0;
      for (int i = 2; i <= n; ++i) {
        float srt = 0, sig = 0, sigel = 0, thit = 0;
        if (hit(0, 1, i, srt, sig, sigel, thit)) expect.push_back({i, sig});
        const float b = 0.12f * static_cast<float>(i - 1);
        in_cut += b * b * t.da8 <= t.seacut * t.seacut;
      }
      // The cut leaves partners on both sides, and the pairs within it collide.
      ASSERT_GT(in_cut, 2);
      ASSERT_LT(in_cut, n - 2);
      ASSERT_GE(static_cast<int>(expect.size()), 2);
      cbk.nument = 0;
      ASSERT_TRUE(hit_scan(0, 1, 2, n, 0, false, "scan overflow"));
      ASSERT_EQ(cbk.nument, static_cast<int>(expect.size()));
      for (int k = 1; k <= cbk.nument; ++k) {
        EXPECT_EQ(cbk.i2c(k), expect[k - 1].first);
        EXPECT_EQ(cbk.csig(k), expect[k - 1].second);
      }
    }
  }
}

// Clusters of nucleons with scattered points and velocities, some rows removed or kept out of
// collisions, pairs out of the same collision and a last event within the step: the scan of
// every member, with four lanes and with eight, lists exactly the pairs that the pair test of
// each partner accepts, in row order, with the same times and cross sections.  The cases mix
// the rejections (closest approach behind the last event or beyond the step, impact parameter,
// formation window, stopped clocks) with pairs that collide, and widen the cut of pairs with a
// nucleon that has not collided yet and of nucleon-Delta pairs near their threshold (the Delta
// rows at the nucleon mass, which puts the threshold where the geometric acceptance takes them).
TEST_F(QmdCollideTest, ScanOfScatteredClustersListsWhatThePairTestAccepts) {
  struct Case {
    const char* name;
    int n, ida40, ida23, iorig;
    float tlstev, seacut, speed;
    bool frozen; // the wider cut of pairs with an uncollided nucleon
  };
  const Case cases[] = {
      {"geometric, last event mid-step", 37, 2, 0, 0, 0.45f, 1.5f, 0.7f, false},
      {"geometric, window", 29, 3, 0, 0, 0.2f, 2.0f, 0.7f, false},
      {"cross section, later approaches, stopped clocks", 41, 0, 1, 1, 0.3f, 1.8f, 0.7f, false},
      {"geometric, nothing before", 19, 2, 0, 0, 0.0f, 1.2f, 0.7f, false},
      {"geometric, slow pairs", 33, 2, 0, 0, 0.0f, 0.9f, 0.3f, false},
      {"cross section, uncollided nucleons", 35, 0, 0, 0, 0.25f, 1.0f, 0.7f, true},
      {"geometric, slow uncollided nucleons", 80, 2, 0, 0, 0.0f, 0.8f, 0.3f, true},
      {"geometric, nucleon-Delta pairs near the threshold", 80, 2, 0, 0, 0.0f, 0.9f, 0.53f, false},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    const int n = t.n;
    for (int i = 1; i <= n; ++i) {
      // Points in a box of 3 fm, velocities mostly along z (two nuclei) with a spread.
      const float x[3] = {3 * (ranf(0) - 0.5f), 3 * (ranf(0) - 0.5f), 3 * (ranf(0) - 0.5f)};
      const float vz = (i % 2 == 0 ? t.speed : -t.speed) + 0.2f * t.speed * (ranf(0) - 0.5f);
      const float v[3] = {0.3f * t.speed * (ranf(0) - 0.5f), 0.3f * t.speed * (ranf(0) - 0.5f), vz};
      proton(i, x, v, 0.5f);
      bl1.ityp(i) = i % 3 == 0 ? 1 : 2;
      if (t.speed > 0.5f && i % 4 == 1) bl1.ityp(i) = 3 + i % 16 / 4;
      bl1.ichbig(i) = i % 11 == 4 ? 3 : 0;
      if (i % 13 == 7) bl1.ityp(i) = -9999;
      bl1.lastcl(i) = i % 5 == 1 ? 9 : 0;
      bl4.zlast(i) = 2 * (ranf(0) - 0.5f);
      bl4.ylast(i) = 2 * (ranf(0) - 0.5f);
      if (t.ida23 != 0 && i % 7 == 2) bl4.qdot(0, i) = 0;
      bl1.nclcnt(i) = i % 3 == 0 ? 1 : 0;
    }
    // Projectile nucleons in the odd rows up to n / 2, target nucleons above.
    bl1.nt = t.frozen ? n : 2;
    nlist2.n1 = t.frozen ? n / 2 : 1;
    nlist2.switch_(6) = t.frozen;
    bl1.nrbar(1) = n;
    bl1.nrmes(1) = 0;
    bl1.ntclst = n;
    for (int k = 1; k <= 121; ++k) cbk.seacut(k) = t.seacut;
    parmbl.ida(40) = t.ida40;
    parmbl.ida(23) = t.ida23;
    timbl.tlstev = t.tlstev;
    struct Entry {
      int i1, i2;
      float thit, sig;
    };
    std::vector<Entry> expect;
    for (int ic = 1; ic <= n; ++ic)
      for (int i3 = 1; i3 <= n; ++i3) {
        float srt = 0, sig = 0, sigel = 0, thit = 0;
        if (i3 != ic - 1 && hit(t.iorig, ic, i3, srt, sig, sigel, thit))
          expect.push_back({ic, i3, thit, sig});
      }
    // Pairs collide, and far more are rejected.
    ASSERT_GE(expect.size(), 10u);
    ASSERT_LE(expect.size(), static_cast<std::size_t>(n * n / 8));
    for (const int lanes : {4, 8}) {
      SCOPED_TRACE(hit_scan_lanes(lanes));
      cbk.nument = 0;
      for (int ic = 1; ic <= n; ++ic) ASSERT_TRUE(hit_scan(t.iorig, ic, 1, n, ic - 1, false, "x"));
      ASSERT_EQ(cbk.nument, static_cast<int>(expect.size()));
      for (int k = 1; k <= cbk.nument; ++k) {
        const Entry& e = expect[k - 1];
        EXPECT_EQ(cbk.i1c(k), e.i1);
        EXPECT_EQ(cbk.i2c(k), e.i2);
        EXPECT_EQ(cbk.ctime(k), e.thit);
        EXPECT_EQ(cbk.csig(k), e.sig);
      }
    }
  }
}

// The cross-section factor of pairs with a frozen nucleon keeps the frame of its moving
// member: a call whose frame momentum, velocity floor, nucleus velocities or case differ in
// any one input from the last call gives what a first call with them gives.
TEST_F(QmdCollideTest, FrozenFactorKeptFrameFollowsEveryInput) {
  // Serial numbers 1-3 projectile, 4-6 target, 7 a particle made in a collision.
  bl1.nt = 6;
  nlist2.n1 = 3;
  for (int i = 1; i <= 7; ++i) {
    bl1.issn(i) = i;
    bl1.nclcnt(i) = i == 7 ? 1 : 0;
  }
  const float p2[4] = {1.1f, 0.05f, -0.1f, 0.4f}, p5[4] = {0.95f, 0.1f, 0.05f, -0.2f};
  for (int mu = 0; mu <= 3; ++mu) {
    bl4.p(mu, 2) = p2[mu];
    bl4.p(mu, 5) = p5[mu];
  }
  struct State {
    float p7[4];
    float cvalu7, betata, betapr;
  };
  // Each state differs from the one before in one input.
  const State states[] = {{{1.2f, 0.3f, 0.1f, 0.5f}, 1e-6f, -0.3f, 0.6f},
                          {{1.2f, 0.35f, 0.1f, 0.5f}, 1e-6f, -0.3f, 0.6f},
                          {{1.3f, 0.35f, 0.1f, 0.5f}, 1e-6f, -0.3f, 0.6f},
                          {{1.3f, 0.35f, 0.1f, 0.5f}, 1e-6f, -0.25f, 0.6f},
                          {{1.3f, 0.35f, 0.1f, 0.5f}, 1e-6f, -0.25f, 0.65f},
                          {{1.3f, 0.35f, 0.1f, 0.5f}, 0.5f, -0.25f, 0.65f}};
  auto set = [](const State& st) {
    for (int mu = 0; mu <= 3; ++mu) bl4.p(mu, 7) = st.p7[mu];
    cvalbk.cvalu7 = st.cvalu7;
    nucloc.betata = st.betata;
    nucloc.betapr = st.betapr;
  };
  // The three cases: both nucleons frozen (frame of the projectile nucleon), a frozen target
  // nucleon and a frozen projectile nucleon with the made particle (its frame).
  const std::pair<int, int> pairs[] = {{2, 5}, {7, 5}, {7, 2}};
  constexpr int ns = sizeof states / sizeof states[0], np = 3;
  auto factor = [](std::pair<int, int> q) {
    float f = -1;
    frzcor(f, q.first, q.second);
    return f;
  };
  float first[ns][np];
  for (int s = 0; s < ns; ++s) {
    set(states[s]);
    for (int c = 0; c < np; ++c) {
      factor(pairs[(c + 1) % np]); // the last call of another case
      first[s][c] = factor(pairs[c]);
      EXPECT_NE(first[s][c], 1.0f);
    }
  }
  // Every input moves the factor of a case that reads it.
  for (int s = 1; s < ns; ++s) {
    bool moved = false;
    for (int c = 0; c < np; ++c) moved = moved || first[s][c] != first[s - 1][c];
    EXPECT_TRUE(moved) << s;
  }
  for (int c = 0; c < np; ++c)
    for (int s = 0; s < ns; ++s) {
      set(states[s]);
      EXPECT_EQ(factor(pairs[c]), first[s][c]) << c << " " << s;
    }
  cvalbk = Cvalbk();
}

TEST_F(QmdCollideTest, OneCollisionPerParticleModeUsesEachMemberOnce) {
  converging(16, 0.4f, 0.8f);
  parmbl.ida(57) = 0; // the collision test restricted to the step, as this mode needs
  parmbl.ida(40) = 2;
  parmbl.ida(34) = 2;
  nlist2.n1 = 100; // all projectile nucleons: no uncollided target
  nucloc.rr2 = 0;
  coload();
  const Cbk& c = cbk;
  ASSERT_GT(c.nument, 0);
  std::set<int> used;
  for (int k = 1; k <= c.nument; ++k) {
    EXPECT_TRUE(used.insert(c.i1c(k)).second);
    EXPECT_TRUE(used.insert(c.i2c(k)).second);
  }
  EXPECT_EQ(c.nument, 8);
}

TEST_F(QmdCollideTest, FullListStopsTheRun) {
  converging(900, 0.4f, 0.8f); // 404550 pairs
  parmbl.ida(40) = 2;
  for (int k = 1; k <= 121; ++k) cbk.seacut(k) = 1.0f;
  const rt::Stop s = stopped([] { coload(); });
  EXPECT_NE(s.status, -1);
  EXPECT_NE(slurp("fort.15").find("reason coload, collision storage exceeded"), std::string::npos);
}

TEST_F(QmdCollideTest, NextEventTakesTheEarliestWithItsTieBreaks) {
  Bl4& r = bl4;
  Cbk& c = cbk;
  bl1.nrbar(1) = 4;
  bl1.nrmes(1) = 0;
  nlist2.ndt = 10;
  bl1.kdt = 1;
  for (int j = 1; j <= 4; ++j) {
    r.x(0, j) = 1.0f;
    r.qdot(0, j) = 1.0f;
    r.decay(j) = 1e35f;
  }
  int index = -5, iwhat = -5;
  fndnxt(index, iwhat);
  EXPECT_EQ(iwhat, 0);
  EXPECT_EQ(index, -5);
  // Equal decay times: the lowest row wins.
  r.decay(2) = r.decay(3) = 0.6f;
  fndnxt(index, iwhat);
  EXPECT_EQ(iwhat, 2);
  EXPECT_EQ(index, 2);
  // A collision at the decay time wins; of equal collisions the latest entry.
  c.nument = 3;
  c.i1c(1) = 1, c.i2c(1) = 2, c.ctime(1) = 0.6f;
  c.i1c(2) = 3, c.i2c(2) = 4, c.ctime(2) = 0.6f;
  c.i1c(3) = -1, c.i2c(3) = 4, c.ctime(3) = 0.1f; // refused entry
  fndnxt(index, iwhat);
  EXPECT_EQ(iwhat, 1);
  EXPECT_EQ(index, 2);
  // At the end of the step: the collision is taken, the decay is not.
  c.nument = 0;
  r.decay(2) = r.decay(3) = 1.0f;
  fndnxt(index, iwhat);
  EXPECT_EQ(iwhat, 0);
  c.nument = 1;
  c.ctime(1) = 1.0f;
  fndnxt(index, iwhat);
  EXPECT_EQ(iwhat, 1);
  // A member that barely moves never decays.
  c.nument = 0;
  r.decay(2) = r.decay(3) = 1e35f;
  r.decay(4) = 0.2f;
  r.qdot(0, 4) = 1e-21f;
  fndnxt(index, iwhat);
  EXPECT_EQ(iwhat, 0);
  r.qdot(0, 4) = 1.0f;
  fndnxt(index, iwhat);
  EXPECT_EQ(iwhat, 2);
  EXPECT_EQ(index, 4);
}

TEST_F(QmdCollideTest, NextEventOfLongListsAndClustersKeepsTheTieBreaks) {
  // The comparisons of four lanes and those of eight take the same.
  for (const int lanes : {4, 8}) {
    SCOPED_TRACE(fndnxt_lanes(lanes));
    Bl4& r = bl4;
    Cbk& c = cbk;
    nlist2.ndt = 10;
    bl1.kdt = 1;
    bl1.nrmes(1) = 0;
    auto members = [&](int n) {
      bl1.nrbar(1) = n;
      for (int j = 1; j <= n; ++j) {
        r.x(0, j) = 1.0f;
        r.qdot(0, j) = 1.0f;
        r.decay(j) = 1e35f;
        bl1.ichbig(j) = 0;
      }
    };
    // Collision lists: entry times, the refused entries, and the entry taken (0: none).
    struct ListCase {
      std::vector<float> t;
      std::vector<int> refused;
      int expect;
    };
    const ListCase lists[] = {
        {{.9f, .8f, .7f, .95f, .6f, .3f, .5f, .4f, .85f, .75f, .65f}, {}, 6},
        {{.9f, .8f, .2f, .95f, .6f, .2f, .5f, .4f, .85f, .75f, .65f}, {}, 6}, // tie in two lanes
        {{.9f, .8f, .7f, .95f, .2f, .3f, .5f, .4f, .85f, .2f, .65f}, {}, 10}, // tie past the blocks
        {{.9f, .8f, .7f, .1f, .6f, .3f, .5f, .4f, .85f, .75f, .65f}, {4}, 6}, // least is refused
        {{.9f, .8f, .7f, .95f, .6f, .3f, .5f, .4f, .85f, .3f, .65f, .3f, .7f, .8f, .3f, .9f},
         {15},
         12},
        {{.9f, .8f, .7f, .95f, .25f, .3f, .5f, .25f, .25f}, {9}, 8},
        {{1.5f, 1.2f, 1.1f, 1.3f, 1.4f, 1.6f, 1.7f, 1.8f, 1.9f}, {}, 0}, // all after the step
        // Ties in different lanes of two blocks of eight and past them.
        {{.9f, .2f, .7f, .95f, .6f, .3f, .2f, .4f, .85f, .75f,
          .2f, .8f, .2f, .5f,  .6f, .7f, .2f, .9f, .4f,  .2f},
         {20},
         17},
        {{.9f, .8f, .7f, .95f, .6f, .3f, .5f, .4f, .85f, .15f, .65f, .7f, .8f, .15f, .3f, .9f, .4f},
         {},
         14},
        // A tie in one lane: entries 3 and 11.
        {{.9f, .8f, .1f, .95f, .6f, .3f, .5f, .4f, .85f, .75f, .1f, .7f, .8f, .2f, .3f, .9f, .4f},
         {},
         11},
    };
    members(4);
    for (const ListCase& lc : lists) {
      c.nument = static_cast<int>(lc.t.size());
      for (int k = 1; k <= c.nument; ++k) {
        c.i1c(k) = 1;
        c.i2c(k) = 2;
        c.ctime(k) = lc.t[k - 1];
      }
      for (int k : lc.refused) c.i1c(k) = -1;
      int index = -5, iwhat = -5;
      fndnxt(index, iwhat);
      EXPECT_EQ(iwhat, lc.expect > 0 ? 1 : 0) << lc.expect;
      if (lc.expect > 0) { EXPECT_EQ(index, lc.expect); }
    }
    // Clusters: the rows due to decay in the step, those kept out of collisions, and the row
    // taken (the lowest of the earliest).
    struct DecayCase {
      std::vector<int> due, kept_out;
      int expect;
    };
    const DecayCase decays[] = {{{7}, {}, 7},         {{6, 9}, {}, 6},     {{11}, {}, 11},
                                {{2, 7}, {2}, 7},     {{4, 8}, {4, 8}, 0}, {{17}, {}, 17},
                                {{10, 18}, {10}, 18}, {{3, 12}, {}, 3},    {{16, 19}, {}, 16}};
    c.nument = 0;
    for (const DecayCase& dc : decays) {
      members(19);
      for (int j : dc.due) r.decay(j) = 0.6f;
      for (int j : dc.kept_out) bl1.ichbig(j) = 3;
      int index = -5, iwhat = -5;
      fndnxt(index, iwhat);
      EXPECT_EQ(iwhat, dc.expect > 0 ? 2 : 0) << dc.expect;
      if (dc.expect > 0) { EXPECT_EQ(index, dc.expect); }
    }
    // A member exactly at its decay time is due at the end of the step.
    members(19);
    r.decay(13) = r.x(0, 13);
    timbl.timmax = 2.0f;
    int index = -5, iwhat = -5;
    fndnxt(index, iwhat);
    EXPECT_EQ(iwhat, 2);
    EXPECT_EQ(index, 13);
    timbl.timmax = 1.0f;
  }
}

TEST_F(QmdCollideTest, FinalDecayPhaseHandsOutFrozenMembersUntilTheClusterChanges) {
  Bl4& r = bl4;
  bl1.nrbar(1) = 3;
  bl1.nrmes(1) = 0;
  nlist2.ndt = 5;
  bl1.kdt = 5;
  bl1.itripl = 2;
  bl1.irun = 1;
  timbl.time = 4;
  timbl.timmax = 5;
  timbl.tlstev = 4.5f;
  for (int j = 1; j <= 3; ++j) {
    r.x(0, j) = 5.0f;
    r.qdot(0, j) = 0.5f;
    r.p(0, j) = 1.0f;
    for (int k = 1; k <= 3; ++k) r.qdot(k, j) = 0.1f * k, r.x(k, j) = 0;
    r.decay(j) = 1e35f;
  }
  r.decay(2) = 7.0f;
  r.decay(3) = 6.0f;
  int index = 0, iwhat = -1;
  fndnxt(index, iwhat);
  EXPECT_EQ(bl1.ifndnx, 1);
  EXPECT_EQ(iwhat, 2);
  EXPECT_EQ(index, 2);
  // Frozen at its decay point along its rate of advance.
  EXPECT_FLOAT_EQ(r.x(0, 2), 7.0f);
  EXPECT_NEAR(r.x(3, 2), 0.3f / 0.5f * 2.0f, 1e-5f);
  EXPECT_EQ(r.qdot(0, 2), 0.0f);
  // The decay removes member 2; member 3 follows.
  r.decay(2) = 1e35f;
  fndnxt(index, iwhat);
  EXPECT_EQ(iwhat, 2);
  EXPECT_EQ(index, 3);
  r.decay(3) = 1e35f;
  fndnxt(index, iwhat);
  EXPECT_EQ(iwhat, 0);
  // A new cluster ends the phase.
  bl1.kclst = 2;
  bl1.nrbar(2) = 0;
  bl1.kdt = 4;
  fndnxt(index, iwhat);
  EXPECT_EQ(bl1.ifndnx, 0);
  EXPECT_EQ(iwhat, 0);
}

TEST_F(QmdCollideTest, PropagationMovesOnlyWhatMayMoveAndStopsOnBadInput) {
  head_on(3.0f, 0.4f);
  bl1.ntclst = 2;
  potblk.al = 2.0f;
  potblk.dstint = 100.0f;
  timbl.tlstev = 0.5f;
  parmbl.ida(23) = 0; // time fixed by the neighbours
  const rt::Stop s = stopped([] { propag(1, 1, 0); });
  EXPECT_NE(s.status, -1);
  EXPECT_NE(slurp("fort.15").find("reason i1=i2 not allowed in propag"), std::string::npos);
  // Frozen states stay.
  for (int c : {1, 3}) {
    bl1.ichbig(1) = c;
    const float x3 = bl4.x(3, 1);
    propag(1, -2, 2);
    EXPECT_EQ(bl4.x(3, 1), x3);
  }
  // Alone in its cluster a particle has no neighbour to fix its time: it stays with qdot 0.
  bl1.ichbig(1) = -1;
  bl1.ntclst = 1;
  bl1.nrbar(1) = 1;
  const float x3 = bl4.x(3, 1);
  propag(1, -2, 2);
  EXPECT_EQ(bl4.x(3, 1), x3);
  for (int k = 0; k <= 3; ++k) EXPECT_EQ(bl4.qdot(k, 1), 0.0f);
  // With a neighbour it moves along its momentum.
  head_on(3.0f, 0.4f);
  bl1.ichbig(1) = -1;
  for (int k = 0; k <= 3; ++k) bl4.x(k, 1) -= bl4.qdot(k, 1) * 0.5f; // back to the event time
  const float z = bl4.x(3, 1);
  propag(1, -2, 2);
  EXPECT_NE(bl4.x(3, 1), z);
  EXPECT_GT(bl4.qdot(0, 1), 0.0f);
  // Observer-frame mode: the particle reaches the end-of-step observer time.
  parmbl.ida(23) = 1;
  potblk.pnorm(0) = 1;
  bl1.kdt = 1;
  bl2.tbegin = 0;
  head_on(3.0f, 0.4f);
  for (int k = 0; k <= 3; ++k) bl4.x(k, 1) -= bl4.qdot(k, 1) * 0.5f;
  propag(1, -2, 2);
  EXPECT_NEAR(bl4.x(0, 1), 1.0f, 1e-5f);
  EXPECT_NEAR(bl4.x(3, 1), 0.48f, 1e-5f); // on its straight line at the end of the step
  bl1.ichbig(1) = 1000;
  const rt::Stop d = stopped([] { propag(1, -2, 2); });
  EXPECT_NE(d.status, -1);
  EXPECT_NE(slurp("fort.15").find("reason propag:dead end, ichtag.ne.0"), std::string::npos);
}

TEST_F(QmdCollideTest, TargetMediumPutsTheStruckNucleonOnThePath) {
  int i2 = -1, iclyes = -1;
  float sig = 0, thit = 0;
  medium_pair();
  const rt::Stop s = stopped([&] { hit34(1, 1, i2, sig, thit, iclyes); });
  EXPECT_NE(s.status, -1);
  EXPECT_NE(slurp("fort.15").find("reason iorig not allowed in hit34"), std::string::npos);
  // Outside the target no collision and no random number.
  medium_pair();
  for (int k = 1; k <= 3; ++k) bl4.x(k, 1) += 8.0f;
  fl64in(99, 7, 0, 0);
  hit34(0, 1, i2, sig, thit, iclyes);
  EXPECT_EQ(iclyes, 0);
  const float next = ranf(0);
  fl64in(99, 7, 0, 0);
  EXPECT_EQ(ranf(0), next);
  // Inside it, a collision within a few tries (the first test always passes here).
  int tries = 0;
  do {
    medium_pair();
    hit34(0, 1, i2, sig, thit, iclyes);
  } while (iclyes == 0 && ++tries < 50);
  ASSERT_EQ(iclyes, 1);
  EXPECT_EQ(i2, 2);
  for (int k = 0; k <= 3; ++k) EXPECT_EQ(bl4.qdot(k, 2), 0.0f);
  EXPECT_GE(thit, timbl.time);
  EXPECT_LE(thit, timbl.time + nlist3.dt);
  // The struck nucleon rests beside the straight path of row 1, within the sampled impact
  // parameter: b^2 <= 0.099 min(sigma, 10 pi seacut^2) / pi.
  const Bl4& r = bl4;
  const float d[3] = {r.x(1, 2) - r.x(1, 1), r.x(2, 2) - r.x(2, 1), r.x(3, 2) - r.x(3, 1)};
  const float b2 = d[0] * d[0] + d[1] * d[1]; // the path runs along z
  EXPECT_GT(sig, 0.0f);
  EXPECT_LE(b2, 0.099f * sig / 3.1415927f * 1.001f);
}

} // namespace
} // namespace voran::test
