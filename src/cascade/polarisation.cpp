#include "cascade/polarisation.hpp"

#include <cmath>

#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/genstk.hpp"
#include "records/ndnicm.hpp"
#include "records/part.hpp"
#include "records/resonance_model.hpp"

namespace voran {

namespace {

void unpolarised(int kp) {
  genstk.cxrpol(kp) = -2;
  genstk.cyrpol(kp) = 0;
  genstk.czrpol(kp) = 0;
}

void along(int kp, double s) {
  genstk.cxrpol(kp) = s * genstk.cxr(kp);
  genstk.cyrpol(kp) = s * genstk.cyr(kp);
  genstk.czrpol(kp) = s * genstk.czr(kp);
}

} // namespace

void fixpol(int kp, int kproj) {
  const int p = part.kptoip(kproj);
  const int c = genstk.kpart(kp);
  if (p < -6 || p > 64 || c < -6 || c > 64) flabrt("FIXPOL", "PARTICLE CODE OUT OF RANGE");
  if (part.iptype(p) != 0 || part.iptype(c) != 0) return unpolarised(kp);
  switch (c) {
  case 5:
  case 27:
  case 43: return along(kp, -1);
  case 6:
  case 28:
  case 44: return along(kp, 1);
  default: break;
  }
  // The charged lepton of its own neutrino flavour.
  const bool paired = (c == 3 && p == 5) || (c == 4 && p == 6) || (c == 11 && p == 27) ||
                      (c == 10 && p == 28) || (c == 42 && p == 43) || (c == 41 && p == 44);
  if (!paired) return unpolarised(kp);
  const double pol = ndnicm.polprl;
  if (flrndm() < std::fabs(pol)) return along(kp, pol < 0 ? -1 : 1);
  unpolarised(kp);
}

int ibablt(int kp) { return abltis.ibar(kp); }
int icablt(int kp) { return abltis.ich(kp); }

} // namespace voran
