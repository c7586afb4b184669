// End-of-run output of the binnings: normalisation by primary weight and cell volume, the
// reduced-memory lists merged, the binary records and the printed listing, and the units they
// go to.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "records/caslim.hpp"
#include "records/cexpck.hpp"
#include "records/ctitle.hpp"
#include "records/sumcou.hpp"
#include "scoring/binning_support.hpp"
#include "scoring/estimator_results.hpp"
#include "scoring/result_records.hpp"
#include "support/scratch.hpp"

namespace voran {
namespace {

using test::binary_records;
using test::drain;
using test::field;

// Every test works in a fresh directory, so that the default files of the result units never
// exist beforehand.
class ScratchDir {
public:
  ScratchDir() : old_(std::filesystem::current_path()) {
    rt::close_all_units();
    const std::string made = test::make_scratch_dir("voran_results_");
    if (made.empty()) std::abort();
    dir_ = made;
    std::filesystem::current_path(dir_);
  }
  ~ScratchDir() {
    rt::close_all_units();
    std::filesystem::current_path(old_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

private:
  std::filesystem::path old_, dir_;
};

class BinningResults : public test::BinningTest {
protected:
  void SetUp() override {
    BinningTest::SetUp();
    cexpck = Cexpck{};
    ctitle.runtit = "Binning results";
    ctitle.runtim = " DATE:  1/ 2/26,  TIME: 10:11:12";
    caslim.ncase = 10;
    caslim.mcase = 0;
    sumcou.weipri = 1;
  }
  // The listing since the last look; it stays connected, as during a run.
  static std::string listing() {
    const std::string text = drain(11);
    rt::write(11, "(A)", "");
    return text.empty() ? text : text.substr(1);
  }
  // A type-10 binning of quantity q from 0 to 3 x 0 to 1 x 0 to 1 with 3 x 1 x 1 cells.
  static void line_mesh(int unit, const std::string& name = "Mesh", int q = 201) {
    usr({10, double(q), double(unit), 3, 1, 1}, name);
    usr({0, 0, 0, 3, 1, 1}, "&");
  }
  static void set_cell(int nb, int i, double v) {
    if (usrbn.lsngbn(nb))
      blnkcm.fset(usrbn.kbusbn(nb) + i, static_cast<float>(v));
    else
      blnkcm.dset(usrbn.kbusbn(nb) + i, v);
  }
  static double cell(int nb, int i) {
    const long k = usrbn.kbusbn(nb) + i;
    return usrbn.lsngbn(nb) ? blnkcm.fget(k) : blnkcm.dget(k);
  }
  // Puts the (cell number, value) entries into the reduced-memory list of binning nb.
  static void set_list(int nb, const std::vector<std::pair<int, double>>& entries) {
    for (std::size_t j = 0; j < entries.size(); ++j) {
      blnkcm.iset(usrbn.kausbn(nb) + long(j), entries[j].first);
      set_cell(nb, int(j), entries[j].second);
    }
    usrbn.nusdbn(nb) = int(entries.size());
  }
  static int listed_cell(int nb, int j) { return blnkcm.iget(usrbn.kausbn(nb) + j); }
  void start() {
    usbset();
    listing();
  }

  ScratchDir scratch_;
  test::Saved<Cexpck> s8_{cexpck};
  test::Saved<Ctitle> s9_{ctitle};
  test::Saved<Caslim> s10_{caslim};
  test::Saved<Sumcou> s11_{sumcou};
};

const std::string kCartesianHeading =
    "1\n   Cartesian binning n.   1  \"Mesh      \" , generalized particle n.  201\n"
    "      X coordinate: from  0.0000E+00 to  3.0000E+00 cm,     3 bins ( 1.0000E+00 cm wide)\n"
    "      Y coordinate: from  0.0000E+00 to  1.0000E+00 cm,     1 bins ( 1.0000E+00 cm wide)\n"
    "      Z coordinate: from  0.0000E+00 to  1.0000E+00 cm,     1 bins ( 1.0000E+00 cm wide)\n"
    "      Data follow in a matrix A(ix,iy,iz), format (1(5x,1p,10(1x,e11.4)))\n"
    "\n"
    "      accurate deposition along the tracks requested\n"
    "      this is a track-length binning\n";

TEST_F(BinningResults, PrintsAndWritesTheNormalisedCells) {
  line_mesh(11);
  line_mesh(-21, "Binary");
  start();
  sumcou.weipri = 2;
  for (int nb : {1, 2})
    for (int i = 0; i < 3; ++i) set_cell(nb, i, i == 1 ? 2.0 : 1.0);
  usbend();
  // Both divided exactly once, by the weight 2 and the cell volume 1.
  EXPECT_EQ(listing(), kCartesianHeading + "       5.0000E-01  1.0000E+00  5.0000E-01\n");
  EXPECT_FALSE(rt::unit_opened(21));
  const auto recs = binary_records("fort.21");
  ASSERT_EQ(recs.size(), 3u);
  EXPECT_EQ(recs[0].size(), 128u);
  EXPECT_EQ(field<float>(recs[0], 112), 2.0f);
  EXPECT_EQ(field<int>(recs[0], 116), 10);
  const std::string& h = recs[1];
  ASSERT_EQ(h.size(), 86u);
  EXPECT_EQ(field<int>(h, 0), 2);
  EXPECT_EQ(h.substr(4, 10), "Binary    ");
  EXPECT_EQ(field<int>(h, 14), 10);  // type
  EXPECT_EQ(field<int>(h, 18), 201); // quantity
  EXPECT_EQ(field<float>(h, 22), 0); // xlow
  EXPECT_EQ(field<float>(h, 26), 3); // xhigh
  EXPECT_EQ(field<int>(h, 30), 3);   // nxbin
  EXPECT_EQ(field<float>(h, 34), 1); // dxusbn
  EXPECT_EQ(field<int>(h, 46), 1);   // nybin
  EXPECT_EQ(field<float>(h, 58), 1); // zhigh
  EXPECT_EQ(field<float>(h, 66), 1); // dzusbn
  EXPECT_EQ(field<int>(h, 70), 0);   // lntzer
  EXPECT_EQ(field<float>(h, 74), 0); // bkusbn
  EXPECT_EQ(field<float>(h, 82), 1e30f);
  ASSERT_EQ(recs[2].size(), 12u);
  EXPECT_EQ(field<float>(recs[2], 0), 0.5f);
  EXPECT_EQ(field<float>(recs[2], 4), 1.0f);
  EXPECT_EQ(field<float>(recs[2], 8), 0.5f);
  EXPECT_EQ(cell(2, 1), 1.0) << "the accumulators keep the normalised results";
}

TEST_F(BinningResults, BinningsOfOneUnitShareOneFileAndTypesAreWrittenPlain) {
  // itusbn -> written type: mirrored Cartesian meshes are plain Cartesian, cylinders R-Phi-Z.
  const int types[][2] = {{0, 0},   {3, 0}, {4, 0},   {5, 0}, {13, 10}, {1, 1},  {7, 1},
                          {17, 11}, {2, 2}, {12, 12}, {8, 8}, {18, 18}, {10, 10}};
  for (const auto& t : types) {
    usr({double(t[0]), 208, -21, 3, 1, 1}, "T");
    usr({0, 0, 0, 3, 1, 1}, "&");
  }
  start();
  usbend();
  const auto recs = binary_records("fort.21");
  ASSERT_EQ(recs.size(), 1 + 2 * std::size(types));
  for (std::size_t i = 0; i < std::size(types); ++i) {
    SCOPED_TRACE(types[i][0]);
    EXPECT_EQ(field<int>(recs[1 + 2 * i], 0), int(i + 1));
    EXPECT_EQ(field<int>(recs[1 + 2 * i], 14), types[i][1]);
    EXPECT_EQ(recs[2 + 2 * i].size(),
              4u * usrbn.nxbin(int(i + 1)) * usrbn.nybin(int(i + 1)) * usrbn.nzbin(int(i + 1)));
  }
  EXPECT_EQ(listing(), "");
}

TEST_F(BinningResults, UnusableUnitsMoveTheOutputToTheNextUnit) {
  // A binary binning on the listing's unit, and one whose default file exists already.
  line_mesh(-11);
  line_mesh(-21);
  start();
  { std::ofstream old("fort.21"); }
  usbend();
  const std::string text = listing();
  EXPECT_EQ(
      text,
      "\n     ***** I/O unit   11 cannot be opened to write formatted (unformatted) data for "
      "binning n.   1 *****\n     ***** it is  already opened in unformatted (formatted) I/O "
      "mode  *****\n     ***** try with unit   12 *****\n"
      "\n *** The results of binning n.   1 go to unit   12 (file fort.12) instead of unit   11 "
      "***\n"
      "\n     ***** I/O unit   21 cannot be opened to write formatted (unformatted) data for "
      "binning n.   2 *****\n     ***** because its file fort.21 already exists  *****\n"
      "     ***** try with unit   22 *****\n"
      "\n *** The results of binning n.   2 go to unit   22 (file fort.22) instead of unit   21 "
      "***\n");
  EXPECT_EQ(binary_records("fort.12").size(), 3u);
  EXPECT_EQ(binary_records("fort.22").size(), 3u);
  EXPECT_EQ(std::filesystem::file_size("fort.21"), 0u);
}

TEST_F(BinningResults, CellsAreDividedByTheirVolumeAndTheWeight) {
  const double pi = std::numbers::pi;
  struct Case {
    const char* what;
    double itusbn, xhigh, yhigh, zhigh, xlow, ylow, zlow, nx, ny, nz;
    double w;
    std::vector<double> divisors; // of the first cells in storage order
  };
  const Case cases[] = {
      {"Cartesian 1 x 2 x 4", 0, 2, 4, 8, 0, 0, 0, 2, 2, 2, 10, {80, 80}},
      {"mirrored in X", 3, 2, 4, 8, 0, 0, 0, 2, 2, 2, 10, {160, 160}},
      {"mirrored in Z", 5, 2, 4, 8, 0, 0, 0, 2, 2, 2, 10, {160}},
      {"cylinder from the axis", 1, 2, 0, 1, 0, 0, 0, 2, 1, 1, 1, {pi, 3 * pi}},
      {"cylinder from r = 1", 1, 3, 0, 1, 1, 0, 0, 2, 1, 1, 1, {3 * pi, 5 * pi}},
      {"cylinder mirrored in Z", 7, 2, 0, 1, 0, 0, 0, 2, 1, 1, 1, {2 * pi, 6 * pi}},
      {"four Phi bins, radial bin per cell",
       11,
       2,
       0,
       1,
       0,
       0,
       0,
       2,
       4,
       1,
       1,
       {pi / 4, 3 * pi / 4, pi / 4}},
      {"regions", 2, 4, 0, 0, 1, 0, 0, 1, 0, 0, 2.5, {2.5, 2.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool single : {false, true}) {
      usrbn = Usrbn{};
      usbsav = Usbsav{};
      usr({c.itusbn, 208, 11, c.xhigh, c.yhigh, c.zhigh}, "N");
      usr({c.xlow, c.ylow, c.zlow, c.nx, c.ny, c.nz}, "&");
      if (single) rot({1, 0, 0, 1, 0, 0});
      usbset();
      ASSERT_EQ(usrbn.lsngbn(1), single);
      for (std::size_t i = 0; i < c.divisors.size(); ++i) set_cell(1, int(i), 5.0);
      normalise_binning(1, c.w);
      for (std::size_t i = 0; i < c.divisors.size(); ++i) {
        if (single)
          EXPECT_FLOAT_EQ(cell(1, int(i)), float(5.0 / c.divisors[i])) << i;
        else
          EXPECT_DOUBLE_EQ(cell(1, int(i)), 5.0 / c.divisors[i]) << i;
      }
    }
  }
  listing();
}

TEST_F(BinningResults, WithoutPrimaryWeightCellsAreDividedByTheirVolumeOnly) {
  usr({0, 208, 11, 2, 4, 8}, "Mesh");
  usr({0, 0, 0, 1, 1, 1}, "&");
  start();
  sumcou.weipri = 0;
  set_cell(1, 0, 128.0);
  usbend();
  const std::string text = listing();
  EXPECT_EQ(text.find("\n **** Total primary weight is zero: the mesh results are not per unit "
                      "primary weight ****\n"),
            0u);
  EXPECT_EQ(cell(1, 0), 2.0);
  EXPECT_NE(text.find("\n       2.0000E+00\n"), std::string::npos);
}

TEST_F(BinningResults, ReducedMemoryListsAreMergedNormalisedAndWrittenAsPairs) {
  // Region binnings over regions 1..10, each keeping at most 5 cells.
  for (int unit : {-21, 11, -21}) {
    usr({2, 208, double(unit), 10, 0, 0}, "Red");
    usr({1, 0, 0, 1, 0, 0}, "&");
  }
  rot({500, 0, 0, 1, 3, 1});
  start();
  ASSERT_EQ(usrbn.narmbn(1), 5);
  sumcou.weipri = 1;
  set_list(1, {{7, 2.0}, {3, 1.0}, {7, 4.0}, {7, 1.0}});
  set_list(2, {{4, 1.0}, {9, 0.0}});
  set_list(3, {{2, 1.0}, {5, 2.0}, {8, 3.0}});
  usbend();

  EXPECT_EQ(usrbn.nusdbn(1), 2);
  EXPECT_EQ(listed_cell(1, 0), 7);
  EXPECT_EQ(cell(1, 0), 7.0);
  EXPECT_EQ(listed_cell(1, 1), 3);
  EXPECT_EQ(cell(1, 1), 1.0);
  for (int j : {2, 3}) {
    EXPECT_EQ(listed_cell(1, j), 0);
    EXPECT_EQ(cell(1, j), 0.0);
  }

  const auto recs = binary_records("fort.21");
  ASSERT_EQ(recs.size(), 7u);
  EXPECT_EQ(field<int>(recs[1], 14), 2);
  EXPECT_EQ(field<int>(recs[1], 70), 1) << "only non-zero cells kept";
  ASSERT_EQ(recs[2].size(), 4u);
  EXPECT_EQ(field<int>(recs[2], 0), 2);
  ASSERT_EQ(recs[3].size(), 16u);
  EXPECT_EQ(field<int>(recs[3], 0), 7);
  EXPECT_EQ(field<float>(recs[3], 4), 7.0f);
  EXPECT_EQ(field<int>(recs[3], 8), 3);
  EXPECT_EQ(field<float>(recs[3], 12), 1.0f);
  EXPECT_EQ(field<int>(recs[5], 0), 3);
  ASSERT_EQ(recs[6].size(), 24u);
  EXPECT_EQ(field<int>(recs[6], 16), 8);
  EXPECT_EQ(field<float>(recs[6], 20), 3.0f);

  // The entry of value 0 is reported on both units and kept.
  const std::string problem =
      " *** Problem with reduced memory binning         9   0.00000000000    \n";
  EXPECT_EQ(drain(15), problem);
  const std::string text = listing();
  EXPECT_EQ(text.find(problem), 0u);
  EXPECT_NE(text.find("      only non-zero cells will be printed\n"
                      "      Reduced memory allocation ( 50.00 %)\n"
                      "      Number of cells printed:        2\n"
                      "               4  1.0000E+00          9  0.0000E+00\n"),
            std::string::npos)
      << text;
}

TEST_F(BinningResults, AnEmptyReducedListWritesACountOfZero) {
  usr({0, 208, -21, 3, 1, 1}, "Empty");
  usr({0, 0, 0, 3, 1, 1}, "&");
  rot({100, 0, 0, 1, 0, 0});
  start();
  usbend();
  const auto recs = binary_records("fort.21");
  ASSERT_EQ(recs.size(), 4u);
  EXPECT_EQ(field<int>(recs[2], 0), 0);
  EXPECT_EQ(recs[3].size(), 0u);
  EXPECT_EQ(listing(), "");
}

TEST_F(BinningResults, HeadingsDescribeEachKindOfMesh) {
  usr({2, 208, 11, 9, 0, 0}, "Regions");
  usr({3, 0, 0, 2, 0, 0}, "&");
  usr({1, 208, 11, 2, 0, 1}, "RZ");
  usr({0, 0, 0, 2, 1, 1}, "&");
  usr({11, 208, 11, 2, 0, 1}, "RPhiZ");
  usr({0, 0, 0, 2, 8, 1}, "&");
  usr({8, 208, 11, 5, 2, 4}, "RegLatU");
  usr({1, 1, 0, 1, 1, 2}, "&");
  start();
  usbend();
  const std::string text = listing();
  const std::string region =
      "1\n   Region    binning n.   1  \"Regions   \" , generalized particle n.  208\n"
      "          4 bins corresponding to the region sets:\n"
      "      from region     3 to region     9 in step of     2 regions, or\n"
      "      from region     0 to region     0 in step of     1 regions, or\n"
      "      from region     0 to region     0 in step of     1 regions\n"
      "      Data follow in an array A(ir), format (1(5x,1p,10(1x,e11.4)))\n\n";
  EXPECT_EQ(text.find(region), 0u) << text;
  EXPECT_NE(text.find("\n1\n   R - Z     binning n.   2  \"RZ        \" , generalized particle "
                      "n.  208\n      R coordinate: from  0.0000E+00 to  2.0000E+00 cm,     2 bins "
                      "( 1.0000E+00 cm wide)\n      Z coordinate: from "),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\n1\n   R-Phi-Z   binning n.   3  \"RPhiZ     \" , generalized particle "
                      "n.  208\n      R coordinate: from  0.0000E+00 to  2.0000E+00  cm,     2 "
                      "bins ( 1.0000E+00 cm  wide)\n      P coordinate: from -3.1416E+00 to  "
                      "3.1416E+00 rad,     8 bins ( 7.8540E-01 rad wide)\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\n\n   Reg/Lat/U binning n.   4  \"RegLatU   \" , generalized particle "
                      "n.  208\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("A(ir,il,iu), format (1(5x,1p,10(1x,e11.4)))\n\n"), std::string::npos);
}

TEST_F(BinningResults, DisplacementBinningsNameTheirUnit) {
  // DPA-SCO cells hold displacements per atom on a mesh divided by its cell volumes, and that
  // times the volume on a region binning, which is not; other quantities get no such remark.
  usr({0, 239, 11, 2, 1, 1}, "DpaMesh");
  usr({0, 0, 0, 2, 1, 1}, "&");
  usr({2, 239, 11, 3, 0, 0}, "DpaReg");
  usr({3, 0, 0, 0, 0, 0}, "&");
  usr({0, 208, 11, 2, 1, 1}, "Energy");
  usr({0, 0, 0, 2, 1, 1}, "&");
  start();
  usbend();
  const std::string text = listing();
  const std::string per_atom =
      "      DPA-SCO cells: displacements per atom (dpa) per unit primary weight\n";
  const std::string times_volume = "      DPA-SCO cells: displacements per atom times the region "
                                   "volume (cm3), per unit primary weight\n";
  const auto mesh = text.find("\"DpaMesh   \""), reg = text.find("\"DpaReg    \""),
             energy = text.find("\"Energy    \"");
  ASSERT_TRUE(mesh != std::string::npos && reg != std::string::npos && energy != std::string::npos)
      << text;
  EXPECT_NE(text.substr(mesh, reg - mesh).find(per_atom), std::string::npos) << text;
  EXPECT_NE(text.substr(reg, energy - reg).find(times_volume), std::string::npos) << text;
  EXPECT_EQ(text.substr(energy).find("DPA-SCO cells"), std::string::npos) << text;
}

TEST_F(BinningResults, ValuesArePrintedTenPerLine) {
  usr({0, 208, 11, 25, 1, 1}, "Mesh");
  usr({0, 0, 0, 25, 1, 1}, "&");
  tcq({1e-6, 0, 0, 1, 0, 0});
  start();
  for (int i = 0; i < 25; ++i) set_cell(1, i, i + 1.0);
  usbend();
  std::string values;
  for (int i = 1; i <= 25; ++i) {
    if (i % 10 == 1) values += "     ";
    char v[16];
    std::snprintf(v, sizeof v, "%12.4E", double(i));
    values += v;
    if (i % 10 == 0 || i == 25) values += "\n";
  }
  const std::string text = listing();
  EXPECT_NE(text.find("\n      Time cut off set at: 1.00E-06 s\n" + values), std::string::npos)
      << text;
  EXPECT_EQ(text.substr(text.size() - values.size()), values);
}

TEST_F(BinningResults, EventBinningsTakeNoPartAndTheirUnitsAreClosed) {
  evt({0, 208, -23, 3, 1, 1}, "Event");
  evt({0, 0, 0, 3, 1, 1}, "&");
  evt({0, 208, 11, 3, 1, 1}, "Listed");
  evt({0, 0, 0, 3, 1, 1}, "&");
  start();
  usbsav.loutpt(1) = 23;
  usbsav.loutpt(2) = 11;
  rt::write_bin(23, 1);
  set_cell(1, 0, 4.0);
  usbend();
  EXPECT_FALSE(rt::unit_opened(23));
  EXPECT_TRUE(rt::unit_opened(11));
  EXPECT_EQ(cell(1, 0), 4.0);
  EXPECT_EQ(binary_records("fort.23").size(), 1u);
  EXPECT_EQ(listing(), "");
}

} // namespace
} // namespace voran
