// Start-up services of the dual-parton-model generator: its own random-number state, the
// frames and collider beams of its nucleon-nucleon kinematics, the boosts and rotations they
// use, two random variates, and the conversions between its particle indices and PDG codes.
#pragma once

namespace voran {

// ---- The generator's own random-number state (record dtrand) ----------------------------
// Every number the embedded generators draw comes from the host through dt_rndm
// (stringfrag/stringfrag.hpp); this state is only seeded, copied and exercised.
void dt_rndmst(int na1, int na2, int na3, int nb1);
void dt_rndmou(double* uout, double& cout, double& cdout, double& cmout, int& iout, int& jout);
void dt_rndmin(const double* uin, double cin, double cdin, double cmin, int iin, int jin);
// Seeds the state with 12, 34, 56, 78, draws 20006 host numbers and restores the state.
void dt_rndmte(int io);

// ---- Frames and beams ---------------------------------------------------------------------
// From whichever of energy per nucleon epn0, momentum per nucleon ppn0 and c.m. energy ecm0
// is given, derives the other two and fills dtltra (and dtgpro for photons and leptons).
void dt_ltini(int idpr, int idta, double& epn0, double& ppn0, double& ecm0, int mode);
// mode 1: defines the collider beams of the card "BEAM" and returns the equivalent fixed-target
// momentum per nucleon in plab; mode 2: turns the current event into the collider frame (-1
// when no beams were defined).
void dt_beampr(const double* what, double& plab, int& mode);

// ---- Boosts and rotations -----------------------------------------------------------------
void dt_ltnuc(double pin, double ein, double& pout, double& eout, int mode);
void dt_daltra(double ga, double bgx, double bgy, double bgz, double pcx, double pcy, double pcz,
               double ec, double& p, double& px, double& py, double& pz, double& e);
void dt_mytran(int imode, double xo, double yo, double zo, double cde, double sde, double cfe,
               double sfe, double& x, double& y, double& z);
// Frame change of a four-momentum (longitudinal boost of dt_ltnuc mode) that puts a particle
// of index id back on the mass shell of the particle table when the boost moved it off by more
// than 0.001 GeV^2, keeping E + |p|.
void dt_ltrans(double pxi, double pyi, double pzi, double pei, double& pxo, double& pyo,
               double& pzo, double& peo, int id, int mode);
// Isotropic random unit vector.
void dt_raco(double& wx, double& wy, double& wz);

// ---- Two-body kinematics ------------------------------------------------------------------
// Square root of the two-body function of x, y, z (squared masses); |lambda| when negative.
double dt_ylamb(double x, double y, double z);
// Puts the pair pa1, pa2 (px, py, pz, E) on the masses xm1, xm2 (a negative mass counts with a
// negative square) keeping its four-momentum and the direction of pa1 in the pair's rest
// frame: results p1, p2; irej = 1 (p1, p2 untouched) when the pair is too light.
void dt_mashel(const double* pa1, const double* pa2, double xm1, double xm2, double* p1, double* p2,
               int& irej);

// ---- Random variates ----------------------------------------------------------------------
// Two independent standard normal numbers.
void dt_rannor(double& x, double& y);
// Cosine and sine of an azimuth uniform in [0, 2 pi).
void dt_dsfecf(double& sfe, double& cfe);
// Gamma variate of density y^(eta-1) exp(-alam y).
double dt_dgamrn(double alam, double eta);
// Beta variate of density x^(gam-1) (1-x)^(eta-1) on [0, 1].
double dt_dbetar(double gam, double eta);
// Poisson integer of mean avn.
int idt_npoiss(double avn);

// ---- Particle codes -------------------------------------------------------------------------
int idt_ipdgha(int mcind); // PDG code of particle index mcind (1..210)
int idt_icihad(int mcind); // particle index of PDG code mcind, 0 when none

} // namespace voran
