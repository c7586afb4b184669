// The "VOXELS" card and the voxel file: the tables in the pool, the card options, the faults of
// the file, and the input cards stored in it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/rtmtxi.hpp"
#include "geometry/transformations.hpp"
#include "geometry/voxel_support.hpp"

namespace voran {
namespace {

using test::contains;
using test::expect_stop;
using test::fixed_card;
using test::open_geometry;
using test::read_voxels;
using test::text_of;

class VoxelInput : public test::VoxelTest {
protected:
  void SetUp() override {
    VoxelTest::SetUp();
    rtmtxi();
  }
  void TearDown() override {
    rtmtxi();
    VoxelTest::TearDown();
  }
  static void write_file(const std::string& name, const test::VoxelFile& f) {
    spit(name, f.bytes());
  }
  // The six numbers of the card echo on the geometry output.
  static std::vector<double> echoed_whats() {
    std::istringstream in(text_of(kLouGeo));
    for (std::string l; std::getline(in, l);) {
      const auto p = l.find("*****NEXT CONTROL CARD *****");
      if (p == std::string::npos) continue;
      std::istringstream fields(l.substr(p + 28 + 10));
      std::vector<double> w(6);
      for (double& x : w) fields >> x;
      return w;
    }
    return {};
  }
};

// ---- The tables ----------------------------------------------------------------------------

TEST_F(VoxelInput, PhantomFillsTheTablesAfterTheGivenWord) {
  const test::VoxelFile f = test::two_organ_phantom();
  write_file("phantom.vxl", f);
  open_geometry(
      {"* the phantom", fixed_card(-3, -3, -3, "", 1, 1, "phantom"), "Phantom test geometry"});
  const int k0 = kFirstWord - 1;
  const int last = read_voxels(k0) - 1;

  const Vxlgcm& v = vxlgcm;
  EXPECT_TRUE(v.lvxlgm);
  EXPECT_EQ(chvxlg.filvxl.trimmed(), "phantom.vxl");
  EXPECT_EQ(chvxlg.tivxlg.trimmed(), f.title);
  EXPECT_EQ(v.nxvxlg * v.nyvxlg * v.nzvxlg, 27);
  EXPECT_EQ(v.mxrvxl, 2);
  EXPECT_EQ(v.nrvxlg, 3); // the file's region count plus region 1 of organ 0
  EXPECT_EQ(v.x0vxlg, -3.0);
  EXPECT_EQ(v.dzvxlg, 2.0);
  EXPECT_EQ(v.irtvxl, 0);
  EXPECT_TRUE(v.lvxovl);
  EXPECT_TRUE(v.lvxchk);
  EXPECT_FALSE(v.lvxcrd);

  // Layout: 27 two-byte organs in 14 words, 3 two-byte regions in 2 words, 2 x 3 box voxels,
  // then the 4 voxel counts of regions 0..3.
  EXPECT_EQ(addrcm.kvobgn, k0);
  EXPECT_EQ(v.jvobgn, 2 * k0);
  EXPECT_EQ(v.jvrbgn, 2 * (k0 + 14) + 1);
  EXPECT_EQ(v.kvrbgn, k0 + 16);
  EXPECT_EQ(v.kvvbgn, k0 + 23);
  EXPECT_EQ(last, k0 + 26);
  EXPECT_EQ(addrcm.kvolst, last);
  EXPECT_EQ(addrcm.kblnkl, last + 1);

  for (int m = 1; m <= 27; ++m) EXPECT_EQ(organ_of(m), f.organs[m - 1]) << "voxel " << m;
  EXPECT_EQ(region_of_organ(0), 1);
  EXPECT_EQ(region_of_organ(1), 2);
  EXPECT_EQ(region_of_organ(2), 3);
  std::vector<int> expect_count(4, 0);
  for (int organ : f.organs) ++expect_count[organ == 0 ? 1 : f.regions[organ - 1] + 1];
  for (int r = 0; r <= 3; ++r)
    EXPECT_EQ(blnkcm.iget(v.kvvbgn + r), expect_count[r]) << "region " << r;

  // The title card is left for the geometry reader.
  EXPECT_EQ(next_geometry_line(), "Phantom test geometry");

  const std::string geo = text_of(kLouGeo);
  const std::string out = text_of(iounit::lunout);
  EXPECT_TRUE(contains(geo, " *----------------    the phantom"));
  EXPECT_TRUE(contains(geo, "\n *** Geometry voxel capabilities activated ***\n"));
  EXPECT_TRUE(contains(out, "\n *** Geometry voxel capabilities activated ***\n"));
  EXPECT_TRUE(contains(geo, "  Voxel title: \n two organs on a 3 x 3 x 3 grid"));
  EXPECT_TRUE(contains(geo, "  Voxel X axis starting at   -3.000000     cm, with        3 steps of "
                            "dimension    2.000000     cm\n"));
  EXPECT_TRUE(contains(
      out, " Starting location in blank common of voxel data:" + rt::format("(I10)", k0) + "\n"));
  EXPECT_TRUE(contains(
      out, " Last location in blank common of voxel data:    " + rt::format("(I10)", last) + "\n"));
}

TEST_F(VoxelInput, OddVoxelCountsShareNoWordBetweenTables) {
  // 3 x 2 x 1 voxels and 5 organs: 3 words of organs and 3 words of regions (organ 0 included).
  test::VoxelFile f;
  f.nx = 3;
  f.ny = 2;
  f.nreg = 4;
  f.mxorg = 5;
  f.organs = {5, 4, 3, 2, 1, 0};
  f.regions = {0, 1, 2, 3, 4};
  write_file("small.vxl", f);
  open_geometry({fixed_card(0, 0, 0, "", 1, 0, "small"), "title"});
  const int k0 = kFirstWord - 1;
  read_voxels(k0);
  EXPECT_EQ(vxlgcm.jvrbgn, 2 * (k0 + 3) + 1);
  EXPECT_EQ(vxlgcm.kvrbgn, k0 + 6);
  EXPECT_EQ(vxlgcm.nrvxlg, 5);
  for (int m = 1; m <= 6; ++m) EXPECT_EQ(organ_of(m), f.organs[m - 1]);
  // Organ 0 and the organ of file index 0 are region 1; file index 4 is region 5.
  EXPECT_EQ(region_of_organ(0), 1);
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(region_of_organ(k), f.regions[k - 1] + 1);
  int total = 0;
  for (int r = 0; r <= 5; ++r) total += blnkcm.iget(vxlgcm.kvvbgn + r);
  EXPECT_EQ(total, 6);
  EXPECT_EQ(blnkcm.iget(vxlgcm.kvvbgn), 0);
}

TEST_F(VoxelInput, WithoutVoxelsCardNothingChanges) {
  open_geometry({"* just a comment", "", "  Title of a plain geometry"});
  addrcm.kblnkl = 12345;
  const int ngeom = read_voxels(kFirstWord);
  EXPECT_EQ(ngeom, kFirstWord);
  EXPECT_EQ(addrcm.kblnkl, 12345);
  EXPECT_FALSE(vxlgcm.lvxlgm);
  EXPECT_EQ(next_geometry_line(), "  Title of a plain geometry");
  EXPECT_FALSE(contains(text_of(iounit::lunout), "voxel"));
  rt::FixedString<132> card;
  int n = 0;
  vxlcrr(card, n);
  EXPECT_EQ(n, -1);
}

// ---- Card options ---------------------------------------------------------------------------

TEST_F(VoxelInput, CardFieldsSelectTransformationChecksAndFile) {
  const double rot[6] = {3, 0, 0, 1, 0, 0};
  setrot(rot, "CAGEROT");
  int slot = 0;
  nm2rot(slot, "CAGEROT");
  ASSERT_EQ(slot, 3);

  struct Case {
    bool free;
    std::string card;
    std::string file; // name the card must open
    int irtvxl;
    double echo4;
    bool counts, check, debug;
  };
  std::string fixed79 = fixed_card(1, 2, 3, "", 0, 0, "phantom");
  fixed79.replace(78, 2, "ZZ"); // columns 79-80 are not part of the name
  const std::vector<Case> cases = {
      {false, fixed_card(1, 2, 3, "", 0, 11, "phantom"), "phantom.vxl", 0, 0, false, true, true},
      {false, fixed_card(1, 2, 3, "-3", 1, 10, "phantom"), "phantom.vxl", -3, -3, true, false,
       true},
      {false, fixed_card(1, 2, 3, "-CAGEROT", 0, 1, "phantom"), "phantom.vxl", -3, 3, false, true,
       false},
      {false, fixed_card(1, 2, 3, " +CAGEROT", 0, -1, "phantom"), "phantom.vxl", 3, 3, false, false,
       false},
      {false, fixed79, "phantom.vxl", 0, 0, false, false, false},
      {false, fixed_card(1, 2, 3, "", 0, 0, ""), ".vxl", 0, 0, false, false, false},
      {true, "VOXELS 1 2 3 -CAGEROT 1 21 phantomfile extra", "phantomf.vxl", -3, 3, true, true,
       true},
      {true, "VOXELS 1.0,2.0,3.0,,, ,phantom", "phantom.vxl", 0, 0, false, false, false},
  };
  const test::VoxelFile f = test::two_organ_phantom();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    vxlgcm = Vxlgcm{};
    global.lfrfmt = c.free;
    addrcm.kvolst = 0;
    write_file(c.file, f);
    open_geometry({c.card, "title"});
    read_voxels();
    EXPECT_EQ(chvxlg.filvxl.trimmed(), c.file);
    EXPECT_EQ(vxlgcm.x0vxlg, 1.0);
    EXPECT_EQ(vxlgcm.y0vxlg, 2.0);
    EXPECT_EQ(vxlgcm.z0vxlg, 3.0);
    EXPECT_EQ(vxlgcm.irtvxl, c.irtvxl);
    EXPECT_EQ(vxlgcm.lvxovl, c.counts);
    EXPECT_EQ(vxlgcm.lvxchk, c.check);
    EXPECT_EQ(vxlgcm.lvxdbg, c.debug);
    if (!c.counts) { EXPECT_EQ(vxlgcm.kvvbgn, -2000000000); }
    const auto w = echoed_whats();
    ASSERT_EQ(w.size(), 6u);
    EXPECT_DOUBLE_EQ(w[3], c.echo4);
    rt::close_all_units();
    std::remove(("fort." + std::to_string(kLouGeo)).c_str());
  }
}

TEST_F(VoxelInput, CardFaultsStopTheRun) {
  const test::VoxelFile f = test::two_organ_phantom();
  write_file("phantom.vxl", f);
  struct Case {
    bool free;
    std::vector<std::string> lines;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {false,
       {fixed_card(0, 0, 0, "", 0, 0, "phantom"), fixed_card(0, 0, 0, "", 0, 0, "phantom")},
       "MORE THAN 1 VOXEL GEOMETRY"},
      {false, {fixed_card(0, 0, 0, "NOSUCHROT", 0, 0, "phantom")}, "UNKNOWN ROTATION"},
      {false,
       {fixed_card(0, 0, 0, "12000", 0, 0, "phantom")},
       "TRANSFORMATION NUMBER OUT OF RANGE"},
      {false, {"VOXELS    abc"}, "UNREADABLE NUMBER ON THE VOXELS CARD"},
      {false, {"VOXELS           0.0    2.0E31       0.0"}, "VOXEL CAGE ORIGIN OUT OF RANGE"},
      // Fixed fields are read with their blanks dropped: two numbers in one, or one across an
      // edge, would be read as other numbers.
      {false, {"VOXELS           0.0     1   5       0.0"}, "AMBIGUOUS VOXELS CARD"},
      {false,
       {"VOXELS           0.0       0.0       0.0                   1.0"},
       "AMBIGUOUS VOXELS CARD"},
      {true, {"VOXELS 0 0 0 AVERYLONGROTNAME 0 0 phantom"}, "TRANSFORMATION NAME LONGER THAN 10"},
      {true, {"VOXELS 0 zero 0"}, "UNREADABLE NUMBER ON THE VOXELS CARD"},
      {false, {fixed_card(0, 0, 0, "", 0, 0, "missing")}, "UNABLE TO OPEN VOXEL FILE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.front());
    vxlgcm = Vxlgcm{};
    global.lfrfmt = c.free;
    open_geometry(c.lines);
    expect_stop([&] { read_voxels(); });
    EXPECT_TRUE(contains(text_of(iounit::lunout), "reason " + c.reason + " Run stopped!"));
    rt::close_all_units();
    std::remove(("fort." + std::to_string(iounit::lunout)).c_str());
  }
}

// ---- Faults of the voxel file ---------------------------------------------------------------

TEST_F(VoxelInput, FaultsOfTheFileStopWithTheFileAndTheFaultNamed) {
  using test::VoxelFile;
  struct Case {
    std::string what;
    std::function<std::string()> bytes; // the file's content
    std::string fault;                  // listed after "*** Voxel file phantom.vxl: "
    std::string reason;
  };
  const VoxelFile good = test::two_organ_phantom();
  auto with = [good](const std::function<void(VoxelFile&)>& change) {
    return [good, change] {
      VoxelFile f = good;
      change(f);
      return f.bytes();
    };
  };
  auto first_records = [good](std::size_t n) {
    return [good, n] {
      std::string s;
      const auto r = good.records();
      for (std::size_t i = 0; i < n; ++i) s += r[i];
      return s;
    };
  };
  const std::vector<Case> cases = {
      {"truncated inside the organ record",
       [good] {
         const std::string s = good.bytes();
         return s.substr(0, s.size() - 2 * 6 - 8 - 20); // record 5 gone, record 4 cut short
       },
       "record 4 (organ of each voxel) is cut off or damaged", "VOXEL FILE RECORD 4 DAMAGED"},
      {"ends after the voxel sizes", first_records(3),
       "the file ends before record 4 (organ of each voxel)", "VOXEL FILE ENDS BEFORE RECORD 4"},
      {"ends after the title", first_records(1),
       "the file ends before record 2 (dimensions and counts)", "VOXEL FILE ENDS BEFORE RECORD 2"},
      {"short header",
       [good] {
         const std::int32_t head[4] = {3, 3, 3, 2};
         const auto r = good.records();
         return r[0] + VoxelFile::record(head, sizeof head) + r[2] + r[3] + r[4];
       },
       "record 2 (dimensions and counts) holds fewer than the 20 bytes of its content",
       "VOXEL FILE RECORD 2 TOO SHORT"},
      {"organ record one voxel short", with([](VoxelFile& f) { f.organs.pop_back(); }),
       "record 4 (organ of each voxel) holds fewer than the 54 bytes of its content",
       "VOXEL FILE RECORD 4 TOO SHORT"},
      {"region record short", with([](VoxelFile& f) { f.regions.pop_back(); }),
       "record 5 (region of each organ) holds fewer than the 4 bytes of its content",
       "VOXEL FILE RECORD 5 TOO SHORT"},
      {"short card record",
       [good] {
         const std::string card = "MATERIAL  short";
         return good.bytes() + VoxelFile::record(card.data(), card.size());
       },
       "record 6 (input card 1) holds fewer than the 80 bytes of its content",
       "VOXEL FILE RECORD 6 TOO SHORT"},
      {"zero voxels along y", with([](VoxelFile& f) { f.ny = 0; }),
       "the voxel counts 3 x 0 x 3 are not all positive", "VOXEL FILE DIMENSIONS NOT POSITIVE"},
      {"negative voxel count", with([](VoxelFile& f) { f.nx = -3; }),
       "the voxel counts -3 x 3 x 3 are not all positive", "VOXEL FILE DIMENSIONS NOT POSITIVE"},
      {"voxel count beyond the integers", with([](VoxelFile& f) { f.nx = f.ny = f.nz = 2000; }),
       "the voxel counts 2000 x 2000 x 2000 give more voxels than an integer counts",
       "VOXEL FILE DIMENSIONS TOO LARGE"},
      // The product of the largest counts leaves even 64 bits.
      {"voxel counts at the integer limit",
       with([](VoxelFile& f) { f.nx = f.ny = f.nz = 2147483647; }),
       "the voxel counts 2147483647 x 2147483647 x 2147483647 give more voxels than an integer "
       "counts",
       "VOXEL FILE DIMENSIONS TOO LARGE"},
      {"negative region count", with([](VoxelFile& f) { f.nreg = -1; }),
       "the largest region index -1 is outside 0..32766", "VOXEL FILE REGION COUNT OUT OF RANGE"},
      {"organ count beyond two bytes", with([](VoxelFile& f) { f.mxorg = 40000; }),
       "the largest organ number 40000 is outside 0..32767", "VOXEL FILE ORGAN COUNT OUT OF RANGE"},
      {"zero voxel size", with([](VoxelFile& f) { f.dy = 0.0; }),
       "a voxel size is zero, not a number or too large", "VOXEL FILE VOXEL SIZE INVALID"},
      {"voxel size not a number", with([](VoxelFile& f) { f.dx = std::nan(""); }),
       "a voxel size is zero, not a number or too large", "VOXEL FILE VOXEL SIZE INVALID"},
      {"organ above the largest", with([](VoxelFile& f) { f.organs[13] = 3; }),
       "voxel 14 holds organ 3, outside 0..2", " JVSTOR (JVOBGN+IMEM)"},
      {"negative organ", with([](VoxelFile& f) { f.organs[0] = -1; }),
       "voxel 1 holds organ -1, outside 0..2", " JVSTOR (JVOBGN+IMEM)"},
      {"region index -1", with([](VoxelFile& f) { f.regions[0] = -1; }),
       "organ 1 has region index -1, outside 0..2", " JVSTOR (JVRBGN+NC)"},
      {"region index at the two-byte limit", with([](VoxelFile& f) { f.regions[0] = 32767; }),
       "organ 1 has region index 32767, outside 0..2", " JVSTOR (JVRBGN+NC)"},
      {"region index above the count", with([](VoxelFile& f) { f.regions[1] = 3; }),
       "organ 2 has region index 3, outside 0..2", " JVSTOR (JVRBGN+NC)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vxlgcm = Vxlgcm{};
    spit("phantom.vxl", c.bytes());
    // No consistency check requested: the file's values are validated all the same.
    open_geometry({fixed_card(0, 0, 0, "", 1, 0, "phantom"), "title"});
    expect_stop([&] { read_voxels(); });
    for (int lun : {iounit::lunout, iounit::lunerr}) {
      const std::string text = text_of(lun);
      EXPECT_TRUE(contains(text, " *** Voxel file phantom.vxl: " + c.fault + " ***\n")) << text;
      EXPECT_TRUE(contains(text, " Abort called from VXLINP reason " + c.reason + " Run stopped!"))
          << text;
    }
    EXPECT_FALSE(vxlgcm.lvxlgm);
    rt::close_all_units();
    for (int lun : {iounit::lunout, iounit::lunerr})
      std::remove(("fort." + std::to_string(lun)).c_str());
  }
}

TEST_F(VoxelInput, OrganOutOfRangeNamesTheVoxel) {
  test::VoxelFile f = test::two_organ_phantom();
  f.organs[2 + 3 * 1 + 9 * 2] = 7; // voxel (3, 2, 3)
  write_file("phantom.vxl", f);
  open_geometry({fixed_card(0, 0, 0, "", 0, 1, "phantom"), "title"});
  expect_stop([&] { read_voxels(); });
  const std::string line =
      " !!!! Organ       7 corresponding to voxel       3      2      3 out of "
      "range !!!!\n";
  EXPECT_TRUE(contains(text_of(iounit::lunout), line));
  EXPECT_TRUE(contains(text_of(iounit::lungeo), line));
}

TEST_F(VoxelInput, PoolIsCheckedBeforeAnythingIsStored) {
  // 1000^3 voxels fit the integer range but not the pool; the file holds no organ record, so
  // the run must stop on the layout alone.
  test::VoxelFile f;
  f.nx = f.ny = f.nz = 1000;
  const auto r = f.records();
  spit("huge.vxl", r[0] + r[1] + r[2]);
  open_geometry({fixed_card(0, 0, 0, "", 0, 0, "huge"), "title"});
  const long k0 = kFirstWord - 1;
  addrcm.kvobgn = 0;
  expect_stop([&] { read_voxels(static_cast<int>(k0)); });
  const long last = k0 + 500000000L + 1 + 2;
  const long top = addrcm.ktmbgn;
  for (int lun : {iounit::lunout, iounit::lunerr}) {
    const std::string text = text_of(lun);
    EXPECT_TRUE(contains(text, " **** Blank common exhausted in Vxlinp by " +
                                   rt::format("(I10)", last - top) + " I*4 units ****\n"))
        << text;
    EXPECT_TRUE(contains(text, "huge.vxl needs the pool up to word " + rt::format("(I12)", last) +
                                   ", usable up to word " + rt::format("(I12)", top)))
        << text;
  }
  EXPECT_EQ(addrcm.kvobgn, 0);
}

// ---- Cards stored in the voxel file ---------------------------------------------------------

TEST_F(VoxelInput, StoredCardsComeOneByOneOnEveryPass) {
  test::VoxelFile f = test::two_organ_phantom();
  f.cards = {"MATERIAL         8.0    15.999       0.001                              OXYGEN",
             "ASSIGNMA    OXYGEN  VOXEL001"};
  write_file("phantom.vxl", f);
  open_geometry({fixed_card(0, 0, 0, "", 0, 0, "phantom"), "title"});
  read_voxels();
  ASSERT_TRUE(vxlgcm.lvxcrd);

  for (int pass = 1; pass <= 2; ++pass) {
    SCOPED_TRACE(pass);
    int n = 0;
    for (int k = 1; k <= 2; ++k) {
      rt::FixedString<132> card;
      vxlcrr(card, n);
      EXPECT_EQ(n, k);
      EXPECT_EQ(card.trimmed(), f.cards[k - 1]);
    }
    rt::FixedString<132> card;
    vxlcrr(card, n);
    EXPECT_EQ(n, -1);
    EXPECT_EQ(card.trimmed(), "");
    EXPECT_FALSE(rt::unit_opened(iounit::lunrdb));
  }
  // Listed once, under the file's name, though handed over on every pass.
  const std::string out = text_of(iounit::lunout);
  const std::string listed =
      "\n *** Input cards stored in the voxel file phantom.vxl ***\n Card    1: " +
      rt::FixedString<80>(f.cards[0]).str() +
      "\n Card    2: " + rt::FixedString<80>(f.cards[1]).str() + "\n";
  EXPECT_TRUE(contains(out, listed)) << out;
  EXPECT_EQ(out.find("Card    1"), out.rfind("Card    1"));
}

// A stored card written with a CR line end (then the blanks of the record) is
// the card without it; a CR inside its text stops the run naming the card.
TEST_F(VoxelInput, StoredCardsEndAtTheirLineEnds) {
  const std::string oxygen =
      "MATERIAL         8.0    15.999       0.001                              OXYGEN";
  struct Case {
    std::string card;
    bool stops;
  };
  for (const Case& c :
       {Case{"ASSIGNMA    OXYGEN  VOXEL001\r", false}, Case{oxygen.substr(0, 78) + "\r", false},
        Case{"ASSIGNMA    OXYGEN\r VOXEL001", true}}) {
    SCOPED_TRACE(c.card);
    test::VoxelFile f = test::two_organ_phantom();
    f.cards = {oxygen, c.card};
    write_file("phantom.vxl", f);
    open_geometry({fixed_card(0, 0, 0, "", 0, 0, "phantom"), "title"});
    read_voxels();
    rt::FixedString<132> card;
    int n = 0;
    vxlcrr(card, n);
    EXPECT_EQ(card.trimmed(), oxygen);
    if (c.stops) {
      expect_stop([&] { vxlcrr(card, n); });
      EXPECT_TRUE(contains(text_of(iounit::lunout),
                           " *** Voxel file phantom.vxl: record 7 (input card 2) holds a carriage "
                           "return (CR) in column 19, inside its text ***"));
    } else {
      vxlcrr(card, n);
      EXPECT_EQ(card.trimmed(), c.card.substr(0, c.card.size() - 1));
    }
    rt::close_all_units();
  }
}

TEST_F(VoxelInput, StoredCardDamagedAfterReadingStops) {
  test::VoxelFile f = test::two_organ_phantom();
  f.cards = {"MATERIAL         8.0    15.999       0.001                              OXYGEN"};
  write_file("phantom.vxl", f);
  open_geometry({fixed_card(0, 0, 0, "", 0, 0, "phantom"), "title"});
  read_voxels();
  // The file changes on disk before the card loop asks for its cards.
  const std::string s = f.bytes();
  spit("phantom.vxl", s.substr(0, s.size() - 10));
  rt::FixedString<132> card;
  int n = 0;
  expect_stop([&] { vxlcrr(card, n); });
  const std::string out = text_of(iounit::lunout);
  EXPECT_TRUE(contains(out, " *** Voxel file phantom.vxl: record 6 (input card 1) is cut off or "
                            "damaged ***"));
  EXPECT_TRUE(contains(out, "Abort called from VXLCRR reason VOXEL FILE RECORD 6 DAMAGED"));
}

} // namespace
} // namespace voran
