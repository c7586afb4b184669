#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "input/checks_support.hpp"
#include "records/beamcm.hpp"
#include "records/blnkcm.hpp"
#include "records/caslim.hpp"
#include "records/iounit.hpp"
#include "records/lowneu.hpp"
#include "records/mulhd.hpp"
#include "records/paprop.hpp"
#include "records/parevt.hpp"
#include "records/qvzmat.hpp"
#include "records/qvzstk.hpp"
#include "records/rrcoun.hpp"
#include "records/sourcm.hpp"
#include "records/sumcou.hpp"
#include "records/thrscm.hpp"
#include "records/wydmat.hpp"
#include "records/wydrgn.hpp"
#include "records/wydswt.hpp"
#include "run/run_end.hpp"

namespace voran {
namespace {

using Lines = std::vector<std::string>;

const std::string kBox = " * " + std::string(74, '=') + " *";

// A run of a 10 GeV/c photon beam of unit weight per primary, two primaries, nothing counted;
// every record the summary reads is restored after the test.
class Summary : public ::testing::Test {
protected:
  void SetUp() override {
    test::drain(iounit::lunout);
    // The importance counters' pool words start empty, whatever an earlier test left there.
    for (long w = kPool; w < kPool + 60; ++w) {
      pool_[w - kPool] = blnkcm.dget(w);
      blnkcm.dset(w, 0);
    }
    sumcou = Sumcou{};
    caslim = Caslim{};
    beamcm = Beamcm{};
    sourcm = Sourcm{};
    thrscm.llownt = false;
    parevt.levprt = false;
    rrcoun.limprh = rrcoun.limpco = false;
    wydswt.limpre = wydswt.lwydon = false;
    wydmat.lfxtmx = false;
    lowneu.limprn = false;
    mulhd.hmsamp = mulhd.hmsngl = mulhd.hmreje = 0;
    mulhd.nfscat = mulhd.nfllda = 0;
    wydrgn.emsamp = wydrgn.emsngl = wydrgn.emreje = 0;
    wydrgn.noscat = wydrgn.nollda = 0;
    beamcm.ijbeam = 7;
    beamcm.pbeam = 10;
    paprop.am(7) = 0;
    paprop.amdisc(7) = 0;
    sumcou.weipri = 2;
    caslim.ncase = 2;
  }
  void TearDown() override {
    for (long w = kPool; w < kPool + 60; ++w) blnkcm.dset(w, pool_[w - kPool]);
    mulhd.hmsamp = hm_[0], mulhd.hmsngl = hm_[1], mulhd.hmreje = hm_[2];
    mulhd.nfscat = nf_[0], mulhd.nfllda = nf_[1];
    wydrgn.emsamp = em_[0], wydrgn.emsngl = em_[1], wydrgn.emreje = em_[2];
    wydrgn.noscat = no_[0], wydrgn.nollda = no_[1];
    lowneu.limprn = limprn_;
    qvzmat.nregs = nregs_;
    qvzstk.nstmax = nstmax_;
    test::drain(iounit::lunout);
  }

