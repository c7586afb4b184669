#include "geometry/bounding_boxes.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "geometry/body_support.hpp"
#include "records/parem.hpp"
#include "runtime/stop.hpp"

namespace voran {
namespace {

using Box = std::array<double, 6>;
constexpr double U = 1.0e30;

struct BoxCase {
  test::ListEntry body;
  std::vector<double> input_form; // what the stored body converts back to
  Box box;                        // before the margin of the boundary accuracy
};

const double kQ = 1.0 / std::sqrt(19.0);
const double kS = 1.0 / std::sqrt(2.0);

const std::vector<BoxCase>& cases() {
  static const std::vector<BoxCase> c = {
      {{"ARB", "cube", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0,    1,    0,    0,    0,    1,
                        1, 0, 1, 1, 1, 1, 0, 1, 1, 1234, 5678, 1256, 2367, 3478, 1458}},
       {0, 0, 1,  0, 0, 0, -1, 1, 0, 1, 0, 0,    -1,   0,    0,
        1, 0, -1, 0, 1, 1, 0,  0, 0, 1, 6, 1256, 2367, 3478, 1458},
       {-U, U, -U, U, -U, U}},
      {{"SPH", "ball", {1, 2, 3, 4}}, {1, 2, 3, 4}, {-3, 5, -2, 6, -1, 7}},
      {{"RCC", "pipe", {0, 0, 0, 0, 0, 10, 2}}, {0, 0, 0, 0, 0, 10, 2}, {-2, 2, -2, 2, 0, 10}},
      {{"REC", "oval", {0, 0, 0, 0, 0, 5, 2, 0, 0, 0, 1, 0}},
       {0, 0, 0, 0, 0, 5, 2, 0, 0, 0, 1, 0},
       {-2, 2, -1, 1, 0, 5}},
      {{"TRC", "cone", {0, 0, 0, 0, 0, 10, 3, 1}},
       {0, 0, 0, 0, 0, 10, 3, 1},
       {-3, 3, -3, 3, 0, 10}},
      {{"ELL", "egg", {0, 0, -1, 0, 0, 1, 4}}, {0, 0, -1, 0, 0, 1, 4}, {-4, 4, -4, 4, -4, 4}},
      {{"BOX", "brick", {0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3}},
       {0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3},
       {0, 1, 0, 2, 0, 3}},
      {{"WED", "wedge", {1, 1, 1, 2, 0, 0, 0, 2, 0, 0, 0, 2}},
       {1, 1, 1, 2, 0, 0, 0, 2, 0, 0, 0, 2},
       {1, 3, 1, 3, 1, 3}},
      {{"RPP", "slab", {-1, 1, -2, 2, -3, 3}}, {-1, 1, -2, 2, -3, 3}, {-1, 1, -2, 2, -3, 3}},
      {{"ZCC", "zcyl", {1, 2, 3}}, {1, 2, 3}, {-2, 4, -1, 5, -U, U}},
      {{"ZEC", "zell", {1, 2, 3, 5}}, {1, 2, 3, 5}, {-2, 4, -3, 7, -U, U}},
      {{"XYP", "zcut", {5}}, {5}, {-U, U, -U, U, -U, 5}},
      {{"XZP", "ycut", {4}}, {4}, {-U, U, -U, 4, -U, U}},
      {{"YZP", "xcut", {-6}}, {-6}, {-U, -6, -U, U, -U, U}},
      {{"PLA", "tilt", {0, 0, 2, 1, 1, 3}}, {0, 0, 1, 0, 0, 3}, {-U, U, -U, U, -U, U}},
      {{"XCC", "xcyl", {1, 2, 3}}, {1, 2, 3}, {-U, U, -2, 4, -1, 5}},
      {{"XEC", "xell", {1, 2, 5, 3}}, {1, 2, 5, 3}, {-U, U, -4, 6, -1, 5}},
      {{"YCC", "ycyl", {-1, -2, 0.5}}, {-1, -2, 0.5}, {-2.5, -1.5, -U, U, -1.5, -0.5}},
      {{"YEC", "yell", {3, 4, 2, 2.5}}, {3, 4, 2, 2.5}, {1.5, 6.5, -U, U, 1, 5}},
      {{"QUA", "quad", {1, 1, 1, 0, 0, 0, 0, 0, 0, -4}},
       {kQ, kQ, kQ, 0, 0, 0, 0, 0, 0, -4 * kQ},
       {-U, U, -U, U, -U, U}},
      // Cylinders and planes whose input form is not the one given.
      {{"ZEC", "round", {1, 2, 3, 3}}, {1, 2, 3}, {-2, 4, -1, 5, -U, U}},
      {{"XEC", "nearly", {1, 2, 1, 1 + 1e-10}},
       {1, 2, 1, 1 + 1e-10},
       {-U, U, 0, 2, 1 - 1e-10, 3 + 1e-10}},
      {{"PLA", "level", {0, 0, 1, 7, 8, 9}}, {0, 0, 1, 0, 0, 9}, {-U, U, -U, U, -U, U}},
      {{"PLA", "diagonal", {1, 1, 0, 1, 0, 0}}, {kS, kS, 0, 0, 1, 0}, {-U, U, -U, U, -U, U}},
      // Tilted axes: around each end centre the circle reaches R sqrt(1 - a_k^2) along axis k.
      {{"RCC", "tilted", {0, 0, 0, 3, 4, 0, 1}},
       {0, 0, 0, 3, 4, 0, 1},
       {-0.8, 3.8, -0.6, 4.6, -1, 1}},
      {{"TRC", "tiltcone", {0, 0, 0, 0, 3, 4, 2, 1}},
       {0, 0, 0, 0, 3, 4, 2, 1},
       {-2, 2, -1.6, 3.8, -1.2, 4.6}},
  };
  return c;
}

class BodyBoxes : public test::BodyListTest, public testing::WithParamInterface<bool> {
protected:
  void SetUp() override {
    BodyListTest::SetUp();
    std::vector<test::ListEntry> list;
    for (const BoxCase& c : cases()) list.push_back(c.body);
    comeps.dsmamx = 1e-3; // given on GEOBEGIN: the boxes grow by 0.1 cm
    write_list(list, GetParam());
    run();
  }
};

TEST_P(BodyBoxes, StoredBodiesComeBackInInputForm) {
  for (int k = 1; k <= static_cast<int>(cases().size()); ++k) {
    const BoxCase& c = cases()[static_cast<std::size_t>(k - 1)];
    SCOPED_TRACE(c.body.name);
    std::array<double, 30> p{};
    int jtype = -1, nbdyfe = -1;
    rt::FixedString<3> chtype;
    getbdy(k, jtype, chtype, p, nbdyfe);
    ASSERT_EQ(nbdyfe, static_cast<int>(c.input_form.size()));
    EXPECT_EQ(chtype, chety[static_cast<std::size_t>(jtype - 1)]);
    if (c.body.type == "ZEC" && nbdyfe == 3)
      EXPECT_EQ(chtype, "ZCC");
    else
      EXPECT_EQ(chtype, c.body.type);
    for (std::size_t w = 0; w < c.input_form.size(); ++w)
      EXPECT_NEAR(p[w], c.input_form[w], 1e-14) << "word " << w + 1;
    EXPECT_EQ(parem.itype, record(k, 3));
  }
}

TEST_P(BodyBoxes, BoxesContainTheBodiesWithTheAccuracyMargin) {
  for (int k = 1; k <= static_cast<int>(cases().size()); ++k) {
    const BoxCase& c = cases()[static_cast<std::size_t>(k - 1)];
    SCOPED_TRACE(c.body.name);
    Box box{};
    bdybbx(k, box);
    for (std::size_t s = 0; s < 6; ++s) {
      const bool lower = s % 2 == 0;
      const double expect = std::fabs(c.box[s]) == U ? c.box[s] : c.box[s] + (lower ? -0.1 : 0.1);
      EXPECT_NEAR(box[s], expect, 1e-12) << "side " << s;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothDialects, BodyBoxes, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& p) {
                           return p.param ? "Named" : "Numbered";
                         });

class BodyBoxFailures : public test::BodyListTest {};

TEST_F(BodyBoxFailures, BodiesThatDoNotExist) {
  store_bodies({{"ball", 2, {0, 0, 0, 1}}, {"odd", 16, {1, 2, 3}}}, 0);
  std::array<double, 30> p{};
  p[0] = 42.0;
  int jtype = -1, nbdyfe = -1;
  rt::FixedString<3> chtype("XXX");
  for (int k : {0, 3, -5}) {
    getbdy(k, jtype, chtype, p, nbdyfe);
    EXPECT_EQ(jtype, 0);
    EXPECT_EQ(chtype, "");
    EXPECT_EQ(nbdyfe, 0);
    EXPECT_EQ(p[0], 42.0);
  }
  Box box{};
  EXPECT_THROW(bdybbx(3, box), rt::Stop);
  rt::flush_all_units();
  EXPECT_NE(slurp("fort.15").find("BDYBBX reason Invalid type found!"), std::string::npos);

  EXPECT_THROW(getbdy(2, jtype, chtype, p, nbdyfe), rt::Stop);
  rt::flush_all_units();
  EXPECT_NE(slurp("fort.11").find(
                "1\n *** Run time attempt to list a non existing body type   16 run stopped ***\n"),
            std::string::npos);
}

TEST_F(BodyBoxFailures, CylinderWithoutHeightGetsTheCubeAroundItsBase) {
  store_bodies({{"flat", 3, {1, 2, 3, 0, 0, 0, 2}}, {"flatcone", 5, {1, 2, 3, 0, 0, 0, 1, 4}}}, 0);
  const test::FpTraps traps;
  Box box{};
  bdybbx(1, box);
  EXPECT_EQ(box, (Box{-1, 3, 0, 4, 1, 5}));
  bdybbx(2, box);
  EXPECT_EQ(box, (Box{-3, 5, -2, 6, -1, 7}));
}

TEST(BoxHelpers, EllipseExtentsAndPoints) {
  Box box = {0, 0, 0, 0, 0, 0};
  // Semi-axes 2 along u = (0.6, 0.8, 0) and 1 along v = (0, 0, 1), centred at (1, 1, 1).
  const std::array<double, 6> rot = {0.6, 0.0, 0.8, 0.0, 0.0, 1.0};
  bbxell(box, rot, 1, 1, 1, 2, 1);
  const Box expect = {-0.2, 2.2, -0.6, 2.6, 0, 2};
  for (std::size_t s = 0; s < 6; ++s) EXPECT_NEAR(box[s], expect[s], 1e-15) << s;

  // An ellipse without extent changes nothing.
  Box unchanged = {1, 2, 3, 4, 5, 6};
  bbxell(unchanged, rot, 10, 10, 10, 0, 0);
  EXPECT_EQ(unchanged, (Box{1, 2, 3, 4, 5, 6}));

  bbxpoi(unchanged, -1, 3.5, 9);
  EXPECT_EQ(unchanged, (Box{-1, 2, 3, 4, 5, 9}));
}

} // namespace
} // namespace voran
