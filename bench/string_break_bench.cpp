// Cost of one string break (flavour and hadron, transverse momentum, light-cone fraction) at a
// u-quark, a ud-diquark and a c-quark end, and of one decay by the decay tables of a rho0, an
// eta and a B0 at rest.
#include <benchmark/benchmark.h>

#include "records/pydat1.hpp"
#include "records/pydat2.hpp"
#include "records/pyjets.hpp"
#include "stringfrag/stringfrag.hpp"

namespace {

using namespace voran;

void BM_string_break(benchmark::State& state) {
  const int kfl1 = static_cast<int>(state.range(0));
  pydat1.mstu(121) = 0;
  for (auto _ : state) {
    int kfl3 = 0, kf = 0;
    pykfdi(kfl1, 0, kfl3, kf);
    double px = 0, py = 0, z = 0;
    pyptdi(kfl1, px, py);
    const double m = kf != 0 ? pymass(kf) : 0.14;
    pyzdis(kfl1, kfl3, m * m + px * px + py * py, z);
    benchmark::DoNotOptimize(z);
    pydat1.mstu(121) = 0;
  }
}
BENCHMARK(BM_string_break)->Arg(2)->Arg(2101)->Arg(4);

void BM_particle_decay(benchmark::State& state) {
  const int kf = static_cast<int>(state.range(0));
  const double m = pydat2.pmas(pycomp(kf), 1);
  for (auto _ : state) {
    pyjets.n = 1;
    pyjets.k(1, 1) = 1;
    pyjets.k(1, 2) = kf;
    pyjets.k(1, 3) = 0;
    for (int j = 1; j <= 3; ++j) pyjets.p(1, j) = 0;
    pyjets.p(1, 4) = pyjets.p(1, 5) = m;
    pydecy(1);
    benchmark::DoNotOptimize(pyjets.n);
  }
}
BENCHMARK(BM_particle_decay)->Arg(113)->Arg(221)->Arg(511);

} // namespace
