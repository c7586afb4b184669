// Cost of the Glauber start-up of the dual-parton-model generator: one Monte-Carlo Glauber
// calculation of carbon-12 on carbon-12 with 1000 nucleon configurations (production cross
// section and impact-parameter distribution only, the default), and the same with all cross
// sections (four configuration pairs); and one look-up of the host's fitted impact-parameter
// tables.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "dpm/glauber.hpp"
#include "flat_glauber_parameters.hpp"
#include "hadronic/hadron_nucleon.hpp"
#include "numerics/random.hpp"
#include "particles/particles.hpp"
#include "records/dtglgp.hpp"
#include "records/dtglxs.hpp"

namespace {

void run_xsglau(benchmark::State& state, bool lprod) {
  using namespace voran;
  reset_particle_tables();
  derive_particle_properties();
  shxini(1);
  pisgrd();
  fl64in(4711, 12345, 0, 0);
  dtglgp = Dtglgp();
  dtglgp.jstatb = 1000;
  dtglgp.lprod = lprod;
  for (auto _ : state) {
    dt_xsglau(12, 12, 1, 0.0, 0.0, 20.0, 1, 1, -1);
    benchmark::DoNotOptimize(dtglxs.xspro(1, 1, 1));
  }
}

void BM_XsglauC12C12Production(benchmark::State& state) { run_xsglau(state, true); }
void BM_XsglauC12C12AllCrossSections(benchmark::State& state) { run_xsglau(state, false); }

BENCHMARK(BM_XsglauC12C12Production)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_XsglauC12C12AllCrossSections)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

namespace {

// The host's table look-up of carbon-12 on lead-208 (lead lies between two grid nuclei, so four
// records' densities are evaluated). Its cost does not depend on the fitted values: the table
// is read from a parameter file of flat densities written to a scratch directory.
void BM_GlaubrC12Pb208(benchmark::State& state) {
  using namespace voran;
  const std::filesystem::path old = std::filesystem::current_path();
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "voran_glaubr_bench";
  bench::write_flat_glauber_parameters(dir, 0.1, 0.01);
  std::filesystem::current_path(dir);
  const int ok = initgl();
  std::filesystem::current_path(old);
  std::filesystem::remove_all(dir);
  if (ok != 1) {
    state.SkipWithError("parameter file not read");
    return;
  }
  double info[4], barr[200];
  for (auto _ : state) {
    glaubr(100.0, 200.0, 1, 208, 12, info, barr);
    benchmark::DoNotOptimize(barr[40]);
  }
}
BENCHMARK(BM_GlaubrC12Pb208)->Unit(benchmark::kMicrosecond);

} // namespace
