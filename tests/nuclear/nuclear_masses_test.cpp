#include "nuclear/nuclear_masses.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "input/checks_support.hpp"
#include "nuclear/deexcitation_services.hpp"
#include "nuclear/isotope_tables.hpp"
#include "records/evaflg.hpp"
#include "records/fheavy.hpp"
#include "records/iounit.hpp"
#include "records/isotop.hpp"
#include "records/nucdat.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

constexpr double kDu = 0.2554130637881215, kMe = 0.51099906;

// One line of the NUBASE2020 source kept in the repository.
struct SourceLine {
  int a, z;
  char state;
  std::string excess; // keV as written, '#' marks systematics
  std::string rest;   // decay and abundance field
};

// The whole in-repository source, decompressed; the test fails when it cannot be read.
const std::vector<SourceLine>& nubase() {
  static std::vector<SourceLine> lines = [] {
    std::vector<SourceLine> out;
    const std::string cmd = std::string("xz -dc '") + VORAN_SOURCE_DIR +
                            "/data/sources/nubase2020/nubase_4.mas20.txt.xz'";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) {
      std::string l(buf);
      if (!l.empty() && l.back() == '\n') l.pop_back();
      if (l.empty() || l[0] == '#' || l.size() < 32) continue;
      out.push_back({std::stoi(l.substr(0, 3)), std::stoi(l.substr(4, 3)), l[7], l.substr(18, 13),
                     l.size() > 119 ? l.substr(119) : ""});
    }
    pclose(p);
    return out;
  }();
  return lines;
}

class NuclearMasses : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    test::load_nuclear_data();
  }
  test::Saved<Isotop> iso_{isotop};
  test::Saved<Evaflg> evf_{evaflg};
};

double excess(double a, double z, bool nuclear, int& izz0) { return exmsaz(a, z, nuclear, izz0); }

TEST_F(NuclearMasses, EveryMeasuredSourceExcessOnTheAtomicScale) {
  const auto& src = nubase();
  ASSERT_GT(src.size(), 5000u) << "the NUBASE2020 source could not be read";
  int measured = 0;
  for (const SourceLine& l : src) {
    if (l.state != '0' || l.a > 330 || l.excess.find('#') != std::string::npos) continue;
    const std::string kev = l.excess;
    if (kev.find_first_not_of(' ') == std::string::npos) continue;
    int izz0 = 0;
    const double d = excess(l.a, l.z, false, izz0);
    // 12-C is zero by definition, and the free neutron and proton have their own places.  The
    // six light particles (n, 1-H, 2-H, 3-H, 3-He, 4-He) hold the excesses of the program's
    // particle masses, which lie within 20 eV of the source's.
    const bool light =
        (l.a == 1) || (l.a == 2 && l.z == 1) || (l.a == 3 && l.z <= 2) || (l.a == 4 && l.z == 2);
    EXPECT_NEAR(d, std::stod(kev) / 1000, light ? 2e-5 : 1e-12) << l.a << " " << l.z;
    EXPECT_GE(izz0, 1) << l.a << " " << l.z;
    ++measured;
  }
  EXPECT_GT(measured, 2500);
  int izz0 = 0;
  EXPECT_EQ(excess(12, 6, false, izz0), 0.0); // exactly
  EXPECT_EQ(izz0, 6 - isotop.inwaps(12) + 1);
}

// Isomers: every kept one answers on the atomic scale with its source excess; the kept ones are
// the longest-lived excited states.
TEST_F(NuclearMasses, IsomersByNumber) {
  int izz0 = 0;
  // 178-Hf has two: 1.1 MeV (4 s) and 2.4 MeV (31 y).
  const double m1 = excess(178 + 1000, 72, false, izz0);
  const int j1 = izz0;
  const double m2 = excess(178 + 2000, 72, false, izz0);
  EXPECT_EQ(izz0, j1 + 1);
  EXPECT_NEAR(m2 - m1, 2.4459 - 1.1474, 1e-3);
  EXPECT_EQ(exmazm(178, 72, 2, false, izz0), m2);
  EXPECT_EQ(exmazm(178, 72, 0, false, izz0), excess(178, 72, false, izz0));
  // On the nuclear scale the same conversion as the ground state.
  EXPECT_NEAR(excess(178 + 2000, 72, true, izz0),
              m2 + kDu * 178 - kMe * 72 + 1000 * nucdat.elbnde(72), 1e-9);
  // 180m-Ta, the natural isomer, is kept; the isomer count fills the table.
  EXPECT_GT(excess(180 + 1000, 73, false, izz0), excess(180, 73, false, izz0));
  EXPECT_EQ(isotop.inwism(330), 593);
  // An isomer that does not exist stops the run.
  testing::internal::CaptureStdout();
  test::Outcome o = test::run([] {
    int k = 0;
    exmsaz(60 + 2000, 27, false, k);
  });
  EXPECT_TRUE(o.stopped);
  o = test::run([] {
    int k = 0;
    exmazm(60, 27, 2, false, k);
  });
  EXPECT_TRUE(o.stopped);
  testing::internal::GetCapturedStdout();
  const std::string out = test::drain(iounit::lunout);
  EXPECT_NE(out.find(test::abort_lines("EXMSAZ", "INVALID ISOMER REQUESTED")), std::string::npos);
  EXPECT_NE(out.find(test::abort_lines("EXMAZM", "NO IM_TH ISOMER AVAILABLE")), std::string::npos);
}

