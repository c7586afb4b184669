// Local Fermi kinetic energy and Fermi momentum of protons and neutrons in a radial shell of
// the current cascade nucleus, read from the slot's shell tables in the storage pool.
#include "cascade/cascade_pool.hpp"
#include "cascade/cascade_services.hpp"
#include "records/currpt.hpp"
#include "records/ncsfta.hpp"
#include "records/nucsft.hpp"

namespace voran {

// The depth of the shell's well (nuclear, and for protons Coulomb) less the binding energy:
// positive inside the nucleus, not clipped where the well is shallower.
double fekfnc(int is, int ip) {
  if (is > 100000) return 0.0;
  const int k = currpt.iptcur;
  const auto& t = ncsfta;
  if (ip == 1) {
    return -(pool_double(t.isfvpt(k) + is) + nucsft.zbourd(k) * pool_double(t.isfcot(k) + is) +
             nucsft.bnvpsf(1, k));
  }
  return -(pool_double(t.isfvpt(k) + t.mvsfbn(k) + is) + nucsft.bnvpsf(2, k));
}

double fpfrnc(int is, int ip) {
  const int k = currpt.iptcur;
  const auto& t = ncsfta;
  if (is > t.mrsfbn(k)) return 0.0;
  return pool_double(t.isfpft(k) + static_cast<long>(ip - 1) * t.mrsfbn(k) + is);
}

} // namespace voran
