// Width of the Delta(1232) in pion-nucleon scattering.
#pragma once

namespace voran {

// Free Delta(1232) width (GeV) at the pion momentum ppicms in the pair frame (the pion ip and
// nucleon it do not change it); delfac is set to 1 and amrsdl to the Delta mass.
double fgamde(int ip, int it, double ppicms, double& delfac, double& amrsdl);

} // namespace voran
