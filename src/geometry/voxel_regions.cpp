#include "geometry/voxel_regions.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "geometry/normalised_records.hpp"
#include "geometry/voxel_input.hpp"
#include "numerics/flabrt.hpp"
#include "records/blnkcm.hpp"
#include "records/ci7frm.hpp"
#include "records/global.hpp"
#include "records/gomloc.hpp"
#include "records/iounit.hpp"
#include "records/vxlgcm.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

using iounit::lunout;

constexpr int kUnset = -1000000; // table entry not yet given a voxel
constexpr int kMaxBoxName = 99999;
constexpr int kMaxRegionName = 9999;

using Box = std::array<double, 6>; // x-min, x-max, y-min, y-max, z-min, z-max

// Lower and upper ends of cells `first`..`last` (from 1) along an axis of origin o and step d;
// a negative step runs the axis towards smaller coordinates.
void axis_span(double o, int first, int last, double d, double& lo, double& hi) {
  const double a = o + (first - 1) * d;
  const double b = o + last * d;
  lo = std::min(a, b);
  hi = std::max(a, b);
}

Box cage_box() {
  const Vxlgcm& v = vxlgcm;
  Box b{};
  axis_span(v.x0vxlg, 1, v.nxvxlg, v.dxvxlg, b[0], b[1]);
  axis_span(v.y0vxlg, 1, v.nyvxlg, v.dyvxlg, b[2], b[3]);
  axis_span(v.z0vxlg, 1, v.nzvxlg, v.dzvxlg, b[4], b[5]);
  return b;
}

Box voxel_box(int m) {
  const Vxlgcm& v = vxlgcm;
  int ix = 0, iy = 0, iz = 0;
  voxel_indices(m, ix, iy, iz);
  Box b{};
  axis_span(v.x0vxlg, ix, ix, v.dxvxlg, b[0], b[1]);
  axis_span(v.y0vxlg, iy, iy, v.dyvxlg, b[2], b[3]);
  axis_span(v.z0vxlg, iz, iz, v.dzvxlg, b[4], b[5]);
  return b;
}

void write_box(int iout, const rt::FixedString<8>& name, int number, const Box& b) {
  if (global.lnmgeo)
    geoscr::write_body_named(iout, "RPP", name, number, b);
  else
    geoscr::write_body_numbered(iout, "RPP", number, b, "VXLBDY");
}

// A directive line of 132 columns.
void write_directive(int iout, const rt::FixedString<132>& line) { rt::write(iout, "(A)", line); }

int first_voxel(int r) { return blnkcm.iget(vxlgcm.kvrbgn + r); }
int second_voxel(int r) { return blnkcm.iget(vxlgcm.kvrbgn + vxlgcm.nrvxlg + r); }

} // namespace

rt::FixedString<8> voxel_box_name(int r, bool second) {
  rt::FixedString<8> name;
  if (r <= 9)
    rt::write_internal(name, second ? "('VOXELB0',I1)" : "('VOXEL00',I1)", r);
  else if (r <= 99)
    rt::write_internal(name, second ? "('VOXELB', I2)" : "('VOXEL0', I2)", r);
  else if (r <= 999)
    rt::write_internal(name, second ? "('VOXEB',  I3)" : "('VOXEL',  I3)", r);
  else if (r <= 9999)
    rt::write_internal(name, second ? "('VOXB',   I4)" : "('VOXE',   I4)", r);
  else
    rt::write_internal(name, second ? "('VOB',    I5)" : "('VOX',    I5)", r);
  return name;
}

