#include "hadronic/elastic_events.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "hadronic/hadron_nucleon.hpp"
#include "hadronic/nucleus_elastic_angle.hpp"
#include "numerics/random.hpp"
#include "particles/particles.hpp"
#include "records/cmblnc.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "records/thrscm.hpp"
#include "runtime/stop.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

constexpr int hydrog = 3, carbon = 6, lead = 17;

template <typename F>
int stop_status(F f) {
  int status = 0;
  try {
    f();
  } catch (const rt::Stop& st) { status = st.status; }
  rt::close_all_units();
  return status;
}

double eke_of(int ip, double p) {
  const double m = paprop.am(ip);
  return std::sqrt(p * p + m * m) - m;
}

// ---- The angular distribution ---------------------------------------------------------------

// Fraction of the distribution with u = 1 - cos(theta) below x: the sum of the two exponential
// components, each truncated at u = 2.
double cumulative(const NucleusElasticAngle& a, double x) {
  auto part = [](double w, double s, double u) { return w * -std::expm1(-2 * s * u) / s; };
  const double ff = a.e * a.fcor;
  return (part(a.c, a.ds, x) + part(ff, a.fs, x)) / (part(a.c, a.ds, 2) + part(ff, a.fs, 2));
}

TEST(NucleusElasticAngle, DrawsFollowTheTwoComponentDensity) {
  struct Case {
    int f;
    double anuc, plab;
    int code; // projectile, for its mass
  };
  const Case cases[] = {
      {1, 12.0, 0.8, 1},    // nucleon fit, light target
      {1, 207.2, 1.5, 8},   // nucleon fit, heavy target (Coulomb-nuclear correction)
      {3, 12.0, 0.1, 13},   // slow pion: the truncation at u = 2 matters
      {2, 63.55, 30.0, 2},  // antiproton from the tables, on a node
      {5, 1.0075, 3.0, 15}, // kaon on hydrogen, extrapolated below the first nodes
      {6, 150.0, 0.4, 16},  // antikaon, broad part comparable to the peak
  };
  reset_particle_tables();
  derive_particle_properties();
  constexpr int n = 20000, bins = 20;
  fl64in(4711, 815, 0, 0);
  for (const Case& cs : cases) {
    const double m = paprop.am(cs.code);
    const NucleusElasticAngle a =
        nucleus_elastic_angle(cs.f, cs.anuc, cs.plab, eke_of(cs.code, cs.plab), m);
    // Bin edges of equal probability, by bisection of the cumulative distribution.
    std::vector<double> edge(bins + 1, 2.0);
    edge[0] = 0;
    for (int b = 1; b < bins; ++b) {
      double lo = 0, hi = 2;
      for (int it = 0; it < 200; ++it) {
        const double mid = 0.5 * (lo + hi);
        (cumulative(a, mid) < static_cast<double>(b) / bins ? lo : hi) = mid;
      }
      edge[b] = 0.5 * (lo + hi);
    }
    std::vector<int> count(bins, 0);
    for (int k = 0; k < n; ++k) {
      double cost = 0, sint = 0;
      draw_nucleus_elastic_angle(a, cost, sint);
      ASSERT_NEAR(cost * cost + sint * sint, 1.0, 1e-12);
      ASSERT_GE(sint, 0.0);
      const double u = 1 - cost;
      ASSERT_GE(u, 0.0);
      ASSERT_LE(u, 2.0);
      int b = 0;
      while (b < bins - 1 && u >= edge[b + 1]) ++b;
      ++count[b];
    }
    double chi2 = 0;
    const double expect = static_cast<double>(n) / bins;
    for (int c : count) chi2 += (c - expect) * (c - expect) / expect;
    // 99.9 % point of chi-square with 19 degrees of freedom.
    EXPECT_LT(chi2, 43.82) << "family " << cs.f << " A " << cs.anuc << " p " << cs.plab;
  }
}

