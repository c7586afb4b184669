#include "nuclear/fermi_breakup.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "input/checks_support.hpp"
#include "nuclear/deexcitation_services.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/random.hpp"
#include "records/evaprd.hpp"
#include "records/frbkcm.hpp"
#include "records/higfis.hpp"
#include "records/iounit.hpp"
#include "support/chi2.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

// chi-square at p = 0.001 for 1..20 degrees of freedom.
constexpr double kChi2At001[21] = {0,     10.83, 13.82, 16.27, 18.47, 20.52, 22.46,
                                   24.32, 26.12, 27.88, 29.59, 31.26, 32.91, 34.53,
                                   36.12, 37.70, 39.25, 40.79, 42.31, 43.82, 45.31};

class FermiBreakUp : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    test::load_nuclear_data();
    frbkcm = test::NuclearRecordsOf<Frbkcm>();
    evaprd = Evaprd{};
    higfis = Higfis{};
    fl64in(54217, 137, 0, 0);
  }
  // The six light ground states only: n, p, d, t, helium-3, helium-4.
  static void six_states() {
    Frbkcm& f = frbkcm;
    f = Frbkcm{};
    const int nz[6][3] = {{1, 0, 1}, {0, 1, 1}, {1, 1, 2}, {2, 1, 1}, {1, 2, 1}, {2, 2, 0}};
    f.iposst = 6;
    for (int i = 1; i <= 6; ++i) {
      f.ifrbkn(i) = nz[i - 1][0];
      f.ifrbkz(i) = nz[i - 1][1];
      f.ifbksp(i) = nz[i - 1][2];
      f.ifbkpr(i) = 1;
      f.weifbk(i) = 1;
    }
  }
  static void clear_products() {
    evaprd.npevap = 0;
    evaprd.nprtev.fill(0);
    evaprd.smevpe.fill(0);
    higfis.nfiss = 0;
    higfis.lfrgmn = false;
  }
  test::Saved<Frbkcm> fb_{frbkcm};
  test::Saved<Evaprd> ep_{evaprd};
  test::Saved<Higfis> hf_{higfis};
};

// What a break-up left: nucleons, charge, energy and momentum of products and residual.
struct Sum {
  int a = 0, z = 0;
  double e = 0, p[3] = {0, 0, 0};
};

Sum products(int iares, int izres, double amresd, double excres, double ekres, const double* pr) {
  const Frbkcm& f = frbkcm;
  Sum s;
  for (int k = 1; k <= 6; ++k) {
    for (int j = 1; j <= evaprd.nprtev(k); ++j) {
      s.a += f.ifrbkn(k) + f.ifrbkz(k);
      s.z += f.ifrbkz(k);
      s.e += f.amfrbk(k) + evaprd.eprtev(j, k);
      for (int c = 0; c < 3; ++c) s.p[c] += evaprd.pprtev(j, k) * evaprd.cosevp(c + 1, j, k);
    }
  }
  for (int j = 1; j <= higfis.nfiss; ++j) {
    s.a += static_cast<int>(higfis.afiss(j));
    s.z += static_cast<int>(higfis.zfiss(j));
    s.e += higfis.amfis(j) + higfis.ufiss(j) + higfis.ekfis(j);
    for (int c = 0; c < 3; ++c) s.p[c] += higfis.ppfis(j) * higfis.coslff(c + 1, j);
  }
  s.a += iares;
  s.z += izres;
  s.e += iares > 0 ? amresd + excres + ekres : 0;
  for (int c = 0; c < 3; ++c) s.p[c] += pr[c];
  return s;
}

double ground_mass(int a, int z) {
  int izz0 = 0;
  return a * frbkcm.amufbk + exmsaz(a, z, frbkcm.lncmss, izz0);
}

