// The default beam source: the stack entry of the primary (identity, sampled momentum, spot,
// divergence, polarisation, weight), the region and lattice cell of its starting point in a
// geometry of nested spheres, boxes and a lattice cell, heavy ions, neutrinos forced to interact
// in empty space, and a start outside the geometry.
#include "source/fldfsr.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "geometry/point_location.hpp"
#include "geometry/tracking_support.hpp"
#include "input/checks_support.hpp"
#include "numerics/random.hpp"
#include "particles/particles.hpp"
#include "records/beamcm.hpp"
#include "records/fheavy.hpp"
#include "records/geodeb.hpp"
#include "records/iounit.hpp"
#include "records/paprop.hpp"
#include "records/part.hpp"
#include "records/qvzmat.hpp"
#include "records/qvzstk.hpp"
#include "records/rdcycm.hpp"
#include "records/rm64cm.hpp"
#include "records/sumcou.hpp"
#include "records/thrscm.hpp"
#include "source/isotope_beam.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr double kFwhm = 2.3548200450309493; // FWHM over standard deviation of a Gaussian

class DefaultBeam : public test::TrackingTest {
protected:
  void SetUp() override {
    TrackingTest::SetUp();
    ASSERT_EQ(read(test::kNested), 8);
    reset_particle_tables();
    derive_particle_properties();
    beamcm = Beamcm{};
    qvzstk.npqvza = 0;
    qvzstk.nparma = 0;
    sumcou.weipri = 0;
    for (int r = 1; r <= 8; ++r) qvzmat.medqvz(r, 1) = 3;
    qvzmat.medqvz(1, 1) = 1;
    fl64in(4711, 1234, 0, 0);
  }
  void TearDown() override {
    reset_particle_tables();
    TrackingTest::TearDown();
  }

  // The beam starting at p along d, without spot or divergence.
  static void aim(double x, double y, double z, double u, double v, double w) {
    beamcm.xbeam = x;
    beamcm.ybeam = y;
    beamcm.zbeam = z;
    beamcm.ubeam = u;
    beamcm.vbeam = v;
    beamcm.wbeam = w;
  }

  test::Saved<Beamcm> beamcm_{beamcm};
  test::Saved<Ioiocm> ioiocm_{ioiocm};
  test::Saved<Qvzstk> qvzstk_{qvzstk};
  test::Saved<Sumcou> sumcou_{sumcou};
  test::Saved<Qvzmat> qvzmat_{qvzmat};
  test::Saved<Rm64cm> rm64cm_{rm64cm};
  test::Saved<Fheavy> fheavy_{fheavy};
  test::Saved<Thrscm> thrscm_{thrscm};
  test::Saved<Geodeb> geodeb_{geodeb};
};

