// Speed of the geometry picture: one PLOTGEOM picture of 2000 scan lines per pass over the
// nested geometry of the geometry-step benchmark (ten groups of ten nested spheres and boxes
// along x), the slice z = 0 covering the whole world box, written unformatted.  The rate is
// reported as pictures per second and as worm points (boundary crossings chained into worms)
// per second.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "geometry/geometry_area.hpp"
#include "geometry/geometry_input.hpp"
#include "geometry/plot_geometry.hpp"
#include "geometry_decks.hpp"
#include "records/blnkcm.hpp"
#include "records/comeps.hpp"
#include "records/comlio.hpp"
#include "records/geodeb.hpp"
#include "records/global.hpp"
#include "records/gomloc.hpp"
#include "records/qvzmat.hpp"
#include "records/trackr.hpp"
#include "runtime/io.hpp"

namespace {

using namespace voran;
using voran_bench::nested_deck;

bool load() {
  char tmpl[] = "/tmp/voran_plot_bench_XXXXXX";
  const char* d = mkdtemp(tmpl);
  if (d == nullptr) return false;
  std::filesystem::current_path(d);
  rt::close_all_units();
  std::ofstream("deck.inp") << nested_deck();
  std::ofstream("plg.gfxindat") << "Nested spheres and boxes, z = 0\n"
                                   "    -100.0     -12.0       0.0     100.0      12.0       0.0\n"
                                   "       0.0       1.0       0.0       0.0       0.0       0.0\n"
                                   "       1.0       1.0\n";
  const int nregs = voran_bench::read_deck_geometry();
  qvzmat.nregs = qvzmat.nregcg = nregs;
  return nregs > 0;
}

// Worm points of both passes, from the pass headers of the picture file.
long worm_points() {
  rt::OpenSpec how;
  how.file = "PLOTGEOM.STORE";
  how.status = rt::Status::Old;
  how.form = rt::Form::Unformatted;
  if (rt::open_unit(30, how) != 0) return 0;
  long points = 0;
  rt::FixedString<80> title;
  float def[14];
  std::span<float> defs(def, 14);
  rt::read_bin(30, title);
  rt::read_bin(30, defs);
  for (int pass = 0; pass < 2; ++pass) {
    int nworms = 0, total = 0;
    rt::read_bin(30, nworms, total);
    points += total;
    for (int n = 0; n < nworms; ++n) {
      int num = 0, head = 0, m = 0;
      rt::read_bin(30, num, head, m);
      std::vector<unsigned char> skip;
      rt::read_binary_raw(30, skip);
    }
  }
  rt::close_unit(30);
  return points;
}

void BM_plotgeom_nested(benchmark::State& state) {
  if (!load()) {
    state.SkipWithError("the geometry was not read");
    return;
  }
  trackr.iprodc = 1;
  const double what[6] = {0, 0, 0, 2000, 0, 20};
  long points = 0;
  for (auto _ : state) {
    plotgm(what, "");
    state.PauseTiming();
    points += worm_points();
    state.ResumeTiming();
  }
  state.counters["crossings"] =
      benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_plotgeom_nested)->Unit(benchmark::kSecond)->Iterations(3);

} // namespace
