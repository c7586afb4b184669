// Shell and pairing tables, the mass formulas that read them, the pairing and shell routines and
// the first-level estimates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "input/checks_support.hpp"
#include "nuclear/deexcitation_services.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "records/cmshpr.hpp"
#include "records/evaflg.hpp"
#include "records/evapix.hpp"
#include "records/fheavy.hpp"
#include "records/iounit.hpp"
#include "records/isotop.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

// One table of the repository's shell and pairing sources: column col (2: first value) by kind
// ('Z' or 'N') and number.
using Column = std::map<std::pair<char, int>, double>;
Column source(const std::string& file, int col) {
  Column out;
  const std::string cmd =
      std::string("xz -dc '") + VORAN_SOURCE_DIR + "/data/sources/shell_pairing/" + file + "'";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[256];
  while (std::fgets(buf, sizeof buf, p)) {
    std::string l(buf);
    if (l.empty() || l[0] == '#' || l.rfind("kind", 0) == 0) continue;
    std::stringstream ss(l);
    std::string f[4];
    for (auto& x : f) std::getline(ss, x, ',');
    out[{f[0][0], std::stoi(f[1])}] = std::stod(f[col]);
  }
  pclose(p);
  return out;
}

double get(const Column& c, char kind, int i) {
  const auto it = c.find({kind, i});
  return it == c.end() ? 0.0 : it->second;
}

class ShellPairing : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    test::load_nuclear_data();
    cmshpr = test::NuclearRecordsOf<Cmshpr>();
    evapix = test::NuclearRecordsOf<Evapix>();
  }
  test::Saved<Cmshpr> csh_{cmshpr};
  test::Saved<Evaflg> evf_{evaflg};
  test::Saved<Isotop> iso_{isotop};
  test::Saved<Evapix> evx_{evapix};
};

// The file's Cameron shell-plus-pairing terms and Gilbert-Cameron pairing energies, and the
// built-in Gilbert-Cameron and Cook sets, hold the source tables at every row.
TEST_F(ShellPairing, TablesHoldTheSources) {
  const Column sp = source("cameron_1957_shell_plus_pairing.csv.xz", 2);
  const Column gs = source("gilbert_cameron_1965.csv.xz", 2);
  const Column gp = source("gilbert_cameron_1965.csv.xz", 3);
  const Column cs = source("cook_1967.csv.xz", 2);
  const Column cp = source("cook_1967.csv.xz", 3);
  ASSERT_EQ(sp.size(), 330u);
  ASSERT_EQ(gs.size(), 88u + 140u);
  ASSERT_EQ(cs.size(), 68u + 118u);
  const Cmshpr& c = cmshpr;
  for (int z = 1; z <= 130; ++z) {
    EXPECT_EQ(c.cmpspp(z), get(sp, 'Z', z)) << z;
    EXPECT_EQ(c.cmppae(z), get(gp, 'Z', z)) << z; // 0 outside Z = 11..98
  }
  for (int n = 1; n <= 200; ++n) {
    EXPECT_EQ(c.cmnspp(n), get(sp, 'N', n)) << n;
    EXPECT_EQ(c.cmnpae(n), get(gp, 'N', n)) << n;
  }
  EXPECT_EQ(c.cmnspp(4), 11.90); // kept as transcribed
  const double light_pz[11] = {0, 0, 5.44, 0, 2.76, 0, 3.34, 0, 2.70, 0, 2.50};
  const double light_pn[11] = {0, 0, 5.98, 0, 2.77, 0, 3.16, 0, 3.01, 0, 2.50};
  for (int z = 1; z <= 98; ++z) {
    EXPECT_EQ(c.szgica(z), get(gs, 'Z', z)) << z;
    EXPECT_EQ(c.pzgica(z), get(gp, 'Z', z)) << z;
    EXPECT_EQ(c.szcook(z), get(cs, 'Z', z)) << z;
    const double want = z <= 10 ? light_pz[z] : z % 2 == 0 ? get(cp, 'Z', z) : 0.0;
    EXPECT_EQ(c.pzcook(z), want) << z;
    EXPECT_EQ(c.szginw(z), 0.0);
    EXPECT_EQ(c.szgiex(z), 0.0);
  }
  for (int n = 1; n <= 150; ++n) {
    EXPECT_EQ(c.sngica(n), get(gs, 'N', n)) << n;
    EXPECT_EQ(c.pngica(n), get(gp, 'N', n)) << n;
    EXPECT_EQ(c.sncook(n), get(cs, 'N', n)) << n;
    const double want = n <= 10 ? light_pn[n] : n % 2 == 0 ? get(cp, 'N', n) : 0.0;
    EXPECT_EQ(c.pncook(n), want) << n;
  }
  // Spot values of the sources: Z = 82 and N = 126.
  EXPECT_EQ(c.cmpspp(82), -3.64);
  EXPECT_EQ(c.cmnspp(126), -7.81);
  EXPECT_EQ(c.sngica(126), -3.16);
}