TEST_F(NuclearMasses, FreeNucleonsAndSingleSpeciesSystems) {
  const double exn = isotop.waps(1, 1), exh = isotop.waps(1, 2);
  // Those of the neutron mass and of the proton mass with an electron bound by 13.6 eV.
  EXPECT_NEAR(exn, (0.93956563 - 0.93149432) * 1000, 1e-12);
  EXPECT_NEAR(exh, (0.93827231 + 0.00051099906 - 1.36e-8 - 0.93149432) * 1000, 1e-12);
  int izz0 = 0;
  EXPECT_EQ(excess(1, 0, false, izz0), exn);
  EXPECT_EQ(izz0, 1);
  EXPECT_EQ(excess(1, 1, false, izz0), exh);
  EXPECT_EQ(izz0, 2);
  EXPECT_EQ(excess(1, 0, true, izz0), 8.326723063788108);
  EXPECT_EQ(excess(1, 1, true, izz0), 7.0334030637880005);
  // Four protons, three neutrons: their free excesses, no surcharge.
  EXPECT_EQ(excess(4, 4, false, izz0), 4 * exh);
  EXPECT_EQ(izz0, -1);
  EXPECT_EQ(excess(3, 0, false, izz0), 3 * exn);
  EXPECT_EQ(excess(4, 4, true, izz0), 4 * 7.0334030637880005);
  EXPECT_EQ(excess(0, 0, false, izz0), 0.0);
  // An untabulated light nucleus is unbound: its free constituents plus 0.5 MeV.
  isotop.waps(4, 3 - isotop.inwaps(4) + 1) = 0.0; // 4-Li taken out
  EXPECT_EQ(excess(4, 3, false, izz0), exn + 3 * exh + 0.5);
  EXPECT_EQ(izz0, -1);
}

TEST_F(NuclearMasses, NuclearScaleAndConversions) {
  int izz0 = 0;
  const double fe = excess(56, 26, false, izz0);
  EXPECT_NEAR(excess(56, 26, true, izz0), fe + kDu * 56 - kMe * 26 + 1000 * nucdat.elbnde(26),
              1e-12);
  // A nuclear mass turned into an atomic mass and back.
  const double ama = 56 * 0.93149432 + 0.001 * fe;
  const double amn = amaamn(ama, 56, 26);
  EXPECT_NEAR(amnama(amn, 56, 26), ama, 1e-12);
  EXPECT_NEAR(amn, 56 * 0.9312389069362119 + 0.001 * excess(56, 26, true, izz0), 1e-12);
  // At or above the free-nucleon sum the system is unbound: the free-atom sum, never below.
  const double freeatoms =
      26 * (0.93149432 + 0.001 * 7.28898905999988) + 30 * (0.93149432 + 0.001 * 8.071309999999986);
  const double hmass = fheavy.amheav(2) > 0 ? fheavy.amheav(2) : 0.93149432 + 0.00728898905999988;
  const double nmass = fheavy.amheav(1) > 0 ? fheavy.amheav(1) : 0.93149432 + 0.008071309999999986;
  EXPECT_NEAR(amnama(30 * 0.93956563 + 26 * 0.93827231, 56, 26), 26 * hmass + 30 * nmass, 1e-12);
  EXPECT_NEAR(amnama(std::nan(""), 56, 26), 26 * hmass + 30 * nmass, 1e-12);
  EXPECT_GT(freeatoms, ama);
}

TEST_F(NuclearMasses, FormulaBeyondTheTablesNeverAboveTheFreeConstituents) {
  evaflg.imssfr = 6;
  int izz0 = 0;
  int formula = 0;
  for (int a = 1; a <= 360; ++a) {
    for (int z = 1; z < a; ++z) {
      const double d = excess(a, z, false, izz0);
      ASSERT_TRUE(std::isfinite(d)) << a << " " << z;
      if (izz0 < 1) ++formula;
      if (a > 330) continue; // the formula alone
      const double free = (a - z) * isotop.waps(1, 1) + z * isotop.waps(1, 2);
      EXPECT_LE(d, free + 0.5 + 1e-12) << a << " " << z;
    }
  }
  EXPECT_GT(formula, 50000);
  // Above 330: the formula itself.
  EXPECT_EQ(excess(340, 130, false, izz0), enrgxx(340, 130));
  // Beyond the measured masses the theoretical ones of the tables serve: a heavy neutron-rich
  // nucleus next to the last measured isobar takes its theoretical excess.
  const int c0 = isotop.inwaps(150);
  const int zmin = isotop.inwexp(1, 150);
  ASSERT_LE(isotop.inwadm(1, 150), zmin - 1);
  EXPECT_EQ(excess(150, zmin - 1, false, izz0), isotop.tfexms(150, zmin - 1 - c0 + 1));
  // Beyond those the formula is anchored: the nucleus lies above the last tabulated isobar by the
  // formula's difference.
  const int zlo = isotop.inwadm(1, 150);
  ASSERT_EQ(zlo, c0); // the row's first charge: one below is off the grid
  const double anchor = isotop.tfexms(150, 1);
  EXPECT_NEAR(excess(150, zlo - 1, false, izz0), anchor + enrgxx(150, zlo - 1) - enrgxx(150, zlo),
              1e-9);
}

