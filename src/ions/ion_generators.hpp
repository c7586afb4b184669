// Initialisation entries of the nucleus-nucleus event generators, called at START with the
// WHATs and SDUM of their cards.
#pragma once
#include <string_view>

namespace voran {

void evbmei(const double* what, std::string_view sdum); // Boltzmann master equation (BME)
void evqmdi(const double* what, std::string_view sdum); // dEVO (DEVO)
void evdini(const double* what, std::string_view sdum); // dual-parton model (KANLIX)
// One-time set-up of the dual-parton-model generator: output unit and verbosity, own cards
// (lesdpm 1), fusion switch and largest momentum pinp (GeV/c); returns the generator version
// and the capacity of its event record.
void dpmini(int lesdpm, int loudpm, int ifdpm, double pinp, int& idpmvr, int& idpmhk, int idpmfs);

} // namespace voran