// The dispatcher reaches each formula; the table-set formulas move by exactly a table entry
// changed, and fold Z > 98 and N > 150 onto the last rows of the same parity.
TEST_F(ShellPairing, MassFormulasAndTheirTableRows) {
  const struct {
    int option;
    double (*f)(double, double);
  } formulas[] = {{1, enrg}, {2, enrgce}, {3, enrgck}, {4, enrgnw}, {5, enrgex}, {6, enrgms}};
  for (const auto& c : formulas) {
    evaflg.imssfr = c.option;
    EXPECT_EQ(enrgxx(120, 50), c.f(120, 50)) << c.option;
  }
  for (const int bad : {0, 7}) {
    evaflg.imssfr = bad;
    EXPECT_TRUE(test::run([] { enrgxx(56, 26); }).stopped);
    EXPECT_NE(test::drain(iounit::lunout).find(test::abort_lines("ENRGXX", "UNKNOWN MASS FORMULA")),
              std::string::npos);
  }
  const struct {
    int a, z, zrow, nrow;
  } rows[] = {{250, 100, 98, 150},
              {251, 101, 97, 150},
              {262, 102, 98, 150},
              {255, 97, 97, 150},
              {208, 82, 82, 126}};
  for (const auto& r : rows) {
    const double base = enrgce(r.a, r.z);
    cmshpr.szgica(r.zrow) += 5.0;
    cmshpr.sngica(r.nrow) += 3.0;
    cmshpr.pzgica(r.zrow) += 1.0;
    EXPECT_NEAR(enrgce(r.a, r.z) - base, 7.0, 1e-9) << r.a << " " << r.z;
    cmshpr = test::NuclearRecordsOf<Cmshpr>();
  }
  // Cook's set and the Cameron terms: 208Pb.
  const double ck = enrgck(208, 82);
  cmshpr.sncook(126) -= 2.0;
  EXPECT_NEAR(enrgck(208, 82) - ck, -2.0, 1e-9);
  const double cam = enrg(208, 82);
  cmshpr.cmpspp(82) += 1.0;
  EXPECT_NEAR(enrg(208, 82) - cam, 1.0000571983955238, 1e-9);
  // enrgnw and enrgex are one formula.
  cmshpr.szgiex(40) = 1.5;
  cmshpr.pngiex(50) = 0.7;
  for (const auto& [a, z] : {std::pair{90, 40}, {56, 26}, {238, 92}})
    EXPECT_EQ(enrgnw(a, z), enrgex(a, z));
  // With Cameron's terms 208Pb's excess is about -18.4 MeV (-7 MeV by the smooth terms alone).
  EXPECT_NEAR(cam, -18.4, 0.05);
}

