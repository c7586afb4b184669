// The top of the photon and e+/e- tables of the shower media and the grids that reach it.
#include <gtest/gtest.h>

#include <cmath>

#include "dedx/dpdx.hpp"
#include "emshower/medium_tables.hpp"
#include "records/beamcm.hpp"
#include "records/paprop.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

class ShowerTop : public ::testing::Test {
protected:
  // A beam of particle ij (baryon number a, mass in GeV) of kinetic energy tn per nucleon (GeV),
  // without momentum spread, and the per-nucleon limit of the hadron tables.
  static void beam(int ij, int a, double mass, double tn) {
    paprop.ibarch(ij) = a;
    paprop.am(ij) = mass;
    paprop.am(-6) = 3.72737895;
    const double t = a > 1 ? a * tn : tn;
    beamcm.ijbeam = ij;
    beamcm.pbeam = std::sqrt(t * (t + 2 * mass));
    beamcm.dpbeam = 0;
    beamcm.ldpgss = false;
    beamcm.pbmmax = 0;
    cmpmax();
  }
  // Energy (same units as the grid) of node k.
  static double node(const ShowerGrid& g, int k) { return std::exp((k - g.e0) / g.e1); }
  test::Saved<Beamcm> s1_{beamcm};
  test::Saved<Paprop> s2_{paprop};
};

// A photon or an electron of an ion's interactions can take up to the kinetic energy of the
// whole ion: the shower tables reach it, far beyond the per-nucleon limit of the hadron tables
// for a heavy ion. A beam of single particles keeps that limit exactly.
TEST_F(ShowerTop, IonBeamReachesTheWholeIon) {
  struct Case {
    const char* name;
    int ij, a;
    double mass, tn;
  };
  const Case cases[] = {
      {"proton 100 GeV", 1, 1, 0.93827231, 100.0},
      {"pi+ 10 GeV", 13, 0, 0.13956995, 10.0},
      {"alpha 1 GeV/n", -6, 4, 3.72737895, 1.0},
      {"carbon-12 0.1 GeV/n", -2, 12, 11.1749, 0.1},
      {"gold-197 100 GeV/n", -2, 197, 183.4733, 100.0},
      {"gold-197 1 TeV/n", -2, 197, 183.4733, 1000.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    beam(c.ij, c.a, c.mass, c.tn);
    const double top = shower_top_momentum();
    EXPECT_GE(top, beamcm.pbmmax);
    EXPECT_GE(top, (c.a > 1 ? c.a : 1) * c.tn);
    if (c.a <= 1) { EXPECT_EQ(top, beamcm.pbmmax); }
  }
  // The 100 GeV/n gold beam: the per-nucleon limit (2.4 times the momentum per nucleon, or 1.5
  // times that of an alpha particle of twice the energy per nucleon) is about 367 GeV/c, the
  // whole ion 19.7 TeV.
  beam(-2, 197, 183.4733, 100.0);
  EXPECT_NEAR(beamcm.pbmmax, 367.4, 0.5);
  EXPECT_NEAR(shower_top_momentum(), 1.2 * beamcm.pbeam, 1e-9 * beamcm.pbeam);
}

// The grids of a higher top keep the step and every node of the grid of the per-nucleon limit
// (so that the tables of an energy below it are bit for bit those of that grid) and end at the
// first node at or above the top. The photon grid starts three steps of 2% below the photon cut;
// the e+/e- grid has a node at twice the kinetic-energy cut, the Moller threshold.
TEST_F(ShowerTop, GridsReachTheTopAndKeepTheNodesBelow) {
  struct Case {
    bool photon;
    double low, ref, top; // MeV
  };
  const Case cases[] = {
      {true, 0.1, 367.4e3, 23.9e6},  {true, 0.1, 367.4e3, 367.4e3},  {true, 1e-3, 50.0, 9e4},
      {false, 0.1, 367.4e3, 23.9e6}, {false, 0.1, 367.4e3, 367.4e3}, {false, 1.0, 21.5e3, 5e6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.photon ? "photon " : "e+/e- ") << c.ref << " " << c.top);
    const auto grid = [&c](double top) {
      return c.photon ? photon_grid(c.low, c.ref, top) : electron_grid(c.low, c.ref, top);
    };
    const ShowerGrid g0 = grid(c.ref), g = grid(c.top);
    EXPECT_EQ(g.e1, g0.e1);
    EXPECT_EQ(g.e0, g0.e0);
    EXPECT_GE(g0.n, 300);
    EXPECT_NEAR(node(g0, g0.n), c.ref, 1e-11 * c.ref);
    EXPECT_GE(node(g, g.n), c.top * (1 - 1e-12));
    if (c.top > c.ref) {
      EXPECT_LT(node(g, g.n - 1), c.top);
    } else {
      EXPECT_EQ(g.n, g0.n);
    }
    // A lookup at the top lands inside the grid (the stop of the cross-section lookup).
    EXPECT_LE(static_cast<int>(g.e1 * std::log(c.top) + g.e0), g.n);
    const double ratio = std::exp(1 / g.e1);
    if (c.photon) {
      EXPECT_GT(ratio, 1.0);
      EXPECT_LE(ratio, 1.02 * (1 + 1e-3));
      EXPECT_NEAR(node(g, 0), c.low / 1.061208, 1e-12 * c.low);
    } else {
      EXPECT_LE(ratio, 1.03 * (1 + 1e-2));
      const double h = g.e1 * std::log(2 * c.low) + g.e0;
      EXPECT_NEAR(h, std::round(h), 1e-8);
      EXPECT_LT(node(g, 0), 0.92 * c.low);
    }
  }
}

} // namespace
} // namespace voran
