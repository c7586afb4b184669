// The default external-geometry hooks are inert: a build without a geometry package answers with
// neutral values and changes nothing it is handed.
#include "geometry/external_hooks.hpp"

#include <gtest/gtest.h>

#include "geometry/lattice_names.hpp"
#include "user/user_hooks.hpp"

namespace voran {
namespace {

TEST(ExternalHooks, DefaultsAreInert) {
  EXPECT_EQ(iltcwr(5), 0);
  EXPECT_EQ(rgvlwr(12), 1.0);
  EXPECT_EQ(idnrwr(3, 0), 0);
  EXPECT_EQ(isvhwr(0, 0), -1);
  EXPECT_EQ(isvhwr(-1, 4), -1);

  const double wb[3] = {0, 0, 1};
  int ir = 4, irlttc = 2, irnext = 9, nmedg = 8, irltnw = 7;
  for (auto hook : {&lkwr, &lkmgwr, &lkfxwr}) {
    hook(1, 2, 3, wb, ir, irlttc, irnext, nmedg, irltnw);
    EXPECT_EQ(ir, 4);
    EXPECT_EQ(irnext, 9);
    EXPECT_EQ(nmedg, 8);
    EXPECT_EQ(irltnw, 7);
  }
  lkdbwr(1, 2, 3, wb, ir, irlttc, irnext, nmedg, irltnw);
  EXPECT_EQ(irlttc, 2);
  EXPECT_EQ(irltnw, 7);

  double s = 3, dsnear = 4, sltchn[2] = {5, 6};
  int nasc = 1, nrltgg = -1, jrltgg[2] = {1, 2};
  g1wr(1, 2, 3, wb, ir, irlttc, 10.0, nasc, s, irnext, dsnear, irltnw, nrltgg, sltchn, jrltgg);
  EXPECT_EQ(s, 3);
  EXPECT_EQ(nrltgg, -1);
  EXPECT_EQ(irnext, 9);
  int ihspnt = 11;
  inihwr(ihspnt);
  EXPECT_EQ(ihspnt, 11);
  conhwr(ihspnt, 2);
  flgfwr(1003);
  g1rtwr();
}

TEST(ExternalHooks, LatticeCellNames) {
  rt::FixedString<8> name;
  lt2nwr(7, name);
  EXPECT_EQ(name, rt::FixedString<8>("7       "));
  lt2nwr(12, name);
  EXPECT_EQ(name, rt::FixedString<8>("12"));
  lt2nwr(12345678, name);
  EXPECT_EQ(name, rt::FixedString<8>("12345678"));
}

} // namespace
} // namespace voran
