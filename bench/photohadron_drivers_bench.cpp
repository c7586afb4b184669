// Cost of a stand-alone run of the photon/hadron generator from its cards: elastic p p at
// 200 GeV in the c.m. system through the collider driver, with 1 and with 101 events (the
// difference over 100 is the time per event, the first the initialisation of the run); one
// iteration is one run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "photohadron/photohadron.hpp"
#include "runtime/io.hpp"

namespace {

void BM_PhotohadronCardRunPP200(benchmark::State& state) {
  const int nev = static_cast<int>(state.range(0));
  const std::string path = "photohadron_drivers_bench_cards.txt";
  {
    std::ofstream o(path);
    // Elastic scattering until the string formation of the other processes is in place.
    o << "PARTICLE1 2212 0.\nPARTICLE2 2212 0.\nPROCESS   0 1 0 0 0 0 0 0\nEVENT-CMS 200. " << nev
      << "\nENDINPUT\n";
  }
  constexpr int lin = 79;
  for (auto _ : state) {
    voran::rt::OpenSpec how;
    how.file = path;
    how.status = voran::rt::Status::Old;
    if (voran::rt::open_unit(lin, how) != 0) state.SkipWithError("cards not readable");
    int irej = 0;
    voran::wkt_init(lin, 6, irej);
    voran::rt::close_unit(lin);
  }
  std::remove(path.c_str());
  state.SetItemsProcessed(state.iterations() * nev);
}
BENCHMARK(BM_PhotohadronCardRunPP200)->Arg(1)->Arg(101)->Unit(benchmark::kMillisecond);

} // namespace
