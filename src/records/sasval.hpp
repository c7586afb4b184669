// Valence-like parts of the last SaS photon-density evaluation (flavours -6..6): those of the
// vector-meson-dominance part, of the light and of the heavy anomalous part, and their sum.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Sasval {
  rt::FArray<float, rt::Dim{-6, 6}> vxpvmd{};
  rt::FArray<float, rt::Dim{-6, 6}> vxpanl{};
  rt::FArray<float, rt::Dim{-6, 6}> vxpanh{};
  rt::FArray<float, rt::Dim{-6, 6}> vxpdgm{};
};
inline Sasval sasval;

} // namespace voran
