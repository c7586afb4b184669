// The Glauber multiple-collision model of hadron-nucleus interactions above the momentum
// threshold: the collision configuration, the number of collisions, the parton fractions, the
// events of the sea pairs and the valence projectile with Fermi motion, and the knock-on
// nucleons of the driver's Glauber path.
#pragma once

namespace voran {

// Configuration of one multiple-collision event of hadron kproj (momentum pproj, kinetic
// energy eke) on the nucleus (zztar, bbtar): corinc, cmblnc, resnuc, nucdat, nucge2, nucge3.
void corevt(double zztar, double bbtar, int kproj, double pproj, double eke);
// Average Fermi momentum of a nucleus of mass number ia (2..260).
double pfrmav(int ia);
// Number of collisions for the mean anu (first call: builds the tables for the exponent
// apower and returns -1).
int nudisv(double& anu, int& ibproj, double& expanu, double& aseasq, double& apower, double& przero,
           double& rndbim, double& frmrdc, double& frmfct);
// Mean and last number of collisions of class ia (1..13) of the table, for the listing.
double nudisv_mean(int ia);
int nudisv_last(int ia);
// Power law ipower of the grey-nucleon correlation at nu collisions for the mean anuav.
double fpower(int ipower, int nu, double anuav);
// Momentum fractions of the valence partons and nseaqq sea pairs (xcutff: inmxct cut-offs).
void hdxfrc(int& nseaqq, double gam, double uno, double gamsea, double unosea, double xmtrmn,
            bool lsqgsm, double* xcutff, double xminim, double& xquark, double* xsea, double* xasea,
            double& xqbdiq, int inmax, int inmxct);
// Products of the multiple-collision event configured by corevt (nucpar 1..nnhad).
void nucevv(int& nnhad, int kproj, double ppproj, double& ekproj, double txi, double tyi,
            double tzi);
// Probability that a sea pair of laboratory energy em and momentum pm is charm-anticharm.
double gccbar(double em, double pm, double pssbar);
// One collision of the valence projectile (ivvflg 1) or of a sea pair on the two-nucleon split
// (ivvflg = -pair), and of a sea pair on a Fermi-moving nucleon; products in hadpar (lab).
void ferevv(int& nhad, int& kpp, int ktt, double& pm, double& eekm, double& txx, double& tyy,
            double& tzz, double atemp, double ztemp, int ivvflg);
void fersea(int& nhad, int& kpp, int ktt, double eeqsea, double eeqbse, double ppqsea,
            double ppqbse, double& txx, double& tyy, double& tzz, double atemp, double ztemp,
            int kprim, double eprim, double pprim, double eprold, double pprold);
// The resonance model for a projectile along +z on nucleon ktarg at rest, into hadpar.
void hevhin(int& nhad, int kproj, int ktarg, double pproj, double eproj, double umo);
// One grey nucleon of kind it (1 p, 2 n) of the Glauber path.
void rakekv(int it, double* exsop, double bbtar, double& tkin, double& tstrck, double& pstrck,
            double arecl, double& tkrecl, double& efermi, double& cde, double& sde);

} // namespace voran
