// Lead and water as the first two media of the electromagnetic-shower tables, for tests and
// benchmarks that build the shower set-up without a deck: their compositions (lead; water as two
// hydrogen atoms and one oxygen atom), atomic weights, densities and radiation lengths.
#pragma once
#include "records/eleinp.hpp"
#include "records/wydmat.hpp"

namespace voran::test {

inline void lead_and_water_media() {
  Wydcmp& c = wydcmp;
  c.ic0wyd(1) = 0;
  c.iclwyd(1) = 1;
  c.zetwyd(1) = 82;
  c.pzwyd(1) = 1;
  wydmat.amswyd(1) = 207.2;
  wydmat.rhowyd(1) = 11.35;
  wydmat.rlcwyd(1) = 0.5612;
  c.ic0wyd(2) = 1;
  c.iclwyd(2) = 2;
  c.zetwyd(2) = 1;
  c.pzwyd(2) = 2;
  c.zetwyd(3) = 8;
  c.pzwyd(3) = 1;
  wydmat.amswyd(2) = 18.015;
  wydmat.rhowyd(2) = 1.0;
  wydmat.rlcwyd(2) = 36.08;
}

} // namespace voran::test
