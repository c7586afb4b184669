// State that the USRTRACK and USRCOLL card readers keep between cards (the readers, set-up
// utcset, listing utcpro and writer utcend are declared with the other estimators' entries).
#pragma once

namespace voran {

struct Utcsav {
  bool lfirst = true; // no reader call yet: the estimator record still needs its defaults
  int ntlast = 0;     // USRTRACK estimator waiting for its continuation card, 0 none
  int nclast = 0;     // USRCOLL estimator waiting for its continuation card, 0 none
};
inline Utcsav utcsav;

} // namespace voran
