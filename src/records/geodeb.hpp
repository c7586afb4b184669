// Geometry debugging and message switches.
#pragma once

namespace voran {

struct Geodeb {
  bool ljomes = false; // geometry error messages are printed
  int igprfl = 0;      // geometry print flag (GEOBEGIN WHAT(6))
  int linegm = 0;      // line counter of the tracking's error printouts
  int nfromm = 0;      // code of the routine that made the current geometry call
  // Findings of the geometry debugging scan, kept for the end of the run.
  int ndbpnt = 0; // points tested
  int ndbnon = 0; // points in no region
  int ndbmul = 0; // points in more than one region
  int ndbcel = 0; // points in more than one lattice cell, or in a cell and a region at once
};
inline Geodeb geodeb;

} // namespace voran
