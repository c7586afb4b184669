#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "emshower/bremsstrahlung.hpp"
#include "emshower/electron_services.hpp"
#include "emshower/shower_lookup.hpp"
#include "input/checks_support.hpp"
#include "records/blnkcm.hpp"
#include "records/breang.hpp"
#include "records/brmrsl.hpp"
#include "records/eleinp.hpp"
#include "records/iounit.hpp"
#include "records/rslbrm.hpp"
#include "records/trackr.hpp"
#include "records/wydmat.hpp"
#include "records/wydrgn.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

// ---------------------------------------------------------------- table lookups

// Node k of the table lies at ln E = k: f = {1, 3, 7, 2, 0.5, -1}.
const std::array<double, 6> kTable{1, 3, 7, 2, 0.5, -1};

TEST(ShowerLookup, InterpolationOnTheLogGrid) {
  const double* f = kTable.data();
  struct Case {
    double x, want;
  };
  // Integer nodes give the node value (the last node too), positions between nodes the chord,
  // a position in [-1, 0) the extension of the first bin.
  for (const Case c : {Case{1, 3}, Case{2, 7}, Case{3, 2}, Case{1.5, 5}, Case{2.25, 5.75},
                       Case{-0.5, 0}, Case{-0.25, 0.5}})
    EXPECT_DOUBLE_EQ(gtwydf(c.x, f, 1.0, 0.0, 4), c.want) << c.x;
  EXPECT_DOUBLE_EQ(gtwydf(4.0, f, 1.0, 0.0, 4), 0.5);
  // A chord that goes negative (or a not-a-number node) gives 0.
  EXPECT_EQ(gtwydf(4.9, f, 1.0, 0.0, 5), 0.0);
  const std::array<double, 2> nan{std::nan(""), 1};
  EXPECT_EQ(gtwydf(0.5, nan.data(), 1.0, 0.0, 1), 0.0);
}

TEST(ShowerLookup, OutsideTheGridStopsUnlessBelowIsAllowed) {
  const double* f = kTable.data();
  auto o = test::run([&] { gtwydf(4.5, f, 1.0, 0.0, 4); });
  EXPECT_TRUE(o.stopped);
  EXPECT_NE(test::drain(iounit::lunout).find("I > MXTB"), std::string::npos);
  o = test::run([&] { gtwydf(-1.5, f, 1.0, 0.0, 4); });
  EXPECT_TRUE(o.stopped);
  EXPECT_NE(test::drain(iounit::lunout).find("I =< 0"), std::string::npos);
  test::drain(iounit::lunerr);
  wydspc.lblthr = true;
  // Extrapolation of the first bin, however low: 1 + 2 (x - 0), clipped at 0.
  EXPECT_DOUBLE_EQ(gtwydf(-0.4, f, 1.0, 0.0, 4), 0.2);
  EXPECT_EQ(gtwydf(-3.0, f, 1.0, 0.0, 4), 0.0);
  wydspc.lblthr = false;
}

// A medium 1 whose tables are written into a pool area of their own: e+/e- grid ln T = k
// (0..4), photon grid ln E = k (0..4).
class ShowerTables : public ::testing::Test {
protected:
  static constexpr long kBase = 4000000;
  void SetUp() override {
    eleinp.eke1(1) = 1;
    eleinp.eke0(1) = 0;
    wydmat.mxtbek(1) = 4;
    phoinp.ge1(1) = 1;
    phoinp.ge0(1) = 0;
    wydmat.mxtbge(1) = 4;
    const std::array<int*, 5> ptrs{&eleinp.ipsigt(1), &eleinp.ipinst(1), &eleinp.iesigt(1),
                                   &eleinp.ieinst(1), &phoinp.igsigt(1)};
    for (std::size_t t = 0; t < ptrs.size(); ++t) {
      *ptrs[t] = static_cast<int>(kBase + 10 * static_cast<long>(t));
      for (int k = 0; k <= 4; ++k) blnkcm.dset(*ptrs[t] + k, (t + 1) * (1.0 + k));
    }
  }
  void TearDown() override {
    blnkcm.zero_words(2 * kBase - 1, 2 * (kBase + 60));
    test::drain(iounit::lunout);
    test::drain(iounit::lunerr);
  }
  test::Saved<Eleinp> ele_{eleinp};
  test::Saved<Phoinp> pho_{phoinp};
  test::Saved<Wydmat> mat_{wydmat};
};