// The tables of the light systems, on the build's list and on the six light states alone: the
// channel counts and packed spins of A <= 3, the p + p Coulomb term, ground states back at zero
// excitation, and every channel's fragments adding up to its system in threshold order.
TEST_F(FermiBreakUp, TablesOfTheLightSystems) {
  for (const bool fixture : {false, true}) {
    SCOPED_TRACE(fixture ? "six states" : "nuclear.bin");
    if (fixture) six_states();
    const test::Outcome o = test::run([] { frbkin(true, false); });
    ASSERT_FALSE(o.stopped) << o.message;
    const Frbkcm& f = frbkcm;
    EXPECT_EQ(f.jfbind(1), 2);
    EXPECT_EQ(f.jfbind(2), 5);
    EXPECT_EQ(f.jfbind(3), 11);
    EXPECT_EQ(f.ifbcha(5, 6), 3);
    EXPECT_EQ(f.ifbcha(6, 6), 3001);
    EXPECT_EQ(f.ifbcha(7, 6), 75);
    EXPECT_EQ(f.ifbcha(8, 6), 0);
    EXPECT_EQ(f.ifbcha(7, 7), 74); // n + d: spins 1/2 and 1
    const double rc = 2.173 * (1 + 0.006103) / (1 + 0.009443);
    const double f0 = 0.6 * 1.4399651731164018 / (rc * std::cbrt(2.0));
    EXPECT_NEAR(f.coufbk(5), f0 * (4 / std::cbrt(2.0) - 2), 1e-15);
    EXPECT_EQ(f.coufbk(4), 0);
    for (int i = 1; i <= f.iposst; ++i) {
      const int n = f.ifrbkn(i), z = f.ifrbkz(i);
      if (f.ipsind(n, z, 1) == i) { EXPECT_EQ(f.eexfbk(i), 0.0) << i; }
    }
    int channels = 0;
    for (int n = 0; n <= 22; ++n) {
      for (int z = 0; z <= 20; ++z) {
        for (int c = f.ifbind(n, z, 1); c <= f.ifbind(n, z, 2); ++c) {
          ++channels;
          int nn = f.ifrbkn(f.ifbcha(3, c)), zz = f.ifrbkz(f.ifbcha(3, c)), nf = 1;
          int next = f.ifbcha(4, c);
          while (next < 0) {
            nn += f.ifrbkn(f.ifbcha(3, -next));
            zz += f.ifrbkz(f.ifbcha(3, -next));
            ++nf;
            next = f.ifbcha(4, -next);
          }
          if (next > 0) {
            nn += f.ifrbkn(next);
            zz += f.ifrbkz(next);
            ++nf;
          }
          ASSERT_EQ(nn, n) << c;
          ASSERT_EQ(zz, z) << c;
          ASSERT_EQ(nf, f.ifbcha(5, c)) << c;
          if (c > f.ifbind(n, z, 1)) { ASSERT_LE(f.exfrbk(c - 1), f.exfrbk(c)) << c; }
          ASSERT_GT(f.sdmfbk(c), 0) << c;
        }
      }
    }
    EXPECT_EQ(channels, f.iposfb);
    if (fixture) {
      // Helium-4: p + t, n + helium-3, d + d, n + p + d and n + n + p + p.
      EXPECT_EQ(f.ifbind(2, 2, 2) - f.ifbind(2, 2, 1) + 1, 5);
    } else {
      EXPECT_GT(f.iposfb, 100);
    }
  }
}

