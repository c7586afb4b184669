#include "user/user_hooks.hpp"

#include "records/global.hpp"
#include "user/user_routine.hpp"

namespace voran {

// The card hooks record that they were called, so that the run knows a user initialisation or
// global setting took place.
VORAN_USER_ROUTINE void usrini(const double* /*what*/, std::string_view /*sdum*/) {
  global.lusrin = true;
}
VORAN_USER_ROUTINE void usrout(const double* /*what*/, std::string_view /*sdum*/) {}
VORAN_USER_ROUTINE void usrglo(const double* /*what*/, std::string_view /*sdum*/) {
  global.lusrgl = true;
}
VORAN_USER_ROUTINE void ftelos() {}
VORAN_USER_ROUTINE void usrhsc(int /*mreg*/, const rt::FixedString<8>& /*regnam*/, int& /*mmat*/,
                               rt::FixedString<8>& /*mmanam*/, double& /*sfrhio*/,
                               double& /*sfrhot*/) {}
VORAN_USER_ROUTINE int iltcwr(int /*mreg*/) { return 0; }
VORAN_USER_ROUTINE double rgvlwr(int /*ireg*/) { return 1.0; }

} // namespace voran
