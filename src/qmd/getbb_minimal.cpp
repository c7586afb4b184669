// Associated strangeness production of a baryon pair.
#include "qmd/qmd_channels.hpp"
#include "qmd/qmd_run.hpp"

namespace voran {

// Minimal version: the pair has no associated-production channel (the list is left as it is)
// and a channel asked for does not exist; the baryon-hyperon-kaon channels of the collision
// step replace it.
void getbb(float, rt::Vec<float, 99>&, int&, int, int, int, int, float, float, int&, int&, int&,
           int&, int&, int&, float&, float&, float&, int iflag, int, float&, float&) {
  if (iflag == 1) errex("wrong ikinp in getbb");
}

} // namespace voran
