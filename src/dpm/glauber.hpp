// The Glauber model of the dual-parton-model generator: nucleon configurations of nuclei,
// hadron-nucleon input cross sections, the Monte-Carlo Glauber cross sections with their
// impact-parameter distributions and cache file, the cross-section tables, and the host's
// fitted impact-parameter tables.
#pragma once

namespace voran {

// ---- Nucleon coordinates (fm; x(3, n) column-major: x[3*(i-1) + (k-1)]) ------------------
// One random configuration of n (1..260) nucleons of a nucleus of radius parameter r; mode 0
// in the order of sampling, 1 ordered by increasing z, 2 by decreasing z.
void dt_conucl(double* x, int n, double r, int mode);
// The sampler: x(3, n), the z-slice lists idxsrt(10, 200) and counts icsrt(10).
void dt_coordi(double* x, int* idxsrt, int* icsrt, int n, double r);
// Relative nucleon density at radius r of a nucleus of na (5 or more) nucleons and radius ra.
double dt_densit(int na, double r, double ra);
// Orders the columns i0..i1 of a(3, n) by z: increasing for mode 1, else decreasing.
void dt_sort(double* a, int n, int i0, int i1, int mode);
// Radius parameter (fm) of a nucleus of n nucleons.
double dt_rnclus(int n);

// ---- Hadron-nucleon input -------------------------------------------------------------------
// Total and elastic cross sections (mb) of particle index ip on a proton (it 1) or neutron
// (it 8) at lab momentum pl (GeV/c), or at c.m. energy ecm when pl <= 0.
void dt_xshn(int ip, int it, double pl, double ecm, double& stot, double& sela);
// Forgets the first-call values of dt_xshn and the once-per-run warning of dt_wktxs, so that
// the next call sets them up anew (a new run in the same process).
void dt_xshn_reset();
// Total, inelastic, single-diffractive cross sections (mb) and elastic slope (GeV^-2) from the
// photon/hadron generator; ecm <= 0 is computed from plab and written back.
void dt_wktxs(int kproj, int ktarg, double& ecm, double plab, double& stot, double& sine,
              double& sdif1, double& bel, int mode);
// Bracket of c.m. energy e in the photon/hadron generator's table of n energies: points i1, i2
// and their logarithmic weights w1, w2; true when e lies at or above the last energy (both
// points the last, w1 = 1).
bool potabl_energy_points(double e, int n, int& i1, int& i2, double& w1, double& w2);
// Virtual-photon-proton cross section (mb) at Bjorken x and Q^2.
double dt_sigvp(double x, double q2);
// Point-like fraction rpnt of photon-nucleon interactions (mode 1).
void dt_poilik(int nb, int ntarg, double ecm, double virt, int& ipnt, double& rpnt, int mode);
// Glauber table file: mode 0 reads it once (elab returns the header's first energy, negative
// for c.m. energies); another mode interpolates its tables into table entry 1 for projectile
// index idproj, mass numbers na, nb and laboratory energy per nucleon elab.
void dt_glbset(int idproj, int na, int nb, double& elab, int mode);
// Forgets the table file read by dt_glbset and its one-time warnings (a new run in the same
// process reads it anew).
void dt_glbset_forget();
// Writes the Glauber table file over the grid that the six card numbers what describe.
void dt_glbini(const double* what);
// Forgets the mass-list steps and lists of earlier dt_glbini calls (a new run in the same
// process starts from the defaults).
void dt_glbini_forget();
// Alternative Glauber driver: mode 99 runs the Glauber calculation for (na, nb, ijp) at momentum
// ppn per nucleon into xspro(1,1,1) of dtglxs and bsite of dtglam.
void dt_trevai(int& na, int& nca, int& nb, int& ncb, int& ijp, double& ppn, int& mode);
// Clears the listing counters of dt_trevai (a new run in the same process).
void dt_trevai_reset();

// ---- Glauber cross sections -----------------------------------------------------------------
// Cross sections of dtglxs and the impact-parameter distribution bsite of dtglam for
// projectile (na, jjproj) on target nb at c.m. energy ecmi (or from xi, q2i of a photon), into
// slot |nidx| (nidx < 0: a table over targets, > 0: over projectiles); ie = iq = 1.
void dt_xsglau(int na, int nb, int jjproj, double xi, double q2i, double ecmi, int ie, int iq,
               int nidx);
// Closes the cache file and clears its open and first-read flags, so that the next call with
// |ioglb| = 1 opens it anew (a new run in the same process).
void dt_xsglau_reset_cache();

// ---- Cross-section tables ---------------------------------------------------------------------
// Prints the Glauber cross sections of the card "XS-TABLE" over its energy and Q^2 grid.
void dt_xstabl(const double* what, int ixsqel, int iratio);
// Elastic hadron-nucleon table: mode 1 builds it and writes "outdata0/sigtab.out", -1 builds
// it silently, any other mode interpolates sige (mb; -1 outside the table).
void dt_sigtbl(int jp, int jt, double ptot, double& sige, int mode);
// Forgets the elastic table, so that look-ups find none until it is built anew (a new run in
// the same process).
void dt_sigtbl_reset();

// ---- Host impact-parameter tables -------------------------------------------------------------
// Loads the parameter file (and with mode 1 the alternative table); mode returns 1 on success.
void glaubi(int& mode);
// After glaubi gave mode 0 for a record of the parameter file that could not be read: stops the
// run through routine, naming the file, the line and the fault (nothing when the file was not
// found).
void glauber_read_fault(const char* routine);
int initgl();
// info = (4 (R_p + R_t), b step, R_p, R_t) and the cumulative distribution barr(200).
void glaubr(double ppn, double ecm, int jpar, int jat, int jap, double* info, double* barr);
void dpmgl(int jpar, int iat, int iap, double ecm, int nb, double* bsite, double& bstep);
double p1p5g(double x, const float* p);
int initasciigl();
int asciigl(int jpar, int jat, int jap, double ppn, int nb, double* bsite, double& bstep);

} // namespace voran
