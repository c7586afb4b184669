// Set-ups of the transport subsystem run at START.
#pragma once

#include "transport/biasing_setup.hpp"
#include "transport/transport_step_setup.hpp"

namespace voran {

// Transport thresholds per particle.
void thrini();

} // namespace voran
