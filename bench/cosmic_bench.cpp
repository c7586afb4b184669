// Cosmic-ray source and Earth's field: one reference-field evaluation at degree 6 (points
// within 2.5 Earth radii), and one accepted cosmic-ray primary of the element-flux mode with
// the geomagnetic cut-off on, in a geometry of the Earth, its atmosphere and the black hole
// (power-law element files written for the benchmark; time per accepted primary).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "geometry_decks.hpp"
#include "nuclear/deexcitation_services.hpp"
#include "nuclear/nuclear_data.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "particles/particles.hpp"
#include "records/comeps.hpp"
#include "records/csmcry.hpp"
#include "records/gomloc.hpp"
#include "records/iounit.hpp"
#include "records/isotop.hpp"
#include "records/qvzstk.hpp"
#include "records/sourcm.hpp"
#include "records/sumcou.hpp"
#include "records/trackr.hpp"
#include "runtime/io.hpp"
#include "source/gcrspe.hpp"
#include "source/geomagnetic_field.hpp"

namespace {

using namespace voran;

constexpr double kRe = 637814000;

void BM_earfld_degree6(benchmark::State& state) {
  constexpr int kN = 1000;
  static double pts[kN][3];
  std::mt19937_64 gen(7);
  std::uniform_real_distribution<double> unit(-1, 1), rad(1.0, 2.4);
  for (auto& p : pts) {
    double x = 0, y = 0, z = 0, r2 = 0;
    do {
      x = unit(gen);
      y = unit(gen);
      z = unit(gen);
      r2 = x * x + y * y + z * z;
    } while (r2 > 1 || r2 < 1e-4);
    const double s = rad(gen) * kRe / std::sqrt(r2);
    p[0] = x * s;
    p[1] = y * s;
    p[2] = z * s;
  }
  for (auto _ : state) {
    double sum = 0;
    for (const auto& p : pts) {
      double u, v, w, b;
      earfld(p[0], p[1], p[2], u, v, w, b);
      sum += b;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_earfld_degree6);

bool setup_source() {
  static std::filesystem::path dir = [] {
    char tmpl[] = "/tmp/voran_cosmic_bench_XXXXXX";
    const char* d = mkdtemp(tmpl);
    return std::filesystem::path(d ? d : "/tmp");
  }();
  std::filesystem::current_path(dir);
  rt::close_all_units();
  rt::open_unit(iounit::lunout, {.file = "bench.lis", .status = rt::Status::Replace});
  if (!isotop.listrd) {
    ncdtrd_reset();
    enrg_reset();
    ncdtrd();
  }
  std::ofstream("deck.inp") << "    0    0          Earth and atmosphere\n"
                               "SPH BLK 0.0 0.0 0.0 1.0E10\n"
                               "SPH ATM 0.0 0.0 0.0 7.0E8\n"
                               "SPH EARTH 0.0 0.0 0.0 6.37814E8\n"
                               "END\nBLKHOLE 5 +BLK -ATM\nAIR 5 +ATM -EARTH\nGROUND 5 +EARTH\n"
                               "END\nGEOEND\n";
  gomloc = Gomloc{};
  comeps = Comeps{};
  if (voran_bench::read_deck_geometry() != 3) return false;
  trackr.iprodc = 1;
  reset_particle_tables();
  derive_particle_properties();
  for (int iz = 1; iz <= 2; ++iz) {
    char name[16];
    std::snprintf(name, sizeof name, "%02d0000000.spc", iz);
    std::ofstream f(name);
    for (int i = 1; i <= 50; ++i) {
      const double e = std::pow(10.0, (i - 1) / 7.0 - 4.0);
      f << e << ' ' << 1e4 / (iz * iz) * std::pow(e, -2.75) << '\n';
    }
  }
  chsocm.sdusou = "GCR-IONF";
  const double w[8] = {2, 6.6e8, 0.1, 100, 2.0, 1.0, 1, 0};
  for (int i = 1; i <= 8; ++i) sourcm.whasou(i) = w[i - 1];
  return true;
}

void BM_cosmic_primary_ions_cutoff(benchmark::State& state) {
  if (!setup_source()) {
    state.SkipWithError("the geometry was not read");
    return;
  }
  for (auto _ : state) {
    qvzstk.npqvza = 0;
    int nomore = 0;
    gcrspe(nomore);
    benchmark::DoNotOptimize(qvzstk.tkeqvz(1));
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["attempts_per_primary"] =
      benchmark::Counter(sumcou.weipri / std::max(1, crsour.ivacuu));
}
BENCHMARK(BM_cosmic_primary_ions_cutoff)->Unit(benchmark::kMicrosecond);

} // namespace
