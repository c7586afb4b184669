// Fixture of the boundary-crossing, track-length, collision and yield estimator tests: their
// records, the readers' state, the scoring switches, the storage-pool bookkeeping and the
// low-energy-neutron group structure restored after each test, with a group structure of three
// groups in the pool when a test asks for one.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "input/checks_support.hpp"
#include "records/beamcm.hpp"
#include "records/blnkcm.hpp"
#include "records/flgsco.hpp"
#include "records/global.hpp"
#include "records/lowneu.hpp"
#include "records/normal.hpp"
#include "records/sumcou.hpp"
#include "records/thrscm.hpp"
#include "records/trackr.hpp"
#include "records/usrbx.hpp"
#include "records/usrtc.hpp"
#include "records/usryl.hpp"
#include "records/utcreg.hpp"
#include "runtime/stop.hpp"
#include "scoring/boundary_estimators.hpp"
#include "scoring/estimator_cards.hpp"
#include "scoring/estimator_printout.hpp"
#include "scoring/estimator_results.hpp"
#include "scoring/estimator_setup.hpp"
#include "scoring/scoring_entries.hpp"
#include "scoring/track_estimators.hpp"
#include "support/saved.hpp"

namespace voran::test {

using Card = std::array<double, 6>;

class EstimatorTest : public ::testing::Test {
protected:
  void SetUp() override {
    usrbx = Usrbx{};
    usxch = Usxch{};
    usxsav = Usxsav{};
    usrtc = Usrtc{};
    ustch = Ustch{};
    utcsav = Utcsav{};
    utcreg.nbldtc = -1;
    flgsco = Flgsco{};
    thrscm.llownt = false;
    thrscm.ennmax = 0;
    lowneu.nmgp = 0;
    beamcm.pbeam = 10;
    trackr.ktrack = 0;
    sumcou.weipri = 1;
    addrcm.kblnkl = 1000;
    drain(11), drain(15);
  }
  void TearDown() override { drain(11), drain(15); }

  static void card(void (*reader)(const double*, std::string_view), Card w,
                   const std::string& sdum = "") {
    reader(w.data(), rt::FixedString<10>(sdum).view());
  }
  static void bdx(Card w, const std::string& sdum = "") { card(usrbdx, w, sdum); }
  static void trk(Card w, const std::string& sdum = "") { card(usrtrk, w, sdum); }
  static void cll(Card w, const std::string& sdum = "") { card(usrcll, w, sdum); }

  // Low-energy neutrons transported below ennmax = 0.02 GeV in three groups with the edges
  // 0.02, 1e-3, 1e-6 and 1e-11 GeV, kept in the pool at words 101..104.
  static void three_groups() {
    thrscm.llownt = true;
    thrscm.ennmax = 0.02;
    lowneu.nmgp = 3;
    lowneu.idxsec = 100;
    const double edges[] = {0.02, 1e-3, 1e-6, 1e-11};
    for (int k = 0; k < 4; ++k) blnkcm.dset(101 + k, edges[k]);
  }

  // The text of the stop a call ends with, and its status in `status`.
  template <typename F>
  static std::string stop_of(F&& f, int& status) {
    try {
      f();
    } catch (const rt::Stop& s) {
      status = s.status;
      return s.message;
    }
    status = -1;
    return "no stop";
  }

  Saved<Usrbx> s1_{usrbx};
  Saved<Usxch> s2_{usxch};
  Saved<Usxsav> s3_{usxsav};
  Saved<Usrtc> s4_{usrtc};
  Saved<Ustch> s5_{ustch};
  Saved<Utcsav> s6_{utcsav};
  Saved<Utcreg> s6b_{utcreg};
  Saved<Flgsco> s7_{flgsco};
  Saved<Addrcm> s8_{addrcm};
  Saved<Thrscm> s9_{thrscm};
  Saved<Lowneu> s10_{lowneu};
  Saved<Beamcm> s11_{beamcm};
  Saved<Trackr> s12_{trackr};
  Saved<Sumcou> s13_{sumcou};
  Saved<Global> s14_{global};
  Saved<Normal> s15_{normal};
};

} // namespace voran::test
