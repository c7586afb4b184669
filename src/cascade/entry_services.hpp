// Services the entry of a projectile into the cascade nucleus calls: in-medium cross sections,
// the n-p angular probability, the potential tables of the particle, the Fermi levels and
// motion of struck nucleons, the level bookkeeping, the coalescence record, the Glauber length
// and stage, and the capture of a projectile at rest.
#pragma once
#include "cascade/nucleon_levels.hpp"

namespace voran {

// In-medium cross sections of particle code kp (kinetic energy ekin, momentum poo) on the
// protons and neutrons of the current nucleus: sigmap, sigman of nucge2 (fm^2), the channel
// cross sections sigmpr, sigmnu (mb) and sigmdc of nucge3, and for a pion the absorption
// channels sgabsr of cmpisg.  rppipt, rnpipt: the slot's proton and neutron density tables
// (entry i is shell i) or nullptr; isfcls, isftrs: the shells whose densities are averaged.
void sigfer(int kp, double ekin, double poo, bool lfermi, const double* rppipt,
            const double* rnpipt, int isfcls, int isftrs, bool lrheff, bool lbchck);
// Forgets the kaon and antikaon warnings of sigfer printed so far, as at the start of a run (for
// tests that make several set-ups in one process).
void sigfer_reset();
// Probability that an n-p elastic scattering at laboratory kinetic energy ekelab has its c.m.
// cosine outside [csthmn, csthmx].
double paufnp(double ekelab, double csthmn, double csthmx);
// Potential tables of hadron kproj (family jptype) in the current nucleus; on entry from
// outside (lbimsl) the barrier tests (lblwbr: cannot reach the nucleus, lbrblw: below its own
// barrier).  sgsvpi: reference cross sections on protons and neutrons, fm^2.
void setvpi(int kproj, double& vbarmx, const double* sgsvpi, bool& lblwbr, bool& lbrblw, int jptype,
            bool lbimsl);
// Glauber length of projectile kproj at momentum pnucco (fm), with the slopes, curvatures and
// real-to-imaginary ratios of the forward amplitudes on protons and neutrons.
double gllngt(int kproj, double pnucco, double& bslohp, double& curvhp, double& rhofhp,
              double& bslohn, double& curvhn, double& rhofhn);
// Adjusts the Glauber length to the trajectory of the current trial.
void glaadj(double& gllncr);
// Glauber stage of a fast projectile whose first collision is inelastic: strikes further
// nucleons along its line while the Glauber length gllncr (fm) lasts, leaving what is left of
// it, and hands the collisions over in chnglb.
void stglau(int kproj, double ekesig, double pprsig, double& gllncr, double bslohp, double bslohn,
            const double* sgunfl, int isfstr);
// Capture of a projectile at rest, below its barrier, a neutrino or a nucleon decay: first and
// continued entry.
void rstsel(int kproj);
void rstnxt();
// The next external neutrino event into ndnicm (mmmat -1: the material of the first call).
void nuscti(int& ij, int ijij, double eke, int mmmat, bool lnupau);

} // namespace voran
