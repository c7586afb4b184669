// Model switches (50 named integers, 31 the end marker of the list) and the 400 real and 400
// integer model parameters of the photon/hadron generator.
#pragma once
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

struct Pomdls {
  rt::Vec<rt::FixedString<8>, 50> mdlna{};
  rt::Vec<int, 50> iswmdl{};
  rt::Vec<double, 400> parmdl{};
  rt::Vec<int, 400> ipamdl{};
};
inline Pomdls pomdls;

} // namespace voran
