// Bremsstrahlung of electrons and positrons in a shower medium: the Landau-Pomeranchuk-Migdal
// and dielectric suppression, the differential cross section and its integrals, the sampling
// tables per medium with their bin exponents, and their storage in the pool.
#pragma once

namespace voran {

// Migdal functions of the Migdal variable s.
double philpm(double s);
double psilpm(double s);
double xsilpm(double s);
// Migdal variable s of total energy e and photon energy ak in medium mdpmf; gamma the dielectric
// factor used.
double essbrm(double e, double ak, double& gamma);
// Dielectric and LPM suppression factors, 0..1.
double fcmig1(double e, double ak);
double fcmig2(double e, double ak);

// dsigma/dk (per radiation length and MeV) at total energy e and photon energy ak after setting
// up the reduced-photon-energy table of e; brmsdt returns k dsigma/dk.
double bremdt(double e, double ak);
double brmsdt(double e, double ak);
// The same for the energy last set up.
double bremft(double ak);
double brmsft(double ak);
// Integral of k^n dsigma/dk from ak0 to ak1 at total energy e.
double brmnrm(double e, double ak0, double ak1, int n);
double bremrm(double e, double ak0, double ak1);
double brmsrm(double e, double ak0, double ak1);
// Cross section (1/cm) above the photon threshold, radiated energy per radiation length below it,
// and that energy per cm, of an electron (iq < 0) or positron (iq > 0) of total energy e.
double bremsg(int iq, double e);
double brmksg(int iq, double e);
double brdedx(int iq, double e);

// Shape exponent eta of the bin between aktild(ip) and aktild(ip1); sigbin may be corrected.
void etacal(double t, int ip, int ip1, double sig, double sig1, double sigtot, double& sigbin,
            double& eta);
double fetabr(double eta);

// Sampling tables of medium mdpmf: element tables combined, then the ladder built (brmfin), then
// moved into the storage pool (brmmem).
void brmset();
void brmfin();
void brmmem();

} // namespace voran
