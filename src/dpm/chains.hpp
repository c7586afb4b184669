// Chains of a dual-parton-model event: chain systems into chains with their kinematics,
// low-mass chains turned into hadrons and resonances, the import of the photon/hadron
// generator's strings, the corrections of resonance chains, the hand-over of chains to string
// fragmentation, and the chain-level stages of other areas that the chain-system drivers call.
#pragma once
#include "runtime/array.hpp"

namespace voran {

// ---- Low-mass chains ------------------------------------------------------------------------
// Decides from the flavour indices if1..if4 (generator numbering, 0 for a missing second quark)
// and the mass am whether a chain of type |imode| (1 meson, 2 baryon, 3 diquark-antidiquark)
// stays a chain (idr 0), becomes the pseudoscalar/octet (-1) or vector/decuplet (1) hadron
// idxr; amn the mass it should have; a negative imode applies the looser sampling test.
void dt_ch2res(int if1, int if2, int if3, int if4, int& idr, int& idxr, double am, double& amn,
               int imode, int& irej);

// ---- Chain-system kinematics ----------------------------------------------------------------
// Two chains of one chain system (projectile partons mop1, mop2, target partons mot1, mot2) are
// written after their four end copies; irej 0 written, -1 a sea system cancelled, 1 failed.
void dt_getcsy(int ifpr1, double* pp1, int mop1, int ifpr2, double* pp2, int mop2, int ifta1,
               double* pt1, int mot1, int ifta2, double* pt2, int mot2, int& irej);
// Intrinsic transverse momenta and mass shells of the four chain ends.
void dt_getspt(double* pp1i, int ifpr1, const int* ifp1, double* pp2i, int ifpr2, const int* ifp2,
               double* pt1i, int ifta1, const int* ift1, double* pt2i, int ifta2, const int* ift2,
               double& am1, int idch1, double& am2, int idch2, int idchai, int& irej);
// Brings the chain pp1i + pt1i to the mass amch1n, the other chain absorbing the rest.
void dt_chkine(double* pp1i, int ifp1, double* pp2i, int ifp2, double* pt1i, int ift1, double* pt2i,
               int ift2, double& amch1, double amch1n, double& amch2, int& irej);
// Returns the sea partons of a failed sea system to the valence partons of their nucleons.
void dt_rjseac(int mop1, int mop2, int mot1, int mot2, int& irej);

// ---- Imported strings, corrections ------------------------------------------------------------
// Copies the strings and hadrons of photon/hadron sub-event ipje into the event record.
void dt_getpje(int mo1, int mo2, const double* pp, const double* pt, int mode, int ipje, int& irej);
// Completes the pending mass corrections of chains marked |idres| > 99.
void dt_evtres(int& irej);
// Transverse momenta between the two chains of systems whose chains both became hadrons.
void dt_respt();
void dt_saptre(int idx1, int idx2);

// ---- Fragmentation ------------------------------------------------------------------------------
// Chains (kmode 2) or imported strings (kmode 1) into the string package and their products back.
void dt_evtfrg(int kmode, int& nfrg, int& npymem, int& irej);
// The same for fused chains.
void dt_evtfrg2(int kmode, int& nfrg, int& npymem, int& irej);
// Forget the run-long counters of the fragmentation stage and of dt_eventb's batch limits
// (fresh runs and tests).
void dt_evtfrg_reset();
void dt_eventb_reset();

// Fragmentation of nwktsc imported photon/hadron sub-events in batches of mxphfr: frag(upto)
// fragments the sub-events numbered up to `upto` and returns false on failure. The last batch
// takes a remainder of at most mxleft with it; a remainder above that gets a call of its own.
// False as soon as one call fails.
template <typename F>
bool dt_phfrag_batches(int nwktsc, int mxphfr, int mxleft, F&& frag) {
  const int npje = mxphfr > 0 ? nwktsc / mxphfr : 0;
  if (npje <= 1) return frag(nwktsc);
  int nleft = nwktsc - npje * mxphfr;
  for (int jfrg = 1; jfrg <= npje; ++jfrg) {
    if (jfrg == npje && nleft <= mxleft) {
      nleft = 0;
      if (!frag(nwktsc)) return false;
    } else if (!frag(jfrg * mxphfr)) {
      return false;
    }
  }
  return nleft <= 0 || frag(nwktsc);
}

// The photon/hadron processes a whole-collision sub-event may have under the single-diffraction
// switch isingd: -3 projectile side only, -4 target side, -2 both, -5 double diffraction; any
// other value leaves ipron(1..11, 1) as they are.
void dt_isingd_processes(int isingd);

// ---- Stages of the neighbouring areas -----------------------------------------------------------
// Multiple scattering of the chain ends in the projectile (incl 1) or target (2) nucleus.
void dt_cronin(int incl);
// Chain fusion in collisions of two heavy nuclei.
void dt_density();
// Valence-valence chain pairs of meson projectiles turned into single chains.
void dt_vv2sch();
// Chain scan and recombination.
void dt_com2cr();
// Diquark breaking of the chains.
void dt_diqbrk();
// Decays of the final particles by the low-energy model after fragmentation: every final
// hadron of the fragmentation that is not stable decays through the table hndech, its products
// appended with status 1 and the decayed entry given status 2.
void dt_decay1();
// Decay of one hadron (particle index idxin, four-momentum pin: px, py, pz, E) into stable
// hadrons, generation after generation: nsec products with indices idxout and four-momenta
// pout(n, 1..4) in the frame of pin; irej 1 when a hadron met a channel without products (the
// output then holds what was made) or the optional balance check failed.
using DecayMomenta = rt::FArray<double, rt::Dim{1, 20}, rt::Dim{1, 4}>;
using DecayIndices = rt::Vec<int, 20>;
void dt_decays(const double* pin, int idxin, DecayMomenta& pout, DecayIndices& idxout, int& nsec,
               int& irej);

} // namespace voran