TEST_F(ShowerTables, TotalCrossSectionsWithTheIonisationRescaled) {
  // Positron total 1 + k, Bhabha part 2 (1 + k); at ln T = 2.5 they are 3.5 and 7.
  EXPECT_DOUBLE_EQ(sgttep(1, 0, 2.5, 1, 0, 1.0, 1.0), 3.5);
  EXPECT_DOUBLE_EQ(sgttep(1, 0, 2.5, 1, 0, 1.2, 1.0), 3.5 + 0.2 * 7.0);
  EXPECT_DOUBLE_EQ(sgttep(-1, 0, 2.5, 1, 0, 1.0, 2.0), 3 * 3.5 - 0.5 * 4 * 3.5);
  EXPECT_DOUBLE_EQ(sgttep(0, 0, 3.0, 1, 0, 7.0, 1.0), 5 * 4.0);
}

TEST_F(ShowerTables, EnergyOutsideTheGridStops) {
  struct Case {
    int ij;
    double elke;
    const char* reason;
    const char* text;
  };
  // A photon in the first bin [0, 1) is refused, although the interpolation could serve it.
  for (const Case c : {Case{0, 0.5, "IETAB > MXTBGE", " *** Photon: have you got"},
                       Case{0, 5.5, "IETAB > MXTBGE", " *** Photon: have you got"},
                       Case{-1, 0.2, "IETAB > MXTBEK", " *** e+/e-: have you got"},
                       Case{1, 5.5, "IETAB > MXTBEK", " *** e+/e-: have you got"}}) {
    const auto o = test::run([&] { sgttep(c.ij, 0, c.elke, 1, 0, 1, 1); });
    EXPECT_TRUE(o.stopped && o.status != 0) << c.elke;
    const std::string out = test::drain(iounit::lunout);
    EXPECT_NE(out.find(c.text), std::string::npos) << out;
    EXPECT_NE(out.find(c.reason), std::string::npos) << out;
    EXPECT_NE(test::drain(iounit::lunerr).find(c.text), std::string::npos);
  }
}

