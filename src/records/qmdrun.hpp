// Run control of the QMD generator: its output units and print flags, the resampling request of
// a failed attempt, the CPU-stamp sink, the string routines' print word, and the values the
// one-time initialisation keeps for every event start (the saved switches and model switches).
#pragma once
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

struct Iounits {
  int iou = 0;         // standard output unit of the generator, -1 when none
  bool ioflag = false; // print flag: false writes no message on iou
  int ioe = 0;         // extra output unit, -1 when none
  bool ieflag = false; // read the parameter file at initialisation
  bool ixflag = false; // ioe is a usable unit (1..99)
};
inline Iounits iounits;

// Set when the current attempt must be thrown away and generated again.
struct Resampling {
  bool lresamp = false;
};
inline Resampling resampling;

// Receives the (always zero) result of the CPU-time stamps.
struct Ierdum {
  int ierr = 0;
};
inline Ierdum ierdum;

// Print-level word of the generator's string routines.
struct Prinbk {
  int iprin = 0;
};
inline Prinbk prinbk;

// Values the initialisation keeps for every attempt: the pre-equilibrium option, the mass
// excesses of neutron and proton (GeV), the slow-nucleon thresholds and the saved switches and
// model switches that every event start restores.
struct Qmdkeep {
  bool preequi = false;
  double exman = 0;
  float exmap = 0;
  float threl = 0, threh = 0;
  rt::Vec<bool, 24> switsv{};
  rt::Vec<float, 22> ddasv{};
  rt::Vec<int, 60> idasv{};
  rt::Vec<float, 121> seacsv{};    // collision-search cut-offs as the initialisation set them
  rt::FixedString<3> refsv{" nn"}; // frame as the initialisation left it
  bool ttvers = true;              // the generator's version report is still to be written
  bool ready = false;              // the initialisation has run
  int myirun = 0;                  // running attempt number
  int ictr = 0;                    // attempts for the current host event
  bool keepon = false;             // another attempt is needed
  float xcoll = 0;                 // collisions summed over the events of the run
};
inline Qmdkeep qmdkeep;

// Values the event start computes for the later stages of the same event.
struct Qmdevt {
  int improj = 0, izproj = 0, imtg = 0, iztg = 0;   // mass numbers and charges
  float exmapr = 0, exmatg = 0;                     // mass excesses (GeV)
  float fmpr = 0, fmtg = 0;                         // nuclear masses (GeV)
  float senpr = 0, seppr = 0, sentg = 0, septg = 0; // neutron and proton separation energies
  float bindingpr = 0, bindingtg = 0;               // their means
  int icld = 0;                                     // the collider frame was asked for
  double pproj = 0;                                 // projectile momentum per nucleon
  float amproj = 0, amtar = 0;
  float cmener = 0;
  double s2 = 0;    // squared c.m. energy of a projectile and a target nucleon
  double avirt = 0; // their relative Lorentz factor
  float beta1 = 0, beta2 = 0, gam1 = 0, gam2 = 0, p01 = 0, p02 = 0;
  float bmax17 = 0;
  int iswi17 = 0; // separate evolution: 0, 1 or 2
  float betaol = 0, gammal = 0, dtold = 0;
  int ikdtsw = 0;
  int ifla = 0, iflb = 0, iflpr = 0, ksp = 0; // flavours of a hadron projectile
  bool first = true;                          // the first event start is still to come
};
inline Qmdevt qmdevt;

// Units of the generator's own streams: the parameter file, the failure log, the driver
// trace, and the history and restart streams (files "devo.history", "devo.restart").
inline constexpr int lunqin = 91;
inline constexpr int lunqer = 77;
inline constexpr int lunqtr = 96;
inline constexpr int lunqhs = 71;
inline constexpr int lunqrs = 72;

} // namespace voran
