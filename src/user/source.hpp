// The user source of primaries, selected by the SOURCE card; a user may replace it.
#pragma once

namespace voran {

// Puts the primaries of one history on the main stack; nomore = 1 asks the event loop to end
// the run.
void source(int& nomore);

} // namespace voran
