// Cost of the photoelectric cross section of an atom, summed over its subshell tables (time per
// call, photon energies spread over 1 keV .. 10 MeV in lead and water's oxygen), of the atomic
// form factor (time per call, momentum transfers spread over the tabulated range), and of one
// START read of the four shower data files "fluodt.dat", "gxsect.bin" (with the subshell tables
// of all elements), "cohff.bin" and "brems_fin.bin" (time per read).  The files are the build's
// data directory's (make bench writes it).
#include <benchmark/benchmark.h>

#include <cmath>

#include "emshower/bremsstrahlung_data.hpp"
#include "emshower/fluorescence.hpp"
#include "emshower/form_factors.hpp"
#include "emshower/photon_xsect.hpp"
#include "emshower/zerwyd.hpp"
#include "records/blnkcm.hpp"
#include "records/eleinp.hpp"
#include "records/global.hpp"
#include "records/iounit.hpp"
#include "records/wydmat.hpp"
#include "runtime/io.hpp"

namespace {

using namespace voran;

// Reads the four files with every element in the one medium, the listing going to a scratch file.
void load() {
  const Addrcm start = addrcm;
  addrcm = start;
  rt::open_unit(iounit::lunout,
                {.file = "/tmp/voran_photon_bench.lis", .status = rt::Status::Replace});
  zerwyd();
  global.lvoran = true;
  wydmat.nmdwyd = 1;
  wydcmp.ic0wyd(1) = 0;
  wydcmp.iclwyd(1) = 100;
  for (int z = 1; z <= 100; ++z) {
    wydcmp.zetwyd(z) = z;
    wydcmp.aocmbe(z) = 1;
  }
  cmpwyd.lbrslf = true;
  cmpwyd.lpored = true;
  fluoin();
  rdatff();
  rdgmxs();
  bersel();
  rt::close_unit(iounit::lunout, true);
}

void BM_read_photon_files(benchmark::State& state) {
  const Addrcm start = addrcm;
  for (auto _ : state) {
    addrcm = start;
    load();
  }
}
BENCHMARK(BM_read_photon_files)->Unit(benchmark::kMillisecond);

void BM_sigpho(benchmark::State& state) {
  static bool loaded = false;
  if (!loaded) {
    load();
    loaded = true;
  }
  constexpr int kN = 1000;
  double e[kN];
  for (int k = 0; k < kN; ++k) e[k] = 1e-3 * std::pow(1e4, (k + 0.5) / kN);
  const int z = static_cast<int>(state.range(0));
  for (auto _ : state) {
    double sum = 0;
    for (int k = 0; k < kN; ++k) sum += sigpho(e[k], z);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_sigpho)->Arg(8)->Arg(82);

void BM_atelff(benchmark::State& state) {
  static bool loaded = false;
  if (!loaded) {
    load();
    loaded = true;
  }
  // Momentum transfers of Rayleigh scattering of photons of 1 keV .. 100 MeV: 1e-5 .. 100 MeV.
  constexpr int kN = 1000;
  double q[kN];
  for (int k = 0; k < kN; ++k) q[k] = 1e-5 * std::pow(1e7, (k + 0.5) / kN);
  const int z = static_cast<int>(state.range(0));
  for (auto _ : state) {
    double sum = 0;
    for (int k = 0; k < kN; ++k) sum += atelff(q[k], z);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_atelff)->Arg(8)->Arg(82);

} // namespace
