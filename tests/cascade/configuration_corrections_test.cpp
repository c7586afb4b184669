// The configuration corrections: a first collision is held pending and withdrawn, the pending
// one put back entry for entry, later collisions compete with it by their ages, the Glauber
// stage drops it, and the corrections and stops of the held collision.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "cascade/collision_helpers.hpp"
#include "cascade/configuration_corrections.hpp"
#include "collision_framework_fixture.hpp"

namespace voran::test {
namespace {

class ConfigurationCorrections : public CollisionFramework {
protected:
  int icycl = 4, nhole = 1;
  double taucms[5] = {-1, -1, 0.5, -1, 0.2};

  // What the loop and a handler do for one collision of class inindx: the snapshot, products
  // of the given ages appended after the list, one hole; then the configuration step.
  void collide(int inindx, std::initializer_list<double> ages, double crrftc = 0,
               double harftc = 0) {
    svcnfg_if_free();
    nucgii.inindx = inindx;
    for (double a : ages) fill_entry(append_cascade_entry("TEST"), 1, 1.2, a);
    record_single_hole(0, true, icycl, nhole, 1008);
    crcnfg(icycl, nhole, crrftc, 0, 0, harftc, taucms);
  }
  void svcnfg_if_free() {
    if (tmpnuc.nsavin == 0) svcnfg(icycl, nhole);
  }
};

// Bytes of the list arrays of entries first..last, to compare entries bit for bit.
std::string list_bytes(int first, int last) {
  std::string b;
  const Parnuc& p = parnuc;
  for (int k = first; k <= last; ++k) {
    for (double v :
         {p.ennuc(k), p.pnucl(k), p.ekfnuc(k), p.xstnuc(k), p.ystnuc(k), p.zstnuc(k), p.pxnucl(k),
          p.pynucl(k), p.pznucl(k), p.rstnuc(k), p.freepa(k), p.crrpan(k), p.crrpap(k), p.bstnuc(k),
          p.agenuc(k), p.taufpa(k), p.slcnuc(k), p.rhnucl(k, 1), p.rhnucl(k, 2)})
      b.append(reinterpret_cast<const char*>(&v), sizeof v);
    for (int v : {p.kpnucl(k), p.krfnuc(k), p.ilinuc(k, 2), p.inucts(k, 2), p.isfnuc(k),
                  p.kionpr(k), p.krsnce(k), static_cast<int>(p.latauf(k))})
      b.append(reinterpret_cast<const char*>(&v), sizeof v);
  }
  return b;
}

TEST_F(ConfigurationCorrections, FirstCollisionIsHeldAndPutBackBitForBit) {
  svcnfg(icycl, nhole);
  nucgii.inindx = 1;
  const int k1 = append_cascade_entry("TEST"), k2 = append_cascade_entry("TEST");
  fill_entry(k1, 1, 1.1, 3.0);
  fill_entry(k2, 8, 1.05, 3.5);
  record_single_hole(0, true, icycl, nhole, 1008);
  const std::string made = list_bytes(4, 5);
  const int n_after = nucgii.nuscin(2), icycl_after = icycl, nhole_after = nhole;
  const double hole = nucgii.holexp(2, 2), rho1 = nucgii.rhoexp(1, 2);
  crcnfg(icycl, nhole, 0, 0, 0, 0, taucms);

  EXPECT_TRUE(nucflg.lftcac);
  EXPECT_EQ(parnuc.npnuc, 3);
  EXPECT_EQ(nucgii.nuscin(2), n_after - 1);
  EXPECT_EQ(tmpnuc.nsavin, n_after);
  EXPECT_EQ(tmpnuc.npntm, 2);
  EXPECT_EQ(icycl, 4);
  EXPECT_EQ(nhole, 1);
  EXPECT_EQ(nucgii.nhlexp(2), 1);
  // The held configuration sits in the copy slot.
  EXPECT_EQ(nucgii.isctyp(0, 2), 1008);
  EXPECT_EQ(nucgii.ncexpi(1, 0, 2), 8);
  EXPECT_EQ(nucgii.isexin(1, 0, 2), 3);

  // The continuing particle found nothing more: the collision is put back.
  nucgii.isctyp(n_after, 2) = 0;
  nuclev.iprnuc(2, 2) = 99;
  tmplev.radscb(1, 2) = -1;
  prcnfg(icycl, nhole);
  EXPECT_FALSE(nucflg.lftcac);
  EXPECT_EQ(tmpnuc.nsavin, 0);
  EXPECT_EQ(tmpnuc.agtrgt, 1e30);
  EXPECT_EQ(tmpnuc.agscnd, 1e30);
  EXPECT_EQ(parnuc.npnuc, 5);
  EXPECT_EQ(list_bytes(4, 5), made);
  EXPECT_EQ(nucgii.nuscin(2), n_after);
  EXPECT_EQ(nucgii.isctyp(n_after, 2), 1008);
  EXPECT_EQ(icycl, icycl_after);
  EXPECT_EQ(nhole, nhole_after);
  EXPECT_EQ(nucgii.nhlexp(2), 2);
  EXPECT_EQ(nucgii.holexp(2, 2), hole);
  EXPECT_EQ(nucgii.rhoexp(1, 2), rho1);
  EXPECT_EQ(nuclev.iprnuc(2, 2), 1);
  EXPECT_EQ(tmplev.radscb(1, 2), 1.1);
}

TEST_F(ConfigurationCorrections, PutBackWithNothingPendingChangesNothing) {
  const int n = nucgii.nuscin(2);
  prcnfg(icycl, nhole);
  EXPECT_EQ(nucgii.nuscin(2), n);
  EXPECT_EQ(parnuc.npnuc, 3);
  EXPECT_EQ(icycl, 4);
  EXPECT_EQ(tmpnuc.agtrgt, 1e30);
}

TEST_F(ConfigurationCorrections, NegativeWordLimitsToTheFirstCollision) {
  nucflg.iftflg = -1000;
  collide(1, {3.0, 3.1});
  EXPECT_FALSE(nucflg.lftcac);
  EXPECT_EQ(parnuc.npnuc, 5);
  EXPECT_EQ(nucgii.nuscin(2), 2);
  EXPECT_EQ(tmpnuc.nsavin, 0);
  EXPECT_EQ(icycl, 5);
}

TEST_F(ConfigurationCorrections, GlauberStageCollisionDropsThePendingOne) {
  collide(1, {3.0, 3.1});
  ASSERT_EQ(tmpnuc.nsavin, 2);
  chnglb.lglnow = true;
  collide(10, {4.0});
  EXPECT_EQ(tmpnuc.nsavin, 0);
  EXPECT_FALSE(nucflg.lftcac);
  EXPECT_EQ(parnuc.npnuc, 4); // the new collision stays as made
  EXPECT_EQ(nucgii.nuscin(2), 2);
}

// A later absorption-class collision competes with the pending one through the ages of its
// products against those of the held products: the least, the largest or their mean.
TEST_F(ConfigurationCorrections, ProductAgesCompeteByTheChosenRule) {
  struct Case {
    int nftflg;
    bool replaces;
  };
  // Held products at ages 3 and 3 (reference 3); new products at 2 and 5 (mean 3.5).
  for (const Case c : {Case{5, true}, Case{15, false}, Case{25, false}, Case{4, true}}) {
    prepare();
    icycl = 4;
    nhole = 1;
    nucflg.iftflg = c.nftflg * 1000000;
    collide(100, {3.0, 3.0});
    ASSERT_TRUE(nucflg.lftcac);
    ASSERT_EQ(tmpnuc.agscnd, 3.0);
    collide(200, {2.0, 5.0});
    EXPECT_TRUE(nucflg.lftcac);
    EXPECT_EQ(parnuc.npnuc, 3) << c.nftflg;
    EXPECT_EQ(tmpnuc.ininsv, c.replaces ? 200 : 100) << c.nftflg;
    if (c.replaces) { EXPECT_EQ(tmpnuc.agscnd, 2.0) << c.nftflg; }
  }
}

// Mode 5 of the corrections acts as mode 2 outside the Glauber stage and as none inside it.
TEST_F(ConfigurationCorrections, CorrectionModes) {
  struct Case {
    int jftflg;
    bool glauber;
    double pafrft, crrftp;
  };
  // The last product (entry 5) has freepa 7, crrpap 5.4.
  for (const Case c : {Case{1, false, 7.5, 5.3}, Case{2, false, 7.5, 1e30}, Case{3, false, 0, 5.3},
                       Case{5, false, 7.5, 1e30}, Case{5, true, 0, 1e30}}) {
    prepare();
    icycl = 4;
    nhole = 1;
    nucflg.iftflg = c.jftflg;
    chnglb.lglnow = c.glauber;
    collide(1, {3.0, 3.0}, 0.1, 0.5);
    EXPECT_DOUBLE_EQ(tmpnuc.pafrft, c.pafrft) << c.jftflg;
    EXPECT_DOUBLE_EQ(tmpnuc.crrftp, c.crrftp) << c.jftflg;
    // One member in shell 3: the density measure is the cube root of its total density.
    EXPECT_DOUBLE_EQ(tmpnuc.rhcmft, 0.17);
    EXPECT_DOUBLE_EQ(tmpnuc.rhexft, std::cbrt(0.17 / 3));
  }
}

TEST_F(ConfigurationCorrections, NucleonPairAgesFromTheProjectile) {
  // Age rule with the projectile term (v = 1), in the mode with velocities (niftfl 1).
  nucflg.iftflg = 100000000 + 1000000;
  collide(1, {3.0, 3.1});
  const double m = part.am(1);
  const double v = nucge2.pnucco / (m + nucge2.ekecon);
  const double expected = v * 2.5 + 0.5 * m * nucge2.pprwll / m;
  EXPECT_NEAR(tmpnuc.agtrgt, expected, 1e-12);
}

// An unlike pair with the quasi-elastic interval: the two formation scales combine, and equal
// scales leave the third one alone.
TEST_F(ConfigurationCorrections, FormationIntervalOfAnUnlikePair) {
  struct Case {
    double t3, t5, interval; // interval in units of the projectile mass
  };
  for (const Case c : {Case{0.5, 0.2, 0.5}, Case{0.5, 0.4, 2.0}, Case{0.5, 0.5, 0.5}}) {
    prepare();
    icycl = 4;
    nhole = 1;
    nucflg.iftflg = 100000000 + 1000000 + 100000;
    taucms[2] = c.t3;
    taucms[4] = c.t5;
    collide(1, {3.0, 3.1});
    const double m = part.am(1);
    const double v = nucge2.pnucco / (m + nucge2.ekecon);
    EXPECT_NEAR(tmpnuc.agtrgt, v * 2.5 + c.interval * nucge2.pprwll, 1e-12) << c.t5;
  }
}

TEST_F(ConfigurationCorrections, Stops) {
  struct Case {
    int iftflg, iftctf;
    int products;
    const char* text;
  };
  for (const Case c : {Case{1000000, 3, 3, "NPNUC-NPNCLD>2"}, Case{0, 104, 2, "UNKNOWN RNCCRR"}}) {
    prepare();
    icycl = 4;
    nhole = 1;
    nucflg.iftflg = c.iftflg;
    nucflg.iftctf = c.iftctf;
    std::string err;
    const int status = stop_status(
        [&] {
          if (c.products == 3)
            collide(1, {3.0, 3.1, 3.2});
          else
            collide(1, {3.0, 3.1});
        },
        err);
    EXPECT_NE(status, 0);
    EXPECT_NE(err.find(c.text), std::string::npos) << err;
  }
}

} // namespace
} // namespace voran::test
