#include "run/zeroin.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <numbers>

#include "input/deflts.hpp"
#include "numerics/environment.hpp"
#include "numerics/heartbeat.hpp"
#include "records/blnkcm.hpp"
#include "records/brprhv.hpp"
#include "records/cmtime.hpp"
#include "records/dpdxcm.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/global.hpp"
#include "records/mathcm.hpp"
#include "records/opphcm.hpp"
#include "records/opphst.hpp"
#include "records/paprop.hpp"
#include "records/part.hpp"
#include "records/qvzmat.hpp"
#include "records/qvzstk.hpp"
#include "records/rrcoun.hpp"
#include "records/sumcou.hpp"
#include "records/thrscm.hpp"
#include "records/wwindw.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

const char* no_env(const char*) { return nullptr; }

// Resident memory of the process in bytes.
long resident_bytes() {
  std::ifstream f("/proc/self/statm");
  long size = 0, resident = 0;
  f >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

// Runs zeroin in a scratch directory after leaving stale values in the records it resets, as a
// previous run in the same process would.
class Zeroin : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    saved_mat_ = std::make_unique<Qvzmat>(qvzmat);
    set_env_reader(no_env);
    reset_environment_for_test();
    qvzmat.medqvz.fill(7);
    qvzstk.iloqvz(0) = 13;
    qvzstk.xqvz(40000) = 2.0;
    qvzstk.ispark(11, 17) = 5;
    qvzstk.tyqvz(3) = 0.5;
    cmtime.tctffp(8) = 1e-9;
    rrcoun.extimp(-6) = 0.3;
    wwindw.wwexwd(64) = 2;
    thrscm.ethrij(1) = 0.1;
    sumcou.edpsco(11, 2) = 3;
    sumcou.westar(64, 1) = 4;
    sumcou.ntstar = 9;
    genstk.cxrpol(30000) = 0.1;
    genstk.kpart(1) = 8;
    opphst.txpopp(2000) = 0.2;
    fheavy.tkheav(100) = 1;
    fheavy.kheavy(1) = 7;
    dpdxcm.almass(30) = 7; // a slot of a light nucleus: no code 1..64 maps to it
  }
  void TearDown() override {
    stop_heartbeat();
    set_env_reader(nullptr);
    reset_environment_for_test();
    qvzmat = *saved_mat_;
    TempDirTest::TearDown();
  }
  std::unique_ptr<Qvzmat> saved_mat_;
};

TEST_F(Zeroin, EmptyStackEntriesAreRecognisable) {
  zeroin();
  for (int e : {0, 1, 17, 40000}) {
    SCOPED_TRACE(e);
    EXPECT_EQ(qvzstk.iloqvz(e), -2147483647);
    EXPECT_EQ(qvzstk.loqvz(e), 2147483647);
    for (double v : {qvzstk.xqvz(e), qvzstk.yqvz(e), qvzstk.zqvz(e), qvzstk.tkeqvz(e),
                     qvzstk.pmoqvz(e), qvzstk.wtqvz(e)})
      EXPECT_EQ(v, -1e30);
    EXPECT_EQ(qvzstk.txqvz(e), -2);
    EXPECT_EQ(qvzstk.txpol(e), -2);
    EXPECT_EQ(qvzstk.aknshr(e), -2);
    EXPECT_EQ(qvzstk.tyqvz(e), 0);
    EXPECT_EQ(qvzstk.ispark(11, e), 0);
  }
  // Other stacks: no polarisation chosen, nothing else left over.
  EXPECT_EQ(genstk.cxrpol(30000), -2);
  EXPECT_EQ(genstk.kpart(1), 0);
  EXPECT_EQ(opphst.txpopp(2000), -2);
  EXPECT_EQ(opphst.txpopp(1), -2);
  EXPECT_EQ(fheavy.tkheav(100), 0);
  EXPECT_EQ(fheavy.kheavy(1), 0);
  // The fragment types keep their identity.
  EXPECT_EQ(fheavy.ibheav(6), 4);
  EXPECT_EQ(fheavy.icheav(6), 2);
}

TEST_F(Zeroin, RegionsUnassignedAndBiasingNeutral) {
  zeroin();
  for (int r : {1, 5000, 20000})
    for (int c : {1, 2}) EXPECT_EQ(qvzmat.medqvz(r, c), -1) << r << ' ' << c;
  for (int ip : {-6, 1, 8, 64}) {
    SCOPED_TRACE(ip);
    EXPECT_EQ(rrcoun.extimp(ip), 1);
    EXPECT_EQ(rrcoun.extext(ip), 1);
    EXPECT_EQ(wwindw.wwexwd(ip), 10);
    EXPECT_EQ(wwindw.extwwn(ip), 1);
    EXPECT_EQ(cmtime.tctffp(ip), 1e30);
    EXPECT_EQ(thrscm.ethrij(ip), 0);
  }
  EXPECT_EQ(sumcou.edpsco(11, 2), 0);
  EXPECT_EQ(sumcou.westar(64, 1), 0);
  EXPECT_EQ(sumcou.ntstar, 0);
  EXPECT_TRUE(global.lgbana);
  EXPECT_TRUE(global.lflgeo);
  EXPECT_FALSE(global.lvoran);
}

