// Event-by-event energy-deposition detectors: the DETECT cards, the closing of every history
// into the 1024-bin histograms (coincidence, anti-coincidence, overflow) and the file on
// unit 17.
#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <string>

#include "input/checks_support.hpp"
#include "records/blnkcm.hpp"
#include "records/caslim.hpp"
#include "records/cexpck.hpp"
#include "records/ctitle.hpp"
#include "records/detct.hpp"
#include "records/sumcou.hpp"
#include "scoring/estimator_cards.hpp"
#include "scoring/estimator_printout.hpp"
#include "scoring/estimator_results.hpp"
#include "scoring/estimator_setup.hpp"
#include "scoring/result_records.hpp"
#include "scoring/scoring_entries.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

using test::binary_records;
using test::drain;
using test::field;

class Detectors : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    detct = Detct{};
    detch = Detch{};
    cexpck = Cexpck{};
    addrcm.kblnkl = 1000;
    caslim.ncoinc = caslim.mcoinc = 0;
    ctitle.runtit = "Detectors";
    sumcou.weipri = 1;
  }
  void TearDown() override {
    if (addrcm.kdtlst > addrcm.kdtbgn) blnkcm.zero_words(addrcm.kdtbgn, addrcm.kdtlst);
    TempDirTest::TearDown();
  }
  static void card(std::array<double, 6> w, const std::string& sdum) {
    detini(w.data(), rt::FixedString<10>(sdum).view());
  }
  // History h: deposits (region, energy).
  static void history(int h, std::initializer_list<std::pair<int, double>> deposits) {
    caslim.ncoinc = h;
    for (auto [r, e] : deposits)
      if (detct.idtreg(r) > 0) detect(r, e, 7);
  }
  static int count(int n, int b) { return blnkcm.iget(addrcm.kdtbgn + long(n - 1) * 1024 + 1 + b); }
  test::Saved<Addrcm> ad_{addrcm};
  test::Saved<Caslim> cl_{caslim};
};

