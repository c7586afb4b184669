// Decay table of the generator's particle table: the 602 channels written by
// data/generators/gen_hndech.py (hndech_data.hpp), plain branching ratios until dt_dchant
// accumulates them.
#include "records/hn_tables.hpp"
#include "records/hndech_data.hpp"

namespace voran {

static_assert(hndech_data::kChannels == kHnDecays);

Hndech::Hndech() {
  for (int j = 1; j <= kHnDecays; ++j) {
    const hndech_data::Channel& c = hndech_data::kTable[j - 1];
    zkname(j) = c.label;
    wt(j) = c.wt;
    for (int l = 1; l <= 3; ++l) nzk(j, l) = c.nzk[l - 1];
  }
}

} // namespace voran
