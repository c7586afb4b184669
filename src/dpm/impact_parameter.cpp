// Impact parameters of the Glauber configurations: drawn from the cumulative distribution of
// production collisions (the generator's own tables or the host's table of the current
// configuration) by quadratic inverse interpolation between three sites, optionally only
// central collisions or a window in b given directly or as a share of the cross section.
#include <algorithm>
#include <cmath>
#include <string>

#include "dpm/glauber.hpp"
#include "dpm/glauber_event.hpp"
#include "records/dtchai.hpp"
#include "records/dtflg1.hpp"
#include "records/dtglxs.hpp"
#include "records/dtltra.hpp"
#include "records/dtprta.hpp"
#include "records/dtqvza.hpp"
#include "records/toni.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

constexpr int kHostSites = 80; // sites of the host's table that are searched
constexpr int kMaxRedraw = 10000000;

// A cumulative table F(1..n) at b = (i - 1) step, b limited to bmax.
struct Table {
  const double* f; // F(1); F(i) lies at f[(i - 1) stride]
  std::ptrdiff_t stride;
  int n;
  double step, bmax;
  double operator[](int i) const { return f[(i - 1) * stride]; }
};

Table own_table(int e) {
  const Dtglam& g = dtglam;
  const double* f = &g.bsite(0, 1, e, 1);
  const std::ptrdiff_t stride = &g.bsite(0, 1, e, 2) - f;
  return {f, stride, g.nsiteb, g.bstep(e), g.bmax(e)};
}

// The host table as returned by glaubr: the first 80 sites.
Table host_table() { return {&toni.barr(1), 1, kHostSites, toni.info(2), toni.info(1)}; }

// One draw of b from the table for the uniform number y.
double invert(const Table& t, double y) {
  const Table& F = t;
  int i0 = 1, i2 = t.n;
  while (i2 - i0 > 2) {
    const int i1 = (i0 + i2) / 2;
    if ((F[i0] - y) * (F[i1] - y) < 0.0)
      i2 = i1;
    else
      i0 = i1;
  }
  int i1 = 0;
  if (i2 - i0 == 2) {
    i1 = i0 + 1;
  } else {
    i1 = i2 + 1;
    if (i1 > t.n) i1 = i0 - 1;
  }
  const double x0 = (i0 - 1) * t.step, x1 = (i1 - 1) * t.step, x2 = (i2 - 1) * t.step;
  const double y0 = F[i0], y1 = F[i1], y2 = F[i2];
  double b = x0 * (y - y1) * (y - y2) / ((y0 - y1) * (y0 - y2) + 1.0e-15) +
             x1 * (y - y0) * (y - y2) / ((y1 - y0) * (y1 - y2) + 1.0e-15) +
             x2 * (y - y0) * (y - y1) / ((y2 - y0) * (y2 - y1) + 1.0e-15) + 0.5 * t.step;
  if (b < 0.0) b = x1;
  return std::min(t.bmax, b);
}

// The fraction / window conversion on one table.
void getbxs(const Table& t, double& xsfrac, double& blo, double& bhi) {
  const Table& F = t;
  const double s = t.step;
  const int n = t.n;
  if (xsfrac > 0.0) {
    blo = 0.0;
    bhi = t.bmax;
    for (int i = 1; i <= n - 1; ++i)
      if (F[i + 1] > xsfrac) {
        bhi = (i - 1) * s + s * (xsfrac - F[i]) / (F[i + 1] - F[i]);
        break;
      }
    return;
  }
  // Window ends beyond the table (or before it) fall on its last (first) interval.
  auto site = [&](double b) {
    const double v = b / s;
    return v >= n - 1 ? n - 1 : (v <= 0.0 ? 0 : std::min(static_cast<int>(v), n - 1));
  };
  const int ilo = site(blo), ihi = site(bhi);
  if (ihi <= ilo) {
    xsfrac = 0.0;
    return;
  }
  auto at = [&](double b, int i) {
    return i == n - 1 ? F[n] : F[i + 1] + (b - i * s) / s * (F[i + 2] - F[i + 1]);
  };
  xsfrac = at(bhi, ihi) - at(blo, ilo);
}

