// Line-printer graphs of the generator's listing: a curve y(x) on a grid of 20 rows and 70
// columns, with a linear or a logarithmic y axis, and the sideways scatter plot of several
// curves with an overprint record per row.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "dpm/histograms.hpp"
#include "records/dtqvza.hpp"
#include "runtime/io.hpp"

namespace voran {
namespace {

constexpr int ispalt = 69; // highest column of the graph
constexpr int nrows = 20;  // printed rows

// Grid of the graph, column index first; rows 0..19 are printed, row 20 can receive points.
std::array<std::array<char, 50>, 150> col{};

bool print() { return dtqvza.lpri > 4; }

void draw_grid() {
  for (int k = 0; k < nrows; ++k) {
    const bool line = k % 5 == 4;
    for (int l = 1; l < ispalt; ++l) col[l][k] = line ? '-' : ' ';
    for (int l : {0, 10, 20, 30, 40, 50, 60, ispalt}) col[l][k] = line ? '+' : '|';
  }
}

// Column of x: the nearest column, halves away from zero.
int column_of(double x, const DtGraphScales& s) {
  return static_cast<int>(std::round((x - s.xmin) / s.xzoom));
}

// Row of a distance q (in row steps) below the top: the truncated quotient, so that every value
// of the widened range lies in rows 0..19 and in the interval its row label describes.
int row_of(double q) { return std::clamp(static_cast<int>(q), 0, nrows); }

template <typename RowOf>
void draw_curve(int n, int iarg, const double* x, const double* y1, const double* y2,
                const DtGraphScales& s, RowOf&& rowy) {
  int llast = -1, ilast = -1;
  for (int i = 0; i < n; ++i) {
    const int l = std::clamp(column_of(x[i], s), 0, ispalt);
    const int r = rowy(y1[i]);
    if (llast < 0) {
      col[l][r] = '0';
    } else {
      for (int a = std::min(l, llast); a <= std::max(l, llast); ++a)
        for (int b = std::min(r, ilast); b <= std::max(r, ilast); ++b) col[a][b] = '0';
    }
    llast = l;
    ilast = r;
  }
  if (iarg > 1)
    for (int i = 0; i < n; ++i) col[std::clamp(column_of(x[i], s), 0, ispalt)][rowy(y2[i])] = 'e';
}

void print_graph(bool logy, const DtGraphScales& s) {
  if (!print()) return;
  const int lout = dtqvza.lout;
  const std::string dashes(79, '-');
  if (logy) rt::write(lout, "(2X,'(LOGARITHMIC Y AXIS)')");
  rt::write(lout, "(1X,A)", dashes);
  std::array<double, 7> xl{};
  for (int j = 0; j < 7; ++j) xl[j] = s.xmin + j * (s.xmax - s.xmin) / 7.0;
  const auto xlabels = [&] { rt::write(lout, "(6X,1P,7E10.3)", std::span<const double>(xl)); };
  xlabels();
  std::string row(ispalt + 1, ' ');
  for (int k = 0; k < nrows; ++k) {
    const double top = logy ? s.yma : s.ymax;
    double label = top - (k + 0.5) * s.yzoom;
    if (logy) label = std::pow(10.0, label);
    for (int l = 0; l <= ispalt; ++l) row[l] = col[l][k];
    rt::write(lout, "(1X,1P,E9.2,A)", label, row);
  }
  xlabels();
  rt::write(lout, "(1X,A)", dashes);
}

// x range and step per column; false when all x are equal (no x axis can be drawn).
bool x_scale(int n, const double* x, DtGraphScales& s) {
  s.xmin = *std::min_element(x, x + n);
  s.xmax = *std::max_element(x, x + n);
  s.xzoom = (s.xmax - s.xmin) / ispalt;
  return s.xzoom > 0.0;
}

} // namespace

void dt_xgraph(int n, int iarg, const double* x, const double* y1, const double* y2) {
  if (n < 1) return;
  DtGraphScales& s = dt_graph_scales;
  const bool xok = x_scale(n, x, s);
  draw_grid();
  s.ymin = *std::min_element(y1, y1 + n);
  s.ymax = *std::max_element(y1, y1 + n);
  if (iarg > 1) {
    s.ymin = std::min(s.ymin, *std::min_element(y2, y2 + n));
    s.ymax = std::max(s.ymax, *std::max_element(y2, y2 + n));
  }
  s.ymax = s.ymax + (s.ymax - s.ymin) / 40.0;
  s.ymin = s.ymin - (s.ymax - s.ymin) / 40.0;
  s.yzoom = (s.ymax - s.ymin) / 20.0;
  if (s.yzoom < 1e-30 || !xok) {
    if (print()) rt::write(dtqvza.lout, "(1X,'XGRAPH:WARNING: MIN = MAX, OUTPUT SUPPRESSED')");
    return;
  }
  draw_curve(n, iarg, x, y1, y2, s, [&](double y) { return row_of((s.ymax - y) / s.yzoom); });
  print_graph(false, s);
}

void dt_xglogy(int n, int iarg, const double* x, double* y1, double* y2) {
  if (n < 1) return;
  constexpr double tiny = 1e-30;
  DtGraphScales& s = dt_graph_scales;
  const bool xok = x_scale(n, x, s);
  draw_grid();
  s.ymax = *std::max_element(y1, y1 + n);
  if (iarg > 1) s.ymax = std::max(s.ymax, *std::max_element(y2, y2 + n));
  // Smallest positive value; a first positive value after non-positive ones sets a minimum a
  // decade below it, so that the zeros before it show at the bottom of the graph.
  s.ymin = y1[0] >= tiny ? y1[0] : tiny;
  for (int i = 0; i < n; ++i)
    if (y1[i] > tiny) s.ymin = s.ymin == tiny ? y1[i] / 10.0 : std::min(s.ymin, y1[i]);
  if (iarg > 1)
    for (int i = 0; i < n; ++i)
      if (y2[i] > tiny) s.ymin = s.ymin == tiny ? y2[i] : std::min(s.ymin, y2[i]);
  for (int i = 0; i < n; ++i) y1[i] = std::max(y1[i], s.ymin);
  if (iarg > 1)
    for (int i = 0; i < n; ++i) y2[i] = std::max(y2[i], s.ymin);
  const int lout = dtqvza.lout;
  if (s.ymin >= s.ymax) {
    if (print()) {
      rt::write(lout, "(/,1X,'XGLOGY:ERROR:YMIN,YMAX ',2E12.3,/)", s.ymin, s.ymax);
      rt::write(lout, "(1X,'MIN = MAX, OUTPUT SUPPRESSED')");
    }
    return;
  }
  const double l1 = std::log10(s.ymax), l0 = std::log10(s.ymin);
  s.yma = l1 + (l1 - l0) / 20.0;
  s.ymi = l0 - (l1 - l0) / 20.0;
  s.yzoom = (s.yma - s.ymi) / 20.0;
  if (s.yzoom < 1e-30 || !xok) {
    if (print()) rt::write(lout, "(1X,'XGLOGY:WARNING: MIN = MAX, OUTPUT SUPPRESSED')");
    return;
  }
  draw_curve(n, iarg, x, y1, y2, s,
             [&](double y) { return row_of((s.yma - std::log10(y)) / s.yzoom); });
  print_graph(true, s);
}

void dt_srplot(const double* x, const double* y, int n, int m, int mm, double xo, double dx,
               double yo, double dy) {
  static constexpr std::array<char, 40> sym = {'*', '2', '3', '4', '5', '6', '7', '8', '9', 'Z',
                                               '+', 'A', 'O', 'B', 'C', 'D', 'E', 'F', 'G', 'H',
                                               'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R',
                                               'S', 'T', 'U', 'V', 'W', 'X', 'Y', '1', '-', ' '};
  mm = std::clamp(mm, 0, 40);
  if (m < 0 || static_cast<long>(m) * mm > n) m = mm > 0 ? n / mm : 0; // stay inside the arrays
  std::array<double, 61> xx{};
  std::array<double, 61> yy{};
  for (int i = 1; i <= 51; ++i) xx[i - 1] = xo + (i - 1) * dx;
  for (int i = 1; i <= 11; ++i) yy[i - 1] = yo + (i - 1) * 10.0 * dy;
  const bool out = print();
  const int lout = dtqvza.lout;
  const auto labels = [&] {
    if (out)
      rt::write(lout, "(11X,1P,11E10.2,'OVERPRINTED')", std::span<const double>(yy.data(), 11));
  };
  labels();
  // A zero step leaves no cell to place a point in: only the frame is drawn.
  const bool draw = dx != 0.0 && dy != 0.0;
  std::array<std::array<char, 10>, 101> ll{}; // band: column, row
  std::array<std::array<char, 10>, 40> lov{}; // curve, row
  std::string line;
  for (int b = 0; b < 5; ++b) {
    for (auto& c : ll) c.fill(' ');
    for (int c = 0; c < 101; ++c) ll[c][0] = '-';
    for (int c = 0; c < 101; c += 10)
      for (int r = 0; r < 10; ++r) ll[c][r] = '1';
    for (auto& v : lov) v.fill(' ');
    for (int i = 0; draw && i < m; ++i) {
      for (int j = 0; j < mm; ++j) {
        const double xv = x[j * m + i], yv = y[j * m + i];
        const double ax = (xv - (xo - 0.5 * dx)) / dx + 1.0 - 10.0 * b;
        const double ay = (yv - (yo - 0.5 * dy)) / dy + 1.0;
        if (!(ax > 1.0 && ax < 11.0 && ay > 1.0 && ay < 102.0)) continue;
        const int r = static_cast<int>(ax) - 1, c = static_cast<int>(ay) - 1;
        if (ll[c][r] != '1' && ll[c][r] != '-') lov[j][r] = ll[c][r];
        ll[c][r] = sym[j];
      }
    }
    if (!out) continue;
    for (int r = 0; r < 10; ++r) {
      line.assign(101, ' ');
      for (int c = 0; c < 101; ++c) line[c] = ll[c][r];
      std::string ov(10, ' ');
      for (int j = 0; j < 10; ++j) ov[j] = lov[j][r];
      rt::write(lout, "(1X,1P,2E10.2,A,1X,A)", xx[10 * b + r], xx[10 * b + r + 1], line, ov);
    }
  }
  if (out) {
    std::string foot;
    for (int k = 0; k < 10; ++k) foot += "1---------";
    foot += '1';
    rt::write(lout, "(20X,A)", foot);
  }
  labels();
}

} // namespace voran
