// Multiple-scattering set-up run at START.
#pragma once

namespace voran {

// Multiple-scattering set-up for every material in use.
void mulini();

} // namespace voran
