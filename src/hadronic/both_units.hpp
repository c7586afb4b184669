// A diagnostic of the hadron-nucleon event generators written list-directed on both the
// listing and the error unit.
#pragma once
#include "records/iounit.hpp"
#include "runtime/io.hpp"

namespace voran {

template <typename... A>
void write_both(const A&... a) {
  rt::write_l(iounit::lunout, a...);
  rt::write_l(iounit::lunerr, a...);
}

} // namespace voran