// The stability codes of the levels after the set-up: a level of code 0 lies below every
// two-body emission of n, p, d, t, helium-3 or helium-4 to a listed ground state; a level of
// code +-k can emit particle k to its remnant's ground state.  Only levels of code 0 or above are
// fragments of a channel, and high-spin levels couple beyond a total 2S of 20.
TEST_F(FermiBreakUp, LevelCodesAndFragments) {
  frbkin(true, false);
  const Frbkcm& f = frbkcm;
  int unstable = 0, stable = 0;
  for (int i = 7; i <= f.iposst; ++i) {
    const int n = f.ifrbkn(i), z = f.ifrbkz(i);
    const int code = f.ifbkst(i);
    ASSERT_GT(code, -900) << i;
    if (f.eexfbk(i) == 0) continue;
    if (code == 0) {
      ++stable;
      for (int k = 1; k <= 6; ++k) {
        const int nr = n - f.ifrbkn(k), zr = z - f.ifrbkz(k);
        if (nr < 0 || zr < 0 || nr + zr == 0 || f.ipsind(nr, zr, 1) > f.ipsind(nr, zr, 2)) continue;
        EXPECT_LT(f.amfrbk(i), f.amfrbk(k) + f.amfrbk(f.ipsind(nr, zr, 1))) << i << " " << k;
      }
    } else {
      ++unstable;
      const int k = std::abs(code);
      ASSERT_LE(k, 6) << i;
      const int nr = n - f.ifrbkn(k), zr = z - f.ifrbkz(k);
      ASSERT_LE(f.ipsind(nr, zr, 1), f.ipsind(nr, zr, 2)) << i;
      EXPECT_GT(f.amfrbk(i), f.amfrbk(k) + f.amfrbk(f.ipsind(nr, zr, 1))) << i;
    }
  }
  EXPECT_GT(stable, 50);
  EXPECT_GT(unstable, 400);
  int smax = 0;
  for (int c = 12; c <= f.iposfb; ++c) {
    int next = f.ifbcha(4, c);
    ASSERT_GE(f.ifbkst(f.ifbcha(3, c)), 0) << c;
    while (next < 0) next = f.ifbcha(4, -next);
    ASSERT_GE(f.ifbkst(next), 0) << c;
    smax = std::max(smax, f.ifbcha(6, c) / 1000);
  }
  EXPECT_GT(smax, 20);
  EXPECT_LE(f.iposfb, 42500);
}

// The listing of the set-up, asked for: the level list line by line, a line per system with
// channels, the closing counts; nothing without it.
TEST_F(FermiBreakUp, SetUpListing) {
  six_states();
  test::drain(iounit::lunout);
  frbkin(true, false);
  EXPECT_EQ(test::drain(iounit::lunout), "");
  six_states();
  frbkin(true, true);
  const std::string out = test::drain(iounit::lunout);
  for (const char* want :
       {"  ***   Level List  ***  \n", "    #    Z    A  #lev  2J    P   E_ex    Stab.\n",
        "\n     6    2    4    0    0    1   0.00000     0\n",
        " Break-up combinations found for A:", "(Last Q values:", " Iposfb:",
        "     Only particle stable levels used for break-up\n", " Iposst:", " Mxzfbk:"}) {
    EXPECT_NE(out.find(want), std::string::npos) << want << "\n" << out;
  }
  EXPECT_EQ(out.find("All tabulated levels recorded"), std::string::npos);
}

// The break-up domain and the orbital momentum of a channel.
TEST_F(FermiBreakUp, DomainAndOrbitalMomentum) {
  six_states();
  frbkin(true, false);
  struct Case {
    int n, z;
    bool ok;
  };
  const Case cases[] = {{4, 0, true},  {8, 0, false},   {7, 1, true},    {8, 1, true},
                        {9, 1, false}, {13, 13, false}, {13, 11, false}, {2, 2, true},
                        {0, 7, true},  {0, 8, false},   {2, 7, true},    {2, 8, false}};
  for (const Case& c : cases) EXPECT_EQ(lckfbk(c.n, c.z), c.ok) << c.n << " " << c.z;

  Frbkcm& f = frbkcm;
  const int c = 1; // a channel row rewritten for the cases: one channel spin 1 (doubled)
  f.ifbcha(6, c) = 1001;
  f.ifbcha(7, c) = 1;
  f.ifbcha(8, c) = 0;
  f.ifbcha(9, c) = 1;
  double w[37] = {};
  int llmin = -9, lorbmx = -9;
  frbkjp(0, 1, 1, 1, c, 5.0, llmin, lorbmx, w);
  EXPECT_EQ(llmin, 0);
  EXPECT_EQ(lorbmx, 0);
  EXPECT_EQ(w[0], 1.0);
  frbkjp(0, 1, 1, -1, c, 5.0, llmin, lorbmx, w);
  EXPECT_EQ(llmin, 2);
  EXPECT_EQ(lorbmx, 1);
  EXPECT_DOUBLE_EQ(w[1], 0.01); // selector off: 100^-l
  // Channel spins 1 and 3 (multiplicities 2 and 1) against J = 3/2 at l = 0: 1 / (1 + 3).
  f.ifbcha(6, c) = 3001;
  f.ifbcha(7, c) = 2 + 73;
  frbkjp(0, 1, 3, 1, c, 5.0, llmin, lorbmx, w);
  EXPECT_EQ(lorbmx, 0);
  EXPECT_DOUBLE_EQ(w[0], 0.25);
}

