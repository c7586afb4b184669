// Electromagnetic interactions of muons and charged hadrons, and photonuclear events, as the
// transport loop uses them; all fill genstk.
#pragma once

namespace voran {

void hvpair(int ij, double ekin, double pla, double txx, double tyy, double tzz, double txxpol,
            double tyypol, double tzzpol, double wee, int mmat, double sigpai);
void hvbrem(int ij, double ekin, double pla, double txx, double tyy, double tzz, double txxpol,
            double tyypol, double tzzpol, double wee, int mmat, int imat);
void phnvev(int kproj, double pla, double ekin, double txx, double tyy, double tzz, double txxpol,
            double tyypol, double tzzpol, double wee, int mmat, double sigphn, double biaine);
void phncev(int kproj, double pnphnc, double enphnc, double txx, double tyy, double tzz,
            double txxpol, double tyypol, double tzzpol, double wee, int imat);
void eldsev(int jproj, double pproj, double ekproj, double txx, double tyy, double tzz,
            double txxpol, double tyypol, double tzzpol, double wee, int mmat, double biaine,
            bool lcheck, bool& lrejec);
// Electromagnetic-dissociation cross section.
void xeldis(int kproj, double pproj, int mmat, double& sgmdis);

} // namespace voran
