// The binning set-up at START and the binning listing: every binning completed, checked, laid
// out in the storage pool and listed with its options.
#include <cmath>
#include <numbers>

#include "scoring/binning_support.hpp"

namespace voran {
namespace {

using test::BinningTest;
using test::drain;

class BinningSetup : public BinningTest {};

TEST_F(BinningSetup, WithoutBinningsReservesNothing) {
  usbset();
  EXPECT_EQ(addrcm.kblnkl, 1000);
  EXPECT_EQ(addrcm.kubbgn, 0);
  EXPECT_EQ(drain(11), "");
}

TEST_F(BinningSetup, LaysTheBinningsOutFromTheNextOddWord) {
  for (long kblnkl : {100L, 101L}) {
    usrbn = Usrbn{};
    usbsav = Usbsav{};
    mesh(201, 2);              // 8 cells, double precision
    mesh(201, 3);              // 27 cells, single precision
    rot({1, 0, 0, 2, 0, 0});   //
    mesh(208, 100);            // 1e6 cells, reduced, double: 2 per mille
    rot({200, 0, 0, 3, 0, 0}); //
    mesh(208, 10);             // 1000 cells, reduced, single: 5 per mille
    rot({501, 0, 0, 4, 0, 0}); //
    addrcm.kblnkl = kblnkl;
    for (long k = 103; k <= 6200; ++k) blnkcm.iset(k, -7);
    usbset();
    EXPECT_EQ(addrcm.kubbgn, 103);
    EXPECT_EQ(blnkcm.iget(103), 4);
    EXPECT_EQ(usrbn.kbusbn(1), 53) << "double word 53 is words 105-106";
    EXPECT_EQ(usrbn.kbusbn(2), 121) << "the next odd word after the 16 words of binning 1";
    EXPECT_EQ(usrbn.kbusbn(3), 75) << "double word 75 is words 149-150";
    EXPECT_EQ(usrbn.narmbn(3), 2002);
    EXPECT_EQ(usrbn.kausbn(3), 4153);
    EXPECT_EQ(usrbn.narmbn(4), 10) << "(1000 / 1000 + 1) x 5 cells";
    EXPECT_EQ(usrbn.kbusbn(4), 6155);
    EXPECT_EQ(usrbn.kausbn(4), 6165);
    EXPECT_EQ(addrcm.kublst, 6175);
    EXPECT_EQ(addrcm.kblnkl, 6175);
    for (int nb = 1; nb <= 4; ++nb) EXPECT_EQ(usrbn.kausbn(nb) == 0, nb <= 2);
    // Every word of the binnings is zero; the free word after the count and what lies beyond
    // the area are untouched.
    EXPECT_EQ(blnkcm.iget(104), -7);
    long nonzero = 0;
    for (long k = 105; k <= 6174; ++k) nonzero += blnkcm.iget(k) != 0;
    EXPECT_EQ(nonzero, 0);
    EXPECT_EQ(blnkcm.iget(6175), -7);
    EXPECT_EQ(drain(11), "\n Starting location in blank common of binning data:     103\n"
                         " Last location in blank common of binning data:        6175\n");
  }
  blnkcm.zero_words(103, 6200);
}

TEST_F(BinningSetup, ReservesTwoThousandthsOfALargeMeshInReducedMemory) {
  // The deck of a 100 x 100 x 100 energy mesh with ROTPRBIN WHAT(1) = 200.
  usr({0, 208, -21, 100, 100, 100}, "Big");
  usr({0, 0, 0, 100, 100, 100}, "&");
  rot({200, 0, 0, 1, 0, 0});
  usbset();
  EXPECT_EQ(usrbn.narmbn(1), 2002);
  EXPECT_EQ(usrbn.nusdbn(1), 0);
  EXPECT_TRUE(usrbn.lntzer(1));
  drain(11);
  usbpro();
  EXPECT_EQ(drain(11),
            "\n\n ******* \"usrbin\" option:\n"
            "\n   Cartesian binning n.   1  \"Big       \" , generalized particle n.  208\n"
            "      X coordinate: from  0.0000E+00 to  1.0000E+02 cm,   100 bins ( 1.0000E+00 cm "
            "wide)\n"
            "      Y coordinate: from  0.0000E+00 to  1.0000E+02 cm,   100 bins ( 1.0000E+00 cm "
            "wide)\n"
            "      Z coordinate: from  0.0000E+00 to  1.0000E+02 cm,   100 bins ( 1.0000E+00 cm "
            "wide)\n"
            "      data will be printed on unit  -21 (unformatted if < 0)\n"
            "      normalized (per unit volume) data will be printed at the end of the run\n"
            "      only non-zero cells will be printed\n"
            "      Reduced memory allocation (  0.20 %)\n");
}

TEST_F(BinningSetup, CompletesCartesianMeshes) {
  usr({0, 201, 0, 5, 6, 7}); // no continuation card
  usr({0, 201, 0, 2, 3, 4});
  usr({1, -2, 8, 10, 0, -3}, "&");
  usrbn.lntzer(2) = true; // zero suppression needs reduced memory in a USRBIN binning
  evt({-0, 201, 0, 1, 1, 1});
  usrbn.lntzer(3) = true;
  usbset();
  EXPECT_EQ(usrbn.nxbin(1), 30);
  EXPECT_EQ(usrbn.nybin(1), 30);
  EXPECT_EQ(usrbn.nzbin(1), 10);
  EXPECT_DOUBLE_EQ(usrbn.dzusbn(1), 0.7);
  EXPECT_EQ(usrbn.nxbin(2), 10);
  EXPECT_EQ(usrbn.nybin(2), 30);
  EXPECT_EQ(usrbn.nzbin(2), 10);
  EXPECT_DOUBLE_EQ(usrbn.dxusbn(2), 0.1);
  EXPECT_DOUBLE_EQ(usrbn.dyusbn(2), 5.0 / 30);
  EXPECT_EQ(usrbn.zlow(2), 4);
  EXPECT_EQ(usrbn.zhigh(2), 8);
  EXPECT_DOUBLE_EQ(usrbn.dzusbn(2), 0.4);
  EXPECT_FALSE(usrbn.lntzer(2));
  EXPECT_TRUE(usrbn.lntzer(3));
  const std::string swapped = "\n\n Usr/eventbin n.    2 has max   4.000     smaller than min   "
                              "8.000    \n for axis:  Z  -> max and min swapped\n";
  EXPECT_EQ(drain(15), swapped);
  EXPECT_EQ(drain(11).substr(0, swapped.size()), swapped);
}

TEST_F(BinningSetup, StopsOnAZeroWidth) {
  usr({0, 201, 0, 0, 6, 7}); // X from 0 to 0
  const test::Outcome o = test::run([] { usbset(); });
  EXPECT_TRUE(o.stopped);
  EXPECT_NE(o.status, 0);
  const std::string lines =
      "\n\n Usr/eventbin n.    1 has max   0.000     smaller than min   0.000    \n"
      " for axis:  X  -> max and min swapped\n"
      "\n\n ******* Voran stopped in Usrbin: \"usr/eventbin\" n.    1 *******\n"
      " ******* with zero width   0.000     for axis  X  ******\n";
  EXPECT_EQ(drain(11), lines);
  EXPECT_EQ(drain(15), lines);
}

TEST_F(BinningSetup, StopsOnSymmetriesItCannotHonour) {
  const std::string inconsistent =
      " ******* Inconsistent X/Y/Z or R limit with the requested symmetry option ******";
  const struct {
    double type, xlow, zlow;
    std::string line, why;
  } cases[] = {
      {3, -1, -1, inconsistent, "USRBIN-SYMMETRY"},
      {17, -1, -1, inconsistent, "USRBIN-SYMMETRY"}, // a cylinder symmetric in Z
      {6, 0, 0, " ******* Combined X/Y/Z symmetries inihibited due to a bug ******",
       "USRBIN-SYMMETRY-NOT-YET-IMPLEMENTED"},
  };
  for (const auto& c : cases) {
    usrbn = Usrbn{};
    usbsav = Usbsav{};
    usr({c.type, 208, 0, 5, 5, 5});
    usr({c.xlow, 0, c.zlow, 0, 0, 0}, "&");
    const test::Outcome o = test::run([] { usbset(); });
    EXPECT_TRUE(o.stopped) << c.type;
    EXPECT_EQ(drain(11),
              "\n\n ******* Voran stopped in Usrbin: \"usr/eventbin\" n.    1 *******\n" + c.line +
                  "\n" + test::abort_lines("USRBIN", c.why));
  }
  // With the symmetric coordinate from 0 the binning is accepted.
  usrbn = Usrbn{};
  usbsav = Usbsav{};
  usr({5, 208, 0, 5, 5, 5});
  usr({-1, -1, 0, 0, 0, 0}, "&");
  usbset();
  EXPECT_EQ(usrbn.nzbin(1), 10);
}

TEST_F(BinningSetup, CompletesCylindricalMeshes) {
  usr({1, 201, 0, 5, 2, 10}, "CYL");
  usr({0, 3, -10, 0, 0, 0}, "&");
  usr({11, 208, 0, 4, 0, 2}, "PHI");
  usr({0, 0, 0, 8, 6, 4}, "&");
  usbset();
  EXPECT_EQ(usrbn.nxbin(1), 50);
  EXPECT_EQ(usrbn.nybin(1), 1);
  EXPECT_EQ(usrbn.nzbin(1), 50);
  EXPECT_DOUBLE_EQ(usrbn.dxusbn(1), 0.1);
  EXPECT_DOUBLE_EQ(usrbn.dzusbn(1), 0.4);
  EXPECT_EQ(usrbn.xaxusb(1), 3);
  EXPECT_EQ(usrbn.yaxusb(1), 2);
  EXPECT_EQ(usrbn.ylow(1), -std::numbers::pi);
  EXPECT_EQ(usrbn.yhigh(1), std::numbers::pi);
  EXPECT_EQ(usrbn.dyusbn(1), 2 * std::numbers::pi);
  EXPECT_DOUBLE_EQ(usrbn.dyusbn(2), std::numbers::pi / 3);
  drain(11);
  usbpro();
  const std::string listing = drain(11);
  EXPECT_NE(listing.find(
                "\n   R - Z     binning n.   1  \"CYL       \" , generalized particle n.  201\n"
                "      R coordinate: from  0.0000E+00 to  5.0000E+00 cm,    50 bins ( 1.0000E-01 "
                "cm wide)\n"
                "      Z coordinate: from -1.0000E+01 to  1.0000E+01 cm,    50 bins ( 4.0000E-01 "
                "cm wide)\n"
                "      axis coordinates: X = 3.0000E+00, Y =  2.0000E+00 cm\n"
                "      data will be printed on unit   11 (unformatted if < 0)\n"
                "      Binning axis set at X= 3.0000E+00, Y= 2.0000E+00 cm\n"
                "      normalized (per unit volume) data will be printed at the end of the run\n"),
            std::string::npos)
      << listing;
  EXPECT_NE(listing.find(
                "\n   R-Phi-Z   binning n.   2  \"PHI       \" , generalized particle n.  208\n"
                "      R coordinate: from  0.0000E+00 to  4.0000E+00  cm,     8 bins ( 5.0000E-01 "
                "cm  wide)\n"
                "      P coordinate: from -3.1416E+00 to  3.1416E+00 rad,     6 bins ( 1.0472E+00 "
                "rad wide)\n"
                "      Z coordinate: from  0.0000E+00 to  2.0000E+00  cm,     4 bins ( 5.0000E-01 "
                "cm  wide)\n"
                "      axis coordinates: X = 0.0000E+00, Y =  0.0000E+00 cm\n"
                "      data will be printed on unit   11 (unformatted if < 0)\n"
                "      accurate deposition along the tracks requested\n"
                "      normalized (per unit volume) data will be printed at the end of the run\n"),
            std::string::npos)
      << listing;
}

TEST_F(BinningSetup, CountsRegionSets) {
  usr({2, 208, 0, 10, 25, 0}, "REG");
  usr({1, 20, 0, 1, 0, 0}, "&");
  usr({2, 208, 0, 5, 0, 0});
  usr({10, 0, 0, -1, 0, 0}, "&");
  usr({8, 208, 0, 7, 4, 2}, "RLU");
  usr({3, 1, 0, 2, 0, 4}, "&");
  rot({0, 3, 0, 1, 3, 1});
  usbset();
  EXPECT_EQ(usrbn.nxbin(1), 10);
  EXPECT_EQ(usrbn.nybin(1), 1);
  EXPECT_EQ(usrbn.nzbin(1), 1);
  EXPECT_EQ(usrbn.zlow(1), 0);
  EXPECT_EQ(usrbn.nxbin(2), 6) << "regions 10 down to 5";
  EXPECT_EQ(usrbn.nxbin(3), 3);
  EXPECT_EQ(usrbn.nybin(3), 4);
  EXPECT_EQ(usrbn.nzbin(3), 4);
  EXPECT_EQ(usrbn.dxusbn(3), 2);
  EXPECT_EQ(usrbn.dzusbn(3), 0.5);
  for (int nb = 1; nb <= 3; ++nb) EXPECT_EQ(usrbn.krtnbn(nb), 0) << nb;
  drain(11);
  usbpro();
  const std::string listing = drain(11);
  EXPECT_NE(listing.find("\n   Region    binning n.   1  \"REG       \" , generalized particle "
                         "n.  208\n"
                         "         10 bins corresponding to the region sets:\n"
                         "      from region     1 to region    10 in step of     1 regions, or\n"
                         "      from region    20 to region    25 in step of     1 regions, or\n"
                         "      from region     0 to region     0 in step of     1 regions\n"
                         "      data will be printed on unit   11 (unformatted if < 0)\n"),
            std::string::npos)
      << listing;
  EXPECT_NE(listing.find("\n   Reg/Lat/U binning n.   3  \"RLU       \" , generalized particle "
                         "n.  208\n"
                         "          3 bins corresponding to the region-related set:\n"
                         "      from region     3 to region     7 in step of     2 regions, and\n"
                         "          4 bins corresponding to the lattice-related set:\n"
                         "      from lattice    1 to lattice    4 in step of     1 lattices, and\n"
                         "      U coordinate: from  0.0000E+00 to  2.0000E+00 ux,     4 bins ( "
                         "5.0000E-01 ux wide)\n"
                         "      data will be printed on unit   11 (unformatted if < 0)\n"),
            std::string::npos)
      << listing;
}

TEST_F(BinningSetup, SettlesConversionSetsBirksAndMomentumBinnings) {
  usr({10, 240, 0, 1, 1, 1});
  usr({0, 228, 0, 1, 1, 1});
  usr({10, 201, 0, 1, 1, 1});
  usr({0, 242, 0, 1, 1, 1});
  usrch.dequsb(2) = "EAP74";
  tcq({0, 0.01, 1e-6, 1, 3, 1});
  mesh(231, 2);
  rot({100, 0, 0, 5, 0, 0});
  usbset();
  EXPECT_EQ(usrch.dequsb(1), "AMB74");
  EXPECT_EQ(usrch.dequsb(2), "");
  EXPECT_EQ(usrbn.bkusbn(1), 0);
  EXPECT_DOUBLE_EQ(usrbn.bkusbn(2), 10);
  EXPECT_DOUBLE_EQ(usrbn.b2usbn(2), 1);
  EXPECT_EQ(usrbn.bkusbn(3), 0);
  EXPECT_TRUE(flgsco.lntchr);
  EXPECT_FALSE(usrbn.lrmabn(5));
  EXPECT_FALSE(usrbn.lntzer(5));
  const std::string err = drain(15);
  const auto reduced = err.find(" Reduced memory not yet implemented ");
  const auto zero = err.find(" Zero-skip not yet implemented ");
  ASSERT_NE(reduced, std::string::npos) << err;
  ASSERT_NE(zero, std::string::npos) << err;
  EXPECT_LT(reduced, zero);
  EXPECT_NE(err.find(" for momentum transfer binnings ", reduced), std::string::npos);
  EXPECT_NE(err.find("\n " + std::string(36, '!') + "\n"), std::string::npos);
  const std::string out = drain(11);
  EXPECT_NE(out.find(" Zero-skip  not yet implemented"), std::string::npos) << out;
}

TEST_F(BinningSetup, StopsWhenThePoolIsTooSmall) {
  // Words 103 and 104, 16 words of binning 1, n^3 words of binning 2 and the closing word; a
  // count too wide for its field of eight is printed in a wider one, never as asterisks.
  struct Case {
    double cells;
    const char* needed;
  };
  for (const Case c : {Case{460, " 97336019 needed"}, Case{1000, " 1000000019 needed"}}) {
    SCOPED_TRACE(c.cells);
    mesh(201, 2);
    usr({0, 201, 0, 1, 1, 1});
    usr({0, 0, 0, c.cells, c.cells, c.cells}, "&");
    rot({1, 0, 0, 2, 0, 0});
    addrcm.kblnkl = 100;
    const test::Outcome o = test::run([] { usbset(); });
    EXPECT_TRUE(o.stopped);
    EXPECT_NE(o.status, 0);
    EXPECT_EQ(drain(11), std::string(" ******* Stopped in usrbin: insufficient space for "
                                     "allocation in blank common *******\n\n ******* 89999898 "
                                     "I*4 memory position available when") +
                             c.needed + " *******\n");
    TearDown();
    SetUp();
  }
}

TEST_F(BinningSetup, ListsNothingWithoutBinnings) {
  usbpro();
  EXPECT_EQ(drain(11), "\n\n ******* \"usrbin\" option:\n\n\n No user binning defined\n");
}

TEST_F(BinningSetup, ListsTheOptionsOfEachBinning) {
  evt({-10, 201, 0, 1, 1, 1}, "EV");
  usrch.dequsb(2) = "EWT74";
  usr({10, 240, 0, 1, 1, 1}, "DOSEQ");
  usrbn.jdusbn(2) = 8;
  usr({3, 211, 0, 1, 1, 1}, "SYM");
  usrbn.jdusbn(3) = 209;
  tcq({1e-7, 0.0126, 0, 3, 0, 0});
  tcq({2.5, 0, 0, 3, 0, 0}, "CALIBRAT");
  rot({1, 2, 0, 3, 0, 0});
  usr({0, 201, 0, 1, 1, 1}, "ION");
  usrbn.jdusbn(4) = -(2 * 100000000 + 12 * 100000 + 6 * 100);
  usr({0, 201, 0, 1, 1, 1}, "ANYION");
  usrbn.jdusbn(5) = -100000000;
  usbset();
  drain(11);
  usbpro();
  const std::string l = drain(11);
  auto block = [&](int nb) {
    const std::string head = "binning n.   " + std::to_string(nb);
    const auto a = l.find(head);
    const auto b = l.find("binning n.   " + std::to_string(nb + 1));
    return a == std::string::npos ? std::string() : l.substr(a, b - a);
  };
  EXPECT_NE(block(1).find("      accurate deposition along the tracks requested\n"
                          "      unnormalized data will be printed event by event\n"
                          "      this is a track-length binning\n"
                          "      only non-zero cells will be printed\n"),
            std::string::npos)
      << block(1);
  EXPECT_NE(
      block(2).find("      Fluence-to-dose-equivalent conversion set:EWT74     \n"
                    "      Secondary selection criterium: generalized particle n.            8 "
                    "(  NEUTRON      )\n"),
      std::string::npos)
      << block(2);
  EXPECT_NE(
      block(3).find("(  PIONS+-      )\n"
                    "      +/- X symmetry requested and implemented\n"
                    "      normalized (per unit volume) data will be printed at the end of "
                    "the run\n"
                    "      Calibration factor:  2.50E+00 a.u./GeV or au cm^2\n"
                    "      Birk law quenching factors:  1.26E+01 g/(GeV cmq), 0.00E+00 [g/(GeV "
                    "cmq)]^2\n"
                    "      Time cut off set at: 1.00E-07 s\n"
                    "      Coordinate transformation #   2 applied to this binning\n"
                    "      Single precision storage requested for this binning\n"),
      std::string::npos)
      << block(3);
  EXPECT_NE(block(4).find("(A: 12 Z: 6 m:2 )\n"), std::string::npos) << block(4);
  EXPECT_NE(block(5).find("(A: *  Z: * m:1 )\n"), std::string::npos) << block(5);
  // A binning without options has the normalisation line only.
  EXPECT_EQ(block(5).find("Calibration"), std::string::npos);
}

} // namespace
} // namespace voran
