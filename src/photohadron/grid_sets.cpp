// Grid-interpolated parton densities: the multilinear interpolator, the AGL-G leading-order
// photon set (its nodes and tables generated into src/photohadron/pdf_tables.cpp) and the
// GRV98 leading-order proton set, whose grid "grv98lo.grid" is read from the installation
// directory on first use (the layout the project's data generator writes: a header line,
// then 67 x 27 lines, x node outer, Q^2 node inner, of x u_v, x d_v, x(dbar - ubar),
// x(ubar + dbar), x s, x g in fields of ten characters; no lines at x = 1, where every
// density is 0).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "numerics/oauxfi.hpp"
#include "photohadron/densities.hpp"
#include "photohadron/pdf_tables.hpp"
#include "photohadron/photohadron.hpp"
#include "records/iounit.hpp"
#include "records/poinou.hpp"
#include "runtime/io.hpp"

namespace voran {

double wkt_dbfint(int narg, const double* arg, const int* na, const double* ent,
                  const double* table) {
  if (narg < 1 || narg > 5) return 0.0;
  int index[32];
  double weight[32];
  index[0] = 0; // zero-based position in the table
  weight[0] = 1.0;
  int ncorn = 1, step = 1, lmin = 0;
  for (int n = 0; n < narg; ++n) {
    const double x = arg[n];
    const int nn = na[n], lmax = lmin + nn - 1;
    bool dbl = true;
    double eta = 0.0;
    if (nn == 1) {
      dbl = false;
    } else if (nn == 2) {
      if (x == ent[lmin]) {
        dbl = false;
      } else if (x == ent[lmin + 1]) {
        for (int k = 0; k < ncorn; ++k) index[k] += step;
        dbl = false;
      } else {
        eta = (x - ent[lmin]) / (ent[lmin + 1] - ent[lmin]);
      }
    } else {
      int loca = lmin - 1, locb = lmax + 1;
      bool hit = false;
      while (locb - loca > 1) {
        const int locc = (loca + locb) / 2;
        if (x < ent[locc]) {
          locb = locc;
        } else if (x == ent[locc]) {
          for (int k = 0; k < ncorn; ++k) index[k] += (locc - lmin) * step;
          hit = true;
          break;
        } else {
          loca = locc;
        }
      }
      if (hit) {
        dbl = false;
      } else {
        if (loca < lmin) loca = lmin;
        if (loca > lmax - 1) loca = lmax - 1;
        for (int k = 0; k < ncorn; ++k) index[k] += (loca - lmin) * step;
        eta = (x - ent[loca]) / (ent[loca + 1] - ent[loca]);
      }
    }
    if (dbl) {
      for (int k = 0; k < ncorn; ++k) {
        index[k + ncorn] = index[k] + step;
        weight[k + ncorn] = weight[k] * eta;
        weight[k] -= weight[k + ncorn];
      }
      ncorn *= 2;
    }
    step *= nn;
    lmin += nn;
  }
  double sum = 0.0;
  for (int k = 0; k < ncorn; ++k) sum += weight[k] * table[index[k]];
  return sum;
}

namespace {
constexpr int kNx = 68, kNq = 27;
constexpr double kXb[kNx] = {
    1e-9,  1.8e-9, 3.2e-9, 5.7e-9, 1e-8,   1.8e-8, 3.2e-8, 5.7e-8, 1e-7,  1.8e-7, 3.2e-7, 5.7e-7,
    1e-6,  1.4e-6, 2e-6,   3e-6,   4.5e-6, 6.7e-6, 1e-5,   1.4e-5, 2e-5,  3e-5,   4.5e-5, 6.7e-5,
    1e-4,  1.4e-4, 2e-4,   3e-4,   4.5e-4, 6.7e-4, 1e-3,   1.4e-3, 2e-3,  3e-3,   4.5e-3, 6.7e-3,
    0.01,  0.014,  0.02,   0.03,   0.045,  0.06,   0.08,   0.1,    0.125, 0.15,   0.175,  0.2,
    0.225, 0.25,   0.275,  0.3,    0.325,  0.35,   0.375,  0.4,    0.45,  0.5,    0.55,   0.6,
    0.65,  0.7,    0.75,   0.8,    0.85,   0.9,    0.95,   1.0};
constexpr double kQs[kNq] = {0.8,  1,    1.3, 1.8,   2.7,   4,   6.4,   10,    16,
                             25,   40,   64,  100,   180,   320, 570,   1000,  1800,
                             3200, 5700, 1e4, 2.2e4, 4.6e4, 1e5, 2.2e5, 4.6e5, 1e6};
// Reduction of each table: powers of (1-x) and of x (tables in output order u_v, d_v,
// dbar-ubar, ubar+dbar, s, g).
constexpr double kPd[6] = {3, 4, 7, 7, 7, 5};
constexpr double kPx[6] = {0.5, 0.5, 0.5, -0.2, -0.2, -0.2};

struct Grv98 {
  bool loaded = false;
  double ent[kNx + kNq] = {};
  double tab[6][kNx * kNq] = {};
};
Grv98 g98;

// A node logarithm as stored: five significant digits.
double five_digits(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.5g", v);
  return std::strtod(buf, nullptr);
}

[[noreturn]] void grid98_fault(int line, const std::string& what) {
  rt::close_unit(iounit::lunrdb);
  rt::write(poinou.lo, "(/,1X,A,I6,2A)", "WKT_DOR98LO:ERROR: grv98lo.grid line", line, ": ", what);
  wkt_fatal("WKT_DOR98LO: grv98lo.grid line " + std::to_string(line) + ": " + what);
}

void load_grv98() {
  int ierr = 0;
  oauxfi("grv98lo.grid", iounit::lunrdb, "OLD,READONLY", ierr);
  if (ierr != 0) {
    rt::write(poinou.lo, "(/,1X,A)", "WKT_DOR98LO:ERROR: cannot open the grid file grv98lo.grid");
    wkt_fatal("WKT_DOR98LO: cannot open the grid file grv98lo.grid");
  }
  std::string rec;
  int line = 1;
  if (rt::read_record(iounit::lunrdb, rec) != rt::kIoOk) grid98_fault(line, "no header line");
  for (int m = 0; m < kNx - 1; ++m)
    for (int q = 0; q < kNq; ++q) {
      ++line;
      if (rt::read_record(iounit::lunrdb, rec) != rt::kIoOk) grid98_fault(line, "missing line");
      while (!rec.empty() && (rec.back() == ' ' || rec.back() == '\r')) rec.pop_back();
      if (rec.size() != 60) grid98_fault(line, "six fields of ten characters expected");
      for (int t = 0; t < 6; ++t) {
        const std::string f = rec.substr(10 * t, 10);
        char* end = nullptr;
        const double v = std::strtod(f.c_str(), &end);
        if (end == f.c_str() || !std::isfinite(v) || std::fabs(v) > 1e7)
          grid98_fault(line, "field " + std::to_string(t + 1) + " is not a valid number");
        const double x = kXb[m];
        g98.tab[t][m + kNx * q] = v / (std::pow(1.0 - x, kPd[t]) * std::pow(x, kPx[t]));
      }
    }
  rt::close_unit(iounit::lunrdb);
  for (int m = 0; m < kNx; ++m) g98.ent[m] = five_digits(std::log(kXb[m]));
  for (int q = 0; q < kNq; ++q) g98.ent[kNx + q] = five_digits(std::log(kQs[q]));
  g98.loaded = true;
}
} // namespace

void wkt_dor98lo(double xinp, double q2inp, double& uv, double& dv, double& us, double& ds,
                 double& ss, double& gl) {
  if (!g98.loaded) load_grv98();
  const double x = xinp < 9.9e-10 ? 9.9e-10 : xinp > 1.0 ? 1.0 : xinp;
  const double q2 = q2inp < 0.799 ? 0.799 : q2inp > 1e6 ? 9.9e5 : q2inp;
  const double arg[2] = {std::log(x), std::log(q2)};
  static constexpr int na[2] = {kNx, kNq};
  double f[6];
  for (int t = 0; t < 6; ++t)
    f[t] = wkt_dbfint(2, arg, na, g98.ent, g98.tab[t]) * std::pow(1.0 - x, kPd[t]) *
           std::pow(x, kPx[t]);
  uv = f[0];
  dv = f[1];
  us = (f[3] - f[2]) / 2.0;
  ds = (f[3] + f[2]) / 2.0;
  ss = f[4];
  gl = f[5];
}

namespace {
// Node coordinates of the AGL-G grid as the interpolator sees them: base-10 logarithms of the
// x nodes, then of the Q^2 nodes.
struct AglNodes {
  double ent[pdf_tables::kAglNx + pdf_tables::kAglNq];
  AglNodes() {
    for (int i = 0; i < pdf_tables::kAglNx; ++i) ent[i] = std::log10(pdf_tables::agl_x[i]);
    for (int i = 0; i < pdf_tables::kAglNq; ++i)
      ent[pdf_tables::kAglNx + i] = std::log10(pdf_tables::agl_q2[i]);
  }
};
const AglNodes agl_nodes;
} // namespace

void wkt_phgal(double x, double q2, PdArray& xpdf) {
  xpdf.fill(0.0);
  const double arg[2] = {std::log10(x), std::log10(q2)};
  static constexpr int na[2] = {pdf_tables::kAglNx, pdf_tables::kAglNq};
  // Tables: gluon, d, u, s, c; outside the grid the end cells extrapolate linearly.
  double f[5];
  for (int t = 0; t < 5; ++t) f[t] = wkt_dbfint(2, arg, na, agl_nodes.ent, pdf_tables::agl_tab[t]);
  xpdf(0) = f[0];
  for (int k = 1; k <= 4; ++k) xpdf(k) = xpdf(-k) = f[k];
}

} // namespace voran
