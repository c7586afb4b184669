// Listings of the older string package.
#include "oldstring/oldstring.hpp"
#include "records/ludat1.hpp"
#include "runtime/io.hpp"

namespace voran {

// Minimal version: the banner only; the event listings and the data tables of the listing
// routine replace the silence of the other options.
void lulist(int mlist) {
  if (mlist != -1) return;
  rt::write(ludat1.mst(20),
            "(///20x,'the kelmar monte car - kelset version 6.2'/23x,'last date of change : 30 "
            "march 1986')");
  ludat1.mst(19) = 0;
}

} // namespace voran
