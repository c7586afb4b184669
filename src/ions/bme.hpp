// The Boltzmann-master-equation model of low-energy nucleus-nucleus collisions (projectile
// energies of about 10 to 150 MeV per nucleon): entrance channel and cross sections, the choice
// between complete fusion and the peripheral mechanisms (inelastic scattering, transfer,
// three-body scattering, incomplete fusion), the pre-equilibrium emission of light particles
// from the hot composite, and the event call that converts its events into transport records.
// The model talks through the records of records/bme.hpp and writes its events into the
// generators' event record (records/dtevt.hpp).
#pragma once
#include <string_view>

namespace voran {

// ---- Radius table, cross sections ----------------------------------------------------------
void readr0(int iaaa, double& redrad, double& grohdr, double& rho0, double& ttt);
void sgpbme();
double sigmrn(int isw, double b1, double b2);
double e1inte(double& x);
double gbrecf(double& b);
void dsirdb(double bip, double& sigmar);
void dsrdbm(double& bmax);
double fnctf1(double& x);
double fnctf2(double& x);
void sigmcf(int isw, double& alal, double& sigsig);
void critlw(double& flcr);

// ---- Spectra, angular distributions, table search, angular momentum -----------------------
void angdis(int ip);
void ddspec(double angle);
double fddspe(double& x);
double fddshl(double& x);
void locate(const double* xx, int n, double x, int& j); // xx(1..n) at xx[0..n-1]
void momout(int ipart, double epart, double artemp, double vc);
// Drops the data-file tables held in memory (they are read again at the next use).
void bme_forget_files();

// ---- Multiplicities -------------------------------------------------------------------------
void totmul(double& tomu);
double parpro(int ip);

// ---- Pre-equilibrium and fusion stage -------------------------------------------------------
void buffal();
void comfus(double ajsm);
void preequ(int ntot, double& exc);
// The step count of a total multiplicity tomu with step dmulti: ntot, with rmulti the last step.
void bme_steps(double tomu, double dmulti, int& ntot, double& rmulti);

// ---- Mechanism helpers ----------------------------------------------------------------------
double enecon(double& exc);
double feloss(double ap, double af, double elabpn, double thetpl, int imech);
double fsigma(double ap, double af, double at, double elabpn, int itest);
void ontpro(double a, double& bupro);
void oninfu(double elabpn, double a, double& fifpro);
void msinfu(double elabpn, double a1, double a2, double& fifpr1, double& fifpr2);
double pangcm(double& xx);
void midsou();
double fnctny(double& y);
double fncton(double& z);
double fnctnx(double& x);
// A fragment momentum fluctuating around the most probable one, pf0: pf0 + g sr above it and
// pf0 + g sl below, g standard normal truncated so that the momentum stays within 0 (0.001 pf0
// with v001) .. pis, the momentum the fragment had before the collision.
double bme_fluctuate(double pf0, double pis, double sl, double sr, bool v001);

// ---- Mechanisms and event driver -------------------------------------------------------------
void percol(bool& lresampl, bool lms2buf);
void minima();
void runbme(double epernu, int iap, int izp, int iat, int izt, bool& lbmerj);
void zrbmcm();

// ---- Card and event call --------------------------------------------------------------------
void evbmei(const double* what, std::string_view sdum);
void evebme(int ijij, double pooo, double ekee, double txi, double tyi, double tzi, double we,
            int imat);

} // namespace voran
