// The resonance model's tables (hadden, rchanv), its built-in reaction data, and its
// hadron-nucleon events (toskuv): channel switches, entry checks and conservation.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "hadronic/driver_models.hpp"
#include "hadronic/hadron_nucleon.hpp"
#include "hadronic/resonance_model.hpp"
#include "numerics/random.hpp"
#include "particles/chanwt.hpp"
#include "particles/particles.hpp"
#include "records/decayc.hpp"
#include "records/finlsp.hpp"
#include "records/metlsp.hpp"
#include "records/part.hpp"
#include "records/resonance_model.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/resonance_tables.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

// The built-in reaction data before the start-up set-up.
const Reac& raw_reactions() {
  static const std::unique_ptr<Reac> r = std::make_unique<Reac>();
  return *r;
}

class ResonanceEvents : public test::TempDirTest {
protected:
  void SetUp() override {
    test::TempDirTest::SetUp();
    reset_particle_tables();
    derive_particle_properties();
    rt::close_all_units();
    test::load_resonance_tables();
    chanwt();
    rt::close_all_units();
    shxini(1);
    pisgrd();
    sgkbar_reset();
    fl64in(11, 0, 0, 0);
  }
  void TearDown() override {
    reset_particle_tables();
    test::TempDirTest::TearDown();
  }
  template <typename F>
  int stop_status(F f) {
    int status = -1;
    try {
      f();
    } catch (const rt::Stop& s) { status = s.status; }
    rt::close_all_units();
    return status;
  }
  static double mass(int k) { return abltis.am(k); }
  test::Saved<Abltis> saved_ab_{abltis};
  test::Saved<Spltcm> saved_sp_{spltcm};
  test::Saved<Namsdc> saved_nm_{namsdc};
  test::Saved<Reac> saved_re_{reac};
  test::Saved<Redver> saved_rv_{redver};
  test::Saved<Hadflg> saved_hf_{hadflg};
  test::Saved<Addhn> saved_an_{addhn};
  test::Saved<Addhp> saved_ap_{addhp};
  test::Saved<Finlsp> saved_fl_{finlsp};
};

// ---- Tables -------------------------------------------------------------------------------------

