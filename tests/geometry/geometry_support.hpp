// A whole geometry read through the combinatorial-geometry reader: the geometry text on unit 5
// (the deck's unit), the area built in a part of the pool that no other test uses, and every
// record the reading changes kept and restored.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "geometry/geometry_area.hpp"
#include "geometry/zone_support.hpp"
#include "input/preprocessor.hpp"
#include "records/blnkcm.hpp"
#include "records/chvxlg.hpp"
#include "records/ci7frm.hpp"
#include "records/cmnear.hpp"
#include "records/comeps.hpp"
#include "records/comlio.hpp"
#include "records/ctitle.hpp"
#include "records/geodeb.hpp"
#include "records/global.hpp"
#include "records/gltloc.hpp"
#include "records/gomloc.hpp"
#include "records/parem.hpp"
#include "records/qvzmat.hpp"
#include "records/rtdfcm.hpp"
#include "records/scexfl.hpp"
#include "records/stepsz.hpp"
#include "records/vxlgcm.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/tempdir.hpp"

namespace voran::test {

class GeometryRunTest : public TempDirTest {
protected:
  static constexpr int kDeck = 5;    // the deck's unit
  static constexpr int kGeoOut = 22; // geometry printout of the tests
  static constexpr long kFirst = 400001;
  static constexpr long kWords = 400000;

  void SetUp() override {
    TempDirTest::SetUp();
    gomloc_ = gomloc;
    gltloc_ = gltloc;
    global_ = global;
    comeps_ = comeps;
    comlio_ = comlio;
    ci7frm_ = ci7frm;
    parem_ = parem;
    ctitle_ = ctitle;
    vxlgcm_ = vxlgcm;
    chvxlg_ = chvxlg;
    addrcm_ = addrcm;
    cmnear_ = cmnear;
    geodeb_ = geodeb;
    scexfl_ = scexfl;
    stepsz_ = stepsz;
    nregs_ = qvzmat.nregs;
    nregcg_ = qvzmat.nregcg;
    rtdfcm_ = std::make_unique<Rtdfcm>(rtdfcm);
    chrtdf_ = std::make_unique<Chrtdf>(chrtdf);
    lflpst = Lflpst{};
    gomloc = Gomloc{};
    gltloc = Gltloc{};
    comeps = Comeps{};
    comeps.ipropt = 3;
    parem = Parem{};
    vxlgcm = Vxlgcm{};
    ci7frm = Ci7frm{};
    global.lflgeo = true;
    global.lnmgeo = false;
    global.lfrfmt = false;
    addrcm.kblnkl = kFirst - 2;
    addrcm.ktmbgn = kFirst + kWords - 1;
    // The area starts zeroed, as the pool of a new run, whatever an earlier case of the
    // process put there (a case checks that a stop wrote nothing into it).
    blnkcm.zero_words(kFirst - 2, kFirst + kWords + 100);
  }
  void TearDown() override {
    blnkcm.zero_words(kFirst - 2, kFirst + kWords + 100);
    lflpst = Lflpst{};
    gomloc = gomloc_;
    gltloc = gltloc_;
    global = global_;
    comeps = comeps_;
    comlio = comlio_;
    ci7frm = ci7frm_;
    parem = parem_;
    ctitle = ctitle_;
    vxlgcm = vxlgcm_;
    chvxlg = chvxlg_;
    addrcm = addrcm_;
    cmnear = cmnear_;
    geodeb = geodeb_;
    scexfl = scexfl_;
    stepsz = stepsz_;
    qvzmat.nregs = nregs_;
    qvzmat.nregcg = nregcg_;
    rtdfcm = *rtdfcm_;
    chrtdf = *chrtdf_;
    TempDirTest::TearDown();
  }

  // Puts `text` on the deck's unit.
  void deck(const std::string& text) {
    spit("deck.inp", text);
    rt::OpenSpec how;
    how.file = "deck.inp";
    how.status = rt::Status::Old;
    how.readonly = true;
    ASSERT_EQ(rt::open_unit(kDeck, how), 0);
  }

  // Runs `f`, which must stop the run; returns what the run wrote on the listing, the error
  // unit, the geometry printout and as its stop text.
  std::string stop_of(const std::function<void()>& f) {
    try {
      f();
    } catch (const rt::Stop& s) {
      EXPECT_NE(s.status, 0);
      rt::close_all_units();
      return slurp("fort.11") + slurp("fort.15") + slurp("fort.22") + s.message;
    }
    ADD_FAILURE() << "the run did not stop";
    return {};
  }

  // Everything written so far on a unit that is still open.
  std::string output(int unit) {
    rt::flush_unit(unit);
    return slurp("fort." + std::to_string(unit));
  }

  // The next line of the deck.
  static std::string next_deck_line() {
    std::string rec;
    if (rt::read_record(kDeck, rec) != 0) return "<end of input>";
    return rec;
  }

  static std::vector<Zone> zones() {
    std::vector<Zone> out;
    const PoolInts ma = ma_view();
    for (int z = 1; z <= gomloc.numr; ++z) {
      Zone zone{iror_view().get(z), {}};
      for (int j = 0; j < numbod_view().get(z); ++j)
        zone.bodies.push_back(ma.get(locreg_view().get(z) + 1 + 4 * j));
      out.push_back(zone);
    }
    return out;
  }

  static std::vector<std::string> region_names() {
    std::vector<std::string> out;
    for (int r = 1; r <= gomloc.irtru; ++r) out.emplace_back(rgnm_view().get(r).trimmed());
    return out;
  }

private:
  Gomloc gomloc_;
  Gltloc gltloc_;
  Global global_;
  Comeps comeps_;
  Comlio comlio_;
  Ci7frm ci7frm_;
  Parem parem_;
  Ctitle ctitle_;
  Vxlgcm vxlgcm_;
  Chvxlg chvxlg_;
  Addrcm addrcm_;
  Cmnear cmnear_;
  Geodeb geodeb_;
  Scexfl scexfl_;
  Stepsz stepsz_;
  int nregs_ = 0, nregcg_ = 0;
  std::unique_ptr<Rtdfcm> rtdfcm_;
  std::unique_ptr<Chrtdf> chrtdf_;
};

// The geometry of the edge case of the body input: a black sphere of radius 1e5 around a void
// sphere of radius 1e4 around a target box, in both dialects (the fixed one with the regions
// named by number, the named one with BLK, VAC and TGT).
inline const char* kEdgeFixed = R"(    0    0          Black sphere, void sphere, target box
* the shell, the void and the target
  SPH    1       0.0       0.0       0.0    1.0E+5
  SPH    2       0.0       0.0       0.0    1.0E+4
  RPP    3     -10.0      10.0     -10.0      10.0       0.0      20.0
  END
  BLK    5     +1     -2
  VAC    5     +2     -3
  TGT    5     +3
  END
)";
inline const char* kEdgeNamed = R"(    0    0          Black sphere, void sphere, target box
* the shell, the void and the target
SPH blkbody  0.0 0.0 0.0 1.0E+5
SPH void     0.0 0.0 0.0 1.0E+4
RPP target   -10.0 10.0 -10.0 10.0 0.0 20.0
END
BLK          5 +blkbody -void
VAC          5 +void -target
TGT          5 +target
END
)";

} // namespace voran::test