TEST_F(ShowerTables, OneGridPointServesEveryTableBitForBit) {
  // A realistic grid (nodes 1.06 apart in energy, the first at 1 keV) over 4 tables of
  // irregular values: the shared point gives each table's interpolation exactly, between
  // nodes, on them, at the last node, and below the first (the extension through gtwydf).
  eleinp.eke1(1) = 1 / std::log(1.06);
  eleinp.eke0(1) = -eleinp.eke1(1) * std::log(1e-3);
  wydmat.mxtbek(1) = 4;
  phoinp.ge1(1) = eleinp.eke1(1);
  phoinp.ge0(1) = eleinp.eke0(1);
  wydmat.mxtbge(1) = 4;
  const std::array<int*, 5> ptrs{&eleinp.ipsigt(1), &eleinp.ipinst(1), &eleinp.iesigt(1),
                                 &eleinp.ieinst(1), &phoinp.igsigt(1)};
  std::array<std::array<double, 5>, 5> copy{}; // the tables in memory, for the reference form
  for (std::size_t t = 0; t < ptrs.size(); ++t)
    for (int k = 0; k <= 4; ++k) {
      copy[t][static_cast<std::size_t>(k)] = std::sin(1.7 * k + 0.3 * t) + 1.2 + 1e-3 * t * k;
      blnkcm.dset(*ptrs[t] + k, copy[t][static_cast<std::size_t>(k)]);
    }
  const double e1 = eleinp.eke1(1), e0 = eleinp.eke0(1);
  int compared = 0;
  for (int q = -40; q <= 800; ++q) {
    const double x = (q / 200.0 - e0) / e1; // q = 200 k: node k
    const GridPoint g = electron_grid_point(x, 1);
    const bool inside = q >= 0 && q <= 800;
    wydspc.lblthr = !inside; // below the first node only the extension serves
    for (std::size_t t = 0; t < ptrs.size(); ++t) {
      const double want = gtwydf(x, copy[t].data(), e1, e0, 4);
      EXPECT_EQ(gtwydf(g, *ptrs[t]), want) << q;
      EXPECT_EQ(gtwydf(x, *ptrs[t], e1, e0, 4), want) << q;
      ++compared;
    }
    wydspc.lblthr = false;
    if (q > 200 && q < 800) {
      for (const int ij : {-1, 1})
        for (const double srhemi : {1.0, 1.3})
          EXPECT_EQ(sgttep(ij, g, 1, srhemi, 1.0), sgttep(ij, 0, x, 1, 0, srhemi, 1.0)) << q;
      EXPECT_EQ(sgttep(0, photon_grid_point(x, 1), 1, 1, 1), sgttep(0, 0, x, 1, 0, 1, 1)) << q;
    }
  }
  EXPECT_EQ(compared, 841 * 5);
  // Outside the grid the shared point stops as the look-up does.
  const GridPoint high = electron_grid_point((4.5 - e0) / e1, 1);
  const auto o = test::run([&] { gtwydf(high, eleinp.iesigt(1)); });
  EXPECT_TRUE(o.stopped);
  EXPECT_NE(test::drain(iounit::lunout).find("I > MXTB"), std::string::npos);
  const auto s = test::run([&] { sgttep(-1, electron_grid_point((5.5 - e0) / e1, 1), 1, 1, 1); });
  EXPECT_TRUE(s.stopped);
  EXPECT_NE(test::drain(iounit::lunout).find("IETAB > MXTBEK"), std::string::npos);
  test::drain(iounit::lunerr);
}

TEST_F(ShowerTables, RegionWithoutMediumHasNoPhotonCrossSection) {
  test::Saved<Wydrgn> rgn{wydrgn};
  test::Saved<Trackr> trk{trackr};
  wydrgn.medwyd(7, 1) = 0;
  wydrgn.medwyd(7, 2) = 1;
  trackr.iprodc = 1;
  double rdnlng = 5;
  EXPECT_EQ(phxsec(7, 0.01, rdnlng), 0.0);
  EXPECT_EQ(rdnlng, 0.0);
  // The decay column has a medium: above the K-edge bin the tabulated total.
  trackr.iprodc = 2;
  wydmat.iekedg(1) = 0;
  wydmat.rlcwyd(1) = 4;
  EXPECT_DOUBLE_EQ(phxsec(7, std::exp(2.0) / 1000, rdnlng), 5 * 3.0);
  EXPECT_DOUBLE_EQ(rdnlng, 0.25);
}

// ---------------------------------------------------------------- suppression

class Suppression : public ::testing::Test {
protected:
  void SetUp() override {
    cmpwyd.mdpmf = 1;
    wydmat.es1lpm(1) = 0.05;
    wydmat.as1lpm(1) = std::log(0.05);
    wydmat.e0lpm(1) = 1e12;
    wydmat.zinvrt(1) = 0.1;
    breang.accrit(1) = 1e-4;
  }
  test::Saved<Cmpwyd> cmp_{cmpwyd};
  test::Saved<Wydmat> mat_{wydmat};
  test::Saved<Breang> brg_{breang};
};

TEST_F(Suppression, MigdalFunctionsAtTheirBreakPoints) {
  EXPECT_DOUBLE_EQ(philpm(0.01), 0.06 * (1 - 0.01 * std::numbers::pi));
  EXPECT_DOUBLE_EQ(psilpm(0.01), 0.04);
  EXPECT_EQ(philpm(2.0), 1.0);
  EXPECT_EQ(psilpm(2.0), 1.0);
  EXPECT_EQ(xsilpm(1.0), 1.0);
  EXPECT_EQ(xsilpm(0.05), 2.0);
  // Smooth between the two: xi(s) = xslpms(s^2) and both are continuous at the ends.
  for (double s : {0.06, 0.2, 0.7, 0.999}) EXPECT_NEAR(xsilpm(s), xslpms(s * s), 1e-12) << s;
  EXPECT_NEAR(xsilpm(0.05000001), 2.0, 1e-5);
  EXPECT_NEAR(xsilpm(0.9999999), 1.0, 1e-5);
}

