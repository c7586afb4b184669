// The one fatal-error exit of the system, and the flush of every output unit.
#pragma once
#include <span>
#include <string>
#include <string_view>

namespace voran {

// Writes the calling routine's name and the reason to the listing, the error unit and the
// standard output, then ends the run with "STOP: VORAN ABORTED" and a non-zero exit status.
[[noreturn]] void flabrt(std::string_view chrout, std::string_view chmess);
// The same, with lines that explain the reason (what was read, and the cure) written after it
// on the same three units.
[[noreturn]] void flabrt(std::string_view chrout, std::string_view chmess,
                         std::span<const std::string> explanation);

// Pushes the pending output of every writable numbered unit to its file.
void fflush();

} // namespace voran
