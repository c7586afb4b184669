// Layout of the number-based region cards.
#pragma once

namespace voran {

struct Ci7frm {
  // The region cards carry seven body fields of seven digits instead of nine of five.
  bool li7frm = false;
};
inline Ci7frm ci7frm;

} // namespace voran
