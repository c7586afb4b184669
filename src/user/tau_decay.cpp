#include "user/tau_decay.hpp"

#include "records/pydat1.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "user/user_routine.hpp"

namespace voran {

VORAN_USER_ROUTINE void pytaud(int /*itau*/, int /*iorig*/, int /*kforig*/, int& ndecay) {
  ndecay = 0;
  const int lu = pydat1.mstu(11);
  rt::write(lu, "(1X,'Error: you did not link your PYTAUD routine ','correctly.')");
  rt::write(lu, "(1X,'Dummy routine in VURUVO file called instead.')");
  rt::write(lu, "(1X,'Execution stopped!')");
  rt::stop({}, rt::kExitError);
}

} // namespace voran