TEST_F(Suppression, FactorsBySwitch) {
  const double e = 1000, kd = e * 1e-4; // dielectric scale
  cmpwyd.lmigd1 = true;
  cmpwyd.lmigd2 = false;
  EXPECT_DOUBLE_EQ(fcmig1(e, kd), 0.5);
  EXPECT_EQ(fcmig1(e, 0.0), 0.0);
  EXPECT_EQ(fcmig2(e, 3.0), 1.0);
  cmpwyd.lmigd2 = true;
  EXPECT_EQ(fcmig1(e, kd), 1.0); // folded into fcmig2
  EXPECT_EQ(fcmig2(e, 0.0), 0.0);
  cmpwyd.lmigd1 = false;
  EXPECT_EQ(fcmig2(e, 0.0), 1.0);
  // No LPM effect (huge e0lpm) and no dielectric effect: unsuppressed.
  EXPECT_NEAR(fcmig2(e, 30.0), 1.0, 1e-12);
  // A small LPM energy suppresses soft photons of high-energy electrons.
  wydmat.e0lpm(1) = 1e3;
  const double f = fcmig2(1e7, 10.0);
  EXPECT_GT(f, 0.0);
  EXPECT_LT(f, 0.1);
  double gamma = 0;
  const double s = essbrm(1e7, 10.0, gamma);
  EXPECT_EQ(gamma, 1.0);
  EXPECT_NEAR(s * s * xslpms(s * s), (1e3 / 1e7) * (1e-6 / (1 - 1e-6)) / 64, 2e-3 * s * s * 2);
}

// ---------------------------------------------------------------- differential cross section

// A flat element table chi = 1 on the data grid of the file (0.001 MeV, ten points per decade)
// with kappa points 10^-(16 - i)/... up to 1.
class BremsTable : public ::testing::Test {
protected:
  void SetUp() override {
    auto& r = rslbrm;
    r.emrb0 = 0.001;
    r.emrbrt = std::pow(10.0, 0.1);
    r.almrb0 = std::log(r.emrb0);
    r.amrbrt = std::log(r.emrbrt);
    for (int k = 1; k <= 17; ++k) r.bktild(k) = std::pow(10.0, -0.25 * (17 - k));
    for (int l = 1; l <= 2; ++l)
      for (int i = 1; i <= Rslbrm::nebin; ++i)
        for (int k = 1; k <= 17; ++k) r.chiusu(k, i, l) = 1.0;
    cmpwyd.lmigd1 = false;
    cmpwyd.lmigd2 = false;
    cmpwyd.lposit = false;
    cmpwyd.mdpmf = 1;
  }
  void TearDown() override { test::drain(iounit::lunout); }
  test::Saved<Rslbrm> rsl_{rslbrm};
  test::Saved<Cmpwyd> cmp_{cmpwyd};
};

TEST_F(BremsTable, PhotonEnergyAtAndBeyondTheKineticEnergy) {
  const double m = 0.51099906, t = 10.0, e = t + m;
  const double beta2 = (1 - m / e) * (1 + m / e);
  const double v = bremdt(e, t);
  EXPECT_EQ(brmloc.iktl0, 0); // all 17 points kept
  EXPECT_NEAR(v, 1.0 / beta2 / t, 1e-9 / t);
  EXPECT_EQ(test::drain(iounit::lunout), "");
  EXPECT_NEAR(bremft(t * (1 + 1e-11)), v / (1 + 1e-11), 1e-9); // taken as kappa = 1
  EXPECT_EQ(test::drain(iounit::lunout), "");
  EXPECT_EQ(bremft(t * (1 + 2e-10)), 0.0);
  EXPECT_NE(test::drain(iounit::lunout).find(" AKTLDE,AK,E"), std::string::npos);
  // k dsigma/dk is flat: the energy radiated between two photon energies is chi/beta^2 dk.
  EXPECT_NEAR(brmsrm(e, 1.0, 5.0), 4.0 / beta2, 1e-6);
  EXPECT_NEAR(bremrm(e, 1.0, 5.0), std::log(5.0) / beta2, 1e-6);
  EXPECT_EQ(brmnrm(e, 5.0, 5.0, 0), 0.0);
}

