#include "input/standin_cards.hpp"

#include "numerics/flabrt.hpp"

namespace voran {

void hold_card(std::string_view keyword, const double* what, std::string_view sdum) {
  if (hldcrd.nhold >= Hldcrd::mxhold) flabrt("HOLDCARD", "TABLE OF HELD CARDS (HLDCRD) FULL");
  const int n = ++hldcrd.nhold;
  hldcrd.keyhld(n) = keyword;
  for (int k = 1; k <= 6; ++k) hldcrd.whthld(k, n) = what[k - 1];
  hldcrd.sdmhld(n) = sdum;
}

// Minimal version: the OPT-PROP card is accepted and held.
void rdoppr(const double* what, std::string_view sdum) { hold_card("OPT-PROP", what, sdum); }

// Minimal version: the OPT-PROD card is accepted and held.
void rdcrtr(const double* what, std::string_view sdum) { hold_card("OPT-PROD", what, sdum); }

// Minimal version: the MUPHOTON card is accepted and held.
void muphcd(const double* what, std::string_view sdum) { hold_card("MUPHOTON", what, sdum); }

// Minimal version: the DCYTIMES card is accepted and held.
void dctcrd(const double* what, std::string_view sdum) { hold_card("DCYTIMES", what, sdum); }

// Minimal version: the DCYSCORE card is accepted and held.
void dsccrd(const double* what, std::string_view sdum) { hold_card("DCYSCORE", what, sdum); }

// Minimal version: the PAIRBREM card is accepted and held.
void pbrcrd(const double* what, std::string_view sdum) { hold_card("PAIRBREM", what, sdum); }

// Minimal version: the LAM-BIAS card is accepted and held.
void lmbsin(const double* what, std::string_view sdum) { hold_card("LAM-BIAS", what, sdum); }

// Minimal version: the PHOTONUC card is accepted and held.
void phncrd(const double* what, std::string_view sdum) { hold_card("PHOTONUC", what, sdum); }

// Minimal version: the RADDECAY card is accepted and held.
void rdycrd(const double* what, std::string_view sdum) { hold_card("RADDECAY", what, sdum); }

// Minimal version: the IRRPROFI card is accepted and held.
void irpcrd(const double* what, std::string_view sdum) { hold_card("IRRPROFI", what, sdum); }

} // namespace voran
