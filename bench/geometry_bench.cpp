// Speed of the geometry step: random rays tracked with geofar from boundary to boundary up to
// the world's boundary, through (a) ten groups of ten nested spheres and boxes (100 regions
// besides the air and the black hole), (b) a lattice of 10 x 10 x 10 cells, each a copy of one
// prototype box holding a pin, (c) the same 1000 boxes and pins written out as plain regions,
// and the three 100-region geometries of the tracking regression decks: (d) a 10 x 10 grid of
// box columns, (e) 100 nested spheres and (f) 100 slabs.  The rate is reported as boundary
// crossings (geometry steps that end on a region boundary) per second; per ray, the crossings
// and the lattice-cell changes passed within those steps.  Each geometry also runs once with a
// fixed number of rays ("iterations:N", and 2N): bench/geometry_callgrind.sh counts the
// instructions of those runs per crossing.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "geometry/body_tracer.hpp"
#include "geometry/geometry_area.hpp"
#include "geometry/geometry_input.hpp"
#include "geometry/geometry_step.hpp"
#include "geometry/point_location.hpp"
#include "geometry_decks.hpp"
#include "records/blnkcm.hpp"
#include "records/comeps.hpp"
#include "records/comlio.hpp"
#include "records/geodeb.hpp"
#include "records/global.hpp"
#include "records/gomloc.hpp"
#include "records/ltclcm.hpp"
#include "records/mulbou.hpp"
#include "records/qvzmat.hpp"
#include "records/rtdfcm.hpp"
#include "records/trackr.hpp"
#include "result_hash.hpp"
#include "runtime/io.hpp"

namespace {

using namespace voran;
using voran_bench::nested_deck;

// The lattice: cells of 10 cm filling the cube -50..50, each mapped by a translation onto the
// prototype box at z = -200, which holds a pin along z.
std::string lattice_deck() {
  std::string bodies, regions, cards;
  char line[200];
  int n = 0;
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j)
      for (int k = 0; k < 10; ++k) {
        ++n;
        const double x = -50.0 + 10 * i, y = -50.0 + 10 * j, z = -50.0 + 10 * k;
        std::snprintf(line, sizeof line, "RPP C%d %.1f %.1f %.1f %.1f %.1f %.1f\n", n, x, x + 10, y,
                      y + 10, z, z + 10);
        bodies += line;
        std::snprintf(line, sizeof line, "L%d 5 +C%d\n", n, n);
        regions += line;
        const std::string reg = "L" + std::to_string(n), rot = "Ro#" + std::to_string(n);
        std::snprintf(line, sizeof line, "%-10s%-10s%-50s%-10s\n", "LATTICE", reg.c_str(), "",
                      rot.c_str());
        cards += line;
        // Translation of the cell onto the prototype: sb = x + t.
        rtdfcm.rtofst(1, n) = 0 - (x + 5);
        rtdfcm.rtofst(2, n) = 0 - (y + 5);
        rtdfcm.rtofst(3, n) = -200 - (z + 5);
        for (int a = 1; a <= 3; ++a)
          for (int b = 1; b <= 3; ++b) {
            rtdfcm.rtmtrx(a, b, n) = a == b ? 1 : 0;
            rtdfcm.rimtrx(a, b, n) = a == b ? 1 : 0;
          }
        rtdfcm.jaxrtn(n) = 3;
      }
  return "    0    0          A lattice of 10 x 10 x 10 cells\n"
         "RPP BLK -1.0E3 1.0E3 -1.0E3 1.0E3 -1.0E3 1.0E3\n"
         "RPP WORLD -100.0 100.0 -100.0 100.0 -250.0 100.0\n"
         "RPP LATBOX -50.0 50.0 -50.0 50.0 -50.0 50.0\n"
         "RPP PROTO -5.0 5.0 -5.0 5.0 -205.0 -195.0\n"
         "RCC PIN 1.0 0.5 -205.0 0.0 0.0 10.0 2.5\n" +
         bodies +
         "END\nBLKHOLE 5 +BLK -WORLD\nAIR 5 +WORLD -LATBOX -PROTO\n"
         "PROTOM 5 +PROTO -PIN\nPINR 5 +PIN\n" +
         regions + "END\n" + cards + "GEOEND\n";
}

