// Fixed-length, blank-padded character strings.  Assignment truncates or pads with blanks,
// comparison is over the full width (the shorter side padded with blanks), positions are
// 1-based as in the physics code's text handling.
#pragma once
#include <algorithm>
#include <array>
#include <compare>
#include <source_location>
#include <span>
#include <string>
#include <string_view>

#include "runtime/check.hpp"

namespace voran::rt {

// Compares two texts as blank-padded strings of the longer length.
int compare_padded(std::string_view a, std::string_view b);
// Position (1-based) of the first occurrence of `sub` in `s`, 0 when absent.
inline int index_of(std::string_view s, std::string_view sub) {
  auto p = s.find(sub);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}
// Position (1-based) of the last occurrence of `sub` in `s`, 0 when absent.
inline int rindex_of(std::string_view s, std::string_view sub) {
  auto p = s.rfind(sub);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}
// The text without its trailing blanks.
inline std::string_view trim_right(std::string_view s) {
  auto e = s.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string_view{} : s.substr(0, e + 1);
}
// The text without the blanks before and after it (empty when it is all blanks).
inline std::string_view trim(std::string_view s) {
  const auto b = s.find_first_not_of(' ');
  return b == std::string_view::npos ? std::string_view{} : trim_right(s.substr(b));
}

template <int N>
class FixedString {
  static_assert(N >= 1);

public:
  FixedString() { c_.fill(' '); }
  FixedString(std::string_view s) { assign(s); }
  FixedString(const char* s) { assign(std::string_view(s)); }
  template <int M>
  FixedString(const FixedString<M>& o) {
    assign(o.view());
  }

  FixedString& operator=(std::string_view s) {
    assign(s);
    return *this;
  }
  FixedString& operator=(const char* s) {
    assign(std::string_view(s));
    return *this;
  }
  template <int M>
  FixedString& operator=(const FixedString<M>& o) {
    assign(o.view());
    return *this;
  }

  void assign(std::string_view s) {
    const std::size_t n = std::min<std::size_t>(s.size(), N);
    std::copy_n(s.data(), n, c_.data());
    std::fill(c_.begin() + n, c_.end(), ' ');
  }
  void blank() { c_.fill(' '); }

  static constexpr int length() { return N; }
  std::string_view view() const { return {c_.data(), static_cast<std::size_t>(N)}; }
  operator std::string_view() const { return view(); }
  std::string str() const { return std::string(view()); }
  // The text up to its last non-blank character.
  std::string_view trimmed() const { return trim_right(view()); }
  std::span<char> chars() { return {c_.data(), static_cast<std::size_t>(N)}; }
  char* data() { return c_.data(); }
  const char* data() const { return c_.data(); }

  // Character at 1-based position i.
  char& operator()(int i, const std::source_location& loc = std::source_location::current()) {
    check(i, i, loc);
    return c_[i - 1];
  }
  char operator()(int i, const std::source_location& loc = std::source_location::current()) const {
    check(i, i, loc);
    return c_[i - 1];
  }
  // Substring (i:j), 1-based and inclusive; empty when j < i.
  std::string_view sub(int i, int j,
                       const std::source_location& loc = std::source_location::current()) const {
    if (j < i) return {};
    check(i, j, loc);
    return {c_.data() + i - 1, static_cast<std::size_t>(j - i + 1)};
  }
  // Assignment to the substring (i:j): truncates or pads `s` with blanks to its width.
  void set(int i, int j, std::string_view s,
           const std::source_location& loc = std::source_location::current()) {
    if (j < i) return;
    check(i, j, loc);
    const std::size_t w = static_cast<std::size_t>(j - i + 1);
    const std::size_t n = std::min(w, s.size());
    std::copy_n(s.data(), n, c_.data() + i - 1);
    std::fill(c_.data() + i - 1 + n, c_.data() + i - 1 + w, ' ');
  }
  // 1-based position of `s`, 0 when absent.
  int index(std::string_view s) const { return index_of(view(), s); }
  bool contains(std::string_view s) const { return view().find(s) != std::string_view::npos; }

  friend bool operator==(const FixedString& a, std::string_view b) {
    return compare_padded(a.view(), b) == 0;
  }
  template <int M>
  friend bool operator==(const FixedString& a, const FixedString<M>& b) {
    return compare_padded(a.view(), b.view()) == 0;
  }
  friend bool operator==(const FixedString& a, const char* b) {
    return compare_padded(a.view(), std::string_view(b)) == 0;
  }

private:
  [[gnu::always_inline]] static void check(int i, int j, const std::source_location& loc) {
#if VORAN_CHECKS
    check_bounds("substring start", i, 1, N, loc);
    check_bounds("substring end", j, 1, N, loc);
#else
    (void)i, (void)j, (void)loc;
#endif
  }
  std::array<char, N> c_;
};

} // namespace voran::rt
