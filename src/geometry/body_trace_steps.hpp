// Per-type steps of the body tracer (geometry/body_tracer.hpp), shared between its source files.
// Each step starts from a miss (rin = pinf, rout = -pinf, no surfaces, bnnear = 0) and leaves
// the interval, the surface indices and, where the body provides one, the nearest-surface
// distance in the Trace.  P[1..] are the body's parameter words as stored at set-up.
#pragma once
#include "geometry/geometry_area.hpp"

namespace voran::bodytrace {

// The ray in the body's own frame.
struct Ray {
  double s[3]; // start point, cm
  double u[3]; // direction cosines
};

// Working result of one trace.
struct Trace {
  double rin, rout; // entry and exit distances along the ray, cm
  double bnnear;    // distance from the start to the body's surface (0: not computed), cm
  double dsmall;    // crossings ahead of the start closer than this count as at the start, cm
  double pinf;      // "infinite" distance, cm
  int lri, lro;     // entry and exit surface indices (0: none)
  int itype;        // type code; a cone with equal radii is reported as a cylinder (3)
  bool ldnear;      // nearest-surface distances wanted; cleared by bodies that give none

  void miss() {
    rin = pinf;
    rout = -pinf;
    lri = lro = 0;
  }
  void whole() {
    rin = -pinf;
    rout = pinf;
    lri = lro = 0;
  }
};

// Planes: "RPP" (code 9), "BOX" (7), "WED" (8), "ARB" (1, nface planes).
void trace_rpp(const double* P, const Ray& r, Trace& t);
void trace_box(const double* P, const Ray& r, Trace& t);
void trace_wed(const double* P, const Ray& r, Trace& t);
void trace_arb(const double* P, int nface, const Ray& r, Trace& t);
// Capped cylinders and cones: "RCC" (3) and "TRC" (5), "REC" (4).
void trace_rcc_trc(const double* P, const Ray& r, Trace& t);
void trace_rec(const double* P, const Ray& r, Trace& t);
// General quadric "QUA" (15).
void trace_qua(const double* P, const Ray& r, Trace& t);

// Stops the run: the body whose real block starts at fpd(k) is degenerate (`what` says how).
[[noreturn, gnu::cold]] void degenerate(const PoolDoubles& fpd, long k, const char* what);

} // namespace voran::bodytrace
