#include "input/start_checks.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "geometry/area_support.hpp"
#include "geometry/lattices.hpp"
#include "input/checks_support.hpp"
#include "records/beamcm.hpp"
#include "records/blntmp.hpp"
#include "records/flgsco.hpp"
#include "records/genflg.hpp"
#include "records/global.hpp"
#include "records/lowneu.hpp"
#include "records/paprop.hpp"
#include "records/parevt.hpp"
#include "records/qvzmat.hpp"
#include "records/rdcycm.hpp"
#include "records/thrscm.hpp"
#include "records/usrbn.hpp"
#include "records/usrbx.hpp"
#include "records/usrsnc.hpp"
#include "records/usrtc.hpp"
#include "records/usryl.hpp"
#include "records/vxlgcm.hpp"

namespace voran {
namespace {

using test::abort_lines;
using test::drain;
using test::run;

constexpr int kRegions = 4;

// A geometry of four regions R1..R4, each filled with iron (material 11), a proton beam and the
// evaporation generator already chosen, so that each test changes only what it is about.
class StartChecks : public test::GeometryAreaTest {
protected:
  void SetUp() override {
    GeometryAreaTest::SetUp();
    store_bodies({{"B"}}, 0);
    lay_out(kRegions, kRegions);
    name_regions({"R1", "R2", "R3", "R4"});
    global.lflgeo = true;
    global.lnminp = false;
    qvzmat.nregs = qvzmat.nregcg = kRegions;
    qvzmat.medqvz.fill(-1);
    for (int r = 1; r <= kRegions; ++r) qvzmat.medqvz(r, 1) = qvzmat.medqvz(r, 2) = 11;
    blntmp.nxxrgn = 1000;
    beamcm.ijbeam = 1;
    genflg.levpgn = true;
    genflg.laltgn = false;
    thrscm.llownt = false;
    usrbn.lusqlt = false;
    vxlgcm.nr0vxl = 0;
    // No estimator has a cooling-time index.
    usrbn.kdcyub.fill(0);
    usrbx.kdcyux.fill(0);
    usrtc.kdcyut.fill(0);
    usryl.kdcyuy.fill(0);
    usrsnc.kdcyur.fill(0);
  }
  // Adds material number nmat + 1.
  static int add_material(const char* name, double rho) {
    const int m = ++qvzmat.nmat;
    chqvzm.matnam(m) = name;
    qvzmat.rho(m) = rho;
    qvzmat.ztar(m) = 26;
    return m;
  }
  test::Saved<Qvzmat> s1_{qvzmat};
  test::Saved<Chqvzm> s2_{chqvzm};
  test::Saved<Beamcm> s3_{beamcm};
  test::Saved<Thrscm> s4_{thrscm};
  test::Saved<Genflg> s5_{genflg};
  test::Saved<Parevt> s6_{parevt};
  test::Saved<Paprop> s7_{paprop};
  test::Saved<Flgsco> s8_{flgsco};
  test::Saved<Lowneu> s9_{lowneu};
  test::Saved<Usrbn> s10_{usrbn};
  test::Saved<Vxlgcm> s11_{vxlgcm};
  test::Saved<Blntmp> s12_{blntmp};
  test::Saved<Rdcycm> s13_{rdcycm};
  test::Saved<Usrbx> s14_{usrbx};
  test::Saved<Usrtc> s15_{usrtc};
  test::Saved<Usryl> s16_{usryl};
  test::Saved<Usrsnc> s17_{usrsnc};
};

TEST_F(StartChecks, CompleteDeckPassesAndGetsItsDecayColumn) {
  qvzmat.medqvz(2, 2) = -1;
  qvzmat.medqvz(3, 2) = 1;
  prchck();
  EXPECT_EQ(qvzmat.medqvz(2, 2), 11);
  EXPECT_EQ(qvzmat.medqvz(3, 2), 1);
  EXPECT_EQ(qvzmat.nregs, kRegions);
  EXPECT_EQ(drain(11), "");
}

TEST_F(StartChecks, TooManyRegions) {
  blntmp.nxxrgn = 3;
  const auto out = run([] { prchck(); });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(out.status, 0);
  EXPECT_EQ(out.message, "");
  const std::string msg = " Too many regions, increase Nxxrgn. Execution terminated.\n";
  EXPECT_EQ(drain(11), msg);
  EXPECT_EQ(drain(15), msg);
}

TEST_F(StartChecks, IonBeamTransportsAllIons) {
  thrscm.liontr = thrscm.lhvtrn = false;
  thrscm.khvtrn = 0;
  beamcm.ijbeam = -2;
  prchck();
  EXPECT_TRUE(thrscm.liontr && thrscm.lhvtrn);
  EXPECT_EQ(thrscm.khvtrn, 6);
}

TEST_F(StartChecks, GeneratorDefaults) {
  struct Case {
    bool laltgn, levpgn, llownt, photons_discarded;
    bool levpgn_after, levprt, ldeexg;
  };
  const Case cases[] = {
      {false, false, false, false, true, true, true},
      {false, false, false, true, true, false, false},
      {false, false, true, false, true, true, true},
      {false, false, true, true, true, true, false},
      {true, false, false, false, false, false, false}, // a generator was chosen: nothing
      {false, true, false, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.laltgn << c.levpgn << c.llownt << c.photons_discarded);
    genflg.laltgn = c.laltgn;
    genflg.levpgn = c.levpgn;
    thrscm.llownt = c.llownt;
    // A neutron threshold well below the library keeps the low-energy neutrons.
    thrscm.ennmax = 0.02;
    thrscm.ethrij(8) = 1e-5;
    paprop.ijdisc(7) = c.photons_discarded ? 1 : 0;
    parevt.levprt = parevt.ldeexg = false;
    prchck();
    EXPECT_EQ(genflg.levpgn, c.levpgn_after);
    // With low-energy neutrons and the evaporation generator, evaporation is always on.
    EXPECT_EQ(parevt.levprt, c.levprt || (c.llownt && c.levpgn_after));
    EXPECT_EQ(parevt.ldeexg, c.ldeexg);
  }
}

TEST_F(StartChecks, HeavyFragments) {
  for (const auto& [heavy, light, niel] :
       std::vector<std::tuple<bool, bool, bool>>{{false, false, false},
                                                 {true, false, false},
                                                 {false, true, false},
                                                 {false, false, true}}) {
    parevt.lheavy = heavy;
    thrscm.lhvtrn = light;
    flgsco.lniels = niel;
    prchck();
    EXPECT_EQ(parevt.lheavy, heavy || light || niel);
  }
}

TEST_F(StartChecks, NeutronThresholdAgainstTheLibrary) {
  constexpr double mn = 0.93956563;
  paprop.am(8) = mn;
  thrscm.ennmax = 0.0196;
  struct Case {
    double ethr;
    int groups;
    bool levpgn, llownt_after;
    double ethr_after;
  };
  const Case cases[] = {
      {0.0196 + 5e-7, 72, true, true, 1.0000000000000002e-14}, // at the library top: lowest
      {0.0196, 260, true, true, 0.0196},                       // another library: unchanged
      {0.05, 72, true, false, 0.05},                           // above the library: no groups
      {1e-5, 72, true, true, 1e-5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ethr);
    thrscm.llownt = true;
    lowneu.nmgp = c.groups;
    thrscm.ethrij(8) = c.ethr;
    thrscm.pthrij(8) = -1;
    prchck();
    EXPECT_EQ(thrscm.llownt, c.llownt_after);
    EXPECT_EQ(thrscm.ethrij(8), c.ethr_after);
    const double e = c.ethr_after;
    if (c.ethr_after != c.ethr || !c.llownt_after)
      EXPECT_DOUBLE_EQ(thrscm.pthrij(8), std::sqrt((2 * mn + e) * e));
    else
      EXPECT_EQ(thrscm.pthrij(8), -1);
  }
  // Without the evaporation generator there is no low-energy neutron transport.
  genflg.levpgn = false;
  genflg.laltgn = true;
  thrscm.llownt = true;
  thrscm.ethrij(8) = 1e-5;
  prchck();
  EXPECT_FALSE(thrscm.llownt);
}

TEST_F(StartChecks, DuplicateNamesOnlyWithNameBasedInput) {
  add_material("IRON", 7.874);
  prchck();
  EXPECT_EQ(drain(11), "");
  global.lnminp = true;
  const auto out = run([] { prchck(); });
  EXPECT_TRUE(out.stopped && out.status != 0);
  EXPECT_EQ(out.message, "");
  const std::string msg = " Materials n.   11 (IRON    ) and n.   26(IRON    ) share the same "
                          "name in a (possibly) name based input\n Execution terminated.\n";
  EXPECT_EQ(drain(11), msg);
  EXPECT_EQ(drain(15), msg);
}

TEST_F(StartChecks, InvalidDensity) {
  // The black hole and vacuum have no density; any other material needs one.
  add_material("FOAM", 1e-31);
  const auto out = run([] { prchck(); });
  EXPECT_TRUE(out.stopped && out.status != 0);
  const std::string msg = " Invalid density  1.0000E-31 for material FOAM    \n" +
                          abort_lines("PRCHCK", "INVALID MATERIAL DENSITY") +
                          " *** MATERIAL card FOAM: WHAT(3), the density in g/cm3, must be "
                          "positive (up to 1e6): give the material's density ***\n";
  EXPECT_EQ(drain(11), msg);
  EXPECT_EQ(drain(15), msg);
}

// A DCYSCORE index names one of the cooling times of the DCYTIMES cards, which may follow it in
// the deck: at START an index beyond them stops the run, naming the estimator; indices of
// estimators that no card defined are not looked at.
TEST_F(StartChecks, CoolingTimeIndexBeyondTheCoolingTimesStops) {
  rdcycm.ntrdcy = 3;
  usryl.nusryl = 2;
  usryl.kdcyuy(2) = 3;
  usrsnc.nursnc = 1;
  usrsnc.kdcyur(1) = -1;
  usrbx.nusrbx = 0;
  usrbx.kdcyux(1) = 9;
  prchck();
  EXPECT_EQ(drain(11), "");

  usrtc.nusrtc = 4;
  usrtc.kdcyut(4) = 4;
  const auto out = run([] { prchck(); });
  EXPECT_TRUE(out.stopped && out.status != 0);
  const std::string msg = "\n *** DCYSCORE card: cooling-time index 4 of track-length or collision "
                          "estimator 4 names no cooling time: the DCYTIMES cards give 3 ***\n" +
                          abort_lines("PRCHCK", "DCYSCORE INDEX BEYOND THE DCYTIMES COOLING TIMES");
  EXPECT_EQ(drain(11), msg);
  EXPECT_EQ(drain(15), msg);
}

TEST_F(StartChecks, RegionCountsMustAgree) {
  qvzmat.nregcg = kRegions - 1;
  EXPECT_TRUE(run([] { prchck(); }).stopped);
  EXPECT_EQ(drain(11), abort_lines("PRCHCK", "NREGS!=NREGCG") +
                           " *** START card: the geometry has 3 regions and the region tables "
                           "4: read the geometry once, before START ***\n");
  // No geometry read at all: the region count of the geometry is 0.
  qvzmat.nregcg = 0;
  EXPECT_TRUE(run([] { prchck(); }).stopped);
  EXPECT_EQ(drain(11), abort_lines("PRCHCK", "NREGS!=NREGCG") +
                           " *** START card: the deck has no geometry (no GEOBEGIN card was "
                           "read): give the geometry between GEOBEGIN and GEOEND before START "
                           "***\n");
}

TEST_F(StartChecks, RegionWithoutMaterialStops) {
  qvzmat.medqvz(3, 1) = qvzmat.medqvz(3, 2) = -1;
  const auto out = run([] { prchck(); });
  EXPECT_TRUE(out.stopped && out.status != 0);
  const std::string msg =
      "\n **** Region n.        3 (R3      ) has no assigned material, run stopped ****\n" +
      abort_lines("PRCHCK", "NO MATERIAL ASSIGNED TO A REGION") +
      " *** ASSIGNMA card: region R3 has none: give an ASSIGNMA card with the material in WHAT(1) "
      "and the region in WHAT(2) (BLCKHOLE or VACUUM for no matter) ***\n";
  EXPECT_EQ(drain(11), msg);
  EXPECT_EQ(drain(15), msg);
}

TEST_F(StartChecks, LatticeCellsAndVoxelCageWithoutMaterialAreVacuum) {
  qvzmat.medqvz.fill(-1);
  qvzmat.medqvz(1, 1) = qvzmat.medqvz(1, 2) = 1;
  iltcli(2, 7);
  vxlgcm.nr0vxl = 3;
  qvzmat.medqvz(3, 2) = 1; // the cage keeps a decay-product material given to it
  iltcli(4, 8);
  prchck();
  EXPECT_EQ(qvzmat.medqvz(2, 1), 2);
  EXPECT_EQ(qvzmat.medqvz(2, 2), 2);
  EXPECT_EQ(qvzmat.medqvz(3, 1), 2);
  EXPECT_EQ(qvzmat.medqvz(3, 2), 1);
  EXPECT_EQ(qvzmat.medqvz(4, 1), 2);
  EXPECT_EQ(drain(11), "");
}

const std::string kSelected(int m) {
  return "\n Material n. " + std::string(6 - std::to_string(m).size(), ' ') + std::to_string(m) +
         " (WATER   ) selected for Q(LET) \n calculations.\n\n";
}

TEST_F(StartChecks, LetScoringUsesWaterOfUnitDensity) {
  usrbn.lusqlt = true;
  const int w = add_material("WATER", 1.0);
  qvzmat.medqvz(2, 1) = w;
  prchck();
  EXPECT_EQ(qvzmat.matqlt, w);
  EXPECT_EQ(qvzmat.mrgqlt, 2);
  EXPECT_EQ(qvzmat.nmat, w);
  EXPECT_EQ(qvzmat.nregs, kRegions);
  EXPECT_EQ(drain(11), kSelected(w));
}

TEST_F(StartChecks, LetScoringAddsWaterAndItsRegion) {
  usrbn.lusqlt = true;
  const int dense = add_material("WATER", 1.05);
  qvzmat.medqvz(2, 1) = dense;
  prchck();
  const int w = dense + 1;
  EXPECT_EQ(qvzmat.nmat, w);
  EXPECT_EQ(qvzmat.matqlt, w);
  EXPECT_EQ(chqvzm.matnam(w), "WATER");
  EXPECT_EQ(qvzmat.rho(w), 1.0);
  EXPECT_EQ(qvzmat.icomp(w), 0);
  EXPECT_EQ(qvzmat.ztar(w), -w); // completed from the known compounds at START
  EXPECT_EQ(qvzmat.nregs, kRegions + 1);
  EXPECT_EQ(qvzmat.mrgqlt, kRegions + 1);
  EXPECT_EQ(qvzmat.medqvz(kRegions + 1, 1), w);
  EXPECT_EQ(qvzmat.medqvz(kRegions + 1, 2), w);
  EXPECT_EQ(drain(11),
            "\n Material n.     27 (WATER   ) added for LET/Q(LET) \n calculations.\n\n" +
                kSelected(w));
}

TEST_F(StartChecks, LetScoringAddsARegionForUnusedWater) {
  usrbn.lusqlt = true;
  const int w = add_material("WATER", 1.0);
  prchck();
  EXPECT_EQ(qvzmat.matqlt, w);
  EXPECT_EQ(qvzmat.nregs, kRegions + 1);
  EXPECT_EQ(qvzmat.mrgqlt, kRegions + 1);
  EXPECT_EQ(drain(11), "\n Dummy region n.        5  added for material n.    26 (WATER   ) to be "
                       "used for LET/Q(LET) calculations.\n\n" +
                           kSelected(w));
}

TEST_F(StartChecks, LetScoringWithFullTablesStops) {
  usrbn.lusqlt = true;
  qvzmat.nmat = dimpar::mxxmdf;
  for (int m = 26; m <= dimpar::mxxmdf; ++m) {
    chqvzm.matnam(m) = "M" + std::to_string(m);
    qvzmat.rho(m) = 1.0;
  }
  const auto out = run([] { prchck(); });
  EXPECT_TRUE(out.stopped && out.status != 0);
  EXPECT_EQ(qvzmat.nmat, dimpar::mxxmdf);
  EXPECT_EQ(drain(11), "\n *** No room for the water material of LET scoring: the material table "
                       "is full (710 materials) ***\n" +
                           abort_lines("PRCHCK", "MATERIAL TABLE FULL (710)"));
}

} // namespace
} // namespace voran
