#include "hadronic/evvini.hpp"

#include "nuclear/incini.hpp"
#include "nuclear/nuclear_data.hpp"
#include "records/parevt.hpp"

namespace voran {

// Minimal version: of the model set-ups only the evaporation switch, the nuclear data and the
// nuclear-model constants; the resonance-model tables, the cross-section files, the neutrino
// and nucleus-nucleus generators and a heavy-ion beam are set up once those models exist.
void evvini(const double* /*what*/, std::string_view /*sdum*/) {
  if (!parevt.levprt) parevt.ldeexg = false;
  ncdtrd();
  incini();
}

} // namespace voran
