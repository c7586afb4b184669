#include "geometry/normalised_records.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

constexpr int kLun = 16;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

TEST(ScratchValueFormat, MostSignificantDigitsFitTheField) {
  struct Case {
    double v;
    const char* named;
    const char* numbered;
  };
  for (const Case& c : {
           Case{5.0, "(F22.19)", "(F20.17)"},
           Case{-9.9999, "(F22.19)", "(F20.17)"},
           Case{0.001, "(F22.19)", "(F20.17)"},
           Case{0.0, "(F22.17)", "(F20.15)"},
           Case{1.0e-25, "(F22.17)", "(F20.15)"},
           Case{10.0, "(F22.17)", "(F20.15)"},
           Case{-999.99, "(F22.17)", "(F20.15)"},
           Case{1234.5, "(F22.15)", "(F20.13)"},
           Case{99999.0, "(F22.15)", "(F20.13)"},
           Case{100000.0, "(F22.13)", "(F20.11)"},
           Case{1.0e9, "(F22.9)", "(F20.7)"},
           Case{99999000000.0, "(F22.9)", "(F20.7)"},
           Case{1.0e12, "(1PD22.15)", "(1PD20.13)"},
           Case{-1.0e12, "(1PD22.15)", "(1PD20.13)"},
       }) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(geoscr::value_format(c.v, true), c.named);
    EXPECT_EQ(geoscr::value_format(c.v, false), c.numbered);
    // The value fills its field and reads back to its 15 significant digits.
    for (bool named : {true, false}) {
      const std::string f = geoscr::value_field(c.v, named);
      ASSERT_EQ(f.size(), named ? 22u : 20u) << f;
      double back = -1.0;
      ASSERT_EQ(rt::read_internal(f, named ? "(D22.15)" : "(D20.13)", back), 0);
      const double tol = std::fabs(c.v) < 1e-3 ? 1e-15 : 1e-14 * std::fabs(c.v);
      EXPECT_NEAR(back, c.v, tol) << f;
    }
  }
  EXPECT_EQ(geoscr::value_field(1.0e-25, true), "   0.00000000000000000");
}

class ScratchBodies : public test::TempDirTest {
protected:
  std::vector<std::string> scratch() {
    rt::close_unit(kLun);
    return lines_of(slurp("fort.16"));
  }
};

TEST_F(ScratchBodies, NamedSphereReadsBackWithZeroFields) {
  const std::array<double, 4> sph{1.5, -2.0, 1234.5678901234, 1.0e5};
  geoscr::write_body_named(kLun, "SPH", "TARGET", 3, sph);
  rt::rewind_unit(kLun);
  rt::FixedString<3> type;
  rt::FixedString<8> name;
  int seq = 0;
  ASSERT_EQ(rt::read(kLun, geoscr::kBodyHeadNamed, type, name, seq), 0);
  EXPECT_EQ(type, "SPH");
  EXPECT_EQ(name, "TARGET");
  EXPECT_EQ(seq, 3);
  std::array<double, 6> v;
  std::span<double> vs(v);
  v.fill(-1.0);
  ASSERT_EQ(rt::read(kLun, geoscr::kBodyValuesNamed, vs), 0);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(v[i], sph[i], 1e-13 * std::fabs(sph[i])) << i;
  EXPECT_EQ(v[4], 0.0);
  EXPECT_EQ(v[5], 0.0);
  const auto l = scratch();
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0], "  SPH TARGET           3");
  EXPECT_EQ(l[1].size(), 4u * 22u);
}