// The energy closure keeps the momentum sum at zero and reaches the asked energy.
TEST_F(FermiBreakUp, EnergyClosure) {
  double m[3] = {938.27, 2808.9, 3727.4}, e[3], px[3] = {10, -4, -6}, py[3] = {0, 3, -3},
         pz[3] = {1, 1, -2};
  double e0 = 0;
  for (int i = 0; i < 3; ++i) {
    e[i] = std::sqrt(m[i] * m[i] + px[i] * px[i] + py[i] * py[i] + pz[i] * pz[i]);
    e0 += e[i];
  }
  const double e1[3] = {e[0], e[1], e[2]};
  ecmsex(3, e0, 0.0, m, e, px, py, pz);
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(e[i], e1[i]);
  ecmsex(3, e0, 1.5, m, e, px, py, pz);
  EXPECT_NEAR(e[0] + e[1] + e[2], e0 + 1.5, 1e-9);
  EXPECT_NEAR(px[0] + px[1] + px[2], 0, 1e-12);
  EXPECT_NEAR(py[0] + py[1] + py[2], 0, 1e-12);
  // Two particles: exact, opposite momenta.
  double m2[2] = {938.27, 939.57}, e2[2] = {938.27, 939.57}, x2[2] = {0, 0}, y2[2] = {0, 0},
         z2[2] = {0, 0};
  ecmsex(2, m2[0] + m2[1], 2.0, m2, e2, x2, y2, z2);
  EXPECT_NEAR(e2[0] + e2[1], m2[0] + m2[1] + 2.0, 1e-9);
  EXPECT_EQ(x2[0], -x2[1]);
  EXPECT_GT(x2[0] * x2[0] + y2[0] * y2[0] + z2[0] * z2[0], 0);
  // Three particles at rest cannot take up energy; below the mass sum is a stop.
  double xr[3] = {0, 0, 0}, yr[3] = {0, 0, 0}, zr[3] = {0, 0, 0}, er[3] = {m[0], m[1], m[2]};
  const double ms = m[0] + m[1] + m[2];
  EXPECT_TRUE(test::run([&] { ecmsex(3, ms + 1e-3, 1.0, m, er, xr, yr, zr); }).stopped);
  EXPECT_TRUE(test::run([&] { ecmsex(3, ms - 1, 0.5, m, er, xr, yr, zr); }).stopped);
}