TEST_F(ShellPairing, PairingOptions) {
  const double s = std::sqrt(10.0);
  const struct {
    int z, n, mode;
    double want;
  } cases[] = {
      {5, 5, 12, 0.0},  // 6.6/10^(2/3) - 3 < 0
      {5, 5, -12, 0.0}, // the sign is ignored
      {4, 6, 12, 4.8 / std::cbrt(4.0) + 4.8 / std::cbrt(6.0)},
      {5, 6, 12, 4.8 / std::cbrt(5.0)},
      {4, 7, 12, 4.8 / std::cbrt(7.0)},
      {5, 7, 12, 6.6 / std::pow(std::cbrt(12.0), 2)},
      {4, 6, 11, 24 / s},
      {5, 5, 11, 0.0},
      {0, 8, 20, 0.0}, // Z = 0: 0 for every option
      {8, 0, 14, 0.0},
      // Table options: the values come from the sets (below).
      {50, 70, 0, 0},   // the file's pairing energies, Gilbert-Cameron's
      {50, 70, 3, 0},   // the Gilbert-Cameron set by its own option
      {100, 150, 3, 0}, // beyond Z = 98: the file's
      {60, 80, 5, 0},   // Cook's pairing of even numbers
  };
  for (const auto& c : cases) {
    double want = c.want;
    if (c.z == 100)
      want = cmshpr.cmppae(100) + cmshpr.cmnpae(150);
    else if (c.mode == 0 || c.mode == 3)
      want = cmshpr.pzgica(c.z) + cmshpr.pngica(c.n);
    if (c.mode == 5) want = cmshpr.pzcook(60) + cmshpr.pncook(80);
    EXPECT_NEAR(pairng(c.z, c.n, c.mode), want, 1e-12) << c.z << " " << c.n << " " << c.mode;
  }
  EXPECT_GT(pairng(60, 80, 5), 1.0);
  EXPECT_GT(pairng(50, 70, 0), 1.0);
  cmshpr.pzginw(20) = 1.25;
  cmshpr.pngiex(20) = 2.5;
  EXPECT_EQ(pairng(20, 21, 7), 1.25);
  EXPECT_EQ(pairng(21, 20, 10), 2.5);
  // Option 13: the continuum edge of the level estimates.
  double e1 = 0, e2 = 0, econ = 0;
  eexlvl(12, 6, e1, e2, econ);
  EXPECT_DOUBLE_EQ(pairng(6, 6, 13), 1000 * econ);
  EXPECT_TRUE(test::run([] { pairng(6, 6, 14); }).stopped);
  EXPECT_NE(
      test::drain(iounit::lunout).find(test::abort_lines("PAIRNG", "OPTION NOT YET IMPLEMENTED")),
      std::string::npos);
}

TEST_F(ShellPairing, SaddlePairing) {
  const struct {
    int memode, z, n;
    double delpai, want;
  } cases[] = {{1, 92, 146, 7.0, 0.4}, {1, 93, 146, 7.0, 0.2}, {1, 93, 145, 7.0, 0.0},
               {7, 92, 146, 2.0, 2.5}, {0, 92, 146, 2.0, 2.5}, {-3, 92, 146, 0.8, 1.0}};
  for (const auto& c : cases) {
    evaflg.memode = c.memode;
    EXPECT_DOUBLE_EQ(pai4fs(c.z, c.n, c.delpai), c.want) << c.memode;
  }
  evaflg.memode = 4;
  EXPECT_TRUE(test::run([] { pai4fs(92, 146, 1.0); }).stopped);
  EXPECT_NE(test::drain(iounit::lunout).find(test::abort_lines("PAI4FS", "UNKNOWN OPTION")),
            std::string::npos);
}

