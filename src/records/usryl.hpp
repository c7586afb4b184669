// The yield estimators of the USRYIELD card: count, defined flag and the per-estimator settings
// given by other cards (usryl), and their names (usych).
#pragma once
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

struct Usryl {
  static constexpr int mxusyl = 1000;           // yield estimators
  rt::FArray<int, rt::Dim{1, mxusyl}> jdusyl{}; // auxiliary particle filter, 0 none
  rt::FArray<int, rt::Dim{1, mxusyl}> kdcyuy{}; // cooling-time index, 0 none
  int nusryl = 0;                               // estimators defined
  // Minimal version: the normalisation and the region entered, all the cosmic-ray
  // normalisation needs of an estimator whose reader is not built yet.
  rt::FArray<double, rt::Dim{1, mxusyl}> usnryl{}; // normalisation factor
  rt::FArray<int, rt::Dim{1, mxusyl}> nr2uyl{};    // region entered
  double uusryl = 0, vusryl = 0, wusryl = 1;       // reference direction of the yields
  bool lusryl = false;                             // some USRYIELD estimator is defined
  bool lscuyl = false; // the yield hook usrscy receives the final state of every interaction
};
inline Usryl usryl;

struct Usych {
  rt::FArray<rt::FixedString<10>, rt::Dim{1, Usryl::mxusyl}> tituyl; // estimator names
  rt::FArray<rt::FixedString<10>, rt::Dim{1, Usryl::mxusyl}> dequyl; // conversion-set names
};
inline Usych usych;

} // namespace voran
