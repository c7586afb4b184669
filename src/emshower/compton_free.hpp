// Compton scattering of shower photons on free electrons at rest (Klein-Nishina), with the
// binding of the atomic electrons taken into account, when asked, only through the incoherent
// scattering function S(q) of the struck atom.
#pragma once

namespace voran {

// One Compton scattering of the top photon of wydstk (declared with the other photon
// interactions in shower_services.hpp): comptn(lsqzif, lrejec, mmat).

// Incoherent scattering function per electron S(q)/Z of element iz at the squared momentum
// transfer qqsq (MeV^2), from the fitted coefficients of atffac.
double fsqzhf(double qqsq, int iz);

// Klein-Nishina sampling at photon energy k (electron masses): the ratio x >= 1 of the photon
// energies before and after the scattering and the cosine of the scattering angle. Kahn's
// rejection method with reuse of the random numbers up to k = 1 + sqrt(3), Koblinger's direct
// method above. A rejection loop that does not end stops the run naming the caller.
void klein_nishina(double k, double& x, double& ct, const char* caller);

} // namespace voran
