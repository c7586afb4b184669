// Region expressions written as blank-separated token text, for the expression tests.
#pragma once
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/expr_tokens.hpp"
#include "runtime/stop.hpp"

namespace voran::test {

// A token array of `capacity` entries holding the tokens of `text`; a filler token marks the
// unused entries, so that edits that run past the expression show up.
struct Expr {
  explicit Expr(std::string_view text, std::size_t capacity = 400) : tx(capacity, Token("~")) {
    std::istringstream in{std::string(text)};
    std::string t;
    while (in >> t) tx[static_cast<std::size_t>(ntx++)] = t;
  }
  std::span<Token> span() { return tx; }
  std::string str() const {
    std::string s;
    for (int i = 0; i < ntx; ++i) {
      if (i) s += ' ';
      s += std::string(tx[static_cast<std::size_t>(i)].trimmed());
    }
    return s;
  }
  std::vector<Token> tx;
  int ntx = 0;
};

// Runs `f`, which must end the run, and returns the stop's message; the stop status must be an
// error.
template <typename F>
std::string stop_message(F&& f) {
  try {
    f();
  } catch (const rt::Stop& s) {
    EXPECT_NE(s.status, 0);
    return s.message;
  }
  ADD_FAILURE() << "the run was not stopped";
  return {};
}

} // namespace voran::test
