// Initialisation entries of the nucleus-nucleus event generators, called at START with the
// WHATs and SDUM of their cards.
#pragma once
#include <string_view>

namespace voran {

void evbmei(const double* what, std::string_view sdum); // Boltzmann master equation (BME)
void evqmdi(const double* what, std::string_view sdum); // dEVO (DEVO)
void evdini(const double* what, std::string_view sdum); // dual-parton model (KANLIX)

} // namespace voran