TEST(NucleusElasticAngle, SwitchesBetweenFitAndTables) {
  reset_particle_tables();
  derive_particle_properties();
  const double mp = paprop.am(1);
  // Nucleon-like projectiles: the fit up to 20 GeV/c, the tables beyond.
  const NucleusElasticAngle fit = nucleus_elastic_angle(1, 12.0, 20.0, eke_of(1, 20.0), mp);
  const double p = 20.000001;
  const NucleusElasticAngle tab = nucleus_elastic_angle(1, 12.0, p, eke_of(1, p), mp);
  EXPECT_NE(fit.fcor, 1.0);
  EXPECT_EQ(tab.fcor, 1.0);
  EXPECT_DOUBLE_EQ(tab.fs, 12 * p * p);
  // A light target below 8.5 extrapolates from the 12.01 and 26.98 nodes.
  const NucleusElasticAngle light = nucleus_elastic_angle(2, 8.0, 30.0, eke_of(2, 30.0), mp);
  const double x = (8.0 - 12.01) / (26.98 - 12.01);
  const double xnel = 355 + x * (1344 - 355);
  EXPECT_DOUBLE_EQ(light.c, xnel * xnel);
  EXPECT_DOUBLE_EQ(light.e, (3.4 + x * (4.5 - 3.4)) * 1600);
  // The narrow weight of the fit changes form above A = 62.
  const double ek = eke_of(1, 2.0);
  EXPECT_DOUBLE_EQ(nucleus_elastic_angle(1, 62.0, 2.0, ek, mp).c, 12.5 * std::pow(62.0, 1.63));
  EXPECT_DOUBLE_EQ(nucleus_elastic_angle(1, 62.0001, 2.0, ek, mp).c,
                   50 * std::cbrt(62.0001) * 62.0001);
  // Very slow nucleons: the low-energy share is capped, leaving the damping factor alone
  // (carbon: no Coulomb-nuclear correction, 2.3 / A^(1/3) above 1).
  const double slow = 0.005;
  const double pslow = std::sqrt(slow * (slow + 2 * mp));
  EXPECT_DOUBLE_EQ(nucleus_elastic_angle(1, 12.0, pslow, slow, mp).fcor,
                   std::exp(-(slow / 1.5) * (slow / 1.5)));
  // A 1 TeV/c projectile: both slopes are huge and every angle tiny.
  const NucleusElasticAngle tev = nucleus_elastic_angle(3, 207.19, 1000.0, 1000.0, 0.1396);
  for (int k = 0; k < 1000; ++k) {
    double cost = 0, sint = 0;
    draw_nucleus_elastic_angle(tev, cost, sint);
    ASSERT_LT(1 - cost, 1e-5);
  }
}

TEST(NucleusElasticAngle, SlopeTooSmallToDrawStops) {
  NucleusElasticAngle a;
  a.c = a.e = 1;
  a.ds = a.fs = 1e-12; // almost every draw lands beyond u = 2
  double cost = 0, sint = 0;
  EXPECT_NE(stop_status([&] { draw_nucleus_elastic_angle(a, cost, sint); }), 0);
}

// ---- Events ---------------------------------------------------------------------------------

class ElasticEvents : public test::TempDirTest {
protected:
  void SetUp() override {
    test::TempDirTest::SetUp();
    reset_particle_tables();
    derive_particle_properties();
    shxini(1);
    pisgrd();
    test::load_nuclear_data();
    thrscm.ethrij(-6) = 0.05;
    for (int k = -5; k <= -3; ++k) thrscm.ethrij(k) = 0.05;
    fl64in(2718, 2818, 0, 0);
  }
  void TearDown() override {
    reset_particle_tables();
    test::TempDirTest::TearDown();
  }

