#include "user/user_hooks.hpp"

#include "user/user_routine.hpp"

namespace voran {

// Minimal versions of the defaults: empty hooks.
VORAN_USER_ROUTINE void usrini(const double* /*what*/, std::string_view /*sdum*/) {}
VORAN_USER_ROUTINE void usrout(const double* /*what*/, std::string_view /*sdum*/) {}
VORAN_USER_ROUTINE void usrglo(const double* /*what*/, std::string_view /*sdum*/) {}
VORAN_USER_ROUTINE void ftelos() {}
VORAN_USER_ROUTINE void usrhsc(int /*mreg*/, const rt::FixedString<8>& /*regnam*/, int& /*mmat*/,
                               rt::FixedString<8>& /*mmanam*/, double& /*sfrhio*/,
                               double& /*sfrhot*/) {}
VORAN_USER_ROUTINE int iltcwr(int /*mreg*/) { return 0; }
VORAN_USER_ROUTINE double rgvlwr(int /*ireg*/) { return 1.0; }

} // namespace voran
