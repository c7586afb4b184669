// The host's fitted impact-parameter tables, read from a parameter file written by the test:
// every record's density is 1 + c (y - 40.5)/40 on the 80 points of its bins (y = x - 0.5),
// with a slope c of its own per record and energy node, so that every record has the same
// total over points 2..80 and interpolated distributions mix linearly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "dpm/glauber.hpp"
#include "dpm_support.hpp"
#include "records/chcmpt.hpp"
#include "records/dpm2gl.hpp"

namespace voran {
namespace {

double slope_of(int record, int node) { return 0.8 * std::sin(0.37 * record + 1.3 * node); }

// Writes the 740 blocks (the pairs g1 <= g2 of grid nuclei, then the meson rows); with
// `cut` the file ends in the middle of block cut.
void write_parameters(int cut = 0) {
  std::filesystem::create_directories("kanlix");
  std::ofstream f("kanlix/GlauberParameters");
  int k = 0;
  auto block = [&](int g1, int g2) {
    ++k;
    f << " " << g1 << " " << g2 << " 0.1\n";
    for (int j = 1; j <= 12; ++j) {
      if (k == cut && j == 5) {
        f << "   1 garbage\n";
        return;
      }
      const double c = slope_of(k, j);
      const double p[12] = {0.0, 1.0 - c * 40.5 / 40.0, c / 40.0, 0, 0, 0, 0, 0, 0, 1, -1.0, 1.0e4};
      char line[256];
      int n = std::snprintf(line, sizeof line, "%4d", j);
      for (int m = 0; m < 10; ++m) n += std::snprintf(line + n, sizeof line - n, "%17.9E", p[m]);
      std::snprintf(line + n, sizeof line - n, " %11.4E%11.4E", p[10], p[11]);
      f << line << "\n";
    }
  };
  for (int g1 = 0; g1 <= 36; ++g1)
    for (int g2 = g1; g2 <= 36; ++g2) block(g1, g2);
  for (int g = 0; g <= 36; ++g) block(-1, g);
}

class DpmHostGlauber : public ::testing::Test {
protected:
  void SetUp() override {
    dpm2gl = Dpm2gl();
    oae = Oae();
  }
  test::ScratchCwd cwd{"hostglb"};
  double info[4] = {};
  double barr[200] = {};
};

TEST_F(DpmHostGlauber, ReadsEveryBlockIntoASymmetricMap) {
  write_parameters();
  int mode = 0;
  glaubi(mode);
  ASSERT_EQ(mode, 1);
  for (int g1 = -1; g1 <= 36; ++g1)
    for (int g2 = -1; g2 <= 36; ++g2) {
      if (g1 == -1 && g2 == -1) {
        EXPECT_EQ(dpm2gl.map(g1, g2), 0);
        continue;
      }
      EXPECT_GT(dpm2gl.map(g1, g2), 0) << g1 << " " << g2;
      EXPECT_EQ(dpm2gl.map(g1, g2), dpm2gl.map(g2, g1));
    }
  EXPECT_EQ(dpm2gl.map(-1, 36), 740);
  EXPECT_EQ(dpm2gl.id(12), 25);
  EXPECT_EQ(dpm2gl.id(19), -3);
  EXPECT_EQ(dpm2gl.id(-1), -1);
  EXPECT_NEAR(std::pow(10.0, dpm2gl.ecmnn(2)), 19.6, 0.05);
  EXPECT_NEAR(std::pow(10.0, dpm2gl.ecmnn(12)), 1.5e6, 1.0);
  EXPECT_FLOAT_EQ(dpm2gl.fitpar(740, 12, 3), static_cast<float>(slope_of(740, 12) / 40.0));
}

TEST_F(DpmHostGlauber, MissingOrBrokenFileReportsFailure) {
  // The installation directory taken as the scratch directory, which holds no parameter file
  // (the build's own installation has one).
  const Chcmpt saved_names = chcmpt;
  const Comput saved_lengths = comput;
  const std::string here = cwd.dir().string() + "/";
  chcmpt.hfldir = here;
  comput.kfldir = static_cast<int>(here.size());
  int mode = 0;
  glaubi(mode);
  chcmpt = saved_names;
  comput = saved_lengths;
  EXPECT_EQ(mode, 0);
  write_parameters(300);
  EXPECT_EQ(initgl(), 0);
  EXPECT_EQ(dpm2gl.map(0, 0), 1) << "blocks before the broken one stay loaded";
}

TEST_F(DpmHostGlauber, RadiiSymmetryAndCumulativeDistributions) {
  write_parameters();
  ASSERT_EQ(initgl(), 1);
  glaubr(100.0, 200.0, 1, 208, 12, info, barr);
  EXPECT_DOUBLE_EQ(info[2], 2.45);
  EXPECT_DOUBLE_EQ(info[3], 1.1200000047683716 * std::cbrt(208.0));
  EXPECT_DOUBLE_EQ(info[0], 4.0 * (info[2] + info[3]));
  EXPECT_DOUBLE_EQ(info[1], 0.1);
  EXPECT_EQ(barr[0], 0.0);
  EXPECT_NEAR(barr[79], 1.0, 1e-15);
  for (int i = 1; i < 80; ++i) EXPECT_GE(barr[i], barr[i - 1]);
  for (int i = 80; i < 200; ++i) EXPECT_EQ(barr[i], 1.0);
  double swapped[200], info2[4];
  glaubr(100.0, 200.0, 1, 12, 208, info2, swapped);
  EXPECT_DOUBLE_EQ(info2[2], info[3]);
  EXPECT_DOUBLE_EQ(info2[3], info[2]);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(swapped[i], barr[i]);
  glaubr(1.0, 5.0, 1, 1, 1, info, barr);
  EXPECT_DOUBLE_EQ(info[2], 1.1200000047683716);
}

TEST_F(DpmHostGlauber, OffGridNucleiAndEnergiesMixLinearly) {
  write_parameters();
  ASSERT_EQ(initgl(), 1);
  double b18[200], b21[200], b19[200];
  glaubr(0.0, 100.0, 1, 18, 1, info, b18);
  glaubr(0.0, 100.0, 1, 21, 1, info, b21);
  glaubr(0.0, 100.0, 1, 19, 1, info, b19);
  const double f = (std::sqrt(19.0) - std::sqrt(18.0)) / (std::sqrt(21.0) - std::sqrt(18.0));
  for (int i = 0; i < 80; ++i) EXPECT_NEAR(b19[i], b18[i] + f * (b21[i] - b18[i]), 1e-8);
  // Below the first node only node 1, on node k only node k.
  double a[200], b[200];
  glaubr(0.0, 2.0, 1, 40, 7, info, a);
  glaubr(0.0, 3.0, 1, 40, 7, info, b);
  for (int i = 0; i < 80; ++i) EXPECT_NEAR(a[i], b[i], 1e-12);
  const double node5 = std::pow(10.0, dpm2gl.ecmnn(5)), node6 = std::pow(10.0, dpm2gl.ecmnn(6));
  double c5[200], c6[200], cm[200];
  glaubr(0.0, node5, 1, 16, 4, info, c5);
  glaubr(0.0, node6, 1, 16, 4, info, c6);
  const double mid = std::sqrt(node5 * node6);
  glaubr(0.0, mid, 1, 16, 4, info, cm);
  for (int i = 0; i < 80; ++i) EXPECT_NEAR(cm[i], 0.5 * (c5[i] + c6[i]), 1e-9);
  bool differ = false;
  for (int i = 0; i < 80; ++i) differ |= std::abs(c5[i] - c6[i]) > 1e-3;
  EXPECT_TRUE(differ) << "the fixture's nodes must differ for this check to mean anything";
}

TEST_F(DpmHostGlauber, MesonsUseTheirRowAndNeedASingleNucleon) {
  write_parameters();
  ASSERT_EQ(initgl(), 1);
  double meson[200], nucleon[200];
  glaubr(0.0, 100.0, 0, 56, 1, info, meson);
  glaubr(0.0, 100.0, 1, 56, 1, info, nucleon);
  bool differ = false;
  for (int i = 0; i < 80; ++i) differ |= std::abs(meson[i] - nucleon[i]) > 1e-6;
  EXPECT_TRUE(differ);
  EXPECT_THROW(glaubr(0.0, 100.0, 0, 56, 4, info, meson), rt::Stop);
}

} // namespace
} // namespace voran