// Bags of identical nucleons, a single nucleon, beryllium-8 and a fragment decaying into three.
TEST_F(FermiBreakUp, NucleonBagsAndUnstableFragments) {
  frbkin(true, false);
  const Frbkcm& f = frbkcm;
  int ist = 0, ism = 0;
  const int khy[4] = {};
  const double bhy[4] = {};
  double pr[3] = {0, 0, 0}, pt = 0, ek = 0;
  bool ok = true;
  {
    int a = 9, z = 0;
    double am = 9 * f.amfrbk(1), ex = 5;
    frmbrk(a, z, am, ex, ek, pr[0], pr[1], pr[2], pt, ist, ism, 0, khy, bhy, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(a, 9);
    EXPECT_EQ(ex, 5);
    const std::string out = test::drain(iounit::lunout);
    EXPECT_NE(out.find(" *** Frmbrk: a bag of"), std::string::npos) << out;
    EXPECT_NE(out.find("identical nucleons, cannot be managed ***"), std::string::npos) << out;
  }
  {
    int a = 1, z = 1;
    double am = f.amfrbk(2), ex = 3;
    frmbrk(a, z, am, ex, ek, pr[0], pr[1], pr[2], pt, ist, ism, 0, khy, bhy, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(a, 1);
  }
  {
    clear_products();
    int a = 3, z = 3;
    double am = 3 * f.amfrbk(2), ex = 5e-5;
    frmbrk(a, z, am, ex, ek, pr[0], pr[1], pr[2], pt, ist, ism, 0, khy, bhy, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(a, 0);
    ASSERT_EQ(evaprd.nprtev(2), 3);
    std::vector<double> t = {evaprd.eprtev(1, 2), evaprd.eprtev(2, 2), evaprd.eprtev(3, 2)};
    std::sort(t.begin(), t.end());
    EXPECT_EQ(t[0], 0);
    EXPECT_NEAR(t[1], 2.5e-5, 2e-13); // kinetic energies as E - m of 938 MeV
    EXPECT_NEAR(t[2], 2.5e-5, 2e-13);
    double sx = 0;
    for (int j = 1; j <= 3; ++j) sx += evaprd.pprtev(j, 2) * evaprd.cosevp(1, j, 2);
    EXPECT_NEAR(sx, 0, 1e-12);
  }
  {
    // Two protons without excitation whose mass, from double-precision nuclear masses, lies a
    // few 1e-7 below the sum of the single-precision fragment masses: both at rest, no stop.
    clear_products();
    int a = 2, z = 2;
    double am = 2.0 * f.amfrbk(2) * (1 - 2e-7), ex = 0, e = 0, p[3] = {0, 0, 0};
    const auto r = test::run(
        [&] { frmbrk(a, z, am, ex, e, p[0], p[1], p[2], pt, ist, ism, 0, khy, bhy, ok); });
    EXPECT_FALSE(r.stopped);
    EXPECT_TRUE(ok);
    EXPECT_EQ(a, 0);
    ASSERT_EQ(evaprd.nprtev(2), 2);
    EXPECT_EQ(evaprd.eprtev(1, 2), 0);
    EXPECT_EQ(evaprd.eprtev(2, 2), 0);
  }
  {
    // Beryllium-8 in its ground state: two helium-4 nuclei, moving with the nucleus.
    clear_products();
    int a = 8, z = 4;
    double am = ground_mass(8, 4), ex = 0, p[3] = {30, 0, -40};
    double e = std::sqrt(am * am + 2500) - am;
    const double ein = am + e;
    frmbrk(a, z, am, ex, e, p[0], p[1], p[2], pt, ist, ism, 0, khy, bhy, ok);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(evaprd.nprtev(6), 2);
    EXPECT_EQ(evaprd.npevap, 2);
    EXPECT_EQ(evaprd.iprtev(1, 6), 6);
    const double pr0[3] = {0, 0, 0};
    const Sum s = products(a, z, am, ex, e, pr0);
    EXPECT_NEAR(s.e, ein, 2e-13 * ein);
    EXPECT_NEAR(s.p[0], 30, 1e-9);
    EXPECT_NEAR(s.p[2], -40, 1e-9);
  }
  {
    // A boron-9 state of decay code 26 with every channel closed: helium-4, a proton and the
    // helium-4 remnant.
    clear_products();
    Frbkcm& g = frbkcm;
    const int s = g.ipsind(4, 5, 1);
    ASSERT_GT(s, 6);
    g.ifbkst(s) = 26;
    for (int c = g.ifbind(4, 5, 1); c <= g.ifbind(4, 5, 2); ++c) g.exfrbk(c) = 1e4;
    int a = 9, z = 5, st = s;
    double am = ground_mass(9, 5), ex = 0, e = 0, p[3] = {0, 0, 0};
    const double ein = am;
    frmbrk(a, z, am, ex, e, p[0], p[1], p[2], pt, st, ism, 0, khy, bhy, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(evaprd.nprtev(6), 2);
    EXPECT_EQ(evaprd.nprtev(2), 1);
    const Sum sm = products(a, z, am, ex, e, p);
    EXPECT_EQ(sm.a, 9);
    EXPECT_EQ(sm.z, 5);
    EXPECT_NEAR(sm.e, ein, 2e-13 * ein);
  }
}

// Seeded break-ups of moving carbon-12 and oxygen-16 conserve nucleons, charge, energy and
// momentum and never report an imbalance.
TEST_F(FermiBreakUp, BreakUpsConserveEverything) {
  frbkin(true, false);
  struct Case {
    int a, z;
    double ex;
  };
  const Case cases[] = {{12, 6, 30.0}, {16, 8, 40.0}, {12, 6, 12.0}, {6, 3, 25.0}};
  const int khy[4] = {};
  const double bhy[4] = {};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " at " + std::to_string(c.ex));
    int kinds = 0;
    for (int n = 0; n < 10000; ++n) {
      clear_products();
      int a = c.a, z = c.z, ist = 0, ism = 0;
      double am = ground_mass(a, z), ex = c.ex, p[3] = {120, -250, 400}, pt = 0;
      const double m = am + ex;
      double ek = std::sqrt(m * m + 120 * 120 + 250 * 250 + 400 * 400) - m;
      const double ein = m + ek;
      bool ok = false;
      frmbrk(a, z, am, ex, ek, p[0], p[1], p[2], pt, ist, ism, 0, khy, bhy, ok);
      ASSERT_TRUE(ok);
      const Sum s = products(a, z, am, ex, ek, p);
      ASSERT_EQ(s.a, c.a) << n;
      ASSERT_EQ(s.z, c.z) << n;
      ASSERT_NEAR(s.e, ein, 2e-13 * ein) << n;
      ASSERT_NEAR(s.p[0], 120, 2e-13 * ein) << n;
      ASSERT_NEAR(s.p[1], -250, 2e-13 * ein) << n;
      ASSERT_NEAR(s.p[2], 400, 2e-13 * ein) << n;
      if (a > 0 && a != c.a) {
        ASSERT_NEAR(pt, std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), 1e-9);
      }
      kinds = std::max(kinds, evaprd.npevap + higfis.nfiss);
    }
    EXPECT_GE(kinds, 3);
  }
  const std::string err = test::drain(iounit::lunerr);
  EXPECT_EQ(err.find("conservation failure"), std::string::npos) << err.substr(0, 2000);
}

// Beryllium-5 left by the master-equation stage at the excitations seen in oxygen-16 on water
// (0.007 to 3 MeV): the break-up takes it apart every time, into helium-3 and protons or lighter,
// with nucleons, charge, energy and momentum kept and no "unable to break up" message.
TEST_F(FermiBreakUp, BerylliumFiveAlwaysBreaksUp) {
  frbkin(true, false);
  const int khy[4] = {};
  const double bhy[4] = {};
  for (const double exc : {0.007, 0.19, 1.6, 3.0}) {
    SCOPED_TRACE("excitation " + std::to_string(exc));
    for (int n = 0; n < 2000; ++n) {
      clear_products();
      int a = 5, z = 4, ist = 0, ism = 0;
      double am = ground_mass(5, 4), ex = exc, p[3] = {30, 0, 900}, pt = 0;
      const double m = am + ex;
      double ek = std::sqrt(m * m + 30 * 30 + 900 * 900) - m;
      const double ein = m + ek;
      bool ok = false;
      frmbrk(a, z, am, ex, ek, p[0], p[1], p[2], pt, ist, ism, 0, khy, bhy, ok);
      ASSERT_TRUE(ok);
      ASSERT_EQ(a, 0) << n; // light fragments only
      ASSERT_GE(evaprd.npevap, 3) << n;
      const Sum s = products(a, z, am, ex, ek, p);
      ASSERT_EQ(s.a, 5) << n;
      ASSERT_EQ(s.z, 4) << n;
      ASSERT_NEAR(s.e, ein, 2e-13 * ein) << n;
      ASSERT_NEAR(s.p[0], 30, 2e-13 * ein) << n;
      ASSERT_NEAR(s.p[2], 900, 2e-13 * ein) << n;
    }
  }
  const std::string out = test::drain(iounit::lunout) + test::drain(iounit::lunerr);
  EXPECT_EQ(out.find("unable to break up"), std::string::npos) << out.substr(0, 2000);
}

// Final products of a level: the level itself when stable, else its decay products.
void final_products(int s, std::vector<int>& out) {
  const Frbkcm& f = frbkcm;
  int k1 = 0, k2 = 0;
  if (f.ifrbkn(s) == 4 && f.ifrbkz(s) == 4) {
    k1 = 6;
  } else if (f.ifbkst(s) == 0) {
    out.push_back(s);
    return;
  } else {
    const int c = std::abs(f.ifbkst(s));
    k1 = c > 10 ? c % 10 : c;
    k2 = c > 10 ? c / 10 : 0;
  }
  const int nr = f.ifrbkn(s) - f.ifrbkn(k1) - (k2 ? f.ifrbkn(k2) : 0);
  const int zr = f.ifrbkz(s) - f.ifrbkz(k1) - (k2 ? f.ifrbkz(k2) : 0);
  out.push_back(k1);
  if (k2) out.push_back(k2);
  final_products(f.ipsind(nr, zr, 1), out);
}

// The channels of lithium-6 at 25 MeV are chosen with their phase-space weights: the product
// sets seen in 10^4 break-ups against the weights summed over the channels giving each set.
TEST_F(FermiBreakUp, ChannelChoiceFollowsTheWeights) {
  frbkin(true, false);
  const Frbkcm& f = frbkcm;
  const int na = 6, nz = 3;
  const double am = ground_mass(na, nz), ex = 25.0;
  const double eexres = am + ex - na * f.amufbk;
  std::map<std::vector<int>, double> expected;
  for (int c = f.ifbind(3, 3, 1); c <= f.ifbind(3, 3, 2); ++c) {
    const double q = eexres - f.exfrbk(c);
    if (q <= 5e-16) break;
    double e = q;
    if (f.coufbk(c) > 5e-16) {
      e = q - f.coufbk(c);
      if (e < 1) e = std::min(q, 1.0) * std::exp((9.91 / 2 + 0.869) * (e - 1));
    }
    const double kin = std::pow(e, 1.5 * f.ifbcha(5, c) - 2.5);
    if (kin <= 0.02) continue;
    std::vector<int> frag, fin;
    frag.push_back(f.ifbcha(3, c));
    int next = f.ifbcha(4, c);
    while (next < 0) {
      frag.push_back(f.ifbcha(3, -next));
      next = f.ifbcha(4, -next);
    }
    frag.push_back(next);
    for (const int s : frag) final_products(s, fin);
    std::sort(fin.begin(), fin.end());
    expected[fin] += kin * f.sdmfbk(c);
  }
  ASSERT_GE(expected.size(), 3u);
  std::map<std::vector<int>, double> seen;
  const int khy[4] = {};
  const double bhy[4] = {};
  const int events = 10000;
  for (int n = 0; n < events; ++n) {
    clear_products();
    int a = na, z = nz, ist = 0, ism = 0;
    double amr = am, exr = ex, ek = 0, p[3] = {0, 0, 0}, pt = 0;
    bool ok = false;
    frmbrk(a, z, amr, exr, ek, p[0], p[1], p[2], pt, ist, ism, 0, khy, bhy, ok);
    std::vector<int> fin;
    for (int k = 1; k <= 6; ++k)
      for (int j = 0; j < evaprd.nprtev(k); ++j) fin.push_back(k);
    ASSERT_EQ(a, 0);
    seen[fin] += 1;
  }
  // Sets expected fewer than 5 times are pooled.
  double total = 0;
  for (const auto& [k, w] : expected) total += w;
  std::vector<double> counts, weights;
  double pool_c = 0, pool_w = 0;
  for (const auto& [k, w] : expected) {
    if (w / total * events < 5) {
      pool_c += seen[k];
      pool_w += w;
    } else {
      counts.push_back(seen[k]);
      weights.push_back(w);
    }
    seen.erase(k);
  }
  if (pool_w > 0) {
    counts.push_back(pool_c);
    weights.push_back(pool_w);
  }
  EXPECT_TRUE(seen.empty()) << "a product set without weight";
  ASSERT_GE(counts.size(), 2u);
  ASSERT_LE(counts.size(), 21u);
  EXPECT_LT(test::chi2(counts, weights), kChi2At001[counts.size() - 1]);
}

} // namespace
} // namespace voran
