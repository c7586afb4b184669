// Root functions of the density set-up setrho (declared with it in density_setup.hpp): the
// surface width of a trial symmetrised-Fermi shape against the target width strhcm.blcrho.
#pragma once

namespace voran {

// Fixed-radius way: set jrhodn of kind jnrhvp at shape parameter g = c/a with its equivalent
// sharp radius kept; returns its squared surface width minus blcrho^2.
double fincoa(double& g);
// Droplet way: the unfolded set jrhodn at g, folded with the kernel of rms radius rmsaux into set
// jrhofl (nucleons kept); returns the squared surface width of the folded set minus blcrho^2.
double fincac(double& g);

} // namespace voran
