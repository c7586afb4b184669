#include "user/user_hooks.hpp"

#include "user/user_routine.hpp"

namespace voran {

// Minimal versions of the defaults: empty hooks.
VORAN_USER_ROUTINE void usrini(const double* /*what*/, std::string_view /*sdum*/) {}
VORAN_USER_ROUTINE void usrout(const double* /*what*/, std::string_view /*sdum*/) {}
VORAN_USER_ROUTINE void usrglo(const double* /*what*/, std::string_view /*sdum*/) {}
VORAN_USER_ROUTINE void ftelos() {}

} // namespace voran