  struct Event {
    double p, ek, dir[3], pol[3] = {0.3, 0.4, 0.5};
  };
  static Event event(int ip, double p, double x, double y, double z) {
    Event e{p, eke_of(ip, p), {x, y, z}};
    return e;
  }
  static void run(int ip, Event& e, int mat) {
    nucrel(ip, e.p, e.ek, e.dir[0], e.dir[1], e.dir[2], e.pol[0], e.pol[1], e.pol[2], mat, 0.7);
  }
  // Checks that the products carry the energy and momentum of the incoming particle and a
  // target at rest of mass mt, to rounding.
  static void expect_balanced(int ip, double p, double ek, const double* dir, double mt,
                              int recoil_code, double recoil_mass) {
    const Genstk& g = genstk;
    ASSERT_GE(g.np, 1);
    double e = 0, mom[3] = {0, 0, 0};
    for (int i = 1; i <= g.np; ++i) {
      const double mass = i == 1 ? paprop.am(ip) : recoil_mass;
      if (i == 2) { EXPECT_EQ(g.kpart(2), recoil_code); }
      EXPECT_NEAR(g.cxr(i) * g.cxr(i) + g.cyr(i) * g.cyr(i) + g.czr(i) * g.czr(i), 1, 1e-14);
      EXPECT_NEAR(g.plr(i), std::sqrt(g.tki(i) * (g.tki(i) + 2 * mass)), 1e-10 * (1 + g.plr(i)));
      EXPECT_EQ(g.wei(i), 0.7);
      EXPECT_EQ(g.cxrpol(i), -2.0);
      e += g.tki(i);
      mom[0] += g.plr(i) * g.cxr(i);
      mom[1] += g.plr(i) * g.cyr(i);
      mom[2] += g.plr(i) * g.czr(i);
    }
    if (g.np == 1) e += resnuc.ekres;
    const double scale = ek + paprop.am(ip) + mt;
    EXPECT_NEAR(e, ek, 1e-13 * scale);
    for (int k = 0; k < 3; ++k) {
      const double rec = g.np == 1 ? (k == 0   ? resnuc.pxres
                                      : k == 1 ? resnuc.pyres
                                               : resnuc.pzres)
                                   : 0.0;
      EXPECT_NEAR(mom[k] + rec, p * dir[k], 1e-13 * scale) << "component " << k;
    }
  }

  test::Saved<Qvzmat> saved_mat_{qvzmat};
  test::Saved<Thrscm> saved_thr_{thrscm};
  test::Saved<Genstk> saved_gen_{genstk};
  test::Saved<Resnuc> saved_res_{resnuc};
  test::Saved<Cmblnc> saved_bal_{cmblnc};
};

TEST_F(ElasticEvents, IonsOnHydrogenConserveLabEnergyAndMomentum) {
  // The generic heavy ion: carbon-12 in its first isomer, in fragment slot 7.
  const int packed = 7 + 12 * 100 + 6 * 100000 + 1 * 10000000;
  paprop.am(-2) = 12 * 0.9312389069362119 + 0.001;
  paprop.ibarch(-2) = 12;
  paprop.ichrge(-2) = 6;
  paprop.iparid(-2) = packed;
  qvzmat.mssnum(hydrog) = 1;
  struct Case {
    int ip;
    double p, x, y, z;
    int kpart;
  };
  const Case cases[] = {
      {-6, 2.0, 0, 0, 1, -6},
      {-6, 20.0, 0.6, 0, 0.8, -6},
      {-3, 0.9, 0.48, -0.6, 0.64, -3},
      {-2, 30.0, 0, -0.6, 0.8, -packed},
  };
  for (const Case& c : cases) {
    for (int k = 0; k < 200; ++k) {
      Event e = event(c.ip, c.p, c.x, c.y, c.z);
      const Event in = e;
      run(c.ip, e, hydrog);
      ASSERT_EQ(genstk.np, 2);
      EXPECT_EQ(genstk.kpart(1), c.kpart);
      expect_balanced(c.ip, in.p, in.ek, in.dir, paprop.am(1), 1, paprop.am(1));
      // The caller's projectile is the scattered ion; the target is a proton again.
      EXPECT_EQ(e.ek, genstk.tki(1));
      EXPECT_EQ(e.p, genstk.plr(1));
      EXPECT_EQ(e.dir[2], genstk.czr(1));
      EXPECT_EQ(resnuc.ibres, 0);
      EXPECT_EQ(resnuc.ibtar, 1);
      EXPECT_EQ(resnuc.ekres, 0.0);
      EXPECT_EQ(resnuc.amntar, 0.93827231);
      EXPECT_EQ(genstk.tv, 0.0);
      if (::testing::Test::HasFailure()) return;
    }
  }
  // Ions scatter elastically on hydrogen only.
  Event e = event(-6, 2.0, 0, 0, 1);
  EXPECT_NE(stop_status([&] { run(-6, e, carbon); }), 0);
}

