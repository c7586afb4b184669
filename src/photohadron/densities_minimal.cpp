// The hard-scattering set-up and the event routine as far as the set-up needs them.
#include <cmath>
#include <string>

#include "photohadron/photohadron.hpp"
#include "records/pocut1.hpp"
#include "records/podebg.hpp"
#include "records/pohdfl.hpp"
#include "records/poinou.hpp"
#include "records/pomdls.hpp"
#include "records/popcms.hpp"
#include "records/poppdf.hpp"
#include "runtime/io.hpp"

namespace voran {

// Minimal version: of the hard-scattering set-up only the sides of the sub-collision, the
// activation of their densities and the energy-independent cut-offs of all four combinations
// are set; the pair classes, scales and the summary printout come with the full set-up.
void wkt_harini(int ip, int idp1, int idp2, double pv1, double pv2, int nout, int mode) {
  (void)ip;
  (void)nout;
  (void)mode;
  popcms.idpdg1 = idp1;
  popcms.idpdg2 = idp2;
  popcms.pvirtp(1) = pv1;
  popcms.pvirtp(2) = pv2;
  wkt_actpdf(idp1, 1);
  wkt_actpdf(idp2, 2);
  for (int k = 1; k <= 4; ++k) {
    pocut1.ptcut(k) = pomdls.parmdl(35 + k);
    pocut1.ptano(k) = pomdls.parmdl(129 + k);
  }
}

// Minimal version: event generation is not built yet; any call stops the run naming the routine.
void wkt_event(int nev, double* /*p1*/, double* /*p2*/, double* /*fac*/, int& irej) {
  irej = 1;
  rt::write(poinou.lo, "(/,1X,A,I6)", "WKT_EVENT: event generation not available, NEV", nev);
  wkt_fatal("WKT_EVENT: event generation not available");
}

} // namespace voran
