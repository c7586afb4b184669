// The primaries of the current history as the source put them on the main stack, kept for the
// scoring hooks that run after the transport has consumed the stack.  Element i describes
// source particle i; elements above npsoev keep the values of earlier histories.
#pragma once
#include "runtime/array.hpp"

namespace voran {

inline constexpr int mxsoev = 100; // source particles kept per history

struct Souevt {
  static constexpr rt::Dim src{1, mxsoev};

  rt::FArray<double, src> xsoevt{}, ysoevt{}, zsoevt{}; // position (cm)
  rt::FArray<double, src> txsoev{}, tysoev{}, tzsoev{}; // direction cosines
  rt::FArray<double, src> txpsov{}, typsov{}, tzpsov{}; // polarisation (txpsov = -2: none)
  rt::FArray<double, src> wtsoev{};                     // statistical weight
  rt::FArray<double, src> pmsoev{};                     // momentum (GeV/c)
  rt::FArray<double, src> tksoev{};                     // kinetic energy (GeV)
  rt::FArray<double, src> agsoev{};                     // age (s)
  rt::FArray<double, src> aksoev{};                     // K-short amplitude
  rt::FArray<double, src> rdsoev{};                     // radioactive-decay delay
  rt::FArray<double, src> dcsoev{};                     // channelling state
  rt::FArray<double, rt::Dim{1, 11}, src> ussoev{};     // user attributes
  rt::FArray<int, src> ijsoev{};                        // particle code or ion identifier
  rt::FArray<int, src> igsoev{};                        // low-energy neutron group
  rt::FArray<int, src> nrsoev{};                        // region
  rt::FArray<int, src> nlsoev{};                        // lattice cell
  rt::FArray<bool, src> lrsoev{};                       // product of radioactive decay
  rt::FArray<bool, src> lcsoev{};                       // channelling flag
  rt::FArray<int, src> losoev{};                        // user flag
  rt::FArray<int, rt::Dim{1, 11}, src> iusoev{};        // user flags
  int npsoev = 0;                                       // source particles stored
};
inline Souevt souevt;

} // namespace voran
