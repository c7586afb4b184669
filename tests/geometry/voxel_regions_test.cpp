// A voxel geometry read end to end: the voxel file into the pool tables, the cage and its box
// bodies through the scratch unit into the body records, the cage region and the voxel regions
// into the zone tables, and the consistency check over the result.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "geometry/body_support.hpp"
#include "geometry/names.hpp"
#include "geometry/region_input.hpp"
#include "geometry/voxel_check.hpp"
#include "geometry/voxel_regions.hpp"
#include "geometry/voxel_support.hpp"
#include "geometry/zone_support.hpp"
#include "records/ci7frm.hpp"

namespace voran {
namespace {

using test::contains;
using test::expect_stop;
using test::fixed_card;
using test::open_geometry;
using test::read_voxels;
using test::text_of;

using Box = std::vector<double>;

// The voxels of a file, region by region, found by brute force: voxel m lies in the region of
// its organ (organ 0 and file index 0 are region 1, file index R region R + 1).
std::vector<std::vector<int>> voxels_by_region(const test::VoxelFile& f) {
  std::vector<std::vector<int>> out(static_cast<std::size_t>(f.nreg + 2));
  for (std::size_t i = 0; i < f.organs.size(); ++i) {
    const int organ = f.organs[i];
    const int r = organ == 0 ? 1 : f.regions[static_cast<std::size_t>(organ - 1)] + 1;
    out[static_cast<std::size_t>(r)].push_back(static_cast<int>(i) + 1);
  }
  return out;
}

// The extent of voxel m of file f placed at (x0, y0, z0).
Box voxel_extent(const test::VoxelFile& f, int m, double x0, double y0, double z0) {
  const int i = m - 1;
  const int ix = i % f.nx, iy = (i / f.nx) % f.ny, iz = i / (f.nx * f.ny);
  auto side = [](double o, int k, double d) {
    const double a = o + k * d, b = o + (k + 1) * d;
    return std::pair{std::min(a, b), std::max(a, b)};
  };
  const auto [xa, xb] = side(x0, ix, f.dx);
  const auto [ya, yb] = side(y0, iy, f.dy);
  const auto [za, zb] = side(z0, iz, f.dz);
  return {xa, xb, ya, yb, za, zb};
}

using test::Zone;

class VoxelRegions : public test::BodyListTest {
protected:
  // Reads the voxel file through a VOXELS card at (x0, y0, z0) with WHAT(4) = `rot`.
  void read_file(const test::VoxelFile& f, double x0, double y0, double z0,
                 const std::string& rot = "", double what6 = 1) {
    spit("phantom.vxl", f.bytes());
    open_geometry({fixed_card(x0, y0, z0, rot, 0, what6, "phantom"), "title"});
    read_voxels();
  }

  // Writes `nuser` user bodies (BLK, VOID, then small spheres far away), the voxel bodies and
  // the end record, and reads them with the body input.  Checks the reader's counters that the
  // voxel bodies advanced against what the body input found.
  void read_bodies(int nuser) {
    const bool named = global.lnmgeo;
    for (int k = 1; k <= nuser; ++k) {
      const std::string name = k == 1 ? "BLK" : k == 2 ? "VOID" : "S" + std::to_string(k);
      const std::vector<double> par = k == 1 ? std::vector<double>{-100, 100, -100, 100, -100, 100}
                                      : k == 2 ? std::vector<double>{-50, 50, -50, 50, -50, 50}
                                               : std::vector<double>{70, 70, 10.0 * k, 1};
      const std::string type = k <= 2 ? "RPP" : "SPH";
      if (named)
        geoscr::write_body_named(kScratch, type, rt::FixedString<8>(name), k, par);
      else
        geoscr::write_body_numbered(kScratch, type, k, par, "TEST");
    }
    // Counters as they stand for the END record: eight ma words per body, ten fpd words per
    // body of at most six parameters (names and reserve included), the first body at 5..10.
    int n = 8 * nuser, ll3 = nuser + 1, l1 = 10 * nuser + 5, l2 = 10 * nuser + 10;
    vxlbdy(n, ll3, l2, l1, kScratch);
    geoscr::write_body_end(kScratch, named);
    const int nvb = 1 + 2 * vxlgcm.nrvxlg;
    EXPECT_EQ(ll3, nuser + nvb + 1);
    EXPECT_EQ(n, 8 * (nuser + nvb));
    EXPECT_EQ(l2 - l1, 5);

    gomloc.kfpd = static_cast<int>(kFirstWord);
    gomloc.lfpd = l2;
    gomloc.kma = gomloc.kfpd + 2 * gomloc.lfpd;
    gomloc.ltma = n;
    run();
    EXPECT_EQ(gomloc.numb, ll3 - 1);
    EXPECT_EQ(n_, n + 1);
    EXPECT_EQ(lfpdck_, l2 - 10); // the window stands one body past the last one stored
  }

