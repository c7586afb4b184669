// Run totals printed by the end-of-run summary. Weights are sums of statistical weights; the
// second index is the radiation column: 1 prompt radiation, 2 radioactive decays. Counters are
// two words, n + 1,000,000,000 m.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Sumcou {
  static constexpr rt::Dim code{-6, 64};
  static constexpr rt::Dim col{1, 2};

  rt::FArray<double, code, col> westar{}; // inelastic interactions, by interacting particle
  rt::FArray<double, code, col> westop{}; // particles that came to rest
  rt::FArray<double, code, col> wedaug{}; // decay products, by product
  rt::FArray<double, code, col> wekill{}; // particles killed by the time cut-off
  rt::FArray<double, code, col> wedecy{}; // particles that decayed
  rt::FArray<double, code, col> weifis{}; // high-energy fissions
  rt::FArray<double, code, col> deccts{}; // mean decay length: numerator
  rt::FArray<double, code, col> wdecct{}; // and denominator
  rt::FArray<double, code, col> weprdc{}; // secondaries of inelastic interactions
  rt::FArray<double, rt::Dim{1, 8}, col> wlwnsc{};  // secondaries of low-energy neutrons
  rt::FArray<double, rt::Dim{1, 4}, col> wophsc{};  // optical-photon fates
  rt::FArray<double, rt::Dim{1, 11}, col> edpsco{}; // energy-balance components
  double woptph = 0;                                // optical photons generated
  double wneulw = 0;                                // low-energy-neutron interactions
  double weipri = 0;                                // primaries run
  double westrs = 0;                                // elastic interactions
  int numdec = 0, ntstar = 0, nestar = 0, neulow = 0, numoph = 0;
  int mumdec = 0, mtstar = 0, mestar = 0, meulow = 0, mumoph = 0;
};
inline Sumcou sumcou;

} // namespace voran
