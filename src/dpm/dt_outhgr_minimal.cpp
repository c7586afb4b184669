// Printout of histograms.
#include <string_view>

#include "dpm/dpm_events.hpp"

namespace voran {

// Minimal version: the generator's histograms are not built yet; their printout replaces this
// empty entry.
void dt_outhgr(int /*i1*/, int /*i2*/, int /*i3*/, int /*i4*/, int /*i5*/, int /*i6*/,
               std::string_view /*chead*/, int /*ihead*/, int /*nevts*/, double /*fac*/,
               int /*ilogy*/, int /*inorm*/, int /*nmode*/) {}

} // namespace voran
