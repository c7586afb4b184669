// A recording double of the user dump (mgdraw and its entries): every call is appended to one
// log, beside the scoring calls kept by the scoring recorder, so that a test can check which
// hand-offs the transport loop made to both, in which order. Linked into the hand-off test
// program only, where it replaces the library's default dump.
#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

namespace voran::test {

struct DumpCall {
  std::string_view entry; // "mgdraw", "bxdraw", "eedraw", "endraw", "usdraw"
  int icode = 0;
  int mreg = 0;
  int newreg = 0;    // bxdraw
  double energy = 0; // endraw: the deposited energy
  double x = 0, y = 0, z = 0;
  std::size_t after = 0; // scoring calls recorded before this one (their interleaving)
};

std::vector<DumpCall>& dump_calls();

} // namespace voran::test
