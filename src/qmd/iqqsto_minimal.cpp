// Diquark of a formed baryon holding two given flavours.
#include "qmd/qmd_medium.hpp"

namespace voran {

// Minimal version: the diquark code of the two flavours, larger flavour first; the random
// split of the baryon of the channel-weight code replaces this file.
int iqqsto(int /*ityp*/, int /*npidec*/, int iflb3, int iflc3) {
  const int a = iflb3 > iflc3 ? iflb3 : iflc3, b = iflb3 > iflc3 ? iflc3 : iflb3;
  return 10 * a + b;
}

} // namespace voran
