// Fragmentation of one colour chain into hadrons, one break point at a time from both ends,
// and the pieces of a break point that can be looked at alone: the energy each new flavour
// leaves above the lightest hadrons the ends must still form, and the energy that must stay
// in the rest of the chain.
#pragma once
#include "hadronic/chain_choice.hpp"

namespace voran {

// Fragments the chain of mass ae0 (GeV) with end flavours kkfa1..kkfa4 (1..6 quarks, 7..12
// antiquarks, 0 empty) and valence flags llvlq1..llvlq4 into ihad hadrons in finpar 1..ihad, in
// the chain rest frame with the chain along z.  iopt: 3 quark (kkfa1) against antiquark
// (kkfa2); 4 (anti)quark kkfa1 against the (anti)diquark (kkfa2, kkfa3); 5 diquark (kkfa1,
// kkfa2) against antidiquark (kkfa3, kkfa4); 1, 2 one-sided jets.  pxkxvt, pykxvt: the chain's
// transverse momentum in the caller's frame.  A chain that keeps failing to close is handed
// back with ihad = 0 and the resampling flag of the event set.
void korvev(int& ihad, int kkfa1, int kkfa2, int kkfa3, int kkfa4, bool llvlq1, bool llvlq2,
            bool llvlq3, bool llvlq4, double ae0, int iopt, double pxkxvt, double pykxvt);

// Restarts of the start configuration and attempts of one korvev call beyond which the chain
// is handed back as failed.
inline constexpr int kKorvevMaxRestarts = 1000;
inline constexpr long kKorvevMaxAttempts = 100000;

// Values the set-up of the last korvev call derived from the parameters: the split of a
// hadron that does not fit (new vertex pvcpr1, stop of the side pvcpr2, new attempt the rest),
// the end-energy weight frej01 of the last start configuration and its attempt limit ngt63t,
// the side that broke first in the last attempt.
struct KorvevSetup {
  double pvcpr1 = 0.0, pvcpr2 = 0.0, frej01 = 1.0;
  int ngt63t = 0;
  int first_side = 0;
  int restarts = 0; // start configurations drawn again in the last call
};
const KorvevSetup& korvev_setup();

using FlavourEnergies = rt::FArray<double, rt::Dim{1, 6}>;

// State of a break point that the flavour thresholds and the remaining minimum mass read.
struct BreakPointState {
  double rx = 0.0;                                // energy still carried by the end
  double crsqrs = 0.0;                            // invariant mass of the rest of the chain
  bool lctsqs = false;                            // that mass replaces the end energy
  int kq1cr = 0, kq2cr = 0, kq1ot = 0, kq2ot = 0; // unsigned flavours, this and the other end
  int v = 0;                                      // kind of the new vertex, 1..10
  double reot = 0.0;                              // energy still carried by the other end
  QuarkMasses frdqms{};                           // mass factors of the stop test
};

// Energy left to each flavour q of the break (rxfla) and to each new diquark (dxfla, second
// flavour, first flavour) once the lightest hadrons of both ends are paid for, by the digit
// jc0flg (2 full thresholds, 1 simple, else the end energy); lokfth reports full thresholds.
void korvev_flavour_thresholds(const BreakPointState& s, int jc0flg, FlavourEnergies& rxfla,
                               DiquarkLimits& dxfla, bool& lokfth);

// What the remaining minimum mass reads beyond the break-point state.
struct MinimumMassState {
  int f1 = 0, f2 = 0; // unsigned flavours of the new end
  int o1 = 0, o2 = 0; // and of the other end
  int km0flg = 0, lm0flg = 0;
  double eabbrc = 0.0, rxabbr = 0.0, am0abb = 0.0; // from the stop test
  bool both_broken = false;                        // both sides have had an ordinary break point
  int it = 0;
  double rejot = 0.0;  // energy of the other end
  bool lfrpop = false; // the stop test chose the popcorn alternative
  int iv1 = 0;         // kind of the end after the first vertex of this side
};

// Energy rxmnm that must stay in the rest of the chain after the hadron of this break, and
// the energy rxhdsl the hadron may take.  rxmnm keeps its value with km0flg 8 or 9.
void korvev_minimum_mass(const BreakPointState& s, const MinimumMassState& m, double& rxmnm,
                         double& rxhdsl);

} // namespace voran
