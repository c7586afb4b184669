// The initial state of a nucleon decay inside a nucleus: decoding of the channel, the
// pseudo-projectile in particle slot 30 with the quark numbers of the products on quark code 7,
// its restore, the choice of the target isotope and the stops of impossible channels.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "cascade/exciton.hpp"
#include "numerics/random.hpp"
#include "particles/particles.hpp"
#include "records/isotop.hpp"
#include "records/ncsfta.hpp"
#include "records/ndnicm.hpp"
#include "records/part.hpp"
#include "records/qquark.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "runtime/stop.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

constexpr int kBase = 312500000, k50_4 = 50 * 50 * 50 * 50;
constexpr int kLead208 = 3, kHydrogen1 = 4, kNaturalLead = 5;

class NucleonDecay : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    test::load_nuclear_data();
    fl64in(9911, 3, 0, 0);
    const struct {
      int m, a;
      double z;
    } mats[] = {{kLead208, 208, 82}, {kHydrogen1, 1, 1}, {kNaturalLead, 0, 82}};
    for (const auto& m : mats) {
      qvzmat.ztar(m.m) = m.z;
      qvzmat.mssnum(m.m) = m.a;
      qvzmat.msindx(m.m) = 1000 + m.m;
      qvzmat.rho(m.m) = 11.35;
      qvzmat.amss(m.m) = m.m == kHydrogen1 ? 1.008 : 207.2;
      qvzmat.icomp(m.m) = 0;
    }
  }
  void TearDown() override {
    reset_particle_tables();
    TempDirTest::TearDown();
  }
  // Runs ncdcyi, which must stop; returns standard output and the error unit.
  std::string stops(int ijij, int imat) {
    testing::internal::CaptureStdout();
    bool stopped = false;
    int ij = 0;
    try {
      ncdcyi(ij, ijij, imat);
    } catch (const rt::Stop&) { stopped = true; }
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(stopped) << ijij;
    rt::close_all_units();
    return out + slurp("fort.15");
  }
  test::Saved<Qvzmat> qm_{qvzmat};
  test::Saved<Qvzcmp> qc_{qvzcmp};
  test::Saved<Qquark> qq_{qquark};
  test::Saved<Ndnicm> nd_{ndnicm};
  test::Saved<Resnuc> rn_{resnuc};
  test::Saved<Ncsfta> nc_{ncsfta};
};

TEST_F(NucleonDecay, ProtonToPositronAndNeutralPion) {
  const Part before = part;
  const Qquark qbefore = qquark;
  int ij = 0, imat = kLead208;
  ncdcyi(ij, kBase + 4 * k50_4 + 23, imat);
  EXPECT_EQ(ij, 30);
  EXPECT_EQ(imat, kLead208);
  const Ndnicm& n = ndnicm;
  EXPECT_EQ(n.ndnitr, 1);
  EXPECT_EQ(n.ncdcsc, 2);
  EXPECT_EQ(n.kncdcs(0), 1);
  EXPECT_EQ(n.kncdcs(1), 4);
  EXPECT_EQ(n.kncdcs(2), 23);
  EXPECT_EQ(n.amndni(0), part.am(1));
  EXPECT_EQ(n.nuproj, 0);
  EXPECT_EQ(part.ibar(30), -1);
  EXPECT_EQ(part.ich(30), 0);
  EXPECT_EQ(part.am(30), 0.0);
  EXPECT_EQ(qquark.mquark(1, 30), 7);
  EXPECT_EQ(qquark.mquark(2, 30), 0);
  // The neutral pion carries no charge or baryon number; the positron nothing.
  EXPECT_EQ(qquark.iqechr(7), 0);
  EXPECT_EQ(qquark.iqbchr(7), 0);
  EXPECT_EQ(qquark.iqschr(7), 0);
  EXPECT_EQ(resnuc.ibtar, 208);
  EXPECT_EQ(resnuc.ichtar, 82);
  EXPECT_EQ(ncsfta.icriso(2), 1000 + kLead208);
  ncdcyr();
  EXPECT_EQ(part.am(30), before.am(30));
  EXPECT_EQ(part.ga(30), before.ga(30));
  EXPECT_EQ(part.ibar(30), before.ibar(30));
  EXPECT_EQ(part.ich(30), before.ich(30));
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(qquark.mquark(j, 30), qbefore.mquark(j, 30));
  EXPECT_EQ(qquark.iqechr(7), 0);
  EXPECT_EQ(qquark.iqbchr(7), 0);
  EXPECT_EQ(qquark.iqichr(7), 0);
  EXPECT_EQ(qquark.iqschr(7), 0);
  EXPECT_EQ(qquark.iqcchr(7), 0);
  EXPECT_EQ(qquark.iquchr(7), 0);
  EXPECT_EQ(qquark.iqtchr(7), 0);
}

