#include "neutrino/parton_densities.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "numerics/data_checks.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/oauxfi.hpp"
#include "records/iounit.hpp"
#include "records/nikncm.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

// Nodes of the GRV98 grids.
constexpr int kNx = 68, kNq = 27, kNqF2 = 21;
constexpr std::array<double, kNx> kXb = {
    1e-9,  1.8e-9, 3.2e-9, 5.7e-9, 1e-8,   1.8e-8, 3.2e-8, 5.7e-8, 1e-7,  1.8e-7, 3.2e-7, 5.7e-7,
    1e-6,  1.4e-6, 2e-6,   3e-6,   4.5e-6, 6.7e-6, 1e-5,   1.4e-5, 2e-5,  3e-5,   4.5e-5, 6.7e-5,
    1e-4,  1.4e-4, 2e-4,   3e-4,   4.5e-4, 6.7e-4, 1e-3,   1.4e-3, 2e-3,  3e-3,   4.5e-3, 6.7e-3,
    0.01,  0.014,  0.02,   0.03,   0.045,  0.06,   0.08,   0.1,    0.125, 0.15,   0.175,  0.2,
    0.225, 0.25,   0.275,  0.3,    0.325,  0.35,   0.375,  0.4,    0.45,  0.5,    0.55,   0.6,
    0.65,  0.7,    0.75,   0.8,    0.85,   0.9,    0.95,   1.0};
constexpr std::array<double, kNq> kQs = {0.8,  1,    1.3, 1.8,   2.7,   4,   6.4,   10,    16,
                                         25,   40,   64,  100,   180,   320, 570,   1000,  1800,
                                         3200, 5700, 1e4, 2.2e4, 4.6e4, 1e5, 2.2e5, 4.6e5, 1e6};

// Reads the header and the lines of one grid file (nval values per line) into raw(nval, nq, 67).
// Each line is checked as a whole: nval fields of ten characters, each a finite number within
// kMaxGrid, and exactly 67 nq lines after the header (blank lines may end the file): a line cut
// short, one inserted or dropped, or a damaged value stops the run naming the file and the line.
void read_grid(std::string_view routine, std::string_view file, int nval, int nq,
               std::vector<double>& raw) {
  constexpr double kMaxGrid = 1e7; // the reduced densities stay far below this
  constexpr int kWidth = 10;       // the fields' format is 1PE10.3
  int ierr = 0;
  oauxfi(file, iounit::lunrdb, "OLD", ierr);
  if (ierr != 0) flabrt(routine, "cannot open the grid file " + std::string(file));
  int line = 0;
  const auto fault = [&](const std::string& what) {
    rt::close_unit(iounit::lunrdb);
    data_file_fault(routine, file, line, what);
  };
  std::string rec;
  int ios = rt::read_record(iounit::lunrdb, rec);
  ++line;
  if (ios != rt::kIoOk) fault("NO HEADER LINE (EMPTY OR UNREADABLE FILE)");
  const int nlines = (kNx - 1) * nq;
  raw.assign(static_cast<std::size_t>(nval) * nlines, 0.0);
  for (int m = 0; m < kNx - 1; ++m)
    for (int n = 0; n < nq; ++n) {
      ios = rt::read_record(iounit::lunrdb, rec);
      ++line;
      if (ios != rt::kIoOk)
        fault(ios < 0 ? "END OF FILE AFTER " + std::to_string(line - 2) + " OF THE " +
                            std::to_string(nlines) + " GRID LINES (TRUNCATED FILE)"
                      : std::string("UNREADABLE LINE"));
      while (!rec.empty() && (rec.back() == ' ' || rec.back() == '\r')) rec.pop_back();
      if (rec.size() != static_cast<std::size_t>(kWidth * nval))
        fault(std::to_string(nval) + " FIELDS OF " + std::to_string(kWidth) +
              " CHARACTERS EXPECTED, THE LINE HAS " + std::to_string(rec.size()) + " CHARACTERS");
      double v[6]{};
      for (int k = 0; k < nval; ++k) {
        std::string field = rec.substr(static_cast<std::size_t>(kWidth * k), kWidth);
        const std::size_t b = field.find_first_not_of(' ');
        field = b == std::string::npos ? "" : field.substr(b);
        for (char& c : field)
          if (c == 'd' || c == 'D') c = 'e';
        const char* first = field.data();
        const char* last = first + field.size();
        const auto r = std::from_chars(first, last, v[k]);
        if (field.empty() || r.ptr != last ||
            (r.ec != std::errc() && r.ec != std::errc::result_out_of_range))
          fault("FIELD " + std::to_string(k + 1) + " ('" + field + "') IS NOT A NUMBER");
        if (r.ec == std::errc::result_out_of_range)
          fault("FIELD " + std::to_string(k + 1) + " (" + field + ") IS OUT OF RANGE");
      }
      check_data_values<double>(routine, file, std::to_string(line),
                                std::span<const double>(v, static_cast<std::size_t>(nval)),
                                -kMaxGrid, kMaxGrid, "GRID");
      for (int k = 0; k < nval; ++k)
        raw[static_cast<std::size_t>(k) + nval * (n + static_cast<std::size_t>(nq) * m)] = v[k];
    }
  for (;;) {
    ios = rt::read_record(iounit::lunrdb, rec);
    ++line;
    if (ios < 0) break;
    if (ios != rt::kIoOk) fault("UNREADABLE LINE");
    if (rec.find_first_not_of(" \r") != std::string::npos)
      fault("MORE LINES THAN THE " + std::to_string(nlines) +
            " OF THE GRID (A LINE INSERTED OR SPLIT)");
  }
  rt::close_unit(iounit::lunrdb);
}

