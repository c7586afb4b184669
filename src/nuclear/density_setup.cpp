// Density profiles of a tabulated nucleus and the services built on them.
#include "nuclear/density_setup.hpp"

#include "numerics/flabrt.hpp"

namespace voran {

// Minimal version: the density-dependent potential (option 6xx, not a default) needs the fits of
// the density set-up, which is not built; the option stops the run.
void sscncp(double, double, double, double, double, double, double&, int, int) {
  flabrt("SSCNCP", "STOP:SSCNCP-DENSITY-DEPENDENT-POTENTIAL-6XX-NOT-AVAILABLE");
}

// Minimal version: the folded potential (option 7xx, not a default) needs the folding of the
// density set-up, which is not built; the option stops the run.
void setflv(const rt::FArray<int, rt::Dim{1, 2}>&, double, double, double, bool, int) {
  flabrt("SETFLV", "STOP:SETFLV-FOLDED-POTENTIAL-7XX-NOT-AVAILABLE");
}

// Minimal version: the level radii are kept as the level stage found them (each the outer
// boundary of the outermost shell in which the level is classically allowed); they are not
// moved to follow the radial populations.
void setrmx(int, int, double, double, const double*, double*, double*, double*, const double*, int,
            double, bool) {}

} // namespace voran