TEST_F(ElasticEvents, TeVProtonOnLeadLeavesOneProductAndTheRecoil) {
  for (int k = 0; k < 200; ++k) {
    Event e{0, 1000.0, {0, 0.6, 0.8}};
    e.p = std::sqrt(e.ek * (e.ek + 2 * paprop.am(1)));
    const Event in = e;
    run(1, e, lead);
    ASSERT_EQ(genstk.np, 1);
    EXPECT_EQ(genstk.kpart(1), 1);
    EXPECT_EQ(resnuc.icres, 82);
    EXPECT_GE(resnuc.ibres, 204);
    EXPECT_EQ(resnuc.ekres, genstk.tv);
    EXPECT_EQ(genstk.tvrecl, genstk.tv);
    // The transfer (about 1e-7 GeV) is computed without cancellation of the two projectile
    // energies: positive, and the recoil's kinetic energy belongs to its momentum to the
    // rounding of the projectile's momentum (1e-13 GeV/c).
    ASSERT_GT(genstk.tv, 0.0);
    const double mt = resnuc.amntar;
    EXPECT_NEAR(resnuc.ekres, resnuc.ptres2 / (std::sqrt(resnuc.ptres2 + mt * mt) + mt),
                1e-4 * resnuc.ekres);
    EXPECT_EQ(genstk.tki(1), in.ek - genstk.tv);
    EXPECT_EQ(e.ek, genstk.tki(1));
    EXPECT_EQ(e.p, genstk.plr(1));
    EXPECT_EQ(e.dir[1], 0.6); // the caller's direction stays
    EXPECT_EQ(e.pol[0], -2.0);
    expect_balanced(1, in.p, in.ek, in.dir, mt, 0, 0);
    if (::testing::Test::HasFailure()) return;
  }
}

TEST_F(ElasticEvents, RecoilBecomesAnIonWhenItsKindIsTransported) {
  qvzmat.mssnum(carbon) = 12;
  struct Case {
    int mat, mssnum;
    bool liontr, lhvtrn;
    int khvtrn;
    double thr; // alpha threshold (heavier recoils per nucleon) or the deuteron's
    int kpart;  // the recoil's code, 0: it stays in resnuc
  };
  const Case cases[] = {
      {carbon, 12, true, false, 6, 1e-7, -(6 * 100000 + 12 * 100)},
      {carbon, 12, false, true, 6, 1e-7, -(6 * 100000 + 12 * 100)}, // light ions admit it too
      {carbon, 12, false, false, 6, 1e-7, 0},
      {carbon, 12, true, true, 6, 100.0, 0}, // below threshold
      {hydrog, 2, false, true, 6, 1e-9, -3},
      {hydrog, 2, true, true, 2, 1e-9, 0}, // deuterons not transported as such
  };
  for (const Case& c : cases) {
    qvzmat.mssnum(c.mat) = c.mssnum;
    thrscm.liontr = c.liontr;
    thrscm.lhvtrn = c.lhvtrn;
    thrscm.khvtrn = c.khvtrn;
    thrscm.ethrij(-6) = thrscm.ethrij(-3) = c.thr;
    int transported = 0;
    for (int k = 0; k < 50; ++k) {
      Event e = event(1, 1.0, 0, 0, 1);
      const Event in = e;
      run(1, e, c.mat);
      const double mt = resnuc.amntar;
      if (c.kpart != 0) {
        if (genstk.np == 1) continue; // this draw's recoil stayed below the threshold
        ++transported;
        EXPECT_EQ(genstk.kpart(2), c.kpart);
        EXPECT_EQ(resnuc.ibres, 0);
        EXPECT_EQ(resnuc.ekres, 0.0);
        EXPECT_EQ(genstk.tv, 0.0);
        expect_balanced(1, in.p, in.ek, in.dir, mt, c.kpart, mt);
      } else {
        ASSERT_EQ(genstk.np, 1);
        EXPECT_EQ(resnuc.ibres, c.mssnum);
        EXPECT_EQ(resnuc.ekres, genstk.tv);
        expect_balanced(1, in.p, in.ek, in.dir, mt, 0, 0);
      }
      if (::testing::Test::HasFailure()) return;
    }
    if (c.kpart != 0) { EXPECT_GT(transported, 25) << c.mat << " " << c.kpart; }
  }
}