// Interpolation tables of one grid: per table (kNx, nq) with x fastest; node logarithms.
struct Grid {
  int nq = 0;
  std::vector<double> tab; // ntab tables
  std::array<double, kNx + kNq> arrf{};
  std::array<int, 2> na{};
  const double* table(int t) const { return tab.data() + static_cast<std::size_t>(t) * kNx * nq; }
};

void set_nodes(Grid& g, int nq) {
  g.nq = nq;
  for (int m = 0; m < kNx; ++m) g.arrf[m] = std::log(kXb[m]);
  for (int n = 0; n < nq; ++n) g.arrf[kNx + n] = std::log(kQs[n]);
  g.na = {kNx, nq};
}

double p(double x, double e) { return std::pow(x, e); }

// GRV94 leading-order coefficients and shapes at x, s.
void grv94_lo(double x, double s) {
  const double ds = std::sqrt(s), s2 = s * s, s3 = s2 * s;
  Nuncom& n = nuncom;
  n.uvdnun = fvgr94(x, 2.284 + 0.802 * s + 0.055 * s2, 0.590 - 0.024 * s, 0.131 + 0.063 * s,
                    -0.449 - 0.138 * s - 0.076 * s2, 0.213 + 2.669 * s - 0.728 * s2,
                    8.854 - 9.135 * s + 1.979 * s2, 2.997 + 0.753 * s - 0.076 * s2);
  n.dvdnun = fvgr94(x, 0.371 + 0.083 * s + 0.039 * s2, 0.376, 0.486 + 0.062 * s,
                    -0.509 + 3.310 * s - 1.248 * s2, 12.41 - 10.52 * s + 2.267 * s2,
                    6.373 - 6.208 * s + 1.418 * s2, 3.691 + 0.799 * s - 0.071 * s2);
  n.delnun = fvgr94(x, 0.082 + 0.014 * s + 0.008 * s2, 0.409 - 0.005 * s, 0.799 + 0.071 * s,
                    -38.07 + 36.13 * s - 0.656 * s2, 90.31 - 74.15 * s + 7.645 * s2, 0.0,
                    7.486 + 1.217 * s - 0.159 * s2);
  n.udbnun = fwgr94(x, s, 1.451, 0.271, 0.410 - 0.232 * s, 0.534 - 0.457 * s, 0.890 - 0.140 * s,
                    -0.981, 0.320 + 0.683 * s, 4.752 + 1.164 * s + 0.286 * s2, 4.119 + 1.713 * s,
                    0.682 + 2.978 * s);
  n.sbdnun = fsgr94(x, s, 0.914, 0.577, 1.798 - 0.596 * s, -5.548 + 3.669 * ds - 0.616 * s,
                    18.92 - 16.73 * ds + 5.168 * s, 6.379 - 0.350 * s + 0.142 * s2,
                    3.981 + 1.638 * s, 6.402);
  n.glunun =
      fwgr94(x, s, 0.524, 1.088, 1.742 - 0.930 * s, -0.399 * s2, 7.486 - 2.185 * s,
             16.69 - 22.74 * s + 5.779 * s2, -25.59 + 29.71 * s - 7.296 * s2,
             2.792 + 2.215 * s + 0.422 * s2 - 0.104 * s3, 0.807 + 2.005 * s, 3.841 + 0.316 * s);
}

} // namespace

double fvgr94(double x, double gn, double ak, double bk, double a, double b, double c, double d) {
  const double dx = std::sqrt(x);
  return gn * p(x, ak) * (1 + a * p(x, bk) + x * (b + c * dx)) * p(1 - x, d);
}

double fwgr94(double x, double s, double al, double be, double ak, double bk, double a, double b,
              double c, double d, double e, double es) {
  const double lx = std::log(1 / x);
  return (p(x, ak) * (a + x * (b + x * c)) * p(lx, bk) +
          p(s, al) * std::exp(-e + std::sqrt(es * p(s, be) * lx))) *
         p(1 - x, d);
}

