#include "hadronic/evvini.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dpm/dpm_init.hpp"
#include "dpm/glauber.hpp"
#include "ions/evxini.hpp"
#include "nuclear/deexcitation_services.hpp"
#include "nuclear/nuclear_data.hpp"
#include "particles/particles.hpp"
#include "records/beamcm.hpp"
#include "records/blnkcm.hpp"
#include "records/chncmm.hpp"
#include "records/cmshpr.hpp"
#include "records/decayc.hpp"
#include "records/difsct.hpp"
#include "records/evaflg.hpp"
#include "records/evapix.hpp"
#include "records/evaprd.hpp"
#include "records/fheavy.hpp"
#include "records/frbkcm.hpp"
#include "records/genflg.hpp"
#include "records/genthr.hpp"
#include "records/inpdat.hpp"
#include "records/isotop.hpp"
#include "records/ncsfta.hpp"
#include "records/ndnicm.hpp"
#include "records/nikncm.hpp"
#include "records/nucdat.hpp"
#include "records/nuxsnc.hpp"
#include "records/paprop.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "support/resonance_tables.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

using test::Saved;

class ModelInitialisation : public test::TempDirTest {
protected:
  // The start-up of the nucleus-nucleus generators tabulates hadron-nucleon cross sections,
  // which need the transport's particle properties, derived at start as in a run.
  void SetUp() override {
    test::TempDirTest::SetUp();
    derive_particle_properties();
    dt_init_reset(); // the nucleus-nucleus generator's first call sets its defaults, as in a run
  }
  Saved<Genflg> gf_{genflg};
  Saved<Parevt> pe_{parevt};
  Saved<Evaflg> ef_{evaflg};
  Saved<Frbkcm> fb_{frbkcm};
  Saved<Nucdat> nd_{nucdat};
  Saved<Nucold> no_{nucold};
  Saved<Fheavy> fh_{fheavy};
  Saved<Isotop> is_{isotop};
  Saved<Ncsfta> nc_{ncsfta};
  Saved<Evaprd> ep_{evaprd};
  Saved<Cmshpr> cs_{cmshpr};
  Saved<Evapix> ev_{evapix};
  Saved<Addrcm> ad_{addrcm};
  Saved<Decayc> dc_{decayc};
  // The generators' start-up also sets the thresholds, the chain and diffraction parameters and
  // the neutrino generator's tables.
  Saved<Genthr> gt_{genthr};
  Saved<Difsct> df_{difsct};
  Saved<Chncmm> cm_{chncmm};
  Saved<Inpdat> in_{inpdat};
  Saved<Hrsccm> hr_{hrsccm};
  Saved<Nikncm> nk_{nikncm};
  Saved<Nurscm> nr_{nurscm};
  Saved<Nuinfo> ni_{nuinfo};
  Saved<Nuncom> nn_{nuncom};
  Saved<Nuxsnc> nx_{nuxsnc};
  Saved<Ndnicm> nd2_{ndnicm};
  // and the resonance model's tables with the hadron table's maps to them
  test::SavedResonanceTables rs_;
  const double what_[6] = {0, 0, 0, 0, 0, 0};
};

