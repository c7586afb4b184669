#include "input/transport_cards.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "input/checks_support.hpp"
#include "records/dpdxcm.hpp"
#include "records/mulhd.hpp"
#include "records/paprop.hpp"

namespace voran {
namespace {

using test::abort_lines;
using test::drain;
using test::run;

class TransportCards : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    for (int k = -6; k <= 64; ++k) {
      paprop.ijdisc(k) = 0;
      paprop.ichrge(k) = 0;
    }
    // A few charged codes for the charge groups.
    for (int k : {1, 4, 10, 13}) paprop.ichrge(k) = 1;
    for (int k : {3, 11, 14, -6}) paprop.ichrge(k) = -1;
  }
  // Codes marked for discarding.
  static std::set<int> discarded() {
    std::set<int> s;
    for (int k = -6; k <= 64; ++k)
      if (paprop.ijdisc(k) != 0) s.insert(k);
    return s;
  }
  test::Saved<Paprop> s1_{paprop};
  test::Saved<Dpdxcm> s2_{dpdxcm};
  test::Saved<Mulhd> s3_{mulhd};
};

TEST_F(TransportCards, DiscardEntries) {
  struct Case {
    std::vector<double> what;
    std::set<int> expect;
  };
  const std::set<int> all_charged = {-6, 1, 3, 4, 10, 11, 13, 14};
  std::set<int> every;
  for (int k = -6; k <= 64; ++k) every.insert(k);
  std::set<int> neutral = every;
  for (int k : all_charged) neutral.erase(k);
  const std::vector<Case> cases = {
      {{8, -8}, {}},             // the later entry wins
      {{-8, 8}, {8}},            //
      {{1003}, {-3}},            // light ions through 1000 + |code|
      {{1003, -1003}, {}},       //
      {{1007, 1000, 0}, {}},     // no such ion, no code
      {{8.4}, {8}},              // rounding
      {{65, 200, 217, 999}, {}}, // outside every range
      {{206}, {1, 8}},           // NUCLEONS
      {{207}, {1, 8, 13, 14}},   // NUC&PI+-
      {{208, 210, 211}, {}},     // groups without particles
      {{212, 213, 214}, {2, 3, 4, 9, 10, 11}},
      {{215}, {12, 15, 16, 19, 24, 25}}, // KAONS
      {{216}, {12, 15, 16, 17, 18, 19, 20, 21, 22, 24, 25, 31, 32, 33, 34, 35, 36, 37, 38, 39}},
      {{202}, all_charged}, // by charge
      {{203}, neutral},
      {{204}, {-6, 3, 11, 14}},
      {{205}, {1, 4, 10, 13}},
      {{201, -7},
       [&] {
         auto s = every;
         s.erase(7);
         return s;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.what));
    for (int k = -6; k <= 64; ++k) paprop.ijdisc(k) = 0;
    double what[6] = {};
    for (std::size_t i = 0; i < c.what.size(); ++i) what[i] = c.what[i];
    discrd(what, "        ");
    EXPECT_EQ(discarded(), c.expect);
  }
}

TEST_F(TransportCards, DeltaRayPerMaterialRange) {
  const double mark = 777;
  dpdxcm.t0dpdx.fill(mark);
  dpdxcm.nbdpdx.fill(77);
  dpdxcm.p1dpdx.fill(mark);
  {
    // Defaults of the range: material 3 only.
    const double what[6] = {0.001, 1, 1.5, 0, 0, 0};
    dltcrd(what, "PRINT   ");
    EXPECT_EQ(dpdxcm.t0dpdx(3), 0.001);
    EXPECT_TRUE(dpdxcm.ldelta(3));
    EXPECT_EQ(dpdxcm.nbdpdx(3), 2); // one point is not a table
    EXPECT_EQ(dpdxcm.p1dpdx(1, 3), 1.5);
    EXPECT_TRUE(dpdxcm.lpdetb(3));
    EXPECT_EQ(dpdxcm.t0dpdx(4), mark);
    EXPECT_FALSE(dpdxcm.lpdetb(4));
  }
  {
    // Zero fields leave the values; "NOPRINT" clears only the print flag.
    const double what[6] = {0, 0, 0, 3, 0, 0};
    dltcrd(what, "NOPRINT ");
    EXPECT_EQ(dpdxcm.t0dpdx(3), 0.001);
    EXPECT_EQ(dpdxcm.nbdpdx(3), 2);
    EXPECT_FALSE(dpdxcm.lpdetb(3));
  }
  {
    // Negative fields switch off and reset, for materials 5, 7, 9.
    const double what[6] = {-1, -1, -1, 5, 9, 2};
    dltcrd(what, "        ");
    for (int m = 4; m <= 10; ++m) {
      const bool hit = m % 2 == 1 && m >= 5 && m <= 9;
      EXPECT_EQ(dpdxcm.t0dpdx(m), hit ? 0 : mark) << m;
      EXPECT_EQ(dpdxcm.nbdpdx(m), hit ? 0 : 77) << m;
      EXPECT_EQ(dpdxcm.p1dpdx(1, m), hit ? 0 : mark) << m;
      EXPECT_FALSE(dpdxcm.ldelta(m));
    }
  }
  {
    // A last material below the first does nothing.
    const double what[6] = {0.5, 10, 0, 9, 8, 1};
    dltcrd(what, "        ");
    EXPECT_EQ(dpdxcm.t0dpdx(9), 0);
    EXPECT_EQ(dpdxcm.nbdpdx(8), 77);
  }
}

