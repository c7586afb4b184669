// Radioactive decay of the residual nuclei: the request, its mode, the cooling times and the
// irradiation profile (RADDECAY, DCYTIMES, IRRPROFI).
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Rdcycm {
  static constexpr int mxtrdc = 1500; // cooling times
  static constexpr int mxirrd = 2500; // irradiation intervals
  bool ldordc = false;                // radioactive decay requested
  bool lardcy = false;                // semi-analogue decays
  bool lbspcr = false; // corrected beta spectra (Fermi function, screening) for decay radiation
  bool lismpt = false; // isomer production
  int nrpdcy = 0;      // decay replicas per residual nucleus
  rt::FArray<double, rt::Dim{1, mxtrdc}> tirdcy{}; // cooling times (s)
  int ntrdcy = 0;
  rt::FArray<double, rt::Dim{0, mxirrd}> tirrdt{}; // cumulative end time of each interval (s)
  rt::FArray<double, rt::Dim{1, mxirrd}> birrdt{}; // intensity (particles per second)
  rt::FArray<double, rt::Dim{0, mxirrd}> cirrdt{}; // cumulative beam particles delivered
  int nirrdt = 0;
  int nxidau = 0;      // chain members that the activity table can hold
  bool ldscin = false; // the estimator tables were set up by the first DCYSCORE card
  // The nucleus being decayed at rest by the transport loop.
  bool lrddcy = false;                       // the particle in hand is radioactive-decay radiation
  double dlrdcy = 0;                         // its delay, or -d for decay-chain member d
  double xprdcy = 0, yprdcy = 0, zprdcy = 0; // position
  int iardcy = 0, izrdcy = 0, isrdcy = 0;    // mass number, atomic number, isomer
  int mrrdcy = 0, mlrdcy = 0;                // region and lattice cell
  // Weights of the selected decay-chain member: its branching and per cooling time.
  double wbrdcy = 1;
  rt::FArray<double, rt::Dim{1, mxtrdc}> werdcy{};
};
inline Rdcycm rdcycm;

} // namespace voran
