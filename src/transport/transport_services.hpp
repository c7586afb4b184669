// Services of the hadron, muon and heavy-ion transport used by the transport loop: heavy-ion
// transport, biasing of secondaries and at boundaries, step-length control, field steps, the
// inelastic-event entry, crystal channelling and single Coulomb scattering.
#pragma once

namespace voran {

// Transports the heavy fragment of fheavy entry 1 from (xevent, yevent, zevent) in mreg0;
// leaves its products in genstk.
void kashea(int mreg0, int lloevt, double ageevt, double dunear, double xevent, double yevent,
            double zevent, bool lihcll);
// Russian roulette (redctn < 1) or splitting (redctn > 1) of the npsecn products in genstk;
// npsecn returns the new number.
void rrinis(double redctn, int& npsecn);
void spinis(double redctn, int& npsecn);
// True path length of the next charged step within tstep, and the step limits.
double stepop(int ij, double zeffct, int mmat, int jprsec, double pla, double ekin, double dpdx0,
              double tstep, double sfrhot, double& tmxs, double& tmxsef, double& tmxssn,
              double& sigmlr, double& rhalf, bool& lrhalf);
// Moves a charged particle by step in the field of region nreg when no boundary can be
// reached; the direction turns.
void mageas(double& x, double& y, double& z, double& tx, double& ty, double& tz, double& step,
            int nreg, double p0, double dpdx, double zchrge);
// One field step with boundary search; may shorten step; newreg the region entered, idisc > 0
// when the particle is lost; nfrom the caller (3, 6, 21, 22, 61).
void magnew(double& x, double& y, double& z, double& tx, double& ty, double& tz, double& step,
            int nreg, int& idisc, int& newreg, double p0, double dpdx, double zchrge, int nfrom);
// Importance biasing of a hadron or muon going from mreg to newreg (or staying in mreg); wee
// below 1e-30 means killed; splitting pushes copies on qvzstk.
void dohimb(int ij, double ekin, int mreg, int newreg, double x, double y, double z, double txx,
            double tyy, double tzz, double& wee);
// Pushes ispltt copies of the particle described by trackr onto qvzstk: region irclon (stored
// negative when lrsign, i.e. the copy starts inside the region), lattice cell ltclon, kinetic
// energy ekin, boundary-free distance dhnear, position (xxx, yyy, zzz). The caller makes sure
// there is room.
void flnwst(int ispltt, int irclon, int ltclon, bool lrsign, double ekin, double dhnear, double xxx,
            double yyy, double zzz);
// Splitting of ions in the ion-splitting energy window; a negative mreg marks the call at the
// start of a step.
void doiosp(int ij, double ekin, int mreg, int newreg, double x, double y, double z, double& wee);
// Inelastic event (leading-particle biasing when biaine is not 0); a negative imat is the
// capturing material of a stopped negative muon; fills genstk, fheavy, resnuc.
void eventx(int ij, double poo, double eke, double txi, double tyi, double tzi, double txipol,
            double tyipol, double tzipol, double we, int imat, double biaine);
// Whether a charged particle entering the crystal region mreg is channelled.
bool lcrchn(int ij, double pla, double ekin, double txx, double tyy, double tzz, double x, double y,
            double z, int mreg);
// One single Coulomb scattering of a hadron or muon of total energy etot in material mmat:
// turns the direction, returns the cosine of the angle in cossct and whether it scattered.
void hmsnsc(int ij, double zeffct, int mmat, double etot, double& txx, double& tyy, double& tzz,
            double& cossct, bool& loksct);
// Single-scattering cross section sigmlr (per g/cm2).
void smlhad(int ipartj, double zeffct, int medium, double eusplc, double beta2, double& sigmlr,
            bool lextra);

} // namespace voran
