// Initialisation, output and end-of-run hooks that a user may replace.
#pragma once
#include <string_view>

namespace voran {

// USRICALL card: user initialisation.
void usrini(const double* what, std::string_view sdum);
// USROCALL card: user output.
void usrout(const double* what, std::string_view sdum);
// USRGCALL card: user global settings.
void usrglo(const double* what, std::string_view sdum);
// Called at the very end of the run.
void ftelos();

} // namespace voran
