#include "nuclear/incini.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "nuclear/deexcitation_services.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "particles/particles.hpp"
#include "records/cmshpr.hpp"
#include "records/evaflg.hpp"
#include "records/evaprd.hpp"
#include "records/fheavy.hpp"
#include "records/frbkcm.hpp"
#include "records/isotop.hpp"
#include "records/ncsfta.hpp"
#include "records/nucdat.hpp"
#include "records/nucflg.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "runtime/io.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

using test::Saved;

constexpr double kU = 0.93149432, kMe = 0.00051099906;
constexpr int kA[6] = {1, 1, 2, 3, 3, 4}, kZ[6] = {0, 1, 1, 1, 2, 2};

double excess(int a, int z) {
  int izz0 = 0;
  return exmsaz(a, z, false, izz0);
}

// One list-directed record as the listing holds it (without its line end).
std::string listed(const std::string& label, double v, const char* unit) {
  const float f = static_cast<float>(v);
  std::string out;
  rt::list_write(rt::IoList(label, f, std::string(unit)).items(), out);
  out.pop_back();
  return out;
}

// The records before the call as the run leaves them: the build's nuclear data read with the
// initial evaporation options (and the options the read completes), the particle masses of the
// hadron table, the mass formula initialised with the file's hydrogen and neutron excesses, and
// the evaporation's one-time set-up still to be made.
class NuclearModelSetup : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    reset_particle_tables();
    parevt = Parevt{};
    evaflg = Evaflg{};
    nucflg = Nucflg{};
    test::load_nuclear_data();
    isotop = test::NuclearRecordsOf<Isotop>();
    frbkcm = test::NuclearRecordsOf<Frbkcm>();
    evaprd = test::NuclearRecordsOf<Evaprd>();
    cmshpr = test::NuclearRecordsOf<Cmshpr>();
    enrg_reset();
    EXPECT_EQ(enrg(excess(1, 1), excess(1, 0)), -1e30);
    evprtn_reset();
  }
  void TearDown() override {
    reset_particle_tables();
    TempDirTest::TearDown();
  }
  std::vector<std::string> listing() {
    rt::close_all_units();
    std::vector<std::string> lines;
    std::istringstream in(slurp("fort.11"));
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  // Nuclear mass of light fragment t as the set-up computes it.
  static double nuclear(int t) {
    const double at = 0.001 * excess(kA[t - 1], kZ[t - 1]) + kA[t - 1] * kU;
    return at - kZ[t - 1] * kMe + (kZ[t - 1] == 2 ? 1.433e-8 * std::pow(2.0, 2.39) : 1.36e-8);
  }
  Saved<Nucdat> nd_{nucdat};
  Saved<Nucold> no_{nucold};
  Saved<Fheavy> fh_{fheavy};
  Saved<Parevt> pe_{parevt};
  Saved<Evaflg> ef_{evaflg};
  Saved<Frbkcm> fb_{frbkcm};
  Saved<Nucflg> nf_{nucflg};
  Saved<Ncsfta> nc_{ncsfta};
  Saved<Isotop> is_{isotop};
  Saved<Evaprd> ep_{evaprd};
  Saved<Cmshpr> cs_{cmshpr};
};

TEST_F(NuclearModelSetup, ConstantsElectronBindingAndLightMasses) {
  incini();
  EXPECT_NEAR(nucdat.apfrmx, 0.26837130146692506, 1e-16);
  EXPECT_NEAR(nucdat.aefrmx, 0.037601376780809326, 1e-16);
  EXPECT_NEAR(nucdat.aefrma, 0.02267684630289759, 1e-16);
  EXPECT_NEAR(nucdat.av0wel, 0.045281439844597426, 1e-16);
  EXPECT_NEAR(nucdat.amnusq(1), 0.880354927712736, 1e-15);
  EXPECT_NEAR(nucdat.amnusq(2), 0.8827835730772969, 1e-15);
  EXPECT_EQ(nucdat.amnucl(1), 0.93827231);
  EXPECT_EQ(nucdat.amnucl(2), 0.93956563);
  EXPECT_EQ(nucdat.ebndng(1), 0.007680063063788101);
  EXPECT_EQ(nucdat.ebndng(2), 0.007680063063788101);
  EXPECT_EQ(nucdat.frmrfc, 1.0);
  EXPECT_EQ(nucold.bbold, -1e10);
  EXPECT_EQ(nucold.zzold, -1e10);
  EXPECT_EQ(nucold.sqrold, -1e10);
  // Electron binding: 13.6 eV for hydrogen, 1.433e-8 Z^2.39 GeV beyond, consistent with carbon.
  EXPECT_EQ(nucdat.elbnde(0), 0.0);
  EXPECT_EQ(nucdat.elbnde(1), 1.36e-8);
  EXPECT_DOUBLE_EQ(nucdat.elbnde(2), 1.433e-8 * std::pow(2.0, 2.39));
  EXPECT_DOUBLE_EQ(nucdat.elbnde(130), 1.433e-8 * std::pow(130.0, 2.39));
  EXPECT_NEAR(nucdat.elbnde(6), 1.0375945425422632e-6, 2e-15 * 1.0375945425422632e-6);
  // Light fragments: atomic masses from the mass table; neutron and proton nuclear masses are
  // the particle masses whatever their checks found, the others as computed.
  for (int t = 1; t <= 6; ++t)
    EXPECT_DOUBLE_EQ(fheavy.amheav(t), 0.001 * excess(kA[t - 1], kZ[t - 1]) + kA[t - 1] * kU);
  EXPECT_EQ(fheavy.amnhea(1), 0.93956563);
  EXPECT_EQ(fheavy.amnhea(2), 0.93827231);
  for (int t = 3; t <= 6; ++t) EXPECT_DOUBLE_EQ(fheavy.amnhea(t), nuclear(t)) << t;
  // The threshold table was built: photons break 12-C into 8-Be and an alpha.
  const int c12 = 6 - isotop.inwaps(12) + 1;
  EXPECT_GT(isotop.thrnci(0, 12, c12), 0.0);
  EXPECT_EQ(isotop.ithnci(0, 12, c12), 6);
}

