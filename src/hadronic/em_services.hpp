// Electromagnetic cross sections of muons and photons that the per-material tables tabulate
// and whose own subsystems are not built yet.
#pragma once

namespace voran {

// kprj < 0: macroscopic photonuclear cross section dedxph (1/cm) of the muon -kprj of kinetic
// energy ekin and momentum pla in material mmat; kprj > 0: its photonuclear energy loss.
void phncvr(int kprj, int mmat, double ekin, double pla, double& dedxph);

// Cross section xsgmu (mb) of muon-pair production by a photon of engamm GeV on the nucleus of
// charge iznum and mass number ianum.
void sigpmu(double engamm, int iznum, int ianum, double& xsgmu);

} // namespace voran