TEST_F(ShellPairing, ShellOptions) {
  bool meas = true;
  double pairus = -1000.0;
  const Cmshpr& c = cmshpr;
  // Table options, with their fall-back beyond Z = 98.
  EXPECT_NEAR(shlltr(82, 126, pairus, 1, meas),
              c.cmpspp(82) + c.cmppae(82) + c.cmnspp(126) + c.cmnpae(126), 1e-12);
  EXPECT_FALSE(meas);
  EXPECT_EQ(shlltr(82, 126, pairus, 3, meas), c.szgica(82) + c.sngica(126));
  EXPECT_EQ(shlltr(82, 126, pairus, 5, meas), c.szcook(82) + c.sncook(126));
  EXPECT_EQ(shlltr(82, 126, pairus, 0, meas), c.szcook(82) + c.sncook(126));
  EXPECT_EQ(shlltr(100, 150, pairus, 0, meas), shlltr(100, 150, pairus, 1, meas));
  EXPECT_EQ(pairus, -1000.0);
  // The measured-mass forms: the measured excess less the formula's, plus its shell terms; the
  // pairing handed back on a first call and exchanged on a second.
  int izz0 = 0;
  const double d = exmsaz(208, 82, false, izz0);
  const double u4 = shlltr(82, 126, pairus, 4, meas);
  EXPECT_TRUE(meas);
  EXPECT_NEAR(u4, d - enrgce(208, 82) + c.szgica(82) + c.sngica(126), 1e-12);
  EXPECT_EQ(pairus, c.pzgica(82) + c.pngica(126));
  EXPECT_NEAR(shlltr(82, 126, pairus, 4, meas), u4, 1e-12);
  double other = 0.5;
  EXPECT_NEAR(shlltr(82, 126, other, 4, meas), u4 - (c.pzgica(82) + c.pngica(126)) + 0.5, 1e-12);
  // Option 4 beyond Z = 98 is option 2, with Cameron's formula.
  double p1 = -1000.0, p2 = -1000.0;
  const double u100 = shlltr(100, 152, p1, 4, meas);
  EXPECT_EQ(u100, shlltr(100, 152, p2, 2, meas));
  EXPECT_EQ(p1, c.cmppae(100) + c.cmnpae(152));
  int iz100 = 0;
  EXPECT_NEAR(u100,
              exmsaz(252, 100, false, iz100) - enrg(252, 100) + c.cmpspp(100) + c.cmppae(100) +
                  c.cmnspp(152) + c.cmnpae(152),
              1e-12);
  // Option 12 with the A^(-1/3) pairing.
  double p12 = -1000.0;
  shlltr(50, 70, p12, 12, meas);
  EXPECT_TRUE(meas);
  EXPECT_EQ(p12, pairng(50, 70, 12));
  // Unknown options stop.
  for (const int bad : {-1, 15}) {
    EXPECT_TRUE(test::run([bad] {
                  double p = 0;
                  bool m = false;
                  shlltr(50, 70, p, bad, m);
                }).stopped);
    EXPECT_NE(
        test::drain(iounit::lunout).find(test::abort_lines("SHLLTR", "OPTION NOT YET IMPLEMENTED")),
        std::string::npos);
  }
}

// The Thomas-Fermi options on the nuclide grid: light nuclei by the built-in light shell values,
// corrected by the measured less the Thomas-Fermi excess (12C counts as measured); others from
// the grid's shell corrections or, without them, the Myers-Swiatecki form.
TEST_F(ShellPairing, ThomasFermiOptions) {
  bool meas = true;
  double pairus = -1000.0;
  const double r = std::cbrt(12.0), h = r * r;
  const double light = 2 * (std::pow(std::cbrt(6.0), 2) / h) * -0.693;
  EXPECT_NEAR(shlltr(6, 6, pairus, 13, meas), light, 1e-12);
  EXPECT_FALSE(meas);
  const int kz = 6 - isotop.inwaps(12) + 1;
  isotop.tfexms(12, kz) = 0.5;
  EXPECT_NEAR(shlltr(6, 6, pairus, 13, meas), light - 0.5, 1e-12);
  // Option 14 on 12C: the measured excess (0) less the Thomas-Fermi one plus the light value.
  double p14 = -1000.0;
  EXPECT_NEAR(shlltr(6, 6, p14, 14, meas), -0.5 + light, 1e-12);
  EXPECT_TRUE(meas);
  EXPECT_EQ(p14, pairng(6, 6, 12));
  // A heavy nucleus without grid shell corrections: option 11; with one, it.  The file's own
  // entries of 208-Pb are taken out first.
  const int kp = 82 - isotop.inwaps(208) + 1;
  isotop.shllmn(208, kp) = 0.0;
  isotop.tfexms(208, kp) = 0.0;
  cmshpr.szmysw(82) = -2.0;
  cmshpr.snmysw(126) = -3.0;
  double p = -1000.0;
  const double ms = shlltr(82, 126, p, 11, meas);
  EXPECT_NEAR(ms,
              std::pow(2 * 82 / 208.0, 2.0 / 3) * -2.0 + std::pow(2 * 126 / 208.0, 2.0 / 3) * -3.0,
              1e-9);
  EXPECT_EQ(shlltr(82, 126, p, 13, meas), ms);
  isotop.shllmn(208, kp) = -12.5;
  EXPECT_EQ(shlltr(82, 126, p, 13, meas), -12.5); // no Thomas-Fermi excess: no correction
  isotop.tfexms(208, kp) = isotop.waps(208, kp) + 0.25;
  EXPECT_NEAR(shlltr(82, 126, p, 13, meas), -12.75, 1e-12);
  EXPECT_FALSE(meas);
}

