// Cost of the partial widths of a resonance at its actual mass, as the resonance decays ask for
// them once per decay: the Z0 (16 fermion channels) and the light Higgs boson (70 channels, with
// the quark, lepton and W loops of its gluon-pair, photon-pair and Z0-photon widths), each at
// masses spread around the nominal one, with the start couplings (running alpha_em and alpha_s).
#include <benchmark/benchmark.h>

#include "records/pydat2.hpp"
#include "stringfrag/stringfrag.hpp"

namespace {

using namespace voran;

void widths_of(benchmark::State& state, int kf) {
  static double wdtp[201], wdte[201][6];
  const double m = pydat2.pmas(pycomp(kf), 1);
  double sh[16];
  for (int k = 0; k < 16; ++k) sh[k] = m * m * (0.9 + 0.0125 * k);
  int k = 0;
  for (auto _ : state) {
    pywidt(kf, sh[k], wdtp, wdte);
    benchmark::DoNotOptimize(wdtp[0]);
    k = (k + 1) & 15;
  }
}

void BM_pywidt_z0(benchmark::State& state) { widths_of(state, 23); }
BENCHMARK(BM_pywidt_z0);

void BM_pywidt_h0(benchmark::State& state) { widths_of(state, 25); }
BENCHMARK(BM_pywidt_h0);

} // namespace
