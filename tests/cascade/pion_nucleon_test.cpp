// Pion-nucleon collisions in a uniform nucleus without potentials: the stops of a call without
// its channel or with a charge exchange that has none, the channels' outgoing particles, no
// Delta and no correlation without the nuclear potential, momentum conservation, a blocked
// collision that leaves the list as it was, a Delta that decays outside the nucleus resampled
// up to thirty times, and the Pauli threshold at equality.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cascade/cascade_fixture.hpp"
#include "cascade/collision_placement.hpp"
#include "cascade/entry_standins.hpp"
#include "numerics/random.hpp"
#include "records/cmpisg.hpp"
#include "records/incpot.hpp"
#include "records/nucgii.hpp"
#include "records/parnuc.hpp"
#include "records/rm64cm.hpp"
#include "runtime/stop.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

class PionNucleon : public test::CascadeFixture {
protected:
  void SetUp() override {
    CascadeFixture::SetUp();
    uniform_sphere(24, 12, 8, 10, 12, 0.5, 0.08, 0.08, 1);
    currpt.iptcur = 2;
    nucflg.lpnncl(2) = true;
    nucgii.nuscin(2) = 0;
    nucgii.nhlexp(2) = 0;
    for (int s = 1; s <= 100; ++s) nucpot.rhoeff(s, 1) = nucpot.rhoeff(s, 2) = 0.08;
  }
  // Pion kp of kinetic energy t along z on nucleon kn at rest, both 1.2 fm from the centre.
  static void pair(int kp, int kn, double t) {
    const double mp = part.am(kp), mn = part.am(kn);
    const double p = std::sqrt(t * (t + 2 * mp));
    test::head_on_pair(kp, kn, t, p);
    nucge3.bndpot = 0;
    resnuc.eres = std::sqrt(p * p + mp * mp) + mn;
    parnuc.ennuc(1) = 1.25;
    parnuc.pxnucl(1) = 0.5;
  }
  struct Result {
    bool ltrnxt;
    int icycl, nhole;
  };
  static Result call(double* erecmn_out = nullptr) {
    int ikpmx = 1, krflin = 0, icycl = 0, nhole = 0, nprot = 0, nneut = 0, npro0 = 0, nneu0 = 0;
    double erecmn = 7;
    bool lbimpc = true, ltrnxt = false;
    pionuc(ikpmx, krflin, 1.0, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0, nneu0, ltrnxt);
    if (erecmn_out != nullptr) *erecmn_out = erecmn;
    return {ltrnxt, icycl, nhole};
  }
  static std::string stop_text() {
    try {
      call();
    } catch (const rt::Stop& s) {
      EXPECT_NE(s.status, 0);
      return s.message;
    }
    return "";
  }
};

TEST_F(PionNucleon, StopsWithoutItsChannel) {
  pair(13, 1, 0.2);
  EXPECT_EQ(stop_text(), " STOP:PIONUC-NOT-LELSTC-LCHEXC");
  // A positive pion on a proton has no charge exchange.
  nucflg.lchexc = true;
  EXPECT_EQ(stop_text(), "IREACT_CHX");
  pair(14, 8, 0.2);
  nucflg.lchexc = true;
  EXPECT_EQ(stop_text(), "IREACT_CHX");
}