TEST_F(ModelInitialisation, BuiltInModelsGetTheNuclearConstants) {
  nucdat = Nucdat{};
  // Without the built-in models (and no user generator) nothing is set up: the run stops.
  genflg.levpgn = false;
  genflg.laltgn = false;
  testing::internal::CaptureStdout();
  EXPECT_THROW(evxini(what_, "        "), rt::Stop);
  testing::internal::GetCapturedStdout();
  rt::close_all_units();
  EXPECT_NE(slurp("fort.11").find("Abort called from EVXINI reason UNKNOWN GENERATOR"),
            std::string::npos);
  EXPECT_EQ(nucdat.apfrmx, 0.0);
  EXPECT_EQ(nucdat.frmrfc, 0.0);
  std::filesystem::remove("fort.11");
  // With them, as at the start of a run: the nuclear data, then the constants; no evaporation,
  // no de-excitation gammas.
  genflg.levpgn = true;
  parevt.levprt = false;
  parevt.ldeexg = true;
  ncdtrd_reset();
  enrg_reset();
  evprtn_reset();
  evxini(what_, "        ");
  EXPECT_FALSE(parevt.ldeexg);
  EXPECT_EQ(nucdat.elbnde(1), 1.36e-8);
  EXPECT_NEAR(nucdat.apfrmx, 0.26837130146692506, 1e-16);
  EXPECT_EQ(nucdat.frmrfc, 1.0);
  rt::close_all_units();
  const std::string out = slurp("fort.11");
  // The file is read and the level densities set up before the constants are printed.
  const std::size_t read = out.find("  *** Reading evaporation and nuclear data from unit: 14\n");
  const std::size_t levels =
      out.find("  **** RIPL2/Ign. self-cons. T=0 N,Z-dep. level density used ****\n");
  const std::size_t fermi = out.find("  **** Maximum Fermi momentum  :  0.2683713  GeV/c ****\n");
  ASSERT_NE(read, std::string::npos);
  ASSERT_NE(levels, std::string::npos);
  ASSERT_NE(fermi, std::string::npos);
  EXPECT_LT(read, levels);
  EXPECT_LT(levels, fermi);
  // The read made the first, initialising call of the mass formula, so the comparison prints
  // its mass excess of 11-B (not the -1e30 of a first call).
  const std::string cameron = "  **** Cameron E. m. for 11-B  : ";
  const std::size_t c = out.find(cameron);
  ASSERT_NE(c, std::string::npos);
  EXPECT_FLOAT_EQ(std::stof(out.substr(c + cameron.size())),
                  static_cast<float>(0.001 * enrg(11, 5)));
  // The data file's light-particle masses are the particle masses.
  EXPECT_EQ(out.find("Inconsistent"), std::string::npos);
  // The decay branching ratios have become cumulative weights, ending at 1 for each particle.
  for (int k : {15, 31, 33}) {
    ASSERT_LT(part.k1(k), part.k2(k)) << k;
    for (int c = part.k1(k) + 1; c <= part.k2(k); ++c)
      EXPECT_GE(decayc.wt(c), decayc.wt(c - 1)) << k;
    EXPECT_NEAR(decayc.wt(part.k2(k)), 1.0, 1e-14) << k;
  }
}

} // namespace
} // namespace voran

