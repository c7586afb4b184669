#include "lowneutron/xsprnt.hpp"

#include <gtest/gtest.h>

#include "lowneutron/lowneutron_fixture.hpp"
#include "lowneutron/xsread.hpp"
#include "records/lowneu.hpp"

namespace voran {
namespace {

class Xsprnt : public test::LowNeutronTest {
protected:
  // Reads a 5-group library with BRAVO (residual nuclei) and CHARLIE (none) and returns what the
  // printout adds to the listing at print level kprlow.
  // With `missing`, a third requested medium is not in the library.
  std::string print(int kprlow, int npxsec = 6, bool missing = false) {
    lowneu.nmgp = 5;
    lowneu.nmtg = 7;
    test::FixtureLibrary lib = test::library_with(5, 2,
                                                  {{"ALPHA", 13, 27, 296},
                                                   {"BRAVO", 26, -2, 296, 5.0},
                                                   {"CHARLIE", 82, -2, 296, 7.0, false}});
    lib.npxsec = npxsec;
    lib.write("neuxsc.bin");
    request(3, "BRAVO");
    request(4, "CHARLIE");
    if (missing) request(5, "DELTA");
    outer_media();
    xsread(9);
    rt::close_all_units();
    std::remove("fort.11");
    lowneu.kprlow = kprlow;
    xsprnt();
    return listing();
  }
};

TEST_F(Xsprnt, PrintLevelsAddTheirTables) {
  struct Case {
    int kprlow;
    bool shorts, longs, gamma, angles, residual;
  };
  const Case cases[] = {{0, false, false, false, false, false},
                        {1, true, false, false, false, false},
                        {2, false, true, true, false, false},
                        {3, false, true, true, true, false},
                        {4, false, true, true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kprlow);
    const std::string out = print(c.kprlow);
    if (c.kprlow == 0) EXPECT_EQ(out, "");
    EXPECT_EQ(has(out,
                  " GROUP    SIGT    SIGST   PNUP   PNABS  GAMGEN NU*FIS   EDEP    PNEL   PXN    "
                  "PFISS PNGAM PNP   PNA  \n"),
              c.shorts);
    EXPECT_EQ(has(out,
                  "    1 5.500E+00 4.950E+00 0.0001 0.8990 0.0010 0.0020 2.010E-04 0.500 0.201 "
                  "0.301 0.401 0.501 0.601\n"),
              c.shorts);
    EXPECT_EQ(has(out, "   EDEP      DOWNSCATTER MATRIX\n"), c.longs);
    // Row 2 ends in a zero entry, which is not printed.
    EXPECT_EQ(has(out, "    2 6.000E+00 5.400E+00 0.0002 0.8980 0.0020 0.0040 2.020E-04  0.1020  "
                       "0.2020  0.3020\n"),
              c.longs);
    EXPECT_EQ(has(out, "                       ( 0.500 0.202 0.302 0.402 0.502 0.602)"), c.longs);
    EXPECT_EQ(has(out, " Neutron to gamma transfers for media     1\n Neut Group     Gamgen       "
                       "Transfer Probabilities\n"),
              c.gamma);
    EXPECT_EQ(has(out, "         1     1.0000E-03     0.5001  0.2501\n"), c.gamma);
    EXPECT_EQ(has(out, "     Gr to Gr   Prob   Angle    Prob   Angle \n"), c.angles);
    // The upscatter entry of group 1 would lead to group 0 and is left out.
    EXPECT_EQ(has(out, "     1     0"), false);
    EXPECT_EQ(has(out, "     1     1  0.5000 -0.2500  1.0000  0.0000\n"), c.angles);
    // Residual nuclei of BRAVO (low-energy medium 1) only.
    EXPECT_EQ(has(out, "     Residual nuclei informations for medium    1\n"), c.residual);
    EXPECT_FALSE(has(out, "Residual nuclei informations for medium    2"));
    EXPECT_EQ(has(out, " Group:    1   A     Z    Prob \n" + std::string(14, ' ') +
                           "27    13    2.50E-01\n" + std::string(14, ' ') +
                           "28    13    1.00E+00\n" + std::string(15, ' ') +
                           "4     2    1.25E-01\n"),
              c.residual);
    EXPECT_EQ(has(out, " (Residual nuclei informations available)"), c.kprlow > 0);
    blnkcm.zero_words(kFirstWord, addrcm.kblnkl + 2);
    addrcm.kblnkl = kFirstWord;
    lowneu.iclmed = 0;
    std::remove("fort.11");
  }
}

TEST_F(Xsprnt, WarnsWhenTheLibraryHasAnotherNumberOfPartials) {
  const std::string out = print(1, 5);
  EXPECT_TRUE(has(out, "!!! Inconsistent number of partial Xsec  !!!\n"));
  EXPECT_TRUE(has(out, " GROUP    SIGT"));
}

// A requested medium that the library lacks has no data: the printout lists the two media that
// were read, each once, at every print level, and the set-up goes on.
TEST_F(Xsprnt, SkipsARequestedMediumTheLibraryLacks) {
  for (const int kprlow : {1, 4}) {
    SCOPED_TRACE(kprlow);
    std::string out;
    EXPECT_EQ(stop_of([&] { out = print(kprlow, 6, true); }), "");
    for (const char* media : {"    1\n", "    2\n"}) {
      const std::size_t at = out.find(" Cross sections for media " + std::string(media));
      ASSERT_NE(at, std::string::npos) << media;
      EXPECT_EQ(out.find(" Cross sections for media " + std::string(media), at + 1),
                std::string::npos);
    }
    EXPECT_FALSE(has(out, " Cross sections for media     3"));
    EXPECT_EQ(has(out, " GROUP    SIGT"), true);
    blnkcm.zero_words(kFirstWord, addrcm.kblnkl + 2);
    addrcm.kblnkl = kFirstWord;
    lowneu.iclmed = 0;
    std::remove("fort.11");
  }
}

} // namespace
} // namespace voran