// Every member of the entry is written from the beam, whatever the entry held before, except
// the ones the source leaves alone; the primaries of a history are numbered on.
TEST_F(DefaultBeam, StackEntryOfThePrimary) {
  Qvzstk& s = qvzstk;
  // Leftovers of an earlier history in entry 1.
  s.loqvz(1) = 5;
  s.louse(1) = 3;
  s.nevent(1) = 9;
  s.dfnear(1) = 2;
  s.agestk(1) = 1e-6;
  s.aknshr(1) = 0.3;
  s.cmpath(1) = 12;
  s.frcphn(1) = 4;
  s.raddly(1) = 7;
  s.lchqvz(1) = true;
  s.dchqvz(1) = 1;
  s.lraddc(1) = true;
  s.igroup(1) = 17;
  s.lfrphn(1) = true;
  s.txnor(1) = 0.6;
  for (int i = 1; i <= 11; ++i) {
    s.sparek(i, 1) = i;
    s.ispark(i, 1) = -i;
  }
  s.nparma = 7;

  beamcm.ijbeam = 8; // neutron
  beamcm.pbeam = 10;
  beamcm.dpbeam = 0.2; // flat
  beamcm.xspot = 2;
  beamcm.yspot = 1;
  beamcm.divbm = 0.01;
  beamcm.ubmpol = 0;
  beamcm.vbmpol = 1;
  beamcm.wbmpol = 0;
  beamcm.beawei = 0.25;
  aim(0, 0, 1, 0, 0, 1);

  for (int history = 1; history <= 2; ++history) {
    SCOPED_TRACE(history);
    fldfsr();
    EXPECT_EQ(s.npqvza, 1);
    EXPECT_EQ(s.nparma, 7 + history);
    EXPECT_EQ(s.numpar(1), 7 + history);
    EXPECT_EQ(s.iloqvz(1), 8);
    EXPECT_EQ(s.loqvz(1), 1);
    EXPECT_EQ(s.louse(1), 0);
    EXPECT_EQ(s.nevent(1), 0);
    EXPECT_EQ(s.igroup(1), 0);
    EXPECT_FALSE(s.lraddc(1));
    EXPECT_FALSE(s.lchqvz(1));
    EXPECT_FALSE(s.lfrphn(1));
    for (double v : {s.dfnear(1), s.agestk(1), s.cmpath(1), s.frcphn(1), s.raddly(1), s.dchqvz(1)})
      EXPECT_EQ(v, 0);
    EXPECT_EQ(s.aknshr(1), -2);
    for (int i = 1; i <= 10; ++i) {
      EXPECT_EQ(s.sparek(i, 1), 0);
      EXPECT_EQ(s.ispark(i, 1), 0);
    }
    EXPECT_EQ(s.sparek(11, 1), 0);
    EXPECT_EQ(s.ispark(11, 1), 1);
    EXPECT_EQ(s.txnor(1), 0.6); // not the source's business

    const double p = s.pmoqvz(1), m = paprop.am(8);
    EXPECT_GE(p, 9.9);
    EXPECT_LE(p, 10.1);
    EXPECT_NE(p, 10); // sampled, not copied
    EXPECT_DOUBLE_EQ(s.tkeqvz(1), std::sqrt(p * p + m * m) - m);
    EXPECT_GT(m, 0.9);
    EXPECT_EQ(s.wtqvz(1), 0.25);
    EXPECT_DOUBLE_EQ(sumcou.weipri, 0.25 * history);

    EXPECT_LE(std::fabs(s.xqvz(1)), 1);
    EXPECT_LE(std::fabs(s.yqvz(1)), 0.5);
    EXPECT_EQ(s.zqvz(1), 1);
    EXPECT_GE(s.tzqvz(1), std::cos(0.005));
    EXPECT_LT(s.tzqvz(1), 1);
    EXPECT_NEAR(s.txqvz(1) * s.txqvz(1) + s.tyqvz(1) * s.tyqvz(1) + s.tzqvz(1) * s.tzqvz(1), 1,
                1e-14);
    EXPECT_EQ(s.txpol(1), 0);
    EXPECT_EQ(s.typol(1), 1);
    EXPECT_EQ(s.tzpol(1), 0);

    EXPECT_EQ(s.nrgqvz(1), region("CORE"));
    EXPECT_EQ(s.nlattc(1), 0);
  }
}

// The region and lattice cell are those of the sampled starting point, located along the
// sampled direction: on a surface the direction decides.
TEST_F(DefaultBeam, RegionAndCellOfTheStartingPoint) {
  struct Case {
    double x, y, z, w;
    const char* region;
    int cell;
  };
  const Case cases[] = {
      {0, 0, 0, 1, "CORE", 0},      {0, 0, 7, 1, "SHELL", 0},    {40, 0, 0, 1, "BOXES", 0},
      {0, 0, 60, -1, "AIR", 0},     {0, 0, 10, 1, "AIR", 0},     {0, 0, 10, -1, "SHELL", 0},
      {0, 0, 30, 1, "PINR", 1},     {5, 5, 30, -1, "PROTOM", 1}, {0, 0, -30, 1, "PINR", 0},
      {0, 0, 500, 1, "BLKHOLE", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y) + " " + std::to_string(c.z) + " " +
                 std::to_string(c.w));
    // A search at another point first: the location answers a repeated point from its cache.
    locate(0, 1, 2);
    aim(c.x, c.y, c.z, 0, 0, c.w);
    fldfsr();
    EXPECT_EQ(qvzstk.nrgqvz(1), region(c.region));
    EXPECT_EQ(qvzstk.nlattc(1), c.cell);
    EXPECT_EQ(qvzstk.tzqvz(1), c.w);
  }
}

