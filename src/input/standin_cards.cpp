#include "input/standin_cards.hpp"

#include "numerics/flabrt.hpp"

namespace voran {

void hold_card(std::string_view keyword, const double* what, std::string_view sdum) {
  if (hldcrd.nhold >= Hldcrd::mxhold) flabrt("HOLDCARD", "TABLE OF HELD CARDS (HLDCRD) FULL");
  const int n = ++hldcrd.nhold;
  hldcrd.keyhld(n) = keyword;
  for (int k = 1; k <= 6; ++k) hldcrd.whthld(k, n) = what[k - 1];
  hldcrd.sdmhld(n) = sdum;
}

} // namespace voran
