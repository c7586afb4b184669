#include "input/global_open.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <filesystem>
#include <functional>
#include <string>

#include "records/blntmp.hpp"
#include "records/cexpck.hpp"
#include "records/global.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

// The floating-point traps of a run, on while an object lives.
struct FpTraps {
  FpTraps() { feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW); }
  ~FpTraps() { fedisableexcept(FE_ALL_EXCEPT); }
};

class GlobalCard : public ::testing::Test {
protected:
  void SetUp() override {
    saved_g_ = global;
    saved_b_ = blntmp;
  }
  void TearDown() override {
    global = saved_g_;
    blntmp = saved_b_;
  }
  // GLOBAL with the given WHATs (the others 0).
  void card(double w1, double w2, double w3, double w4, double w5) {
    const double what[6] = {w1, w2, w3, w4, w5, 0.0};
    FpTraps traps;
    glbcrd(what, "        ", lgbare_);
  }
  Global saved_g_;
  Blntmp saved_b_;
  bool lgbare_ = false;
};

TEST_F(GlobalCard, RegionCapacity) {
  blntmp.nxxrgn = 1000;
  card(0, 0, 0, 0, 0);
  EXPECT_EQ(blntmp.nxxrgn, 1000);
  card(-5, 0, 0, 0, 0);
  EXPECT_EQ(blntmp.nxxrgn, 1000);
  card(2500.4, 0, 0, 0, 0);
  EXPECT_EQ(blntmp.nxxrgn, 2500);
  card(30000, 0, 0, 0, 0);
  EXPECT_EQ(blntmp.nxxrgn, 20000);
  card(1e30, 0, 0, 0, 0); // must neither trap nor wrap round
  EXPECT_EQ(blntmp.nxxrgn, 20000);
}

TEST_F(GlobalCard, AnalogueOrBiasedRun) {
  struct Case {
    double w2;
    bool lgbias, lgbana;
    int lgbare; // -1: unchanged
  };
  const Case cases[] = {{2, true, false, 0},   {7.6, true, false, 0},   {1, false, false, 0},
                        {-1, false, true, 1},  {-1e30, false, true, 1}, {0.4, true, true, -1},
                        {1e30, true, false, 0}};
  for (const Case& c : cases) {
    global.lgbias = true;
    global.lgbana = true;
    for (bool start : {false, true}) {
      lgbare_ = start;
      card(0, c.w2, 0, 0, 0);
      EXPECT_EQ(global.lgbias, c.lgbias) << c.w2;
      EXPECT_EQ(global.lgbana, c.lgbana) << c.w2;
      EXPECT_EQ(lgbare_, c.lgbare < 0 ? start : c.lgbare == 1) << c.w2;
    }
  }
}

TEST_F(GlobalCard, BoundaryDistanceModeIsClamped) {
  const std::pair<double, int> cases[] = {{5, 1},    {-7, -2},    {0, 0},  {-1, -1},
                                          {1e30, 1}, {-1e30, -2}, {0.6, 1}};
  for (auto [w3, k] : cases) {
    global.kfldnr = 99;
    card(0, 0, w3, 0, 0);
    EXPECT_EQ(global.kfldnr, k) << w3;
  }
}

TEST_F(GlobalCard, InputModes) {
  struct Case {
    double w4;
    bool names, free; // the result from a start of names off and free on
  };
  const Case cases[] = {{1, true, false}, {-3, true, false}, {2, false, true},
                        {3, true, true},  {4, false, false}, {1e30, false, false},
                        {0, false, true}, {0.4, false, true}};
  for (const Case& c : cases) {
    global.lnminp = false;
    global.lfrfmt = true;
    card(0, 0, 0, c.w4, 0);
    EXPECT_EQ(global.lnminp, c.names) << c.w4;
    EXPECT_EQ(global.lfrfmt, c.free) << c.w4;
  }
  global.lnmgeo = false;
  card(0, 0, 0, 0, 1);
  EXPECT_TRUE(global.lnmgeo);
  card(0, 0, 0, 0, 0);
  EXPECT_TRUE(global.lnmgeo);
  card(0, 0, 0, 0, -1);
  EXPECT_FALSE(global.lnmgeo);
}