// A heavy-ion beam carries the full ion identifier on the stack and the ion's own mass.
TEST_F(DefaultBeam, HeavyIonKeepsItsIdentifierAndMass) {
  beamcm.ijbeam = -2;
  beamcm.ijhion = 100 * 12 + 100000 * 6 + 30; // carbon-12, fragment slot 30
  beamcm.pbeam = 50;
  fldfsr();
  EXPECT_EQ(qvzstk.iloqvz(1), 601230);
  EXPECT_EQ(beamcm.ijhion, 601230);
  const double m = paprop.am(-2);
  EXPECT_NEAR(m, 11.175, 0.01); // 12 u less six electrons
  EXPECT_EQ(qvzstk.pmoqvz(1), 50);
  EXPECT_DOUBLE_EQ(qvzstk.tkeqvz(1), std::sqrt(50.0 * 50 + m * m) - m);
}

// A neutrino forced to interact must not start in vacuum or the black hole; without forcing, or
// for any other particle, or in matter, the primary runs.
TEST_F(DefaultBeam, ForcedNeutrinoInEmptySpace) {
  struct Case {
    int ijbeam;
    bool lnufin;
    int material; // of the starting region
    bool stops, forced;
  };
  const Case cases[] = {
      {5, true, 2, true, true},    {6, true, 1, true, true},   {27, true, 2, true, true},
      {5, false, 2, false, false}, {1, true, 2, false, false}, {5, true, 3, false, true},
  };
  aim(0, 0, 0, 0, 0, 1);
  const int core = region("CORE");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ijbeam) + " " + std::to_string(c.lnufin) + " " +
                 std::to_string(c.material));
    beamcm.ijbeam = c.ijbeam;
    beamcm.lnufin = c.lnufin;
    qvzmat.medqvz(core, 1) = c.material;
    const test::Outcome o = test::run([] { fldfsr(); });
    const std::string listing = test::drain(iounit::lunout);
    ASSERT_EQ(o.stopped, c.stops);
    if (c.stops) {
      EXPECT_NE(o.status, 0);
      EXPECT_THAT(listing,
                  HasSubstr("\n\n **** Run stopped in Fldfsr because of forced interaction "
                            "requested in vacuum/blackhole reg. n.        " +
                            std::to_string(core) +
                            " ****\n **** Check you BEAM.... cards!!! ****\n"));
      EXPECT_THAT(listing, HasSubstr(test::abort_lines("FLDFSR", "FORCE INTER. IN VACUUM")));
    } else {
      EXPECT_EQ(qvzstk.lfrphn(1), c.forced);
      EXPECT_EQ(qvzstk.nrgqvz(1), core);
    }
  }
}

// A starting point that no region holds stops the run and names the point.
TEST_F(DefaultBeam, StartOutsideTheGeometryStops) {
  aim(0, 0, 2e4, 0, 0, 1);
  const test::Outcome o = test::run([] { fldfsr(); });
  const std::string listing = test::drain(iounit::lunout);
  ASSERT_TRUE(o.stopped);
  EXPECT_NE(o.status, 0);
  EXPECT_THAT(listing, HasSubstr("starts outside the geometry"));
  EXPECT_THAT(listing, HasSubstr("2.0000000E+04"));
  EXPECT_THAT(listing, HasSubstr("drawn around BEAMPOS WHAT(1..3)"));
  EXPECT_THAT(listing, HasSubstr(test::abort_lines("FLDFSR", "BEAM STARTS OUTSIDE THE GEOMETRY")));
}

