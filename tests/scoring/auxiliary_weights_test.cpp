// Equivalence weights, the silicon-damage function, the auxiliary particle filter and the
// decay-time selection.
#include "scoring/auxiliary_weights.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "input/checks_support.hpp"
#include "particles/particles.hpp"
#include "records/fheavy.hpp"
#include "records/iounit.hpp"
#include "records/lowneu.hpp"
#include "records/paprop.hpp"
#include "records/rdcycm.hpp"
#include "records/sidmcm.hpp"
#include "records/trackr.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

class AuxiliaryWeights : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    reset_particle_tables();
    derive_particle_properties();
    trackr = Trackr{};
  }
  void TearDown() override {
    reset_particle_tables();
    TempDirTest::TearDown();
  }
  // Damage tables whose values tell where they were read: table t, point i holds t*1000 + i.
  static void load_damage_tables() {
    Sidmcm& s = sidmcm;
    s.lsidmi = true;
    s.emnsdn = 1e-3, s.desdmn = 0.01, s.emxsdn = 1e-3 + 99 * 0.01;
    s.emnsde = -4, s.desdme = 0.05, s.emxsde = -4 + 99 * 0.05;
    s.emnsdp = -3, s.desdmp = 0.06, s.emxsdp = -3 + 99 * 0.06;
    s.emndpi = 0.01, s.desdpi = 0.1, s.emxdpi = 0.01 + 99 * 0.1;
    for (int i = 1; i <= 100; ++i) {
      s.sidmgn(i) = 1000 + i;
      s.sidmge(i) = 2000 + i;
      s.sidmgp(i) = 3000 + i;
      s.sidmpi(i) = 4000 + i;
    }
    for (int g = 1; g <= 300; ++g) s.sngsdm(g) = 5000 + g;
  }
  test::Saved<Trackr> t_{trackr};
  test::Saved<Sidmcm> s_{sidmcm};
  test::Saved<Sidmne> n_{sidmne};
  test::Saved<Rdcycm> r_{rdcycm};
  test::Saved<Fheavy> h_{fheavy};
  test::Saved<Paprop> p_{paprop};
};

