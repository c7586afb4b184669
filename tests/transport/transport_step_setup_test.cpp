#include "transport/transport_step_setup.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "input/checks_support.hpp"
#include "optical/optical_properties.hpp"
#include "records/blnkcm.hpp"
#include "records/cmwydl.hpp"
#include "records/global.hpp"
#include "records/mttbjk.hpp"
#include "records/opphcm.hpp"
#include "records/phnccm.hpp"
#include "records/qvzmat.hpp"
#include "records/stepsz.hpp"
#include "records/usplc.hpp"
#include "records/wydswt.hpp"
#include "support/mott_spin.hpp"

namespace voran {
namespace {

// The factor that keeps every stored maximum step just below the value chosen.
constexpr double kBelow = 0.9998519595867885;

class TransportStepSetup : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // Step tables of the regions: minima at double base 1000, maxima at 1100.
    stepsz.ismbgn = 1000;
    stepsz.isxbgn = 1100;
    global.lflgeo = false; // region lattice codes from the external-geometry hook: none
    cmwydl.lmgfon.fill(false);
    qvzmat.nmat = 4;
    wydswt.lwydon = false;
    test::fill_pure_spin_mott();
    for (int m = 1; m <= 4; ++m) {
      usplc.mhsnsc(m) = usplc.mesnsc(m) = -1;
      for (int k = 1; k <= 3; ++k) opphcm.fscint(k, m) = 0;
    }
  }
  void TearDown() override {
    for (long d = 1001; d <= 1200; ++d) blnkcm.dset(d, 0.0);
    TempDirTest::TearDown();
  }
  test::Saved<Stepsz> s1_{stepsz};
  test::Saved<Global> s2_{global};
  test::Saved<Cmwydl> s3_{cmwydl};
  test::Saved<Qvzmat> s4_{qvzmat};
  test::Saved<Wydswt> s5_{wydswt};
  test::Saved<Usplc> s6_{usplc};
  test::Saved<Phnccm> s7_{phnccm};
  test::Saved<Opphcm> s8_{opphcm};
  test::Saved<Mttbjk> s9_{mttbjk};
};

TEST_F(TransportStepSetup, MaximumStepPerRegion) {
  struct Case {
    bool field;
    double smin, smax;
    double chosen; // before the factor
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {false, 0, 0, 100000},    // nothing given: 100,000 cm
      {false, 3e5, 0, 6e5},     // twice the minimum
      {false, -3e5, 0, 100000}, // no absolute value outside fields
      {false, 7, 5, 10.5},      // maximum below the minimum: 1.5 x minimum
      {false, 2, 5, 5},         // a given maximum also ends below its value
      {true, 0, 0, 10},         // field: at least 10 cm
      {true, 3, 0, 10},         {true, 8, 0, 16},   {true, -8, 0, 16},
      {true, nan, 0, 10},       {true, 7, 5, 10.5},
  };
  const int n = static_cast<int>(std::size(cases));
  qvzmat.nregs = n;
  for (int ir = 1; ir <= n; ++ir) {
    const Case& c = cases[ir - 1];
    cmwydl.lmgfon(ir, ir % 2 + 1) = c.field; // prompt or decay column alike
    blnkcm.dset(stepsz.ismbgn + ir, c.smin);
    blnkcm.dset(stepsz.isxbgn + ir, c.smax);
  }
  fuflin();
  for (int ir = 1; ir <= n; ++ir) {
    const Case& c = cases[ir - 1];
    EXPECT_EQ(blnkcm.dget(stepsz.isxbgn + ir), c.chosen * kBelow)
        << "field " << c.field << " min " << c.smin << " max " << c.smax;
    if (!std::isnan(c.smin)) { EXPECT_EQ(blnkcm.dget(stepsz.ismbgn + ir), c.smin); }
  }
  EXPECT_EQ(blnkcm.dget(stepsz.isxbgn + 1), 100000 * 0.9998519595867885);
}

TEST_F(TransportStepSetup, MaterialSettings) {
  qvzmat.nregs = 0;
  usplc.lhsnsc = true;
  usplc.nhsnsc = 3;
  usplc.nesnsc = 4; // reset to 1: no single scattering asked for electrons
  usplc.mhsnsc(4) = 2;
  phnccm.ifphnc(1) = phnccm.ifphnc(3) = 1111;
  phnccm.ifphnc(4) = -5;
  wydswt.lwydph = true;
  fuflin();
  EXPECT_EQ(usplc.mhsnsc(1), 0);
  EXPECT_EQ(usplc.mhsnsc(3), 3);
  EXPECT_EQ(usplc.mhsnsc(4), 2);
  EXPECT_EQ(usplc.nesnsc, 1);
  EXPECT_EQ(usplc.mesnsc(3), 1);
  EXPECT_EQ(phnccm.ifphnc(1), 0);
  // Shower code off: no photonuclear flag survives and the old switch is left alone.
  EXPECT_EQ(phnccm.ifphnc(3), 0);
  EXPECT_TRUE(wydswt.lwydph);

  phnccm.ifphnc(3) = 1111;
  phnccm.ifphnc(4) = -5;
  wydswt.lwydon = true;
  fuflin();
  EXPECT_EQ(phnccm.ifphnc(3), 1111);
  EXPECT_EQ(phnccm.ifphnc(4), 0);
  EXPECT_FALSE(wydswt.lwydph);
}

TEST_F(TransportStepSetup, ScintillationFractionsAboveOneAbort) {
  for (int k = 1; k <= 3; ++k) opphcm.escint(k, 3) = opphcm.escint(k, 4) = 3e-9;
  opphcm.fscint(1, 3) = 0.6;
  opphcm.fscint(2, 3) = 0.3;
  EXPECT_FALSE(test::run([] { stopph(); }).stopped);
  opphcm.fscint(3, 4) = 1.01;
  const auto out = test::run([] { stopph(); });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(out.status, 0);
}

} // namespace
} // namespace voran
