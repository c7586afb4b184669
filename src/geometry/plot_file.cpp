// The worm sections of the picture file "PLOTGEOM.STORE" (unit 4) and the thinning of worms.
//
// Each pass writes a header (worms, points before thinning) and, per worm, its number, first
// scan line and number of points followed by the points in picture coordinates: unformatted as
// records of 4-byte integers and single-precision reals, formatted as text lines.
#include <cmath>
#include <span>
#include <vector>

#include "geometry/plot_geometry.hpp"
#include "numerics/flabrt.hpp"
#include "records/blnkcm.hpp"
#include "records/iounit.hpp"
#include "records/pgmaxs.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

using iounit::lunpgo;
using iounit::lunpgs;
using iounit::lunscr;

// Distance of (u, v) from the line through (ua, va) with direction (du, dv) in scaled
// coordinates.
struct Line {
  double ua = 0, va = 0, du = 0, dv = 0;
  double distance(double u, double v) const {
    if (std::abs(du) <= 1e-6 * std::abs(dv)) return std::abs(u - ua);
    if (std::abs(dv) <= 1e-6 * std::abs(du)) return std::abs(v - va);
    const double s = dv / du;
    return std::abs(s * u + va - s * ua - v) / std::sqrt(1 + s * s);
  }
};

} // namespace

void pgmufz(const PlotArrays& a) {
  const Pgmcst& cs = pgmcst;
  const Pgmcur& pc = pgmcur;
  const bool unf = pgmout.lpgunf;
  constexpr std::string_view pass_head =
      "(' Cold storage contains ',I5,' worms of total length ',I5)";
  constexpr std::string_view worm_head = "(' Worm no ',I5,' starts at ',I5,' and has length ',I5)";
  if (pgmout.lpgprn) rt::write(lunpgo, pass_head, cs.nfrzr, cs.lfrzr);
  if (unf) {
    rt::write_bin(lunpgs, cs.nfrzr, cs.lfrzr);
  } else {
    rt::write(lunpgs, pass_head, cs.nfrzr, cs.lfrzr);
  }
  rt::rewind_unit(lunscr);
  // Holes 1 to 3 serve as buffers: the points read back, their x and their y.
  float* cstore = static_cast<float*>(blnkcm.words(a.column(1), a.lwmhol));
  float* plotx = static_cast<float*>(blnkcm.words(a.column(2), a.lwmhol));
  float* ploty = static_cast<float*>(blnkcm.words(a.column(3), a.lwmhol));
  static std::vector<float> pairs;
  const int last = cs.nfrzr < a.nfreez ? cs.nfrzr : a.nfreez;
  for (int n = 1; n <= last; ++n) {
    const int h = a.kstohd.get(n);
    int m = a.lworm.get(n);
    if (m < 1 || m > a.lwmhol) flabrt("PGMUFZ", "WORM LENGTH BEYOND THE WORM HOLE");
    if (pgmout.lpgprn) rt::write(lunpgo, worm_head, n, h, m);
    const std::span<float> rec(cstore, static_cast<std::size_t>(m));
    if (rt::read_binary_exact(lunscr, rt::IoList(rec).items()) != 0)
      flabrt("PGMUFZ", "COLD STORAGE RECORD UNREADABLE");
    for (int l = 1; l <= m; ++l) {
      const double along = (l + h - 2) * (pc.lpgscx ? pc.epsy : pc.epsx);
      if (pc.lpgscx) {
        plotx[l - 1] = cstore[l - 1];
        ploty[l - 1] = static_cast<float>(along);
      } else {
        ploty[l - 1] = cstore[l - 1];
        plotx[l - 1] = static_cast<float>(along);
      }
      if (pgmout.lpgprn) rt::write(lunpgo, "(2(2X,E12.5))", plotx[l - 1], ploty[l - 1]);
    }
    if (pgmout.lpgshr) pgshrn(plotx, ploty, m, 0.13 * pc.epsx, 0.13 * pc.epsy);
    if (unf) {
      rt::write_bin(lunpgs, n, h, m);
      pairs.resize(2 * static_cast<std::size_t>(m));
      for (int l = 0; l < m; ++l) {
        pairs[2 * l] = plotx[l];
        pairs[2 * l + 1] = ploty[l];
      }
      rt::write_bin(lunpgs, std::span<const float>(pairs));
    } else {
      rt::write(lunpgs, worm_head, n, h, m);
      for (int l = 0; l < m; ++l) rt::write(lunpgs, "(2(2X,E12.5))", plotx[l], ploty[l]);
    }
  }
}

void pgshrn(float* xx, float* yy, int& npoint, double dxeps, double dyeps) {
  if (npoint < 4 || !(dxeps > 0) || !(dyeps > 0)) return;
  const double sqrt2 = std::sqrt(2.0);
  const auto u = [&](int p) { return xx[p - 1] / dxeps; };
  const auto v = [&](int p) { return yy[p - 1] / dyeps; };
  int k = 1; // points kept, in xx(1..k), yy(1..k)
  int q = 1; // index of the last kept point among the input points
  double ua = u(1), va = v(1);
  bool have_line = false;
  Line line;
  const auto keep = [&](int p) {
    const float x = xx[p - 1], y = yy[p - 1];
    ++k;
    xx[k - 1] = x;
    yy[k - 1] = y;
  };
  const auto set_line = [&](int p) {
    line = {ua, va, u(p) - ua, v(p) - va};
    have_line = true;
  };
  for (int p = 2; p <= npoint - 1; ++p) {
    const double up = u(p), vp = v(p);
    const bool far = std::abs(up - ua) >= 1 || std::abs(vp - va) >= 1;
    if (!have_line) {
      if (!far) continue;
      keep(p);
      set_line(p);
      ua = up, va = vp, q = p;
      continue;
    }
    if (line.distance(up, vp) >= sqrt2) {
      if (q < p - 1) {
        keep(p - 1);
        ua = u(p - 1), va = v(p - 1), q = p - 1;
      }
      keep(p);
      set_line(p);
      ua = up, va = vp, q = p;
    } else if (far) {
      xx[k - 1] = xx[p - 1];
      yy[k - 1] = yy[p - 1];
      ua = up, va = vp, q = p;
    }
  }
  keep(npoint);
  npoint = k;
}

} // namespace voran