  // Writes the user regions BLKHOLE (BLK - VOID) and AIR (VOID - VOXEL), the voxel regions and
  // the end record, and reads them with the region input; checks the counters of the voxel
  // regions against what the region input found.
  void read_regions(int nuser) {
    const int cage = nuser + 1;
    if (global.lnmgeo) {
      using Tok = rt::FixedString<10>;
      const std::vector<Tok> blk = {"+", "BLK", "-", "VOID"};
      const std::vector<Tok> air = {"+", "VOID", "-", "VOXEL"};
      geoscr::write_region_named(kScratch, "BLKHOLE", 5, blk);
      geoscr::write_region_named(kScratch, "AIR", 5, air);
    } else {
      const std::string_view fmt =
          ci7frm.li7frm ? "( 2X, A3, I5, 7(A2,I7) )" : "( 2X, A3, I5, 9(A2,I5) )";
      const rt::FixedString<2> none;
      rt::write(kScratch, fmt, rt::FixedString<3>("BLK"), 5, none, 1, none, -2);
      rt::write(kScratch, fmt, rt::FixedString<3>("AIR"), 5, none, 2, none, -cage);
    }
    int ir = 2, nazt = 10, nzd = 2 * (1 + 4 * 2);
    gomloc.irtru = 2;
    vxlrgn(ir, nazt, nzd, kScratch);
    geoscr::write_region_end(kScratch);
    const int nreg = gomloc.irtru;
    EXPECT_EQ(nreg, 2 + 1 + vxlgcm.nrvxlg);
    EXPECT_EQ(vxlgcm.nr0vxl, 3);

    const int ltmabd = n_ - 1;
    gomloc.ltma = n_ + nzd + 2 * nazt;
    const int ltmasv = gomloc.ltma;
    lay_out(ir, nreg);
    regngn(ma_view(), fpd_view(), locreg_view(), numbod_view(), iror_view(), mriz_view(),
           mrcz_view(), mmiz_view(), mmcz_view(), ir1_view(), ir2_view(), mrdn_view(), rgnm_view(),
           ltmabd, n_, icread_, 0, kGeoOut, kScratch);
    EXPECT_EQ(gomloc.numr, ir);
    EXPECT_EQ(gomloc.irtru, nreg);
    EXPECT_EQ(gomloc.ltma, ltmasv); // the neighbour counts add up
    EXPECT_EQ(gomloc.ldata, ltmabd + 1 + nzd);
  }

