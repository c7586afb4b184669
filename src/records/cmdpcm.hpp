// Atomic-shell Compton profiles of the elements 1..102: per profile shell the electron number,
// the cumulative electron fraction and the nine coefficients of the Fermi plus two-Gaussian fit
// (read from the nuclear data file or from "cmpdop.dat"), the amplitudes and negative-part
// integrals prepared from them, and the map from the 32 fluorescence shells to profile shells.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Cmdpcm {
  static constexpr int mxznum = 102; // elements
  static constexpr int mxnshl = 28;  // profile shells per element
  static constexpr int ncstft = 9;   // coefficients per shell
  static constexpr rt::Dim shl{1, mxnshl};
  static constexpr rt::Dim elm{1, mxznum};
  rt::FArray<double, rt::Dim{1, ncstft}, shl, elm> cstfit{}; // fit coefficients c1..c9
  rt::FArray<double, shl, elm> cumel{};                      // cumulative electron fraction
  rt::FArray<int, shl, elm> numrel{};                        // electrons of each profile shell
  rt::FArray<int, elm> numshl{};                             // profile shells per element
  rt::FArray<double, rt::Dim{1, 3}, shl, elm> dpfnct{};      // amplitudes of the three terms
  rt::FArray<double, rt::Dim{1, 2}, shl, elm> dpnegi{};      // negative parts of the Gaussian terms
  rt::FArray<int, rt::Dim{1, 32}, elm> ksh2nu{}; // profile shell of each fluorescence shell
  bool lcmdpr = false;                           // the data are present
  bool lcmfla = false;                           // lrdflu of the last completed preparation
};
inline Cmdpcm cmdpcm;

} // namespace voran
