#include "nuclear/gamma_deexcitation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "input/checks_support.hpp"
#include "nuclear/deexcitation_services.hpp"
#include "nuclear/discrete_levels.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/random.hpp"
#include "records/dimpar.hpp"
#include "records/evaflg.hpp"
#include "records/frbkcm.hpp"
#include "records/genstk.hpp"
#include "records/iounit.hpp"
#include "records/resnuc.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

using test::drain;
using test::Saved;

class Evdeex : public test::TempDirTest {
protected:
  void SetUp() override {
    test::TempDirTest::SetUp();
    test::load_nuclear_data();
    genstk.np = 0;
    resnuc = Resnuc{};
  }
  // Places (a, z) with excitation u (GeV) and momentum p (GeV/c) along (0.36, 0.48, 0.8) in
  // resnuc and genstk, on the nuclear mass scale.
  static void place(int a, int z, double u, double p) {
    Resnuc& r = resnuc;
    int izz0 = 0;
    r.ibres = a;
    r.icres = z;
    r.amnres = a * 0.9312389069362119 + 0.001 * exmsaz(a, z, true, izz0);
    izz0 = 0;
    r.ammres = a * 0.93149432 + 0.001 * exmsaz(a, z, false, izz0);
    r.istres = 0;
    const double m = r.amnres + u;
    r.pxres = 0.36 * p;
    r.pyres = 0.48 * p;
    r.pzres = 0.8 * p;
    r.ptres2 = p * p;
    r.ptres = p;
    r.eres = std::sqrt(m * m + p * p);
    r.ekres = r.eres - m;
    genstk.tvcms = u;
    genstk.tvrecl = 0;
  }
  Saved<Resnuc> rs_{resnuc};
  Saved<Evaflg> ef_{evaflg};
  Saved<Frbkcm> fb_{frbkcm};
  Saved<Genstk> gs_{genstk};
};

TEST_F(Evdeex, SmallExcitationIsDroppedWithoutPhotons) {
  place(12, 6, 5e-7, 0.05);
  const double ek = resnuc.ekres;
  evdeex(1.0);
  EXPECT_EQ(genstk.np, 0);
  EXPECT_EQ(resnuc.ideexg, 0);
  EXPECT_EQ(genstk.tvcms, 0.0);
  EXPECT_DOUBLE_EQ(resnuc.eres, resnuc.amnres + ek);
  const double p = std::sqrt((2 * resnuc.amnres + ek) * ek);
  EXPECT_NEAR(resnuc.ptres, p, 1e-15);
  EXPECT_NEAR(std::hypot(resnuc.pxres, resnuc.pyres, resnuc.pzres), p, 1e-15);
  EXPECT_NEAR(resnuc.pzres / p, 0.8, 1e-12);
}

TEST_F(Evdeex, FirstLevelOfAnEvenEvenNucleusAtRestIsOnePhoton) {
  evaflg.lgexlv = false;
  double e1 = 0, e2 = 0, ec = 0;
  eexlvl(56, 26, e1, e2, ec);
  ASSERT_GT(e1, 1e-4);
  place(56, 26, e1, 0.0);
  const double m = resnuc.amnres + e1, m0 = resnuc.amnres;
  evdeex(0.25);
  ASSERT_EQ(genstk.np, 1);
  EXPECT_EQ(resnuc.ideexg, 1);
  EXPECT_EQ(genstk.kpart(1), 7);
  EXPECT_EQ(genstk.wei(1), 0.25);
  EXPECT_EQ(genstk.cxrpol(1), -2.0);
  EXPECT_NEAR(genstk.tki(1), (m * m - m0 * m0) / (2 * m), 1e-13); // rounding of 52 GeV masses
  EXPECT_NEAR(resnuc.pxres + genstk.tki(1) * genstk.cxr(1), 0.0, 1e-15);
  EXPECT_NEAR(resnuc.pyres + genstk.tki(1) * genstk.cyr(1), 0.0, 1e-15);
  EXPECT_NEAR(resnuc.pzres + genstk.tki(1) * genstk.czr(1), 0.0, 1e-15);
  EXPECT_EQ(genstk.tvcms, 0.0);
  EXPECT_EQ(genstk.tvrecl, resnuc.ekres);
}