double fsgr94(double x, double s, double al, double be, double ak, double ag, double b, double d,
              double e, double es) {
  const double lx = std::log(1 / x);
  return p(s, al) / p(lx, ak) * (1 + ag * std::sqrt(x) + b * x) * p(1 - x, d) *
         std::exp(-e + std::sqrt(es * p(s, be) * lx));
}

void lgrv94(double x) {
  constexpr double mu2 = 0.23, lam2 = 0.05391684;
  Nuncom& n = nuncom;
  const double q2 = nikncm.q2nikn;
  double s = 0;
  if (n.iq2exp == 1 && q2 <= 0.3) {
    s = (std::exp(10 * q2) - 1) / 113.47503729830544;
  } else if (q2 > mu2) {
    s = std::log(std::log(q2 / lam2) / std::log(mu2 / lam2));
  }
  // Below the input scale (outside the set's range) the densities are those of the input scale.
  grv94_lo(x, s);
  n.scamu2 = mu2;
  n.sclam2 = lam2;
  n.q02isc = 0;
}

// Minimal version: the next-to-leading-order GRV94 sets and the BBS parametrisation need
// coefficient tables not available here; they stop naming their routine.
void hgrv94(double /*x*/) { flabrt("HGRV94", "GRV94 NLO (MS-BAR) COEFFICIENTS NOT AVAILABLE"); }
void dgrv94(double /*x*/) { flabrt("DGRV94", "GRV94 NLO (DIS) COEFFICIENTS NOT AVAILABLE"); }
double bbspdf(double /*x*/) { flabrt("BBSPDF", "BBS COEFFICIENTS NOT AVAILABLE"); }

namespace {

// Interval jj (1-based, the nodes jj and jj + 1 bracket v or continue it linearly) and the weight
// of node jj + 1 on the n ascending nodes x(1..n).
void locate(int n, double v, const double* x, int& jj, double& w) {
  const auto node = [x](int i) { return x[i - 1]; };
  jj = 0;
  if (n >= 2 && v <= node(2)) {
    jj = 1;
  } else if (n >= 2 && v >= node(n - 1)) {
    jj = n - 1;
  } else if (n >= 3 && !std::isnan(v)) {
    // The first node i >= 3 at or above v (the nodes ascend): jj = i - 1.
    const double* first = x + 2;
    const double* last = x + n;
    const double* it = std::lower_bound(first, last, v);
    if (it != last) jj = static_cast<int>(it - x);
  }
  if (jj < 1 || n < 4) flabrt("FL2INT", "1000");
  const double h = node(jj + 1) - node(jj);
  if (!(h > 0)) flabrt("FL2INT", "1000");
  w = (v - node(jj)) / h;
}

// The bilinear value of f(n1, .) in the cell (j0, j1) with the weights w0, w1.
double bilinear(const double* f, int n1, int j0, int j1, double w0, double w1) {
  const auto at = [f, n1](int i1, int i2) { return f[(i1 - 1) + n1 * (i2 - 1)]; };
  const double f0 = (1 - w0) * at(j0, j1) + w0 * at(j0 + 1, j1);
  const double f1 = (1 - w0) * at(j0, j1 + 1) + w0 * at(j0 + 1, j1 + 1);
  return (1 - w1) * f0 + w1 * f1;
}

// The Q^2 cell of a grid, kept for the last Q^2: the integration over x at one Q^2 asks for the
// same Q^2 thousands of times.
struct Q2Cell {
  bool valid = false;
  double q2 = 0, logq2 = 0, w = 0;
  int j = 0;
  void at(const Grid& g, double q2now) {
    if (valid && q2now == q2) return;
    logq2 = std::log(q2now);
    locate(g.na[1], logq2, g.arrf.data() + g.na[0], j, w);
    q2 = q2now;
    valid = true;
  }
};

} // namespace

double fl2int(int ndim, const double* xintp, const int* nmx, const double* x, const double* f) {
  if (ndim != 2) flabrt("FL2INT", "INVALID NDIM");
  int j[2] = {0, 0};
  double w[2] = {0, 0};
  locate(nmx[0], xintp[0], x, j[0], w[0]);
  locate(nmx[1], xintp[1], x + nmx[0], j[1], w[1]);
  return bilinear(f, nmx[0], j[0], j[1], w[0], w[1]);
}

namespace {
Grid g_grv98;        // the density grid of the set last read
Q2Cell g_grv98_cell; // its Q^2 cell last used
} // namespace

