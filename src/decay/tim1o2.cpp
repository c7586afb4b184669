#include "decay/tim1o2.hpp"

#include "records/isotop.hpp"

namespace voran {

// Minimal version: only the isomer count, taken from the isomer table of the nuclear data; the
// half-lives and daughters come with the radioactive-decay tables.
void tim1o2(int ia, int iz, int& isomer) {
  if (isomer != -1) return;
  isomer = 0;
  if (ia < 1 || ia > isotopdim::namsmx) return;
  const Isotop& t = isotop;
  for (int j = t.inwism(ia - 1) + 1; j <= t.inwism(ia); ++j)
    if (t.izwism(j) == iz) ++isomer;
}

} // namespace voran