TEST_F(AuxiliaryWeights, HighEnergyHadronEquivalence) {
  struct Case {
    int ij;
    double eke, w;
  };
  const double n5 = 1.0 - std::exp(-std::pow((0.005 - 2e-4) / 0.00924658, 3.01541));
  const Case cases[] = {{8, 2e-4, 0.0},  {8, 0.005, n5},  {1, 0.019, 0.0},
                        {1, 0.02, 1.0},  {-6, 0.03, 1.0}, {-2, 0.01, 0.0},
                        {13, 1e-6, 1.0}, {7, 10.0, 0.0},  {10, 10.0, 0.0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(fheheq(c.ij, c.eke, 0), c.w) << c.ij << " " << c.eke;
  EXPECT_GT(fheheq(8, 0.02, 0), 0.9999);
  EXPECT_LT(n5, 0.2);
}

TEST_F(AuxiliaryWeights, ThermalNeutronEquivalence) {
  EXPECT_DOUBLE_EQ(fthneq(8, 2.53e-11, 0), 1.0);
  EXPECT_DOUBLE_EQ(fthneq(8, 2.53e-9, 0), 0.1);
  EXPECT_EQ(fthneq(1, 2.53e-11, 0), 0.0);
  EXPECT_EQ(fthneq(8, 0.0, 0), 0.0);
}

TEST_F(AuxiliaryWeights, SiliconDamageFromTheTables) {
  load_damage_tables();
  EXPECT_EQ(fsidmw(8, 0.5, 5), 5005) << "a group neutron: its group value at any energy";
  EXPECT_EQ(fsidmw(8, 5.0, 0), 1100) << "above the neutron table";
  EXPECT_NEAR(fsidmw(8, 1e-3 + 40 * 0.01, 0), 1041, 1e-9) << "on a grid point";
  EXPECT_EQ(fsidmw(3, 0.0, 0), 2001) << "an electron of no energy: log10 taken as -30";
  EXPECT_EQ(fsidmw(4, 100.0, 0), 2100);
  EXPECT_NEAR(fsidmw(1, std::pow(10.0, -3 + 10 * 0.06), 0), 3011, 1e-9) << "baryons in log10";
  EXPECT_EQ(fsidmw(13, 0.001, 0), 4001) << "mesons below their table";
  EXPECT_EQ(fsidmw(14, 100.0, 0), 4100);
  EXPECT_EQ(fsidmw(7, 1.0, 0), 0.0) << "not a hadron";
  EXPECT_EQ(fsidmw(-7, 1.0, 0), 0.0) << "outside the particle codes";
}

// A weight asked for before any load (a run without low-energy neutrons has no group structure,
// so nothing loaded the tables at START) loads the installation's tables and weights the
// particle instead of stopping the run.
TEST_F(AuxiliaryWeights, SiliconDamageLoadsTheTablesWhenNoneWereLoaded) {
  const test::Saved<Sidmcm> s1{sidmcm};
  const test::Saved<Sidmne> s2{sidmne};
  const test::Saved<Lowneu> s3{lowneu};
  sidmcm = Sidmcm{};
  lowneu.idxsec = 0;
  const test::Outcome o = test::run([] { fsidmw(8, 0.1, 0); });
  const std::string out = test::drain(iounit::lunout);
  ASSERT_FALSE(o.stopped) << o.message;
  EXPECT_TRUE(sidmcm.lsidmi);
  EXPECT_NE(out.find("Loading Si-Damage weighting functions"), std::string::npos) << out;
  const double w = fsidmw(8, 0.1, 0);
  EXPECT_TRUE(std::isfinite(w) && w > 0) << w;
}

TEST_F(AuxiliaryWeights, NeutronDamageFunctionAndItsThermalFold) {
  // ln D = 2 ln E + 1 on five points.
  Sidmne& d = sidmne;
  d.nsidmn = 5;
  for (int i = 1; i <= 5; ++i) {
    d.ensidm(i) = -20.0 + 2 * i;
    d.snsdmh(i) = 2 * d.ensidm(i) + 1;
  }
  EXPECT_NEAR(fsidmn(-25.0), std::exp(-49.0) * 1e5, 1e-9 * std::exp(-49.0) * 1e5) << "line below";
  EXPECT_DOUBLE_EQ(fsidmn(0.0), std::exp(d.snsdmh(5)) * 1e5) << "last value above";
  EXPECT_NEAR(fsidmn(-15.0), std::exp(-29.0) * 1e5, 1e-9 * std::exp(-29.0) * 1e5);
  const double kt = 2.524893805e-11, e = 3e-8;
  EXPECT_DOUBLE_EQ(fsithn(e), fsidmn(std::log(e)) * e / (kt * kt) * std::exp(-e / kt));
}

TEST_F(AuxiliaryWeights, MembershipTable) {
  EXPECT_TRUE(ltrue(8, 50)); // THNEU-EQ: neutrons only
  EXPECT_FALSE(ltrue(1, 50));
  EXPECT_TRUE(ltrue(-7, 5));  // heavy fragments are positive
  EXPECT_FALSE(ltrue(-1, 2)); // optical photons are neutral
  EXPECT_TRUE(ltrue(-1, 3));
  EXPECT_TRUE(ltrue(16, 17));  // K-: a charged kaon
  EXPECT_FALSE(ltrue(15, 24)); // not a neutral kaon
  for (int c = -30; c <= 64; ++c) {
    EXPECT_TRUE(ltrue(c, 1)) << c;
    for (int k : {8, 10, 11, 19, 20, 21, 28, 29, 30, 38, 39, 41, 48, 51, 60})
      EXPECT_FALSE(ltrue(c, k)) << c << " " << k;
  }
}

TEST_F(AuxiliaryWeights, AuxiliaryFilter) {
  fheavy.icheav(9) = 26;
  fheavy.ibheav(9) = 56;
  fheavy.imheav(9) = 0;
  fheavy.icheav(10) = 26;
  fheavy.ibheav(10) = 54;
  fheavy.imheav(10) = 1;
  const int iron = -(26 * 100);               // any iron
  const int fe56 = -(56 * 100000 + 26 * 100); // iron 56
  const int fe54m1 = -(1 * 100000000 + 54 * 100000 + 26 * 100);
  const int ground = -(9 * 100000000 + 26 * 100); // iron in its ground state
  struct Case {
    int ij, llo, jduser, jtrack, j0trck;
    bool pass;
  };
  const Case cases[] = {
      {13, 3, 0, 0, 0, true},
      {13, 3, 13, 0, 0, true},
      {13, 3, 14, 0, 0, false},
      {-9, 3, -2, 0, 0, true},
      {13, 1, 210, 0, 0, true},
      {13, 2, 210, 0, 0, false},
      {13, 2, 209, 0, 0, true},
      {8, 2, 209, 0, 0, false},
      {-9, 2, 205, 0, 0, true},
      {100, 2, 201, 0, 0, false},
      {208, 2, 209, 14, 0, true},
      {208, 2, 209, 208, 13, true},
      {208, 2, 209, 208, 0, false},
      {208, 2, 205, -9, 0, true},
      {208, 2, 14, 14, 0, true},
      {208, 2, -2, -9, 0, true},
      {211, 2, 13, 3, 0, false},
      {14, 2, 13, 0, 0, false},
      {-9, 2, iron, 0, 0, true},
      {-10, 2, iron, 0, 0, true},
      {-9, 2, fe56, 0, 0, true},
      {-10, 2, fe56, 0, 0, false},
      {-10, 2, fe54m1, 0, 0, true},
      {-9, 2, fe54m1, 0, 0, false},
      {-9, 2, ground, 0, 0, true},
      {-10, 2, ground, 0, 0, false},
      {1, 2, -(1 * 100000 + 100), 0, 0, true},
      {208, 2, iron, -9, 0, true},
      {208, 2, iron, 208, 0, false},
  };
  for (const Case& c : cases) {
    trackr.jtrack = c.jtrack;
    trackr.j0trck = c.j0trck;
    EXPECT_EQ(lauxid(c.ij, c.llo, c.jduser, ltrue), c.pass)
        << c.ij << " llo " << c.llo << " filter " << c.jduser;
  }
}

TEST_F(AuxiliaryWeights, DecayTimeSelection) {
  rdcycm.werdcy(3) = 0.25;
  struct Case {
    bool lrddcy, lardcy;
    int idcy;
    bool ok;
    double w;
  };
  const Case cases[] = {
      {false, false, 0, true, 2.0}, {false, false, -1, true, 2.0}, {false, false, 3, false, 2.0},
      {true, true, -1, true, 2.0},  {true, true, 0, false, 2.0},   {true, false, 0, false, 2.0},
      {true, false, 3, true, 0.5},
  };
  for (const Case& c : cases) {
    rdcycm.lrddcy = c.lrddcy;
    rdcycm.lardcy = c.lardcy;
    double w = 2.0;
    EXPECT_EQ(ldcyok(c.idcy, w), c.ok) << c.lrddcy << c.lardcy << " " << c.idcy;
    EXPECT_EQ(w, c.w) << c.lrddcy << c.lardcy << " " << c.idcy;
  }
}

} // namespace
} // namespace voran