TEST_F(BremsTable, EmptyTableGivesNoCrossSection) {
  for (int i = 1; i <= Rslbrm::nebin; ++i)
    for (int k = 1; k <= 17; ++k) rslbrm.chiusu(k, i, 1) = 1e-30;
  EXPECT_EQ(bremdt(10.51099906, 3.0), 0.0);
  for (int k = 1; k <= 17; ++k) EXPECT_EQ(brmloc.chlpml(k), 0.0) << k;
  // The positron column is still full.
  cmpwyd.lposit = true;
  EXPECT_GT(bremdt(10.51099906, 3.0), 0.0);
}

TEST_F(BremsTable, SteepTailIsCutAtTheFirstNegligiblePoint) {
  // From kappa point 12 on the table drops by 1e-5: that point and all later ones are zero.
  for (int l = 1; l <= 2; ++l)
    for (int i = 1; i <= Rslbrm::nebin; ++i)
      for (int k = 12; k <= 17; ++k) rslbrm.chiusu(k, i, l) = 1e-5;
  const double t = 10.0, e = t + 0.51099906;
  bremdt(e, 1.0);
  EXPECT_EQ(brmloc.iktl0, 12);
  EXPECT_EQ(brmloc.chlpml(12), 0.0);
  const double k12 = rslbrm.bktild(12) * t;
  EXPECT_EQ(bremft(k12), 0.0);
  EXPECT_GT(bremft(0.9 * rslbrm.bktild(11) * t + 0.1 * k12), 0.0);
}

// ---------------------------------------------------------------- bin exponent

class BinExponent : public ::testing::Test {
protected:
  void SetUp() override {
    wydbrm.aktild(1) = 0.5;
    wydbrm.aktild(0) = 1.0;
  }
  void TearDown() override { test::drain(iounit::lunout); }
  test::Saved<Wydbrm> brm_{wydbrm};
};

TEST_F(BinExponent, ExactShapesAreRecovered) {
  struct Case {
    const char* what;
    double sig, sig1, sigbin, eta;
  };
  const double ln2 = std::log(2.0);
  // 1/kappa spectrum c/kappa: edges 2c and c, bin integral c ln 2; linear spectrum a kappa:
  // edges a/2 and a, bin integral 3a/8.
  for (const Case c : {Case{"1/k", 2.0, 1.0, ln2, 0.0}, Case{"linear", 0.5, 1.0, 0.375, 1.0},
                       Case{"steep", 0.2, 3.0, 0.6, std::nan("")}}) {
    double sigbin = c.sigbin, eta = -99;
    etacal(1.0, 1, 0, c.sig, c.sig1, 1.0, sigbin, eta);
    if (!std::isnan(c.eta)) {
      EXPECT_NEAR(eta, c.eta, 1e-5) << c.what;
      EXPECT_NEAR(sigbin, c.sigbin, 1e-6 * c.sigbin) << c.what;
    }
    // With the corrected bin cross section the shape integrates to it.
    etaloc.rprob2 = 2.0 * sigbin;
    EXPECT_LE(std::fabs(fetabr(eta)), 1e-6 * etaloc.rprob2) << c.what;
  }
  EXPECT_EQ(test::drain(iounit::lunout), "");
}

TEST_F(BinExponent, NegligibleBinIsMarked) {
  double sigbin = 1e-31, eta = 0;
  etacal(1.0, 1, 0, 1.0, 1.0, 1.0, sigbin, eta);
  EXPECT_EQ(eta, -10.0);
  EXPECT_EQ(sigbin, 0.0);
  EXPECT_NE(test::drain(iounit::lunout).find(" ** ETACAL: SIGTOT,SIGPAR,I9000,IP,IPP1"),
            std::string::npos);
}

} // namespace
} // namespace voran
