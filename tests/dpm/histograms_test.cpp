// The generator's histogram store (booking, filling, closing events, bin readout), its printed
// tables and the line-printer graphs drawn under them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "dpm/dpm_events.hpp"
#include "dpm/histograms.hpp"
#include "dpm_support.hpp"
#include "records/dthis.hpp"
#include "records/dtqvza.hpp"

namespace voran {
namespace {

class DpmHistograms : public ::testing::Test {
protected:
  void SetUp() override {
    dthis1 = Dthis1{};
    dthis2 = Dthis2{};
    dt_histograms_reset();
    dtqvza.lpri = 0;
  }
  void TearDown() override { dtqvza = Dtqvza{}; }

  static int book(double x1, double x2, double x3, int nbin, const double* edges = nullptr) {
    int id = -99;
    dt_newhgr(x1, x2, x3, edges, nbin, id);
    return id;
  }
  // Where a single fill of value x into histogram id goes: its bin, 0 underflow, -1 overflow.
  static int bin_of(int id, double x) {
    dthis2 = Dthis2{};
    dt_filhgr(x, 1.0, id, 1);
    const Dthis2& t = dthis2;
    if (t.tmpufl(id) > 0) return 0;
    if (t.tmpofl(id) > 0) return -1;
    for (int k = 1; k <= dthis1.ibins(id); ++k)
      if (t.tmphis(1, id, k) > 0) return k;
    return -99;
  }
};

bool contains(const std::vector<std::string>& lines, const std::string& s) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(s) != std::string::npos; });
}

