// The hadron-nucleon event inside the nucleus: the resonance model below the switching
// momentum with its lone-projectile completion, the two-chain model above it, the balance of
// the products against the colliding system and the caller's entries kept; the polarisation of
// the leptons of neutrino events.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cascade/hadron_nucleon_event.hpp"
#include "cascade/polarisation.hpp"
#include "hadronic/hadron_nucleon.hpp"
#include "numerics/random.hpp"
#include "particles/chanwt.hpp"
#include "particles/particles.hpp"
#include "records/chnglb.hpp"
#include "records/genstk.hpp"
#include "records/ndnicm.hpp"
#include "records/nucpar.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "records/resonance_model.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/chain_models.hpp"
#include "support/resonance_tables.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran::test {
namespace {

class HadronNucleonEvent : public TempDirTest {
protected:
  Saved<Chnglb> c_{chnglb};
  Saved<Nucpar> n_{nucpar};
  Saved<Hadflg> h_{hadflg};
  ChainModelRecords chain_;
  void SetUp() override {
    TempDirTest::SetUp();
    reset_particle_tables();
    derive_particle_properties();
    rt::close_all_units();
    load_resonance_tables();
    chanwt();
    rt::close_all_units();
    shxini(1);
    pisgrd();
    sgkbar_reset();
    load_chain_models();
    fl64in(17, 0, 0, 0);
  }
  void TearDown() override {
    reset_particle_tables();
    TempDirTest::TearDown();
  }

