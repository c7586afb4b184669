// The consistency check of a voxel geometry: the organ and region tables and the voxels under
// the box bodies, each fault reported with the item that fails.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "geometry/voxel_check.hpp"
#include "geometry/voxel_regions.hpp"
#include "geometry/voxel_support.hpp"

namespace voran {
namespace {

using test::contains;
using test::expect_stop;
using test::text_of;

class VoxelCheck : public test::VoxelTest {
protected:
  // Reads the phantom with WHAT(6) = what6 and places its box bodies (on a scratch unit of the
  // test, so that the check's messages on the geometry scratch unit stand alone).
  void set_up_phantom(double what6) {
    spit("phantom.vxl", test::two_organ_phantom().bytes());
    test::open_geometry({test::fixed_card(0, 0, 0, "", 0, what6, "phantom"), "title"});
    test::read_voxels();
    int n = 0, ll3 = 1, l1 = 5, l2 = 10;
    vxlbdy(n, ll3, l2, l1, kBodies);
    rt::flush_all_units();
  }
  static constexpr int kBodies = 23;
  static void set_organ(int m, int organ) {
    blnkcm.hset(vxlgcm.jvobgn + m, static_cast<std::int16_t>(organ));
  }
  static void set_box(int r, bool second, int m) {
    blnkcm.iset(vxlgcm.kvrbgn + (second ? vxlgcm.nrvxlg : 0) + r, m);
  }
  static int box(int r, bool second) {
    return blnkcm.iget(vxlgcm.kvrbgn + (second ? vxlgcm.nrvxlg : 0) + r);
  }
};

TEST_F(VoxelCheck, ConsistentTablesPass) {
  set_up_phantom(1);
  vxlchk();
  vxlchk(); // every call repeats the tests
  const std::string banner = "\n *** Voxel geometry check requested ***\n";
  EXPECT_TRUE(contains(text_of(iounit::lunout), banner));
  EXPECT_TRUE(contains(text_of(iounit::lungeo), banner));
}

TEST_F(VoxelCheck, NotRequestedTestsNothing) {
  set_up_phantom(10); // units digit 0: debugging only
  set_organ(5, -1);
  vxlchk();
  EXPECT_FALSE(contains(text_of(iounit::lunout), "Voxel geometry check"));
}

TEST_F(VoxelCheck, FirstFaultIsReportedAndStops) {
  struct Case {
    const char* what;
    std::function<void()> spoil;
    std::string message; // on the listing and the geometry scratch unit
    std::string reason;
  };
  // Voxels of the phantom: region 1 (air) holds voxels 1..9, region 2 voxels 10, 12, ...,
  // region 3 voxels 11, 13, ...
  const std::vector<Case> cases = {
      {"organ -1", [] { set_organ(3 + 3 * 2 + 9 * 1, -1); },
       " !!!! Organ      -1 corresponding to voxel       3      3      2 out of range !!!!\n",
       " JVSTOR (JVOBGN+IMEM)"},
      {"organ above the largest", [] { set_organ(27, 3); },
       " !!!! Organ       3 corresponding to voxel       3      3      3 out of range !!!!\n",
       " JVSTOR (JVOBGN+IMEM)"},
      {"region of an organ", [] { blnkcm.hset(vxlgcm.jvrbgn + 2, 4); },
       " !!!! Region       4 corresponding to organ       2\n out of range !!!!\n",
       " JVSTOR (JVRBGN+NC)"},
      {"first box outside the grid", [] { set_box(2, false, 28); },
       " !!!! 1st voxel address      28 corresponding to region       2\n out of range !!!!\n",
       "IMEM OUT OF RANGE"},
      {"second box outside the grid", [] { set_box(3, true, 0); },
       " !!!! 2nd voxel address       0 corresponding to region       3\n out of range !!!!\n",
       "IMEMM OUT OF RANGE"},
      {"first box on another region", [] { set_box(1, false, 10); },
       " !!!! Region       2 corresponding to 1st voxel address of region       1\n wrong !!!!\n",
       " NR1ST "},
      {"second box on another region", [] { set_box(2, true, box(3, true)); },
       " !!!! Region       3 corresponding to 2nd voxel address of region       2\n wrong !!!!\n",
       " NR2ND "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set_up_phantom(1);
    c.spoil();
    expect_stop([] { vxlchk(); });
    const std::string out = text_of(iounit::lunout);
    EXPECT_TRUE(contains(out, c.message)) << out;
    EXPECT_TRUE(contains(text_of(iounit::lungeo), c.message));
    EXPECT_TRUE(contains(out, "Abort called from VXLCHK reason " + c.reason + " Run stopped!"));
    rt::close_all_units();
    for (int lun : {iounit::lunout, iounit::lungeo, iounit::lunerr, kBodies, kLouGeo})
      std::remove(("fort." + std::to_string(lun)).c_str());
    addrcm.kblnkl = 0;
    vxlgcm = Vxlgcm{};
  }
}

} // namespace
} // namespace voran
