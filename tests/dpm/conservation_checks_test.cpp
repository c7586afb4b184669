// Running conservation sums of the event record: tolerances of the four-momentum check, the
// charge and baryon-number check, the two-to-two and the record-wide balances, and messages.
#include <gtest/gtest.h>

#include "dpm/event_record.hpp"
#include "dpm_support.hpp"
#include "photohadron/photohadron.hpp"
#include "records/dtevt.hpp"
#include "records/dtflg1.hpp"

namespace voran {
namespace {

class DpmConservation : public ::testing::Test {
protected:
  void SetUp() override {
    test::reset_dpm_setup();
    wkt_pardat(); // charges and baryon numbers come from the photon/hadron generator's table
    dtflg1 = Dtflg1();
    dtevno = Dtevno();
    dtevno.nevent = 2;
    dt_evtini();
  }
  void TearDown() override { dtflg1 = Dtflg1(); }
  // Starts with (1, 0, 0, 1), takes back (1, 0, 0, 1 + de) and checks with imode.
  static int energy_balance(double de, int imode, double tol = 0.0) {
    int irej = 0;
    dt_evtemc(1.0, 0.0, 0.0, 1.0, 1, 1, irej);
    dt_evtemc(-1.0, 0.0, 0.0, -1.0 - de, 2, 1, irej);
    dt_evtemc(0.0, 0.0, 0.0, tol, imode, 1, irej);
    return irej;
  }
};

TEST_F(DpmConservation, FourMomentumToleranceByModeAndFragmentation) {
  struct Case {
    int ifrag, imode;
    double de, tol;
    int irej;
  };
  const Case cases[] = {
      {1, 3, 0.0, 0, 0},    {1, 3, 5e-5, 0, 1},     {2, 3, 5e-5, 0, 0},   // string package: 1e-4
      {2, -3, 2e-4, 0, 1},  {1, 4, 0.009, 0, 0},    {1, 4, 0.011, 0, 1},  //
      {1, 5, 0.09, 0, 0},   {1, 5, 0.11, 0, 1},     {1, -1, 0.4, 0.5, 0}, //
      {1, -1, 0.6, 0.5, 1}, {2, -1, 5e-5, 1e-8, 0}, // a given tolerance is raised too
  };
  for (const Case& c : cases) {
    dtflg1.ifrag(1) = c.ifrag;
    EXPECT_EQ(energy_balance(c.de, c.imode, c.tol), c.irej)
        << c.ifrag << " " << c.imode << " " << c.de;
  }
}

TEST_F(DpmConservation, ACheckZeroesTheSumsWhetherItPassesOrNot) {
  dtflg1.ifrag(1) = 1;
  EXPECT_EQ(energy_balance(1.0, 3), 1);
  int irej = 0;
  dt_evtemc(0.0, 0.0, 0.0, 0.0, 3, 2, irej); // nothing added since the failed check
  EXPECT_EQ(irej, 0);
}

TEST_F(DpmConservation, FailureMessageNeedsTheOutputLevel) {
  dtflg1.ifrag(1) = 1;
  dtevt1.nevhkk = 17;
  auto quiet = test::dpm_printed([] { energy_balance(0.5, 3); });
  EXPECT_TRUE(quiet.empty());
  dtflg1.ioulev(2) = 1;
  auto lines = test::dpm_printed([] { energy_balance(0.5, 3); });
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], " EVTEMC: energy-momentum cons. failure at pos.    1  event        17 ! ");
  EXPECT_EQ(lines[1], "  0.00      0.00      0.00    -0.500    ");
}

