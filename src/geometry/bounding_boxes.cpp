#include "geometry/bounding_boxes.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "geometry/body_input.hpp"
#include "numerics/flabrt.hpp"
#include "records/comeps.hpp"
#include "records/gomloc.hpp"
#include "records/iounit.hpp"
#include "records/parem.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

constexpr double kUnbounded = 1.0e30;

// Parameter words of the stored codes 1..9, which keep their input form.
constexpr std::array<int, 9> kPlainWords = {30, 4, 7, 12, 8, 7, 12, 12, 6};

void need(std::span<double> bdyfea, int count) {
  if (static_cast<int>(bdyfea.size()) < count) flabrt("LSTBDY", "BDYFEA SHORTER THAN THE BODY");
}

} // namespace

void lstbdy(int ibody, int& jtype, rt::FixedString<3>& chtype, std::span<double> bdyfea,
            int& nbdyfe, const PoolInts& ma, const PoolDoubles& fpd) {
  const long rec = 8L * (ibody - 1);
  parem.loop = ma.get(rec + 2);
  parem.itype = ma.get(rec + 3);
  const int jfpd = ma.get(rec + 7);
  const int code = parem.itype;
  auto word = [&](int w) { return fpd.get(jfpd + 1 + w); };

  switch (code) {
  case 1:
  case 2:
  case 3:
  case 4:
  case 5:
  case 6:
  case 7:
  case 8:
  case 9: {
    jtype = code;
    nbdyfe = kPlainWords[static_cast<std::size_t>(code - 1)];
    need(bdyfea, nbdyfe);
    for (int w = 1; w <= nbdyfe; ++w) bdyfea[static_cast<std::size_t>(w - 1)] = word(w);
    break;
  }
  case 10:
  case 13:
  case 14: {
    // Cylinders along z, x, y: the squared semi-axes back to semi-axes; equal larger and smaller
    // semi-axes make a circular cylinder.
    need(bdyfea, 4);
    const double w5 = word(5), w6 = word(6);
    bdyfea[0] = word(1);
    bdyfea[1] = word(2);
    bdyfea[2] = std::sqrt(word(3));
    bdyfea[3] = std::sqrt(word(4));
    const bool circular = std::fabs(w5 - w6) <= 2.0e-15 * w5;
    const int axis = code == 10 ? 0 : (code == 13 ? 1 : 2);
    constexpr std::array<int, 3> kCircular = {body::zcc, body::xcc, body::ycc};
    constexpr std::array<int, 3> kElliptic = {body::zec, body::xec, body::yec};
    jtype = circular ? kCircular[static_cast<std::size_t>(axis)]
                     : kElliptic[static_cast<std::size_t>(axis)];
    nbdyfe = circular ? 3 : 4;
    break;
  }
  case 11: {
    need(bdyfea, 1);
    const int a = rt::nint(word(2));
    if (a < 1 || a > 3) flabrt("LSTBDY", "PLANE WITH AN AXIS OTHER THAN 1, 2 OR 3");
    jtype = 15 - a;
    bdyfea[0] = word(1);
    nbdyfe = 1;
    break;
  }
  case 12: {
    // The plane n.x + d = 0 given again as a normal and a point: the point where the plane cuts
    // the axis of the largest normal component.
    need(bdyfea, 6);
    jtype = body::pla;
    nbdyfe = 6;
    const std::array<double, 3> nv = {word(1), word(2), word(3)};
    const double ax = std::fabs(nv[0]), ay = std::fabs(nv[1]), az = std::fabs(nv[2]);
    const int i = ax > std::max(ay, az) ? 1 : (ay > az ? 2 : 3);
    for (int k = 0; k < 3; ++k)
      bdyfea[static_cast<std::size_t>(k)] = nv[static_cast<std::size_t>(k)];
    for (int k = 3; k < 6; ++k) bdyfea[static_cast<std::size_t>(k)] = 0.0;
    const double ni = nv[static_cast<std::size_t>(i - 1)];
    if (ni == 0.0) flabrt("LSTBDY", "PLA WITH A ZERO NORMAL VECTOR");
    bdyfea[static_cast<std::size_t>(2 + i)] = -word(4) / ni;
    break;
  }
  case 15: {
    need(bdyfea, 10);
    jtype = body::qua;
    nbdyfe = 10;
    for (int w = 1; w <= 10; ++w) bdyfea[static_cast<std::size_t>(w - 1)] = word(w);
    break;
  }
  default:
    rt::write(iounit::lunout,
              "( '1',/,' *** Run time attempt to list a non existing body type',I5,"
              "' run stopped ***' )",
              code);
    rt::stop_error(" STOP:LSTBDY-NON-EXISTING-BODY-TYPE");
  }
  chtype = chety[static_cast<std::size_t>(jtype - 1)];
}

