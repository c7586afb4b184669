// Atomic Compton profiles and Compton scattering on bound electrons.
#include "emshower/compton_bound.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "emshower/compton_profiles.hpp"
#include "emshower/fluorescence.hpp"
#include "input/checks_support.hpp"
#include "numerics/random.hpp"
#include "numerics/special_functions.hpp"
#include "records/blnkcm.hpp"
#include "records/cmdpcm.hpp"
#include "records/eleinp.hpp"
#include "records/fluoxr.hpp"
#include "records/global.hpp"
#include "records/iounit.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "records/rm64cm.hpp"
#include "records/wydstk.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

constexpr double kMe = 0.51099906;

// J(q) of profile shell k of element iz from the prepared fit.
double profile(int iz, int k, double q) {
  const Cmdpcm& c = cmdpcm;
  auto cf = [&](int i) { return c.cstfit(i, k, iz); };
  double j = c.dpfnct(1, k, iz) / (1 + std::exp((q - cf(2)) / cf(3)));
  for (int t = 0; t < 2; ++t) {
    const double a = c.dpfnct(2 + t, k, iz), ce = cf(5 + 3 * t), s = cf(6 + 3 * t);
    if (a != 0)
      j += a * (s != 0 ? std::exp(-0.5 * (q - ce) * (q - ce) / (s * s)) : std::exp(-q / ce));
  }
  return j;
}

// Source values 2 J(q) of profile shell k (xraylib 4.0.0 ComptonProfile_Partial) and 2 J(0).
struct SourcePoint {
  int iz, k;
  double q, j, j0;
};
constexpr SourcePoint kSourcePoints[] = {
    {1, 1, 0.0, 1.698, 1.698},      // K
    {1, 1, 0.5, 0.87, 1.698},       // K
    {1, 1, 2.0, 0.01358, 1.698},    // K
    {1, 1, 5.0, 9.66e-05, 1.698},   // K
    {1, 1, 20.0, 2.6e-08, 1.698},   // K
    {6, 1, 0.0, 0.306, 0.306},      // K
    {6, 1, 0.5, 0.298, 0.306},      // K
    {6, 1, 2.0, 0.21, 0.306},       // K
    {6, 1, 5.0, 0.0516, 0.306},     // K
    {6, 1, 20.0, 0.000136, 0.306},  // K
    {6, 3, 0.0, 0.976, 0.976},      // L2
    {6, 3, 0.5, 0.84, 0.976},       // L2
    {6, 3, 2.0, 0.0602, 0.976},     // L2
    {6, 3, 5.0, 0.000668, 0.976},   // L2
    {6, 3, 20.0, 5.2e-08, 0.976},   // L2
    {26, 1, 0.0, 0.0672, 0.0672},   // K
    {26, 1, 0.5, 0.0672, 0.0672},   // K
    {26, 1, 2.0, 0.066, 0.0672},    // K
    {26, 1, 5.0, 0.0598, 0.0672},   // K
    {26, 1, 20.0, 0.0156, 0.0672},  // K
    {26, 8, 0.0, 0.402, 0.402},     // M4
    {26, 8, 0.5, 0.4, 0.402},       // M4
    {26, 8, 2.0, 0.224, 0.402},     // M4
    {26, 8, 5.0, 0.0234, 0.402},    // M4
    {26, 8, 20.0, 5.8e-06, 0.402},  // M4
    {26, 10, 0.0, 3.1, 3.1},        // N1
    {26, 10, 0.5, 0.392, 3.1},      // N1
    {26, 10, 2.0, 0.0163, 3.1},     // N1
    {26, 10, 5.0, 0.001372, 3.1},   // N1
    {26, 10, 20.0, 2.2e-05, 3.1},   // N1
    {47, 14, 0.0, 0.502, 0.502},    // N5
    {47, 14, 0.5, 0.5, 0.502},      // N5
    {47, 14, 2.0, 0.1986, 0.502},   // N5
    {47, 14, 5.0, 0.0058, 0.502},   // N5
    {47, 14, 20.0, 0.00013, 0.502}, // N5
    {54, 17, 0.0, 1.184, 1.184},    // O3
    {54, 17, 0.5, 0.95, 1.184},     // O3
    {54, 17, 2.0, 0.0272, 1.184},   // O3
    {54, 17, 5.0, 0.00208, 1.184},  // O3
    {54, 17, 20.0, 8e-05, 1.184},   // O3
    {82, 1, 0.0, 0.01764, 0.01764}, // K
    {82, 1, 0.5, 0.01764, 0.01764}, // K
    {82, 1, 2.0, 0.01762, 0.01764}, // K
    {82, 1, 5.0, 0.01748, 0.01764}, // K
    {82, 1, 20.0, 0.0152, 0.01764}, // K
    {82, 4, 0.0, 0.0348, 0.0348},   // L3
    {82, 4, 0.5, 0.0348, 0.0348},   // L3
    {82, 4, 2.0, 0.0348, 0.0348},   // L3
    {82, 4, 5.0, 0.0346, 0.0348},   // L3
    {82, 4, 20.0, 0.024, 0.0348},   // L3
    {82, 19, 0.0, 0.474, 0.474},    // O3
    {82, 19, 0.5, 0.47, 0.474},     // O3
    {82, 19, 2.0, 0.1912, 0.474},   // O3
    {82, 19, 5.0, 0.0232, 0.474},   // O3
    {82, 19, 20.0, 0.00036, 0.474}, // O3
    {92, 26, 0.0, 0.9, 0.9},        // P3
    {92, 26, 0.5, 0.818, 0.9},      // P3
    {92, 26, 2.0, 0.044, 0.9},      // P3
    {92, 26, 5.0, 0.0045, 0.9},     // P3
    {92, 26, 20.0, 0.00016, 0.9},   // P3
    {92, 22, 0.0, 0.386, 0.386},    // O6
    {92, 22, 0.5, 0.386, 0.386},    // O6
    {92, 22, 2.0, 0.24, 0.386},     // O6
    {92, 22, 5.0, 0.01488, 0.386},  // O6
    {92, 22, 20.0, 0.00034, 0.386}, // O6
};