void grv98_grid() {
  Nuncom& n = nuncom;
  Grid& g = g_grv98;
  const char* file = n.isetun == 1   ? "grv98lo.grid"
                     : n.isetun == 2 ? "grv98nlm.grid"
                     : n.isetun == 3 ? "grv98nld.grid"
                                     : nullptr;
  if (!file) flabrt("PGRV98", "NO OR INVALID PARTON SET CHOICE");
  intinip.iiinip = 1;
  std::vector<double> raw;
  read_grid("PGRV98", file, 6, kNq, raw);
  set_nodes(g, kNq);
  g.tab.assign(static_cast<std::size_t>(6) * kNx * kNq, 0.0);
  // Densities divided by their smoothing factors: powers of (1 - x) and of x.
  constexpr double pd[6] = {3, 4, 7, 7, 7, 5};
  constexpr double px[6] = {0.5, 0.5, 0.5, -0.2, -0.2, -0.2};
  for (int t = 0; t < 6; ++t)
    for (int q = 0; q < kNq; ++q)
      for (int m = 0; m < kNx - 1; ++m) {
        const double xx = kXb[m], d = 1 - xx;
        g.tab[static_cast<std::size_t>(t) * kNx * kNq + m + kNx * q] =
            raw[t + 6 * (q + static_cast<std::size_t>(kNq) * m)] / (p(d, pd[t]) * p(xx, px[t]));
      }
  g_grv98_cell.valid = false;
}

void pgrv98(double x) {
  const Grid& g = g_grv98;
  Q2Cell& cell = g_grv98_cell;
  Nuncom& n = nuncom;
  n.scamu2 = n.sclam2 = n.q02isc = 0;
  if (intinip.iiinip == 0) grv98_grid();
  // One cell search in each variable serves the six tables.
  int jx = 0;
  double wx = 0;
  locate(g.na[0], std::log(x), g.arrf.data(), jx, wx);
  cell.at(g, nikncm.q2nikn);
  const auto f = [&](int t) { return bilinear(g.table(t), g.na[0], jx, cell.j, wx, cell.w); };
  const double d = 1 - x;
  const double d3 = p(d, 3), d4 = p(d, 4), d5 = p(d, 5), d7 = p(d, 7);
  const double xh = p(x, 0.5), xs = p(x, -0.2);
  n.uvdnun = d3 * xh * f(0);
  n.dvdnun = d4 * xh * f(1);
  const double del = d7 * xh * f(2);
  const double sum = d7 * xs * f(3);
  n.ubdnun = (sum - del) / 2;
  n.dbdnun = (sum + del) / 2;
  n.sbdnun = d7 * xs * f(4);
  n.glunun = d5 * xs * f(5);
}

namespace {

// The F2 grid of gr98f2, read on its first call.
struct F2Grid {
  Grid g;
  int iiinif = 0;
};
F2Grid f2grid;

} // namespace

void gr98f2_reset() { f2grid = F2Grid{}; }

void gr98f2(double x, double& q2mild) {
  Grid& g = f2grid.g;
  int& iiinif = f2grid.iiinif;
  Nuncom& n = nuncom;
  if (std::abs(q2mild) < 1e-30) q2mild = nikncm.q2nikn;
  if (iiinif == 0) {
    const char* file = n.isetun == 1 ? "grv98lof.grid" : n.isetun == 2 ? "grv98nlf.grid" : nullptr;
    if (!file) flabrt("GR98F2", "NO OR INVALID STR.FCT. SET CHOICE");
    iiinif = 1;
    std::vector<double> raw;
    read_grid("GR98F2", file, 3, kNqF2, raw);
    set_nodes(g, kNqF2);
    g.tab.assign(static_cast<std::size_t>(3) * kNx * kNqF2, 0.0);
    constexpr double pd[3] = {3, 7, 7};
    for (int t = 0; t < 3; ++t)
      for (int q = 0; q < kNqF2; ++q)
        for (int m = 0; m < kNx - 1; ++m) {
          const double xx = kXb[m], d = 1 - xx;
          g.tab[static_cast<std::size_t>(t) * kNx * kNqF2 + m + kNx * q] =
              raw[t + 3 * (q + static_cast<std::size_t>(kNqF2) * m)] * p(xx, 0.2) / p(d, pd[t]);
        }
  }
  int jx = 0, jq = 0;
  double wx = 0, wq = 0;
  locate(g.na[0], std::log(x), g.arrf.data(), jx, wx);
  locate(g.na[1], std::log(q2mild), g.arrf.data() + g.na[0], jq, wq);
  const auto f = [&](int t) { return bilinear(g.table(t), g.na[0], jx, jq, wx, wq); };
  const double d = 1 - x;
  const double d7 = p(d, 7), xs = p(x, -0.2);
  n.f2lg98 = p(d, 3) * xs * f(0);
  n.f2cg98 = d7 * xs * f(1);
  n.f2bg98 = d7 * xs * f(2);
  n.f2sg98 = n.f2nund = n.f2lg98 + n.f2cg98 + n.f2bg98;
}

} // namespace voran
