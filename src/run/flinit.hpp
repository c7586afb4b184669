// The initialisation chain run at START.
#pragma once

namespace voran {

void flinit(bool lgbare);

} // namespace voran
