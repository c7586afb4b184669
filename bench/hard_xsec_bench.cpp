// Cost of the photon/hadron generator's integrated hard cross sections: one proton-proton call
// at 200 GeV with the cut-off of the energy (resolved part: 26 x 16 x 16 points, each with the
// densities of both sides), the tables of one combination up to 200 GeV (15 energy points), and
// one accepted resolved scattering with its initial-state radiation at 200 GeV.
#include <benchmark/benchmark.h>

#include "photohadron/hard.hpp"
#include "photohadron/photohadron.hpp"
#include <cmath>

#include "records/pockin.hpp"
#include "records/pogcms.hpp"
#include "records/pohtab.hpp"
#include "records/popcms.hpp"
#include "records/popreg.hpp"

namespace {

void BM_HardCrossSectionsPp200(benchmark::State& state) {
  int irej = 0;
  voran::wkt_init(-1, 6, irej);
  voran::wkt_harini(1, 2212, 2212, 0.0, 0.0, 0, 0);
  voran::popreg.akfac = 1.0;
  const double cut = voran::wkt_ptcut(200.0, 1);
  voran::HardXsec sig;
  voran::HardDpt dpt;
  for (auto _ : state) {
    voran::wkt_harxto(200.0, cut, cut, sig, dpt);
    benchmark::DoNotOptimize(sig(0));
  }
}
BENCHMARK(BM_HardCrossSectionsPp200)->Unit(benchmark::kMicrosecond);

void BM_HardTablesPp200(benchmark::State& state) {
  int irej = 0;
  voran::wkt_init(-1, 6, irej);
  voran::popreg.akfac = 1.0;
  voran::pogcms.ifpap(1) = 2212;
  voran::pogcms.ifpap(2) = 2212;
  for (auto _ : state) {
    voran::pohtab.ih_ecm_up(1) = 15;
    voran::wkt_harmci(1, 200.0);
    benchmark::DoNotOptimize(voran::pohtab.hsig_tab(0, 15, 1, 1, 1));
  }
}
BENCHMARK(BM_HardTablesPp200)->Unit(benchmark::kMillisecond);

void BM_HardScatteringWithRadiationPp200(benchmark::State& state) {
  using namespace voran;
  int irej = 0;
  wkt_init(-1, 6, irej);
  wkt_setpar(1, 2212, 0, 0.0);
  wkt_setpar(2, 2212, 0, 0.0);
  pogcms.ecm = 200.0;
  wkt_fitpar(0);
  pohtab.ih_ecm_up(1) = 15;
  wkt_harmci(1, 200.0);
  popcms.ecmp = 200.0;
  popcms.pcmp = 100.0;
  wkt_harint(1, 200.0, 0.0, 0.0, -1, 16, 3, 4, 1);
  auto& k = pockin;
  k.ah = std::pow(2.0 * k.ptwant / 200.0, 2);
  k.alnh = std::log(k.ah);
  k.z1max = k.z2max = 0.0;
  k.z1dif = k.z2dif = -k.alnh;
  for (auto _ : state) {
    wkt_harsca(2, 1);
    double p1[4], p2[4];
    for (int c = 0; c < 4; ++c) p1[c] = k.pho1(c + 1), p2[c] = k.pho2(c + 1);
    int b1, b2, v1, v2, rr;
    double x1, x2;
    wkt_harisr(-1, p1, p2, k.ic, k.id, k.ia, k.ib, k.iv1, k.iv2, k.pt * k.pt, k.x1, k.x2, 1.0, 1.0,
               b1, b2, v1, v2, x1, x2, rr);
    benchmark::DoNotOptimize(x1);
  }
}
BENCHMARK(BM_HardScatteringWithRadiationPp200)->Unit(benchmark::kMicrosecond);

} // namespace
