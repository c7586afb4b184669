// Process entry: run-time options and floating-point traps, then the run driver.
#include <cstdio>
#include <exception>

#include "numerics/flabrt.hpp"
#include "numerics/heartbeat.hpp"
#include "run/voranm.hpp"
#include "runtime/check.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

int main() {
  using namespace voran;
  // A fatal signal prints a backtrace; traps on invalid operation, division by zero and
  // overflow, not on underflow or inexact results.
  install_fatal_signal_handlers();
  enable_fp_traps();
  // An index outside its table stops the run through the abort routine: the stop is written on
  // the listing, the error unit and the standard output, with the stop report.
  rt::set_bounds_abort(&flabrt);
  try {
    voranm(0);
  } catch (const rt::Stop& s) { return rt::finish_stop(s); } catch (const std::exception& e) {
    return rt::finish_stop(rt::Stop{std::string("Fatal error: ") + e.what(), rt::kExitError});
  }
  return rt::finish_stop(rt::Stop{"", rt::kExitOk});
}
