#include "input/optical_cards.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "input/checks_support.hpp"
#include "records/opphcm.hpp"

namespace voran {
namespace {

using test::abort_lines;
using test::drain;
using test::run;
using Card = std::array<double, 6>;

// Physical constants the conversions must reproduce: hbar in GeV s, h c in GeV cm, c in cm/s.
constexpr double kHbar = 6.582119569e-25;
constexpr double kHc = 1.23984198e-13;
constexpr double kLight = 2.99792458e10;
double omega_of(double wv) { return 2 * std::numbers::pi * kLight / wv; }

// Start-up optical values of every material, as a run has them before its first card.
class OpticalCards : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    auto& o = opphcm;
    o.lwvopp.fill(true);
    o.wvmnop.fill(2.5e-5);
    o.wvcnop.fill(5.89e-5);
    o.wvmxop.fill(6e-5);
    o.ommnop.fill(3139419278848088.5);
    o.omcnop.fill(3198050199166134.5);
    o.ommxop.fill(7534606269235412.0);
    o.emncer.fill(0);
    o.emxcer.fill(0);
    o.emntrd.fill(0);
    o.emxtrd.fill(0);
    o.escint.fill(-1);
    o.fscint.fill(0);
    o.tscint.fill(0);
    o.ltscnt.fill(false);
    o.lcrnkv.fill(false);
    o.ltrrad.fill(false);
    o.lscntl.fill(false);
    o.lopprp.fill(false);
    o.lopmtl.fill(false);
    for (int m = 1; m <= 710; ++m) {
      o.opphpr(1, m) = 1;
      for (int k = 2; k <= 12; ++k) o.opphpr(k, m) = 0;
    }
    o.nxopbx = 0;
  }
  test::Saved<Opphcm> saved_{opphcm};
};

TEST_F(OpticalCards, CherenkovAndTransitionRadiationWindows) {
  // Energies: omega in rad/s -> hbar omega, wavelength in cm -> h c / lambda.
  struct Case {
    Card what;
    const char* sdum;
    int m;
    bool on;
    double emin, emax; // Cherenkov window after the card
  };
  const double om_lo = 3139419278848088.5, om_hi = 7534606269235412.0;
  const std::vector<Case> cases = {
      {{0, 0, 0, 3, 0, 0}, "CERENKOV", 3, true, kHbar * om_lo, kHbar * om_hi},
      {{2e-9, 5e-9, 0, 3, 0, 0}, "CERENKOV", 3, true, 2e-9, 5e-9},
      {{3e-5, 7e-5, 0, 3, 0, 0}, "CEREN-WV", 3, true, kHc / 7e-5, kHc / 3e-5},
      {{0, 0, 0, 3, 0, 0}, "CEREN-WV", 3, true, kHc / 6e-5, kHc / 2.5e-5},
      {{0, 0, 0, 5, 0, 0}, "CEREN-OM", 5, true, kHbar * 1e15, kHbar * 2e15},
      {{3e15, 0, 0, 5, 0, 0}, "CEREN-OM", 5, true, kHbar * 3e15, kHbar * 2e15},
      {{0, 0, 0, 4, 0, 0}, "CERE-OFF", 4, false, 0, 0},
  };
  for (const Case& c : cases) {
    opphcm.ommnop(5) = 1e15;
    opphcm.ommxop(5) = 2e15;
    opphcm.lcrnkv(4) = true;
    opphcm.emncer(4) = opphcm.emxcer(4) = 1;
    Card w = c.what;
    rdcrtr(w.data(), c.sdum);
    SCOPED_TRACE(testing::Message() << c.sdum << " " << c.what[0] << "," << c.what[1]);
    EXPECT_EQ(opphcm.lcrnkv(c.m), c.on);
    EXPECT_NEAR(opphcm.emncer(c.m), c.emin, 1e-6 * c.emin);
    EXPECT_NEAR(opphcm.emxcer(c.m), c.emax, 1e-6 * c.emax);
    EXPECT_EQ(w[4], c.m); // range defaults written back
    EXPECT_EQ(w[5], 1);
  }
  // The exact conversions of the two Cherenkov edge cases.
  rdcrtr(Card{3e-5, 7e-5, 0, 6, 0, 0}.data(), "CEREN-WV");
  EXPECT_EQ(opphcm.emxcer(6), 1.2398424401186473e-13 / 3e-5);
  EXPECT_EQ(opphcm.emncer(6), 1.2398424401186473e-13 / 7e-5);
  rdcrtr(Card{0, 0, 0, 6, 0, 0}.data(), "CERENKOV");
  EXPECT_NEAR(opphcm.emncer(6), 2.0664040668644147e-9, 1e-14 * 2.0664040668644147e-9);
  EXPECT_NEAR(opphcm.emxcer(6), 4.9593697604745835e-9, 1e-14 * 4.9593697604745835e-9);

  // Transition radiation: each edge only when given; switched off with its window cleared.
  rdcrtr(Card{1e-6, 1e-5, 0, 7, 0, 0}.data(), "TR-RADIA");
  rdcrtr(Card{0, 2e-5, 0, 7, 0, 0}.data(), "TR-RADIA");
  EXPECT_TRUE(opphcm.ltrrad(7));
  EXPECT_EQ(opphcm.emntrd(7), 1e-6);
  EXPECT_EQ(opphcm.emxtrd(7), 2e-5);
  rdcrtr(Card{0, 0, 0, 7, 0, 0}.data(), "TRD-OFF ");
  EXPECT_FALSE(opphcm.ltrrad(7));
  EXPECT_EQ(opphcm.emntrd(7), 0);
  EXPECT_EQ(opphcm.emxtrd(7), 0);
}

