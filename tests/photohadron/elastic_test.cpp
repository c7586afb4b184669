// Elastic and quasi-elastic two-body events: four-momentum, charge and baryon number closed in
// every event (also through the vector-meson decays and the frame transformation), vector-meson
// shares against the quasi-elastic cross sections, the momentum transfer against its slope, the
// kinematics of the diffractive step, and the rejections, statistics and error stop.
#include <algorithm>
#include <cmath>
#include <vector>

#include "partons_support.hpp"
#include "photohadron/cross_sections.hpp"
#include "photohadron/diffraction.hpp"
#include "photohadron/events.hpp"
#include "records/pocsec.hpp"
#include "records/podcms.hpp"
#include "support/chi2.hpp"

namespace voran::test {
namespace {

struct ElasticTest : PartonsTest {
  void SetUp() override {
    PartonsTest::SetUp();
    pogcms.ifpap(1) = 22;
    pogcms.ifpap(2) = 2212;
    pocsec.sloel = 12.0;
    for (int i = 1; i <= 4; ++i)
      for (int j = 1; j <= 4; ++j) pocsec.slovm(i, j) = 10.0;
    int irej = 0;
    wkt_qelast(-1, 0, 0, irej);
  }
  // Two mothers: codes id1, id2 with the given momenta along z, and a common transverse boost
  // so that the event is not built in its own c.m. frame.
  static void mothers(int id1, double m1, double pz1, int id2, double m2, double pz2) {
    poevt1.nhep = 0;
    add(id1, 0.7, -0.4, pz1, std::sqrt(m1 * m1 + 0.65 + pz1 * pz1));
    add(id2, 0.3, 0.9, pz2, std::sqrt(m2 * m2 + 0.90 + pz2 * pz2));
  }
};

// Summed four-momentum, charge and baryon number (times 3) of the entries with status 1 from
// `first` on, or of the two mothers.
struct Totals {
  double p[4] = {};
  int q3 = 0, b3 = 0;
};
Totals final_state(int first) {
  Totals t;
  for (int i = first; i <= poevt1.nhep; ++i) {
    if (poevt1.isthep(i) != 1) continue;
    for (int c = 0; c < 4; ++c) t.p[c] += poevt1.phep(c + 1, i);
    t.q3 += iwkt_chr3(i, 2);
    t.b3 += iwkt_bar3(i, 2);
  }
  return t;
}
Totals of_mothers() {
  Totals t;
  for (int i = 1; i <= 2; ++i) {
    for (int c = 0; c < 4; ++c) t.p[c] += poevt1.phep(c + 1, i);
    t.q3 += iwkt_chr3(i, 2);
    t.b3 += iwkt_bar3(i, 2);
  }
  return t;
}
void expect_closed(const char* what) {
  const Totals in = of_mothers(), out = final_state(3);
  for (int c = 0; c < 4; ++c) EXPECT_NEAR(out.p[c], in.p[c], 1e-9 * in.p[3]) << what << " " << c;
  EXPECT_EQ(out.q3, in.q3) << what;
  EXPECT_EQ(out.b3, in.b3) << what;
  // The generator's own conservation and link check agrees (its tolerance scales with the
  // collision energy).
  pogcms.ecm =
      std::sqrt(in.p[3] * in.p[3] - in.p[0] * in.p[0] - in.p[1] * in.p[1] - in.p[2] * in.p[2]);
  int idev = 9;
  wkt_check(-1, idev);
  EXPECT_EQ(idev, 0) << what;
}

void clear_sigvm() {
  for (int i = 0; i <= 4; ++i)
    for (int j = 0; j <= 4; ++j) pocsec.sigvm(i, j) = 0.0;
}

// Position of the bookkeeping entry of the event (status 35).
int bookkeeping() {
  for (int i = 1; i <= poevt1.nhep; ++i)
    if (poevt1.isthep(i) == 35) return i;
  return 0;
}

TEST_F(ElasticTest, ElasticEventsKeepTheParticlesAndCloseFourMomentum) {
  struct Case {
    int id1;
    double m1, pz1;
    int id2;
    double m2, pz2;
  };
  const Case table[] = {{2212, 0.938272, 100.0, 2212, 0.938272, -100.0},
                        {22, 0.0, 25.0, 2212, 0.938272, -25.0},
                        {211, 0.13957, 300.0, 2212, 0.938272, 0.0}};
  for (const Case& c : table) {
    for (int ev = 0; ev < 200; ++ev) {
      mothers(c.id1, c.m1, c.pz1, c.id2, c.m2, c.pz2);
      int irej = 9;
      wkt_qelast(2, 1, 2, irej);
      ASSERT_EQ(irej, 0);
      ASSERT_EQ(poevt1.nhep, 5);
      const int b = bookkeeping();
      ASSERT_EQ(b, 3);
      EXPECT_EQ(poevt1.idhep(b), 2);
      for (int k = 1; k <= 2; ++k) {
        const int o = poevt2.icolor(k, b);
        EXPECT_EQ(poevt1.idhep(o), poevt1.idhep(k));
        EXPECT_EQ(poevt2.iphist(2, o), 2); // same particle, photon included
        EXPECT_EQ(poevt1.jmohep(1, o), k);
        EXPECT_NEAR(poevt1.phep(5, o), wkt_pmass(k, 2), 1e-6); // table mass
      }
      // The momentum transfer of the momenta is the sampled one.
      const int o1 = poevt2.icolor(1, b);
      double d[4];
      for (int q = 0; q < 4; ++q) d[q] = poevt1.phep(q + 1, 1) - poevt1.phep(q + 1, o1);
      const double t = d[3] * d[3] - d[0] * d[0] - d[1] * d[1] - d[2] * d[2];
      // (A photon counts with its effective mass in the kinematics, so only hadrons compare.)
      if (c.id1 != 22) { EXPECT_NEAR(t, poevt1.phep(3, b), 1e-7) << c.id1; }
      EXPECT_LT(poevt1.phep(3, b), 0.0);
      expect_closed("elastic");
    }
  }
}

TEST_F(ElasticTest, ElasticMomentumTransferFollowsTheElasticSlope) {
  // dN/dt ~ exp(b t) between max(-PARMDL(69), -25/b) and 0: exp(b t) is uniform there.
  const double b = pocsec.sloel, lo = -25.0 / b;
  const int n = 20000, nb = 20;
  std::vector<double> counts(nb, 0), weights(nb, 1.0);
  const double ulo = std::exp(b * lo);
  for (int ev = 0; ev < n; ++ev) {
    mothers(2212, 0.938272, 100.0, 2212, 0.938272, -100.0);
    int irej = 9;
    wkt_qelast(2, 1, 2, irej);
    ASSERT_EQ(irej, 0);
    const double t = poevt1.phep(3, bookkeeping());
    ASSERT_GE(t, lo - 1e-12);
    const double u = (std::exp(b * t) - ulo) / (1.0 - ulo);
    counts[std::clamp(int(u * nb), 0, nb - 1)] += 1;
  }
  EXPECT_LT(chi2(counts, weights), 43.8); // 0.1 % upper tail, 19 degrees of freedom
}

TEST_F(ElasticTest, VectorMesonSharesFollowTheQuasiElasticCrossSections) {
  struct Case {
    double sig[4]; // sigvm(i, 1): rho, omega, phi, two-pion continuum with a proton
  };
  const Case table[] = {{{0.010, 0.001, 0.0008, 0.002}}, {{0.0, 0.0, 0.003, 0.0}}};
  const int codes[4] = {113, 223, 333, 92};
  for (const Case& c : table) {
    clear_sigvm();
    for (int i = 1; i <= 4; ++i) {
      pocsec.sigvm(i, 1) = c.sig[i - 1];
      pocsec.sigvm(0, 0) += c.sig[i - 1];
    }
    std::vector<double> counts(4, 0), shares;
    for (double s : c.sig) shares.push_back(s);
    const int n = 8000;
    for (int ev = 0; ev < n; ++ev) {
      mothers(22, 0.0, 25.0, 2212, 0.938272, -25.0);
      int irej = 9;
      wkt_qelast(3, 1, 2, irej);
      ASSERT_EQ(irej, 0);
      const int b = bookkeeping();
      EXPECT_EQ(poevt1.idhep(b), 3);
      EXPECT_EQ(poevt2.iphist(2, b), 2212); // the proton side keeps its code
      const int code = poevt2.iphist(1, b);
      const int k = int(std::find(codes, codes + 4, code) - codes);
      ASSERT_LT(k, 4) << code;
      counts[k] += 1;
      // The vector meson decays; its mass is the sampled one.
      const int vm = poevt2.icolor(1, b);
      if (code != 92) {
        EXPECT_NEAR(poevt1.phep(1, b), poevt1.phep(5, vm), 1e-6);
        EXPECT_EQ(poevt1.idhep(vm), code);
        EXPECT_EQ(poevt1.isthep(vm), 2);
        EXPECT_EQ(poevt2.iphist(2, vm), 3);
      } else {
        // The continuum is represented by its two pions, daughters of the two mothers.
        EXPECT_EQ(std::abs(poevt1.idhep(vm)), 211);
        EXPECT_EQ(poevt1.jmohep(1, vm), 1);
        EXPECT_EQ(poevt1.jmohep(2, vm), 2);
      }
      expect_closed("quasi-elastic");
    }
    if (c.sig[0] == 0.0) {
      EXPECT_EQ(counts[2], n); // a single open pair takes every event
    } else {
      EXPECT_LT(
          chi_square({long(counts[0]), long(counts[1]), long(counts[2]), long(counts[3])}, shares),
          16.27); // 0.1 %, 3 degrees of freedom
    }
  }
}

TEST_F(ElasticTest, TwoPhotonsTakeTheVectorMesonsOfTheirOwnSides) {
  struct Case {
    int i, j, code1, code2;
  };
  for (const Case c : {Case{1, 3, 113, 333}, Case{3, 2, 333, 223}, Case{4, 1, 92, 113}}) {
    clear_sigvm();
    pocsec.sigvm(c.i, c.j) = pocsec.sigvm(0, 0) = 0.002;
    for (int ev = 0; ev < 50; ++ev) {
      mothers(22, 0.0, 30.0, 22, 0.0, -30.0);
      int irej = 9;
      wkt_qelast(3, 1, 2, irej);
      ASSERT_EQ(irej, 0);
      const int b = bookkeeping();
      EXPECT_EQ(poevt2.iphist(1, b), c.code1);
      EXPECT_EQ(poevt2.iphist(2, b), c.code2);
      expect_closed("two photons");
    }
  }
}

TEST_F(ElasticTest, EnergiesBelowOrJustAboveThresholdAreRejected) {
  poinou.lpri = 5;
  podebg.ideb(34) = 3;
  struct Case {
    double pz; // each proton's momentum in the c.m. frame
    const char* msg;
  };
  // At rest the energy is the two masses (step 3); at 2.0 GeV it is within 10 % of them, which
  // the kinematics never allows, so the repetition ends.
  const Case table[] = {{0.0, "WKT_QELAST: too small mass (EV,ECM,M1,M2)"},
                        {0.35, "WKT_QELAST: kinematics rejection"}};
  for (const Case& c : table) {
    poevt1.nhep = 0;
    add_moving(2212, 0.938272, c.pz);
    add_moving(2212, 0.938272, -c.pz);
    int irej = 0;
    const auto out = printed([&] { wkt_qelast(2, 1, 2, irej); });
    EXPECT_EQ(irej, 5) << c.msg;
    EXPECT_EQ(count_containing(out, c.msg), 1) << c.msg;
    EXPECT_EQ(poevt1.nhep, 2) << c.msg;
  }
  // Vector-meson masses that never fit below the energy: 50 attempts.
  clear_sigvm();
  pocsec.sigvm(3, 1) = pocsec.sigvm(0, 0) = 1.0; // phi, above 1 GeV
  poevt1.nhep = 0;
  add_moving(22, 0.0, 0.6); // 1.71 GeV: above 0.765 + 0.938, below 1.0 + 0.938
  add_moving(2212, 0.938272, -0.6);
  int irej = 0;
  const auto out = printed([&] { wkt_qelast(3, 1, 2, irej); });
  EXPECT_EQ(irej, 5);
  EXPECT_EQ(count_containing(out, "WKT_QELAST: mass rejection (EV,ITRY,ECM)"), 1);
}

TEST_F(ElasticTest, StatisticsNeedTenEventsAndUnknownProcessesStop) {
  poinou.lpri = 5;
  pogcms.ifpap(1) = 2212;
  int irej = 0;
  printed([&] { wkt_qelast(-1, 0, 0, irej); });
  for (int ev = 0; ev < 12; ++ev) {
    if (ev == 9) {
      const auto none = printed([&] { wkt_qelast(-2, 0, 0, irej); });
      EXPECT_TRUE(none.empty());
    }
    mothers(2212, 0.938272, 100.0, 2212, 0.938272, -100.0);
    wkt_qelast(2, 1, 2, irej);
  }
  const auto out = printed([&] { wkt_qelast(-2, 0, 0, irej); });
  EXPECT_EQ(count_containing(out, "WKT_QELAST: statistics of (quasi-)elastic processes"), 1);
  EXPECT_EQ(count_containing(out, "sampled elastic processes:        12"), 1);
  EXPECT_EQ(count_containing(out, "     p+                 0"), 1); // row of the proton side

  bool fatal = false;
  const auto err = printed([&] { wkt_qelast(4, 1, 2, irej); }, &fatal);
  EXPECT_TRUE(fatal);
  EXPECT_EQ(count_containing(err, "WKT_QELAST:ERROR: unknown process ID  4"), 1);
}

// Proton-proton c.m. system at `ecm` in podcms, as the diffractive generators set it.
void pp_system(double ecm) {
  const double m = 0.938272;
  podcms.ecmd = ecm;
  podcms.pmassd(1) = podcms.pmassd(2) = m;
  podcms.pcmd = wkt_xlam(ecm * ecm, m * m, m * m) / (2 * ecm);
}

TEST_F(ElasticTest, DiffractiveKinematicsGiveTheRequestedMassesAndMomentumTransfer) {
  pp_system(20.0);
  const auto& d = podcms;
  const double e1i = std::sqrt(d.pmassd(1) * d.pmassd(1) + d.pcmd * d.pcmd);
  struct Case {
    double m1, m2, tt;
  };
  const Case table[] = {
      {0.938272, 0.938272, -0.2}, {5.0, 0.938272, -0.5}, {3.0, 8.0, -3.0}, {0.77, 12.0, -0.05}};
  for (const Case& c : table) {
    for (int k = 0; k < 50; ++k) {
      double p1[5], p2[5];
      int irej = 9;
      wkt_difkin(c.m1, c.m2, c.tt, p1, p2, irej);
      ASSERT_EQ(irej, 0) << c.m1 << " " << c.m2;
      for (int q = 0; q < 3; ++q) EXPECT_NEAR(p1[q] + p2[q], 0.0, 1e-12);
      EXPECT_NEAR(p1[3] + p2[3], d.ecmd, 1e-12);
      EXPECT_EQ(p1[4], c.m1);
      EXPECT_EQ(p2[4], c.m2);
      EXPECT_NEAR(p1[3] * p1[3] - p1[0] * p1[0] - p1[1] * p1[1] - p1[2] * p1[2], c.m1 * c.m1, 1e-9);
      EXPECT_NEAR(p2[3] * p2[3] - p2[0] * p2[0] - p2[1] * p2[1] - p2[2] * p2[2], c.m2 * c.m2, 1e-9);
      // t between incoming side 1 (0, 0, pcmd, e1i) and outgoing side 1.
      const double dz = d.pcmd - p1[2], de = e1i - p1[3];
      EXPECT_NEAR(de * de - p1[0] * p1[0] - p1[1] * p1[1] - dz * dz, c.tt, 1e-9);
    }
  }
  // Rejected: an energy at 1.1 times the masses, a t above the kinematic limit, a |t| beyond
  // the largest one.
  const Case rejected[] = {{9.1, 9.1, -0.1}, {5.0, 5.0, 0.0}, {1.0, 1.0, -500.0}};
  for (const Case& c : rejected) {
    double p1[5] = {}, p2[5] = {};
    int irej = 0;
    wkt_difkin(c.m1, c.m2, c.tt, p1, p2, irej);
    EXPECT_EQ(irej, 1) << c.m1 << " " << c.tt;
  }
}

} // namespace
} // namespace voran::test
