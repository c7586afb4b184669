#include "emshower/fluorescence.hpp"

#include "emshower/kshell_data.hpp"
#include "records/fluoxr.hpp"

namespace voran {

void fluoin() {
  // Minimal version: the photoelectric and fluorescence data file is not read yet; only the
  // K edges (one edge per element, the K edge of element Z at eiedge(nflndx(2, Z - 1) + 1))
  // and the K fluorescence yields are filled from the compiled K-shell table.
  Fluoxr& f = fluoxr;
  for (int z = 1; z <= 100; ++z) {
    f.nflndx(2, z - 1) = z - 1;
    f.eiedge(z) = kshell_data::edge[z - 1]; // MeV, the shower's energy unit
    f.flyldk(z) = kshell_data::yield[z - 1];
  }
  f.nflndx(2, 100) = 100;
}

} // namespace voran
