// Kaon-nucleon and kaon-nucleus reference cross sections read from "sigmapi.bin" for the
// kaon-nucleus cross sections; zero until the file carries them.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Kaxscm {
  rt::FArray<double, rt::Dim{1, 6}, rt::Dim{1, 2}, rt::Dim{1, 2}> xskpnc{}, xskmnc{};
  rt::FArray<double, rt::Dim{1, 7}, rt::Dim{1, 3}, rt::Dim{1, 2}> xsklnc{};
  rt::FArray<double, rt::Dim{1, 6}> pkpmnc{};
  rt::FArray<double, rt::Dim{1, 7}> pklonc{};
  rt::FArray<double, rt::Dim{1, 10}> pkpmax{};
  rt::FArray<double, rt::Dim{1, 11}> pkloax{};
  rt::FArray<double, rt::Dim{1, 7}> akaxsc{}, a23kxs{};
  rt::FArray<double, rt::Dim{1, 10}, rt::Dim{1, 2}, rt::Dim{1, 7}> xskpla{}, xskmia{};
  rt::FArray<double, rt::Dim{1, 11}, rt::Dim{1, 3}, rt::Dim{1, 7}> xskloa{};
};
inline Kaxscm kaxscm;

} // namespace voran
