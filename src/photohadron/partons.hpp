// Partons of the photon/hadron generator's interactions: string classification by end flavours,
// flavours of sea, valence and remnant partons, soft momentum fractions, soft transverse momenta
// and the splitting of gluons into quark pairs.
#pragma once

namespace voran {

// ---- Strings ---------------------------------------------------------------------------------
// Type (3 q-qbar, 4 q-diquark, 5 diquark-antidiquark, 6 diquark-q, 7 gluon loop) and end flavours
// of a string whose first and last partons have PDG codes id1, id2; other pairs stop the run.
void wkt_id2str(int id1, int id2, int& nobam, int& ibam1, int& ibam2, int& ibam3, int& ibam4);

// ---- Flavours --------------------------------------------------------------------------------
// Diquark code of two quarks (sign of iq1; spin 1 for equal quarks).
int iwkt_diqu(int iq1, int iq2);
// Sea quark-antiquark pair for record entry ipar (-1 initialise, -2 end of run); chmass the mass
// available for the pair, negative for the fixed flavour weights.
void wkt_seafla(int ipar, int& ifl1, int& ifl2, double chmass);
// Flavour 1..NFS weighted by the mass equark available above each quark-mass threshold.
void wkt_flaux(double equark, int& k);
// Two valence flavours of record entry ipar (baryons: diquark first); e1, e2 the masses available.
void wkt_valfla(int ipar, int& ifl1, int& ifl2, double e1, double e2);
// Flavours left on the two sides when a reggeon is exchanged between entries jm1 and jm2.
void wkt_regfla(int jm1, int jm2, int& iflr1, int& iflr2, int& irej);
// Flavour left in record entry indx when the quark or diquark iout is taken out of it.
void wkt_parrem(int indx, int iout, int& irem, int& irej);

// ---- Soft momentum fractions -------------------------------------------------------------------
// x fractions of the soft partons of both sides of the sub-collision of entries jm1, jm2.
void wkt_softxx(int jm1, int jm2, int& mspar1, int& mspar2, int ival1, int ival2, int msm1,
                int msm2, double& xsum1, double& xsum2, double xmax1, double xmax2, double* xs1,
                double* xs2, int& irej);
// The four sampling methods (tables xpot1/2(1..50), xmin(2,1..50) laid out two per parton).
void wkt_selsxr(int& msoft, int msmin, const double* xpot1, const double* xpot2, const double* xmin,
                double& xs1, double& xs2, double xmax1, double xmax2, double* xsoft1,
                double* xsoft2, int& irej);
void wkt_selsxs(int& msoft, int msmin, const double* xpot1, const double* xpot2, const double* xmin,
                double& xs1, double& xs2, double xmax1, double xmax2, double* xsoft1,
                double* xsoft2, int& irej);
void wkt_selsxi(int& msoft, int msmin, const double* xpot1, const double* xpot2, const double* xmin,
                double& xs1, double& xs2, double xmax1, double xmax2, double* xsoft1,
                double* xsoft2, int& irej);
void wkt_selsx2(const double* xpot1, const double* xpot2, const double* xmin, double& xsum1,
                double& xsum2, double xmax1, double xmax2, double* xs1, double* xs2, int& irej);

// ---- Soft transverse momenta --------------------------------------------------------------------
// isoft -1 matches the soft spectrum to the hard one at ptcut (record point3), -2 ends the run,
// 0 or 1 draws one parton, n >= 2 a balanced set of n partons; xv, iv their momentum fractions
// and valence flags, ptsof(0..2, 1..isoft) laid out three per parton (|pT|, px, py).
void wkt_softpt(int isoft, double ptcut, double ptmax, const double* xv, const int* iv,
                double* ptsof);
// imode >= 0: one pT of model imode in [ptlow, pthigh] with slope beta (ee the signed x);
// imode < 0: matching of model imode+100 at c.m. energy ee and cut-off pthigh, slope into beta.
void wkt_selpt(double ee, double ptlow, double pthigh, double& pts, double& beta, int imode);
// Matching functions of the Gaussian and exponential soft spectra at slope beta.
double wkt_conn0(double beta);
double wkt_conn1(double beta);

// ---- Gluon splitting
// ----------------------------------------------------------------------------- Momentum share z of
// the first quark of a gluon splitting, density z^2 + (1-z)^2 on [zmin, 1-zmin]; 0 for zmin >= 0.5.
double wkt_gluspl(double zmin);
// Splits gluon ig (colour neighbours iq1, iq2) into a quark pair appended to the event record.
void wkt_glu2qu(int ig, int iq1, int iq2, int& irej);

// ---- String formation and mass corrections ---------------------------------------------------
// Strings of the current event from its partons (imode 1); -1 initialises, -2 prints statistics.
void wkt_string(int imode, int& irej);
// Joins light strings of soft pomerons (irej -1 resets, -2 prints; else 0 on return).
void wkt_pomcor(int& irej);
// Mass correction of the string at record position mode (<= 0 does nothing); irej 1 on failure.
void wkt_parcor(int mode, int& irej);
// Boosts between the frames of two four-vectors, and their application.
void wkt_getltr(const double* p1, const double* p2, double* gam, double* gamb, double& dele,
                int& irej);
void wkt_mksltr(const double* p1, double* p2, const double* gam, const double* gamb);
// General string-mass correction of the current event (irej -1 resets, -2 prints).
void wkt_mascor(int& irej);
// Lowest meson, baryon and baryon-pair masses of string end flavours.
void wkt_memass(int i, int j, double& amps, double& amps2, double& amve, double& amve2, int& ips,
                int& ive);
void wkt_bamass(int i, int j, int k, double& am8, double& am82, double& am10, double& am102,
                int& i8, int& i10);
void wkt_dqmass(int i, int j, int k, int l, double& am82, double& am102);

// ---- Partons of cut pomerons and reggeons, remnants ---------------------------------------------
// Hard scatterings and soft partons of an interaction of particle combination ii.
void wkt_pomsca(int ii, int& mspom, int& mhpom, int& msreg, int& ival1, int& ival2, int& mspar1,
                int& mspar2, int& mhpar1, int& mhpar2, int& irej);
// Spectators of one side of hard scattering ihpos (negative for side 2).
void wkt_harrem(int jm1, int jm2, int igen, int ihpos, int ival, int indxs, int& ic1, int& ic2,
                int& iused, int& irej);

// ---- Transverse momenta of partons --------------------------------------------------------------
// Soft (imode 0) or remnant (1) transverse momenta of record entries ifirst..ilast.
void wkt_partpt(int imode, int ifirst, int ilast, double ptcut, int& irej);
// Primordial transverse momenta of record entries ifirst..ilast (imode 1).
void wkt_primkt(int imode, int ifirst, int ilast, double ptcut, int& irej);

} // namespace voran
