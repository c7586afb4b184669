#include "geometry/expr_tokens.hpp"

#include <string>

#include "runtime/stop.hpp"

namespace voran {

namespace {
// The expression must still fit the array after growing by `length` tokens; the caller's array
// is the expression buffer of MXEXEL tokens.
void check_room(const char* routine, int ntx, int length, std::span<Token> tx) {
  if (static_cast<std::size_t>(ntx) + static_cast<std::size_t>(length) > tx.size()) {
    rt::stop_error(std::string(routine) + ": Increase MXEXEL (region expression longer than " +
                   std::to_string(tx.size()) + " tokens)");
  }
}

void check_range(const char* routine, int ntx, int first, int length) {
  if (length < 0 || first < 1 || first > ntx + 1 || first + length - 1 > ntx)
    rt::stop_error(std::string(routine) + ": token range " + std::to_string(first) + "+" +
                   std::to_string(length) + " outside the expression of " + std::to_string(ntx) +
                   " tokens");
}
} // namespace

void instx(int& ntx, std::span<Token> tx, int npos, int length) {
  if (length <= 0) return;
  check_range("INSTX", ntx, npos, 0);
  check_room("INSTX", ntx, length, tx);
  for (int i = ntx; i >= npos; --i) tokat(tx, i + length) = tokat(tx, i);
  ntx += length;
}

void deltx(int& ntx, std::span<Token> tx, int nfrom, int length) {
  if (length <= 0) return;
  check_range("DELTX", ntx, nfrom, length);
  for (int i = nfrom + length; i <= ntx; ++i) tokat(tx, i - length) = tokat(tx, i);
  ntx -= length;
}

void copytx(int& ntx, std::span<Token> tx, int nfrom, int length, int nto) {
  if (length <= 0) return;
  check_range("COPYTX", ntx, nfrom, length);
  instx(ntx, tx, nto, length);
  // Source tokens at or beyond the gap have moved up by `length`.
  for (int k = 0; k < length; ++k) {
    int src = nfrom + k;
    if (src >= nto) src += length;
    tokat(tx, nto + k) = tokat(tx, src);
  }
}

} // namespace voran
