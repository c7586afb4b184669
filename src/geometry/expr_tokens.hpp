// Region expressions as arrays of ten-character tokens, and the three editing operations that
// the expression converter, its normaliser and the zone optimiser apply to them in place.
//
// A token is a body name (an operand: the inside of the body), one of the binary operators
// "+" (intersection), "-" (left operand minus right operand) and "|" (union), a parenthesis
// (infix form only), or "@", an operand that stands for the whole space.  A one-character token
// matches only when the rest of the token is blank.  Token arrays are 1-based: token i of an
// expression is tx[i - 1] of the span; the span's size is the capacity of the array.
#pragma once
#include <span>
#include <string_view>

#include "runtime/check.hpp"
#include "runtime/fstring.hpp"

namespace voran {

using Token = rt::FixedString<10>;

// Token i (1-based) of an expression, with a bounds check against the array's capacity.
inline Token& tokat(std::span<Token> tx, int i,
                    const std::source_location& loc = std::source_location::current()) {
#if VORAN_CHECKS
  rt::check_bounds("expression token", i, 1, static_cast<long>(tx.size()), loc);
#else
  (void)loc;
#endif
  return tx[static_cast<std::size_t>(i - 1)];
}

// True for the binary operators "+", "-" and "|".
inline bool is_binop(const Token& t) { return t == "+" || t == "-" || t == "|"; }

// Opens a gap of `length` tokens at `npos`: tokens npos..ntx move up by `length` (moved from the
// end down), the gap keeps its old contents and ntx grows by `length`.
void instx(int& ntx, std::span<Token> tx, int npos, int length);
// Removes `length` tokens at `nfrom`: the tail moves down and ntx shrinks by `length`; the
// vacated end keeps its old contents.
void deltx(int& ntx, std::span<Token> tx, int nfrom, int length);
// Inserts at `nto` a copy of the `length` tokens that start at `nfrom` (positions before the
// gap is opened); ntx grows by `length`.
void copytx(int& ntx, std::span<Token> tx, int nfrom, int length, int nto);

} // namespace voran