void vxlbdy(int& n, int& ll3, int& l2, int& l1, int iout) {
  const int nrv = vxlgcm.nrvxlg;
  const bool named = global.lnmgeo;
  if (nrv < 1) flabrt("VXLBDY", "VOXEL GEOMETRY WITHOUT REGIONS");
  // The number-based body record carries four digits: the last box must fit them.
  if (!named && static_cast<long>(ll3) + 2L * nrv > geoscr::kMaxNumberedBody)
    flabrt("VXLBDY", "MORE THAN 9999 NUMBERED BODIES");
  if (named && nrv > kMaxBoxName) flabrt("VXLBDY", "IB >= 100000");

  // The parameter window moves ten words per box body: four words of name and reserve, six
  // parameters.
  auto next_window = [&] {
    l1 = l2 + 5;
    l2 = l2 + 10;
  };

  if (vxlgcm.irtvxl != 0) {
    rt::FixedString<132> line;
    rt::write_internal(line, "('$Start_Transform',I7)", vxlgcm.irtvxl);
    write_directive(iout, line);
  }
  write_box(iout, "VOXEL", ll3, cage_box());

  // The first and the second voxel of every region in voxel order; the scan ends as soon as
  // every region has both.
  const long kv = vxlgcm.kvrbgn;
  for (int r = 1; r <= nrv; ++r) {
    blnkcm.iset(kv + r, kUnset);
    blnkcm.iset(kv + nrv + r, kUnset);
  }
  const int nvox = vxlgcm.nxvxlg * vxlgcm.nyvxlg * vxlgcm.nzvxlg;
  int stored = 0;
  for (int m = 1; m <= nvox && stored < 2 * nrv; ++m) {
    const int organ = blnkcm.hget(vxlgcm.jvobgn + m);
    if (organ < 0) continue;
    if (organ > vxlgcm.mxrvxl) flabrt("VXLBDY", "ORGAN OUT OF RANGE");
    const int r = blnkcm.hget(vxlgcm.jvrbgn + organ);
    if (r < 1 || r > nrv) flabrt("VXLBDY", "VOXEL REGION OUT OF RANGE");
    if (blnkcm.iget(kv + r) < -999999) {
      blnkcm.iset(kv + r, m);
      ++stored;
    } else if (blnkcm.iget(kv + nrv + r) < -999999) {
      blnkcm.iset(kv + nrv + r, m);
      ++stored;
    }
  }

  n += 8;
  vxlgcm.nb0vxl = ll3;
  next_window();

  // First boxes.
  for (int r = 1; r <= nrv; ++r) {
    ++ll3;
    const int m = first_voxel(r);
    if (m < 1) {
      rt::write(lunout,
                "(/,'          !!!!!!!!!!!!! WARNING !!!!!!!!!!!!!!!',/,/,          '   Region # "
                "',I7,' in the voxel geometry has no',/,              '   corresponding "
                "voxel/organ, no way to continue',/)",
                r);
      flabrt("VXLBDY", "NO NR_TH VOXEL FOUND");
    }
    write_box(iout, voxel_box_name(r, false), ll3, voxel_box(m));
    n += 8;
    if (r == 1) vxlgcm.nbvxlg = ll3;
    next_window();
  }

  // Second boxes; a region of one voxel has both boxes on it.
  for (int r = 1; r <= nrv; ++r) {
    ++ll3;
    int m = second_voxel(r);
    if (m < 1) {
      m = first_voxel(r);
      blnkcm.iset(kv + nrv + r, m);
      int ix = 0, iy = 0, iz = 0;
      voxel_indices(m, ix, iy, iz);
      const int organ = blnkcm.hget(vxlgcm.jvobgn + m);
      rt::write(lunout,
                "(/,'          !!!!!!!!!!!!! WARNING !!!!!!!!!!!!!!!',/,/,          '   Organ # "
                "',I7,' (voxel region #', I7,                          ') in the voxel geometry "
                "has only one',/,                         '   corresponding voxel ', 3I7, ' are "
                "you sure ??" // split so that the three question marks stay three characters
                "?',/)",
                organ, r, ix, iy, iz);
    }
    write_box(iout, voxel_box_name(r, true), ll3, voxel_box(m));
    n += 8;
    next_window();
  }

  ++ll3;
  if (vxlgcm.irtvxl != 0) write_directive(iout, rt::FixedString<132>("$End_Transform"));
}

