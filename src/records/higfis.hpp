// Fission and fragment record of the current de-excitation: the fragments with their state
// before and after their own de-excitation, the barrier of the current nucleus, the first
// fissioning nucleus, and the per-interaction fission options.  MeV and MeV/c.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Higfis {
  static constexpr int mxfiss = 30;
  static constexpr rt::Dim fr{1, mxfiss};

  rt::FArray<double, fr> afiss{}, zfiss{}, ufiss{}, ekfis{}, amfis{}, ppfis{};    // as produced
  rt::FArray<double, fr> atfis{}, ztfis{}, utfis{}, recfis{}, amtfis{}, pptfis{}; // afterwards
  rt::FArray<double, rt::Dim{1, 4}, fr> bhyfis{};                 // hyperon binding energies
  rt::FArray<double, rt::Dim{1, 3}, rt::Dim{0, mxfiss}> coslff{}; // directions (0: the parent)
  double ebfiss = 0, ebfis0 = 0, dbfiss = 0; // fission barrier, without rotation, hump difference
  double amdiff = 0;                         // kinetic energy released in the last fission
  double abefis = 0, zbefis = 0;             // first nucleus that fissioned
  double erbfis = 0, ubefis = 0;             // its recoil and excitation energy
  rt::FArray<double, rt::Dim{0, mxfiss}> hevfis{}; // light-ion energy sums
  rt::FArray<int, fr> istfis{}, ismfis{}, ihyfis{};
  rt::FArray<int, rt::Dim{1, 4}, fr> khyfis{};
  rt::FArray<int, rt::Dim{0, 6}, rt::Dim{0, mxfiss}> npartf{}; // evaporation counters
  int nfiss = 0;                                               // fragments in the record
  bool lhefss = false, lfrgmn = false; // the nucleus fissioned; it broke up into fragments
  bool lagoes = false, lfprdc = false; // per-interaction options
  int iafflg = 0;
};
inline Higfis higfis;

} // namespace voran