TEST_F(DpmHistograms, ValuesFallIntoTheirBinsForEveryKindOfBinning) {
  const int lin = book(0.0, 10.0, 0.0, 10);
  std::array<double, 11> edges{};
  for (int k = 0; k <= 10; ++k) edges[k] = k;
  const int user = book(0.0, 0.0, -1.0, 10, edges.data());
  const int logb = book(1.0, 1000.0, 0.0, -3);
  const int width = book(2.0, 0.0, 0.5, -4); // fixed width wins over the sign of ibin
  ASSERT_EQ(lin, 1);
  ASSERT_EQ(user, 2);
  ASSERT_EQ(logb, 3);
  ASSERT_EQ(width, 4);
  EXPECT_EQ(dthis1.iswi(lin), 1);
  EXPECT_EQ(dthis1.iswi(user), 2);
  EXPECT_EQ(dthis1.iswi(logb), 3);
  EXPECT_DOUBLE_EQ(dthis1.hist(1, width, 5), 4.0);
  struct Case {
    int id;
    double x;
    int bin;
  };
  const Case cases[] = {{lin, 0.0, 1},    {lin, 1.0, 2},       {lin, 9.999, 10}, {lin, 10.0, -1},
                        {lin, -0.001, 0}, {user, 0.0, 0},      {user, 1.0, 1},   {user, 1.0001, 2},
                        {user, 10.0, 10}, {user, 10.0001, -1}, {logb, 50.0, 2},  {logb, 1.0, 1},
                        {logb, 999.0, 3}, {logb, 1000.0, -1},  {logb, 0.5, 0},   {logb, 0.0, 0},
                        {logb, -20.0, 0}, {width, 2.0, 1},     {width, 3.9, 4},  {width, 4.0, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(bin_of(c.id, c.x), c.bin) << "histogram " << c.id << " x " << c.x;
  dthis2 = Dthis2{};
  dt_filhgr(50.0, 1.0, logb, 1);
  EXPECT_DOUBLE_EQ(dthis2.tmphis(2, logb, 2), 50.0); // the linear value is summed
  dt_evthis(0);
  double xlow, xhi, xmean, ymean, yerr;
  dt_getbin(logb, 2, 1, 6, xlow, xhi, xmean, ymean, yerr);
  EXPECT_NEAR(xlow, 10.0, 1e-12);
  EXPECT_NEAR(xhi, 100.0, 1e-12);
  EXPECT_NEAR(xmean, 50.0, 1e-12);
}

TEST_F(DpmHistograms, FillsOfOneEventEnterTheSumsAsOneSample) {
  const int id = book(0.0, 10.0, 0.0, 10);
  dt_filhgr(2.5, 1.0, id, 1);
  dt_filhgr(2.6, 1.0, id, 1);
  dt_evthis(0);
  EXPECT_DOUBLE_EQ(dthis1.hist(5, id, 3), 2.0);
  EXPECT_DOUBLE_EQ(dthis1.hist(6, id, 3), 4.0);
  EXPECT_DOUBLE_EQ(dthis1.hist(2, id, 3), 1.0);
  EXPECT_DOUBLE_EQ(dthis1.hist(7, id, 3), 2.0);

  const int id2 = book(0.0, 10.0, 0.0, 10);
  dt_filhgr(2.5, 1.0, id2, 2);
  dt_filhgr(2.6, 1.0, id2, 3); // a new event number closes the previous event
  dt_evthis(0);
  EXPECT_DOUBLE_EQ(dthis1.hist(5, id2, 3), 2.0);
  EXPECT_DOUBLE_EQ(dthis1.hist(6, id2, 3), 2.0);
  EXPECT_DOUBLE_EQ(dthis1.hist(2, id2, 3), 2.0);
  EXPECT_DOUBLE_EQ(dthis1.dentry(1, id2), 2.0);

  // A negative event number makes every fill an event of its own.
  const int id3 = book(0.0, 10.0, 0.0, 10);
  dt_filhgr(2.5, 1.0, id3, -5);
  dt_filhgr(2.5, 1.0, id3, -5);
  dt_evthis(0);
  EXPECT_DOUBLE_EQ(dthis1.hist(2, id3, 3), 2.0);
  EXPECT_EQ(dt_evthis_count(), 7); // three explicit closes, four by new or negative event numbers
}

TEST_F(DpmHistograms, EachEventCountsOnceAsEntryUnderflowOrOverflowEvent) {
  const int id = book(0.0, 10.0, 0.0, 10);
  int ev = 1;
  auto event = [&](std::initializer_list<double> xs) {
    for (double x : xs) dt_filhgr(x, 1.0, id, ev);
    dt_evthis(0);
    ++ev;
  };
  event({-1.0, -2.0});      // below only
  event({11.0, 12.0});      // above only
  event({-1.0, 11.0});      // both: an underflow event
  event({5.0, -1.0, 11.0}); // with an entry: the pending counts are dropped
  event({});                // empty event: nothing carried over from the last one
  EXPECT_DOUBLE_EQ(dthis1.underf(id), 2.0);
  EXPECT_DOUBLE_EQ(dthis1.overf(id), 1.0);
  EXPECT_DOUBLE_EQ(dthis1.dentry(1, id), 1.0);
  EXPECT_DOUBLE_EQ(dthis1.dentry(2, id), 1.0);
}

TEST_F(DpmHistograms, BookingLimitsAndReset) {
  std::vector<std::string> out = test::dpm_printed([&] { EXPECT_EQ(book(0, 1, 0, 300), 1); });
  EXPECT_EQ(dthis1.ibins(1), 249);
  EXPECT_TRUE(contains(out, " NEWHGR:   warning!  number of bins (300) exceeds array size (250)"));
  EXPECT_TRUE(contains(out, "                     and will be reset to 249"));
  EXPECT_NEAR(dthis1.hist(1, 1, 250), 1.0, 1e-12);
  out = test::dpm_printed([&] { EXPECT_EQ(book(0, 1, 0, 0), -1); });
  EXPECT_TRUE(contains(out, " NEWHGR:   warning!  inconsistent number of bins (  0)"));
  EXPECT_TRUE(contains(out, "histogram  2 skipped!"));
  EXPECT_EQ(book(2, 1, 0, 5), -1);
  EXPECT_EQ(book(-1, 10, 0, -5), -1);
  for (int k = 2; k <= 10; ++k) EXPECT_EQ(book(0, 1, 0, 5), k);
  out = test::dpm_printed([&] { EXPECT_EQ(book(0, 1, 0, 5), -1); });
  EXPECT_TRUE(contains(out, "number of histograms (  11) exceeds array size (  10)"));
  // Fills of identifiers outside the booked ones are dropped.
  dt_filhgr(0.5, 1.0, 11, 1);
  dt_filhgr(0.5, 1.0, 0, 1);
  int id = 0;
  dt_newhgr(0, 0, 0, nullptr, -1, id);
  EXPECT_EQ(id, 0); // a reset is not a booking
  EXPECT_EQ(book(0, 1, 0, 5), 1);
  dt_filhgr(0.5, 1.0, 2, 1); // slot 2 is no longer booked
  dt_evthis(0);
  EXPECT_DOUBLE_EQ(dthis1.dentry(2, 2), 0.0);
}

TEST_F(DpmHistograms, BinReadoutIsAMeanOverEventsWithItsStandardError) {
  const int id = book(0.0, 4.0, 0.0, 2); // bins of width 2
  const double w[] = {1.0, 2.0, 3.0};
  for (int e = 0; e < 3; ++e) dt_filhgr(1.0, w[e], id, e + 2);
  dt_evthis(0);
  double xlow, xhi, xmean, ymean, yerr;
  // Per event: mean 2 of the weights, variance 2/3 over the three events.
  dt_getbin(id, 1, 3, 6, xlow, xhi, xmean, ymean, yerr);
  EXPECT_NEAR(ymean, 2.0, 1e-12);
  EXPECT_NEAR(yerr, std::sqrt(2.0 / 3.0) / std::sqrt(3.0), 1e-12);
  EXPECT_NEAR(xmean, 1.0, 1e-12);
  dt_getbin(id, 1, 3, 1, xlow, xhi, xmean, ymean, yerr); // per event and bin width
  EXPECT_NEAR(ymean, 1.0, 1e-12);
  dt_getbin(id, 1, 0, 1, xlow, xhi, xmean, ymean, yerr); // no events: divides by 1
  EXPECT_NEAR(ymean, 3.0, 1e-12);
  dt_getbin(id, 1, 3, 0, xlow, xhi, xmean, ymean, yerr); // no further normalisation
  EXPECT_NEAR(ymean, 6.0, 1e-12);
  dt_getbin(id, 1, 3, 4, xlow, xhi, xmean, ymean, yerr); // x1^2..x2^2 = 4
  EXPECT_NEAR(ymean, 0.5, 1e-12);
  dt_getbin(id, 1, 3, 5, xlow, xhi, xmean, ymean, yerr); // zero edge: no log width, no trap
  EXPECT_NEAR(ymean, 2.0, 1e-12);
  dt_getbin(id, 2, 3, 3, xlow, xhi, xmean, ymean, yerr); // empty bin
  EXPECT_EQ(ymean, 0.0);
  EXPECT_EQ(yerr, 0.0);
  EXPECT_EQ(xmean, 2.0);
  EXPECT_EQ(xhi, 4.0);
}

// The printed lines after the last one containing `from`.
std::vector<std::string> after(const std::vector<std::string>& lines, const std::string& from) {
  auto it = std::find_if(lines.rbegin(), lines.rend(),
                         [&](const std::string& l) { return l.find(from) != std::string::npos; });
  if (it == lines.rend()) return {};
  return {it.base(), lines.end()};
}

TEST_F(DpmHistograms, PrintoutRefusesInvalidRequests) {
  std::vector<std::string> out =
      test::dpm_printed([] { dt_outhgr(0, 0, 0, 0, 0, 0, "Title", 7, 10, 1.0, 0, 1, 0); });
  EXPECT_TRUE(contains(out, " Title"));
  EXPECT_TRUE(contains(out, " OUTHGR:   warning!  histogram indices not valid"));
  EXPECT_TRUE(contains(out, std::string(" ") + std::string(70, '=')));

  const int empty = book(0.0, 10.0, 0.0, 10);
  dt_filhgr(-1.0, 1.0, empty, 2);
  dt_evthis(0);
  out = test::dpm_printed([&] { dt_outhgr(empty, 0, 0, 0, 0, 0, "T", 0, 1, 1.0, 0, 1, 0); });
  EXPECT_TRUE(contains(out, " OUTHGR:   warning!  no entries in histogram   1"));
  EXPECT_TRUE(contains(out, "underflows:        1.   overflows:          0."));
  EXPECT_TRUE(contains(out, "histogram indices not valid"));

  const int id = book(0.0, 10.0, 0.0, 10);
  dt_filhgr(5.0, 1.0, id, 3);
  dt_evthis(0);
  struct Case {
    int inorm, nevts;
    double fac;
    bool refused;
  };
  const Case cases[] = {{1, 0, 1.0, true},  {4, 0, 1.0, true},  {6, 0, 1.0, true},
                        {3, 0, 1.0, false}, {9, 5, 1.0, true},  {-1, 5, 1.0, true},
                        {2, 5, 0.0, true},  {0, 5, 0.0, false}, {8, 5, 2.0, false}};
  for (const Case& c : cases) {
    out = test::dpm_printed(
        [&] { dt_outhgr(id, 0, 0, 0, 0, 0, "T", 0, c.nevts, c.fac, 0, c.inorm, 0); });
    EXPECT_EQ(contains(out, "OUTHGR:   warning!  normalization request not valid"), c.refused)
        << "inorm " << c.inorm << " nevts " << c.nevts << " fac " << c.fac;
    EXPECT_EQ(contains(out, " number of events:"), !c.refused);
  }
}

TEST_F(DpmHistograms, PrintoutOfALogarithmicHistogramShowsLinearEdges) {
  const int id = book(5.0, 5000.0, 0.0, -3);
  dt_filhgr(20.0, 1.0, id, 2);
  dt_filhgr(700.0, 3.0, id, 2);
  dt_evthis(0);
  const std::vector<std::string> out =
      test::dpm_printed([&] { dt_outhgr(id, 0, 0, 0, 0, 0, "Spectrum", 0, 1, 1.0, 0, 6, -1); });
  EXPECT_TRUE(
      contains(out, " histo.   1, logar. binning from  0.5000E+01 to  0.5000E+04,    3 bins"));
  EXPECT_TRUE(contains(out, " normalization: per event"));
  EXPECT_TRUE(
      contains(out, "             entries:       1.       2. underfl.:      0. overfl.:      0."));
  const std::vector<std::string> table = after(out, " normalization:");
  ASSERT_GE(table.size(), 7u);
  EXPECT_EQ(table[1], "   0.500E+01  0.200E+02  0.100E+01  0.000E+00  0.100E+01");
  EXPECT_EQ(table[2], "   0.500E+02  0.200E+02  0.100E+01  0.000E+00  0.100E+01");
  EXPECT_EQ(table[3].substr(0, 12), "   0.500E+02");
  EXPECT_EQ(table[5], "   0.500E+03  0.700E+03  0.300E+01  0.000E+00  0.100E+01");
  EXPECT_EQ(table[6].substr(0, 12), "   0.500E+04");
  // The preview is drawn against the logarithms of the edges.
  EXPECT_TRUE(contains(out, " Preview:"));
  EXPECT_NEAR(dt_graph_scales.xmin, std::log10(5.0), 1e-12);
  EXPECT_NEAR(dt_graph_scales.xmax, std::log10(5000.0), 1e-12);
  EXPECT_TRUE(contains(out, " 6.990E-01"));

  // Tables only, and nothing at all at a low print level.
  const auto tables =
      test::dpm_printed([&] { dt_outhgr(id, 0, 0, 0, 0, 0, "S", 0, 1, 1.0, 0, 6, 0); });
  EXPECT_FALSE(contains(tables, "Preview:"));
  dtqvza.lout = test::kDpmScratchUnit;
  const auto quiet = test::dpm_printed([&] {
    dtqvza.lpri = 4;
    dt_outhgr(id, 0, 0, 0, 0, 0, "S", 0, 1, 1.0, 0, 6, -1);
  });
  EXPECT_TRUE(quiet.empty());
}

TEST_F(DpmHistograms, RunHistogramOfMassNumbersPrintsItsTableAndPreview) {
  const int id = book(0.5, 200.5, 0.0, 200);
  dt_filhgr(12.0, 1.0, id, 2);
  dt_filhgr(12.0, 1.0, id, 3);
  dt_filhgr(208.0, 1.0, id, 3); // beyond the last bin
  dt_evthis(0);
  const auto out = test::dpm_printed(
      [&] { dt_outhgr(id, 0, 0, 0, 0, 0, " A_projectile", 0, 2, 1.0, 0, 0, -1); });
  ASSERT_GE(out.size(), 4u);
  EXPECT_EQ(out[1], "  A_projectile" + std::string(59, ' ') + "  0");
  EXPECT_TRUE(contains(out, " number of events:       2"));
  EXPECT_TRUE(
      contains(out, " histo.   1, linear binning from  0.5000E+00 to  0.2005E+03,  200 bins"));
  EXPECT_TRUE(contains(out, " normalization: no further normalization" + std::string(19, ' ')));
  // Bin 12 holds one entry in each of the two events: a sum of 2 without normalisation (no
  // division by events or width), and the error sqrt(|2 - 2^2|) of that sum of squares.
  const auto table = after(out, " normalization:");
  ASSERT_GE(table.size(), 25u);
  EXPECT_EQ(table[23], "   0.115E+02  0.120E+02  0.200E+01  0.141E+01  0.200E+01");
  EXPECT_TRUE(contains(out, " Preview:"));
  EXPECT_TRUE(contains(out, " " + std::string(79, '-')));
}

TEST_F(DpmHistograms, StepGraphPlacesPointsAndLabelsRows) {
  const double x[] = {0.0, 1.0, 1.0, 2.0};
  const double y[] = {1.0, 1.0, 3.0, 3.0};
  const std::vector<std::string> out = test::dpm_printed([&] { dt_xgraph(4, 1, x, y, y); });
  const DtGraphScales& s = dt_graph_scales;
  EXPECT_NEAR(s.yzoom, 0.1050625, 1e-15);
  EXPECT_NEAR(s.ymin, 0.94875, 1e-15);
  EXPECT_NEAR(s.ymax, 3.05, 1e-15);
  ASSERT_EQ(out.size(), 24u);
  EXPECT_EQ(out[0], " " + std::string(79, '-'));
  EXPECT_EQ(out[1], "       0.000E+00 2.857E-01 5.714E-01 8.571E-01 1.143E+00 1.429E+00 1.714E+00");
  EXPECT_EQ(out[2].substr(0, 10), "  3.00E+00");
  EXPECT_EQ(out[21].substr(0, 10), "  1.00E+00");
  // Row 0 (y = 3) runs from column 35 to 69, row 19 (y = 1) from 0 to 35, joined at column 35.
  auto cell = [&](int row, int c) { return out[2 + row][10 + c]; };
  for (int c = 0; c <= 69; ++c) {
    EXPECT_EQ(cell(0, c) == '0', c >= 35) << "column " << c;
    EXPECT_EQ(cell(19, c) == '0', c <= 35) << "column " << c;
  }
  for (int r = 0; r < 20; ++r) EXPECT_EQ(cell(r, 35), '0') << "row " << r;
  EXPECT_EQ(cell(4, 10), '+'); // grid line
  EXPECT_EQ(cell(5, 10), '|');
}

TEST_F(DpmHistograms, DegenerateGraphsAreSuppressed) {
  const double x[] = {0.0, 1.0, 2.0};
  const double c[] = {2.0, 2.0, 2.0};
  auto out = test::dpm_printed([&] { dt_xgraph(3, 1, x, c, c); });
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], " XGRAPH:WARNING: MIN = MAX, OUTPUT SUPPRESSED");
  const double same[] = {1.0, 1.0, 1.0};
  const double y[] = {1.0, 2.0, 3.0};
  out = test::dpm_printed([&] { dt_xgraph(3, 1, same, y, y); });
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], " XGRAPH:WARNING: MIN = MAX, OUTPUT SUPPRESSED");
  double cl[] = {2.0, 2.0, 2.0};
  out = test::dpm_printed([&] { dt_xglogy(3, 1, x, cl, cl); });
  EXPECT_TRUE(contains(out, " XGLOGY:ERROR:YMIN,YMAX "));
  EXPECT_TRUE(contains(out, " MIN = MAX, OUTPUT SUPPRESSED"));
  double zero[] = {0.0, -1.0, 1e-31};
  out = test::dpm_printed([&] { dt_xglogy(3, 1, x, zero, zero); });
  EXPECT_TRUE(contains(out, " XGLOGY:ERROR:YMIN,YMAX "));
}

