// Ready-made impact-parameter sets of the host's add-on, read from files written by the test:
// every value of momentum bin k of a set is k + offset, so the value read back names the set
// and the bin chosen.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "dpm/glauber.hpp"
#include "dpm_support.hpp"
#include "records/dpm2gl.hpp"

namespace voran {
namespace {

// One set; a projectile mass of 1 adds the 24 meson blocks (offset + 0.5).
void set(std::FILE* f, int ap, int at, double offset) {
  std::fprintf(f, " NUCLEUS  %10d%10d%10d%10d\n", ap, ap / 2, at, at / 2);
  std::fprintf(f, "%10.5f%10.5f%10.5f%10.5f\n", 40.0, 0.2 + offset / 1000.0, 2.0, 6.0);
  for (int part = 0; part < (ap == 1 ? 2 : 1); ++part)
    for (int bin = 1; bin <= 24; ++bin)
      for (int i = 0; i < 200; ++i)
        std::fprintf(f, "%16.8E%s", bin + offset + 0.5 * part, i % 5 == 4 ? "\n" : "");
}

class DpmHostGlauberSets : public ::testing::Test {
protected:
  void SetUp() override {
    dpm2gl = Dpm2gl();
    oae = Oae();
    oae.iae = test::kDpmScratchUnit;
    rt::OpenSpec how;
    how.file = "iae.txt";
    how.status = rt::Status::Replace;
    ASSERT_EQ(rt::open_unit(oae.iae, how), 0);
  }
  std::vector<std::string> messages() {
    rt::close_unit(oae.iae);
    return test::file_lines("iae.txt");
  }
  test::ScratchCwd cwd{"glbtar"};
  double bsite[200] = {};
  double bstep = 0;
};

TEST_F(DpmHostGlauberSets, LookupByPairAndMomentumBin) {
  std::filesystem::create_directories("kanlix");
  std::FILE* f = std::fopen("kanlix/GLAUBTAR.DAT", "w");
  std::fprintf(f, " a comment line\n");
  set(f, 12, 208, 100.0);
  set(f, 1, 64, 200.0);
  set(f, 12, 208, 300.0); // a second set for the same pair
  std::fclose(f);
  ASSERT_EQ(initasciigl(), 1);
  EXPECT_EQ(dpm2gl.nread, 4);
  struct Case {
    double ppn;
    int bin;
  };
  for (const Case& c : {Case{20.0, 1}, Case{100.0, 2}, Case{1000.0, 4}, Case{3.2e12, 24},
                        Case{1e20, 24}, Case{5.0, 1}}) {
    ASSERT_EQ(asciigl(1, 208, 12, c.ppn, 200, bsite, bstep), 0);
    EXPECT_EQ(bsite[199], c.bin + 300.0) << c.ppn << ": the later set, bin " << c.bin;
  }
  EXPECT_DOUBLE_EQ(bstep, 0.5);
  // Projectile and target swapped.
  ASSERT_EQ(asciigl(1, 12, 208, 100.0, 200, bsite, bstep), 0);
  EXPECT_EQ(bsite[0], 302.0);
  // A meson on the target of a set with projectile mass 1 takes its meson blocks.
  ASSERT_EQ(asciigl(0, 64, 1, 100.0, 50, bsite, bstep), 0);
  EXPECT_EQ(bsite[49], 202.5);
  ASSERT_EQ(asciigl(1, 64, 1, 100.0, 50, bsite, bstep), 0);
  EXPECT_EQ(bsite[49], 202.0);
  // No set for the pair.
  EXPECT_EQ(asciigl(1, 27, 1, 100.0, 200, bsite, bstep), 1);
  // A meson needs a single-nucleon set.
  EXPECT_THROW(asciigl(0, 208, 12, 100.0, 200, bsite, bstep), rt::Stop);
  EXPECT_THROW(asciigl(1, 208, 12, 0.0, 200, bsite, bstep), rt::Stop);
  auto lines = messages();
  ASSERT_GE(lines.size(), 2u);
  // List-directed lines begin with a blank.
  EXPECT_EQ(lines[lines.size() - 1], "  ---> no projectile momentum, exit, TREVAO");
}

TEST_F(DpmHostGlauberSets, MissingFileEmptyFileAndAFullStore) {
  EXPECT_EQ(initasciigl(), 0);
  std::filesystem::create_directories("kanlix");
  std::FILE* f = std::fopen("kanlix/GLAUBTAR.DAT", "w");
  std::fprintf(f, " nothing here\n");
  std::fclose(f);
  EXPECT_EQ(initasciigl(), 1);
  EXPECT_EQ(dpm2gl.nread, 0);
  EXPECT_EQ(asciigl(1, 208, 12, 100.0, 200, bsite, bstep), 1);
  // Nine nucleus sets leave one entry: a projectile-mass-1 set needs two and is not read.
  f = std::fopen("kanlix/GLAUBTAR.DAT", "w");
  for (int k = 0; k < 9; ++k) set(f, 2 + k, 100, 10.0 * k);
  set(f, 1, 100, 500.0);
  std::fclose(f);
  EXPECT_EQ(initasciigl(), 1);
  EXPECT_EQ(dpm2gl.nread, 9);
  EXPECT_EQ(asciigl(0, 100, 1, 100.0, 200, bsite, bstep), 1);
  EXPECT_EQ(asciigl(1, 100, 10, 100.0, 200, bsite, bstep), 0);
  EXPECT_EQ(bsite[0], 82.0);
  auto lines = messages();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "       file kanlix/GLAUBTAR.DAT not found");
  EXPECT_EQ(lines[1], "       default parametrization is used");
}

TEST_F(DpmHostGlauberSets, TruncatedSetStops) {
  std::filesystem::create_directories("kanlix");
  std::FILE* f = std::fopen("kanlix/GLAUBTAR.DAT", "w");
  std::fprintf(f, " NUCLEUS  %10d%10d%10d%10d\n", 12, 6, 208, 82);
  std::fprintf(f, "%10.5f%10.5f%10.5f%10.5f\n", 40.0, 0.2, 2.0, 6.0);
  for (int i = 0; i < 30; ++i) std::fprintf(f, "%16.8E\n", 0.5);
  std::fclose(f);
  EXPECT_THROW(initasciigl(), rt::Stop);
  rt::close_unit(9);
}

} // namespace
} // namespace voran
