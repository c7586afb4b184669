#include "transport/biasing_cards.hpp"

#include "input/standin_cards.hpp"
#include "numerics/flabrt.hpp"
#include "records/blnkcm.hpp"
#include "records/blntmp.hpp"

namespace voran {

// Minimal version: allocates the area (two double words per region, set to 1) and holds the
// biasing cards.
void blnini(int iarg, const double* what, std::string_view sdum) {
  if (iarg == -999999999) {
    if (addrcm.krflst >= 1) return;
    long first = addrcm.kblnkl + 1;
    if (first % 2 == 0) ++first; // double words start on odd 4-byte words
    const long last = first + 4L * blntmp.nxxrgn - 1;
    if (last > addrcm.ktmbgn) flabrt("BLNINI", "STORAGE POOL TOO SMALL FOR THE BIASING AREA");
    addrcm.krfbgn = first;
    addrcm.krflst = last;
    addrcm.kblnkl = last;
    for (long d = (first + 1) / 2; d <= last / 2; ++d) blnkcm.dset(d, 1.0);
    return;
  }
  static constexpr const char* names[] = {"BIASING",  "BIASING",  "BIASING",  "BIASING",
                                          "LOW-BIAS", "LOW-DOWN", "WW-FACTO", "EXPTRANS",
                                          "WW-THRES", "WW-PROFI"};
  hold_card(iarg >= 4 && iarg <= 9 ? names[iarg] : "BIASING", what, sdum);
}

} // namespace voran