// The built-in level rows, the systematics and the light-nucleus thresholds.
TEST_F(ShellPairing, FirstLevelEstimates) {
  evaflg.jmssfr = 7;
  const struct {
    int a, z;
    double e1, e2, ec;
  } rows[] = {
      {6, 2, 0.0018, 0.0018, 0.0018},
      {6, 3, 0.002185, 0.003562, 0},
      {7, 3, 0.00047761, 0.00463, 0.00463},
      {7, 4, 0.0004292, 0.00457, 0.00457},
      {8, 4, 0.00294, 0.00294, 0.00294},
      {12, 6, 0.0044391, 0.007654, 0.007654},
      {16, 8, 0.006049, 0.0061304, 0.006049},
      {40, 20, 0.00335262, 0.00373669, 0.00373669},
      {56, 26, 0.00084675, 0.00208503, 0.0026576},
      {90, 40, 0.0017607, 0.0021863, 0.0021863},
      {208, 82, 0.0026146, 0.0031977, 0.0026146},
      {209, 83, 0.0008966, 0.0016085, 0.00243},
      {228, 90, 0.000057759, 0.000186823, 0.000328003},
      {1, 1, 2e15, 2e15, 2e15},
      {4, 0, 0, 0, 0},
      {3, 3, 0, 0, 0},
      {4, 1, 0, 0, 0},
      {4, 3, 0, 0, 0},
      {60, 28, 0.012 / std::sqrt(60.0), 0.024 / std::sqrt(60.0), 0.024 / std::sqrt(60.0)},
      {62, 29, 4.083e-5f, 4.083e-5f, 0.0}, // odd-odd: its first level (RIPL-3: 0.04083 MeV)
  };
  for (const auto& r : rows) {
    double e1 = -1, e2 = -1, ec = -1;
    eexlvl(r.a, r.z, e1, e2, ec);
    EXPECT_EQ(e1, r.e1) << r.a << " " << r.z;
    EXPECT_EQ(e2, r.e2) << r.a << " " << r.z;
    EXPECT_EQ(ec, r.ec) << r.a << " " << r.z;
  }
  // 4He: the proton separation energy plus 1 keV, the larger of the atomic and nuclear one.
  test::Saved<Fheavy> fh{fheavy};
  fheavy.amheav(2) = 0.938783;
  fheavy.amheav(4) = 2.809432;
  fheavy.amheav(6) = 3.728401;
  fheavy.amnhea(2) = 0.938272;
  fheavy.amnhea(4) = 2.808921;
  fheavy.amnhea(6) = 3.727379;
  double e1 = 0, e2 = 0, ec = 0;
  eexlvl(4, 2, e1, e2, ec);
  EXPECT_NEAR(e1, 0.019814 + 1e-6, 1e-12);
  EXPECT_EQ(e2, e1);
  EXPECT_EQ(ec, e1);
  // Odd-A outside the table: 0.012/sqrt(A) as second level and the pairing energy above it.
  eexlvl(61, 28, e1, e2, ec);
  EXPECT_EQ(ec, 0.012 / std::sqrt(61.0));
  EXPECT_EQ(e2, ec);
  // An unknown pairing formula stops for a nucleus of the systematics, not for a tabulated one.
  evaflg.jmssfr = 8;
  eexlvl(56, 26, e1, e2, ec);
  EXPECT_EQ(ec, 0.0026576);
  EXPECT_TRUE(test::run([] {
                double a = 0, b = 0, c = 0;
                eexlvl(60, 28, a, b, c);
              }).stopped);
  EXPECT_NE(
      test::drain(iounit::lunout).find(test::abort_lines("EEXLVL", "UNKNOWN MASS FORMULA OPTION")),
      std::string::npos);
}

