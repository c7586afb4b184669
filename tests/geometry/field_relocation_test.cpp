// Relocation of the end point of a curved step: the region found from where the particle was,
// the straight tracer's ray left intact, the displaced retry and the discard.
#include <gtest/gtest.h>

#include <string>

#include "geometry/field_relocation.hpp"
#include "geometry/recovery.hpp"
#include "records/gltloc.hpp"
#include "records/iounit.hpp"
#include "tracking_support.hpp"

namespace voran {
namespace {

class FieldRelocation : public test::TrackingTest {
protected:
  void SetUp() override {
    TrackingTest::SetUp();
    state_ = geomag_state;
    geomag_state = GeomagState{};
    ASSERT_GT(read(test::kNested), 0);
  }
  void TearDown() override {
    geomag_state = state_;
    TrackingTest::TearDown();
  }

  // A straight tracer ray that geomag must leave as it found it.
  static void set_ray() {
    parem.ir = 77;
    parem.xb(1) = 1.5;
    parem.xb(2) = -2.5;
    parem.xb(3) = 3.5;
    parem.wb(1) = 0.6;
    parem.wb(2) = 0;
    parem.wb(3) = 0.8;
    parem.dist = 4.25;
  }

  std::size_t count(int unit, const std::string& what) {
    const std::string out = output(unit);
    std::size_t n = 0;
    for (auto p = out.find(what); p != std::string::npos; p = out.find(what, p + 1)) ++n;
    return n;
  }

private:
  GeomagState state_;
};

struct Placed {
  const char* from; // region the particle was in, located at (x0, y0, z0)
  double x0, y0, z0;
  double x, y, z, tx, ty, tz; // end point of the curved step and direction there
  const char* to;
  int cell;
};

TEST_F(FieldRelocation, PlacesTheEndPointAndRestoresTheTracerRay) {
  const Placed cases[] = {
      {"CORE", 0, 0, 0, 0, 1, 2, 0, 0, 1, "CORE", 0},      // still inside the old region
      {"CORE", 0, 0, 0, 0, 0, 7, 0, 0, 1, "SHELL", 0},     // into the neighbour
      {"SHELL", 0, 0, 7, 40, 0, 0, 1, 0, 0, "BOXES", 0},   // a region far away
      {"AIR", 0, 0, 15, 5, 0, 25, 0, 0, 1, "PROTOM", 1},   // into the lattice cell
      {"AIR", 0, 0, 15, 0, 0, 150, 0, 0, 1, "BLKHOLE", 0}, // out of the world
      {"AIR", 0, 0, 15, 0, 0, 10, 0, 0, 1, "AIR", 0},      // on a surface: the side ahead
      {"AIR", 0, 0, 15, 0, 0, 10, 0, 0, -1, "SHELL", 0},   // (into the sphere)
      {"SHELL", 0, 0, 7, 0, 0, 10, 0, 0, 1, "AIR", 0},     // (out of it)
  };
  for (const Placed& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    const int nrold = locate(c.x0, c.y0, c.z0);
    ASSERT_EQ(nrold, region(c.from));
    const int irp = parem.irp;
    const int cell = ltclcm.mlattc;

    // The same search run directly, to learn how far it moves the generation stamp.
    set_ray();
    const Gltloc gl = gltloc;
    const int kloop0 = parem.kloop;
    parem.wb(1) = c.tx;
    parem.wb(2) = c.ty;
    parem.wb(3) = c.tz;
    parem.ir = nrold;
    comlat.irlttc = cell;
    qvzlmg(c.x, c.y, c.z, ma_view(), fpd_view(), locreg_view(), numbod_view(), iror_view(),
           ir1_view(), ir2_view(), ltcell_view());
    const int advance = parem.kloop - kloop0;

    parem.kloop = kloop0;
    parem.irp = irp;
    gltloc = gl;
    set_ray();
    ltclcm.mlattc = cell;
    int nreg = -9, idisc = -9;
    geomag(c.x, c.y, c.z, c.tx, c.ty, c.tz, nreg, nrold, idisc);
    EXPECT_EQ(idisc, 0);
    EXPECT_EQ(nreg, region(c.to));
    EXPECT_EQ(ltclcm.mlattc, c.cell);
    EXPECT_EQ(ltclcm.newlat, c.cell);
    EXPECT_EQ(parem.kloop, kloop0 + advance + 1);
    EXPECT_EQ(parem.ir, 77);
    EXPECT_EQ(parem.xb(1), 1.5);
    EXPECT_EQ(parem.xb(2), -2.5);
    EXPECT_EQ(parem.xb(3), 3.5);
    EXPECT_EQ(parem.wb(1), 0.6);
    EXPECT_EQ(parem.wb(2), 0);
    EXPECT_EQ(parem.wb(3), 0.8);
    EXPECT_EQ(parem.dist, 4.25);
    EXPECT_EQ(geomag_state.ierrcn, 0);
  }
}

TEST_F(FieldRelocation, OneDisplacedRetryPerRunOfFailures) {
  const int air = locate(0, 0, 15);
  const std::string retry = "Region of particle in position";
  const std::string lost = "**** Particle in position X = ";
  const auto relocate = [&](double x, int& idisc) {
    set_ray();
    ltclcm.mlattc = 0;
    int nreg = -9;
    geomag(x, 0, 0, 1, 0, 0, nreg, air, idisc);
    return nreg;
  };
  int idisc = -9;
  // Far outside every region: the retry cannot help either.
  EXPECT_EQ(relocate(2e4, idisc), air);
  EXPECT_EQ(idisc, 1);
  EXPECT_EQ(count(iounit::lunerr, retry), 1u);
  EXPECT_EQ(count(iounit::lunerr, lost), 1u);
  EXPECT_EQ(count(iounit::lunout, lost), 1u);
  EXPECT_EQ(count(iounit::lunerr, " **** with energy "), 1u);
  // The next failure discards at once, without a retry.
  EXPECT_EQ(relocate(3e4, idisc), air);
  EXPECT_EQ(idisc, 1);
  EXPECT_EQ(count(iounit::lunerr, retry), 1u);
  EXPECT_EQ(count(iounit::lunerr, lost), 2u);
  EXPECT_EQ(geomag_state.ierrcn, 2);
  // A point placed at the first search ends the run of failures: the next failure retries.
  EXPECT_EQ(relocate(20, idisc), air);
  EXPECT_EQ(idisc, 0);
  EXPECT_EQ(relocate(2e4, idisc), air);
  EXPECT_EQ(idisc, 1);
  EXPECT_EQ(count(iounit::lunerr, retry), 2u);
}

TEST_F(FieldRelocation, DisplacedRetryPlacesThePointNearby) {
  // A point on the outer face of the black-hole body, heading out, lies in no region; a tiny
  // displacement inwards puts it back into the black hole, one outwards leaves it nowhere.
  const int air = locate(0, 0, 15);
  const int blkhole = region("BLKHOLE");
  int saved = 0, discarded = 0;
  for (int k = 0; k < 40; ++k) {
    geomag_state.ierrcn = 0;
    set_ray();
    ltclcm.mlattc = 0;
    int nreg = -9, idisc = -9;
    geomag(1e4, 0, 0, 1, 0, 0, nreg, air, idisc);
    const GeomagState& st = geomag_state;
    EXPECT_GT(st.diseps, 0);
    EXPECT_NEAR(st.xdum, 1e4 + st.diseps * st.cxx, 1e-9);
    if (st.cxx < 0) {
      ++saved;
      EXPECT_EQ(idisc, 0);
      EXPECT_EQ(nreg, blkhole);
      EXPECT_EQ(ltclcm.mlattc, 0);
      EXPECT_EQ(st.ierrcn, 1);
      // The direction of the straight ray is put back.
      EXPECT_EQ(parem.wb(1), 0.6);
      EXPECT_EQ(parem.wb(3), 0.8);
    } else {
      ++discarded;
      EXPECT_EQ(idisc, 1);
      EXPECT_EQ(nreg, air);
    }
  }
  EXPECT_GT(saved, 0);
  EXPECT_GT(discarded, 0);
  EXPECT_EQ(count(iounit::lunerr, "We succeeded in saving the particle: "),
            static_cast<std::size_t>(saved));
}

TEST_F(FieldRelocation, NotANumberIsDiscardedWithoutSearching) {
  const int air = locate(0, 0, 15);
  set_ray();
  int nreg = -9, idisc = -9;
  geomag(std::nan(""), 0, 0, 1, 0, 0, nreg, air, idisc);
  EXPECT_EQ(idisc, 1);
  EXPECT_EQ(nreg, air);
  EXPECT_EQ(count(iounit::lunerr, "Region of particle in position"), 0u);
  EXPECT_EQ(parem.xb(1), 1.5);
}

} // namespace
} // namespace voran
