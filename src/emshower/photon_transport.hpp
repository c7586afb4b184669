// Photon transport of the electromagnetic shower.
#pragma once

namespace voran {

// Working values of the photon being transported.
struct PhotonState {
  double ephot = 0;  // photon energy, MeV
  double thrmul = 0; // 1 in a region with a medium, 0 without
  double gle = 0;    // ln ephot
  double dpmfp = 0;  // mean free paths still to go
  double gmfpr0 = 0; // electromagnetic mean free path at nominal density (K-edge corrected)
  double gmfp = 0;   // the same in the region
  double gmfptt = 0; // total mean free path in the region, photonuclear included
  double sgphe0 = 0, sgphea = 0; // tabulated and corrected photoelectric cross section
  double sgphn0 = 0, sgphnc = 0; // photonuclear cross section of the material, of the region
  int ircur = 0;                 // current region
  int mmat = 0;                  // shower medium, 0 none
  int matvru = 0;                // its material
  int mmatld = 0;                // medium of the cross sections in hand
  int ihsint = -1;               // geometry-history pointer of the interaction point
  int nnull = 0;                 // geometry steps of zero length in a row
  bool lsgphe = false;           // sgphea from the per-element edge parametrisation
  bool lphncl = false;           // photonuclear interactions possible
};
extern PhotonState photon_state;

// A geometry step of zero or negative length (the photon crossed into region irnew of wydtrn
// without moving): a step of -1e-8 cm or less is reported on the error unit; the photon takes
// the new region and is removed when below its threshold. A photon that makes
// kMaxNullSteps such steps in a row without moving can never move (a zero mean free path, or a
// geometry that keeps it on a boundary): the run stops, naming its region and position.
inline constexpr int kMaxNullSteps = 1000;
enum class NullStep { removed, same_medium, new_medium };
NullStep photon_null_step(PhotonState& p);
// Weight window for the photon on top of wydstk in region p.ircur, n0 the stack level at its
// set-up: Russian roulette below the window, splitting above. False when the photon was killed.
bool photon_weight_window(const PhotonState& p, int n0);
// Leading-particle biasing after a pair production: one of the two leptons survives.
void photon_lpb_pair(const PhotonState& p);
// Leading-particle biasing after a Compton scattering (bit 16) or a photoelectric absorption
// (bit 64): one product of npstrt..npwyd survives.
void photon_lpb_select(const PhotonState& p, int bit, bool compton);

} // namespace voran
