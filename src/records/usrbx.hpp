// The boundary-crossing estimators of the USRBDX card (usrbx) and their names and conversion
// sets (usxch).  Energy and angular limits hold the card's GeV and sr until the set-up, the
// forms the scoring uses (decimal logarithms, units of 2 pi sr) from then until the end-of-run
// writer turns them back.
#pragma once
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

struct Usrbx {
  static constexpr int mxusbx = 1100; // boundary-crossing estimators
  using Real = rt::FArray<double, rt::Dim{1, mxusbx}>;
  using Int = rt::FArray<int, rt::Dim{1, mxusbx}>;
  using Flag = rt::FArray<bool, rt::Dim{1, mxusbx}>;
  Real ebxlow{}, ebxhgh{}; // energy limits: GeV, or decimal logarithms for logarithmic binning
  Real abxlow{}, abxhgh{}; // angular limits: sr, then in units of 2 pi sr (or their logarithms)
  Real debxbn{};           // energy bin width (logarithmic: width in decimal logarithm)
  Real dabxbn{};           // angular bin width (logarithmic: log10 of the edge ratio)
  Real ausbdx{};           // area of the crossing surface, cm2
  Int nebxbn{};            // energy bins above the low-energy-neutron groups
  Int nabxbn{};            // angular bins
  Int nr1usx{}, nr2usx{};  // region left and region entered of a forward crossing
  Int itusbx{};            // sign: linear (+) or logarithmic (-) energy; 1/2: linear/log angles
  Int idusbx{};            // particle or generalised particle scored
  Int jdusbx{};            // auxiliary particle filter, 0 none
  Int kbusbx{};            // first double word of the accumulators in the pool
  Int kdcyux{};            // cooling-time index, 0 none
  Int ipusbx{};            // output unit: negative binary, positive formatted
  Int igmusx{};            // low-energy-neutron groups scored (1..igmusx)
  Flag lfusbx{};           // fluence (crossings weighted by 1/|cos|) rather than current
  Flag lwusbx{};           // two-way rather than one-way
  Flag llnusx{};           // low-energy neutrons are scored by group
  int nusrbx = 0;          // estimators defined
  bool lusbdx = false;     // some USRBDX estimator is defined
};
inline Usrbx usrbx;

struct Usxch {
  rt::FArray<rt::FixedString<10>, rt::Dim{1, Usrbx::mxusbx}> titusx; // estimator names
  rt::FArray<rt::FixedString<10>, rt::Dim{1, Usrbx::mxusbx}> dequsx; // conversion-set names
};
inline Usxch usxch;

} // namespace voran