void getbdy(int ibody, int& jtype, rt::FixedString<3>& chtype, std::span<double> bdyfea,
            int& nbdyfe) {
  if (ibody < 1 || ibody > gomloc.numb) {
    jtype = 0;
    chtype.blank();
    nbdyfe = 0;
    return;
  }
  lstbdy(ibody, jtype, chtype, bdyfea, nbdyfe, ma_view(), fpd_view());
}

void bbxpoi(std::span<double> bounds, double xx, double yy, double zz) {
  const double p[3] = {xx, yy, zz};
  for (std::size_t k = 0; k < 3; ++k) {
    bounds[2 * k] = std::min(bounds[2 * k], p[k]);
    bounds[2 * k + 1] = std::max(bounds[2 * k + 1], p[k]);
  }
}

void bbxell(std::span<double> bounds, std::span<const double> ellrot, double xx, double yy,
            double zz, double ra, double rb) {
  for (std::size_t k = 0; k < 3; ++k) {
    // (A, B) is the direction in the ellipse's own frame in which it reaches furthest along
    // axis k; the point there is the extreme one.
    const double a = ellrot[2 * k] * ra;
    const double b = ellrot[2 * k + 1] * rb;
    const double r2 = a * a + b * b;
    if (r2 < 5.0e-16) continue;
    const double sn = b / std::sqrt(r2);
    const double cs = std::fabs(sn) > 5.0e-16 ? a / b * sn : 1.0;
    double e[3];
    for (std::size_t l = 0; l < 3; ++l)
      e[l] = ra * cs * ellrot[2 * l] + rb * sn * ellrot[2 * l + 1];
    bbxpoi(bounds, xx + e[0], yy + e[1], zz + e[2]);
    bbxpoi(bounds, xx - e[0], yy - e[1], zz - e[2]);
  }
}

