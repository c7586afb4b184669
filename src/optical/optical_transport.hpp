// Optical-photon transport and production as the transport loops use them.
#pragma once

namespace voran {

// Transports all photons of the optical-photon stack.
void kasoph(bool lsvall);
// Produces Cherenkov and scintillation photons for an energy deposit of the current step;
// returns the energies taken by them.
void propph(int mreg, int newreg, double dnnear, bool lemagn, double& dedxck, double& dedxsc,
            double& avddsc, int istppn, double xpos, double ypos, double zpos);

} // namespace voran
