// Cost of the two-body final state of the resonance model with the generic momentum-transfer
// law (isotropic or exponential with a slope by resonance mass): K+ p -> rho0-like meson
// resonance + p over a spread of energies and resonance masses, 1000 calls per iteration; the
// rate is reported as calls per second.  Cost of one whole resonance-model event (toskuv) of
// pi- p at 1.5 GeV/c with the start-up tables, one event per iteration.
#include <benchmark/benchmark.h>

#include <cmath>

#include "hadronic/driver_models.hpp"
#include "hadronic/hadron_nucleon.hpp"
#include "hadronic/resonance_model.hpp"
#include "numerics/random.hpp"
#include "particles/chanwt.hpp"
#include "particles/particles.hpp"
#include "records/finlsp.hpp"
#include "records/part.hpp"
#include "records/resonance_model.hpp"

namespace {

constexpr int kN = 1000;

struct Args {
  double w[kN], ecm[kN], pcm[kN], am1[kN];
  Args() {
    voran::reset_particle_tables();
    for (int k = -6; k <= 94; ++k) {
      voran::abltis.am(k) = voran::part.am(k);
      voran::abltis.ibar(k) = voran::part.ibar(k);
      voran::abltis.ich(k) = voran::part.ich(k);
    }
    const double ma = voran::part.am(15), mt = voran::part.am(1);
    for (int k = 0; k < kN; ++k) {
      am1[k] = 0.6 + 0.0015 * k; // resonance masses 0.6 .. 2.1 GeV
      w[k] = am1[k] + mt + 0.05 + 0.002 * (k % 500);
      ecm[k] = (w[k] * w[k] + ma * ma - mt * mt) / (2 * w[k]);
      pcm[k] = std::sqrt(ecm[k] * ecm[k] - ma * ma);
    }
  }
};

void BM_twopar_generic(benchmark::State& state) {
  static const Args a;
  voran::fl64in(5, 0, 0, 0);
  for (auto _ : state) {
    double sum = 0.0;
    for (int k = 0; k < kN; ++k) {
      int it1 = 33, it2 = 1;
      double am1 = a.am1[k], am2 = voran::part.am(1);
      double e1, e2, p1, p2, c1, c2, f1, f2, s1, s2, qq, uu;
      voran::twopar(e1, e2, p1, p2, c1, c2, f1, f2, s1, s2, qq, uu, it1, it2, a.w[k], a.ecm[k],
                    a.pcm[k], 15, 1, am1, am2, false);
      sum += c1 + qq;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_twopar_generic);

void BM_toskuv_pim_p(benchmark::State& state) {
  static const bool ready = [] {
    voran::reset_particle_tables();
    voran::derive_particle_properties();
    voran::shxini(1);
    voran::pisgrd();
    voran::hadden();
    voran::rchanv();
    voran::chanwt();
    return true;
  }();
  benchmark::DoNotOptimize(ready);
  voran::fl64in(5, 0, 0, 0);
  const double p = 1.5, e = std::sqrt(p * p + voran::abltis.am(14) * voran::abltis.am(14));
  for (auto _ : state) {
    voran::toskuv(14, p, e, 0.0, 0.0, 1.0, 1);
    benchmark::DoNotOptimize(voran::finlsp.ih);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_toskuv_pim_p);

} // namespace
