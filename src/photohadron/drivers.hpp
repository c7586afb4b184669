// Stand-alone beam drivers of the photon/hadron generator: fixed target and collider beams,
// lepton beams with their equivalent-photon fluxes, laser-backscattered and beamstrahlung
// photons, and the photons of heavy ions in photon-photon and photon-hadron collisions.  Each
// driver initialises the generator at the largest configuration of its run, generates the
// requested number of accepted events through the event entry and prints the run's cross
// section.
#pragma once
#include "photohadron/photohadron.hpp"

namespace voran {

// ---- Hooks of the drivers ------------------------------------------------------------------
// Histogram hook of the dual-parton-model generator (imode -1 initialise, 1 fill, 10 fill in the
// laboratory frame, -2 write out); no effect while empty.  Set by that generator.
using WktPhistHook = void (*)(int& imode, double weight);
inline WktPhistHook wkt_phist_hook = nullptr;
// User veto of a sampled photon configuration (see wkt_presel); empty: accept all.
using WktPreselHook = void (*)(int mode, int& irej);
inline WktPreselHook wkt_presel_hook = nullptr;
// Event entry the drivers call: wkt_event, unless a caller routes the drivers to an event
// source of its own (a scripted source in tests); set it back to wkt_event afterwards.
using WktEventEntry = void (*)(int nev, double* p1, double* p2, double* fac, int& irej);
inline WktEventEntry wkt_driver_event = &wkt_event;

// ---- Fixed-target and collider beams ---------------------------------------------------------
// Two beams of energies e1 (+z), e2 (-z) with a full crossing angle theta (microradians) in
// the plane of azimuth phi (degrees); nev events.
void wkt_fixcol(double e1, double e2, double theta, double phi, int nev);
// Side 1 of laboratory momentum plab on side 2 at rest; nev events.
void wkt_fixlab(double plab, int nev);
// C.m. momentum pp and energy ee of particle id (1, 2) at c.m. energy ecm, from the signed
// masses (negative: space-like, virtuality the square).  Below threshold: message, pp = ee = -1.
void wkt_pecms(int id, double pmass1, double pmass2, double ecm, double& pp, double& ee);
// Pre-selection of a sampled photon configuration just before the event call (mode 5): irej 0
// accepts; the user hook may veto.
void wkt_presel(int mode, int& irej);

// ---- Lepton beams ------------------------------------------------------------------------------
// Photon-photon events of e- (ee1, +z) on e+ (ee2, -z): nevent -1 initialises, > 0 generates,
// -2 prints the summary and returns the run's cross section in ee1, the mean photon-photon
// cross section in ee2 (mb).
void wkt_ggepem(int nevent, double& ee1, double& ee2);
// Photon-proton events of a proton (ee1, +z) on a lepton (ee2, -z) radiating the photon.
void wkt_gphera(int nevent, double ee1, double ee2);

// ---- Laser and beamstrahlung photons ------------------------------------------------------------
void wkt_ggblsr(int nevent, double ee1, double ee2, double pl_lam_1, double pl_lam_2, double x_1,
                double x_2, double rho, double a);
// Beamstrahlung of two identical electron beams; ypsi <= 0 is computed and returned.
void wkt_ggbeam(int nevent, double ee, double& ypsi, double sigx, double sigy, double sigz,
                double aeb);
// imode -1: cumulative trapezoidal integral f_int of the table; 1: x_out sampled from it.
void wkt_samp1d(int imode, const double* x_inp, const double* f_inp, double* f_int, int n_dim,
                double& x_out);
// exp(-|x|) I0(x).
double wkt_expbessi0(double x);

// ---- Heavy ions
// ---------------------------------------------------------------------------------- Photon-photon
// events of two nuclei (na, nz) of energy een per nucleon: equivalent-photon spectrum with a
// virtuality range (f), impact-parameter flux outside the radius (g).
void wkt_gghiof(int nevent, double een, int na, int nz);
void wkt_gghiog(int nevent, double een, int na, int nz);
// Diffractive photon-proton events: photons of either nucleus on a nucleon of the other (f), or
// of a nucleus (side 2) on a proton beam of energy eep (side 1).
void wkt_ghhiof(int nevent, double een, int na, int nz);
void wkt_ghhias(int nevent, double eep, double een, int na, int nz);

} // namespace voran
