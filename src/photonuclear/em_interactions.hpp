// Electromagnetic interactions of muons and charged hadrons, and photonuclear events, as the
// transport loop uses them; all fill genstk.
#pragma once

namespace voran {

void hvpair(int ij, double ekin, double pla, double txx, double tyy, double tzz, double txxpol,
            double tyypol, double tzzpol, double wee, int mmat, double sigpai);
void hvbrem(int ij, double ekin, double pla, double txx, double tyy, double tzz, double txxpol,
            double tyypol, double tzzpol, double wee, int mmat, int imat);

} // namespace voran
