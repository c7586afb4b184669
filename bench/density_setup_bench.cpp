// Cost of the density set-up of one nucleus of the cascade isotope tables: setrho with the
// options the tabulation passes by default (separate proton and neutron shapes, shell model for
// Z, N <= 8, sets 2 to 4 folded with the projectile sizes), for 12C (shell model), 56Fe and
// 208Pb (droplet-model radii, symmetrised-Fermi fits).  The time per iteration is the time per
// isotope.
#include <benchmark/benchmark.h>

#include "nuclear/density_setup.hpp"
#include "records/nucpot.hpp"

namespace {

using namespace voran;

void density_setup(benchmark::State& state, int z, int n) {
  rt::FArray<int, rt::Dim{1, 2}> jnz{};
  jnz(1) = z;
  jnz(2) = n;
  const bool light = z + n <= 16;
  const double skin = z + n > 19 ? 2.4 : 1.9, fraction = light ? 0.002 : 0.01;
  for (auto _ : state) {
    setrho(jnz, true, true, true, false, 0, skin, 1.0, 0.0, nucpot.folrms, 0.875, fraction,
           fraction, -15);
  }
}

void BM_setrho_C12(benchmark::State& s) { density_setup(s, 6, 6); }
void BM_setrho_Fe56(benchmark::State& s) { density_setup(s, 26, 30); }
void BM_setrho_Pb208(benchmark::State& s) { density_setup(s, 82, 126); }
BENCHMARK(BM_setrho_C12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_setrho_Fe56)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_setrho_Pb208)->Unit(benchmark::kMillisecond);

} // namespace