TEST_F(PionNucleon, ChannelsGiveTheirParticlesWithoutDeltaOrCorrelation) {
  struct Case {
    int kp, kn;
    bool elastic;
    int kpo, kno;
  };
  const Case cases[] = {{13, 1, true, 13, 1}, {14, 1, true, 14, 1},  {14, 1, false, 23, 8},
                        {23, 1, true, 23, 1}, {23, 1, false, 13, 8}, {14, 8, true, 14, 8},
                        {13, 8, true, 13, 8}, {13, 8, false, 23, 1}, {23, 8, true, 23, 8},
                        {23, 8, false, 14, 1}};
  for (const Case& c : cases) {
    for (int rep = 0; rep < 5; ++rep) {
      pair(c.kp, c.kn, 0.2);
      (c.elastic ? nucflg.lelstc : nucflg.lchexc) = true;
      double erecmn = 7;
      const Result r = call(&erecmn);
      ASSERT_FALSE(r.ltrnxt) << c.kp << " " << c.kn;
      EXPECT_EQ(erecmn, 0.0);
      EXPECT_FALSE(nucflg.lelstc || nucflg.lchexc);
      EXPECT_FALSE(cmpisg.ldlres);
      EXPECT_EQ(parnuc.npnuc, 3);
      EXPECT_EQ(parnuc.kpnucl(2), c.kpo) << c.kp << " " << c.kn;
      EXPECT_EQ(parnuc.kpnucl(3), c.kno) << c.kp << " " << c.kn;
      EXPECT_EQ(r.icycl, 1);
      EXPECT_EQ(r.nhole, 1);
      EXPECT_EQ(nucgii.isctyp(nucgii.nuscin(2), 2), c.kn + 1000 * c.kp);
      // No potential: no Delta, the correlation towards the struck kind 100, the other 0.
      for (int i : {2, 3}) {
        EXPECT_EQ(c.kn == 1 ? parnuc.crrpan(i) : parnuc.crrpap(i), 100.0);
        EXPECT_EQ(c.kn == 1 ? parnuc.crrpap(i) : parnuc.crrpan(i), 0.0);
      }
    }
  }
}

TEST_F(PionNucleon, MomentaSumToThePair) {
  for (bool linvpi : {false, true}) {
    incpot.linvpi = linvpi;
    for (int rep = 0; rep < 20; ++rep) {
      pair(14, 1, 0.15);
      nucflg.lelstc = rep % 2 == 0;
      nucflg.lchexc = rep % 2 != 0;
      const Result r = call();
      ASSERT_FALSE(r.ltrnxt);
      const Parnuc& p = parnuc;
      EXPECT_NEAR(p.pxnucl(2) + p.pxnucl(3), resnuc.pxres, 1e-9) << linvpi;
      EXPECT_NEAR(p.pynucl(2) + p.pynucl(3), resnuc.pyres, 1e-9) << linvpi;
      EXPECT_NEAR(p.pznucl(2) + p.pznucl(3), resnuc.pzres, 1e-9) << linvpi;
      EXPECT_NEAR(p.ennuc(2) + p.ennuc(3), resnuc.eres, 1e-9) << linvpi;
    }
  }
}

TEST_F(PionNucleon, BlockedCollisionLeavesTheList) {
  // A pi0 just above rest cannot make the heavier pi+ n.
  pair(23, 1, 0.001);
  nucflg.lchexc = true;
  parnuc.kpnucl(2) = -77;
  const Result r = call();
  EXPECT_TRUE(r.ltrnxt);
  EXPECT_EQ(parnuc.npnuc, 1);
  EXPECT_EQ(parnuc.kpnucl(1), 23);
  EXPECT_EQ(parnuc.ennuc(1), 1.25);
  EXPECT_EQ(parnuc.pxnucl(1), 0.5);
  EXPECT_EQ(r.icycl, 0);
  EXPECT_EQ(nucgii.nuscin(2), 0);
  EXPECT_FALSE(nucflg.lchexc); // the flag stays cleared
}

// The same nucleus with its (vanishing) nucleon potential switched on, so that a Delta may form
// and fly; the generator is seeded and put back, since the tests replay one stream of numbers.
class PionNucleonInWell : public PionNucleon {
protected:
  test::Saved<Rm64cm> rng_{rm64cm};
  static constexpr double redge = 5.0; // outer radius of the potential shells, fm

