// Minimal versions of the card readers and START services whose own subsystems are not built
// yet: each accepts its card and keeps it in the table of held cards, so that a deck runs from
// the first card to the end and later readers can replay what was given.
#pragma once
#include <string_view>

#include "runtime/array.hpp"
#include "runtime/fstring.hpp"

namespace voran {

// Cards held for readers that are not built yet.
struct Hldcrd {
  static constexpr int mxhold = 20000;
  int nhold = 0;
  rt::FArray<rt::FixedString<8>, rt::Dim{1, mxhold}> keyhld;
  rt::FArray<double, rt::Dim{1, 6}, rt::Dim{1, mxhold}> whthld{};
  rt::FArray<rt::FixedString<10>, rt::Dim{1, mxhold}> sdmhld;
};
inline Hldcrd hldcrd;

// Keeps one card; stops the run with a message naming the table when it is full.
void hold_card(std::string_view keyword, const double* what, std::string_view sdum);

} // namespace voran