TEST_F(DpmConservation, ChargeAndBaryonNumber) {
  struct Case {
    int in, out, irej;
  };
  const Case cases[] = {
      {2212, 2212, 0}, {2212, 2112, 1}, {2212, 211, 1}, {-211, 311, 1}, {3122, 2112, 0}};
  for (const Case& c : cases) {
    int irej = 0;
    dt_evtchg(0, 1, 4, irej);
    dt_evtchg(c.in, 2, 4, irej);
    dt_evtchg(c.out, -2, 4, irej);
    dt_evtchg(0, 3, 4, irej);
    EXPECT_EQ(irej, c.irej) << c.in << " -> " << c.out;
  }
  // p -> n: ICH = 1, IBAR = 0 in the message.
  dtevt1.nevhkk = 3;
  auto lines = test::dpm_printed([] {
    int irej = 0;
    dt_evtchg(0, 1, 4, irej);
    dt_evtchg(2212, 2, 4, irej);
    dt_evtchg(2112, -2, 4, irej);
    dt_evtchg(0, 3, 4, irej);
  });
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0],
            " EVTCHG: charge/baryo.-cons. failure at pos.   4! ICH/IBAR=   1  0 event        3");
}

TEST_F(DpmConservation, FlavourSumsOfPartonsAndHadrons) {
  struct Case {
    int id, id1, mode, adds;
  };
  // Signed quark codes in the PDG numbering: u 2, dbar -1, a ud diquark 2 + 1, a proton
  // 2 + 2 + 1, a pi+ u dbar 2 - 1, a K+ u sbar 2 - 3, a D0 c ubar 4 - 2, an antiproton -5.
  const Case cases[] = {{2, 1, 2, 2},      {-1, 1, 2, -1},  {2101, 1, 2, 3}, {2212, 1, 2, 5},
                        {211, 1, 2, 1},    {321, 1, 2, -1}, {421, 1, 2, 2},  {-2212, 1, 2, -5},
                        {2212, 1, -2, -5}, {1, 2, 2, 5},    {13, 2, 2, 1},   {2212, 3, 2, 5},
                        {-211, 3, 2, -1},  {2212, 7, 2, 0}, {0, 1, 2, 0}};
  for (const Case& c : cases) {
    int irej = 0;
    dt_evtflc(0, 1, 1, 1, irej);
    dt_evtflc(c.id, c.id1, c.mode, 1, irej);
    // Take back the expected sum as u quarks (2) and d quarks (1) coded as partons.
    int left = c.adds;
    while (left >= 2) dt_evtflc(2, 1, -2, 1, irej), left -= 2;
    while (left <= -2) dt_evtflc(-2, 1, -2, 1, irej), left += 2;
    if (left != 0) dt_evtflc(left, 1, -2, 1, irej);
    dt_evtflc(0, 1, 3, 1, irej);
    EXPECT_EQ(irej, 0) << c.id << " coded " << c.id1;
  }
  auto lines = test::dpm_printed([] {
    int irej = 0;
    dt_evtflc(2212, 1, 1, 6, irej);
    dt_evtflc(0, 1, 3, 6, irej);
    EXPECT_EQ(irej, 1);
  });
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], " EVTFLC: flavor-conservation failure at pos.   6 !  IFL =   5");
}

TEST_F(DpmConservation, TwoToTwoBalance) {
  const double pp1[4] = {0.3, 0.0, 10.0, 10.05}, pp2[4] = {-0.3, 0.1, -10.0, 10.2};
  double pt1[4] = {0.5, -0.2, 3.0, 4.0}, pt2[4];
  for (int k = 0; k < 4; ++k) pt2[k] = pp1[k] + pp2[k] - pt1[k];
  int irej = 0;
  // The incoming pair with one sign, the outgoing pair with the other.
  const double zero[4] = {0, 0, 0, 0};
  dt_emc1(pp1, pp2, zero, zero, 1, 5, irej);
  dt_emc1(pt1, pt2, zero, zero, -2, 5, irej);
  dt_emc1(zero, zero, zero, zero, 3, 5, irej);
  EXPECT_EQ(irej, 0);
  pt1[3] += 1e-3;
  dt_emc1(pp1, pp2, zero, zero, 1, 5, irej);
  dt_emc1(pt1, pt2, zero, zero, -2, 5, irej);
  dt_emc1(zero, zero, zero, zero, 3, 5, irej);
  EXPECT_EQ(irej, 1);
}

