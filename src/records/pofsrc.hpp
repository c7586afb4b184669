// Photon-flux source of the current event per side: initial and final beam particle, emitted
// photon, its helicity, energy fraction and virtuality, the source particle and its geometry.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Pofsrc {
  rt::FArray<double, rt::Dim{1, 5}, rt::Dim{1, 2}> pini{};
  rt::FArray<double, rt::Dim{1, 5}, rt::Dim{1, 2}> pfin{};
  rt::FArray<double, rt::Dim{1, 5}, rt::Dim{1, 2}> pgam{};
  rt::Vec<int, 2> ighel{};
  rt::Vec<double, 2> gyy{};
  rt::Vec<double, 2> gq2{};
  double ggecm = 0;
  rt::Vec<double, 2> gaimp{};
  rt::Vec<double, 2> pfthe{};
  rt::Vec<double, 2> pfphi{};
  rt::Vec<int, 2> idpsrc{};
  rt::Vec<int, 2> idbsrc{};
  rt::Vec<double, 2> radsrc{};
  rt::Vec<double, 2> amsrc{};
  rt::Vec<double, 2> gamsrc{};
};
inline Pofsrc pofsrc;

} // namespace voran
