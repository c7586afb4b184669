// Cost of the electron and positron transport loop: whole histories of an electron or a positron
// of 1 MeV or 1 GeV in water, with and without ionisation-loss fluctuations, reported as time
// per step (ns_per_step) and steps per history. The water tables come from a real START of a
// deck with one block of water, run once in a scratch directory; the particle is then put on the
// shower stack far from any boundary (no geometry call) and followed down to the water's lowest
// transport energy. The steps are counted in a separate pass through the trajectory dump of the
// shower steps, which the heavy-ion benchmark counts.
#include <benchmark/benchmark.h>

#include "start_deck.hpp"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>

#include "emshower/shower_services.hpp"
#include "records/flgsco.hpp"
#include "records/iounit.hpp"
#include "records/mgddcm.hpp"
#include "records/trackr.hpp"
#include "records/wydmat.hpp"
#include "records/wydrgn.hpp"
#include "records/wydstk.hpp"
#include "records/wydswt.hpp"
#include "records/wydthr.hpp"
#include "run/voranm.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {
extern long bench_dump_calls; // shower steps dumped (heavy_ion_bench.cpp)
} // namespace voran

namespace {

using namespace voran;

constexpr int kWater = 2; // region of the deck below
constexpr double kMe = 0.51099906;

const char* const kDeck = R"(TITLE
Electron and positron steps in water
DEFAULTS                                                              EM-CASCA
BEAM          -0.001                                                  ELECTRON
BEAMPOS          0.0       0.0       0.0
IONFLUCT         1.0       1.0       1.0       1.0     100.0
GEOBEGIN                                                              COMBNAME
    0    0          One block of water
RPP blkbody    -1.0E5 1.0E5 -1.0E5 1.0E5 -1.0E5 1.0E5
RPP water      -1.0E4 1.0E4 -1.0E4 1.0E4 -1.0E4 1.0E4
END
BLKHOLE      5 +blkbody -water
WATER        5 +water
END
GEOEND
ASSIGNMA    BLCKHOLE   BLKHOLE
ASSIGNMA       WATER     WATER
START            1.0
STOP
)";

// START of the deck, once; false when it failed.
bool setup() {
  static int state = 0;
  if (state != 0) return state > 0;
  state = -1;
  bool ok = voran_bench::start_deck(kDeck, "/tmp/voran_electron_bench_XXXXXX");
  const int m = wydrgn.medwyd(kWater, 1);
  ok = ok && m >= 1;
  if (ok) {
    // Transport down to the lowest energy of the water tables.
    wydrgn.elethr(kWater) = wydthr.eepmin(m);
    trackr.iprodc = 1;
  }
  state = ok ? 1 : -1;
  return ok;
}

// The particle (charge ich, kinetic energy ekin MeV) alone on the shower stack in the water,
// far from any boundary.
void push(int ich, double ekin) {
  Wydstk& w = wydstk;
  w.npwyd = 1;
  w.etwyd(1) = ekin + kMe;
  w.xwyd(1) = w.ywyd(1) = w.zwyd(1) = 0;
  w.uwyd(1) = w.vwyd(1) = 0;
  w.wwyd(1) = 1;
  w.upol(1) = -2;
  w.vpol(1) = w.wpol(1) = 0;
  w.dnear(1) = 1e30;
  w.irwyd(1) = -kWater;
  w.irlatt(1) = 0;
  w.nhpwyd(1) = 0;
  w.ichwyd(1) = ich;
  w.wtwyd(1) = 1;
  w.agwyd(1) = 0;
  w.cmpwyd(1) = 0;
  w.llowyd(1) = 1;
  w.louwyd(1) = 0;
  w.lrdwyd(1) = false;
  w.rdlyem(1) = 0;
}

// Arguments: charge (-1, +1), kinetic energy (MeV), fluctuations (0, 1).
void BM_electron_history(benchmark::State& state) {
  if (!setup()) {
    state.SkipWithError("START of the water deck failed");
    return;
  }
  const int ich = static_cast<int>(state.range(0));
  const double ekin = static_cast<double>(state.range(1));
  const int m = wydrgn.medwyd(kWater, 1);
  const bool lwydla = wydmat.lwydla(m);
  if (state.range(2) != 0 && !lwydla) {
    state.SkipWithError("the water tables have no fluctuations");
    return;
  }
  wydmat.lwydla(m) = state.range(2) != 0;

  // Steps per history, counted through the trajectory dump.
  const bool lddraw = mgddcm.lddraw, lfluxe = flgsco.lfluxe;
  mgddcm.lddraw = flgsco.lfluxe = true;
  const long before = bench_dump_calls;
  constexpr int kCount = 200;
  for (int i = 0; i < kCount; ++i) {
    push(ich, ekin);
    electr();
    wydstk.npwyd = 0;
  }
  const double steps = static_cast<double>(bench_dump_calls - before) / kCount;
  mgddcm.lddraw = lddraw;
  flgsco.lfluxe = lfluxe;

  for (auto _ : state) {
    push(ich, ekin);
    electr();
    wydstk.npwyd = 0;
  }
  wydmat.lwydla(m) = lwydla;
  state.counters["steps_per_history"] = steps;
  // Seconds per step (printed with an SI prefix: n for ns).
  state.counters["time_per_step"] =
      benchmark::Counter(steps * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_electron_history)
    ->ArgsProduct({{-1, 1}, {1, 1000}, {0, 1}})
    ->ArgNames({"charge", "MeV", "fluct"});

} // namespace
