// The START notice of photonuclear interactions that no PHOTONUC card switched on, for the
// materials whose thresholds the photons of the run pass.
#pragma once

namespace voran {

// The lowest photonuclear threshold of a material: the least photon energy (MeV) at which one of
// its nuclides has a photonuclear cross section (the lowest of its emission channels: n, p, d,
// t, 3-He, alpha), that nuclide and the reaction; a = 0 when none.
struct Threshold {
  double mev = 1e30;
  int a = 0, z = 0;
  const char* reaction = "";
};

// Over the elements of material m (a compound: its components), each with its natural isotopes
// (a single-isotope material: that isotope).
Threshold material_photonuclear_threshold(int m);

// The highest photon energy (GeV) a run of a plain photon, electron or positron beam can make:
// the beam's kinetic energy with its spread, plus the annihilation of a positron; 0 for other
// beams and sources.
double photon_reach();

// Writes, on standard output and in the listing, the materials of the regions without PHOTONUC
// whose lowest threshold lies below the photon reach, when showers are transported, and the
// PHOTONUC cards that switch them all on.
void photonuclear_notice();

} // namespace voran
