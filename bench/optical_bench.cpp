// Speed of the optical photons in the slab of the optical deck (a 1 cm slab of index 1.5 with
// absorption and Rayleigh diffusion, in vacuum inside a black-hole shell): one photon popped
// and followed to its fate (absorption or escape, through every reflection at the slab's faces),
// and the Cherenkov photons of one 1 cm step of a 10 GeV muon pushed on the stack. Rates are
// photons per second.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "geometry_decks.hpp"
#include "numerics/random.hpp"
#include "optical/optical_constants.hpp"
#include "optical/optical_properties.hpp"
#include "optical/optical_transport.hpp"
#include "particles/particles.hpp"
#include "records/cmtime.hpp"
#include "records/mulbou.hpp"
#include "records/opphcm.hpp"
#include "records/opphst.hpp"
#include "records/paprop.hpp"
#include "records/sumcou.hpp"
#include "records/trackr.hpp"

namespace {

using namespace voran;

constexpr const char* kDeck = R"(    0    0          A glass slab in vacuum
RPP BLKBODY -500.0 500.0 -500.0 500.0 -500.0 500.0
RPP VOIDB   -100.0 100.0 -100.0 100.0 -100.0 100.0
RPP SLABB   -50.0 50.0 -50.0 50.0 0.0 1.0
END
BLKHOLE 5 +BLKBODY -VOIDB
VOID    5 +VOIDB -SLABB
SLAB    5 +SLABB
END
GEOEND
)";

// Reads the slab once, in a scratch directory, and gives the slab its optical properties.
bool set_up() {
  static int done = 0;
  if (done != 0) return done > 0;
  const auto dir =
      std::filesystem::temp_directory_path() / ("voran_optical_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  std::ofstream("deck.inp") << kDeck;
  const int n = voran_bench::read_deck_geometry();
  done = n == 3 ? 1 : -1;
  if (done < 0) return false;
  qvzmat.nregs = 3;
  qvzmat.nmat = 3;
  for (int c = 1; c <= 2; ++c) {
    qvzmat.medqvz(1, c) = 1;
    qvzmat.medqvz(2, c) = 2;
    qvzmat.medqvz(3, c) = 3;
  }
  // Density factors of the regions, in the pool above the geometry.
  addrcm.krfbgn = 2 * ((addrcm.kblnkl + 3) / 2);
  for (int r = 1; r <= 3; ++r) {
    blnkcm.dset(addrcm.krfbgn / 2 + 2L * r - 1, 1.0);
    blnkcm.dset(addrcm.krfbgn / 2 + 2L * r, 1.0);
  }
  Opphcm& o = opphcm;
  o.lwvopp.fill(true);
  o.wvmnop.fill(2.5e-5);
  o.wvcnop.fill(5.89e-5);
  o.wvmxop.fill(6e-5);
  o.ommnop.fill(3139419278848088.5);
  o.omcnop.fill(3198050199166134.5);
  o.ommxop.fill(7534606269235412.0);
  o.emncer.fill(2.0664040668644147e-9);
  o.emxcer.fill(4.9593697604745835e-9);
  o.rmxcer.fill(-1);
  o.lopprp(3) = o.lcrnkv(3) = o.lopphp(3) = true;
  o.opphpr(1, 3) = 1.5;
  o.opphpr(2, 3) = 0.5;
  o.opphpr(3, 3) = 0.5;
  o.wvmnsn = 2.5e-6;
  o.wvcnsn = 5.89e-5;
  o.wvmxsn = 6e-4;
  o.opsnmx = 1;
  o.opsnpr(1) = 1;
  o.lwvops = true;
  for (int k = -6; k <= 64; ++k) cmtime.tctffp(k) = 1e30;
  trackr.iprodc = 1;
  derive_particle_properties();
  fl64in(1234, 5678, 0, 0);
  return true;
}

void BM_optical_photon(benchmark::State& state) {
  if (!set_up()) {
    state.SkipWithError("the slab geometry was not read");
    return;
  }
  Opphst& st = opphst;
  for (auto _ : state) {
    const int i = st.lstopp = 1;
    st.poptph(i) = 3e-9;
    st.wtopph(i) = 1;
    st.xoptph(i) = st.yoptph(i) = 0;
    st.zoptph(i) = 0.5;
    raco(st.txopph(i), st.tyopph(i), st.tzopph(i));
    st.txpopp(i) = -2;
    st.typopp(i) = st.tzpopp(i) = 0;
    st.donear(i) = st.agopph(i) = st.cmpopp(i) = 0;
    st.nregop(i) = 3;
    st.nlatop(i) = 0;
    kasoph(false);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_optical_photon);

void BM_cherenkov_push(benchmark::State& state) {
  if (!set_up()) {
    state.SkipWithError("the slab geometry was not read");
    return;
  }
  Trackr& t = trackr;
  long photons = 0;
  for (auto _ : state) {
    const double am = paprop.am(10);
    t.jtrack = 10;
    t.etrack = 10 + am;
    t.ptrack = std::sqrt(10 * (10 + 2 * am));
    t.ctrack = 1;
    t.ntrack = t.mtrack = 1;
    t.xtrack(0) = t.ytrack(0) = t.xtrack(1) = t.ytrack(1) = 0;
    t.ztrack(0) = 0;
    t.ztrack(1) = t.ttrack(1) = 1;
    t.dtrack(1) = 2e-3;
    t.wtrack = 1;
    mulbou.nulttc = 0;
    double dedxck = 0;
    crnkvp(3, 3, 0.5, false, dedxck);
    photons += opphst.lstopp;
    opphst.lstopp = 0;
  }
  state.SetItemsProcessed(photons);
}
BENCHMARK(BM_cherenkov_push);

} // namespace
