// Nuclear-stage statistics filled from small hand-built event records.
#include <gtest/gtest.h>

#include <cmath>

#include "dpm/dpm_events.hpp"
#include "records/dtchai.hpp"
#include "records/dtevt.hpp"
#include "records/dtflg1.hpp"
#include "records/dtfspa.hpp"
#include "records/dtglxs.hpp"
#include "records/dtnorm.hpp"
#include "records/dtnucstage.hpp"
#include "records/dtpart.hpp"

namespace voran {
namespace {

struct Entry {
  int status, hadron, a, z, side;
};

// The statistics entry with a mode given as a value.
void phist(int mode, double weight) { wkt_phist(mode, weight); }

class EventStatistics : public ::testing::Test {
protected:
  void SetUp() override {
    saved_part = dtpart;
    dthis3 = Dthis3{};
    dtsta2 = Dtsta2{};
    dtnorm = Dtnorm{};
    // Hadron slots with hand-set charge and baryon number: proton, pi0, pi-, pi+, antiproton.
    set(1, 1, 1);
    set(23, 0, 0);
    set(14, -1, 0);
    set(13, 1, 0);
    set(2, -1, -1);
  }
  void TearDown() override {
    dtpart = saved_part;
    dthis3 = Dthis3{};
    dtsta2 = Dtsta2{};
    dtevt1.nhkk = 0;
  }
  static void set(int h, int c, int b) {
    dtpart.iich(h) = c;
    dtpart.iibar(h) = b;
  }
  static void fill(std::initializer_list<Entry> es) {
    int n = 0;
    for (const Entry& e : es) {
      ++n;
      dtevt1.isthkk(n) = e.status;
      dtevt1.idhkk(n) = 0;
      dtevt2.idbam(n) = e.hadron;
      dtevt2.idres(n) = e.a;
      dtevt2.idxres(n) = e.z;
      dtevt2.nobam(n) = e.side;
    }
    dtevt1.nhkk = n;
  }
  Dtpart saved_part;
};

TEST_F(EventStatistics, CountsTrappedWoundedAndResidualEntries) {
  dthis3.ihispp(1) = 1;
  phist(1000, 0.0);
  fill({{16, 23, 0, 0, 0}, // neutral pion trapped in the target: counted as positive baryon
        {15, 1, 0, 0, 0},  // proton trapped in the projectile
        {16, 14, 0, 0, 0}, // negative pion trapped in the target
        {16, 13, 0, 0, 0}, // positive pion trapped in the target
        {15, 2, 0, 0, 0},  // antiproton trapped in the projectile: negative baryon
        {17, 1, 0, 0, 0},
        {18, 1, 0, 0, 0},
        {18, 1, 0, 0, 0},
        {1001, 0, 5, 0, 2}, // residual with no charge: only the fragment count
        {1001, 0, 6, 3, 1}, // lithium-6 residual of the projectile
        {4, 1, 0, 0, 0}});  // an internal status: ignored
  phist(2000, 0.0);
  const Dtsta2& s = dtsta2;
  EXPECT_EQ(dtnorm.icevt, 1);
  EXPECT_EQ(s.nincst(1, 1), 1);
  EXPECT_EQ(s.nincst(1, 2), 1);
  EXPECT_EQ(s.nincst(2, 1), 1);
  EXPECT_EQ(s.nincst(2, 3), 1);
  EXPECT_EQ(s.nincst(2, 4), 1);
  EXPECT_EQ(s.nincwo(1), 1);
  EXPECT_EQ(s.nincwo(2), 2);
  EXPECT_EQ(s.nevaht(1), 1);
  EXPECT_EQ(s.nevaht(2), 1);
  EXPECT_EQ(s.nevahy(1, 1, 6), 1);
  EXPECT_EQ(s.nevahy(1, 2, 3), 1);
  EXPECT_EQ(s.nevahy(2, 1, 5), 0);

  // A second event accumulates; initialisation through a large negative mode clears.
  phist(2000, 0.0);
  EXPECT_EQ(dtnorm.icevt, 2);
  EXPECT_EQ(s.nincwo(2), 4);
  phist(-2500, 0.0);
  EXPECT_EQ(dtnorm.icevt, 0);
  EXPECT_EQ(s.nincwo(2), 0);
  EXPECT_EQ(s.nevahy(1, 1, 6), 0);
}

TEST_F(EventStatistics, SwitchedOffStatisticsOnlyCountEvents) {
  fill({{17, 1, 0, 0, 0}, {16, 23, 0, 0, 0}});
  dtevt1.nevhkk = 7;
  phist(2000, 0.0);
  EXPECT_EQ(dtnorm.icevt, 1);
  EXPECT_EQ(dtnorm.ievhkk, 7);
  EXPECT_EQ(dtsta2.nincwo(1), 0);
  EXPECT_EQ(dtsta2.nincst(2, 1), 0);
}

TEST_F(EventStatistics, EvaporationProductsAndCascadeGenerations) {
  struct View {
    int ist, idpdg, idbjt, ibary, ichar, gen;
    bool lfrag;
  };
  const View views[] = {{-1, 2212, 1, 1, 1, 0, false},    {-1, 2112, 8, 1, 0, 0, false},
                        {-1, 22, 7, 0, 0, 0, false},      {-1, 80000, 210, 4, 2, 0, false},
                        {-1, 80000, 207, 2, 1, 0, false}, {-1, 80000, 0, 7, 3, 0, true},
                        {-1, 211, 13, 0, 1, 0, false}, // an evaporated pion is not counted
                        {1, 211, 13, 0, 1, 3, false},     {1, 2212, 1, 1, 1, 5, false},
                        {1, 80000, 0, 12, 6, 9, true}}; // a fragment does not carry a generation
  dt_histat(0, 1);
  int n = 0;
  for (const View& v : views) {
    ++n;
    dtevt2.nobam(n) = 2;
    dtevt2.idch(n) = v.gen;
    dtfspa.ist = v.ist;
    dtfspa.idpdg = v.idpdg;
    dtfspa.idbjt = v.idbjt;
    dtfspa.ibary = v.ibary;
    dtfspa.ichar = v.ichar;
    dtfspa.lfrag = v.lfrag;
    dt_histat(n, 2);
  }
  dt_histat(0, 4);
  const Dtsta2& s = dtsta2;
  EXPECT_EQ(s.neva(2, 1), 1);
  EXPECT_EQ(s.neva(2, 2), 1);
  EXPECT_EQ(s.neva(2, 3), 1);
  EXPECT_EQ(s.neva(2, 6), 1);
  EXPECT_EQ(s.neva(2, 4) + s.neva(2, 5) + s.neva(1, 1), 0);
  EXPECT_EQ(s.nevaga(2), 1);
  EXPECT_EQ(s.nevaht(2), 1);
  EXPECT_EQ(s.nevahy(2, 1, 7), 1);
  EXPECT_EQ(s.nevahy(2, 2, 3), 1);
  EXPECT_EQ(s.nincge, 5);
  dt_histat(0, 4); // the generation maximum lives for one event
  EXPECT_EQ(s.nincge, 5);
}

TEST_F(EventStatistics, FinalStateViewTrackClassesAndLightNuclei) {
  const double mp = 0.938;
  dtpart.aam(1) = mp;
  dtflg1.iframe = 2;
  struct Case {
    double ekin;
    bool grey, black;
  };
  const Case cases[] = {
      {0.0259, false, true}, {0.0261, true, false}, {0.3749, true, false}, {0.3751, false, false}};
  for (const Case& c : cases) {
    const double e = mp + c.ekin;
    fill({{1, 1, 0, 0, 0}});
    dtevt1.idhkk(1) = 2212;
    dtevt1.phkk(1, 1) = dtevt1.phkk(2, 1) = 0;
    dtevt1.phkk(3, 1) = std::sqrt(e * e - mp * mp);
    dtevt1.phkk(4, 1) = e;
    bool lfsp = false, lrnl = true;
    dt_swpfsp(1, lfsp, lrnl);
    EXPECT_TRUE(lfsp);
    EXPECT_FALSE(lrnl);
    EXPECT_EQ(dtfspa.lgrey, c.grey) << c.ekin;
    EXPECT_EQ(dtfspa.lblack, c.black) << c.ekin;
    EXPECT_DOUBLE_EQ(dtfspa.theta, 0.0); // along the beam
    EXPECT_EQ(dtfspa.eta, 100.0);
  }
  // Light nuclei are identified by charge and neutron number; heavier ones are fragments.
  fill({{1, 0, 4, 2, 0}, {1, 0, 6, 3, 0}});
  dtevt1.idhkk(1) = dtevt1.idhkk(2) = 80000;
  bool lfsp = false, lrnl = false;
  dt_swpfsp(1, lfsp, lrnl);
  EXPECT_EQ(dtfspa.idbjt, 210);
  EXPECT_FALSE(dtfspa.lfrag);
  dt_swpfsp(2, lfsp, lrnl);
  EXPECT_EQ(dtfspa.idbjt, 0);
  EXPECT_TRUE(dtfspa.lfrag);
  dtflg1 = Dtflg1{};
}

TEST_F(EventStatistics, InitialisationStoresTheTotalCrossSection) {
  // A laboratory-frame event of the beam drivers is entered as a fill and returns mode 1.
  int mode = 10;
  dtflg1.iframe = 2; // c.m. frame: no frame set-up for the copied event
  wkt_phist(mode, 0.0);
  dtflg1 = Dtflg1{};
  EXPECT_EQ(mode, 1);
  phist(-1, 42.5);
  EXPECT_DOUBLE_EQ(dtglxs.xstot(1, 1, 1), 42.5);
  EXPECT_EQ(dtnorm.icevt, 0);
}

} // namespace
} // namespace voran
