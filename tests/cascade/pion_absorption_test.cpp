// Pion absorption in a uniform nucleus without potentials: the stops of calls without their
// channel, the Pauli-blocked absorption in flight abandoned after its tries and at rest after
// one, the photon of the radiative capture of a stopped negative pion, three-nucleon
// absorption with its eleven tries and correlation marks, the angle of a neutral pion on a
// proton-neutron pair, and the conservation of what is absorbed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cascade/cascade_fixture.hpp"
#include "cascade/entry_standins.hpp"
#include "hadronic/resonance_model.hpp"
#include "numerics/random.hpp"
#include "records/cmblnc.hpp"
#include "records/incpot.hpp"
#include "records/nucgii.hpp"
#include "records/parnuc.hpp"
#include "records/rm64cm.hpp"
#include "runtime/stop.hpp"
#include "support/chi2.hpp"

namespace voran {
namespace {

class PionAbsorption : public test::CascadeFixture {
protected:
  test::Saved<Rm64cm> rn_{rm64cm};

  void SetUp() override {
    CascadeFixture::SetUp();
    uniform_sphere(24, 12, 8, 10, 12, 0.5, 0.08, 0.08, 1);
    currpt.iptcur = 2;
    nucflg.lpnncl(2) = true;
    nucflg.lftcur = false;
    nucgii.nuscin(2) = 0;
    nucgii.nhlexp(2) = 0;
    for (int s = 1; s <= 100; ++s) nucpot.rhoeff(s, 1) = nucpot.rhoeff(s, 2) = 0.08;
    for (int n = 1; n <= 2; ++n) nucgeo.defnuc(n, 2) = 0;
  }
  // Pion kp of kinetic energy t along z absorbed on the nucleons of codes kn (1.0, 1.5, 2.0 fm
  // along x), the pion at 1.2 fm along z.
  static void system(int kp, std::initializer_list<int> kn, double t) {
    const double mp = part.am(kp);
    const double p = std::sqrt(t * (t + 2 * mp));
    Nucge2& e2 = nucge2;
    Nucge3& e3 = nucge3;
    Nucgeo& g = nucgeo;
    e3.kprin = kp;
    e3.isfcol = 3;
    e2.ximptr = e2.yimptr = 0;
    e2.zimptr = e2.rimptr = 1.2;
    e2.ekewll = e2.ekecon = t;
    e2.pprwll = p;
    e2.pxproj = e2.pyproj = 0;
    e2.pzproj = p;
    e2.vprwll = 0;
    Resnuc& r = resnuc;
    r.eres = std::sqrt(p * p + mp * mp);
    int j = 0;
    for (int c : kn) {
      ++j;
      g.knucij(j, 2) = c;
      g.isftaj(j, 2) = 3 + j;
      g.ximpcj(j, 2) = g.rimpcj(j, 2) = 0.5 + 0.5 * j;
      g.yimpcj(j, 2) = g.zimpcj(j, 2) = 0;
      g.ekfimj(j, 2) = g.ekferj(j, 2) = g.ekfexj(j, 2) = 0;
      nucpot.efabun(j, 2) = 0;
      r.eres += part.am(c);
    }
    g.ntargt(2) = j;
    r.pxres = r.pyres = 0;
    r.pzres = p;
    r.ptres2 = p * p;
    cmblnc.ettot = r.eres + 10.0;
    cmblnc.pxttot = cmblnc.pyttot = 0;
    cmblnc.pzttot = p;
    r.amnres = 9.0;
    Parnuc& pn = parnuc;
    pn.npnuc = 1;
    pn.kpnucl(1) = kp;
    pn.agenuc(1) = 0;
  }
  struct Result {
    bool ltrnxt;
    int icycl, nhole;
  };
  template <typename H>
  static Result call(H handler) {
    int ikpmx = 1, krflin = 0, icycl = 0, nhole = 0, nprot = 0, nneut = 0, npro0 = 0, nneu0 = 0;
    double erecmn = 7;
    bool lbimpc = true, ltrnxt = false;
    handler(ikpmx, krflin, 1.0, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0, nneu0, ltrnxt);
    return {ltrnxt, icycl, nhole};
  }
  template <typename H>
  static std::string stop_text(H handler) {
    try {
      call(handler);
    } catch (const rt::Stop& s) {
      EXPECT_NE(s.status, 0);
      return s.message;
    }
    return "";
  }
  static long draws() {
    int i, j, c1, c2;
    flrnoc(i, j, c1, c2);
    return static_cast<long>(c2) * 1000000000L + c1;
  }
};

TEST_F(PionAbsorption, StopsWithoutItsChannel) {
  system(13, {8, 1}, 0.2);
  EXPECT_EQ(stop_text(pioabs), " STOP:PIOABS-NOT-LABRST-LABSRP");
  system(14, {1}, 0.2);
  nucflg.labsrp = true;
  EXPECT_EQ(stop_text(pioabs), "???_rad_flight_abs");
  system(13, {8, 1, 1}, 0.2);
  EXPECT_EQ(stop_text(piabth), " STOP:PIABTH-NOT-LABSTH");
}

TEST_F(PionAbsorption, PauliBlockedInFlightGivesUpAfterTenTriesAndAtRestAfterOne) {
  for (int n = 1; n <= 2; ++n) nucgeo.defnuc(n, 2) = 1.0;
  system(13, {8, 1}, 0.2);
  nucflg.labsrp = true;
  const long d0 = draws();
  Result r = call(pioabs);
  const long inflight = draws() - d0;
  EXPECT_TRUE(r.ltrnxt);
  EXPECT_EQ(parnuc.npnuc, 1);
  EXPECT_FALSE(nucflg.labsrp || nucflg.labrst);
  EXPECT_EQ(nucgii.nuscin(2), 0);
  EXPECT_EQ(r.icycl, 0);
  // At rest: one isotropic direction, and no second try.
  system(13, {8, 1}, 0.0005);
  nucflg.labrst = true;
  const long d1 = draws();
  r = call(pioabs);
  EXPECT_TRUE(r.ltrnxt);
  EXPECT_EQ(parnuc.npnuc, 1);
  EXPECT_LT(draws() - d1, 12); // one isotropic direction
  EXPECT_GE(inflight, 10 * 3); // each try draws the angle and at least one azimuth pair
  // Three nucleons: eleven three-body configurations.
  system(13, {8, 1, 1}, 0.2);
  nucflg.labsth = true;
  r = call(piabth);
  EXPECT_TRUE(r.ltrnxt);
  EXPECT_EQ(parnuc.npnuc, 1);
}

TEST_F(PionAbsorption, TwoNucleonsTakeTheSystem) {
  struct Case {
    int kp, n1, n2, o1, o2;
  };
  for (const Case c :
       {Case{13, 8, 1, 1, 1}, Case{14, 1, 8, 8, 8}, Case{23, 1, 8, 1, 8}, Case{14, 1, 1, 8, 1}}) {
    for (bool linvpi : {true, false}) {
      incpot.linvpi = linvpi;
      system(c.kp, {c.n1, c.n2}, 0.15);
      nucflg.labsrp = true;
      const Result r = call(pioabs);
      ASSERT_FALSE(r.ltrnxt);
      EXPECT_EQ(r.nhole, 2);
      EXPECT_EQ(parnuc.npnuc, 3);
      EXPECT_EQ(parnuc.kpnucl(2), c.o1);
      EXPECT_EQ(parnuc.kpnucl(3), c.o2);
      const Parnuc& p = parnuc;
      EXPECT_NEAR(p.ennuc(2) + p.ennuc(3), resnuc.eres, 1e-9);
      EXPECT_NEAR(p.pznucl(2) + p.pznucl(3), resnuc.pzres, 1e-9)
          << c.kp << " " << c.n1 << " " << c.n2 << " " << linvpi;
      EXPECT_NEAR(p.pxnucl(2) + p.pxnucl(3), 0.0, 1e-9);
      EXPECT_EQ(nucgii.isctyp(nucgii.nuscin(2), 2), -(1000 * c.kp + 10 * c.n1 + c.n2));
    }
  }
}

TEST_F(PionAbsorption, StoppedNegativePionIsCapturedRadiatively) {
  system(14, {1}, 0.0);
  nucflg.labrst = true;
  const Result r = call(pioabs);
  ASSERT_FALSE(r.ltrnxt);
  const Parnuc& p = parnuc;
  EXPECT_EQ(p.npnuc, 3);
  EXPECT_EQ(p.kpnucl(2), 7);
  EXPECT_EQ(p.kpnucl(3), 8);
  EXPECT_EQ(p.ekfnuc(2), -1e30);
  EXPECT_EQ(p.bstnuc(2), 0.0);
  // The photon starts at the collision point, the neutron at the proton.
  EXPECT_EQ(p.zstnuc(2), 1.2);
  EXPECT_EQ(p.xstnuc(2), 0.0);
  EXPECT_EQ(p.xstnuc(3), 1.0);
  EXPECT_NEAR(p.pnucl(2), p.ennuc(2), 1e-12);
  EXPECT_NEAR(p.ennuc(2) + p.ennuc(3), resnuc.eres, 1e-9);
  // About 129 MeV for a pion captured at rest on a free proton.
  EXPECT_GT(p.ennuc(2), 0.12);
  EXPECT_LT(p.ennuc(2), 0.135);
  EXPECT_EQ(r.nhole, 1);
  EXPECT_EQ(nucgii.isctyp(1, 2), -(1000 * 14 + 1));
}

TEST_F(PionAbsorption, ThreeLikeNucleonsMarkTheAbsentKind) {
  for (int kn : {1, 8}) {
    system(23, {kn, kn, kn}, 0.2);
    nucflg.labsth = true;
    const Result r = call(piabth);
    ASSERT_FALSE(r.ltrnxt);
    EXPECT_EQ(r.nhole, 3);
    EXPECT_EQ(parnuc.npnuc, 4);
    for (int i = 2; i <= 4; ++i) {
      EXPECT_EQ(parnuc.kpnucl(i), kn);
      EXPECT_EQ(kn == 1 ? parnuc.crrpan(i) : parnuc.crrpap(i), 100.0);
      EXPECT_EQ(kn == 1 ? parnuc.crrpap(i) : parnuc.crrpan(i), 0.0);
    }
    double e = 0;
    for (int i = 2; i <= 4; ++i) e += parnuc.ennuc(i);
    EXPECT_NEAR(e, resnuc.eres, 1e-9);
  }
}

TEST_F(PionAbsorption, NeutralPionOnAProtonNeutronPairFollowsItsSecondLegendreTerm) {
  // A 0.15 GeV pi0 on a pn pair at rest: in the total rest frame the outgoing nucleon's cosine
  // from the pion's direction follows 1/2 + a2 P2 (no odd term for an unlike pair).
  const double t = 0.15, e = 1000 * t;
  const double a2 =
      0.5 * std::exp(-1.00000500021 / e) * (1 + 0.3386752 * e * e) / (1 + 0.2177982 * e * e);
  auto cumulative = [&](double x) {
    auto f = [&](double y) { return 0.5 * y + a2 * (y * y * y - y) / 2; };
    return f(x) - f(-1);
  };
  constexpr int nb = 20, n = 20000;
  std::vector<double> counts(nb, 0), weights(nb);
  for (int i = 0; i < n; ++i) {
    system(23, {1, 8}, t);
    nucgii.nuscin(2) = nucgii.nhlexp(2) = 0;
    nucflg.labsrp = true;
    const Result r = call(pioabs);
    ASSERT_FALSE(r.ltrnxt);
    const Parnuc& p = parnuc;
    const double m = std::sqrt(resnuc.eres * resnuc.eres - resnuc.pzres * resnuc.pzres);
    const double gam = resnuc.eres / m, bg = resnuc.pzres / m;
    const double pz = gam * p.pznucl(2) - bg * p.ennuc(2);
    const double ps = std::sqrt(p.pxnucl(2) * p.pxnucl(2) + p.pynucl(2) * p.pynucl(2) + pz * pz);
    const double x = pz / ps;
    counts[std::min(nb - 1, static_cast<int>((x + 1) / 2 * nb))] += 1;
  }
  for (int b = 0; b < nb; ++b)
    weights[b] = cumulative(-1 + 2.0 * (b + 1) / nb) - cumulative(-1 + 2.0 * b / nb);
  // 19 degrees of freedom: the 99.9% point is 43.8.
  EXPECT_LT(test::chi2(counts, weights), 43.8);
}

TEST_F(PionAbsorption, ThreeNucleonAbsorptionGivesUpAfterElevenConfigurations) {
  // Every three-body configuration Pauli-blocked: the call draws exactly the random numbers of
  // eleven three-body decays of the system and nothing else.
  for (int n = 1; n <= 2; ++n) nucgeo.defnuc(n, 2) = 1.0;
  system(13, {8, 1, 1}, 0.2);
  nucflg.labsth = true;
  const Rm64cm start = rm64cm;
  const long d0 = draws();
  const Result r = call(piabth);
  const long used = draws() - d0;
  ASSERT_TRUE(r.ltrnxt);
  EXPECT_EQ(parnuc.npnuc, 1);
  EXPECT_EQ(r.icycl, 0);
  const double mm = std::sqrt(resnuc.eres * resnuc.eres - resnuc.ptres2);
  const double mp = nucdat.amnucl(1);
  auto decays = [&](int count) {
    rm64cm = start;
    const long b = draws();
    for (int i = 0; i < count; ++i) {
      double e1, e2, e3, p1, p2, p3, c1, s1, f1, g1, c2, s2, f2, g2, c3, s3, f3, g3;
      bool lfailr = false;
      cms3dc(mm, e1, e2, e3, p1, p2, p3, c1, s1, f1, g1, c2, s2, f2, g2, c3, s3, f3, g3, mp, mp, mp,
             lfailr);
    }
    return draws() - b;
  };
  EXPECT_EQ(decays(11), used);
  EXPECT_NE(decays(10), used);
}

} // namespace
} // namespace voran
