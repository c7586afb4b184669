// Parts of the last SaS photon-density evaluation, x times the density per photon for flavours
// -6..6: vector-meson-dominance part, anomalous part of u, d, s and of c, b, Bethe-Heitler term
// of c, b and direct term (MS-bar sets only).
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Sascom {
  rt::FArray<float, rt::Dim{-6, 6}> xpvmd{};
  rt::FArray<float, rt::Dim{-6, 6}> xpanl{};
  rt::FArray<float, rt::Dim{-6, 6}> xpanh{};
  rt::FArray<float, rt::Dim{-6, 6}> xpbeh{};
  rt::FArray<float, rt::Dim{-6, 6}> xpdir{};
};
inline Sascom sascom;

} // namespace voran
