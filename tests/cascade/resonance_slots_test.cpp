// Transport codes lent to resonances and given back: the resonance's entries while lent, two
// slots at most, and every entry restored on release; the neutron-proton angular fraction.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cascade/np_angular_fraction.hpp"
#include "cascade/resonance_slots.hpp"
#include "particles/particles.hpp"
#include "records/difsct.hpp"
#include "records/genthr.hpp"
#include "records/paprop.hpp"
#include "records/part.hpp"
#include "records/pntrsn.hpp"
#include "records/qquark.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran::test {
namespace {

class ResonanceSlots : public TempDirTest {
protected:
  Saved<Pntrsn> s_{pntrsn};
  Saved<Paprop> p_{paprop};
  Saved<Genthr> g_{genthr};
  Saved<Difsct> d_{difsct};
  Saved<Qquark> q_{qquark};
  void SetUp() override {
    TempDirTest::SetUp();
    reset_particle_tables();
    derive_particle_properties();
  }
  void TearDown() override {
    reset_particle_tables();
    TempDirTest::TearDown();
  }
};

TEST_F(ResonanceSlots, LendAndGiveBack) {
  const Part part0 = part;
  const Paprop paprop0 = paprop;
  const Qquark qquark0 = qquark;
  const Genthr genthr0 = genthr;
  const int ih = part.iptokp(29);
  stprsn(0, 29, kpphi0, 0, 0, 0);
  EXPECT_TRUE(pntrsn.lpntrs);
  EXPECT_EQ(pntrsn.npntrs, 1);
  EXPECT_EQ(qquark.mquark(1, 29), 3);
  EXPECT_EQ(qquark.mquark(2, 29), -3);
  EXPECT_EQ(qquark.mquark(3, 29), 0);
  EXPECT_EQ(paprop.am(29), part.am(kpphi0));
  EXPECT_EQ(part.am(ih), part.am(kpphi0));
  EXPECT_EQ(paprop.jspinp(29), 1);
  EXPECT_EQ(genthr.pthdff(29), 5.0);
  EXPECT_EQ(difsct.ijlwmd(1, 29), 210);
  // A second code with a given mass and width: the life follows the width.
  stprsn(0, 30, kpdelp, 1.25, 0.11, 0);
  EXPECT_EQ(paprop.am(30), 1.25);
  EXPECT_NEAR(paprop.tmnlf(30), 6.582121989206279e-25 / 0.11, 1e-40);
  EXPECT_EQ(qquark.mquark(3, 30), 2);
  // No third slot.
  int status = 0;
  try {
    stprsn(0, 28, kprhop, 0, 0, 0);
  } catch (const rt::Stop& s) { status = s.status; }
  rt::close_all_units();
  EXPECT_NE(status, 0);
  EXPECT_NE(slurp("fort.15").find("NO FREE RESONANCE"), std::string::npos);
  // A code that holds no slot changes nothing.
  unsrsn(27);
  EXPECT_EQ(pntrsn.npntrs, 2);
  unsrsn(29);
  EXPECT_TRUE(pntrsn.lpntrs);
  unsrsn(30);
  EXPECT_FALSE(pntrsn.lpntrs);
  EXPECT_EQ(pntrsn.npntrs, 0);
  for (int c : {29, 30}) {
    const int h = part.iptokp(c);
    EXPECT_EQ(part.am(h), part0.am(h));
    EXPECT_EQ(part.ga(h), part0.ga(h));
    EXPECT_EQ(part.tau(h), part0.tau(h));
    EXPECT_EQ(part.ich(h), part0.ich(h));
    EXPECT_EQ(part.ibar(h), part0.ibar(h));
    EXPECT_EQ(part.k1(h), part0.k1(h));
    EXPECT_EQ(part.ichcon(h), part0.ichcon(h));
    EXPECT_EQ(paprop.am(c), paprop0.am(c));
    EXPECT_EQ(paprop.tmnlf(c), paprop0.tmnlf(c));
    EXPECT_EQ(paprop.jspinp(c), paprop0.jspinp(c));
    EXPECT_EQ(paprop.lhadro(c), paprop0.lhadro(c));
    EXPECT_EQ(genthr.pthdff(c), genthr0.pthdff(c));
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(qquark.mquark(j, c), qquark0.mquark(j, c));
  }
}

TEST_F(ResonanceSlots, UnknownResonanceAndTooLargeCodeStop) {
  struct Case {
    int ij, kp;
    const char* text;
  };
  for (const Case c :
       {Case{31, kpphi0, "IJTMP > 30"}, Case{29, kps13p, "UNEXPECTED BARYON RES."}}) {
    pntrsn = Pntrsn{};
    int status = 0;
    try {
      stprsn(0, c.ij, c.kp, 0, 0, 0);
    } catch (const rt::Stop& s) { status = s.status; }
    rt::close_all_units();
    EXPECT_NE(status, 0);
    EXPECT_NE(slurp("fort.15").find(c.text), std::string::npos) << c.text;
  }
}

TEST(NpAngularFraction, FractionOutsideTheCone) {
  EXPECT_NEAR(paufnp(1e-6, -0.2, 0.5), 0.65, 1e-12);
  EXPECT_NEAR(paufnp(1e-6, -0.5, 0.5), 0.5, 1e-12);
  EXPECT_NEAR(paufnp(0.2, -0.5, 0.5), 0.628111, 5e-7);
  EXPECT_EQ(paufnp(0.2, -0.5, 0.5), paufnp(0.1, -0.5, 0.5));
  for (double e : {1e-6, 1e-3, 0.03, 0.07, 0.5}) EXPECT_NEAR(paufnp(e, -1, 1), 0.0, 1e-12) << e;
  // The whole interval outside: everything.
  EXPECT_NEAR(paufnp(0.05, 1, 1), 1.0, 1e-9);
  // The coefficients of the tables at their grid points.
  int ie = -1, ip = -1, n = 0;
  double c[14];
  lg1hpw(0.1, std::log(0.1), ie, ip, n, c);
  EXPECT_EQ(ip, 3);
  EXPECT_EQ(n, 14);
  EXPECT_NEAR(c[0], -0.057639, 1e-9);
  EXPECT_NEAR(c[13], 5.74896e-07, 1e-12);
  ie = ip = -1;
  lg1hpw(5e-6, std::log(5e-6), ie, ip, n, c);
  EXPECT_EQ(ip, 2);
  EXPECT_EQ(ie, 100);
  EXPECT_NEAR(c[0], -1.434885e-05, 1e-12);
}

} // namespace
} // namespace voran::test
