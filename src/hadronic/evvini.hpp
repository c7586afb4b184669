// Initialisation of the nuclear interaction models at START.
#pragma once
#include <string_view>

namespace voran {

// Prepares the nuclear interaction models once per run: reads the nuclear data and sets up the
// nuclear-model constants.  what (six values) and sdum are the EVENTYPE card's.
void evvini(const double* what, std::string_view sdum);

} // namespace voran
