// Zero-length photon steps met on the way through a stack of layers, some of them of no
// thickness, as a geometry package answers them: each layer of no thickness is a step of 0 cm
// into the next region. The photon is transported by the shower's photon routine through the
// geometry step and the external-geometry interface; only the tracer of the interface is this
// file's (it replaces the library's inert one): it answers along +z from the layer table.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "emshower/photon_transport.hpp"
#include "emshower/shower_services.hpp"
#include "emshower/zerwyd.hpp"
#include "geometry/external_hooks.hpp"
#include "geometry/geometry_step.hpp"
#include "input/checks_support.hpp"
#include "records/cmmdnr.hpp"
#include "records/cmnear.hpp"
#include "records/cmtime.hpp"
#include "records/comlat.hpp"
#include "records/eleinp.hpp"
#include "records/global.hpp"
#include "records/iounit.hpp"
#include "records/isotop.hpp"
#include "records/ltclcm.hpp"
#include "records/mulbou.hpp"
#include "records/orgi.hpp"
#include "records/parem.hpp"
#include "records/qvzmat.hpp"
#include "records/sumcou.hpp"
#include "records/trackr.hpp"
#include "records/wydmat.hpp"
#include "records/wydrgn.hpp"
#include "records/wydstk.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

// Layers along +z from z = 0, in order: region and thickness (cm). The photon starts in the
// first; the region after the last is the black hole.
struct Layer {
  int region;
  double thickness;
};
std::vector<Layer> layers;
std::size_t layer = 0; // the layer the photon is in
double layer_end = 0;  // z where it ends
int tracer_calls = 0;
constexpr int kBlackHole = 3;

} // namespace

void g1wr(const double& /*x*/, const double& /*y*/, const double& z, const double* wb, int& ir,
          const int& /*irlttc*/, const double& ustep, int& nasc, double& s, int& irnext,
          double& dsnear, int& irltnw, int& nrltgg, double* sltchn, int* jrltgg) {
  ++tracer_calls;
  EXPECT_EQ(wb[2], 1.0);
  EXPECT_LT(layer, layers.size());
  EXPECT_EQ(ir, layers[layer].region) << "layer " << layer;
  const double left = std::max(0.0, layer_end - z);
  if (ustep < left) {
    s = ustep;
    irnext = ir;
    nasc = 0;
  } else {
    s = left;
    ++layer;
    irnext = layer < layers.size() ? layers[layer].region : kBlackHole;
    if (layer < layers.size()) layer_end += layers[layer].thickness;
    nasc = 1;
  }
  dsnear = 0; // no safety: every step asks the tracer
  irltnw = 0;
  nrltgg = 0;
  sltchn[0] = s;
  jrltgg[0] = 0;
}

namespace {

// Regions 1 and 2 are vacuum (no shower medium), region 3 the black hole.
class PhotonBoundarySteps : public ::testing::Test {
protected:
  test::Saved<Isotop> s0_{isotop}; // zerwyd clears the metal flags of the elements' data
  test::Saved<Phoinp> s1_{phoinp};
  test::Saved<Wydmat> s2_{wydmat};
  test::Saved<Wydrgn> s3_{wydrgn};
  test::Saved<Cmtime> s4_{cmtime};
  test::Saved<Sumcou> s5_{sumcou};
  test::Saved<Wydstk> s6_{wydstk};
  test::Saved<Trackr> s7_{trackr};
  test::Saved<Wydtrn> s8_{wydtrn};
  test::Saved<Wydaux> s9_{wydaux};
  test::Saved<Global> s10_{global};
  test::Saved<Qvzmat> s11_{qvzmat};
  test::Saved<Parem> s12_{parem};
  test::Saved<Comlat> s13_{comlat};
  test::Saved<Cmnear> s14_{cmnear};
  test::Saved<Cmmdnr> s15_{cmmdnr};
  test::Saved<Mulbou> s16_{mulbou};
  test::Saved<Ltclcm> s17_{ltclcm};
  test::Saved<Orgi> s18_{orgi};
  test::Saved<GeofarState> s19_{geofar_state};