TEST_F(NuclearModelSetup, DataFileAndParticleTableGiveTheLightParticlesOneMass) {
  // With the build's nuclear data and the hadron table as built, every light-particle mass
  // check passes: the nuclear models and the transport use the same masses.
  incini();
  const std::string out = [&] {
    std::string all;
    for (const std::string& l : listing()) all += l + "\n";
    return all;
  }();
  EXPECT_EQ(out.find("Inconsistent"), std::string::npos) << out.substr(0, 600);
  EXPECT_EQ(fheavy.amheav(1), 0.001 * excess(1, 0) + kU);
  EXPECT_NEAR(fheavy.amheav(1) - 0.93956563, 0.0, 2e-15 * 0.93956563);
  EXPECT_NEAR(fheavy.amheav(2) - kMe + 1.36e-8 - 0.93827231, 0.0, 2e-15 * 0.93827231);
  for (int t = 3; t <= 6; ++t) EXPECT_NEAR(fheavy.amnhea(t), part.am(-t), 2e-15 * part.am(-t)) << t;
  // The evaporation's light channels (set up on the nuclear scale) have them too, in MeV.
  ASSERT_TRUE(frbkcm.lncmss);
  const double m[6] = {0.93956563, 0.93827231, part.am(-3), part.am(-4), part.am(-5), part.am(-6)};
  for (int j = 1; j <= 6; ++j)
    EXPECT_NEAR(evaprd.amevpr(j), 1000 * m[j - 1], 2e-15 * 1000 * m[j - 1]) << j;
}

TEST_F(NuclearModelSetup, ChecksConstantsAndMassComparisonOnTheListing) {
  // Deuteron and 3-He masses that agree within the tolerance, triton and alpha masses that do
  // not.
  part.am(-3) = nuclear(3) * (1 + 1e-15);
  part.am(-4) = nuclear(4) * (1 + 4e-15);
  part.am(-5) = nuclear(5);
  part.am(-6) = nuclear(6) + 1e-6;
  parevt.levprt = parevt.ldeexg = parevt.lheavy = true;
  evaflg.ievfss = 2;
  incini();
  const std::vector<std::string> out = listing();

  // The neutron and proton masses of the data file agree with the particle masses.
  std::vector<std::string> want;
  want.push_back("  *** Inconsistent triton   atomic mass!!! ***");
  want.push_back("  *** Inconsistent alpha    atomic mass!!! ***");
  want.push_back(" ");
  want.push_back(" ");
  want.push_back("  **** Maximum Fermi momentum  :  0.2683713  GeV/c ****");
  want.push_back(" ");
  for (const char* c :
       {"  **** Maximum Fermi energy    :  ", "  **** Average Fermi energy    :  ",
        "  **** Average binding energy  :  ", "  **** Nuclear well depth      :  "}) {
    want.push_back(c);
    want.push_back(" ");
  }
  // The comparison of the first and the last nuclide in full; the others by their labels.
  const struct {
    const char* name;
    int a, z;
  } ref[18] = {{"11-B  ", 11, 5},   {"12-C  ", 12, 6},   {"13-C  ", 13, 6},   {"14-N  ", 14, 7},
               {"15-O  ", 15, 8},   {"16-O  ", 16, 8},   {"27-Al ", 27, 13},  {"28-Si ", 28, 14},
               {"40-Ca ", 40, 20},  {"55-Fe ", 55, 26},  {"56-Fe ", 56, 26},  {"107-Ag", 107, 47},
               {"132-Xe", 132, 54}, {"181-Ta", 181, 73}, {"208-Pb", 208, 82}, {"209-Bi", 209, 83},
               {"235-U ", 235, 92}, {"238-U ", 238, 92}};
  const char* kinds[6] = {"Excess  mass ", "Cameron E. m.", "Cam.El. E. m.",
                          "My.&Sw. E. m.", "Atomic  mass ", "Nuclear mass "};
  for (const auto& r : ref) {
    const double ex = 0.001 * excess(r.a, r.z), at = r.a * kU + ex;
    const double v[6] = {ex,
                         0.001 * enrg(r.a, r.z),
                         0.001 * enrgnw(r.a, r.z),
                         0.001 * enrgms(r.a, r.z),
                         at,
                         at - r.z * kMe + 1.433e-8 * std::pow(r.z, 2.39)};
    for (int k = 0; k < 6; ++k) {
      const std::string label = std::string(" **** ") + kinds[k] + " for " + r.name + ": ";
      if (r.a == 11 || r.a == 238)
        want.push_back(listed(label, v[k], " GeV   ****"));
      else
        want.push_back(" " + label + " ");
      want.push_back(" ");
    }
  }
  want.push_back("  **** Evaporation from residual nucleus activated **** ");
  want.push_back("  **** Deexcitation gamma   production   activated **** ");
  want.push_back("  **** Evaporated \"heavies\" transport    activated **** ");
  want.push_back("  **** High Energy fission   requested & activated **** ");
  want.push_back("  **** Fermi Break Up        requested & activated **** ");

  ASSERT_EQ(out.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    // Lines given by their beginning only: the value follows.
    if (out[i].size() > want[i].size() && want[i].back() == ' ' && want[i].size() > 2)
      EXPECT_EQ(out[i].substr(0, want[i].size()), want[i]) << i;
    else
      EXPECT_EQ(out[i], want[i]) << i;
  }
}

