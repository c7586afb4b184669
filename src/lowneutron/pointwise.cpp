// Point-wise cross sections of single nuclides for low-energy neutrons.
#include "lowneutron/pointwise.hpp"

#include "numerics/flabrt.hpp"

namespace voran {

// Minimal version: no point-wise data sets are made, so every medium stays group-wise.
void pwxsst(int /*kazpwx*/, int /*ktempw*/, int /*kboupw*/, int /*kmedpw*/, int /*krctpw*/,
            int& icdumm) {
  icdumm = 0;
}

// Minimal version: no point-wise data files are read, so every medium stays group-wise.
void pwxsrd(int /*kazpwx*/, int /*ktempw*/, int /*kmedpw*/, int& icdumm) { icdumm = 0; }

// Minimal version: no data set exists to look up (the callers check the data-set index first).
void sg1hpw(double, double, int, int, double&, double&, double&, int, int) {
  flabrt("SG1HPW", "NO POINT-WISE DATA SET LOADED");
}

// Minimal version: no data set exists to look up (the callers check the data-set index first).
void s6lipw(double, double, int, int, double&, double&, double&, double&, double&, int) {
  flabrt("S6LIPW", "NO POINT-WISE DATA SET LOADED");
}

// Minimal version: no data set exists to look up (the callers check the data-set index first).
void sgpwxs(double, int, double*, int, int) { flabrt("SGPWXS", "NO POINT-WISE DATA SET LOADED"); }

// Minimal version: no point-wise event exists, so the collision goes on with the group data.
void evepwn(int&, double&, double&, double&, double&, double&, double&, int, int, int, int*,
            double&, double&, double&, double&, double&, double&, double&, double&, double&, bool&,
            bool&, bool&, bool&, bool& lcnint) {
  lcnint = false;
}

} // namespace voran
