// The track-length and collision estimators of the USRTRACK and USRCOLL cards, which share one
// numbering (usrtc), and their names and conversion sets (ustch).  Energy limits hold GeV, or
// their decimal logarithms for logarithmic binning from the set-up to the end-of-run writer.
#pragma once
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

struct Usrtc {
  static constexpr int mxustc = 400; // track-length and collision estimators
  using Real = rt::FArray<double, rt::Dim{1, mxustc}>;
  using Int = rt::FArray<int, rt::Dim{1, mxustc}>;
  Real etclow{}, etchgh{}; // energy limits (GeV, or decimal logarithms)
  Real detcbn{};           // bin width (logarithmic: log10 of the edge ratio)
  Real vusrtc{};           // detector volume, cm3
  Int iustrk{};            // the estimator numbers of the USRTRACK estimators, in card order
  Int iuscll{};            // the estimator numbers of the USRCOLL estimators, in card order
  Int netcbn{};            // energy bins
  Int nrustc{};            // region, negative for every region
  Int itustc{};            // 1 / -1 track length, 2 / -2 collision; negative: logarithmic
  Int idustc{};            // particle or generalised particle scored
  Int jdustc{};            // auxiliary particle filter, 0 none
  Int kbustc{};            // first double word of the cells in the pool
  Int ipustc{};            // output unit: negative binary, positive formatted
  Int igmutc{};            // low-energy-neutron groups scored (1..igmutc)
  Int kdcyut{};            // cooling-time index, 0 none
  rt::FArray<bool, rt::Dim{1, mxustc}> llnutc{}; // low-energy neutrons are scored by group
  int nusrtc = 0;                                // estimators defined (both kinds)
  int nustrk = 0;                                // USRTRACK estimators
  int nuscll = 0;                                // USRCOLL estimators
  bool lusrtc = false;                           // some estimator of either kind is defined
  bool lustrk = false;                           // some USRTRACK estimator is defined
  bool luscll = false;                           // some USRCOLL estimator is defined
};
inline Usrtc usrtc;

struct Ustch {
  rt::FArray<rt::FixedString<10>, rt::Dim{1, Usrtc::mxustc}> titutc; // estimator names
  rt::FArray<rt::FixedString<10>, rt::Dim{1, Usrtc::mxustc}> dequtc; // conversion-set names
};
inline Ustch ustch;

} // namespace voran
