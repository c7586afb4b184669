// Geometry tolerances and tracking options.  The tolerances, dsmstd and dxbabs follow from the
// body sizes; dsmamx (the accuracy parameter) starts from GEOBEGIN WHAT(2).
#pragma once

namespace voran {

struct Comeps {
  double epscgm = 0; // relative tolerance of the body tracing
  double epsp1 = 0;  // 1 + epscgm
  double epso10 = 0;
  double epsx10 = 0;
  double epsohu = 0;
  double epscg2 = 0;
  double csneps = 0; // direction-cosine tolerance
  double onepsh = 0; // 1 + a hundredth of epscgm
  double dsmamx = 0; // accuracy parameter of the boundary search, cm
  double dsmstd = 0; // smallest step the tracking takes, cm
  double dxbabs = 0; // largest absolute coordinate the tracking trusts, cm
  // Zone-optimisation option word (GEOBEGIN WHAT(5)): mod 1000 is the optimisation level
  // (1..3); above 999 every region expression is rewritten.
  int ipropt = 0;
  bool lpropt = false; // the expression being rewritten mixes bodies of different frames
};
inline Comeps comeps;

} // namespace voran
