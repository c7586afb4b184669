// Diffraction dissociation and central diffraction: the energy and phase-space rejections at
// their boundaries, the pomeron emission of the central mode closing four-momentum with the
// scattered particle, the bookkeeping entries, the calls that change nothing, and the try limit
// of central diffraction.
#include <array>
#include <cmath>

#include "partons_support.hpp"
#include "photohadron/cross_sections.hpp"
#include "photohadron/diffraction.hpp"
#include "photohadron/events.hpp"
#include "records/pocsec.hpp"
#include "records/podcms.hpp"
#include "records/poprcs.hpp"
#include "records/popreg.hpp"
#include "records/porecu.hpp"

namespace voran::test {
namespace {

using V4 = std::array<double, 4>;
V4 p4(int i) {
  return {poevt1.phep(1, i), poevt1.phep(2, i), poevt1.phep(3, i), poevt1.phep(4, i)};
}

struct DiffractionTest : PartonsTest {
  double mp = 0;
  void SetUp() override {
    PartonsTest::SetUp();
    mp = wkt_pmass(iwkt_pdg2id(2212), 0);
    pogcms.ifpap(1) = pogcms.ifpap(2) = 2212;
    popreg.alpomp = 0.25;
    popreg.b0pom(1) = popreg.b0pom(2) = 2.0;
    popreg.b0ppp = 1.5;
    double r = 0;
    wkt_samass(-1, r); // vector-meson mass tables
  }
  // Two protons colliding at c.m. energy ecm, with a transverse boost of the pair.
  void protons(double ecm) const {
    poevt1.nhep = 0;
    const double p = std::sqrt(ecm * ecm / 4 - mp * mp);
    V4 a{0, 0, p, ecm / 2}, b{0, 0, -p, ecm / 2};
    for (V4* v : {&a, &b}) {
      double q = 0;
      V4 o{};
      wkt_altra(std::sqrt(1 + 0.45 * 0.45 + 0.6 * 0.6 + 0.3 * 0.3), 0.45, -0.6, 0.3, (*v)[0],
                (*v)[1], (*v)[2], (*v)[3], q, o[0], o[1], o[2], o[3]);
      add(2212, o[0], o[1], o[2], o[3]);
    }
  }
};

TEST_F(DiffractionTest, TooLittleEnergyOrPhaseSpaceRejects) {
  poinou.lpri = 5;
  podebg.ideb(45) = 2;
  struct Case {
    double e; // energy of mother 1 at rest (mother 2 carries nothing)
    int idif1, idif2;
    const char* msg;
  };
  // The mothers' mass exactly at the two masses plus 0.1 GeV is too little; just above it the
  // sides that are not flagged give no phase space.
  const double edge = mp + mp + 0.1;
  const Case table[] = {{edge, 1, 1, "not enough energy for inelastic diffraction"},
                        {edge * (1 + 1e-12), 0, 0, "not enough phase space for ine. diffraction"},
                        {200.0, 0, 0, "not enough phase space for ine. diffraction"}};
  for (const Case& c : table) {
    poevt1.nhep = 0;
    add(2212, 0, 0, 0, c.e);
    add(2212, 0, 0, 0, 0);
    const int before = poloop.ifail(7);
    int idif1 = c.idif1, idif2 = c.idif2, msoft = 3, mhard = 4, irej = 0;
    const auto out = printed([&] { wkt_difdis(idif1, idif2, 1, 2, 1.0, 0, msoft, mhard, irej); });
    EXPECT_EQ(irej, 1) << c.msg;
    EXPECT_EQ(count_containing(out, c.msg), 1) << c.msg;
    EXPECT_EQ(poloop.ifail(7), before + 1);
    EXPECT_EQ(poevt1.nhep, 2);
    EXPECT_EQ(msoft + mhard, 0);
  }
  // Initialisation and summary calls change nothing.
  for (int mode : {-1, -2}) {
    int idif1 = 1, idif2 = 1, msoft = 3, mhard = 4, irej = 7;
    wkt_difdis(idif1, idif2, 1, 2, 1.0, mode, msoft, mhard, irej);
    EXPECT_EQ(irej, 7);
    EXPECT_EQ(msoft, 3);
    EXPECT_EQ(idif1, 1);
  }
}

TEST_F(DiffractionTest, CentralModeEmitsAPomeronThatClosesWithTheScatteredParticle) {
  pocsec.sloel = 10.0;
  for (int flag = 1; flag <= 2; ++flag) {
    for (int ev = 0; ev < 200; ++ev) {
      protons(200.0);
      const V4 m1 = p4(1), m2 = p4(2);
      int idif1 = flag == 1 ? 1 : 0, idif2 = 1 - idif1, msoft = 0, mhard = 0, irej = 9;
      wkt_difdis(idif1, idif2, 1, 2, 1.0, 2, msoft, mhard, irej);
      ASSERT_EQ(irej, 0);
      EXPECT_EQ(idif1 + idif2, 1); // unchanged in the central mode
      ASSERT_EQ(poevt1.nhep, 5);
      // Bookkeeping entry, then the pomeron of the dissociated side, then the scattered
      // particle of the other side (side 1 first).
      const int b = 3;
      EXPECT_EQ(poevt1.isthep(b), 30);
      EXPECT_EQ(poevt2.impart(b), 2);
      const int scattered = flag == 1 ? 5 : 4, pomeron = flag == 1 ? 4 : 5;
      EXPECT_EQ(poevt1.idhep(pomeron), 990);
      EXPECT_EQ(poevt1.idhep(scattered), 2212);
      // The scattered particle and its pomeron make up its mother.
      const V4& mother = flag == 1 ? m2 : m1;
      for (int q = 0; q < 4; ++q)
        EXPECT_NEAR(poevt1.phep(q + 1, scattered) + poevt1.phep(q + 1, pomeron), mother[q], 1e-9)
            << q;
      EXPECT_NEAR(poevt1.phep(5, scattered), mp, 1e-6);
      // The pomeron carries t and the dissociated mass lies within the central-mode limits.
      const V4 q = p4(pomeron);
      const double t = q[3] * q[3] - q[0] * q[0] - q[1] * q[1] - q[2] * q[2];
      EXPECT_NEAR(t, poevt1.phep(3, b), 1e-6);
      const double xm = poevt1.phep(flag, b);
      EXPECT_GT(xm, mp + pomdls.parmdl(71) * pomdls.parmdl(70));
      EXPECT_LT(xm, 200.0 / pomdls.parmdl(70));
    }
  }
}

TEST_F(DiffractionTest, LowMassResonancesCloseFourMomentumChargeAndBaryonNumber) {
  // Continuum masses just above the resonance threshold (the proton mass plus 0.15 GeV), where
  // an excited nucleon replaces the continuum; the cut-number table is empty, so every
  // low-mass system is one reggeon cut. The side that does not dissociate stays a proton or,
  // for a photon, becomes a vector meson that decays.
  pocsec.sloel = 10.0;
  pomdls.parmdl(46) = 0.15;
  pomdls.parmdl(45) = 1.0885 / 20.0;
  struct Case {
    int id1, idif1, idif2, imode;
  };
  const Case table[] = {{2212, 1, 0, 0}, {2212, 0, 1, 1}, {22, 0, 1, 0}};
  for (const Case& c : table) {
    pogcms.ifpap(1) = c.id1;
    int resonances = 0;
    for (int ev = 0; ev < 100; ++ev) {
      poevt1.nhep = 0;
      const double m1 = c.id1 == 22 ? 0.0 : mp; // 10 GeV each, about 20 GeV c.m. energy
      add(c.id1, 0, 0, std::sqrt(100.0 - m1 * m1), 10.0);
      add(2212, 0, 0, -std::sqrt(100.0 - mp * mp), 10.0);
      double in[4] = {};
      int q3 = 0, b3 = 0;
      for (int i = 1; i <= 2; ++i) {
        for (int k = 0; k < 4; ++k) in[k] += poevt1.phep(k + 1, i);
        q3 += iwkt_chr3(i, 2);
        b3 += iwkt_bar3(i, 2);
      }
      int idif1 = c.idif1, idif2 = c.idif2, msoft = 0, mhard = 0, irej = 9;
      wkt_difdis(idif1, idif2, 1, 2, 1.0, c.imode, msoft, mhard, irej);
      ASSERT_EQ(irej, 0);
      EXPECT_EQ(poevt1.isthep(3), 30);
      const int side = c.idif1 == 1 ? 1 : 2;
      EXPECT_EQ(side == 1 ? idif1 : idif2, 1);
      EXPECT_EQ(side == 1 ? idif2 : idif1, 0);
      if (c.imode == 1) { EXPECT_EQ(poprcs.idifr2, 1); }
      double out[4] = {};
      int oq3 = 0, ob3 = 0;
      for (int i = 3; i <= poevt1.nhep; ++i) {
        const int id = std::abs(poevt1.idhep(i));
        if (id == 12212 || id == 42212) ++resonances;
        if (poevt1.isthep(i) != 1) continue;
        for (int k = 0; k < 4; ++k) out[k] += poevt1.phep(k + 1, i);
        oq3 += iwkt_chr3(i, 2);
        ob3 += iwkt_bar3(i, 2);
        EXPECT_NE(poevt1.idhep(i), 990);
      }
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(out[k], in[k], 1e-9 * 20) << k;
      EXPECT_EQ(oq3, q3);
      EXPECT_EQ(ob3, b3);
      pogcms.ecm = 20.0; // scale of the check's tolerance
      int idev = 9;
      wkt_check(-1, idev);
      EXPECT_EQ(idev, 0);
    }
    EXPECT_GT(resonances, 90) << c.id1;
  }
}

TEST_F(DiffractionTest, CentralDiffractionOnlyRunsInItsEventMode) {
  protons(200.0);
  for (int mode : {-1, -2, 0, 2}) {
    int msoft = 3, mhard = 4, irej = 7;
    wkt_cdiff(1, 2, msoft, mhard, mode, irej);
    EXPECT_EQ(irej, 7);
    EXPECT_EQ(msoft, 3);
    EXPECT_EQ(mhard, 4);
    EXPECT_EQ(poevt1.nhep, 2);
  }
}

TEST_F(DiffractionTest, CentralDiffractionWithoutRoomForAPomeronEmissionIsRejected) {
  // A minimum central mass beyond half the energy leaves the emissions no mass range: the first
  // emission fails and the call is rejected at its first try.
  poinou.lpri = 5;
  podebg.ideb(59) = 3;
  pomdls.parmdl(71) = 60.0;
  protons(200.0);
  const int kin = poloop.ifail(39), all = poloop.ifail(40), nhep = poevt1.nhep;
  int msoft = 3, mhard = 4, irej = 0;
  const auto out = printed([&] { wkt_cdiff(1, 2, msoft, mhard, 1, irej); });
  EXPECT_EQ(irej, 1);
  EXPECT_EQ(msoft + mhard, 0);
  EXPECT_EQ(poloop.ifail(39), kin);
  EXPECT_EQ(poloop.ifail(40), all + 1);
  EXPECT_EQ(poevt1.nhep, nhep);
  EXPECT_EQ(count_containing(out, "WKT_CDIFF: rejection (ITRY,ITRYM)    1 1000"), 1);
}

TEST_F(DiffractionTest, InvalidDissociationCodesStop) {
  poinou.lpri = 5;
  protons(50.0);
  const double p[7] = {0, 0, 1, 2}, q[7] = {0, 0, -1, 2};
  int i1 = 0, i2 = 0, irej = 0;
  bool fatal = false;
  const auto out =
      printed([&] { wkt_difpar(1, 2, 0, 2212, 0, 19, p, q, i1, i2, 0, irej); }, &fatal);
  EXPECT_TRUE(fatal);
  EXPECT_EQ(count_containing(out, "WKT_DIFPAR:ERROR: invalid IPAR:"), 1);
}

} // namespace
} // namespace voran::test