TEST_F(ScratchBodies, NumberedSphereIsOneRecord) {
  const std::array<double, 4> sph{0.0, 0.0, 5.0, 1.0e-25};
  geoscr::write_body_numbered(kLun, "SPH", 12, sph, "QVZCGI");
  rt::rewind_unit(kLun);
  rt::FixedString<3> type;
  int num = 0;
  std::array<double, 6> v;
  std::span<double> vs(v);
  v.fill(-1.0);
  ASSERT_EQ(rt::read(kLun, geoscr::kBodyFirstNumbered, type, num, vs), 0);
  EXPECT_EQ(type, "SPH");
  EXPECT_EQ(num, 12);
  EXPECT_EQ(v, (std::array<double, 6>{0.0, 0.0, 5.0, 0.0, 0.0, 0.0})); // 1e-25 lost to 0
  const auto l = scratch();
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].substr(0, 10), "  SPH   12");
  EXPECT_EQ(l[0].size(), 10u + 4u * 20u);
}

TEST_F(ScratchBodies, ThirtyParametersTakeSixAndFiveRecords) {
  std::vector<double> arb(30);
  for (int i = 0; i < 30; ++i) arb[i] = i + 0.25;
  geoscr::write_body_named(kLun, "ARB", "POLY", 1, arb);
  geoscr::write_body_numbered(kLun, "ARB", 2, arb, "QVZCGI");
  geoscr::write_body_end(kLun, false);
  rt::rewind_unit(kLun);
  // Named: head and five records of six.
  std::string rec;
  ASSERT_EQ(rt::read_record(kLun, rec), 0);
  std::array<double, 6> v;
  std::span<double> vs(v);
  for (int r = 0; r < 5; ++r) {
    ASSERT_EQ(rt::read(kLun, geoscr::kBodyValuesNamed, vs), 0);
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(v[i], arb[6 * r + i]);
  }
  // Numbered: the first record and four further ones.
  rt::FixedString<3> type;
  int num = 0;
  ASSERT_EQ(rt::read(kLun, geoscr::kBodyFirstNumbered, type, num, vs), 0);
  EXPECT_EQ(num, 2);
  for (int r = 1; r < 5; ++r) {
    ASSERT_EQ(rt::read(kLun, geoscr::kBodyValuesNumbered, vs), 0);
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(v[i], arb[6 * r + i]);
  }
  ASSERT_EQ(rt::read(kLun, geoscr::kBodyFirstNumbered, type, num, vs), 0);
  EXPECT_EQ(type, "END");
  EXPECT_EQ(scratch().size(), 6u + 5u + 1u);
}

TEST_F(ScratchBodies, NamedEndIsAHeadAndAParameterRecord) {
  geoscr::write_body_end(kLun, true);
  geoscr::write_region_end(kLun);
  const auto l = scratch();
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0], "  END                  0");
  EXPECT_EQ(l[1], "");
  EXPECT_EQ(l[2], "  END");
}

TEST_F(ScratchBodies, NumberedBodyBeyondFourDigitsIsRefused) {
  const std::array<double, 1> xyp{1.0};
  try {
    geoscr::write_body_numbered(kLun, "XYP", 10000, xyp, "QVZCGI");
    FAIL() << "no stop";
  } catch (const rt::Stop& s) { EXPECT_NE(s.status, 0); }
  rt::close_all_units();
  EXPECT_NE(slurp("fort.15").find("QVZCGI reason MORE THAN 9999 NUMBERED BODIES"),
            std::string::npos);
}

TEST_F(ScratchBodies, NamedRegionSevenThenNineElements) {
  std::vector<rt::FixedString<10>> zl;
  for (const char* t : {"|", "+", "A", "+", "BODYLONG", "|", "+", "C", "-", "D", "|", "+", "E", "-",
                        "F", "-", "G", "+", "H"})
    zl.emplace_back(t);
  geoscr::write_region_named(kLun, "TARGET", -3, zl);
  geoscr::write_region_named(kLun, "EMPTY", 0, {});
  auto l = scratch();
  for (auto& x : l) x = std::string(rt::trim_right(x)); // trailing blanks carry nothing
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[0], "TARGET      -3 |        +        A        +        BODYLONG |        +");
  EXPECT_EQ(l[1], "C        -        D        |        +        E        -        F        -");
  EXPECT_EQ(l[2], "G        +        H");
  EXPECT_EQ(l[3], "EMPTY        0");
}

} // namespace
} // namespace voran