TEST_F(OpticalCards, ProductionMaterialRanges) {
  struct Case {
    Card what;
    Card written;
    std::set<int> materials;
  };
  const std::vector<Case> cases = {
      {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 3, 3, 1}, {3}},
      {{0, 0, 0, 6, 2, -2}, {0, 0, 0, 6, 2, -2}, {2, 4, 6}},
      {{0, 0, 0, 5, 3, 1}, {0, 0, 0, 5, 3, 1}, {}},
      {{0, 0, 0, 1, 4, 0}, {0, 0, 0, 1, 4, 1}, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    opphcm.ltrrad.fill(false);
    Card w = c.what;
    rdcrtr(w.data(), "TR-RADIA");
    EXPECT_EQ(w, c.written);
    std::set<int> on;
    for (int m = 1; m <= 710; ++m)
      if (opphcm.ltrrad(m)) on.insert(m);
    EXPECT_EQ(on, c.materials);
  }
  const auto out = run([] { rdcrtr(Card{0, 0, 0, 709, 712, 0}.data(), "TR-RADIA"); });
  EXPECT_TRUE(out.stopped);
  EXPECT_FALSE(opphcm.ltrrad(709));
  EXPECT_EQ(drain(11), "\n *** OPT-PROD card: material 712 lies outside 1..710 ***\n" +
                           abort_lines("RDCRTR", "MATERIAL INDEX OUT OF RANGE"));
}

TEST_F(OpticalCards, ScintillationLines) {
  struct Line {
    double e, f, t;
    bool timed;
  };
  auto line = [](int k) {
    return Line{opphcm.escint(k, 3), opphcm.fscint(k, 3), opphcm.tscint(k, 3), opphcm.ltscnt(k, 3)};
  };
  rdcrtr(Card{1e-9, 0.5, 0, 3, 0, 0}.data(), "SCINTILL");
  rdcrtr(Card{4e-5, -150, 2e-9, 3, 0, 0}.data(), "SCINT-WV");
  rdcrtr(Card{1e15, -5, -1, 3, 0, 0}.data(), "SCINT-OM");
  EXPECT_TRUE(opphcm.lscntl(3));
  EXPECT_EQ(line(1).e, 1e-9);
  EXPECT_EQ(line(1).f, 0.5);
  EXPECT_FALSE(line(1).timed);
  EXPECT_EQ(line(2).e, 1.2398424401186473e-13 / 4e-5);
  EXPECT_EQ(line(2).f, -150);
  EXPECT_EQ(line(2).t, 2e-9);
  EXPECT_TRUE(line(2).timed);
  EXPECT_NEAR(line(3).e, kHbar * 1e15, 1e-6 * kHbar * 1e15);
  EXPECT_EQ(line(3).f, 0); // a yield between -99 and 0 is not taken
  EXPECT_EQ(line(3).t, 0);
  EXPECT_FALSE(line(3).timed);
  EXPECT_EQ(drain(11), "");

  // A fourth line has no room: the message, and nothing changes.
  rdcrtr(Card{7e-9, 0.9, 1e-8, 3, 0, 0}.data(), "SCINTILL");
  EXPECT_EQ(drain(11),
            "\n *** Too many scintillation photons required for medium #      3 ***\n\n");
  EXPECT_EQ(line(1).e, 1e-9);
  EXPECT_EQ(line(3).f, 0);

  // Switched off, the lines are free again.
  rdcrtr(Card{0, 0, 0, 3, 0, 0}.data(), "SCIN-OFF");
  EXPECT_FALSE(opphcm.lscntl(3));
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(line(k).e, 0);
  rdcrtr(Card{7e-9, 0.9, 1e-8, 3, 0, 0}.data(), "SCINTILL");
  EXPECT_EQ(line(1).e, 7e-9);
  EXPECT_EQ(line(1).t, 1e-8);
  EXPECT_TRUE(line(1).timed);
  EXPECT_EQ(line(2).e, 0);
}

