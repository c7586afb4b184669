// Failure exit of the QMD generator.
#include "numerics/flabrt.hpp"
#include "oldstring/oldstring.hpp"

namespace voran {

// Minimal version: the QMD run control's errex (messages, resampling of the event) replaces
// this stop of the run.
void errex(std::string_view text) { flabrt("errex", text); }

} // namespace voran
