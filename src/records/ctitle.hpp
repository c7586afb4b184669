// The run title and the run time stamp written at the head of every result file.
#pragma once
#include "runtime/fstring.hpp"

namespace voran {

struct Ctitle {
  rt::FixedString<80> runtit;
  rt::FixedString<32> runtim;
  rt::FixedString<60> rungeo; // title of the geometry block
};
inline Ctitle ctitle;

} // namespace voran
