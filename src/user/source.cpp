#include "user/source.hpp"

#include "user/user_routine.hpp"

namespace voran {

// Minimal version: without a user source linked there are no primaries, and the run ends.
VORAN_USER_ROUTINE void source(int& nomore) { nomore = 1; }

} // namespace voran