TEST_F(ResonanceEvents, ParticleTableMapsAndExportedStates) {
  // The set-up on the fresh tables writes no error line.
  {
    // back to the plain ratios of the decay channels, then the set-up again
    const Spltcm sp = spltcm;
    for (int i = -6; i <= mxpabl; ++i)
      for (int k = abltis.k1(i) + 1; k <= abltis.k2(i); ++k) spltcm.wt(k) = sp.wt(k) - sp.wt(k - 1);
    reac = Reac();
    redver = Redver();
    rchanv();
    rt::close_all_units();
    EXPECT_EQ((slurp("fort.11") + slurp("fort.15")).find("Error in Hwt"), std::string::npos);
    for (int k = -6; k <= idmxsp; ++k) EXPECT_NEAR(spltcm.wt(k), sp.wt(k), 1e-15);
    // a table whose ratios do not add up to one is reported on both units
    spltcm.wt(abltis.k1(98)) += 0.5;
    rchanv();
    rt::close_all_units();
    EXPECT_NE(slurp("fort.11").find(" Error in Hwt because of false use of rchanw"),
              std::string::npos);
    EXPECT_NE(slurp("fort.15").find(" Error in Hwt because of false use of rchanw"),
              std::string::npos);
    spltcm = sp;
    test::load_resonance_tables();
  }
  EXPECT_EQ(part.kptoia(31), 112);
  EXPECT_EQ(part.iatokp(112), 31);
  EXPECT_EQ(part.iatokp(31), 31);
  const int exported[5] = {208, 209, 223, 224, 31};
  for (int j = 0; j < 5; ++j) {
    EXPECT_EQ(part.kptoia(exported[j]), 108 + j);
    EXPECT_EQ(part.iatokp(108 + j), exported[j]);
    EXPECT_DOUBLE_EQ(abltis.am(108 + j), part.am(exported[j]));
  }
  EXPECT_EQ(namsdc.aname(112).str(), "ETA547  ");
  EXPECT_EQ(abltis.am(31), 0.48);
  EXPECT_EQ(namsdc.aname(98).str(), " ETS    ");
  EXPECT_EQ(abltis.am(98), 0.9576);
  // 113..120 and 26..30 decay through the single blank channel K + 183.
  const int kk = part.k2(94);
  for (int l : {26, 30, 113, 120}) {
    EXPECT_EQ(abltis.k1(l), kk + 183) << l;
    EXPECT_EQ(abltis.k2(l), kk + 183) << l;
  }
  EXPECT_EQ(spltcm.nzk(kk + 183, 1), 0);
  // The eta' and the annihilation states decay into the exported eta 112, never into 31; the
  // other additional states keep 31 (APETA of slot 10).
  for (int l = 98; l <= 101; ++l) {
    int n112 = 0;
    for (int k = abltis.k1(l); k <= abltis.k2(l); ++k)
      for (int j = 1; j <= 3; ++j) {
        EXPECT_NE(spltcm.nzk(k, j), 31) << l;
        n112 += spltcm.nzk(k, j) == 112;
      }
    EXPECT_GT(n112, 0) << l;
  }
  const int apeta = abltis.k1(104);
  EXPECT_EQ(namsdc.zkname(apeta).str(), "APETA   ");
  EXPECT_EQ(spltcm.nzk(apeta, 2), 31);
  // Cumulative decay weights end at 1 for every particle with channels.
  for (int i = -6; i <= mxpabl; ++i)
    if (abltis.k1(i) <= abltis.k2(i)) { EXPECT_NEAR(spltcm.wt(abltis.k2(i)), 1.0, 1e-14) << i; }
}

TEST_F(ResonanceEvents, SecondHaddenChangesNothing) {
  const Abltis ab = abltis;
  const Spltcm sp = spltcm;
  hadden();
  for (int i = -6; i <= mxpabl; ++i) {
    EXPECT_EQ(abltis.am(i), ab.am(i));
    EXPECT_EQ(abltis.k1(i), ab.k1(i));
    EXPECT_EQ(abltis.k2(i), ab.k2(i));
  }
  for (int k = -6; k <= idmxsp; ++k) {
    EXPECT_EQ(spltcm.wt(k), sp.wt(k));
    EXPECT_EQ(spltcm.nzk(k, 1), sp.nzk(k, 1));
  }
  EXPECT_EQ(part.kptoia(31), 112);
}

TEST_F(ResonanceEvents, ReactionThresholdsAndCumulativeWeights) {
  const Reac& rc = reac;
  const Redver& rv = redver;
  for (int r = 1; r <= 16; ++r) {
    const int ne = rv.ieii(r + 1) - rv.ieii(r), nc = rv.ikii(r + 1) - rv.ikii(r);
    const int e0 = rv.ieii(r) + 1;
    for (int c = 1; c <= nc; ++c) {
      const int k = rv.ikii(r) + c;
      if (rc.nrk(2, k) > 0)
        EXPECT_DOUBLE_EQ(rv.thresh(k), mass(rc.nrk(1, k)) + mass(rc.nrk(2, k)));
      else
        EXPECT_GE(rv.thresh(k), rc.umo(e0));
    }
    for (int e = 1; e <= ne; ++e) {
      // cumulative, non-decreasing, ending at 1; at momentum 0 all channels read 1
      double last = 0;
      for (int c = 1; c <= nc; ++c) {
        const double w = rc.si(rv.irii(r) + (c - 1) * ne + e);
        EXPECT_GE(w, last - 1e-15);
        last = w;
        if (e == 1) { EXPECT_EQ(w, 1.0) << r; }
      }
      EXPECT_NEAR(last, 1.0, 1e-14) << r << " " << e;
    }
  }
  EXPECT_EQ(hadflg.ielflg, -1);
  EXPECT_EQ(hadflg.icxflg, -1);
  EXPECT_EQ(hadflg.istflg, 0);
  EXPECT_EQ(hadflg.ianflg, 0);
}

