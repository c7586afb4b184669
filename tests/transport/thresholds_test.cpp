// Time limit, transport thresholds, ranging out and processes at rest of the transport loop:
// the block that follows, the run tallies and what the particle carries into its next event.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dedx/energy_loss.hpp"
#include "dedx/range_tables.hpp"
#include "records/blnkcm.hpp"
#include "records/lowneu.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"
#include "transport/stepping_support.hpp"

namespace voran {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class Thresholds : public test::SteppingTest {
protected:
  // Inelastic lengths expand the materials into their natural isotopes.
  void SetUp() override {
    test::load_nuclear_data();
    test::SteppingTest::SetUp();
    // A group structure in which every group lies below the cut-off: a neutron handed to the
    // group transport ends there at once.
    lowneu.nmgp = 2;
    lowneu.ngctff = 1;
    addrcm.kgcbgn = 0;
    // Nothing of the groups' energy stays with a neutron that ends in them: their deposit words
    // in the pool hold 0 during the test, whatever an earlier test stored there.
    for (int g = 1; g <= 2; ++g) {
      group_words_[g - 1] = blnkcm.dget(lowneu.isenav + g);
      blnkcm.dset(lowneu.isenav + g, 0);
    }
  }
  void TearDown() override {
    for (int g = 1; g <= 2; ++g) blnkcm.dset(lowneu.isenav + g, group_words_[g - 1]);
    test::SteppingTest::TearDown();
  }
  double group_words_[2] = {};
  test::Saved<Lowneu> saved_lowneu_{lowneu};
  test::Saved<Addrcm> saved_addrcm_{addrcm};
  // The words of the records of an unformatted file, each record framed by its length.
  static std::vector<std::vector<std::int32_t>> records(const std::string& bytes) {
    std::vector<std::vector<std::int32_t>> out;
    std::size_t at = 0;
    while (at + 4 <= bytes.size()) {
      std::int32_t len = 0;
      std::memcpy(&len, bytes.data() + at, 4);
      std::vector<std::int32_t> words(len / 4);
      std::memcpy(words.data(), bytes.data() + at + 4, len);
      out.push_back(words);
      at += 8 + len;
    }
    return out;
  }
  static float real(std::int32_t w) {
    float f;
    std::memcpy(&f, &w, 4);
    return f;
  }
};

// The time-limit kill adds the particle's energy to its own tally and its weight to the killed
// weights, and nothing else of the run totals; the energy-deposit dump gets the energy with
// code 15.
TEST_F(Thresholds, TimeKillTalliesOnlyTheKilledParticle) {
  for (const int kind : {1, 2}) {
    SCOPED_TRACE("radiation kind " + std::to_string(kind));
    particle(13, 0.3, 1, 2, 20, 0, 0.25);
    trackr.iprodc = kind;
    mgddcm.ledraw = true;
    mgddcm.iodraw = 48;
    chmgdd.cfdraw = kind == 1 ? "dump1" : "dump2";
    mgdsav.lfcope = false;
    const Sumcou before = sumcou;
    EXPECT_EQ(kaskad_time_kill(), Kstep::finished);
    const double enwg = (paprop.amdisc(13) + 0.3) * 0.25;
    for (int row = 1; row <= 11; ++row)
      for (int col = 1; col <= 2; ++col)
        EXPECT_EQ(sumcou.edpsco(row, col),
                  before.edpsco(row, col) + (row == 9 && col == kind ? enwg : 0.0));
    for (int k = -6; k <= 64; ++k) {
      for (int col = 1; col <= 2; ++col) {
        EXPECT_EQ(sumcou.wekill(k, col),
                  before.wekill(k, col) + (k == 13 && col == kind ? 0.25 : 0));
        EXPECT_EQ(sumcou.westop(k, col), before.westop(k, col));
        EXPECT_EQ(sumcou.westar(k, col), before.westar(k, col));
        EXPECT_EQ(sumcou.wedecy(k, col), before.wedecy(k, col));
        EXPECT_EQ(sumcou.deccts(k, col), before.deccts(k, col));
      }
    }
    EXPECT_EQ(sumcou.numdec, before.numdec);
    EXPECT_EQ(sumcou.ntstar, before.ntstar);
    rt::close_unit(48);
    const auto recs = records(slurp(kind == 1 ? "dump1" : "dump2"));
    ASSERT_EQ(recs.size(), 2u);
    ASSERT_EQ(recs[0].size(), 5u);
    EXPECT_EQ(recs[0][1], 15);
    ASSERT_EQ(recs[1].size(), 4u);
    EXPECT_FLOAT_EQ(real(recs[1][0]), 1.0f);
    EXPECT_FLOAT_EQ(real(recs[1][2]), 20.0f);
    EXPECT_FLOAT_EQ(real(recs[1][3]), static_cast<float>(enwg));
  }
}

// A neutrino below its threshold in a material asks why its threshold is not zero and is
// deposited on the spot; in vacuum it is not deposited but flies on.
TEST_F(Thresholds, NeutrinoBelowThreshold) {
  const std::string notice = " *** (Anti)neutrino below threshold:  why not zero threshold?? ***";
  thrscm.ethrij(27) = 0.01;
  struct Case {
    double z;
    bool deposited;
  };
  for (const Case c : {Case{20, true}, Case{-50, false}}) {
    SCOPED_TRACE("z " + std::to_string(c.z));
    particle(27, 0.005, 0, 0, c.z, 0, 0.5);
    const std::string out0 = text_of(11), err0 = text_of(15);
    const double dep0 = sumcou.edpsco(4, 1);
    const Kstep next = kaskad_below_threshold();
    const std::string out = text_of(11).substr(out0.size());
    const std::string err = text_of(15).substr(err0.size());
    if (c.deposited) {
      EXPECT_EQ(next, Kstep::finished);
      EXPECT_EQ(out, notice + "\n");
      EXPECT_EQ(err, notice + "\n");
      EXPECT_DOUBLE_EQ(sumcou.edpsco(4, 1) - dep0, (paprop.amdisc(27) + 0.005) * 0.5);
    } else {
      EXPECT_EQ(next, Kstep::at_rest);
      EXPECT_THAT(out + err, Not(HasSubstr("neutrino")));
      EXPECT_EQ(sumcou.edpsco(4, 1), dep0);
      // At rest in vacuum with energy left, it goes on stepping.
      EXPECT_EQ(kaskad_at_rest(), Kstep::event_setup);
    }
  }
}

// A neutron below threshold with the group transport on always goes to the group transport,
// whatever its threshold; with it off, it is deposited on the spot in a material whatever its
// threshold: far above the groups, above their top by less than three times it (the usual way
// to switch them off) or inside them; in vacuum it flies on.
TEST_F(Thresholds, SlowNeutronGoesToTheGroupTransportWhenItIsOn) {
  struct Case {
    bool groups;
    double ethr, z;
    bool to_groups, deposited;
  };
  const Case cases[] = {
      {true, 1e-3, 20, true, false},      {true, 1.0, 20, true, false},
      {false, 1.0, 20, false, true},      {false, 0.0201, 20, false, true},
      {false, 0.059, 20, false, true},    {false, 1e-3, 20, false, true},
      {false, 0.0201, -50, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("groups " + std::to_string(c.groups) + " threshold " + std::to_string(c.ethr) +
                 " z " + std::to_string(c.z));
    thrscm.llownt = c.groups;
    thrscm.ennmax = 0.02;
    thrscm.ethrij(8) = c.ethr;
    particle(8, 5e-4, 0, 0, c.z, 0, 0.5);
    genstk.np = 7;
    evtflg.llensc = true;
    trackr.ktrack = 3;
    const double dep0 = sumcou.edpsco(4, 1);
    const Kstep next = kaskad_below_threshold();
    EXPECT_EQ(next, c.deposited || c.to_groups ? Kstep::finished : Kstep::at_rest);
    // The group transport leaves its event cleared behind it.
    EXPECT_EQ(genstk.np == 0, c.to_groups);
    EXPECT_EQ(!evtflg.llensc, c.to_groups);
    EXPECT_EQ(trackr.ktrack == 0, c.to_groups);
    // The deposit goes to the "particles below threshold" row of the balance.
    EXPECT_DOUBLE_EQ(sumcou.edpsco(4, 1) - dep0,
                     c.deposited ? (paprop.amdisc(8) + 5e-4) * 0.5 : 0.0);
    // At rest in vacuum with its momentum, it goes on stepping.
    if (next == Kstep::at_rest) { EXPECT_EQ(kaskad_at_rest(), Kstep::event_setup); }
  }
  thrscm.llownt = true;
  thrscm.lextnl = true;
  particle(8, 5e-4, 0, 0, 20);
  const std::string out = stop_of([] { kaskad_below_threshold(); });
  EXPECT_THAT(out, HasSubstr("NEVER-IMPLEMENTED"));
}

// Every pass of the below-threshold treatment starts a fresh step: flags and regions left over
// from the step that brought the particle here are cleared, and the current-track record
// describes the particle in hand, whichever way it then leaves (deposited, given to the group
// transport, ranged out).
TEST_F(Thresholds, BelowThresholdPassStartsAFreshStep) {
  struct Case {
    const char* what;
    int ij;
    double ekin, ethr;
    bool groups;
    Kstep next;
  };
  const Case cases[] = {
      {"neutrino deposited", 27, 0.005, 0.01, false, Kstep::finished},
      {"neutron to the groups", 8, 5e-4, 1e-3, true, Kstep::finished},
      {"pion ranging out", 13, 0.002, 0.01, false, Kstep::at_rest},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    thrscm.llownt = c.groups;
    thrscm.ennmax = 0.02;
    thrscm.ethrij(c.ij) = c.ethr;
    particle(c.ij, c.ekin, 0, 0, 20, 0, 0.75);
    cmmdnr.ddnear = 10;
    kst.lmcsmg = true;
    mulbou.llda = mulbou.lbndrx = true;
    mulbou.nrgbef = mulbou.nrgaft = kTarget2;
    trackr.jtrack = 1;
    trackr.etrack = trackr.ptrack = trackr.wtrack = trackr.wscrng = 0;
    const double etot = paprop.am(c.ij) + c.ekin, p = kst.pla;
    EXPECT_EQ(kaskad_below_threshold(), c.next);
    EXPECT_FALSE(kst.lmcsmg);
    EXPECT_FALSE(mulbou.llda);
    EXPECT_FALSE(mulbou.lbndrx);
    EXPECT_EQ(mulbou.nrgbef, kTarget);
    EXPECT_EQ(mulbou.nrgaft, kTarget);
    EXPECT_EQ(trackr.jtrack, c.ij);
    EXPECT_DOUBLE_EQ(trackr.etrack, etot);
    EXPECT_DOUBLE_EQ(trackr.ptrack, p);
    EXPECT_EQ(trackr.wtrack, 0.75);
    EXPECT_EQ(trackr.wscrng, 0.75);
  }
}

// A slow charged pion in iron loses all its energy over its residual range, in one sub-step or
// in several when the region's maximum step is shorter, and then comes to rest and decays
// after its sampled decay time. Each sub-step loses the share step/range of the energy, a linear
// rule that the real range-energy relation does not follow, so several sub-steps travel a
// path of the order of the range but not equal to it.
TEST_F(Thresholds, SlowPionRangesOutAndDecaysAtRest) {
  for (const double maxstep : {1e5, 0.001}) {
    SCOPED_TRACE("maximum step " + std::to_string(maxstep));
    max_step(kTarget, maxstep);
    thrscm.ethrij(13) = 0.01;
    particle(13, 0.002, 0, 0, 20, 0, 0.5);
    cmmdnr.ddnear = 10;
    const double range = rangex(kIron, paprop.am(13), kst.pla);
    ASSERT_GT(range, 3 * 0.001);
    ASSERT_LT(range, 10);
    const double dep0 = sumcou.edpsco(1, 1);
    EXPECT_EQ(kaskad_below_threshold(), Kstep::at_rest);
    EXPECT_EQ(kst.ekin, 0.0);
    EXPECT_EQ(kst.pla, 0.0);
    if (maxstep > 1) {
      EXPECT_NEAR(kst.zz - 20, range, 1e-9 * range);
    } else {
      EXPECT_GT(kst.zz - 20, 0.3 * range);
      EXPECT_LT(kst.zz - 20, 3 * range);
    }
    EXPECT_NEAR(trackr.cmtrck, kst.zz - 20, 1e-9 * range);
    EXPECT_NEAR(sumcou.edpsco(1, 1) - dep0, 0.002 * 0.5, 1e-15);
    EXPECT_GT(trackr.atrack, range / kClight); // slower than light all the way
    EXPECT_GT(kst.taudcy, 0);
    const double age = trackr.atrack, tau = kst.taudcy, stop0 = sumcou.westop(13, 1);
    EXPECT_EQ(kaskad_at_rest(), Kstep::decay);
    EXPECT_DOUBLE_EQ(trackr.atrack, age + tau);
    EXPECT_EQ(sumcou.westop(13, 1) - stop0, 0.5);
    EXPECT_EQ(kst.biadec, 0.0);
    EXPECT_EQ(trackr.wscrng, 0.5);
  }
}

// A negative muon, antiproton or negative pion at rest in a compound is captured on a
// component in proportion to its electrons: atoms per volume times atomic number (hydrogen and
// lead in equal numbers: 1 capture in 83 on hydrogen); in an element on the element.
TEST_F(Thresholds, CaptureAtRestChoosesTheComponentByItsChargeWeight) {
  const int compound = qvzmat.nmat + 1;
  qvzmat.nmat = compound;
  qvzmat.icomp(compound) = 1;
  qvzcmp.icompl(compound) = 2;
  const int hydrogen = 3, lead = 17;
  qvzcmp.matnum(1) = hydrogen;
  qvzcmp.matnum(2) = lead;
  qvzcmp.aocmbc(1) = 0.02;
  qvzcmp.aocmbc(2) = 0.02;
  qvzmat.rho(compound) = 3.0;
  qvzmat.medqvz(kTarget, 1) = compound;
  const double p_hydrogen = 1.0 / 83.0;
  for (const int ij : {11, 2, 14}) {
    SCOPED_TRACE("ij " + std::to_string(ij));
    const int n = 20000;
    int on_hydrogen = 0;
    const double stop0 = sumcou.westop(ij, 1);
    for (int i = 0; i < n; ++i) {
      particle(ij, 0, 0, 0, 20);
      kst.lmumcp = kst.lnoibs = false;
      const Kstep next = kaskad_at_rest();
      ASSERT_TRUE(kst.matmuc == hydrogen || kst.matmuc == lead);
      if (kst.matmuc == hydrogen) ++on_hydrogen;
      if (next == Kstep::inelastic) {
        // Captured with a small kinetic energy in an isotropic direction, unbiased.
        EXPECT_TRUE(kst.lnoibs);
        EXPECT_EQ(kst.ekin, 1e-6);
        const double m = paprop.am(ij);
        EXPECT_DOUBLE_EQ(kst.pla, std::sqrt((2 * m + 1e-6) * 1e-6));
        EXPECT_NEAR(kst.txx * kst.txx + kst.tyy * kst.tyy + kst.tzz * kst.tzz, 1.0, 1e-12);
        EXPECT_EQ(kst.lmumcp, ij == 11);
      } else {
        ASSERT_EQ(ij, 11) << "only the muon may decay instead";
        EXPECT_EQ(next, Kstep::decay);
        EXPECT_FALSE(kst.lmumcp);
      }
    }
    EXPECT_NEAR(on_hydrogen / double(n), p_hydrogen,
                5 * std::sqrt(p_hydrogen * (1 - p_hydrogen) / n));
    EXPECT_DOUBLE_EQ(sumcou.westop(ij, 1) - stop0, n * 1.0);
  }
  // In an element the element itself captures.
  particle(11, 0, 0, 0, 50);
  kaskad_at_rest();
  EXPECT_EQ(kst.matmuc, kCarbon);
}

// A slow antineutron annihilates in flight: it is sent on a straight step to a sampled point
// with a forced interaction pending, and a pending forced event adds nothing to the stopped
// weights.
TEST_F(Thresholds, SlowAntineutronFliesToAForcedAnnihilation) {
  particle(9, 1e-3, 0, 0, 20);
  EXPECT_EQ(kaskad_at_rest(), Kstep::neutral_step);
  EXPECT_TRUE(kst.lforin);
  EXPECT_GT(kst.sigmci, 0);
  EXPECT_EQ(kst.sigmct, kst.sigmci);
  EXPECT_NEAR(kst.rcm, kst.amfprs / kst.sigmct, 1e-12 * kst.rcm);
  const double stop0 = sumcou.westop(9, 1);
  EXPECT_EQ(kaskad_at_rest(), Kstep::neutral_step); // once more, as after a boundary
  EXPECT_EQ(sumcou.westop(9, 1), stop0);
}

} // namespace
} // namespace voran
