// Parton configurations of proton pairs at 200 GeV turned into strings: every accepted event
// keeps the pair's four-momentum, charge and baryon number through string formation and its
// corrections, passes the event's conservation check, lists its strings as the dual-parton
// generator takes them over, and fragments into hadrons with the same content.
#include <cfenv>
#include <cmath>

#include "cross_section_support.hpp"
#include "photohadron/events.hpp"
#include "photohadron/partons.hpp"
#include "records/porecu.hpp"
#include "records/pydat1.hpp"
#include "records/pyjets.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran::test {
namespace {

struct StringChainTest : CrossSectionTest {
  void TearDown() override { fedisableexcept(FE_ALL_EXCEPT); }
  static int add(int pdg, const double (&p)[4]) {
    int isth = 1, idbam = 0, jm1 = 0, jm2 = 0, h1 = 0, h2 = 0, c1 = 0, c2 = 0, ipos = 0;
    double px = p[0], py = p[1], pz = p[2], e = p[3];
    wkt_regpar(isth, pdg, idbam, jm1, jm2, px, py, pz, e, h1, h2, c1, c2, ipos, 1);
    return ipos;
  }
  // The strings and hadrons of the list written into the fragmentation record (strings joined
  // from their partons) and fragmented; false when the package reports an error.
  static bool fragment() {
    const auto& s = postrg;
    const auto& e = poevt1;
    pyjets.n = 0;
    for (int i = 1; i <= s.istr; ++i) {
      if (s.ncode(i) < 0 && s.ncode(i) != -99) continue;
      const int j = s.npos(1, i);
      const int k1 = s.ncode(i) == -99 ? j : std::abs(e.jmohep(1, j));
      const int k2 = s.ncode(i) == -99 ? j : std::abs(e.jmohep(2, j));
      int rows[100];
      int n = 0;
      for (int k = k1; k <= k2; ++k) {
        const int r = ++pyjets.n;
        if (n < 100) rows[n++] = r;
        pyjets.k(r, 1) = 1;
        pyjets.k(r, 2) = e.idhep(k);
        for (int c = 3; c <= 5; ++c) pyjets.k(r, c) = 0;
        for (int c = 1; c <= 5; ++c) pyjets.p(r, c) = e.phep(c, k);
      }
      if (s.ncode(i) >= 0) pyjoin(n, std::span<const int>(rows, n));
    }
    pydat1.mstu(24) = 0;
    pyexec();
    return pydat1.mstu(24) == 0;
  }
};

TEST_F(StringChainTest, ProtonPairEventsKeepTheirContentFromPartonsToHadrons) {
  collide(2212, 2212, 200.0);
  printed([] { wkt_mcini(); });
  for (int s = 1; s <= 2; ++s) pocsec.fsup(s) = pocsec.fsuh(s) = 1.0;
  int f1 = 0, f2 = 0;
  wkt_seafla(-1, f1, f2, 0.0);
  int ir = -1;
  wkt_string(-1, ir);
  porecu.ipoix1 = 0;
  pomdls.iswmdl(25) = 1;
  const double mp = wkt_pmass(2212, 1), pz = std::sqrt(100.0 * 100.0 - mp * mp);
  const double pa[4] = {0.0, 0.0, pz, 100.0}, pb[4] = {0.0, 0.0, -pz, 100.0};
  struct Cuts {
    int mspom, msreg, mhpom;
  };
  int events = 0, strings = 0, fragmented = 0, rejected = 0;
  for (const Cuts c : {Cuts{1, 0, 0}, Cuts{3, 0, 0}, Cuts{1, 1, 0}, Cuts{2, 0, 1}, Cuts{1, 0, 2}}) {
    for (int n = 0; n < 40; ++n) {
      poevt1.nhep = 0;
      postrg.istr = 0;
      const int ja = add(2212, pa), jb = add(2212, pb);
      int i0 = 0;
      wkt_selcol(0, 0, i0, i0, i0, i0, 0);
      porecu.ipoix2 = 0;
      int mspom = c.mspom, msreg = c.msreg, mhpom = c.mhpom, irej = -1;
      wkt_stdpar(ja, jb, 1, mspom, msreg, mhpom, 0, irej);
      if (irej != 0) continue;
      wkt_string(1, irej);
      if (irej != 0) {
        ++rejected;
        continue;
      }
      ++events;
      double sum[4] = {0, 0, 0, 0};
      int ch3 = 0, ba3 = 0;
      for (int i = 3; i <= poevt1.nhep; ++i) {
        if (std::abs(poevt1.isthep(i)) != 1) continue;
        for (int k = 0; k < 4; ++k) sum[k] += poevt1.phep(k + 1, i);
        ch3 += iwkt_chr3(i, 2);
        ba3 += iwkt_bar3(i, 2);
      }
      for (int k = 0; k < 4; ++k) ASSERT_NEAR(sum[k], pa[k] + pb[k], 1e-7 * 200) << k;
      ASSERT_EQ(ch3, 6);
      ASSERT_EQ(ba3, 6);
      // Every listed string: its entry is the sum of its partons, which carry their
      // fragmentation masses; the second mother is minus the last parton.
      for (int i = 1; i <= postrg.istr; ++i) {
        if (postrg.ncode(i) < 0) continue;
        ++strings;
        const int j = postrg.npos(1, i);
        ASSERT_EQ(poevt1.isthep(j), -1);
        ASSERT_LE(poevt1.jmohep(2, j), 0);
        ASSERT_GE(-poevt1.jmohep(2, j), poevt1.jmohep(1, j));
        double p[4] = {0, 0, 0, 0};
        for (int k = poevt1.jmohep(1, j); k <= -poevt1.jmohep(2, j); ++k) {
          for (int c = 0; c < 4; ++c) p[c] += poevt1.phep(c + 1, k);
          EXPECT_NEAR(poevt1.phep(5, k), pymass(poevt1.idhep(k)), 5e-3 + 1e-6 * poevt1.phep(4, k));
        }
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(p[c], poevt1.phep(c + 1, j), 1e-7 * 200);
      }
      wkt_check_forget();
      int idev = -1;
      bool fatal = false;
      printed([&] { wkt_check(1, idev); }, &fatal);
      ASSERT_EQ(idev, 0);
      if (!fragment()) continue;
      ++fragmented;
      for (int k = 1; k <= 4; ++k) EXPECT_NEAR(pyp(0, k), pa[k - 1] + pb[k - 1], 1e-4);
      EXPECT_NEAR(pyp(0, 6), 2.0, 1e-9);
    }
  }
  EXPECT_GT(events, 100);
  EXPECT_GT(strings, 2 * events);
  EXPECT_GT(fragmented, 0.9 * events);
  EXPECT_LT(rejected, events / 5);
}

} // namespace
} // namespace voran::test
