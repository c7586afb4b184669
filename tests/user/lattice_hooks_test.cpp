// The default lattice-cell transformation and its normal.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "geometry/apply_transform.hpp"
#include "geometry/area_support.hpp"
#include "geometry/lattice_names.hpp"
#include "geometry/lattices.hpp"
#include "geometry/transformations.hpp"
#include "records/rtdfcm.hpp"
#include "runtime/stop.hpp"
#include "support/saved.hpp"
#include "user/geometry_hooks.hpp"

namespace voran {
namespace {

using Vec = std::array<double, 3>;

// Regions 2..5 are lattice cells 1..4 without a transformation; regions 6 and 7 are cells 5 and
// 6 with transformation 5 and its inverse.
class LatticeHooks : public test::GeometryAreaTest {
protected:
  void SetUp() override {
    GeometryAreaTest::SetUp();
    store_bodies({{"B"}}, 0);
    lay_out(7, 7);
    for (int r = 2; r <= 7; ++r) iltcli(r, r - 1);
    iltrti(6, 5);
    iltrti(7, -5);
    latset();
    const double what[6] = {5, 30, 45, 1, 2, 3};
    setrot(what, "");
  }
  // Point and direction of cell `cell` in the prototype's frame.
  static std::pair<Vec, Vec> map(int cell, Vec x, Vec w, int iflag = 0) {
    Vec sb{}, ub{};
    const double dist = 0;
    const int ir = 1;
    lattic(x.data(), w.data(), dist, sb.data(), ub.data(), ir, cell, ltcell_view(), iflag);
    return {sb, ub};
  }
  static Vec normal(int cell, Vec un) {
    latnor(un.data(), cell, ltcell_view());
    return un;
  }
  test::Saved<Rtdfcm> r_{rtdfcm};
  test::Saved<Chrtdf> c_{chrtdf};
};

TEST_F(LatticeHooks, FixedCellsReflectAndShiftAlongZ) {
  const Vec up{0, 0, 1}, down{0, 0, -1};
  struct Case {
    int cell;
    Vec x, sb, ub, un;
  };
  for (const Case& c : {
           Case{1, {1, 2, 3}, {1, 2, -3}, down, down},
           Case{2, {1, 2, 3}, {1, 2, 3 - 0.1}, up, up},
           Case{3, {1, 2, 0.15}, {1, 2, 0.15}, down, down},
           Case{3, {1, 2, 0}, {1, 2, 0.3}, down, down},
           Case{0, {1, 2, 3}, {1, 2, 3}, up, up},
       }) {
    const auto [sb, ub] = map(c.cell, c.x, up);
    EXPECT_DOUBLE_EQ(sb[2], c.sb[2]) << c.cell;
    EXPECT_EQ((Vec{sb[0], sb[1]}), (Vec{c.sb[0], c.sb[1]})) << c.cell;
    EXPECT_EQ(ub, c.ub) << c.cell;
    EXPECT_EQ(normal(c.cell, up), c.un) << c.cell;
  }
}

TEST_F(LatticeHooks, AttachedTransformationAndItsInverse) {
  const Vec x{0.5, -1, 2}, w{0.6, 0, 0.8};
  Vec px = x, pw = w;
  dotrsf(1, &px[0], &px[1], &px[2], 5);
  dortno(1, &pw[0], &pw[1], &pw[2], 5);
  ASSERT_NE(px, x);
  ASSERT_NE(pw, w);
  EXPECT_EQ(map(5, x, w), std::make_pair(px, pw));
  Vec ix = x, iw = w;
  undotr(1, &ix[0], &ix[1], &ix[2], 5);
  undrto(1, &iw[0], &iw[1], &iw[2], 5);
  EXPECT_EQ(map(6, x, w), std::make_pair(ix, iw));
  // The normal goes back from the prototype into the cell: the inverse rotation.
  EXPECT_EQ(normal(5, w), iw);
  EXPECT_EQ(normal(6, w), pw);
}

TEST_F(LatticeHooks, SavedCellAndUnsupportedCells) {
  // Cell -1 with iflag >= 0: the previous mapping stays.
  Vec sb{7, 8, 9}, ub{0, 1, 0};
  const Vec x{1, 1, 1}, w{0, 0, 1};
  const double dist = 0;
  const int ir = 1, saved = -1, keep = 0, bad = -1;
  lattic(x.data(), w.data(), dist, sb.data(), ub.data(), ir, saved, ltcell_view(), keep);
  EXPECT_EQ(sb, (Vec{7, 8, 9}));
  EXPECT_EQ(ub, (Vec{0, 1, 0}));
  testing::internal::CaptureStdout();
  EXPECT_THROW(
      lattic(x.data(), w.data(), dist, sb.data(), ub.data(), ir, saved, ltcell_view(), bad),
      rt::Stop);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("LATTIC"), std::string::npos);
  // Cell 4 has no transformation and is none of the fixed ones.
  for (auto f : {+[] { map(4, {0, 0, 0}, {0, 0, 1}); }, +[] { normal(4, {0, 0, 1}); }}) {
    try {
      f();
      ADD_FAILURE() << "cell 4 was mapped";
    } catch (const rt::Stop& s) { EXPECT_NE(s.status, rt::kExitOk); }
  }
  rt::close_all_units();
  EXPECT_NE(slurp("fort.11").find(" *** Lattice geometry non supported !!! *** 4"),
            std::string::npos);
}

} // namespace
} // namespace voran
