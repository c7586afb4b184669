#include "user/mgdraw.hpp"

#include "user/user_routine.hpp"

namespace voran {

// Minimal version: the dump file of the source particles is not written yet.
VORAN_USER_ROUTINE void sodraw() {}

} // namespace voran
