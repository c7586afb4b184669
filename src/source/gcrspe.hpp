// The cosmic-ray and solar-particle source.
#pragma once
#include "records/csmcry.hpp"
#include "runtime/array.hpp"

namespace voran {

// State the source keeps between calls.
struct Crsour {
  double eprmin = 0, eprmax = 0; // kinetic-energy limits (GeV, per nucleon in the nucleon modes)
  double gammas = 0;             // index of the biasing power law
  double eknsam = 0;             // transition energy of the biasing spectrum, or the one energy
  double asint1 = 0, asint2 = 0; // probabilities of the power-law and logarithmic parts
  double aprsmn = 0, asnorm = 0; // eprmin^(1-gammas) and the power-law density constant
  double aleskn = 0, almxmn = 0, bsnorm = 0; // the logarithmic part
  double rademi = 0;        // radius of the emission sphere, or emission height (cm)
  bool lsingl = false;      // single-energy run
  bool leshdw = false;      // full Earth shadowing
  bool lgeofl = false;      // flat emission mode
  bool lfllio = false;      // full-ion option
  int islact = 1;           // column of the all-nucleon file
  int izmin = 1, izmax = 1; // element range
  rt::FArray<double, rt::Dim{1, csmlim::mxzion}> wzpnsk{}; // element sampling probabilities
  double wzpnst = 0;                                       // their sum
  double fpnskt = 0, avzion = 0; // summed element flux; mean Z, then the sampled charges
  double pcover = -1;            // vertical cut-off rigidity at the scoring window (GV)
  double fluxpr = 0, fluxst = 0; // particles per primary per cm2; absolute flux
  double csthmn = 0, csthmx = 0; // cosine range of the sampling window
  int ktprnt = 0;                // interval of the running-statistics printout
  int iblckh = 0, ivacuu = 0;    // attempts rejected in the black hole, accepted primaries
  double waver = 0, eavers = 0, eavert = 0, pcoave = 0; // sums of weights, energies, cut-offs
  bool lfirst = true;                                   // the set-up has not run yet
};
inline Crsour crsour;

// Loads one cosmic-ray or solar primary on the main stack; nomore = 1 when no more primaries
// can be given.
void gcrspe(int& nomore);

// The set-up of the first call: mode, spectra, biasing spectrum, flux, windows and cut-off, and
// the normalisation of the estimators.
void gcrspe_setup();

// The Stormer test: true when a particle of charge number iz and momentum p (GeV/c) arriving
// at geomagnetic latitude lambda (cos, sin) under the azimuth whose sine is sinthe, at distance
// r (cm) from the dipole, is below the cut-off rigidity pcutof (GV times |iz|).
bool lcostr(int iz, double p, double coslam, double sinlam, double sinthe, double r,
            double& pcutof);

// Rescales the estimators defined so far to the flux of the run and the atmospheric shells.
void gcr_normalise_estimators();

} // namespace voran
