// Spectators of one side of a hard scattering: with the hard parton they close the charge and
// baryon number of their particle (or, for a sea partner, of nothing), their colour labels pair
// up with the hard parton's, they take the soft-list entries reserved for them, and a particle
// without the requested valence quark or a photon that entered whole leaves no spectator.
#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "partons_support.hpp"
#include "photohadron/cross_sections.hpp"

namespace voran::test {
namespace {

// Charge and baryon number in thirds of a quark, diquark (either sign) or gluon code.
int charge3(int f) {
  const int a = std::abs(f), s = f > 0 ? 1 : -1;
  if (a == 21 || a == 0) return 0;
  const auto q = [](int k) { return k % 2 == 0 ? 2 : -1; };
  if (a <= 6) return s * q(a);
  return s * (q(a / 1000) + q((a / 100) % 10));
}
int baryon3(int f) {
  const int a = std::abs(f), s = f > 0 ? 1 : -1;
  if (a == 21 || a == 0) return 0;
  return s * (a <= 6 ? 1 : 2);
}
bool antiquark_end(int f) { return std::abs(f) < 7 ? f < 0 : f > 0; }

struct HarremTest : PartonsTest {
  int jm[3] = {0, 0, 0};
  static constexpr int kIndxs = 3;
  void SetUp() override {
    PartonsTest::SetUp();
    // Colour labels 1..10000 from a fresh counter, as the run's set-up installs them.
    int d1 = 0, d2 = 0, d3 = 0, d4 = 0;
    wkt_selcol(0, 10000, d1, d2, d3, d4, -1);
    wkt_selcol(0, 0, d1, d2, d3, d4, 0);
    popcms.ecmp = 200.0;
    // Soft partons of both sides: light-cone vectors of growing fractions.
    for (int i = 1; i <= 8; ++i) {
      const double e = 2.0 * i;
      posoft.psoft1(3, i) = posoft.psoft1(4, i) = e;
      posoft.psoft2(3, i) = -e;
      posoft.psoft2(4, i) = e;
    }
    pohslt.lsidx(1) = 1;
    pohslt.lsidx(2) = 2;
  }
  // The two particles of the interaction (side 1 at +z, side 2 at -z).
  void particles(int pdg1, int pdg2) {
    wkt_regpar_reset();
    jm[1] = add_moving(pdg1, 1.0, 100);
    jm[2] = add_moving(pdg2, 1.0, -100);
  }
  static void wkt_regpar_reset() {
    int z = 0;
    double d = 0;
    wkt_regpar(z, z, z, z, z, d, d, d, d, z, z, z, z, z, 0);
  }
};

TEST_F(HarremTest, SpectatorsCloseTheFlavourOfTheirParticleAndPairTheirColours) {
  // side of the hard scattering, its particle, the parton that entered (0 gluon), IVAL,
  // IPAMDL(18), IPAMDL(20), IUSED; the soft entries the spectators take (relative to INDXS, in
  // registration order; 9 marks the valence gluon of entries 0 and 1), which of them are
  // valence spectators, and whether spectators and hard parton make up the particle (else they
  // are neutral).
  struct Case {
    int side, pdg, parton, ival, ip18, ip20, iused;
    std::vector<int> entries;
    std::vector<int> valence;
    bool whole;
  };
  const Case cases[] = {
      {1, 2212, 2, 1, 1, 0, 1, {0}, {1}, true},
      {1, 2212, 1, 1, 1, 0, 1, {0}, {1}, true},
      {2, 2212, 2, 1, 1, 0, 1, {0}, {1}, true},
      {1, -2212, -2, 1, 1, 0, 1, {0}, {1}, true},
      {1, 211, -1, 1, 1, 0, 1, {0}, {1}, true},
      {1, 2112, 1, 1, 1, 0, 1, {0}, {1}, true},
      {1, 2212, 2, -1, 1, 0, 1, {0}, {0}, false},
      {2, 2212, -3, -1, 1, 0, 1, {0}, {0}, false},
      {1, 2212, 2, 0, 1, 0, 3, {0, 1, 2}, {1, 1, 0}, true},
      {1, -2212, -1, 0, 1, 0, 3, {0, 1, 2}, {1, 1, 0}, true},
      {1, 2212, 0, 1, 1, 0, 2, {0, 1}, {1, 1}, true},
      {2, 211, 0, 1, 1, 0, 2, {0, 1}, {1, 1}, true},
      {1, 2212, 0, 0, 1, 0, 2, {0, 1}, {1, 1}, true},
      {1, 2212, 0, 0, 0, 0, 4, {0, 1, 2, 3}, {1, 1, 0, 0}, true},
      {2, 2212, 0, 0, 0, 0, 4, {0, 1, 2, 3}, {1, 1, 0, 0}, true},
      {1, 2212, 0, -1, 0, 0, 2, {0, -1}, {0, 0}, false},
      {1, 2212, 0, -1, 1, 0, 0, {}, {}, false},
      {1, 990, 0, 1, 1, 1, 2, {9}, {0}, false},
      {1, 990, 0, 1, 1, 0, 2, {0, 1}, {1, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "side " << c.side << " pdg " << c.pdg << " parton "
                                    << c.parton << " IVAL " << c.ival << " IPAMDL(18) " << c.ip18);
    pomdls.ipamdl(18) = c.ip18;
    pomdls.ipamdl(20) = c.ip20;
    if (c.side == 1)
      particles(c.pdg, 2212);
    else
      particles(2212, c.pdg);
    const int hard = 2; // the second scattering of the list
    pohslt.ninhd(hard, c.side) = c.parton;
    const int ihpos = c.side == 1 ? hard : -hard;
    const int own = jm[c.side], other = jm[3 - c.side];
    const int hard_flavour = c.parton == 0 ? 21 : c.parton;
    for (int rep = 0; rep < 100; ++rep) {
      const int n0 = poevt1.nhep;
      int ic1 = 99, ic2 = 99, iused = -1, irej = -1;
      wkt_harrem(own, other, 7, ihpos, c.ival, kIndxs, ic1, ic2, iused, irej);
      ASSERT_EQ(irej, 0);
      ASSERT_EQ(iused, c.iused);
      ASSERT_EQ(poevt1.nhep - n0, static_cast<int>(c.entries.size()));
      int q3 = charge3(hard_flavour), b3 = baryon3(hard_flavour);
      std::map<int, int> labels;
      const auto label = [&](int l) {
        if (l != 0) ++labels[l];
      };
      label(ic1);
      label(ic2);
      // The hard parton's labels: a quark-like end opens a line, an antiquark-like end closes
      // one, a gluon does both.
      if (hard_flavour == 21) {
        EXPECT_GT(ic1, 0);
        EXPECT_LT(ic2, 0);
      } else {
        EXPECT_EQ(ic2, 0);
        EXPECT_EQ(ic1 < 0, antiquark_end(hard_flavour));
      }
      for (size_t s = 0; s < c.entries.size(); ++s) {
        const int e = n0 + 1 + static_cast<int>(s);
        const int f = poevt1.idhep(e);
        q3 += charge3(f);
        b3 += baryon3(f);
        EXPECT_EQ(poevt1.isthep(e), -1);
        EXPECT_EQ(poevt1.jmohep(1, e), own);
        EXPECT_EQ(poevt1.jmohep(2, e), other);
        EXPECT_EQ(poevt2.iphist(1, e), 100 * hard);
        EXPECT_EQ(poevt2.iphist(2, e), 7);
        const int l1 = poevt2.icolor(1, e), l2 = poevt2.icolor(2, e);
        label(l1);
        if (c.valence[s])
          EXPECT_EQ(l2, 1) << "valence spectators are marked";
        else
          label(l2);
        if (f == 21) {
          EXPECT_GT(l1, 0);
          EXPECT_LT(l2, 0);
        } else {
          EXPECT_EQ(l1 < 0, antiquark_end(f)) << f;
        }
        // Its momentum is that of its soft entry (the valence gluon: of two entries).
        const bool glue = c.entries[s] == 9;
        const int j = kIndxs + (glue ? 0 : c.entries[s]);
        for (int cpt = 1; cpt <= 4; ++cpt) {
          const auto ps = [&](int jj) {
            return c.side == 1 ? posoft.psoft1(cpt, jj) : posoft.psoft2(cpt, jj);
          };
          EXPECT_EQ(poevt1.phep(cpt, e), glue ? ps(j) + ps(j + 1) : ps(j));
        }
        EXPECT_EQ(c.side == 1 ? posoft.ijsi1(j) : posoft.ijsi2(j), glue ? 0 : f);
      }
      // Colour lines: every label once with its opposite once.
      for (const auto& [l, count] : labels) {
        EXPECT_EQ(count, 1) << "label " << l;
        EXPECT_EQ(labels.count(-l), 1u) << "label " << l << " has no partner";
      }
      if (c.whole) {
        EXPECT_EQ(q3, iwkt_chr3(own, 2));
        EXPECT_EQ(b3, iwkt_bar3(own, 2));
      } else {
        EXPECT_EQ(q3, 0);
        EXPECT_EQ(b3, 0);
      }
    }
  }
}

TEST_F(HarremTest, ProtonValenceQuarkLeavesADiquarkThatClosesItsColourLine) {
  particles(2212, 2212);
  pohslt.ninhd(1, 1) = 2;
  int ic1 = 0, ic2 = 9, iused = 0, irej = -1;
  wkt_harrem(jm[1], jm[2], 1, 1, 1, 1, ic1, ic2, iused, irej);
  ASSERT_EQ(irej, 0);
  ASSERT_EQ(iused, 1);
  const int e = poevt1.nhep;
  EXPECT_TRUE(poevt1.idhep(e) == 2101 || poevt1.idhep(e) == 2103) << poevt1.idhep(e);
  EXPECT_GT(ic1, 0);
  EXPECT_EQ(ic2, 0);
  EXPECT_EQ(poevt2.icolor(1, e), -ic1);
  EXPECT_EQ(poevt2.icolor(2, e), 1);
}

TEST_F(HarremTest, NoSpectatorWithoutARemnantOrWithoutTheValenceQuark) {
  poinou.lpri = 5;
  // A photon or pomeron that entered whole.
  for (int whole : {22, 990}) {
    particles(whole, 2212);
    pohslt.ninhd(1, 1) = whole;
    const int n0 = poevt1.nhep;
    int ic1 = 9, ic2 = 9, iused = 9, irej = 9;
    wkt_harrem(jm[1], jm[2], 1, 1, 1, 1, ic1, ic2, iused, irej);
    EXPECT_EQ(irej, 0);
    EXPECT_EQ(iused, 0);
    EXPECT_EQ(ic1, 0);
    EXPECT_EQ(ic2, 0);
    EXPECT_EQ(poevt1.nhep, n0);
  }
  // A neutral kaon holds no u quark; a pi0 no s quark.
  for (int pdg : {310, 111}) {
    particles(2212, pdg);
    pohslt.ninhd(1, 2) = pdg == 310 ? 2 : 3;
    const int n0 = poevt1.nhep;
    int ic1 = 9, ic2 = 9, iused = 9, irej = 0;
    const auto out = printed([&] { wkt_harrem(jm[2], jm[1], 1, -1, 1, 2, ic1, ic2, iused, irej); });
    EXPECT_EQ(irej, 1);
    EXPECT_EQ(iused, 0);
    EXPECT_EQ(ic1, 0);
    EXPECT_EQ(ic2, 0);
    EXPECT_EQ(poevt1.nhep, n0);
    EXPECT_EQ(count_containing(out, "WKT_HARREM: invalid valence flavour requested JM,IFLA"), 1);
  }
  // A valence mode outside 1, 0, -1 stops the run.
  particles(2212, 2212);
  pohslt.ninhd(1, 1) = 0;
  bool fatal = false;
  int ic1 = 0, ic2 = 0, iused = 0, irej = 0;
  const auto out =
      printed([&] { wkt_harrem(jm[1], jm[2], 1, 1, 2, 1, ic1, ic2, iused, irej); }, &fatal);
  EXPECT_TRUE(fatal);
  EXPECT_EQ(count_containing(out, "WKT_HARREM:ERROR: unsupported combination of IVAL,IJH"), 1);
}

TEST_F(HarremTest, SideTwoTracesItsEntriesNegative) {
  poinou.lpri = 5;
  podebg.ideb(28) = 20;
  particles(2212, 2212);
  pohslt.ninhd(1, 2) = 1;
  int ic1 = 0, ic2 = 0, iused = 0, irej = 0;
  const auto out = printed([&] { wkt_harrem(jm[2], jm[1], 1, -1, -1, 4, ic1, ic2, iused, irej); });
  ASSERT_EQ(irej, 0);
  const auto line = std::find_if(out.begin(), out.end(), [](const std::string& l) {
    return l.find("WKT_HARREM: sea spectator:(IFL,IPOS,INDXS)") != std::string::npos;
  });
  ASSERT_NE(line, out.end());
  std::istringstream in(line->substr(line->find(')') + 1));
  int f = 0, pos = 0, entry = 0;
  in >> f >> pos >> entry;
  EXPECT_EQ(f, -1);
  EXPECT_EQ(pos, poevt1.nhep);
  EXPECT_EQ(entry, -4);
}

} // namespace
} // namespace voran::test
