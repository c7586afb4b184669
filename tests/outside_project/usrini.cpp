// The user's initialisation hook: reports the USRICALL card's first WHAT and name on the
// standard output, and marks the hook as called as the library's default does.
#include <cstdio>
#include <string_view>

#include "records/global.hpp"
#include "user/user_hooks.hpp"

namespace voran {

void usrini(const double* what, std::string_view sdum) {
  while (!sdum.empty() && sdum.back() == ' ') sdum.remove_suffix(1);
  std::printf(" OUTSIDE usrini %.1f %.*s\n", what[0], static_cast<int>(sdum.size()), sdum.data());
  std::fflush(stdout);
  global.lusrin = true;
}

} // namespace voran
