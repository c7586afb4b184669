// Cylindrical R-Phi-Z meshes around an axis parallel to z: a contribution scored at its point,
// or a step spread along its track over the cells it crosses.
//
// Along a straight piece the squared distance from the axis is a parabola of the path, so a
// piece that passes its point of closest approach to the axis is split there into two parts
// that both move outward. Each part is clipped to the radial shell and the axial range; the
// walk then goes from cell to cell, to the nearest of the next cylinder, plane of constant z
// or half-plane of constant azimuth, as on a Cartesian mesh.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "records/iounit.hpp"
#include "records/trackr.hpp"
#include "records/usrbn.hpp"
#include "runtime/io.hpp"
#include "scoring/binning.hpp"
#include "scoring/binning_scoring.hpp"
#include "scoring/binning_step.hpp"

namespace voran {

namespace {

constexpr double kZero = 5e-16;
constexpr double kTiny = 1e-30;
constexpr double kFar = 1e30;
constexpr double kBelowPlane = 0.999999999999985;
constexpr double kParallel = 2.5e-31; // squared transverse direction of a piece along the axis

// One part of a piece: its start, direction, length, radial direction (+1 outward, -1 inward,
// 0 along the axis) and transverse moment x v - y u.
struct Part {
  double x, y, z;
  double u, v, w;
  double length;
  int rdir;
  double moment;
};

// Mesh values of the binning being scored.
struct Mesh {
  int nb;
  double rmin, rmax, rmin2, rmax2, dr;
  double zlow, zhigh, dz;
  double philow, phihigh, dphi;
  int nr, nphi, nz;
  bool azimuth;
  bool line;  // one radial bin from the axis and one sector: binned along z alone
  double eps; // tolerance of the axial clipping
  double xax, yax;
  bool shifted; // the axis lies off x = y = 0: the track is moved to it
  // One sector spanning more than the azimuths within atan(1/2) of the half-plane phi = pi
  // (see usb_cylinder_point).
  bool one_wide_sector;
  int passes; // 2 for type 17 (the mirror image in z first), else 1
  long first; // pool word of the first cell
  UsbStorage storage;
};

// The mesh values of each binning, kept from one step to the next: rebuilt for a binning when
// the binnings changed since they were taken (usb_binnings_version).
struct MeshCache {
  rt::FArray<unsigned, rt::Dim{1, Usrbn::mxusbn}> version{};
  rt::FArray<Mesh, rt::Dim{1, Usrbn::mxusbn}> mesh{};
};
MeshCache mesh_cache;

[[gnu::noinline]] const Mesh& build_mesh(int n) {
  const Usrbn& b = usrbn;
  const double xax = b.xaxusb(n), yax = b.yaxusb(n);
  mesh_cache.mesh(n) = Mesh{n,
                            b.xlow(n),
                            b.xhigh(n),
                            b.xlow(n) * b.xlow(n),
                            b.xhigh(n) * b.xhigh(n),
                            b.dxusbn(n),
                            b.zlow(n),
                            b.zhigh(n),
                            b.dzusbn(n),
                            b.ylow(n),
                            b.yhigh(n),
                            b.dyusbn(n),
                            b.nxbin(n),
                            b.nybin(n),
                            b.nzbin(n),
                            b.nybin(n) >= 2,
                            b.nxbin(n) == 1 && b.nybin(n) == 1 && b.xlow(n) == 0,
                            kZero * (std::fabs(b.zlow(n)) + std::fabs(b.zhigh(n)) + 1),
                            xax,
                            yax,
                            std::fabs(xax) + std::fabs(yax) > kZero,
                            b.nybin(n) == 1 && b.ylow(n) <= -2.9 && b.yhigh(n) >= 2.9 &&
                                2.7 - b.ylow(n) < b.dyusbn(n),
                            b.itusbn(n) == 17 ? 2 : 1,
                            b.kbusbn(n),
                            usb_storage(n)};
  mesh_cache.version(n) = usb_binnings_version;
  return mesh_cache.mesh(n);
}

[[gnu::always_inline]] inline const Mesh& mesh_of(int n) {
  if (mesh_cache.version(n) != usb_binnings_version) [[unlikely]]
    return build_mesh(n);
  return mesh_cache.mesh(n);
}

// The path at which the line of the part reaches the squared radius r2, from the part's start:
// num / (dir x Q(r2) + bc), with Q(r2) = sqrt(r2 h2 - D^2); fallback when it cannot be reached.
double q_root(double r2, double h2, double moment) {
  return std::sqrt(std::max(r2 * h2 - moment * moment, 0.0));
}
double ratio(double num, double den, double fallback) { return den != 0 ? num / den : fallback; }

// Start and end cell of a coordinate along which the part moves in direction dir (0: not at
// all), from the values at the entry and the exit in units of bins.
[[gnu::always_inline]] inline void radial_cells(int dir, double se, double sx, int count,
                                                int& start, int& end) {
  if (dir > 0) {
    start = int(se);
    end = int(kBelowPlane * sx);
    end = std::min(end, count - 1);
    start = std::min(std::max(start, 0), end);
  } else {
    start = int(kBelowPlane * se);
    end = int(sx);
    end = std::max(end, 0);
    start = std::max(std::min(start, count - 1), end);
    if (dir == 0) start = end;
  }
}

[[gnu::always_inline]] inline void axial_cells(int dir, double se, double sx, int count, int& start,
                                               int& end) {
  if (dir > 0) {
    start = int(se);
    end = std::max(int(kBelowPlane * sx), start);
    end = std::min(end, count - 1);
    start = std::min(std::max(start, 0), end);
  } else {
    end = int(sx);
    start = std::max(int(kBelowPlane * se), end);
    end = std::max(end, 0);
    start = std::max(std::min(start, count - 1), end);
    if (dir == 0) start = end;
  }
}

// Scores one part; false when the deferred weights drop the binning.
bool score_part(const Mesh& m, UsbStep& st, int piece, const Part& p) {
  const double h2 = p.u * p.u + p.v * p.v;
  const double s = p.length;
  const double re2 = p.x * p.x + p.y * p.y;
  const double xe = p.x + s * p.u, ye = p.y + s * p.v;
  const double rx2 = xe * xe + ye * ye;
  const double b = p.x * p.u + p.y * p.v;

  // Radial clipping: the path from the start to the entry into and the exit from the shell.
  double a2, b2, bc = 0, s1 = 0, s2 = s;
  if (p.rdir > 0) {
    a2 = std::max(re2, m.rmin2);
    b2 = std::min(rx2, m.rmax2);
    if (b2 <= a2 * 1.000000000000015) return true;
    bc = std::max(0.0, b);
    if (a2 - re2 > kZero) s1 = ratio(a2 - re2, bc + q_root(a2, h2, p.moment), 0.0);
    if (rx2 - b2 > kZero) s2 = ratio(b2 - re2, bc + q_root(b2, h2, p.moment), s);
  } else if (p.rdir < 0) {
    a2 = std::min(m.rmax2, re2);
    b2 = std::max(rx2, m.rmin2);
    if (b2 >= a2 * kBelowPlane) return true;
    bc = std::min(0.0, b);
    if (re2 - a2 > kZero) s1 = ratio(re2 - a2, q_root(a2, h2, p.moment) - bc, 0.0);
    if (b2 - rx2 > kZero) s2 = ratio(re2 - b2, q_root(b2, h2, p.moment) - bc, s);
  } else {
    a2 = b2 = re2;
  }
  s2 = std::max(s2, s1);
  double fr = (s2 - s1) / s;
  double en[3] = {p.x, p.y, p.z}, ex[3] = {xe, ye, p.z + s * p.w};
  double sen = 0, sex = s;
  if (1 - fr > kZero) {
    for (int c = 0; c < 3; ++c) {
      const double d = c == 0 ? p.u : c == 1 ? p.v : p.w;
      en[c] = (c == 0 ? p.x : c == 1 ? p.y : p.z) + s1 * d;
      ex[c] = (c == 0 ? p.x : c == 1 ? p.y : p.z) + s2 * d;
    }
    sen = s1;
    sex = s2;
  } else {
    fr = 1;
  }
  double er2 = a2, xr2 = b2;

  // Axial clipping.
  const double eps = m.eps;
  const double z0 = en[2], z1 = ex[2], span = z1 - z0;
  double fz = 1;
  int zdir;
  if (span > eps || span < -eps) {
    zdir = span > 0 ? 1 : -1;
    const double in = zdir > 0 ? std::max(z0, m.zlow) : std::min(z0, m.zhigh);
    const double out = zdir > 0 ? std::min(z1, m.zhigh) : std::max(z1, m.zlow);
    const double d = out - in;
    if (std::fabs(d) <= eps) return true;
    fz = d / span;
    if (fz <= 0) return true;
    if (1 - fz >= kZero) {
      const double before = (in - z0) / span, after = (z1 - out) / span;
      for (int c = 0; c < 2; ++c) {
        const double dc = ex[c] - en[c];
        en[c] += before * dc;
        ex[c] -= after * dc;
      }
      const double ds = sex - sen;
      sen += before * ds;
      sex -= after * ds;
      er2 = en[0] * en[0] + en[1] * en[1];
      xr2 = ex[0] * ex[0] + ex[1] * ex[1];
    }
    en[2] = in;
    ex[2] = out;
  } else {
    if (!(z0 >= m.zlow && z0 < m.zhigh)) return true;
    zdir = 0;
    ex[2] = en[2] = z0;
  }

  // Azimuth of the entry and the exit; a part that crosses the half-plane phi = pi walks
  // through the last Phi bin into the first.
  int pdir = 1;
  bool cut = false;
  double phe = 0, phx = 0;
  if (m.azimuth) {
    const bool eaxis = std::fabs(en[0]) + std::fabs(en[1]) <= kTiny;
    const bool xaxis = std::fabs(ex[0]) + std::fabs(ex[1]) <= kTiny;
    if (eaxis && xaxis) {
      phe = phx = kTiny;
    } else {
      phe = eaxis ? std::atan2(ex[1], ex[0]) : std::atan2(en[1], en[0]);
      phx = xaxis ? phe : std::atan2(ex[1], ex[0]);
    }
    pdir = phx >= phe ? 1 : -1;
    if (phx * phe < 0 && en[0] < 0 && ex[0] < 0) {
      pdir = -pdir;
      cut = true;
    }
  }

  const double l = fz * fr * s;
  if (l < kZero) return true;
  double r;
  if (!usb_piece_amount(st, piece, l, r)) return false;

  // Start and end cells.
  int ir, rend, iz, zend, ip = 0, pend = 0;
  radial_cells(p.rdir, (std::sqrt(er2) - m.rmin) / m.dr, (std::sqrt(xr2) - m.rmin) / m.dr, m.nr, ir,
               rend);
  axial_cells(zdir, (en[2] - m.zlow) / m.dz, (ex[2] - m.zlow) / m.dz, m.nz, iz, zend);
  if (m.azimuth) {
    ip = int(kBelowPlane * (phe - m.philow) / m.dphi);
    pend = int(kBelowPlane * (phx - m.philow) / m.dphi);
    if (cut) {
      ip = std::clamp(ip, 0, m.nphi - 1);
      pend = std::clamp(pend, 0, m.nphi - 1);
    } else if (pdir > 0) {
      pend = std::min(pend, m.nphi - 1);
      ip = std::min(std::max(ip, 0), pend);
    } else {
      pend = std::max(pend, 0);
      ip = std::max(std::min(ip, m.nphi - 1), pend);
    }
  }

  // The walk.
  const long zstride = long(m.nr) * m.nphi;
  long word = m.first + iz * zstride + long(ip) * m.nr + ir;
  const long first = m.first, last = first + zstride * m.nz;
  double consumed = 0;
  while (ir != rend || iz != zend || ip != pend) {
    const double rem = l - consumed;
    const double top = std::max(rem, 0.0);
    double dz = kFar, dr = kFar, dp = kFar;
    if (iz != zend) {
      const double plane = m.zlow + (zdir > 0 ? iz + 1 : iz) * m.dz;
      const double sp = ex[2] - en[2];
      dz = std::clamp(sp * zdir > 0 ? rem * (plane - en[2]) / sp : 0.0, 0.0, top);
    }
    if (ir != rend) {
      const double rb = m.rmin + (p.rdir > 0 ? ir + 1 : ir) * m.dr;
      const double den = p.rdir * q_root(rb * rb, h2, p.moment) + bc;
      dr = std::clamp(ratio(rb * rb - re2, den, sen) - sen, 0.0, top);
    }
    if (ip != pend) {
      const double a = m.philow + (pdir > 0 ? ip + 1 : ip) * m.dphi;
      double d;
      if (std::fabs(std::fabs(a) - std::numbers::pi / 2) < kZero) {
        d = ratio(-en[0], p.u, 0.0);
      } else {
        const double t = std::tan(a);
        d = ratio(t * en[0] - en[1], p.v - t * p.u, 0.0);
      }
      dp = std::clamp(d, 0.0, top);
    }
    // The nearest boundary; a radial distance equal to the axial one goes first.
    int kind; // 0 radial, 1 axial, 2 azimuthal
    if ((dr < dz && dr < dp) || (dr == dz && dr < dp))
      kind = 0;
    else if (dz < dr && dz < dp)
      kind = 1;
    else
      kind = 2;
    // Never beyond the end cell of a coordinate.
    const bool at_end[3] = {ir == rend, iz == zend, ip == pend};
    if (at_end[kind]) kind = !at_end[0] ? 0 : !at_end[1] ? 1 : 2;
    const double d = kind == 0 ? dr : kind == 1 ? dz : dp;

    usb_add_checked(m.storage, m.nb, first, last, word, r * d / l);
    consumed += d;
    const double f = rem > 0 ? d / rem : 0.0;
    if (kind == 0) {
      sen += d;
      for (int c = 0; c < 3; ++c) en[c] += f * (ex[c] - en[c]);
      ir += p.rdir;
      word += p.rdir;
    } else if (kind == 1) {
      for (int c = 0; c < 2; ++c) en[c] += f * (ex[c] - en[c]);
      sen += f * (sex - sen);
      en[2] = m.zlow + (zdir > 0 ? iz + 1 : iz) * m.dz;
      iz += zdir;
      word += zdir * zstride;
    } else {
      for (int c = 0; c < 3; ++c) en[c] += f * (ex[c] - en[c]);
      sen += f * (sex - sen);
      if (cut && pdir > 0 && ip == m.nphi - 1) {
        ip = 0;
        word -= long(m.nphi - 1) * m.nr;
        cut = false;
      } else if (cut && pdir < 0 && ip == 0) {
        ip = m.nphi - 1;
        word += long(m.nphi - 1) * m.nr;
        cut = false;
      } else {
        ip += pdir;
        word += long(pdir) * m.nr;
      }
    }
  }
  usb_add_checked(m.storage, m.nb, first, last, word, r * (1 - consumed / l));
  return true;
}

// Scores a piece of a mesh binned along z alone that lies inside its radius all along: the
// part of the piece between the planes zlow and zhigh, walked from plane to plane as the axial
// walk of score_part does. False when the deferred weights drop the binning; for a plain step
// (the argument of usb_cylinder_step) the amount comes from the length alone. With double_cells
// the caller found that the mesh keeps its cells in double precision.
[[noreturn, gnu::cold, gnu::noinline]] void line_cell_outside(long word, int nb) {
  ubchck(static_cast<int>(word), nb); // reports the cell and ends the run
  flabrt("USRSCO", "RZ-CELL");
}
template <bool double_cells = false>
[[gnu::always_inline]] inline bool score_axial(const Mesh& m, UsbStep& st, int piece, double z0,
                                               double z1, double s, bool plain) {
  const double eps = m.eps;
  const double span = z1 - z0;
  double fz = 1, in = z0, out = z0;
  int zdir = 0;
  if (span > eps || span < -eps) {
    zdir = span > 0 ? 1 : -1;
    in = zdir > 0 ? std::max(z0, m.zlow) : std::min(z0, m.zhigh);
    out = zdir > 0 ? std::min(z1, m.zhigh) : std::max(z1, m.zlow);
    const double d = out - in;
    if (std::fabs(d) <= eps) return true;
    fz = d / span;
    if (fz <= 0) return true;
  } else if (!(z0 >= m.zlow && z0 < m.zhigh)) {
    return true;
  }
  const double l = fz * s;
  if (l < kZero) return true;
  double r;
  if (plain)
    r = usb_plain_amount(st, piece, l);
  else if (!usb_piece_amount(st, piece, l, r))
    return false;
  int iz, zend;
  axial_cells(zdir, (in - m.zlow) / m.dz, (out - m.zlow) / m.dz, m.nz, iz, zend);
  const long first = m.first, last = first + m.nz;
  const auto add = [&](long word, double amount) {
    if constexpr (double_cells) {
      if (word < first || word >= last) line_cell_outside(word, m.nb);
      blnkcm.dset(word, blnkcm.dget(word) + amount);
    } else {
      usb_add_checked(m.storage, m.nb, first, last, word, amount);
    }
  };
  long word = first + iz;
  double consumed = 0, en = in;
  while (iz != zend) {
    const double rem = l - consumed;
    const double plane = m.zlow + (zdir > 0 ? iz + 1 : iz) * m.dz;
    const double sp = out - en;
    const double d =
        std::clamp(sp * zdir > 0 ? rem * (plane - en) / sp : 0.0, 0.0, std::max(rem, 0.0));
    add(word, r * d / l);
    consumed += d;
    en = plane;
    iz += zdir;
    word += zdir;
  }
  add(word, r * (1 - consumed / l));
  return true;
}

// Scores piece i (from point i-1 to point i of the working copy); false when the binning is
// dropped.
bool score_piece(const Mesh& m, UsbStep& st, int i) {
  const double t = trackr.ttrack(i);
  if (!(t > 0)) return true;
  const double x0 = st.x[i - 1], y0 = st.y[i - 1], z0 = st.z[i - 1];
  const double x1 = st.x[i], y1 = st.y[i], z1 = st.z[i];
  // On a mesh binned along z alone a piece with both ends inside the radius stays inside it
  // (the disc is convex): only the planes of z can be crossed.
  if (m.line && x0 * x0 + y0 * y0 < m.rmax2 && x1 * x1 + y1 * y1 < m.rmax2)
    return score_axial(m, st, i, z0, z1, t, false);
  const double u = (x1 - x0) / t, v = (y1 - y0) / t, w = (z1 - z0) / t;
  const double h2 = u * u + v * v;
  if (h2 < kParallel) {
    const double r02 = x0 * x0 + y0 * y0;
    if (r02 < m.rmin2 || r02 >= m.rmax2) return true;
    return score_part(m, st, i, {x0, y0, z0, 0.0, 0.0, w, t, 0, 0.0});
  }
  const double moment = x0 * v - y0 * u;
  // Closest approach to the axis, along the coordinate that changes more.
  const bool along_x = v * v < u * u;
  const double c0 = along_x ? x0 : y0, c1 = along_x ? x1 : y1;
  const double cc = along_x ? v * moment / h2 : -u * moment / h2;
  int dir = c1 > c0 ? 1 : -1;
  if (cc <= std::min(c0, c1)) return score_part(m, st, i, {x0, y0, z0, u, v, w, t, dir, moment});
  if (cc >= std::max(c0, c1)) return score_part(m, st, i, {x0, y0, z0, u, v, w, t, -dir, moment});
  // Split at the closest point: first from there to the end, then back to the start.
  const double f = (c1 - cc) / (c1 - c0);
  const double s1 = f * t;
  double xc, yc, zc;
  if (f < 0.5) {
    xc = x1 - s1 * u, yc = y1 - s1 * v, zc = z1 - s1 * w;
  } else {
    xc = x0 + (t - s1) * u, yc = y0 + (t - s1) * v, zc = z0 + (t - s1) * w;
  }
  if (along_x)
    xc = cc;
  else
    yc = cc;
  if (!score_part(m, st, i, {xc, yc, zc, u, v, w, s1, 1, xc * v - yc * u})) return false;
  const double s2 = t - s1;
  if (s2 < 5e-17 * t) return true;
  return score_part(m, st, i, {xc, yc, zc, -u, -v, -w, s2, 1, -(xc * v - yc * u)});
}

} // namespace

long usb_cylinder_cell(int nb, double r, double phi, double z) {
  const Usrbn& b = usrbn;
  int ir = int((r - b.xlow(nb)) / b.dxusbn(nb));
  if (ir >= b.nxbin(nb)) {
    rt::write_l(iounit::lunerr, " Usrsco: ir, nr, r, rmax", ir, b.nxbin(nb), r, b.xhigh(nb));
    ir = b.nxbin(nb) - 1;
  }
  int ip = int((phi - b.ylow(nb)) / b.dyusbn(nb));
  if (ip >= b.nybin(nb)) {
    rt::write_l(iounit::lunerr, " Usrsco: iphi, nphi, phi", ip, b.nybin(nb), phi);
    ip = b.nybin(nb) - 1;
  }
  int iz = int((z - b.zlow(nb)) / b.dzusbn(nb));
  if (iz >= b.nzbin(nb)) {
    rt::write_l(iounit::lunerr, " Usrsco: iz, nz, z", iz, b.nzbin(nb), z);
    iz = b.nzbin(nb) - 1;
  }
  return b.kbusbn(nb) + (long(iz) * b.nybin(nb) + ip) * b.nxbin(nb) + ir;
}

void usb_cylinder_point() {
  Usbscr& s = usbscr;
  const int n = s.nb;
  const Mesh& m = mesh_of(n);
  if (!(s.za >= m.zlow && s.za < m.zhigh)) return;
  const double xr = s.xa - m.xax, yr = s.ya - m.yax;
  const double r = std::sqrt(xr * xr + yr * yr);
  if (r * 1.000000000000001 >= m.rmax || r < m.rmin) return;
  double phi = kTiny;
  if (r > kTiny) {
    // A point at least atan(1/2) from the half-plane phi = pi has its azimuth within
    // (-2.7, 2.7): on a mesh of one sector spanning more than that, the range test and the
    // sector index (0) come out the same for any azimuth there, and 0 stands for it.
    if (m.one_wide_sector && (xr >= 0 || std::fabs(yr) >= 0.5 * std::fabs(xr)))
      phi = 0;
    else
      phi = std::atan2(yr, xr);
  }
  if (phi < m.philow || phi >= m.phihigh) return;
  if (!usb_aux_filter() || !usb_activity_weight() || !usb_deferred_weights(nullptr)) return;
  // The cell of usb_cylinder_cell from the mesh values; an index at its count takes that
  // routine, which reports it.
  const int ir = int((r - m.rmin) / m.dr), ip = int((phi - m.philow) / m.dphi),
            iz = int((s.za - m.zlow) / m.dz);
  const long word = ir < m.nr && ip < m.nphi && iz < m.nz
                        ? m.first + (long(iz) * m.nphi + ip) * m.nr + ir
                        : usb_cylinder_cell(n, r, phi, s.za);
  s.akbirk = usb_point_quenching();
  usb_add(n, word, s.akbirk * s.rulll);
}

namespace {

// score_piece for a piece of a plain step that leaves the radius of a mesh binned along z
// alone or lies on any other mesh. The step is handed over by value (its weights are applied
// already, so the piece changes nothing of it), so that plain_step keeps it in registers.
[[gnu::noinline]] void score_plain_piece(const Mesh& m, UsbStep st, int i) {
  score_piece(m, st, i);
}

// The step of usb_cylinder_step for a plain step (its argument) on a mesh whose axis is the
// z axis, without mirror image: the points read in place, and on a mesh binned along z alone
// the pieces inside its radius walked along z with the amounts from their lengths alone.
[[gnu::always_inline]] inline void plain_step(const Mesh& m) {
  UsbStep st;
  if (!usb_plain_prepare(st, false)) return;
  const int np = usbscr.ntruck;
  for (int i = 1; i <= np; ++i) {
    const double t = trackr.ttrack(i);
    if (!(t > 0)) continue;
    const double x0 = st.x[i - 1], y0 = st.y[i - 1], x1 = st.x[i], y1 = st.y[i];
    if (m.line && x0 * x0 + y0 * y0 < m.rmax2 && x1 * x1 + y1 * y1 < m.rmax2)
      score_axial(m, st, i, st.z[i - 1], st.z[i], t, true);
    else
      score_plain_piece(m, st, i);
  }
}

// The general step of usb_cylinder_step: an axis off x = y = 0, the mirror image, quenching,
// filter and deferred weights.
[[gnu::noinline]] void general_step(const Mesh& m) {
  Usbscr& s = usbscr;
  // The track is read in place unless it is moved to the axis or mirrored.
  const bool shifted = m.shifted;
  const int passes = m.passes;
  UsbStep st;
  if (!usb_step_prepare(st, false, !shifted && passes == 1)) return;
  // All later work is relative to the axis.
  if (shifted) {
    const double xax = m.xax, yax = m.yax;
    for (int k = 0; k <= s.ntruck; ++k) {
      s.xtruck[k] -= xax;
      s.ytruck[k] -= yax;
    }
  }
  // Type 17 scores the mirror image of the track in z first, then the track.
  for (int pass = 0; pass < passes; ++pass) {
    if (passes == 2)
      for (int k = 0; k <= s.ntruck; ++k) s.ztruck[k] = -s.ztruck[k];
    for (int i = 1; i <= s.ntruck; ++i) {
      if (s.lbirks && !st.length) {
        s.akbirk = usb_piece_quenching(st, i);
        if (s.akbirk < kTiny) continue;
      }
      if (!score_piece(m, st, i)) return;
    }
  }
}

} // namespace

void usb_cylinder_step(bool plain) {
  const Mesh& m = mesh_of(usbscr.nb);
  if (plain && !m.shifted && m.passes == 1)
    plain_step(m);
  else
    general_step(m);
}

bool usb_cylinder_on_axis(int nb) {
  const Mesh& m = mesh_of(nb);
  return !m.shifted && m.passes == 1;
}

namespace {

// usb_cylinder_deposit_step for every other step: plain_step, with the two amounts in the
// scoring scratch.
[[gnu::noinline]] void deposit_plain_step(const Mesh& m, double rulll, double rull) {
  Usbscr& s = usbscr;
  s.rulll = rulll;
  s.rull = rull;
  plain_step(m);
}

[[gnu::noinline]] void deposit_step_new_mesh(int nb, double rulll, double rull) {
  deposit_plain_step(build_mesh(nb), rulll, rull);
}

} // namespace

// The usual step reaches its cells without a call and without saving registers: every other
// one, and the first after the binnings changed, leaves by a jump.
void usb_cylinder_deposit_step(int nb, double rulll, double rull) {
  if (mesh_cache.version(nb) != usb_binnings_version) [[unlikely]]
    return deposit_step_new_mesh(nb, rulll, rull);
  const Mesh& m = mesh_cache.mesh(nb);
  const Trackr& t = trackr;
  if (t.ntrack != 1 || !m.line || m.storage != UsbStorage::kDouble)
    return deposit_plain_step(m, rulll, rull);
  // One piece on a mesh binned along z alone, both ends inside its radius: plain_step's
  // apportioning and axial walk for it, with the same operations in the same order.
  const double x0 = t.xtrack(0), y0 = t.ytrack(0), x1 = t.xtrack(1), y1 = t.ytrack(1);
  if (!(x0 * x0 + y0 * y0 < m.rmax2 && x1 * x1 + y1 * y1 < m.rmax2))
    return deposit_plain_step(m, rulll, rull);
  const double l = t.ttrack(1);
  UsbStep st;
  st.weighted = true;
  st.dedadj = 0;
  st.length = t.mtrack < 1 || uscsav.ltrksc;
  // The length of a one-piece track is the length of its piece: a piece without length
  // scores nothing, in either share.
  if (!(l > 0)) return;
  if (!st.length) {
    if (rull == 0) return;
    st.facadj = rulll / rull;
  } else {
    st.facadj = rulll / l;
  }
  st.x = t.xtrack.data();
  st.y = t.ytrack.data();
  st.z = t.ztrack.data();
  score_axial<true>(m, st, 1, t.ztrack(0), t.ztrack(1), l, true);
}

} // namespace voran
