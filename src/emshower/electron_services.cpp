#include "emshower/electron_services.hpp"

#include <cmath>

#include "records/eleinp.hpp"
#include "records/wydmat.hpp"

namespace voran {

double xslpms(double x) {
  const int m = cmpwyd.mdpmf;
  const double s1 = wydmat.es1lpm(m);
  if (x >= 1.0) return 1.0;
  if (x <= s1 * s1) return 2.0;
  const double y = std::log(x) / wydmat.as1lpm(m) - 1.0;
  return 1.5 - 0.25 * y * (y * y * (y * y - 1.0) - 2.0);
}

} // namespace voran