// Mixing of the built-in continuum edges with the pairing systematics (hundreds digit of
// jmssfr): 2 takes the formula, 3 only in the mass windows (90Zr in, 56Fe out), 1 by weight.
TEST_F(ShellPairing, ContinuumEdgeMixing) {
  const double f90 = 0.024 / std::sqrt(90.0), f56 = 0.024 / std::sqrt(56.0);
  const struct {
    int jmssfr, a, z;
    double want;
  } cases[] = {
      {7, 90, 40, 0.0021863}, {307, 90, 40, f90},     {307, 56, 26, 0.0026576},
      {207, 56, 26, f56},     {207, 16, 8, 0.006049}, // A <= 16: never mixed
      {207, 12, 6, 0.007654},
  };
  for (const auto& c : cases) {
    evaflg.jmssfr = c.jmssfr;
    double e1 = 0, e2 = 0, ec = 0;
    eexlvl(c.a, c.z, e1, e2, ec);
    EXPECT_NEAR(ec, c.want, 1e-15) << c.jmssfr << " " << c.a;
  }
  evaflg.jmssfr = 107;
  double e1 = 0, e2 = 0, ec = 0;
  eexlvl(56, 26, e1, e2, ec);
  const double s = 0.0026576, w = std::abs(f56 - s) / std::max(f56, s) *
                                  std::exp(-0.5 * std::pow((220.0 - 56) / 60.0, 2));
  EXPECT_NEAR(ec, s + w * (f56 - s), 1e-15);
  EXPECT_EQ(e1, 0.00084675);
}

// One-hole configurations: the rows of the built-in nuclei and the odd-A systematics.
TEST_F(ShellPairing, OneHoleEstimates) {
  evaflg.jmssfr = 7;
  double e1, e2, ef, ec, w1, w2, w3;
  eexlvh(208, 82, e1, e2, ef, ec, w1, w2, w3, 1, 1);
  EXPECT_EQ(ef, 0.0026146);
  EXPECT_EQ(e1, 0.0031977);
  EXPECT_EQ(e2, 0.003475);
  EXPECT_EQ(ec, 0.003475);
  eexlvh(7, 4, e1, e2, ef, ec, w1, w2, w3, 1, 1);
  EXPECT_EQ(w1, 0.9);
  EXPECT_EQ(e1, 0.00457);
  EXPECT_EQ(ef, 0.0);
  eexlvh(7, 4, e1, e2, ef, ec, w1, w2, w3, 1, 2); // a neutron hole: the plain row
  EXPECT_EQ(w1, 0.5);
  EXPECT_EQ(e1, 0.0004292);
  eexlvh(209, 83, e1, e2, ef, ec, w1, w2, w3, 1, 2);
  EXPECT_EQ(ef, 0.0016085);
  EXPECT_EQ(e1, 0.00243);
  // 209Bi with a proton hole (odd Z) has no configuration: its plain row.
  eexlvh(209, 83, e1, e2, ef, ec, w1, w2, w3, 1, 1);
  EXPECT_EQ(ef, 0.0);
  EXPECT_EQ(e1, 0.0008966);
  EXPECT_EQ(e2, 0.0016085);
  EXPECT_EQ(ec, 0.00243);
  // Several holes: eexlvl's values and weights 0.5.
  for (const auto& [a, z] : {std::pair{208, 82}, {12, 6}, {61, 28}, {7, 4}}) {
    double l1, l2, lc;
    eexlvl(a, z, l1, l2, lc);
    eexlvh(a, z, e1, e2, ef, ec, w1, w2, w3, 2, 1);
    EXPECT_EQ(e1, l1);
    EXPECT_EQ(e2, l2);
    EXPECT_EQ(ec, lc);
    EXPECT_EQ(ef, 0.0);
    EXPECT_EQ(w1 + w2 + w3, 1.5);
  }
  // Odd-A outside the table: a hole of the even kind halves the second level into eexfor.
  eexlvh(61, 28, e1, e2, ef, ec, w1, w2, w3, 1, 1);
  EXPECT_DOUBLE_EQ(ef, 0.006 / std::sqrt(61.0));
  EXPECT_EQ(e1, 0.012 / std::sqrt(61.0));
  EXPECT_EQ(ec, e1);
}