// At START a beam that starts from one fixed point outside every region stops naming BEAMPOS and
// the point; a point inside, a point drawn around it (spot, volume, flood) and a user source pass
// silently.  The check leaves the generator and the location's failure count as they were.
TEST_F(DefaultBeam, FixedStartOutsideTheGeometryStopsAtStart) {
  struct Case {
    const char* what_it_shows;
    double z;
    double xspot;
    bool lvlsph, lflood, lsourc;
    bool stops;
  };
  const Case cases[] = {
      {"fixed point beyond the outer body", 2e4, 0, false, false, false, true},
      {"fixed point inside", 0, 0, false, false, false, false},
      {"spot drawn around the point", 2e4, 1, false, false, false, false},
      {"volume around the point", 2e4, 0, true, false, false, false},
      {"flood around the point", 2e4, 0, false, true, false, false},
      {"user source", 2e4, 0, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what_it_shows);
    beamcm = Beamcm{};
    aim(0, 0, c.z, 0, 0, 1);
    beamcm.xspot = c.xspot;
    beamcm.lvlsph = c.lvlsph;
    beamcm.rvlmax = c.lvlsph ? 1 : 0;
    beamcm.lflood = c.lflood;
    beamcm.lsourc = c.lsourc;
    georeg_state.nerr = 0; // a failed location then retries from a displaced point it draws
    geodeb.ljomes = true;  // the location's own dumps stay out of the message
    const Rm64cm before = rm64cm;
    const test::Outcome o = test::run([] { check_beam_start(); });
    const std::string listing = test::drain(iounit::lunout);
    const std::string err = test::drain(iounit::lunerr);
    EXPECT_EQ(o.stopped, c.stops);
    EXPECT_EQ(georeg_state.nerr, 0);
    EXPECT_TRUE(geodeb.ljomes);
    const double next = flrndm();
    rm64cm = before;
    EXPECT_EQ(next, flrndm());
    if (c.stops) {
      EXPECT_NE(o.status, 0);
      EXPECT_THAT(err, HasSubstr("BEAMPOS card: the beam starting point WHAT(1..3) ="));
      EXPECT_THAT(err, HasSubstr("2.00000E+04 cm lies in no region"));
      EXPECT_THAT(err, Not(HasSubstr("discarded")));
      EXPECT_THAT(listing,
                  HasSubstr(test::abort_lines(
                      "FLDFSR", "BEAMPOS WHAT(1..3): THE BEAM STARTS OUTSIDE THE GEOMETRY")));
    } else {
      EXPECT_EQ(listing, "");
      EXPECT_EQ(err, "");
    }
  }
}

// 10^5 primaries with a Gaussian momentum spread, a flat rectangular spot and a Gaussian
// divergence: means and widths within 5 standard errors, every primary in the region it starts in.
TEST_F(DefaultBeam, SampledBeamReproducesMeansAndWidths) {
  beamcm.pbeam = 3;
  beamcm.dpbeam = 0.3;
  beamcm.ldpgss = true;
  beamcm.xspot = 4;
  beamcm.yspot = 2;
  beamcm.divbm = 0.05;
  beamcm.ldvgss = true;
  aim(0, 0, 0, 0, 0, 1);
  constexpr int n = 100000;
  // Sums of x, x^2, x^4 about the expected mean for momentum, x, y and the projected x angle.
  double s1[4] = {}, s2[4] = {}, s4[4] = {};
  const double mean[4] = {3, 0, 0, 0};
  const double sd[4] = {0.3 / kFwhm, 4 / std::sqrt(12.0), 2 / std::sqrt(12.0), 0.05 / kFwhm};
  int outside = 0;
  for (int i = 0; i < n; ++i) {
    fldfsr();
    const Qvzstk& s = qvzstk;
    const double v[4] = {s.pmoqvz(1), s.xqvz(1), s.yqvz(1), std::atan2(s.txqvz(1), s.tzqvz(1))};
    for (int j = 0; j < 4; ++j) {
      const double d = v[j] - mean[j];
      s1[j] += d;
      s2[j] += d * d;
      s4[j] += d * d * d * d;
    }
    if (s.nrgqvz(1) != region("CORE")) ++outside;
  }
  EXPECT_EQ(outside, 0);
  EXPECT_DOUBLE_EQ(sumcou.weipri, n);
  for (int j = 0; j < 4; ++j) {
    SCOPED_TRACE(j);
    const double var = s2[j] / n;
    EXPECT_NEAR(s1[j] / n, 0, 5 * std::sqrt(var / n));
    const double sdev = std::sqrt(var);
    const double sd_error = std::sqrt((s4[j] / n - var * var) / n) / (2 * sdev);
    EXPECT_NEAR(sdev, sd[j], 5 * sd_error);
  }
}

} // namespace
} // namespace voran