TEST_F(DpmConservation, UnsupportedTwoToTwoModes) {
  const double z[4] = {0, 0, 0, 0};
  int irej = 0;
  // Mode 0 is reported at every print level, larger modes only above print level 4.
  auto lines = test::dpm_printed([&] {
    dtqvza.lpri = 0;
    dt_emc1(z, z, z, z, 0, 1, irej);
    dt_emc1(z, z, z, z, 4, 1, irej);
    dtqvza.lpri = 5;
    dt_emc1(z, z, z, z, -7, 1, irej);
  });
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], " EMC1: not supported MODE      0");
  EXPECT_EQ(lines[1], " EMC1: not supported MODE     -7");
  EXPECT_EQ(irej, 0);
}

TEST_F(DpmConservation, RecordClassesBalanceByStatus) {
  // Two nucleons in the c.m. frame (9, 10) turn into a proton, a neutron and a pi+ pi- pair.
  dt_evtput(9, 2212, 0, 0, 0.0, 0.0, 5.0, 5.09, 0, 0, 0);
  dt_evtput(10, 2112, 0, 0, 0.0, 0.0, -5.0, 5.09, 0, 0, 0);
  dt_evtput(1, 2212, 0, 0, 0.2, 0.1, 3.0, 3.2, 0, 0, 0);
  dt_evtput(1, 2112, 0, 0, -0.3, 0.0, -2.5, 2.8, 0, 0, 0);
  dt_evtput(1, 211, 0, 0, 0.1, -0.2, 1.0, 2.0, 0, 0, 0);
  dt_evtput(1, -211, 0, 0, 0.0, 0.1, -1.5, 2.18, 0, 0, 0);
  int irej = 0;
  dt_emc2(9, 10, 0, 0, 0, 3, 1, 0, 0, 0, 0, 3, 4, 12, irej);
  EXPECT_EQ(irej, 0);
  dt_emc2(9, 10, 0, 0, 0, 3, 1, 0, 0, 0, 0, 3, 1, 12, irej);
  EXPECT_EQ(irej, 0);
  dt_emc2(9, 10, 0, 0, 0, 3, 1, 0, 0, 0, 0, 3, 5, 12, irej);
  EXPECT_EQ(irej, 0);
  // A K- instead of the pi-: charge and baryon number hold, strangeness does not.
  dtevt1.idhkk(6) = -321;
  dt_emc2(9, 10, 0, 0, 0, 3, 1, 0, 0, 0, 0, 3, 4, 12, irej);
  EXPECT_EQ(irej, 0);
  dt_emc2(9, 10, 0, 0, 0, 3, 1, 0, 0, 0, 0, 3, 2, 12, irej);
  EXPECT_EQ(irej, 1);
  dt_emc2(9, 10, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 2, 12, irej); // the same in PDG coding
  EXPECT_EQ(irej, 1);
  dtevt1.idhkk(6) = -211;
  dt_emc2(9, 10, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 3, 12, irej);
  EXPECT_EQ(irej, 0);
  // Within the 0.1 GeV of the record-wide check, a charge lost is still found.
  dtevt1.phkk(4, 6) += 0.05;
  dtevt1.idhkk(6) = 111;
  dt_emc2(9, 10, 0, 0, 0, 3, 1, 0, 0, 0, 0, 3, 1, 12, irej);
  EXPECT_EQ(irej, 0);
  dt_emc2(9, 10, 0, 0, 0, 3, 1, 0, 0, 0, 0, 3, 4, 12, irej);
  EXPECT_EQ(irej, 1);
  dtevt1.phkk(4, 6) += 0.1;
  dt_emc2(9, 10, 0, 0, 0, 3, 1, 0, 0, 0, 0, 3, 1, 12, irej);
  EXPECT_EQ(irej, 1);
}

} // namespace
} // namespace voran
