// Momentum fractions of the spectator partons left in a particle after a hard scattering took
// one of its partons.
#include "photohadron/cross_sections.hpp"
#include "photohadron/hard.hpp"
#include "photohadron/partons.hpp"
#include "photohadron/photohadron.hpp"
#include "records/pockin.hpp"
#include "records/podebg.hpp"
#include "records/poinou.hpp"
#include "records/poloop.hpp"
#include "records/popcms.hpp"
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

void wkt_hadsp3(int iflb, double& xs1, double xmax, double* xsoft1, int& irej) {
  irej = 0;
  // Three spectators of a sea quark taken by the hard scattering: for a baryon a hard first one
  // (its valence diquark), otherwise the symmetric shapes; each is drawn with a partner on a
  // dummy second side so that the soft-fraction sampler's product limit AS applies to it.
  const double ecmp = popcms.ecmp;
  if (!(ecmp > 0.0)) {
    if (poinou.lpri > 4)
      rt::write(poinou.lo, "(1X,A,E12.4)", "WKT_HADSP3:ERROR: invalid energy ECMP", ecmp);
    wkt_fatal("WKT_HADSP3: invalid energy");
  }
  const bool baryon = iwkt_bar3(iflb, 0) != 0;
  const double xpot1[3] = {baryon ? 1.5 : -0.5, -0.5, -0.99};
  const double xpot2[3] = {-0.5, -0.5, -0.99};
  const double low = 0.3 / ecmp;
  // Lower limits two per spectator: this side, then the dummy side.
  const double xmin[6] = {baryon ? 1.6 / ecmp : low, low, low, low, low, low};
  double dummy[50] = {};
  double xs2 = 0.01;
  int msoft = 3;
  const bool talk = poinou.lpri > 4;
  wkt_selsxs(msoft, 3, xpot1, xpot2, xmin, xs1, xs2, xmax, 0.99, xsoft1, dummy, irej);
  if (irej != 0) {
    irej = 1;
    poloop.ifail(15) += 1;
    if (talk && podebg.ideb(74) >= 3)
      rt::write(poinou.lo, "(1X,A,I6,2E12.4)", "WKT_HADSP3: rejection (IFLB,XS1,XMAX)", iflb, xs1,
                xmax);
    return;
  }
  if (talk && podebg.ideb(74) >= 10) {
    rt::write(poinou.lo, "(1X,A,I6,2E12.4)", "WKT_HADSP3: IFLB,XS1,XMAX", iflb, xs1, xmax);
    for (int k = 1; k <= 3; ++k)
      rt::write(poinou.lo, "(10X,I4,2E12.4)", k, xsoft1[k - 1], dummy[k - 1]);
  }
}

} // namespace voran
