// The RAY scan on the slab geometry of the stepping tests: the records written on unit 10 read
// back by their markers.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "records/beamcm.hpp"
#include "records/iounit.hpp"
#include "records/qvzstk.hpp"
#include "records/wydswt.hpp"
#include "runtime/io.hpp"
#include "transport/kaskad.hpp"
#include "transport/stepping_support.hpp"

namespace voran {
namespace {

class RayScanTest : public test::SteppingTest {
protected:
  void SetUp() override {
    SteppingTest::SetUp();
    qvzstk.npqvza = qvzstk.nparma = qvzstk.nstmax = 0;
    wydswt.lwydon = false;
    beamcm.ubeam = beamcm.vbeam = 0;
    beamcm.wbeam = 1;
    qvzmat.x0rad(kIron) = 1.757;
    qvzmat.x0rad(kCarbon) = 21.35;
  }

  // A RAY of 10 GeV at (x, y, z) along w (and u) on the stack.
  static void push_ray(double x, double y, double z, double u, double w) {
    Qvzstk& q = qvzstk;
    const int k = ++q.npqvza;
    q.iloqvz(k) = 0;
    q.tkeqvz(k) = q.pmoqvz(k) = 10.0;
    q.xqvz(k) = x;
    q.yqvz(k) = y;
    q.zqvz(k) = z;
    q.txqvz(k) = u;
    q.tyqvz(k) = 0;
    q.tzqvz(k) = w;
    q.wtqvz(k) = 1;
    q.nrgqvz(k) = test::TrackingTest::locate(x, y, z, u, 0, w);
    q.nlattc(k) = 0;
    q.agestk(k) = 0;
    q.loqvz(k) = 1;
  }

  // The records of unit 10 as float words (the integers reinterpreted are not used).
  std::vector<std::vector<float>> records() {
    rt::close_unit(iounit::lunray);
    std::ifstream f("fort.10", std::ios::binary);
    std::vector<char> b((std::istreambuf_iterator<char>(f)), {});
    std::vector<std::vector<float>> out;
    for (std::size_t p = 0; p + 8 <= b.size();) {
      std::int32_t n = 0;
      std::memcpy(&n, &b[p], 4);
      std::vector<float> r(n / 4);
      std::memcpy(r.data(), &b[p + 4], n);
      out.push_back(r);
      p += n + 8;
    }
    return out;
  }

private:
  test::Saved<Qvzstk> qvzstk_{qvzstk};
  test::Saved<Wydswt> wydswt_{wydswt};
};

TEST_F(RayScanTest, RecordsPathThicknessAndLossRegionByRegion) {
  push_ray(0, 0, -10, 0, 1);
  push_ray(0, 0, -10, 0, 1);
  kasray();
  EXPECT_EQ(qvzstk.npqvza, 0);
  const auto r = records();
  // Two rays: 3 start records and 4 per change (vacuum, iron, carbon, vacuum, black hole).
  ASSERT_EQ(r.size(), 2u * (3 + 4 * 4));
  EXPECT_EQ(r[2][5], 1e30f); // along the beam axis
  // The vacuum: path and age grow, nothing else.
  const auto& vac = r[3 + 2];
  EXPECT_FLOAT_EQ(vac[0], 10.0f);
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(vac[i], 0.0f) << i;
  EXPECT_FLOAT_EQ(vac[8], static_cast<float>(10 / 29979245800.0));
  // Iron, 40 cm in one step: mass thickness, radiation lengths from the material table with
  // the shower off, no photon value.
  const auto& fe = r[3 + 4 + 2];
  EXPECT_FLOAT_EQ(fe[0], 40.0f);
  EXPECT_FLOAT_EQ(fe[7], static_cast<float>(40 * qvzmat.rho(kIron)));
  EXPECT_FLOAT_EQ(fe[5], static_cast<float>(40 / 1.757));
  EXPECT_EQ(fe[4], 0.0f);
  EXPECT_GT(fe[1], 0.0f);
  EXPECT_GT(fe[6], 0.0f);
  EXPECT_FLOAT_EQ(fe[8], static_cast<float>(40 / 29979245800.0));
  // Running totals after the carbon slab.
  const auto& tot = r[3 + 8 + 3];
  EXPECT_FLOAT_EQ(tot[0], 70.0f);
  EXPECT_FLOAT_EQ(tot[7], static_cast<float>(40 * qvzmat.rho(kIron) + 20 * qvzmat.rho(kCarbon)));
  EXPECT_FLOAT_EQ(tot[8], static_cast<float>(70 / 29979245800.0));
}

TEST_F(RayScanTest, DensityFactorForAllButIonisationLeavesTheMuonLossAlone) {
  push_ray(0, 0, -10, 0, 1);
  kasray();
  const auto plain = records()[3 + 4 + 2];
  std::remove("fort.10");
  const long k = addrcm.krfbgn / 2;
  blnkcm.dset(k + 2L * kTarget, 0.5); // everything but ionisation
  push_ray(0, 0, -10, 0, 1);
  kasray();
  const auto half = records()[3 + 4 + 2];
  for (int i : {1, 2, 3, 4, 5}) EXPECT_FLOAT_EQ(half[i], 0.5f * plain[i]) << i;
  EXPECT_EQ(half[6], plain[6]);
  EXPECT_EQ(half[7], plain[7]);
}

TEST_F(RayScanTest, ANonRayOnTopEndsTheScan) {
  push_ray(0, 0, -10, 0, 1);
  qvzstk.iloqvz(1) = 1;
  kasray();
  EXPECT_EQ(qvzstk.npqvza, 1);
  qvzstk.npqvza = 0;
}

} // namespace
} // namespace voran