void biasing_report(double ra, double rb, double bmax, double xspro) {
  const int u = dtqvza.lout;
  const Dtimpa& w = dtimpa;
  rt::write(u, "(1X)");
  rt::write(u, "(1X,A,/,15X,A,/)", "DT_MODB:      Biasing in impact parameter",
            "---------------------------");
  rt::write(u, "(4X,A,F10.3,A,F7.3,A)", "average radii of proj / targ :", ra, " fm /", rb, " fm");
  rt::write(u, "(4X,A,F10.3,A,/)", "corresp. b_max (4*(r_p+r_t)) :", bmax, " fm");
  rt::write(u, "(21X,A,F10.3,A,F7.3,A)", "b_lo / b_hi :", w.bimin, " fm /", w.bimax, " fm");
  rt::write(u, "(5X,A,A,F10.3,A)", "percentage of", " cross section :", 100.0 * w.xsfrac, " %");
  rt::write(u, "(5X,A,F10.3,A,/)", "corresponding cross section :", xspro * w.xsfrac, " mb");
}

// The common procedure of dt_modb and fl_modb on table t with radii ra, rb; e the entry of the
// cross section in the report, host selects the host table for the window. Returns b, and
// the last uniform number in y.
double sample(const Table& t, double ra, double rb, int e, bool host, bool& first, const char* who,
              double& y) {
  Dtimpa& w = dtimpa;
  // The bisection and the three-site rule need three sites.
  if (t.n < 3) rt::stop_error(std::string(" ") + who + ": fewer than 3 impact-parameter sites");
  if (w.icentr == 2) {
    y = dt_rndm(0.0);
    const double c = ra == rb ? (0.3 * ra) * (0.3 * ra) : 1.4 * (ra - rb) * (ra - rb);
    return std::sqrt(y * c);
  }
  for (int k = 0; k < kMaxRedraw; ++k) {
    y = dt_rndm(0.0);
    const double b = invert(t, y);
    if (w.icentr >= 0) return b;
    if (first) {
      first = false;
      if (w.icentr < -99)
        w.bimin = 0.0;
      else
        w.xsfrac = 0.0;
      dt_getbxs(w.xsfrac, w.bimin, w.bimax, host ? -2 : e);
      if (dtqvza.lpri > 4) biasing_report(ra, rb, t.bmax, dtglxs.xspro(1, 1, e));
      // A window that holds no part of the table would be redrawn for ever.
      if (w.bimin > t.bmax || w.bimax < 0.0 || w.bimax < w.bimin)
        rt::stop_error(std::string(" ") + who + ": impact-parameter window outside the table");
    }
    if (std::abs(w.bimax - w.bimin) < 0.001) return w.bimin;
    if (b >= w.bimin && b <= w.bimax) return b;
  }
  rt::stop_error(std::string(" ") + who + ": no impact parameter inside the window in 10^7 draws");
}

bool first_own = true, first_host = true;

} // namespace

void dt_modb_forget() { first_own = first_host = true; }

void dt_modb(double& b, int nidx) {
  if (nidx == -2) {
    double y = 0;
    fl_modb(b, nidx, y);
    return;
  }
  const int e = std::abs(nidx);
  const Dtglam& g = dtglam;
  const double ra = nidx < 0 ? g.rash(1) : g.rash(e);
  const double rb = nidx < 0 ? g.rbsh(e) : g.rbsh(1);
  double y = 0;
  b = sample(own_table(e), ra, rb, e, false, first_own, "DT_MODB", y);
}

void fl_modb(double& b, int nidx, double& y) {
  const Dtprta& p = dtprta;
  glaubr(dtltra.pproj, dtltra.umo, p.ibproj, p.it, p.ip, &toni.info(1), &toni.barr(1));
  const double ra = toni.info(3), rb = toni.info(4);
  const int e = std::abs(nidx);
  b = sample(host_table(), ra, rb, e, true, first_host, "FL_MODB", y);
  dtglam.rash(1) = ra;
  dtglam.rbsh(e) = rb;
}

void dt_getbxs(double& xsfrac, double& blo, double& bhi, int nidx) {
  getbxs(nidx == -2 ? host_table() : own_table(std::abs(nidx)), xsfrac, blo, bhi);
}

} // namespace voran
