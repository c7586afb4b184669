// Formation points of the hadrons of the current string (lupobk) and the set-up of the string
// that the formation-point routine reads (luspbk).  xpos(0..4, il): t, x, y, z (in the
// light-cone units of the string frame, GeV) and the transverse mass of the il-th hadron.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Lupobk {
  rt::FArray<float, rt::Dim{0, 5}, rt::Dim{1, 100}> xpos{};
  int ilund = 0; // hadrons of the current string so far
};
inline Lupobk lupobk;

struct Luspbk {
  rt::Vec<float, 4> pall{}; // px, py, pz, E of the whole string in its fragmentation frame
  int iqqsp = 0;            // 1 when an end carries a spectator quark
  int ifirst = 0;           // the string's first hadron has been seen
  int ibegin = 0;           // the string's state has been initialised
  int istart = 0;           // record line of the string's first hadron
  int istfl = 0;            // 1 for a leading-baryon string
};
inline Luspbk luspbk;

} // namespace voran