// ---- Built-in reaction data --------------------------------------------------------------------

TEST_F(ResonanceEvents, BuiltInReactionDataKeepTheGivenValues) {
  const Reac& raw = raw_reactions();
  const Redver& rv = redver;
  const std::vector<double> plab1 = {0,   0.3, 0.5, 0.6, 0.7, 0.8, 0.9, 0.95, 1,   1.15, 1.3,
                                     1.5, 1.6, 1.8, 2,   2.3, 2.5, 2.8, 3,    3.5, 4};
  const std::vector<double> umo1 = {1.08,   1.233, 1.302, 1.369, 1.496, 1.557, 1.615,
                                    1.6435, 1.672, 1.753, 1.831, 1.93,  1.978, 2.071,
                                    2.159,  2.286, 2.366, 2.482, 2.56,  2.735, 2.9};
  const std::vector<double> plab9 = {0,   1.06, 1.34, 1.63, 1.92, 2.2, 2.5,
                                     2.8, 3.1,  3.43, 3.75, 4.07, 4.43};
  for (std::size_t i = 0; i < plab1.size(); ++i) {
    EXPECT_EQ(raw.plabf(1 + i), plab1[i]);
    EXPECT_EQ(raw.plabf(rv.ieii(4) + 1 + i), plab1[i]);
    EXPECT_EQ(raw.umo(1 + i), umo1[i]);
  }
  for (std::size_t i = 0; i < plab9.size(); ++i) {
    EXPECT_EQ(raw.plabf(rv.ieii(9) + 1 + i), plab9[i]);
    EXPECT_NEAR(raw.umo(rv.ieii(9) + 1 + i), i == 0 ? 1.88 : i == 1 ? 2.102 : 2.0 + 0.1 * i, 1e-12);
  }
  const double first[16] = {1.08, 1.08, 1.08, 1.08,  1.44,  1.44,  1.44, 1.44,
                            1.88, 1.88, 1.88, 1.877, 1.877, 1.877, 1.44, 1.44};
  struct Row {
    int r, c;
    std::vector<double> v;
  };
  const std::vector<Row> rows = {
      {1, 1, {0,  300, 40, 20, 13, 8.5, 8, 9.5, 12,  14, 15.5,
              20, 17,  13, 10, 9,  8.5, 8, 7.8, 7.3, 6.7}},
      {1, 3, {0, 0.033, 0.8, 1.35, 1.35, 0.5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {9, 1, {0, 24, 25, 27, 23, 21, 20, 19, 17, 15.5, 14, 13.5, 13}},
      {9, 3, {0, 0, 8.7, 17.7, 18.8, 15.9, 11.7, 8, 6, 5.3, 4.5, 3.9, 3.5}},
      {12, 1, {0,    176, 160, 105, 75, 68, 65, 50, 50, 43, 42,
               40.5, 35,  30,  28,  25, 22, 21, 20, 18, 17}},
      {12, 6, {0,  215, 193, 170,  148,  113,  97,   84,   78,   68,  64,
               61, 46,  36,  31.3, 28.5, 25.7, 22.6, 21.4, 20.7, 19.9}}};
  for (const Row& w : rows) {
    const int ne = rv.ieii(w.r + 1) - rv.ieii(w.r);
    ASSERT_EQ(static_cast<int>(w.v.size()), ne);
    for (int e = 1; e <= ne; ++e)
      EXPECT_EQ(raw.si(rv.irii(w.r) + (w.c - 1) * ne + e), w.v[e - 1]) << w.r << "," << w.c;
  }
  // K+ Sigma+ of pi+ p is closed up to the ninth point.
  for (int e = 1; e <= 9; ++e) EXPECT_EQ(raw.si(rv.irii(1) + 21 + e), 0.0);
  for (int r = 1; r <= 16; ++r) {
    const int ne = rv.ieii(r + 1) - rv.ieii(r), nc = rv.ikii(r + 1) - rv.ikii(r);
    EXPECT_EQ(rv.irii(r + 1) - rv.irii(r), ne * nc) << r;
    EXPECT_EQ(raw.umo(rv.ieii(r) + 1), first[r - 1]);
    EXPECT_EQ(raw.plabf(rv.ieii(r) + 1), 0.0);
    for (int c = 1; c <= nc; ++c) EXPECT_EQ(raw.si(rv.irii(r) + (c - 1) * ne + 1), 0.0);
  }
}

// The provisional rule of the other values: the elastic channel is the program's elastic cross
// section, and every point's channels add up to its total cross section where nothing given
// exceeds it.
TEST_F(ResonanceEvents, BuiltInCrossSectionsFollowTheProgramsTotals) {
  const Reac& raw = raw_reactions();
  const Redver& rv = redver;
  struct Case {
    int r, n, t;
  };
  for (const Case& c : {Case{3, 14, 1}, Case{5, 15, 1}, Case{7, 16, 1}, Case{10, 1, 8}}) {
    const int ne = rv.ieii(c.r + 1) - rv.ieii(c.r), nc = rv.ikii(c.r + 1) - rv.ikii(c.r);
    for (int e = 2; e <= ne; ++e) {
      const double p = raw.plabf(rv.ieii(c.r) + e);
      const double tot = c.t == 1 ? shptot(c.n, p) : shntot(c.n, p);
      const double ela = c.t == 1 ? shpela(c.n, p) : shnela(c.n, p);
      EXPECT_NEAR(raw.si(rv.irii(c.r) + e), ela, 5e-6 * ela) << c.r << " " << e;
      double sum = 0;
      for (int k = 1; k <= nc; ++k) sum += raw.si(rv.irii(c.r) + (k - 1) * ne + e);
      EXPECT_NEAR(sum, tot, 1e-4 * tot + 1e-9) << c.r << " " << e;
    }
  }
}

// ---- Events -------------------------------------------------------------------------------------

TEST_F(ResonanceEvents, EntryChecksRefuseWithAMessage) {
  toskuv(12, 0.5, std::sqrt(0.25 + part.am(12) * part.am(12)), 0, 0, 1, 1);
  EXPECT_EQ(finlsp.ih, 0);
  rt::close_all_units();
  const std::string want =
      "\n ****\n ****\n ****\n FALSE USE OF THE PARTICLE TYPE INDEX, VALUE   12 ****\n"
      " ****\n ****\n\n";
  const std::string listing = slurp("fort.11");
  ASSERT_GE(listing.size(), want.size());
  EXPECT_EQ(listing.substr(listing.size() - want.size()), want);
  for (double p : {10.0, 1e-6}) {
    finlsp.ih = 7;
    toskuv(13, p, std::sqrt(p * p + mass(13) * mass(13)), 0, 0, 1, 1);
    EXPECT_EQ(finlsp.ih, 0) << p;
  }
  rt::close_all_units();
  EXPECT_NE(slurp("fort.11").find("PROJECTILE HADRON MOMENTUM OUTSIDE OF THE ALLOWED REGION"),
            std::string::npos);
  toskuv(13, 0.0, mass(13), 0, 0, 1, 1);
  EXPECT_GE(finlsp.ih, 1);
}

// Totals of one event: charge, baryon number, energy and momentum against the entrance.
void check_conservation(int n, int itta, double plab, int events, int& failures) {
  const Abltis& ab = abltis;
  const double elab = std::sqrt(plab * plab + ab.am(n) * ab.am(n));
  const double e0 = elab + ab.am(itta);
  const double tx = 0.6, ty = 0.0, tz = 0.8;
  for (int ev = 0; ev < events; ++ev) {
    toskuv(n, plab, elab, tx, ty, tz, itta);
    ASSERT_GE(finlsp.ih, 1);
    if (finlsp.ih == 1 && finlsp.ith(1) == n) ++failures;
    int q = 0, b = 0;
    double e = 0, p[3] = {0, 0, 0};
    for (int j = 1; j <= finlsp.ih; ++j) {
      const int k = finlsp.ith(j);
      ASSERT_LE(k, 28);
      q += ab.ich(k);
      b += ab.ibar(k);
      e += finlsp.elh(j);
      p[0] += finlsp.plh(j) * finlsp.cxh(j);
      p[1] += finlsp.plh(j) * finlsp.cyh(j);
      p[2] += finlsp.plh(j) * finlsp.czh(j);
      // on the mass shell of the table mass, which the driver uses
      const double m2 = (finlsp.elh(j) - finlsp.plh(j)) * (finlsp.elh(j) + finlsp.plh(j));
      ASSERT_NEAR(m2, ab.am(k) * ab.am(k), 1e-10 * e0 * e0) << k;
    }
    if (finlsp.ih == 1 && finlsp.ith(1) == n) continue; // the unchanged projectile
    ASSERT_EQ(q, ab.ich(n) + ab.ich(itta)) << n;
    ASSERT_EQ(b, ab.ibar(n) + ab.ibar(itta)) << n;
    ASSERT_NEAR(e, e0, 1e-10 * e0) << n;
    ASSERT_NEAR(p[0], plab * tx, 1e-10 * e0) << n;
    ASSERT_NEAR(p[1], plab * ty, 1e-10 * e0) << n;
    ASSERT_NEAR(p[2], plab * tz, 1e-10 * e0) << n;
  }
}

TEST_F(ResonanceEvents, EventsConserveChargeBaryonNumberEnergyAndMomentum) {
  struct Case {
    int n, itta;
  };
  for (const Case& c :
       {Case{13, 1}, Case{14, 1}, Case{15, 1}, Case{16, 1}, Case{1, 1}, Case{2, 1}}) {
    int failures = 0;
    check_conservation(c.n, c.itta, 0.5, 10000, failures);
    // the unchanged projectile stays the rare exception
    EXPECT_LT(failures, 100) << c.n;
  }
  int failures = 0;
  check_conservation(23, 8, 1.2, 2000, failures);
  check_conservation(2, 1, 0.0, 2000, failures);
  check_conservation(8, 1, 2.5, 2000, failures);
}

// Final states of exactly two hadrons among the events.
std::set<std::multiset<int>> two_body_states(int n, double plab, int events) {
  std::set<std::multiset<int>> s;
  const double elab = std::sqrt(plab * plab + abltis.am(n) * abltis.am(n));
  for (int ev = 0; ev < events; ++ev) {
    toskuv(n, plab, elab, 0, 0, 1, 1);
    if (finlsp.ih == 2) s.insert({finlsp.ith(1), finlsp.ith(2)});
  }
  return s;
}

TEST_F(ResonanceEvents, ChannelSwitchesRemoveElasticAndStrangenessExchange) {
  // Elastic pi+ p is frequent; with ielflg = 1 it never happens, neither directly nor through
  // a formed resonance.
  EXPECT_TRUE(two_body_states(13, 0.6, 2000).contains({13, 1}));
  hadflg.ielflg = 1;
  EXPECT_FALSE(two_body_states(13, 0.6, 2000).contains({13, 1}));
  hadflg.ielflg = -1;
  const std::vector<std::multiset<int>> sx = {{17, 23}, {21, 14}, {20, 13}, {22, 23}};
  auto any_sx = [&](const std::set<std::multiset<int>>& s) {
    bool found = false;
    for (const auto& x : sx) found = found || s.contains(x);
    return found;
  };
  EXPECT_TRUE(any_sx(two_body_states(16, 0.5, 3000)));
  hadflg.istflg = 1;
  EXPECT_FALSE(any_sx(two_body_states(16, 0.5, 3000)));
}

// Near the Delta peak pi+ p and pi- n open only the elastic channel and the formation of the
// pion-nucleon pseudo-state (81, 84), whose one decay leads back into the entrance state.  With
// elastic scattering switched off no channel can end: the collision fails at once and the
// projectile leaves unchanged, without a random number drawn.  With elastic scattering allowed
// the formed state appears and decays into the entrance particles.
TEST_F(ResonanceEvents, OnlyElasticEquivalentChannelsOpenLeaveTheProjectileUnchanged) {
  struct Case {
    int n, itta;
    double plab;
    int formed; // the pseudo-state of the entrance
  };
  const double tx = 0.6, ty = 0.0, tz = 0.8;
  for (const Case& c : {Case{13, 1, 0.35, 81}, Case{13, 1, 0.37, 81}, Case{14, 8, 0.35, 84}}) {
    const double elab = std::sqrt(c.plab * c.plab + mass(c.n) * mass(c.n));
    hadflg.ielflg = 1;
    fl64in(5, 0, 0, 0);
    const double next = flrndm();
    fl64in(5, 0, 0, 0);
    toskuv(c.n, c.plab, elab, tx, ty, tz, c.itta);
    ASSERT_EQ(finlsp.ih, 1) << c.plab;
    EXPECT_EQ(finlsp.ith(1), c.n);
    EXPECT_EQ(finlsp.elh(1), elab);
    EXPECT_EQ(finlsp.plh(1), c.plab);
    EXPECT_EQ(finlsp.cxh(1), tx);
    EXPECT_EQ(finlsp.cyh(1), ty);
    EXPECT_EQ(finlsp.czh(1), tz);
    EXPECT_EQ(hadflg.jresoj(1), c.n);
    EXPECT_EQ(hadflg.nreso1, 1);
    EXPECT_EQ(hadflg.jresoj(2), 0);
    EXPECT_EQ(flrndm(), next) << "the failed collision drew random numbers";
    hadflg.ielflg = 0;
    int formed = 0;
    for (int ev = 0; ev < 2000; ++ev) {
      toskuv(c.n, c.plab, elab, tx, ty, tz, c.itta);
      ASSERT_EQ(finlsp.ih, 2);
      ASSERT_EQ(std::multiset<int>({finlsp.ith(1), finlsp.ith(2)}),
                std::multiset<int>({c.n, c.itta}));
      formed += hadflg.jresoj(1) == c.formed && hadflg.jresoj(2) == 0;
    }
    EXPECT_GT(formed, 0) << c.plab;
  }
}

TEST_F(ResonanceEvents, AnnihilationOnlyAndDeuteronChannel) {
  // With ianflg < 0 an antiproton-proton collision only annihilates: no baryon survives.
  hadflg.ianflg = -1;
  for (int ev = 0; ev < 2000; ++ev) {
    toskuv(2, 0.5, std::sqrt(0.25 + mass(2) * mass(2)), 0, 0, 1, 1);
    for (int j = 1; j <= finlsp.ih; ++j) ASSERT_EQ(abltis.ibar(finlsp.ith(j)), 0);
  }
  hadflg.ianflg = 0;
  // p p above the d pi+ threshold makes deuterons with ielflg = 1 and never with ielflg = 0.
  const double plab = 1.0, elab = std::sqrt(plab * plab + mass(1) * mass(1));
  auto deuterons = [&] {
    int nd = 0;
    for (int ev = 0; ev < 3000; ++ev) {
      toskuv(1, plab, elab, 0, 0, 1, 1);
      for (int j = 1; j <= finlsp.ih; ++j) nd += finlsp.ith(j) == -3;
    }
    return nd;
  };
  hadflg.ielflg = 0;
  EXPECT_EQ(deuterons(), 0);
  hadflg.ielflg = 1;
  const double tk = elab - mass(1);
  const double share = fnnine(tk, 1, 1, 3, true) / sppine(tk);
  const double nd = deuterons();
  EXPECT_NEAR(nd / 3000.0, share, 5 * std::sqrt(share * (1 - share) / 3000) + 1e-3);
}

} // namespace
} // namespace voran