// The estimates that the histories of a run keep are the computed ones: every kind (no hole,
// one hole of either kind or of none, several holes), built-in rows, the systematics and the
// mixed continuum edges, asked for in several orders over more nuclei than there are places,
// so that nuclei come back after others have taken their place.
TEST_F(ShellPairing, KeptLevelEstimatesAreTheComputedOnes) {
  struct Ask {
    int a, z, nhole, iphol; // nhole -1: eexlvl
  };
  struct Estimate {
    double e1 = -1, e2 = -1, ef = -1, ec = -1, w1 = -1, w2 = -1, w3 = -1;
    bool operator==(const Estimate&) const = default;
  };
  std::vector<Ask> asks;
  for (int a = 1; a <= 300; ++a) {
    const int zs = static_cast<int>(a / (1.98 + 0.0155 * std::pow(a, 2.0 / 3.0)) + 0.5);
    for (int z = std::max(0, zs - 5); z <= std::min(a, zs + 5); ++z)
      for (const auto& [nhole, iphol] : {std::pair{-1, 0}, {1, 0}, {1, 1}, {1, 2}, {3, 1}})
        asks.push_back({a, z, nhole, iphol});
  }
  ASSERT_GT(asks.size(), 10000u);
  const auto ask = [](const Ask& q) {
    Estimate e;
    if (q.nhole < 0)
      eexlvl(q.a, q.z, e.e1, e.e2, e.ec);
    else
      eexlvh(q.a, q.z, e.e1, e.e2, e.ef, e.ec, e.w1, e.w2, e.w3, q.nhole, q.iphol);
    return e;
  };
  for (const int jmssfr : {7, 106, 207, 306}) {
    evaflg.jmssfr = jmssfr;
    std::vector<Estimate> computed;
    for (const Ask& q : asks) computed.push_back(ask(q));
    const LevelEstimatesKept kept;
    int wrong = 0;
    for (int pass = 0; pass < 3; ++pass) {
      for (std::size_t k = 0; k < asks.size(); ++k) {
        // Forwards, backwards, then by a stride that mixes nuclei far apart.
        const std::size_t i = pass == 0   ? k
                              : pass == 1 ? asks.size() - 1 - k
                                          : (k * 7919) % asks.size();
        if (!(ask(asks[i]) == computed[i]) && ++wrong <= 5)
          ADD_FAILURE() << jmssfr << ": " << asks[i].a << " " << asks[i].z << " " << asks[i].nhole
                        << " " << asks[i].iphol;
      }
    }
    EXPECT_EQ(wrong, 0) << jmssfr;
  }
  // What is kept is given again until the next call; the end of the keeping forgets it.
  evaflg.jmssfr = 7;
  double e1, e2, ec7, ec6;
  {
    const LevelEstimatesKept kept;
    eexlvl(61, 28, e1, e2, ec7);
    evaflg.jmssfr = 6;
    eexlvl(61, 28, e1, e2, ec6);
    EXPECT_EQ(ec6, ec7);
  }
  eexlvl(61, 28, e1, e2, ec6);
  EXPECT_NE(ec6, ec7);
  // A stop while the estimates are kept (an unknown pairing formula) keeps nothing wrong.
  evaflg.jmssfr = 8;
  {
    const LevelEstimatesKept kept;
    EXPECT_TRUE(test::run([] {
                  double a = 0, b = 0, c = 0;
                  eexlvl(60, 28, a, b, c);
                }).stopped);
    test::drain(iounit::lunout);
    evaflg.jmssfr = 7;
    eexlvl(60, 28, e1, e2, ec7);
    EXPECT_EQ(ec7, 0.024 / std::sqrt(60.0));
  }
}

TEST_F(ShellPairing, OldEvaporationStops) {
  EXPECT_TRUE(test::run([] {
                erup(56, 26, 52.0, 0.1, 0, 0, 0, 0, 0, 1, 0, 0, nullptr, nullptr, 0);
              }).stopped);
  const std::string out = test::drain(iounit::lunout);
  EXPECT_NE(out.find(" *** Old evaporation model no longer supported ***"), std::string::npos);
  EXPECT_NE(out.find(test::abort_lines("ERUP", "OLD EVAPORATION NO LONGER SUPPORTED")),
            std::string::npos);
}

} // namespace
} // namespace voran
