// Services of the low-energy resonance model of hadron-nucleon collisions: resonance masses,
// decays at rest, two-body final states with their momentum-transfer sampling, the channel
// cross sections of its reaction tables and the exclusive nucleon-nucleon inelastic channels.
// Particles are named by the model's particle index (-6..120, record abltis), equal to the
// hadron-table index for -6..94.  GeV, GeV/c, GeV^2, mb.
#pragma once

namespace voran {

// ---- Tables -----------------------------------------------------------------------------------
// Builds the model's particle and decay tables from the hadron table and the built-in additional
// states, and maps the exported hadron-table states to their resonance indices (first call
// only; must run before the hadron table's decay ratios are made cumulative).
void hadden();
// Makes the next hadden call build the tables again, as the first call of a run does (a new
// run in the same process, and tests that build the tables from a hadron table of their own).
void hadden_reset();
// Channel thresholds, summed open cross sections and cumulative channel probabilities of the
// reaction tables, cumulative decay weights, and the default channel switches.
void rchanv();

// ---- Resonance masses -------------------------------------------------------------------------
// Gaussian smearing of a mass am by a full width at half maximum ga (13-bin approximation,
// within am +- 2.8224 ga / 2.352).
double amga(double am, double ga);
// Breit-Wigner mass with m^2 - am^2 within +-(iopt/2) am ga, cut at ammax.
double amganw(double am, double ga, int iopt, double ammax);
// Delta(1232) of charge icdlta (-1..2), nominal mass amdlrs, at most amdlmx, one member of a
// two-body state of energy ecmtot with a partner of mass amothr; gamact: the width at the
// returned mass (left unchanged when amdlmx is at or below the threshold).
double amdlta(int icdlta, double amdlrs, double amdlmx, double ecmtot, double amothr,
              double& gamact);
// Any other resonance of charge icrsnc, baryon number ibrsnc, spin code jsrsnc (from rsprpr;
// itrsnc is not used), nominal mass amrsrs and width garsnc, at most amrsmx.
double amrsnc(int icrsnc, int ibrsnc, int itrsnc, int jsrsnc, double amrsrs, double garsnc,
              double amrsmx, double ecmtot, double amothr, double& gamact);
// Spin code (twice the spin for baryons, the spin for mesons) and isospin code of a particle
// of the model; -1, -1 for one without a width law.
void rsprpr(int itrs, int& jsrsnc, int& itrsnc);

// ---- Decays at rest ---------------------------------------------------------------------------
// Isotropic two-body decay of a system of mass umo into masses am1, am2; lfailr when they do
// not fit (then only ecm1 and ecm2 are set).
void cms2dc(double umo, double& ecm1, double& ecm2, double& pcm1, double& pcm2, double& cod1,
            double& cof1, double& sif1, double& cod2, double& cof2, double& sif2, double am1,
            double am2, bool& lfailr);
// The two-body decay of the Delta(1232); cosdel is not used.  With lfailr it still fills the
// momenta, from the magnitude of the negative momentum squared.
void deldcy(double umo, double& ecm1, double& ecm2, double& pcm1, double& pcm2, double& cod1,
            double& cof1, double& sif1, double& cod2, double& cof2, double& sif2, double am1,
            double am2, double cosdel, bool& lfailr);
// Three-body phase-space decay; lfailr when am1 + am2 + am3 >= umo (nothing else set).
void cms3dc(double umo, double& ecm1, double& ecm2, double& ecm3, double& pcm1, double& pcm2,
            double& pcm3, double& cod1, double& sid1, double& cof1, double& sif1, double& cod2,
            double& sid2, double& cof2, double& sif2, double& cod3, double& sid3, double& cof3,
            double& sif3, double am1, double am2, double am3, bool& lfailr);

// ---- Two-body final states --------------------------------------------------------------------
// Four-momentum transfer t and centre-of-mass cosine between projectile n and product i of a
// two-body reaction n + itta -> i + ii (actual masses am1, am2); pncm, encm: projectile
// momentum and energy, p1cm, e1cm: those of product i; lsyman: symmetrise forward-backward.
void tsampl(double& t, double& costhe, double pncm, double p1cm, double encm, double e1cm, int i,
            int ii, int n, int itta, double am1, double am2, bool lsyman);
// The two-body final state it1 + it2 of total energy umoo in the centre-of-mass frame, with
// the projectile's energy ecm and momentum pcm; qqreso = -t, uureso = u of the returned
// assignment.  For identical incoming particles the products are exchanged so that product 1
// moves forward (unless product 2 is the deuteron).
void twopar(double& e1, double& e2, double& p1, double& p2, double& cod1, double& cod2,
            double& cof1, double& cof2, double& sif1, double& sif2, double& qqreso, double& uureso,
            int& it1, int& it2, double umoo, double ecm, double pcm, int n, int itta, double& am1,
            double& am2, bool lsyman);
// Centre-of-mass cosine of two-nucleon absorption of pion kp on the pair kt1, kt2 leaving
// nucleon ko1, at energy umo for a pair of mass amtwob.
double cstabs(int kp, int kt1, int kt2, int ko1, double umo, double amtwob);

// ---- Channel cross sections -------------------------------------------------------------------
// Energy grid and formation thresholds of the reaction of projectile n on target itta (1 or 8)
// for the actual masses.
void calumv(int n, int itta);
// Grid index of reaction ire at lab momentum pl (pl >= 0) or at centre-of-mass energy -pl.
int iefun(double pl, int ire);
// Inelastic cross section si of reaction ire at lab momentum plab, with the upper grid point
// ie used, the masses amt, amn and the centre-of-mass energy sqrss.
void sigint(int ire, double plab, int n, int& ie, double& amt, double& amn, double& sqrss,
            double& si, int itta);
// Partial cross section (mb) of exclusive nucleon-nucleon inelastic channel ir at lab kinetic
// energy e of projectile ip (1 proton, 2 neutron) on target it (1 proton, else neutron);
// lisfrc: channel 1 of the neutron-proton table reduced by the tabulation difference.
double fnnine(double e, int ip, int it, int ir, bool lisfrc);

} // namespace voran
