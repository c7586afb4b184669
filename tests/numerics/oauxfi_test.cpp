#include "numerics/oauxfi.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "records/chcmpt.hpp"
#include "runtime/io.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

class Opener : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    saved_c_ = chcmpt;
    saved_n_ = comput;
    std::filesystem::create_directories("run/sub");
    std::filesystem::create_directories("inst");
    std::filesystem::create_directories("home");
    const std::string d = dir_.string();
    chcmpt.pwddir = d + "/run/";
    comput.kpwdir = static_cast<int>(d.size()) + 5;
    chcmpt.hfldir = d + "/inst/";
    comput.kfldir = static_cast<int>(d.size()) + 6;
    chcmpt.homdir = d + "/home/";
    comput.khmdir = static_cast<int>(d.size()) + 6;
  }
  void TearDown() override {
    chcmpt = saved_c_;
    comput = saved_n_;
    TempDirTest::TearDown();
  }
  Chcmpt saved_c_;
  Comput saved_n_;
};

TEST_F(Opener, StatusWordsSelectTheMode) {
  // A binary file opened "old unformatted" reads as records.
  ASSERT_EQ(
      rt::open_unit(
          40, {.file = "data.bin", .status = rt::Status::Replace, .form = rt::Form::Unformatted}),
      0);
  const int v = 42;
  rt::write_bin(40, v);
  rt::close_unit(40);
  int ierr = -1;
  oauxfi("data.bin", 41, "old unformatted", ierr);
  ASSERT_EQ(ierr, 0);
  int back = 0;
  EXPECT_EQ(rt::read_bin(41, back), 0);
  EXPECT_EQ(back, 42);

  spit("text.dat", "hello\n");
  oauxfi("text.dat   ", 42, "OLD", ierr);
  ASSERT_EQ(ierr, 0);
  std::string rec;
  EXPECT_EQ(rt::read_record(42, rec), 0);
  EXPECT_EQ(rec, "hello");
}

// "READONLY" opens an existing file for reading only, also when it could be written (the
// data files of the installation are never opened for writing); without it an OLD file is
// opened for reading and writing.
TEST_F(Opener, ReadOnlyWordOpensForReadingOnly) {
  spit("inst/table.dat", "t\n");
  struct Case {
    const char* how;
    bool writable;
  } cases[] = {{"OLD READONLY", false}, {"readonly old", false}, {"OLD", true}};
  for (const auto& c : cases) {
    int ierr = -1;
    oauxfi("table.dat", 44, c.how, ierr);
    ASSERT_EQ(ierr, 0) << c.how;
    EXPECT_EQ(rt::unit_writable(44), c.writable) << c.how;
    std::string rec;
    EXPECT_EQ(rt::read_record(44, rec), 0) << c.how;
    EXPECT_EQ(rec, "t");
    rt::close_unit(44);
  }
}

TEST_F(Opener, ExistingFileFoundUnderTheDirectoryPrefixes) {
  spit("run/in_run.dat", "r\n");
  spit("inst/in_inst.dat", "i\n");
  spit("home/in_home.dat", "h\n");
  struct Case {
    const char* name;
    const char* content;
  } cases[] = {{"in_run.dat", "r"}, {"in_inst.dat", "i"}, {"in_home.dat", "h"}};
  for (const auto& c : cases) {
    int ierr = -1;
    oauxfi(c.name, 43, "OLD", ierr);
    ASSERT_EQ(ierr, 0) << c.name;
    std::string rec;
    EXPECT_EQ(rt::read_record(43, rec), 0);
    EXPECT_EQ(rec, c.content);
    rt::close_unit(43);
  }
  // An absolute name is used as given.
  int ierr = -1;
  oauxfi((dir_ / "inst/in_inst.dat").string(), 43, "OLD", ierr);
  EXPECT_EQ(ierr, 0);
}

TEST_F(Opener, NewFileIsCreatedOnlyWhereItsNameSays) {
  int ierr = -1;
  oauxfi("fresh.out", 44, "NEW", ierr);
  ASSERT_EQ(ierr, 0);
  rt::write(44, "(A)", "x");
  rt::close_unit(44);
  EXPECT_TRUE(std::filesystem::exists("fresh.out"));
  EXPECT_FALSE(std::filesystem::exists("run/fresh.out"));
  // NEW on an existing file fails on every attempt, with the message on the listing.
  oauxfi("fresh.out", 44, "NEW", ierr);
  EXPECT_EQ(ierr, 1);
  // A missing directory in the name: no fall-back into the installation directory.
  oauxfi("nodir/f.out", 45, "UNKNOWN", ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_FALSE(std::filesystem::exists("inst/nodir"));
  rt::flush_all_units();
  EXPECT_EQ(slurp("fort.11"),
            " *** Impossible to open file ***\n fresh.out\n *** on unit   44 ***\n"
            " *** Impossible to open file ***\n nodir/f.out\n"
            " *** on unit   45 ***\n");
}

TEST_F(Opener, WordPrecedence) {
  // UNKNOWN is tested before SCRATCH: the named file is created and kept.
  int ierr = -1;
  oauxfi("kept.dat", 46, "UNKNOWN SCRATCH", ierr);
  ASSERT_EQ(ierr, 0);
  rt::close_unit(46);
  EXPECT_TRUE(std::filesystem::exists("kept.dat"));
  // A word containing the letters NEW selects NEW.
  oauxfi("kept.dat", 46, "RENEWED", ierr);
  EXPECT_EQ(ierr, 1);
  // A scratch file leaves nothing behind.
  rt::flush_all_units();
  auto listing = [] {
    std::set<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(".")) names.insert(e.path().string());
    return names;
  };
  const auto before = listing();
  oauxfi("", 47, "scratch", ierr);
  ASSERT_EQ(ierr, 0);
  rt::write(47, "(A)", "tmp");
  rt::close_unit(47);
  EXPECT_EQ(listing(), before);
}

TEST_F(Opener, AppendAddsToTheEnd) {
  spit("log.txt", "one\n");
  int ierr = -1;
  oauxfi("log.txt", 48, "APPEND", ierr);
  ASSERT_EQ(ierr, 0);
  rt::write(48, "(A)", "two");
  rt::close_unit(48);
  EXPECT_EQ(slurp("log.txt"), "one\ntwo\n");
}

} // namespace
} // namespace voran
