// The generator's neutrino channels: charged-current quasi-elastic scattering on a nucleon
// with Fermi motion, the polarisation of the produced muon or tau and the tau's leptonic
// decay, and Delta(1232) production through the charged or neutral current. Each channel
// writes a small event into the string-fragmentation record pyjets (lines 1 neutrino,
// 2 nucleon, 3 exchanged boson, 4 outgoing lepton, 5 outgoing baryon; 6..8 tau products).
// Neutrino types 1..6: nu_e, anti-nu_e, nu_mu, anti-nu_mu, nu_tau, anti-nu_tau.
#pragma once
#include <algorithm>

namespace voran {

// ---- Quasi-elastic scattering ---------------------------------------------------------------
// Fills the lepton and nucleon masses and thresholds of qnmass.
void dt_mass_ini();
// Sets the masses, then one quasi-elastic event of a neutrino of energy enu (target rest
// frame, along +z) and type ltyp on the nucleon of four-momentum and mass p21..p25.
void dt_qel_pol(double& enu, int ltyp, double p21, double p22, double p23, double p24, double p25);
void dt_gen_qel(double& enu, int ltyp, double p21, double p22, double p23, double p24, double p25);
// Differential cross section dsigma/dQ^2 (1e-38 cm^2/GeV^2) of type jtyp at neutrino energy
// enu in the nucleon rest frame; never negative.
double dt_dsqel_q2(int jtyp, double enu, double q2);
// Ten-point Gauss-Legendre integral of dt_dsqel_q2 over Q^2 in [a, b].
void dt_qgaus(double a, double b, double& ss, double enu, int ltyp);

// ---- Polarisation, tau decay, rotations -------------------------------------------------------
// Polarisation of the lepton of pyjets line 4 (types 3..6) into qnpol; decays a tau when
// neudec is 1 (into a muon) or 2 (into an electron), adding lines 6..8 in the tau rest frame.
void dt_prepola(double q2, int jtyp, double enu);
// Decay at rest of a lepton of mass ama, polarised by pol along z, into a lepton of mass aml
// and two massless neutrinos with the V-A matrix element.
void dt_lepdcyp(double ama, double aml, double pol, double& etl, double& pxl, double& pyl,
                double& pzl, double& etb, double& pxb, double& pyb, double& pzb, double& etn,
                double& pxn, double& pyn, double& pzn);
// Rotations of pi into po by phi: 1 about x, 2 the swap-and-rotate that brings a vector in the
// x-z plane onto z, 3 the inverse of 2, 4 the inverse of 1; other modes stop the run.
void dt_testrot(const double* pi, double* po, double phi, int mode);

// ---- Delta production -----------------------------------------------------------------------
// One event nu N -> l Delta (jint 1) or nu N -> nu Delta (jint 2) of type llep on target type
// ltarg (1 proton, 2 neutron); the Delta is decayed by the string package.
void dt_gen_delta(double enu, int llep, int ltarg, int jint, double p21, double p22, double p23,
                  double p24, double p25);
// Unnormalised dsigma/dq^2 of Delta production (lnu 1 neutrino, 2 antineutrino) at qq = -Q^2,
// squared c.m. energy s, lepton mass aml and Delta mass md.
double dt_dsigma_delta(int lnu, double qq, double s, double aml, double md);

// True when the last quasi-elastic or Delta event gave up after its attempt limit (pyjets then
// holds no usable final state).
bool neutrino_channel_gave_up();
void set_neutrino_channel_gave_up(bool v);

// ---- Helpers shared by the two channels --------------------------------------------------------
// Rotates the neutrino of pyjets line 1 onto +z (about x by phi1, then by phi2 with mode 2;
// components below 1e-7 cleared), and rotates lines 1..5 back.
void neutrino_to_z_axis(double& phi1, double& phi2);
void neutrino_from_z_axis(double phi1, double phi2);

// Rejection bound of a sampled Q^2: the largest value of f over a scan of [a, b], at least
// f(a) (at low energies the value at the lower end is not the maximum and would clip the law).
template <typename F>
double neutrino_q2_bound(double a, double b, F&& f) {
  constexpr int kScan = 200;
  double fmax = f(a);
  for (int i = 1; i <= kScan; ++i) fmax = std::max(fmax, f(a + (b - a) * i / kScan));
  return fmax;
}
// Bound of the rejection loops that sample Q^2 (their acceptance is of order one).
inline constexpr int kMaxQ2Draws = 1000000;

} // namespace voran
