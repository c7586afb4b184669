#include <gtest/gtest.h>

#include <string>

#include "emshower/shower_setup.hpp"
#include "input/checks_support.hpp"
#include "records/dpdxcm.hpp"
#include "records/global.hpp"
#include "records/iounit.hpp"
#include "records/qvzmat.hpp"
#include "records/wydbcm.hpp"
#include "records/wydmat.hpp"
#include "records/wydrgn.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

class ShowerMedia : public ::testing::Test {
protected:
  void SetUp() override {
    global.lflgeo = false; // lattice query through the user hook: no lattice cells
    test::drain(iounit::lunout);
  }
  // Regions with their prompt and decay materials.
  void regions(std::initializer_list<std::pair<int, int>> mats) {
    qvzmat.nregs = 0;
    for (const auto& [m1, m2] : mats) {
      ++qvzmat.nregs;
      qvzmat.medqvz(qvzmat.nregs, 1) = m1;
      qvzmat.medqvz(qvzmat.nregs, 2) = m2;
      wydrgn.iraylr(qvzmat.nregs) = 0;
    }
  }
  test::Saved<Qvzmat> qvz_{qvzmat};
  test::Saved<Chqvzm> chq_{chqvzm};
  test::Saved<Dpdxcm> dpd_{dpdxcm};
  test::Saved<Global> glo_{global};
  test::Saved<Wydmat> mat_{wydmat};
  test::Saved<Wydmch> mch_{wydmch};
  test::Saved<Wydrgn> rgn_{wydrgn};
  test::Saved<Wydbcm> bcm_{wydbcm};
};

TEST_F(ShowerMedia, VacuumAndBlackHoleOnly) {
  regions({{1, 1}, {2, 2}, {2, 1}});
  wydrgn.iraylr(2) = 1;
  wydmnb();
  EXPECT_EQ(wydmat.nmdwyd, 0);
  for (int ir = 1; ir <= 3; ++ir) {
    EXPECT_EQ(wydrgn.medwyd(ir, 1), 0);
    EXPECT_EQ(wydrgn.medwyd(ir, 2), 0);
  }
  EXPECT_EQ(test::drain(iounit::lunout), "");
}

TEST_F(ShowerMedia, MediaInOrderOfFirstUseWithAlternates) {
  for (int m = 3; m <= 12; ++m) {
    chqvzm.matnam(m) = "MAT" + std::to_string(m);
    dpdxcm.maltmt(m) = 0;
  }
  dpdxcm.maltmt(7) = 9;
  chqvzm.matnam(11) = "MAT5"; // same name and alternate as 5: shares its medium
  chqvzm.matnam(12) = "MAT7"; // same name as 7, no alternate: a medium of its own
  regions({{5, 5}, {5, 2}, {7, 7}, {9, 5}, {11, 12}});
  wydrgn.iraylr(3) = 1;
  wydrgn.iraylr(4) = 2;
  wydrgn.iraylr(5) = 1; // decay column 12 does not decide
  wydmnb();
  EXPECT_EQ(wydmat.nmdwyd, 4);
  const int expect[5][2] = {{1, 1}, {1, 0}, {2, 2}, {3, 1}, {1, 4}};
  for (int ir = 1; ir <= 5; ++ir) {
    EXPECT_EQ(wydrgn.medwyd(ir, 1), expect[ir - 1][0]) << ir;
    EXPECT_EQ(wydrgn.medwyd(ir, 2), expect[ir - 1][1]) << ir;
  }
  EXPECT_EQ(wydmat.metofl(0), 2);
  EXPECT_EQ(wydmat.metofl(2), 7);
  EXPECT_EQ(wydmat.metofl(3), 9);
  EXPECT_EQ(wydmat.malwyd(2), 3);
  EXPECT_EQ(wydmat.malwyd(3), 0);
  EXPECT_EQ(wydmch.cmdwyd(1, 2), "M");
  EXPECT_EQ(wydmch.cmdwyd(4, 2), "7");
  EXPECT_EQ(wydmch.cmdwyd(5, 2), "");
  EXPECT_EQ(wydmat.iraylm(1), 1);
  EXPECT_EQ(wydmat.iraylm(2), 1);
  EXPECT_EQ(wydmat.iraylm(3), 1);
  EXPECT_EQ(wydmat.iraylm(4), 0);
  EXPECT_EQ(test::drain(iounit::lunout), " Rayleigh option requested for medium number    1\n\n"
                                         " Rayleigh option requested for medium number    2\n\n"
                                         " Rayleigh option requested for medium number    3\n\n");
}

TEST_F(ShowerMedia, TooManyMediaStop) {
  qvzmat.nregs = 0;
  for (int m = 3; m <= 705; ++m) {
    chqvzm.matnam(m) = "M" + std::to_string(m);
    dpdxcm.maltmt(m) = 0;
    ++qvzmat.nregs;
    qvzmat.medqvz(qvzmat.nregs, 1) = m;
    qvzmat.medqvz(qvzmat.nregs, 2) = m;
    wydrgn.iraylr(qvzmat.nregs) = 0;
  }
  const test::Outcome o = test::run([] { wydmnb(); });
  EXPECT_TRUE(o.stopped);
  EXPECT_NE(o.status, 0);
  EXPECT_EQ(test::drain(iounit::lunout),
            " Stopped in subroutine Wydmnb because Nmdwyd =   703 is larger than Mxxmde =   702\n"
            " increase the Mxxmde parameter\n");
}

} // namespace
} // namespace voran