  void SetUp() override {
    zerwyd();
    global.lflgeo = false; // the geometry package answers
    global.kfldnr = 0;
    qvzmat.nregs = 3;
    for (int r = 1; r <= 3; ++r) {
      qvzmat.medqvz(r, 1) = qvzmat.medqvz(r, 2) = r == kBlackHole ? 1 : 2;
      wydrgn.medwyd(r, 1) = wydrgn.medwyd(r, 2) = 0;
      wydrgn.phothr(r) = 0.01;
    }
    cmtime.tcutof = 1e30;
    sumcou = Sumcou{};
    trackr.iprodc = 1;
    photon_state = PhotonState{};
  }
  void TearDown() override {
    test::drain(iounit::lunout);
    test::drain(iounit::lunerr);
  }

  // A 1 MeV photon at the origin going along +z through the layers; true when it ended
  // without a stop. `out` receives the listing.
  static bool run_through(const std::vector<Layer>& stack, std::string& out) {
    layers = stack;
    layer = 0;
    layer_end = stack.front().thickness;
    tracer_calls = 0;
    Wydstk& w = wydstk;
    w.npwyd = 1;
    w.etwyd(1) = w.pmwyd(1) = 1;
    w.xwyd(1) = w.ywyd(1) = w.zwyd(1) = 0;
    w.uwyd(1) = w.vwyd(1) = 0;
    w.wwyd(1) = 1;
    w.upol(1) = -2;
    w.dnear(1) = 0;
    w.irwyd(1) = stack.front().region;
    w.irlatt(1) = 0;
    w.ichwyd(1) = 0;
    w.wtwyd(1) = 1;
    w.agwyd(1) = 0;
    w.lrdwyd(1) = false;
    const auto o = test::run([] { photon(); });
    out = test::drain(iounit::lunout);
    return !o.stopped;
  }
};

// n layers of no thickness after a layer of region `from`, alternating between the two regions.
void add_zero_layers(std::vector<Layer>& v, int n) {
  for (int k = 0; k < n; ++k) v.push_back({v.back().region == 1 ? 2 : 1, 0.0});
}

// The count of zero-length steps restarts at every real step: runs of kMaxNullSteps - 1 such
// steps separated by real steps (together far more than kMaxNullSteps) pass; the photon
// crosses every layer and escapes. A run of kMaxNullSteps in a row stops the run, wherever it
// stands: at the start, or after real steps and shorter runs.
TEST_F(PhotonBoundarySteps, ZeroLengthStepsAreCountedInARowOnly) {
  struct Case {
    const char* what;
    std::vector<int> runs; // zero-length steps after each layer of 1 cm
    bool stops;
  };
  const int m = kMaxNullSteps;
  const Case cases[] = {
      {"runs just short of the limit between real steps", {m - 1, m - 1, m - 1}, false},
      {"single zero-length steps after every real step", std::vector<int>(2 * m, 1), false},
      {"a run at the limit", {m}, true},
      {"a run at the limit after shorter runs", {m - 1, 1, m - 1, m}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Layer> stack{{1, 1.0}};
    for (const int n : c.runs) {
      add_zero_layers(stack, n);
      stack.push_back({stack.back().region == 1 ? 2 : 1, 1.0});
    }
    std::string out;
    const bool ended = run_through(stack, out);
    EXPECT_EQ(ended, !c.stops) << out;
    if (c.stops) {
      // The stop comes at the end of the first run that reaches the limit.
      std::size_t at = 0;
      double z = 0;
      for (const int n : c.runs) {
        z += 1.0;
        at += 1 + n;
        if (n >= m) break;
      }
      const std::string where = std::to_string(m) + " geometry steps of zero length in a row";
      EXPECT_NE(out.find(where), std::string::npos) << out;
      EXPECT_NE(out.find("ZERO-LENGTH STEPS WITHOUT END"), std::string::npos) << out;
      EXPECT_EQ(photon_state.nnull, m);
      EXPECT_EQ(wydstk.zwyd(1), z);
      EXPECT_EQ(layer, at); // having crossed the last layer of no thickness of the run
    } else {
      // Escaped at the end of the last layer, having crossed every one of them.
      EXPECT_EQ(wydstk.npwyd, 0);
      EXPECT_EQ(layer, stack.size());
      EXPECT_EQ(wydstk.zwyd(1), static_cast<double>(c.runs.size() + 1));
      EXPECT_EQ(photon_state.nnull, 0);
    }
  }
}

} // namespace
} // namespace voran
