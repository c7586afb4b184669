// The geometry step of shower particles on the slab geometry of the transport-loop tests:
// direction repair, when the geometry is asked, and what comes back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "emshower/shower_services.hpp"
#include "input/checks_support.hpp"
#include "records/eleinp.hpp"
#include "records/iounit.hpp"
#include "records/wydstk.hpp"
#include "transport/stepping_support.hpp"

namespace voran {
namespace {

class ShowerGeometry : public test::SteppingTest {
protected:
  void SetUp() override {
    SteppingTest::SetUp();
    wydtrn = Wydtrn{};
    wydaux = Wydaux{};
    test::drain(iounit::lunerr);
  }
  void TearDown() override {
    test::drain(iounit::lunerr);
    wydstk = stack_;
    wydtrn = Wydtrn{};
    SteppingTest::TearDown();
  }
  // An electron at (0, 0, z) in region reg going along (u, v, w), safety dnear.
  static void put(double z, int reg, double u, double v, double w, double dnear) {
    Wydstk& s = wydstk;
    s.npwyd = 1;
    s.ichwyd(1) = -1;
    s.etwyd(1) = 10.511;
    s.pmwyd(1) = std::sqrt(10.0 * 11.022);
    s.xwyd(1) = s.ywyd(1) = 0;
    s.zwyd(1) = z;
    s.uwyd(1) = u;
    s.vwyd(1) = v;
    s.wwyd(1) = w;
    s.dnear(1) = dnear;
    s.irwyd(1) = reg;
    wydtrn.idisc = 0;
    wydtrn.intrck = 0; // a new particle: not on a boundary
    ltclcm.mlattc = 0;
  }
  Wydstk stack_ = wydstk;
};

// |u|^2 = 1 + t: above 1e-12 the two-block report on unit 15 and the repair, above 2e-15 the
// silent repair, below it nothing.
TEST_F(ShowerGeometry, DirectionRepair) {
  struct Case {
    double t;
    bool repaired, reported;
  };
  const Case cases[] = {{2e-12, true, true}, {5e-13, true, false}, {1e-15, false, false}};
  for (const Case& c : cases) {
    const double w = std::sqrt(1 + c.t);
    put(20, kTarget, 0, 0, w, 1e30);
    wydaux.ustep = 1;
    wydgeo();
    const std::string out = test::drain(iounit::lunerr);
    const double n2 = wydstk.wwyd(1) * wydstk.wwyd(1) - 1;
    if (c.repaired) {
      EXPECT_LT(std::fabs(n2), 1e-15) << c.t;
    } else {
      EXPECT_EQ(wydstk.wwyd(1), w) << c.t;
    }
    EXPECT_EQ(out.find(" WYDGEO, NCOUN:") == 0, c.reported) << out;
    EXPECT_EQ(out.find("\n LAGAIN,LSNSCT,LLDA,LSTNEW,LSENSE  F  F  F  F  F\n") != std::string::npos,
              c.reported)
        << out;
  }
}

// ustep equal to the safety asks the geometry (the safety is renewed: 5 cm from the start point
// to the slab face at 40, the caller subtracts the step); just below it does not: the region stays,
// the step is kept and the cell list grows by it. A step beyond the face ends on it, in the next
// slab.
TEST_F(ShowerGeometry, GeometryAskedFromTheSafetyOn) {
  put(35, kTarget, 0, 0, 1, 3);
  wydaux.ustep = 3;
  wydgeo();
  EXPECT_EQ(wydtrn.idisc, 0);
  EXPECT_EQ(wydaux.ustep, 3.0);
  EXPECT_EQ(wydtrn.irnew, kTarget);
  EXPECT_GT(wydstk.dnear(1), 3.0);
  EXPECT_LE(wydstk.dnear(1), 5.0 + 1e-9);
  EXPECT_EQ(wydtrn.zwydld, 35.0);
  EXPECT_EQ(wydtrn.wwydld, 1.0);
  EXPECT_FALSE(wydtrn.lemagn);

  put(35, kTarget, 0, 0, 1, 3);
  mulbou.nulttc = 0;
  mulbou.tslttc(0) = 0;
  wydaux.ustep = std::nextafter(3.0, 0.0);
  wydgeo();
  EXPECT_EQ(wydaux.ustep, std::nextafter(3.0, 0.0));
  EXPECT_EQ(wydtrn.irnew, kTarget);
  EXPECT_EQ(wydstk.dnear(1), 3.0);
  EXPECT_EQ(mulbou.tslttc(0), std::nextafter(3.0, 0.0));
  EXPECT_EQ(wydtrn.intrck, 0);

  put(35, kTarget, 0, 0, 1, 3);
  wydaux.ustep = 8;
  wydgeo();
  EXPECT_NEAR(wydaux.ustep, 5, 1e-9);
  EXPECT_EQ(wydtrn.irnew, kTarget2);
  EXPECT_TRUE(test::drain(iounit::lunerr).empty());
}

// A step into the black hole comes back with the region beyond and idisc = -1; a safety larger
// than the step the search allowed is reported and cleared.
TEST_F(ShowerGeometry, BlackHoleAndContradictedSafety) {
  put(90, kVacuum, 0, 0, 1, 0);
  wydaux.ustep = 50;
  wydgeo();
  EXPECT_NEAR(wydaux.ustep, 10, 1e-9);
  EXPECT_EQ(wydtrn.irnew, kBlack);
  EXPECT_EQ(wydtrn.idisc, -1);

  put(35, kTarget, 0, 0, 1, 20);
  wydaux.ustep = 30; // the boundary at 5 cm lies inside the claimed 20 cm safety
  wydgeo();
  EXPECT_NEAR(wydaux.ustep, 5, 1e-9);
  const std::string out = test::drain(iounit::lunerr);
  EXPECT_NE(out.find("*** Wydgeo:"), std::string::npos) << out;
  EXPECT_NE(out.find("Ustep, Dnear, Nreg, Newreg"), std::string::npos) << out;
  EXPECT_LE(wydstk.dnear(1), 5.0);
}

} // namespace
} // namespace voran
