#include "nuclear/nuclear_data.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <string>
#include <vector>

#include "input/checks_support.hpp"
#include "nuclear/deexcitation_services.hpp"
#include "nuclear/discrete_levels.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "records/blnkcm.hpp"
#include "records/chcmpt.hpp"
#include "records/cmdpcm.hpp"
#include "records/cmshpr.hpp"
#include "records/evaflg.hpp"
#include "records/evapix.hpp"
#include "records/evaprd.hpp"
#include "records/frbkcm.hpp"
#include "records/gdrdcm.hpp"
#include "records/iounit.hpp"
#include "records/isotop.hpp"
#include "records/mttbjk.hpp"
#include "records/nucgid.hpp"
#include "records/nuclev.hpp"
#include "records/rsnclv.hpp"
#include "records/xsepar.hpp"
#include "support/nuclear_file.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

using test::NuclearFile;

// Each test reads a variant of the build's file from its own directory; every record the read
// fills is put back afterwards.
class NuclearFileRead : public test::TempDirTest {
protected:
  void TearDown() override {
    ncdtrd_reset();
    enrg_reset();
    // The mass formula initialised as the read of the file leaves it, for the tests after that
    // take the records of that read.
    int izz0 = 0;
    enrg(exmsaz(1.0, 1.0, false, izz0), exmsaz(1.0, 0.0, false, izz0));
    TempDirTest::TearDown();
  }
  // Writes `f` as nuclear.bin here and reads it as the first call of a run.
  test::Outcome read(NuclearFile& f, const std::string& cut = "", const std::string& bad = "") {
    f.write("nuclear.bin", cut, bad);
    ncdtrd_reset();
    enrg_reset();
    return test::run([] { ncdtrd(); });
  }
  test::Saved<Isotop> iso_{isotop};
  test::Saved<Chistp> chi_{chistp};
  test::Saved<Cmshpr> csh_{cmshpr};
  test::Saved<Evapix> evx_{evapix};
  test::Saved<Nuclev> nlv_{nuclev};
  test::Saved<Evaprd> evp_{evaprd};
  test::Saved<Evaflg> evf_{evaflg};
  test::Saved<Frbkcm> frb_{frbkcm};
  test::Saved<Gdrdcm> gdr_{gdrdcm};
  test::Saved<Cmdpcm> cmd_{cmdpcm};
  test::Saved<Mttbjk> mtt_{mttbjk};
  test::Saved<Nucgid> ngd_{nucgid};
  test::Saved<Xsepar> xse_{xsepar};
  test::Saved<Addrcm> adr_{addrcm};
};

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t nl = text.find('\n', pos);
    out.push_back(text.substr(pos, nl - pos));
    if (nl == std::string::npos) break;
    pos = nl + 1;
  }
  return out;
}

TEST_F(NuclearFileRead, ListingOfTheReadAndASecondCallThatDoesNothing) {
  NuclearFile f;
  evaflg = Evaflg{};
  addrcm.kblnkl = 1000;
  ASSERT_FALSE(read(f).stopped);
  const std::vector<std::string> got = lines(test::drain(iounit::lunout));
  const std::vector<std::string> want = {
      "  *** Reading evaporation and nuclear data from unit: 14",
      "  *** Nuclear data file: " + (dir_ / "nuclear.bin").string(),
      "",
      " Nuclear data from NUBASE2020 (Kondev et al., Chin. Phys. C 45 (2021) 030001)",
      "",
      " VORAN nuclear data file, data/generators/gen_nuclear_data.py, version    1.1",
      "",
      " Lines,GDR,gx ENDF/B-VIII.1 (253 skipped); RIPL-3; FRDM95; Mott; no geom,Compton",
      "",
      "  *** Evaporation: using NNDC (1996) data ***",
      "",
      " Starting location in blank common of LVL data:    1001",
      " Last location in blank common of LVL data:     8116656",
      "",
      " Starting location in blank common of  CE   data: 8116657",
      " Last location in blank common of  CE   data:     8344474",
      "",
      " Starting location in blank common of alpha data: 8344475",
      " Last location in blank common of alpha data:     8347336",
      "",
      " Starting location in blank common of gamma data: 8347337",
      " Last location in blank common of gamma data:     8514016",
      "",
      " Starting location in blank common of beta data: 8514017",
      " Last location in blank common of beta data:     8560975",
      "",
      " Starting location in blank common of GDR data: 8560976",
      " Last location in blank common of GDR data:     8612236",
      "",
      " Starting location in blank common of (g,x) data: 8612237",
      " Last location in blank common of (g,x) data:     8632447",
      "",
      "  **** RIPL2/Ign. self-cons. T=0 N,Z-dep. level density used ****",
      "  ****      RIPL-2 / Ignyatuk level density en. dep. used    ****",
      "  **** with Moller, Nix self-cons set of parameters for T=oo ****",
      "  ****       Original Gilbert/Cameron pairing energy used    ****"};
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], want[i]) << i;
  EXPECT_TRUE(isotop.listrd);
  EXPECT_EQ(isotop.kqmdin(100, 10), -1);
  // The second call reads and prints nothing, even with the file gone.
  std::filesystem::remove("nuclear.bin");
  isotop.listrd = false;
  ncdtrd();
  EXPECT_EQ(test::drain(iounit::lunout), "");
  EXPECT_FALSE(isotop.listrd);
}

