// Optical-photon transport and production as the transport loops use them.
//
// kasoph empties the optical-photon stack: every photon is stepped through the geometry with
// the absorption and Rayleigh-diffusion coefficients of the materials until it is absorbed
// (possibly re-emitted by the user's wavelength shifter), escapes, is killed by the photon time
// cut-off or is killed by the user's special-boundary hook. At a boundary it is reflected or
// refracted with the Fresnel probabilities of its polarisation (ophbnd). The charged particle
// whose step produced the photons keeps its tracking records: kasoph saves them on entry and
// restores them on exit, so a producer may call it in the middle of a step.
//
// propph produces the Cherenkov (crnkvp) and scintillation (scntlp) photons of a charged step
// or of a local energy deposit and pushes them on the stack.
#pragma once

namespace voran {

// Transports all photons of the optical-photon stack. lsvall: also save and restore the
// charged particle's track points, step length, direction and deposits (a call in the middle
// of a step).
void kasoph(bool lsvall);

// Produces Cherenkov and scintillation photons for the current step (istppn < 1: a step,
// Cherenkov and scintillation; 1: a step, scintillation only; > 1: a point deposit of dedxsc
// GeV at (xpos, ypos, zpos)). Returns the energies given to Cherenkov photons (dedxck) and to
// scintillation photons (dedxsc), and the mean scintillation light energy avddsc.
void propph(int mreg, int newreg, double dnnear, bool lemagn, double& dedxck, double& dedxsc,
            double& avddsc, int istppn, double xpos, double ypos, double zpos);

// Cherenkov photons along the step recorded in trackr; dedxck is the energy they take.
void crnkvp(int mreg, int newreg, double ddnear, bool lemagn, double& dedxck);

// Scintillation photons of the step recorded in trackr (ntrack >= 1) or of the point deposit
// dtrack(1) at the track's start point (ntrack = 0).
void scntlp(int mreg, int newreg, double ddnear, bool lemagn, double& dedxsc, double& avddsc);

// Working state of the photon being transported (kept between calls).
struct Kasoph {
  int ij = -1, ijref = 7;           // particle code, code whose time cut-off applies
  double xx = 0, yy = 0, zz = 0;    // position
  double txx = 0, tyy = 0, tzz = 1; // direction
  double ekin = 0, pla = 0;         // energy (GeV)
  double omgpho = 0, wvlngt = 0;    // angular frequency (rad/s), wavelength (cm)
  double wee = 0;                   // weight
  int llo = 0;                      // generation
  int mreg = 0, mmat = 0;           // region and its material
  int newreg = 0, nsurf = 0, idisc = 0;
  int npropp = 0;                                        // re-emission counter of the photon
  double sigmab = 0, sigmdf = 0, rfindx = 1, vgroup = 0; // properties of the current material
  double sigmct = 0;                                     // sigmab + sigmdf
  double amfprs = 0;                                     // mean free paths left
  double rcm = 0, rcmeps = 0, rcmres = 0;                // interaction distance, tolerance, rest
  double sfrhio = 1, sfrhot = 1;                         // density factors of the region
  double tustep = 0;                                     // length of the current step
  int iblckw = 0;                                        // black-hole messages written in the run
  long nruns = 0; // calls that found photons to transport (the geometry tracer was used)
};
inline Kasoph kasoph_state;

// What the boundary treatment decided for the photon of kasoph_state.
enum class OphBoundary {
  stay,      // reflected: continues in mreg with its old properties
  cross,     // entered newreg (now mreg) with the new side's properties
  escape,    // entered the black hole
  time_kill, // crossed after its time cut-off
  killed,    // killed by the user's special-boundary hook (counted as absorbed)
  dropped,   // dropped by the user's medium hook
};

// Boundary treatment of the photon of kasoph_state, whose step from mreg has just ended on
// the boundary into newreg (trackr holds the step): special boundaries, roughness, Fresnel
// reflection or refraction with polarisation, metals and opaque media.
OphBoundary ophbnd();

// Rough surface: replaces the normal (uxsrfc, uysrfc, uzsrfc) by one tilted with the surface's
// roughness (from the material pairs of opphcm, else the user's frghns); lrghns tells whether
// the surface is rough.
void srfrgh(double txx, double tyy, double tzz, double& uxsrfc, double& uysrfc, double& uzsrfc,
            int mreg, int newreg, int mmat, int mmatnw, bool& lrghns);

} // namespace voran
