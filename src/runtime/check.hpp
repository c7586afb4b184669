// Run-time checks shared by the runtime layer: a failed bounds check is fatal and names
// the source file and line of the offending access.
#pragma once
#include <source_location>

#ifndef VORAN_CHECKS
#define VORAN_CHECKS 1
#endif

namespace voran::rt {

// Reports an index or substring bound outside its declared range and ends the process.
[[noreturn]] void bounds_error(const char* what, long index, long lo, long hi,
                               const std::source_location& loc);

} // namespace voran::rt
