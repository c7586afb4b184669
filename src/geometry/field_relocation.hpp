// Relocation of a point that no straight tracking led to.
//
// The end of a curved step in a magnetic field, and the birth point of a Cherenkov or
// scintillation photon, lie somewhere the straight tracer never reached.  geomag finds the region
// and lattice cell of such a point starting from the region the particle was in before (most end
// points lie in that region or next to it), without disturbing the straight tracer's ray: the
// ray (ir, xb, wb, dist of parem) is saved, the relocation search runs (qvzlmg with the built-in
// geometry, the hook lkmgwr otherwise), and the ray is put back.  A point that cannot be placed
// is searched once more, from scratch, at a point displaced by a tiny isotropic step; when that
// fails too, or when the previous call already needed the displaced search and failed, the
// particle is discarded.
#pragma once

namespace voran {

// x, y, z: the point; tx, ty, tz: the particle's direction there (the search direction); nrold:
// region before the step (its cell in mlattc of ltclcm).  nreg: region of the point (nrold when
// discarded); idisc: 0 placed, 1 discarded.  When placed, mlattc and newlat of ltclcm hold the
// point's lattice cell.  A coordinate or direction that is not a number discards at once.
void geomag(double x, double y, double z, double tx, double ty, double tz, int& nreg, int nrold,
            int& idisc);

// State geomag keeps between calls.
struct GeomagState {
  int ierrcn = 0;                         // consecutive failing calls
  int irold = 0;                          // tracer region saved at entry
  double xxold = 0, yyold = 0, zzold = 0; // tracer ray start saved at entry
  double ubold = 0, vbold = 0, wbold = 0; // tracer ray direction saved at entry
  double distld = 0;                      // tracer distance along the ray saved at entry
  double xdum = 0, ydum = 0, zdum = 0;    // the point searched
  double diseps = 0;                      // length of the displacement, cm
  double cxx = 0, cyy = 0, czz = 0;       // direction of the displacement
  int mltsav = 0;                         // lattice cell at entry (debug printout)
  double r2 = 0, r3 = 0;                  // cylindrical and spherical radius (debug printout)
  int ifpd = 0;                           // position of the body parameters in double words
};
inline GeomagState geomag_state;

} // namespace voran
