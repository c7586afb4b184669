// Reading one named group of assignments "name = value" from a parameter file: an ampersand
// (or dollar) with the group name opens the group, a slash (or &end/$end) closes it; values are
// integers, reals, logicals (T, F, .true., .false.) and quoted texts, each may carry a repeat
// count r*value; an array is given whole from its first element or from element i as name(i).
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "runtime/fstring.hpp"

namespace voran::rt {

// One item of a group: its name (matched without regard to case), the kind and address of its
// first element and the number of elements.
struct NamelistItem {
  enum class Kind { Int, Real, Logical, Text };
  std::string_view name;
  Kind kind;
  void* addr;
  int count = 1;
  void (*assign_text)(void*, std::string_view) = nullptr; // Text: stores a value
};

inline NamelistItem nml_item(std::string_view name, int* v, int n = 1) {
  return {name, NamelistItem::Kind::Int, v, n};
}
inline NamelistItem nml_item(std::string_view name, float* v, int n = 1) {
  return {name, NamelistItem::Kind::Real, v, n};
}
inline NamelistItem nml_item(std::string_view name, bool* v, int n = 1) {
  return {name, NamelistItem::Kind::Logical, v, n};
}
template <int N>
NamelistItem nml_item(std::string_view name, FixedString<N>* v) {
  return {name, NamelistItem::Kind::Text, v, 1,
          [](void* p, std::string_view s) { static_cast<FixedString<N>*>(p)->assign(s); }};
}

// Where and why a group could not be read: the line (1-based; 0 when the text ended before
// the group was found or closed), the item being read (empty outside an assignment) and the
// reason.
struct NamelistError {
  int line = 0;
  std::string item;
  std::string reason;
};

// Reads group `group` from `text` (records separated by '\n') into the items. Returns true
// when the group was read whole; false with `err` filled otherwise (items assigned before the
// fault keep their new values).
bool read_namelist_text(std::string_view text, std::string_view group,
                        std::span<const NamelistItem> items, NamelistError& err);

// The same for the records of an open formatted unit, read from its current position to the
// end of the file.
bool read_namelist(int unit, std::string_view group, std::span<const NamelistItem> items,
                   NamelistError& err);

} // namespace voran::rt
