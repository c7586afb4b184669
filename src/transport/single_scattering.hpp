// Single Coulomb scattering of charged hadrons and muons: the macroscopic cross section, the
// collision at the end of a sampled distance, the distance to the next real collision near a
// boundary, and the nuclear form-factor weight.
#pragma once

namespace voran {

// Single-scattering cross section (per cm at density factor 1) of particle ipartj with charge
// number zeffct in material medium at total energy eusplc and beta2; lextra asks for the upper
// bound used for sampling. Sets efblcc, fanouc and lmltmp of multmp.
void smlhad(int ipartj, double zeffct, int medium, double eusplc, double beta2, double& sigmlr,
            bool lextra);
// At the end of a distance sampled with the upper bound sigmlr: decides whether the collision is
// real and, if so, turns the direction (uu, vv, ww); cossct the cosine of the angle (1 when none).
void hmsnsc(int ipartj, double zeffct, int medium, double eusplc, double beta2, double sigmlr,
            double& uu, double& vv, double& ww, double& cossct, bool& loksct);
// Near a boundary: the distance dtosnc (cm at density factor 1) to the next real single
// scattering; with loksct the scattering is applied to (uu, vv, ww) too.
void hmsnbk(int ipartj, double zeffct, int medium, double eusplc, double beta2, double& dtosnc,
            double& uu, double& vv, double& ww, bool loksct);
// Nuclear form-factor weight of a scattering with sin(theta/2) = anu at total energy e.
double formfh(int ipartj, int mediu, double e, double beta2, double anu);

} // namespace voran
