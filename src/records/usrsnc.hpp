// The residual-nuclei estimators of the RESNUCLE card: count, defined flag and the cooling-time
// index given by DCYSCORE (usrsnc), and their names (usrsch).
#pragma once
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

struct Usrsnc {
  static constexpr int mxursn = 400;            // residual-nuclei estimators
  rt::FArray<int, rt::Dim{1, mxursn}> kdcyur{}; // cooling-time index, 0 none
  int nursnc = 0;                               // estimators defined
  bool lursnc = false;                          // some RESNUCLE estimator is defined
};
inline Usrsnc usrsnc;

struct Usrsch {
  rt::FArray<rt::FixedString<10>, rt::Dim{1, Usrsnc::mxursn}> tiursn; // estimator names
};
inline Usrsch usrsch;

} // namespace voran
