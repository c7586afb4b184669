// Process services set up before the first card: floating-point traps, the core-file size
// limit and the heartbeat file ".timer.out".
#pragma once

namespace voran {

// Raises the core-file size limit, creates the heartbeat file and starts its alarm.
void fpenab();
// Raises the soft core-file size limit to the hard one.
void setcore();
// The alarm handler: rewrites the heartbeat file with the current time.
void timer(int id);

// Floating-point traps on invalid operation, division by zero and overflow (not underflow or
// inexact results), and handlers that end the process with a message and a backtrace on a trap
// or another fatal signal.
void enable_fp_traps();
void disable_fp_traps();
void install_fatal_signal_handlers();

// Tests may shorten the heartbeat period (seconds) and stop it.
void set_heartbeat_period(unsigned seconds);
void stop_heartbeat();

} // namespace voran