TEST_F(DpmHistograms, LogarithmicGraphRaisesValuesToItsMinimum) {
  const double x[] = {0.0, 1.0, 2.0, 3.0};
  double y[] = {0.0, 10.0, 100.0, 1000.0};
  dtqvza.lpri = 0; // the scales and the clamping do not depend on printing
  dt_xglogy(4, 1, x, y, y);
  EXPECT_EQ(y[0], 1.0);
  EXPECT_EQ(y[1], 10.0);
  const DtGraphScales& s = dt_graph_scales;
  EXPECT_NEAR(s.yma, 3.15, 1e-12);
  EXPECT_NEAR(s.ymi, -0.15, 1e-12);
  EXPECT_NEAR(s.yzoom, 0.165, 1e-12);
  double y2[] = {0.0, 10.0, 100.0, 1000.0};
  const auto out = test::dpm_printed([&] { dt_xglogy(4, 1, x, y2, y2); });
  ASSERT_EQ(out.size(), 25u);
  EXPECT_EQ(out[0], "  (LOGARITHMIC Y AXIS)");
  // Every point shows: the top value in row 0, the raised minimum in the bottom rows.
  EXPECT_EQ(out[3][10 + 69], '0');
  bool bottom = false;
  for (int r = 17; r < 20; ++r) bottom = bottom || out[3 + r][10] == '0';
  EXPECT_TRUE(bottom);
}

