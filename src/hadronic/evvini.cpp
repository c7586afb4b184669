#include "hadronic/evvini.hpp"

#include <cmath>

#include "hadronic/chain_models.hpp"
#include "hadronic/generator_cards.hpp"
#include "hadronic/hadron_nucleon.hpp"
#include "hadronic/resonance_tables.hpp"
#include "neutrino/generator_setup.hpp"
#include "nuclear/incini.hpp"
#include "nuclear/nuclear_data.hpp"
#include "records/beamcm.hpp"
#include "records/fheavy.hpp"
#include "records/parevt.hpp"
#include "run/chanwt.hpp"
#include "run/heavy_ions.hpp"

namespace voran {

namespace {

// A heavy-ion beam: the identifier gets its full form (100 x A + 100000 x Z + 10^7 x isomer,
// in the generic slot 30), and the per-nucleon momentum (or minus the kinetic energy per
// nucleon) of the BEAM card and its spread become values for the whole ion. An isotope beam at
// rest gets its mass and half-life.
void heavy_ion_beam() {
  Beamcm& b = beamcm;
  Ioiocm& io = ioiocm;
  if (b.ijbeam != -2) return;
  b.ijhion = 100 * b.ijhion + 30;
  int ionid = b.ijhion;
  dcdion(ionid);
  const int k = -ionid;
  const double amion = fheavy.amnhea(k);
  const int ia = fheavy.ibheav(k);
  if (b.lrdbea) {
    int kisomr = 0, jspin = 0, jpar = 0;
    double t12 = 0, excess = 0;
    int ja = ia, jz = fheavy.icheav(k), jm = fheavy.imheav(k);
    ismrch(ja, jz, jm, kisomr, t12, excess, jspin, jpar);
    io.etnion = amion;
    io.t12ion = t12;
    return;
  }
  const double amn = amion / ia; // mass per nucleon
  if (b.pbeam < 0) {
    io.eknion = -b.pbeam;
    io.etnion = io.eknion + amn;
    io.plnion = std::sqrt(io.eknion * (io.eknion + 2 * amn));
  } else {
    io.plnion = b.pbeam;
    io.etnion = std::sqrt(io.plnion * io.plnion + amn * amn);
    io.eknion = io.etnion - amn;
  }
  b.pbeam = io.plnion * ia;
  b.dpbeam = b.dpbeam * ia;
}

} // namespace

// Minimal version: of the model set-ups the evaporation switch, the generator defaults and
// cards, the resonance-model tables, the low-mass-chain tables, the cumulative decay weights, the
// nuclear data, the nuclear-model constants, the meson-nucleon and elastic-scattering data files,
// the heavy-ion beam and the neutrino generators with their cross-section tables; the
// nucleus-nucleus generators are set up once those models exist.
void evvini(const double* /*what*/, std::string_view /*sdum*/) {
  if (!parevt.levprt) parevt.ldeexg = false;
  heegdf();
  hdrini();
  hadden();
  rchanv();
  chanwt();
  chnini();
  lmchin();
  ncdtrd();
  incini();
  heavy_ion_beam();
  pisgrd();
  elsgrd();
  nuevin(1);
}

} // namespace voran
