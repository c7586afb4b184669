#include "runtime/stop.hpp"

#include <cstdio>

#include "runtime/io.hpp"

namespace voran::rt {

void stop(std::string_view message, int status) { throw Stop{std::string(message), status}; }

int finish_stop(const Stop& s) {
  flush_all_units();
  close_all_units();
  if (!s.message.empty()) std::fprintf(stderr, "%s\n", s.message.c_str());
  std::fflush(stdout);
  std::fflush(stderr);
  return s.status;
}

} // namespace voran::rt