  static Lines summary() {
    qvzend();
    std::istringstream in(test::drain(iounit::lunout));
    Lines lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  // Index of the first line equal to `text`, or -1.
  static int find(const Lines& lines, const std::string& text) {
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == text) return static_cast<int>(i);
    return -1;
  }
  static bool mentions(const Lines& lines, const std::string& part) {
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  // The `n` lines from `first` on (fewer at the end of the listing).
  static Lines slice(const Lines& lines, int first, int n) {
    if (first < 0) return {};
    Lines out;
    for (int i = first; i < first + n && i < static_cast<int>(lines.size()); ++i)
      out.push_back(lines[i]);
    return out;
  }

  static constexpr long kPool = 2001; // storage-pool words used by the importance counters
  double pool_[60] = {};

  test::Saved<Sumcou> sumcou_{sumcou};
  test::Saved<Caslim> caslim_{caslim};
  test::Saved<Beamcm> beamcm_{beamcm};
  test::Saved<Sourcm> sourcm_{sourcm};
  test::Saved<Paprop> paprop_{paprop};
  test::Saved<Thrscm> thrscm_{thrscm};
  test::Saved<Parevt> parevt_{parevt};
  test::Saved<Rrcoun> rrcoun_{rrcoun};
  test::Saved<Wydmat> wydmat_{wydmat};
  test::Saved<Wydswt> wydswt_{wydswt};
  double hm_[3] = {mulhd.hmsamp, mulhd.hmsngl, mulhd.hmreje};
  int nf_[2] = {mulhd.nfscat, mulhd.nfllda};
  double em_[3] = {wydrgn.emsamp, wydrgn.emsngl, wydrgn.emreje};
  int no_[2] = {wydrgn.noscat, wydrgn.nollda};
  bool limprn_ = lowneu.limprn;
  int nregs_ = qvzmat.nregs;
  int nstmax_ = qvzstk.nstmax;
};

TEST_F(Summary, BannersFrameTheReport) {
  qvzstk.nstmax = 17;
  const Lines l = summary();
  const Lines opening{" ",
                      "",
                      "",
                      "",
                      kBox,
                      " * ====== Summary of VORAN 0.1.0 run " + std::string(34, ' ') + "====== *",
                      kBox,
                      "",
                      "",
                      "",
                      "  Total number of primaries run:              2 for a weight of: "
                      "0.200000E+01",
                      "  !!! Please remember that all results are normalized  per unit weight !!!",
                      "  The main stack maximum occupancy was         17 out of      40000 "
                      "available",
                      ""};
  EXPECT_EQ(slice(l, 0, 14), opening);
  for (int i : {4, 5, 6}) EXPECT_EQ(l[i].size(), 79u);
  const Lines closing{
      " ",  "",   "",
      "",   kBox, " * ======== End of VORAN 0.1.0 run " + std::string(34, ' ') + "======== *",
      kBox, ""};
  ASSERT_GE(l.size(), closing.size());
  EXPECT_EQ(slice(l, static_cast<int>(l.size() - closing.size()), 8), closing);
  EXPECT_EQ(l[l.size() - 3].size(), 79u);
}

TEST_F(Summary, PrimaryCountRightAlignedInFourteenColumns) {
  struct Case {
    int ncase, mcase;
    const char* text;
  };
  for (const Case& c :
       {Case{0, 0, "             0"}, Case{5000, 0, "          5000"},
        Case{500000000, 2, "    2500000000"}, Case{999999999, 99999, "99999999999999"}}) {
    caslim.ncase = c.ncase;
    caslim.mcase = c.mcase;
    sumcou.edpsco = {};
    const Lines l = summary();
    EXPECT_EQ(l.at(10), std::string("  Total number of primaries run: ") + c.text +
                            " for a weight of: 0.200000E+01")
        << c.ncase << " + 1e9 * " << c.mcase;
  }
}

TEST_F(Summary, CountBlocksFollowTheirConditions) {
  sumcou.ntstar = 1;
  sumcou.mtstar = 3;
  sumcou.westar(1, 1) = 1.5;
  sumcou.westar(8, 2) = 0.5;
  sumcou.nestar = 42;
  sumcou.westrs = 7;
  sumcou.neulow = 11;
  sumcou.wneulw = 3;
  sumcou.woptph = 4; // weight without a count: no optical-photon lines
  Lines l = summary();
  const Lines counts{" ",
                     "  Total number of inelastic interactions (stars):        3000000001",
                     "  Total weight of the inelastic interactions (stars):  0.200000E+01",
                     "",
                     " ",
                     "  Total number of elastic interactions:                42",
                     "  Total weight of the elastic interactions:  0.700000E+01",
                     ""};
  EXPECT_EQ(slice(l, 14, 8), counts);
  EXPECT_FALSE(mentions(l, "low energy neutron interactions"));
  EXPECT_FALSE(mentions(l, "optical photons"));
  EXPECT_TRUE(mentions(l, "Total CPU time")) << "the CPU block follows at once";
  EXPECT_NE(l.at(22).find("Total CPU time"), std::string::npos);

  thrscm.llownt = true;
  sumcou.numoph = 0;
  sumcou.mumoph = 2;
  sumcou.edpsco = {};
  l = summary();
  const Lines more{" ",
                   "  Total number of low energy neutron interactions:                 11",
                   "  Total weight of the low energy neutron interactions: 0.300000E+01",
                   "",
                   " ",
                   "  Total number of optical photons generated:         2000000000",
                   "  Total weight of the optical photons generated: 0.400000E+01",
                   ""};
  EXPECT_EQ(slice(l, 22, 8), more);
}

TEST_F(Summary, CpuBlockLayout) {
  caslim.trntot = 12.5;
  caslim.tpmean = 6.25;
  caslim.tprmax = 7;
  const Lines l = summary();
  const int first = 22; // after the primaries and the two count blocks
  const char* labels[] = {"Total CPU time used to follow all primary particles: ",
                          "Average CPU time used to follow a primary particle:  ",
                          "Maximum CPU time used to follow a primary particle:  ",
                          "Residual CPU time left:                              "};
  const std::regex value(R"( [ -]0\.\d{3}E[+-]\d\d seconds of: .{50})");
  for (int k = 0; k < 4; ++k) {
    const std::string& line = l.at(first + k);
    ASSERT_EQ(line.substr(0, 2 + 53), std::string("  ") + labels[k]) << line;
    EXPECT_TRUE(std::regex_match(line.substr(55), value)) << line;
  }
  EXPECT_EQ(l.at(first).substr(55, 11), "  0.125E+02");
  EXPECT_EQ(l.at(first + 1).substr(55, 11), "  0.625E+01");
  EXPECT_EQ(l.at(first + 4), "");
}

TEST_F(Summary, ZeroWeightWarnsAndResetsTheWeight) {
  sumcou.weipri = 0;
  sumcou.westar(1, 1) = 3; // with the weight reset the table prints totals
  const Lines l = summary();
  EXPECT_EQ(l.at(10), "  Total number of primaries run:              2 for a weight of: "
                      "0.000000E+00");
  const Lines box{"",
                  "",
                  "   !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!! ",
                  "   !!!! Something weird occurred: the total   !!!! ",
                  "   !!!! particle weight is reset to 1. Please !!!! ",
                  "   !!!! check carefully the input and the     !!!! ",
                  "   !!!! results                               !!!! ",
                  "   !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!! ",
                  ""};
  EXPECT_EQ(slice(l, 27, 9), box);
  EXPECT_EQ(sumcou.weipri, 1.0);
  EXPECT_NE(find(l, "   0.3000E+01 (100.%)   0.0000E+00 ( 0.0%) generated by PROTON  "), -1);
  // The energy available was taken with the weight found before the reset.
  EXPECT_NE(find(l, "   0.0000E+00  (100.%) GeV available per beam particle divided into"), -1);

  sumcou.weipri = 2;
  EXPECT_FALSE(mentions(summary(), "Something weird")) << "a positive weight prints no box";
}

TEST_F(Summary, ParticleTablesOnlyWithTheirTotals) {
  Lines l = summary();
  EXPECT_FALSE(mentions(l, "per beam particle:")) << "no table without weight";

  sumcou.westar(1, 1) = 2; // all stars from protons: 100 % prints as the column heads do
  sumcou.wedaug(7, 1) = 1;
  sumcou.wedaug(8, 1) = 3;
  sumcou.wedaug(8, 2) = 4;
  sumcou.edpsco = {};
  l = summary();
  EXPECT_FALSE(mentions(l, "secondaries generated in inelastic"));
  EXPECT_FALSE(mentions(l, "stopping particles"));
  int at = find(l, " Number of stars generated per beam particle:");
  ASSERT_NE(at, -1);
  EXPECT_EQ(l.at(at - 1), "");
  EXPECT_EQ(slice(l, at + 1, 2), (Lines{" Prompt radiation      Radioactive decays",
                                        "   0.1000E+01 (100.%)   0.0000E+00 (100.%) "}));
  EXPECT_EQ(l.at(at + 3), "   0.0000E+00 ( 0.0%)   0.0000E+00 ( 0.0%) generated by 4-HELIUM");
  EXPECT_EQ(l.at(at + 3 + 7), "   0.1000E+01 (100.%)   0.0000E+00 ( 0.0%) generated by PROTON  ");
  EXPECT_EQ(l.at(at + 3 + 71), "") << "71 rows, -6..64";

  at = find(l, " Number of decay products produced per beam particle:");
  ASSERT_NE(at, -1);
  EXPECT_EQ(l.at(at + 2), "   0.2000E+01 (100.%)   0.2000E+01 (100.%) ");
  EXPECT_EQ(l.at(at + 3 + 13), "   0.5000E+00 (25.0%)   0.0000E+00 ( 0.0%) PHOTON  ");
  EXPECT_EQ(l.at(at + 3 + 14), "   0.1500E+01 (75.0%)   0.2000E+01 (100.%) NEUTRON ");
}

TEST_F(Summary, DecayTableWithMeanDecayLengths) {
  sumcou.wedecy(13, 1) = 4;
  sumcou.deccts(13, 1) = 3000;
  sumcou.wdecct(13, 1) = 4;
  sumcou.wedecy(14, 2) = 1;
  const Lines l = summary();
  const int at = find(l, " Number of particles decayed per beam particle:");
  ASSERT_NE(at, -1);
  EXPECT_EQ(slice(l, at + 1, 2),
            (Lines{" Prompt radiation  " + std::string(28, ' ') + " Radioactive decays",
                   "   0.2000E+01 (100.%)" + std::string(29, ' ') + "  0.5000E+00 (100.%) "}));
  EXPECT_EQ(l.at(at + 3 + 19), "   0.2000E+01 (100.%)(<c x tau> =   0.7500E+03 cm)   0.0000E+00 "
                               "( 0.0%)(<c x tau> =   0.1000E+31 cm)  PION+   ");
  EXPECT_EQ(l.at(at + 3 + 20), "   0.0000E+00 ( 0.0%)(<c x tau> =   0.1000E+31 cm)   0.5000E+00 "
                               "(100.%)(<c x tau> =   0.1000E+31 cm)  PION-   ");
}

TEST_F(Summary, LowEnergyNeutronSecondaries) {
  sumcou.wlwnsc(1, 1) = 3; // neutrons
  sumcou.wlwnsc(2, 1) = 1; // photons
  sumcou.wlwnsc(5, 1) = 6; // deuterons: not in the total
  const std::string head =
      " Number of secondaries created by low energy neutron per beam particle:";
  EXPECT_FALSE(mentions(summary(), head)) << "only when low-energy neutrons are transported";

  thrscm.llownt = true;
  sumcou.edpsco = {};
  const Lines l = summary();
  const int at = find(l, head);
  ASSERT_NE(at, -1);
  const Lines rows{" Prompt radiation      Radioactive decays",
                   "   0.2000E+01 (100.%)   0.0000E+00 (100.%) ",
                   "   0.1500E+01 (75.0%)   0.0000E+00 ( 0.0%) NEUTRON ",
                   "   0.0000E+00 ( 0.0%)   0.0000E+00 ( 0.0%) fission NEUTRON ",
                   "   0.0000E+00 ( 0.0%)   0.0000E+00 ( 0.0%) PROTON  ",
                   "   0.5000E+00 (25.0%)   0.0000E+00 ( 0.0%) PHOTON  ",
                   "   0.3000E+01 (150.%)   0.0000E+00 ( 0.0%) DEUTERON",
                   "   0.0000E+00 ( 0.0%)   0.0000E+00 ( 0.0%) TRITON  ",
                   "   0.0000E+00 ( 0.0%)   0.0000E+00 ( 0.0%) 3-HELIUM",
                   "   0.0000E+00 ( 0.0%)   0.0000E+00 ( 0.0%) 4-HELIUM"};
  EXPECT_EQ(slice(l, at + 1, 10), rows);
}

TEST_F(Summary, OpticalPhotonFatesNeedTheCounter) {
  sumcou.wophsc(1, 1) = 1;
  sumcou.wophsc(3, 2) = 2;
  const std::string head = " Number of optical photon interactions per beam particle";
  EXPECT_FALSE(mentions(summary(), head));

  sumcou.numoph = 5;
  sumcou.edpsco = {};
  const Lines l = summary();
  const int at = find(l, head);
  ASSERT_NE(at, -1);
  const Lines rows{" Prompt radiation      Radioactive decays",
                   "   0.5000E+00 (100.%)   0.1000E+01 (100.%) ",
                   "   0.5000E+00 (100.%)   0.0000E+00 ( 0.0%) absorptions",
                   "   0.0000E+00 ( 0.0%)   0.0000E+00 ( 0.0%) diffusions",
                   "   0.0000E+00 ( 0.0%)   0.1000E+01 (100.%) escapes ",
                   "   0.0000E+00 ( 0.0%)   0.0000E+00 ( 0.0%) time-kill"};
  EXPECT_EQ(slice(l, at + 1, 6), rows);
}

// 10 GeV per primary, two primaries: 20 GeV available.
TEST_F(Summary, EnergyBalanceShortAndLongForms) {
  struct Case {
    const char* name;
    bool levprt;
    double e7;
    Lines rows;
  };
  const std::string head = "   0.1000E+02  (100.%) GeV available per beam particle divided into";
  const Case cases[] = {
      {"short",
       false,
       0,
       {"   0.2000E+01  (20.0%)   0.0000E+00 ( 0.0%) GeV hadron and muon dE/dx",
        "   0.3000E+01  (30.0%)   0.0000E+00 ( 0.0%) GeV electromagnetic showers",
        "   0.0000E+00  ( 0.0%)   0.0000E+00 ( 0.0%) GeV nuclear excitation",
        "   0.0000E+00  ( 0.0%)   0.0000E+00 ( 0.0%) GeV particles below threshold",
        "   0.0000E+00  ( 0.0%)   0.1000E+01 (10.0%) GeV particles escaping the system",
        "   0.0000E+00  ( 0.0%)   0.0000E+00 ( 0.0%) GeV particles discarded",
        "   0.0000E+00  ( 0.0%)   0.0000E+00 ( 0.0%) GeV particles out of time limit",
        "   0.4000E+01  (40.0%)" + std::string(22, ' ') + "GeV missing", ""}},
      {"evaporation on",
       true,
       0,
       {"   0.2000E+01  (20.0%)   0.0000E+00 ( 0.0%) GeV hadron and muon dE/dx",
        "   0.3000E+01  (30.0%)   0.0000E+00 ( 0.0%) GeV electro-magnetic showers",
        "   0.0000E+00  ( 0.0%)   0.0000E+00 ( 0.0%) GeV nuclear recoils and heavy fragments",
        "   0.0000E+00  ( 0.0%)   0.0000E+00 ( 0.0%) GeV particles below threshold",
        "   0.0000E+00  ( 0.0%)   0.0000E+00 ( 0.0%) GeV residual excitation energy",
        "   0.0000E+00  ( 0.0%)   0.0000E+00 ( 0.0%) GeV low energy neutrons",
        "   0.0000E+00  ( 0.0%)   0.1000E+01 (10.0%) GeV particles escaping the system",
        "   0.0000E+00  ( 0.0%)   0.0000E+00 ( 0.0%) GeV particles discarded",
        "   0.0000E+00  ( 0.0%)   0.0000E+00 ( 0.0%) GeV particles out of time limit",
        "   0.4000E+01  (40.0%)" + std::string(22, ' ') + "GeV missing", ""}},
      {"residual excitation, more than available",
       false,
       9,
       {"   0.2000E+01  (20.0%)   0.0000E+00 ( 0.0%) GeV hadron and muon dE/dx",
        "   0.3000E+01  (30.0%)   0.0000E+00 ( 0.0%) GeV electro-magnetic showers",
        "   0.0000E+00  ( 0.0%)   0.0000E+00 ( 0.0%) GeV nuclear recoils and heavy fragments",
        "   0.0000E+00  ( 0.0%)   0.0000E+00 ( 0.0%) GeV particles below threshold",
        "   0.0000E+00  ( 0.0%)   0.4500E+01 (45.0%) GeV residual excitation energy",
        "   0.0000E+00  ( 0.0%)   0.0000E+00 ( 0.0%) GeV low energy neutrons",
        "   0.0000E+00  ( 0.0%)   0.1000E+01 (10.0%) GeV particles escaping the system",
        "   0.0000E+00  ( 0.0%)   0.0000E+00 ( 0.0%) GeV particles discarded",
        "   0.0000E+00  ( 0.0%)   0.0000E+00 ( 0.0%) GeV particles out of time limit",
        "  -0.5000E+00  (-5.0%)" + std::string(22, ' ') + "GeV missing", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sumcou.edpsco = {};
    sumcou.weipri = 2;
    sumcou.edpsco(1, 1) = 4;
    sumcou.edpsco(2, 1) = 6;
    sumcou.edpsco(5, 2) = 2;
    sumcou.edpsco(7, 2) = c.e7;
    sumcou.edpsco(10, 1) = 99; // not part of the balance
    parevt.levprt = c.levprt;
    const Lines l = summary();
    const int at = find(l, head);
    ASSERT_NE(at, -1);
    EXPECT_EQ(l.at(at - 1), " ");
    EXPECT_EQ(l.at(at + 1), " Prompt radiation      Radioactive decays");
    EXPECT_EQ(slice(l, at + 2, static_cast<int>(c.rows.size())), c.rows);
    EXPECT_EQ(sumcou.edpsco(2, 1), 3.0) << "normalised in place";
    EXPECT_EQ(sumcou.edpsco(10, 1), 99.0);
  }
}

TEST_F(Summary, EnergyAvailableFromTheBeamOrTheSource) {
  struct Case {
    const char* name;
    int ijbeam;
    double am, amdisc;
    bool lussrc;
    const char* head;
  };
  // Momentum 10 GeV/c, mass 7.5 GeV: total energy 12.5 GeV.
  const Case cases[] = {
      {"kinetic plus released rest energy", 1, 7.5, 1.0, false, "   0.6000E+01"},
      {"code 0 keeps its total energy", 0, 7.5, 1.0, false, "   0.1250E+02"},
      {"user source", 1, 7.5, 1.0, true, "   0.2000E+02"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sumcou.edpsco = {};
    beamcm.ijbeam = c.ijbeam;
    beamcm.beawei = 0.5;
    paprop.am(c.ijbeam) = c.am;
    paprop.amdisc(c.ijbeam) = c.amdisc;
    sourcm.lussrc = c.lussrc;
    sourcm.tkesum = 40;
    const Lines l = summary();
    EXPECT_NE(find(l, std::string(c.head) + "  (100.%) GeV available per beam particle divided "
                                            "into"),
              -1);
  }
}

TEST_F(Summary, ScatteringStatistics) {
  mulhd.nfscat = 3; // skipped scatterings alone print nothing
  EXPECT_FALSE(mentions(summary(), "not-performed"));

  mulhd.hmsamp = 2000;
  mulhd.hmsngl = 5;
  mulhd.hmreje = 500;
  mulhd.nfllda = 12;
  wydmat.lfxtmx = true;
  wydswt.lwydon = true;
  wydrgn.emsngl = 1;
  wydrgn.emreje = 0.5;
  wydrgn.noscat = 1;
  sumcou.edpsco = {};
  const Lines l = summary();
  const Lines hadrons{"",
                      " **** Total number of not-performed scatterings in VORAN:          3",
                      " **** Total number of scatterings with no  LDA  in VORAN:         12",
                      " **** Ratio of rejected/accepted samplings from the Moliere's "
                      "distribution in VORAN:   0.2500",
                      " **** ( Total multiple scatterings: 0.2000E+04: Total single "
                      "scatterings: 0.5000E+01 )",
                      ""};
  const Lines shower{"",
                     " **** Total number of not-performed scatterings in WYD  :          1",
                     " **** Total number of scatterings with no  LDA  in WYD  :          0",
                     " **** Ratio of rejected/accepted samplings from the Moliere's "
                     "distribution in WYD  :   0.5000",
                     " **** ( Total multiple scatterings: 0.0000E+00: Total single "
                     "scatterings: 0.1000E+01 )",
                     ""};
  EXPECT_EQ(slice(l, 0, 6), hadrons);
  EXPECT_EQ(slice(l, 6, 6), shower);
  EXPECT_EQ(l.at(12), " ") << "the banner follows";
}

TEST_F(Summary, ImportanceCountersInGroupsOfThreeRegions) {
  qvzmat.nregs = 5;
  rrcoun.limprh = true;
  rrcoun.ichbgn = kPool - 1;
  const auto put = [](int array, int j, double v) { blnkcm.dset(kPool - 1 + array * 5 + j, v); };
  put(0, 1, 4); // region 1: 4 roulettes, 2 in, 1 killed
  put(1, 1, 2);
  put(2, 1, 1);
  put(3, 5, 10); // region 5: 10 splittings, 5 in, 20 out
  put(4, 5, 5);
  put(5, 5, 20);
  EXPECT_FALSE(mentions(summary(), "importance")) << "counters not kept";

  rrcoun.limpco = true;
  sumcou.edpsco = {};
  const Lines l = summary();
  const std::string rr(" Reg. #  N. of RR  <Wt>  in  <Wt> kil ");
  const std::string sp(" Reg. #  N. of Sp  <Wt>  in  <Wt> out ");
  const std::string zero = "  0.00E+00  0.00E+00  0.00E+00 ";
  const Lines block{"1",
                    "   Hadron importance RR/Splitting counters",
                    "",
                    "",
                    rr + rr + rr,
                    "      1  0.40E+01  0.50E+00  0.25E+00       2" + zero + "      3" + zero,
                    "",
                    sp + sp + sp,
                    "      1" + zero + "      2" + zero + "      3" + zero,
                    "",
                    rr + rr + rr,
                    "      4" + zero + "      5" + zero,
                    "",
                    sp + sp + sp,
                    "      4" + zero + "      5  0.10E+02  0.50E+00  0.20E+01 ",
                    " "};
  EXPECT_EQ(slice(l, 0, 16), block);
}

} // namespace
} // namespace voran