// The lattice's 1000 boxes and pins as plain regions: each box holds its own pin.
std::string plain_cells_deck() {
  std::string bodies, regions;
  char line[200];
  int n = 0;
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j)
      for (int k = 0; k < 10; ++k) {
        ++n;
        const double x = -50.0 + 10 * i, y = -50.0 + 10 * j, z = -50.0 + 10 * k;
        std::snprintf(line, sizeof line, "RPP C%d %.1f %.1f %.1f %.1f %.1f %.1f\n", n, x, x + 10, y,
                      y + 10, z, z + 10);
        bodies += line;
        std::snprintf(line, sizeof line, "RCC P%d %.1f %.1f %.1f 0.0 0.0 10.0 2.5\n", n, x + 6,
                      y + 5.5, z);
        bodies += line;
        std::snprintf(line, sizeof line, "M%d 5 +C%d -P%d\nP%d 5 +P%d\n", n, n, n, n, n);
        regions += line;
      }
  return "    0    0          1000 boxes with pins\n"
         "RPP BLK -1.0E3 1.0E3 -1.0E3 1.0E3 -1.0E3 1.0E3\n"
         "RPP WORLD -100.0 100.0 -100.0 100.0 -250.0 100.0\n"
         "RPP LATBOX -50.0 50.0 -50.0 50.0 -50.0 50.0\n" +
         bodies + "END\nBLKHOLE 5 +BLK -WORLD\nAIR 5 +WORLD -LATBOX\n" + regions + "END\nGEOEND\n";
}

// A 10 x 10 grid of box columns of 10 x 10 x 100 cm in a box of air.
std::string grid_deck() {
  std::string bodies, regions;
  char line[200];
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j) {
      const double x = -50.0 + 10 * i, y = -50.0 + 10 * j;
      std::snprintf(line, sizeof line, "RPP B%d%d %.1f %.1f %.1f %.1f -50.0 50.0\nC%d%d 5 +B%d%d\n",
                    i, j, x, x + 10, y, y + 10, i, j, i, j);
      const std::string both = line;
      const auto cut = both.find('\n') + 1;
      bodies += both.substr(0, cut);
      regions += both.substr(cut);
    }
  return "    0    0          Ten by ten box columns\n"
         "RPP BLK -1.0E3 1.0E3 -1.0E3 1.0E3 -1.0E3 1.0E3\n"
         "RPP WORLD -80.0 80.0 -80.0 80.0 -80.0 80.0\n"
         "RPP GRID -50.0 50.0 -50.0 50.0 -50.0 50.0\n" +
         bodies + "END\nBLKHOLE 5 +BLK -WORLD\nAIR 5 +WORLD -GRID\n" + regions + "END\nGEOEND\n";
}

// 100 nested spheres of radii 1 .. 100 cm.
std::string spheres_deck() {
  std::string bodies, regions;
  char line[200];
  for (int k = 1; k <= 100; ++k) {
    std::snprintf(line, sizeof line, "SPH S%03d 0.0 0.0 0.0 %.1f\n", k, 1.0 * k);
    bodies += line;
    if (k > 1) {
      std::snprintf(line, sizeof line, "R%03d 5 +S%03d -S%03d\n", k, k, k - 1);
    } else {
      std::snprintf(line, sizeof line, "R%03d 5 +S%03d\n", k, k);
    }
    regions += line;
  }
  return "    0    0          One hundred nested spheres\n"
         "RPP BLK -1.0E3 1.0E3 -1.0E3 1.0E3 -1.0E3 1.0E3\n" +
         bodies + "END\nBLKHOLE 5 +BLK -S100\n" + regions + "END\nGEOEND\n";
}

