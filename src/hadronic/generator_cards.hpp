// Parameter cards of the hadron-nucleon event generators (KORVET, DPM-PARA), reserved for
// developers: each accepts only the build's developer code word and (re)applies the defaults;
// their initialisation entries resolve the dependent defaults once the models are set up.
#pragma once
#include <string_view>

#include "records/chncmm.hpp"
#include "records/difsct.hpp"
#include "records/inpdat.hpp"

namespace voran {

// Pomeron parameters from which the diffraction slopes are taken.
struct Pmrncm {
  double b0popp = 0, aprpom = 0, epspom = 0; // slope constant and slope (GeV^-2), intercept - 1
  bool lmclsn = false;
};
inline Pmrncm pmrncm;

// KORVET card (what: six values, not read) and its initialisation entry.
void hdrinp(const double* what, std::string_view sdum);
void hdrini();
// DPM-PARA card (what not read) and its initialisation entry.
void chninp(const double* what, std::string_view sdum);
void chnini();
// Applies the defaults of both cards unless the cards were given.
void heegdf();

} // namespace voran
