// Whole histories through the transport loop with binnings that cover exactly one region:
// the energy the binnings collect, at points, along the tracks and in the region list, is the
// energy the per-region score table gives that region.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "records/blnkcm.hpp"
#include "records/qvzstk.hpp"
#include "records/scexfl.hpp"
#include "records/uscsav.hpp"
#include "records/wydswt.hpp"
#include "scoring/binning.hpp"
#include "scoring/estimator_cards.hpp"
#include "scoring/estimator_setup.hpp"
#include "support/cascade_nuclei.hpp"
#include "support/chain_models.hpp"
#include "support/source_entry.hpp"
#include "transport/kaskad.hpp"
#include "transport/stepping_support.hpp"

namespace voran {
namespace {

class BinningPhysics : public test::SteppingTest {
protected:
  static constexpr long kTable = 450000;     // double words of the score table
  static constexpr long kBinnings = 1000000; // 4-byte word after which the binnings lie
  void SetUp() override {
    SteppingTest::SetUp();
    // The nuclear-model start-up and the cascade tables of iron and carbon, which the
    // binnings' place in the pool leaves no room for at run time.
    test::start_nuclear_models();
    test::tabulate_natural_isotopes({26, 6});
    qvzstk.npqvza = 0;
    qvzstk.nstmax = 0;
    wydswt.lwydon = false;
    thrscm.ethstr = 0;
    scexfl = Scexfl{};
    scexfl.icmbgn = kTable;
    for (int s = 1; s <= 12; ++s) paprop.iscore(s) = 0;
    paprop.iscore(1) = 208;
    for (int k = -6; k <= 64; ++k) paprop.ijdisc(k) = 0;
    for (long k = 1; k <= 8; ++k) blnkcm.dset(kTable + k, 0);
    usrbn = Usrbn{};
    usrch = Usrch{};
    usbsav = Usbsav{};
    ubrsav = Ubrsav{};
    uscsav = Uscsav{};
    addrcm.kblnkl = kBinnings;
  }
  void TearDown() override {
    for (long k = 1; k <= 8; ++k) blnkcm.dset(kTable + k, 0);
    if (addrcm.kubbgn > 0) blnkcm.zero_words(addrcm.kubbgn, addrcm.kublst);
    SteppingTest::TearDown();
  }
  static void card(std::array<double, 6> w, const std::string& sdum) {
    usrbin(w.data(), rt::FixedString<10>(sdum).view());
  }
  static double table(int mreg) { return blnkcm.dget(kTable + mreg); }
  static double total(int nb) {
    const long n = long(usrbn.nxbin(nb)) * usrbn.nybin(nb) * usrbn.nzbin(nb);
    double s = 0;
    for (long k = 0; k < n; ++k) s += blnkcm.dget(usrbn.kbusbn(nb) + k);
    return s;
  }

  // A particle ij of kinetic energy ekin entering the iron slab from the vacuum along +z, off
  // the axis and slanted.
  static void history(int ij, double ekin) {
    test::push_source({ij, ekin, 1.5, kVacuum, 3, -2, -50, 0.3, 0, std::sqrt(1 - 0.09)});
    int ierr = -1;
    kaskad(ierr);
    ASSERT_EQ(ierr, 0);
  }

  test::Saved<Qvzstk> qvzstk_{qvzstk};
  test::Saved<Wydswt> wydswt_{wydswt};
  test::Saved<Scexfl> scexfl_{scexfl};
  test::Saved<Usrbn> usrbn_{usrbn};
  test::Saved<Usrch> usrch_{usrch};
  test::Saved<Usbsav> usbsav_{usbsav};
  test::Saved<Ubrsav> ubrsav_{ubrsav};
  test::Saved<Uscsav> uscsav_{uscsav};
  test::Saved<Addrcm> addrcm_{addrcm};
};

TEST_F(BinningPhysics, BinningsOverOneRegionCollectItsEnergy) {
  // The Glauber stage of the fast hadrons shares their momentum with the chain models'
  // parameters, at the defaults a run starts with.
  test::ChainModelRecords chain_models;
  test::load_chain_models();
  // The iron slab: |x|, |y| < 100, 0 <= z < 40, as a mesh along the tracks, a mesh of points,
  // and a region list; a cylinder of the slab's depth around it, along the tracks.
  card({10, 208, 11, 100, 100, 40}, "ALONG");
  card({-100, -100, 0, 5, 5, 8}, "&");
  card({0, 208, 11, 100, 100, 40}, "POINTS");
  card({-100, -100, 0, 5, 5, 8}, "&");
  card({2, 208, 11, 3, 0, 0}, "REGION");
  card({3, 0, 0, 1, 0, 0}, "&");
  card({11, 208, 11, 1000, 0, 40}, "CYLINDER");
  card({0, 0, 0, 4, 3, 4}, "&");
  usbset();
  const struct {
    int ij;
    double ekin;
  } primaries[] = {{1, 2.0}, {1, 0.3}, {10, 0.05}, {8, 1.0}, {13, 0.3}, {7, 0.1}};
  for (int h = 0; h < 40; ++h)
    for (const auto& p : primaries) history(p.ij, p.ekin);
  const double want = table(kTarget);
  ASSERT_GT(want, 0);
  ASSERT_EQ(table(kVacuum), 0) << "the cylinder also covers vacuum";
  for (int nb = 1; nb <= 4; ++nb)
    EXPECT_NEAR(total(nb), want, 1e-9 * want) << usrch.titusb(nb).view();
  // The steps were spread along their tracks: the two meshes share the energy differently.
  double moved = 0;
  for (long k = 0; k < 200; ++k)
    moved += std::fabs(blnkcm.dget(usrbn.kbusbn(1) + k) - blnkcm.dget(usrbn.kbusbn(2) + k));
  EXPECT_GT(moved, 1e-3 * want);
}

// Neutrons of 1 GeV scatter elastically in the iron and fly on as the same track. Every deposit is
// scored at a point the geometry places in the region the deposit is booked to: a mesh of points
// over the whole world box with planes at z = 0, 40 and 60 collects, slab by slab, the energy of
// the per-region table, and nothing in front of or behind the slabs. A particle turned by an
// elastic scattering that kept following the tracer's old ray crossed slab faces unseen and put
// the energy of its region at points outside it.
TEST_F(BinningPhysics, TurnedParticlesScoreInsideTheirRegion) {
  card({0, 208, 11, 100, 100, 100}, "ZPOINTS");
  card({-100, -100, -100, 1, 1, 20}, "&");
  usbset();
  for (int h = 0; h < 60; ++h) history(8, 1.0);
  ASSERT_GT(table(kTarget), 0);
  ASSERT_GT(sumcou.nestar + 999999999.0 * sumcou.mestar, 0) << "no elastic scattering";
  double slab[3] = {0, 0, 0}; // z < 0 or z >= 60, iron, carbon
  for (int k = 0; k < 20; ++k) {
    const double z = -100 + 10 * k + 5;
    const int which = (z > 0 && z < 40) ? 1 : (z > 40 && z < 60) ? 2 : 0;
    slab[which] += blnkcm.dget(usrbn.kbusbn(1) + k);
  }
  EXPECT_EQ(slab[0], 0) << "energy scored outside the slabs";
  EXPECT_NEAR(slab[1], table(kTarget), 1e-9 * table(kTarget));
  EXPECT_NEAR(slab[2], table(kTarget2), 1e-9 * std::max(table(kTarget), table(kTarget2)));
}

} // namespace
} // namespace voran