TEST_F(ElasticEvents, HadronsOnHydrogenShareEnergyAndMomentum) {
  qvzmat.mssnum(hydrog) = 1;
  struct Case {
    int ip;
    double p;
  };
  // Through the hadron-nucleon distributions: nucleons, antinucleons, pions, slow kaons; through
  // the diffraction angle: faster kaons, neutral long-lived kaons, hyperons.
  const Case cases[] = {{1, 1.0},  {8, 3.0},  {2, 1.0},  {14, 0.5}, {13, 5.0}, {15, 1.4},
                        {15, 1.6}, {16, 1.0}, {12, 3.0}, {17, 2.0}, {38, 4.0}, {21, 0.8}};
  for (const Case& c : cases) {
    for (int k = 0; k < 100; ++k) {
      Event e = event(c.ip, c.p, 0.36, 0.48, 0.8);
      const Event in = e;
      run(c.ip, e, hydrog);
      ASSERT_EQ(genstk.np, 2) << c.ip;
      EXPECT_EQ(genstk.kpart(1), c.ip);
      EXPECT_EQ(resnuc.ibres, 0);
      expect_balanced(c.ip, in.p, in.ek, in.dir, paprop.am(1), 1, paprop.am(1));
      EXPECT_EQ(e.p, in.p); // the caller's projectile stays as it was
      EXPECT_EQ(e.ek, in.ek);
      // A heavier projectile stays inside its largest lab angle.
      const double m = paprop.am(c.ip), mp = paprop.am(1);
      const double cosl = genstk.cxr(1) * 0.36 + genstk.cyr(1) * 0.48 + genstk.czr(1) * 0.8;
      if (m > mp) { EXPECT_LE(1 - cosl * cosl, mp * mp / (m * m) * (1 + 1e-9)); }
      // Protons on protons: the followed one is in the forward hemisphere of the centre of mass.
      if (c.ip == 1) { EXPECT_GE(genstk.tki(1), genstk.tki(2)); }
      if (::testing::Test::HasFailure()) return;
    }
  }
}

TEST_F(ElasticEvents, UnsupportedRequestsStop) {
  Event e = event(30, 2.0, 0, 0, 1);
  EXPECT_NE(stop_status([&] { run(30, e, carbon); }), 0);
  double ek = 1.0, p = 1.8, px = -2, py = 0, pz = 0;
  EXPECT_NE(stop_status([&] { nuprel(17, ek, p, 0, 0, 1, px, py, pz, 1.0); }), 0);
  EXPECT_NE(stop_status([] { elnnuc(1, 1, 1, 1, 0, 0, 1, -2, 0, 0, 1, carbon, false); }), 0);
}

} // namespace
} // namespace voran
