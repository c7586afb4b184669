// Rewriting of a region expression in reverse Polish form into a union of products (every "|"
// above every "+" and "-", each product a left-deep chain b1 b2 o2 b3 o3 ... of single bodies),
// the form that the zone expansion needs.  Between rewriting passes every product is simplified
// by the zone optimiser, and products that hold no point are removed together with whatever
// they make empty.  All edits are done in place in the caller's token array.
#pragma once
#include <span>

#include "geometry/expr_tokens.hpp"

namespace voran {

// Reverse Polish tx(1..ntx) to normal form, in place; at most `mxexel` tokens (and tx.size()).
// A region whose every product is empty comes back with ntx = 0.
void rpnorm(int& ntx, std::span<Token> tx, int mxexel);

// Applies the first rewrite rule that matches at the operator in position n; irule is the
// rule's number 1..10, or 0 when none applies.
//   1  X-(Y|Z) = (X-Y)-Z          6  X&(Y-Z) = (X&Y)-Z
//   2  X&(Y|Z) = (X&Y)|(X&Z)      7  X|(Y|Z) = (X|Y)|Z
//   3  X-(Y&Z) = (X-Y)|(X-Z)      8  (X-Y)&Z = (X&Z)-Y
//   4  X&(Y&Z) = (X&Y)&Z          9  (X|Y)-Z = (X-Z)|(Y-Z)
//   5  X-(Y-Z) = (X-Y)|(X&Z)     10  (X|Y)&Z = (X&Z)|(Y&Z)
void rpnrul(int& ntx, std::span<Token> tx, int n, int& irule);

// Start positions of the left and right operands of the operator at position `npos`; 0 for an
// operand that the expression does not hold.
void subtrm(int npos, std::span<Token> tx, int& lowlft, int& lowrgt);

// Removes the empty product tx(lowlft .. lowlft + length) and everything it makes empty: an
// intersection with it, or a difference of which it is the left side, is empty as a whole; of a
// union with it, or a difference of which it is the right side, the other operand remains.  On
// return lowlft is where the scan goes on.  When the whole expression is empty, ntx becomes 0.
void delsz(int& ntx, std::span<Token> tx, int& lowlft, int length);

} // namespace voran
