// Cost of the level radii of one isotope (12C, 56Fe, 208Pb): setrmx for the protons and the
// neutrons (levels filled pairwise), on the shells, cumulative densities and first level radii of
// the tabulation stages of the isotope.  The time per iteration is the time per
// isotope.  The nuclear data file is the build's data directory's (make bench writes it).
#include <benchmark/benchmark.h>

#include "nuclear/deexcitation_services.hpp"
#include "nuclear/density_setup.hpp"
#include "nuclear/isotope_stages_density.hpp"
#include "nuclear/isotope_stages_shells.hpp"
#include "nuclear/isotope_tabulation.hpp"
#include "nuclear/nuclear_data.hpp"
#include "records/currpt.hpp"
#include "records/incpot.hpp"
#include "records/iounit.hpp"
#include "records/isotop.hpp"
#include "records/ncsfta.hpp"
#include "records/nucdat.hpp"
#include "records/nucflg.hpp"
#include "records/nuclev.hpp"
#include "records/resnuc.hpp"
#include "runtime/io.hpp"

#include "nuclear_data_load.hpp"

namespace {

using namespace voran;

// The stages of the tabulation of (A, Z) in slot 2 up to the levels, whose first radii stay.
void tabulate_without_moving_levels(int a, int z) {
  currpt.iptcur = 2;
  resnuc.ibtar = a;
  resnuc.ichtar = z;
  auto& st = wstoap_state;
  st.inclns(1) = z;
  st.inclns(2) = a - z;
  for (int k = 1; k <= 2; ++k) {
    nuclev.lunprl(k, 2) = st.inclns(k) < nuclev.nmnunp(k);
    incpot.iflgnp(k) = incpot.kflgnp(k) = 432;
  }
  st.leqsbu = false;
  st.lflvsu = false;
  st.i0rdfl = nucflg.irdflg % 100;
  st.i1rdfl = nucflg.irdflg / 100;
  wstoap_densities(2, false, -15);
  wstoap_binding(2, -15);
  wstoap_radii(2, -15);
  wstoap_coulomb(2, -15);
  wstoap_bound_potential(2, -15);
  wstoap_unbound_potential(-15);
  wstoap_radial_shells(-15);
  wstoap_shell_totals(true, -15);
  nuclev.lrlvsl(2) = false;
  wstoap_levels(-15);
  nuclev.lrlvsl(2) = true;
}

void radii(benchmark::State& state, int a, int z) {
  bench::load_nuclear_data_for_tabulation();
  tabulate_without_moving_levels(a, z);
  auto& tb = isotope_tables;
  const auto first = tb.rlvsft;
  const int mr = ncsfta.mrsfbn(2);
  const int n[2] = {z, a - z}, npair[2] = {tb.izpair, tb.inpair};
  for (auto _ : state) {
    tb.rlvsft = first;
    for (int k = 1; k <= 2; ++k) {
      setrmx(npair[k - 1], mr, 2.0, n[k - 1] - 2.0 * (npair[k - 1] - 1), &tb.radsft(0),
             &tb.rlvsft(1, k), &tb.rexsft(1, k), &tb.eexsft(1, k), &tb.rhisfj(0, k), -15, 0.0,
             false);
    }
    benchmark::DoNotOptimize(tb.rlvsft(1, 1));
  }
}

void BM_setrmx_C12(benchmark::State& s) { radii(s, 12, 6); }
void BM_setrmx_Fe56(benchmark::State& s) { radii(s, 56, 26); }
void BM_setrmx_Pb208(benchmark::State& s) { radii(s, 208, 82); }
BENCHMARK(BM_setrmx_C12)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_setrmx_Fe56)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_setrmx_Pb208)->Unit(benchmark::kMicrosecond);

} // namespace
