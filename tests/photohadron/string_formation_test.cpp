// String formation: colour lines of the partons become strings with the type and end flavours of
// their ends, closed gluon loops follow the open strings, final particles are listed as they
// are, every string entry carries the sum of its partons, and the list's capacity is guarded.
#include "records/pohrcs.hpp"
#include "records/pydat1.hpp"
#include "records/pyjets.hpp"
#include "strings_support.hpp"

namespace voran::test {
namespace {

struct StringFormationTest : StringsTest {
  void SetUp() override {
    StringsTest::SetUp();
    int irej = -1;
    wkt_string(-1, irej);
  }
  static int run() {
    int irej = -1;
    wkt_string(1, irej);
    return irej;
  }
};

TEST_F(StringFormationTest, QuarkTwoGluonsAntiquarkBecomeOneStringOfFourCopies) {
  pomdls.iswmdl(7) = -1;
  StringsTest::parton({2, 0.4, 0.1, 20.0, 1, 0}, 3, 4);
  StringsTest::parton({21, -0.3, 0.5, 3.0, -1, 2}, 3, 4);
  StringsTest::parton({21, 0.2, -0.7, -2.0, -2, 3}, 3, 4);
  StringsTest::parton({-2, -0.3, 0.1, -15.0, -3, 0}, 3, 5);
  const Content before = content();
  ASSERT_EQ(run(), 0);
  const auto& s = postrg;
  const auto& e = poevt1;
  ASSERT_EQ(s.istr, 1);
  EXPECT_EQ(s.ncode(1), 3);
  EXPECT_EQ(s.ipar1(1), 2);
  EXPECT_EQ(s.ipar2(1), -2);
  EXPECT_EQ(s.npos(1, 1), 11);
  EXPECT_EQ(s.npos(2, 1), 7);
  EXPECT_EQ(s.npos(3, 1), -10);
  EXPECT_EQ(s.npos(4, 1), 5);
  EXPECT_EQ(e.nhep, 11);
  EXPECT_EQ(e.jmohep(1, 11), 7);
  EXPECT_EQ(e.jmohep(2, 11), -10);
  for (int i = 3; i <= 10; ++i) EXPECT_EQ(e.isthep(i), 2) << i;
  for (int i = 7; i <= 10; ++i) {
    EXPECT_EQ(e.jmohep(1, i), i - 4);
    EXPECT_EQ(e.idhep(i), e.idhep(i - 4));
    EXPECT_EQ(poevt2.icolor(1, i), poevt2.icolor(1, i - 4));
    EXPECT_EQ(poevt2.iphist(2, i), poevt2.iphist(2, i - 4));
  }
  EXPECT_EQ(e.isthep(11), -1);
  EXPECT_EQ(e.idhep(11), 90);
  EXPECT_EQ(poevt2.iphist(1, 11), 1);
  EXPECT_EQ(poevt2.iphist(2, 11), 5);
  expect_strings_closed();
  expect_same_content(before, content());
}

TEST_F(StringFormationTest, EndFlavoursGiveTheStringType) {
  // Triplet ends (quarks, antidiquarks) carry a positive label, antitriplets a negative one;
  // the lower record position is the first end.
  struct Case {
    int first, last, ncode, ipar[4];
  };
  const Case cases[] = {
      {2, -1, 3, {2, -1, 0, 0}},        {-3, 2, 3, {-3, 2, 0, 0}},
      {1, 2101, 4, {1, 2, 1, 0}},       {2203, 2, 6, {2, 2, 2, 0}},
      {-1, -3201, 4, {-1, -3, -2, 0}},  {2101, -2203, 5, {2, 1, -2, -2}},
      {-1103, 3101, 5, {-1, -1, 3, 1}},
  };
  const auto label = [](int code) { return (code > 0) == (std::abs(code) <= 6) ? 7 : -7; };
  for (const Case& c : cases) {
    SetUp();
    const int a = parton({c.first, 0.3, 0, 8.0, label(c.first), 0});
    parton({c.last, -0.3, 0, -8.0, label(c.last), 0});
    const Content before = content();
    ASSERT_EQ(run(), 0) << c.first << " " << c.last;
    const auto& s = postrg;
    ASSERT_EQ(s.istr, 1);
    EXPECT_EQ(s.ncode(1), c.ncode) << c.first << " " << c.last;
    EXPECT_EQ(s.ipar1(1), c.ipar[0]);
    EXPECT_EQ(s.ipar2(1), c.ipar[1]);
    EXPECT_EQ(s.ipar3(1), c.ipar[2]);
    EXPECT_EQ(s.ipar4(1), c.ipar[3]);
    const int j = s.npos(1, 1);
    EXPECT_EQ(poevt2.icolor(1, j), iwkt_chr3(c.first, 1) + iwkt_chr3(c.last, 1));
    EXPECT_EQ(poevt2.icolor(2, j), iwkt_bar3(c.first, 1) + iwkt_bar3(c.last, 1));
    // The two-parton string was put on the fragmentation masses of its ends.
    for (int k = s.npos(2, 1), n = 0; k <= -s.npos(3, 1); ++k, ++n)
      EXPECT_NEAR(poevt1.phep(5, k), pymass(n == 0 ? c.first : c.last), 1e-9);
    EXPECT_EQ(poevt1.isthep(a), 2);
    expect_strings_closed();
    expect_same_content(before, content());
  }
}

TEST_F(StringFormationTest, ParticlesOpenStringsThenGluonLoopsInListOrder) {
  pomdls.iswmdl(7) = -1;
  const int pion = add(211, 0.1, 0.2, 1.0, std::sqrt(0.01 + 0.04 + 1 + 0.13957 * 0.13957));
  poevt2.iphist(2, pion) = -6;
  StringsTest::parton({21, 1.0, 0, 2.0, -11, 12}, 0, 8); // loop of three gluons
  StringsTest::parton({1, 0, 0, 9.0, 21, 0});
  StringsTest::parton({21, -1.0, 0.5, 1.0, -12, 13}, 0, 8);
  StringsTest::parton({21, 0, -1.5, 0.5, -13, 11}, 0, 9);
  StringsTest::parton({21, 0.5, 0.5, 0.5, -21, 22});
  StringsTest::parton({-1, 0, 0, -9.0, -22, 0});
  StringsTest::parton({21, 0, 0.8, 0, -31, 31}, 0, -4); // a gluon closing its own loop
  const int photon = add(22, 0, 0, -3.0, 3.0);
  const Content before = content();
  ASSERT_EQ(run(), 0);
  const auto& s = postrg;
  ASSERT_EQ(s.istr, 5);
  const int ncode[] = {-99, 3, -99, 7, 7};
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(s.ncode(i), ncode[i - 1]) << i;
  EXPECT_EQ(s.npos(1, 1), pion);
  EXPECT_EQ(s.npos(2, 1), 0);
  EXPECT_EQ(s.npos(3, 1), 0);
  EXPECT_EQ(s.npos(4, 1), 6);
  EXPECT_EQ(poevt2.iphist(1, pion), 1);
  EXPECT_EQ(s.npos(1, 3), photon);
  EXPECT_EQ(poevt2.iphist(1, photon), 3);
  EXPECT_EQ(-s.npos(3, 2) - s.npos(2, 2), 2); // d, gluon, dbar
  EXPECT_EQ(-s.npos(3, 4) - s.npos(2, 4), 2); // three gluons
  const int loop = s.npos(1, 4);
  EXPECT_EQ(poevt2.icolor(1, loop), 0);
  EXPECT_EQ(poevt2.icolor(2, loop), 0);
  EXPECT_EQ(s.ipar1(4), 21);
  EXPECT_EQ(s.ipar2(4), 21);
  // The single gluon: one copy, its own history label.
  EXPECT_EQ(s.npos(2, 5), -s.npos(3, 5));
  EXPECT_EQ(s.npos(4, 5), 4);
  EXPECT_EQ(poevt2.iphist(2, s.npos(1, 5)), -4);
  for (int i = 3; i <= 11; ++i) EXPECT_NE(poevt1.isthep(i), -1) << i;
  expect_strings_closed();
  expect_same_content(before, content());
}

TEST_F(StringFormationTest, ListHoldsAtMostFiveHundredEntries) {
  pomdls.iswmdl(7) = -1;
  for (int n : {499, 501}) {
    SetUp();
    for (int i = 0; i < n; ++i) add(211, 0, 0, 1.0 + i, std::sqrt(0.0195 + (1.0 + i) * (1.0 + i)));
    int irej = -1;
    poinou.lpri = 5;
    const auto out = printed([&] { wkt_string(1, irej); });
    if (n == 499) {
      EXPECT_EQ(irej, 0);
      EXPECT_EQ(postrg.istr, 499);
      continue;
    }
    EXPECT_EQ(irej, 1);
    EXPECT_EQ(postrg.istr, 500);
    EXPECT_EQ(count_containing(out, " WKT_STRING: event has too many strings (ISTR,MSTR): 501 500"),
              1);
  }
}

TEST_F(StringFormationTest, ColourLineWithoutPartnerStopsTheRun) {
  struct Case {
    std::vector<Parton> qs;
    const char* message;
  };
  const Case cases[] = {
      {{{2, 0, 0, 5, 1, 0}, {-2, 0, 0, -5, -2, 0}},
       "WKT_STRING:ERROR:(2) no matching color found for    1"},
      {{{21, 0, 0, 5, -1, 2}, {21, 0, 0, -5, -2, 3}},
       "WKT_STRING:ERROR:(3) no matching color found for   -1"},
  };
  for (const Case& c : cases) {
    SetUp();
    for (const Parton& q : c.qs) parton(q);
    poinou.lpri = 5;
    bool fatal = false;
    int irej = 0;
    const auto out = printed([&] { wkt_string(1, irej); }, &fatal);
    EXPECT_TRUE(fatal) << c.message;
    EXPECT_EQ(count_containing(out, c.message), 1) << c.message;
  }
}

TEST_F(StringFormationTest, SplitGluonsGiveTwoQuarkStringsAndSkipHadronCharges) {
  // The pi+ ahead of the quark carries 3 in the field that holds the quark's colour label 3; the
  // gluon's neighbour is the quark all the same.
  pomdls.iswmdl(9) = 2;
  add(211, 0.1, 0, 1.0, std::sqrt(0.01 + 1 + 0.13957 * 0.13957));
  StringsTest::parton({2, 0.5, 0, 12.0, 3, 0});
  const int g = parton({21, 0, 1.5, 0, -3, 4});
  StringsTest::parton({-1, -0.5, 0, -12.0, -4, 0});
  const Content before = content();
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(poevt1.isthep(g), 2);
  const auto& s = postrg;
  ASSERT_EQ(s.istr, 3);
  EXPECT_EQ(s.ncode(1), -99);
  EXPECT_EQ(s.ncode(2), 3);
  EXPECT_EQ(s.ncode(3), 3);
  EXPECT_EQ(s.ipar1(2), 2);
  EXPECT_EQ(s.ipar1(3), -1);
  EXPECT_EQ(s.ipar2(2), -s.ipar2(3));
  expect_strings_closed();
  expect_same_content(before, content());
}

TEST_F(StringFormationTest, AdjacentGluonsSplitIntoThreeStrings) {
  // The second gluon's neighbour is the first, which holds the matching label in its second
  // field (and has split already).
  pomdls.iswmdl(9) = 2;
  pomdls.iswmdl(7) = -1;
  parton({2, 0.5, 0, 12.0, 1, 0});
  parton({21, 0, 1.5, 2, -1, 2});
  parton({21, 0.3, -1.5, -1, -2, 3});
  parton({-1, -0.5, 0, -12.0, -3, 0});
  const Content before = content();
  ASSERT_EQ(run(), 0);
  const auto& s = postrg;
  ASSERT_EQ(s.istr, 3);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(s.ncode(i), 3) << i;
  EXPECT_EQ(s.ipar1(1), 2);  // the u at the lowest position
  EXPECT_EQ(s.ipar1(2), -1); // the dbar, ahead of the new quarks
  expect_strings_closed();
  expect_same_content(before, content());
  expect_check_silent();
}

TEST_F(StringFormationTest, AcceptedHardScatteringsAreCounted) {
  pomdls.iswmdl(7) = -1;
  int isth = 25, code = 2, idbam = 5, jm1 = 0, jm2 = 0, h1 = 0, h2 = 0, c1 = 0, c2 = 0, ipos = 0;
  double px = 0, py = 0, pz = 0, e = 0;
  wkt_regpar(isth, code, idbam, jm1, jm2, px, py, pz, e, h1, h2, c1, c2, ipos, 1);
  idbam = -1;
  isth = 25;
  code = 0;
  wkt_regpar(isth, code, idbam, jm1, jm2, px, py, pz, e, h1, h2, c1, c2, ipos, 1);
  StringsTest::parton({2, 0, 0, 5, 1, 0});
  StringsTest::parton({-2, 0, 0, -5, -1, 0});
  pohrcs.mh_acc_2(5, 2) = 7;
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(pohrcs.mh_acc_2(5, 2), 8);
  EXPECT_EQ(pohrcs.mh_acc_2(-1, 0), 1);
  EXPECT_EQ(postrg.istr, 1);
}

TEST_F(StringFormationTest, RejectedCorrectionsAreCountedByKind) {
  // A c cbar pair below the D-meson mass: the general correction rejects it with the switch at
  // 3; with the correction off the parton masses no longer fit into the string.
  struct Case {
    int iswmdl7, ifail;
    const char* message;
  };
  const Case cases[] = {{3, 34, " WKT_STRING: rejection by WKT_MASCOR (IREJ)     1"},
                        {-1, 35, " WKT_STRING: rejection by WKT_PARCOR (IREJ)     1"}};
  for (const Case& c : cases) {
    SetUp();
    pomdls.iswmdl(7) = c.iswmdl7;
    podebg.ideb(19) = 3;
    poinou.lpri = 5;
    parton({4, 0, 0, 0.5, 1, 0, 0.0});
    parton({-4, 0, 0, -0.5, -1, 0, 0.0});
    for (int k : {34, 35}) poloop.ifail(k) = 0;
    int irej = 0;
    const auto out = printed([&] { irej = run(); });
    ASSERT_EQ(irej, 1);
    EXPECT_EQ(poloop.ifail(c.ifail), 1);
    EXPECT_EQ(poloop.ifail(34) + poloop.ifail(35), 1);
    EXPECT_EQ(count_containing(out, c.message), 1) << c.message;
  }
}

TEST_F(StringFormationTest, RefusedGluonSplitRejectsTheEvent) {
  // A gluon collinear with its quark neighbour cannot split with the mass limits on.
  pomdls.iswmdl(9) = 1;
  StringsTest::parton({2, 0, 0, 5.0, 1, 0, 0.0});
  StringsTest::parton({21, 0, 0, 1.0, -1, 2});
  StringsTest::parton({-2, 0, 0, -5, -2, 0, 0.0});
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(postrg.istr, 0);
}

// Valence, sea and hard strings, a light pomeron string with its partner, a string below the
// pion mass, a light gluon loop and final particles.
void p_p_like_configuration() {
  StringsTest::parton({2, 0.3, 0.1, 60, 1, 0}, 1, 1);
  StringsTest::parton({2101, -0.2, 0.3, -55, -1, 0}, 1, 1);
  StringsTest::parton({2101, 0.1, -0.4, 30, -2, 0}, 1, 1);
  StringsTest::parton({1, -0.3, 0.2, -35, 2, 0}, 1, 1);
  StringsTest::parton({3, 0.4, 0.1, 0.3, 3, 0}, 2, 2); // a light pomeron string and its partner
  StringsTest::parton({-3, -0.2, -0.3, -0.2, -3, 0}, 2, 2);
  StringsTest::parton({-3, 0.1, 0.5, 1.0, -4, 0}, 2, 2);
  StringsTest::parton({1, 0.3, -0.2, -0.8, 4, 0}, 2, 2);
  StringsTest::parton({2, 0.9, 0.1, 4.0, 5, 0}, 100, 3);
  StringsTest::parton({21, 3.0, 1.0, 1.0, -5, 6}, 100, 3);
  StringsTest::parton({21, -3.2, -0.8, -0.5, -6, 7}, 100, 3);
  StringsTest::parton({-2, -0.7, 0.0, -3.0, -7, 0}, 100, 3);
  StringsTest::parton({2, 0.03, 0.0, 0.04, 8, 0, 0.0}, 4, 4); // 0.1 GeV, below the pion mass
  StringsTest::parton({-1, -0.03, 0.0, -0.04, -8, 0, 0.0}, 4, 4);
  StringsTest::parton({21, 0.04, 0, 0.02, -9, 10}, 5, 5); // a gluon loop of 0.12 GeV
  StringsTest::parton({21, -0.02, 0.03, -0.01, -10, 11}, 5, 5);
  StringsTest::parton({21, -0.02, -0.03, -0.01, -11, 9}, 5, 5);
  for (int i = 0; i < 3; ++i) StringsTest::add(211, 0.2 * i, 0.1, 0.5 - 0.3 * i, 0.7);
}

TEST_F(StringFormationTest, WholeConfigurationsKeepTheirContentThroughAllCorrections) {
  // The pomeron-string joining on and each policy of the general correction; the random
  // choices differ from one repetition to the next.
  for (int mode : {0, 1, 2}) {
    for (int rep = 0; rep < 6; ++rep) {
      SetUp();
      for (int r = 0; r < 7 * rep; ++r) dt_rndm(0);
      pomdls.iswmdl(7) = mode;
      pomdls.iswmdl(25) = 1;
      p_p_like_configuration();
      const Content before = content();
      ASSERT_EQ(run(), 0) << mode << " " << rep;
      expect_same_content(before, content(), 1e-9);
      expect_strings_closed(1e-9);
      expect_check_silent();
      const auto& s = postrg;
      int strings = 0;
      for (int i = 1; i <= s.istr; ++i) {
        const int j = s.npos(1, i);
        if (s.ncode(i) == -99) {
          EXPECT_EQ(poevt1.isthep(j), 1);
          continue;
        }
        if (s.ncode(i) < 0) continue;
        ++strings;
        // Every remaining string's partons sit on their fragmentation masses and the string
        // is no lighter than its lightest hadron.
        for (int k = s.npos(2, i); k <= -s.npos(3, i); ++k)
          EXPECT_NEAR(poevt1.phep(5, k), pymass(poevt1.idhep(k)), 5e-3) << k;
        EXPECT_GE(poevt1.phep(5, j), 0.135) << mode << " string " << i;
        // The list's conventions for the string's takers.
        EXPECT_LE(poevt1.jmohep(2, j), 0);
        EXPECT_GE(std::abs(poevt1.jmohep(2, j)), std::abs(poevt1.jmohep(1, j)));
      }
      EXPECT_GE(strings, 4);
    }
  }
}

TEST_F(StringFormationTest, StringsHandOverToFragmentation) {
  // The strings of the event, each joined from its partons in the fragmentation record as the
  // dual-parton generator takes them over, fragment into hadrons that carry their summed
  // four-momentum and charge; the string kept at its lightest hadron's mass collapses.
  for (int mode : {1, 2}) {
    SetUp();
    pomdls.iswmdl(7) = mode;
    pomdls.iswmdl(25) = 1;
    p_p_like_configuration();
    ASSERT_EQ(run(), 0);
    const auto& s = postrg;
    pyjets.n = 0;
    double sum[4] = {0, 0, 0, 0};
    int ch3 = 0, strings = 0;
    for (int i = 1; i <= s.istr; ++i) {
      if (s.ncode(i) < 0) continue;
      const int j = s.npos(1, i);
      ASSERT_LE(poevt1.jmohep(2, j), 0);
      const int k1 = std::abs(poevt1.jmohep(1, j)), k2 = std::abs(poevt1.jmohep(2, j));
      ASSERT_GE(k2, k1);
      int rows[100];
      int n = 0;
      for (int k = k1; k <= k2; ++k) {
        const int r = ++pyjets.n;
        rows[n++] = r;
        pyjets.k(r, 1) = 1;
        pyjets.k(r, 2) = poevt1.idhep(k);
        for (int c = 3; c <= 5; ++c) pyjets.k(r, c) = 0;
        for (int c = 1; c <= 5; ++c) pyjets.p(r, c) = poevt1.phep(c, k);
      }
      pyjoin(n, std::span<const int>(rows, n));
      for (int c = 0; c < 4; ++c) sum[c] += poevt1.phep(c + 1, j);
      ch3 += poevt2.icolor(1, j);
      ++strings;
    }
    EXPECT_GE(strings, 4);
    pydat1.mstu(24) = 0;
    pyexec();
    ASSERT_EQ(pydat1.mstu(24), 0) << mode;
    for (int c = 1; c <= 4; ++c) EXPECT_NEAR(pyp(0, c), sum[c - 1], 1e-6) << mode;
    EXPECT_NEAR(3 * pyp(0, 6), ch3, 1e-9) << mode;
  }
}

TEST_F(StringFormationTest, RunSummaryPrintsEveryCorrection) {
  poinou.lpri = 5;
  int irej = 0;
  const auto out = printed([&] { wkt_string(-2, irej); });
  EXPECT_EQ(count_containing(out, "WKT_POMCOR: total/joined strings"), 1);
  EXPECT_EQ(count_containing(out, "WKT_MASCOR: total/converted strings"), 1);
  EXPECT_EQ(irej, 0);
}

} // namespace
} // namespace voran::test
