#include "run/prerun_printout.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/names.hpp"
#include "input/checks_support.hpp"
#include "records/beamcm.hpp"
#include "records/blnkcm.hpp"
#include "records/caslim.hpp"
#include "records/chcmpt.hpp"
#include "records/cmwydl.hpp"
#include "records/dcdrbs.hpp"
#include "records/global.hpp"
#include "records/iounit.hpp"
#include "records/paprop.hpp"
#include "records/phmpcm.hpp"
#include "records/phnccm.hpp"
#include "records/qvzmat.hpp"
#include "records/stepsz.hpp"
#include "records/thrscm.hpp"
#include "records/wydswt.hpp"

namespace voran {
namespace {

using Lines = std::vector<std::string>;

Lines split(const std::string& text) {
  Lines out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// Position of the first line equal to `want` at or after `from`; -1 when absent.
long find_line(const Lines& lines, const std::string& want, long from = 0) {
  for (long i = from; i < static_cast<long>(lines.size()); ++i)
    if (lines[i] == want) return i;
  return -1;
}

// Position of the first line starting with `prefix`; -1 when absent.
long find_prefix(const Lines& lines, const std::string& prefix) {
  for (long i = 0; i < static_cast<long>(lines.size()); ++i)
    if (lines[i].rfind(prefix, 0) == 0) return i;
  return -1;
}

// A small prepared run: three regions (vacuum, a compound, iron), a compound of three
// elements in material 26, step sizes in a corner of the storage pool.
class PrerunPrintout : public ::testing::Test {
protected:
  static constexpr int kMin = 500, kMax = 600; // pool bases of the step sizes

  void SetUp() override {
    test::drain(iounit::lunout);
    test::drain(iounit::lunerr);
    global.lflgeo = false;
    wydswt.lwydon = wydswt.lwydph = false;
    caslim.mcases = 0;
    caslim.ncases = 100;
    caslim.trnlim = 5;
    comput.cpujob = 3600;
    // Compound 26 = 20 % hydrogen, 30 % carbon, 50 % oxygen by atoms (stored cumulatively).
    qvzmat.nmat = 26;
    chqvzm.matnam(26) = "MIXTURE";
    qvzmat.ztar(26) = 5;
    qvzmat.icomp(26) = 1;
    qvzcmp.icompl(26) = 3;
    const int elements[] = {3, 6, 8};
    const double cumulative[] = {0.2, 0.5, 1.0};
    for (int i = 1; i <= 3; ++i) {
      qvzcmp.matnum(i) = elements[i - 1];
      qvzcmp.sumacn(i) = cumulative[i - 1];
      qvzcmp.contnt(i) = 0.1 * i;
    }
    qvzmat.nregcg = 3;
    qvzmat.nregs = 3;
    const int mats[] = {2, 26, 11};
    for (int r = 1; r <= 3; ++r) qvzmat.medqvz(r, 1) = qvzmat.medqvz(r, 2) = mats[r - 1];
    stepsz.ismbgn = kMin;
    stepsz.isxbgn = kMax;
    for (int r = 1; r <= 3; ++r) {
      saved_pool_[r - 1][0] = blnkcm.dget(kMin + r);
      saved_pool_[r - 1][1] = blnkcm.dget(kMax + r);
      blnkcm.dset(kMin + r, 0.01 * r);
      blnkcm.dset(kMax + r, 10.0 * r);
    }
  }
  void TearDown() override {
    for (int r = 1; r <= 3; ++r) {
      blnkcm.dset(kMin + r, saved_pool_[r - 1][0]);
      blnkcm.dset(kMax + r, saved_pool_[r - 1][1]);
    }
    test::drain(iounit::lunout);
    test::drain(iounit::lunerr);
  }

  static Lines run_fiprou() {
    fiprou();
    return split(test::drain(iounit::lunout));
  }
  static std::string region_name(int ir) {
    rt::FixedString<8> name;
    int ierr = 0;
    geor2n(ir, name, ierr);
    return name.str();
  }

  double saved_pool_[3][2]{};
  test::Saved<Thrscm> thrscm_{thrscm};
  test::Saved<Wydswt> wydswt_{wydswt};
  test::Saved<Caslim> caslim_{caslim};
  test::Saved<Comput> comput_{comput};
  test::Saved<Qvzmat> qvzmat_{qvzmat};
  test::Saved<Chqvzm> chqvzm_{chqvzm};
  test::Saved<Qvzcmp> qvzcmp_{qvzcmp};
  test::Saved<Cmwydl> cmwydl_{cmwydl};
  test::Saved<Phnccm> phnccm_{phnccm};
  test::Saved<Phmpcm> phmpcm_{phmpcm};
  test::Saved<Stepsz> stepsz_{stepsz};
  test::Saved<Global> global_{global};
  test::Saved<Beamcm> beamcm_{beamcm};
  test::Saved<Ioiocm> ioiocm_{ioiocm};
  test::Saved<Paprop> paprop_{paprop};
  test::Saved<Dcdrbs> dcdrbs_{dcdrbs};
};

const std::string kPhotonThreshold =
    "   Cut-off kinetic energy for PHOTON   transport:  1.000E-01 GeV";
const std::string kPhotonWydcut =
    "   Cut-off kinetic energy for PHOTON   transport defined in the Wydcut card";
const std::string kWarning = " ******* Warning!: the energy threshold has been set higher than "
                             "50 MeV ******";

TEST_F(PrerunPrintout, ThresholdLinesFollowTheLightIonRangeAndTheShowerSwitch) {
  struct Case {
    int khvtrn;
    bool lwydon;
    bool ions_first;   // the 4-helium line comes before the proton line
    bool photon_plain; // threshold line and 50 MeV warning rather than the Wydcut line
  };
  const Case cases[] = {{0, false, false, true}, {6, false, true, true}, {6, true, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "khvtrn " << c.khvtrn << " lwydon " << c.lwydon);
    thrscm.khvtrn = c.khvtrn;
    wydswt.lwydon = c.lwydon;
    thrscm.ethrij(7) = 0.1;
    const Lines l = run_fiprou();
    const long helium = find_prefix(l, "   Cut-off kinetic energy for 4-HELIUM transport:");
    const long proton = find_prefix(l, "   Cut-off kinetic energy for PROTON   transport:");
    ASSERT_GE(helium, 0);
    ASSERT_GE(proton, 0);
    EXPECT_EQ(helium < proton, c.ions_first);
    // Heavy ion, optical photon and ray never get a threshold line.
    EXPECT_LT(find_prefix(l, "   Cut-off kinetic energy for HEAVYION"), 0);
    EXPECT_LT(find_prefix(l, "   Cut-off kinetic energy for RAY"), 0);
    const long photon = find_line(l, kPhotonThreshold);
    EXPECT_EQ(photon >= 0, c.photon_plain);
    EXPECT_EQ(find_line(l, kPhotonWydcut) >= 0, !c.photon_plain);
    if (c.photon_plain) { EXPECT_EQ(find_line(l, kWarning, photon), photon + 2); }
  }
}

TEST_F(PrerunPrintout, TerminationConditionsPrintTheHistoriesWithoutDecimalPoint) {
  struct Case {
    double cpujob;
    const char* cpu_line;
  };
  const Case cases[] = {
      {3600, " Maximum cpu-time allocated for this run:               3600.00 sec"},
      {1e18, " Maximum cpu-time allocated for this run: 100000000000000000.00 sec"},
      {std::numeric_limits<double>::quiet_NaN(),
       " Maximum cpu-time allocated for this run: 100000000000000000.00 sec"}};
  caslim.mcases = 2;
  caslim.ncases = 500000000;
  for (const auto& c : cases) {
    comput.cpujob = c.cpujob;
    const Lines l = run_fiprou();
    const long cpu = find_line(l, c.cpu_line);
    ASSERT_GE(cpu, 0) << c.cpu_line;
    EXPECT_EQ(l[cpu + 1], " Minimum cpu-time reserved for output:                     5.00 sec");
    EXPECT_EQ(l[cpu + 2], " Maximum number of beam particles to be followed:    2500000000");
    EXPECT_EQ(l[cpu + 3], " Maximum number of stars to be generated:              infinite");
  }
}

TEST_F(PrerunPrintout, CompoundListsItsAtomContentsPerConstituent) {
  const Lines l = run_fiprou();
  const long mix = find_prefix(l, "   26 MIXTURE      5.000    ");
  ASSERT_GE(mix, 0);
  EXPECT_EQ(l[mix + 2], "      Material        Number          Atom content    Partial Densities");
  // The cumulative 0.2, 0.5, 1.0 become the contents 0.2, 0.3, 0.5.
  EXPECT_EQ(l[mix + 4], "      HYDROGEN         3              0.20000         0.10000    ");
  EXPECT_EQ(l[mix + 5], "      CARBON           6              0.30000         0.20000    ");
  EXPECT_EQ(l[mix + 6], "      OXYGEN           8              0.50000         0.30000    ");
  // Elements carry no constituent block.
  const long iron = find_prefix(l, "   11 IRON     ");
  ASSERT_GE(iron, 0);
  EXPECT_EQ(l[iron + 1].rfind("   12 COPPER", 0), 0u);
}

TEST_F(PrerunPrintout, PhotonuclearAndMuonPairLinesNeedShowersAndSkipBlackHoleAndVacuum) {
  const std::string photonuc =
      " ***** Gamma Photo-nuclear int. activated for media #     3 with code 1111 ****";
  const std::string mupair =
      " ***** Gamma mu-pair production activated for media #    26 with code    1 ****";
  const std::string bias = " ***** Gamma mu-pair production biasing factor    4.000000     ****";
  struct Case {
    bool lwydon;
    bool printed;
  };
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.lwydon);
    wydswt.lwydon = c.lwydon;
    phnccm.ifphnc(1) = phnccm.ifphnc(2) = 1111;
    phnccm.ifphnc(3) = 1111;
    phmpcm.ifphmp(26) = 1;
    phmpcm.biphmp(26) = 0.25;
    const Lines l = run_fiprou();
    EXPECT_EQ(find_line(l, photonuc) >= 0, c.printed);
    const long mu = find_line(l, mupair);
    EXPECT_EQ(mu >= 0, c.printed);
    if (c.printed) { EXPECT_EQ(l[mu + 1], bias); }
    EXPECT_LT(find_prefix(l, " ***** Gamma Photo-nuclear int. activated for media #     1"), 0);
    EXPECT_LT(find_prefix(l, " ***** Gamma Photo-nuclear int. activated for media #     2"), 0);
  }
}

TEST_F(PrerunPrintout, RegionLinesShowFieldsOfBothPassesAndStepSizes) {
  struct Case {
    bool mag1, ele1, mag2, ele2;
    const char* first;  // field text of the region line, with its padding
    const char* second; // field text of the radioactive-products line
  };
  const Case cases[] = {{true, true, false, false, " ON /ON         ", " OFF )"},
                        {true, false, false, true, " ON /OFF        ", " OFF/ON )"},
                        {false, true, true, false, " OFF/ON         ", " ON /OFF)"},
                        {false, false, true, true, "  OFF           ", " ON /ON )"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    cmwydl.lmgfon(2, 1) = c.mag1;
    cmwydl.lelfon(2, 1) = c.ele1;
    cmwydl.lmgfon(2, 2) = c.mag2;
    cmwydl.lelfon(2, 2) = c.ele2;
    const Lines l = run_fiprou();
    const std::string name = region_name(2);
    const long line = find_line(l, "     2  " + name + "    26  MIXTURE " + c.first +
                                       " 2.00000E-02     2.00000E+01");
    ASSERT_GE(line, 0);
    EXPECT_EQ(l[line + 1], std::string("                  ( 26  MIXTURE ") + c.second);
  }
}

TEST_F(PrerunPrintout, RegionWithoutValidMaterialStopsWithTheMessageOnBothUnits) {
  for (const int bad : {0, 27}) {
    SCOPED_TRACE(bad);
    qvzmat.medqvz(3, 1) = bad;
    const test::Outcome out = test::run([] { fiprou(); });
    EXPECT_TRUE(out.stopped);
    EXPECT_NE(out.status, 0);
    const std::string line = "  !!!! Invalid material associated with region        3" +
                             region_name(3) + " Execution terminated !!!!";
    EXPECT_GE(find_line(split(test::drain(iounit::lunout)), line), 0);
    EXPECT_GE(find_line(split(test::drain(iounit::lunerr)), line), 0);
  }
}

TEST_F(PrerunPrintout, OldPhotoproductionOptionStopsTheRun) {
  wydswt.lwydon = wydswt.lwydph = true;
  const test::Outcome out = test::run([] { fiprou(); });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(out.status, 0);
  EXPECT_EQ(out.message, " STOP: FIPROU LWYDPH=True");
  const Lines l = split(test::drain(iounit::lunout));
  const long old = find_line(l, " Old style Photoproduction of hadrons no longer supported.");
  ASSERT_GE(old, 0);
  EXPECT_EQ(l[old + 1], " Execution terminated");
}

// Beam section.
TEST_F(PrerunPrintout, BeamDivergenceKindAndValue) {
  struct Case {
    double divbm;
    bool gaussian;
    const char* line;
  };
  const Case cases[] = {
      // 10000 mrad does not fit the nine-column field.
      {10, false, "    Beam FWHM angular divergence (Isotropic   ):         *********  (mrad)"},
      {10, true, "    Beam FWHM angular divergence (Gaussian    ):         *********  (mrad)"},
      {0.002, false, "    Beam FWHM angular divergence (Rectangular ):            2.0000  (mrad)"}};
  for (const auto& c : cases) {
    beamcm.divbm = c.divbm;
    beamcm.ldvgss = c.gaussian;
    prbmpr();
    EXPECT_GE(find_line(split(test::drain(iounit::lunout)), c.line), 0) << c.line;
  }
}

TEST_F(PrerunPrintout, BeamVolumeSourcePrintsTheDivergenceInMilliradians) {
  beamcm.lvlcar = true;
  beamcm.divbm = 0.002;
  prbmpr();
  const Lines l = split(test::drain(iounit::lunout));
  EXPECT_GE(find_line(l, "    and FWHM angular divergence (Rectangular ):     2.0000  (mrad)"), 0);
  EXPECT_GE(find_line(l, "    difference of two boxes centered on X, Y, Z:"), 0);
}

TEST_F(PrerunPrintout, AnnularBeamWithoutOuterRadiusIsASpotBeam) {
  beamcm.lbeamc = true;
  for (const double outer : {0.0, 2.0}) {
    beamcm.xspot = outer;
    prbmpr();
    const Lines l = split(test::drain(iounit::lunout));
    EXPECT_EQ(find_prefix(l, "    Beam outer radius:") >= 0, outer > 0);
    EXPECT_EQ(find_prefix(l, "    Beam spot FWHM X-width") >= 0, outer == 0);
  }
}

TEST_F(PrerunPrintout, NeutrinoBeamFlagsPerProcess) {
  beamcm.ijbeam = 5;
  beamcm.nucdbm = 3012;
  prbmpr();
  const Lines l = split(test::drain(iounit::lunout));
  const long head =
      find_line(l, " Neutrino beam requested: interactions will be forced according to:");
  ASSERT_GE(head, 0);
  EXPECT_EQ(l[head + 1], "    Quasi-elastic        interactions: CC ON   NC OFF");
  EXPECT_EQ(l[head + 2], "    Resonance production interactions: CC OFF  NC ON ");
  EXPECT_EQ(l[head + 3], "    Deep inelastic       interactions: CC OFF  NC OFF");
  EXPECT_EQ(l[head + 4], "    Charm production     interactions: CC ON   NC ON ");

  struct Bad {
    int nucdbm;
    const char* reason;
  };
  for (const Bad b : {Bad{3334, "UNKNOWN QE FLAG"}, Bad{3343, "UNKNOWN RES FLAG"},
                      Bad{3433, "UNKNOWN DIS FLAG"}, Bad{4333, "UNKNOWN CHA FLAG"}}) {
    beamcm.nucdbm = b.nucdbm;
    const test::Outcome out = test::run([] { prbmpr(); });
    EXPECT_TRUE(out.stopped);
    EXPECT_NE(out.status, 0);
    EXPECT_NE(test::drain(iounit::lunout).find(b.reason), std::string::npos) << b.reason;
  }
}

TEST_F(PrerunPrintout, IsotopeBeamHasNoMomentumAndPolarisationNeedsADirection) {
  beamcm.ijbeam = -2;
  beamcm.lrdbea = true;
  prbmpr();
  Lines l = split(test::drain(iounit::lunout));
  EXPECT_LT(find_prefix(l, "    Average beam momentum"), 0);
  EXPECT_GE(find_line(l, " Isotope decay requested, properties:"), 0);
  EXPECT_LT(find_line(l, " Heavy ion beam requested, properties:"), 0);
  EXPECT_LT(find_prefix(l, " Polarized beam"), 0);

  beamcm.lrdbea = false;
  beamcm.ubmpol = 1;
  beamcm.polfra = 0.75;
  beamcm.lpfrac = true;
  prbmpr();
  l = split(test::drain(iounit::lunout));
  EXPECT_GE(find_prefix(l, "    Average beam momentum"), 0);
  EXPECT_GE(find_line(l, " Heavy ion beam requested, properties:"), 0);
  const long pol = find_line(l, " Polarized beam ( 75.0%). Polarization direction:");
  ASSERT_GE(pol, 0);
  EXPECT_EQ(l[pol + 1], " U:  1.0000000, V:  0.0000000, W:  0.0000000");
  EXPECT_EQ(l[pol + 2], "  25.0% of the beam polarized in the direction  perp. to both the pol. "
                        "vector and the beam itself");
}

TEST_F(PrerunPrintout, SpecialSourceNames) {
  beamcm.lsourc = true;
  struct Case {
    int isourc;
    const char* line;
  };
  for (const Case c : {Case{1, "  === Special source routine: ppsour   ==="},
                       Case{2, "  === Special source routine: undef    ==="},
                       Case{0, "  === User written source: ==="}}) {
    beamcm.isourc = c.isourc;
    prbmpr();
    EXPECT_GE(find_line(split(test::drain(iounit::lunout)), c.line), 0) << c.line;
  }
}

// Particle-property section.
TEST_F(PrerunPrintout, DecayBiasingLinesAndTheAnalogueFlag) {
  global.lgbana = true;
  prprpr();
  Lines l = split(test::drain(iounit::lunout));
  EXPECT_TRUE(global.lgbana);
  EXPECT_LT(find_prefix(l, "     ***"), 0);
  EXPECT_GE(find_line(l, " BLANK                    260"), 0);

  paprop.biasdc(13) = -10; // pion+: reduction with Russian roulette
  paprop.biasdc(-6) = 5;   // light ions are not examined
  prprpr();
  l = split(test::drain(iounit::lunout));
  EXPECT_FALSE(global.lgbana);
  const long life = find_line(
      l, "     ***  Biased decay: PION+    mean life reduced  by a factor 1.0000E+01  ***");
  ASSERT_GE(life, 0);
  EXPECT_EQ(l[life + 2], "     ***  Biased decay: russian roulette played  for PION+     ***");
  EXPECT_LT(find_prefix(l, "     ***  Biased decay: 4-HELIUM"), 0);

  paprop.lbsdcy(13) = true;
  prprpr();
  l = split(test::drain(iounit::lunout));
  EXPECT_GE(find_line(l, "     ***  Biased decay: PION+    maximum decay length set to "
                         "1.0000E+01 CM  ***"),
            0);
}

TEST_F(PrerunPrintout, NeutralKaonInteractionBiasingMustBePaired) {
  struct Case {
    double k0, ak0, klong;
    bool stops;
  };
  for (const Case c : {Case{0.5, 0.5, 0, false}, Case{0.5, 0.4, 0, true}, Case{0, 0, 0.5, true}}) {
    paprop.biasin(24) = c.k0;
    paprop.biasin(25) = c.ak0;
    paprop.biasin(12) = c.klong;
    const test::Outcome out = test::run([] { prprpr(); });
    EXPECT_EQ(out.stopped, c.stops);
    const std::string text = test::drain(iounit::lunout);
    EXPECT_EQ(text.find("INCONSISTENT NEUTRAL KAONS INEL. BIASING") != std::string::npos, c.stops);
  }
}

} // namespace
} // namespace voran
