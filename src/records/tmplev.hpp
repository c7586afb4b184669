// Per tentative hole n of the current collision in slot s: the radius of the level below the
// chosen one (the new limit radius when the chosen level empties, fm) and the magic shell of the
// struck nucleon; and the nucleons that the chosen level held.  At most 31 holes at once.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Tmplev {
  rt::FArray<double, rt::Dim{1, 31}, rt::Dim{1, 2}> radscb{};
  rt::FArray<int, rt::Dim{1, 31}, rt::Dim{1, 2}> nmshll{};
  rt::FArray<int, rt::Dim{1, 2}> nlevel{};
};
inline Tmplev tmplev;

} // namespace voran
