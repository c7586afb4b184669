#include <gtest/gtest.h>

#include <string>

#include "cascade/cascade_bookkeeping.hpp"
#include "cascade/cascade_fixture.hpp"
#include "cascade/cascade_pool.hpp"

namespace voran {
namespace {

class CascadeHelpers : public test::CascadeFixture {};

TEST_F(CascadeHelpers, PauliFactorAtZeroDistance) {
  EXPECT_EQ(fpauco(0.0), 0.5);
  EXPECT_EQ(fpauco(-1e-8), fpauco(1e-8));
  EXPECT_NEAR(fpauco(50.0), 1.0, 1e-3);
}

TEST_F(CascadeHelpers, OptionWordsSplitIntoSignedGroups) {
  incpot.iflgft = -695;
  incpot.nflgft = 12345678;
  incpot.iflgnc = -1;
  dflgft();
  const int a[5] = {5, -7, 0, 0, 0}, b[5] = {-22, -43, 35, 12, 0};
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(incpot.jflgft(k, 1), a[k - 1]) << k;
    EXPECT_EQ(incpot.jflgft(k, 2), b[k - 1]) << k;
  }
  EXPECT_EQ(incpot.jflgnc, 0);
  EXPECT_EQ(incpot.iflgnc, -1);
}

TEST_F(CascadeHelpers, ClassCodeOfTheFirstChannelFlag) {
  nucflg.lelstc = nucflg.linels = true;
  nucge3.kprin = -13;
  EXPECT_EQ(iclssf(0), 1 + 10000000 * 13);
  nucflg.lelstc = nucflg.linels = false;
  std::string err;
  EXPECT_NE(stop_status([] { iclssf(0); }, err), 0);
  EXPECT_NE(err.find("NO CHANNEL SELECTED"), std::string::npos) << err;
}

// A light shell-model nucleus with one density for both kinds: the neutron occupations are
// the proton ones scaled by N/Z.
TEST_F(CascadeHelpers, RestoreOfALightShellModelNucleus) {
  const int ia[] = {7}, iz[] = {3}, ii[] = {4};
  bool lrdhlp = false;
  wstoap(1, ia, iz, ii, false, lrdhlp, true, -15);
  const long k0 = ncsfta.kasftb(4);
  blnkcm.iset(k0 + 32, 0); // one density for protons and neutrons
  blnkcm.iset(k0 + 33, 1); // the shell model
  ncsfta.icriso(2) = 4;
  // Slot 1 holds something else, which the restore of slot 2 leaves alone.
  nucgeo.radtot(1) = 1.25;
  ncsfta.mrsfbn(1) = 17;
  nucgeo.radiu1(1) = 0.5;
  currpt.iptcur = 2;
  currpt.ibcur = 7, currpt.ichcur = 3, currpt.abcur = 7, currpt.zzcur = 3;
  rtwstp(7, 3);
  EXPECT_EQ(ncdnvp.sshlnc(1), 2.0);
  EXPECT_EQ(ncdnvp.pshlnc(1), 1.0);
  EXPECT_NEAR(ncdnvp.sshlnc(2), 8.0 / 3.0, 1e-15);
  EXPECT_NEAR(ncdnvp.pshlnc(2), 4.0 / 3.0, 1e-15);
  const int m = ncsfta.mrsfbn(2);
  EXPECT_EQ(m, blnkcm.iget(k0 + 6));
  EXPECT_EQ(nucgeo.radiu1(2), pool_double(ncsfta.isfrat(2) + m - 5));
  EXPECT_EQ(nucgeo.radtot(1), 1.25);
  EXPECT_EQ(ncsfta.mrsfbn(1), 17);
  EXPECT_EQ(nucgeo.radiu1(1), 0.5);
  // A restore asked for another nucleus than the current one stops.
  for (auto bad : {std::pair{8, 3}, std::pair{7, 4}}) {
    std::string err;
    EXPECT_NE(stop_status([&] { rtwstp(bad.first, bad.second); }, err), 0);
    EXPECT_NE(err.find(" INCONSISTENT INPUT"), std::string::npos) << err;
  }
}

} // namespace
} // namespace voran
