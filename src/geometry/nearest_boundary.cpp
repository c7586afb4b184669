#include "geometry/nearest_boundary.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "records/gomloc.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr double kUnbounded = 1.0e30;

// Axis-aligned box: lower x, upper x, lower y, upper y, lower z, upper z.
using Box = std::array<double, 6>;
constexpr Box kAllSpace = {-kUnbounded, kUnbounded,  -kUnbounded,
                           kUnbounded,  -kUnbounded, kUnbounded};

// What the proofs need to know about one zone.
struct ZoneSummary {
  // Every point of the zone lies in this box (in the frame `frame`).
  Box outer = kAllSpace;
  // Boxes lying wholly inside bodies that the zone is outside of (in the frame `frame`): no
  // point of the zone lies strictly inside any of them.
  std::vector<Box> holes;
  // Signed body numbers of the zone's references.
  std::vector<int> bodies;
  // Coordinate frame of the boxes: the signed transformation carried by the bodies that gave
  // them.  A body's parameters are stored in its own frame, so only boxes of bodies with the
  // same transformation can be compared.  `framed` is false while no body gave a box.
  int frame = 0;
  bool framed = false;

  void clear() {
    outer = kAllSpace;
    holes.clear();
    bodies.clear();
    frame = 0;
    framed = false;
  }
};

// Narrows [lo, hi] of `box` on axis k (0 = x, 1 = y, 2 = z) to lie within [lo, hi].
void narrow(Box& box, int k, double lo, double hi) {
  box[2 * k] = std::max(box[2 * k], lo);
  box[2 * k + 1] = std::min(box[2 * k + 1], hi);
}

// Axes of the position of a cylinder of stored type 10 (along z: x, y), 13 (along x: y, z) or
// 14 (along y: z, x), in the order of its two stored position words.
std::array<int, 2> cylinder_axes(int code) {
  if (code == 10) return {0, 1};
  if (code == 13) return {1, 2};
  return {2, 0};
}

// Adds the body reference with signed body number `ibody` and record position `p` to the zone
// summary.  Spheres, boxes, cylinders and axis planes narrow the outer box when taken inside;
// spheres, boxes and cylinders taken outside give a hole (a box inscribed in the body), axis
// planes taken outside narrow the outer box from below.  Other body types only enter the body
// list.
void add_reference(ZoneSummary& s, int ibody, int p, const PoolInts& ma, const PoolDoubles& fpd) {
  s.bodies.push_back(ibody);
  const int code = ma.get(p + 2);
  if (code != 2 && code != 9 && code != 10 && code != 11 && code != 13 && code != 14) return;
  const int transform = ma.get(p + 7);
  if (!s.framed) {
    s.framed = true;
    s.frame = transform;
  } else if (transform != s.frame) {
    return; // its box is in another frame: it cannot be combined with the others
  }
  const int jfpd = ma.get(p + 6);
  auto word = [&](int w) { return fpd.get(jfpd + 1 + w); };
  const bool inside = ibody > 0;

  switch (code) {
  case 2: { // sphere: centre w1..w3, radius w4
    const double r = inside ? word(4) : word(4) / 3.0;
    Box b = inside ? s.outer : kAllSpace;
    for (int k = 0; k < 3; ++k) narrow(b, k, word(k + 1) - r, word(k + 1) + r);
    if (inside)
      s.outer = b;
    else
      s.holes.push_back(b);
    break;
  }
  case 9: { // box: x-min, x-max, y-min, y-max, z-min, z-max
    Box b = inside ? s.outer : kAllSpace;
    for (int k = 0; k < 3; ++k) narrow(b, k, word(2 * k + 1), word(2 * k + 2));
    if (inside)
      s.outer = b;
    else
      s.holes.push_back(b);
    break;
  }
  case 10:
  case 13:
  case 14: { // infinite cylinder: axis position w1, w2; squared semi-axes w3, w4
    // Inside: the square around the larger semi-axis.  Outside: the square inscribed in the
    // circle of the smaller semi-axis, half-width b / sqrt(2); the cylinder's own axis stays
    // open.
    const double r = inside ? std::sqrt(std::max(word(3), word(4)))
                            : std::sqrt(0.5 * std::min(word(3), word(4)));
    const std::array<int, 2> axes = cylinder_axes(code);
    Box b = inside ? s.outer : kAllSpace;
    for (int j = 0; j < 2; ++j) narrow(b, axes[j], word(j + 1) - r, word(j + 1) + r);
    if (inside)
      s.outer = b;
    else
      s.holes.push_back(b);
    break;
  }
  case 11: { // axis plane: the half-space below position w1 on axis w2
    const int axis = rt::nint(word(2));
    if (axis < 1 || axis > 3) break;
    const int k = axis - 1;
    if (inside)
      s.outer[2 * k + 1] = std::min(s.outer[2 * k + 1], word(1));
    else
      s.outer[2 * k] = std::max(s.outer[2 * k], word(1));
    break;
  }
  default: break;
  }
}

