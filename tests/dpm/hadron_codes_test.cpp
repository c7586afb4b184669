// Quark and diquark codes, quark contents and baryon multiplets of the generator's particles,
// and the hadrons of the flavour-content tables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "dpm/dpm_setup.hpp"
#include "dpm/hadron_codes.hpp"
#include "dpm/kinematics.hpp"
#include "dpm_support.hpp"
#include "records/dtpart.hpp"
#include "records/dtq2id.hpp"

namespace voran {
namespace {

// Three times the charge of a PDG quark code (1 d, 2 u, 3 s, 4 c), negative for antiquarks.
int quark_charge3(int q) {
  const int a = std::abs(q);
  const int c = (a == 2 || a == 4) ? 2 : -1;
  return q < 0 ? -c : c;
}

TEST(DpmQuarkCodes, ConversionsBetweenInternalAndPdgNumbering) {
  const struct {
    int id, nn, mode, want;
  } pdg2b[] = {{2203, 1, 2, 1},   {-2212, 3, 1, 8}, {211, 2, 2, 2},  {-1, 1, 2, -2},
               {-2212, 1, 2, -1}, {3122, 1, 1, 3},  {2, 1, 2, 1},    {-321, 1, 2, -3},
               {-2203, 2, 1, 7},  {421, 1, 2, 4},   {-321, 3, 2, -2}};
  for (const auto& c : pdg2b)
    EXPECT_EQ(idt_ipdg2b(c.id, c.nn, c.mode), c.want) << c.id << " " << c.nn << " " << c.mode;
  const struct {
    int a, b, mode, want;
  } b2pdg[] = {{1, -2, 2, 0},   {7, 7, 1, -2203},   {1, 1, 2, 2203}, {2, 1, 2, 2103},
               {3, 2, 2, 3103}, {-3, -3, 2, -3303}, {1, 0, 2, 2},    {-2, 0, 2, -1},
               {9, 0, 1, -3},   {6, 0, 2, 6},       {2, 8, 1, 0},    {0, 1, 2, 0}};
  for (const auto& c : b2pdg)
    EXPECT_EQ(idt_ib2pdg(c.a, c.b, c.mode), c.want) << c.a << " " << c.b << " " << c.mode;
  // Every diquark code turns back into its two internal quarks.
  for (int a = 1; a <= 3; ++a)
    for (int b = a; b <= 3; ++b) {
      const int code = idt_ib2pdg(a, b, 2);
      const std::multiset<int> got{idt_ipdg2b(code, 1, 2), idt_ipdg2b(code, 2, 2)};
      EXPECT_EQ(got, (std::multiset<int>{a, b})) << code;
      EXPECT_EQ(idt_ib2pdg(-a, -b, 2), -code);
    }
}

TEST(DpmParticleTable, GivenWidthsLifetimesAndStableChannels) {
  const Dtpart& t = dtpart;
  for (int j : {1, 2, 3, 4, 5, 6, 7, 135, 136}) EXPECT_EQ(t.tau(j), 1e18) << j;
  const struct {
    int j;
    double tau, ga;
  } given[] = {{1, 1e18, 0.0},     {8, 918.0, 0.0},    {13, 2.6e-08, 0.0}, {23, 8e-17, 0.0},
               {15, 1.2e-08, 0.0}, {17, 2.6e-10, 0.0}, {31, 0.0, 8.5e-07}, {32, 0.0, 0.152},
               {53, 0.0, 0.115},   {61, 0.0, 0.2},     {93, 0.0, 0.085},   {206, 0.0, 0.055}};
  for (const auto& g : given) {
    EXPECT_EQ(t.tau(g.j), g.tau) << g.j;
    EXPECT_EQ(t.ga(g.j), g.ga) << g.j;
  }
  // Antiparticles share the lifetime or width of their particle.
  const int pairs[][2] = {{13, 14}, {15, 16}, {17, 18}, {8, 9}, {32, 34}, {53, 67}, {20, 101}};
  for (const auto& p : pairs) {
    EXPECT_EQ(t.tau(p[0]), t.tau(p[1])) << p[0];
    EXPECT_EQ(t.ga(p[0]), t.ga(p[1])) << p[0];
  }
  // A decaying particle has either a lifetime or a width.
  for (int j = 1; j <= 210; ++j) EXPECT_FALSE(t.tau(j) > 0 && t.ga(j) > 0) << j;
  // Stable particles own one decay channel (the first eleven in their own slot).
  for (int j : {1, 2, 3, 8, 11, 136}) {
    EXPECT_EQ(t.k1(j), t.k2(j)) << j;
    if (j <= 11) EXPECT_EQ(t.k1(j), j);
  }
}

TEST(DpmParticleTable, ChargesAndBaryonNumbersMatchTheQuarkContents) {
  // Two independent tables: the particle table's charge and baryon number against the sum of
  // the valence quarks of the quark-content table, for every particle that has a content.
  // Rows 201..204 of the content table serve as the u ubar and d dbar alternatives of PI0 and
  // RHO077; the particles 201..204 are left out.
  int checked = 0;
  for (int j = 1; j <= 200; ++j) {
    if (idt_ibjqua(1, j) == 0) continue;
    int q3 = 0, nq = 0, nqbar = 0;
    for (int k = 1; k <= 3; ++k) {
      const int q = idt_iquark(k, j);
      if (q == 0) continue;
      q3 += quark_charge3(q);
      (q > 0 ? nq : nqbar) += 1;
    }
    EXPECT_EQ(q3, 3 * dtpart.iich(j)) << j << " " << dtpart.aname(j).view();
    EXPECT_EQ(nq - nqbar, 3 * dtpart.iibar(j)) << j;
    ++checked;
  }
  EXPECT_GT(checked, 100);
  // Entries without a code carry the charges of their names.
  const struct {
    int j, q, b;
  } named[] = {{77, 1, 2}, {81, 2, 1}, {87, 0, 0}, {158, -2, -1}, {180, -2, -1}, {201, 1, -1}};
  for (const auto& n : named) {
    EXPECT_EQ(dtpart.iich(n.j), n.q) << n.j;
    EXPECT_EQ(dtpart.iibar(n.j), n.b) << n.j;
  }
}

TEST(DpmQuarkContents, ValenceQuarksAndTheRandomChoiceOfNeutralMesons) {
  test::reset_dpm_setup();
  EXPECT_EQ(idt_iquark(1, 1), 2);
  EXPECT_EQ(idt_iquark(3, 1), 1);
  EXPECT_EQ(idt_iquark(2, 13), -1);
  EXPECT_EQ(idt_iquark(3, 13), 0);
  EXPECT_EQ(idt_iquark(1, 35), 0); // omega(782): no content in the table
  // PI0 and RHO077: u ubar or d dbar, kept over consecutive calls, both chosen about equally.
  for (int j : {23, 33}) {
    int uu = 0;
    for (int n = 0; n < 2000; ++n) {
      EXPECT_EQ(idt_iquark(3, 1), 1); // another particle ends the previous choice
      const int a = idt_iquark(1, j), b = idt_iquark(2, j), c = idt_iquark(1, j);
      ASSERT_EQ(a, -b);
      ASSERT_EQ(a, c);
      ASSERT_TRUE(a == 1 || a == 2) << a;
      uu += a == 2;
    }
    EXPECT_NEAR(uu / 2000.0, 0.5, 0.045) << j;
  }
  for (int j = 31; j <= 39; ++j) EXPECT_EQ(idt_iquark(3, j), 0) << j;
}

TEST(DpmQuarkContents, PairIndexAndBaryonMultiplets) {
  dt_ddatar();
  int ind = -7;
  dt_indexd(2, 1, ind);
  EXPECT_EQ(ind, 2);
  dt_indexd(1, 2, ind);
  EXPECT_EQ(ind, 2);
  // Every pair gets its own index 1..21.
  std::set<int> seen;
  for (int a = 1; a <= 6; ++a)
    for (int b = a; b <= 6; ++b) {
      int p = 0, r = 0;
      dt_indexd(a, b, p);
      dt_indexd(b, a, r);
      EXPECT_EQ(p, r);
      seen.insert(p);
    }
  EXPECT_EQ(seen, (std::set<int>{1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}));
  ind = -7;
  dt_indexd(7, 1, ind);
  EXPECT_EQ(ind, -7);
  const struct {
    int i, j, k, i8, i10;
  } cases[] = {{1, 1, 1, 53, 53},      {1, 1, 2, 1, 54},   {-1, -1, -2, 2, 68}, {3, 3, 3, 109, 109},
               {-3, -3, -3, 115, 115}, {2, 1, 3, 22, 105}, {4, 4, 4, 170, 170}, {2, 2, 2, 56, 56}};
  for (const auto& c : cases) {
    int i8 = -1, i10 = -1;
    dt_dbklas(c.i, c.j, c.k, i8, i10);
    EXPECT_EQ(i8, c.i8) << c.i << c.j << c.k;
    EXPECT_EQ(i10, c.i10) << c.i << c.j << c.k;
  }
}

// Flavours (PDG quark codes, antiquarks negative) of a hadron by its content table.
std::multiset<int> flavours(int j) {
  std::multiset<int> f;
  for (int k = 1; k <= 3; ++k)
    if (const int q = idt_iquark(k, j); q != 0) f.insert(q);
  return f;
}

int pdg_quark(int internal) { return internal == 1 ? 2 : internal == 2 ? 1 : internal; }

TEST(DpmFlavourTables, EveryHadronCarriesTheFlavoursItIsFoundBy) {
  dt_ddatar();
  const Dtq2id& q = dtq2id;
  EXPECT_EQ(q.imps(2, 1), 13);
  EXPECT_EQ(q.imps(1, 2), 14);
  EXPECT_EQ(q.ib08(1, 2), 1);
  EXPECT_EQ(q.ib08(1, 1), 0);
  EXPECT_EQ(q.ib10(3, 12), 109);
  EXPECT_EQ(q.ia10(3, 12), 115);
  // Mesons of antiquark i and quark j (neutral mesons of one flavour have a mixed content).
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j)
      for (int m : {q.imps(i, j), q.imve(i, j)}) {
        ASSERT_GT(m, 0);
        if (i == j && i <= 2) continue;
        EXPECT_EQ(flavours(m), (std::multiset<int>{pdg_quark(j), -pdg_quark(i)})) << m;
      }
  // Baryons of quark i and diquark p, antibaryons with all signs reversed.
  int filled = 0;
  for (int i = 1; i <= 6; ++i)
    for (int a = 1; a <= 6; ++a)
      for (int b = a; b <= 6; ++b) {
        int p = 0;
        dt_indexd(a, b, p);
        const std::multiset<int> want{pdg_quark(i), pdg_quark(a), pdg_quark(b)};
        const std::multiset<int> anti{-pdg_quark(i), -pdg_quark(a), -pdg_quark(b)};
        const int heavy = i > 4 || b > 4;
        for (int h : {q.ib08(i, p), q.ib10(i, p), q.ia08(i, p), q.ia10(i, p)}) {
          if (heavy) {
            EXPECT_EQ(h, 0);
            continue;
          }
          if (h == 0) continue;
          ++filled;
          const bool is_anti = h == q.ia08(i, p) || h == q.ia10(i, p);
          EXPECT_EQ(flavours(h), is_anti ? anti : want) << h << " i " << i << " p " << p;
        }
        if (!heavy) {
          EXPECT_GT(q.ib10(i, p), 0); // a spin-3/2 state exists for every content
          EXPECT_EQ(q.ib08(i, p) == 0, i == a && a == b) << i << " " << p;
        }
      }
  EXPECT_EQ(filled, 2 * 40 + 2 * 36);
}

} // namespace
} // namespace voran
