// Listing of the group cross sections of the library media of the run.
#pragma once

namespace voran {

// Lists on the listing the group data of every library medium of the run, in the detail that
// the print level kprlow asks for (nothing below 1).
void xsprnt();

} // namespace voran
