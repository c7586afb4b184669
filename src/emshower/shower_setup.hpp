// Set-ups of the electromagnetic shower run at START.
#pragma once

namespace voran {

// Materials of the electromagnetic shower.
void wydmnb();
// Electromagnetic-shower initialisation (only when showers are on).
void wydini();

} // namespace voran
