// The geometry block of the input deck (GEOBEGIN .. GEOEND), the voxel-file cards and the
// geometry plot card.
#pragma once
#include <string_view>

#include "runtime/fstring.hpp"

namespace voran {

// Reads the geometry block from unit luinpt and returns the region counts.
void geoinp(const double* what, std::string_view sdum, int& luinpt, int& nregs, int& nregcg);
// Passes over the geometry block on later input passes.
void geoskp(const double* what, std::string_view sdum, int& luinpt);
// Next card stored in the voxel file; nvxlcr = -1 when there is none.
void vxlcrr(rt::FixedString<132>& acard, int& nvxlcr);
void pgmini(const double* what, std::string_view sdum);

} // namespace voran
