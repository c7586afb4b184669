// Geometry pictures: the PLOTGEOM card traces the region boundaries that cross a rectangular
// slice of the geometry and writes them, as polylines ("worms") in picture coordinates, to the
// picture file "PLOTGEOM.STORE" (unit 4), with the picture's definition and optionally a map of
// regions, materials, lattice cells and magnetic field.  An external tool draws the picture.
//
// The slice is scanned twice: first by lines along the picture's x axis, stepped along y, then
// by lines along y stepped along x.  Along each line the geometry step finds the boundaries;
// crossings of neighbouring lines closer than one line spacing are chained into worms.  A worm
// that stops continuing goes to cold storage (the scratch file "PLOTGEOM.BINARY", unit 3), from
// which the pass's worms are written to the picture file, thinned when compression is asked.
//
// Files: plot_picture.cpp (card, picture lines, working storage, order of the work),
// plot_scan.cpp (scan passes and worms), plot_file.cpp (worm sections, compression),
// plot_field.cpp (field map).
#pragma once
#include <string_view>

#include "geometry/geometry_area.hpp"

namespace voran {

// The working arrays of a picture, borrowed from the free part of the storage pool: nwmhol worm
// holes of lwmhol single-precision points each and a list of nfreez worms in cold storage.
struct PlotArrays {
  int lwmhol = 0, nwmhol = 0, nfreez = 0;
  PoolDoubles c, clast;           // crossings of the current and the previous line
  PoolInts wormc, nhnew;          // crossing j of the current line is on a worm, its hole
  PoolInts wormcl, nhlast;        // the same for the previous line
  long kwmhol = 0;                // pool word of wmhole(1, 1)
  PoolInts ocupid, lhole, ihead;  // hole occupied, points of its worm, first scan line
  PoolInts kstohd, kstotl, lworm; // worms in cold storage: first, last line, points
  long kpgbeg = 0, kpglst = 0;    // the borrowed words are kpgbeg + 1 .. kpglst

  // Point i of the worm in hole h.
  float wmhole(long i, long h) const;
  void set_wmhole(long i, long h, float v) const;
  // Pool word of point 1 of hole h (hole columns 1..3 are the output buffers).
  long column(long h) const { return kwmhol + (h - 1) * static_cast<long>(lwmhol); }
};

// Reader of the PLOTGEOM card: makes the picture with the prompt-radiation materials.
void pgmini(const double* what, std::string_view sdum);
// Makes one picture from the card's WHATs and SDUM.
void plotgm(const double* what, std::string_view sdum);
// Reads the picture lines 2 to 4, derives the axes and writes the picture's definition.
void pgmpds();
// Hook for an interactive front end (empty).
void pgmgui(double tx, double ty, double tz);
// Lays the working arrays out from the pool's free part for `lwmhol` points per worm; stops the
// run when the pool cannot hold them.
PlotArrays pgmwsp(int lwmhol);
// Sets up the first (first = true) or second scan pass of the picture in pgmaxs.
void pgmpas(bool first);

// One scan pass: lines along (tx, ty, tz), worms chained and frozen to cold storage.
void pgmscn(double tx, double ty, double tz, const PlotArrays& a);
// The crossings of the line from (xb, yb, zb) along (tx, ty, tz), of length apgeom, as
// distances from its start in c(1..jc).
void pgmcrs(double xb, double yb, double zb, double tx, double ty, double tz, const PoolDoubles& c,
            int& jc, int nwmhol);
// Follows the line from (xp, yp, zp), which it moves, for at most xrest: xpdel the distance
// travelled; ix = 1 the end was reached, 0 a counted boundary stopped it, -1 the line left every
// region (the rest of the line is given up).
void pgmpth(double& xp, double& yp, double& zp, double tx, double ty, double tz, double xrest,
            double& xpdel, int& ix);

// Writes the worms of the pass just scanned from cold storage to the picture file.
void pgmufz(const PlotArrays& a);
// Thins the polyline (xx, yy)(1..npoint) in place within the tolerances dxeps, dyeps.
void pgshrn(float* xx, float* yy, int& npoint, double dxeps, double dyeps);

// Writes the field map of the picture to the picture file.
void plotfd();

} // namespace voran