// The listing line of a stop of routine who for reason why.
std::string aborted(const std::string& who, const std::string& why) {
  return " Abort called from " + who + " reason " + why + " Run stopped!";
}

class ComptonProfiles : public test::TempDirTest {
protected:
  void SetUp() override {
    test::TempDirTest::SetUp();
    cmdpcm = Cmdpcm{};
    fluoxr = Fluoxr{};
  }
  test::Outcome read(bool lrdflu = true, int lout = 11) {
    test::Outcome o = test::run([&] { cmpdin(lrdflu, lout); });
    listing_ = test::drain(iounit::lunout);
    return o;
  }
  static void write_file(const std::string& text) { std::ofstream("cmpdop.dat") << text; }
  std::string listing_;
  test::Saved<Cmdpcm> cmd_{cmdpcm};
  test::Saved<Fluoxr> flu_{fluoxr};
  test::Saved<Chfluo> chf_{chfluo};
  test::Saved<Addrcm> adr_{addrcm};
  test::Saved<Global> glb_{global};
};

// The installed file: every element passes the reader's checks, the weights add up to 1, the
// shell map covers every occupied fluorescence shell, and the fits follow the source profiles
// (xraylib 4.0.0, one-electron J(q) times 2) within 6 % of J(0) (the generator's tolerance).
TEST_F(ComptonProfiles, InstalledFileFitsEveryElement) {
  const test::Outcome o = read();
  ASSERT_FALSE(o.stopped) << o.message;
  EXPECT_NE(listing_.find("  Atomic Electron Doppler data: "), std::string::npos);
  EXPECT_NE(listing_.find(" IZ, SHELL_NUMBER:    26   10"), std::string::npos);
  const Cmdpcm& c = cmdpcm;
  EXPECT_TRUE(c.lcmdpr);
  EXPECT_TRUE(c.lcmfla);
  for (int iz = 1; iz <= 102; ++iz) {
    SCOPED_TRACE(iz);
    ASSERT_GT(c.numshl(iz), 0);
    int sum = 0;
    for (int k = 1; k <= c.numshl(iz); ++k) sum += c.numrel(k, iz);
    EXPECT_EQ(sum, iz);
    EXPECT_NEAR(c.cumel(c.numshl(iz), iz), 1, 1e-15);
    if (iz > 100) continue;
    for (int k = 1; k <= c.numshl(iz); ++k) {
      if (c.numrel(k, iz) == 0) continue;
      EXPECT_NEAR(c.cstfit(1, k, iz) + c.cstfit(4, k, iz) + c.cstfit(7, k, iz), 1, 1e-14) << k;
    }
    for (int s = 1; s <= 32; ++s) {
      if (fluoxr.zelshl(s, iz) > 0) {
        EXPECT_GE(c.ksh2nu(s, iz), 1) << s;
        EXPECT_LE(c.ksh2nu(s, iz), c.numshl(iz)) << s;
      } else {
        EXPECT_EQ(c.ksh2nu(s, iz), -1000) << s;
      }
    }
  }
  for (const SourcePoint& p : kSourcePoints)
    EXPECT_NEAR(profile(p.iz, p.k, p.q), p.j, 0.06 * p.j0) << p.iz << " " << p.k << " " << p.q;
  // A second call returns at once.
  cmdpcm.numshl(1) = 77;
  ASSERT_FALSE(read().stopped);
  EXPECT_EQ(cmdpcm.numshl(1), 77);
}

