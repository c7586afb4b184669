// The Glauber calculation of a lepton projectile's exchanged photon at the run's lower c.m.
// energy and virtuality limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dpm/dpm_support.hpp"
#include "dpm/glauber.hpp"
#include "photon_standins.hpp"
#include "records/dtchai.hpp"
#include "records/dtflg1.hpp"

namespace voran {
namespace {

TEST(DpmTrevaiLepton, RealPhotonPointFirstThenTheLowestVirtuality) {
  test::reset_dpm_setup(6161);
  dtvdmp.ishad(1) = dtvdmp.ishad(2) = dtvdmp.ishad(3) = 1;
  photon_script = PhotonScript();
  photon_script.sigvp = 60.0;
  dtlcut = Dtlcut();
  dtvare = Dtvare();
  dt_trevai_reset();
  dtglgp.jstatb = 20;
  dtltra.umo = 30.0;
  dtlcut.q2hi = 10.0;
  dtlcut.q2li = 0.0;
  dtlcut.ecmli = 25.0;
  int na = 1, nca = 0, nb = 12, ncb = 6, ijp = 3, mode = 99;
  double ppn = 0;
  auto lines = test::dpm_printed([&] { dt_trevai(na, nca, nb, ncb, ijp, ppn, mode); });
  // Banner (5 lines), heading (4 lines), one point.
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[5], " variable energy run:     projectile-id:  7    target A/Z:  12 /  6");
  EXPECT_EQ(lines[6], "");
  EXPECT_EQ(lines[7], " " + std::string(8, ' ') +
                          "E_cm (GeV)    Q^2 (GeV^2)    Sigma_tot (mb)     Sigma_in (mb)");
  EXPECT_EQ(lines[8], " " + std::string(7, ' ') + std::string(62, '-'));
  EXPECT_EQ(lines[9].substr(0, 30), "           25.0           0.00");
  EXPECT_NEAR(dtglxs.ecmnn(1), 25.0, 1e-12);
  EXPECT_GT(dtglxs.xstot(1, 1, 1), 0.0);
  EXPECT_EQ(dtlcut.q2li, 0.01);
  lines = test::dpm_printed([&] { dt_trevai(na, nca, nb, ncb, ijp, ppn, mode); });
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[4].substr(0, 30), "           25.0           0.01");
  EXPECT_NEAR(dtglxs.q2, 0.01, 1e-15);
  dt_trevai_reset();
}

} // namespace
} // namespace voran
