#include "user/event_hooks.hpp"

#include "user/user_routine.hpp"

namespace voran {

VORAN_USER_ROUTINE void usrein() {}

VORAN_USER_ROUTINE void usreou() {}

} // namespace voran
