// Hooks of the external-geometry interface.
//
// A build may answer every geometry question from a geometry package of its own instead of the
// built-in combinatorial geometry.  The geometry code calls these hooks in place of its built-in
// routines whenever the built-in geometry is not in use (global.lflgeo false); the history hooks
// are called only for the package selected by "VRUGG" on the GEOBEGIN card (global.kflgeo = 3).
// Every hook is a user routine: the library's default is inert (it does nothing or returns a
// neutral value), and a build that links a package supplies functions of the same names and
// arguments, which replace the defaults at link time.
//
// Hooks of the same interface that live elsewhere: iltcwr and rgvlwr (user/user_hooks.hpp),
// lt2nwr (geometry/lattice_names.hpp), rg2nwr (geometry/names.hpp), jomiwr
// (geometry/geometry_input.hpp) and nrmlwr (user/geometry_hooks.hpp).
//
// The four point searches share one argument set: the point (x, y, z); the direction wb (three
// doubles, that of parem); the region ir (in/out); the particle's lattice cell irlttc; and the
// results irnext (region found, -3 when the point lies in no region), nmedg (region found, -1
// when none) and irltnw (lattice cell of the point, 0 for none).
#pragma once

namespace voran {

// Tracks from (x, y, z) along wb in region ir, lattice cell irlttc, at most ustep cm.  Returns
// the distance travelled s, the region beyond the boundary (ir itself when the step ends first)
// in irnext (>= -2 success, -3..-32 a failure worth a retry, below -32 a failure), the body
// crossed in nasc (positive when the step ends on a boundary), the safety distance dsnear, the
// cell beyond in irltnw, and the chain of lattice cells crossed: nrltgg links, link k in cell
// jrltgg[k] reaching sltchn[k] cm from the start (arrays indexed from 0).  nrltgg = -1 on entry
// marks a track without points yet.
void g1wr(const double& x, const double& y, const double& z, const double* wb, int& ir,
          const int& irlttc, const double& ustep, int& nasc, double& s, int& irnext, double& dsnear,
          int& irltnw, int& nrltgg, double* sltchn, int* jrltgg);
// Forgets any state kept along the current ray: the particle was moved or turned outside the
// tracking.
void g1rtwr();
// Region and cell of a point, from scratch (point location).
void lkwr(const double& x, const double& y, const double& z, const double* wb, int& ir,
          const int& irlttc, int& irnext, int& nmedg, int& irltnw);
// Region and cell of the end point of a step in a magnetic field, starting from region ir.
void lkmgwr(const double& x, const double& y, const double& z, const double* wb, int& ir,
            const int& irlttc, int& irnext, int& nmedg, int& irltnw);
// Region and cell of a particle that the tracking lost (nmedg = -1 when none).
void lkfxwr(const double& x, const double& y, const double& z, const double* wb, int& ir,
            const int& irlttc, int& irnext, int& nmedg, int& irltnw);
// Checks one point of the geometry debugging scan and reports any problem itself; the caller
// uses no result.
void lkdbwr(const double& x, const double& y, const double& z, const double* wb, int& ir,
            int& irlttc, int& irnext, int& nmedg, int& irltnw);
// 1 when the safety distance may be used in region irreg, lattice cell irlat; 0 when not.
int idnrwr(const int& irreg, const int& irlat);
// Takes note of a new geometry kind nflgeo (the geometry plot raises it by 1000 while it runs).
void flgfwr(const int& nflgeo);
// Initialises the package's history record of a new particle; returns its pointer in ihspnt.
void inihwr(int& ihspnt);
// History pointer to store for a particle (iflag 0: a new one; -1: that of lattice cell iptr).
int isvhwr(const int& iflag, const int& iptr);
// Takes note of the count ihsinc for history ihspnt.
void conhwr(const int& ihspnt, const int& ihsinc);

} // namespace voran
