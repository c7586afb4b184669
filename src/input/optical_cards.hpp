// Readers of the optical-photon cards: OPT-PROD (production of optical photons by Cherenkov
// radiation, transition radiation and scintillation per material) and OPT-PROP (optical
// properties of the materials, their window of validity, the detection sensitivity and the
// special boundaries between regions).
//
// what is the card's WHAT(1..6), sdum the first eight characters of its SDUM. Material and region
// names have already been turned into indices. The material range is WHAT(4..6): first (3 when
// below 1), last (first when it rounds to 0), step (1 when it rounds to 0, downwards when
// negative); the defaults are written back into `what` when it is writable, the const forms
// used by the card dispatch work on a copy. A material range that leaves 1..710 stops the run
// with a message naming the card before anything is stored.
#pragma once
#include <string_view>

namespace voran {

// OPT-PROD: SDUM "CERENKOV", "CEREN-WV", "CEREN-OM" (Cherenkov window as energies, wavelengths
// or angular frequencies), "TR-RADIA" (transition radiation), "SCINTILL", "SCINT-WV",
// "SCINT-OM" (one more scintillation line), "CERE-OFF", "TRD-OFF", "SCIN-OFF".
void rdcrtr(double* what, std::string_view sdum);
void rdcrtr(const double* what, std::string_view sdum);

// OPT-PROP: SDUM "WV-SENSI", "OM-SENSI", "SENSITIV" (detection sensitivity), "SPEC-BDX"
// (special boundaries), "RESET", "WV-LIMIT", "OM-LIMIT", a word with "&" (continuation of the
// coefficients), "METAL" or any other word (first card of a material's coefficients).
void rdoppr(double* what, std::string_view sdum);
void rdoppr(const double* what, std::string_view sdum);

} // namespace voran
