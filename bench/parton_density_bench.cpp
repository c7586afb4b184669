// Cost of one parton-density evaluation through the dispatcher: a proton side (GRV94 LO) and
// a photon side (GRV-G LO) at 1000 points spread in ln x over (1e-4, 1) and in ln Q^2 over
// (2, 1e4) GeV^2; the rate is reported as calls per second.
#include <benchmark/benchmark.h>

#include <cmath>

#include "photohadron/densities.hpp"
#include "photohadron/photohadron.hpp"
#include "records/poinou.hpp"

namespace {

constexpr int kN = 1000;

struct Points {
  double x[kN], q2[kN];
  Points() {
    for (int k = 0; k < kN; ++k) {
      x[k] = std::exp(std::log(1e-4) * ((k * 7919) % kN + 0.5) / kN);
      q2[k] = 2.0 * std::exp(std::log(5e3) * ((k * 104729) % kN + 0.5) / kN);
    }
  }
};
const Points kPts;

void setup_sides() {
  static bool done = false;
  if (done) return;
  int irej = 0;
  voran::wkt_init(-1, 6, irej);
  voran::poinou.lpri = 0;
  voran::wkt_actpdf(2212, 1);
  voran::wkt_actpdf(22, 2);
  done = true;
}

void run(benchmark::State& state, int side) {
  setup_sides();
  voran::PdArray pd;
  for (auto _ : state) {
    double sum = 0.0;
    for (int k = 0; k < kN; ++k) {
      voran::wkt_pdf(side, kPts.x[k], kPts.q2[k], 0.0, pd);
      sum += pd(0);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kN);
}

void BM_wkt_pdf_proton(benchmark::State& state) { run(state, 1); }
void BM_wkt_pdf_photon(benchmark::State& state) { run(state, 2); }
BENCHMARK(BM_wkt_pdf_proton);
BENCHMARK(BM_wkt_pdf_photon);

} // namespace
