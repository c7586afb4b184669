// Hooks called by the event loop around every history; a user may replace them.
#pragma once

namespace voran {

// At the start of each history, after its first primaries are on the stack.
void usrein();
// At the end of each history.
void usreou();

} // namespace voran
