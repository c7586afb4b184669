// Point-wise neutron cross sections: one sg1hpw lookup of hydrogen-1 (ns per call) at energies
// spread over its grid, above and inside the thermal tables; and the set-up of a built-in
// hydrogen-1 set by pwxsst with the free-gas broadening of its thermal tables (ms per set-up).
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

#include "lowneutron/pointwise_library.hpp"
#include "lowneutron/pointwise_xsec.hpp"
#include "records/blnkcm.hpp"
#include "records/iounit.hpp"
#include "records/lwnpwx.hpp"
#include "runtime/io.hpp"

namespace {

using namespace voran;

constexpr long kBase = 1001;

// Energies from 1e-13 to 1e-2 GeV, equally spaced in ln E, and their logarithms.
struct Energies {
  std::array<double, 256> e{}, ln{};
  Energies() {
    for (std::size_t i = 0; i < e.size(); ++i) {
      ln[i] = std::log(1e-13) + (std::log(1e-2) - std::log(1e-13)) * i / (e.size() - 1);
      e[i] = std::exp(ln[i]);
    }
  }
};

void fresh_set() {
  lwnpwx = Lwnpwx{};
  addrcm.kblnkl = kBase;
  rt::open_unit(iounit::lunout,
                {.file = "/tmp/voran_pointwise_bench_listing", .status = rt::Status::Replace});
}

// kpwxs 0: free hydrogen without thermal tables; 1: with the tables of a 293 K set.
void BM_Sg1hpw(benchmark::State& state) {
  static const Energies en;
  const int kpwxs = static_cast<int>(state.range(0));
  fresh_set();
  if (kpwxs == 1) {
    int k = 1;
    pwxsst(10010, 293, 0, 1, 0, k);
  }
  std::size_t i = 0;
  for (auto _ : state) {
    int ieofst = 0, ipofst = 0, ithflg = 0;
    double tot = 0, el = 0, ab = 0;
    sg1hpw(en.e[i], en.ln[i], ieofst, ipofst, tot, el, ab, ithflg, kpwxs);
    benchmark::DoNotOptimize(tot);
    i = (i + 1) & 255;
  }
}
BENCHMARK(BM_Sg1hpw)->Arg(0)->Arg(1);

void BM_PwxsstHydrogen(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    fresh_set();
    state.ResumeTiming();
    int k = 1;
    pwxsst(10010, 293, 0, 1, 0, k);
    benchmark::DoNotOptimize(k);
  }
  blnkcm.zero_words(kBase, addrcm.kblnkl + 2);
}
BENCHMARK(BM_PwxsstHydrogen)->Unit(benchmark::kMillisecond);

} // namespace
