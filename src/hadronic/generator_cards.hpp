// Parameter cards of the hadron-nucleon event generators (KORVET, DPM-PARA) and their defaults
// at START.
#pragma once
#include <string_view>

#include "records/chncmm.hpp"
#include "records/inpdat.hpp"

namespace voran {

void hdrinp(const double* what, std::string_view sdum);
void chninp(const double* what, std::string_view sdum);
void heegdf();
// Initialisation entries of the two cards, once per run.
void hdrini();
void chnini();

} // namespace voran
