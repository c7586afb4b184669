// Costs of the residual-nuclei store and estimators and of the event-by-event outputs: stprnc
// with usrsrn for one interaction (a residual, two evaporated protons and an alpha particle,
// one RESNUCLE estimator over every region), detect for one energy deposit in a detector
// region, and usevpr for one history of a 100 x 100 x 100 EVENTBIN binning that keeps only its
// non-zero cells, 100 of them hit.
#include <benchmark/benchmark.h>

#include <array>

#include "records/blnkcm.hpp"
#include "records/caslim.hpp"
#include "records/detct.hpp"
#include "records/resnuc.hpp"
#include "records/rsnccm.hpp"
#include "records/sumcou.hpp"
#include "records/usrbn.hpp"
#include "records/usrsnc.hpp"
#include "runtime/fstring.hpp"
#include "runtime/io.hpp"
#include "scoring/binning.hpp"
#include "scoring/estimator_cards.hpp"
#include "scoring/estimator_setup.hpp"
#include "scoring/scoring_entries.hpp"
#include "scoring/stprnc.hpp"
#include "scoring/usevst.hpp"

namespace {

using namespace voran;

void BM_stprnc_usrsrn(benchmark::State& state) {
  static bool done = false;
  if (!done) {
    done = true;
    addrcm.kblnkl = 1000;
    const std::array<double, 6> w{3, -25, 30, 20, -1, 1};
    rsncli(w.data(), rt::FixedString<10>("All").view());
    rsnset();
  }
  Resnuc& r = resnuc;
  r.ibres = 55, r.icres = 26, r.ismres = 0, r.ihyres = 0;
  r.ievpro = 2, r.iev4he = 1;
  for (auto _ : state) {
    stprnc(1.0, 2.0, 3.0, 2, 1.0, -1100);
    usrsrn(1, 1.0, 2.0, 3.0, 2, 1.0, -1100, 1, 0.0);
  }
  benchmark::DoNotOptimize(blnkcm.dget(usrsnc.kbursn(1) + 1));
  state.counters["ns_per_interaction"] = benchmark::Counter(
      1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_stprnc_usrsrn);

void BM_detect(benchmark::State& state) {
  static bool done = false;
  if (!done) {
    done = true;
    addrcm.kblnkl = 200000;
    std::array<double, 6> w{0, 0, 1, 0, 0, 3};
    detini(w.data(), rt::FixedString<10>("Calo").view());
    w = {0, 4, 5, 6, 7, 8};
    detini(w.data(), rt::FixedString<10>("&").view());
    detset();
  }
  caslim.ncoinc = 1;
  for (auto _ : state) detect(6, 1e-6, 7);
  state.counters["ns_per_deposit"] = benchmark::Counter(
      1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_detect);

void BM_usevpr_nonzero(benchmark::State& state) {
  static bool done = false;
  if (!done) {
    done = true;
    addrcm.kblnkl = 400000;
    std::array<double, 6> w{-10, 208, -31, 100, 100, 100};
    evtbin(w.data(), rt::FixedString<10>("Events").view());
    w = {0, 0, 0, 100, 100, 100};
    evtbin(w.data(), rt::FixedString<10>("&").view());
    usbset();
    rt::open_unit(31, {.file = "/dev/null", .form = rt::Form::Unformatted});
    usevst();
  }
  const long k0 = usrbn.kbusbn(1);
  for (auto _ : state) {
    for (long c = 0; c < 100; ++c) blnkcm.dset(k0 + c * 9973, 1.0 + c);
    sumcou.weipri += 1;
    usevpr();
  }
  state.counters["us_per_event"] = benchmark::Counter(
      1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_usevpr_nonzero);

} // namespace