TEST_F(NucleonDecay, ExcitedKaonCarriesTheQuarksOfItsKaonAndZerosAreSkipped) {
  // Proton to K*(892)+ and an antineutrino, with zero digits before and between them.
  int ij = 0, imat = kLead208;
  const int nubar = 6;
  ncdcyi(ij, kBase + 36 * 50 * 50 + nubar, imat);
  EXPECT_EQ(ndnicm.ncdcsc, 2);
  EXPECT_EQ(ndnicm.kncdcs(1), 36);
  EXPECT_EQ(ndnicm.kncdcs(2), nubar);
  EXPECT_EQ(part.ich(30), 0);
  EXPECT_EQ(qquark.iqechr(7), 3); // u s-bar: charge +1 in thirds
  EXPECT_EQ(qquark.iqschr(7), 1); // the anti-strange quark
  EXPECT_EQ(qquark.iqbchr(7), 0); // a meson
  EXPECT_EQ(qquark.iqichr(7), 1); // the u quark's isospin projection
  ncdcyr();
  // A neutron decaying into nothing passes the charge test.
  ncdcyi(ij, 2 * kBase, imat);
  EXPECT_EQ(ndnicm.ndnitr, 8);
  EXPECT_EQ(ndnicm.ncdcsc, 0);
  EXPECT_EQ(part.ich(30), 0);
  EXPECT_EQ(part.ibar(30), -1);
  ncdcyr();
}

TEST_F(NucleonDecay, NaturalElementTargetByNucleonsOfTheDecayingKind) {
  // The fixed choice point of a negative material index.
  int ij = 0, imat = -kNaturalLead;
  ncdcyi(ij, 2 * kBase + 23, imat);
  const int first = resnuc.ibtar;
  ncdcyr();
  for (int k = 0; k < 5; ++k) {
    ncdcyi(ij, 2 * kBase + 23, imat);
    EXPECT_EQ(resnuc.ibtar, first);
    EXPECT_EQ(resnuc.ichtar, 82);
    ncdcyr();
  }
  EXPECT_EQ(imat, -kNaturalLead);
  // A random choice follows abundance times neutron number.
  std::map<int, int> seen;
  imat = kNaturalLead;
  constexpr int kDraws = 20000;
  for (int k = 0; k < kDraws; ++k) {
    ncdcyi(ij, 2 * kBase + 23, imat);
    ++seen[resnuc.ibtar];
    EXPECT_EQ(ncsfta.icriso(2) >= isotop.isondx(1, 82), true);
    ncdcyr();
  }
  double total = 0;
  for (int s = isotop.isondx(1, 82); s <= isotop.isondx(2, 82); ++s)
    total += isotop.abuiso(s) * (isotop.isomnm(s) - 82);
  for (int s = isotop.isondx(1, 82); s <= isotop.isondx(2, 82); ++s) {
    const double p = isotop.abuiso(s) * (isotop.isomnm(s) - 82) / total;
    EXPECT_NEAR(seen[isotop.isomnm(s)], p * kDraws, 5 * std::sqrt(kDraws * p * (1 - p)) + 1)
        << isotop.isomnm(s);
  }
}

// A compound: the components are walked with a copy of the material index, which the caller
// gets back as it gave it; the choice is random whatever its sign.
TEST_F(NucleonDecay, CompoundTargetKeepsTheCallersMaterial) {
  constexpr int kCompound = 6;
  qvzmat.icomp(kCompound) = 1;
  qvzcmp.icompl(kCompound) = 2;
  qvzcmp.matnum(1) = kHydrogen1;
  qvzcmp.matnum(2) = kLead208;
  qvzcmp.contnt(1) = 1.0;
  qvzcmp.contnt(2) = 10.0;
  const double wh = 1.0 / 1.008 * 1, wpb = 10.0 / 207.2 * 82;
  constexpr int kDraws = 20000;
  for (int sign : {1, -1}) {
    int hydrogen = 0;
    for (int k = 0; k < kDraws; ++k) {
      int ij = 0, imat = sign * kCompound;
      ncdcyi(ij, kBase + 4 * k50_4 + 23, imat);
      ASSERT_EQ(imat, sign * kCompound);
      ASSERT_TRUE(resnuc.ibtar == 1 || resnuc.ibtar == 208);
      hydrogen += resnuc.ibtar == 1;
      ncdcyr();
    }
    const double p = wh / (wh + wpb);
    EXPECT_NEAR(hydrogen, p * kDraws, 5 * std::sqrt(kDraws * p * (1 - p))) << sign;
  }
}

TEST_F(NucleonDecay, ImpossibleChannelsStop) {
  std::string out = stops(kBase - 1, kLead208);
  EXPECT_NE(out.find(" ???? Ncdcyi: unknown coding ! ????"), std::string::npos);
  EXPECT_NE(out.find("STOP:NCDCYI-UNKNOWN-CODING"), std::string::npos);
  EXPECT_NE(stops(kBase + 48, kLead208).find("STOP:NCDCYI-BARYON-RESONANCE"), std::string::npos);
  ncdcyr();
  EXPECT_NE(stops(3 * kBase, kLead208).find("NCDCYI-NDNITR"), std::string::npos);
  ncdcyr();
  EXPECT_NE(stops(kBase + 23, kLead208).find("STOP:NCDCYI-ICH"), std::string::npos);
  ncdcyr();
  // No neutron in hydrogen-1: the only candidate weighs nothing.
  EXPECT_NE(stops(2 * kBase + 23, kHydrogen1).find("NCDCYI_8000"), std::string::npos);
  ncdcyr();
}

} // namespace
} // namespace voran
