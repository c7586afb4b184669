// Average energy losses of muons and charged hadrons to electron-pair production and
// bremsstrahlung below the thresholds of explicit production, and the photonuclear cross section
// and loss of muons.
#pragma once

namespace voran {

// Direct pair production of particle kprj (above 1000: the light ion -(kprj mod 1000)) with
// kinetic energy ekin in element mmat at partial density ddens: with lpdedx the average loss
// (GeV/cm) to pairs of kinetic energy below ekthre, otherwise the macroscopic cross section
// (1/cm) of the pairs above it.
void heapai(int kprj, int mmat, double ekin, double& dedxpa, double ekthre, double ddens,
            bool lpdedx);
// Bremsstrahlung: for kprj > 0 the average loss (GeV/cm) to photons below the energy ekthre,
// for kprj <= 0 the macroscopic cross section (1/cm) of the photons above it. The particle is
// |kprj|, a light ion k being passed as 1000 - k and k - 1000. The first call lists the
// form-factor and Coulomb-correction options; each material is prepared at its first call.
void heabre(int kprj, int mmat, double ekin, double& dedxbr, double ekthre);

// Photonuclear interactions of muons: for kprj < 0 the macroscopic cross section (per cm) of the
// muon -kprj with kinetic energy ekin and momentum pla in material mmat, for kprj > 0 its
// photonuclear energy loss, in dedxph.
void phncvr(int kprj, int mmat, double ekin, double pla, double& dedxph);

} // namespace voran
