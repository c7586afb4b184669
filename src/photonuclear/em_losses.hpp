// Average energy losses of muons and charged hadrons to electron-pair production and
// bremsstrahlung below the thresholds of explicit production.
#pragma once

namespace voran {

// Average pair-production loss (GeV/cm, positive) in dedxpa of particle kprj with kinetic
// energy ekin in element mmat at partial density ddens, below the pair energy ekthre.
void heapai(int kprj, int mmat, double ekin, double& dedxpa, double ekthre, double ddens,
            bool lpdedx);
// Average bremsstrahlung loss (GeV/cm, positive) in dedxbr below the photon energy ekthre;
// kprj is the particle code, or 1000 - code for the light ions.
void heabre(int kprj, int mmat, double ekin, double& dedxbr, double ekthre);

} // namespace voran
