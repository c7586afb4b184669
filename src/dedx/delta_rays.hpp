// Delta rays (knock-on electrons) of charged particles: the macroscopic cross section of their
// production above a kinetic-energy threshold, its maximum over the particle's energy, and
// the sampling of one delta ray with the deflected primary. GeV, GeV/c, cm^-1 at the
// material's nominal density.
#pragma once

namespace voran {

// Cross section of particle ij of kinetic energy eke and momentum pla in material imat (its
// alternate material's data when it has one), above the material's threshold (t0dpdx for
// heavy charged particles, tedpdx for electrons, Moller, and positrons, Bhabha), up to the
// kinematic maximum transfer. An empty window gives 0 for electrons and positrons and 1e-30
// for the other particles.
double deltas(int ij, double eke, double pla, int imat);
// The same above the threshold tidlta, in material imat itself.
double deltsg(int ij, double eke, double pla, int imat, double tidlta);
// The same between tidlta and the smaller of tfdlta and the maximum transfer.
double dlts01(int ij, double eke, double pla, int imat, double tidlta, double tfdlta);

// For particle ij in material mmat and the threshold tdelta (t0dpdx(mmat) when 5e-16 or less;
// written back): the kinetic energy eksdmx where the cross section is largest, that largest
// value times 1.05 in sgdlmx, and the kinetic energy ekdlth below which no delta ray above
// tdelta can be made. Without delta-ray production: 0, 1e30, 1e30. Electrons and positrons
// stop the run.
void mxsgdl(int ij, double& tdelta, int mmat, double& eksdmx, double& sgdlmx, double& ekdlth);

// Produces one delta ray of particle ij (kinetic energy eke, momentum pla, direction txx, tyy,
// tzz, polarisation txxpol, tyypol, tzzpol, weight wee) in material imat: genstk entry 1 is the
// primary after the collision (its arguments updated in place), entry 2 the electron, and
// resnuc.ichbln = 1. When the collision is refused lrejec is set, entry 1 is the unchanged
// primary and ichbln = 0.
void deltar(int ij, double& eke, double& pla, double& txx, double& tyy, double& tzz, double& txxpol,
            double& tyypol, double& tzzpol, double wee, int imat, bool& lrejec);
// The same above the threshold tidlta.
void deltrt(int ij, double& eke, double& pla, double& txx, double& tyy, double& tzz, double& txxpol,
            double& tyypol, double& tzzpol, double wee, int imat, double tidlta, bool& lrejec);
// The same between tidlta and the smaller of tfdlta and the maximum transfer.
void delr01(int ij, double& eke, double& pla, double& txx, double& tyy, double& tzz, double& txxpol,
            double& tyypol, double& tzzpol, double wee, int imat, double tidlta, double tfdlta,
            bool& lrejec);

} // namespace voran