  void SetUp() override {
    PionNucleon::SetUp();
    nucflg.lpnncl(2) = false;
    nucflg.lftcur = false;
    // A Fermi energy at the centre keeps the Delta's well finite.
    for (int n = 1; n <= 2; ++n) nucgeo.ekfcen(n, 2) = 0.035;
    fl64in(4711, 815, 0, 0);
  }
  // A 0.19 GeV pi+ on a proton at rest, both at z on the axis in shell s, moving along +z; the
  // Delta forms on every try (its weight in the pi+ p channel raised far above the total).
  static void delta_pair(double z, int s) {
    pair(13, 1, 0.19);
    nucge2.zimptr = nucgeo.zimpcj(1, 2) = z;
    nucge3.isfcol = nucgeo.isftaj(1, 2) = s;
    cmpisg.brrein(1) = 1e4;
    nucflg.lelstc = true;
    nucgii.nuscin(2) = 0;
    for (int n = 1; n <= 2; ++n) nucgeo.defnuc(n, 2) = 0;
  }
  // Numbers drawn by one call started from generator state s0.
  static long draws_from(const Rm64cm& s0, Result& r) {
    rm64cm = s0;
    r = call();
    return (rm64cm.ntot2 - s0.ntot2) * long{rm64::kblock} + (rm64cm.ntot - s0.ntot);
  }
  // A Pauli threshold above every energy, for a struck nucleon that is not the first one.
  static void block_by_pauli() {
    nucgii.nuscin(2) = 1;
    for (int n = 1; n <= 2; ++n) nucgeo.defnuc(n, 2) = 10;
  }
};

TEST_F(PionNucleonInWell, DeltaDecayingOutsideIsResampledAndAfterThirtyTriesBlocked) {
  const Rm64cm s0 = rm64cm;
  // Reference: the Delta formed at the centre decays inside on its first try, and the
  // Pauli-blocked nucleon then ends the call before any later number is drawn.
  delta_pair(0.0, 1);
  block_by_pauli();
  Result r{};
  const long nref = draws_from(s0, r);
  ASSERT_TRUE(r.ltrnxt);
  ASSERT_TRUE(cmpisg.ldlres);

  // At the edge, moving outwards, every Delta decays outside. The same kinematics draws the
  // same numbers up to the flight; then thirty decay lengths and a new resonance number on the
  // 10th, 20th and 30th try, against the reference's one decay length.
  delta_pair(redge - 1e-9, 10);
  block_by_pauli();
  parnuc.kpnucl(2) = -77;
  const long nedge = draws_from(s0, r);
  EXPECT_EQ(nedge - nref, 30 + 3 - 1);
  EXPECT_TRUE(r.ltrnxt);
  EXPECT_TRUE(cmpisg.ldlres);
  EXPECT_EQ(parnuc.npnuc, 1);
  EXPECT_EQ(parnuc.kpnucl(1), 13);
  EXPECT_EQ(parnuc.ennuc(1), 1.25);
  EXPECT_EQ(parnuc.pxnucl(1), 0.5);
  EXPECT_EQ(parnuc.kpnucl(2), -77); // nothing was appended
  EXPECT_EQ(r.icycl, 0);
  EXPECT_EQ(r.nhole, 0);
  EXPECT_EQ(nucgii.nuscin(2), 1);
  EXPECT_FALSE(nucflg.lelstc);

  // The same without the Pauli block: still blocked, the list as it was.
  delta_pair(redge - 1e-9, 10);
  draws_from(s0, r);
  EXPECT_TRUE(r.ltrnxt);
  EXPECT_EQ(parnuc.npnuc, 1);
  EXPECT_EQ(nucgii.nuscin(2), 0);
}

