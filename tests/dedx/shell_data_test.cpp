// Oscillator shells of the fluctuation model: K shells of the elements from Z = 3, the outer
// shell that keeps the log-mean energy at I, the choice of the kept K shells, materials without
// shells or fluctuations, the K-edge data behind them and the slot limit.
#include "dedx/shell_data.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "dedx/stopping_support.hpp"
#include "emshower/fluorescence.hpp"
#include "records/enlssf.hpp"
#include "records/fluoxr.hpp"
#include "records/wydswt.hpp"
#include "runtime/stop.hpp"

namespace voran {
namespace {

using test::Saved;

class ShellDataTest : public test::StoppingTest {
protected:
  static constexpr int kCPb = 38, kC = 39, kPb = 40;
  Saved<Fluoxr> s7{fluoxr};
  Saved<Enlssf> s8{enlssf};
  Saved<Wydswt> s9{wydswt};
  void SetUp() override {
    StoppingTest::SetUp();
    fluoxr = Fluoxr{};
    qvzmat.nmat = 40;
    for (int m = 1; m <= qvzmat.nmat; ++m) {
      qvzcmp.plivru(m) = 0;
      dpdxcm.maltmt(m) = 0;
      enlssf.landfl(m) = true;
    }
    enlssf.nkdgfl = 2;
    element(kC, 6, 12.0107, 2.0);
    element(kPb, 82, 207.2, 11.35);
    for (int m : {kH, kO, kC, kPb, kAl})
      qvzmat.aocmbm(m) = qvzmat.rho(m) / qvzmat.amss(m) * 0.60221367;
    // Carbon and lead, one atom each per 1e24 atoms/cm3.
    qvzmat.icomp(kCPb) = 400;
    qvzcmp.icompl(kCPb) = 2;
    qvzcmp.matnum(400) = kC;
    qvzcmp.matnum(401) = kPb;
    qvzcmp.aocmbc(400) = qvzcmp.aocmbc(401) = 0.5;
    for (int m : {kWater, kH, kCPb, kAl}) {
      qvzcmp.plivru(m) = 2e-8;
      dpdxcm.avionp(m) = m == kH ? 19.2 : 80.0;
    }
  }
  static double edge(int z) { return fluoxr.eiedge(fluoxr.nflndx(2, z - 1) + 1) * 1e-3; }
};

TEST_F(ShellDataTest, ShellsOfElementsAndCompounds) {
  hosufl();
  const Qvzcmp& c = qvzcmp;
  // Hydrogen: one shell at its mean ionisation potential.
  ASSERT_EQ(c.jchvru(kH), 1);
  EXPECT_NEAR(c.ehovru(c.jc0vru(kH) + 1), 19.2e-9, 1e-20);
  EXPECT_EQ(c.fosvru(c.jc0vru(kH) + 1), 1.0);
  EXPECT_EQ(c.elivru(c.jc0vru(kH) + 1), -1e30);
  // Water: oxygen's K shell with 2 of the 10 electrons, and the outer shell.
  const int w = c.jc0vru(kWater);
  ASSERT_EQ(c.jchvru(kWater), 2);
  const double fk = 2 * c.aocmbc(301) / (c.aocmbc(300) + 8 * c.aocmbc(301));
  EXPECT_NEAR(fk, 0.2, 1e-5);
  EXPECT_NEAR(c.fosvru(w + 1), fk, 1e-14);
  EXPECT_NEAR(c.ehovru(w + 1), edge(8), 1e-18);
  EXPECT_EQ(c.zhovru(w + 1), 8.0);
  EXPECT_NEAR(c.fosvru(w + 2), 1 - fk, 1e-14);
  EXPECT_EQ(c.zhovru(w + 2), -1.0);
  EXPECT_NEAR(fk * c.elnhfl(w + 1) + (1 - fk) * c.elnhfl(w + 2), std::log(80e-9), 1e-12);
  const double l = 1.6487212707001282 * c.ehovru(w + 1) / 2e-8 + fk * 2 / 3.0;
  EXPECT_NEAR(c.elivru(w + 1), l * l, 1e-9 * l * l);
  // Carbon and lead, both K shells kept; aluminium one. Blocks follow each other.
  EXPECT_EQ(c.jchvru(kCPb), 3);
  EXPECT_EQ(c.jchvru(kAl), 2);
  EXPECT_EQ(c.jc0vru(kH), c.jc0vru(kWater) + 2);
  // A material without a plasma energy gets no block.
  EXPECT_EQ(c.jchvru(kO), 0);
}

TEST_F(ShellDataTest, FewerKShellsFoldIntoTheOuterShell) {
  enlssf.nkdgfl = 1;
  hosufl();
  const Qvzcmp& c = qvzcmp;
  const int b = c.jc0vru(kCPb);
  ASSERT_EQ(c.jchvru(kCPb), 2);
  // Lead's K shell (larger fraction times energy) stays; carbon's joins the outer shell.
  EXPECT_EQ(c.zhovru(b + 1), 82.0);
  const double fpb = 2 * 0.5 / (6 * 0.5 + 82 * 0.5);
  EXPECT_NEAR(c.fosvru(b + 1), fpb, 1e-12);
  EXPECT_NEAR(c.fosvru(b + 2), 1 - fpb, 1e-12);
  // Fluctuations off in a material: a lone shell.
  enlssf.landfl(kAl) = false;
  hosufl();
  EXPECT_EQ(c.jchvru(kAl), 1);
  EXPECT_EQ(c.fosvru(c.jc0vru(kAl) + 1), 1.0);
}

TEST_F(ShellDataTest, AlternatesGetABlockPerReferenceAndSlotsAreLimited) {
  dpdxcm.maltmt(kO) = kAl; // oxygen uses aluminium's data
  hosufl();
  const Qvzcmp& c = qvzcmp;
  ASSERT_EQ(c.jchvru(kO), c.jchvru(kAl));
  EXPECT_GT(c.jc0vru(kAl), c.jc0vru(kO)); // aluminium's own pointers: the last block
  for (int j = 1; j <= c.jchvru(kAl); ++j)
    EXPECT_EQ(c.ehovru(c.jc0vru(kO) + j), c.ehovru(c.jc0vru(kAl) + j));
  // Three compounds of 1200 K-shell components each need more than the 3110 slots.
  enlssf.nkdgfl = 2000;
  for (int i = 1; i <= 1200; ++i) {
    qvzcmp.matnum(i) = kPb;
    qvzcmp.aocmbc(i) = 1e-3;
  }
  for (int m : {kWater, kCPb, kAl}) {
    qvzmat.icomp(m) = 1;
    qvzcmp.icompl(m) = 1200;
  }
  EXPECT_THROW(hosufl(), rt::Stop);
  rt::flush_all_units();
  const std::string out = slurp("fort.11");
  EXPECT_NE(out.find("*** Voran stopped in Hosufl,  increase the ICHMAX parameter ***"),
            std::string::npos)
      << out;
}

} // namespace
} // namespace voran
