#include "hadronic/evvini.hpp"

#include "hadronic/hadron_nucleon.hpp"
#include "nuclear/incini.hpp"
#include "nuclear/nuclear_data.hpp"
#include "records/parevt.hpp"

namespace voran {

// Minimal version: of the model set-ups only the evaporation switch, the nuclear data, the
// nuclear-model constants and the meson-nucleon and elastic-scattering data files; the
// resonance-model tables, the neutrino and nucleus-nucleus generators and a heavy-ion beam are
// set up once those models exist.
void evvini(const double* /*what*/, std::string_view /*sdum*/) {
  if (!parevt.levprt) parevt.ldeexg = false;
  ncdtrd();
  incini();
  pisgrd();
  elsgrd();
}

} // namespace voran
