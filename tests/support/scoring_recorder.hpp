// Recording versions of the scoring dispatch entries for the test program: every call of
// geoden, geochr, geomom, georsn, geocll, geotrk, geostr, geobdx and usrscy is kept with its
// arguments, so that tests can check what the transport handed to the estimators. The test
// program links these in place of the library's dispatch object; they score nothing.
#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

namespace voran::test {

struct ScoringCall {
  std::string_view entry; // "geoden", "geochr", ..., "usrscy"
  int ij = 0;             // particle or generalised code
  double x = 0, y = 0, z = 0;
  double u = 0, v = 0, w = 0; // direction (geobdx, usrscy)
  int mreg = 0;               // region (usrscy: kreg)
  int reg2 = 0;               // geobdx: the region entered; usrscy: jreg
  double amount = 0;          // wtsc (usrscy: rul0)
  int icall = 0;
  int llo = 0;
  double energy = 0;   // econtr (usrscy: ekcont)
  int icntr = 0;       // geoden, geochr, geomom
  double momentum = 0; // usrscy: ppcont
};

// Calls since the last clear, in order; at most kMaxCalls are kept (later ones are counted in
// dropped_calls()).
inline constexpr std::size_t kMaxScoringCalls = 100000;
const std::vector<ScoringCall>& scoring_calls();
std::size_t dropped_scoring_calls();
void clear_scoring_calls();

// The recorded calls of one entry, optionally only those with caller code icall.
std::vector<ScoringCall> scoring_calls_of(std::string_view entry);
std::vector<ScoringCall> scoring_calls_of(std::string_view entry, int icall);

} // namespace voran::test
