// The constraint-Hamiltonian step of the QMD generator: its set-up and limits, the cascade
// (independent-particle) mode with its observer-time synchronisation and target mean field,
// the constrained mode with its neighbour tables, quasi-potential pair forces and constraint
// system, the mass-shell restoration after the step, the quasi-potentials, the mass-shell
// routines, the local densities and the cluster finder.
#include <cmath>
#include <string>

#include "qmd/qmd_evolve.hpp"
#include "qmd/qmd_relham.hpp"
#include "qmd/qmd_state.hpp"
#include "qmd_support.hpp"
#include "records/bresbk.hpp"

namespace voran::test {
namespace {

constexpr float kMn = 0.938f;

class QmdRelhamTest : public QmdTest {
protected:
  void SetUp() override {
    QmdTest::SetUp();
    fresh();
  }
  // Every record as at program start, with one cluster in rows from 1 and messages printed.
  static void fresh() {
    reset_qmd_records();
    zero_record(a2);
    zero_record(dnsblk);
    maxvbk = Maxvbk();
    relham_run() = RelhamRun();
    relham_run().ttvers = false; // the version report is checked on its own
    iounits.iou = kQmdOut;
    iounits.ioflag = true;
    parmbl.ida(43) = 0; // failures raise the resampling flag and return
    nlist3.dt = 0.2f;
    potblk.pnorm(0) = 1;
    bl1.kclst = 1;
    bl1.iofset = 0;
    bl1.nrclst = 1;
    bl1.itripl = 1;
    bl1.kdt = 1;
    bl2.tbegin = 0;
    bl2.psyst(0) = 1000;
  }
  // Row i: type it, sub-code npid, serial number id, mass m at the point x moving with v.
  static void member(int i, int it, int npid, int id, float m, const float x[4],
                     const float v[3] = nullptr) {
    const float vv[3] = {v ? v[0] : 0, v ? v[1] : 0, v ? v[2] : 0};
    const float g = 1 / std::sqrt(1 - vv[0] * vv[0] - vv[1] * vv[1] - vv[2] * vv[2]);
    Bl4& r = bl4;
    bl1.ityp(i) = it;
    bl1.npidec(i) = npid;
    bl1.issn(i) = id;
    r.em(i) = m;
    r.decay(i) = 1e35f;
    r.p(0, i) = g * m;
    for (int k = 0; k <= 3; ++k) {
      r.x(k, i) = x[k];
      r.qdot(k, i) = 0;
    }
    for (int k = 1; k <= 3; ++k) r.p(k, i) = g * m * vv[k - 1];
  }
  // One cluster of ntt baryons and nm others in rows 1..ntt+nm.
  static void cluster(int ntt, int nm, int spare = 0) {
    bl1.nrbar(1) = ntt;
    bl1.nrmes(1) = nm;
    bl1.iclusz(1) = ntt + nm + spare;
    bl1.lmax = ntt + nm + spare;
  }
  static void cascade_mode() {
    nlist2.switch_(6) = true;
    nlist2.switch_(23) = true;
  }
  static void potential_mode() {
    nlist2.switch_(6) = false;
    nlist2.switch_(23) = false;
    parmbl.ida(34) = 0;
    nlist2.ieos = 2;
    nlist2.inttyp = 0;
    seteos();
  }
  bool printed(const std::string& s) { return count_with(out(), s) > 0; }
  static float minkowski(int i) {
    const Bl4& r = bl4;
    return r.p(0, i) * r.p(0, i) - r.p(1, i) * r.p(1, i) - r.p(2, i) * r.p(2, i) -
           r.p(3, i) * r.p(3, i);
  }
};

// ------------------------------------------------------------------------------------------
// Set-up and limits.

TEST_F(QmdRelhamTest, ClusterLimitsOfTheModes) {
  struct Case {
    bool sw23;
    int ntt, nm;
    const char* stop; // nullptr: the step runs
  };
  const Case cases[] = {
      {true, 480, 0, nullptr},     {true, 481, 0, "too large baryon number in relham"},
      {false, 480, 820, nullptr},  {false, 480, 821, "too large particle cluster number in relham"},
      {true, 480, 89520, nullptr},
  };
  for (const Case& c : cases) {
    fresh();
    if (c.sw23)
      cascade_mode();
    else
      potential_mode();
    nlist2.switch_(6) = true;
    const int n = c.ntt + c.nm;
    // Members 6 fm apart on a line: only the chain links are neighbours.
    for (int i = 1; i <= std::min(n, ntotma); ++i) {
      const float x[4] = {0, 6.0f * static_cast<float>(i), 0, 0};
      member(i, i <= c.ntt ? 2 : 8, 0, i, i <= c.ntt ? kMn : 0.138f, x);
    }
    bl1.nt = 0;
    cluster(c.ntt, c.nm);
    int itrig = 0;
    relham(itrig, c.ntt, c.nm);
    if (c.stop) {
      EXPECT_TRUE(resampling.lresamp) << c.ntt << " " << c.nm;
      EXPECT_TRUE(printed(c.stop)) << c.stop;
    } else {
      EXPECT_FALSE(resampling.lresamp) << c.ntt << " " << c.nm;
      EXPECT_NEAR(bl4.x(0, 1), 0.2f, 1e-6f) << c.ntt << " " << c.nm;
      EXPECT_EQ(maxvbk.nttomx, n);
    }
  }
}

TEST_F(QmdRelhamTest, ClustersOfAtMostOneMemberAreLeftAlone) {
  cascade_mode();
  const float x[4] = {0.1f, 1, 2, 3};
  member(1, 2, 0, 1, kMn, x);
  for (int n : {0, 1}) {
    cluster(n, 0);
    int itrig = 0;
    relham(itrig, n, 0);
    EXPECT_EQ(bl4.x(0, 1), 0.1f);
  }
  EXPECT_EQ(count_with(out(), "-8- warning:cluster with 1 particle in relham"), 2);
}

TEST_F(QmdRelhamTest, NumberOfTimeFixations) {
  potential_mode();
  parmbl.ida(23) = 0;
  for (int i = 1; i <= 6; ++i) {
    const float x[4] = {0, 2.0f * static_cast<float>(i), 0, 0};
    member(i, i <= 4 ? 2 : 8, 0, i, i <= 4 ? kMn : 0.138f, x);
  }
  struct Case {
    int ida8, ntt, nm, itrig, ntm1;
  };
  const Case cases[] = {
      {1, 4, 0, 0, 3}, {1, 4, 2, 0, 4}, {3, 4, 2, 0, 0}, {0, 4, 2, 0, 5}, {0, 4, 2, -1, 0}};
  for (const Case& c : cases) {
    parmbl.ida(8) = c.ida8;
    cluster(c.ntt, c.nm);
    int itrig = c.itrig;
    ASSERT_TRUE(relham_setup(itrig, c.ntt, c.nm));
    EXPECT_EQ(relham_fixations(), c.ntm1) << c.ida8 << " " << c.nm << " " << c.itrig;
  }
  // ida(8) = 2 forces a rebuild, 3 the reuse of the matrix.
  parmbl.ida(8) = 2;
  int itrig = 1;
  relham_setup(itrig, 4, 0);
  EXPECT_EQ(itrig, 0);
  parmbl.ida(8) = 3;
  relham_setup(itrig, 4, 0);
  EXPECT_EQ(itrig, 1);
}

TEST_F(QmdRelhamTest, VersionReportAndStepLimitOnceFromTheFirstCall) {
  relham_run() = RelhamRun();
  cascade_mode();
  nlist3.dt = 0.4f;
  const float x[4] = {0, 0, 0, 0};
  member(1, 2, 0, 1, kMn, x);
  member(2, 2, 0, 2, kMn, x);
  cluster(2, 0);
  int itrig = 0;
  relham(itrig, 2, 0);
  EXPECT_FLOAT_EQ(relham_run().dq0max, 50.0f);
  nlist3.dt = 0.2f;
  relham(itrig, 2, 0);
  EXPECT_FLOAT_EQ(relham_run().dq0max, 50.0f);
  const auto lines = out();
  EXPECT_EQ(count_with(lines, "-8- ----------- version number report ------------"), 1);
  EXPECT_EQ(count_with(lines, " r e l h a m  propagates the particles"), 1);
  EXPECT_EQ(count_with(lines, "version devo 2.3 --10-sep-96"), 1);
}

// ------------------------------------------------------------------------------------------
// Cascade mode.

TEST_F(QmdRelhamTest, CascadeMembersReachTheObserverTimeOfTheStepEnd) {
  cascade_mode();
  bl3.n1old = 2;
  bl3.n2old = 2;
  bl1.nt = 4;
  nucloc.betapr = 0.6f;
  nucloc.betata = -0.6f;
  bl1.kdt = 3;
  bl2.tbegin = 1.0f; // observer time 1.6 at the end of the step
  const float x1[4] = {1.1f, 0.5f, 0, 2}, v1[3] = {0.3f, 0.1f, -0.5f};
  member(1, 2, 0, 7, kMn, x1, v1); // a produced nucleon moves along p/p0
  const float x2[4] = {1.2f, 0, 1, 3}, v2[3] = {0.2f, 0.2f, 0.5f};
  member(2, 1, 0, 1, kMn, x2, v2); // an uncollided projectile nucleon moves with its nucleus
  const float x3[4] = {1.6f, 0, 0, 0};
  member(3, 2, 0, 8, kMn, x3, v1); // exactly at the observer time
  const float x4[4] = {1.7f, 0, 0, 0};
  member(4, 2, 0, 9, kMn, x4, v1); // beyond it
  bl1.ichbig(4) = 0;
  cluster(4, 0);
  int itrig = 0;
  relham(itrig, 4, 0);
  ASSERT_FALSE(resampling.lresamp);
  const Bl4& r = bl4;
  EXPECT_NEAR(r.x(0, 1), 1.6f, 1e-5f);
  for (int k = 1; k <= 3; ++k) EXPECT_NEAR(r.x(k, 1), x1[k] + 0.5f * v1[k - 1], 1e-5f);
  EXPECT_NEAR(r.x(0, 2), 1.6f, 1e-5f);
  EXPECT_NEAR(r.x(1, 2), 0, 1e-6f);
  EXPECT_NEAR(r.x(2, 2), 1, 1e-6f);
  EXPECT_NEAR(r.x(3, 2), 3 + 0.4f * 0.6f, 1e-5f);
  // At the observer time: multiplier 0, still propagated; beyond: held back.
  EXPECT_EQ(r.x(0, 3), 1.6f);
  EXPECT_TRUE(bl1.prop(3));
  EXPECT_EQ(bl1.ichbig(3), 0);
  EXPECT_EQ(a1.bcoef(3), 0.0f);
  EXPECT_EQ(r.x(0, 4), 1.7f);
  EXPECT_FALSE(bl1.prop(4));
  EXPECT_EQ(bl1.ichbig(4), 1);
  // qdot is the rate per unit of evolution time.
  EXPECT_NEAR(r.qdot(0, 1) * 0.2f, 0.5f, 1e-5f);
}

TEST_F(QmdRelhamTest, CascadeStepKeepsTheClusterFourMomentum) {
  cascade_mode();
  bl1.nt = 0;
  const int n = 40;
  for (int i = 1; i <= n; ++i) {
    const float x[4] = {0.1f * ranf(0), 4 * ranf(0) - 2, 4 * ranf(0) - 2, 4 * ranf(0) - 2};
    const float v[3] = {0.5f * ranf(0) - 0.25f, 0.5f * ranf(0) - 0.25f, 0.8f * ranf(0) - 0.4f};
    member(i, i <= 30 ? 2 : 8, 0, i, i <= 30 ? kMn : 0.138f, x, v);
  }
  cluster(30, 10);
  double before[4] = {0, 0, 0, 0}, after[4] = {0, 0, 0, 0};
  for (int i = 1; i <= n; ++i)
    for (int k = 0; k <= 3; ++k) before[k] += bl4.p(k, i);
  for (int step = 1; step <= 5; ++step) {
    bl1.kdt = step;
    int itrig = 0;
    relham(itrig, 30, 10);
  }
  for (int i = 1; i <= n; ++i)
    for (int k = 0; k <= 3; ++k) after[k] += bl4.p(k, i);
  for (int k = 0; k <= 3; ++k) EXPECT_NEAR(after[k], before[k], 1e-5) << k;
  for (int i = 1; i <= n; ++i) EXPECT_NEAR(bl4.x(0, i), 1.0f, 1e-5f) << i;
}

TEST_F(QmdRelhamTest, TargetMeanFieldPullsTowardsTheCentreAndNotAtIt) {
  potential_mode();
  parmbl.ida(34) = 2;
  nucloc.rr2 = 4.0f;
  bl3.n1old = 2;
  bl3.n2old = 0;
  bl1.nt = 2;
  const float x1[4] = {0, 0, 0, 0}, x2[4] = {0, 4.0f, 0, 0};
  member(1, 2, 0, 1, kMn, x1); // projectile nucleons inside the target
  member(2, 2, 0, 2, kMn, x2);
  cluster(2, 0);
  const float psyst1 = bl2.psyst(1);
  int itrig = 0;
  relham(itrig, 2, 0);
  ASSERT_FALSE(resampling.lresamp);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(bl4.p(k, 1), 0.0f) << k;
  EXPECT_LT(bl4.p(1, 2), -1e-4f);
  EXPECT_EQ(bl4.p(2, 2), 0.0f);
  // The system gives up what the members take.
  EXPECT_NEAR(bl2.psyst(1) - psyst1, bl4.p(1, 2), 1e-7f);
}

// ------------------------------------------------------------------------------------------
// Constrained mode.

TEST_F(QmdRelhamTest, MembersAtOnePointAreCloseNeighbours) {
  potential_mode();
  nlist2.switch_(6) = true;
  parmbl.ida(23) = 0;
  const float x[4] = {0, 1, 1, 1};
  member(1, 2, 0, 1, kMn, x);
  member(2, 2, 0, 2, kMn, x);
  const float far[4] = {0, 30, 0, 0};
  member(3, 2, 0, 3, kMn, far);
  cluster(3, 0);
  int itrig = 0;
  ASSERT_TRUE(relham_setup(itrig, 3, 0));
  ASSERT_TRUE(relham_neighbours());
  EXPECT_EQ(bl1.ichbig(1), 2);
  EXPECT_EQ(bl1.ichbig(2), 2);
  EXPECT_EQ(bl1.ichbig(3), 0);
  EXPECT_TRUE(bl1.prop(1) && bl1.prop(2) && bl1.prop(3));
  // Lists: earlier members that listed it, itself, later neighbours (chain 1-2-3-1).
  const A1& n = a1;
  auto list = [&](int k) {
    std::string s;
    for (int e = n.ngbsum(k) + 1; e <= n.ngbsum(k) + n.ngbrnr(k); ++e)
      s += std::to_string(n.nghbor(e));
    return s;
  };
  EXPECT_EQ(list(1), "123");
  EXPECT_EQ(list(2), "123");
  EXPECT_EQ(list(3), "123");
  EXPECT_EQ(n.ngbsum(2), n.ngbsum(1) + 3 + 2);
  EXPECT_FLOAT_EQ(a2.dqsq(1), 0.0f);            // pair (1,2)
  EXPECT_FLOAT_EQ(a2.dqsq(2), -29 * 29 - 2.0f); // pair (1,3)
}

TEST_F(QmdRelhamTest, TimeLikePairHoldsBackTheLaterMember) {
  potential_mode();
  nlist2.switch_(6) = true;
  const float x1[4] = {2.0f, 0, 0, 0}, x2[4] = {0, 0.5f, 0, 0};
  member(1, 2, 0, 1, kMn, x1);
  member(2, 2, 0, 2, kMn, x2);
  cluster(2, 0);
  int itrig = 0;
  ASSERT_TRUE(relham_setup(itrig, 2, 0));
  ASSERT_TRUE(relham_neighbours());
  EXPECT_FALSE(bl1.prop(1));
  EXPECT_TRUE(bl1.prop(2));
}

TEST_F(QmdRelhamTest, ParkedNeighbourCountComesBackAtTheEndOfTheStep) {
  potential_mode();
  const float x[4] = {0, 0, 0, 0};
  member(1, 2, 0, 1, kMn, x);
  member(2, 2, 0, 2, kMn, x);
  cluster(2, 0);
  int itrig = 0;
  ASSERT_TRUE(relham_setup(itrig, 2, 0));
  A1& n = a1;
  n.ngbsum(1) = 0;
  n.ngbrnr(1) = -2; // outside the potential: only the sign goes
  n.ngbsum(2) = 4;
  n.ngbrnr(2) = 0;
  n.nghbor(5) = 30007;
  ASSERT_TRUE(relham_close_step());
  EXPECT_EQ(n.ngbrnr(1), 2);
  EXPECT_EQ(n.ngbrnr(2), 3);
  EXPECT_EQ(n.nghbor(5), 7);
  EXPECT_EQ(maxvbk.nghbmx, 7);
}

TEST_F(QmdRelhamTest, EveryMemberHeldBackStopsTheStep) {
  potential_mode();
  nlist2.switch_(6) = true;
  parmbl.ida(23) = 0;
  for (int i = 1; i <= 3; ++i) {
    const float x[4] = {0, 2.0f * static_cast<float>(i), 0, 0};
    member(i, 2, 0, i, kMn, x);
    bl1.ichbig(i) = 3;
  }
  cluster(3, 0);
  int itrig = 0;
  relham(itrig, 3, 0);
  EXPECT_TRUE(resampling.lresamp);
  EXPECT_TRUE(printed("only not.prop particles in relham?????"));
}

// With mass-weighted fixations a massless pair has no fixation brackets: the first pivot of
// the constraint system vanishes, which stops the step instead of dividing by it.
TEST_F(QmdRelhamTest, ZeroPivotOfTheConstraintSystemStops) {
  potential_mode();
  nlist2.switch_(6) = true;
  parmbl.ida(23) = 0;
  parmbl.ida(14) = 1;
  const float x1[4] = {0, -0.5f, 0, 0}, x2[4] = {0, 0.5f, 0, 0};
  member(1, 2, 0, 1, 0, x1);
  member(2, 2, 0, 2, 0, x2);
  bl4.p(0, 1) = bl4.p(0, 2) = 1;
  bl4.p(1, 1) = 1;
  bl4.p(1, 2) = -1;
  cluster(2, 0);
  int itrig = 0;
  relham(itrig, 2, 0);
  EXPECT_TRUE(resampling.lresamp);
  EXPECT_TRUE(printed("zero pivot of the constraint matrix in relham"));
}

TEST_F(QmdRelhamTest, TimeFixationsKeepThePairsClocksTogether) {
  potential_mode();
  nlist2.switch_(6) = true;
  parmbl.ida(23) = 0;
  parmbl.ida(8) = 0;
  const float v1[3] = {0, 0, 0.3f}, v2[3] = {0, 0, -0.3f}, v3[3] = {0.2f, 0, 0};
  const float x1[4] = {0, -1, 0, 0}, x2[4] = {0, 1, 0, 0}, x3[4] = {0, 0, 2, 0};
  member(1, 2, 0, 1, kMn, x1, v1);
  member(2, 2, 0, 2, kMn, x2, v2);
  member(3, 2, 0, 3, kMn, x3, v3);
  cluster(3, 0);
  double before[4] = {0, 0, 0, 0};
  for (int i = 1; i <= 3; ++i)
    for (int k = 0; k <= 3; ++k) before[k] += bl4.p(k, i);
  int itrig = 0;
  relham(itrig, 3, 0);
  ASSERT_FALSE(resampling.lresamp);
  // The fixations depend on the members' separations only, so the pair terms balance and the
  // cluster's four-momentum stays; no member goes back in time, and the mean time advance is
  // one step.
  double tsum = 0;
  for (int i = 1; i <= 3; ++i) {
    EXPECT_GE(bl4.x(0, i), 0.0f) << i;
    tsum += bl4.x(0, i);
  }
  EXPECT_NEAR(tsum / 3, 0.2, 1e-4);
  for (int i = 1; i <= 3; ++i)
    for (int k = 0; k <= 3; ++k) before[k] -= bl4.p(k, i);
  for (int k = 0; k <= 3; ++k) EXPECT_NEAR(before[k], 0, 1e-5) << k;
}

TEST_F(QmdRelhamTest, PairForceIsAttractiveAndBalanced) {
  potential_mode();
  parmbl.ida(28) = 1; // no restoration after the step: the bare flow
  bl1.nt = 0;
  const float x1[4] = {0, 0.75f, 0, 0}, x2[4] = {0, -0.75f, 0, 0};
  member(1, 2, 0, 5, kMn, x1);
  member(2, 1, 0, 6, kMn, x2);
  cluster(2, 0);
  int itrig = 0;
  relham(itrig, 2, 0);
  ASSERT_FALSE(resampling.lresamp);
  const Bl4& r = bl4;
  EXPECT_LT(r.p(1, 1), -1e-5f);
  EXPECT_GT(r.p(1, 2), 1e-5f);
  EXPECT_NEAR(r.p(1, 1) + r.p(1, 2), 0, 1e-3f * std::abs(r.p(1, 1)));
  EXPECT_GT(r.denspp(5), 0.0f);
  EXPECT_FLOAT_EQ(r.denspp(5), r.denspp(6));
  // Out of range: no force.
  const float y1[4] = {0, 2.6f, 0, 0}, y2[4] = {0, -2.6f, 0, 0};
  member(1, 2, 0, 5, kMn, y1);
  member(2, 1, 0, 6, kMn, y2);
  relham(itrig, 2, 0);
  EXPECT_EQ(r.p(1, 1), 0.0f);
  EXPECT_EQ(r.denspp(5), 0.0f);
}

// Two members at rest 1 fm apart and a third 10 fm away, receding: after step 10 the third
// becomes a cluster of its own, after all clusters or, when the table has no room there, in
// the current cluster's last spare row.
class QmdSeparationTest : public QmdRelhamTest {
protected:
  void SetUp() override {
    QmdRelhamTest::SetUp();
    prepare();
  }
  static void prepare() {
    fresh();
    potential_mode();
    nlist2.switch_(6) = true;
    bl1.kdt = 11;
    bl2.tbegin = -2.0f; // observer time 0.2 at the end of step 11
    const float x1[4] = {0, 0, 0, 0}, x2[4] = {0, 1, 0, 0}, x3[4] = {0, 10, 0, 0};
    const float v3[3] = {0.5f, 0, 0};
    member(1, 2, 0, 1, kMn, x1);
    member(2, 2, 0, 2, kMn, x2);
    member(3, 2, 0, 3, kMn, x3, v3);
    cluster(3, 0, 1);
    bl1.nt = 3;
  }
  static void step() {
    int itrig = 0;
    relham(itrig, 3, 0);
  }
};

TEST_F(QmdSeparationTest, IsolatedRecedingMemberLeavesAfterAllClusters) {
  step();
  ASSERT_FALSE(resampling.lresamp);
  EXPECT_EQ(bl1.nrclst, 2);
  EXPECT_EQ(bl1.nrbar(2), 1);
  EXPECT_EQ(bl1.nrmes(2), 0);
  EXPECT_EQ(bl1.iclusz(2), 1);
  EXPECT_EQ(bl1.lmax, 5);
  EXPECT_EQ(bl1.ityp(5), 2);
  EXPECT_EQ(bl1.issn(5), 3);
  EXPECT_FLOAT_EQ(bl4.x(1, 5), bl4.x(1, 3));
  EXPECT_EQ(bl1.ityp(3), -9999);
  EXPECT_EQ(bl4.decay(3), 1e35f);
  EXPECT_EQ(bl1.npion, 1);
  EXPECT_EQ(bl1.ityp(1), 2);
  EXPECT_EQ(bl1.ityp(2), 2);
}

TEST_F(QmdSeparationTest, NoSeparationBeforeStepElevenOrWhenSwitchedOff) {
  for (int mode = 0; mode < 2; ++mode) {
    prepare();
    if (mode == 0)
      bl1.kdt = 10, bl2.tbegin = -1.8f;
    else
      parmbl.ida(33) = 1;
    step();
    EXPECT_EQ(bl1.nrclst, 1) << mode;
    EXPECT_EQ(bl1.ityp(3), 2) << mode;
  }
}

TEST_F(QmdSeparationTest, FullTableTakesTheSpareRowAndRenumbersTheLaterClusters) {
  const float x[4] = {0, 40, 0, 0};
  member(5, 8, 0, 4, 0.138f, x);
  bl1.nrclst = 2;
  bl1.nrbar(2) = 0;
  bl1.nrmes(2) = 1;
  bl1.iclusz(2) = 1;
  bl1.nspect = ntotma + 1 - 6; // no row after the clusters
  step();
  ASSERT_FALSE(resampling.lresamp);
  ASSERT_EQ(bl1.nrclst, 3);
  EXPECT_EQ(bl1.iclusz(1), 3);
  EXPECT_EQ(bl1.nrbar(2), 1);
  EXPECT_EQ(bl1.iclusz(2), 1);
  EXPECT_EQ(bl1.issn(4), 3);
  EXPECT_EQ(bl1.nrmes(3), 1);
  EXPECT_EQ(bl1.issn(5), 4);
  // Without a spare row the step stops.
  prepare();
  cluster(3, 0, 0);
  bl1.nspect = ntotma + 1 - 4;
  step();
  EXPECT_TRUE(resampling.lresamp);
  EXPECT_TRUE(printed("storage overflow lcl.gt.ntotma,relham"));
}

TEST_F(QmdRelhamTest, ConstraintMatrixBeyondItsStorageStops) {
  potential_mode();
  nlist2.switch_(6) = true;
  parmbl.ida(23) = 0;
  parmbl.ida(8) = 0; // a fixation per member but the last: 650 + 651 constraints
  for (int i = 1; i <= 651; ++i) {
    const float x[4] = {0, 6.0f * static_cast<float>(i), 0, 0};
    member(i, i <= 400 ? 2 : 8, 0, i, i <= 400 ? kMn : 0.138f, x);
  }
  cluster(400, 251);
  int itrig = 0;
  relham(itrig, 400, 251);
  EXPECT_TRUE(resampling.lresamp);
  EXPECT_TRUE(printed("too large constraint matrix at in relham"));
}

TEST_F(QmdRelhamTest, FormationEndsWhenTheMembersTimeReachesIt) {
  cascade_mode();
  const float x[4] = {0.1f, 0, 0, 0};
  member(1, 2, 0, 7, kMn, x);
  member(2, 2, 0, 8, kMn, x);
  bl4.p(0, 1) = 0.5f;
  bl4.frfp(0, 7) = kMn - 0.5f;
  bl1.itdth(2, 7) = 1;
  bl4.tdtg(7) = 0.1f; // reached exactly
  bl4.decay(1) = 3;
  cluster(2, 0);
  int itrig = 0;
  relham(itrig, 2, 0);
  ASSERT_FALSE(resampling.lresamp);
  EXPECT_EQ(bl1.itdth(2, 7), 0);
  EXPECT_FLOAT_EQ(bl4.p(0, 1), kMn);
  EXPECT_EQ(bl4.decay(1), 1e35f);
  EXPECT_NEAR(bl4.x(0, 1), 0.2f, 1e-6f);
}

// After the step a baryon off its shell is corrected at fixed energy through its longitudinal
// momentum when an energy correction would leave the pending band, except an uncollided
// nucleon of the nuclei, whose energy is corrected; a correction beyond 20 bands stops.
TEST_F(QmdRelhamTest, ShellRestorationChoosesEnergyOrLongitudinalMomentum) {
  potential_mode();
  bl3.n1old = 1;
  bl3.n2old = 0;
  bl1.nt = 1;
  const float x1[4] = {0, 0, 0, 0}, x2[4] = {0, 20, 0, 0};
  const float v[3] = {0, 0, 0.6f};
  for (float psyst0 : {0.2f, 0.02f}) {
    member(1, 2, 0, 5, kMn, x1, v); // produced
    member(2, 2, 0, 1, kMn, x2, v); // uncollided projectile nucleon
    bl4.p(0, 1) += 0.005f;
    bl4.p(0, 2) += 0.005f;
    cluster(2, 0);
    bl2.pcorr = {};
    bl2.psyst(0) = psyst0;
    const float e1 = bl4.p(0, 1), pz2 = bl4.p(3, 2);
    int itrig = 0;
    ASSERT_TRUE(relham_setup(itrig, 2, 0));
    const bool done = relham_restore_shells();
    if (psyst0 > 0.1f) {
      ASSERT_TRUE(done);
      EXPECT_EQ(bl4.p(0, 1), e1);
      EXPECT_NEAR(minkowski(1), kMn * kMn, 2e-4f);
      EXPECT_NEAR(bl2.pcorr(3), 0.6f / 0.8f * kMn - bl4.p(3, 1), 2e-5f);
      EXPECT_EQ(bl4.p(3, 2), pz2);
      EXPECT_NEAR(minkowski(2), kMn * kMn, 2e-4f);
      EXPECT_NEAR(bl2.pcorr(0), 0.005f, 1e-4f);
    } else {
      EXPECT_FALSE(done);
      EXPECT_TRUE(resampling.lresamp);
      EXPECT_TRUE(printed("-8- relham:problem with pcorr"));
      EXPECT_TRUE(printed("abort in relham:problem with pcorr"));
    }
  }
}

TEST_F(QmdRelhamTest, BaryonShellsAreRestoredFromBothEnds) {
  int order[4];
  EXPECT_EQ(relham_shell_order(3, order), 1);
  EXPECT_EQ(order[0], 1);
  EXPECT_EQ(order[1], 3);
  EXPECT_EQ(order[2], 2);
  EXPECT_EQ(relham_shell_order(4, order), 1);
  EXPECT_EQ(order[0], 1);
  EXPECT_EQ(order[1], 4);
  EXPECT_EQ(order[2], 2);
  EXPECT_EQ(order[3], 3);
  EXPECT_EQ(relham_shell_order(0, order), 1);
}

TEST_F(QmdRelhamTest, PotentialStepLeavesBaryonsOnTheirEffectiveShells) {
  potential_mode();
  bl1.nt = 0;
  const int n = 12;
  for (int i = 1; i <= n; ++i) {
    const float x[4] = {0, 2.4f * ranf(0) - 1.2f, 2.4f * ranf(0) - 1.2f, 2.4f * ranf(0) - 1.2f};
    const float v[3] = {0.2f * ranf(0) - 0.1f, 0.2f * ranf(0) - 0.1f, 0.2f * ranf(0) - 0.1f};
    member(i, 1 + (i % 2), 0, i, kMn, x, v);
  }
  cluster(n, 0);
  double pt0[3] = {0, 0, 0};
  float px0[n + 1];
  for (int i = 1; i <= n; ++i) {
    px0[i] = bl4.p(1, i);
    for (int k = 1; k <= 2; ++k) pt0[k] += bl4.p(k, i);
  }
  int itrig = 0;
  relham(itrig, n, 0);
  ASSERT_FALSE(resampling.lresamp);
  // The pair forces balance: the transverse momentum, which the restoration leaves alone,
  // stays while the members' momenta change.
  double pt1[3] = {0, 0, 0}, moved = 0;
  for (int i = 1; i <= n; ++i) {
    moved += std::abs(bl4.p(1, i) - px0[i]);
    for (int k = 1; k <= 2; ++k) pt1[k] += bl4.p(k, i);
  }
  EXPECT_GT(moved, 1e-3);
  for (int k = 1; k <= 2; ++k) EXPECT_NEAR(pt1[k], pt0[k], 1e-5) << k;
  EXPECT_FALSE(printed("-8- relham:problem with pcorr"));
  for (int i = 1; i <= n; ++i) {
    float d2, d3, dt;
    const float v = vquasi(i, d2, d3, dt);
    EXPECT_NE(v, 0.0f) << i;
    EXPECT_NEAR(minkowski(i), kMn * kMn + v, 0.01f) << i;
  }
}

// ------------------------------------------------------------------------------------------
// Quasi-potentials.

TEST_F(QmdRelhamTest, QuasiPotentialOfLoneAndSeparatedBaryons) {
  potential_mode();
  const float x1[4] = {0, 0, 0, 0};
  member(1, 2, 0, 1, kMn, x1);
  cluster(1, 0);
  float d2 = -1, d3 = -1, dt = -1;
  EXPECT_EQ(vquasi(1, d2, d3, dt), 0.0f);
  EXPECT_EQ(bl4.denspp(1), 0.0f);
  // At exactly the range (q.q = -25 fm^2) a partner adds nothing, just inside it does.
  const float x2[4] = {0, 5.0f, 0, 0};
  member(2, 2, 0, 2, kMn, x2);
  cluster(2, 0);
  EXPECT_EQ(vquasi(1, d2, d3, dt), 0.0f);
  EXPECT_EQ(dt, 0.0f);
  bl4.x(1, 2) = 4.9f;
  const float v = vquasi(1, d2, d3, dt);
  EXPECT_NEAR(dt, std::exp(-4.9 * 4.9 / 2.2), 1e-7);
  const Potblk& pb = potblk;
  EXPECT_NEAR(v, pb.coef1 * d2 + pb.coef2 * std::pow(d3 / pb.salpot, pb.gamma), 1e-9f);
  EXPECT_FLOAT_EQ(bl4.denspp(1), d3);
}

TEST_F(QmdRelhamTest, PotentialParticipationAndClasses) {
  potential_mode();
  const float x[4] = {0, 0, 0, 0};
  struct Case {
    int it, npid, intbar, yes, iqq, kpot;
  };
  const Case cases[] = {
      {2, 0, 3, 1, 0, 0},  {6, 0, 1, 1, 0, 1},  {11, -1, 1, 0, 4, 0}, {11, -1, 2, 1, 0, 0},
      {13, 0, 2, 0, 4, 0}, {13, 0, 3, 1, 0, 0}, {6, 3, 3, 0, 2, 1},
  };
  for (const Case& c : cases) {
    parmbl.ida(13) = c.intbar;
    member(1, c.it, c.npid, 1, c.it == 13 ? 1.116f : 1.2f, x);
    cluster(1, 0);
    int iqq = -1;
    EXPECT_EQ(potyes(1, iqq), c.yes) << c.it << " " << c.npid << " " << c.intbar;
    EXPECT_EQ(iqq, c.iqq) << c.it << " " << c.npid << " " << c.intbar;
    EXPECT_EQ(kpote(c.it, c.npid, 0), c.kpot) << c.it << " " << c.npid;
  }
  parmbl.ida(13) = 3;
  // A meson row, an empty row, a forming baryon.
  member(2, 8, 0, 2, 0.138f, x);
  cluster(1, 1);
  int iqq = -1;
  EXPECT_EQ(potyes(2, iqq), 0);
  EXPECT_EQ(iqq, 4);
  bl1.ityp(1) = -9999;
  EXPECT_EQ(potyes(1, iqq), 0);
  EXPECT_EQ(iqq, 3);
  member(1, 2, 0, 1, kMn, x);
  bl1.itdth(2, 1) = 1;
  bl4.tdtg(1) = 0.5f;
  timbl.dtprop = 0.4f;
  bl4.qdot(0, 1) = 1;
  EXPECT_EQ(potyes(1, iqq), 0);
  EXPECT_EQ(iqq, 1);
  EXPECT_EQ(kpote(2, 0, 1), 3);
  timbl.dtprop = 0.5f;
  EXPECT_EQ(potyes(1, iqq), 1);
  nlist2.switch_(6) = true;
  EXPECT_EQ(potyes(1, iqq), 0);
  EXPECT_EQ(iqq, 0);
  // Mass of a resonance above its family minimum plus 1 MeV.
  EXPECT_EQ(newmas(6, -1, 0, 1.0811f), 1);
  EXPECT_EQ(newmas(6, -1, 0, 1.0799f), 0);
  EXPECT_EQ(newmas(6, 0, 0, 1.2f), 0);
  EXPECT_EQ(newmas(6, -1, 0, -1.0f), 0);
  EXPECT_EQ(newmas(6, -1, 1, 1.2f), 0);
}

// ------------------------------------------------------------------------------------------
// Mass-shell routines.

TEST_F(QmdRelhamTest, ReSharingKeepsThePairFourMomentum) {
  float p1[4] = {1.5f, 0.3f, -0.2f, 0.9f}, p2[4] = {1.2f, -0.1f, 0.4f, -0.3f};
  const float tot[4] = {p1[0] + p2[0], p1[1] + p2[1], p1[2] + p2[2], p1[3] + p2[3]};
  int ok = -1;
  onshel(1, ok, kMn, 1.232f, p1[0], p1[1], p1[2], p1[3], p2[0], p2[1], p2[2], p2[3]);
  ASSERT_EQ(ok, 1);
  for (int k = 0; k <= 3; ++k) EXPECT_NEAR(p1[k] + p2[k], tot[k], 1e-5f) << k;
  auto m2 = [](const float* p) { return p[0] * p[0] - p[1] * p[1] - p[2] * p[2] - p[3] * p[3]; };
  EXPECT_NEAR(m2(p1), kMn * kMn, 1e-4f);
  EXPECT_NEAR(m2(p2), 1.232f * 1.232f, 1e-4f);
  // A pair at rest splits back to back along its old relative direction.
  float a[4] = {1.0f, 0.3f, 0.4f, 0}, b[4] = {1.0f, -0.3f, -0.4f, 0};
  onshel(1, ok, kMn, kMn, a[0], a[1], a[2], a[3], b[0], b[1], b[2], b[3]);
  ASSERT_EQ(ok, 1);
  const float k = std::sqrt(1.0f - kMn * kMn);
  EXPECT_NEAR(a[1], 0.6f * k, 1e-5f);
  EXPECT_NEAR(a[2], 0.8f * k, 1e-5f);
  EXPECT_NEAR(b[1], -a[1], 1e-6f);
  EXPECT_NEAR(a[0], 1.0f, 1e-5f);
  // Below threshold nothing changes.
  float c[4] = {1.0f, 0.1f, 0, 0}, d[4] = {1.0f, -0.1f, 0, 0};
  onshel(1, ok, 1.0f, 1.0f, c[0], c[1], c[2], c[3], d[0], d[1], d[2], d[3]);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(c[1], 0.1f);
}

TEST_F(QmdRelhamTest, ReSharingThatLosesEnergyStops) {
  cvalbk.cvalu7 = 0.9f; // a floor of the squared velocity far above the pair's
  float p1[4] = {2.0f, 0, 0, 1.2f}, p2[4] = {1.5f, 0, 0.2f, 0.3f};
  int ok = -1;
  onshel(1, ok, kMn, kMn, p1[0], p1[1], p1[2], p1[3], p2[0], p2[1], p2[2], p2[3]);
  cvalbk = Cvalbk();
  EXPECT_TRUE(resampling.lresamp);
  const auto lines = out();
  EXPECT_EQ(count_with(lines, "energy after and before coll."), 1);
  EXPECT_EQ(count_with(lines, "no energy conservation in onshel"), 1);
}

TEST_F(QmdRelhamTest, PendingCorrectionLowersThePairMass) {
  bl2.pcorr(0) = -0.1f;
  const float pt[4] = {5.0f, 0.5f, 0.2f, 3.0f};
  const float s = pt[0] * pt[0] - pt[1] * pt[1] - pt[2] * pt[2] - pt[3] * pt[3];
  float srtpr = 0;
  const float d = delten(2, pt[0], pt[1], pt[2], pt[3], kMn, kMn, srtpr);
  EXPECT_NEAR(srtpr, std::sqrt(s) - 0.1f, 1e-5f);
  const float e = pt[0] - d;
  EXPECT_NEAR(std::sqrt(e * e - pt[1] * pt[1] - pt[2] * pt[2] - pt[3] * pt[3]), srtpr, 1e-4f);
  // Without a pending correction, and near threshold, nothing is taken.
  bl2.pcorr(0) = 0;
  EXPECT_NEAR(delten(2, pt[0], pt[1], pt[2], pt[3], kMn, kMn, srtpr), 0.0f, 1e-5f);
  bl2.pcorr(0) = -0.1f;
  EXPECT_EQ(delten(2, 2.0f, 0, 0, 0, kMn, kMn, srtpr), 0.0f);
  EXPECT_FLOAT_EQ(srtpr, 2.0f);
  // mscstr pays the correction back from a pair it re-shares.
  potential_mode();
  const float x1[4] = {0, 0, 0, 0}, x2[4] = {0, 20, 0, 0};
  const float v1[3] = {0, 0, 0.9f}, v2[3] = {0, 0, -0.9f};
  member(1, 2, 0, 1, kMn, x1, v1);
  member(2, 2, 0, 2, kMn, x2, v2);
  cluster(2, 0);
  const float e0 = bl4.p(0, 1) + bl4.p(0, 2);
  int ok = -1;
  mscstr(1, 1, 2, ok);
  EXPECT_EQ(ok, 2);
  EXPECT_NEAR(bl2.pcorr(0), -0.1f + (e0 - bl4.p(0, 1) - bl4.p(0, 2)), 1e-5f);
  EXPECT_NEAR(minkowski(1), kMn * kMn, 1e-3f);
}

TEST_F(QmdRelhamTest, PairShellsByResonanceMassOrReSharing) {
  potential_mode();
  const float x1[4] = {0, 0, 0, 0}, x2[4] = {0, 20, 0, 0};
  const float v[3] = {0, 0, 0.5f};
  // An excited Delta of mass 1.2 carrying 1.232 in the table takes 1.2 without a new momentum.
  member(1, 6, -1, 1, 1.2f, x1, v);
  bl4.em(1) = 1.232f;
  member(2, 2, 0, 2, kMn, x2);
  cluster(2, 0);
  const float pz = bl4.p(3, 1);
  int ok = -1;
  mscstr(0, 1, 2, ok);
  EXPECT_EQ(ok, 2);
  EXPECT_FLOAT_EQ(bl4.em(1), std::sqrt(minkowski(1)));
  EXPECT_EQ(bl4.p(3, 1), pz);
  // Only the first in the potential: 0, only the second: 1, with the pair untouched.
  member(2, 8, 0, 2, 0.138f, x2);
  cluster(1, 1);
  bl4.p(1, 2) = 0.3f;
  mscstr(0, 1, 2, ok);
  EXPECT_EQ(ok, 0);
  mscstr(0, 2, 1, ok);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(bl4.p(1, 2), 0.3f);
  member(2, 2, 0, 2, kMn, x2);
  cluster(2, 0);
  // Two nucleons off their shells are re-shared onto them.
  member(1, 2, 0, 1, 1.0f, x1, v);
  bl4.em(1) = kMn;
  mscstr(0, 1, 2, ok);
  EXPECT_EQ(ok, 2);
  EXPECT_NEAR(minkowski(1), kMn * kMn, 1e-3f);
  EXPECT_NEAR(minkowski(2), kMn * kMn, 1e-3f);
}

TEST_F(QmdRelhamTest, FormationEndChecksTheBareShell) {
  const float x[4] = {0, 0, 0, 0};
  member(1, 2, 0, 4, kMn, x);
  bl4.p(0, 1) = 0.5f;
  bl4.frfp(0, 4) = kMn - 0.5f;
  bl1.itdth(2, 4) = 3;
  bl4.tdtg(4) = 1.0f;
  ofshel(2, 1, 4);
  EXPECT_FALSE(resampling.lresamp);
  EXPECT_FLOAT_EQ(bl4.p(0, 1), kMn);
  EXPECT_EQ(bl4.frfp(0, 4), 0.0f);
  EXPECT_EQ(bl1.itdth(2, 4), 0);
  EXPECT_EQ(bl4.tdtg(4), 0.0f);
  EXPECT_FLOAT_EQ(bl2.psyst(0), 1000 + kMn - 0.5f);
  // isubr 1 adds but keeps the held-apart momentum.
  bl4.frfp(1, 4) = 0.01f;
  ofshel(1, 1, 4);
  EXPECT_EQ(bl4.frfp(1, 4), 0.01f);
  // Off the bare shell by more than 0.008 GeV^2.
  bl4.frfp(0, 4) = 0.01f;
  bl4.frfp(1, 4) = 0;
  ofshel(2, 1, 4);
  EXPECT_TRUE(resampling.lresamp);
  EXPECT_TRUE(printed("ofshel:wrong mass,conversion of cquark into hadron"));
}

// ------------------------------------------------------------------------------------------
// Local densities.

TEST_F(QmdRelhamTest, DensityOfAParticleAtThePoint) {
  const float x0[4] = {0, 0, 0, 0};
  member(1, 2, 0, 1, kMn, x0); // the partner whose surroundings are measured
  member(2, 2, 0, 2, kMn, x0);
  bl4.qdot(0, 2) = 1;
  const float far[4] = {0, 3.01f, 0, 0};
  member(3, 2, 0, 3, kMn, far);
  bl4.qdot(0, 3) = 1;
  member(4, 8, 0, 4, 0.138f, x0); // mesons do not count around a partner
  bl4.qdot(0, 4) = 1;
  cluster(3, 1);
  int i2 = 1, i1 = -1;
  float dens = 0;
  dnscal(1, i2, i1, dens);
  const float ds2n = std::pow(2.165f * 3.1415927f, 1.5f);
  EXPECT_NEAR(1 / ds2n, 0.0564f, 1e-4f);
  EXPECT_NEAR(dens, 1 / ds2n / 0.16f, 1e-5f);
  EXPECT_NEAR(dens, 0.352f, 1e-3f);
  // Faster than light: reported and left out.
  bl4.qdot(1, 2) = 1.5f;
  dnscal(1, i2, i1, dens);
  EXPECT_EQ(dens, 0.0f);
  EXPECT_EQ(count_with(out(), "-8- bsq out of range in dnscal"), 1);
}

TEST_F(QmdRelhamTest, DensityAtTheCentreSeparatesSpectators) {
  bl3.n1old = 1;
  bl3.n2old = 1;
  const float x0[4] = {0, 0, 0, 0};
  member(1, 2, 0, 1, kMn, x0); // uncollided nucleon of a nucleus
  member(2, 2, 0, 5, kMn, x0); // produced baryon
  member(3, 8, 0, 6, 0.138f, x0);
  for (int i = 1; i <= 3; ++i) bl4.qdot(0, i) = 1;
  cluster(2, 1);
  dnsblk.timpri = 0;
  int i2 = 7, i1 = 7;
  float dens = 0;
  dnscal(0, i2, i1, dens);
  const float one = 1 / std::pow(2.165f * 3.1415927f, 1.5f);
  EXPECT_NEAR(dens, 3 * one / 0.16f, 1e-5f);
  EXPECT_NEAR(dnsblk.hdens, 2 * one, 1e-6f);
  EXPECT_NEAR(dnsblk.bdens, one, 1e-6f);
  EXPECT_NEAR(dnsblk.edens, one * (kMn + 0.138f), 1e-6f);
  EXPECT_EQ(i2, 0);
  EXPECT_EQ(i1, 0);
}

// ------------------------------------------------------------------------------------------
// Interaction clusters.

class QmdClusterTest : public QmdRelhamTest {
protected:
  void SetUp() override {
    QmdRelhamTest::SetUp();
    potblk.dstint = 25.0f;
  }
  // Neighbour lists of the members in the layout of the step: earlier that listed it, itself,
  // later neighbours; links given as pairs.
  static void lists(int n, std::initializer_list<std::pair<int, int>> links) {
    A1& a = a1;
    int pos = 0;
    for (int k = 1; k <= n; ++k) {
      a.ngbsum(k) = pos;
      int c = 0;
      for (auto [i, j] : links)
        if (j == k && i < k) a.nghbor(pos + ++c) = i;
      a.nghbor(pos + ++c) = k;
      for (auto [i, j] : links)
        if (i == k && j > k) a.nghbor(pos + ++c) = j;
      a.ngbrnr(k) = c;
      pos += c + 2;
    }
  }
};

TEST_F(QmdClusterTest, SizesAndSpareRowsOfTheNewClusters) {
  struct Case {
    int nb, nm, iclusz;
  };
  for (const Case c : {Case{1, 0, 1}, Case{12, 3, 17}, Case{13, 0, 16}}) {
    fresh();
    potblk.dstint = 25.0f;
    const int n = c.nb + c.nm;
    // A chain within range binds them all.
    A1& a = a1;
    for (int k = 1; k <= n; ++k) {
      const float x[4] = {0, 1.0f * static_cast<float>(k), 0, 0};
      // Mesons first in the table: they still follow all baryons of the group.
      const bool meson = k <= c.nm;
      member(k, meson ? 8 : 2, 0, k, meson ? 0.138f : kMn, x);
    }
    int pos = 0;
    for (int k = 1; k <= n; ++k) {
      a.ngbsum(k) = pos;
      int cnt = 0;
      if (k > 1) a.nghbor(pos + ++cnt) = k - 1;
      a.nghbor(pos + ++cnt) = k;
      if (k < n) a.nghbor(pos + ++cnt) = k + 1;
      a.ngbrnr(k) = cnt;
      pos += cnt + 2;
    }
    cluster(c.nb, c.nm, 2);
    bl1.nrbar(1) = c.nb;
    bl1.nrmes(1) = c.nm;
    bl1.nt = c.nb;
    bl1.npion = c.nm;
    clustr();
    ASSERT_FALSE(resampling.lresamp) << c.nb;
    EXPECT_EQ(bl1.nrclst, 1);
    EXPECT_EQ(bl1.nrbar(1), c.nb);
    EXPECT_EQ(bl1.nrmes(1), c.nm);
    EXPECT_EQ(bl1.iclusz(1), c.iclusz);
    for (int k = 1; k <= c.nb; ++k) EXPECT_EQ(bl1.ityp(k), 2) << k;
    for (int k = c.nb + 1; k <= n; ++k) EXPECT_EQ(bl1.ityp(k), 8) << k;
    for (int k = n + 1; k <= c.iclusz; ++k) EXPECT_EQ(bl1.ityp(k), 0) << k;
  }
}

TEST_F(QmdClusterTest, ChainLinksBindOnlyWithinRange) {
  // 1-2 6 fm apart and linked only as consecutive members; 3-4-5 within range in a chain,
  // 3 and 5 themselves 4.4 fm apart but neighbours only through 4; 6 a meson near 5.
  const float xs[6] = {0, 6, 12, 14.2f, 16.4f, 16.5f};
  for (int k = 1; k <= 6; ++k) {
    const float x[4] = {0, xs[k - 1], 0, 0};
    member(k, k == 6 ? 8 : 2, 0, 10 + k, k == 6 ? 0.138f : kMn, x);
  }
  lists(6, {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {1, 6}});
  cluster(5, 1);
  bl1.nt = 5;
  bl1.npion = 1;
  // A later single-particle cluster moves down in front of the new ones.
  const float xl[4] = {0, 50, 0, 0};
  member(7, 2, 0, 40, kMn, xl);
  bl1.nrclst = 2;
  bl1.nrbar(2) = 1;
  bl1.nrmes(2) = 0;
  bl1.iclusz(2) = 1;
  bl1.nt = 6;
  clustr();
  ASSERT_FALSE(resampling.lresamp);
  ASSERT_EQ(bl1.nrclst, 4);
  EXPECT_EQ(bl1.issn(1), 40); // the former later cluster
  EXPECT_EQ(bl1.iclusz(1), 1);
  EXPECT_EQ(bl1.nrbar(2), 1); // member 1 alone
  EXPECT_EQ(bl1.issn(2), 11);
  EXPECT_EQ(bl1.nrbar(3), 1); // member 2 alone
  EXPECT_EQ(bl1.issn(3), 12);
  EXPECT_EQ(bl1.nrbar(4), 3); // 3, 4, 5 and the meson
  EXPECT_EQ(bl1.nrmes(4), 1);
  EXPECT_EQ(bl1.iclusz(4), 5);
  EXPECT_EQ(bl1.issn(4 + 3), 16);
  EXPECT_EQ(bl1.lmax, 8);
}

TEST_F(QmdClusterTest, SlowHeavyGroupIsNonRelativistic) {
  for (float m : {0.969f, 0.971f}) {
    fresh();
    potblk.dstint = 25.0f;
    const float x[4] = {0, 0, 0, 0}, x2[4] = {0, 1, 0, 0};
    member(1, 2, 0, 1, m, x);
    member(2, 2, 0, 2, m, x2);
    lists(2, {{1, 2}});
    cluster(2, 0);
    bl1.nt = 2;
    clustr();
    EXPECT_EQ(bl1.nonrel(1), m < 0.97f) << m;
  }
}

TEST_F(QmdClusterTest, LaterClustersMustBeSingleParticles) {
  const float x[4] = {0, 0, 0, 0};
  member(1, 2, 0, 1, kMn, x);
  lists(1, {});
  cluster(1, 0);
  bl1.nrclst = 2;
  bl1.nrbar(2) = 2;
  bl1.iclusz(2) = 2;
  clustr();
  EXPECT_TRUE(resampling.lresamp);
  EXPECT_TRUE(printed("later clusters must hold one particle in CLUSTR"));
}

} // namespace
} // namespace voran::test