TEST_F(NuclearFileRead, VersionWithTwoDigitSubversion) {
  NuclearFile f;
  const std::size_t n = static_cast<std::size_t>(f.get<int>("R2", 0));
  std::memcpy(f.rec("R2").bytes.data() + 4 + n + 4, "\x0c\0\0\0", 4); // nsubvr = 12
  ASSERT_FALSE(read(f).stopped);
  EXPECT_NE(test::drain(iounit::lunout).find(" version    1.12\n"), std::string::npos);
}

// A defective file stops the run naming the file and the record, or with the stop its check
// prescribes.
TEST_F(NuclearFileRead, DefectiveFilesStop) {
  struct Case {
    const char* what;
    void (*edit)(NuclearFile&);
    const char* cut;
    const char* bad;
    std::string listed; // text that the listing must hold
  };
  const Case cases[] = {
      {"level truncation 49", [](NuclearFile& f) { f.set<int>("R51", 0, 49); }, "", "",
       test::abort_lines("NCDTRD", "DATA FILE nuclear.bin RECORD R51: LEVEL TABLE SIZE NOT 50 "
                                   "(STOP-INCONS-NEXMXB-VALUE)")},
      {"level truncation 51", [](NuclearFile& f) { f.set<int>("R51", 0, 51); }, "", "",
       test::abort_lines("NCDTRD", "DATA FILE nuclear.bin RECORD R51: LEVEL TABLE SIZE NOT 50 "
                                   "(STOP-INCONS-NEXMXB-VALUE)")},
      {"geometry constant 0.1 off by 3e-15 relative",
       [](NuclearFile& f) { f.set<double>("R26", 0, 0.1 * (1 + 3e-15)); }, "", "",
       "  *** Inconsistent Nuclear Geometry data on file ***\n"},
      {"geometry constant 0.9 off by 3e-15 relative",
       [](NuclearFile& f) { f.set<double>("R26", 1, 0.9 * (1 + 3e-15)); }, "", "",
       "  *** Inconsistent Nuclear Geometry data on file ***\n"},
      {"break-up states made for A up to 17", [](NuclearFile& f) { f.set<int>("R40", 2, 17); }, "",
       "",
       "  *** Inconsistent Fermi BreakUp data in the Nuclear Data file ***\n" +
           test::abort_lines("NCDTRD", "STOP:NCDTRD-INCONS-FERMI-BREAKUP-DATA")},
      {"early end of file", [](NuclearFile&) {}, "R31", "",
       "DATA FILE nuclear.bin RECORD R31: END OF FILE (TRUNCATED FILE) Run stopped!"},
      {"markers disagree", [](NuclearFile&) {}, "", "R10",
       "DATA FILE nuclear.bin RECORD R10: LENGTH MARKERS DISAGREE"},
      {"record one word short",
       [](NuclearFile& f) { f.rec("R16").bytes.resize(f.rec("R16").bytes.size() - 4); }, "", "",
       "DATA FILE nuclear.bin RECORD R16: RECORD SIZE DIFFERS FROM THE LAYOUT Run stopped!"},
      {"record one word long",
       [](NuclearFile& f) { f.rec("R97").bytes.resize(f.rec("R97").bytes.size() + 4); }, "", "",
       "DATA FILE nuclear.bin RECORD R97: RECORD SIZE DIFFERS FROM THE LAYOUT Run stopped!"},
      {"natural isotope range beyond the list", [](NuclearFile& f) { f.set<int>("R4", 1, 305); },
       "", "", "RECORD R4: isotope index range outside its list"},
      {"header text longer than 80", [](NuclearFile& f) { f.set<int>("R1", 0, 81); }, "", "",
       "RECORD R1: text length outside 0..80"},
      {"conversion-electron pointer beyond its section",
       [](NuclearFile& f) {
         f.set<int>("R56", 0, 8);
         f.rec("R61").bytes.assign(32, 0);
         f.set<int>("R57", NuclearFile::cell(56, 4), 1);
         f.set<int>("R58", NuclearFile::cell(56, 4), 8);
       },
       "", "", "RECORD R58: pointer outside its section"},
      {"level block beyond the level section",
       [](NuclearFile& f) {
         const int at = f.get<int>("R50", 0);
         f.add_levels(12, 3, 5); // 40 words
         f.set<int>("R50", 0, at + 39);
       },
       "", "",
       test::abort_lines("NCDTRD",
                         "DATA FILE nuclear.bin RECORD R55: LEVEL BLOCK BEYOND THE LEVEL SECTION "
                         "(IADDR2 > KLVLST)")},
      {"isomer counts decreasing", [](NuclearFile& f) { f.set<int>("R92", 100, -1); }, "", "",
       "RECORD R92: cumulative isomer count decreasing or beyond 593"},
      {"decay mode beyond 33", [](NuclearFile& f) { f.set<int>("R100", 0, 34); }, "", "",
       "RECORD R100: decay-mode code beyond 33"},
      // Values that cannot be physical: not finite anywhere, or outside their range.
      {"NaN in the nuclear geometry table",
       [](NuclearFile& f) { f.set<double>("R27", 3, std::nan("")); }, "", "",
       "DATA FILE nuclear.bin RECORD R27: VALUE 4 IS NaN"},
      {"infinite value in the conversion-electron section",
       [](NuclearFile& f) { f.set<float>("R61", 2, std::numeric_limits<float>::infinity()); }, "",
       "", "DATA FILE nuclear.bin RECORD R61: VALUE 3 IS INFINITE"},
      {"NaN abundance", [](NuclearFile& f) { f.set<double>("R10", 0, std::nan("")); }, "", "",
       "DATA FILE nuclear.bin RECORD R10: VALUE 1 IS NaN"},
      {"abundance of 2.5", [](NuclearFile& f) { f.set<double>("R10", 1, 2.5); }, "", "",
       "RECORD R10: NATURAL ABUNDANCE VALUE 2 OF 304 IS 2.5, OUTSIDE [0, 2]"},
      {"negative half-life", [](NuclearFile& f) { f.set<double>("R98", 7, -2.0); }, "", "",
       "RECORD R98: HALF-LIFE VALUE 8 OF"},
      {"decay branching above 1", [](NuclearFile& f) { f.set<double>("R102", 0, 1.25); }, "", "",
       "RECORD R102: DECAY BRANCHING VALUE 1 OF"},
      {"mass excess beyond 1 TeV", [](NuclearFile& f) { f.set<double>("R19", 2, -3e6); }, "", "",
       "RECORD R19: MASS EXCESS VALUE 3 OF"},
      {"theoretical mass excess beyond 1 TeV", [](NuclearFile& f) { f.set<double>("R20", 5, 2e3); },
       "", "", "RECORD R20: MASS EXCESS VALUE 6 OF"},
      {"shell correction of 150 MeV", [](NuclearFile& f) { f.set<double>("R22", 9, -150.0); }, "",
       "", "RECORD R22: SHELL CORRECTION VALUE 10 OF"},
      {"NaN shell correction", [](NuclearFile& f) { f.set<double>("R22", 0, std::nan("")); }, "",
       "", "DATA FILE nuclear.bin RECORD R22: VALUE 1 IS NaN"},
      // The isomers' excitation energies: the last record, read after the decay-mode names.
      {"isomer excitation of 150 MeV", [](NuclearFile& f) { f.set<double>("R107", 4, 150.0); }, "",
       "", "RECORD R107: EXCITATION ENERGY VALUE 5 OF"},
      {"file without the excitation energies", [](NuclearFile&) {}, "R107", "",
       "DATA FILE nuclear.bin RECORD R107: END OF FILE (TRUNCATED FILE) Run stopped!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NuclearFile f;
    c.edit(f);
    testing::internal::CaptureStdout();
    const test::Outcome o = read(f, c.cut, c.bad);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(o.stopped);
    EXPECT_NE(o.status, 0);
    const std::string listing = test::drain(iounit::lunout);
    EXPECT_NE(listing.find(c.listed), std::string::npos)
        << c.listed << "\n"
        << listing.substr(listing.size() > 600 ? listing.size() - 600 : 0);
    test::drain(iounit::lunerr);
    rt::close_unit(14);
  }
}

TEST_F(NuclearFileRead, MissingFileStops) {
  const test::Saved<Chcmpt> saved_names{chcmpt};
  const test::Saved<Comput> saved_lengths{comput};
  // No file here, and installation and home directories without it.
  chcmpt.hfldir = dir_.string() + "/";
  comput.kfldir = static_cast<int>(dir_.string().size()) + 1;
  comput.kpwdir = comput.khmdir = 0;
  ncdtrd_reset();
  testing::internal::CaptureStdout();
  const test::Outcome o = test::run([] { ncdtrd(); });
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(o.stopped);
  EXPECT_NE(o.status, 0);
  const std::string out = test::drain(iounit::lunout);
  EXPECT_NE(out.find(" *** Impossible to open file ***\n nuclear.bin\n"), std::string::npos);
  EXPECT_NE(out.find(test::abort_lines("NCDTRD", "STOP:NCDTRD-NO-NUCLEAR.BIN")), std::string::npos);
}

// A section of w words after kblnkl fits when kblnkl + w reaches the top of the pool; one word
// more stops the run with the section's message.
TEST_F(NuclearFileRead, SectionFillsThePoolExactly) {
  for (const long spare : {0L, -1L}) {
    NuclearFile f;
    f.clear_levels();
    // Only the conversion-electron section holds words: the other sections are emptied.
    for (const char* r : {"R62", "R68", "R74", "R80", "R86"}) f.set<int>(r, 0, 0);
    for (const char* r : {"R67", "R73", "R79", "R85", "R89"}) f.rec(r).bytes.clear();
    for (const char* r : {"R57", "R58", "R59", "R60", "R63", "R64", "R65", "R66", "R69", "R70",
                          "R71", "R72", "R75", "R76", "R77", "R78", "R82", "R83", "R87", "R88"})
      std::fill(f.rec(r).bytes.begin(), f.rec(r).bytes.end(), 0);
    f.set<int>("R56", 0, 8);
    f.rec("R61").bytes.assign(32, 0);
    f.set<float>("R61", 7, 2.5f);
    addrcm.kblnkl = addrcm.mblnmx - 8 + (spare < 0 ? 1 : 0);
    const long k0 = addrcm.kblnkl;
    const test::Outcome o = read(f);
    const std::string out = test::drain(iounit::lunout);
    if (spare == 0) {
      ASSERT_FALSE(o.stopped);
      EXPECT_EQ(addrcm.kcebgn, k0);
      EXPECT_EQ(addrcm.kcelst, addrcm.mblnmx);
      EXPECT_EQ(blnkcm.fget(addrcm.mblnmx), 2.5f);
      // Absent entries are rebased as well.
      EXPECT_EQ(isotop.kcelns(1, 1), k0);
    } else {
      EXPECT_TRUE(o.stopped);
      EXPECT_NE(o.status, 0);
      EXPECT_NE(out.find(" ******* Stopped in ncdtrd: insufficient space for  CE   lines "
                         "allocation in blank common *******\n\n *******         7 I*4  memory "
                         "position  available when         8 needed *******\n"),
                std::string::npos)
          << out;
    }
  }
}

// Level blocks take 2 (n + S(n)) words, S(n) = n(n+1)/2 up to 50 levels and 1275 + 51 (n - 50)
// beyond; a nucleus without levels has no records.
TEST_F(NuclearFileRead, LevelBlocksTakeTheirTriangularSize) {
  NuclearFile f;
  f.clear_levels();
  f.add_levels(20, 2, 60);
  f.add_levels(20, 4, 50); // (20, 3) between them has none
  f.add_levels(40, 1, 1);
  addrcm.kblnkl = 500;
  ASSERT_FALSE(read(f).stopped);
  EXPECT_EQ(addrcm.klvbgn, 500);
  EXPECT_EQ(addrcm.klvlst - addrcm.klvbgn, 3690 + 2650 + 4);
  const struct {
    int a, slot;
    long at, words;
  } blocks[] = {{20, 2, 0, 3690}, {20, 4, 3690, 2650}, {40, 1, 6340, 4}};
  for (const auto& b : blocks) {
    const long p = isotop.kdxnuc(b.a, b.slot);
    EXPECT_EQ(p, 500 + b.at);
    // First real word, last real word, first and last integer words.
    EXPECT_EQ(blnkcm.fget(p + 1), 1.0f);
    EXPECT_EQ(blnkcm.fget(p + b.words / 2), static_cast<float>(b.words / 2));
    EXPECT_EQ(blnkcm.iget(p + b.words / 2 + 1), -1);
    EXPECT_EQ(blnkcm.iget(p + b.words), -static_cast<int>(b.words / 2));
  }
  EXPECT_LT(isotop.kdxnuc(20, 3), addrcm.klvbgn);
  EXPECT_EQ(isotop.nexlev(20, 2), 60);
}

// The level routines find each level where the read put it.  The words of a block are numbered
// 1, 2, ... in its real part and -1, -2, ... in its integer part, so that level k's energy is
// 1 + off(k) (off(k) the offset of its sub-block), its width S + k and its spin-parity code
// -(S + k), S the length of all sub-blocks.
TEST_F(NuclearFileRead, LevelRoutinesFindTheLevelsWhereTheReadPutThem) {
  NuclearFile f;
  f.clear_levels();
  f.add_levels(20, 2, 60);
  f.add_levels(40, 1, 3);
  ASSERT_FALSE(read(f).stopped);
  test::Saved<Rsnclv> rs{rsnclv};
  rsnclv = Rsnclv{};
  auto off = [](int k) { return k <= 51 ? (k - 1) * k / 2 : 1275 + 51 * (k - 51); };
  const struct {
    int a, z, n, s;
  } nuclides[] = {{20, isotop.inwaps(20) + 1, 60, 1275 + 51 * 10}, {40, isotop.inwaps(40), 3, 6}};
  for (const auto& c : nuclides) {
    double e[60];
    int js[120], ip[60], n = 0, ncm = 0;
    gtexlv(c.a, c.z, n, e, js, ip, 60, ncm, 0);
    ASSERT_EQ(n, c.n) << c.a;
    for (int k = 1; k <= c.n; ++k) {
      EXPECT_EQ(e[k - 1], 1 + off(k)) << c.a << " " << k;
      const int v = -(c.s + k);
      EXPECT_EQ(js[2 * k - 2], v % 100) << c.a << " " << k;
      EXPECT_EQ(js[2 * k - 1], (v / 100) % 100) << c.a << " " << k;
      EXPECT_EQ(ip[k - 1], v / 10000 - 1) << c.a << " " << k;
    }
    double emx = 0;
    int j1 = 0, j2 = 0, p = 0;
    gtmxlv(c.a, c.z, emx, j1, j2, p);
    EXPECT_EQ(emx, 1 + off(c.n)) << c.a;
    gtrnls(c.a, c.z);
    ASSERT_EQ(rsnclv.nrnclv, c.n) << c.a;
    EXPECT_EQ(rsnclv.ernclv(1), 0.0);
    for (int k = 1; k <= c.n; ++k) {
      if (k > 1) { EXPECT_EQ(rsnclv.ernclv(k), 1 + off(k)) << c.a << " " << k; }
      EXPECT_EQ(rsnclv.wrnclv(k), c.s + k) << c.a << " " << k;
    }
  }
}

TEST_F(NuclearFileRead, AbundancesAreClippedAtOne) {
  NuclearFile f;
  f.set<double>("R10", 0, 1.3);
  f.set<double>("R10", 1, 0.4);
  ASSERT_FALSE(read(f).stopped);
  EXPECT_EQ(isotop.abuiso(1), 1.0);
  EXPECT_EQ(isotop.abuiso(2), 0.4);
}

// The option defaults, the level-density parameter sets and their banners.
TEST_F(NuclearFileRead, LevelDensityOptions) {
  struct Case {
    int ilvmod, imssfr, jmssfr, jlvmod;
    bool loldev, lqvzco;
    int ilv, ims, jms;         // after the read
    const char* banners;       // after the NNDC line's section lines
    double alp, bet, gam, pow; // 9 means unchanged (0 here)
    const char* stop;          // stop text, or ""
  };
  const char* kRipl = "  **** RIPL2/Ign. self-cons. T=0 N,Z-dep. level density used ****\n";
  const char* kGc = "  ****       Original Gilbert/Cameron pairing energy used    ****\n";
  const Case cases[] = {
      {0, 0, 400, 0, false, false, 6, 6, 406,
       "  **** No Excitation energy dependence for level densities   ****\n", 0, 0, 0, 0, ""},
      {0, 0, 23, 1, true, false, 2, 1, 23,
       "  ****      Ignyatuk (1975, 1st) level density en. dep. used ****\n"
       "  **** with Ignyatuk (1975, 1st) set of parameters for T=oo  ****\n",
       0.154, -6.3e-5, 0.054, 0, ""},
      {4, 0, 0, 6, false, true, 4, 6, 6,
       "  ****      Ignyatuk (1975, 2nd) level density en. dep. used ****\n"
       "  **** with Iljinov & Mebel 2nd set of parameters for T=oo   ****\n",
       0.111, 0.107, -0.46, -0.3333333333333333, ""},
      {4, 0, 0, 9, true, false, 4, 1, 1,
       "  ****      RIPL-2 / Ignyatuk level density en. dep. used    ****\n", -0.1125, 0.000122,
       -0.325, 0, ""},
      {6, 6, 0, 2, false, false, 6, 6, 6, "  ****      with UNKNOWN set of parameters for T=oo ", 0,
       0, 0, 0, "NCDTRD-JLVMOD"},
      {6, 6, 0, 10, false, false, 6, 6, 6,
       "  ****       Unknown T=oo level density option requested     ****\n", 0, 0, 0, 0,
       "NCDTRD-JLVMOD"},
      {7, 6, 0, 9, false, false, 7, 6, 6,
       "  ****       Unknown T=0 level density option requested      ****\n", 0, 0, 0, 0,
       "NCDTRD-ILVMOD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ilvmod) + " " + std::to_string(c.jlvmod));
    NuclearFile f;
    evaflg = Evaflg{};
    cmshpr = Cmshpr{};
    evaflg.ilvmod = c.ilvmod;
    evaflg.imssfr = c.imssfr;
    evaflg.jmssfr = c.jmssfr;
    evaflg.jlvmod = c.jlvmod;
    evaflg.loldev = c.loldev;
    evaflg.lqvzco = c.lqvzco;
    const test::Outcome o = read(f);
    const std::string out = test::drain(iounit::lunout);
    EXPECT_NE(out.find(c.banners), std::string::npos) << out;
    EXPECT_EQ(evaflg.ilvmod, c.ilv);
    EXPECT_EQ(evaflg.imssfr, c.ims);
    EXPECT_EQ(evaflg.jmssfr, c.jms);
    if (*c.stop) {
      EXPECT_TRUE(o.stopped);
      EXPECT_EQ(o.message, c.stop);
      EXPECT_NE(o.status, 0);
      continue;
    }
    ASSERT_FALSE(o.stopped);
    if (c.ilv == 6) { EXPECT_NE(out.find(kRipl), std::string::npos); }
    EXPECT_DOUBLE_EQ(cmshpr.alpign, c.alp);
    EXPECT_DOUBLE_EQ(cmshpr.betign, c.bet);
    EXPECT_DOUBLE_EQ(cmshpr.gamign, c.gam);
    EXPECT_DOUBLE_EQ(cmshpr.powign, c.pow);
    // Cook's pairing only with the old model; the current model recomputes Dostrovsky's beta.
    if (c.loldev && c.lqvzco) continue;
    EXPECT_NE(out.find(kGc), std::string::npos);
    EXPECT_FALSE(evaflg.lqvzco && !evaflg.loldev);
    if (!c.loldev) { EXPECT_NEAR(evapix.betdst(1), 2.17 / 2.96, 1e-15); }
  }
}

TEST_F(NuclearFileRead, CookPairingWithTheOldModel) {
  NuclearFile f;
  evaflg.loldev = true;
  evaflg.lqvzco = true;
  ASSERT_FALSE(read(f).stopped);
  EXPECT_NE(test::drain(iounit::lunout)
                .find("  ****        Cook's modified pairing energy used            ****\n"),
            std::string::npos);
  EXPECT_DOUBLE_EQ(cmshpr.cmppae(2), 5.44);
  EXPECT_DOUBLE_EQ(nuclev.paenuc(4, 2), 2.77e-3);
  // The shell-plus-pairing table keeps the file's pairing energies, not Cook's.
  EXPECT_DOUBLE_EQ(nuclev.shenuc(2, 1), (f.get<double>("R13", 1) + f.get<double>("R11", 1)) * 1e-3);
  EXPECT_NE(f.get<double>("R13", 1), 0.0);
  EXPECT_DOUBLE_EQ(evapix.betdst(27), f.get<double>("R25", 26)); // the file's beta stays
}

TEST_F(NuclearFileRead, MassFormulaUsedBeforeTheReadStops) {
  NuclearFile f;
  f.write("nuclear.bin");
  ncdtrd_reset();
  enrg_reset();
  enrg(7.3, 8.1); // somebody initialised the formula before the nuclear data
  testing::internal::CaptureStdout();
  const test::Outcome o = test::run([] { ncdtrd(); });
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(o.stopped);
  EXPECT_NE(test::drain(iounit::lunout).find(test::abort_lines("NCDTRD", "STOP:NCDTRD-ENRG-INI")),
            std::string::npos);
}

TEST_F(NuclearFileRead, LightParticleExcessesAndCubeRoots) {
  NuclearFile f;
  ASSERT_FALSE(read(f).stopped);
  EXPECT_EQ(evaprd.exmsev(0), 0.0);
  // The file's excesses of the light particles: those of the program's particle masses.
  EXPECT_NEAR(evaprd.exmsev(1), 8.07131, 1e-12);    // neutron
  EXPECT_NEAR(evaprd.exmsev(2), 7.28897546, 1e-12); // hydrogen
  EXPECT_NEAR(evaprd.exmsev(6), 2.42489994, 1e-8);  // helium-4
  // Each channel's excess is its grid entry (A, slot).
  const int grid[7][2] = {{0, 0}, {1, 1}, {1, 2}, {2, 1}, {3, 1}, {3, 2}, {4, 2}};
  for (int j = 1; j <= 6; ++j) EXPECT_EQ(evaprd.exmsev(j), isotop.waps(grid[j][0], grid[j][1]));
  EXPECT_DOUBLE_EQ(evapix.a21o3(343), 7.0);
  EXPECT_EQ(chistp.chdecy(1), "B-");
  EXPECT_FALSE(cmdpcm.lcmdpr);
}

} // namespace
} // namespace voran
