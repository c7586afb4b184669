// The QMD generator's cross-section tables as the run reads them: every reference value kept,
// the shape between the listed points, the provisional and closed tables, and the copies the
// initialisation makes.
#include <map>
#include <utility>

#include "qmd_support.hpp"
#include "records/qmdxs.hpp"

namespace voran::test {
namespace {

using QmdXstablesTest = QmdTest;

using Points = std::map<int, float>;

float tab(int t, int i) { return sigmsx.sigcom(100 * (t - 1) + i); }

// Reference values by table number.
const std::map<int, Points>& references() {
  static const std::map<int, Points> r = {
      {3, {{1, 248.2f}, {2, 93.38f}}},
      {4,
       {{1, 248.2f},
        {2, 93.38f},
        {3, 55.26f},
        {4, 44.5f},
        {5, 41.33f},
        {11, 32.52f},
        {21, 24.89f},
        {31, 18.97f},
        {41, 15.98f},
        {51, 13.8f},
        {61, 11.84f},
        {71, 10.81f},
        {81, 9.83f},
        {91, 9.68f},
        {100, 9.43f}}},
      {5, {{1, 39.48f}, {23, 47.54f}, {100, 39.84f}}},
      {7, {{7, 0}, {26, 25.06f}, {84, 0}}},
      {8, {{7, 0}, {14, 197}}},
      {17, {{7, 0}, {14, 197}}},
      {21,
       {{13, 0},
        {14, 70},
        {15, 55.067f},
        {16, 42.486f},
        {17, 35.025f},
        {18, 29.261f},
        {19, 26.552f},
        {20, 23.592f},
        {21, 21.345f},
        {31, 16.372f},
        {41, 13.404f},
        {51, 10.975f},
        {61, 8.985f},
        {71, 7.356f},
        {81, 6.023f},
        {91, 4.931f},
        {100, 4.119f}}},
      {22,
       {{13, 0},
        {14, 230},
        {15, 180.07f},
        {16, 141.345f},
        {17, 110.116f},
        {18, 88.757f},
        {19, 62.962f},
        {20, 54.483f},
        {21, 52.379f},
        {31, 43.546f},
        {41, 35.654f},
        {51, 29.189f},
        {61, 23.899f},
        {71, 19.567f},
        {81, 16.02f},
        {91, 13.117f},
        {100, 10.956f}}},
      {23,
       {{13, 0},
        {14, 177.9f},
        {15, 133.194f},
        {16, 104.273f},
        {17, 81.957f},
        {18, 66.446f},
        {19, 49.308f},
        {20, 42.899f},
        {21, 40.741f},
        {31, 33.356f},
        {41, 27.31f},
        {51, 22.359f},
        {61, 18.306f},
        {71, 14.988f},
        {81, 12.271f},
        {91, 10.047f},
        {100, 8.392f}}},
      {24,
       {{27, 0},
        {28, 33.013f},
        {29, 45.444f},
        {30, 51.728f},
        {31, 54.743f},
        {32, 55.804f},
        {33, 55.647f},
        {41, 41.644f},
        {51, 25.218f},
        {61, 15.176f},
        {71, 9.24f},
        {81, 5.692f},
        {91, 3.539f},
        {100, 2.32f}}},
      {25,
       {{1, 7.8f},
        {2, 7.19f},
        {3, 6.49f},
        {5, 5.55f},
        {9, 3.654f},
        {11, 3.905f},
        {21, 3.589f},
        {31, 1.642f},
        {41, 0.41f},
        {61, 0.14f},
        {81, 0.05f},
        {100, 0.008f}}},
      {26,
       {{1, 40.719f},
        {2, 36.695f},
        {3, 30.366f},
        {4, 27.314f},
        {5, 50.764f},
        {6, 27.079f},
        {7, 19.306f},
        {8, 13.094f},
        {11, 10.48f},
        {21, 4.15f},
        {41, 1.15f},
        {61, 0.39f},
        {81, 0.15f},
        {100, 0.03f}}},
      {27,
       {{1, 29.238f},
        {2, 13.759f},
        {3, 9.522f},
        {5, 5.373f},
        {9, 3.245f},
        {11, 5.862f},
        {21, 2},
        {31, 0.91f},
        {51, 0.24f},
        {71, 0.04f},
        {81, 0.02f},
        {89, 0},
        {100, 0}}},
      {31, {{1, -500}, {2, 274.3f}}},
      {33, {{1, -500}, {2, 344.9f}}},
      {35, {{1, 10}}},
      {36, {{1, 10}}},
      {37, {{1, 10}}},
      {38, {{1, 10}}},
      {40,
       {{1, 17.98f},
        {2, 11.37f},
        {3, 8.01f},
        {4, 7.63f},
        {5, 11.01f},
        {6, 5.88f},
        {11, 3.35f},
        {21, 4.76f},
        {31, 1.367f},
        {51, 0.454f},
        {71, 0.178f},
        {100, 0.052f}}},
      {44, {{8, 0}, {9, 209.3f}}},
      {45, {{8, 0}, {9, 209.3f}}},
  };
  return r;
}

TEST_F(QmdXstablesTest, TablesHoldEveryReferenceValue) {
  for (const auto& [t, pts] : references())
    for (const auto& [i, v] : pts) EXPECT_FLOAT_EQ(tab(t, i), v) << "table " << t << " point " << i;
  // Zeros below the thresholds of the listed zero ranges.
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(tab(7, i), 0.0f);
  for (int i = 84; i <= 100; ++i) EXPECT_EQ(tab(7, i), 0.0f);
  for (int i = 1; i <= 13; ++i) EXPECT_EQ(tab(21, i) + tab(22, i) + tab(23, i), 0.0f);
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(tab(44, i) + tab(45, i), 0.0f);
  // The nucleon-Delta absorption data.
  const Nnndbk& n = nnndbk;
  const Points wq = {{7, 0},        {8, 0.021f},   {9, 0.168f},   {14, 9.931f}, {21, 25.251f},
                     {22, 25.251f}, {23, 25.043f}, {31, 20.452f}, {61, 6.821f}, {100, 1.364f}};
  for (const auto& [i, v] : wq) EXPECT_FLOAT_EQ(n.wqnnnd(i), v) << i;
  EXPECT_FLOAT_EQ(n.dnnnfc(1), 2357.86f);
  EXPECT_FLOAT_EQ(n.dnnnfc(24), 1.0f);
  for (int j = 26; j <= 33; ++j) EXPECT_FLOAT_EQ(n.dnnnfc(j), 0.98f);
  EXPECT_FLOAT_EQ(n.dnnnfc(53), 1.54f);
  const float row30[20] = {0.81f, 0.89f, 0.98f, 1.07f, 1.16f, 1.25f, 1.32f, 1.37f, 1.4f,  1.39f,
                           1.36f, 1.29f, 1.2f,  1.09f, 0.95f, 0.81f, 0.65f, 0.5f,  0.34f, 0.16f};
  for (int b = 1; b <= 20; ++b) EXPECT_FLOAT_EQ(n.dsdm(30, b), row30[b - 1]);
  EXPECT_FLOAT_EQ(n.dsdm(1, 20), 0.27f);
  EXPECT_FLOAT_EQ(n.dsdm(53, 1), 0.36f);
}

// Between two listed points of a smooth set the values stay within their bracket.
TEST_F(QmdXstablesTest, ValuesBetweenListedPointsKeepTheShape) {
  for (int t : {4, 21, 22, 23, 24, 25, 26, 27, 40}) {
    const Points& pts = references().at(t);
    for (auto it = pts.begin(); std::next(it) != pts.end(); ++it) {
      const auto nx = std::next(it);
      const float lo = std::min(it->second, nx->second), hi = std::max(it->second, nx->second);
      for (int i = it->first + 1; i < nx->first; ++i) {
        EXPECT_GE(tab(t, i), lo - 1e-4f) << t << " " << i;
        EXPECT_LE(tab(t, i), hi + 1e-4f) << t << " " << i;
      }
    }
  }
  for (int j = 2; j < 53; ++j)
    for (int b = 1; b <= 20; ++b) {
      const float a = nnndbk.dsdm(j < 30 ? 1 : 30, b), c = nnndbk.dsdm(j < 30 ? 30 : 53, b);
      EXPECT_GE(nnndbk.dsdm(j, b), std::min(a, c) - 1e-5f);
      EXPECT_LE(nnndbk.dsdm(j, b), std::max(a, c) + 1e-5f);
    }
  // The stretched excitation curve rises to its maximum at point 26 and then falls.
  for (int i = 8; i < 26; ++i) EXPECT_LE(tab(7, i), tab(7, i + 1)) << i;
  for (int i = 26; i < 83; ++i) EXPECT_GE(tab(7, i), tab(7, i + 1)) << i;
}

TEST_F(QmdXstablesTest, ClosedChannelsAreEmptyAndTheInitialisationCopiesTheProtonPairTables) {
  for (int t : {9, 10, 11, 12, 13, 14, 15, 28, 29, 30, 41, 42, 43, 46, 47, 48})
    for (int i = 1; i <= 100; ++i) EXPECT_EQ(tab(t, i), 0.0f) << t << " " << i;
  // Free data fill the proton-proton tables: positive on the whole grid.
  for (int i = 1; i <= 100; ++i) {
    EXPECT_GT(tab(5, i), 0.0f);
    EXPECT_GT(tab(6, i), 0.0f);
    EXPECT_LE(tab(6, i), tab(5, i) + 1e-3f) << i; // elastic within total
  }
  for (int i = 1; i <= 100; ++i) sigmsx.snntot(i) = sigmsx.snnel(i) = -1;
  init(false);
  for (int i = 1; i <= 100; ++i) {
    EXPECT_EQ(sigmsx.snntot(i), sigmsx.spptot(i));
    EXPECT_EQ(sigmsx.snnel(i), sigmsx.sppel(i));
  }
}

} // namespace
} // namespace voran::test
