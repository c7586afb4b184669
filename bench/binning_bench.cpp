// Cost of a track segment through the scoring entry usrstb into a 100 x 100 x 100 Cartesian
// track-length binning (1 cm cells), the path of every charged step of a run with such a
// mesh: one straight piece across the whole mesh, shared among the cells it crosses. The rate
// is reported per cell crossed (its inverse is the time per cell).
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

#include "records/blnkcm.hpp"
#include "records/trackr.hpp"
#include "records/usrbn.hpp"
#include "runtime/fstring.hpp"
#include "scoring/estimator_cards.hpp"
#include "scoring/estimator_setup.hpp"
#include "scoring/scoring_entries.hpp"

namespace {

using namespace voran;

void card(std::array<double, 6> w, const char* sdum) {
  usrbin(w.data(), rt::FixedString<10>(sdum).view());
}

// The mesh, once, and one piece from near one corner to near the opposite one.
long prepare() {
  static bool done = false;
  if (!done) {
    done = true;
    addrcm.kblnkl = 1000;
    card({10, 201, -21, 100, 100, 100}, "TRACK");
    card({0, 0, 0, 100, 100, 100}, "&");
    usbset();
  }
  Trackr& t = trackr;
  t.ntrack = 1;
  t.mtrack = 0;
  t.xtrack(0) = 0.37, t.ytrack(0) = 0.71, t.ztrack(0) = 0.13;
  t.xtrack(1) = 99.61, t.ytrack(1) = 98.23, t.ztrack(1) = 99.89;
  const double dx = t.xtrack(1) - t.xtrack(0), dy = t.ytrack(1) - t.ytrack(0),
               dz = t.ztrack(1) - t.ztrack(0);
  t.ttrack(1) = t.ctrack = std::sqrt(dx * dx + dy * dy + dz * dz);
  t.wscrng = 1;
  t.jtrack = 1;
  // Cells crossed: one per plane crossed plus the first.
  return 1 + (99 - 0) + (98 - 0) + (99 - 0);
}

void BM_usrstb_mesh(benchmark::State& state) {
  const long cells = prepare();
  const Trackr& t = trackr;
  for (auto _ : state)
    usrstb(1, t.xtrack(0), t.ytrack(0), t.ztrack(0), 3, t.ttrack(1), 121, 2, 0.5);
  benchmark::DoNotOptimize(blnkcm.dget(usrbn.kbusbn(1)));
  state.SetItemsProcessed(state.iterations() * cells);
  state.counters["time_per_cell"] = benchmark::Counter(
      double(cells), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_usrstb_mesh);

} // namespace