TEST_F(Zeroin, GasFlagNeedsLowDensityPositiveZAndAMaterialAboveTwo) {
  struct Case {
    int m;
    double z, rho;
    double gas;
  } cases[] = {
      {1, 1, 0.001, 0},                         // the black hole is never a gas
      {2, 1, 0.001, 0},                         // nor vacuum
      {3, 1, 8.37e-5, 1},                       // hydrogen
      {5, 4, 1.848, 0},                         // beryllium
      {30, 7, 0.01, 1},                         // at the density limit
      {31, 7, 0.0100001, 0}, {32, 0, 0.001, 0}, // a compound before its set-up
      {33, -33, 0.001, 0},                      // a known compound taken by name
  };
  for (const auto& c : cases) {
    qvzmat.ztar(c.m) = c.z;
    qvzmat.rho(c.m) = c.rho;
  }
  zeroin();
  for (const auto& c : cases) EXPECT_EQ(dpdxcm.gaspfl(c.m), c.gas) << c.m;
  // Heavy-particle radiation is off only in the black hole and vacuum.
  EXPECT_FALSE(brprhv.lhpair(1));
  EXPECT_FALSE(brprhv.lhbrem(2));
  EXPECT_TRUE(brprhv.lhpair(3));
  EXPECT_TRUE(brprhv.lhbrem(710));
  // Multiple-scattering option word: bits 7 and 22.
  EXPECT_EQ(qvzmat.mulflg(710), (1 << 7) | (1 << 22));
}

TEST_F(Zeroin, MassCorrectionsOfLeptonsAndAntibaryons) {
  zeroin();
  ASSERT_GT(paprop.am(1), 0.9);
  ASSERT_GT(paprop.am(3), 0);
  EXPECT_DOUBLE_EQ(paprop.amdisc(4), 2 * paprop.am(3)); // positron
  EXPECT_DOUBLE_EQ(paprop.amdisc(2), 2 * paprop.am(1)); // antiproton
  EXPECT_EQ(paprop.amdisc(1), 0);
  EXPECT_EQ(paprop.amdisc(3), 0);
  EXPECT_EQ(paprop.amdisc(8), 0);
  EXPECT_DOUBLE_EQ(paprop.amdisc(10), paprop.am(10) + paprop.am(4)); // mu+
  EXPECT_DOUBLE_EQ(paprop.amdisc(11), paprop.am(11) - paprop.am(3)); // mu-
  for (int ip = -6; ip <= -1; ++ip) EXPECT_EQ(paprop.amdisc(ip), 0) << ip;
  // Code 30 has no hadron-table entry and takes the proton's properties.
  if (part.iptokp(30) == 0) { EXPECT_EQ(paprop.am(30), paprop.am(1)); }
}

TEST_F(Zeroin, SpinAndParity) {
  zeroin();
  struct Case {
    int ip, spin, parity;
  } cases[] = {
      {7, 2, -1},  {-1, 2, -1},                         // photons
      {3, 1, 0},   {10, 1, 0},                          // leptons
      {13, 0, -1}, {15, 0, -1},                         // mesons
      {1, 1, 1},   {2, 1, -1},                          // nucleon and antinucleon
      {38, 3, 1},                                       // a spin-3/2 baryon
      {-3, 2, 1},  {-4, 1, 1},  {-5, 1, 1}, {-6, 0, 1}, // light nuclei
  };
  for (const auto& c : cases) {
    EXPECT_EQ(paprop.jspinp(c.ip), c.spin) << c.ip;
    EXPECT_EQ(paprop.iparty(c.ip), c.parity) << c.ip;
  }
}

TEST_F(Zeroin, DerivedTables) {
  zeroin();
  for (int n = 0; n <= 25; ++n) EXPECT_DOUBLE_EQ(mathcm.fctnum(n), std::tgamma(n + 1.0)) << n;
  // Logarithms of the masses of the stopping-power slots; the light-nucleus slots have no code
  // in 1..64 and keep their value.
  EXPECT_DOUBLE_EQ(dpdxcm.almass(1), std::log(paprop.am(1)));
  EXPECT_DOUBLE_EQ(dpdxcm.almass(5), std::log(paprop.am(10)));
  EXPECT_EQ(dpdxcm.almass(30), 7);
  // Optical windows: the frequencies are those of the wavelengths, omega = 2 pi c / lambda.
  const double twopic = 2 * std::numbers::pi * 2.99792458e10;
  EXPECT_NEAR(opphcm.ommnop(3) * opphcm.wvmxop(3) / twopic, 1, 1e-12);
  EXPECT_NEAR(opphcm.ommxop(3) * opphcm.wvmnop(3) / twopic, 1, 1e-12);
  EXPECT_NEAR(opphcm.omcnop(710) * opphcm.wvcnop(710) / twopic, 1, 1e-12);
  EXPECT_NEAR(opphcm.ommnsn * opphcm.wvmxsn / twopic, 1, 1e-12);
  EXPECT_NEAR(opphcm.ommxsn * opphcm.wvmnsn / twopic, 1, 1e-12);
}

TEST_F(Zeroin, ClearsTheStoragePoolWithoutTouchingIt) {
  blnkcm.zero_all(); // release whatever earlier tests mapped
  blnkcm.iset(1, 42);
  blnkcm.iset(Blnkcm::kWords, 43);
  const long before = resident_bytes();
  zeroin();
  const long grown = resident_bytes() - before;
  EXPECT_EQ(blnkcm.iget(1), 0);
  EXPECT_EQ(blnkcm.iget(Blnkcm::kWords), 0);
  // The records take some tens of MB at most; the 360 MB pool stays unmapped.
  EXPECT_LT(grown, 64L << 20);
}

TEST_F(Zeroin, StartUpAndEveryDefaultsSetRunUnderFloatingPointTraps) {
  // As in a run: traps on invalid operations, division by zero and overflow.
  EXPECT_EXIT(
      {
        enable_fp_traps();
        zeroin();
        const double what[6] = {};
        for (const char* set : {"OLD-DEFA", "TELMOS", "EM-CASCA", "CALORIME", "PRECISIO",
                                "HADROTHE", "NEW-DEFA", "SHIELDIN", "NEUTRONS", "EET-TRAN"})
          deflts(what, set);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace voran
