#include "geometry/geometry_area.hpp"

#include <gtest/gtest.h>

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

} // namespace
} // namespace voran
