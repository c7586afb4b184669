// Electromagnetic dissociation: one nucleus absorbs a photon of the Coulomb field of the other
// (equivalent photons), in ion collisions and for charged hadrons on nuclei.
#pragma once

namespace voran {

// Microscopic cross section per atom (mb) of projectile kproj (momentum pproj) in material mmat,
// averaged over its nuclei; sgmdis the macroscopic one (1/cm). Fills cmelds (the partner
// nuclei, their windows and the per-pair tables); a repeated call for the same projectile,
// mass, momentum (1e-8 relative), material and switches returns the stored result.
double xeldis(int kproj, double pproj, int mmat, double& sgmdis);
// Photon energy of a dissociation event in bin ie of pair jdiss of the cmelds tables, within
// omemin..omemax: the bin's photoabsorption curve times ln(omemax/w)/w. closing marks the flat
// bin above the absorber's table. rndcho receives the acceptance deviate rescaled to [0, 1).
double eldsev_photon_energy(int ie, int jdiss, double omemin, double omemax, bool closing,
                            double& rndcho);
// One dissociation event from the tables of the last xeldis call for the same projectile,
// momentum and material (lcheck: evaluate them first and reject in proportion). Products in
// genstk, fheavy, resnuc; lrejec true when no event was produced. A negative biaine becomes
// positive.
void eldsev(int jproj, double pproj, double ekproj, double ttx, double tty, double ttz,
            double txxpol, double tyypol, double tzzpol, double wee, int mmat, double& biaine,
            bool lcheck, bool& lrejec);

} // namespace voran
