// Event-by-event binnings: their files and headers before the first history, and after every
// history the hit cells or the full array written with the history's weight, then cleared.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "records/caslim.hpp"
#include "records/cexpck.hpp"
#include "records/ctitle.hpp"
#include "records/sumcou.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "scoring/binning_support.hpp"
#include "scoring/result_files.hpp"
#include "scoring/result_records.hpp"
#include "scoring/usevst.hpp"
#include "support/scratch.hpp"

namespace voran {
namespace {

using test::binary_records;
using test::drain;
using test::field;

class EventBinning : public test::BinningTest {
protected:
  void SetUp() override {
    rt::close_all_units();
    old_ = std::filesystem::current_path();
    const std::string made = test::make_scratch_dir("voran_evtbin_");
    ASSERT_FALSE(made.empty());
    dir_ = made;
    std::filesystem::current_path(dir_);
    BinningTest::SetUp();
    cexpck = Cexpck{};
    ctitle.runtit = "Event binnings";
    ctitle.runtim = " DATE:  1/ 2/26,  TIME: 10:11:12";
    caslim.ncases = 1000;
    caslim.mcases = 0;
    caslim.ncase = 1;
    caslim.mcase = 0;
    sumcou.weipri = 0;
  }
  void TearDown() override {
    BinningTest::TearDown();
    rt::close_all_units();
    std::filesystem::current_path(old_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // An EVENTBIN line of 20 cells from 0 to 20 cm; a negative type keeps only non-zero cells.
  static void line(double type, int unit, const std::string& name) {
    evt({type, 208, double(unit), 20, 1, 1}, name);
    evt({0, 0, 0, 20, 1, 1}, "&");
  }
  static void set(int nb, int c, double v) { blnkcm.dset(usrbn.kbusbn(nb) + c - 1, v); }
  static double get(int nb, int c) { return blnkcm.dget(usrbn.kbusbn(nb) + c - 1); }
  static std::string slurp(const std::string& name) {
    std::ifstream f(name, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  void next_history(double weight) {
    sumcou.weipri += weight;
    usevpr();
    ++caslim.ncase;
  }
  test::Saved<Cexpck> s8_{cexpck};
  test::Saved<Ctitle> s9_{ctitle};
  test::Saved<Caslim> s10_{caslim};
  test::Saved<Sumcou> s11_{sumcou};
  std::filesystem::path old_, dir_;
};

TEST_F(EventBinning, NonZeroCellsAreWrittenAsPairsAndClearedUpToTheLastOne) {
  line(-10, -21, "Hits");
  line(10, -21, "Full");
  usbset();
  drain(11);
  usevst();
  set(1, 3, 1.5);
  set(1, 10, 2.5);
  set(1, 7, -0.5);  // a negative contribution within the hit range
  set(1, 15, -1.0); // and one beyond it
  set(2, 4, 3.0);
  next_history(2.0);
  for (int c = 1; c <= 20; ++c) EXPECT_EQ(get(1, c), 0.0) << "cell " << c;
  for (int c = 1; c <= 20; ++c) EXPECT_EQ(get(2, c), 0.0) << "cell " << c;
  next_history(0.5); // an empty history
  rt::close_unit(21);
  const auto recs = binary_records("fort.21");
  ASSERT_EQ(recs.size(), 11u);
  EXPECT_EQ(recs[0].size(), 112u); // title and time only
  EXPECT_EQ(recs[0].substr(0, 14), "Event binnings");
  EXPECT_EQ(recs[1].size(), 86u); // the two binning records
  EXPECT_EQ(recs[2].size(), 86u);
  // History 1, form B: three items, then two pairs.
  ASSERT_EQ(recs[3].size(), 12u);
  EXPECT_EQ(field<int>(recs[3], 0), 1);
  EXPECT_EQ(field<int>(recs[3], 4), 1);
  EXPECT_EQ(field<float>(recs[3], 8), 2.0f);
  ASSERT_EQ(recs[4].size(), 4u + 2 * 8);
  EXPECT_EQ(field<int>(recs[4], 0), 2);
  EXPECT_EQ(field<int>(recs[4], 4), 3);
  EXPECT_EQ(field<float>(recs[4], 8), 1.5f);
  EXPECT_EQ(field<int>(recs[4], 12), 10);
  EXPECT_EQ(field<float>(recs[4], 16), 2.5f);
  // Form C: four items, then all 20 cells.
  ASSERT_EQ(recs[5].size(), 16u);
  EXPECT_EQ(field<int>(recs[5], 12), 0); // mcase
  ASSERT_EQ(recs[6].size(), 80u);
  EXPECT_EQ(field<float>(recs[6], 12), 3.0f);
  // History 2: the weight of that history alone, no hit.
  EXPECT_EQ(field<int>(recs[7], 4), 2);
  EXPECT_EQ(field<float>(recs[7], 8), 0.5f);
  ASSERT_EQ(recs[8].size(), 4u);
  EXPECT_EQ(field<int>(recs[8], 0), 0);
  EXPECT_EQ(field<float>(recs[10], 12), 0.0f);
}

TEST_F(EventBinning, ReducedMemoryListIsMergedWrittenAndEmptied) {
  line(10, -21, "Reduced");
  rot({500, 0, 0, 1, 0, 0});
  usbset();
  drain(11);
  ASSERT_TRUE(usrbn.lrmabn(1));
  usevst();
  // Cell 7 three times (1, 2, 3) and cell 2 once.
  const long ka = usrbn.kausbn(1);
  const std::pair<int, double> list[] = {{7, 1.0}, {2, 0.5}, {7, 2.0}, {7, 3.0}};
  for (int j = 0; j < 4; ++j) {
    blnkcm.iset(ka + j, list[j].first);
    set(1, j + 1, list[j].second);
  }
  usrbn.nusdbn(1) = 4;
  next_history(1.0);
  EXPECT_EQ(usrbn.nusdbn(1), 0);
  rt::close_unit(21);
  const auto recs = binary_records("fort.21");
  ASSERT_EQ(recs.size(), 4u);
  EXPECT_EQ(recs[2].size(), 16u); // nb, ncase, weight, mcase
  ASSERT_EQ(recs[3].size(), 4u + 2 * 8);
  EXPECT_EQ(field<int>(recs[3], 0), 2);
  EXPECT_EQ(field<int>(recs[3], 4), 7);
  EXPECT_EQ(field<float>(recs[3], 8), 6.0f);
  EXPECT_EQ(field<int>(recs[3], 12), 2);
  EXPECT_EQ(field<float>(recs[3], 16), 0.5f);
}

TEST_F(EventBinning, FormattedFileHeaderHeadingAndValues) {
  line(10, 31, "Text");
  usbset();
  drain(11);
  usevst();
  set(1, 2, 4.0);
  next_history(1.0);
  rt::close_unit(31);
  const std::string text = slurp("fort.31");
  EXPECT_NE(text.find("          Total number of particles to be followed           1000, "
                      "event by event\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Cartesian binning n.   1  \"Text      \""), std::string::npos);
  EXPECT_EQ(text.find("this is a track-length binning"), std::string::npos);
  EXPECT_NE(text.find("\n   Binning n:    1, \"Text      \",  Event #:             1, "
                      "Primary(s) weight  1.0000E+00\n"
                      "       0.0000E+00  4.0000E+00  0.0000E+00"),
            std::string::npos)
      << text;
}

TEST_F(EventBinning, ABinningWithoutUnitIsStillCleared) {
  // The listing is connected for formatted text: a binary binning on unit 11 tries 12 .. 20,
  // whose default files all exist.
  rt::open_unit(11, {.file = "listing", .status = rt::Status::Replace});
  for (int u = 12; u <= 20; ++u) std::ofstream("fort." + std::to_string(u)) << "x";
  line(-10, -11, "Lost");
  usbset();
  usevst();
  EXPECT_EQ(usbsav.loutpt(1), 0);
  set(1, 5, 1.0);
  next_history(1.0);
  EXPECT_EQ(get(1, 5), 0.0);
  rt::close_unit(11);
  const std::string text = slurp("listing");
  EXPECT_NE(text.find("More than 10 unsuccessful attempts to open the output unit for "
                      "usr/eventbin n.    1"),
            std::string::npos)
      << text;
  // The end of the run names the binning lost and stops with an error status (which also empties
  // the list of results lost for the tests after this one).
  testing::internal::CaptureStdout();
  bool stopped = false;
  try {
    unwritten_results_stop();
  } catch (const rt::Stop& s) { stopped = s.status != 0; }
  rt::flush_unit(6);
  const std::string end = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(stopped);
  EXPECT_NE(end.find("EVENTBIN binning n.   1: units 11 to 20 tried, none usable"),
            std::string::npos)
      << end;
}

} // namespace
} // namespace voran
