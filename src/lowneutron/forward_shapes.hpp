// The forward shapes of the group-wise neutron library at START: the cells of 0.05 of the forward
// bins of the transfers whose shape within the bin the law of the bin's mean misses (the
// companion table written by the library's generator beside it), into fwdshp.
#pragma once

#include <string>

namespace voran {

// The companion table of the library at path `library` (its name with "_forward" before the
// extension), for the low-energy media read (fwdshp.libmed) and their self-shielded copies.
// START says in one line what it loaded.  A missing table is said (the forward bins are then
// drawn by the law of their mean alone, and the run goes on), and so is a table of another
// library (other bins, a medium's name, identifiers or entries differing), which is not used; a
// damaged table (an entry, a bin or a cell out of range, the file cut short) stops the run.
void load_forward_shapes(const std::string& library);

// The name of the companion table of the library at path `library`.
std::string forward_shapes_path(const std::string& library);

} // namespace voran
