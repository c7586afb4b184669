// Start of a QMD event attempt: restored settings, reaction checks, kinematics, frames,
// collision-search cut-offs and the options of the switches.
#include <cmath>

#include "qmd_support.hpp"
#include "records/ludat2.hpp"

namespace voran::test {
namespace {

class QmdStartTest : public QmdTest {
protected:
  void SetUp() override {
    QmdTest::SetUp();
    init(true);
  }
  void reaction(int a1, int z1, int a2, int z2, float elgev = 1.0f) {
    nlist2.n1 = a1;
    nlist2.iz1 = z1;
    nlist2.n2 = a2;
    nlist2.iz2 = z2;
    nlist3.elgev = elgev;
  }
  // The stop of one start of (a1, z1) on (a2, z2), with the abort line it wrote.
  std::string refused(int a1, int z1, int a2, int z2, float elgev = 1.0f) {
    reaction(a1, z1, a2, z2, elgev);
    const rt::Stop s = stopped([] { start(); });
    if (s.status == -1) return "";
    std::string last = "stopped";
    for (const auto& l : read_lines("fort.15"))
      if (l.find("Abort called") != std::string::npos) last = l;
    return last;
  }
};

TEST_F(QmdStartTest, RunLineKinematicsAndNuclearMasses) {
  reaction(12, 6, 12, 6);
  start();
  EXPECT_EQ(count_with(out(), " -8- collision of a,z=(  12   6) on a,z=(  12   6); total=  24"), 1);
  EXPECT_EQ(bl1.nt, 24);
  EXPECT_EQ(bl3.n1old, 12);
  // The relative Lorentz factor of two nucleons: 1 + T/m; both nuclei move with the same speed
  // in the nucleon-nucleon frame.
  EXPECT_NEAR(qmdevt.avirt, 1.0 + 1.0 / static_cast<double>(0.938f), 1e-12);
  const double g = std::sqrt((qmdevt.avirt + 1) / 2);
  EXPECT_NEAR(nucloc.gamnn, g, 1e-6);
  EXPECT_FLOAT_EQ(nucloc.betapr, -nucloc.betann);
  EXPECT_FLOAT_EQ(nucloc.betata, nucloc.betann);
  EXPECT_NEAR(nncms.umo, std::sqrt(2 * 0.938 * (2 * 0.938 + 1.0)), 1e-6);
  // The mass excess of 12C is zero: its mass is twelve mass units.
  EXPECT_NEAR(qmdevt.fmpr, 12 * 0.9312389f, 1e-5);
  EXPECT_NEAR(nnccss.fmprpn, 0.9312389f, 1e-6);
  // Separation energies of 12C: neutron 18.72 MeV, proton 15.96 MeV.
  EXPECT_NEAR(qmdevt.senpr, 0.018721f, 2e-6);
  EXPECT_NEAR(qmdevt.seppr, 0.015957f, 2e-6);
  EXPECT_FLOAT_EQ(qmdevt.bindingtg, 0.5f * (qmdevt.sentg + qmdevt.septg));
  EXPECT_FLOAT_EQ(nlist3.b, -100.0f);
  EXPECT_FLOAT_EQ(parmbl.da(11), -100.0f);
  // The laboratory frame puts the target at rest.
  qmdkeep.refsv = "lab";
  start();
  EXPECT_EQ(nucloc.betata, 0.0f);
  EXPECT_NEAR(nucloc.betapr, -std::sqrt(1.0 - 1.0 / std::pow(1 + 1 / 0.938, 2)), 1e-6);
}

TEST_F(QmdStartTest, ReactionChecks) {
  EXPECT_EQ(refused(39, 20, 20, 10), "");
  EXPECT_EQ(refused(40, 20, 20, 10), " Abort called from start reason wrong n1,n2 Run stopped!");
  EXPECT_EQ(refused(12, 6, 12, 6, 0.05f), "");
  EXPECT_EQ(refused(12, 6, 12, 6, 0.0499f),
            " Abort called from start reason  wrong energy Run stopped!");
  EXPECT_EQ(refused(12, 13, 12, 6),
            " Abort called from start reason wrong mass number Run stopped!");
  EXPECT_EQ(refused(240, 90, 241, 90),
            " Abort called from errex reason particle number too large:nt.gt.nbarym Run stopped!");
  EXPECT_EQ(refused(0, 0, 12, 6), " Abort called from start reason wrong mass number Run stopped!");
  EXPECT_EQ(refused(75, -1, 12, 6), " Abort called from start reason wrong n1 Run stopped!");
  qmdkeep.refsv = "xyz";
  EXPECT_EQ(refused(12, 6, 12, 6), " Abort called from errex reason run aborted Run stopped!");
  qmdkeep.refsv = " nn";
  qmdkeep.switsv(4) = true;
  EXPECT_EQ(refused(12, 6, 12, 6),
            " Abort called from start reason  switches 4 and 10 Run stopped!");
  qmdkeep.switsv(4) = false;
  qmdkeep.switsv(24) = true;
  EXPECT_EQ(refused(12, 6, 12, 6),
            " Abort called from start reason  wrong switch(24) Run stopped!");
  qmdkeep.switsv(24) = false;
  nlist2.idtcl = 100; // a separate-evolution step with the time fixing that does not allow it
  qmdkeep.idasv(8) = 2;
  EXPECT_EQ(refused(12, 6, 12, 6),
            " Abort called from errex reason change input data Run stopped!");
}

TEST_F(QmdStartTest, AnImpactParameterOfTheFileIsReplacedAtEveryEvent) {
  spit("devo.file", " &input b=5.0, elgev=3.0, n1=40 /\n");
  init(false, 0, true);
  reaction(12, 6, 12, 6);
  start();
  EXPECT_EQ(nlist3.b, -100.0f);
  EXPECT_EQ(parmbl.da(11), -100.0f);
  EXPECT_EQ(nlist3.elgev, 1.0f);
  EXPECT_EQ(nlist2.n1, 12);
}

TEST_F(QmdStartTest, CutoffFactorActsOncePerEvent) {
  const rt::Vec<float, 121> initial = cbk.seacut;
  nlist3.cutfct = 2.0f;
  reaction(12, 6, 12, 6);
  for (int event = 0; event < 3; ++event) {
    start();
    for (int i = 1; i <= 121; ++i) EXPECT_EQ(cbk.seacut(i), 2 * initial(i)) << i;
  }
  EXPECT_FLOAT_EQ(cbk.seacut(1), 2 * 1.2f * std::sqrt(4.2f / 3.1415927f));
  EXPECT_FLOAT_EQ(cbk.seacut(121), 2 * std::sqrt(41.0f / 3.1415927f));
  EXPECT_EQ(count_with(out(), " -8- collision search cutoffs"), 3);
}

TEST_F(QmdStartTest, EventChangesDoNotCarryOver) {
  // The cascade mode of the defaults: one long time step and the cascade options.
  reaction(12, 6, 12, 6);
  start();
  EXPECT_EQ(nlist2.ndt, 1);
  EXPECT_EQ(parmbl.ida(28), 1);
  EXPECT_EQ(parmbl.ida(47), 1);
  EXPECT_FLOAT_EQ(nlist3.dt, std::max(100.0f, 15.0f * (nucloc.rr1 + nucloc.rr2)));
  parmbl.ida(28) = 0;
  nlist2.switch_(9) = true;
  start();
  EXPECT_EQ(parmbl.ida(28), 1);
  EXPECT_FALSE(nlist2.switch_(9));
  // A nucleon on a nucleon: no in-medium Delta treatment and no mass-shell check; a collider
  // energy is the total energy per beam and the event is computed in the c.m. frame.
  qmdkeep.refsv = "cld";
  reaction(1, 1, 1, 0, 10.0f);
  start();
  EXPECT_EQ(parmbl.ida(4), 0);
  EXPECT_EQ(parmbl.ida(7), 0);
  EXPECT_TRUE(nlist2.switch_(23));
  EXPECT_TRUE(nlist2.switch_(21)); // two particles under the cascade mode
  EXPECT_EQ(nlist1.ref.view(), " nn");
  EXPECT_FLOAT_EQ(potblk.elab, 2 * (100.0f - 0.938f * 0.938f) / 0.938f);
  EXPECT_EQ(qmdevt.icld, 1);
  EXPECT_EQ(nucloc.rr1, 0.0f);
  EXPECT_EQ(nucloc.rr2, 0.0f);
}

TEST_F(QmdStartTest, StringModuleSettingsOfTheFirstEventHoldForEveryEvent) {
  // Without the rope formation mode 3 the string module's one-time set-up turns the rope and
  // sea-chain switches off and puts the mode back to 3; later events restore the saved switches
  // and keep its writes.
  qmdkeep.idasv(29) = 2;
  reaction(12, 6, 12, 6);
  start();
  const rt::Vec<int, 60> first = parmbl.ida;
  EXPECT_EQ(first(47), 0);
  EXPECT_EQ(first(44), 0);
  EXPECT_EQ(first(29), 3);
  for (int event = 0; event < 2; ++event) {
    start();
    for (int i = 1; i <= 60; ++i) EXPECT_EQ(parmbl.ida(i), first(i)) << i;
  }
}

TEST_F(QmdStartTest, HadronProjectileTakesItsStringPackageMass) {
  reaction(41, -1, 12, 6);
  start();
  EXPECT_EQ(nlist2.n1, 1);
  EXPECT_EQ(bl3.ityppr, 41);
  EXPECT_EQ(bl2.emproj, ludat2.pmas(41));
  EXPECT_EQ(qmdevt.fmpr, bl2.emproj);
  EXPECT_EQ(nnccss.fmprpn, bl2.emproj);
  EXPECT_EQ(qmdevt.exmapr, 0.0f);
  EXPECT_GT(qmdevt.iflpr, 0); // a baryon, not an antibaryon
  EXPECT_EQ(count_with(out(), " -8- collision of hadron (type  41) on a,z=(  12   6);total=  13"),
            1);
}

TEST_F(QmdStartTest, FireballRunsAreLabelledWithTheElementSymbols) {
  qmdkeep.switsv(17) = false;
  qmdkeep.switsv(21) = true;
  qmdkeep.switsv(23) = false;
  qmdkeep.switsv(6) = false;
  reaction(12, 6, 197, 79, 20.0f);
  start();
  EXPECT_EQ(nlist1.header.view(), " cau");
  EXPECT_FALSE(nlist2.switch_(11));
  EXPECT_FALSE(nlist2.switch_(17));
  // With the separate evolution asked for at a low energy the conflict ends the run.
  nlist3.elgev = 5.0f;
  const rt::Stop s = stopped([] { start(); });
  EXPECT_EQ(s.status, rt::kExitError);
}

} // namespace
} // namespace voran::test
