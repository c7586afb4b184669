// Rejection counters of event generation with their 10-character labels.
#pragma once
#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

struct Poloop {
  rt::Vec<int, 60> ifail{};
  rt::Vec<rt::FixedString<10>, 60> rejtit{};
};
inline Poloop poloop;

} // namespace voran
