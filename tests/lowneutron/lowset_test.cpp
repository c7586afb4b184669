#include <gtest/gtest.h>

#include <cmath>

#include "lowneutron/lowneutron_fixture.hpp"
#include "lowneutron/lowneutron_setup.hpp"
#include "records/lowneu.hpp"
#include "records/lownpt.hpp"

namespace voran {
namespace {

using test::FixtureLibrary;

constexpr int kH = 3, kN = 7, kO = 8, kWater = 26;

class Lowset : public test::LowNeutronTest {
protected:
  void SetUp() override {
    LowNeutronTest::SetUp();
    // Regions: 1 black hole, 2 vacuum, 3 water (a compound of hydrogen and oxygen).
    qvzmat.nregs = 3;
    qvzmat.medqvz(1, 1) = qvzmat.medqvz(1, 2) = 1;
    qvzmat.medqvz(2, 1) = qvzmat.medqvz(2, 2) = 2;
    qvzmat.medqvz(3, 1) = qvzmat.medqvz(3, 2) = kWater;
    qvzmat.nmat = kWater;
    chqvzm.matnam(kWater) = "WATER";
    qvzmat.icomp(kWater) = 1;
    qvzcmp.icompl(kWater) = 2;
    qvzcmp.matnum(1) = kH;
    qvzcmp.matnum(2) = kO;
    qvzcmp.aocmbc(1) = 0.0668;
    qvzcmp.aocmbc(2) = 0.0334;
    qvzmat.aocmbm(kWater) = 0.1003;
    lib = test::library_with(260, 42,
                             {{"HYDROGEN", 1, -2, 296, 20.0},
                              {"OXYGEN", 8, -2, 296, 4.0},
                              {"NITROGEN", 7, -2, 296, 10.0}});
    lib.write("neuxsc.bin");
  }
  FixtureLibrary lib;
};

TEST_F(Lowset, WaterIsTiedThroughItsConstituents) {
  lowneu.kprlow = 1;
  lowset();
  EXPECT_TRUE(lowneu.lcompn(kWater));
  EXPECT_EQ(lowneu.neumed(kWater), 0);
  ASSERT_GT(lowneu.neumed(kH), 0);
  ASSERT_GT(lowneu.neumed(kO), 0);
  EXPECT_EQ(lowneu.imd2nr(lowneu.neumed(kH)), 1);
  EXPECT_EQ(lowneu.imd2nr(lowneu.neumed(kO)), 2);
  // The black hole and vacuum of regions 1 and 2 got media of their own first; their final ones
  // come after all others.
  EXPECT_EQ(lowneu.iclmed, 4);
  EXPECT_EQ(lowneu.neumed(1), 5);
  EXPECT_EQ(lowneu.neumed(2), 6);
  EXPECT_EQ(lowneu.igrthn, 230);
  EXPECT_EQ(lowneu.ngctff, 261);
  // The constituents' temperature comes from their library data; water takes their mean.
  EXPECT_EQ(lowneu.tmnmln(kWater), 296);
  // id2 reduced modulo 1000 at the end keeps a negative value.
  EXPECT_EQ(lowneu.id2med(lowneu.neumed(kH)), -2);
  const std::string out = listing();
  for (const char* line : {
           "1\n  *** Voran low energy group transport threshold:  261\n"
           "      corresponding to an energy threshold of: 1.00000E-14 GeV\n",
           "  *** Voran to low en. xsec material correspondence: printed atomic densities are "
           "meaningless when used in a compound ***\n\n"
           "   Voran medium     Name     Xsec medium  atomic density          Id. 1        Id. 2"
           "        Id. 3\n"
           "     number                   number     ( at/(cm barn) )\n",
           "         3        HYDROGEN         1         0.0000E+00               1           -2"
           "          296\n",
           "         8        OXYGEN           2         0.0000E+00               8           -2"
           "          296\n",
           " *** Recoil proton production activated for Xsec mat. #    1 ***",
           "   296K: Group #  230, energy ",
           " VORAN material #   26 (WATER   ) : thermal neutron velocities computed for T = "
           " 296.0 K",
           "Cross sections for media     2",
       })
    EXPECT_TRUE(has(out, line)) << line;
}

// Numerical averages over a thermal group of the Maxwellian density x^2 exp(-x^2) in the
// reduced speed x: mean of x (speed) and of x^2 (energy in units of kT).
struct Averages {
  double x, x2, fraction;
};
Averages maxwellian(double a, double b) {
  const int n = 20000; // Simpson's rule, even number of intervals
  const double h = (b - a) / n;
  double s0 = 0, s1 = 0, s2 = 0;
  for (int i = 0; i <= n; ++i) {
    const double x = a + i * h;
    const double w = (i == 0 || i == n) ? 1 : (i % 2 ? 4 : 2);
    const double f = x * x * std::exp(-x * x);
    s0 += w * f;
    s1 += w * f * x;
    s2 += w * f * x * x;
  }
  return {s1 / s0, s2 / s0, s0 * h / 3 / (std::sqrt(M_PI) / 4)};
}

TEST_F(Lowset, ThermalGroupsAreMaxwellianAveragesAt296K) {
  lowset();
  const double v0 = 7.368601001449999e-06, kt = 8.617385e-14 * 296;
  int checked = 0;
  for (int ig = lowneu.igrthn; ig <= 260; ++ig) {
    const int jg = ig - lowneu.igrthn + 1;
    const double ebot = blnkcm.dget(lowneu.idxsec + ig + 1), etop = blnkcm.dget(lowneu.idxsec + ig);
    double xa = std::sqrt(2 * ebot / 0.93956563) / v0;
    const double xb = std::sqrt(2 * etop / 0.93956563) / v0;
    if (ig == 260 && ebot < 8.6173850000000005e-16 * 296) xa = 0;
    const Averages m = maxwellian(xa, xb);
    if (m.fraction < 0.005 / 31) {
      // A negligible share keeps the library's values.
      EXPECT_EQ(lowneu.vllnth(jg, 0), blnkcm.dget(lowneu.isveln + ig));
      EXPECT_EQ(lowneu.enlnth(jg), blnkcm.dget(lowneu.isenav + ig));
      continue;
    }
    ++checked;
    EXPECT_NEAR(lowneu.vllnth(jg, 0), m.x * v0 * 29979245800, 1e-6 * lowneu.vllnth(jg, 0)) << ig;
    EXPECT_NEAR(lowneu.enlnth(jg), m.x2 * kt, 1e-6 * lowneu.enlnth(jg)) << ig;
    // Water at 296 K has the same speeds.
    EXPECT_NEAR(lowneu.vllnth(jg, kWater), lowneu.vllnth(jg, 0), 1e-9 * lowneu.vllnth(jg, 0));
  }
  EXPECT_GE(checked, 10);
}

TEST_F(Lowset, CutOffFallsOnAGroupBoundary) {
  // Group boundaries are read back from the pool of a first set-up.
  lowset();
  const auto edge = [](int ig) { return blnkcm.dget(lowneu.idxsec + ig); };
  const double b10 = edge(10), b11 = edge(11), top = edge(1), bottom = edge(261);
  struct Case {
    double ethr;
    int ngctff;
    double after;
    bool unchanged; // the momentum threshold is left alone
  };
  const Case cases[] = {
      {b10, 10, b10, false},               // on a boundary: the group below it is dropped first
      {0.5 * (b10 + b11), 11, b11, false}, // inside group 10: lowered to its bottom
      {0, 261, bottom, false},             // every group is transported
      {0.5 * bottom, 261, bottom, false},  // below the structure
      {0.03, 1, 0.03, true},               // above the structure: unchanged
      {top, 1, top, false},                // the top boundary itself
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ethr);
    blnkcm.zero_words(kFirstWord, addrcm.kblnkl + 2);
    test::fresh_lowneu();
    addrcm.kblnkl = kFirstWord;
    thrscm.ethrij(8) = c.ethr;
    thrscm.pthrij(8) = -1;
    lowset();
    EXPECT_EQ(lowneu.ngctff, c.ngctff);
    EXPECT_EQ(thrscm.ethrij(8), c.after);
    if (!c.unchanged)
      EXPECT_DOUBLE_EQ(thrscm.pthrij(8), std::sqrt(c.after * (c.after + 1.87913126)));
    else
      EXPECT_EQ(thrscm.pthrij(8), -1);
    rt::close_all_units();
  }
}

TEST_F(Lowset, LibraryTopMustBeTheGroupTreatmentLimit) {
  // A 260-group file topped at 0.0196 GeV against the default upper limit of 0.02 GeV.
  lib.top = 0.0196;
  lib.write("neuxsc.bin");
  EXPECT_NE(stop_of([] { lowset(); }), "");
  EXPECT_TRUE(has(listing(), " Abort called from LOWSET reason IMPROPER N GROUP TREATMENT LIMIT "
                             "Run stopped!"));
}

TEST_F(Lowset, StopsNamingTheMaterial) {
  struct Case {
    const char* what;
    void (*prepare)();
    const char* line;
    const char* cure = nullptr; // the card and field named as well
  };
  const Case cases[] = {
      {"0 K",
       [] {
         lowneu.tmnmln(kH) = 0;
         lowneu.tmnmln(kO) = 0;
       },
       " **** Voran stopped in Lowset: temperature      0.0 K of VORAN material #    3  HYDROGEN "
       "has no thermal speed ****"},
      {"no room for media", [] { lowneu.iclmed = 705; },
       " **** Voran stopped in Lowset: no room for a low energy neutron medium for VORAN "
       "material #    8  OXYGEN   (at most  710 media) ****"},
      {"compound mixture without density",
       [] {
         lowneu.neumed(kWater) = ++lowneu.iclmed;
         chlwnt.titlow(lowneu.iclmed) = "WATER";
       },
       " **** Voran stopped in Lowset: undefined atomic density for the low en. xsec mat. "
       "corresponding to the Voran comp. mat. n.    26 ****",
       " *** LOW-MAT card of WATER: the compound is tied to the library medium WATER as one "
       "mixture, which needs its atom density (atoms per barn cm) in WHAT(6); WHAT(5) > 0 takes "
       "the data of its constituents instead ***"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lowneu.iclmed = 0;
    lowneu.neumed.fill(0);
    lowneu.tmnmln.fill(-1);
    lowneu.lcompn.fill(false);
    c.prepare();
    blnkcm.zero_words(kFirstWord, addrcm.kblnkl + 2);
    addrcm.kblnkl = kFirstWord;
    EXPECT_NE(stop_of([] { lowset(); }), "");
    const std::string text = listing();
    EXPECT_TRUE(has(text, c.line)) << text;
    if (c.cure) EXPECT_TRUE(has(text, c.cure)) << text;
    std::remove("fort.11");
  }
}

TEST_F(Lowset, DecayProductMaterialsAndUnusedRequests) {
  // Region 3 transports its decay products in nitrogen; oxygen and hydrogen were asked for by
  // name for materials that no region uses: only the unshared one is reported.
  qvzmat.medqvz(3, 1) = kH;
  qvzmat.medqvz(3, 2) = kN;
  qvzmat.aocmbm(kH) = 0.05;
  request(kO, "OXYGEN");
  const int shared = request(kH, "HYDROGEN");
  lowneu.neumed(4) = shared; // helium, unused, shares hydrogen's medium
  lowset();
  EXPECT_GT(lowneu.neumed(kN), 0);
  EXPECT_EQ(lowneu.neumed(kO), 0);
  EXPECT_EQ(lowneu.neumed(4), 0);
  EXPECT_EQ(lowneu.neumed(kH), shared);
  EXPECT_DOUBLE_EQ(lowneu.atolow(shared), 0.05);
  const std::string out = listing();
  EXPECT_TRUE(has(out, "*** Low energy xsec requested for  an unused medium  OXYGEN    ***"));
  EXPECT_FALSE(has(out, "unused medium  HELIUM"));
}

TEST_F(Lowset, PartialProbabilitiesAreRenormalisedToTheNonElasticOne) {
  lowset();
  const int m = lowneu.imd2nr(lowneu.neumed(kO));
  for (int ig : {1, 100, 260}) {
    const long base = lowneu.ipxbgn + ((m - 1) * 260L + ig - 1) * 6;
    double sum = 0;
    for (int k = 2; k <= 6; ++k) sum += blnkcm.fget(base + k);
    EXPECT_EQ(blnkcm.fget(base + 1), 0.5f);
    EXPECT_NEAR(sum, 0.5, 1e-6);
    // The shares among the channels stay.
    EXPECT_NEAR(blnkcm.fget(base + 3) / blnkcm.fget(base + 2),
                (0.3 + 0.001 * ig) / (0.2 + 0.001 * ig), 1e-6);
  }
}

TEST_F(Lowset, TemperatureRescalingKeepsScatteringAndScalesAbsorption) {
  // Oxygen alone at twice the temperature of its data, rescaled on the five lowest groups.
  qvzmat.medqvz(3, 1) = qvzmat.medqvz(3, 2) = kO;
  qvzmat.aocmbm(kO) = 0.03;
  lowneu.tmrtln(kO) = 2;
  lowneu.igtmrt(kO) = 5;
  lowneu.kprlow = 1;
  lowset();
  EXPECT_EQ(lowneu.igtmrt(kO), 256);
  const std::string out = listing();
  EXPECT_TRUE(has(out,
                  " Temperature rescaling requested and applied to VORAN material #    8 "
                  "(OXYGEN  ) :\n   Actual temperature  592.0 K, original temperature 296.0 K\n"
                  "   Rescaling applied from group  256\n"));
  EXPECT_FALSE(has(out, "Rescaled Pnabs error"));
  const int jmed = lowneu.neumed(kO);
  for (int kg = 1; kg <= 5; ++kg) {
    const int ig = 255 + kg;
    const long off = lownpt.jxffst(jmed) + ig;
    const double sgtot0 = blnkcm.fget(lownpt.jxstlc(jmed) + off);
    const double pnabs0 = blnkcm.fget(lownpt.jnvctg(jmed) + off);
    const double ab = lowneu.ablnth(kg, kO), st = lowneu.stlnth(kg, kO);
    if (ab == 1 && st == 1) continue; // a group without flux
    // Scattering unchanged, absorption by the ratio of the mean inverse speeds.
    const double scat = sgtot0 * pnabs0;
    const double sgtotn = sgtot0 * st;
    const double pnabs = 1 - ab + ab * pnabs0;
    EXPECT_NEAR(sgtotn * pnabs, scat, 1e-6 * sgtotn);
    EXPECT_GT(st, 0.9);
    EXPECT_LT(st, 1.1);
  }
}

TEST_F(Lowset, NothingWithoutLowEnergyNeutrons) {
  thrscm.llownt = false;
  lowset();
  EXPECT_EQ(lowneu.neumed(kH), 0);
  EXPECT_EQ(lowneu.ngctff, 0);
  EXPECT_EQ(addrcm.kblnkl, kFirstWord);
}

TEST(Nthset, RaisesTheNeutronThresholdToTheGroupLimit) {
  test::Saved<Thrscm> keep{thrscm};
  test::Saved<Paprop> keep2{paprop};
  paprop.am(8) = 0.93956563;
  struct Case {
    double ethr, ennmax, after;
  };
  const Case cases[] = {{1e-14, 0.02, 0.02}, {0.02, 0.02, 0.02}, {0.05, 0.02, 0.05}, {0, 0, 0}};
  for (const Case& c : cases) {
    thrscm.ethrij(8) = c.ethr;
    thrscm.ennmax = c.ennmax;
    nthset();
    EXPECT_EQ(thrscm.ethrij(8), c.after);
    const double p = std::sqrt(c.after * (c.after + 2 * 0.93956563));
    EXPECT_DOUBLE_EQ(thrscm.pthrij(8), p);
    EXPECT_DOUBLE_EQ(thrscm.pthneu, p);
  }
}

} // namespace
} // namespace voran