TEST_F(OpticalCards, PropertyCoefficientsAndContinuations) {
  Card w{1.5, 0, 0, 5, 0, 0};
  rdoppr(w.data(), "        ");
  EXPECT_EQ(w, (Card{1.5, 0, 0, 5, 5, 1}));
  EXPECT_TRUE(opphcm.lopprp(5));
  EXPECT_FALSE(opphcm.lopmtl(5));
  EXPECT_EQ(opphcm.opphpr(1, 5), 1.5);
  EXPECT_EQ(opphcm.opphpr(2, 5), 0);
  EXPECT_EQ(opphcm.opphpr(3, 5), 0);
  rdoppr(Card{2, 3, 4, 7, 0, 0}.data(), "METAL   ");
  EXPECT_TRUE(opphcm.lopmtl(7));
  rdoppr(Card{2, 3, 4, 8, 0, 0}.data(), "METALLIC");
  EXPECT_TRUE(opphcm.lopprp(8));
  EXPECT_FALSE(opphcm.lopmtl(8));

  struct Case {
    const char* sdum;
    int row; // first coefficient written (0: none)
  };
  const std::vector<Case> cases = {{"&2      ", 7}, {"&       ", 4}, {"&4      ", 0},
                                   {"&12     ", 4}, {"&32     ", 7}, {"&3      ", 10},
                                   {"&5&6    ", 0}, {"2&      ", 7}};
  for (const Case& c : cases) {
    for (int k = 4; k <= 12; ++k) opphcm.opphpr(k, 5) = 0;
    rdoppr(Card{1, 2, 3, 5, 0, 0}.data(), c.sdum);
    std::vector<double> rest, expect(9, 0);
    for (int k = 4; k <= 12; ++k) rest.push_back(opphcm.opphpr(k, 5));
    if (c.row > 0)
      for (int k = 0; k < 3; ++k) expect[c.row - 4 + k] = k + 1;
    EXPECT_EQ(rest, expect) << c.sdum;
    EXPECT_EQ(opphcm.opphpr(1, 5), 1.5) << c.sdum;
  }
  EXPECT_EQ(drain(11), "");

  // A continuation for a material without a first card.
  rdoppr(Card{1, 2, 3, 6, 0, 0}.data(), "&1      ");
  EXPECT_EQ(opphcm.opphpr(4, 6), 0);
  EXPECT_EQ(drain(11), "\n *** Warning: optical property continuation card ***\n"
                       " *** for a material not yet set: ignored         ***\n"
                       " *** Im:    6 ***\n\n");

  // RESET clears the coefficients but not the window.
  opphcm.wvmnop(4) = 3e-5;
  rdoppr(Card{1.3, 0.1, 0.2, 4, 0, 0}.data(), "METAL   ");
  rdoppr(Card{1, 2, 3, 4, 0, 0}.data(), "&       ");
  rdoppr(Card{0, 0, 0, 4, 0, 0}.data(), "RESET   ");
  EXPECT_FALSE(opphcm.lopprp(4));
  EXPECT_FALSE(opphcm.lopmtl(4));
  EXPECT_EQ(opphcm.opphpr(1, 4), 1);
  for (int k = 2; k <= 12; ++k) EXPECT_EQ(opphcm.opphpr(k, 4), 0) << k;
  EXPECT_EQ(opphcm.wvmnop(4), 3e-5);

  const auto out = run([] { rdoppr(Card{1.5, 0, 0, 3, -3, -3}.data(), "        "); });
  EXPECT_TRUE(out.stopped);
  EXPECT_EQ(drain(11), "\n *** OPT-PROP card: material -3 lies outside 1..710 ***\n" +
                           abort_lines("RDOPPR", "MATERIAL INDEX OUT OF RANGE"));
}

