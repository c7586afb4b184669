#include "runtime/check.hpp"

#include <cstdio>
#include <cstdlib>

#include "runtime/io.hpp"

namespace voran::rt {

namespace {
AbortRoutine abort_routine = nullptr;
bool aborting = false; // a bounds failure inside the abort itself takes the plain path
} // namespace

void set_bounds_abort(AbortRoutine routine) { abort_routine = routine; }

void bounds_fail(const char* what, long index, long lo, long hi, const char* file, unsigned line) {
  if (abort_routine != nullptr && !aborting) {
    // The flag covers the routine's own run: a bounds failure inside it takes the plain path.
    // It is down again when the routine leaves by an exception (a stop caught above it, as in a
    // test program), so that the next failure of the process reaches the routine too.
    struct Lowered {
      ~Lowered() { aborting = false; }
    } lowered;
    aborting = true;
    std::string_view place(file);
    while (place.starts_with("../")) place.remove_prefix(3); // the path as in the source tree
    char where[512], reason[256];
    std::snprintf(where, sizeof where, "%.*s:%u", static_cast<int>(place.size()), place.data(),
                  line);
    std::snprintf(reason, sizeof reason, "%s %ld outside its bounds %ld:%ld", what, index, lo, hi);
    abort_routine(where, reason); // does not return
  }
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
