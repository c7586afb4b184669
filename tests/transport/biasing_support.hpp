// Shared set-up of the biasing tests: the records the biasing unit reads and writes are kept and
// restored, the pool is given a small bottom and top, and the pool words used are cleared.
#pragma once
#include <string>

#include "input/checks_support.hpp"
#include "records/blnkcm.hpp"
#include "records/blnsav.hpp"
#include "records/blntmp.hpp"
#include "records/global.hpp"
#include "records/lowneu.hpp"
#include "records/qvzmat.hpp"
#include "records/rrcoun.hpp"
#include "records/thrscm.hpp"
#include "records/wwindw.hpp"
#include "records/wydswt.hpp"
#include "runtime/io.hpp"
#include "transport/biasing_cards.hpp"

namespace voran::test {

class BiasingTest : public TempDirTest {
protected:
  // The bottom of the pool ends at kBottom, the temporary areas start below kTop.
  static constexpr long kBottom = 5000;
  static constexpr long kTop = 12000;

  void SetUp() override {
    TempDirTest::SetUp();
    reset();
  }
  void TearDown() override {
    blnkcm.zero_words(1, kTop);
    TempDirTest::TearDown();
  }
  // The biasing records as at start-up and an empty pool, for each case of a table.
  void reset() {
    blnkcm.zero_words(1, kTop);
    blnsav = Blnsav{};
    blntmp = Blntmp{};
    blntmp.nxxrgn = 10;
    rrcoun = Rrcoun{};
    rrcoun.extimp.fill(1);
    rrcoun.extext.fill(1);
    wwindw = Wwindw{};
    lowneu.limprn = lowneu.lbiasn = lowneu.ldownn = lowneu.llowww = lowneu.llowet = false;
    lowneu.iwwlwb = lowneu.iwwlwt = 100000000;
    lowneu.extwwl = 1;
    lowneu.wwamfl = 10;
    lowneu.wshpln.fill(1);
    lowneu.shpimp.fill(1);
    lowneu.extetl.fill(1);
    wydswt.limpre = wydswt.lexpte = false;
    addrcm.kblnkl = kBottom;
    addrcm.ktmbgn = kTop;
  }

  // One card through the reader.
  static void card(int iarg, std::initializer_list<double> w, std::string_view sdum = "") {
    double what[6] = {0, 0, 0, 0, 0, 0};
    int k = 0;
    for (double x : w) what[k++] = x;
    blnini(iarg, what, sdum);
  }

  Saved<Addrcm> s1_{addrcm};
  Saved<Blntmp> s2_{blntmp};
  Saved<Blnsav> s3_{blnsav};
  Saved<Rrcoun> s4_{rrcoun};
  Saved<Wwindw> s5_{wwindw};
  Saved<Lowneu> s6_{lowneu};
  Saved<Wydswt> s7_{wydswt};
  Saved<Thrscm> s8_{thrscm};
  Saved<Qvzmat> s9_{qvzmat};
  Saved<Global> s10_{global};
};

} // namespace voran::test
