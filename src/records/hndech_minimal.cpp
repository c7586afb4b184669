// Decay table of the generator's particle table.
#include "records/dtpart_properties.hpp"
#include "records/hn_tables.hpp"

namespace voran {

// Minimal version: only the one-channel entries of the stable particles whose channel the
// particle table already places (a particle decaying "to itself" with weight 1) are filled;
// the full 602-channel table with the decay ranges of every particle replaces this from a
// generator in tools/.
Hndech::Hndech() {
  for (int j = 1; j <= kHnDecays; ++j) zkname(j) = "BLANK";
  for (int i = 1; i <= 210; ++i) {
    const int j = dtpart_data::kFirstChannel[i - 1];
    if (j < 1 || j > kHnDecays || j != dtpart_data::kLastChannel[i - 1]) continue;
    wt(j) = 1.0;
    nzk(j, 1) = i;
  }
}

} // namespace voran
