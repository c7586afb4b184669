// Inert defaults of the external-geometry hooks: a build without a geometry package of its own
// links and runs on the built-in geometry.
#include "geometry/external_hooks.hpp"

#include "user/user_routine.hpp"

namespace voran {

VORAN_USER_ROUTINE void g1wr(const double& /*x*/, const double& /*y*/, const double& /*z*/,
                             const double* /*wb*/, int& /*ir*/, const int& /*irlttc*/,
                             const double& /*ustep*/, int& /*nasc*/, double& /*s*/, int& /*irnext*/,
                             double& /*dsnear*/, int& /*irltnw*/, int& /*nrltgg*/,
                             double* /*sltchn*/, int* /*jrltgg*/) {}

VORAN_USER_ROUTINE void g1rtwr() {}

VORAN_USER_ROUTINE void lkwr(const double& /*x*/, const double& /*y*/, const double& /*z*/,
                             const double* /*wb*/, int& /*ir*/, const int& /*irlttc*/,
                             int& /*irnext*/, int& /*nmedg*/, int& /*irltnw*/) {}

VORAN_USER_ROUTINE void lkmgwr(const double& /*x*/, const double& /*y*/, const double& /*z*/,
                               const double* /*wb*/, int& /*ir*/, const int& /*irlttc*/,
                               int& /*irnext*/, int& /*nmedg*/, int& /*irltnw*/) {}

VORAN_USER_ROUTINE void lkfxwr(const double& /*x*/, const double& /*y*/, const double& /*z*/,
                               const double* /*wb*/, int& /*ir*/, const int& /*irlttc*/,
                               int& /*irnext*/, int& /*nmedg*/, int& /*irltnw*/) {}

VORAN_USER_ROUTINE void lkdbwr(const double& /*x*/, const double& /*y*/, const double& /*z*/,
                               const double* /*wb*/, int& /*ir*/, int& /*irlttc*/, int& /*irnext*/,
                               int& /*nmedg*/, int& /*irltnw*/) {}

// Without a package the safety distance is never trusted.
VORAN_USER_ROUTINE int idnrwr(const int& /*irreg*/, const int& /*irlat*/) { return 0; }

VORAN_USER_ROUTINE void flgfwr(const int& /*nflgeo*/) {}

VORAN_USER_ROUTINE void inihwr(int& /*ihspnt*/) {}

VORAN_USER_ROUTINE int isvhwr(const int& /*iflag*/, const int& /*iptr*/) { return -1; }

VORAN_USER_ROUTINE void conhwr(const int& /*ihspnt*/, const int& /*ihsinc*/) {}

} // namespace voran
