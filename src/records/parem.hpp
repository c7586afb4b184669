// Working state of the geometry tracer: the current ray, the body and zone being tested and the
// results of the last body trace.  The geometry input resets the tracer's starting point and
// uses a few members as counters while it reads; the tracking owns the rest.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Parem {
  rt::FArray<double, rt::Dim{1, 3}> xb{}; // start point of the current ray, cm
  rt::FArray<double, rt::Dim{1, 3}> wb{}; // direction cosines of the ray
  rt::FArray<double, rt::Dim{1, 3}> wp{}; // working vector of the boundary normal
  rt::FArray<double, rt::Dim{1, 3}> xp{}; // boundary point of the boundary normal, cm
  double rin = 0;                         // entry distance into the body last traced, cm
  double rout = 0;                        // exit distance from it, cm
  double pinf = 0;                        // "infinite" distance, cm
  double pinfmn = 0;                      // just below pinf
  double dist = 0;                        // distance along the ray where the search stands, cm
  int ir = 0;     // current region; the zone counter while the geometry is read
  int irp = 0;    // current zone
  int idbg = 0;   // geometry debug level (units digit of the title card's IDBG)
  int irnext = 0; // region found by a search: -3 lost, -33 no zone beyond a boundary
  int nasc = 0;   // body of the exit crossing found; <= 0: a new step starts
  int lsurf = 0;  // its surface index: positive entering the body, negative leaving it
  int nbo = 0;    // signed body reference being tested; a body counter during input
  int mbo = 0;    // copy of nbo
  int lri = 0;    // entry surface index of the body last traced (0: none)
  int lro = 0;    // exit surface index of the body last traced (0: none)
  int kloop = 0;  // search generation counter, stamp of the body-trace cache
  int kmloop = 0; // times kloop has wrapped
  int loop = 0;   // cache stamp of the body being traced (scratch during input)
  int itype = 0;  // type code of the body being traced (scratch during input)
  int n0a = 0;
};
inline Parem parem;

} // namespace voran
