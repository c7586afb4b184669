// Run control of the QMD generator: the per-event stages, the failure exit, its random numbers
// and CPU stamps, the parameter-file reader and the end-of-run report.
#pragma once
#include <string_view>

namespace voran {

// Reports a failed step: sets ierror; with ida(43) = 1 stops the run, otherwise asks the
// driver for a new attempt through lresamp.
void errex(std::string_view text);

// The failure exit for errors after which the event is generated again whatever ida(43) says:
// reports like errex with the run's stop switch held off for the call.
void errex_resample(std::string_view text);

// One uniform number of the run's generator rounded to single precision (may give 1.0).
float ranf(float x = 0);

// CPU seconds used so far into t; returns 0.
int systim(float& t, float& dum);

// Remaining-time figure (never limits the run).
int jrtime(int idummy = 0);

// Defaults of the input records and the optional parameter file "devo.file".
void getinp();

// The three per-event stages.
void start();
void event();
void endev();

// End-of-run report.
void orqmd();

// The four-line version report of a module, once per module.
void qmd_version_report(std::string_view module, std::string_view version);

} // namespace voran
