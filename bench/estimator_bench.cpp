// Cost of the scoring entries of the boundary-crossing, track-length and yield estimators per
// call: a crossing offered to 10 USRBDX estimators of which one takes it (and one that none
// takes), a step offered to 10 USRTRACK estimators, and a crossing offered to 5 yield rows of
// different variables.  The rates are calls per second; the time per call is the figure.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <string_view>

#include "records/beamcm.hpp"
#include "records/blnkcm.hpp"
#include "records/paprop.hpp"
#include "records/trackr.hpp"
#include "records/usrbx.hpp"
#include "records/usrtc.hpp"
#include "records/usryl.hpp"
#include "scoring/estimator_cards.hpp"
#include "scoring/estimator_setup.hpp"
#include "scoring/scoring_dispatch.hpp"
#include "scoring/scoring_entries.hpp"

namespace {

using namespace voran;

constexpr int kN = 1000;

void card(void (*reader)(const double*, std::string_view), std::array<double, 6> w,
          std::string_view sdum) {
  char name[10] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  for (std::size_t i = 0; i < sdum.size() && i < 10; ++i) name[i] = sdum[i];
  reader(w.data(), std::string_view(name, 10));
}

void prepare() {
  static bool done = false;
  if (done) return;
  done = true;
  addrcm.kblnkl = 100000;
  beamcm.pbeam = 10;
  paprop.am(1) = 0.93827208816;
  trackr.ktrack = 0;
  // Ten boundary-crossing estimators on region pairs (1, 2) .. (10, 11): fluence in 10 energy
  // bins and 2 angular bins would need the normal; these are currents with one angular bin.
  for (int n = 1; n <= 10; ++n) {
    card(usrbdx, {-1, 201, -50, double(n), double(n + 1), 1}, "B");
    card(usrbdx, {10, 0.001, 50, 0, 0, 1}, "&");
  }
  usxset();
  // Ten track-length estimators in region 3.
  for (int n = 1; n <= 10; ++n) {
    card(usrtrk, {-1, n % 2 ? 201.0 : 1.0, -51, 3, 1, 50}, "T");
    card(usrtrk, {10, 0.001, 0, 0, 0, 0}, "&");
  }
  utcset();
  // Five yield rows on the pair (1, 2): kinetic energy, rapidity, transverse momentum,
  // laboratory angle and Feynman x, each within a window of the kinetic energy.
  const double codes[5] = {101, 103, 109, 114, 108};
  for (double c : codes) {
    card(usryld, {c, 201, -52, 1, 2, 1}, "Y");
    card(usryld, {c == 103 ? 5.0 : 3.0, c == 103 ? -5.0 : 0.0, 50, 100, 0, 3}, "&");
  }
  usyset();
}

void BM_usrscx_one_of_ten(benchmark::State& state) {
  prepare();
  for (auto _ : state)
    for (int k = 0; k < kN; ++k)
      usrscx(1, 0, 0, 0, 0, 0, 1, 5, 6, 1.0, 20, 2, 0.001 + 0.009 * (k % 1000));
  benchmark::DoNotOptimize(blnkcm.dget(usrbx.kbusbx(5)));
  state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_usrscx_one_of_ten);

void BM_usrscx_none_of_ten(benchmark::State& state) {
  prepare();
  for (auto _ : state)
    for (int k = 0; k < kN; ++k) usrscx(1, 0, 0, 0, 0, 0, 1, 20, 21, 1.0, 20, 2, 0.5);
  state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_usrscx_none_of_ten);

void BM_usrsct_ten(benchmark::State& state) {
  prepare();
  for (auto _ : state)
    for (int k = 0; k < kN; ++k) usrsct(1, 0, 0, 0, 3, 0.1, 20, 2, 0.001 + 0.009 * (k % 1000));
  benchmark::DoNotOptimize(blnkcm.dget(usrtc.kbustc(1)));
  state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_usrsct_ten);

void BM_usrscy_five_rows(benchmark::State& state) {
  prepare();
  for (auto _ : state)
    for (int k = 0; k < kN; ++k) {
      const double e = 0.01 + 0.002 * (k % 1000);
      const double m = paprop.am(1);
      usrscy(1, 0, 0, 0, 0.1, 0, 0.99498743710662, 1, 2, 1.0, 20, 2, e, std::sqrt(e * (e + 2 * m)));
    }
  benchmark::DoNotOptimize(blnkcm.dget(usryl.kbusyl(1) + 1));
  state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_usrscy_five_rows);

} // namespace
