// Momentum fractions of the spectator partons left in a particle after a hard scattering took
// one of its partons.
#include "photohadron/cross_sections.hpp"
#include "photohadron/hard.hpp"
#include "photohadron/photohadron.hpp"
#include "records/pockin.hpp"
#include "records/podebg.hpp"
#include "records/poinou.hpp"
#include "records/poloop.hpp"
#include "runtime/io.hpp"

namespace voran {

void wkt_hadsp2(int iflb, double& xs1, double xmax, double* xsoft1, int& irej) {
  irej = 0;
  // The second spectator's share of what is left: a valence-like (1 - z)^1.5 for a baryon, a
  // symmetric shape otherwise.
  const double xpot2 = 0.5, xpot1 = iwkt_bar3(iflb, 0) != 0 ? 2.5 : 0.5;
  const double xrest = 1.0 - xs1;
  const double as = pockin.as;
  const bool talk = poinou.lpri > 4;
  int iter = 1;
  for (; iter < 100; ++iter) {
    const double zz = wkt_rndbet(xpot2, xpot1) * xrest;
    if (zz > xmax || zz < as) continue;
    const double xss1 = xs1 + zz;
    if (1.0 - xss1 < as) continue;
    xs1 = xss1;
    xsoft1[0] = 1.0 - xss1;
    xsoft1[1] = zz;
    if (talk && podebg.ideb(39) >= 10) {
      rt::write(poinou.lo, "(1X,A,2I8)", "WKT_HADSP2: ITMAX,ITER", 100, iter);
      rt::write(poinou.lo, "(5X,A,3E10.3,5X,2E11.4)", "XS1,XMAX,AS  X1,X2:", xs1, xmax, as,
                xsoft1[0], xsoft1[1]);
    }
    return;
  }
  irej = 1;
  poloop.ifail(14) += 1;
  if (talk && podebg.ideb(39) >= 3) {
    rt::write(poinou.lo, "(1X,A,I8)", "WKT_HADSP2: REJECTION (ITER)", iter);
    rt::write(poinou.lo, "(5X,A,3E12.3)", "XS1,XMAX,AS:", xs1, xmax, as);
  }
}

// Minimal version: the three spectators of a sea quark are drawn by the soft-fraction sampler of
// the partons-and-strings part, which replaces this; until then every call fails (counted as a
// failure of this sampler) so that the hard scattering is tried again.
void wkt_hadsp3(int iflb, double& xs1, double xmax, double* xsoft1, int& irej) {
  (void)iflb, (void)xs1, (void)xmax, (void)xsoft1;
  irej = 1;
  poloop.ifail(15) += 1;
}

} // namespace voran
