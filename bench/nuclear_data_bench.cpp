// Cost of the nuclear masses and of reading the nuclear data file: exmsaz over measured
// nuclides, over nuclei that only the mass formula reaches, and over isomers (time per call),
// and one whole first read of "nuclear.bin" with its set-up (time per read).  The file is the
// build's data directory's (make bench writes it).
#include <benchmark/benchmark.h>

#include <vector>

#include "nuclear/deexcitation_services.hpp"
#include "nuclear/nuclear_data.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "records/blnkcm.hpp"
#include "records/iounit.hpp"
#include "records/isotop.hpp"
#include "runtime/io.hpp"

#include "nuclear_data_load.hpp"

namespace {

using namespace voran;

struct Request {
  double a, z;
};

// Requests of one kind, cycling over the nuclide grid.
std::vector<Request> requests(int kind) {
  bench::load_nuclear_data();
  std::vector<Request> out;
  const Isotop& t = isotop;
  for (int a = 1; a <= 330 && out.size() < 1000; a += 1) {
    if (kind == 0 && t.inwexp(1, a) <= t.inwexp(2, a))
      out.push_back({1.0 * a, 0.5 * (t.inwexp(1, a) + t.inwexp(2, a))});
    if (kind == 1 && a > 12 && t.inwexp(1, a) > 2) out.push_back({1.0 * a, t.inwexp(1, a) - 2.0});
    if (kind == 2 && t.inwism(a) > t.inwism(a - 1))
      out.push_back({a + 1000.0, 1.0 * t.izwism(t.inwism(a - 1) + 1)});
  }
  return out;
}

void run(benchmark::State& state, int kind, bool nuclear) {
  const std::vector<Request> req = requests(kind);
  for (auto _ : state) {
    double sum = 0;
    int izz0 = 0;
    for (const Request& r : req) sum += exmsaz(r.a, r.z, nuclear, izz0);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(req.size()));
  state.counters["ns_per_call"] =
      benchmark::Counter(static_cast<double>(state.iterations() * static_cast<long>(req.size())),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_exmsaz_measured(benchmark::State& state) { run(state, 0, false); }
void BM_exmsaz_measured_nuclear(benchmark::State& state) { run(state, 0, true); }
void BM_exmsaz_formula(benchmark::State& state) { run(state, 1, false); }
void BM_exmsaz_isomer(benchmark::State& state) { run(state, 2, false); }
BENCHMARK(BM_exmsaz_measured);
BENCHMARK(BM_exmsaz_measured_nuclear);
BENCHMARK(BM_exmsaz_formula);
BENCHMARK(BM_exmsaz_isomer);

// The whole first read, with the stability line and the level-density set-up.
void BM_ncdtrd(benchmark::State& state) {
  for (auto _ : state) {
    isotop.listrd = false;
    addrcm.kblnkl = 0;
    bench::load_nuclear_data();
  }
}
BENCHMARK(BM_ncdtrd)->Unit(benchmark::kMillisecond);

} // namespace
