// Initialisation of the nucleus-nucleus interface at START.
#pragma once
#include <string_view>

namespace voran {

void evxini(const double* whatev, std::string_view sdumev);

} // namespace voran
