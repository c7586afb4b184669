// Beta spectra of radioactive decays and their Coulomb and shape corrections.
#pragma once

namespace voran {

// Fermi function at total energy encrme and momentum pmcrme (electron masses); izdgh the daughter
// charge, negated for electron emission.
double frfunc(double encrme, double pmcrme, int izdgh, int iadgh, bool lrltvs);
// Shape correction of the 8Li and 8B beta decays (1 otherwise); energies in GeV.
double rccrbt(double ekine, double pmome, double endpnt, int izdgh, int iadgh);
// Kinetic energy and momentum (GeV) from the allowed shape, endpoint endpnt (GeV).
void smbnai(double& ekine, double& pmome, double endpnt);
// The same from the spectrum with Fermi function (relativistic with lrltvs), screening (lscrcr)
// and the A = 8 shape correction (lrclcr) above ekmin; lcheck scans the weight bound.
void smbtpm(double& ekine, double& pmome, double endpnt, double ekmin, int izdgh, int iadgh,
            bool lrltvs, bool lscrcr, bool lrclcr, bool lcheck);

} // namespace voran