TEST_F(NuclearModelSetup, EvaporationOffSwitchesItsOptionsOff) {
  parevt.levprt = false;
  parevt.ldeexg = parevt.lheavy = true;
  frbkcm.lfrmbk = true;
  evaflg.ievfss = 3;
  incini();
  EXPECT_FALSE(parevt.ldeexg);
  EXPECT_FALSE(parevt.lheavy);
  EXPECT_FALSE(frbkcm.lfrmbk);
  EXPECT_EQ(evaflg.ievfss, 0);
  EXPECT_EQ(frbkcm.amufbk, 0.0); // no break-up set-up
  // The evaporation's set-up call is made all the same.
  EXPECT_EQ(evaprd.amumev, 931.238906936212);
  const std::vector<std::string> out = listing();
  EXPECT_EQ(out.back(), " ");
  EXPECT_EQ(out[out.size() - 2].substr(0, 33), "  **** Nuclear mass  for 238-U : ");
}

TEST_F(NuclearModelSetup, EvaporationOptionsAndTheirSetUps) {
  const struct {
    bool levprt, lfrmbk, lncmss, loldev;
    int ievfss;
    double amufbk, amumev;
    int lines;
  } cases[] = {
      {true, true, true, false, 2, 931.238906936212, 931.238906936212, 3},
      {true, true, false, false, 0, 931.49432, 931.49432, 2},
      {true, false, false, true, -1, 0.0, 0.0, 1},
      {false, true, false, true, 1, 0.0, 0.0, 0},
  };
  for (const auto& c : cases) {
    rt::close_all_units();
    std::remove("fort.11");
    parevt.levprt = c.levprt;
    parevt.ldeexg = parevt.lheavy = false;
    frbkcm = test::NuclearRecordsOf<Frbkcm>();
    frbkcm.lfrmbk = c.lfrmbk;
    frbkcm.lncmss = c.lncmss;
    evaflg.loldev = c.loldev;
    evaflg.ievfss = c.ievfss;
    evaprd.amumev = 0.0;
    evprtn_reset(); // each case is a run of its own
    incini();
    EXPECT_EQ(frbkcm.amufbk, c.amufbk);
    EXPECT_EQ(evaprd.amumev, c.amumev);
    EXPECT_EQ(parevt.latmss, !c.lncmss);
    EXPECT_EQ(evaflg.ievfss, c.levprt ? c.ievfss : 0);
    // Evaporation lines after the last empty record of the printout.
    const std::vector<std::string> out = listing();
    int n = 0;
    for (auto it = out.rbegin(); it != out.rend() && *it != " "; ++it) ++n;
    EXPECT_EQ(n, c.lines) << c.levprt << c.lfrmbk << c.ievfss;
  }
}

TEST_F(NuclearModelSetup, CascadeTablesMarkedUnbuiltOnlyWithThePreEquilibriumCascade) {
  ncsfta.kasftb.fill(5);
  ncsfta.nextis = 3;
  nucflg.lpreeq = false;
  incini();
  EXPECT_EQ(ncsfta.kasftb(1), 5);
  EXPECT_EQ(ncsfta.kasftb(2480), 5);
  EXPECT_EQ(ncsfta.nextis, 3);
  nucflg.lpreeq = true;
  incini();
  EXPECT_EQ(ncsfta.kasftb(1), -1);
  EXPECT_EQ(ncsfta.kasftb(2480), -1);
  EXPECT_EQ(ncsfta.nextis, 0);
}

} // namespace
} // namespace voran