TEST_F(TransportCards, VoranfixValuesAndLimits) {
  struct Case {
    double w1, w2, w3;
    double estepf, parnsr, heesli;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {0, 0, 0, 0.1, 1.2247448713915887, 0.012}, // every default
      {0.5, 2, 2, 0.2, 2.449489742783178, 1},    // capped, sqrt(3 w), capped
      {0.05, 1.000000000000001, 0.5, 0.05, 1.2247448713915887, 0.5},
      {5e-16, 3, 0.011, 0.1, 3, 0.012},
      {nan, 1, nan, 0.2, 1.2247448713915887, 0.012}, // values that are not numbers
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w1 << " " << c.w2 << " " << c.w3);
    const double what[6] = {c.w1, c.w2, c.w3, 0, 0, 0};
    flfxcd(what, "        ");
    EXPECT_EQ(mulhd.estepf(3), c.estepf);
    EXPECT_EQ(mulhd.parnsr(3), c.parnsr);
    EXPECT_EQ(mulhd.heesli(3), c.heesli);
  }
  // A range: 4, 6, 8 only.
  mulhd.estepf.fill(0.3);
  const double what[6] = {0.15, 0, 0, 4, 9, 2};
  flfxcd(what, "        ");
  for (int m = 3; m <= 9; ++m) EXPECT_EQ(mulhd.estepf(m), m % 2 == 0 ? 0.15 : 0.3) << m;
}

TEST_F(TransportCards, MaterialRangeBeyondTheTablesStops) {
  struct Case {
    bool deltaray;
    double first, last, step;
    int reached;
  };
  const Case cases[] = {
      {true, 700, 711, 1, 711}, {false, 12, 800, 100, 712}, {true, 711, 0, 0, 711}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reached);
    mulhd.estepf.fill(0.3);
    dpdxcm.t0dpdx.fill(0);
    const double what[6] = {0.01, 0, 0, c.first, c.last, c.step};
    const auto out = run([&] { c.deltaray ? dltcrd(what, "") : flfxcd(what, ""); });
    EXPECT_TRUE(out.stopped);
    EXPECT_NE(out.status, 0);
    const std::string card = c.deltaray ? "DELTARAY" : "VORANFIX";
    const std::string msg = "\n *** " + card + " card: material " + std::to_string(c.reached) +
                            " exceeds the limit of 710 materials ***\n";
    const std::string who = c.deltaray ? "DLTCRD" : "FLFXCD";
    EXPECT_EQ(drain(11), msg + abort_lines(who, "MATERIAL INDEX ABOVE 710"));
    EXPECT_EQ(drain(15), msg + abort_lines(who, "MATERIAL INDEX ABOVE 710"));
    // Nothing was written before the stop.
    EXPECT_EQ(mulhd.estepf(700), 0.3);
    EXPECT_EQ(dpdxcm.t0dpdx(700), 0);
  }
  // A step that stops short of the limit is accepted.
  const double what[6] = {0.01, 0, 0, 700, 715, 20};
  EXPECT_FALSE(run([&] { dltcrd(what, ""); }).stopped);
  EXPECT_EQ(dpdxcm.t0dpdx(700), 0.01);
}

} // namespace
} // namespace voran