// 100 slabs of 1 cm along z in a box of air.
std::string slabs_deck() {
  std::string bodies, regions;
  char line[200];
  for (int k = 0; k < 100; ++k) {
    const double z = -50.0 + k;
    std::snprintf(line, sizeof line, "RPP P%02d -50.0 50.0 -50.0 50.0 %.1f %.1f\n", k, z, z + 1);
    bodies += line;
    std::snprintf(line, sizeof line, "L%02d 5 +P%02d\n", k, k);
    regions += line;
  }
  return "    0    0          One hundred slabs\n"
         "RPP BLK -1.0E3 1.0E3 -1.0E3 1.0E3 -1.0E3 1.0E3\n"
         "RPP WORLD -80.0 80.0 -80.0 80.0 -80.0 80.0\n"
         "RPP STACK -50.0 50.0 -50.0 50.0 -50.0 50.0\n" +
         bodies + "END\nBLKHOLE 5 +BLK -WORLD\nAIR 5 +WORLD -STACK\n" + regions + "END\nGEOEND\n";
}

// Reads a geometry deck into the pool, in a scratch directory; false when it was refused.
bool load(const std::string& text) {
  static std::filesystem::path dir = [] {
    char tmpl[] = "/tmp/voran_bench_XXXXXX";
    const char* d = mkdtemp(tmpl);
    return std::filesystem::path(d ? d : "/tmp");
  }();
  std::filesystem::current_path(dir);
  rt::close_all_units();
  std::ofstream("deck.inp") << text;
  gomloc = Gomloc{};
  comeps = Comeps{};
  const int nregs = voran_bench::read_deck_geometry();
  trackr.iprodc = 1;
  return nregs > 0;
}

// Checksum of every step of the rays (positions, directions, step lengths, regions, cells):
// printed on the standard error when VORAN_BENCH_STEP_HASH is set, to show that a change of the
// tracking code leaves every step bit for bit the same.
voran::bench::ResultHash step_hash;
void hash_word(std::uint64_t w) { step_hash.word(w); }
void hash_double(double d) { step_hash.real(d); }

// The first geometry step of a ray and the steps that continue it from a boundary, each through
// a function of its own, so that bench/geometry_callgrind.sh can tell their instruction counts
// apart by caller: a first step sets the tolerances up for a new step and traces the bodies of
// the starting zone afresh, which the crossings along the ray find in their cache.
[[gnu::noipa]] void first_step(double x, double y, double z, double& u, double& v, double& w,
                               int nreg, double& ustep, int& idisc, int& newreg, int& nsurf) {
  geofar(x, y, z, u, v, w, nreg, ustep, idisc, newreg, nsurf, 3);
}
[[gnu::noipa]] void next_step(double x, double y, double z, double& u, double& v, double& w,
                              int nreg, double& ustep, int& idisc, int& newreg, int& nsurf) {
  geofar(x, y, z, u, v, w, nreg, ustep, idisc, newreg, nsurf, 3);
}

// The lattice-cell boundaries a geometry step passed within the step.  The step's list of cells
// has a link at each cell entry and another at each crossing between two zones of one region, so
// that entering a cell whose prototype zone is of the region just left gives two links of the
// new cell, the first of zero length: a boundary is a link whose cell differs from the one
// before.  A change at the end of the list is the region boundary the step ends on, which the
// crossings count already.
int cell_changes() {
  const int m = mulbou.nulttc;
  int changes = 0;
  for (int j = 1; j <= m; ++j)
    if (mulbou.multtc(j) != mulbou.multtc(j - 1) && mulbou.tslttc(j - 1) < mulbou.tslttc(m))
      ++changes;
  return changes;
}

// Tracks one random ray from a point of the box |x| < hx, |y| < hy, |z| < hz to the black
// hole; returns the number of boundaries crossed.
__attribute__((noinline)) int track_ray(std::mt19937_64& gen, double hx, double hy, double hz,
                                        long& cells) {
  std::uniform_real_distribution<double> unit(-1, 1), phi(0, 2 * M_PI);
  double x = hx * unit(gen), y = hy * unit(gen), z = hz * unit(gen);
  const double c = unit(gen), f = phi(gen), s = std::sqrt(1 - c * c);
  double u = s * std::cos(f), v = s * std::sin(f), w = c;
  geocrs(u, v, w);
  int nreg = 0, idisc = 0;
  georeg(x, y, z, nreg, idisc);
  if (idisc != 0) return 0;
  int nsurf = 0, crossings = 0;
  for (int n = 0; n < 100000; ++n) {
    mulbou.nulttc = 0;
    mulbou.tslttc(0) = 0;
    mulbou.multtc(0) = ltclcm.mlattc;
    double ustep = 1e4;
    int newreg = 0;
    (n == 0 ? first_step : next_step)(x, y, z, u, v, w, nreg, ustep, idisc, newreg, nsurf);
    for (const double d : {x, y, z, u, v, w, ustep}) hash_double(d);
    for (const int i : {idisc, newreg, nsurf, ltclcm.newlat, mulbou.nulttc}) hash_word(i);
    for (int j = 1; j <= mulbou.nulttc; ++j) {
      hash_word(mulbou.multtc(j));
      hash_double(mulbou.tslttc(j));
    }
    if (idisc != 0) break;
    cells += cell_changes();
    x += ustep * u;
    y += ustep * v;
    z += ustep * w;
    ++crossings;
    if (newreg == -1) break;
    nreg = newreg;
  }
  return crossings;
}

