// Start-up defaults of the electromagnetic-shower records.
#pragma once

namespace voran {

// Gives the electromagnetic-shower records their start-up values; the last step of zeroin.
void zerwyd();

} // namespace voran
