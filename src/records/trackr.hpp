// The particle being transported and its last step, as the scoring routines and the user hooks
// see them.
#pragma once
#include "records/dimpar.hpp"
#include "runtime/array.hpp"

namespace voran {

struct Trackr {
  static constexpr rt::Dim pts{0, dimpar::mxtrck};
  static constexpr rt::Dim seg{1, dimpar::mxtrck};

  rt::FArray<double, pts> xtrack{}, ytrack{}, ztrack{}; // sub-step end points, 0 the start
  rt::FArray<double, seg> ttrack{};                     // length of each sub-step
  rt::FArray<double, seg> dtrack{};                     // energy deposited at each point
  rt::FArray<double, rt::Dim{1, 3}, seg> dptrck{};      // momentum handed over with a deposit
  double etrack = 0;                                    // total energy
  double ptrack = 0;                                    // momentum
  double cxtrck = 0, cytrck = 0, cztrck = 0;            // direction
  double wtrack = 0;                                    // weight
  double cxtrpl = 0, cytrpl = 0, cztrpl = 0;            // polarisation
  double zfftrk = 0;                                    // effective charge
  double zfrttk = 0;                                    // charge
  double atrack = 0;                                    // age
  double ctrack = 0;                                    // length of the current step
  double cmtrck = 0;                                    // cumulative path
  double akshrt = 0, aklong = 0;               // K-short and K-long amplitudes of a neutral kaon
  double wscrng = 0;                           // weight used for scoring
  double wninou = 0;                           // neutron balance of the current interaction
  rt::FArray<double, rt::Dim{1, 11}> spausr{}; // user attributes
  double sttrck = 0, satrck = 0;
  double tkniel = 0; // non-ionising energy deposited in the step
  double tkrnie = 0; // restricted non-ionising energy
  double tkedpa = 0; // displacement energy
  double wcinou = 0; // charge times weight, for the charge estimators
  int ntrack = 0;    // number of track points
  int mtrack = 0;    // number of deposit points
  int ifltrk = 0;
  int jtrack = 0; // particle code
  int j0trck = 0; // code of the particle whose event is scored under a generalised code
  int ktrack = 0; // generation flag of a radioactive nucleus
  int mmtrck = 0;
  int lt1trk = 0, lt2trk = 0;               // lattice cells at the start and end of the step
  int ihspnt = 0;                           // geometry-history pointer
  int ltrack = 0;                           // generation
  int llouse = 0;                           // user flag
  int iprodc = 0;                           // 1 prompt radiation, 2 radiation of radioactive decay
  rt::FArray<int, rt::Dim{1, 11}> ispusr{}; // user flags
  bool lfsssc = false;
  bool lpkill = false;

  // The first user attribute and flag under their second names.
  double& spause() { return spausr(1); }
  int& ispuse() { return ispusr(1); }
};
inline Trackr trackr;

} // namespace voran
