// Cost of the Glauber configuration of one event of the dual-parton-model generator: lead-208
// on lead-208 at 100 GeV per nucleon with the impact parameter from the host's table (as inside
// the transport), in microseconds per configuration. The host table is read from a parameter
// file of flat densities written to a scratch directory; the cost is that of the nucleon
// positions and the pair loop, which do not depend on the fitted values. The nucleon cross
// section is the generator's hadron-nucleon fit.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "dpm/glauber.hpp"
#include "dpm/glauber_event.hpp"
#include "dpm/kinematics.hpp"
#include "flat_glauber_parameters.hpp"
#include "hadronic/hadron_nucleon.hpp"
#include "numerics/random.hpp"
#include "particles/particles.hpp"
#include "records/dpm2gl.hpp"
#include "records/dtchai.hpp"
#include "records/dtflg1.hpp"
#include "records/dtglgp.hpp"
#include "records/dtglxs.hpp"
#include "records/dtltra.hpp"
#include "records/dtprta.hpp"

namespace {

bool write_and_read_host_tables() {
  using namespace voran;
  const std::filesystem::path old = std::filesystem::current_path();
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "voran_glaube_bench";
  bench::write_flat_glauber_parameters(dir, 0.2, 0.0);
  std::filesystem::current_path(dir);
  int mode = 0;
  glaubi(mode);
  std::filesystem::current_path(old);
  std::filesystem::remove_all(dir);
  return mode == 1;
}

void BM_GlaubePb208Pb208Host(benchmark::State& state) {
  using namespace voran;
  reset_particle_tables();
  derive_particle_properties();
  shxini(1);
  pisgrd();
  fl64in(4711, 12345, 0, 0);
  if (!write_and_read_host_tables()) {
    state.SkipWithError("host parameter file not read");
    return;
  }
  dtglgp = Dtglgp();
  dtglgp.ioglb = 100;
  dtmodl.mcgene = 1;
  dtimpa = Dtimpa();
  dtprta.ip = dtprta.it = 208;
  dtprta.ijproj = dtprta.ijtarg = dtprta.ibproj = 1;
  double epn = 100.0, ppn = 0.0, ecm = 0.0;
  dt_ltini(1, 1, epn, ppn, ecm, 1);
  static int js[260], jt[260];
  double b = 0;
  int intt = 0, inta = 0, intb = 0;
  long collisions = 0;
  for (auto _ : state) {
    dt_glaube(208, 208, 1, b, intt, inta, intb, js, jt, -2);
    collisions += intt;
  }
  state.counters["collisions"] =
      benchmark::Counter(static_cast<double>(collisions), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GlaubePb208Pb208Host)->Unit(benchmark::kMicrosecond);

} // namespace
