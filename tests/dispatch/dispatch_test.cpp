// The scoring hooks as the transport loops see them: which estimator entries each hook calls
// under which switches, what reaches the per-region score table, and the reports of negative
// energies and deposits in vacuum. The estimators' entries are recording doubles
// (entry_recorder.cpp); the hooks and the score table are the library's.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "dispatch/entry_recorder.hpp"
#include "input/checks_support.hpp"
#include "records/blnkcm.hpp"
#include "records/detct.hpp"
#include "records/gdnsav.hpp"
#include "records/iounit.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "records/rsnccm.hpp"
#include "records/scexfl.hpp"
#include "records/scohlp.hpp"
#include "records/trackr.hpp"
#include "records/usrbn.hpp"
#include "records/usrbx.hpp"
#include "records/usrsnc.hpp"
#include "records/usrtc.hpp"
#include "records/usryl.hpp"
#include "scoring/scoring_dispatch.hpp"

namespace voran {
namespace {

using Names = std::vector<std::string_view>;

// Three regions: 1 iron (material 5), 2 water (6), 3 vacuum; a score table with ENERGY,
// EM-ENRGY, ALL-PART stars and NET-CHRG; every estimator kind defined; a detector on region 1.
class Hooks : public test::TempDirTest {
protected:
  static constexpr long kBase = 500000;
  void SetUp() override {
    TempDirTest::SetUp();
    qvzmat.nregs = 3;
    qvzmat.medqvz(1, 1) = 5;
    qvzmat.medqvz(2, 1) = 6;
    qvzmat.medqvz(3, 1) = 2;
    qvzmat.rho(5) = 7.87;
    qvzmat.rho(6) = 1.0;
    scexfl.icmbgn = kBase;
    for (int s = 1; s <= 12; ++s) paprop.iscore(s) = 0;
    paprop.iscore(1) = 208;
    paprop.iscore(2) = 211;
    paprop.iscore(3) = 201;
    paprop.iscore(4) = 242;
    for (long k = 1; k <= 12; ++k) blnkcm.dset(kBase + k, 0);
    trackr = Trackr{};
    trackr.iprodc = 1;
    trackr.wscrng = 1;
    usrbn.lusbin = usrbn.lustkb = usrbn.lusmxb = usrbn.lusact = usrbn.luschr = true;
    usrbx.lusbdx = true;
    usrtc.lustrk = usrtc.luscll = true;
    usryl.lusryl = true;
    usrsnc.lursnc = true;
    detct.ldtctr = true;
    detct.idtreg(1) = 1;
    scohlp = Scohlp{};
    test::clear_entry_calls();
  }
  void TearDown() override {
    for (long k = 1; k <= 12; ++k) blnkcm.dset(kBase + k, 0);
    test::clear_entry_calls();
    TempDirTest::TearDown();
  }
  static double table(int slot, int mreg) { return blnkcm.dget(kBase + (slot - 1L) * 3 + mreg); }
  static double table_sum() {
    double s = 0;
    for (long k = 1; k <= 12; ++k) s += blnkcm.dget(kBase + k);
    return s;
  }
  static int lines(const std::string& text, const std::string& what) {
    std::istringstream in(text);
    int n = 0;
    for (std::string l; std::getline(in, l);) n += l.find(what) != std::string::npos;
    return n;
  }

