// String helpers on blank-padded texts and the tests that tell a number from a name.
#pragma once
#include <algorithm>
#include <span>
#include <string>
#include <string_view>

#include "runtime/fstring.hpp"

namespace voran {

// Position (1-based) of the first non-blank character; length + 1 when there is none.
int lfnbln(std::string_view card);
int ifnbln(std::string_view card);
// Position of the last non-blank character; 0 when there is none.
int lnnbln(std::string_view card);
int lstnbl(std::string_view card);
// In-place conversion of the ASCII letters to upper / lower case.
void go2ucs(std::span<char> card);
void go2lcs(std::span<char> card);
template <int N>
void go2ucs(rt::FixedString<N>& s) {
  go2ucs(s.chars());
}
template <int N>
void go2lcs(rt::FixedString<N>& s) {
  go2lcs(s.chars());
}

// True when the first `lnwhat` characters of the field read as a real number.  A blank field
// counts as a number (zero) for lnumst in the fixed layout only; never for lunust.
bool lnumst(std::string_view chwhat, int lnwhat);
bool lunust(std::string_view chwhat, int lnwhat);
// True when the trimmed field is an integer (optionally signed); a blank field is one.
bool lnumch(std::string_view card);

// The English ordinal of a count: "1st", "2nd", "3rd", "4th", "11th", "12th", "13th", "21st".
std::string ordinal(int n);
// Edit distance (insertions, deletions and substitutions of single characters) of two words:
// how far a misspelt keyword or name lies from a valid one.
int edit_distance(std::string_view a, std::string_view b);
// The keyword of `keywords` nearest to the word typed, when it is near enough to be what was
// meant: within two edits, or half the length of the word when it is longer; empty otherwise
// (and for an empty word).  Empty entries of the table are passed over.
template <class Keywords>
std::string_view nearest_keyword(std::string_view typed, const Keywords& keywords) {
  int best = 99;
  std::string_view nearest;
  for (std::string_view keyword : keywords) {
    if (keyword.empty()) continue;
    const int d = edit_distance(typed, keyword);
    if (d < best) {
      best = d;
      nearest = keyword;
    }
  }
  const int near = std::max<int>(2, static_cast<int>(typed.size()) / 2);
  return !typed.empty() && best <= near ? nearest : std::string_view();
}

} // namespace voran
