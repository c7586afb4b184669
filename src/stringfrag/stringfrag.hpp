// Routines of the string-fragmentation package: error handling, particle codes and names,
// record and particle queries, listings and banner, record editing, and the random numbers
// the package draws from the run's generator.
#pragma once
#include <span>
#include <string_view>

#include "runtime/fstring.hpp"

namespace voran {

// Counts a warning (MERR 1..10), an error (11..20) or a fatal error (above 20), prints the
// first ones on unit MSTU(11) and stops the run on a fatal error or, with MSTU(21) >= 2, on
// the error after the MSTU(22)-th.
void pyerrm(int merr, std::string_view chmess);

// Compressed code KC (1..500) of a particle code, 0 when the code is not in the table.
int pycomp(int kf);
// Name (16 characters) of a particle code; blanks for a code not in the table.
void pyname(int kf, rt::FixedString<16>& chau);
// Three times the charge of a particle code (0 for a code not in the table).
int pychge(int kf);

// Integer and real properties of row I of the record (I = 0: of the whole event).
int pyk(int i, int j);
double pyp(int i, int j);
// Mass of a particle code: table, constituent or current mass, optionally Breit-Wigner smeared.
double pymass(int kf);
// Angle of the plane vector (X, Y) in (-pi, pi].
double pyangl(double x, double y);
// Uniform random number in (0, 1) of the run's generator.
double pyr(int idummy);
// Date and time for the banner: all six numbers 0.
void pytime(int idati[6]);
// Next number of the run's generator, uniform in (0, 1) (an exact 0 is drawn again).
double dt_rndm(double vdummy);

// Event listings (1..3), particle codes (11), particle and decay tables (12), parameters (13);
// 0 the banner only.
void pylist(int mlist);
// The package banner.
void pylogo();

// Stores one parton or particle in row |IP| (IP < 0: followed by more partons of its system;
// IP = 0: row 1, then the record is fragmented at once).
void py1ent(int ip, int kf, double pe, double the, double phi);
// Joins the listed rows into one colour string (or closed gluon loop).
void pyjoin(int njoin, std::span<const int> ijoin);
// Rotates by (THE, PHI), then boosts by (BEX, BEY, BEZ), the rows IMI..IMA.
void pyrobo(int imi, int ima, double the, double phi, double bex, double bey, double bez);

// Derived flavour weights of the string breaks (rebuilt when MSTU(123) is 0).
void pykfin();
// Number of popcorn mesons of a new baryon-antibaryon pair into MSTU(121); KFDIQ 0 at a quark
// end, else the diquark of the string end.
void pynmes(int kfdiq);
// Flavour KFL3 of a new break next to KFL1 and the hadron KF they form (KFL2 given: the
// hadron of KFL1 and KFL2, KFL3 = 0).
void pykfdi(int kfl1, int kfl2, int& kfl3, int& kf);
// Transverse momentum of a new flavour pair (always three random numbers).
void pyptdi(int kfl, double& px, double& py);
// Light-cone fraction Z of a hadron of old flavour KFL1 and new flavour KFL2 with transverse
// mass squared PR.
void pyzdis(int kfl1, int kfl2, double pr, double& z);

// Flavour step of a partonic decay: as pykfdi, with the popcorn mesons of a new baryon pair
// generated at once, stored in MSTU(131..140) and handed out on the next calls.
void pydcyk(int kfl1, int kfl2, int& kfl3, int& kf);
// Independent fragmentation of the parton system that starts at row IP (or of a lone parton).
void pyindf(int ip);
// Bose-Einstein shifts of identical mesons stored after row NSAV, total energy kept.
void pyboei(int nsav);
// Decays row IP of the record by the decay tables.
void pydecy(int ip);

// Brings the rows from IP on into colour-singlet systems (status 2, ..., 2, 1), collapses
// systems too light for a string into one or two hadrons, and checks flavours and masses.
void pyprep(int ip);
// String fragmentation of the colour-singlet system that starts at row IP.
void pystrf(int ip);
// Decay of the resonance in row IP.
void pyresd(int ip);
// Time-like parton shower of rows IP1 and IP2 (IP2 = -3: three partons from IP1) up to QMAX.
void pyshow(int ip1, int ip2, double qmax);

// Running couplings: strong alpha_s(Q2) (records its Lambda and flavour number in PARU(117),
// MSTU(118)) and electromagnetic alpha_em(Q2).
double pyalps(double q2);
double pyalem(double q2);
// Partial widths of resonance KFLR at mass squared SH: WDTP(0:200) per channel and total,
// WDTE(0:200,0:5) sorted by channel state and weighted by the daughters' open fractions.
void pywidt(int kflr, double sh, double wdtp[201], double wdte[201][6]);
// Stores a two-body system KF1, KF2 of mass PECM back to back along z from row IP on.
void py2ent(int ip, int kf1, int kf2, double pecm);
// Flat three-body phase space: products of masses XM(1..3) of a resonance of mass XM(5) get
// their momenta in its rest frame in rows N+1..N+3 (N, K, V and masses untouched).
void pytbdy(const double xm[5]);
// Off-shell masses of a resonance pair KFD1, KFD2 from KFMO of mass PMMO (MINT(51) = 1: none).
void pyofsh(int mofsh, int kfmo, int kfd1, int kfd2, double pmmo, double& ret1, double& ret2);
// Colour reconnection between the strings of the decayed resonances in rows IW1 and IW2.
void pyreco(int iw1, int iw2, int nsd1, int naft1);
// Fragments and decays the record and checks its four-momentum and charge.
void pyexec();

// Checked overrides by index of the switches, parameters and decay switches: an index
// outside 1..200 (KC outside 1..500), MSTU(4) above 4000, MSTU(5) not above MSTU(4) or
// MSTU(6) above 500 stops the run naming the array and index.
void pyset_mstu(int i, int value);
void pyset_paru(int i, double value);
void pyset_mstj(int i, int value);
void pyset_parj(int i, double value);
void pyset_mdcy(int kc, int value);

} // namespace voran
