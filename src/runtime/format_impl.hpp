// Result codes of the formatting engine beyond those of io.hpp.
#pragma once

namespace voran::rt {

// A field or list value that cannot be read as the item's type (e.g. "1.0X" for F, "abc" for
// an integer).
inline constexpr int kIoBadValue = 5010;
// An integer field whose value lies beyond the item's range.
inline constexpr int kIoOverflow = 5011;

} // namespace voran::rt
