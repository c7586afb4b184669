// Channel of a collision with one nucleon: the shares of the channels are their cross sections
// over the total less the absorption part, and the total gives up the absorption part.
#include "cascade/collision_channel.hpp"

#include <gtest/gtest.h>

#include "support/saved.hpp"

namespace voran {
namespace {

TEST(CollisionChannel, UniformNumberFallsInTheShareOfEachChannel) {
  test::Saved<Nucflg> keep_flags{nucflg};
  test::Saved<Pntflg> keep_points{pntflg};
  // Elastic 10, charge exchange 5, absorption 20, strangeness exchange 3, annihilation 2 mb of
  // a total of 10 fm^2 = 100 mb: 80 mb remain; the shares end at 0.125, 0.1875, 0.225, 0.25.
  rt::FArray<double, rt::Dim{1, 6}> c{};
  c(1) = 10, c(2) = 5, c(3) = 60, c(4) = 20, c(5) = 3, c(6) = 2;
  enum Kind { kElastic, kLepton, kExchange, kStrange, kAnnihilate, kInelastic };
  struct Case {
    double u;
    bool charged_lepton;
    Kind kind;
  };
  for (const Case k :
       {Case{0.0, false, kElastic}, Case{0.124, false, kElastic}, Case{0.124, true, kLepton},
        Case{0.125, false, kExchange}, Case{0.2, false, kStrange}, Case{0.24, true, kAnnihilate},
        Case{0.25, false, kInelastic}, Case{0.999, false, kInelastic}}) {
    nucflg = Nucflg{};
    pntflg.llepph = k.charged_lepton;
    pntflg.lneulp = false;
    double sg = 10;
    ASSERT_TRUE(single_nucleon_channel(c, sg, k.u));
    EXPECT_DOUBLE_EQ(sg, 8);
    const Nucflg& f = nucflg;
    const bool set[] = {f.lelstc, f.llpsct, f.lchexc, f.lstexc, f.lannhl, f.linels};
    for (int j = 0; j < 6; ++j) EXPECT_EQ(set[j], j == k.kind) << k.u << " switch " << j;
  }
  // A neutral lepton scatters elastically through the ordinary switch.
  nucflg = Nucflg{};
  pntflg.llepph = pntflg.lneulp = true;
  double sg = 10;
  ASSERT_TRUE(single_nucleon_channel(c, sg, 0.1));
  EXPECT_TRUE(nucflg.lelstc);
  EXPECT_FALSE(nucflg.llpsct);
}

TEST(CollisionChannel, AbsorptionTakingTheWholeCrossSectionSetsNothing) {
  test::Saved<Nucflg> keep_flags{nucflg};
  rt::FArray<double, rt::Dim{1, 6}> c{};
  c(1) = 10, c(4) = 100;
  for (const double total : {10.0, 9.0}) {
    nucflg = Nucflg{};
    double sg = total;
    EXPECT_FALSE(single_nucleon_channel(c, sg, 0.01));
    EXPECT_EQ(sg, total);
    EXPECT_FALSE(nucflg.lelstc || nucflg.linels || nucflg.lchexc);
  }
}

} // namespace
} // namespace voran
