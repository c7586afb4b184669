// The capacity guard of the fixed-size particle lists of the chain generators (finpar, auxpar,
// cmsres, all ending at entry 800).
#pragma once
#include <string_view>

namespace voran {

// Stops the run, naming the writing routine, the list and the entry, when entry `index` lies
// beyond the last entry `last` of the list; writers call it before every store.
void chklst(std::string_view routine, std::string_view list, int index, int last);

} // namespace voran
