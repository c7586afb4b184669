// Cost of one dual-parton-model event call: the conversion of a scripted record of 12C on
// 208Pb at 10 GeV per nucleon (about 300 products and two residues) with its closure, with and
// without the de-excitation of the residues. The generator's event entry is replaced by a copy
// of the stored record, so that the time is the interface's own (and evevap's).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "dpm/dpm_events.hpp"
#include "ions/eventd.hpp"
#include "nuclear/deexcitation_services.hpp"
#include "nuclear/heavy_ions.hpp"
#include "nuclear/incini.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/random.hpp"
#include "particles/particles.hpp"
#include "records/dtevt.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/iounit.hpp"
#include "records/parevt.hpp"
#include "records/resnuc.hpp"
#include "runtime/io.hpp"
#include "support/deexcitation_records.hpp"
#include "support/nuclear_data.hpp"
#include "support/scripted_events.hpp"

namespace voran {

namespace {

struct Entry {
  int st, pdg, idbam, ia, iz;
  double p[5];
};
std::vector<Entry> stored;

} // namespace

// The generator: the stored event, accepted.
void dt_kkinc(int, int, int, int, int, double, int, int& irej) {
  for (const Entry& e : stored) {
    const int i = ++dtevt1.nhkk;
    dtevt1.isthkk(i) = e.st;
    dtevt1.idhkk(i) = e.pdg;
    dtevt2.idbam(i) = e.idbam;
    dtevt2.idres(i) = e.ia;
    dtevt2.idxres(i) = e.iz;
    for (int k = 0; k < 5; ++k) dtevt1.phkk(k + 1, i) = e.p[k];
  }
  irej = 0;
}

namespace {

const double kDir[3] = {0, 0, 1};

void setup() {
  static bool done = false;
  if (done) return;
  done = true;
  rt::open_unit(iounit::lunout,
                {.file = "/tmp/voran_ion_events_bench.lis", .status = rt::Status::Replace});
  rt::open_unit(iounit::lunerr,
                {.file = "/tmp/voran_ion_events_bench.err", .status = rt::Status::Replace});
  test::reset_deexcitation_records();
  derive_particle_properties();
  incini();
  fl64in(54217, 137, 0, 0);
  int ion = 30 + 1200 + 600000;
  dcdion(ion);
  setion(ion);
  test::set_collision(-2, 120.0, kDir, 208, 82);
  test::EventScript ev(300);
  dtevt1.nhkk = 0;
  ev.write(12, 6, true, 146);
  for (int i = 1; i <= dtevt1.nhkk; ++i)
    stored.push_back({dtevt1.isthkk(i),
                      dtevt1.idhkk(i),
                      dtevt2.idbam(i),
                      dtevt2.idres(i),
                      dtevt2.idxres(i),
                      {dtevt1.phkk(1, i), dtevt1.phkk(2, i), dtevt1.phkk(3, i), dtevt1.phkk(4, i),
                       dtevt1.phkk(5, i)}});
}

void run(benchmark::State& state, bool evaporation) {
  setup();
  parevt.levprt = evaporation;
  long products = 0, given_up = 0;
  for (auto _ : state) {
    genstk.np0 = genstk.np = 0;
    genstk.tvcms = genstk.tvrecl = 0;
    fheavy.npheav = 0;
    test::set_collision(-2, 120.0, kDir, 208, 82);
    eventd(-2, 0, 0, 0, 0, 1, 1.0, 1);
    products += genstk.np + fheavy.npheav;
    given_up += cmblnc.lresmp;
  }
  state.counters["us_per_event"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  const double n = static_cast<double>(std::max<long>(state.iterations(), 1));
  state.counters["products"] = static_cast<double>(products) / n;
  state.counters["given_up"] = static_cast<double>(given_up) / n;
  state.counters["record_entries"] = static_cast<double>(stored.size());
}

void BM_eventd_c12_pb208_closure(benchmark::State& state) { run(state, false); }
void BM_eventd_c12_pb208_evevap(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_eventd_c12_pb208_closure);
BENCHMARK(BM_eventd_c12_pb208_evevap);

} // namespace
} // namespace voran
