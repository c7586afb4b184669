// Cost of one particle decay: a pi+ in flight (matrix-element decay into a polarised muon), a
// polarised tau in flight (leptonic or hadronic matrix-element decay), a polarised muon, and the
// n-body phase-space generator for five particles; and the radiation of one Co-60 decay (its gamma
// lines and one beta particle with its neutrino), with the allowed beta shape and with the
// corrected one.  The decay lines come from the build's data directory's "nuclear.bin" (make bench
// writes it).
#include <benchmark/benchmark.h>

#include <cmath>

#include "decay/decay_radiation.hpp"
#include "decay/decays.hpp"
#include "nuclear/deexcitation_services.hpp"
#include "nuclear/explod.hpp"
#include "nuclear/heavy_ions.hpp"
#include "nuclear/nuclear_data.hpp"
#include "particles/ampart.hpp"
#include "particles/chanwt.hpp"
#include "particles/particles.hpp"
#include "records/genstk.hpp"
#include "records/iounit.hpp"
#include "records/isotop.hpp"
#include "records/paprop.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"
#include "records/wydswt.hpp"
#include "runtime/io.hpp"

namespace {

struct Tables {
  Tables() {
    voran::reset_particle_tables();
    voran::derive_particle_properties();
    voran::chanwt();
    voran::ampart(1, 1);
  }
};

void decay_in_flight(benchmark::State& state, int ij, double ekin) {
  static const Tables tables;
  const double m = voran::paprop.am(ij);
  const double p = std::sqrt(ekin * (ekin + 2 * m));
  for (auto _ : state) {
    voran::genstk.np0 = voran::genstk.np = 0;
    double b = 0;
    voran::dcayev(ij, p, ekin, 0.0, 0.6, 0.8, 0.0, 0.0, -1.0, 1.0, b);
    benchmark::DoNotOptimize(voran::genstk.tki(1));
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_dcayev_pion(benchmark::State& state) { decay_in_flight(state, 13, 1.0); }
BENCHMARK(BM_dcayev_pion);

void BM_dcayev_tau(benchmark::State& state) { decay_in_flight(state, 42, 10.0); }
BENCHMARK(BM_dcayev_tau);

void BM_dcayev_muon(benchmark::State& state) { decay_in_flight(state, 11, 0.1); }
BENCHMARK(BM_dcayev_muon);

void BM_explod5(benchmark::State& state) {
  const double am[5] = {0.13957, 0.13957, 0.1349764, 0.0, 0.000511};
  double e[5], px[5], py[5], pz[5];
  for (auto _ : state) {
    voran::explod(5, am, 1.777, e, px, py, pz);
    benchmark::DoNotOptimize(e[0]);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_explod5);

// The particle tables and the nuclear data with its decay lines, read once (listing to a scratch
// file); returns the Co-60 slot of the nuclide tables.
int co60_slot() {
  static const Tables tables;
  static const int slot = [] {
    voran::rt::open_unit(voran::iounit::lunout, {.file = "/tmp/voran_decay_bench.lis",
                                                 .status = voran::rt::Status::Replace});
    voran::ncdtrd_reset();
    voran::enrg_reset();
    voran::ncdtrd();
    voran::rt::close_unit(voran::iounit::lunout, true);
    int ia = 60, iz = 27, is = 0, k = 0, jspin = 0, jpar = 0;
    double t12 = 0, excess = 0;
    voran::ismrch(ia, iz, is, k, t12, excess, jspin, jpar);
    return k;
  }();
  return slot;
}

void decay_radiation(benchmark::State& state, bool corrected) {
  const int slot = co60_slot();
  if (slot < 1 || voran::isotop.ngmlns(60, slot) < 1) {
    state.SkipWithError("no Co-60 gamma lines in nuclear.bin");
    return;
  }
  voran::wydswt.lwydon = true;
  long products = 0;
  for (auto _ : state) {
    voran::genstk.np0 = voran::genstk.np = 0;
    voran::resnuc.ichbln = 0;
    voran::slgmbt(60, 27, 0, slot, 0.0, 1.0, corrected);
    products += voran::genstk.np;
    benchmark::DoNotOptimize(voran::genstk.tki(1));
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["ns_per_call"] =
      benchmark::Counter(static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["products_per_call"] =
      static_cast<double>(products) / static_cast<double>(state.iterations());
}

void BM_slgmbt_co60(benchmark::State& state) { decay_radiation(state, false); }
BENCHMARK(BM_slgmbt_co60);

void BM_slgmbt_co60_corrected(benchmark::State& state) { decay_radiation(state, true); }
BENCHMARK(BM_slgmbt_co60_corrected);

} // namespace
