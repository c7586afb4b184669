#include "nuclear/deexcitation_services.hpp"

#include <gtest/gtest.h>

#include "input/checks_support.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "records/cmshpr.hpp"
#include "records/evaflg.hpp"
#include "records/evaprd.hpp"
#include "records/frbkcm.hpp"
#include "records/iounit.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

class DeexcitationServices : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    test::load_nuclear_data();
  }
  test::Saved<Frbkcm> frb_{frbkcm};
  test::Saved<Evaprd> evp_{evaprd};
  test::Saved<Evaflg> evf_{evaflg};
  test::Saved<Cmshpr> csh_{cmshpr};
};

// The break-up set-up gives the file's states their masses on the scale asked for and indexes the
// states of each nucleus.
TEST_F(DeexcitationServices, BreakUpStatesGetTheirMasses) {
  for (const bool nuclear : {true, false}) {
    frbkcm = test::NuclearRecordsOf<Frbkcm>();
    frbkin(nuclear, false);
    const Frbkcm& f = frbkcm;
    ASSERT_GT(f.iposst, 6);
    EXPECT_EQ(f.amufbk, nuclear ? 931.238906936212 : 931.49432);
    EXPECT_EQ(f.ifbchn, -1);
    for (int i = 1; i <= f.iposst; ++i) {
      const int n = f.ifrbkn(i), z = f.ifrbkz(i);
      int izz0 = 0;
      // The state energies stay excitation energies (the ejectile set-up adds the excess): a
      // ground state's exactly 0, an excited level's back to within the rounding of adding and
      // taking off its nucleus's excess.
      const double e0 = test::NuclearRecordsOf<Frbkcm>().eexfbk(i);
      if (e0 == 0) {
        EXPECT_EQ(f.eexfbk(i), 0.0) << i;
      } else {
        EXPECT_NEAR(f.eexfbk(i), e0, 1e-13) << i;
      }
      EXPECT_NEAR(f.amfrbk(i), (n + z) * f.amufbk + exmsaz(n + z, z, nuclear, izz0) + f.eexfbk(i),
                  2e-15 * f.amfrbk(i));
      EXPECT_LE(f.ipsind(n, z, 1), i);
      EXPECT_GE(f.ipsind(n, z, 2), i);
    }
    // States 1..6: neutron, proton, deuteron, triton, helium-3, helium-4.
    const int nz[6][2] = {{1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}, {2, 2}};
    for (int i = 1; i <= 6; ++i) {
      EXPECT_EQ(f.ifrbkn(i), nz[i - 1][0]);
      EXPECT_EQ(f.ifrbkz(i), nz[i - 1][1]);
    }
    EXPECT_LE(f.ipsind(5, 5, 1), f.ipsind(5, 5, 2)); // 10-B is there
    EXPECT_GT(f.ipsind(0, 9, 1), f.ipsind(0, 9, 2)); // 9-F (no neutron) is not
  }
}

// The set-up call of the evaporation: forced options and the six light channels on the mass
// scale of the break-up tables.
TEST_F(DeexcitationServices, EvaporationSetUpCall) {
  int ia = -1, iz = -1, ist = 0, ism = 0;
  double r[11] = {};
  const int ihy = 0, khy[4] = {};
  const double bhy[4] = {};
  evaflg.ievfss = 2;
  evaflg.ifssbr = 0;
  cmshpr.gamfss = 0;
  evprtn_reset(); // the run's first call, whatever ran before in this process
  evprtn(ia, iz, r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8], r[9], r[10], ist, ism, ihy,
         khy, bhy, 0, 0, 0, 0, 0, -1);
  EXPECT_EQ(evaflg.iasycr, 1);
  EXPECT_EQ(evaflg.ifssbr, 1);
  EXPECT_TRUE(evaflg.lqvzco);
  EXPECT_DOUBLE_EQ(cmshpr.gamfss, 1.0 / 30.0);
  const Evaprd& v = evaprd;
  int izz0 = 0;
  EXPECT_EQ(v.exmsev(6), exmsaz(4, 2, frbkcm.lncmss, izz0));
  EXPECT_DOUBLE_EQ(v.amevpr(1), v.amumev + v.exmsev(1));
  EXPECT_NEAR(v.bnmass(6), 28.3, 0.1); // the binding energy of helium-4, MeV
  EXPECT_NEAR(v.qbrbe8, 0.092, 0.001); // 8-Be above two alphas
}

} // namespace
} // namespace voran
