// State of the current transport step near boundaries, shared by the geometry steps, the
// transport loops, the multiple scattering and the field tracking.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Mulbou {
  static constexpr int mxlttc = 2000;        // lattice-cell segments of one step
  double xold = 0, yold = 0, zold = 0;       // start point of the step
  double xmiddl = 0, ymiddl = 0, zmiddl = 0; // mid point of a split step
  double umiddl = 0, vmiddl = 0, wmiddl = 0; // direction there
  double pstep1 = 0, pstep2 = 0;             // lengths of the two parts of a split step
  double uold = 0, vold = 0, wold = 0;       // direction before the last deflection
  double umag = 0, vmag = 0, wmag = 0;       // chord direction of a field step
  double unorml = 0, vnorml = 0, wnorml = 0; // cached boundary normal
  double usense = 0, vsense = 0, wsense = 0; // direction at the sense point
  double xnorml = 0, ynorml = 0, znorml = 0; // point the cached normal refers to
  double tsense = 0;                         // path length to the sense point
  double ddsens = 0;
  double dsmall = 0;                               // distance tolerance of the region tracer
  rt::FArray<double, rt::Dim{0, mxlttc}> tslttc{}; // path length to the end of each segment
  rt::FArray<int, rt::Dim{0, mxlttc}> multtc{};    // lattice cell of each segment, 0 none
  int nssens = 0;
  int nulttc = 0; // last segment in use
  int iplgnl = 0;
  int nrgbef = 0, nrgaft = 0; // regions before and after the step
  bool llda = false;          // the particle was deflected by multiple scattering in this step
  bool lagain = false;        // the step is to be redone
  bool lstnew = false;        // a new, shorter step starts instead
  bool lartef = false;        // the geometry answer came from a probe along another direction
  bool lnorml = false;        // the cached normal is valid
  bool lsense = false;        // a sense point is set
  bool lmgnor = false;        // normal of a field step
  bool lsnsct = false;        // single scattering in force for the step
  bool lplgnl = false;        // a split step is active
  bool lnwghs = false;        // the particle was moved outside the geometry step
  bool lmagea = false;
  bool lmgnmv = false; // the last boundary was reached by a curved step in a field
  // The current step ends on a boundary: a deposit along a step that changed lattice cell is then
  // not split between the two cells.
  bool lbndrx = false;
};
inline Mulbou mulbou;

} // namespace voran