  test::Saved<Qvzmat> q_{qvzmat};
  test::Saved<Paprop> p_{paprop};
  test::Saved<Scexfl> x_{scexfl};
  test::Saved<Trackr> t_{trackr};
  test::Saved<Usrbn> b_{usrbn};
  test::Saved<Usrbx> bx_{usrbx};
  test::Saved<Usrtc> tc_{usrtc};
  test::Saved<Usryl> yl_{usryl};
  test::Saved<Usrsnc> rn_{usrsnc};
  test::Saved<Detct> d_{detct};
  test::Saved<Rsnccm> r_{rsnccm};
  test::Saved<Scohlp> h_{scohlp};
  test::Saved<Gdnsav> g_{gdnsav};
};

TEST_F(Hooks, NegativeEnergyIsReportedAndDroppedExceptForKerma) {
  geoden(208, 0, 0, 0, 2, -1.0, 131, 1, -1.0, 0);
  EXPECT_TRUE(test::entry_calls().empty());
  EXPECT_EQ(table_sum(), 0.0);
  EXPECT_EQ(test::drain(iounit::lunerr),
            "\n   GEODEN: negative Econtr:     -1.0000       Icall =   131  Ij =  208"
            "  Mreg,Newreg =        2       2   Iest  =   0\n\n");
  // The kerma of low-energy neutrons may be negative: meshes, detectors and the table take it.
  geoden(208, 0, 0, 0, 1, -1.0, 1004, 1, -1.0, 0);
  EXPECT_EQ(test::entry_names(), (Names{"usrsco", "detect"}));
  EXPECT_EQ(table(1, 1), -1.0);
  EXPECT_EQ(test::drain(iounit::lunerr), "");
}

TEST_F(Hooks, NegativeEnergyDropsStarsStepsCrossingsAndCollisions) {
  struct Case {
    const char* hook;
    void (*call)();
    std::string tail; // Mreg,Newreg and Iest of the report
  };
  const Case cases[] = {
      {"geostr", [] { geostr(1, 0, 0, 0, 2, 1.0, 402, 1, -0.5); },
       "       2       2   Iest  =   0"},
      {"geotrk", [] { geotrk(1, 0, 0, 0, 2, 1.0, 121, 1, -0.5); },
       "       2       2   Iest  =   1"},
      {"geobdx", [] { geobdx(1, 0, 0, 0, 0, 0, 1, 2, 1, 1.0, 201, 1, -0.5); },
       "       2       1   Iest  =   2"},
      {"geocll", [] { geocll(1, 0, 0, 0, 2, 1.0, 401, 1, -0.5); },
       "       2       2   Iest  =   3"},
  };
  for (const Case& c : cases) {
    c.call();
    EXPECT_TRUE(test::entry_calls().empty()) << c.hook;
    const std::string err = test::drain(iounit::lunerr);
    EXPECT_NE(err.find("GEODEN: negative Econtr:    -0.50000    "), std::string::npos) << err;
    EXPECT_NE(err.find("Mreg,Newreg = " + c.tail), std::string::npos) << c.hook << err;
  }
  EXPECT_EQ(table_sum(), 0.0);
}

// The ten warnings are counted over the whole run: the count starts from none written.
TEST_F(Hooks, DepositsInVacuumWarnTenTimesAndAreAllScored) {
  gdnsav.ivcerr = 0;
  for (int n = 0; n < 11; ++n) geoden(211, 1, 2, 3, 3, 0.5, -2, 1, 0.1, 0);
  trackr.dptrck(1, 1) = 1.0;
  geomom(231, 1, 2, 3, 3, 0.25, 131, 1, 0.25, 0); // counted with the energy deposits
  EXPECT_EQ(gdnsav.ivcerr, 10);
  EXPECT_DOUBLE_EQ(table(1, 3), 5.5);
  EXPECT_DOUBLE_EQ(table(2, 3), 5.5);
  Names expected(11, "usrsco");
  expected.push_back("usrsmb");
  EXPECT_EQ(test::entry_names(), expected);
  for (int unit : {iounit::lunout, iounit::lunerr}) {
    const std::string text = test::drain(unit);
    EXPECT_EQ(lines(text, "  *** Energy deposition in vacuum !!! "), 10) << unit;
    EXPECT_EQ(
        lines(text,
              "   IJ,XA,YA,ZA,MREG,WTSC,ICALL,LLO,ECONTR,ICNTR 211 1.0 2.0 3.0 3 0.5 -2 1 0.1 0"),
        10)
        << text;
    EXPECT_EQ(lines(text, "DEPOSIT. IN VACUUM HERE"), 0) << unit;
  }
}

TEST_F(Hooks, DepositOutsideTheMeshesReachesDetectorsAndTable) {
  trackr.tkniel = trackr.tkrnie = trackr.tkedpa = 0.3;
  geoden(208, 0, 0, 0, 1, 2.0, 701, 1, 2.0, 1);
  EXPECT_EQ(test::entry_names(), (Names{"detect"}));
  EXPECT_EQ(test::entry_calls()[0].mreg, 1);
  EXPECT_EQ(test::entry_calls()[0].amount, 2.0);
  EXPECT_EQ(test::entry_calls()[0].ij, 208);
  EXPECT_EQ(table(1, 1), 2.0);
  EXPECT_EQ(table(2, 1), 0.0);
  // The non-ionising shares belong to one deposit only.
  EXPECT_EQ(trackr.tkniel + trackr.tkrnie + trackr.tkedpa, 0.0);
  EXPECT_EQ(scohlp.iscrng + scohlp.jscrng, 0);
}

TEST_F(Hooks, CrossingGoesToBoundaryThenYieldEstimators) {
  trackr.ptrack = 3.5;
  geobdx(13, 1, 2, 3, 0, 0, 1, 2, 1, 0.75, 201, 2, 2.9);
  ASSERT_EQ(test::entry_names(), (Names{"usrscx", "usrscy"}));
  for (const test::EntryCall& c : test::entry_calls()) {
    EXPECT_EQ(c.mreg, 2);
    EXPECT_EQ(c.jreg, 1);
    EXPECT_EQ(c.amount, 0.75);
    EXPECT_EQ(c.energy, 2.9);
  }
  EXPECT_EQ(test::entry_calls()[1].momentum, 3.5);
  EXPECT_EQ(scohlp.iscrng, 0);
  EXPECT_EQ(scohlp.jscrng, 0);
  EXPECT_EQ(table_sum(), 0.0);
  usrbx.lusbdx = false;
  test::clear_entry_calls();
  geobdx(13, 1, 2, 3, 0, 0, 1, 2, 1, 0.75, 201, 2, 2.9);
  EXPECT_EQ(test::entry_names(), (Names{"usrscy"}));
}

TEST_F(Hooks, StepsAndCollisionsReachTheirEstimatorsButNotTheTable) {
  geotrk(1, 0, 0, 0, 2, 0.4, 121, 1, 0.2);
  geocll(1, 0, 0, 0, 2, 0.4, 401, 1, 0.2);
  EXPECT_EQ(test::entry_names(), (Names{"usrstb", "usrsct", "usrscc"}));
  EXPECT_EQ(scohlp.iscrng + scohlp.jscrng, 0);
  usrbn.lustkb = false;
  usrtc.luscll = false;
  test::clear_entry_calls();
  geotrk(1, 0, 0, 0, 2, 0.4, 121, 1, 0.2);
  geocll(1, 0, 0, 0, 2, 0.4, 401, 1, 0.2);
  EXPECT_EQ(test::entry_names(), (Names{"usrsct"}));
  EXPECT_EQ(table_sum(), 0.0);
}

TEST_F(Hooks, StarsAndChargesReachTheTable) {
  geostr(14, 0, 0, 0, 2, 0.5, 402, 1, 1.0);
  geochr(14, 0, 0, 0, 2, -0.5, 4030, 1, 1.0, 0);
  geochr(14, 0, 0, 0, 2, -0.5, 701, 1, 1.0, 1); // black hole: table only
  usrbn.luschr = false;
  geochr(14, 0, 0, 0, 2, -0.5, 4030, 1, 1.0, 0); // no charge mesh: table only
  EXPECT_EQ(test::entry_names(), (Names{"usrscs", "usrchr"}));
  EXPECT_EQ(table(3, 2), 0.5);  // ALL-PART star
  EXPECT_EQ(table(4, 2), -1.5); // NET-CHRG
  EXPECT_EQ(table(1, 2) + table(2, 2), 0.0);
}

TEST_F(Hooks, MomentumGoesOnlyToMeshesOfItsComponent) {
  geomom(231, 0, 0, 0, 2, 1e-31, 131, 1, 1e-31, 0);
  EXPECT_TRUE(test::entry_calls().empty()) << "below 1e-30: no effect";
  // Deposited momentum of the step, a first and a last piece: none beyond what the mesh
  // resolves (squared sum 5e-16), then more.
  trackr.ntrack = 2;
  trackr.dptrck(2, 1) = 1e-8;
  trackr.dptrck(3, 2) = 2e-8;
  geomom(231, 0, 0, 0, 2, 0.5, 131, 1, 0.5, 0);
  EXPECT_TRUE(test::entry_calls().empty());
  trackr.dptrck(3, 2) = 3e-8;
  geomom(231, 0, 0, 0, 2, 0.5, 131, 1, 0.5, 0);
  geomom(232, 0, 0, 0, 2, -0.5, 131, 1, -0.5, 0); // no Y mesh; negative is fine
  geomom(231, 0, 0, 0, 2, 0.5, 701, 1, 0.5, 1);   // black hole
  EXPECT_EQ(test::entry_names(), (Names{"usrsmb"}));
  EXPECT_DOUBLE_EQ(gdnsav.dp2, 1e-15);
  EXPECT_EQ(table_sum(), 0.0) << "the table takes no momentum";
}

TEST_F(Hooks, ResidualNucleiOnlyWhenStored) {
  georsn(1, 0, 0, 0, 2, 1.0, 1100, 1, 0.1);
  EXPECT_TRUE(test::entry_calls().empty());
  rsnccm.nprsdl = 1;
  georsn(1, 0, 0, 0, 2, 1.0, 1100, 1, 0.1);
  EXPECT_EQ(test::entry_names(), (Names{"usrsrn", "usract"}));
  EXPECT_EQ(scohlp.iscrng + scohlp.jscrng, 0);
  EXPECT_EQ(table_sum(), 0.0);
}

} // namespace
} // namespace voran
