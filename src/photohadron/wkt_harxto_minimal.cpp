// Hard cross sections integrated above the transverse-momentum cut-offs.
#include "photohadron/cross_sections.hpp"

namespace voran {

// Minimal version: the hard-scattering integration is not built yet; every cross section and
// dsigma/dpT comes back zero (both arrays cleared, as below the kinematic limit) until the
// hard-scattering integration replaces it.
void wkt_harxto(double ecmh, double ptcutr, double ptcutd,
                rt::FArray<std::complex<double>, rt::Dim{0, 16}>& dsigmc,
                rt::FArray<double, rt::Dim{0, 16}>& dsdptc) {
  (void)ecmh, (void)ptcutr, (void)ptcutd;
  dsigmc.fill(0.0);
  dsdptc.fill(0.0);
}

} // namespace voran
