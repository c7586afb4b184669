#include "photonuclear/photon_muon_pairs.hpp"

#include "runtime/stop.hpp"

namespace voran {

// Minimal version: no muon pairs are produced by photons until the photonuclear subsystem
// provides the cross section, so pmupev is never reached.
void sigpmu(double /*engamm*/, int /*iznum*/, int /*ianum*/, double& xsgmu) { xsgmu = 0; }

// Minimal version: the muon-pair event needs the photonuclear subsystem, not built yet; the run
// stops naming it.
void pmupev(double /*engamm*/, double /*txx*/, double /*tyy*/, double /*tzz*/, double /*txxpol*/,
            double /*tyypol*/, double /*tzzpol*/, double /*xx*/, double /*yy*/, double /*zz*/,
            int /*mreg*/, int /*mmlatt*/, double& /*wee*/, double /*dunear*/, double /*agehlp*/,
            int /*llo*/, int /*llouhl*/, const double* /*spauhl*/, const int* /*ispuhl*/,
            int /*ihsptr*/, double /*sgphnc*/, bool& lpsurv) {
  lpsurv = true;
  rt::stop_error(" Muon-pair production by photons needs the photonuclear interactions, not "
                 "available yet");
}

} // namespace voran
