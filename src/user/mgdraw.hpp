// The event-dump hooks of the USERDUMP card; a user may replace them.
#pragma once

namespace voran {

// After the primaries of a history are on the stack, when source particles are dumped.
void sodraw();

} // namespace voran