// Summary of zone z.
void summarise(ZoneSummary& s, int z, const PoolInts& ma, const PoolDoubles& fpd,
               const PoolInts& locreg, const PoolInts& numbod) {
  s.clear();
  const int loc = locreg.get(z);
  const int nref = numbod.get(z);
  for (int j = 0; j < nref; ++j) {
    const int ibody = ma.get(loc + 1 + 4 * j);
    if (ibody == 0) continue;
    add_reference(s, ibody, ma.get(loc + 2 + 4 * j), ma, fpd);
  }
}

// The outer boxes lie apart on some axis (touching counts as apart).
bool boxes_apart(const Box& a, const Box& b) {
  for (int k = 0; k < 3; ++k)
    if (a[2 * k] >= b[2 * k + 1] || b[2 * k] >= a[2 * k + 1]) return true;
  return false;
}

// Box `b` lies within `hole` on all three axes.
bool within(const Box& b, const Box& hole) {
  for (int k = 0; k < 3; ++k)
    if (hole[2 * k] > b[2 * k] || b[2 * k + 1] > hole[2 * k + 1]) return false;
  return true;
}

// Some hole of zone `a` contains the whole outer box of zone `b`: b lies inside a body that a
// is outside of.
bool inside_hole(const ZoneSummary& a, const ZoneSummary& b) {
  return std::any_of(a.holes.begin(), a.holes.end(),
                     [&](const Box& hole) { return within(b.outer, hole); });
}

// The same body is taken inside in one zone and outside in the other.
bool opposite_terms(const ZoneSummary& a, const ZoneSummary& b) {
  for (int ka : a.bodies)
    for (int kb : b.bodies)
      if (ka + kb == 0) return true;
  return false;
}

// The two zones are proven not to overlap.
bool proven_apart(const ZoneSummary& a, const ZoneSummary& b) {
  if (a.frame == b.frame &&
      (boxes_apart(a.outer, b.outer) || inside_hole(a, b) || inside_hole(b, a)))
    return true;
  return opposite_terms(a, b);
}

} // namespace

void dnrset(const PoolInts& ma, const PoolDoubles& fpd, const PoolInts& locreg,
            const PoolInts& numbod, const PoolInts& ir1, const PoolInts& ir2, const PoolInts& mrdn,
            int /*i1*/, int i0) {
  std::vector<ZoneSummary> zones; // summaries of the zones of the current region
  for (int ir = 1; ir <= gomloc.irtru; ++ir) {
    const int first = ir1.get(ir);
    const int last = ir2.get(ir);
    if (first == last) {
      mrdn(ir) = 1;
      continue;
    }
    if (mrdn.get(ir) > 0) continue;

    const int nzone = last - first + 1;
    if (static_cast<int>(zones.size()) < nzone) zones.resize(static_cast<std::size_t>(nzone));
    for (int z = first; z <= last; ++z)
      summarise(zones[static_cast<std::size_t>(z - first)], z, ma, fpd, locreg, numbod);

    bool apart = true;
    for (int a = 0; a < nzone - 1 && apart; ++a)
      for (int b = a + 1; b < nzone && apart; ++b)
        apart =
            proven_apart(zones[static_cast<std::size_t>(a)], zones[static_cast<std::size_t>(b)]);

    mrdn(ir) = apart ? 1 : 0;
    if (apart)
      rt::write_l(i0, " *** Region #", ir, " Dnear according to    no    overlapping ORs ***");
    else
      rt::write_l(i0, " *** Region #", ir, " Dnear according to possible overlapping ORs ***");
  }
}

} // namespace voran
