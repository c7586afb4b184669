// Hard-scattering interpolation of the current sub-collision.
#include "photohadron/cross_sections.hpp"
#include "records/pocut1.hpp"
#include "records/pohrcs.hpp"
#include "records/pomdls.hpp"

namespace voran {

// Minimal version: until the hard-scattering tables are built, the cut-off of the combination
// is its energy-independent parameter parmdl(35+ip) and every interpolated hard cross section
// and dsigma/dpT is zero; the hard-scattering interpolation replaces it.
void wkt_harint(int ipp, double ecm, double p2v1, double p2v2, int i1, int i2, int k1, int k2,
                int mspom) {
  (void)ecm, (void)p2v1, (void)p2v2, (void)k1, (void)k2, (void)mspom;
  const int ip = ipp < 0 ? -ipp : ipp;
  if (ipp >= 1 && ipp <= 4) pocut1.ptcut(ipp) = pomdls.parmdl(35 + ipp);
  if (i2 < -1 || ip < 1 || ip > 4) return;
  for (int m = i1 < -1 ? -1 : i1; m <= (i2 > 16 ? 16 : i2); ++m) {
    pohrcs.hsig(m) = 0.0;
    pohrcs.hdpt(m) = 0.0;
  }
}

} // namespace voran
