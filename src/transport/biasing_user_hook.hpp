// User hook on the region-wise biasing settings and electromagnetic cut-offs at START.  The
// library holds the default version (a weak symbol); a user replaces it by linking a function of
// the same name and arguments.
#pragma once

namespace voran {

// Called once per region and offered family by the biasing printout, and once per region by
// the shower set-up.  Every argument is by reference: what the hook leaves in an argument tied
// to a stored value becomes the stored value.  Importances are importance x 10000.
//   ir       region                      rrhadr  Russian-roulette factor of its secondaries
//   imphad   hadron and muon importance  implow  low-energy-neutron importance
//   impwyd   electromagnetic importance  igcuto  cut-off group of low-energy neutrons
//   ignona   non-analogue absorption group limit, pnonan its survival factor
//   igdwsc   biased-downscattering group, fdowsc its factor
//   jwshpp   weight-window group-profile index; wwlow, wwhig the window limits and wwmul the
//            divisor of the kinetic energy before it is compared with the window thresholds
//   exptr    exponential-transform parameter of the region
//   elecut, gamcut  electron and photon transport cut-offs
//   lpwyd    leading-particle-biasing switch; elpwyd, plpwyd its electron and photon thresholds
void ubsset(const int& ir, double& rrhadr, int& imphad, int& implow, int& impwyd, int& igcuto,
            int& ignona, double& pnonan, int& igdwsc, double& fdowsc, int& jwshpp, double& wwlow,
            double& wwhig, double& wwmul, double& exptr, double& elecut, double& gamcut, int& lpwyd,
            double& elpwyd, double& plpwyd);

} // namespace voran
