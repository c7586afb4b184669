// Cost of the low-energy neutron set-up at START: lowset with the library reader on a library of
// 20 media with 260 neutron and 42 gamma groups (a fixture written once, in the tests' layout),
// each medium asked for by one material of the run (time per set-up, in ms).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "lowneutron/lowneutron_setup.hpp"
#include "records/blnkcm.hpp"
#include "records/iounit.hpp"
#include "records/lowneu.hpp"
#include "records/lownpt.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "records/thrscm.hpp"
#include "runtime/io.hpp"
#include "support/neutron_library.hpp"

namespace {

using namespace voran;

constexpr int kMedia = 20;
constexpr long kBase = 1001;
const char* const kDir = "/tmp/voran_lowneutron_bench";

void setup() {
  static bool done = false;
  if (done) return;
  done = true;
  std::string mk = std::string("mkdir -p ") + kDir;
  if (std::system(mk.c_str()) != 0) std::abort();
  test::FixtureLibrary lib;
  lib.nmgp = 260;
  lib.ngam = 42;
  for (int k = 1; k <= kMedia; ++k)
    lib.media.push_back({"MEDIUM" + std::to_string(k), k, -2, 296, 1.0 + k, true, k % 2 == 0});
  lib.write(std::string(kDir) + "/neuxsc.bin");
  rt::open_unit(iounit::lunout,
                {.file = "/tmp/voran_lowneutron_bench/listing", .status = rt::Status::Replace});
  paprop.am(8) = 0.93956563;
}

void BM_LowsetWithLibrary(benchmark::State& state) {
  setup();
  // The library is looked for in the working directory first.
  const std::filesystem::path back = std::filesystem::current_path();
  std::filesystem::current_path(kDir);
  for (auto _ : state) {
    state.PauseTiming();
    // A run with 20 materials, one region each, every one asking for its own library medium.
    test::fresh_lowneu();
    lownpt = Lownpt{};
    thrscm.llownt = true;
    thrscm.ennmax = 0.02;
    thrscm.ethrij(8) = 1e-14;
    qvzmat.nmat = 2 + kMedia;
    qvzmat.nregs = kMedia;
    for (int k = 1; k <= kMedia; ++k) {
      const int m = 2 + k;
      qvzmat.medqvz(k, 1) = qvzmat.medqvz(k, 2) = m;
      qvzmat.icomp(m) = 0;
      qvzmat.aocmbm(m) = 0.05;
      lowneu.neumed(m) = k;
      chlwnt.titlow(k) = "MEDIUM" + std::to_string(k);
    }
    lowneu.iclmed = kMedia;
    addrcm.kblnkl = kBase;
    rt::rewind_unit(iounit::lunout);
    state.ResumeTiming();
    lowset();
    benchmark::DoNotOptimize(addrcm.kblnkl);
  }
  std::filesystem::current_path(back);
}
BENCHMARK(BM_LowsetWithLibrary)->Unit(benchmark::kMillisecond);

} // namespace
