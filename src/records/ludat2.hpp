// Particle data of the older string-fragmentation package: ktyp(kf) = 10*width entry + charge
// class for codes 1..100, the charge digit of flavour f in ktyp(100+f); pmas nominal masses,
// constituent quark masses (101..108) and the constants of the hadron mass formula (111..116);
// pwid width and largest Breit-Wigner deviation per width entry; kfr code offsets of the hadron
// numbering; cfr flavour-mixing thresholds, baryon spin weights and spin-spin factors.
#pragma once
#include "runtime/array.hpp"

namespace voran {

struct Ludat2 {
  rt::Vec<int, 120> ktyp{};
  rt::Vec<float, 120> pmas{};
  rt::Vec<float, 60> pwid{};
  rt::Vec<int, 80> kfr{};
  rt::Vec<float, 40> cfr{};
  Ludat2();
};
inline Ludat2 ludat2;

} // namespace voran
