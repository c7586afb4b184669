// Event-by-event data: the EVENTDAT card, the header, the per-history weight, energy balance
// and region amounts as differences of the running totals, the seeds, and the units refused.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <string>

#include "input/checks_support.hpp"
#include "records/beamcm.hpp"
#include "records/blnkcm.hpp"
#include "records/caslim.hpp"
#include "records/cmrnsd.hpp"
#include "records/ctitle.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "records/rdcycm.hpp"
#include "records/scexfl.hpp"
#include "records/sourcm.hpp"
#include "records/sumcou.hpp"
#include "scoring/estimator_cards.hpp"
#include "scoring/evtdat.hpp"
#include "scoring/result_files.hpp"
#include "scoring/result_records.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

using test::binary_records;
using test::drain;
using test::field;

class EventData : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    addrcm.kblnkl = 2001;
    scexfl.icmbgn = 500; // region totals: doubles 501 .. 500 + 4 x nregs
    qvzmat.nregs = 3;
    for (int s = 1; s <= 12; ++s) paprop.iscore(s) = 0;
    for (int d = 501; d <= 520; ++d) blnkcm.dset(d, 0.0);
    sumcou.edpsco.fill(0);
    sumcou.weipri = 0;
    sourcm.lussrc = false;
    rdcycm.ldordc = false;
    beamcm.ijbeam = 1;
    beamcm.pbeam = 2.0;
    caslim.ncase = 0;
    ctitle.runtit = "Event data";
  }
  static void card(double unit, const std::string& sdum) {
    const std::array<double, 6> w{unit, 0, 0, 0, 0, 0};
    evtdat(w.data(), rt::FixedString<10>(sdum).view());
  }
  static void total(int s, int r, double v) {
    blnkcm.dset(scexfl.icmbgn + long(s - 1) * qvzmat.nregs + r, v);
  }
  // One history: its primary weight w and its deposits into balance entries 1 and 3.
  static void history(double w, double e1, double e3) {
    ++caslim.ncase;
    sumcou.weipri += w;
    sumcou.edpsco(1, 1) += e1;
    sumcou.edpsco(3, 1) += e3;
    evtprn();
  }
  test::Saved<Addrcm> s1_{addrcm};
  test::Saved<Scexfl> s2_{scexfl};
  test::Saved<Qvzmat> s3_{qvzmat};
  test::Saved<Paprop> s4_{paprop};
  test::Saved<Sumcou> s5_{sumcou};
  test::Saved<Sourcm> s6_{sourcm};
  test::Saved<Rdcycm> s7_{rdcycm};
  test::Saved<Beamcm> s8_{beamcm};
  test::Saved<Caslim> s9_{caslim};
  test::Saved<Ctitle> s10_{ctitle};
  test::Saved<Cmrnsd> s11_{cmrnsd};
};

TEST_F(EventData, BinaryRecordsHoldEachHistorysDifferences) {
  card(-30, "events.bin");
  EXPECT_TRUE(caslim.levtdt);
  paprop.iscore(1) = 208;
  paprop.iscore(3) = 201; // quantity 2 is carried with its code 0
  evtset();
  EXPECT_EQ(addrcm.kblnkl % 2, 0);
  const double mp = paprop.am(1);
  const double enprim = std::sqrt(4.0 + mp * mp) - mp + paprop.amdisc(1);
  total(1, 2, 0.7);
  total(3, 3, 5.0);
  history(1.0, 0.5, 0.2);
  total(1, 2, 1.0);
  history(1.0, 0.0, 0.0);
  cmrnsd.set_sseed(1, 1.5);
  evtsee(7, 8, 0.25, 0.5);
  evtfin();
  EXPECT_FALSE(rt::unit_opened(30));
  const auto recs = binary_records("events.bin");
  ASSERT_EQ(recs.size(), 1u + 2 * (2 + 2 * 3) + 2);
  EXPECT_EQ(recs[0].size(), 112u + 4 + 4 + 3 * 4);
  EXPECT_EQ(field<int>(recs[0], 112), 3); // regions
  EXPECT_EQ(field<int>(recs[0], 116), 3); // quantities
  EXPECT_EQ(field<int>(recs[0], 124), 0);
  // History 1.
  EXPECT_EQ(field<int>(recs[1], 0), 1);
  EXPECT_FLOAT_EQ(field<float>(recs[1], 4), 1.0f);
  EXPECT_FLOAT_EQ(field<float>(recs[1], 8), float(enprim));
  ASSERT_EQ(recs[2].size(), 48u);
  EXPECT_FLOAT_EQ(field<float>(recs[2], 0), 0.5f);
  EXPECT_FLOAT_EQ(field<float>(recs[2], 8), 0.2f);
  EXPECT_FLOAT_EQ(field<float>(recs[2], 44), float(enprim - 0.7));
  EXPECT_EQ(field<int>(recs[3], 0), 1);
  EXPECT_EQ(field<int>(recs[3], 4), 208);
  EXPECT_FLOAT_EQ(field<float>(recs[4], 4), 0.7f);
  EXPECT_EQ(field<int>(recs[7], 4), 201);
  EXPECT_FLOAT_EQ(field<float>(recs[8], 8), 5.0f);
  // History 2: nothing deposited, the unbalanced energy is the primary energy.
  EXPECT_FLOAT_EQ(field<float>(recs[10], 0), 0.0f);
  EXPECT_FLOAT_EQ(field<float>(recs[10], 44), float(enprim));
  EXPECT_FLOAT_EQ(field<float>(recs[12], 4), 0.3f);
  EXPECT_FLOAT_EQ(field<float>(recs[16], 8), 0.0f);
  // Seeds: the marker, then the generator state.
  EXPECT_EQ(field<float>(recs[17], 4), -1.0e30f);
  EXPECT_EQ(field<float>(recs[17], 8), -1.0e30f);
  ASSERT_EQ(recs[18].size(), 8u + 4 * 8);
  EXPECT_EQ(field<int>(recs[18], 0), 7);
  EXPECT_EQ(field<double>(recs[18], 16), 0.5);
  EXPECT_EQ(field<double>(recs[18], 24), 1.5);
}