  static std::vector<Zone> zones() {
    std::vector<Zone> out;
    for (int z = 1; z <= gomloc.numr; ++z) {
      Zone zone{iror_view().get(z), {}};
      for (int j = 0; j < numbod_view().get(z); ++j)
        zone.bodies.push_back(ma_view().get(locreg_view().get(z) + 1 + 4 * j));
      out.push_back(zone);
    }
    return out;
  }
  static Box stored_box(int k) {
    Box b;
    for (int w = 1; w <= 6; ++w) b.push_back(stored(k, w));
    return b;
  }

private:
  test::VoxelState voxel_state_;
};

// ---- The phantom end to end -----------------------------------------------------------------

struct Dialect {
  const char* name;
  bool named;
  bool wide;
  int nuser;
};

class VoxelPhantom : public VoxelRegions, public ::testing::WithParamInterface<Dialect> {};

TEST_P(VoxelPhantom, BecomesCageBodyAndRegionsAndPassesTheCheck) {
  const Dialect d = GetParam();
  const test::FpTraps traps; // the set-up runs with the traps of a run
  global.lnmgeo = d.named;
  ci7frm.li7frm = d.wide;
  const test::VoxelFile f = test::two_organ_phantom();
  read_file(f, -3, -3, -3);
  read_bodies(d.nuser);
  read_regions(d.nuser);

  const int nv = vxlgcm.nrvxlg;
  ASSERT_EQ(nv, 3);
  const int cage = d.nuser + 1;
  EXPECT_EQ(vxlgcm.nb0vxl, cage);
  EXPECT_EQ(vxlgcm.nbvxlg, cage + 1);

  // Bodies: the cage around all voxels, then one box on the first and one on the second voxel
  // of each region in voxel order.
  rt::FixedString<8> name;
  gtbdnm(cage, name);
  EXPECT_EQ(name, "VOXEL");
  EXPECT_EQ(stored_box(cage), (Box{-3, 3, -3, 3, -3, 3}));
  const auto by_region = voxels_by_region(f);
  const char* first_names[] = {"VOXEL001", "VOXEL002", "VOXEL003"};
  const char* second_names[] = {"VOXELB01", "VOXELB02", "VOXELB03"};
  for (int r = 1; r <= nv; ++r) {
    SCOPED_TRACE(r);
    const auto& vox = by_region[static_cast<std::size_t>(r)];
    ASSERT_GE(vox.size(), 2u);
    EXPECT_EQ(blnkcm.iget(vxlgcm.kvrbgn + r), vox[0]);
    EXPECT_EQ(blnkcm.iget(vxlgcm.kvrbgn + nv + r), vox[1]);
    gtbdnm(cage + r, name);
    EXPECT_EQ(name, first_names[r - 1]);
    gtbdnm(cage + nv + r, name);
    EXPECT_EQ(name, second_names[r - 1]);
    EXPECT_EQ(stored_box(cage + r), voxel_extent(f, vox[0], -3, -3, -3));
    EXPECT_EQ(stored_box(cage + nv + r), voxel_extent(f, vox[1], -3, -3, -3));
  }

  // Regions: the user's two, the cage less every box, and each voxel region as the union of
  // the cage cut by its two boxes.
  const int c = cage;
  const std::vector<Zone> expect = {
      {1, {1, -2}},
      {2, {2, -c}},
      {3, {c, -(c + 1), -(c + 4), -(c + 2), -(c + 5), -(c + 3), -(c + 6)}},
      {4, {c, c + 1}},
      {4, {c, c + 4}},
      {5, {c, c + 2}},
      {5, {c, c + 5}},
      {6, {c, c + 3}},
      {6, {c, c + 6}},
  };
  EXPECT_EQ(zones(), expect);
  const char* region_names[] = {"VOXEL", "VOXEL001", "VOXEL002", "VOXEL003"};
  for (int r = 3; r <= 6; ++r) {
    gtrgnm(r, name);
    EXPECT_EQ(name, region_names[r - 3]);
  }
  vxlchk();
  rt::flush_all_units();
  EXPECT_TRUE(contains(text_of(iounit::lunout), "\n *** Voxel geometry check requested ***\n"));
}

INSTANTIATE_TEST_SUITE_P(Dialects, VoxelPhantom,
                         ::testing::Values(Dialect{"Named", true, false, 2},
                                           Dialect{"NumberedNarrow", false, false, 2},
                                           Dialect{"NumberedWide", false, true, 2},
                                           Dialect{"NumberedAfterNineBodies", false, false, 9}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VoxelRegions, TransformedCageTagsEveryVoxelBody) {
  global.lnmgeo = true;
  read_file(test::two_organ_phantom(), -3, -3, -3, "-2");
  ASSERT_EQ(vxlgcm.irtvxl, -2);
  read_bodies(2);
  const auto scratch = lines_of("fort." + std::to_string(kScratch));
  const auto start = std::find_if(scratch.begin(), scratch.end(), [](const std::string& l) {
    return l.rfind("$Start_Transform", 0) == 0;
  });
  ASSERT_NE(start, scratch.end());
  EXPECT_EQ(start->substr(16, 7), "     -2");
  EXPECT_EQ(start->size(), 132u);
  EXPECT_EQ(std::count_if(scratch.begin(), scratch.end(),
                          [](const std::string& l) { return l.rfind("$End_Transform", 0) == 0; }),
            1);
  for (int k = 1; k <= gomloc.numb; ++k) EXPECT_EQ(record(k, 8), k <= 2 ? 0 : -2) << "body " << k;
}

// ---- Cage edges -----------------------------------------------------------------------------

TEST_F(VoxelRegions, NegativeStepAndSingleVoxelRegions) {
  // Two voxels along x with a step of -1.5 cm from x = 0: the cage spans -3..0 and voxel 1
  // spans -1.5..0.  Each region has one voxel only: both its boxes stand on it, with a warning.
  test::VoxelFile f;
  f.nx = 2;
  f.dx = -1.5;
  f.nreg = 1;
  f.mxorg = 1;
  f.organs = {1, 0};
  f.regions = {1};
  global.lnmgeo = true;
  read_file(f, 0, 0, 0);
  read_bodies(2);
  EXPECT_EQ(stored_box(3), (Box{-3, 0, 0, 1, 0, 1}));
  EXPECT_EQ(stored_box(4), (Box{-3, -1.5, 0, 1, 0, 1})); // region 1: voxel 2
  EXPECT_EQ(stored_box(5), (Box{-1.5, 0, 0, 1, 0, 1}));  // region 2: voxel 1
  EXPECT_EQ(stored_box(6), stored_box(4));
  EXPECT_EQ(stored_box(7), stored_box(5));
  EXPECT_EQ(blnkcm.iget(vxlgcm.kvrbgn + 2 + 1), 2);
  EXPECT_EQ(blnkcm.iget(vxlgcm.kvrbgn + 2 + 2), 1);
  const std::string out = text_of(iounit::lunout);
  EXPECT_TRUE(contains(out, "   Organ #       1 (voxel region #      2) in the voxel geometry has "
                            "only one\n   corresponding voxel       1      1      1 are you sure "
                            "???\n"))
      << out;
  vxlchk(); // a region of one voxel passes
}

TEST_F(VoxelRegions, RegionWithoutVoxelStops) {
  // Region index 1 is in use by no organ, so voxel region 2 would have no box to stand on.
  test::VoxelFile f;
  f.nx = 2;
  f.nreg = 2;
  f.mxorg = 2;
  f.organs = {0, 2};
  f.regions = {1, 2};
  global.lnmgeo = true;
  read_file(f, 0, 0, 0);
  int n = 16, ll3 = 3, l1 = 25, l2 = 30;
  expect_stop([&] { vxlbdy(n, ll3, l2, l1, kScratch); });
  const std::string out = text_of(iounit::lunout);
  EXPECT_TRUE(contains(out, "   Region #       2 in the voxel geometry has no\n"));
  EXPECT_TRUE(contains(out, "Abort called from VXLBDY reason NO NR_TH VOXEL FOUND"));
}

TEST_F(VoxelRegions, NumberedBodiesBeyondFourDigitsAreRefused) {
  global.lnmgeo = false;
  read_file(test::two_organ_phantom(), 0, 0, 0);
  // The cage would be body 9994 and the last second box 10000.
  int n = 0, ll3 = 9994, l1 = 5, l2 = 10;
  expect_stop([&] { vxlbdy(n, ll3, l2, l1, kScratch); });
  EXPECT_TRUE(contains(text_of(iounit::lunout),
                       "Abort called from VXLBDY reason MORE THAN 9999 NUMBERED BODIES"));
  EXPECT_EQ(text_of(kScratch), ""); // nothing written
}

} // namespace
} // namespace voran
