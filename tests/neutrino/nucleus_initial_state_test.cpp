// The initial state of a neutrino-nucleus interaction: the request word, the upper-bound cross
// sections, the target table and its choice, and the stops.
#include <gtest/gtest.h>

#include "neutrino/external_events.hpp"
#include "neutrino/neutrino_fixture.hpp"
#include "neutrino/nucleus_initial_state.hpp"
#include "records/isotop.hpp"
#include "records/ncsfta.hpp"
#include "records/part.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "support/nu_tape.hpp"
#include "support/nuclear_data.hpp"

namespace voran::test {
namespace {

constexpr int kMat = 26;

class NucleusInitialStateTest : public NeutrinoTest {
protected:
  void SetUp() override {
    NeutrinoTest::SetUp();
    nuscti_state = {};
    extgni_state = {};
  }
  void TearDown() override {
    nuscti_state = {};
    extgni_state = {};
    NeutrinoTest::TearDown();
  }
  static void element(int z, double a, int mass_number = 0, int index = 0) {
    Qvzmat& q = qvzmat;
    q.ztar(kMat) = z;
    q.amss(kMat) = a;
    q.rho(kMat) = 1.5;
    q.mssnum(kMat) = mass_number;
    q.msindx(kMat) = index;
    q.icomp(kMat) = 0;
  }
  std::string abort_reason() {
    rt::close_all_units();
    return slurp("fort.11");
  }
  Saved<Qvzmat> qvzmat_{qvzmat};
  Saved<Resnuc> resnuc_{resnuc};
  Saved<Ncsfta> ncsfta_{ncsfta};
};

TEST_F(NucleusInitialStateTest, TheFlagWordSetsTheChannelSwitches) {
  element(26, 55.93, 56, 77);
  int ij = 0;
  nuscti(ij, 50321, 3.0, kMat, false);
  const Nuinfo& u = nuinfo;
  EXPECT_EQ(ij, part.iptokp(5));
  EXPECT_EQ(ndnicm.nuclid, 321);
  EXPECT_TRUE(u.lqelnc && u.lrescc && u.ldisnc && u.ldiscc);
  EXPECT_FALSE(u.lqelcc || u.lresnc || u.lchanc || u.lchacc);
  // The upper bounds: the channel values at the raised energy times sfnunc.
  for (int k = 1; k <= 2; ++k) {
    EXPECT_DOUBLE_EQ(u.sgrtcc(k),
                     u.sfnunc * (u.sgqecc(k) + u.sgrscc(k) + u.sgdscc(k) + u.sgchcc(k)));
    EXPECT_DOUBLE_EQ(u.sgrtnc(k),
                     u.sfnunc * (u.sgqenc(k) + u.sgrsnc(k) + u.sgdsnc(k) + u.sgchnc(k)));
  }
  EXPECT_GT(u.sgqenc(1), 0.0);
  EXPECT_EQ(u.sgqecc(1), 0.0); // switched off
}

TEST_F(NucleusInitialStateTest, ASingleIsotopeGivesAOneEntryTable) {
  element(26, 55.93, 56, 77);
  int ij = 0;
  nuscti(ij, 270001, 3.0, kMat, false); // nu_mu, quasi-elastic NC
  EXPECT_EQ(nuscti_state.isocou, 1);
  EXPECT_EQ(resnuc.ibtar, 56);
  EXPECT_EQ(resnuc.ichtar, 26);
  EXPECT_EQ(ncsfta.icriso(2), 77);
  EXPECT_GT(nuinfo.stnusc, 0.0);
}

TEST_F(NucleusInitialStateTest, ANaturalElementGivesOneEntryPerIsotope) {
  load_nuclear_data();
  element(26, 55.845);
  int ij = 0;
  int counts[5] = {};
  const int first = isotop.isondx(1, 26), last = isotop.isondx(2, 26);
  for (int n = 0; n < 2000; ++n) {
    nuscti(ij, 270001, 3.0, kMat, n > 0);
    ASSERT_EQ(resnuc.ichtar, 26);
    const int is = ncsfta.icriso(2);
    ASSERT_GE(is, first);
    ASSERT_LE(is, last);
    EXPECT_EQ(resnuc.ibtar, isotop.isomnm(is));
    ++counts[is - first];
  }
  EXPECT_EQ(nuscti_state.isocou, last - first + 1);
  // Iron-56 carries most of the weight.
  int most = 0;
  for (int k = 0; k <= last - first; ++k)
    if (counts[k] > counts[most]) most = k;
  EXPECT_EQ(isotop.isomnm(first + most), 56);
}

TEST_F(NucleusInitialStateTest, StopsOfTheRequest) {
  element(26, 55.93, 56, 77);
  int ij = 0;
  stop_message([&] { nuscti(ij, 270001, 3.0, 0, false); });
  EXPECT_NE(abort_reason().find(" Abort called from NUSCTI reason MMMAT==0 Run stopped!"),
            std::string::npos);
  nuscti_state = {};
  stop_message([&] { nuscti(ij, 270001, 3.0, -1, false); });
  EXPECT_NE(abort_reason().find("reason LFIRST&&MMMAT<0"), std::string::npos);
  // Digits 4 to 9 switch their channels off: nothing can interact, no target is found.
  nuscti_state = {};
  stop_message([&] { nuscti(ij, 274567, 3.0, kMat, false); });
  EXPECT_NE(abort_reason().find("reason NUSCTI_8000"), std::string::npos);
  EXPECT_FALSE(nuinfo.lqelnc || nuinfo.lqelcc || nuinfo.lresnc || nuinfo.lchacc);
}

// Charged-current channels only, for a muon neutrino of 1 keV: every cross section is zero (the
// muon mass is out of reach), so no target is chosen and the caller is told; at 3 GeV one is.
TEST_F(NucleusInitialStateTest, BelowEveryThresholdNoTargetIsChosen) {
  element(26, 55.93, 56, 77);
  resnuc.ibtar = resnuc.ichtar = -5;
  int ij = 0;
  EXPECT_FALSE(nuscti(ij, 272222, 1e-6, kMat, false));
  EXPECT_EQ(ij, part.iptokp(27));
  EXPECT_EQ(resnuc.ibtar, -5);
  EXPECT_TRUE(nuscti(ij, 272222, 3.0, kMat, false));
  EXPECT_EQ(resnuc.ibtar, 56);
  EXPECT_EQ(resnuc.ichtar, 26);
}

TEST_F(NucleusInitialStateTest, AFlagWordZeroKeepsWhatWasSetAndANegativeMaterialTheTarget) {
  element(26, 55.93, 56, 77);
  int ij = 0;
  nuscti(ij, 270003, 3.0, kMat, false);
  const Nuinfo before = nuinfo;
  nuscti(ij, 270000, 30.0, kMat, false);
  EXPECT_EQ(nuinfo.sgqenc(1), before.sgqenc(1));
  EXPECT_TRUE(nuinfo.lqelcc && nuinfo.lqelnc);
  resnuc.ibtar = resnuc.ichtar = -5;
  int ij2 = -9;
  nuscti(ij2, 0, 30.0, -1, false);
  EXPECT_EQ(resnuc.ibtar, -5);
  EXPECT_EQ(ij2, -9);
}

TEST_F(NucleusInitialStateTest, ExternalEventsWeighTheStruckNucleonsKind) {
  // nu_e on a neutron: hydrogen has no neutron, so no target can be chosen.
  NuTape({{{-8, 0, 0, 0}, {-5, 0, 0, 3}, {3, 0.1f, 0, 2}, {1, -0.1f, 0, 1}}}).write();
  element(1, 1.008, 1, 1);
  int ij = 0;
  stop_message([&] { nuscti(ij, 49999, 3.0, kMat, false); });
  EXPECT_EQ(ij, part.iptokp(5));
  EXPECT_EQ(ndnicm.nuclid, -1);
  EXPECT_EQ(ndnicm.ndnitr, 8);
  EXPECT_NE(abort_reason().find("reason NUSCTI_8000"), std::string::npos);
}

TEST_F(NucleusInitialStateTest, AFileOfUnusableEventsStopsAfterABoundedNumberOfDraws) {
  // The first final-state particle is a proton: every event is drawn again.
  NuTape({{{-8, 0, 0, 0}, {-5, 0, 0, 3}, {1, -0.1f, 0, 1}, {3, 0.1f, 0, 2}}}).write();
  element(26, 55.93, 56, 77);
  int ij = 0;
  stop_message([&] { nuscti(ij, 49999, 3.0, kMat, false); });
  EXPECT_NE(abort_reason().find("reason NO USABLE EXTERNAL EVENT"), std::string::npos);
}

} // namespace
} // namespace voran::test
