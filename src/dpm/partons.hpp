// Nucleons and partons of one dual-parton-model event: the nucleon entries with their Fermi
// momenta, the flavours and light-cone momentum fractions of the valence and sea partons of
// every wounded nucleon, the chain pairs built from them and the chain-end partons written to
// the event record.
#pragma once
#include "dpm/event_stages.hpp" // dt_ininuc, dt_splptn, dt_getptn

namespace voran {

// ---- Nucleon entries and Fermi momenta ------------------------------------------------------
// dt_ininuc, the nucleon entries of one side, is declared with the event stages.
// Four-momentum of a nucleon of particle index kt inside a Fermi sphere of radius pferm (GeV/c);
// pbind is not used.
void dt_fer4m(double pferm, double pbind, double& pxt, double& pyt, double& pzt, double& et,
              int kt);
// Fraction of the Fermi momentum, density 3 x^2 on [0, 1).
void dt_dfermi(double& gpart);
// Cosine and sine of an isotropic polar angle.
void dt_dpoli(double& cs, double& si);

// ---- Momentum fractions ---------------------------------------------------------------------
// x fractions of the partons of every wounded nucleon of an event of nn collisions at c.m.
// energy ecm per nucleon pair, then the chain pairs of the collisions.
void dt_xksamp(int nn, double ecm);
// Energy-dependent cut-offs of the last dt_xksamp call: the probability of not trying a sea
// diquark, the lowest sea x (and of re-sampled sea), the strange-sea mass shift, the lowest
// valence-quark and valence-diquark x and their sum, the largest total sea x of a nucleon, the
// passes per sea-pair count and the most sea pairs of a nucleon.
struct XksampCuts {
  double frcdiq = 0, xsthr = 0, xssthr = 0, bsqma = 0, xvthr = 0, xdthr = 0, xvcut = 0;
  double xxseam = 0;
  int nsea = 12, nsmax = 0;
};
const XksampCuts& dt_xksamp_cuts();
// x of the valence quark of a nucleon whose sea partons took xsea, with the cut-offs of the last
// dt_xksamp call: Beta(0.5, unov) inside [xvthr, 1 - xsea - xdthr]. False, with xv unchanged,
// when rounding leaves no window (the nucleon is drawn again).
bool dt_xksamp_valence(double unov, double xsea, double& xv);
// x from the density x^-b on [xmin, xmax].
double dt_samplw(double xmin, double xmax, double b);
// x from the density 1/sqrt(x^2 + b^2) on [x1, x2].
double dt_sampxb(double x1, double x2, double b);
// x from the density x^(gam-1) (1-x)^(eta-1) on [xmin, xmax], by rejection under its value at
// xmin (a bound for gam <= 1 <= eta).
double dt_betrej(double gam, double eta, double xmin, double xmax);
// One attempt to turn a sea pair into a sea diquark-antidiquark pair of a new chain pair (mode
// 1 VD, 2 DV, 3 SD, 4 DS); irej 0 when the pair was made.
void dt_samsdq(double ecm, int idx1, int idx2, int mode, int& irej);

// ---- Flavours and chain-end partons -----------------------------------------------------------
// (dt_splptn gives all partons of an event their flavours and x fractions; dt_getptn writes
// four chain-end partons per chain pair into the event record.)
// mode 1: sea flavours of nn pairs per side; mode 2: valence flavours of every valence set.
void dt_splfla(int nn, int mode);
// Valence quark if1 and diquark (if2, if3) or antiquark (if2, if3 = 0) of particle index id.
void dt_flahad(int id, int& if1, int& if2, int& if3);
// True when chain ends of PDG codes id1, id2 can form a colour singlet.
void dt_chkcsy(int id1, int id2, bool& lchk);

// ---- Used here ------------------------------------------------------------------------------
// Diffraction of the valence-valence interaction of a hadron on a nucleon: flavours ifp1, ifp2
// and four-momentum pp(4) of the projectile partons (nucleon entry mop), ift1, ift2, pt, mot of
// the target's; idiff the outcome (0 not diffractive), ncsy raised by the chain systems made.
void dt_difevt(int ifp1, int ifp2, const double* pp, int mop, int ift1, int ift2, const double* pt,
               int mot, int& idiff, int& ncsy, int& irej);

} // namespace voran