// Errors of the reader, one small file each (the working directory's file is found first).
TEST_F(ComptonProfiles, ReaderStops) {
  struct Case {
    const char* file;
    const char* reason;
    double zelshl_l3_boron; // > 0: boron's L3 occupation changed first
    const char* who = "CMPDIN";
  };
  const Case cases[] = {
      {"2 1\n1\n1 0.5 0.1 0 0 0 0 0 0\n",
       "DATA FILE cmpdop.dat RECORD 2: ELECTRONS OF THE SHELLS DO NOT ADD UP TO Z = 2 (TOTEL != "
       "IZ)",
       0},
      {"5 2\n3 2\n1 0.5 0.1 0 0 0 0 0 0\n1 0.5 0.1 0 0 0 0 0 0\n", "CUMKSH > CUMNUM", 0},
      {"5 2\n2 3\n1 0.5 0.1 0 0 0 0 0 0\n1 0.5 0.1 0 0 0 0 0 0\n", "CUMKSH != IZ", 0.4},
      {"1 1\n1\n0.9 0.5 0.1 0 0 0 0 0 0\n",
       "DATA FILE cmpdop.dat RECORD 3: FIT WEIGHTS DO NOT ADD UP TO 1", 0},
      {"1 1\n1\n0 0 0 0 0 0 0 0 0\n", "INVALID SHELL/Z COEFFS", 0, "CMPDPI"},
      {"103 1\n1\n", "DATA FILE cmpdop.dat RECORD 1: ELEMENT NUMBER IS 103, OUTSIDE [1, 102]", 0},
      {"1 29\n", "DATA FILE cmpdop.dat RECORD 1: SHELL COUNT IS 29, OUTSIDE [1, 28]", 0},
      {"1 1\n1\n1 0.5 x\n", "DATA FILE cmpdop.dat RECORD 3: UNREADABLE LINE", 0},
      // Damaged or cut files and values that cannot be physical.
      {"1\n", "DATA FILE cmpdop.dat RECORD 1: NO ELEMENT NUMBER AND SHELL COUNT", 0},
      {"1 1\n1\n1 0.5", "DATA FILE cmpdop.dat RECORD 3: END OF FILE (TRUNCATED FILE)", 0},
      {"2 2\n1 -1\n",
       "DATA FILE cmpdop.dat RECORD 2: ELECTRONS OF A SHELL VALUE 2 OF 2 IS -1, OUTSIDE [0, 2]", 0},
      {"1 1\n1\nnan 0.5 0.1 0 0 0 0 0 0\n", "DATA FILE cmpdop.dat RECORD 3: FIT WEIGHT IS NaN", 0},
      {"1 1\n1\n1 0.5 -0.1 0 0 0 0 0 0\n",
       "DATA FILE cmpdop.dat RECORD 3: FIT WIDTH IS -0.1, OUTSIDE [0, 10000]", 0},
      {"2 1\n2\n0.5 0.5 0.1 0.5 Infinity 1 0 0 0\n",
       "DATA FILE cmpdop.dat RECORD 3: FIT CENTRE IS +INFINITY", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    cmdpcm = Cmdpcm{};
    fluoxr = Fluoxr{};
    fluoin();
    test::drain(iounit::lunout);
    if (c.zelshl_l3_boron > 0) fluoxr.zelshl(4, 5) = c.zelshl_l3_boron;
    write_file(c.file);
    const test::Outcome o = read();
    ASSERT_TRUE(o.stopped);
    EXPECT_NE(o.status, 0);
    EXPECT_NE(listing_.find(aborted(c.who, c.reason)), std::string::npos) << listing_;
  }
  // A valid small file: boron with every fluorescence shell in its second profile shell but K,
  // hydrogen with one shell.
  cmdpcm = Cmdpcm{};
  fluoxr = Fluoxr{};
  write_file("5 2\n2 3\n1 0.5 0.1 0 0 0 0 0 0\n0.5 0.8 0.2 0.5 0 1 0 0 0\n"
             "1 1\n1\n1 0.5 0.1 0 0 0 0 0 0\n");
  ASSERT_FALSE(read().stopped);
  EXPECT_EQ(cmdpcm.ksh2nu(1, 5), 1);
  for (int s = 2; s <= 4; ++s) EXPECT_EQ(cmdpcm.ksh2nu(s, 5), 2);
  EXPECT_EQ(cmdpcm.ksh2nu(5, 5), -1000);
  EXPECT_EQ(cmdpcm.numshl(6), 0);
  // Data already in memory (as from the nuclear data file): the file is not read again and
  // the fits and the map are prepared for elements 1..100.
  std::remove("cmpdop.dat");
  cmdpcm = Cmdpcm{};
  ASSERT_FALSE(read().stopped) << listing_;
  cmdpcm.lcmfla = false;
  cmdpcm.numshl(101) = 99;
  cmdpcm.ksh2nu(1, 26) = 0;
  ASSERT_FALSE(read().stopped) << listing_;
  EXPECT_TRUE(cmdpcm.lcmfla);
  EXPECT_EQ(cmdpcm.numshl(101), 99);
  EXPECT_EQ(cmdpcm.ksh2nu(1, 26), 1);
  // Inside the full program the fluorescence data must be allowed.
  cmdpcm.lcmfla = false;
  global.lvoran = true;
  ASSERT_TRUE(read(false).stopped);
  EXPECT_NE(listing_.find(aborted("CMPDIN", "LVORAN && !LRDFLU")), std::string::npos);
}

// One shell's preparation: normalisation, amplitudes that integrate to the weights, negative
// parts, and the Gaussian terms beyond the element's largest momentum.
TEST_F(ComptonProfiles, ShellPreparation) {
  auto integrate = [](auto f, double a, double b) {
    const int n = 200000;
    double s = 0;
    for (int i = 0; i < n; ++i) s += f(a + (i + 0.5) * (b - a) / n);
    return s * (b - a) / n;
  };
  // Fermi edge 2, width 0.5; Gaussian centred at 1.5 of width 0.7; one centred at -0.3.
  std::array<double, 9> c{0.5, 2, 0.5, 0.3, 1.5, 0.7, 0.2, -0.3, 1.2};
  std::array<double, 3> amp{};
  std::array<double, 2> neg{};
  ASSERT_FALSE(
      test::run([&] { cmpdpi(c.data(), amp.data(), neg.data(), 9, 3, 2, 10.7, 1, 1, 1); }).stopped);
  EXPECT_NEAR(integrate([&](double q) { return amp[0] / (1 + std::exp((q - 2) / 0.5)); }, 0, 40),
              0.5, 1e-9);
  const auto g1 = [&](double q) { return amp[1] * std::exp(-0.5 * (q - 1.5) * (q - 1.5) / 0.49); };
  EXPECT_NEAR(integrate(g1, 0, 40), 0.3, 1e-9);
  // The momentum density -q dJ/dq of the first Gaussian is negative below its centre.
  EXPECT_NEAR(neg[0], integrate([&](double q) { return q * (q - 1.5) / 0.49 * g1(q); }, 0, 1.5),
              1e-9);
  EXPECT_LT(neg[0], 0);
  EXPECT_EQ(neg[1], 0); // centred below 0: no negative part
  // Weights off by less than 1e-5 are normalised; by more, the run stops.
  c = {0.5, 2, 0.5, 0.3, 1.5, 0.7, 0.200004, -0.3, 1.2};
  cmpdpi(c.data(), amp.data(), neg.data(), 9, 3, 2, 10.7, 1, 1, 1);
  EXPECT_NEAR(c[0] + c[3] + c[6], 1, 1e-15);
  c[0] = 0.6;
  test::drain(iounit::lunout);
  EXPECT_TRUE(
      test::run([&] { cmpdpi(c.data(), amp.data(), neg.data(), 9, 3, 2, 10.7, 1, 1, 1); }).stopped);
  EXPECT_NE(test::drain(iounit::lunout).find(aborted("CMPDPI", "CSTNOR != 1")), std::string::npos);
  // A Gaussian term of weight 5e-5 beyond pmax + 3 sigma is dropped, the other weights rise by
  // 1/(1 - 5e-5); 2e-4 stops the run.
  const double w = 5e-5;
  for (const int term : {1, 2}) {
    SCOPED_TRACE(term);
    const int iw = 3 * term; // index of its weight
    c = {0.6, 2, 0.5, 0.2, 1.5, 0.7, 0.2, -0.3, 1.2};
    c[static_cast<std::size_t>(iw)] = w;
    c[static_cast<std::size_t>(iw + 1)] = 10.7 + 3 * 0.5 + 0.01;
    c[static_cast<std::size_t>(iw + 2)] = 0.5;
    c[static_cast<std::size_t>(9 - iw)] = 0.4 - w; // the other Gaussian
    const std::array<double, 9> before = c;
    cmpdpi(c.data(), amp.data(), neg.data(), 9, 3, 2, 10.7, 1, 1, 1);
    EXPECT_EQ(c[static_cast<std::size_t>(iw)], 0);
    EXPECT_EQ(c[static_cast<std::size_t>(iw + 1)], 0);
    EXPECT_EQ(c[static_cast<std::size_t>(iw + 2)], 0);
    EXPECT_EQ(amp[static_cast<std::size_t>(term)], 0);
    EXPECT_EQ(neg[static_cast<std::size_t>(term - 1)], 0);
    EXPECT_NEAR(c[0], before[0] / (1 - w), 1e-16);
    EXPECT_NEAR(c[static_cast<std::size_t>(9 - iw)],
                before[static_cast<std::size_t>(9 - iw)] / (1 - w), 1e-16);
    c = before;
    c[static_cast<std::size_t>(iw)] = 2e-4;
    c[0] = 0.6 - 2e-4 + w;
    test::drain(iounit::lunout);
    const test::Outcome o =
        test::run([&] { cmpdpi(c.data(), amp.data(), neg.data(), 9, 3, 2, 10.7, 1, 1, 1); });
    const std::string why = term == 1 ? "NONSENSE GAUS1 I>EPS" : "NONSENSE GAUS2 I>EPS";
    EXPECT_TRUE(o.stopped);
    EXPECT_NE(test::drain(iounit::lunout).find(aborted("CMPDPI", why)), std::string::npos);
  }
}

// A medium with bound Compton scattering whose element has no profiles stops at set-up naming
// the element.
TEST_F(ComptonProfiles, MediumElementWithoutProfilesStops) {
  test::Saved<Wydcmp> cmp{wydcmp};
  wydcmp.ic0wyd(3) = 10;
  wydcmp.iclwyd(3) = 2;
  wydcmp.zetwyd(11) = 1;
  wydcmp.zetwyd(12) = 26;
  cmdpcm.numshl(1) = 1;
  EXPECT_TRUE(test::run([] { cmpdck(3); }).stopped);
  const std::string listing = test::drain(iounit::lunout);
  EXPECT_NE(listing.find("element Z =  26 in cmpdop.dat,"), std::string::npos);
  EXPECT_NE(listing.find(aborted("CMPDIN", "ELEMENT WITHOUT COMPTON PROFILES")), std::string::npos);
  cmdpcm.numshl(26) = 10;
  EXPECT_FALSE(test::run([] { cmpdck(3); }).stopped);
}

// Bound-electron Compton scattering in lead (one component, material 5 of mass 208) and water
// (natural hydrogen and oxygen, materials 6 and 7), with the installed profiles.
class BoundCompton : public ComptonProfiles {
protected:
  void SetUp() override {
    ComptonProfiles::SetUp();
    test::load_nuclear_data();
    cmdpcm = Cmdpcm{};
    ASSERT_FALSE(read().stopped);
    fl64in(4711, 1234, 0, 0);
    Wydcmp& c = wydcmp;
    c.ic0wyd(1) = 0;
    c.iclwyd(1) = 1;
    c.zetwyd(1) = 82;
    c.pzwyd(1) = 1;
    c.mwydmt(1) = 5;
    c.ic0wyd(2) = 1;
    c.iclwyd(2) = 2;
    c.zetwyd(2) = 1;
    c.pzwyd(2) = 2;
    c.mwydmt(2) = 6;
    c.zetwyd(3) = 8;
    c.pzwyd(3) = 1;
    c.mwydmt(3) = 7;
    qvzmat.ztar(5) = 82;
    qvzmat.mssnum(5) = 208;
    qvzmat.ztar(6) = 1;
    qvzmat.mssnum(6) = 0;
    qvzmat.ztar(7) = 8;
    qvzmat.mssnum(7) = 0;
  }
  void photon(double e, int np, bool polarised) {
    Wydstk& w = wydstk;
    w.npwyd = np;
    w.etwyd(np) = w.pmwyd(np) = e;
    const double n = std::sqrt(0.04 + 0.25 + 0.71);
    w.uwyd(np) = -0.2 / n;
    w.vwyd(np) = 0.5 / n;
    w.wwyd(np) = std::sqrt(0.71) / n;
    w.ichwyd(np) = 0;
    w.llowyd(np) = 2;
    w.wtwyd(np) = 0.5;
    w.irwyd(np) = 3;
    if (polarised) {
      const double b = w.vwyd(np), c = w.wwyd(np), s = std::sqrt(b * b + c * c);
      w.upol(np) = 0;
      w.vpol(np) = c / s;
      w.wpol(np) = -b / s;
    } else {
      w.upol(np) = -2;
      w.vpol(np) = w.wpol(np) = 0;
    }
  }
  // Energy and momentum of entries np.. plus the deposit and the recoil against the photon's.
  void expect_conserved(int np, double e0, const std::array<double, 3>& p0) {
    const Wydstk& w = wydstk;
    double e = wydtrn.edep;
    std::array<double, 3> p{resnuc.pxres, resnuc.pyres, resnuc.pzres};
    for (int j = np; j <= w.npwyd; ++j) {
      e += w.etwyd(j) - (w.ichwyd(j) == -1 ? kMe : 0.0);
      p[0] += w.uwyd(j) * w.pmwyd(j);
      p[1] += w.vwyd(j) * w.pmwyd(j);
      p[2] += w.wwyd(j) * w.pmwyd(j);
      EXPECT_NEAR(w.uwyd(j) * w.uwyd(j) + w.vwyd(j) * w.vwyd(j) + w.wwyd(j) * w.wwyd(j), 1, 1e-14);
    }
    EXPECT_NEAR(e, e0, 1e-11 * e0);
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(p[static_cast<std::size_t>(i)], p0[static_cast<std::size_t>(i)], 1e-11 * e0);
  }
  test::Saved<Wydstk> stk_{wydstk};
  test::Saved<Wydcmp> wcm_{wydcmp};
  test::Saved<Qvzmat> qvz_{qvzmat};
  test::Saved<Resnuc> res_{resnuc};
  test::Saved<Wydtrn> trn_{wydtrn};
  test::Saved<Rm64cm> rnd_{rm64cm};
};

TEST_F(BoundCompton, ConservationStackingAndPolarisation) {
  const Wydstk& w = wydstk;
  int accepted = 0, products = 0, electron_on_top = 0;
  for (const int mmat : {1, 2}) {
    for (const bool polarised : {false, true}) {
      for (const double e0 : {0.1, 1.0, 20.0}) {
        for (int rep = 0; rep < 100; ++rep) {
          photon(e0, 5, polarised);
          const std::array<double, 3> p0{e0 * w.uwyd(5), e0 * w.vwyd(5), e0 * w.wwyd(5)};
          bool lrejec = false;
          compdp(1, 1e-6, kMe + 1e-6, lrejec, mmat);
          if (lrejec) {
            EXPECT_EQ(w.npwyd, 5);
            EXPECT_EQ(w.etwyd(5), e0);
            EXPECT_EQ(resnuc.ichbln, 0);
            continue;
          }
          ++accepted;
          ASSERT_GE(w.npwyd, 6);
          ASSERT_LE(w.npwyd, 9);
          const int jel = w.ichwyd(6) == -1 ? 6 : 5, jph = 11 - jel;
          ASSERT_EQ(w.ichwyd(jel), -1);
          ASSERT_EQ(w.ichwyd(jph), 0);
          // The photon goes on top only when its energy is below the electron's kinetic energy.
          EXPECT_EQ(jel == 6, w.etwyd(jph) >= w.etwyd(jel) - kMe);
          electron_on_top += jel == 6;
          EXPECT_LT(w.etwyd(jph), e0);
          int augers = 0;
          for (int j = 7; j <= w.npwyd; ++j) augers += w.ichwyd(j) == -1;
          products += w.npwyd - 6;
          EXPECT_EQ(resnuc.ichbln, 1 + augers);
          for (int j = 5; j <= w.npwyd; ++j) {
            EXPECT_EQ(w.llowyd(j), 3);
            EXPECT_EQ(w.wtwyd(j), 0.5);
            EXPECT_EQ(w.irwyd(j), 3);
            if (j != jph) { EXPECT_EQ(w.upol(j), -2); }
          }
          if (polarised) {
            const double pu = w.upol(jph), pv = w.vpol(jph), pw = w.wpol(jph);
            EXPECT_NEAR(pu * pu + pv * pv + pw * pw, 1, 1e-14);
            EXPECT_NEAR(pu * w.uwyd(jph) + pv * w.vwyd(jph) + pw * w.wwyd(jph), 0, 1e-14);
          } else {
            EXPECT_EQ(w.upol(jph), -2);
            EXPECT_EQ(w.vpol(jph), 0);
          }
          expect_conserved(5, e0, p0);
        }
      }
    }
  }
  EXPECT_GT(accepted, 1000);
  EXPECT_GT(products, 50); // lead K and L vacancies relax with X-rays and Auger electrons
  EXPECT_GT(electron_on_top, 100);
  // Without de-excitation the whole binding energy stays and no entry is added.
  for (int rep = 0; rep < 50; ++rep) {
    photon(1.0, 5, false);
    const std::array<double, 3> p0{w.uwyd(5), w.vwyd(5), w.wwyd(5)};
    resnuc.ptres = -7;
    bool lrejec = false;
    compdp(0, 1e-6, kMe + 1e-6, lrejec, 1);
    if (lrejec) continue;
    EXPECT_EQ(w.npwyd, 6);
    EXPECT_EQ(resnuc.ichbln, 1);
    EXPECT_EQ(resnuc.ptres, -7);
    expect_conserved(5, 1.0, p0);
  }
}

TEST_F(BoundCompton, RejectionAndStackLimits) {
  Wydstk& w = wydstk;
  // 20 keV on lead: a struck K or L electron cannot leave, the photon goes on unchanged.
  int rejected = 0;
  for (int rep = 0; rep < 200; ++rep) {
    photon(0.02, 5, true);
    const double u = w.uwyd(5), pu = w.vpol(5);
    bool lrejec = false;
    compdp(1, 1e-6, kMe + 1e-6, lrejec, 1);
    if (!lrejec) continue;
    ++rejected;
    EXPECT_EQ(w.npwyd, 5);
    EXPECT_EQ(w.uwyd(5), u);
    EXPECT_EQ(w.vpol(5), pu);
    EXPECT_EQ(w.llowyd(5), 2);
  }
  EXPECT_GT(rejected, 10);
  // A photon at entry 99: the two products fill the stack, the de-excitation stays in edep.
  for (int rep = 0; rep < 100; ++rep) {
    photon(1.0, 99, false);
    const std::array<double, 3> p0{w.uwyd(99), w.vwyd(99), w.wwyd(99)};
    bool lrejec = false;
    compdp(1, 1e-6, kMe + 1e-6, lrejec, 1);
    if (lrejec) continue;
    EXPECT_EQ(w.npwyd, 100);
    expect_conserved(99, 1.0, p0);
  }
  // At entry 100 there is no room for the second product.
  photon(1.0, 100, false);
  const test::Outcome o = test::run([] {
    for (int rep = 0; rep < 100; ++rep) {
      bool lrejec = false;
      compdp(1, 1e-6, kMe + 1e-6, lrejec, 1);
    }
  });
  EXPECT_TRUE(o.stopped);
  const std::string listing = test::drain(iounit::lunout);
  EXPECT_NE(listing.find(" WYD stack too small! Stop in Compton"), std::string::npos);
  EXPECT_NE(listing.find(aborted("COMPDP", "SHOWER STACK WYDSTK FULL")), std::string::npos);
}

// Electron momenta of a shell against the momentum density -p dJ/dp of its prepared profile
// (clipped at 0 where the fit's J rises), chi-square in 40 bins: every shell of iron and some of
// lead, with and without negative parts.
TEST_F(BoundCompton, MomentumSamplingFollowsTheProfile) {
  int with_negative = 0;
  for (const int iz : {26, 82}) {
    for (int k = 1; k <= cmdpcm.numshl(iz); ++k) {
      if (cmdpcm.numrel(k, iz) == 0 || (iz == 82 && k % 4 != 1)) continue;
      SCOPED_TRACE(testing::Message() << "Z " << iz << " shell " << k);
      with_negative += cmdpcm.dpnegi(1, k, iz) < 0 || cmdpcm.dpnegi(2, k, iz) < 0;
      auto density = [&](double p) {
        const double h = 1e-6 * (1 + p);
        return std::max(0.0, -p * (profile(iz, k, p + h) - profile(iz, k, p - h)) / (2 * h));
      };
      // Range holding all but 1e-6 of the density.
      double pmax = 0.1;
      while (profile(iz, k, pmax) > 1e-7 * profile(iz, k, 0) && pmax < 10.7 * iz) pmax *= 1.2;
      constexpr int nb = 40, ns = 40000;
      std::array<double, nb> expect{}, count{};
      double norm = 0;
      for (int b = 0; b < nb; ++b) {
        constexpr int sub = 400;
        for (int i = 0; i < sub; ++i) expect[b] += density((b + (i + 0.5) / sub) * pmax / nb);
        norm += expect[b];
      }
      for (int n = 0; n < ns; ++n) {
        const double p = oepsmp(iz, k, true);
        ASSERT_GE(p, 0);
        if (p < pmax) count[static_cast<std::size_t>(p / pmax * nb)] += 1;
      }
      double chi2 = 0;
      int dof = 0;
      for (int b = 0; b < nb; ++b) {
        const double e = expect[static_cast<std::size_t>(b)] / norm * ns;
        if (e < 10) continue;
        chi2 +=
            (count[static_cast<std::size_t>(b)] - e) * (count[static_cast<std::size_t>(b)] - e) / e;
        ++dof;
      }
      EXPECT_LT(chi2, dof + 5 * std::sqrt(2.0 * dof)) << dof;
    }
  }
  EXPECT_GT(with_negative, 0);
}

} // namespace
} // namespace voran
