// Fixture of string formation and the string corrections: partons with colour labels, strings
// laid out in the record as string formation leaves them, and the conserved sums of an event.
#pragma once
#include <array>
#include <cmath>
#include <vector>

#include "partons_support.hpp"
#include "photohadron/events.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran::test {

struct Parton {
  int code;
  double px, py, pz;
  int c1 = 0, c2 = 0;
  double mass = -1; // negative: the string package's mass of the code
};

// Four-momentum, three times the charge and three times the baryon number of the entries 3..NHEP
// with status 1 or -1 (the event's conserved content).
struct Content {
  std::array<double, 4> p{};
  int ch3 = 0, ba3 = 0;
};

struct StringsTest : PartonsTest {
  void SetUp() override {
    PartonsTest::SetUp();
    // Two incoming particles at entries 1 and 2, as the event initialisation leaves them.
    add(2212, 0, 0, 100, std::sqrt(100 * 100 + 0.938 * 0.938));
    add(2212, 0, 0, -100, std::sqrt(100 * 100 + 0.938 * 0.938));
    postrg.istr = 0;
  }
  // A parton of status -1 with colour labels (c1, c2) and history labels (h1, h2).
  static int parton(const Parton& q, int h1 = 1, int h2 = 1) {
    const double m = q.mass >= 0 ? q.mass : pymass(q.code);
    int isth = -1, code = q.code, idbam = 0, jm1 = 0, jm2 = 0, c1 = q.c1, c2 = q.c2, ipos = 0;
    double px = q.px, py = q.py, pz = q.pz, e = std::sqrt(m * m + px * px + py * py + pz * pz);
    wkt_regpar(isth, code, idbam, jm1, jm2, px, py, pz, e, h1, h2, c1, c2, ipos, 1);
    return ipos;
  }
  // A string as string formation lays it out: its partons, then the string entry (mothers the
  // first and minus the last parton, charge and baryon fields, history labels (list index,
  // pomeron)), and its list entry. Returns the list index.
  static int string_of(const std::vector<Parton>& qs, int pomeron = 1) {
    auto& s = postrg;
    const int n = s.istr + 1;
    double p[4] = {0, 0, 0, 0};
    int ch = 0, ba = 0, first = 0, last = 0;
    for (const Parton& q : qs) {
      last = parton(q, n, pomeron);
      if (first == 0) first = last;
      for (int k = 1; k <= 4; ++k) p[k - 1] += poevt1.phep(k, last);
      ch += iwkt_chr3(last, 2);
      ba += iwkt_bar3(last, 2);
    }
    int isth = -1, code = 90, idbam = 0, jm1 = first, jm2 = -last, h1 = n, h2 = pomeron, ipos = 0;
    wkt_regpar(isth, code, idbam, jm1, jm2, p[0], p[1], p[2], p[3], h1, h2, ch, ba, ipos, 1);
    s.istr = n;
    s.npos(1, n) = ipos;
    s.npos(2, n) = first;
    s.npos(3, n) = -last;
    s.npos(4, n) = pomeron;
    wkt_id2str(poevt1.idhep(first), poevt1.idhep(last), s.ncode(n), s.ipar1(n), s.ipar2(n),
               s.ipar3(n), s.ipar4(n));
    return n;
  }
  static Content content() {
    Content c;
    for (int i = 3; i <= poevt1.nhep; ++i) {
      if (std::abs(poevt1.isthep(i)) != 1) continue;
      for (int k = 0; k < 4; ++k) c.p[k] += poevt1.phep(k + 1, i);
      c.ch3 += iwkt_chr3(i, 2);
      c.ba3 += iwkt_bar3(i, 2);
    }
    return c;
  }
  static void expect_same_content(const Content& a, const Content& b, double tol = 1e-10) {
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(a.p[k], b.p[k], tol) << "component " << k + 1;
    EXPECT_EQ(a.ch3, b.ch3);
    EXPECT_EQ(a.ba3, b.ba3);
  }
  // The event's own conservation check passes every decayed entry against its daughters
  // without a word.
  static void expect_check_silent() {
    wkt_check_forget();
    int idev = -1;
    bool fatal = false;
    const int lpri = poinou.lpri;
    poinou.lpri = 5;
    const auto out = printed([&] { wkt_check(1, idev); }, &fatal);
    poinou.lpri = lpri;
    EXPECT_EQ(idev, 0);
    EXPECT_FALSE(fatal);
    for (const auto& l : out) ADD_FAILURE() << l;
  }
  // Every listed string's entry carries the sum of its partons' four-momenta and three times
  // their charge and baryon number.
  static void expect_strings_closed(double tol = 1e-10) {
    const auto& s = postrg;
    for (int i = 1; i <= s.istr; ++i) {
      if (s.ncode(i) < 0) continue;
      const int j = s.npos(1, i);
      EXPECT_EQ(poevt1.idhep(j), 90) << "string " << i;
      EXPECT_EQ(poevt1.isthep(j), -1) << "string " << i;
      EXPECT_EQ(poevt1.jmohep(1, j), s.npos(2, i));
      EXPECT_EQ(poevt1.jmohep(2, j), s.npos(3, i));
      double p[4] = {0, 0, 0, 0};
      int ch = 0, ba = 0;
      for (int k = s.npos(2, i); k <= -s.npos(3, i); ++k) {
        for (int c = 0; c < 4; ++c) p[c] += poevt1.phep(c + 1, k);
        ch += iwkt_chr3(k, 2);
        ba += iwkt_bar3(k, 2);
      }
      for (int c = 0; c < 4; ++c) EXPECT_NEAR(p[c], poevt1.phep(c + 1, j), tol) << "string " << i;
      EXPECT_EQ(ch, poevt2.icolor(1, j)) << "string " << i;
      EXPECT_EQ(ba, poevt2.icolor(2, j)) << "string " << i;
    }
  }
};

} // namespace voran::test
