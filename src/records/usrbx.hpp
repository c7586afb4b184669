// The boundary-crossing estimators of the USRBDX card: count, defined flag and the per-estimator
// settings given by other cards (usrbx), and their names (usxch).
#pragma once
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

struct Usrbx {
  static constexpr int mxusbx = 1100;           // boundary-crossing estimators
  rt::FArray<int, rt::Dim{1, mxusbx}> jdusbx{}; // auxiliary particle filter, 0 none
  rt::FArray<int, rt::Dim{1, mxusbx}> kdcyux{}; // cooling-time index, 0 none
  int nusrbx = 0;                               // estimators defined
  // Minimal version: the normalisation and the region entered, all the cosmic-ray
  // normalisation needs of an estimator whose reader is not built yet.
  rt::FArray<double, rt::Dim{1, mxusbx}> ausbdx{}; // normalisation factor
  rt::FArray<int, rt::Dim{1, mxusbx}> nr2usx{};    // region entered
  bool lusbdx = false;                             // some USRBDX estimator is defined
};
inline Usrbx usrbx;

struct Usxch {
  rt::FArray<rt::FixedString<10>, rt::Dim{1, Usrbx::mxusbx}> titusx; // estimator names
  rt::FArray<rt::FixedString<10>, rt::Dim{1, Usrbx::mxusbx}> dequsx; // conversion-set names
};
inline Usxch usxch;

} // namespace voran
