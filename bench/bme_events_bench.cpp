// Cost of one master-equation event: 16O + 16O at 30 MeV per nucleon and 16O + 197Au at
// 100 MeV per nucleon through evebme (the model's event, its conversion and closure), and one
// dispatcher call of 56Fe on 12C at 50 MeV per nucleon (inverse kinematics, the event and the
// back-transformation), each with and without the de-excitation of the nuclei.  The spectra
// files are read once and then held in memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "ions/bme.hpp"
#include "ions/precll.hpp"
#include "nuclear/deexcitation_services.hpp"
#include "nuclear/incini.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/random.hpp"
#include "particles/particles.hpp"
#include "records/cmblnc.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/genthr.hpp"
#include "records/iounit.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"
#include "runtime/io.hpp"
#include "support/deexcitation_records.hpp"
#include "support/nuclear_data.hpp"
#include "support/scripted_events.hpp"

namespace voran {
namespace {

const double kAxis[3] = {0, 0, 1};

void setup() {
  static bool done = false;
  if (done) return;
  done = true;
  rt::open_unit(iounit::lunout,
                {.file = "/tmp/voran_bme_bench.lis", .status = rt::Status::Replace});
  rt::open_unit(iounit::lunerr,
                {.file = "/tmp/voran_bme_bench.err", .status = rt::Status::Replace});
  test::reset_deexcitation_records();
  derive_particle_properties();
  incini();
  fl64in(54217, 137, 0, 0);
  genthr = Genthr{};
  const double what[6] = {};
  evbmei(what, "");
}

// The generic ion slot as nucleus (a, z).
void heavy_ion(int a, int z) {
  int izz = 0;
  part.am(-2) = a * 0.9312389069362119 + 0.001 * exmsaz(a, z, true, izz);
  part.amdisc(-2) = part.am(-2);
  part.ibar(-2) = a;
  part.ich(-2) = z;
  part.iptype(-2) = z * 100000 + a * 100 + 29;
  prtopp(-2);
}

void report(benchmark::State& state, long products) {
  state.counters["us_per_event"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["products"] =
      static_cast<double>(products) / static_cast<double>(std::max<long>(state.iterations(), 1));
}

void event(benchmark::State& state, int ap, int zp, int at, int zt, double epn, bool evap) {
  setup();
  heavy_ion(ap, zp);
  parevt.levprt = evap;
  long products = 0;
  for (auto _ : state) {
    genstk.np0 = genstk.np = 0;
    fheavy.npheav = 0;
    test::set_collision(-2, epn * ap, kAxis, at, zt);
    evebme(-2, cmblnc.ptprct, cmblnc.ekprct, 0, 0, 1, 1.0, 0);
    products += genstk.np + fheavy.npheav;
  }
  report(state, products);
}

void exchange(benchmark::State& state, bool evap) {
  setup();
  heavy_ion(56, 26);
  parevt.levprt = evap;
  const double t = 56 * 0.05, p = std::sqrt(t * (t + 2 * part.am(-2)));
  long products = 0;
  for (auto _ : state) {
    genstk.np0 = genstk.np = 0;
    fheavy.npheav = 0;
    resnuc.ibtar = 12;
    resnuc.ichtar = 6;
    parevt.levfin = false;
    precll(-2, p, t, 0, 0, 1, 1.0, 0);
    products += genstk.np + fheavy.npheav;
  }
  report(state, products);
}

void BM_evebme_o16_o16_30(benchmark::State& s) { event(s, 16, 8, 16, 8, 0.03, false); }
void BM_evebme_o16_o16_30_evevap(benchmark::State& s) { event(s, 16, 8, 16, 8, 0.03, true); }
void BM_evebme_o16_au197_100(benchmark::State& s) { event(s, 16, 8, 197, 79, 0.1, false); }
void BM_evebme_o16_au197_100_evevap(benchmark::State& s) { event(s, 16, 8, 197, 79, 0.1, true); }
void BM_precll_fe56_c12_50(benchmark::State& s) { exchange(s, false); }
void BM_precll_fe56_c12_50_evevap(benchmark::State& s) { exchange(s, true); }
BENCHMARK(BM_evebme_o16_o16_30);
BENCHMARK(BM_evebme_o16_o16_30_evevap);
BENCHMARK(BM_evebme_o16_au197_100);
BENCHMARK(BM_evebme_o16_au197_100_evevap);
BENCHMARK(BM_precll_fe56_c12_50);
BENCHMARK(BM_precll_fe56_c12_50_evevap);

} // namespace
} // namespace voran