TEST_F(EventData, TextOnTheListingHasNoTitleAndNoSeeds) {
  card(0, "");
  evtset();
  history(1.0, 0.5, 0.0);
  evtsee(1, 2, 0.0, 0.0);
  evtfin();
  const std::string text = drain(11);
  EXPECT_NE(text.find("**** Event-Data ****"), std::string::npos) << text;
  EXPECT_EQ(text.find("Event data"), std::string::npos) << "no title on the listing";
  EXPECT_NE(text.find("No. of regions."), std::string::npos);
  EXPECT_NE(text.find("Event #"), std::string::npos);
  EXPECT_EQ(text.find("Seeds after event"), std::string::npos);
  EXPECT_EQ(text.find("Generalized scoring distribution"), std::string::npos);
}

TEST_F(EventData, SeedsAreWrittenInHexadecimalOnATextFile) {
  card(31, "events.txt");
  evtset();
  cmrnsd.ksseed(1) = 0x1234abcd;
  evtsee(255, 16, 0.0, 0.0);
  evtfin();
  std::ifstream f("events.txt");
  const std::string text{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  EXPECT_NE(text.find("Event data"), std::string::npos) << "the title when the file is its own";
  EXPECT_NE(text.find(" ***      FF      10       0       0       0       01234ABCD"),
            std::string::npos)
      << text;
}

TEST_F(EventData, UnusableUnitsStopTheRunNamingTheFile) {
  // A named file that exists stops the run at once, whatever the unit: the listing says that
  // the file exists, and the file is left as it was.
  std::ofstream("taken.dat") << "x";
  card(-40, "taken.dat");
  const auto existing = test::run([] { evtset(); });
  EXPECT_TRUE(existing.stopped);
  EXPECT_NE(existing.status, 0);
  EXPECT_NE(existing.message.find("taken.dat"), std::string::npos) << existing.message;
  const std::string listing = drain(11);
  EXPECT_NE(listing.find(" EVTSET: the event-data file \"taken.dat\" already exists"),
            std::string::npos)
      << listing;
  EXPECT_EQ(listing.find("unit   41"), std::string::npos) << listing;
  EXPECT_FALSE(rt::unit_opened(40));
  EXPECT_EQ(slurp("taken.dat"), "x");
  // The listing cannot take binary records.
  rt::write(11, "(A)", "listing");
  card(-11, "");
  const auto wrong = test::run([] { evtset(); });
  EXPECT_TRUE(wrong.stopped);
  EXPECT_NE(wrong.message.find("unit 11"), std::string::npos) << wrong.message;
  drain(11);
}

TEST_F(EventData, AnExistingDefaultFileMovesTheDataToTheNextUnitAndSaysWhere) {
  std::ofstream("fort.42") << "x";
  rt::write(11, "(A)", "listing");
  card(-42, "");
  testing::internal::CaptureStdout();
  evtset();
  rt::flush_unit(6);
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string where =
      "\n *** Event data are written on unit   43, file fort.43, instead of unit   42 ***\n";
  EXPECT_EQ(out, where);
  const std::string listing = drain(11);
  EXPECT_NE(listing.find("***** because its file fort.42 already exists, try with  unit   43"),
            std::string::npos)
      << listing;
  EXPECT_NE(listing.find(where), std::string::npos) << listing;
  EXPECT_TRUE(rt::unit_opened(43));
  rt::close_unit(43);
  EXPECT_EQ(slurp("fort.42"), "x");
}

// Units that other writers of the run hold (the seed files, the dump) are passed over, connected
// or not yet opened, and the data go to the first free unit after them; the unit the event data
// then take is reserved, so that no estimator writes its results there.
TEST_F(EventData, UnitsOtherCardsWriteArePassedOverAndTheOwnUnitIsReserved) {
  struct Case {
    const char* what;
    int unit;       // of the card
    bool connected; // the other writer's unit is open already
    int lout;       // the unit the data take
  } cases[] = {
      {"the seed file, open", -2, true, 3},
      {"the dump, not yet opened", -44, false, 45},
      {"a free unit", -46, false, 46},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    forget_settled_result_units();
    const int other = c.unit == -46 ? 0 : -c.unit;
    if (other > 0) {
      reserve_run_unit(other, "the other writer");
      if (c.connected)
        ASSERT_EQ(rt::open_unit(other, {.status = rt::Status::New, .form = rt::Form::Unformatted}),
                  0);
    }
    rt::write(11, "(A)", "listing");
    card(c.unit, "");
    testing::internal::CaptureStdout();
    evtset();
    rt::flush_unit(6);
    testing::internal::GetCapturedStdout();
    evtset_units();
    EXPECT_TRUE(rt::unit_opened(c.lout));
    EXPECT_EQ(unit_writer(c.lout), "EVENTDAT event data");
    const std::string listing = drain(11);
    if (other > 0)
      EXPECT_NE(listing.find("written by the other writer"), std::string::npos) << listing;
    evtfin();
    EXPECT_EQ(test::binary_records("fort." + std::to_string(c.lout)).size(), 1u);
    if (other > 0 && c.connected) {
      rt::close_unit(other);
      EXPECT_EQ(slurp("fort." + std::to_string(other)), "") << "the other writer's file";
    }
  }
  forget_settled_result_units();
}

} // namespace
} // namespace voran