// Beryllium-5 has no measured mass: on both scales it lies above every split into measured
// nuclei (helium-3 + 2p, lithium-4 + p), at its free constituents plus 0.5 MeV, so the break-up and
// the evaporation take it apart instead of leaving a stable fragment.
TEST_F(NuclearMasses, BerylliumFiveIsUnbound) {
  evaflg.imssfr = 6;
  int izz0 = 0;
  for (const bool nuclear : {false, true}) {
    SCOPED_TRACE(nuclear ? "nuclear scale" : "atomic scale");
    const double exn = nuclear ? 8.326723063788108 : isotop.waps(1, 1);
    const double exp = nuclear ? 7.0334030637880005 : isotop.waps(1, 2);
    const double be5 = excess(5, 4, nuclear, izz0);
    EXPECT_EQ(izz0, -1);
    EXPECT_NEAR(be5, exn + 4 * exp + 0.5, 1e-9);
    EXPECT_GT(be5, excess(3, 2, nuclear, izz0) + 2 * exp);
    EXPECT_GT(be5, excess(4, 3, nuclear, izz0) + exp);
  }
}

TEST_F(NuclearMasses, ImpossibleNucleiStop) {
  for (const auto& [a, z, reason, line] :
       {std::tuple{3, 4, "EXMSAZ:KA0-KZ0",
                   " VORAN stopped in Exmsaz: mass number =< atomic number !!"},
        std::tuple{3, -1, "EXMSAZ:KZ0<0", " VORAN stopped in Exmsaz: negative atomic number !!"}}) {
    testing::internal::CaptureStdout();
    const test::Outcome o = test::run([a = a, z = z] {
      int k = 0;
      exmsaz(a, z, false, k);
    });
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(o.stopped);
    const std::string out = test::drain(iounit::lunout);
    EXPECT_NE(out.find(line), std::string::npos);
    EXPECT_NE(out.find(test::abort_lines("EXMSAZ", reason)), std::string::npos);
    EXPECT_NE(test::drain(iounit::lunerr).find(line), std::string::npos);
  }
}

// Before the tables are read only the start-up values exist.
TEST_F(NuclearMasses, StartUpValues) {
  isotop.listrd = false;
  int izz0 = 0;
  EXPECT_EQ(excess(7, 0, false, izz0), 8.071309999999986);
  EXPECT_EQ(excess(1, 1, true, izz0), 7.0334030637880005);
  EXPECT_EQ(excess(56, 26, false, izz0), 0.0);
  EXPECT_EQ(excess(56, 26, true, izz0), kDu * 56 - kMe * 26);
  EXPECT_EQ(excess(56 + 1000, 26, false, izz0), 0.0); // an isomer too
}

TEST_F(NuclearMasses, DostrovskyFactors) {
  const struct {
    int i;
    double z, k, c;
  } cases[] = {{1, 5, 0.36, 0.08},    {1, 10, 0.36, 0.08},  {1, 15, 0.435, 0.04},
               {1, 65, 0.69, -0.10},  {1, 90, 0.69, -0.10}, {2, 10, 0.77, 0},
               {2, 65, 0.985, 0},     {2, 70, 1.00, 0},     {2, 95, 1.00, 0},
               {1, 33, 0.618, -0.072}};
  for (const auto& c : cases) {
    EXPECT_NEAR(bpdost(c.i, c.z), c.k, 1e-12) << c.i << " " << c.z;
    EXPECT_NEAR(cedost(c.i, c.z), c.c, 1e-12) << c.i << " " << c.z;
  }
}

TEST_F(NuclearMasses, CameronFormulaFirstCallProtocol) {
  enrg_reset();
  EXPECT_EQ(enrg(7.28898906, 8.07131), -1e30);
  // Afterwards the formula; a nucleus with one neutron beyond A = 4 uses the helion rule.
  const double bndeut = 8.07131 + 7.28898906 - 13.1357;
  EXPECT_DOUBLE_EQ(enrg(6, 5), 3 * 7.28898906 + 14.9312 + 0.5 * bndeut);
  EXPECT_DOUBLE_EQ(enrg(6, 1), 3 * 8.07131 + 14.9498 + 0.5 * bndeut);
  EXPECT_LE(enrg(56, 26), 26 * 7.28898906 + 30 * 8.07131);
  // The read left the formula initialised; a later read needs it fresh again.
  enrg_reset();
  enrg(7.28898906, 8.07131);
}

} // namespace
} // namespace voran
