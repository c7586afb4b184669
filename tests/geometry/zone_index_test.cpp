// The index of box zones that lets the full zone scan pass the zones whose box plainly does not
// hold the point: for random boxes and points, on and near the faces, every box zone left out
// of the candidates has the point beyond its box by more than the largest margin the index
// answers for, as the scan's box test computes it; the zones that are not boxes are not indexed.
#include "geometry/zone_index.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "geometry/tracking_support.hpp"
#include "records/gomloc.hpp"

namespace voran {
namespace {

class ZoneIndex : public test::TrackingTest {};

TEST_F(ZoneIndex, ZonesLeftOutHoldThePointPlainlyOutsideTheirBox) {
  std::mt19937_64 gen(2024);
  std::uniform_real_distribution<double> at(-40, 40), side(0.01, 15);
  struct Box {
    double lo[3], hi[3];
  };
  std::vector<Box> boxes;
  std::string bodies, zones;
  char line[200];
  for (int n = 0; n < 30; ++n) {
    Box b{};
    for (int a = 0; a < 3; ++a) {
      b.lo[a] = at(gen);
      b.hi[a] = b.lo[a] + side(gen);
    }
    boxes.push_back(b);
    std::snprintf(line, sizeof line, "RPP B%d %.17g %.17g %.17g %.17g %.17g %.17g\n", n, b.lo[0],
                  b.hi[0], b.lo[1], b.hi[1], b.lo[2], b.hi[2]);
    bodies += line;
    zones += "Z" + std::to_string(n) + " 5 +B" + std::to_string(n) + "\n";
  }
  // The last zone starts with a sphere: never indexed.
  read("    0    0          Random boxes\nRPP BLK -1.0E3 1.0E3 -1.0E3 1.0E3 -1.0E3 1.0E3\n"
       "SPH S 0.0 0.0 0.0 70.0\n" +
       bodies + "END\nBLKHOLE 5 +BLK -S\n" + zones + "BALL 5 +S\nEND\nGEOEND\n");
  const int numr = gomloc.numr;
  ZoneBoxIndex& index = zone_box_index();
  ASSERT_TRUE(index.refresh(ma_view(), fpd_view(), locreg_view(), numbod_view(), numr));
  EXPECT_NE(index.box_locat(1), 0);
  EXPECT_EQ(index.box_locat(numr), 0);
  const double m = index.margin_bound();
  EXPECT_GT(m, 0);
  // The box test of the zone search with the margin m on every axis.
  const auto plainly_outside = [m](const Box& b, const double* p) {
    for (int a = 0; a < 3; ++a) {
      const double lo = b.lo[a], hi = b.hi[a];
      const double margin = m + 1e-9 * (std::fabs(lo) + std::fabs(hi));
      if (p[a] < lo && p[a] < lo - margin) return true;
      if (p[a] > hi && p[a] > hi + margin) return true;
    }
    return false;
  };
  std::uniform_int_distribution<int> pick(0, 29), axis(0, 2);
  std::uniform_real_distribution<double> off(-4, 4);
  int left_out = 0, listed = 0;
  for (int t = 0; t < 20000; ++t) {
    double p[3] = {at(gen), at(gen), at(gen)};
    if (t % 2 == 1) {
      // On a face of some box, moved by a few margins.
      const Box& b = boxes[static_cast<std::size_t>(pick(gen))];
      const int a = axis(gen);
      p[a] = (t % 4 == 1 ? b.lo[a] : b.hi[a]) + off(gen) * m;
    }
    const auto c = index.candidates(p);
    for (std::size_t i = 1; i < c.size(); ++i) ASSERT_LT(c[i - 1], c[i]);
    std::size_t j = 0;
    for (int n = 0; n < 30; ++n) {
      const int y = n + 2; // zone 1 is the black hole
      while (j < c.size() && c[j] < y) ++j;
      if (j < c.size() && c[j] == y) {
        ++listed;
        continue;
      }
      ++left_out;
      ASSERT_TRUE(plainly_outside(boxes[static_cast<std::size_t>(n)], p))
          << "zone " << y << " at " << p[0] << ' ' << p[1] << ' ' << p[2];
    }
  }
  // The index leaves out most boxes, and lists some.
  EXPECT_GT(left_out, 20 * listed);
  EXPECT_GT(listed, 200);
}

} // namespace
} // namespace voran
