// State that the USRBDX card reader keeps between cards (the reader, set-up usxset, listing
// usxpro and writer usxend are declared with the other estimators' entries).
#pragma once

namespace voran {

struct Usxsav {
  bool lfirst = true; // no reader call yet: the estimator record still needs its defaults
  int nxlast = 0;     // estimator waiting for its continuation card, 0 none
};
inline Usxsav usxsav;

} // namespace voran