TEST_F(OpticalCards, WindowsOfMaterialsAndSensitivity) {
  // Material window: below -1e-30 the default, above 1e-30 the value, otherwise unchanged; the
  // other representation follows.
  opphcm.wvmnop(4) = 3e-5;
  opphcm.wvcnop(4) = 5e-5;
  rdoppr(Card{-1, 0, 7e-5, 4, 0, 0}.data(), "WV-LIMIT");
  EXPECT_TRUE(opphcm.lwvopp(4));
  EXPECT_EQ(opphcm.wvmnop(4), 2.5e-5);
  EXPECT_EQ(opphcm.wvcnop(4), 5e-5);
  EXPECT_EQ(opphcm.wvmxop(4), 7e-5);
  EXPECT_EQ(opphcm.ommxop(4), 188365156730.8853 / 2.5e-5);
  EXPECT_NEAR(opphcm.omcnop(4), omega_of(5e-5), 1e-12 * omega_of(5e-5));
  EXPECT_NEAR(opphcm.ommnop(4), omega_of(7e-5), 1e-12 * omega_of(7e-5));
  EXPECT_EQ(opphcm.wvmnop(3), 2.5e-5); // outside the range

  rdoppr(Card{1e15, 0, -1, 4, 0, 0}.data(), "OM-LIMIT");
  EXPECT_FALSE(opphcm.lwvopp(4));
  EXPECT_EQ(opphcm.ommnop(4), 1e15);
  EXPECT_EQ(opphcm.ommxop(4), 7534606269235412.0);
  EXPECT_NEAR(opphcm.wvmxop(4), omega_of(1e15), 1e-12 * omega_of(1e15));
  EXPECT_NEAR(opphcm.wvmnop(4), 2.5e-5, 1e-12);

  // Sensitivity windows.
  rdoppr(Card{-1, -1, -1, 0, 0, 0}.data(), "OM-SENSI");
  EXPECT_FALSE(opphcm.lwvops);
  EXPECT_EQ(opphcm.ommnsn, 313941927884808.8);
  EXPECT_EQ(opphcm.omcnsn, 3198050199166134.5);
  EXPECT_EQ(opphcm.ommxsn, 75346062692354110.0);
  EXPECT_EQ(opphcm.wvmxsn, 188365156730.8853 / 313941927884808.8);
  EXPECT_NEAR(opphcm.wvmxsn, 6e-4, 1e-15);
  rdoppr(Card{1e-5, 0, -1, 0, 0, 0}.data(), "WV-SENSI");
  EXPECT_TRUE(opphcm.lwvops);
  EXPECT_EQ(opphcm.wvmnsn, 1e-5);
  EXPECT_EQ(opphcm.wvmxsn, 0.0006000000000000001);
  EXPECT_NEAR(opphcm.ommxsn, omega_of(1e-5), 1e-12 * omega_of(1e-5));
  EXPECT_NEAR(opphcm.omcnsn, 3198050199166134.5, 1);
  rdoppr(Card{1, 0.1, 0.2, 0.3, 1.4, 9}.data(), "SENSITIV");
  EXPECT_EQ(opphcm.opsnpr(1), 1);
  EXPECT_EQ(opphcm.opsnpr(4), 0.3);
  EXPECT_EQ(opphcm.opsnmx, 1.4);
}

TEST_F(OpticalCards, SpecialBoundaries) {
  auto pairs = [] {
    std::vector<std::array<int, 2>> v;
    for (int i = 1; i <= opphcm.nxopbx; ++i) v.push_back({opphcm.m1rgbx(i), opphcm.m2rgbx(i)});
    return v;
  };
  using P = std::vector<std::array<int, 2>>;
  rdoppr(Card{1, 3, 0, 1, 4, 7}.data(), "SPEC-BDX");
  EXPECT_EQ(pairs(), (P{{3, -1}, {4, 7}}));
  rdoppr(Card{1, 0, 5, 1, 3, 0}.data(), "SPEC-BDX"); // no first region: not listed
  EXPECT_EQ(pairs(), (P{{3, -1}, {4, 7}, {3, -1}}));
  rdoppr(Card{-1, 3, -4, 0, 9, 9}.data(), "SPEC-BDX"); // every copy removed
  EXPECT_EQ(pairs(), (P{{4, 7}}));
  EXPECT_EQ(opphcm.m1rgbx(2), 0);
  EXPECT_EQ(drain(11), "");

  opphcm.nxopbx = 40;
  rdoppr(Card{1, 12, 13, 0, 0, 0}.data(), "SPEC-BDX");
  EXPECT_EQ(opphcm.nxopbx, 40);
  const std::string bang(62, '!');
  EXPECT_EQ(drain(11), "\n " + bang +
                           "\n !!!! Too  many  special boundaries for  optical  photons !!!!"
                           "\n !!!! the one between region      12 and      13 rejected !!!!\n " +
                           bang + "\n");
}

} // namespace
} // namespace voran
