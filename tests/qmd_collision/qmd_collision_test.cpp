// QMD collisions whose channel routine returns three bodies, and light-cone masses of meson
// pairs whose excitations fall in the string continuum, with scripted channel routines.
#include <cmath>

#include "collision_doubles.hpp"
#include "qmd/qmd_evolve.hpp"
#include "qmd/qmd_scatter.hpp"
#include "qmd/qmd_support.hpp"
#include "records/lujets.hpp"
#include "records/qmdcoll.hpp"

namespace voran::test {
namespace {

constexpr float kMn = 0.938f, kMk = 0.494f;

class QmdCollisionTest : public QmdTest {
protected:
  void SetUp() override {
    QmdTest::SetUp();
    channel_script() = ChannelScript();
    iounits.iou = kQmdOut;
    zero_record(lujets);
    seabk = Seabk();
    prpsto = Prpsto();
    ioutbk = Ioutbk();
    nlist3.dt = 1.0f;
    timbl.time = 0;
    timbl.timmax = 1.0f;
    bl1.kclst = 1;
    bl1.iofset = 0;
    bl1.nrclst = 1;
    bl1.nt = 2;
    bl3.n1old = 1;
    bl3.n2old = 1;
    countb.ncollt = 5;
    for (int k = 1; k <= 121; ++k) cbk.seacut(k) = 3.0f;
  }
  static void row(int i, int type, int npid, float m, float pz) {
    Bl4& r = bl4;
    bl1.ityp(i) = type;
    bl1.npidec(i) = npid;
    bl1.issn(i) = i;
    r.em(i) = m;
    const float e = std::sqrt(m * m + pz * pz);
    r.p(0, i) = e;
    r.p(1, i) = r.p(2, i) = 0;
    r.p(3, i) = pz;
    r.x(0, i) = 1.0f;
    r.qdot(0, i) = 1.0f;
    for (int k = 1; k <= 3; ++k) r.x(k, i) = 0;
    r.qdot(1, i) = r.qdot(2, i) = 0;
    r.qdot(3, i) = pz / e;
    r.decay(i) = 1e35f;
  }
  // A K+ and a neutron meeting at the origin with c.m. momentum pr; list entry 1.
  static void kaon_neutron(float pr) {
    row(1, 14, 2, kMk, pr);
    row(2, 1, 0, kMn, -pr);
    bl1.kclst = 1;
    bl1.iofset = 0;
    bl1.nrclst = 1;
    bl1.nt = 2;
    bl1.nrbar(1) = 1;
    bl1.nrmes(1) = 1;
    bl1.iclusz(1) = 20;
    bl1.nprtcl = 2;
    cbk.nument = 1;
    cbk.i1c(1) = 1;
    cbk.i2c(1) = 2;
    cbk.ctime(1) = 1.0f;
    cbk.csig(1) = 1.0f;
    timbl.tlstev = 0;
    bl1.idud(1, 1) = bl1.idud(1, 2) = 1;
  }
  static float pair_mass(float pr) {
    return std::sqrt(kMk * kMk + pr * pr) + std::sqrt(kMn * kMn + pr * pr);
  }
  // Executes entry 1 until the channel routine gave its final state (at most 2000 tries).
  template <typename F>
  bool until_kmass(float pr, F&& check) {
    for (int k = 0; k < 2000; ++k) {
      zero_record(bl1);
      zero_record(bl4);
      kaon_neutron(pr);
      const int calls = channel_script().kmass_calls;
      int iforb = 0;
      coll(1, iforb);
      if (channel_script().kmass_calls > calls) {
        check();
        return true;
      }
      resampling.lresamp = false;
      bl1.ierror = 0;
    }
    return false;
  }
};

TEST_F(QmdCollisionTest, ThreeBodiesShareThePairsFourMomentum) {
  const float pr = 0.7f, srt = pair_mass(pr);
  ChannelScript& s = channel_script();
  s.three_bodies = true;
  s.em3 = srt - kMk - kMn - 0.002f;
  bool seen = until_kmass(pr, [&] {
    ASSERT_FALSE(resampling.lresamp);
    ASSERT_EQ(ioutbk.nop, 3);
    const int i3 = ioutbk.i3;
    EXPECT_EQ(i3, 3);
    EXPECT_EQ(bl1.ityp(i3), 8);
    EXPECT_EQ(bl1.nrmes(1), 2);
    double tot[4] = {0, 0, 0, 0};
    for (int i : {1, 2, i3})
      for (int mu = 0; mu <= 3; ++mu) tot[mu] += bl4.p(mu, i);
    EXPECT_NEAR(tot[0], srt, 1e-4);
    for (int mu = 1; mu <= 3; ++mu) EXPECT_NEAR(tot[mu], 0.0, 1e-4);
    // Each body on its mass shell.
    for (int i : {1, 2, i3}) {
      const double m2 = bl4.p(0, i) * bl4.p(0, i) - bl4.p(1, i) * bl4.p(1, i) -
                        bl4.p(2, i) * bl4.p(2, i) - bl4.p(3, i) * bl4.p(3, i);
      EXPECT_NEAR(std::sqrt(m2), bl4.em(i), 2e-3) << i;
    }
  });
  EXPECT_TRUE(seen);
}

TEST_F(QmdCollisionTest, ThreeBodiesWithinAnMeVOfTheEnergyStop) {
  parmbl.ida(43) = 0;
  iounits.ioflag = true;
  const float pr = 0.7f, srt = pair_mass(pr);
  ChannelScript& s = channel_script();
  s.three_bodies = true;
  s.em3 = srt - kMk - kMn - 0.0005f;
  bool seen = until_kmass(pr, [&] { EXPECT_TRUE(resampling.lresamp); });
  EXPECT_TRUE(seen);
  EXPECT_EQ(count_with(out(), "too high mass sum in scattr"), 1);
}

TEST_F(QmdCollisionTest, PreequilibriumCollisionWithThreeBodiesStopsTheRun) {
  const float pr = 0.7f, srt = pair_mass(pr);
  ChannelScript& s = channel_script();
  s.three_bodies = true;
  s.em3 = 0.2f;
  ASSERT_GT(srt - kMk - kMn, 0.2f);
  const rt::Stop st = stopped([&] {
    for (int k = 0; k < 2000; ++k) {
      zero_record(bl1);
      zero_record(bl4);
      kaon_neutron(pr);
      int iforb = 2;
      coll(1, iforb);
    }
  });
  EXPECT_NE(st.status, -1);
  EXPECT_NE(st.status, 0);
  EXPECT_GE(channel_script().kmass_calls, 1);
}

TEST_F(QmdCollisionTest, ChargedPionsTakeLightConeMassesAboveTheirExcitationMinimum) {
  channel_script().mmefnd_result = -3; // every excitation is a string
  // Decaying ground states (multiplet -1): no single excitation, the light-cone road only.
  const float srt = 3.0f, mpi = 0.138f;
  int fallback = 0;
  const int n = 400;
  for (int k = 0; k < n; ++k) {
    int kdiffr = 0, nchain = 0, ityp1 = 9, ityp2 = 7, ltyp1 = 17, ltyp2 = -17, iflvch = 0,
        idecis = 1, npid1 = 0, npid2 = 0, ic = 2;
    float em1 = mpi, em2 = mpi;
    const float pr = std::sqrt(srt * srt / 4 - mpi * mpi);
    lmass(kdiffr, 0, 0, 0, 0, nchain, 2, 30, 10, srt, pr, em1, em2, srt, ityp1, ityp2, 0, -1, -1, 0,
          0, 1, 1, 0, 0, ltyp1, ltyp2, iflvch, idecis, npid1, npid2, ic, 0, 0);
    ASSERT_EQ(ic, 2);
    ASSERT_EQ(kdiffr, 0);
    if (em1 == mpi && em2 == mpi) {
      ++fallback;
      continue;
    }
    EXPECT_GE(em1, 1.0f);
    EXPECT_GE(em2, 1.0f);
    EXPECT_LE(em1, srt - 1.001f + 1e-5f);
    EXPECT_LE(em2, srt - 1.001f + 1e-5f);
    EXPECT_LE(em1 + em2, srt - 0.001f + 1e-5f);
  }
  EXPECT_LT(fallback, n / 2);
}

} // namespace
} // namespace voran::test
