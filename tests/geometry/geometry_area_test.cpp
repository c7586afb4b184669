#include "geometry/geometry_area.hpp"

#include <gtest/gtest.h>

#include <string>

#include "geometry/area_support.hpp"

namespace voran {
namespace {

using GeometryArea = test::GeometryAreaTest;

// The tables after ma follow one another without gaps; the volumes start on an odd word and
// the names on a double-word boundary, whatever the parities of the counts.
TEST_F(GeometryArea, LayoutKeepsDoubleWordTablesAligned) {
  struct Case {
    int kma, ltma, z, r;
  };
  for (const Case& c :
       {Case{kFirstWord, 9, 1, 1}, Case{kFirstWord, 10, 1, 1}, Case{kFirstWord + 1, 57, 4, 3},
        Case{kFirstWord, 100, 7, 2}, Case{kFirstWord + 1, 33, 2, 5}}) {
    SCOPED_TRACE(testing::Message() << c.ltma << ' ' << c.z << ' ' << c.r);
    gomloc.kma = c.kma;
    gomloc.ltma = c.ltma;
    const long klat = geoarea_layout(c.z, c.r);
    EXPECT_EQ(gomloc.klcr, c.kma + c.ltma);
    // locreg numbod iror mriz mrcz mmiz mmcz ir1 ir2 mrdn, each followed by the next.
    const int starts[] = {gomloc.klcr, gomloc.knbd, gomloc.kior, gomloc.kriz,
                          gomloc.krcz, gomloc.kmiz, gomloc.kmcz, gomloc.kkr1,
                          gomloc.kkr2, gomloc.krdn, gomloc.knsr};
    const int sizes[] = {c.z, c.z, c.z, c.r, c.z, c.r, c.z, c.r, c.r, c.r};
    for (int t = 0; t < 10; ++t) EXPECT_EQ(starts[t + 1] - starts[t], sizes[t]) << t;
    EXPECT_EQ(gomloc.kvol % 2, 1);
    EXPECT_GE(gomloc.kvol, gomloc.knsr + c.z);
    EXPECT_LE(gomloc.kvol, gomloc.knsr + c.z + 1);
    EXPECT_EQ(gomloc.krnm % 2, 0);
    EXPECT_GE(gomloc.krnm, gomloc.kvol + 2 * c.r);
    EXPECT_EQ(klat, gomloc.krnm + 4 * c.r + 2);
    EXPECT_EQ(gltloc.klat, klat);
  }
}

// Names go through the pool byte for byte, next to double words that keep their values.
TEST_F(GeometryArea, NamesAndNumbersShareTheDoubleWords) {
  gomloc.kfpd = kFirstWord;
  gomloc.lfpd = 4;
  const PoolDoubles fpd = fpd_view();
  const PoolNames chfpd = chfpd_view();
  fpd(2) = -1.5;
  fpd(4) = 3.0e-300;
  chfpd.set(1, "TARGET");
  chfpd.set(3, "\x7f\xf0@#@#@#"); // the bytes of a signalling NaN, as a name
  EXPECT_EQ(chfpd.get(1), "TARGET");
  EXPECT_EQ(chfpd.get(3), "\x7f\xf0@#@#@#");
  EXPECT_EQ(fpd.get(2), -1.5);
  EXPECT_EQ(fpd.get(4), 3.0e-300);
  // Element i of a table that starts at the odd word w is double word (w - 1) / 2 + i.
  EXPECT_EQ(blnkcm.dget((kFirstWord - 1) / 2 + 2), -1.5);
}

TEST_F(GeometryArea, ViewsRefuseElementsOutsideTheirTables) {
  gomloc.knbd = kFirstWord;
  gomloc.numr = 3;
  const PoolInts numbod = numbod_view();
  numbod(3) = 7;
  EXPECT_EQ(blnkcm.iget(kFirstWord + 2), 7);
  volatile int bad = 4;
  EXPECT_EXIT(numbod(bad) = 0, testing::ExitedWithCode(2), "geometry integer table");
  gomloc.kfpd = kFirstWord;
  gomloc.lfpd = 2;
  EXPECT_EXIT((void)fpd_view().get(bad), testing::ExitedWithCode(2), "double-word table");
  EXPECT_EXIT((void)chfpd_view().get(bad), testing::ExitedWithCode(2), "name table");
}

TEST_F(GeometryArea, ViewBoundsAreTheTableOrThePoolsEnd) {
  // A view given its length ends there; one given none ends at the pool's last word.  Element
  // 0 and the element past the end stop the run, naming the caller's file and both bounds.
  struct Case {
    long first, n, size;
  };
  const Case cases[] = {{kFirstWord, 5, 5},
                        {kFirstWord, 0, 0},
                        {kFirstWord, -1, Blnkcm::kWords - kFirstWord + 1},
                        {Blnkcm::kWords, -1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    const PoolInts v(c.first, c.n);
    EXPECT_EQ(v.size(), c.size);
    if (c.size > 0 && c.first == kFirstWord) { // inside the test's own area
      v.set(c.size, 41);
      EXPECT_EQ(v.get(c.size), 41);
      EXPECT_EQ(blnkcm.iget(c.first + c.size - 1), 41);
    }
    volatile long zero = 0, past = c.size + 1;
    const std::string bounds = " 1:" + std::to_string(c.size);
    EXPECT_EXIT((void)v.get(zero), testing::ExitedWithCode(2),
                "geometry_area_test.cpp:[0-9]+: geometry integer table 0 .*" + bounds);
    EXPECT_EXIT((void)v.get(past), testing::ExitedWithCode(2),
                "geometry_area_test.cpp:[0-9]+: geometry integer table .*" + bounds);
    // The double-word view of the same words: base (first - 1) / 2 for an odd first word.
    if (c.first % 2 == 1) {
      const PoolDoubles d = PoolDoubles::at_word(c.first, c.n < 0 ? -1 : c.n / 2);
      const long dsize = c.n < 0 ? Blnkcm::kDoubles - (c.first - 1) / 2 : c.n / 2;
      EXPECT_EQ(d.size(), dsize);
      volatile long dpast = dsize + 1;
      EXPECT_EXIT((void)d.get(dpast), testing::ExitedWithCode(2),
                  "geometry_area_test.cpp:[0-9]+: geometry double-word table");
    }
  }
}

} // namespace
} // namespace voran
