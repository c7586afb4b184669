// The one fatal-error exit of the system, and the flush of every output unit.
#pragma once
#include <string_view>

namespace voran {

// Writes the calling routine's name and the reason to the listing, the error unit and the
// standard output, then ends the run with "STOP: VORAN ABORTED" and a non-zero exit status.
[[noreturn]] void flabrt(std::string_view chrout, std::string_view chmess);

// Pushes the pending output of every writable numbered unit to its file.
void fflush();

} // namespace voran