class OpenCard : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    saved_ = cexpck;
    cexpck = Cexpck{};
  }
  void TearDown() override {
    cexpck = saved_;
    TempDirTest::TearDown();
  }
  // The primary input: the file-name lines that OPEN cards read.
  void input(const std::string& text) {
    spit("deck.inp", text);
    rt::OpenSpec how;
    how.file = "deck.inp";
    how.status = rt::Status::Old;
    how.readonly = true;
    ASSERT_EQ(rt::open_unit(5, how), 0);
  }
  void open(double unit, std::string_view sdum) {
    const double what[6] = {unit, 0, 0, 0, 0, 0};
    opncrd(what, sdum);
  }
  // Runs `f`, which must stop the run with an error status.
  void expect_stop(const std::function<void()>& f) {
    int status = 0;
    try {
      f();
    } catch (const rt::Stop& s) { status = s.status; }
    EXPECT_NE(status, 0);
    rt::flush_unit(11);
    rt::flush_unit(15);
  }
  std::string next_input_line() {
    std::string rec;
    EXPECT_EQ(rt::read_record(5, rec), 0);
    return rec;
  }
  Cexpck saved_;
};

TEST_F(OpenCard, NewUnformattedFileIsRecorded) {
  input("result.bin\nNEXT CARD\n");
  open(-21, "        ");
  EXPECT_EQ(cexpck.iopout, 1);
  EXPECT_EQ(cexpck.ioutun(1), 21);
  const int v = 5;
  rt::write_bin(21, v);
  rt::close_unit(21);
  EXPECT_EQ(std::filesystem::file_size("result.bin"), 12u); // marker, 4 bytes, marker
  EXPECT_EQ(next_input_line(), "NEXT CARD");
  rt::flush_unit(11);
  EXPECT_EQ(slurp("fort.11"),
            "          File to be opened: result.bin" + std::string(70, ' ') + "\n");

  // A NEW file cannot be opened over an existing one.
  input("result.bin\n");
  expect_stop([&] { open(22, ""); });
  const std::string msg = " **** Error opening unit:     22 file: \n result.bin";
  EXPECT_NE(slurp("fort.11").find(msg), std::string::npos) << slurp("fort.11");
  EXPECT_NE(slurp("fort.15").find(" **** Run terminated ****"), std::string::npos);
}

TEST_F(OpenCard, ReservedUnitsOnlyForReading) {
  spit("old.dat", "first line\n");
  input("old.dat\nold.dat\n");
  open(12, "OLD");
  EXPECT_EQ(cexpck.iopout, 0); // opened for reading: not recorded
  std::string rec;
  ASSERT_EQ(rt::read_record(12, rec), 0);
  EXPECT_EQ(rec, "first line");
  open(13, "");
  EXPECT_EQ(cexpck.iopout, 0);

  const std::string refusal = "\n"
                              " *********************************************************\n"
                              " **** Attempt to open incorrectly a reserved I/O unit ****\n"
                              " ****     VORAN stopped in main: check your input!    ****\n"
                              " *********************************************************\n";
  for (auto [unit, sdum] :
       {std::pair{12.0, "NEW"}, {11.0, ""}, {11.0, "READONLY"}, {-15.0, "UNKNOWN"}}) {
    rt::close_all_units();
    std::filesystem::remove("fort.11");
    input("new.dat\n");
    expect_stop([&] { open(unit, sdum); });
    EXPECT_EQ(slurp("fort.11"), refusal) << unit << ' ' << sdum;
    EXPECT_EQ(next_input_line(), "new.dat"); // refused before the name line is read
  }
}

TEST_F(OpenCard, ScratchReadsNoNameAndReadonlyIsNotRecorded) {
  spit("table.dat", "x\n");
  input("table.dat\nNEXT\n");
  open(31, "SCRATCH");
  EXPECT_EQ(cexpck.iopout, 0);
  EXPECT_TRUE(rt::unit_opened(31));
  open(32, "READONLY");
  EXPECT_EQ(cexpck.iopout, 0);
  EXPECT_EQ(next_input_line(), "NEXT");
}

TEST_F(OpenCard, ReopeningAUnitClosesItFirstAndTheUnitListIsBounded) {
  std::string names;
  for (int k = 1; k <= 51; ++k) names += "out" + std::to_string(k) + ".txt\n";
  input(names);
  for (int k = 1; k <= 50; ++k) open(40, "UNKNOWN");
  EXPECT_EQ(cexpck.iopout, 50);
  EXPECT_EQ(cexpck.ioutun(50), 40);
  EXPECT_TRUE(std::filesystem::exists("out50.txt"));
  testing::internal::CaptureStdout();
  expect_stop([&] { open(40, "UNKNOWN"); });
  testing::internal::GetCapturedStdout();
  EXPECT_NE(slurp("fort.11").find("IOUTUN FULL"), std::string::npos);
}

TEST_F(OpenCard, UnitNumberOutsideTheUnitTableStops) {
  input("x.dat\n");
  expect_stop([&] { open(1e30, "NEW"); });
  EXPECT_NE(slurp("fort.11").find("Error opening unit"), std::string::npos);
}

} // namespace
} // namespace voran
