// Model parameter sets (internal table, file, overrides), the event record (appending, links,
// masses, transformations) and its listings.
#include <cmath>
#include <fstream>

#include "numerics/environment.hpp"
#include "photohadron_support.hpp"

namespace voran::test {
namespace {

struct PhotohadronFitparTest : PhotohadronTest {
  void sides(int a, int b) {
    wkt_setpar(1, a, 0, 0.0);
    wkt_setpar(2, b, 0, 0.0);
  }
  // Runs the loader in a scratch working directory holding `file` (none when empty).
  std::vector<std::string> load(const std::string& file, bool* fatal, int* status = nullptr) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("photohadron_fit_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    if (!file.empty()) std::ofstream(dir / "fitpar.dat") << file;
    // No installation copy either: point the installation directory at the scratch directory.
    const int kf = comput.kfldir;
    const auto hf = chcmpt.hfldir;
    chcmpt.hfldir = (dir.string() + "/").c_str();
    comput.kfldir = static_cast<int>(dir.string().size()) + 1;
    auto out = printed([] { wkt_fitpar(0); }, fatal, status);
    comput.kfldir = kf;
    chcmpt.hfldir = hf;
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
    return out;
  }
};

TEST_F(PhotohadronFitparTest, ProtonPhotonFindsTheTableSetBySwappedSearch) {
  sides(2212, 22);
  bool fatal = false;
  load("", &fatal);
  EXPECT_FALSE(fatal);
  EXPECT_EQ(popreg.gp(2), static_cast<double>(2.745f));
  EXPECT_EQ(popreg.gp(1), static_cast<double>(6.827f));
  EXPECT_EQ(popreg.b0pom(2), static_cast<double>(1.225f));
  EXPECT_EQ(popreg.vdmfac(3), static_cast<double>(0.00431f));
  EXPECT_EQ(popreg.vdmfac(4), static_cast<double>(0.00008f));
  EXPECT_EQ(popreg.vdmfac(1), 1.0);
  EXPECT_EQ(popreg.vdmfac(2), 0.0);
  EXPECT_EQ(po2cha.rmass(1), static_cast<double>(1.1f));
  EXPECT_EQ(po2cha.rmass(2), 1.0);
  EXPECT_EQ(po2cha.phisup(1), static_cast<double>(0.6f));
  EXPECT_EQ(popreg.vdmq2f(3), popreg.vdmfac(3));
}

TEST_F(PhotohadronFitparTest, ProtonAntiprotonInEitherOrderGivesSetTwo) {
  for (int swap = 0; swap < 2; ++swap) {
    wkt_fitpar_forget();
    if (swap)
      sides(-2212, 2212);
    else
      sides(2212, -2212);
    bool fatal = false;
    load("", &fatal);
    EXPECT_FALSE(fatal);
    EXPECT_EQ(popreg.gr(1), static_cast<double>(15.174f));
    EXPECT_EQ(popreg.gr(2), static_cast<double>(15.174f));
  }
}

TEST_F(PhotohadronFitparTest, OverrideActsOnceOnTheNextCall) {
  sides(2212, 2212);
  pomdls.parmdl(301) = 1.08;
  bool fatal = false;
  load("", &fatal);
  EXPECT_EQ(popreg.alpom, 1.08);
  EXPECT_EQ(pomdls.parmdl(301), -100000.0);
  load("", &fatal); // same particles: the set is kept
  EXPECT_EQ(popreg.alpom, 1.08);
  sides(2212, -2212);
  load("", &fatal);
  EXPECT_EQ(popreg.alpom, static_cast<double>(1.1f));
}

TEST_F(PhotohadronFitparTest, NoSetAndNoFileStopsSayingWhy) {
  poinou.lpri = 5;
  sides(211, 2212);
  bool fatal = false;
  int status = 0;
  auto out = load("", &fatal, &status);
  EXPECT_TRUE(fatal);
  EXPECT_NE(status, 0);
  EXPECT_EQ(count_containing(out, " WKT_FITPAR: cannot find parameter set in file fitpar.dat"), 1);
  EXPECT_EQ(count_containing(out, " WKT_FITPAR: could not find parameter set"), 1);
}

TEST_F(PhotohadronFitparTest, FileSetIsFoundPastMismatchingKeys) {
  const std::string file = "header line\n"
                           "NEXTDATA\n"
                           "     211  GRV-P LO     5     1     0\n" // another set number: skipped
                           "     211  GRV-P LO     5     2     0\n"
                           "NEXTDATA\n"
                           "     211  GRV-P LO     5     2     0\n"
                           "    2212  GRV94 LO     5     6     0\n"
                           "1.1 0.25 4.0 6.387 1.161 1.161\n"
                           "0.45, 0.9, 5.8, 10.263, 1.171, 1.171\n"
                           "0.156 0.5 0.612 0.3\n"
                           "1 0 1 0\n"
                           "3.5\n"
                           "2\n"
                           "0.6 0.6\n"
                           "1.1 1.1 3\n"
                           "STOP    \n";
  sides(211, 2212);
  bool fatal = false;
  load(file, &fatal);
  EXPECT_FALSE(fatal);
  EXPECT_EQ(popreg.gp(1), 4.0);
  EXPECT_EQ(popreg.gr(1), 5.8);
  EXPECT_EQ(po2cha.var, 3.0);
  // A value list cut short stops the run.
  wkt_fitpar_forget();
  const std::string cut = file.substr(0, file.find("0.156"));
  load(cut, &fatal);
  EXPECT_TRUE(fatal);
}

TEST_F(PhotohadronFitparTest, ShippedFileHoldsTheMesonAndNeutronSets) {
  const std::string path = std::string(default_install_dir()) + "fitpar.dat";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no generated fitpar.dat";
  std::ifstream in(path);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  struct Case {
    int a, b;
    double gp1, gr1;
  };
  const Case cases[] = {{211, 2212, 6.387 * 13.63 / 21.70, 10.263 * 31.79 / 56.08},
                        {-321, 2212, 6.387 * 11.82 / 21.70, 10.263 * 17.255 / 56.08},
                        {310, 22, 6.827 * 11.82 / 21.70, 11.74 * 17.255 / 56.08},
                        {2112, 2212, 6.387, 10.263},
                        {-2112, 2212, 6.387, 15.174}};
  for (const Case& c : cases) {
    wkt_fitpar_forget();
    sides(c.a, c.b);
    bool fatal = false;
    load(file, &fatal);
    ASSERT_FALSE(fatal) << c.a << " " << c.b;
    EXPECT_NEAR(popreg.gp(1), c.gp1, 1e-6 * c.gp1) << c.a;
    EXPECT_NEAR(popreg.gr(1), c.gr1, 1e-6 * c.gr1) << c.a;
  }
}

using PhotohadronEventRecordTest = PhotohadronTest;

void reg(int isth, int idpdg, int jm1, int jm2, double px, double py, double pz, double e,
         int& ipos) {
  int idbam = 0, h1 = 0, h2 = 0, c1 = 0, c2 = 0;
  wkt_regpar(isth, idpdg, idbam, jm1, jm2, px, py, pz, e, h1, h2, c1, c2, ipos, 1);
}

TEST_F(PhotohadronEventRecordTest, RegisteringLinksMothersAndDerivesCodesAndMasses) {
  int ip = 0;
  for (int i = 0; i < 8; ++i) reg(-1, 2, 0, 0, 0, 0, 1, 1, ip);
  reg(1, 211, 5, -8, 0.1, 0.2, 3.0, 5.0, ip);
  EXPECT_EQ(ip, 9);
  for (int m = 5; m <= 8; ++m) {
    EXPECT_EQ(poevt1.isthep(m), 2) << m;
    EXPECT_EQ(poevt1.jdahep(1, m), 9) << m;
  }
  EXPECT_EQ(poevt1.isthep(4), -1);
  EXPECT_EQ(poevt2.impart(9), 40);
  EXPECT_EQ(poevt2.icolor(1, 9), 3);
  EXPECT_EQ(poevt2.icolor(2, 9), 0);
  EXPECT_NEAR(poevt1.phep(5, 9), std::sqrt(25.0 - 9.0 - 0.05), 1e-12);
  reg(20, 21, 1, 1, 1.0, 0.0, 0.0, 0.0, ip); // space-like, links nothing
  EXPECT_EQ(poevt1.phep(5, ip), -1.0);
  EXPECT_EQ(poevt1.jdahep(1, 1), 0);
  reg(25, 2, 0, 0, 1, 1, 1, 1, ip);
  EXPECT_EQ(poevt1.phep(5, ip), 0.0);
  EXPECT_EQ(poevt1.idhep(ip), 2);
  EXPECT_EQ(poevt2.impart(ip), 0);
}

TEST_F(PhotohadronEventRecordTest, StringEntriesCarryTheirChargeInTheColourFieldsAndAreListed) {
  poinou.lpri = 5;
  int ip = 0;
  reg(-1, 2, 0, 0, 0, 0, 1, 1, ip);
  reg(-1, 2101, 0, 0, 0, 0, -1, 1, ip);
  int isth = -1, id = 90, idb = 0, j1 = 1, j2 = -2, h1 = 1, h2 = 1, c1 = 3, c2 = 3;
  double px = 0, py = 0, pz = 0, e = 2;
  wkt_regpar(isth, id, idb, j1, j2, px, py, pz, e, h1, h2, c1, c2, ip, 1);
  EXPECT_EQ(iwkt_chr3(ip, 2), 3);
  EXPECT_EQ(iwkt_bar3(ip, 2), 3);
  EXPECT_EQ(wkt_pmass(ip, 2), 2.0);
  EXPECT_EQ(poevt1.isthep(1), 2);
  EXPECT_EQ(poevt1.jdahep(2, 2), 3);
  postrg.istr = 1;
  postrg.ncode(1) = 4;
  postrg.npos(1, 1) = ip;
  auto out = printed([] { wkt_prstrg(); });
  EXPECT_EQ(count_containing(out, "WKT_PRSTRG: number of strings soft+hard:    1"), 1);
  EXPECT_EQ(count_containing(out, "  " + std::string(55, '=')), 1);
  EXPECT_EQ(count_containing(out, "    4    0    0    0    0    3"), 1);
  // Read back.
  int pos = 3;
  wkt_regpar(isth, id, idb, j1, j2, px, py, pz, e, h1, h2, c1, c2, pos, 2);
  EXPECT_EQ(id, 90);
  EXPECT_EQ(j2, -2);
  EXPECT_EQ(e, 2.0);
}

TEST_F(PhotohadronEventRecordTest, FullRecordAcceptsEntry4000AndStopsAtTheNext) {
  poevt1.nhep = 3999;
  int ip = 0;
  reg(1, 22, 0, 0, 0, 0, 1, 1, ip);
  EXPECT_EQ(ip, 4000);
  bool fatal = false;
  printed([&] { reg(1, 22, 0, 0, 0, 0, 1, 1, ip); }, &fatal);
  EXPECT_TRUE(fatal);
  EXPECT_EQ(poevt1.nhep, 4000);
}

TEST_F(PhotohadronEventRecordTest, TransformationKeepsMassesAndLeavesBookkeepingEntries) {
  int ip = 0;
  reg(1, 2212, 0, 0, 0.3, -0.2, 5.0, std::sqrt(25.13 + 0.93827 * 0.93827), ip);
  reg(20, 21, 0, 0, 0.0, 1.0, 2.0, 9.0, ip);
  reg(30, 0, 0, 0, 1.0, 1.0, 1.0, 3.0, ip);
  const double m1 = poevt1.phep(5, 1);
  const double th = 0.4, ph = 1.1, bz = 0.6, g = 1.0 / std::sqrt(1 - bz * bz);
  wkt_ltrhep(1, 99, std::cos(th), std::sin(th), std::cos(ph), std::sin(ph), g, 0.0, 0.0, g * bz);
  const double e = poevt1.phep(4, 1);
  const double p2 = poevt1.phep(1, 1) * poevt1.phep(1, 1) + poevt1.phep(2, 1) * poevt1.phep(2, 1) +
                    poevt1.phep(3, 1) * poevt1.phep(3, 1);
  EXPECT_NEAR(std::sqrt(e * e - p2), m1, 1e-9);
  EXPECT_EQ(poevt1.phep(4, 2), 9.0);
  EXPECT_EQ(poevt1.phep(1, 3), 1.0);
}

TEST_F(PhotohadronEventRecordTest, ListingShowsHeadingSumsAndWideRows) {
  poinou.lpri = 5;
  int ip = 0;
  reg(1, 2212, 0, 0, 0.0, 0.0, 5.0, 5.1, ip);
  reg(1, -211, 0, 0, 0.0, 0.0, 100000.0, 100000.0, ip);
  reg(-1, 2, 0, 0, 0.0, 0.0, 1.0, 1.0, ip);
  auto out = printed([] { wkt_prevnt(0); });
  EXPECT_EQ(count_containing(out, "COMMON /POEVT1/:"), 1);
  EXPECT_EQ(count_containing(out, "    NO  IST    NAME         MO-1 MO-2 DA-1 DA-2  CHA  BAR  "
                                  "IH1  IH2  CO1  CO2"),
            1);
  EXPECT_EQ(count_containing(out, " " + std::string(76, '=')), 1);
  EXPECT_EQ(count_containing(out, "sum charge:"), 1);
  EXPECT_EQ(count_containing(out, "tot.mult:    3"), 1);
  EXPECT_EQ(count_containing(out, "      sum:    "), 1);
  EXPECT_EQ(count_containing(out, "100000.0"), 1); // the wide row
  EXPECT_EQ(count_containing(out, "100006.1"), 1); // the wide sum row
  EXPECT_EQ(count_containing(out, "   5.000"), 1); // the proton's row keeps the narrow format
  poinou.lpri = 4;
  EXPECT_TRUE(printed([] { wkt_prevnt(0); }).empty());
}

} // namespace
} // namespace voran::test