void bdybbx(int ibody, std::span<double> bounds) {
  for (std::size_t k = 0; k < 6; k += 2) {
    bounds[k] = -kUnbounded;
    bounds[k + 1] = kUnbounded;
  }
  std::array<double, 30> p{};
  int jtype = 0, nbdyfe = 0;
  rt::FixedString<3> chtype;
  getbdy(ibody, jtype, chtype, p, nbdyfe);
  if (jtype < 1 || jtype > kBodyTypes) flabrt("BDYBBX", "Invalid type found!");

  auto from_point = [&](double x, double y, double z) {
    bounds[0] = bounds[1] = x;
    bounds[2] = bounds[3] = y;
    bounds[4] = bounds[5] = z;
  };
  auto set_axis = [&](int axis, double lo, double hi) { // axis 0 = x, 1 = y, 2 = z
    bounds[static_cast<std::size_t>(2 * axis)] = lo;
    bounds[static_cast<std::size_t>(2 * axis + 1)] = hi;
  };

  switch (jtype) {
  case body::arb:
  case body::pla:
  case body::qua: break;
  case body::sph:
    for (int k = 0; k < 3; ++k) set_axis(k, p[k] - p[3], p[k] + p[3]);
    break;
  case body::rcc:
  case body::trc: {
    const double vx = p[0], vy = p[1], vz = p[2];
    const double hx = p[3], hy = p[4], hz = p[5];
    const double r0 = p[6];
    const double r1 = jtype == body::rcc ? p[6] : p[7];
    from_point(vx, vy, vz);
    bbxpoi(bounds, vx + hx, vy + hy, vz + hz);
    const double h = std::sqrt(hx * hx + hy * hy + hz * hz);
    if (!(h > 0.0)) {
      // No axis: the end faces may lie in any plane, so take the cube around the base.
      const double r = std::max(std::fabs(r0), std::fabs(r1));
      bbxpoi(bounds, vx - r, vy - r, vz - r);
      bbxpoi(bounds, vx + r, vy + r, vz + r);
      break;
    }
    // Frame of the end circles: two unit vectors perpendicular to the axis a.
    const double ax = hx / h, ay = hy / h, az = hz / h;
    const double s = std::sqrt(ax * ax + ay * ay);
    std::array<double, 6> rot{};
    if (s < 2.0e-15) {
      rot = {1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
    } else {
      rot = {ax * az / s, -ay / s, ay * az / s, ax / s, -s, 0.0};
    }
    bbxell(bounds, rot, vx, vy, vz, r0, r0);
    bbxell(bounds, rot, vx + hx, vy + hy, vz + hz, r1, r1);
    break;
  }
  case body::rec: {
    const double vx = p[0], vy = p[1], vz = p[2];
    const double hx = p[3], hy = p[4], hz = p[5];
    from_point(vx, vy, vz);
    bbxpoi(bounds, vx + hx, vy + hy, vz + hz);
    const double ra = std::sqrt(p[6] * p[6] + p[7] * p[7] + p[8] * p[8]);
    const double rb = std::sqrt(p[9] * p[9] + p[10] * p[10] + p[11] * p[11]);
    std::array<double, 6> rot{};
    for (std::size_t k = 0; k < 3; ++k) {
      rot[2 * k] = ra > 0.0 ? p[6 + k] / ra : 0.0;
      rot[2 * k + 1] = rb > 0.0 ? p[9 + k] / rb : 0.0;
    }
    bbxell(bounds, rot, vx, vy, vz, ra, rb);
    bbxell(bounds, rot, vx + hx, vy + hy, vz + hz, ra, rb);
    break;
  }
  case body::ell: {
    for (int k = 0; k < 3; ++k) {
      const double c = 0.5 * (p[k] + p[3 + k]);
      set_axis(k, c - p[6], c + p[6]);
    }
    break;
  }
  case body::box:
  case body::wed: {
    const double* v = &p[0];
    const double* h1 = &p[3];
    const double* h2 = &p[6];
    const double* h3 = &p[9];
    from_point(v[0], v[1], v[2]);
    // The eight corners of the parallelepiped spanned by the three edges (the wedge is half of
    // it).
    for (int m = 1; m < 8; ++m) {
      double c[3];
      for (int k = 0; k < 3; ++k)
        c[k] = v[k] + ((m & 1) ? h1[k] : 0.0) + ((m & 2) ? h2[k] : 0.0) + ((m & 4) ? h3[k] : 0.0);
      bbxpoi(bounds, c[0], c[1], c[2]);
    }
    break;
  }
  case body::rpp:
    for (std::size_t k = 0; k < 6; ++k) bounds[k] = p[k];
    break;
  case body::zcc:
    set_axis(0, p[0] - p[2], p[0] + p[2]);
    set_axis(1, p[1] - p[2], p[1] + p[2]);
    break;
  case body::zec:
    set_axis(0, p[0] - p[2], p[0] + p[2]);
    set_axis(1, p[1] - p[3], p[1] + p[3]);
    break;
  case body::xcc:
    set_axis(1, p[0] - p[2], p[0] + p[2]);
    set_axis(2, p[1] - p[2], p[1] + p[2]);
    break;
  case body::xec:
    set_axis(1, p[0] - p[2], p[0] + p[2]);
    set_axis(2, p[1] - p[3], p[1] + p[3]);
    break;
  case body::ycc:
    set_axis(0, p[1] - p[2], p[1] + p[2]);
    set_axis(2, p[0] - p[2], p[0] + p[2]);
    break;
  case body::yec:
    set_axis(0, p[1] - p[3], p[1] + p[3]);
    set_axis(2, p[0] - p[2], p[0] + p[2]);
    break;
  case body::xyp: bounds[5] = p[0]; break;
  case body::xzp: bounds[3] = p[0]; break;
  case body::yzp: bounds[1] = p[0]; break;
  default: break;
  }

  // Room for the accuracy of the boundary search on every bounded side.
  const double margin = 100.0 * comeps.dsmamx;
  for (std::size_t k = 0; k < 6; k += 2) {
    if (bounds[k] != -kUnbounded) bounds[k] -= margin;
    if (bounds[k + 1] != kUnbounded) bounds[k + 1] += margin;
  }
}

} // namespace voran
