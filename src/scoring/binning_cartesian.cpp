// Cartesian meshes: a contribution scored at its point, or a step spread along its track over
// the cells it crosses; and what the step paths of Cartesian and cylindrical meshes share: the
// working copy of the track, its apportioning by length or by deposit, the quenching and the
// amount of each piece.
//
// A piece of the track is first clipped to the box, coordinate by coordinate; the walk then
// goes from the entry cell to the exit cell, each time to the nearest plane between cells,
// giving every cell it leaves the share of the piece's amount that the length inside it
// represents, and the exit cell the remainder, so that the cells of a piece receive exactly
// its amount.
#include <algorithm>
#include <cmath>

#include "geometry/apply_transform.hpp"
#include "numerics/flabrt.hpp"
#include "records/flgsco.hpp"
#include "records/iounit.hpp"
#include "records/scexfl.hpp"
#include "records/trackr.hpp"
#include "records/uscsav.hpp"
#include "records/usrbn.hpp"
#include "runtime/io.hpp"
#include "scoring/binning.hpp"
#include "scoring/binning_scoring.hpp"
#include "scoring/binning_step.hpp"
#include "scoring/quenching.hpp"
#include "user/transport_hooks.hpp"

namespace voran {

namespace {

constexpr double kZero = 5e-16;
constexpr double kTiny = 1e-30;
constexpr double kFar = 1e30;
// Brings a point lying exactly on a plane into the bin before it.
constexpr double kBelowPlane = 0.999999999999985;

// A cell index beyond the last bin, which rounding gives at the upper limit: reported, and
// the last bin used.
[[gnu::cold, gnu::noinline]] int beyond_last_bin(int i, int count, const char* text, double v) {
  rt::write_l(iounit::lunerr, text, i, count, v);
  return count - 1;
}
[[gnu::always_inline]] inline int clamp_index(int i, int count, const char* text, double v) {
  if (i < count) [[likely]]
    return i;
  return beyond_last_bin(i, count, text, v);
}

// One coordinate of a piece inside the box: entry and exit values, direction of motion and
// the cells where the walk starts and ends.
struct Axis {
  double lo, hi, width;
  double eps; // tolerance of the clipping: kZero (|lo| + |hi| + 1)
  int count;
  long stride;
  double entry, exit;
  int dir, start, end;
};

// The cells of a coordinate where the walk of a piece starts and ends: a value exactly on a
// plane counts in the bin the piece comes from when it enters, in the bin before the plane
// when it leaves.
[[gnu::always_inline]] inline void end_cells(Axis& a) {
  const double s = (a.entry - a.lo) / a.width, e = (a.exit - a.lo) / a.width;
  if (a.dir > 0) {
    a.start = int(s);
    a.end = std::max(int(kBelowPlane * e), a.start);
    a.end = std::min(a.end, a.count - 1);
    a.start = std::min(std::max(a.start, 0), a.end);
  } else {
    // A coordinate at rest, or moving down: its value lies below the upper limit, but with
    // limits far larger than the distance of the value from the upper limit, value - lo rounds
    // to hi - lo, which gives the index of the bin beyond the last; it belongs to the last bin,
    // as on the point path and on the way up.
    a.end = std::min(int(e), a.count - 1);
    a.start = std::max(int(kBelowPlane * s), a.end);
    a.end = std::max(a.end, 0);
    a.start = std::max(std::min(a.start, a.count - 1), a.end);
  }
}

// Clips one coordinate of a piece to [lo, hi]: the fraction of the piece inside (0 when it
// misses the slab of the coordinate), with before and after the shares of the piece cut off at
// its start and end (both 0 when nothing is cut).
[[gnu::always_inline]] inline double clip_axis(Axis& a, double& before, double& after) {
  const double lo = a.lo, hi = a.hi;
  const double eps = a.eps;
  const double c0 = a.entry, c1 = a.exit, span = c1 - c0;
  double in, out;
  before = after = 0;
  if (span > eps) {
    in = std::max(c0, lo);
    out = std::min(c1, hi);
    a.dir = 1;
  } else if (span < -eps) {
    in = std::min(c0, hi);
    out = std::max(c1, lo);
    a.dir = -1;
  } else {
    if (!(c0 >= lo && c0 < hi)) return 0;
    a.entry = a.exit = c0;
    a.dir = 0;
    return 1;
  }
  const double d = out - in;
  if (std::fabs(d) <= eps) return 0;
  const double f = d / span;
  if (f <= 0) return 0;
  if (1 - f >= kZero) {
    before = (in - c0) / span;
    after = (c1 - out) / span;
  }
  a.entry = in;
  a.exit = out;
  return f;
}

// Clips the piece (entry and exit values of the three coordinates) to the box, in the order
// z, y, x. Returns the fraction of the piece inside, 0 when it misses the box.
[[gnu::always_inline]] inline double clip_to_box(Axis (&ax)[3]) {
  double fraction = 1;
  for (int c = 2; c >= 0; --c) {
    double before, after;
    const double f = clip_axis(ax[c], before, after);
    if (f == 0) return 0;
    if (before != 0 || after != 0) {
      for (int u = 0; u < 3; ++u) {
        if (u == c) continue;
        const double du = ax[u].exit - ax[u].entry;
        ax[u].entry += before * du;
        ax[u].exit -= after * du;
      }
    }
    fraction *= f;
  }
  return fraction;
}

// Spreads amount r of a piece of length l inside the box over the cells from the entry to the
// exit cell. Along the straight piece the path from the entry to a plane is the plane's
// distance from the entry in its coordinate times the path per unit of that coordinate, so
// each coordinate keeps the path at which it reaches its next plane, and the walk crosses the
// nearest one.
[[gnu::always_inline]] inline void walk_box(UsbStorage storage, int nb, long first, Axis (&ax)[3],
                                            double l, double r) {
  int idx[3];
  double per_unit[3], next[3];
  long word = first;
  // The path at which coordinate c, in cell idx[c], reaches its next plane.
  const auto reach = [&](int c) {
    const Axis& a = ax[c];
    if (idx[c] == a.end) return kFar;
    const double plane = a.lo + (a.dir > 0 ? idx[c] + 1 : idx[c]) * a.width;
    return (plane - a.entry) * per_unit[c];
  };
  for (int c = 0; c < 3; ++c) {
    Axis& a = ax[c];
    end_cells(a);
    idx[c] = a.start;
    word += a.stride * idx[c];
    const double span = a.exit - a.entry;
    // A coordinate that moves has a span well above rounding (the clipping checked it).
    per_unit[c] = a.dir != 0 && span * a.dir > 0 ? l / span : 0.0;
  }
  for (int c = 0; c < 3; ++c) next[c] = reach(c);
  const double share = r / l;
  const long last = first + long(ax[0].count) * ax[1].count * ax[2].count;
  double consumed = 0;
  while (idx[0] != ax[0].end || idx[1] != ax[1].end || idx[2] != ax[2].end) {
    // The nearest plane; on equal paths z goes before y and y before x.
    const int c = next[2] <= next[1] && next[2] <= next[0] ? 2 : (next[1] <= next[0] ? 1 : 0);
    // Rounding may leave a plane behind the path already walked: the length is then zero.
    const double d = std::clamp(next[c] - consumed, 0.0, std::max(l - consumed, 0.0));
    usb_add_checked(storage, nb, first, last, word, share * d);
    consumed += d;
    idx[c] += ax[c].dir;
    word += ax[c].dir * ax[c].stride;
    next[c] = reach(c);
  }
  usb_add_checked(storage, nb, first, last, word, r * (1 - consumed / l));
}

// The walk of walk_box for a mesh binned along coordinate a alone (the other coordinates in a
// single bin each): only the planes of a can be crossed, so the path to the next plane comes
// from the range of the piece along a alone; the cells receive what walk_box gives them.
[[gnu::always_inline]] inline void walk_line(UsbStorage storage, int nb, long first, Axis& a,
                                             long cells, double l, double r) {
  end_cells(a);
  int idx = a.start;
  const long last = first + cells;
  long word = first + a.stride * idx;
  if (idx == a.end) {
    // A piece within one cell (most steps of a fine shower): the cell takes all of it.
    usb_add_checked(storage, nb, first, last, word, r);
    return;
  }
  const double span = a.exit - a.entry;
  const double per_unit = a.dir != 0 && span * a.dir > 0 ? l / span : 0.0;
  const auto reach = [&] {
    if (idx == a.end) return kFar;
    const double plane = a.lo + (a.dir > 0 ? idx + 1 : idx) * a.width;
    return (plane - a.entry) * per_unit;
  };
  double next = reach();
  const double share = r / l;
  double consumed = 0;
  while (idx != a.end) {
    const double d = std::clamp(next - consumed, 0.0, std::max(l - consumed, 0.0));
    usb_add_checked(storage, nb, first, last, word, share * d);
    consumed += d;
    idx += a.dir;
    word += a.dir * a.stride;
    next = reach();
  }
  usb_add_checked(storage, nb, first, last, word, r * (1 - consumed / l));
}

// The coordinate along which a mesh of these bin counts is binned, when it is binned along at
// most one (z for a single cell); -1 otherwise.
int line_axis(const int (&count)[3]) {
  int line = -1;
  for (int c = 0; c < 3; ++c) {
    if (count[c] <= 1) continue;
    if (line >= 0) return -1;
    line = c;
  }
  return line < 0 ? 2 : line;
}

// Whether both ends of a piece lie inside the box in coordinates a and b, the two but the
// binned one: the box being convex, the whole piece then does, and it can leave the box only
// across the planes of the binned coordinate.
[[gnu::always_inline]] inline bool inside_across(int a, int b, const double (&p0)[3],
                                                 const double (&p1)[3], const double (&lo)[3],
                                                 const double (&hi)[3]) {
  return p0[a] >= lo[a] && p0[a] < hi[a] && p1[a] >= lo[a] && p1[a] < hi[a] && p0[b] >= lo[b] &&
         p0[b] < hi[b] && p1[b] >= lo[b] && p1[b] < hi[b];
}

// Mesh values of a Cartesian binning, kept from one step to the next: rebuilt for a binning
// when the binnings changed since they were taken (usb_binnings_version).
struct BoxMesh {
  int count[3];
  long cells;
  int line;      // the binned coordinate of a mesh binned along one at most, else -1
  int across[2]; // the two other coordinates of such a mesh
  int mirror;    // coordinate mirrored first by types 13, 14, 15, else -1
  int walk;      // the binned coordinate of a mesh binned along one without mirror, else -1
  double lo[3], hi[3], width[3], eps[3];
  long stride[3];
  long first; // pool word of the first cell
  UsbStorage storage;
};
struct BoxMeshCache {
  rt::FArray<unsigned, rt::Dim{1, Usrbn::mxusbn}> version{};
  rt::FArray<BoxMesh, rt::Dim{1, Usrbn::mxusbn}> mesh{};
};
BoxMeshCache box_cache;

[[gnu::noinline]] const BoxMesh& build_box_mesh(int n) {
  const Usrbn& b = usrbn;
  BoxMesh& m = box_cache.mesh(n);
  m.count[0] = b.nxbin(n);
  m.count[1] = b.nybin(n);
  m.count[2] = b.nzbin(n);
  m.cells = long(m.count[0]) * m.count[1] * m.count[2];
  m.line = line_axis(m.count);
  m.across[0] = m.line == 0 ? 1 : 0;
  m.across[1] = m.line == 2 ? 1 : 2;
  const int t = b.itusbn(n);
  m.mirror = t == 13 ? 0 : t == 14 ? 1 : t == 15 ? 2 : -1;
  m.walk = m.mirror < 0 ? m.line : -1;
  const double lo[3] = {b.xlow(n), b.ylow(n), b.zlow(n)};
  const double hi[3] = {b.xhigh(n), b.yhigh(n), b.zhigh(n)};
  const double width[3] = {b.dxusbn(n), b.dyusbn(n), b.dzusbn(n)};
  for (int c = 0; c < 3; ++c) {
    m.lo[c] = lo[c];
    m.hi[c] = hi[c];
    m.width[c] = width[c];
    m.eps[c] = kZero * (std::fabs(lo[c]) + std::fabs(hi[c]) + 1);
  }
  m.stride[0] = 1;
  m.stride[1] = m.count[0];
  m.stride[2] = long(m.count[0]) * m.count[1];
  m.first = b.kbusbn(n);
  m.storage = usb_storage(n);
  box_cache.version(n) = usb_binnings_version;
  return m;
}

[[gnu::always_inline]] inline const BoxMesh& box_mesh_of(int n) {
  if (box_cache.version(n) != usb_binnings_version) [[unlikely]]
    return build_box_mesh(n);
  return box_cache.mesh(n);
}

} // namespace

namespace {
// usb_cartesian_cell, inline in the point path.
[[gnu::always_inline]] inline long cartesian_cell(int nb, double x, double y, double z) {
  const Usrbn& b = usrbn;
  const int ix =
      clamp_index(int((x - b.xlow(nb)) / b.dxusbn(nb)), b.nxbin(nb), " Usrsco: ix, nx, x", x);
  const int iy =
      clamp_index(int((y - b.ylow(nb)) / b.dyusbn(nb)), b.nybin(nb), " Usrsco: iy, ny, y", y);
  const int iz =
      clamp_index(int((z - b.zlow(nb)) / b.dzusbn(nb)), b.nzbin(nb), " Usrsco: iz, nz, z", z);
  return b.kbusbn(nb) + (long(iz) * b.nybin(nb) + iy) * b.nxbin(nb) + ix;
}
} // namespace

long usb_cartesian_cell(int nb, double x, double y, double z) {
  return cartesian_cell(nb, x, y, z);
}

void usb_cartesian_point() {
  Usbscr& s = usbscr;
  const Usrbn& b = usrbn;
  const int n = s.nb;
  if (!(s.xa >= b.xlow(n) && s.xa < b.xhigh(n) && s.ya >= b.ylow(n) && s.ya < b.yhigh(n) &&
        s.za >= b.zlow(n) && s.za < b.zhigh(n)))
    return;
  if (!usb_aux_filter() || !usb_activity_weight() || !usb_deferred_weights(nullptr)) return;
  const long word = cartesian_cell(n, s.xa, s.ya, s.za);
  s.akbirk = usb_point_quenching();
  usb_add(n, word, s.akbirk * s.rulll);
}

double usb_piece_quenching(const UsbStep& st, int i) {
  const Usbscr& s = usbscr;
  if (!s.lbirks || st.length) return s.akbirk;
  if (!(trackr.ttrack(i) > 0)) return 0.0;
  return fkbirk(s.itrack, trackr.dtrack(i) * st.dedadj / trackr.ttrack(i), s.mreg, s.icall,
                usrbn.bkusbn(s.nb), usrbn.b2usbn(s.nb));
}

namespace {

// Whether a piece from p0 to p1 lies wholly below lo or wholly at or beyond hi in coordinate
// c: the clipping to the box then leaves nothing of it.
[[gnu::always_inline]] inline bool beside_slab(int c, const double (&p0)[3], const double (&p1)[3],
                                               const double (&lo)[3], const double (&hi)[3]) {
  return (p0[c] < lo[c] && p1[c] < lo[c]) || (p0[c] >= hi[c] && p1[c] >= hi[c]);
}

// Piece i of a plain step on a mesh binned along one coordinate, which leaves the column of the
// other two: clipped to the whole box and walked as in the general path. The ends of the piece
// are read here and the step is handed over by value, so that the walk of the common pieces
// inside the column keeps both in registers.
[[gnu::noinline]] void plain_box_piece(const BoxMesh& m, const UsbStep st, int i) {
  const double p0[3] = {st.x[i - 1], st.y[i - 1], st.z[i - 1]};
  const double p1[3] = {st.x[i], st.y[i], st.z[i]};
  Axis ax[3];
  for (int c = 0; c < 3; ++c)
    ax[c] = {m.lo[c], m.hi[c], m.width[c], m.eps[c], m.count[c], m.stride[c],
             p0[c],   p1[c],   0,          0,        0};
  const double l = trackr.ttrack(i) * clip_to_box(ax);
  if (!(l > 0)) return;
  walk_box(m.storage, usbscr.nb, m.first, ax, l, usb_plain_amount(st, i, l));
}

// The step of usb_cartesian_step for a plain step (its argument) on a mesh binned along
// coordinate L alone, without mirror image: the same clipping and walk of each piece with the
// points read in place, the amounts without weights or quenching, and the pieces that lie
// beside the column of the mesh passed over.
template <int L>
[[gnu::noinline]] void plain_line_step(const BoxMesh& m) {
  UsbStep st;
  if (!usb_plain_prepare(st, true)) return;
  constexpr int across0 = L == 0 ? 1 : 0, across1 = L == 2 ? 1 : 2;
  const double* pts[3] = {st.x, st.y, st.z};
  const int n = usbscr.nb, np = usbscr.ntruck;
  for (int i = 1; i <= np; ++i) {
    const double p0[3] = {pts[0][i - 1], pts[1][i - 1], pts[2][i - 1]};
    const double p1[3] = {pts[0][i], pts[1][i], pts[2][i]};
    if (!inside_across(across0, across1, p0, p1, m.lo, m.hi)) {
      if (!beside_slab(across0, p0, p1, m.lo, m.hi) && !beside_slab(across1, p0, p1, m.lo, m.hi))
        plain_box_piece(m, st, i);
      continue;
    }
    Axis a;
    a.lo = m.lo[L];
    a.hi = m.hi[L];
    a.width = m.width[L];
    a.eps = m.eps[L];
    a.count = m.count[L];
    a.stride = m.stride[L];
    a.entry = p0[L];
    a.exit = p1[L];
    a.dir = a.start = a.end = 0;
    double before, after;
    const double l = trackr.ttrack(i) * clip_axis(a, before, after);
    if (!(l > 0)) continue;
    walk_line(m.storage, n, m.first, a, m.cells, l, usb_plain_amount(st, i, l));
  }
}

// The general step of usb_cartesian_step: any mesh, mirror image, user hook, transformation,
// quenching, filter and deferred weights. Both this and the direct paths are reached by a jump
// from the entry, which keeps no frame of its own.
[[gnu::noinline]] void general_step(const BoxMesh& m) {
  Usbscr& s = usbscr;
  const int n = s.nb;
  // Types 13, 14, 15 score the mirror image of the track in x, y or z first, then the track.
  double* mirror = m.mirror == 0   ? s.xtruck.data()
                   : m.mirror == 1 ? s.ytruck.data()
                   : m.mirror == 2 ? s.ztruck.data()
                                   : nullptr;
  UsbStep st;
  if (!usb_step_prepare(st, true, mirror == nullptr)) return;
  const long cells = m.cells;
  const int line = m.line;
  const double* pts[3] = {st.x, st.y, st.z};
  const int passes = mirror ? 2 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    if (mirror)
      for (int k = 0; k <= s.ntruck; ++k) mirror[k] = -mirror[k];
    for (int i = 1; i <= s.ntruck; ++i) {
      if (s.lbirks && !st.length) {
        s.akbirk = usb_piece_quenching(st, i);
        if (s.akbirk < kTiny) continue;
      }
      const double p0[3] = {pts[0][i - 1], pts[1][i - 1], pts[2][i - 1]};
      const double p1[3] = {pts[0][i], pts[1][i], pts[2][i]};
      if (line >= 0 && inside_across(m.across[0], m.across[1], p0, p1, m.lo, m.hi)) {
        // A one-dimensional mesh: the piece clipped and walked along its binned coordinate.
        Axis a{m.lo[line],
               m.hi[line],
               m.width[line],
               m.eps[line],
               m.count[line],
               m.stride[line],
               p0[line],
               p1[line],
               0,
               0,
               0};
        double before, after;
        const double l = trackr.ttrack(i) * clip_axis(a, before, after);
        if (!(l > 0)) continue;
        double r;
        if (!usb_piece_amount(st, i, l, r)) return;
        walk_line(m.storage, n, m.first, a, cells, l, r);
        continue;
      }
      Axis ax[3];
      for (int c = 0; c < 3; ++c)
        ax[c] = {m.lo[c], m.hi[c], m.width[c], m.eps[c], m.count[c], m.stride[c],
                 p0[c],   p1[c],   0,          0,        0};
      const double l = trackr.ttrack(i) * clip_to_box(ax);
      if (!(l > 0)) continue;
      double r;
      if (!usb_piece_amount(st, i, l, r)) return;
      walk_box(m.storage, n, m.first, ax, l, r);
    }
  }
}

} // namespace

void usb_cartesian_step(bool plain) {
  const BoxMesh& m = box_mesh_of(usbscr.nb);
  if (plain) {
    switch (m.walk) {
    case 0: plain_line_step<0>(m); return;
    case 1: plain_line_step<1>(m); return;
    case 2: plain_line_step<2>(m); return;
    default: break;
    }
  }
  general_step(m);
}

} // namespace voran
