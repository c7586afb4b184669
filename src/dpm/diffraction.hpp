// Single diffraction of hadron-nucleon collisions in the dual-parton-model generator: the
// single-diffraction cross sections, the choice of the diffractive channel, the kinematics of
// the two final systems and the pomeron between them, and the partons and chains of low-mass
// and high-mass diffractive states (dt_difevt, the entry, is declared in partons.hpp).
// Mass classes kp, kt of the projectile and target side: 0 the side stays the incoming hadron,
// 1 a low-mass and 2 a high-mass diffractive state.
#pragma once

namespace voran {

// ---- Selection and cross sections -----------------------------------------------------------
// Single-diffraction cross section sigdif and its high-mass part sigdih (mb) of projectile
// index kproj on a nucleon of index ktarg at collision energy ecm (GeV).
void dt_shndif(double ecm, int kproj, int ktarg, double& sigdif, double& sigdih);

// ---- Kinematics (record dtdiki) ---------------------------------------------------------------
// Masses, momentum transfer and four-momenta of both sides and of the pomeron, then the
// entries of the event record; pp, pt (px, py, pz, E) the incoming projectile and target, mop,
// mot their entries, ncsy raised once per high-mass state; irej 1 rejected.
void dt_diffki(int ifp1, int ifp2, const double* pp, int mop, int kp, int ift1, int ift2,
               const double* pt, int mot, int kt, int& ncsy, int& irej);
// Clears dtdiki.
void dt_difini();
// Valence and pomeron fractions and pomeron flavours of each high-mass side.
void dt_xvalhm(int kp, int kt);
// Mass of a low-mass diffractive state at collision energy ecm.
double dt_xmlmd(double ecm);
// Mass of a high-mass diffractive state (ib 1 a baryon side; mode 1 projectile, 2 target).
double dt_xmhmd(double ecm, int ib, int mode);
// Momentum transfer t (negative, |t| > |tmin|) for final masses xm1i, xm2i of classes k1, k2;
// irej 1 when none was found.
double dt_tdiff(double ecm, double tmin, double xm1i, int k1, double xm2i, int k2, int& irej);

// ---- Final states ---------------------------------------------------------------------------
// Writes the projectile side, then the target side into the event record.
void dt_difput(int ifp1, int ifp2, const double* pp, int mop, int kp, int ift1, int ift2,
               const double* pt, int mot, int kt, int& ncsy, int& irej);
// Hadron or resonance (idr -1, 1, or 0 a chain; index idxr) of a low-mass state of flavours
// if1, if2 and mass xm, which becomes the hadron's mass; irej 1 when no hadron fits.
void dt_lm2res(int if1, int if2, double& xm, int& idr, int& idxr, int& irej);
// The two partons of every low-mass side (kp or kt 1), along its flight direction.
void dt_lmkine(int ifp1, int ifp2, int kp, int ift1, int ift2, int kt, int& irej);

} // namespace voran