  // Projectile kp with momentum pstar along (0.6, 0, 0.8) in the rest frame of target kt, which
  // moves with momentum (ptx, 0, ptz) in the nucleus.
  static void pair(int kp, int kt, double pstar, double ptx, double ptz) {
    Chnglb& c = chnglb;
    c.nhtprj = c.nhttrg = 1;
    c.ihtprj(1) = kp;
    c.ihttrg(1) = kt;
    const double mt = part.am(kt), mp = part.am(kp);
    c.phtrgx(1) = ptx;
    c.phtrgy(1) = 0;
    c.phtrgz(1) = ptz;
    c.ehttrg(1) = std::sqrt(mt * mt + ptx * ptx + ptz * ptz);
    const double ex = ptx / mt, ez = ptz / mt, g = c.ehttrg(1) / mt;
    const double px = 0.6 * pstar, pz = 0.8 * pstar, e = std::sqrt(mp * mp + pstar * pstar);
    const double ep = ex * px + ez * pz;
    const double h = ep / (g + 1) + e;
    c.ehtprj(1) = g * e + ep;
    c.phprjx(1) = px + ex * h;
    c.phprjy(1) = 0;
    c.phprjz(1) = pz + ez * h;
    c.rhprjp(1) = c.rhprjn(1) = c.rhtrgp(1) = c.rhtrgn(1) = 0.08;
  }
  // Sums of the products n0+1..n against the system.
  static void balance(int n0, int n) {
    const Chnglb& c = chnglb;
    const Nucpar& u = nucpar;
    double e = 0, px = 0, py = 0, pz = 0;
    int q = 0, b = 0;
    for (int k = n0 + 1; k <= n; ++k) {
      e += u.hepnu(k);
      px += u.pxnu(k);
      py += u.pynu(k);
      pz += u.pznu(k);
      q += u.ichnu(k);
      b += u.ibarnu(k);
    }
    const double es = c.ehtprj(1) + c.ehttrg(1);
    EXPECT_NEAR(e, es, 1e-10 * es);
    EXPECT_NEAR(px, c.phprjx(1) + c.phtrgx(1), 1e-10 * es);
    EXPECT_NEAR(py, c.phprjy(1) + c.phtrgy(1), 1e-10 * es);
    EXPECT_NEAR(pz, c.phprjz(1) + c.phtrgz(1), 1e-10 * es);
    EXPECT_EQ(q, part.ich(c.ihtprj(1)) + part.ich(c.ihttrg(1)));
    EXPECT_EQ(b, part.ibar(c.ihtprj(1)) + part.ibar(c.ihttrg(1)));
  }
};

TEST_F(HadronNucleonEvent, LoneProjectileGetsTheTargetAsSecondProduct) {
  // A pi+ on a proton at 0.35 GeV/c has no channel but the elastic one, which is closed.
  pair(13, 1, 0.35, 0.12, -0.08);
  nucpar.hepnu(1) = 7.0;
  nucpar.nrenu(2) = 99;
  int n = 2;
  hncnev(0, 0, 0, 0, true, false, false, false, n);
  ASSERT_EQ(n, 4);
  EXPECT_TRUE(parevt.ltosku);
  EXPECT_EQ(nucpar.hepnu(1), 7.0);
  EXPECT_EQ(nucpar.nrenu(2), 99);
  EXPECT_EQ(nucpar.nrenu(3), 13);
  EXPECT_EQ(nucpar.nrenu(4), 1);
  EXPECT_NEAR(nucpar.hepnu(4), chnglb.ehttrg(1), 1e-12);
  EXPECT_NEAR(nucpar.pxnu(4), chnglb.phtrgx(1), 1e-12);
  EXPECT_NEAR(nucpar.pznu(4), chnglb.phtrgz(1), 1e-12);
  EXPECT_EQ(nucpar.ichnnu(2, 4), -10);
  EXPECT_EQ(hadflg.jresoj(2), 1);
  EXPECT_EQ(chnglb.nhtrpr(1, 1, 1), 3);
  EXPECT_EQ(chnglb.nhtrpr(2, 1, 1), 4);
  balance(2, n);
}

TEST_F(HadronNucleonEvent, ProductsBalanceTheSystemInBothModels) {
  struct Case {
    int kp, kt;
    double pstar;
    bool resonance;
  };
  for (const Case c : {Case{13, 8, 0.7, true}, Case{1, 8, 1.5, true}, Case{14, 1, 3.0, true},
                       Case{13, 1, 6.0, false}, Case{1, 1, 8.0, false}}) {
    for (int ev = 0; ev < 30; ++ev) {
      pair(c.kp, c.kt, c.pstar, 0.15, 0.1);
      int n = 5;
      hncnev(0, 0, 0, 0, true, true, true, false, n);
      ASSERT_GT(n, 5);
      EXPECT_EQ(parevt.ltosku, c.resonance) << c.kp << " " << c.pstar;
      balance(5, n);
    }
  }
}

TEST_F(HadronNucleonEvent, SeveralProjectilesStop) {
  pair(13, 1, 1.0, 0, 0);
  chnglb.nhtprj = 2;
  int n = 0, status = 0;
  try {
    hncnev(0, 0, 0, 0, true, true, true, false, n);
  } catch (const rt::Stop& s) { status = s.status; }
  rt::close_all_units();
  EXPECT_NE(status, 0);
  EXPECT_NE(slurp("fort.15").find("MULT.PROJ MULT.TARG NOT IMPLEMENTED"), std::string::npos);
}

class Polarisation : public ::testing::Test {
protected:
  Saved<Genstk> g_{genstk};
  Saved<Ndnicm> n_{ndnicm};
  void SetUp() override {
    reset_particle_tables();
    derive_particle_properties();
    genstk.cxr(1) = 0.6;
    genstk.cyr(1) = 0;
    genstk.czr(1) = 0.8;
  }
};

TEST_F(Polarisation, LeptonsOfNeutrinoEvents) {
  const int numu = part.iptokp(27), proton = part.iptokp(1);
  genstk.kpart(1) = 11;
  ndnicm.polprl = -1;
  for (int k = 0; k < 50; ++k) {
    fixpol(1, numu);
    EXPECT_EQ(genstk.cxrpol(1), -0.6);
    EXPECT_EQ(genstk.czrpol(1), -0.8);
  }
  // Partial polarisation: along the direction in 30 % of the cases.
  ndnicm.polprl = 0.3;
  const int n = 20000;
  int along = 0;
  for (int k = 0; k < n; ++k) {
    fixpol(1, numu);
    if (genstk.cxrpol(1) == 0.6) {
      ++along;
    } else {
      EXPECT_EQ(genstk.cxrpol(1), -2);
    }
  }
  EXPECT_NEAR(along, 0.3 * n, 4 * std::sqrt(n * 0.3 * 0.7));
  // The wrong pairing, and any secondary of a hadron projectile, are unpolarised.
  genstk.kpart(1) = 10;
  fixpol(1, numu);
  EXPECT_EQ(genstk.cxrpol(1), -2);
  genstk.kpart(1) = 27;
  fixpol(1, proton);
  EXPECT_EQ(genstk.cxrpol(1), -2);
  // Neutrinos themselves are fully polarised.
  fixpol(1, numu);
  EXPECT_EQ(genstk.czrpol(1), -0.8);
  genstk.kpart(1) = 28;
  fixpol(1, numu);
  EXPECT_EQ(genstk.czrpol(1), 0.8);
}

} // namespace
} // namespace voran::test
