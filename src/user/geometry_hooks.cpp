#include "user/geometry_hooks.hpp"

#include "geometry/apply_transform.hpp"
#include "geometry/lattices.hpp"
#include "numerics/flabrt.hpp"
#include "records/cmwydl.hpp"
#include "records/csmcry.hpp"
#include "records/genthr.hpp"
#include "records/gltloc.hpp"
#include "records/iounit.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "source/geomagnetic_field.hpp"
#include "user/user_routine.hpp"

namespace voran {

namespace {

// Transformation number attached to lattice cell `icell`: positive the transformation itself,
// negative its inverse, 0 none.
int cell_transformation(int icell, const PoolInts& irlt) {
  // A cell number outside the table (cell 0, the position outside every cell, among them) has
  // no region and so no transformation.
  const long k = static_cast<long>(icell) - gltloc.kltcl0 + 1;
  const int ircell = k >= 1 && k <= irlt.size() ? irlt.get(k) : 0;
  return ircell > 0 ? iltrtn(ircell) : 0;
}

[[noreturn]] void unsupported_cell(int icell) {
  rt::write_l(iounit::lunout, "*** Lattice geometry non supported !!! ***", icell);
  rt::stop({}, rt::kExitError);
}

} // namespace

VORAN_USER_ROUTINE void magfld(const double& x, const double& y, const double& z, double& btx,
                               double& bty, double& btz, double& b, const int& nreg, int& idisc) {
  // The cosmic-ray set-up asks for the Earth's field.
  if (csmcry.lgmfld) {
    geofld(x, y, z, btx, bty, btz, b, nreg, idisc);
    return;
  }
  idisc = 0;
  btx = cmwydl.umgfld;
  bty = cmwydl.vmgfld;
  btz = cmwydl.wmgfld;
  b = cmwydl.bifuni;
}

VORAN_USER_ROUTINE void lattic(const double* xb, const double* wb, const double& /*dist*/,
                               double* sb, double* ub, const int& /*ir*/, const int& irltgg,
                               const PoolInts& irlt, const int& iflag) {
  if (irltgg == -1) {
    if (iflag >= 0) return;
    rt::write(iounit::lunout, "(A)",
              " *** Lattic called with both Irltgg=Irlsav and Iflag < 0 ***");
    flabrt("LATTIC", "LATTIC");
  }
  for (int i = 0; i < 3; ++i) {
    sb[i] = xb[i];
    ub[i] = wb[i];
  }
  const int krotat = cell_transformation(irltgg, irlt);
  if (krotat > 0) {
    dotrsf(1, &sb[0], &sb[1], &sb[2], krotat);
    dortno(1, &ub[0], &ub[1], &ub[2], krotat);
    return;
  }
  if (krotat < 0) {
    undotr(1, &sb[0], &sb[1], &sb[2], -krotat);
    undrto(1, &ub[0], &ub[1], &ub[2], -krotat);
    return;
  }
  // Cells without a transformation of their own: reflections and shifts along z.
  switch (irltgg) {
  case 0: break;
  case 1:
    sb[2] = -sb[2];
    ub[2] = -ub[2];
    break;
  case 2: sb[2] -= 0.1; break;
  case 3:
    sb[2] = 0.15 - (sb[2] - 0.15);
    ub[2] = -ub[2];
    break;
  default: unsupported_cell(irltgg);
  }
}

VORAN_USER_ROUTINE void latnor(double* un, const int& irltno, const PoolInts& irlt) {
  const int krotat = cell_transformation(irltno, irlt);
  if (krotat > 0) {
    undrto(1, &un[0], &un[1], &un[2], krotat);
    return;
  }
  if (krotat < 0) {
    dortno(1, &un[0], &un[1], &un[2], -krotat);
    return;
  }
  switch (irltno) {
  case 0:
  case 2: break;
  case 1:
  case 3: un[2] = -un[2]; break;
  default: unsupported_cell(irltno);
  }
}

VORAN_USER_ROUTINE void nrmlwr(const double& /*x*/, const double& /*y*/, const double& /*z*/,
                               const double& /*tx*/, const double& /*ty*/, const double& /*tz*/,
                               double* /*un*/, const int& /*iolreg*/, const int& /*nnreg*/,
                               const int& /*nmedg*/) {}

VORAN_USER_ROUTINE void evuini(const double* /*what*/, std::string_view /*sdum*/) {
  for (int unit : {iounit::lunout, iounit::lunerr})
    rt::write(unit, "(A,A)", "1 No such EventU(ser) particle interaction model. ",
              " Please provide one.");
  rt::stop({}, rt::kExitError);
}

VORAN_USER_ROUTINE void evmyqi(const double* /*what*/, std::string_view /*sdum*/) {
  genthr.qmmiot = 1e30;
}

} // namespace voran
