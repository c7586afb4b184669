// Elastic Coulomb scattering of electrons and positrons on the atoms of a shower medium: the
// nuclear form-factor correction and single scattering. Energies are total energies in MeV,
// cross sections per cm at the medium's reference density.
#pragma once

namespace voran {

// Ratio of the elastic cross section with nuclear size and recoil to that of point nuclei, on
// an atom drawn from medium mediu, for total energy e, velocity squared beta2 and
// anu = sin(theta/2).
double formfe(int mediu, double e, double beta2, double anu);

// Majorant macroscopic single-scattering cross section of charge icproj (-1, +1) in medium
// `medium`; lextra asks for the safety margin used to sample the distance to a collision.
void smlwyd(int icproj, int medium, double eusplc, double beta2, double& sigmlr, bool lextra);
// One candidate collision sampled with the majorant sigmlr: accepted (loksct, direction turned,
// cossct its cosine) or fictitious (cossct = 1, direction kept).
void emsnsc(int icproj, int medium, double eusplc, double beta2, double sigmlr, double& uu,
            double& vv, double& ww, double& cossct, bool& loksct);
// Distance dtosnc (cm) to the next real collision; with loksct true on entry the direction is
// turned by its deflection.
void emsnbk(int icproj, int medium, double eusplc, double beta2, double& dtosnc, double& uu,
            double& vv, double& ww, bool loksct);

} // namespace voran