void vxlrgn(int& ir, int& nazt, int& n, int iout) {
  const int nrv = vxlgcm.nrvxlg;
  const bool named = global.lnmgeo;
  const bool wide = ci7frm.li7frm;
  if (nrv < 1) flabrt("VXLRGN", "VOXEL GEOMETRY WITHOUT REGIONS");
  if (named && nrv > kMaxBoxName) flabrt("VXLRGN", "LR >= 100000");
  const rt::FixedString<3> vxl("VXL");
  const rt::FixedString<2> blank2, orr("OR");
  const rt::FixedString<1> blank1, plus("+"), minus("-"), bar("|");
  const rt::FixedString<8> cage("VOXEL");

  // The cage region: the cage less every box body.
  ++ir;
  n += 5;
  const int naz_cage = std::min(nrv, 299);
  nazt += naz_cage;
  ++gomloc.irtru;
  if (named) {
    rt::write(iout, "(  A8, 1X, I5, 1X, A8 )", cage, naz_cage, cage);
    std::vector<rt::FixedString<8>> names;
    names.reserve(8);
    for (int r0 = 1; r0 <= nrv; r0 += 4) {
      names.clear();
      std::vector<rt::IoItem> items;
      const int r1 = std::min(nrv, r0 + 3);
      for (int r = r0; r <= r1; ++r) {
        names.push_back(voxel_box_name(r, false));
        names.push_back(voxel_box_name(r, true));
      }
      for (const auto& name : names) {
        items.push_back(rt::io_item(blank1));
        items.push_back(rt::io_item(minus));
        items.push_back(rt::io_item(name));
      }
      rt::write_fmt(iout, "( 14X, 8 ( 1X, A1, 1X, A1, A8 ) )", items);
      n += 8 * (r1 - r0 + 1);
    }
  } else {
    const int nb0 = vxlgcm.nb0vxl;
    rt::write(iout, wide ? "( 2X, A3, I5, 2 (A2, I7) )" : "( 2X, A3, I5, 2 (A2, I5) )", vxl,
              naz_cage, blank2, nb0);
    std::vector<int> bodies;
    bodies.reserve(6);
    for (int r0 = 1; r0 <= nrv; r0 += 3) {
      bodies.clear();
      const int r1 = std::min(nrv, r0 + 2);
      for (int r = r0; r <= r1; ++r) {
        bodies.push_back(-(vxlgcm.nbvxlg + r - 1));
        bodies.push_back(-(vxlgcm.nbvxlg + r - 1 + nrv));
      }
      std::vector<rt::IoItem> items;
      for (const int& b : bodies) {
        items.push_back(rt::io_item(blank2));
        items.push_back(rt::io_item(b));
      }
      rt::write_fmt(iout, wide ? "( 10X, 6 ( A2, I7 ) )" : "( 10X, 6 ( A2, I5 ) )", items);
      n += 8 * (r1 - r0 + 1);
    }
  }
  vxlgcm.nr0vxl = gomloc.irtru;

  // Voxel region r: (cage and first box) or (cage and second box).
  const int naz = std::min(nrv / 3 + 1, 99);
  for (int r = 1; r <= nrv; ++r) {
    const int b1 = vxlgcm.nbvxlg + r - 1;
    const int b2 = b1 + nrv;
    nazt += naz;
    n += 18;
    ir += 2;
    ++gomloc.irtru;
    if (named) {
      if (r > kMaxRegionName) flabrt("VXLRGN", "IR >= 10000");
      const rt::FixedString<8> box1 = voxel_box_name(r, false);
      const rt::FixedString<8> box2 = voxel_box_name(r, true);
      rt::write(iout, "( A8, 1X, I5, 2 ( 1X, A1, 1X, A1, A8, 1X, A1, A8 ) )", box1, naz, bar, plus,
                cage, plus, box1, bar, plus, cage, plus, box2);
    } else {
      rt::write(iout, wide ? "( 2X, A3, I5, 2 (A2, I7, I9) )" : "( 2X, A3, I5, 2 (A2, I5, I7) )",
                vxl, naz, orr, vxlgcm.nb0vxl, b1, orr, vxlgcm.nb0vxl, b2);
    }
  }
}

} // namespace voran
