// Reader of the cosmic-ray source card (GCR-SPE).
#pragma once
#include <string_view>

namespace voran {

void gcrcrd(const double* what, std::string_view sdum);

} // namespace voran
