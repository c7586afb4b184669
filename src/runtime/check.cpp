#include "runtime/check.hpp"

#include <cstdio>
#include <cstdlib>

#include "runtime/io.hpp"

namespace voran::rt {

void bounds_error(const char* what, long index, long lo, long hi, const std::source_location& loc) {
  flush_all_units();
  std::fprintf(stderr, "Runtime error at %s:%u: %s %ld outside its bounds %ld:%ld\n",
               loc.file_name(), static_cast<unsigned>(loc.line()), what, index, lo, hi);
  std::fflush(stderr);
  std::_Exit(2);
}

} // namespace voran::rt
