// Coordinate transformations of the ROT-DEFI card: definition, printout and names of the slots
// of the transformation table (records rtdfcm and chrtdf). The start-up reset is rtmtxi
// (geometry/rtmtxi.hpp).
#pragma once
#include <string_view>

#include "runtime/fstring.hpp"

namespace voran {

// Reads one ROT-DEFI card: what(1) codes the slot and the axis, what(2) and what(3) are the
// polar and azimuthal angles in degrees, what(4..6) the translation; sdum10 names the slot.
// A card for a slot already defined composes the new rotation and translation after it.
void setrot(const double* what, std::string_view sdum10);
// The same, writing the stored name of a slot given by number with a blank name back into
// sdum10.
void setrot(const double* what, rt::FixedString<10>& sdum10);
// Prints every defined transformation on the listing, in slot order, when any of them is more
// than the identity; nothing otherwise.
void prnrot();

// Name of slot irtn; ten blanks for a number outside 1..9999.
void rot2nm(int irtn, rt::FixedString<10>& namert);
// Slot of the name in namert (leading blanks ignored): the lowest slot of that name, negative
// when the name is preceded by "-" (the inverse transformation); 0 when no slot has the name
// or the name is blank.
void nm2rot(int& irtn, std::string_view namert);

} // namespace voran
