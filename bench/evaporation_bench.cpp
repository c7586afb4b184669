// Cost of the de-excitation of one excited nucleus at rest: evevap of 56-Fe at U = 100 MeV and of
// 208-Pb at U = 150 MeV, without the gamma cascade (time per call, products per call).  The
// nuclear data are the build's (make bench writes them).
#include <benchmark/benchmark.h>

#include <cmath>

#include "nuclear/deexcitation_driver.hpp"
#include "nuclear/deexcitation_services.hpp"
#include "nuclear/incini.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/random.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/iounit.hpp"
#include "records/parevt.hpp"
#include "records/resnuc.hpp"
#include "runtime/io.hpp"
#include "support/nuclear_data.hpp"

namespace {

using namespace voran;

void setup() {
  static bool done = false;
  if (done) return;
  done = true;
  voran::test::load_nuclear_data();
  rt::open_unit(iounit::lunout,
                {.file = "/tmp/voran_evaporation_bench.lis", .status = rt::Status::Replace});
  parevt.levprt = true;
  parevt.ldeexg = false;
  parevt.lheavy = true;
  enrg_reset();
  int izz0 = 0;
  enrg(exmsaz(1, 1, false, izz0), exmsaz(1, 0, false, izz0));
  evprtn_reset();
  incini();
  fl64in(54217, 137, 0, 0);
}

void run(benchmark::State& state, int a, int z, double u) {
  setup();
  int izz0 = 0;
  const double amn = a * 0.9312389069362119 + 0.001 * exmsaz(a, z, true, izz0);
  long products = 0;
  for (auto _ : state) {
    Resnuc& r = resnuc;
    r.ibres = r.ibtar = a;
    r.icres = r.ichtar = z;
    r.amnres = amn;
    r.ammres = amnama(amn, a, z);
    r.ptres = r.pxres = r.pyres = r.pzres = r.ptres2 = 0;
    r.angres = r.anxres = r.anyres = r.anzres = 0;
    genstk.np0 = genstk.np = 0;
    genstk.tvcms = u;
    genstk.tvrecl = 0;
    fheavy.npheav = 0;
    evevap(1.0);
    products += genstk.np + fheavy.npheav;
  }
  state.counters["us_per_call"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["products"] =
      static_cast<double>(products) / static_cast<double>(std::max<long>(state.iterations(), 1));
}

void BM_evevap_fe56_100MeV(benchmark::State& state) { run(state, 56, 26, 0.100); }
void BM_evevap_pb208_150MeV(benchmark::State& state) { run(state, 208, 82, 0.150); }
BENCHMARK(BM_evevap_fe56_100MeV);
BENCHMARK(BM_evevap_pb208_150MeV);

} // namespace
