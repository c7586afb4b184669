// Run-time checks shared by the runtime layer: a failed bounds check is fatal and names
// the source file and line of the offending access.
//
// The checks stay in the default build, so they are written to cost as little as possible on
// the path where the index is in range: the test is inline and marked unlikely to fail, and
// everything the failure needs (message, file, line) is produced only on the failure path,
// which calls an out-of-line cold routine.  A std::source_location passed down by reference
// folds to constants once the accessor is inlined, so it costs nothing on the in-range path.
#pragma once
#include <source_location>
#include <string_view>

#ifndef VORAN_CHECKS
#define VORAN_CHECKS 1
#endif

namespace voran::rt {

// The program's abort routine (routine or place, reason), which writes the stop on the listing,
// the error unit and the standard output and ends the run with an error status.  The runtime
// layer knows nothing above it, so the process entry registers the routine here; a bounds failure
// then ends the run like every other fatal error.  Unregistered (a test program), a bounds
// failure writes its message on standard error and ends the process with status 2.
using AbortRoutine = void (*)(std::string_view where, std::string_view reason);
void set_bounds_abort(AbortRoutine routine);

// Reports an index or substring bound outside its declared range and ends the run.
[[noreturn, gnu::cold]] void bounds_error(const char* what, long index, long lo, long hi,
                                          const std::source_location& loc);

// The same report with the file and line given separately: the failure path of check_bounds.
[[noreturn, gnu::cold, gnu::noinline]] void bounds_fail(const char* what, long index, long lo,
                                                        long hi, const char* file, unsigned line);

// Ends the process unless lo <= index <= hi.  Inline, so that the in-range path is a compare
// and a branch predicted not taken.
[[gnu::always_inline]] inline void check_bounds(const char* what, long index, long lo, long hi,
                                                const std::source_location& loc) {
  if (index < lo || index > hi) [[unlikely]]
    bounds_fail(what, index, lo, hi, loc.file_name(), static_cast<unsigned>(loc.line()));
}

// Ends the process unless 1 <= index <= n, for a count n >= 0: one unsigned comparison.
[[gnu::always_inline]] inline void check_count(const char* what, long index, long n,
                                               const std::source_location& loc) {
  if (static_cast<unsigned long>(index - 1) >= static_cast<unsigned long>(n)) [[unlikely]]
    bounds_fail(what, index, 1, n, loc.file_name(), static_cast<unsigned>(loc.line()));
}

} // namespace voran::rt
