#include "runtime/check.hpp"

#include <cstdio>
#include <cstdlib>

#include "runtime/io.hpp"

namespace voran::rt {

void bounds_fail(const char* what, long index, long lo, long hi, const char* file, unsigned line) {
  flush_all_units();
  std::fprintf(stderr, "Runtime error at %s:%u: %s %ld outside its bounds %ld:%ld\n", file, line,
               what, index, lo, hi);
  std::fflush(stderr);
  std::_Exit(2);
}

void bounds_error(const char* what, long index, long lo, long hi, const std::source_location& loc) {
  bounds_fail(what, index, lo, hi, loc.file_name(), static_cast<unsigned>(loc.line()));
}

} // namespace voran::rt
