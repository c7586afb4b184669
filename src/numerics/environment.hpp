// The run's surroundings (directories, host, user, processor-time limit) and the processor-time
// clock that the time budget of the run is measured with.
#pragma once
#include <string>
#include <string_view>

#include "runtime/fstring.hpp"

namespace voran {

// Collects the environment into chcmpt/comput and starts the heartbeat.  The installation
// directory is $VRUPRO, or default_install_dir() when VRUPRO is not set.
void cmsppr();

// The installation directory of a run without VRUPRO: the data directory of the build.
std::string_view default_install_dir();
// Sets the time limit of the run (seconds) and starts the run clock.
void dtimst(double tjob);
// Processor seconds since dtimst.
void dtimex(double& tpast);
// Processor seconds since the previous dtimed or dtimst.
void dtimed(double& tdiff);
// Processor seconds left of the budget.
void dtimel(double& tleft);
// Processor seconds left of the budget at the clock reading of the last dtimed: the history
// loop takes both from one reading, since each reading is a system call.
void dtimel_at_dtimed(double& tleft);
// Processor seconds left, divided by the relative processor speed.
void dtimal(double& tlaft);
// The description of the computer.
void which(int& isit, rt::FixedString<50>& cmpmdl);

// The run's date and time as two 8-character texts ("dd/mm/yy", "hh:mm:ss").
void run_date_time(rt::FixedString<8>& date, rt::FixedString<8>& time);

// User processor time of the process in seconds, single precision as the system reports it.
// Tests may replace the clock.
using CpuClock = float (*)();
float cpu_now();
void set_cpu_clock(CpuClock clock); // nullptr restores the process clock

// The environment is read through this hook so that tests can supply their own.
using EnvReader = const char* (*)(const char* name);
void set_env_reader(EnvReader reader); // nullptr restores getenv
// Clears what cmsppr filled so that it can be run again (tests only).
void reset_environment_for_test();

} // namespace voran
