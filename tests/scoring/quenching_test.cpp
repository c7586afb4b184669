// Birks quenching, LET and the quality factor of deposits.
#include "scoring/quenching.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "dedx/analytic_stopping.hpp"
#include "dedx/effective_charge.hpp"
#include "dedx/energy_loss.hpp"
#include "dedx/mott.hpp"
#include "dedx/range_tables.hpp"
#include "emshower/shower_data.hpp"
#include "input/checks_support.hpp"
#include "particles/particles.hpp"
#include "records/blnkcm.hpp"
#include "records/dpdxcm.hpp"
#include "records/fheavy.hpp"
#include "records/iounit.hpp"
#include "records/mgddcm.hpp"
#include "records/mttbjk.hpp"
#include "records/paprop.hpp"
#include "records/qltsav.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "records/trackr.hpp"
#include "scoring/qlet_tables.hpp"
#include "support/mott_spin.hpp"
#include "support/nuclear_data.hpp"

namespace voran {
namespace {

// Regions: 1 black hole, 2 vacuum, 3 a scintillator (material 5, density 1.032), 4 water
// (material 6), 5 water at half density. Density-scaling pairs of every region in the pool.
class Weighting : public test::TempDirTest {
protected:
  static constexpr long kArea = 600000; // double words of the density-scaling pairs
  void SetUp() override {
    TempDirTest::SetUp();
    reset_particle_tables();
    derive_particle_properties();
    qvzmat.nregs = 5;
    qvzmat.nmat = 6;
    const int mats[] = {1, 2, 5, 6, 6};
    for (int r = 1; r <= 5; ++r) qvzmat.medqvz(r, 1) = qvzmat.medqvz(r, 2) = mats[r - 1];
    qvzmat.rho(5) = 1.032;
    qvzmat.rho(6) = 1.0;
    qvzmat.ztar(6) = 7.2;
    chqvzm.matnam(5) = "SCINT";
    chqvzm.matnam(6) = "WATER";
    qvzmat.matqlt = qvzmat.mrgqlt = 0;
    addrcm.krfbgn = 2 * kArea;
    for (int r = 1; r <= 5; ++r) {
      blnkcm.dset(kArea + 2 * r - 1, 1.0);
      blnkcm.dset(kArea + 2 * r, r == 4 ? 0.5 : 1.0);
    }
    // Stopping-power constants of the scintillator (polystyrene-like) and of water, so that the
    // stopping powers and ranges the weights use are those of the real Bethe formula.
    test::load_nuclear_data();
    stopping_constants(5, 0.5377, 64.7, {3.2999, 0.1647, 2.5031, 0.16454, 3.2224, 0});
    stopping_constants(6, 0.5551, 75.0, {3.5017, 0.24, 2.8004, 0.09116, 3.4773, 0});
    test::fill_pure_spin_mott();
    range_tables_reset();
    addrcm.kblnkl = 2 * (kArea + 1000);
    trackr = Trackr{};
    trackr.iprodc = 1;
    trackr.wscrng = 1;
    resnuc = Resnuc{};
    qltsav = Qltsav{};
  }
  struct Sternheimer {
    double cbar, x0, x1, a, m, d0;
  };
  // Material m as one medium of mean Z/A zovera and mean excitation energy ip (eV).
  static void stopping_constants(int m, double zovera, double ip, Sternheimer st) {
    qvzmat.icomp(m) = 0;
    qvzcmp.icompl(m) = 1;
    qvzmat.amss(m) = qvzmat.ztar(m) > 0 ? qvzmat.ztar(m) / zovera : 3.5 / zovera;
    if (qvzmat.ztar(m) <= 0) qvzmat.ztar(m) = 3.5;
    qvzmat.dmgene(m) = 3e-8;
    dpdxcm.rhorfl(m) = 1;
    dpdxcm.gaspfl(m) = 0;
    dpdxcm.kwdpdx(m) = 104;
    dpdxcm.d0dpdx(m) = 1.5353745793752886e-4 * zovera;
    dpdxcm.avionp(m) = dpdxcm.aviont(m) = ip;
    dpdxcm.ccster(m) = -st.cbar;
    dpdxcm.xoster(m) = st.x0;
    dpdxcm.xester(m) = st.x1;
    dpdxcm.aaster(m) = st.a;
    dpdxcm.amster(m) = st.m;
    dpdxcm.d0ster(m) = st.d0;
    dpdxcm.t0dpdx(m) = 1e30;
  }
  void TearDown() override {
    range_tables_reset();
    for (long k = 1; k <= 10; ++k) blnkcm.dset(kArea + k, 0);
    reset_particle_tables();
    TempDirTest::TearDown();
  }
  test::Saved<Qvzmat> q_{qvzmat};
  test::Saved<Chqvzm> c_{chqvzm};
  test::Saved<Addrcm> a_{addrcm};
  test::Saved<Trackr> t_{trackr};
  test::Saved<Resnuc> r_{resnuc};
  test::Saved<Qltsav> s_{qltsav};
  test::Saved<Quemgd> m_{quemgd};
  test::Saved<Dpdxcm> d_{dpdxcm};
  test::Saved<Fheavy> h_{fheavy};
  test::Saved<Qvzcmp> p_{qvzcmp};
  test::Saved<Mttbjk> b_{mttbjk};
};

TEST(QualityFactor, AnalyticRelationAndTable) {
  struct Case {
    double let;
    bool kevum;
    int how;
    double q;
  };
  const Case cases[] = {{5, true, 1, 1.0},     {50, true, 1, 13.8},  {400, true, 1, 15.0},
                        {0.5, false, 1, 13.8}, {100, true, 1, 30.0}, {2000, false, 0, 0.0},
                        {5e-7, false, 0, 0.0}, {0.3, false, 0, 7.4}, {30, true, 0, 7.4}};
  for (const Case& c : cases)
    EXPECT_NEAR(qfrlet(c.let, c.kevum, c.how), c.q, 1e-12) << c.let << " " << c.how;
  // The reference rows of the table.
  const double rows[][2] = {{1e-6, 1.0}, {0.1, 1.0},   {0.2, 4.2}, {1.0, 29.8}, {1.32, 26.1},
                            {4.2, 14.6}, {47.8, 4.34}, {100, 3.0}, {1500, 0.77}};
  for (const auto& r : rows) EXPECT_DOUBLE_EQ(qfrlet(r[0], false, 0), r[1]) << r[0];
  // Every tabulated value is the relation to three significant figures (the last row keeps
  // the reference value 0.77).
  for (std::size_t i = 0; i + 1 < qlet_let.size(); ++i) {
    const double l = qlet_let[i] * 100.0;
    const double exact = l < 10 ? 1.0 : l <= 100 ? 0.32 * l - 2.2 : 300.0 / std::sqrt(l);
    EXPECT_LE(std::fabs(qlet_q[i] - exact), 0.005 * exact) << qlet_let[i];
  }
  const test::Outcome o = test::run([] { qfrlet(10, true, 2); });
  EXPECT_TRUE(o.stopped);
  EXPECT_NE(test::drain(iounit::lunout).find("QUALITY FACTOR NOT IMPLEMENTED"), std::string::npos);
}

TEST(QualityFactor, GroupTableKeepsItsReferenceValues) {
  EXPECT_EQ(qlet_group_q[0], 19.15);
  EXPECT_EQ(qlet_group_q[3], 21.65);
  EXPECT_EQ(qlet_group_q[100], 20.537);
  EXPECT_EQ(qlet_group_q[105], 24.225);
  EXPECT_EQ(qlet_group_q[119], 19.828);
  EXPECT_EQ(qlet_group_q[125], 25.545);
  for (int g = 1; g <= 199; ++g) {
    EXPECT_GE(qlet_group_q[g - 1], 19.0) << g;
    EXPECT_LE(qlet_group_q[g - 1], 25.545) << g;
  }
  for (int g = 200; g <= 260; ++g) EXPECT_EQ(qlet_group_q[g - 1], 1.0) << g;
}

TEST_F(Weighting, BirksFactorByKindOfDeposit) {
  const double b1 = 12.6, b2 = 0.0; // per GeV cm2/g
  EXPECT_EQ(fkbirk(1, 0.01, 1, 131, b1, b2), 0.0) << "black hole";
  EXPECT_EQ(fkbirk(1, 0.01, 2, 131, b1, b2), 0.0) << "vacuum";
  EXPECT_EQ(fkbirk(1, 0.01, 3, 131, 0.0, 0.0), 1.0) << "no coefficients";
  EXPECT_DOUBLE_EQ(fkbirk(1, 0.01, 3, 131, b1, b2), 1.0 / (1.0 + b1 * 0.01 / 1.032));
  EXPECT_EQ(fkbirk(1, -0.002, 3, 999, b1, b2), 1.0) << "a point deposit of no quenched kind";
  EXPECT_DOUBLE_EQ(fkbirk(1, -0.002, 3, 405, b1, b2), 1.0 / (1.0 + b1 * 100.0));
  // An electromagnetic deposit: the shower's electron stopping power at the track's energy.
  trackr.etrack = paprop.am(3) + 0.005;
  const double sem = emdedx(-1, 3, 5.0) * 0.001;
  EXPECT_DOUBLE_EQ(fkbirk(211, -0.001, 3, -2, b1, b2), 1.0 / (1.0 + b1 * sem));
  // A negative second coefficient caps the stopping power where the light stops growing.
  const double c1 = 10.0, c2 = -50.0, cap = -0.5 * c1 / c2;
  EXPECT_DOUBLE_EQ(fkbirk(1, 5.0, 3, 131, c1, c2), 1.0 / (1.0 + c1 * cap + c2 * cap * cap));
}

TEST_F(Weighting, BirksFactorOfRecoilsUsesTheirRange) {
  const double b1 = 12.6, e = 0.003;
  // A carbon recoil: its mean stopping power E / (range / Z^2) per unit density.
  resnuc.ibres = 12;
  resnuc.icres = 6;
  double am = 12 * 0.93149432, p = std::sqrt((2 * am + e) * e);
  rangin(5);
  double s = e / (rangex(5, am, p) / 36.0) / 1.032;
  EXPECT_DOUBLE_EQ(fkbirk(-7, -e, 3, 4030, b1, 0.0), 1.0 / (1.0 + b1 * s));
  // A proton recoil without recorded charge counts as charge 1, for every recoil code.
  for (int icall : {51, 4030, 1003}) {
    resnuc.ibres = 1;
    resnuc.icres = 0;
    am = 0.93827231;
    p = std::sqrt((2 * am + e) * e);
    s = e / rangex(5, am, p) / 1.032;
    EXPECT_DOUBLE_EQ(fkbirk(1, -e, 3, icall, b1, 0.0), 1.0 / (1.0 + b1 * s)) << icall;
    EXPECT_EQ(resnuc.icres, 1) << icall;
  }
}

TEST_F(Weighting, QuenchedDepositsOfTheDump) {
  quemgd.nqemgd = 2;
  quemgd.brkmg1(1) = 0.0;
  quemgd.brkmg1(2) = 20.0;
  QuenchTable q{};
  // A deposit of a kind that is not quenched is copied.
  quenmg(13, 3, 0.7, q);
  EXPECT_EQ(q(1, 1), 0.7);
  EXPECT_EQ(q(1, 2), 0.7);
  // A step of three segments with one deposit: shared by length, then quenched per segment.
  trackr.jtrack = 13;
  trackr.ntrack = 3;
  trackr.mtrack = 1;
  trackr.ttrack(1) = 1;
  trackr.ttrack(2) = 2;
  trackr.ttrack(3) = 1;
  trackr.ctrack = 4.4; // the curved path is 10 % longer
  trackr.dtrack(1) = 0.008;
  trackr.wscrng = 2;
  quenmg(1, 3, 0.0, q);
  const double s = 0.004 / 4.4 / 1.032; // the same on every segment
  const double shares[] = {0.002, 0.004, 0.002};
  for (int i = 1; i <= 3; ++i) {
    EXPECT_DOUBLE_EQ(q(i, 1), shares[i - 1]) << i;
    EXPECT_DOUBLE_EQ(q(i, 2), shares[i - 1] / (1 + 20.0 * s)) << i;
  }
  EXPECT_TRUE(test::run([&] { quenmg(100, 3, 0.1, q); }).stopped);
  EXPECT_NE(test::drain(iounit::lunout).find("ICODE >= 100"), std::string::npos);
  trackr.mtrack = 0;
  EXPECT_TRUE(test::run([&] { quenmg(1, 3, 0.0, q); }).stopped);
  EXPECT_NE(test::drain(iounit::lunout).find("MTRACK = 0"), std::string::npos);
}

TEST_F(Weighting, LinearEnergyTransfer) {
  EXPECT_EQ(getlet(8, 0.1, 0.45, 0.0, 6), 0.0) << "neutral";
  EXPECT_EQ(getlet(7, 0.1, 0.1, 0.0, 6), 0.0) << "neutral";
  dpdxcm.avionp(6) = 75.0;
  // The LET is the electronic stopping power alone: nuclear stopping off for the call.
  dpdxcm.lncddx = false;
  const double unrestricted = -dpdxio(1, 0.1, 6, true) * 100.0;
  const double restricted = -dpdxre(1, 0.1, 1e-3, 6, true) * 100.0;
  dpdxcm.lncddx = true;
  EXPECT_DOUBLE_EQ(getlet(1, 0.1, 0.45, 0.0, 6), unrestricted);
  EXPECT_DOUBLE_EQ(getlet(1, 0.1, 0.45, 1e-3, 6), restricted);
  EXPECT_TRUE(dpdxcm.lncddx) << "nuclear stopping restored";
  // A heavy fragment: the alpha particle at the same velocity, scaled by the effective charges.
  fheavy.amheav(7) = 11.17;
  fheavy.icheav(7) = 6;
  const double eta = 1.5 / 11.17;
  const double r = zffctv(6, eta, 7.2) / zffctv(2, eta, 7.2);
  dpdxcm.lncddx = false;
  const double alpha = -dpdxio(-6, 0.1 * paprop.am(-6) / 11.17, 6, true);
  dpdxcm.lncddx = true;
  EXPECT_DOUBLE_EQ(getlet(-7, 0.1, 1.5, 0.0, 6), alpha * r * r * 100.0);
  // A delta-ray limit below the mean excitation energy means nothing.
  EXPECT_TRUE(test::run([] { getlet(1, 0.1, 0.45, 1e-8, 6); }).stopped);
  EXPECT_NE(test::drain(iounit::lunout).find("NONSENSE DELTA ENERGY"), std::string::npos);
}

TEST_F(Weighting, QualityWeightFindsWaterOnceAndReportsIt) {
  EXPECT_EQ(qltwei(208, 0.0, 3, 51), 1.0) << "nothing deposited";
  EXPECT_TRUE(qltsav.lfirst);
  // A group neutron's deposit on a heavier target: the group's quality factor.
  resnuc.ichtar = 8;
  trackr.ktrack = 126;
  EXPECT_EQ(qltwei(208, 0.01, 3, 1004), 25.545);
  EXPECT_EQ(qltsav.matlet, 6);
  EXPECT_EQ(qltsav.mrglet, 5) << "region 4 is water at another density";
  EXPECT_EQ(test::drain(iounit::lunout),
            "  *** Material n.  6  ( WATER    ) used for Q-LET relationship ***\n");
  trackr.ktrack = 250;
  EXPECT_EQ(qltwei(208, 0.01, 3, 1004), 1.0);
  EXPECT_EQ(test::drain(iounit::lunout), "") << "the choice is made once";
  EXPECT_TRUE(test::run([] { qltwei(208, 0.01, 2, 1004); }).stopped);
  EXPECT_NE(test::drain(iounit::lunout).find("MMAT=<2"), std::string::npos);
}

TEST_F(Weighting, QualityWeightOfHydrogenRecoils) {
  qvzmat.matqlt = 6;
  qvzmat.mrgqlt = 4;
  resnuc.ichtar = 1;
  const double e = 0.002;
  struct Case {
    int ibtar, code;
  };
  for (const Case c : {Case{1, 1}, Case{2, -3}, Case{3, -4}}) {
    resnuc.ibtar = c.ibtar;
    const double am = c.code == 1 ? 0.93827231 : paprop.am(c.code);
    const double p = std::sqrt((2 * am + e) * e);
    double want = qfrlet(getlet(c.code, e, p, 0.00408799248, 6), true, 1);
    if (want >= 0.95 && want < 1.0) want = 1.0;
    if (!(want <= 500)) want = 1.0;
    // The deposit of weight 1 is the recoil's whole kinetic energy.
    EXPECT_DOUBLE_EQ(qltwei(208, e, 3, 1002), want) << c.ibtar;
  }
  EXPECT_EQ(qltsav.matlet, 6);
  EXPECT_EQ(qltsav.mrglet, 4);
  // (The fixture's one-medium water of Z = 7.2 draws low-energy stopping notes; no announcement.)
  EXPECT_EQ(test::drain(iounit::lunout).find("used for Q-LET relationship"), std::string::npos)
      << "a chosen material is not announced";
}

TEST_F(Weighting, QualityWeightWithoutReferenceMaterialStops) {
  chqvzm.matnam(6) = "H2O";
  EXPECT_TRUE(test::run([] { qltwei(208, 0.01, 3, 1004); }).stopped);
  const std::string out = test::drain(iounit::lunout);
  EXPECT_NE(out.find("No material named WATER"), std::string::npos) << out;
  EXPECT_NE(out.find("QLTWEI"), std::string::npos) << out;
}

TEST_F(Weighting, ImplausibleQualityFactorIsReportedAndReplacedByOne) {
  qvzmat.matqlt = 6;
  qvzmat.mrgqlt = 4;
  trackr.ktrack = 300; // no such group
  trackr.j0trck = 8;
  trackr.jtrack = 208;
  EXPECT_EQ(qltwei(208, 0.01, 3, 1004), 1.0);
  const std::string diag = test::drain(88);
  EXPECT_NE(diag.find(" QLTWEI,IJ,ECONTR,KTRACK,MTRACK,ETRACK,AMIJ,IZIJ,MREG,ICALL 1.0E+30 208"),
            std::string::npos)
      << diag;
  EXPECT_NE(diag.find(" J0TRCK,JTRACK 8 208"), std::string::npos) << diag;
}

} // namespace
} // namespace voran