TEST_F(DpmHistograms, ScatterPlotRecordsOverprintedSymbols) {
  // Two curves of two points on a grid x0 = 0, dx = 1, y0 = 0, dy = 1: both hit row 3 column
  // 6, curve 2 later.
  const double x[] = {2.0, 20.0, 2.0, 30.0};
  const double y[] = {5.0, 40.0, 5.0, 0.0};
  const auto out = test::dpm_printed([&] { dt_srplot(x, y, 4, 2, 2, 0.0, 1.0, 0.0, 1.0); });
  ASSERT_EQ(out.size(), 53u);
  EXPECT_EQ(out[0].find("OVERPRINTED"), 121u);
  const std::string& row3 = out[3]; // band 0, row 3: x = 2
  EXPECT_EQ(row3.substr(0, 21), "   2.00E+00  3.00E+00");
  EXPECT_EQ(row3[21 + 5], '2');       // column 6 shows curve 2
  EXPECT_EQ(row3[21 + 101 + 1], ' '); // curve 1 found an empty cell
  EXPECT_EQ(row3[21 + 101 + 2], '*'); // curve 2 replaced curve 1's symbol
  EXPECT_EQ(out[21][21 + 40], '*');   // x = 20: row 21, column 41 (a point on the grid column)
  EXPECT_EQ(out[31][21], '2');        // x = 30, y = 0: first column
  EXPECT_EQ(
      out[51], std::string(20, ' ') + [] {
        std::string f;
        for (int k = 0; k < 10; ++k) f += "1---------";
        return f + "1";
      }());
  EXPECT_EQ(out[1][22], '-'); // top row of a band is a rule, crossed by the grid columns
  EXPECT_EQ(out[2][21 + 10], '1');
}

} // namespace
} // namespace voran
