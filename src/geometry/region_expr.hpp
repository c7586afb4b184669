// Region expressions: a region is a Boolean expression over bodies, "+" intersecting with the
// inside of a body, "-" with its outside, "|" forming a union and parentheses grouping.  The
// reader splits a region line into tokens (rparse), converts the infix tokens to reverse Polish
// form (exp2rp), has them rewritten into a union of products (rpnorm, expr_normalise.hpp) and
// expands that normal form into the zone list of the region (rp2exp):
//   "|", then per zone ("+", body) for its positive and ("-", body) for its subtracted bodies,
//   zones separated by "|".
#pragma once
#include <span>
#include <string_view>

#include "geometry/expr_tokens.hpp"
#include "runtime/fstring.hpp"

namespace voran {

// Capacities of the converter's working tables.
inline constexpr int mxstck = 100;  // operator stack of the infix conversion
inline constexpr int mxprod = 1000; // positive and subtracted terms of one product

using LineToken = rt::FixedString<40>;

// Splits the first `lenrec` (at most 132) characters of a region line into tokens: "#", "(",
// ")", "+", "-" and "|" stand alone, any other run of characters up to a blank or one of those
// is a word (cut to 40 characters in txelem, full length in lenel).  A lone body name becomes
// "+" and the name; a sign split from a region's neighbour count is joined to it; a word not
// preceded by "+", "-" or "#" gets a "+" inserted before it.  At most `mxelem` tokens.
void rparse(std::string_view txline, std::span<LineToken> txelem, int& nelem, std::span<int> lenel,
            int mxelem, int lenrec);

// Infix tokens tx(1..ntx) to reverse Polish form, in place.  A leading "-" of a product gets the
// whole-space operand "@" in front of it.  At most `mxexel` tokens (and tx.size()).
void exp2rp(int& ntx, std::span<Token> tx, int mxexel);

// Expands a normal form (a union of left-deep products) into the zone list txnew(1..ntxnew),
// each zone simplified by the zone optimiser and absorbed zones removed.  A region without any
// zone left stops the run.
void rp2exp(int ntx, std::span<Token> tx, int& ntxnew, std::span<Token> txnew, int mxexel);

} // namespace voran
