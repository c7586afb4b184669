// Hooks of the geometry interface and of the event generators that a user may replace: the
// magnetic field, the lattice-cell transformation and its normal, the surface normal of an
// external geometry, and the set-up of user interaction models.  (The external-geometry
// initialisation jomiwr and region names rg2nwr live with the geometry input.)
#pragma once
#include <string_view>

#include "geometry/geometry_area.hpp"

namespace voran {

// Magnetic field at (x, y, z) in region nreg: direction cosines btx, bty, btz and strength b;
// idisc = 0 when the point can be tracked.  The default gives the uniform field of the
// MGNFIELD card everywhere.
void magfld(const double& x, const double& y, const double& z, double& btx, double& bty,
            double& btz, double& b, const int& nreg, int& idisc);

// Maps point xb and direction wb (3 components each) in lattice cell irltgg into the frame of
// the cell's prototype (sb, ub).  irlt is the lattice-cell table (element 1 is cell
// gltloc.kltcl0, the value the region of the cell); irltgg = -1 means the cell of the previous
// call, whose mapping is still in sb and ub.  dist and ir are not used by the default.
void lattic(const double* xb, const double* wb, const double& dist, double* sb, double* ub,
            const int& ir, const int& irltgg, const PoolInts& irlt, const int& iflag);

// Maps the surface normal un (3 components, in place) computed in the prototype of cell
// irltno back into the frame of the cell.
void latnor(double* un, const int& irltno, const PoolInts& irlt);

// Surface normal un (3 components, out) of an external geometry at a boundary crossing.
void nrmlwr(const double& x, const double& y, const double& z, const double& tx, const double& ty,
            const double& tz, double* un, const int& iolreg, const int& nnreg, const int& nmedg);

// Set-up of a user interaction model selected by the EVENTYPE card; the default stops the run
// because no such model is linked.
void evuini(const double* what, std::string_view sdum);

// Set-up of the user QMD model, with the WHAT and SDUM of the last MYQMD card; the default
// raises its threshold (genthr.qmmiot) to 1e30 so that it is never chosen.
void evmyqi(const double* what, std::string_view sdum);

} // namespace voran