TEST_F(Detectors, CardsDefineDetectorsRegionsAndCombinations) {
  card({0, 0, 2, 0, 0, 3}, "Calo");
  card({0, 5, 6, 0, 0, 0}, "&");
  card({0, 0, 25000, 7, 0, 0}, "&"); // a region beyond the table ends the continuation card
  card({0, 1, 1, 0, 0, 0}, "Flat");  // upper edge not above the lower one
  card({0, 8, 0, 0, 0, 0}, "&");     // nothing left to continue
  card({1, 1, 12, -2, 0, 0}, "Comb");
  EXPECT_EQ(detct.ndtdet, 1);
  EXPECT_EQ(detct.ndtsco, 1);
  EXPECT_EQ(detct.kdtreg(1, 1), 3);
  EXPECT_EQ(detct.kdtreg(2, 1), 5);
  EXPECT_EQ(detct.kdtreg(3, 1), 6);
  EXPECT_EQ(detct.kdtreg(4, 1), 0);
  EXPECT_EQ(detct.kdtdet(1, 1), 1);
  EXPECT_EQ(detct.kdtdet(2, 1), -2);
  EXPECT_EQ(detct.kdtscd(1), 1);
  EXPECT_DOUBLE_EQ(detct.edtbin(1), 2.0 / 1024);
  const std::string text = drain(11);
  EXPECT_NE(text.find("\"Flat      \": upper energy edge not above the lower one, card "
                      "ignored!!!"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(" *** The maximum number of detectors is   10, detector ignored!!!"),
            std::string::npos);
  EXPECT_NE(text.find(" *** The maximum number of allocated regions is 20000, region ignored!!!"),
            std::string::npos);
  EXPECT_NE(text.find(" *** No detector card to be continued, card ignored!!!"), std::string::npos);
}

TEST_F(Detectors, EveryHistoryIsClosedOnceAndWrittenOnUnit17) {
  card({0, 0, 2, 0, 0, 3}, "Calo");
  detset();
  detpro();
  const std::string listing = drain(11);
  EXPECT_NE(listing.find("   Detector n.   1  \"Calo      \" , Ecutoff = 0.000E+00 GeV\n"),
            std::string::npos)
      << listing;
  EXPECT_NE(listing.find("      energy deposition in   1 regions, (n.:   3)\n"), std::string::npos);
  // Histories 1..10: deposits in 2, 5 (twice: summed) and 9; the others deposit nothing.
  history(2, {{3, 0.5}});
  history(5, {{3, 1.0}, {3, 0.25}});
  history(9, {{3, 1.0}});
  caslim.ncoinc = caslim.ncase = 10;
  detend();
  const auto recs = binary_records("fort.17");
  ASSERT_EQ(recs.size(), 3u);
  EXPECT_EQ(recs[1].substr(4, 10), "Calo      ");
  EXPECT_EQ(field<int>(recs[1], 14), 1024);
  ASSERT_EQ(recs[2].size(), 4096u);
  int total = 0;
  for (int b = 0; b < 1024; ++b) total += field<int>(recs[2], 4 * b);
  EXPECT_EQ(total, 10);
  EXPECT_EQ(field<int>(recs[2], 0), 7);       // zero sums: bin 1
  EXPECT_EQ(field<int>(recs[2], 4 * 256), 1); // 0.5 GeV: bin 257
  EXPECT_EQ(field<int>(recs[2], 4 * 512), 1); // 1.0 GeV: bin 513
  EXPECT_EQ(field<int>(recs[2], 4 * 640), 1); // 1.25 GeV: bin 641
}

TEST_F(Detectors, UpperEdgeOverflowsLowerEdgeCountsInBinOne) {
  card({0, 1, 3, 0, 0, 3}, "Edges");
  detset();
  drain(11);
  history(1, {{3, 1.0}});
  history(2, {{3, 3.0}});
  for (int h = 3; h <= 150; ++h) history(h, {{3, 5.0}});
  history(151, {});
  caslim.ncoinc = 151;
  detect(3, 0.0, 7);
  EXPECT_EQ(count(1, 1), 1);
  int total = 0;
  for (int b = 1; b <= 1024; ++b) total += count(1, b);
  EXPECT_EQ(total, 1);
  const std::string err = drain(15);
  std::size_t lines = 0, at = 0;
  while ((at = err.find(" *** Detect: histogram overflow", at)) != std::string::npos) ++lines, ++at;
  EXPECT_EQ(lines, 100u);
  EXPECT_EQ(err.find("  *** Detect: histogram overflow 2 1 3.0  ****\n"), 0u) << err;
}

TEST_F(Detectors, CoincidenceAndAntiCoincidenceConditions) {
  card({0, 0, 2, 0.1, 1, 3}, "Coinc");
  card({0, -4, 0, 0, 0, 0}, "&");
  card({0, 0, 2, 0.1, -1, 3}, "Anti");
  card({0, -4, 0, 0, 0, 0}, "&");
  detset();
  drain(11);
  history(1, {{3, 1.0}});            // nothing in region 4
  history(2, {{3, 1.0}, {4, 0.2}});  // above the cut-off in region 4
  history(3, {{3, 1.0}, {4, 0.05}}); // below it
  caslim.ncoinc = 4;
  detect(3, 0.0, 7);
  EXPECT_EQ(count(1, 513), 1); // coincidence: history 2 only
  EXPECT_EQ(count(2, 513), 2); // anti-coincidence: histories 1 and 3
}

TEST_F(Detectors, HistoryNumberCarriesIntoItsUpperWord) {
  card({0, 0, 2, 0, 0, 3}, "Carry");
  detset();
  drain(11);
  history(999999998, {});
  // Sums of the stored history 1 are closed, then 2 .. 999999997 would be closed with zero
  // sums; test only the carry from 999999999 to (0, 1).
  caslim.ncoinc = 999999999;
  detect(3, 0.5, 7);
  caslim.ncoinc = 0;
  caslim.mcoinc = 1;
  detect(3, 1.0, 7);
  caslim.ncoinc = 1;
  detect(3, 0.0, 7);
  EXPECT_EQ(count(1, 257), 1);
  EXPECT_EQ(count(1, 513), 1);
}

} // namespace
} // namespace voran
