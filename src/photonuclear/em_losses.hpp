// Average energy losses of muons and charged hadrons to electron-pair production and
// bremsstrahlung below the thresholds of explicit production, and the photonuclear cross section
// and loss of muons.
#pragma once

namespace voran {

// Average pair-production loss (GeV/cm, positive) in dedxpa of particle kprj with kinetic
// energy ekin in element mmat at partial density ddens, below the pair energy ekthre.
void heapai(int kprj, int mmat, double ekin, double& dedxpa, double ekthre, double ddens,
            bool lpdedx);
// Average bremsstrahlung loss (GeV/cm, positive) in dedxbr below the photon energy ekthre;
// kprj is the particle code, or 1000 - code for the light ions.
void heabre(int kprj, int mmat, double ekin, double& dedxbr, double ekthre);

// Photonuclear interactions of muons: for kprj < 0 the macroscopic cross section (per cm) of the
// muon -kprj with kinetic energy ekin and momentum pla in material mmat, for kprj > 0 its
// photonuclear energy loss, in dedxph.
void phncvr(int kprj, int mmat, double ekin, double pla, double& dedxph);

} // namespace voran
