// The cosmic-ray and solar-particle source.
#pragma once

namespace voran {

// Loads one cosmic-ray or solar primary on the main stack; nomore = 1 when no more primaries
// can be given.
void gcrspe(int& nomore);

} // namespace voran
