// The stopping-power tabulation at START: the largest beam momentum, the isotope lent to the
// HEAVYION slot, the minimum-ionising values, the particle slots and grids, the stored values
// against the analytic stopping power, alternate materials, compounds sharing the grid of their
// constituents, the pool bookkeeping and the listing.
#include "dedx/dpdx.hpp"
#include "nuclear/deexcitation_services.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "dedx/analytic_stopping.hpp"
#include "dedx/nuclear_stopping.hpp"
#include "dedx/range_tables.hpp"
#include "dedx/stopping_support.hpp"
#include "nuclear/heavy_ions.hpp"
#include "records/beamcm.hpp"
#include "records/blnkcm.hpp"
#include "records/brprhv.hpp"
#include "records/flgsco.hpp"
#include "records/parevt.hpp"
#include "records/thrscm.hpp"
#include "runtime/stop.hpp"
#include "transport/transport_setup.hpp"

namespace voran {
namespace {

class DpdxTest : public test::TablesTest {};

TEST_F(DpdxTest, LargestBeamMomentum) {
  cmpmax();
  EXPECT_NEAR(beamcm.pbmmax, 21.52, 0.005);
  beamcm.pbeam = 0.1;
  cmpmax();
  EXPECT_NEAR(beamcm.pbmmax, 3.71, 0.005);
  // At least 1.5 times the momentum of an alpha of the beam's kinetic energy per nucleon.
  const double ma = paprop.am(-6);
  auto alpha = [&](double t) { return 1.5 * std::sqrt((2 * ma + t) * t); };
  // A Gaussian spread: 4 dpbeam and twice dpbeam more.
  beamcm.pbeam = 100;
  beamcm.dpbeam = 10;
  beamcm.ldpgss = true;
  cmpmax();
  EXPECT_NEAR(beamcm.pbmmax, alpha(std::hypot(160.0, paprop.am(1)) - paprop.am(1)), 1e-9);
  // An ion beam: twice the momentum, per nucleon (a heavy ion of 4 nucleons at rest mass 14
  // GeV would be dominated by its momentum per nucleon).
  beamcm.dpbeam = 0;
  beamcm.ldpgss = false;
  beamcm.pbeam = 120;
  beamcm.ijbeam = -6;
  cmpmax();
  const double pp = 2 * 144.0;
  EXPECT_NEAR(beamcm.pbmmax, std::max(pp / 4, alpha((std::hypot(pp, ma) - ma) / 4)), 1e-9);
}

TEST_F(DpdxTest, IsotopeLentToTheHeavyIonSlot) {
  const Paprop before = paprop;
  const Part pbefore = part;
  stiodp(12, 6, 0, 0);
  EXPECT_EQ(paprop.iparid(-2), 601200);
  EXPECT_EQ(part.iptype(-2), 601200);
  EXPECT_EQ(paprop.ichrge(-2), 6);
  EXPECT_EQ(paprop.ibarch(-2), 12);
  EXPECT_NEAR(paprop.am(-2), amaamn(12 * 0.93149432, 12, 6), 1e-12);
  EXPECT_NEAR(paprop.am(-2), 11.1749, 1e-3);
  EXPECT_EQ(part.am(-2), paprop.am(-2));
  EXPECT_EQ(paprop.jspinp(-2), 0);
  EXPECT_EQ(paprop.iparty(-2), 1);
  EXPECT_TRUE(paprop.lhadro(-2));
  rsiodp();
  for (int ij = -6; ij <= 64; ++ij) {
    EXPECT_EQ(paprop.am(ij), before.am(ij));
    EXPECT_EQ(paprop.ichrge(ij), before.ichrge(ij));
    EXPECT_EQ(paprop.iparid(ij), before.iparid(ij));
    EXPECT_EQ(paprop.jspinp(ij), before.jspinp(ij));
    EXPECT_EQ(paprop.lhadro(ij), before.lhadro(ij));
  }
  EXPECT_EQ(part.am(-2), pbefore.am(-2));
  EXPECT_EQ(part.tau(-2), pbefore.tau(-2));
  rsiodp(); // without a lent isotope: nothing
  EXPECT_EQ(paprop.am(-2), before.am(-2));
  // Spins and parities of the ground states from the nuclear data: 13-C 1/2-, 14-N 1+.
  stiodp(13, 6, 0, 0);
  EXPECT_EQ(paprop.jspinp(-2), 1);
  EXPECT_EQ(paprop.iparty(-2), -1);
  rsiodp();
  stiodp(14, 7, 0, 0);
  EXPECT_EQ(paprop.jspinp(-2), 2);
  EXPECT_EQ(paprop.iparty(-2), 1);
  rsiodp();
}

TEST_F(DpdxTest, TablesOfTheRegionMaterials) {
  dpdx();
  const Dpdxcm& d = dpdxcm;
  EXPECT_TRUE(d.letfun);
  EXPECT_EQ(addrcm.kdpbgn % 2, 1); // a double word starts at an odd 4-byte word
  EXPECT_EQ(addrcm.kdplst, addrcm.krgbgn - 3 + (addrcm.krgbgn % 2 == 0 ? 1 : 0));
  EXPECT_EQ(d.ijdpdx(-2), 0); // no isotope: heavy ions find no table
  for (int m : {kWater, kAl}) {
    SCOPED_TRACE(m);
    EXPECT_GT(d.d0dpdx(m), 0.0);
    EXPECT_EQ(d.nbdpdx(m), 50);
    // Slots 1..29 get tables except HEAVYION; the light ions none (no ion transport, no heavy
    // fragments).
    for (int ip = 1; ip <= 33; ++ip) {
      const bool want = ip <= 29 && ip != 29;
      EXPECT_EQ(d.kdpdxt(ip, m) > 0, want) << ip;
    }
    // The proton table: grid from 0.7 of the threshold to the beam limit, logarithmic.
    EXPECT_NEAR(std::exp(d.p0dpdx(1, m)), 0.7 * thrscm.pthrij(1), 1e-12);
    EXPECT_NEAR(std::exp(d.p0dpdx(1, m) + 49 * d.p1dpdx(1, m)), beamcm.pbmmax, 1e-9);
    // Stored values are the restricted stopping plus nuclear stopping, as momentum loss per cm.
    for (int k : {1, 10, 25, 50}) {
      const double p = std::exp(d.p0dpdx(1, m) + (k - 1) * d.p1dpdx(1, m));
      const double e = std::hypot(p, paprop.am(1)), t = e - paprop.am(1);
      double want = dpdxre(1, p, d.t0dpdx(m), m, false) * qvzmat.rho(m);
      if (t / (paprop.am(1) / 0.93149432) >= 0.1)
        want += denudx(paprop.am(1) / 0.93149432, 1, m, t, 2) * e / p;
      EXPECT_NEAR(stored(1, m, k, 1), want, 1e-9 * std::fabs(want)) << k;
    }
    // Minimum-ionising values and the range table.
    EXPECT_GT(d.dedxmp(1, m), 0.0);
    EXPECT_EQ(d.tmxmip(-2, m), 0.5 * 2.1622776601683795 * paprop.am(3));
    EXPECT_GT(rangex(m, paprop.am(1), 0.3), 0.0);
  }
  const std::string out = listing();
  EXPECT_NE(out.find("\n  *** dp/dx tab. generated up to      21.52 GeV/c/n ***\n"),
            std::string::npos);
  EXPECT_NE(out.find("\n   *** Barkas Z^3 corrections accounted for ***\n"), std::string::npos);
  EXPECT_NE(out.find(" *****   dp/dx : material number  30 \"WATER   \"    *****"),
            std::string::npos);
  EXPECT_NE(out.find(" ***** dp/dx tabulations in blank common start at location "),
            std::string::npos);
  EXPECT_THROW(psioin(kWater), rt::Stop); // already filled
}

TEST_F(DpdxTest, LightIonsHeavyIonsAndSwitches) {
  // Heavy fragments without ion transport: all 33 slots but HEAVYION, the light ions from the
  // proton's threshold scaled by their mass.
  parevt.lheavy = true;
  dpdxcm.lzl1bk = false;
  dpdxcm.lncddx = false;
  dpdx();
  const Dpdxcm& d = dpdxcm;
  for (int ip = 30; ip <= 33; ++ip) {
    EXPECT_GT(d.kdpdxt(ip, kAl), 0);
    const int ij = 27 - ip; // slot 30 deuteron (-3) .. 33 alpha (-6)
    EXPECT_NEAR(std::exp(d.p0dpdx(ip, kAl)), 0.7 * thrscm.pthrij(1) * paprop.am(ij) / paprop.am(1),
                1e-12)
        << ip;
    // Baryon number A: the grid ends at A times the momentum per nucleon.
    EXPECT_NEAR(std::exp(d.p0dpdx(ip, kAl) + 49 * d.p1dpdx(ip, kAl)),
                std::abs(paprop.ibarch(ij)) * beamcm.pbmmax, 1e-8);
  }
  EXPECT_EQ(d.ndpdxt(1, 1, kAl), 0); // no nuclear stopping: no auxiliary table
  const std::string out = listing();
  EXPECT_NE(out.find("   *** Barkas Z^3 corrections disregarded ***"), std::string::npos);
  EXPECT_NE(out.find("   *** Nuclear stopping power disregarded ***"), std::string::npos);
}

TEST_F(DpdxTest, IsotopeTablesAndWiderRanges) {
  thrscm.lhvtrn = true;
  thrscm.khvtrn = 6;
  thrscm.liontr = true;
  ioiocm.iproa = 16;
  ioiocm.iproz = 8;
  ioiocm.iprom = 0;
  thrini();
  beamcm.pbeam = 5000; // a range above 1.15^49: more points
  const int generic = paprop.iparid(-2);
  dpdx();
  const Dpdxcm& d = dpdxcm;
  EXPECT_EQ(d.iazmdp, 801600);
  EXPECT_EQ(d.ijdpdx(-2), 29);
  EXPECT_GT(d.kdpdxt(29, kWater), 0);
  EXPECT_GT(d.nbdpdx(kWater), 50);
  const double lo = std::exp(d.p0dpdx(1, kWater)), hi = d.pthrmx;
  EXPECT_LE(std::pow(hi / lo, 1.0 / (d.nbdpdx(kWater) - 1)), 1.15 * (1 + 1e-12));
  EXPECT_EQ(paprop.iparid(-2), generic); // the slot's generic properties are back
}

TEST_F(DpdxTest, AlternateMaterialSharesTablesAndConstants) {
  const int m0 = kHeavy; // the region material, with aluminium as its stopping material
  element(m0, 26, 55.845, 7.874);
  chqvzm.matnam(m0) = "IRON";
  dpdxcm.maltmt(m0) = kAl;
  qvzmat.medqvz(4, 1) = m0;
  dpdx();
  const Dpdxcm& d = dpdxcm;
  EXPECT_EQ(d.kdpdxt(1, m0), d.kdpdxt(1, kAl));
  EXPECT_EQ(d.p0dpdx(1, m0), d.p0dpdx(1, kAl));
  EXPECT_EQ(d.p1dpdx(1, m0), d.p1dpdx(1, kAl));
  EXPECT_EQ(d.avionp(m0), 166.0); // aluminium's
  EXPECT_EQ(d.d0dpdx(m0), d.d0dpdx(kAl));
  // The table holds aluminium's stopping at aluminium's density.
  const double p = std::exp(d.p0dpdx(1, m0) + 40 * d.p1dpdx(1, m0));
  const double want = dpdxre(1, p, d.t0dpdx(m0), kAl, false) * 2.699;
  EXPECT_NEAR(stored(1, m0, 41, 1), want, 2e-3 * std::fabs(want));
}

TEST_F(DpdxTest, CompoundsShareTheGridOfTheirConstituents) {
  // Water with bremsstrahlung loss, oxygen (a region material too) without: both end with it,
  // the smaller threshold and the same points.
  qvzmat.nregs = 5;
  qvzmat.medqvz(5, 1) = kO;
  brprhv.lhbrem(kWater) = true;
  brprhv.t0brem(kWater) = 0.01;
  brprhv.t0brem(kO) = 0.002;
  dpdxcm.nbdpdx(kO) = 70;
  dpdx();
  EXPECT_TRUE(brprhv.lhbrem(kO));
  EXPECT_EQ(brprhv.t0brem(kO), 0.002);
  EXPECT_EQ(brprhv.t0brem(kWater), 0.002);
  EXPECT_EQ(dpdxcm.nbdpdx(kWater), 70);
  EXPECT_EQ(dpdxcm.nbdpdx(kO), 70);
  EXPECT_EQ(dpdxcm.p1dpdx(1, kWater), dpdxcm.p1dpdx(1, kO));
}

TEST_F(DpdxTest, TablePrintoutAndNonIonisingTables) {
  dpdxcm.lpdetb(kAl) = true;
  flgsco.lniels = flgsco.luniel = flgsco.lredpa = true;
  dpdx();
  std::string out = listing();
  EXPECT_NE(out.find("    dE/dx tabulation printout for material #   33 (\"ALUMINUM\")"),
            std::string::npos);
  EXPECT_NE(out.find("   Particle : PROTON  "), std::string::npos);
  EXPECT_NE(out.find("   E_kin      dE/dx       eta   shell corr. restr.dE/dx nuc.dE/dx "
                     "res.nuc.dE/dx"),
            std::string::npos);
  // With non-ionising scoring the grid starts at 0.4 of the threshold and the auxiliary tables
  // exist (restricted NIEL not asked: none).
  EXPECT_NEAR(std::exp(dpdxcm.p0dpdx(1, kAl)), 0.4 * thrscm.pthrij(1), 1e-12);
  EXPECT_GT(dpdxcm.ndpdxt(2, 1, kAl), 0);
  EXPECT_EQ(dpdxcm.ndpdxt(3, 1, kAl), 1000000000);
}

TEST_F(DpdxTest, PoolExhaustionStops) {
  addrcm.mblnmx = addrcm.kblnkl + 1000;
  EXPECT_THROW(dpdx(), rt::Stop);
  const std::string out = listing();
  EXPECT_NE(out.find("\n ***** Insufficient residual storage in blank common for dp/dx "
                     "tabulations *****\n ***** Voran stopped in dpdx at material n. :  33, "
                     "region n. :    4 *****"),
            std::string::npos)
      << out;
}

} // namespace
} // namespace voran

namespace voran {
namespace {

TEST(DpdxConstants, MinimumIonisingKinematicsAndBlendEdges) {
  using namespace dpdxcn;
  EXPECT_DOUBLE_EQ(gammip, std::sqrt(1 + etamip * etamip));
  EXPECT_DOUBLE_EQ(gmipsq, gammip * gammip);
  EXPECT_DOUBLE_EQ(taumip, gammip - 1);
  EXPECT_DOUBLE_EQ(betmip, etamip / gammip);
  EXPECT_DOUBLE_EQ(bmipsq, betmip * betmip);
  EXPECT_NEAR(toln10, 2 * std::log(10.0), 1e-15);
  EXPECT_LT(dpdxr1, dpdxr2);
  EXPECT_EQ(mndpdx, 50);
  EXPECT_EQ(rmdpdx, 1.15);
  EXPECT_EQ(mdpdxh, 4);
  EXPECT_EQ(erdedx, 0.0225);
}

} // namespace
} // namespace voran