namespace voran {
namespace {

// An isotope beam: every primary is the nucleus of HI-PROPE at rest, in the form the transport
// loop decays (identifier, table index as -igroup, minus the half-life, mass excess in GeV);
// without event-by-event decays the age stays 0, with them it comes from the irradiation
// profile; an isomer the tables do not hold stops the run with the message on both units.
class IsotopeBeam : public DefaultBeam {
protected:
  void SetUp() override {
    DefaultBeam::SetUp();
    // The decay-line sections of the nuclear data go above the small pool of the geometry.
    const long top = addrcm.ktmbgn;
    addrcm.ktmbgn = addrcm.mblnmx;
    test::load_nuclear_data();
    addrcm.ktmbgn = top;
    beamcm.lrdbea = true;
    beamcm.ijbeam = -2;
    aim(0, 0, 0, 0, 0, 1);
    rdcycm = Rdcycm{};
  }
  test::Saved<Rdcycm> rdcycm_{rdcycm};
};

TEST_F(IsotopeBeam, Cobalt60AtRest) {
  struct Case {
    bool lardcy;
    double age_lo, age_hi;
  };
  for (const Case c : {Case{false, 0, 0}, Case{true, 0, 100}}) {
    rdcycm.lardcy = c.lardcy;
    rdcycm.nirrdt = 1;
    rdcycm.tirrdt(1) = 100;
    rdcycm.cirrdt(1) = 100;
    ioiocm.iproa = 60;
    ioiocm.iproz = 27;
    ioiocm.iprom = 0;
    double agemax = 0;
    for (int i = 0; i < 200; ++i) {
      fldfsr();
      const Qvzstk& s = qvzstk;
      ASSERT_EQ(s.npqvza, 1);
      EXPECT_TRUE(s.lraddc(1));
      EXPECT_FALSE(s.lfrphn(1));
      EXPECT_EQ(s.iloqvz(1), 6000 + 2700000);
      EXPECT_LT(s.igroup(1), 0);
      // 5.2714 years, and the mass excess of 60-Co, -61.6504 MeV.
      EXPECT_NEAR(-s.tkeqvz(1), 5.2714 * 3.15576e7, 2e4);
      EXPECT_DOUBLE_EQ(s.pmoqvz(1), -0.0616504);
      EXPECT_GE(s.agestk(1), c.age_lo);
      EXPECT_LE(s.agestk(1), c.age_hi);
      agemax = std::max(agemax, s.agestk(1));
    }
    if (c.lardcy) {
      EXPECT_GT(agemax, 50); // the ages spread over the interval
    }
  }
}

TEST_F(IsotopeBeam, UnknownIsomerStops) {
  ioiocm.iproa = 60;
  ioiocm.iproz = 27;
  ioiocm.iprom = 2; // 60-Co has one isomer
  const test::Outcome o = test::run([] { fldfsr(); });
  ASSERT_TRUE(o.stopped);
  EXPECT_NE(o.status, 0);
  const std::string want = "\n   Unknown isotope requested as beam: A  60  Z  27  m   2 "
                           "execution terminated\n\n";
  EXPECT_THAT(test::drain(iounit::lunout), HasSubstr(want));
  EXPECT_THAT(test::drain(iounit::lunerr), HasSubstr(want));
}

TEST_F(IsotopeBeam, NotAnIsotopeBeamStops) {
  beamcm.lrdbea = false;
  const test::Outcome o = test::run([] { stisbm(60, 27, 0); });
  ASSERT_TRUE(o.stopped);
  EXPECT_NE(o.status, 0);
  EXPECT_THAT(test::drain(iounit::lunout), HasSubstr(test::abort_lines("STISBM", ".NOT.LRDBEA")));
}

} // namespace
} // namespace voran
