// Fixture of the binning tests: the binning record, the readers' state, the scoring switches
// and the storage-pool bookkeeping restored after each test, and short forms of the cards.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "input/checks_support.hpp"
#include "records/blnkcm.hpp"
#include "records/flgsco.hpp"
#include "records/paprop.hpp"
#include "scoring/binning.hpp"
#include "scoring/estimator_cards.hpp"
#include "scoring/estimator_printout.hpp"
#include "scoring/estimator_setup.hpp"

namespace voran::test {

using Card = std::array<double, 6>;

class BinningTest : public ::testing::Test {
protected:
  void SetUp() override {
    usrbn = Usrbn{};
    usrch = Usrch{};
    usbsav = Usbsav{};
    ubrsav = Ubrsav{};
    flgsco = Flgsco{};
    addrcm.kblnkl = 1000;
    drain(11), drain(15);
  }
  // The binnings and their storage as at the start of the test, for a test that defines them
  // again.
  static void fresh_binnings() {
    usrbn = Usrbn{};
    usrch = Usrch{};
    usbsav = Usbsav{};
    ubrsav = Ubrsav{};
    addrcm.kblnkl = 1000;
  }
  void TearDown() override {
    if (addrcm.kubbgn > 0 && addrcm.kublst > addrcm.kubbgn && addrcm.kublst <= addrcm.mblnmx)
      blnkcm.zero_words(addrcm.kubbgn, addrcm.kublst);
    drain(11), drain(15);
  }
  // One USRBIN or EVENTBIN card (sdum "&..." for the continuation), TCQUENCH and ROTPRBIN.
  static Card usr(Card w, const std::string& sdum = "") {
    usrbin(w.data(), rt::FixedString<10>(sdum).view());
    return w;
  }
  static Card evt(Card w, const std::string& sdum = "") {
    evtbin(w.data(), rt::FixedString<10>(sdum).view());
    return w;
  }
  static Card tcq(Card w, const std::string& sdum = "") {
    extpar(1, w.data(), rt::FixedString<10>(sdum).view());
    return w;
  }
  static Card rot(Card w) {
    extpar(2, w.data(), rt::FixedString<10>().view());
    return w;
  }
  // A Cartesian binning of quantity q with limits 0..10 and n x n x n bins.
  static void mesh(int q, int n, const std::string& name = "MESH") {
    usr({0, double(q), 0, 10, 10, 10}, name);
    usr({0, 0, 0, double(n), double(n), double(n)}, "&");
  }

  Saved<Usrbn> s1_{usrbn};
  Saved<Usrch> s2_{usrch};
  Saved<Usbsav> s3_{usbsav};
  Saved<Ubrsav> s4_{ubrsav};
  Saved<Flgsco> s5_{flgsco};
  Saved<Paprop> s6_{paprop};
  Saved<Addrcm> s7_{addrcm};
};

} // namespace voran::test
