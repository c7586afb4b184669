// The track-length and collision estimators of the USRTRACK and USRCOLL cards, which share one
// numbering: count, defined flags and the per-estimator settings given by other cards (usrtc),
// and their names (ustch).
#pragma once
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

struct Usrtc {
  static constexpr int mxustc = 400;            // track-length and collision estimators
  rt::FArray<int, rt::Dim{1, mxustc}> jdustc{}; // auxiliary particle filter, 0 none
  rt::FArray<int, rt::Dim{1, mxustc}> kdcyut{}; // cooling-time index, 0 none
  int nusrtc = 0;                               // estimators defined
  // Minimal version: the volume and the region, all the cosmic-ray normalisation needs of
  // an estimator whose reader is not built yet.
  rt::FArray<double, rt::Dim{1, mxustc}> vusrtc{}; // volume (cm3)
  rt::FArray<int, rt::Dim{1, mxustc}> nrustc{};    // region
  bool lustrk = false;                             // some USRTRACK estimator is defined
  bool luscll = false;                             // some USRCOLL estimator is defined
};
inline Usrtc usrtc;

struct Ustch {
  rt::FArray<rt::FixedString<10>, rt::Dim{1, Usrtc::mxustc}> titutc; // estimator names
  rt::FArray<rt::FixedString<10>, rt::Dim{1, Usrtc::mxustc}> dequtc; // conversion-set names
};
inline Ustch ustch;

} // namespace voran
