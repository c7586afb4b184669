// Whole histories through the transport loop with the real scoring hooks: every energy that
// the run's energy balance counts as deposited or escaped (all but the discarded particles and
// those killed at the time limit) reaches the per-region score table once, black hole included.
#include <gtest/gtest.h>

#include <cmath>

#include "records/blnkcm.hpp"
#include "records/parevt.hpp"
#include "records/qvzstk.hpp"
#include "records/scexfl.hpp"
#include "records/wydswt.hpp"
#include "support/cascade_nuclei.hpp"
#include "support/chain_models.hpp"
#include "support/source_entry.hpp"
#include "transport/kaskad.hpp"
#include "transport/stepping_support.hpp"

namespace voran {
namespace {

class EnergyBalance : public test::SteppingTest {
protected:
  static constexpr long kTable = 450000; // double words of the score table, past the geometry
  void SetUp() override {
    SteppingTest::SetUp();
    test::start_nuclear_models(); // the cascade events need the nuclear-model start-up
    qvzstk.npqvza = 0;
    qvzstk.nstmax = 0;
    wydswt.lwydon = false;
    thrscm.ethstr = 0;
    scexfl.icmbgn = kTable;
    for (int s = 1; s <= 12; ++s) paprop.iscore(s) = 0;
    paprop.iscore(1) = 208;
    paprop.iscore(2) = 211;
    for (int k = -6; k <= 64; ++k) paprop.ijdisc(k) = 0;
    clear();
  }
  void TearDown() override {
    clear();
    SteppingTest::TearDown();
  }
  static void clear() {
    for (long k = 1; k <= 8; ++k) blnkcm.dset(kTable + k, 0);
  }
  static double table(int slot, int mreg) { return blnkcm.dget(kTable + (slot - 1L) * 4 + mreg); }

  // A particle ij of kinetic energy ekin entering the iron slab from the vacuum along +z.
  static void history(int ij, double ekin) {
    test::push_source({ij, ekin, 1.5, kVacuum, 0, 0, -50});
    int ierr = -1;
    kaskad(ierr);
    ASSERT_EQ(ierr, 0);
  }

  // The energy balance without the discarded particles (row 6), the time-limit kills (9) and
  // the binding energy that it does not print (10).
  static double balance() {
    double e = 0;
    for (int k : {1, 2, 3, 4, 5, 7, 8})
      for (int c = 1; c <= 2; ++c) e += sumcou.edpsco(k, c);
    return e;
  }

  test::Saved<Qvzstk> qvzstk_{qvzstk};
  test::Saved<Wydswt> wydswt_{wydswt};
  test::Saved<Parevt> parevt_{parevt};
  test::Saved<Scexfl> scexfl_{scexfl};
};

TEST_F(EnergyBalance, DepositedAndEscapingEnergyReachesTheRegionTable) {
  // The Glauber stage of the fast hadrons shares their momentum with the chain models'
  // parameters, at the defaults a run starts with.
  test::ChainModelRecords chain_models;
  test::load_chain_models();
  for (bool levprt : {false, true}) {
    parevt.levprt = levprt;
    sumcou = Sumcou{};
    clear();
    // Protons that cross or stop, muons that stop and decay, neutrons, pions and photons.
    const struct {
      int ij;
      double ekin;
    } primaries[] = {{1, 2.0}, {1, 0.3}, {10, 0.05}, {8, 1.0}, {13, 0.3}, {7, 0.1}};
    for (int h = 0; h < 50; ++h)
      for (const auto& p : primaries) history(p.ij, p.ekin);
    double energy = 0;
    for (int r = 1; r <= 4; ++r) {
      energy += table(1, r);
      EXPECT_LE(table(2, r), table(1, r) * (1 + 1e-12)) << "EM-ENRGY above ENERGY in " << r;
    }
    const double want = balance();
    ASSERT_GT(want, 0);
    EXPECT_NEAR(energy, want, 1e-9 * want) << "model tallies " << levprt;
    EXPECT_GT(table(1, kBlack), 0) << "escapes deposit in the black hole";
    EXPECT_GT(table(1, kTarget), 0);
    EXPECT_GT(sumcou.edpsco(2, 1), 0) << "electromagnetic deposits take part";
  }
}

} // namespace
} // namespace voran
