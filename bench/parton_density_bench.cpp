// Cost of one evaluation of the parton densities of a side by the photon/hadron generator's
// dispatcher: a proton side with "GRV94 LO" (closed form, heavy quarks from the threshold form)
// and a photon side with "GRV-G LO" (closed form, virtuality weight), at 4096 points drawn
// uniformly in ln x (1e-5 to 0.9) and ln Q^2 (2 to 1e5 GeV^2); ns per call.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "photohadron/densities.hpp"
#include "photohadron/photohadron.hpp"

namespace {

struct Point {
  double x, q2;
};

std::vector<Point> random_points() {
  std::mt19937_64 gen(20261229);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<Point> p(4096);
  for (auto& q : p) {
    q.x = std::exp(std::log(1e-5) + u(gen) * (std::log(0.9) - std::log(1e-5)));
    q.q2 = std::exp(std::log(2.0) + u(gen) * (std::log(1e5) - std::log(2.0)));
  }
  return p;
}

// The generator set up without cards (default sets: GRV94 LO proton, GRV-G LO photon) and the
// particle activated on side 1.
void activate(int id) {
  int irej = 0;
  voran::wkt_init(-1, 6, irej);
  voran::wkt_actpdf(id, 1);
}

void run(benchmark::State& state, int id, double p2) {
  activate(id);
  const auto pts = random_points();
  voran::PdArray pd;
  double sum = 0.0;
  std::size_t i = 0;
  for (auto _ : state) {
    const Point& q = pts[i++ & 4095];
    voran::wkt_pdf(1, q.x, q.q2, p2, pd);
    sum += pd(0) + pd(2);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_PdfProtonGrv94Lo(benchmark::State& state) { run(state, 2212, 0.0); }
BENCHMARK(BM_PdfProtonGrv94Lo);

void BM_PdfPhotonGrvGLo(benchmark::State& state) { run(state, 22, 0.0); }
BENCHMARK(BM_PdfPhotonGrvGLo);

// A virtual photon: the virtuality weight's two logarithms on top.
void BM_PdfVirtualPhotonGrvGLo(benchmark::State& state) { run(state, 22, 0.5); }
BENCHMARK(BM_PdfVirtualPhotonGrvGLo);

} // namespace
