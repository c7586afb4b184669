// Cost of one multiply scattered step of a 1 GeV/c proton in aluminium (step-length control,
// then the start and the end of the scattering of the step), and of one helix sub-step of the
// field tracking, per call.
#include <benchmark/benchmark.h>

#include <cmath>

#include "dedx/mulini.hpp"
#include "dedx/multiple_scattering.hpp"
#include "numerics/random.hpp"
#include "particles/particles.hpp"
#include "records/cmwydl.hpp"
#include "records/dpdxcm.hpp"
#include "records/fluoxr.hpp"
#include "records/global.hpp"
#include "records/iounit.hpp"
#include "records/mulbou.hpp"
#include "records/mulhd.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "records/thrscm.hpp"
#include "records/trackr.hpp"
#include "records/wydmat.hpp"
#include "runtime/io.hpp"
#include "transport/field_tracking.hpp"
#include "transport/step_control.hpp"

namespace {

using namespace voran;

constexpr int kAl = 30;

void material() {
  static bool done = false;
  if (done) return;
  done = true;
  rt::open_unit(iounit::lunout, {.file = "/dev/null"});
  rt::open_unit(iounit::lunerr, {.file = "/dev/null"});
  derive_particle_properties();
  qvzmat.icomp(kAl) = 0;
  qvzmat.ztar(kAl) = 13;
  qvzmat.amss(kAl) = 26.981538;
  qvzmat.rho(kAl) = 2.699;
  qvzmat.mulflg(kAl) = 4194432;
  mulhd.elmcsf(kAl, 1) = 0;
  mulhd.elmcsf(kAl, 2) = 1;
  mulhd.lhfano(kAl) = true;
  mulhd.estepf(kAl) = 0.1;
  mulhd.heesli(kAl) = 0.012;
  mulhd.parnsr(kAl) = 1.2247448713915887;
  dpdxcm.t0dpdx(kAl) = 0.001;
  wydmat.nmdwyd = 1;
  wydmat.metofl(1) = kAl;
  thrscm.lhvtrn = false;
  thrscm.pthrij(1) = 0;
  fluoxr.lnwpex = true; // as the shower defaults set it
  mulmix(kAl);
  fl64in(1, 0, 0, 0);
}

void scattered_step(benchmark::State& state) {
  material();
  const double p = 1.0, am = paprop.am(1), ekin = std::hypot(p, am) - am;
  const double dpdx0 = 0.006;
  for (auto _ : state) {
    double tmxs, tmxsef, tmxssn, sigmlr, rhalf = 1;
    bool lrhalf = false;
    mulbou.lsnsct = false;
    double t = stepop(1, 1.0, kAl, 1, p, ekin, dpdx0, 1e30, 1.0, tmxs, tmxsef, tmxssn, sigmlr,
                      rhalf, lrhalf);
    double eu = ekin + am - 0.5 * dpdx0 * t, u = 0, v = 0.6, w = 0.8, ps = 0, ss = 0;
    bool lmscat = false, llda = false, lagain = false, lstnew = false;
    mulhad(1, eu, kAl, 1, u, v, w, 1.0, t, ps, ss, 1.0, dpdx0, lmscat, llda, lagain, lstnew, false,
           4, 4);
    mulhad(2, eu, kAl, 1, u, v, w, 1.0, t, ps, ss, 1.0, dpdx0, lmscat, llda, lagain, lstnew, false,
           4, 4);
    benchmark::DoNotOptimize(u);
    benchmark::DoNotOptimize(w);
  }
}
BENCHMARK(scattered_step);

void helix_substep(benchmark::State& state) {
  material();
  global.kfldnr = 1;
  cmwydl.bifuni = 1.0;
  cmwydl.wmgfld = 1.0;
  cmwydl.lmgfon(2, 1) = true;
  trackr.jtrack = 1;
  trackr.iprodc = 1;
  trackr.cxtrpl = -2;
  double x = 0, y = 0, z = 0, tx = 1, ty = 0, tz = 0;
  for (auto _ : state) {
    // One sub-step: shorter than the largest turning angle (radius 333.6 cm).
    double step = 10;
    trackr.ntrack = 0;
    mulbou.nulttc = 0;
    mageas(x, y, z, tx, ty, tz, step, 2, 1.0, 0.0, 1.0);
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(helix_substep);

} // namespace