namespace voran {
namespace {

// The ion-model limits: only the models present are listed, then the overall limits.
TEST_F(ModelInitialisation, IonModelLimits) {
  test::Saved<Genthr> gt{genthr};
  genthr = Genthr{};
  genthr.knxiot = 5;
  genthr.dpqmsm = 0.5;
  ion_model_limits();
  EXPECT_EQ(genthr.emnhio, 5.0);
  EXPECT_EQ(genthr.emxhio, 1e30);
  EXPECT_TRUE(genthr.laasmr);
  EXPECT_FALSE(genthr.lqqsmr);
  EXPECT_FALSE(genthr.lqbsmr); // rqmbme is cleared with the master equation off
  rt::close_all_units();
  EXPECT_EQ(slurp("fort.11"),
            "\n"
            "    Minimum kinetic energy for KANLIX:    5.000     +/-   0.5000     (GeV/n)\n"
            "    Overall minimum kinetic energy for ion nuclear interactions:    5.000     "
            "(GeV/n)\n"
            "    Overall maximum kinetic energy for ion nuclear interactions:   1.0000E+30 "
            "(GeV/n)\n"
            "\n"
            "\n");
  // The master equation alone: its line, the minimum, no maximum.
  genthr = Genthr{};
  genthr.bmeiot = 0.001;
  ion_model_limits();
  EXPECT_EQ(genthr.emxhio, 0.14999999999999986);
  rt::close_all_units();
  const std::string out = slurp("fort.11");
  EXPECT_NE(out.find("    Minimum kinetic energy for BME   :   1.0000E-03 (GeV/n)"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("Overall maximum"), out.rfind("Overall maximum"));
}

// A default HEAVYION beam gets its full ion code in slot 30 and its per-mass-unit momentum as
// a total; a proton beam with the HEAVYION word stops the run.
TEST_F(ModelInitialisation, HeavyIonBeam) {
  test::Saved<Beamcm> bm{beamcm};
  test::Saved<Ioiocm> io{ioiocm};
  test::Saved<Genthr> gt{genthr};
  genflg.levpgn = true;
  ncdtrd_reset();
  enrg_reset();
  evprtn_reset();
  beamcm.ijbeam = -2;
  beamcm.ijhion = 6012;
  beamcm.pbeam = 10;
  evvini(what_, "        ");
  rt::close_all_units();
  const std::string out = slurp("fort.11");
  EXPECT_NE(out.find("\n Heavy Ion option initialized inside Evvini    601230\n"),
            std::string::npos);
  EXPECT_EQ(beamcm.ijbeam, -2);
  const double m = paprop.am(-2);
  EXPECT_NEAR(beamcm.pbeam, 10 * m / 0.9312389069362119, 1e-12);
  EXPECT_NEAR(ioiocm.plnion, 10, 1e-12);
  beamcm.ijbeam = 1;
  beamcm.ijhion = 0;
  ncdtrd_reset();
  enrg_reset();
  evprtn_reset();
  int status = 0;
  testing::internal::CaptureStdout();
  try {
    evvini(what_, "HEAVYION");
  } catch (const rt::Stop& s) { status = s.status; }
  const std::string so = testing::internal::GetCapturedStdout();
  EXPECT_NE(status, 0);
  EXPECT_NE(so.find("NONSENSE IJBEAM-IONID SWITCH"), std::string::npos) << so;
}

} // namespace
} // namespace voran

namespace voran {
namespace {

// The generators' start-up gives default thresholds: ions above 5 GeV per nucleon and hadrons
// above 20 TeV reach the dual-parton-model generator, ions from just below 0.125 GeV per
// nucleon (the master equation's upper limit less its smearing) the QMD generator; thresholds
// given by the user stay, raised to the model's lowest energy.
TEST_F(ModelInitialisation, DefaultThresholdsOfBothGeneratorsGivenOnesStay) {
  test::Saved<Genthr> gt{genthr};
  genflg.levpgn = true;
  auto fresh = [] {
    ncdtrd_reset();
    enrg_reset();
    evprtn_reset();
  };
  genthr = Genthr{};
  fresh();
  // The generator can be reached, which needs the host's Glauber tables.
  if (initgl() != 1) {
    testing::internal::CaptureStdout();
    EXPECT_THROW(evvini(what_, "        "), rt::Stop);
    testing::internal::GetCapturedStdout();
    return;
  }
  evvini(what_, "        ");
  EXPECT_EQ(genthr.knxhdt, 20000.0);
  EXPECT_EQ(genthr.knxiot, 5.0);
  EXPECT_LT(genthr.qmdiot, 0.125);
  EXPECT_NEAR(genthr.qmdiot, 0.125, 1e-7);
  EXPECT_EQ(genthr.emxhio, 1e30);
  rt::close_all_units();
  const std::string out = slurp("fort.11");
  EXPECT_NE(out.find("       (evdini)  20000.0 5.0\n"), std::string::npos);
  EXPECT_NE(out.find("    Minimum kinetic energy for KANLIX:    5.000    "), std::string::npos)
      << out;
  EXPECT_NE(
      out.find("    Minimum kinetic energy for dEVO  :   0.1250     +/-   2.5000E-02 (GeV/n)"),
      std::string::npos)
      << out;
  // A QMD threshold from the PHYSICS card stays, raised to the model's lowest energy.
  genthr = Genthr{};
  genthr.qmdiot = 0.03;
  fresh();
  evvini(what_, "        ");
  EXPECT_EQ(genthr.qmdiot, 0.0501);
  EXPECT_EQ(genthr.knxiot, 5.0);
  // A dual-parton-model threshold from the PHYSICS card stays.
  genthr = Genthr{};
  genthr.knxiot = 3.0;
  fresh();
  evvini(what_, "        ");
  EXPECT_EQ(genthr.knxiot, 3.0);
  EXPECT_EQ(genthr.knxhdt, 20000.0);
}

} // namespace
} // namespace voran
