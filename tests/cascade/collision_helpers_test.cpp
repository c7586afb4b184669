// The helpers every collision handler shares: the count of available nucleons and its energy
// margin, the exchange potential across the pair, the hole record of one struck nucleon and the
// close of an accepted collision.
#include <gtest/gtest.h>

#include <cmath>

#include "cascade/collision_helpers.hpp"
#include "cascade/configuration_corrections.hpp"
#include "collision_framework_fixture.hpp"
#include "numerics/random.hpp"
#include "records/cmblnc.hpp"

namespace voran::test {
namespace {

using CollisionHelpers = CollisionFramework;

TEST_F(CollisionHelpers, AvailableNucleonsOfASingleNucleon) {
  nucflg.lpnncl(2) = true;
  struct Case {
    int charge, used, protons, neutrons;
  };
  for (const Case c : {Case{1, 1, 0, 0}, Case{0, 8, 0, 0}, Case{1, 8, 1, -1}}) {
    currpt.ichcur = c.charge;
    int np = -5, nn = -5;
    double e = 0.005, a = 1, b = 1, d = 1;
    const int used[] = {c.used};
    EXPECT_EQ(nnucac(np, nn, used, 1, e, a, b, d), c.protons + c.neutrons);
    EXPECT_EQ(np, c.protons);
    EXPECT_EQ(nn, c.neutrons);
    EXPECT_EQ(e, 0);
    EXPECT_EQ(a, 0);
  }
}

TEST_F(CollisionHelpers, EnergyMarginWhenFewNucleonsRemain) {
  // Two of two left used: no nucleon remains, the margin becomes 3r times its value.
  nuclev.nacnuc(1, 2) = 1;
  nuclev.nacnuc(2, 2) = 1;
  const Rm64cm g = rm64cm;
  const double r = flrndm();
  rm64cm = g;
  int np = 0, nn = 0;
  double e = 0.005, a = 0, b = 0, d = 0;
  const int used[] = {1, 8};
  EXPECT_EQ(nnucac(np, nn, used, 2, e, a, b, d), 0);
  EXPECT_NEAR(e, 3 * r * 0.005, 1e-15);
  EXPECT_NEAR(a, r * 0.005, 1e-15);
  EXPECT_EQ(b, -1e30);
  // Plenty left: no margin and no floors.
  nuclev.nacnuc(1, 2) = nuclev.nacnuc(2, 2) = 6;
  e = 0.005;
  EXPECT_EQ(nnucac(np, nn, used, 2, e, a, b, d), 10);
  EXPECT_EQ(e, -1e30);
  EXPECT_EQ(a, -1e30);
}

TEST_F(CollisionHelpers, InvalidCodeStops) {
  std::string err;
  const int used[] = {1, 5};
  int np = 0, nn = 0;
  double e = 0, a = 0, b = 0, d = 0;
  EXPECT_NE(stop_status([&] { nnucac(np, nn, used, 2, e, a, b, d); }, err), 0);
  EXPECT_NE(err.find("INVALID KNCUSD"), std::string::npos) << err;
}

TEST_F(CollisionHelpers, ExchangePotentialForms) {
  const double pi = 0.30, ti = 0.02, v = 0.01, vm = 0.004;
  // Gaussian form: full at the target energy less the crossing term, 0 past the mean.
  const double s = std::max(0.16 / 5, 0.03), x = (ti - 0.16) / (pi - ti);
  EXPECT_NEAR(vexfnn(false, 0, ti, pi, ti, v, vm), v - 0.5 * vm * (std::sin(M_PI * x) + 1), 1e-15);
  const double e = 0.2, xe = (e - 0.16) / (pi - ti);
  EXPECT_NEAR(vexfnn(false, 0, e, pi, ti, v, vm),
              v * std::exp(-(e - ti) * (e - ti) / (2 * s * s)) -
                  0.5 * vm * (std::sin(M_PI * xe) + 1),
              1e-15);
  EXPECT_EQ(vexfnn(false, 0, pi, pi, ti, v, vm), 0.0);
  EXPECT_EQ(vexfnn(false, 0, -0.2, pi, ti, v, vm), v);
  // Linear form between the two energies, and the step of any other form.
  EXPECT_NEAR(vexfnn(false, 1, 0.5 * (pi + ti), pi, ti, v, vm), 0.5 * v, 1e-15);
  EXPECT_EQ(vexfnn(true, 7, 0.1, pi, ti, v, vm), v);
  EXPECT_EQ(vexfnn(false, 7, 0.1, pi, ti, v, vm), 0.0);
  // Equal pair energies: a step at their mean, no division.
  EXPECT_EQ(vexfnn(false, 0, 0.3, 0.1, 0.1, v, vm), 0.0);
  EXPECT_EQ(vexfnn(false, 0, 0.0, 0.1, 0.1, v, vm), v);
  EXPECT_EQ(vexfnn(true, 1, 0.0, 0.1, 0.1, v, vm), v);
}

TEST_F(CollisionHelpers, AcceptedCollisionRecordsItsHoleAndCloses) {
  int icycl = 4, nhole = 1, npro0 = 3, nneu0 = 5;
  bool lbimpc = true, ltrnxt = false;
  nucflg.lftcur = false;
  record_single_hole(0, lbimpc, icycl, nhole, 1008);
  const Nucgii& h = nucgii;
  EXPECT_EQ(h.nuscin(2), 2);
  EXPECT_EQ(h.ncexpi(1, 2, 2), 8);
  EXPECT_EQ(h.isexin(1, 2, 2), 3);
  EXPECT_EQ(h.zexpin(1, 2, 2), 1.5);
  EXPECT_EQ(h.agexin(2, 2), 2.5);
  EXPECT_EQ(h.isctyp(2, 2), 1008);
  EXPECT_EQ(h.nhlexp(2), 2);
  EXPECT_EQ(h.holexp(2, 2), 0.008);
  EXPECT_DOUBLE_EQ(h.ekfexp(2), 0.5 * (0.032 + 0.03));
  EXPECT_EQ(icycl, 5);
  EXPECT_EQ(nhole, 2);
  finish_collision(icycl, nhole, 4, 2, npro0, nneu0, lbimpc, ltrnxt, 4, 0, 0, 0, 0, nullptr);
  EXPECT_EQ(npro0, 4);
  EXPECT_EQ(nneu0, 5); // never decreases
  EXPECT_FALSE(lbimpc);
  EXPECT_FALSE(ltrnxt);
}

TEST_F(CollisionHelpers, HeldCollisionAsksForTheNextPoint) {
  int icycl = 4, nhole = 1, npro0 = 0, nneu0 = 0;
  bool lbimpc = true, ltrnxt = false;
  const double taucms[5] = {-1, -1, 0.5, -1, 0.2};
  svcnfg(icycl, nhole);
  nucgii.inindx = 1;
  fill_entry(append_cascade_entry("TEST"), 1, 1.1, 3.0);
  fill_entry(append_cascade_entry("TEST"), 8, 1.1, 3.0);
  record_single_hole(0, lbimpc, icycl, nhole, 1008);
  nucge3.isfcol = 9;
  finish_collision(icycl, nhole, 0, 0, npro0, nneu0, lbimpc, ltrnxt, 4, 0, 0, 0, 0, taucms);
  EXPECT_TRUE(ltrnxt);
  EXPECT_TRUE(lbimpc);
  EXPECT_EQ(nucge3.isfcol, 4);
  EXPECT_EQ(parnuc.npnuc, 3);
}

TEST_F(CollisionHelpers, FullListStops) {
  parnuc.npnuc = 500;
  std::string err;
  EXPECT_NE(stop_status([] { append_cascade_entry("NUCNUC"); }, err), 0);
  EXPECT_NE(err.find("PARNUC"), std::string::npos) << err;
}

// The room check of a collision's products: products that fill the list to its last entry fit;
// one more and the event is marked for resampling with a note on the error unit naming the
// handler and the counts, the list left as it was.
TEST_F(CollisionHelpers, ProductsBeyondTheListMarkTheEventForResampling) {
  Saved<Cmblnc> cb{cmblnc};
  constexpr int n = parnucdim::mxnuc;
  struct Case {
    int used, products;
    bool full;
  } cases[] = {{n - 9, 9, false}, {n - 8, 9, true}, {0, n, false},    {0, n + 1, true},
               {n, 0, false},     {n, 1, true},     {n - 1, 1, false}};
  int notes = 0;
  for (const Case& c : cases) {
    parnuc.npnuc = c.used;
    cmblnc.lresmp = false;
    EXPECT_EQ(cascade_list_full("HDNCIN", c.products), c.full) << c.used << " " << c.products;
    EXPECT_EQ(cmblnc.lresmp, c.full) << c.used << " " << c.products;
    EXPECT_EQ(parnuc.npnuc, c.used);
    notes += c.full;
  }
  rt::close_all_units();
  const std::string err = slurp("fort.15");
  const std::string note =
      " *** HDNCIN : cascade particle list full (PARNUC), the event is resampled ***";
  int found = 0;
  for (auto at = err.find(note); at != std::string::npos; at = err.find(note, at + 1)) ++found;
  EXPECT_EQ(found, notes) << err;
  EXPECT_NE(err.find("resampled *** " + std::to_string(n - 8) + " 9"), std::string::npos) << err;
}

} // namespace
} // namespace voran::test