TEST_F(PionNucleonInWell, DeltaDecayingOutsideIsResampledUntilOneDecaysInside) {
  // 0.3 fm below the edge, moving outwards, a Delta decays inside or outside by its sampled
  // length. The number of tries shows in the numbers drawn up to the Pauli block, against the
  // reference at the centre that decays on its first try: j tries draw j lengths and a new
  // resonance number on every 10th. Look for a start of the stream whose first try decays
  // outside.
  const double d = 0.3, z0 = redge - d;
  Rm64cm s0 = rm64cm;
  int tries = 0;
  for (int start = 0; start < 50 && tries < 2; ++start) {
    Result r{};
    delta_pair(0.0, 1);
    block_by_pauli();
    const long nref = draws_from(s0, r);
    ASSERT_TRUE(r.ltrnxt);
    delta_pair(z0, 10);
    block_by_pauli();
    const long extra = draws_from(s0, r) - nref;
    ASSERT_TRUE(r.ltrnxt);
    ASSERT_GE(extra, 0);
    if (extra < 30 + 3 - 1) {
      for (tries = 1; tries + tries / 10 - 1 < extra; ++tries) {}
      ASSERT_EQ(tries + tries / 10 - 1, extra);
    }
    if (tries < 2) {
      rm64cm = s0;
      flrndm(); // the next start of the stream
      s0 = rm64cm;
    }
  }
  ASSERT_GE(tries, 2);
  ASSERT_LT(tries, 30);

  // From that start, without the Pauli block, the collision is made where the Delta decayed
  // inside: not blocked by the tries that went before.
  delta_pair(z0, 10);
  Result r{};
  draws_from(s0, r);
  EXPECT_FALSE(r.ltrnxt) << tries;
  EXPECT_TRUE(cmpisg.ldlres);
  ASSERT_EQ(parnuc.npnuc, 3);
  EXPECT_EQ(nucgii.nuscin(2), 1);
  for (int i : {2, 3}) {
    const double l = parnuc.zstnuc(i) - z0;
    EXPECT_GT(l, 0.0);
    EXPECT_LT(l, d);
    EXPECT_EQ(parnuc.xstnuc(i), 0.0);
    EXPECT_LT(parnuc.rstnuc(i), redge);
  }
}

TEST_F(PionNucleonInWell, NucleonAtThePauliThresholdIsBlocked) {
  // A pair at rest: a pi+ and a proton of Fermi kinetic energy e0 flying apart along z. Without
  // potentials and without a Delta the proton leaves with e0 above the bottom of the sea, in
  // any direction. e0 and the proton mass share the binary exponent range of their sum, so
  // e0 comes out exactly.
  const double e0 = 0.0234375;
  const double mn = part.am(1), mpi = part.am(13);
  const double p = std::sqrt(e0 * (e0 + 2 * mn));
  incpot.linvpi = true;
  struct Case {
    int nuscin;
    double defnuc, efabun;
    bool blocked;
  };
  const double below = std::nextafter(e0, 0.0), above = std::nextafter(e0, 1.0);
  // A later collision takes the nucleon threshold; the first one also the struck nucleon's
  // own energy below the Fermi surface.
  const Case cases[] = {{1, e0, 0, true},        {1, above, 0, true},   {1, below, 0, false},
                        {0, -1, e0, true},       {0, -1, below, false}, {0, e0, -0.01, true},
                        {0, below, -0.01, false}};
  for (const Case& c : cases) {
    pair(13, 1, std::sqrt(p * p + mpi * mpi) - mpi);
    nucflg.lelstc = true;
    cmpisg.brrein(1) = 0;
    nucgeo.ekferj(1, 2) = e0;
    nucgeo.pzferj(1, 2) = -p;
    resnuc.pzres = 0;
    resnuc.ptres2 = 0;
    resnuc.eres = mpi + nucge2.ekewll + e0 + mn;
    nucgii.nuscin(2) = c.nuscin;
    for (int n = 1; n <= 2; ++n) nucgeo.defnuc(n, 2) = c.defnuc;
    nucpot.efabun(1, 2) = c.efabun;
    parnuc.kpnucl(2) = -77;
    const Result r = call();
    EXPECT_EQ(r.ltrnxt, c.blocked) << c.nuscin << " " << c.defnuc - e0 << " " << c.efabun - e0;
    EXPECT_FALSE(cmpisg.ldlres);
    if (c.blocked) {
      EXPECT_EQ(parnuc.npnuc, 1);
      EXPECT_EQ(parnuc.ennuc(1), 1.25);
      EXPECT_EQ(nucgii.nuscin(2), c.nuscin);
    } else {
      ASSERT_EQ(parnuc.npnuc, 3);
      EXPECT_EQ(parnuc.kpnucl(3), 1);
      EXPECT_NEAR(parnuc.ennuc(3), mn + e0, 1e-15);
      EXPECT_NEAR(parnuc.pnucl(3), p, 1e-12);
      EXPECT_EQ(nucgii.nuscin(2), c.nuscin + 1);
    }
  }
}

} // namespace
} // namespace voran
