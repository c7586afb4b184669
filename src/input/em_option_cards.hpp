// Readers of the cards of the electromagnetic and photonuclear interactions of muons, charged
// hadrons and photons: PAIRBREM (explicit pair production and bremsstrahlung, their thresholds
// and the bremsstrahlung form-factor model), MUPHOTON (muon photonuclear interactions and the
// factors of their model) and PHOTONUC (photonuclear interactions of photons and muon-pair
// production by photons).
//
// what is the card's WHAT(1..6), sdum the first eight characters of its SDUM. Material names in
// WHAT(4), WHAT(5) have already been turned into indices. The defaults a reader applies to the
// material range (and the values it clamps) are written back into `what` when it is writable;
// the const forms, used by the card dispatch, work on a copy. A material range that leaves the
// tables 1..710 stops the run with a message naming the card before anything is stored.
#pragma once
#include <string_view>

namespace voran {

// PAIRBREM: WHAT(1) -3..3 switches pair production (1), bremsstrahlung (2) or both (3) on, off
// when negative; WHAT(2) pair threshold, WHAT(3) photon threshold; WHAT(4..6) materials (the
// blackhole and vacuum are skipped); SDUM the form-factor model and Coulomb correction.
void pbrcrd(double* what, std::string_view sdum);
void pbrcrd(const double* what, std::string_view sdum);

// MUPHOTON: SDUM "SIGIFACT" the four cross-section factors, "CONTFACT" the four contribution
// factors (each clamped to 0..1); anything else WHAT(1) the option per material, WHAT(2) the
// longitudinal weight, WHAT(3) the weight of the first vector-meson component, WHAT(4..6) the
// materials (a negative step runs downwards).
void muphcd(double* what, std::string_view sdum);
void muphcd(const double* what, std::string_view sdum);

// PHOTONUC: SDUM "MUMUPAIR"/"MUMUPRIM" muon-pair production by photons (WHAT(1) switch, WHAT(2)
// biasing factor); anything else the photonuclear flags per material (WHAT(1), with the
// shorthands 1..5) and the older giant-dipole-resonance data when SDUM contains "OLD-GDR".
// WHAT(4..6) are the materials; a negative step runs downwards.
void phncrd(double* what, std::string_view sdum);
void phncrd(const double* what, std::string_view sdum);

} // namespace voran
