// The point-wise neutron library: reader, built-in sets, broadening and printout.
#include "lowneutron/pointwise_library.hpp"

#include "numerics/flabrt.hpp"

namespace voran {

// Minimal version: no point-wise data sets are made, so every medium stays group-wise.
void pwxsst(int /*iaziso*/, int /*itemp*/, int /*ibound*/, int /*medpwx*/, int /*nrepwx*/,
            int& kpwxs) {
  kpwxs = 0;
}

// Minimal version: no point-wise data files are read, so every medium stays group-wise.
void pwxsrd(int /*iaziso*/, int /*itemp*/, int /*medpwx*/, int& kpwxs) { kpwxs = 0; }

// Minimal version: no set is ever made, so nothing is broadened.
void xsbrdn(const double*, double*, int np, double, double, bool, double) {
  if (np > mxhlpt) flabrt("XSBRDN", "NP > MXHLPT");
}

// Minimal version: no set is ever read, so nothing is printed.
void pwxspr(int) {}

} // namespace voran
