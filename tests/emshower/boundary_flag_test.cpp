// The nearest-boundary permission of the electron steps, kept by region: every answer is the one
// idnear gives for the region asked, one region after the other, and only an answer that
// depends on the region alone is kept.
#include <gtest/gtest.h>

#include <vector>

#include "emshower/electron_step.hpp"
#include "geometry/tracking_support.hpp"

namespace voran {
namespace {

class BoundaryFlag : public test::TrackingTest {
protected:
  void SetUp() override {
    TrackingTest::SetUp();
    ASSERT_EQ(read(test::kNested), 8);
    // Stored flags: allowed in odd regions only.
    for (int r = 1; r <= gomloc.irtru; ++r) mrdn_view().set(r, r % 2);
  }
};

// Regions asked in turn, with repeats and returns; a flag given for the region before would
// differ from idnear wherever neighbours alternate.
TEST_F(BoundaryFlag, EachAnswerIsTheRegionsOwn) {
  const std::vector<int> regions{3, 3, 4, 4, 4, 3, 5, 2, 2, 7, 8, 1, 1, 6};
  struct Case {
    const char* what;
    bool lflgeo;
    int kfldnr;
    bool kept; // the keep holds the region asked last
  } const cases[] = {
      {"own geometry", true, 0, true},
      {"forced on", true, 1, true},
      {"forced off", true, -1, true},
      {"user geometry", false, 0, false},
      {"user geometry, forced on", false, 1, true},
  };
  for (const Case& c : cases) {
    global.lflgeo = c.lflgeo;
    global.kfldnr = c.kfldnr;
    BoundaryFlagKeep k;
    for (const int r : regions) {
      EXPECT_EQ(boundary_distance_flag(k, r, 0), idnear(r, 0)) << c.what << " region " << r;
      EXPECT_EQ(k.region, c.kept ? r : 0) << c.what << " region " << r;
    }
  }
}

} // namespace
} // namespace voran
