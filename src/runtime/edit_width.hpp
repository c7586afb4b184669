// Widths of edit descriptors chosen from the value they print.
#pragma once
#include <algorithm>
#include <string>

namespace voran::rt {

// The edit descriptor "Iw" for v, widened to the digits and sign of v where w is too narrow,
// so that a count in a message is never printed as asterisks.
inline std::string int_edit(long long v, int w) {
  const std::size_t digits = std::to_string(v).size();
  return "I" + std::to_string(std::max(static_cast<std::size_t>(w), digits));
}

} // namespace voran::rt