// Through the measured levels: 56-Fe on its fourth level (2.6576 MeV, 2+) goes to the 2+ level
// at 0.8468 MeV and on to the ground state, or straight down, as the RIPL-3 emission
// probabilities 0.9699 and 0.03008 of its two transitions say; every photon carries one level
// difference less the recoil.
TEST_F(Evdeex, CascadeThroughMeasuredLevels) {
  evaflg.lgexlv = true;
  frbkcm.lncmss = true;
  double e[4];
  int js[8], ip[4], n = 0, ncm = 0;
  gtexlv(56, 26, n, e, js, ip, 4, ncm, 0);
  ASSERT_EQ(n, 4);
  const double m0 = 56 * 0.9312389069362119;
  auto line = [&](int from, int to) {
    const double d = e[from - 1] - e[to - 1], m = m0 + e[from - 1];
    return d * (2 * m - d) / (2 * m); // the photon of a decay at rest
  };
  const int draws = 2000;
  int straight = 0;
  for (int i = 0; i < draws; ++i) {
    genstk.np = 0;
    place(56, 26, e[3], 0.0);
    resnuc.istres = 10004;
    evdeex(1.0);
    ASSERT_TRUE(genstk.np == 1 || genstk.np == 2) << genstk.np;
    if (genstk.np == 1) {
      ++straight;
      ASSERT_NEAR(genstk.tki(1), line(4, 1), 1e-9);
    } else {
      ASSERT_NEAR(genstk.tki(1), line(4, 2), 1e-9);
      // Emitted by the nucleus recoiling from the first photon (v/c 3.5e-5): Doppler-shifted.
      ASSERT_NEAR(genstk.tki(2), line(2, 1), 3.5e-5 * line(2, 1));
    }
  }
  const double expected = draws * 0.03008 / (0.9699 + 0.03008);
  EXPECT_NEAR(straight, expected, 4 * std::sqrt(expected));
  const std::string err = drain(iounit::lunerr);
  EXPECT_EQ(err.find("No energy conservation in Evdeex"), std::string::npos) << err;
}

TEST_F(Evdeex, PhotonsAndRecoilCarryTheExcitation) {
  struct Case {
    int a, z;
    double u, p;  // GeV, GeV/c
    bool levels;  // discrete-level data in the cascade
    bool nuclear; // nuclear rather than atomic masses
  };
  const Case cases[] = {
      {56, 26, 0.008, 0.0, false, true},  {56, 26, 0.012, 0.4, true, true},
      {208, 82, 0.007, 0.0, true, true},  {208, 82, 0.0065, 1.2, false, false},
      {238, 92, 0.006, 0.3, true, true},  {12, 6, 0.018, 0.1, true, true},
      {57, 26, 0.003, 0.05, false, true}, {58, 27, 0.009, 0.05, false, true},
      {150, 62, 0.02, 0.0, false, true},  {27, 13, 0.0004, 0.0, false, true},
      {4, 2, 0.01, 0.0, false, true},
  };
  for (const Case& c : cases) {
    evaflg.lgexlv = c.levels;
    frbkcm.lncmss = c.nuclear;
    for (int i = 0; i < 300; ++i) {
      genstk.np = 0;
      place(c.a, c.z, c.u, c.p);
      const double m0 = c.nuclear ? resnuc.amnres : resnuc.ammres;
      // On the atomic scale the nucleus' energy is counted with the atomic mass.
      resnuc.eres = std::sqrt((m0 + c.u) * (m0 + c.u) + c.p * c.p);
      resnuc.ekres = resnuc.eres - m0 - c.u;
      const double release = resnuc.eres - m0;
      const double px0 = resnuc.pxres, py0 = resnuc.pyres, pz0 = resnuc.pzres;
      evdeex(1.0);
      double e = resnuc.ekres, px = resnuc.pxres, py = resnuc.pyres, pz = resnuc.pzres;
      ASSERT_EQ(genstk.np, resnuc.ideexg);
      for (int k = 1; k <= genstk.np; ++k) {
        ASSERT_EQ(genstk.kpart(k), 7);
        ASSERT_GE(genstk.tki(k), 0.0);
        e += genstk.tki(k);
        px += genstk.tki(k) * genstk.cxr(k);
        py += genstk.tki(k) * genstk.cyr(k);
        pz += genstk.tki(k) * genstk.czr(k);
      }
      ASSERT_NEAR(e, release, 1e-7 * release) << c.a << " " << c.u;
      ASSERT_NEAR(px, px0, 1e-9);
      ASSERT_NEAR(py, py0, 1e-9);
      ASSERT_NEAR(pz, pz0, 1e-9);
      ASSERT_EQ(genstk.tvcms, 0.0);
      ASSERT_NEAR(resnuc.eres, m0 + resnuc.ekres, 1e-12);
      ASSERT_EQ(genstk.tvrecl, resnuc.ekres);
      ASSERT_NEAR(resnuc.ptres, std::hypot(resnuc.pxres, resnuc.pyres, resnuc.pzres), 1e-15);
    }
  }
  const std::string err = drain(iounit::lunerr);
  EXPECT_EQ(err.find("No energy conservation in Evdeex"), std::string::npos) << err;
}

TEST_F(Evdeex, FullProductListStopsTheRun) {
  evaflg.lgexlv = false;
  place(56, 26, 0.01, 0.0);
  genstk.np = dimpar::mxp;
  const test::Outcome o = test::run([] { evdeex(1.0); });
  EXPECT_TRUE(o.stopped);
  EXPECT_NE(o.status, 0);
  EXPECT_NE(drain(iounit::lunerr).find(" **** Genstk overflow in Evdeex, program stopped ****"),
            std::string::npos);
  drain(iounit::lunout);
}

} // namespace
} // namespace voran
