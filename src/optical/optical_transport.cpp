// Optical-photon transport and production as the transport loops use them.
#include "optical/optical_transport.hpp"

#include "records/opphst.hpp"

namespace voran {

// Minimal version: the photons waiting on the optical-photon stack are dropped; replaced by the
// optical-photon transport.
void kasoph(bool /*lsvall*/) { opphst.lstopp = 0; }

// Minimal version: no Cherenkov or scintillation photons, no energy taken by them; replaced by
// the optical-photon production.
void propph(int /*mreg*/, int /*newreg*/, double /*dnnear*/, bool /*lemagn*/, double& dedxck,
            double& dedxsc, double& avddsc, int /*istppn*/, double /*xpos*/, double /*ypos*/,
            double /*zpos*/) {
  dedxck = 0.0;
  dedxsc = 0.0;
  avddsc = 0.0;
}

} // namespace voran
