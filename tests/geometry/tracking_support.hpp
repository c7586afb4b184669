// A geometry read from a deck and made ready for tracking, with every tracking record kept and
// restored: the fixture of the point-location and region-tracer tests.
//
// The nested geometry kNested (name-based input), regions in order:
//   1 BLKHOLE  outside the world box (black hole)
//   2 AIR      the world box -100..100 minus everything below, two zones split at z = 50
//   3 SHELL    sphere R 10 minus sphere R 5 at the origin
//   4 CORE     sphere R 5
//   5 BOXES    two boxes, x in -50..-30 and 30..50 (|y|, |z| < 10): two zones
//   6 PROTOM   the prototype box |x|, |y| < 10, z in -40..-20, minus the pin
//   7 PINR     the pin: cylinder of radius 3 on the z axis, z in -40..-20
//   8 LATR     lattice cell 1: the box |x|, |y| < 10, z in 20..40; the default lattice routine
//              mirrors z for cell 1, so the cell holds the prototype box upside down.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "geometry/geometry_area.hpp"
#include "geometry/geometry_input.hpp"
#include "geometry/geometry_support.hpp"
#include "geometry/lattice_names.hpp"
#include "geometry/point_location.hpp"
#include "geometry/region_tracer.hpp"
#include "records/cmnear.hpp"
#include "records/comlat.hpp"
#include "records/geodeb.hpp"
#include "records/ltclcm.hpp"
#include "records/mulbou.hpp"
#include "records/norlat.hpp"
#include "records/orgi.hpp"
#include "records/trackr.hpp"

namespace voran::test {

inline const char* kNested = R"(    0    0          Nested spheres, boxes and a lattice cell
SPH S1     0.0 0.0 0.0 10.0
SPH S2     0.0 0.0 0.0 5.0
RPP BLK    -1.0E4 1.0E4 -1.0E4 1.0E4 -1.0E4 1.0E4
RPP WORLD  -100.0 100.0 -100.0 100.0 -100.0 100.0
RPP BOXA   -50.0 -30.0 -10.0 10.0 -10.0 10.0
RPP BOXB   30.0 50.0 -10.0 10.0 -10.0 10.0
RPP CELLB  -10.0 10.0 -10.0 10.0 20.0 40.0
RPP PROTO  -10.0 10.0 -10.0 10.0 -40.0 -20.0
RCC PIN    0.0 0.0 -40.0 0.0 0.0 20.0 3.0
XYP ZP     50.0
END
BLKHOLE 5 +BLK -WORLD
AIR     5 +WORLD +ZP -S1 -BOXA -BOXB -CELLB -PROTO | +WORLD -ZP
SHELL   5 +S1 -S2
CORE    5 +S2
BOXES   5 +BOXA | +BOXB
PROTOM  5 +PROTO -PIN
PINR    5 +PIN
LATR    5 +CELLB
END
LATTICE   LATR
GEOEND
)";

// Result of one region-tracer call.
struct TraceResult {
  double s;
  int irnext, irltnw, nasc, markg, irp;
};

class TrackingTest : public GeometryRunTest {
protected:
  void SetUp() override {
    GeometryRunTest::SetUp();
    comlat_ = std::make_unique<Comlat>(comlat);
    norlat_ = norlat;
    orgi_ = orgi;
    mulbou_ = std::make_unique<Mulbou>(mulbou);
    ltclcm_ = ltclcm;
    trackr_ = std::make_unique<Trackr>(trackr);
    g1state_ = g1state;
    georeg_ = georeg_state;
    comlat = Comlat{};
    norlat = Norlat{};
    orgi = Orgi{};
    mulbou = Mulbou{};
    ltclcm = Ltclcm{};
    g1state = G1State{};
    georeg_state = GeoregState{};
    geodeb.ljomes = true;
    comlio.iout = kGeoOut;
  }
  void TearDown() override {
    comlat = *comlat_;
    norlat = norlat_;
    orgi = orgi_;
    mulbou = *mulbou_;
    ltclcm = ltclcm_;
    trackr = *trackr_;
    g1state = g1state_;
    georeg_state = georeg_;
    GeometryRunTest::TearDown();
  }

  // Reads a geometry deck in the name-based dialect (ending with GEOEND).
  int read(const std::string& text) {
    deck(text);
    double what[6] = {0, 0, kDeck, 0, 0, 0};
    int luinpt = kDeck, nregs = -1, nregcg = -1;
    try {
      geoinp(what, "COMBNAME", luinpt, nregs, nregcg);
    } catch (const rt::Stop& e) {
      rt::flush_all_units();
      ADD_FAILURE() << "the geometry was not read: " << e.message << "\n"
                    << slurp("fort.11") << slurp("fort.15") << slurp("fort.22");
      throw;
    }
    global.lflgeo = true;
    comlio.iout = kGeoOut;
    return nregs;
  }

  // Point location along direction u.
  static int locate(double x, double y, double z, double u = 0, double v = 0, double w = 1) {
    geocrs(u, v, w);
    int nreg = 0, idisc = 0;
    georeg(x, y, z, nreg, idisc);
    EXPECT_EQ(idisc, 0) << x << ' ' << y << ' ' << z;
    return nreg;
  }

  // A new step of `ustep` from (x, y, z) along (u, v, w) in the region and cell the point
  // location finds there, as the geometry step starts one.
  static TraceResult first_step(double x, double y, double z, double u, double v, double w,
                                double ustep) {
    const int nreg = locate(x, y, z, u, v, w);
    parem.ir = nreg;
    comlat.irlttc = ltclcm.mlattc;
    parem.xb(1) = x;
    parem.xb(2) = y;
    parem.xb(3) = z;
    parem.wb(1) = u;
    parem.wb(2) = v;
    parem.wb(3) = w;
    parem.dist = 0;
    parem.nasc = -1;
    orgi.dist0 = ustep;
    return trace();
  }

  // The next step of `ustep` along the same ray from the boundary the last call stopped at.
  static TraceResult next_step(const TraceResult& last, double ustep) {
    parem.ir = last.irnext;
    parem.irp = last.irp;
    comlat.irlttc = last.irltnw;
    parem.nasc = last.nasc;
    orgi.dist0 = ustep + parem.dist;
    return trace();
  }

  static TraceResult trace() {
    double s = -1;
    qvzag1(s, ma_view(), fpd_view(), locreg_view(), numbod_view(), iror_view(), ir1_view(),
           ir2_view(), ltcell_view());
    return {s, parem.irnext, comlat.irltnw, parem.nasc, orgi.markg, parem.irp};
  }

  // Region number of the region called `name`.
  static int region(const std::string& name) {
    for (int r = 1; r <= gomloc.irtru; ++r)
      if (rgnm_view().get(r).trimmed() == name) return r;
    ADD_FAILURE() << "no region " << name;
    return 0;
  }

private:
  std::unique_ptr<Comlat> comlat_;
  Norlat norlat_;
  Orgi orgi_;
  std::unique_ptr<Mulbou> mulbou_;
  Ltclcm ltclcm_;
  std::unique_ptr<Trackr> trackr_;
  G1State g1state_;
  GeoregState georeg_;
};

} // namespace voran::test