void run(benchmark::State& state, const std::string& deck, double hx, double hy, double hz) {
  if (!load(deck)) {
    state.SkipWithError("the geometry was not read");
    return;
  }
  std::mt19937_64 gen(12345);
  step_hash = {};
  long crossings = 0, cells = 0;
  for (auto _ : state) crossings += track_ray(gen, hx, hy, hz, cells);
  if (std::getenv("VORAN_BENCH_STEP_HASH")) {
    // The words of ma too (the learned lists and the bodies' cached traces).
    qvzagg_flush_deferred();
    const PoolInts ma = ma_view();
    for (int i = 1; i < gomloc.ldata; ++i) hash_word(static_cast<std::uint32_t>(ma.get(i)));
    const PoolDoubles fpd = fpd_view();
    for (int ib = 1; ib <= gomloc.numb; ++ib)
      for (int j = -1; j <= 1; ++j) hash_double(fpd.get(ma.get(8 * (ib - 1) + 7) + j));
    std::fprintf(stderr, "step hash %ld rays: %016llx\n", static_cast<long>(state.iterations()),
                 static_cast<unsigned long long>(step_hash.h));
  }
  state.counters["crossings"] =
      benchmark::Counter(static_cast<double>(crossings), benchmark::Counter::kIsRate);
  state.counters["cell_changes"] =
      benchmark::Counter(static_cast<double>(cells), benchmark::Counter::kAvgIterations);
  state.counters["per_ray"] =
      benchmark::Counter(static_cast<double>(crossings), benchmark::Counter::kAvgIterations);
}

// Each geometry runs as long as the library decides, and with a fixed number of rays: once
// with `rays` rays and once with twice as many, the first half being the same rays (the same
// seed), so that the difference of the two counts is the cost of the second half, tracked with
// the neighbour lists that the first half learned.
#define GEOMETRY_BENCHMARK(name, rays)                                                             \
  BENCHMARK(name);                                                                                 \
  BENCHMARK(name)->Iterations(rays);                                                               \
  BENCHMARK(name)->Iterations(2 * (rays))

void BM_geofar_nested(benchmark::State& state) { run(state, nested_deck(), 99, 11, 11); }
GEOMETRY_BENCHMARK(BM_geofar_nested, 2000);

void BM_geofar_lattice(benchmark::State& state) { run(state, lattice_deck(), 60, 60, 60); }
GEOMETRY_BENCHMARK(BM_geofar_lattice, 500);

void BM_geofar_plain_cells(benchmark::State& state) { run(state, plain_cells_deck(), 60, 60, 60); }
GEOMETRY_BENCHMARK(BM_geofar_plain_cells, 500);

void BM_geofar_grid100(benchmark::State& state) { run(state, grid_deck(), 79, 79, 79); }
GEOMETRY_BENCHMARK(BM_geofar_grid100, 2000);

void BM_geofar_spheres100(benchmark::State& state) { run(state, spheres_deck(), 57, 57, 57); }
GEOMETRY_BENCHMARK(BM_geofar_spheres100, 1000);

void BM_geofar_slabs100(benchmark::State& state) { run(state, slabs_deck(), 79, 79, 79); }
GEOMETRY_BENCHMARK(BM_geofar_slabs100, 1000);

} // namespace
