// String-mass corrections: the lowest hadron masses of string end flavours, the boosts between
// two four-vectors, the parton-mass correction of one string and the general correction of light
// strings, which keep the event's four-momentum, charge and baryon number.
#include "records/rm64cm.hpp"
#include "strings_support.hpp"

namespace voran::test {
namespace {

using HadronThresholdsTest = PartonsTest;

double pdg_mass(int pdg) { return popar2.xm_list(std::abs(iwkt_pdg2id(pdg))); }

TEST_F(HadronThresholdsTest, MesonsOfQuarkAntiquarkEnds) {
  struct Case {
    int i, j, ps, ve;
  };
  const Case cases[] = {{2, -1, 211, 213}, {-1, 2, 211, 213},   {1, -2, -211, -213},
                        {2, -3, 321, 323}, {3, -2, -321, -323}, {1, -1, 111, 113},
                        {4, -2, 421, 423}};
  for (const Case& c : cases) {
    double amps = 0, amps2 = 0, amve = 0, amve2 = 0;
    int ips = 0, ive = 0;
    wkt_memass(c.i, c.j, amps, amps2, amve, amve2, ips, ive);
    EXPECT_EQ(iwkt_id2pdg(ips), c.ps) << c.i << " " << c.j;
    EXPECT_EQ(iwkt_id2pdg(ive), c.ve) << c.i << " " << c.j;
    EXPECT_DOUBLE_EQ(amps, pdg_mass(c.ps));
    EXPECT_DOUBLE_EQ(amve, pdg_mass(c.ve));
    const int q = c.i > 0 ? c.i : c.j, a = c.i > 0 ? -c.j : -c.i;
    EXPECT_DOUBLE_EQ(amps2, 1.5 * popar2.xm_psm2_list(q, a));
    EXPECT_DOUBLE_EQ(amve2, 1.1 * popar2.xm_vem2_list(q, a));
  }
  // u dbar splits at best into pi+ pi0.
  double amps = 0, amps2 = 0, amve = 0, amve2 = 0;
  int ips = 0, ive = 0;
  wkt_memass(2, -1, amps, amps2, amve, amve2, ips, ive);
  EXPECT_NEAR(amps2, 1.5 * (pdg_mass(211) + pdg_mass(111)), 1e-12);
}

TEST_F(HadronThresholdsTest, BaryonsOfQuarkDiquarkEnds) {
  struct Case {
    int i, j, k, b8, b10;
  };
  const Case cases[] = {{2, 2, 1, 2212, 2214},
                        {1, 2, 1, 2112, 2114},
                        {-2, -2, -1, -2212, -2214},

                        {3, 3, 2, 3322, 3324}};
  for (const Case& c : cases) {
    double am8 = 0, am82 = 0, am10 = 0, am102 = 0;
    int i8 = 0, i10 = 0;
    wkt_bamass(c.i, c.j, c.k, am8, am82, am10, am102, i8, i10);
    EXPECT_EQ(iwkt_id2pdg(i8), c.b8) << c.i << c.j << c.k;
    EXPECT_EQ(iwkt_id2pdg(i10), c.b10) << c.i << c.j << c.k;
    EXPECT_DOUBLE_EQ(am8, pdg_mass(c.b8));
    EXPECT_DOUBLE_EQ(am10, pdg_mass(c.b10));
    const int a = std::abs(c.i), b = std::abs(c.j), d = std::abs(c.k);
    EXPECT_DOUBLE_EQ(am82, 1.5 * popar2.xm_b82_list(a, b, d));
    EXPECT_DOUBLE_EQ(am102, 1.1 * popar2.xm_b102_list(a, b, d));
    EXPECT_GT(am82, am8);
  }
  EXPECT_NEAR(pdg_mass(2212), 0.938272, 1e-5);
  EXPECT_NEAR(pdg_mass(2214), 1.232, 2e-3);
}

TEST_F(HadronThresholdsTest, BaryonPairsOfDiquarkAntidiquarkEnds) {
  double am82 = 0, am102 = 0;
  wkt_dqmass(2, 1, -2, -1, am82, am102);
  EXPECT_DOUBLE_EQ(am82, popar2.xm_bb82_list(2, 1, 2, 1));
  EXPECT_DOUBLE_EQ(am102, popar2.xm_bb102_list(2, 1, 2, 1));
  // ud + anti-ud plus a created d dbar: n nbar is the lightest octet pair, Delta pairs above.
  EXPECT_NEAR(am82, std::min(2 * pdg_mass(2112), 2 * pdg_mass(2212)), 1e-12);
  EXPECT_NEAR(am102, 2 * pdg_mass(2114), 1e-12);
}

using BoostTest = PartonsTest;

TEST_F(BoostTest, AxisBoostsCarryOneVectorOntoTheMomentumOfAnother) {
  const double gam0[3] = {0, 0, 0};
  struct Case {
    double p1[4], p2[3], m2; // p2 momentum and mass
  };
  const Case cases[] = {{{0.3, -0.2, 5.0, 0}, {1.0, 0.5, -3.0}, 1.2},
                        {{2.0, 1.0, 0.5, 0}, {-4.0, 3.0, 10.0}, 1.2},
                        {{0.0, 0.0, 0.0, 0}, {0.1, 0.2, 0.3}, 2.5}};
  const double m1 = 1.2;
  for (const Case& c : cases) {
    double p1[4] = {c.p1[0], c.p1[1], c.p1[2], 0};
    p1[3] = std::sqrt(m1 * m1 + p1[0] * p1[0] + p1[1] * p1[1] + p1[2] * p1[2]);
    double p2[4] = {c.p2[0], c.p2[1], c.p2[2], 0};
    p2[3] = std::sqrt(c.m2 * c.m2 + p2[0] * p2[0] + p2[1] * p2[1] + p2[2] * p2[2]);
    double gam[3], gamb[3], dele = -1;
    int irej = -1;
    wkt_getltr(p1, p2, gam, gamb, dele, irej);
    ASSERT_EQ(irej, 0);
    double q[4];
    wkt_mksltr(p1, q, gam, gamb);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(q[k], p2[k], 1e-10);
    // The boosts keep the mass; the energy they cannot supply is dele.
    EXPECT_NEAR(q[3] * q[3] - q[0] * q[0] - q[1] * q[1] - q[2] * q[2], m1 * m1, 1e-9);
    EXPECT_NEAR(q[3] + dele, p2[3], 1e-10);
    if (c.m2 == m1) EXPECT_NEAR(dele, 0, 1e-10);
  }
  // Equal vectors: no boost.
  double p[4] = {0.3, 0.4, 2.0, 3.0}, gam[3], gamb[3], dele = 1;
  int irej = 1;
  wkt_getltr(p, p, gam, gamb, dele, irej);
  ASSERT_EQ(irej, 0);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(gam[k], 1, 1e-12);
    EXPECT_NEAR(gamb[k], 0, 1e-12);
  }
  EXPECT_NEAR(dele, 0, 1e-12);
  // No boost is the identity.
  const double one[3] = {1, 1, 1};
  double q[4];
  wkt_mksltr(p, q, one, gam0);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(q[k], p[k]);
  // A spacelike vector cannot be carried to small momenta: failure, no trap.
  double s1[4] = {0, 0, 2.0, 1.0}, s2[4] = {0, 0, 0.1, 1.0};
  wkt_getltr(s1, s2, gam, gamb, dele, irej);
  EXPECT_EQ(irej, 1);
}

struct ParcorTest : StringsTest {
  static std::vector<double> masses(int n) {
    const int j = postrg.npos(1, n);
    std::vector<double> m;
    for (int k = poevt1.jmohep(1, j); k <= -poevt1.jmohep(2, j); ++k)
      m.push_back(poevt1.phep(5, k));
    return m;
  }
};

TEST_F(ParcorTest, PartonsReachTheirFragmentationMassesWithTheStringMomentumKept) {
  struct Case {
    std::vector<Parton> qs;
  };
  // Massless partons: pair exchanges suffice in the first two cases. In the third the charm
  // quark's pair masses with both neighbours lie below the summed targets, so it is put on shell
  // against the rest of the string: massless u, c, ubar with pair masses squared a (c with
  // either quark) and r (u ubar), c along +z.
  const double mc = pymass(4), mu = pymass(2);
  const double a = std::pow(0.97 * (mc + mu), 2);
  const double sr = 0.5 * (2 * a - mc * mc) / (2 * mc);
  ASSERT_GT(sr, 2.2 * mu);
  const double r = sr * sr, mm = std::sqrt(2 * a + r);
  const double ec = a / mm, eu = (a + r) / (2 * mm);
  const double pxu = std::sqrt(eu * eu - ec * ec / 4);
  const Case cases[] = {
      {{{2, 0.4, 0, 6, 1, 0, 0.0}, {21, 0, 1, 0, -1, 2, 0.0}, {-2, -0.4, 0, -6, -2, 0, 0.0}}},
      {{{1, 0, 0, 3, 1, 0, 0.0},
        {21, 1, 0, 0, -1, 2, 0.1},
        {21, 0, -1, 0, -2, 3, 0.0},
        {2101, 0, 0, -4, -3, 0, 0.2}}},
      {{{2, pxu, 0, -ec / 2, 1, 0, 0.0},
        {4, 0, 0, ec, -1, 0, 0.0},
        {-2, -pxu, 0, -ec / 2, 0, 0, 0.0}}},
  };
  int n = 0;
  for (const Case& c : cases) {
    for (int rep = 0; rep < 4; ++rep) { // both directions of the first pass
      SetUp();
      for (int r = 0; r < rep; ++r) dt_rndm(0);
      poloop.ifail(36) = 0;
      const int s = string_of(c.qs);
      const int old = postrg.npos(1, s);
      const Content before = content();
      int irej = -1;
      wkt_parcor(old, irej);
      ASSERT_EQ(irej, 0) << "case " << n;
      ASSERT_NE(postrg.npos(1, s), old);
      EXPECT_EQ(poevt1.isthep(old), 2);
      EXPECT_EQ(poevt1.idhep(old), 90);
      const auto m = masses(s);
      ASSERT_EQ(m.size(), c.qs.size());
      for (size_t k = 0; k < m.size(); ++k) EXPECT_NEAR(m[k], pymass(c.qs[k].code), 1e-6);
      for (int k = 1; k <= 4; ++k)
        EXPECT_NEAR(poevt1.phep(k, postrg.npos(1, s)), poevt1.phep(k, old), 1e-12);
      expect_strings_closed();
      expect_same_content(before, content());
      expect_check_silent();
      if (n == 2) EXPECT_GT(poloop.ifail(36), 0);
    }
    ++n;
  }
}

TEST_F(ParcorTest, StringsOnShellOrTooLightAreLeftAsTheyAre) {
  // Three partons within 5 MeV of their masses: not rewritten.
  const int s3 = string_of(
      {{2, 0, 0, 5, 1, 0, pymass(2) + 0.004}, {21, 1, 0, 0, -1, 2}, {-2, 0, 0, -5, -2, 0}});
  const int nhep = poevt1.nhep;
  int irej = -1;
  wkt_parcor(postrg.npos(1, s3), irej);
  EXPECT_EQ(irej, 0);
  EXPECT_EQ(poevt1.nhep, nhep);
  // Two partons are always rewritten.
  const int s2 = string_of({{2, 0, 0, 5, 1, 0}, {-2, 0, 0, -5, -1, 0}});
  const int old = postrg.npos(1, s2);
  wkt_parcor(old, irej);
  EXPECT_EQ(irej, 0);
  EXPECT_EQ(poevt1.nhep, old + 3);
  EXPECT_EQ(postrg.npos(1, s2), old + 3);
  // c cbar below twice the charm mass: rejected, nothing written.
  const int sc = string_of({{4, 0, 0, 0.5, 1, 0, 0.0}, {-4, 0, 0, -0.5, -1, 0, 0.0}});
  const int nc = poevt1.nhep;
  wkt_parcor(postrg.npos(1, sc), irej);
  EXPECT_EQ(irej, 1);
  EXPECT_EQ(poevt1.nhep, nc);
  EXPECT_EQ(postrg.npos(1, sc), nc);
  // Positions of 0 or below do nothing.
  irej = 5;
  wkt_parcor(-1, irej);
  EXPECT_EQ(irej, 0);
}

TEST_F(ParcorTest, PartonsOfEqualVelocityReachTheirMasses) {
  // A remnant diquark and quark moving with the same velocity are at rest in their pair frame:
  // the pair still splits into the two target masses.
  const int s = string_of({{2101, 0, 0, 6.0, -1, 0, 0.6}, {1, 0, 0, 3.0, 1, 0, 0.3}});
  const int old = postrg.npos(1, s);
  const Content before = content();
  int irej = -1;
  wkt_parcor(old, irej);
  ASSERT_EQ(irej, 0);
  const auto m = masses(s);
  EXPECT_NEAR(m[0], pymass(2101), 1e-9);
  EXPECT_NEAR(m[1], pymass(1), 1e-9);
  expect_strings_closed();
  expect_same_content(before, content());
  expect_check_silent();
}

TEST_F(ParcorTest, MoreThanOneHundredPartonsAreRefused) {
  std::vector<Parton> qs;
  qs.push_back({2, 0, 0, 5, 1, 0});
  for (int i = 1; i <= 99; ++i)
    qs.push_back({21, std::cos(i * 1.0), std::sin(i * 1.0), 0, -i, i + 1});
  qs.push_back({-2, 0, 0, -5, -100, 0});
  const int s = string_of(qs);
  const int nhep = poevt1.nhep;
  poinou.lpri = 5;
  int irej = 0;
  const auto out = printed([&] { wkt_parcor(postrg.npos(1, s), irej); });
  EXPECT_EQ(irej, 1);
  EXPECT_EQ(poevt1.nhep, nhep);
  EXPECT_EQ(count_containing(out, "WKT_PARCOR: too many partons in string (IPAR,MAX):   101   100"),
            1);
}

struct MascorTest : StringsTest {
  void SetUp() override {
    StringsTest::SetUp();
    int ir = -1;
    wkt_mascor(ir);
  }
  // A u dbar string of mass m at rest (back-to-back massless partons).
  static int light_ud(double m, int pom = 1) {
    return string_of({{2, 0, 0, m / 2, 1, 0, 0.0}, {-1, 0, 0, -m / 2, -1, 0, 0.0}}, pom);
  }
  // A d-ud string of mass about 2 pz moving fast along +z.
  static int heavy(double pz = 20.0) {
    return string_of({{1, 0.3, 0, 10 * pz, 2, 0}, {2101, -0.3, 0, -pz / 10, -2, 0}});
  }
  static int run() {
    int irej = 0;
    wkt_mascor(irej);
    return irej;
  }
};

TEST_F(MascorTest, LightStringBecomesItsLightestHadronOrKeepsThatMass) {
  for (int mode : {0, 1, 2}) {
    SetUp();
    pomdls.iswmdl(7) = mode;
    const int s = light_ud(0.1);
    const int p = heavy();
    const int j1 = postrg.npos(1, s), j2 = postrg.npos(1, p);
    const double m2 = poevt1.phep(5, j2);
    const Content before = content();
    ASSERT_EQ(run(), 0) << mode;
    expect_same_content(before, content());
    expect_strings_closed();
    const auto& st = postrg;
    expect_check_silent();
    const int h = st.npos(1, s);
    EXPECT_NE(h, j1);
    if (mode < 2) {
      EXPECT_EQ(st.ncode(s), -99);
      EXPECT_EQ(poevt1.idhep(j1), 92);
      EXPECT_EQ(poevt1.isthep(h), 1);
      EXPECT_EQ(poevt1.idhep(h), 211);
      EXPECT_EQ(st.nnch(s), -1);
      EXPECT_EQ(iwkt_id2pdg(st.ibhad(s)), 211);
    } else {
      EXPECT_EQ(st.ncode(s), 3);
      EXPECT_EQ(poevt1.idhep(j1), 91);
      EXPECT_EQ(poevt1.idhep(h), 90);
      EXPECT_EQ(st.nnch(s), 0);
      EXPECT_EQ(st.ibhad(s), 0);
    }
    EXPECT_NEAR(poevt1.phep(5, h), pdg_mass(211), 1e-9);
    // The partner keeps its mass.
    EXPECT_NE(st.npos(1, p), j2);
    EXPECT_EQ(poevt1.idhep(j2), 91);
    EXPECT_NEAR(poevt1.phep(5, st.npos(1, p)), m2, 1e-9);
  }
}

TEST_F(MascorTest, MassCutsAreStrict) {
  // Masses at rest are exact: just at the cut nothing is marked; just below it the string is
  // corrected (switch 2), or the event rejected (switch 3 at the mass of the lightest hadron).
  const double am1 = pdg_mass(211);
  struct Case {
    int mode;
    double m;
    bool changed;
    int irej;
  };
  const double cut = 0.9900000095367432 * am1;
  const Case cases[] = {{2, cut, false, 0},
                        {2, std::nextafter(cut, 0.0), true, 0},
                        {3, am1, false, 0},
                        {3, std::nextafter(am1, 0.0), false, 1}};
  for (const Case& c : cases) {
    SetUp();
    pomdls.iswmdl(7) = c.mode;
    const int s = light_ud(c.m);
    heavy();
    ASSERT_EQ(poevt1.phep(5, postrg.npos(1, s)), c.m);
    const int nhep = poevt1.nhep;
    EXPECT_EQ(run(), c.irej) << c.mode << " " << c.m;
    EXPECT_EQ(poevt1.nhep != nhep, c.changed) << c.mode << " " << c.m;
  }
}

TEST_F(MascorTest, PartnerNeedsAPairMassSquaredAboveThreeTenths) {
  // The light string (0, 0, 0, 0.1) and a partner string (0, 0, pz, e): search pz and e such
  // that the squared pair mass, formed as the routine forms it, is exactly 0.3 GeV^2.
  const double m = 0.1;
  double pz = 0, e = 0;
  bool found = false;
  for (int i = 0; i < 200 && !found; ++i) {
    pz = 0.25 + 1e-3 * i;
    e = std::sqrt(0.3 + pz * pz) - m;
    for (int k = 0; k < 8 && !found; ++k) {
      const double s = (m + e) * (m + e) - pz * pz;
      found = s == 0.3;
      if (!found) e = std::nextafter(e, s < 0.3 ? 10.0 : 0.0);
    }
  }
  ASSERT_TRUE(found);
  for (bool above : {false, true}) {
    SetUp();
    pomdls.iswmdl(7) = 1;
    light_ud(m);
    const double ee = above ? std::nextafter(e, 10.0) : e;
    // Partner: u ubar, back to back in x, its energy set to exactly ee.
    const double half = ee / 2, pzh = pz / 2;
    const double pt = std::sqrt(half * half - pzh * pzh);
    const int n = string_of({{2, pt, 0, pzh, 3, 0, 0.0}, {-2, -pt, 0, pzh, -3, 0, 0.0}});
    const int j = postrg.npos(1, n);
    poevt1.phep(4, j - 1) = ee - poevt1.phep(4, j - 2);
    poevt1.phep(4, j) = ee;
    const int nhep = poevt1.nhep;
    const Content before = content();
    EXPECT_EQ(run(), above ? 0 : 1) << above;
    EXPECT_EQ(poevt1.nhep > nhep, above);
    expect_same_content(before, content(), 1e-12);
  }
}

TEST_F(MascorTest, ExchangesAreLimitedToNinetyEightPerCall) {
  // One exchange per pass: 98 light strings are corrected, 99 reject the event at the 100th
  // pass.
  for (int nlight : {98, 99}) {
    SetUp();
    pomdls.iswmdl(7) = 1;
    heavy(200.0);
    for (int i = 0; i < nlight; ++i) light_ud(0.1);
    const Content before = content();
    EXPECT_EQ(run(), nlight == 98 ? 0 : 1) << nlight;
    expect_same_content(before, content(), 1e-9);
    int converted = 0;
    for (int i = 1; i <= postrg.istr; ++i) converted += postrg.ncode(i) == -99;
    EXPECT_EQ(converted, nlight);
  }
}

TEST_F(MascorTest, EveryStringTypeIsCorrectedWithChargeAndBaryonNumberKept) {
  // Light strings of each type with one heavy partner; switches 0, 1 and 2.
  struct Case {
    std::vector<Parton> qs;
    double m; // string mass (partons massless, back to back)
  };
  const auto pair = [](int a, int ca, int b, int cb, double m) {
    return std::vector<Parton>{{a, 0, 0, m / 2, ca, 0, 0.0}, {b, 0, 0, -m / 2, cb, 0, 0.0}};
  };
  const Case cases[] = {
      {pair(3, 1, -2, -1, 0.3), 0.3},       // K-: 0.49 GeV
      {pair(2, 1, 2203, -1, 0.9), 0.9},     // Delta++ is the only u u u state
      {pair(2101, -1, 3, 1, 0.8), 0.8},     // Lambda
      {pair(2203, -1, -2101, 1, 1.5), 1.5}, // p pbar pair, raised
      {{{21, 0, 0, 0.05, -1, 2, 0.0}, {21, 0, 0, -0.05, -2, 1, 0.0}}, 0.1}, // pi0
  };
  for (int mode : {0, 1, 2}) {
    int n = 0;
    for (const Case& c : cases) {
      SetUp();
      pomdls.iswmdl(7) = mode;
      const int s = string_of(c.qs);
      heavy(30.0);
      const Content before = content();
      ASSERT_EQ(run(), 0) << mode << " case " << n;
      expect_same_content(before, content(), 1e-10);
      expect_strings_closed();
      expect_check_silent();
      const int j = postrg.npos(1, s);
      if (postrg.ncode(s) == -99) {
        EXPECT_EQ(poevt1.isthep(j), 1);
        EXPECT_NEAR(poevt1.phep(5, j), popar2.xm_list(std::abs(postrg.ibhad(s))), 1e-9);
      } else {
        EXPECT_EQ(poevt1.idhep(j), 90);
        EXPECT_GT(poevt1.phep(5, j), c.m);
      }
      ++n;
    }
  }
}

TEST_F(MascorTest, ClosedGluonStringBecomesAPiZero) {
  pomdls.iswmdl(7) = 1;
  const int s = string_of({{21, 0, 0, 0.05, -1, 2, 0.0}, {21, 0, 0, -0.05, -2, 1, 0.0}});
  heavy();
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(postrg.ncode(s), -99);
  EXPECT_EQ(poevt1.idhep(postrg.npos(1, s)), 111);
}

TEST_F(MascorTest, SwitchMinusOneExaminesNothingAndCountsStrings) {
  pomdls.iswmdl(7) = -1;
  light_ud(0.05);
  heavy();
  const int nhep = poevt1.nhep;
  poinou.lpri = 5;
  const auto out = printed([&] {
    EXPECT_EQ(run(), 0);
    int ir = -2;
    wkt_mascor(ir);
  });
  EXPECT_EQ(poevt1.nhep, nhep);
  EXPECT_EQ(count_containing(out, " WKT_MASCOR: total/converted strings       2       0"), 1);
}

TEST_F(MascorTest, UnsupportedSwitchStopsTheRun) {
  pomdls.iswmdl(7) = 4;
  light_ud(0.05);
  heavy();
  poinou.lpri = 5;
  bool fatal = false;
  const auto out = printed([&] { run(); }, &fatal);
  EXPECT_TRUE(fatal);
  EXPECT_EQ(count_containing(out, " WKT_MASCOR:ERROR:UNSUPPORTED ISWMDL(7)    4"), 1);
}

TEST_F(MascorTest, LightStringWithoutPartner) {
  // The light string is the only candidate: a mandatory correction rejects the event, an
  // optional one (switch 0, between the lightest hadron and the two-hadron threshold) leaves it.
  struct Case {
    int mode;
    double m;
    int irej;
  };
  const double am1 = pdg_mass(211);
  for (const Case& c :
       {Case{1, 0.1, 1}, Case{2, 0.1, 1}, Case{0, 0.1, 1}, Case{0, 1.05 * am1, 0}}) {
    SetUp();
    pomdls.iswmdl(7) = c.mode;
    const int s = light_ud(c.m);
    const int nhep = poevt1.nhep;
    EXPECT_EQ(run(), c.irej) << c.mode << " " << c.m;
    EXPECT_EQ(poevt1.nhep, nhep);
    if (c.irej == 0) {
      EXPECT_EQ(postrg.ibhad(s), 0);
      EXPECT_EQ(postrg.nnch(s), 0);
      EXPECT_EQ(postrg.ncode(s), 3);
    }
  }
  // A diquark-antidiquark string below 1.3 times its baryon-pair mass with switch 3.
  SetUp();
  pomdls.iswmdl(7) = 3;
  string_of({{2203, 0, 0, 0.75, -1, 0, 0.0}, {-2101, 0, 0, -0.75, 1, 0, 0.0}});
  heavy();
  EXPECT_EQ(run(), 1);
}

} // namespace
} // namespace voran::test
