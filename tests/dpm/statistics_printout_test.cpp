// Printouts of the nuclear-stage and multiplicity statistics, and the copy of a photon/hadron
// event into the generator's record, on small hand-filled counters and events.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dpm/dpm_events.hpp"
#include "dpm/kinematics.hpp"
#include "dpm_support.hpp"
#include "records/dtchai.hpp"
#include "records/dtevt.hpp"
#include "records/dtflg1.hpp"
#include "records/dtfspa.hpp"
#include "records/dtglgp.hpp"
#include "records/dtltra.hpp"
#include "records/dtnorm.hpp"
#include "records/dtnucstage.hpp"
#include "records/dtpart.hpp"
#include "records/dtrejc.hpp"
#include "records/evaflg.hpp"
#include "records/parevt.hpp"
#include "records/poevt1.hpp"
#include "records/pogcms.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

// Whether the printout holds the line exactly; on failure the printout is shown.
::testing::AssertionResult has(const std::vector<std::string>& lines, const std::string& want) {
  if (std::find(lines.begin(), lines.end(), want) != lines.end())
    return ::testing::AssertionSuccess();
  auto r = ::testing::AssertionFailure();
  for (const auto& l : lines) r << "\n[" << l << "]";
  return r;
}

class StatisticsPrintout : public ::testing::Test {
protected:
  void SetUp() override {
    dtsta2 = Dtsta2{};
    dtnorm = Dtnorm{};
    dtrejc = Dtrejc{};
    dtcomp = Dtcomp{};
    saved_parevt = parevt;
    saved_evaflg = evaflg;
  }
  void TearDown() override {
    dtsta2 = Dtsta2{};
    dtnorm = Dtnorm{};
    dtrejc = Dtrejc{};
    dtcomp = Dtcomp{};
    parevt = saved_parevt;
    evaflg = saved_evaflg;
  }
  Parevt saved_parevt;
  Evaflg saved_evaflg;
};

TEST_F(StatisticsPrintout, CascadeAndResidualMeansAreNormalisedPerEvent) {
  dtnorm.icevt = 4;
  Dtsta2& s = dtsta2;
  s.nincwo(1) = 2;
  s.nincwo(2) = 10;
  s.nincst(2, 1) = 2;
  s.nincst(1, 4) = 1;
  s.nincco(1, 1) = 1; // absorption
  s.nincco(1, 2) = 2; // inelastic
  s.nincco(2, 3) = 3; // elastic
  s.nresev(2) = 2;
  s.nresto(2) = 5;
  s.excdpm(2) = 0.25;
  dtrejc.irexci(1) = 1;
  dtrejc.irexci(3) = 2;
  parevt.levprt = false;
  const auto lines = test::dpm_printed([] { dt_histat(0, 3); });
  EXPECT_TRUE(
      has(lines, " no. of wounded nucl. in proj./ target (mean per evt)       0.50 /  2.50"));
  EXPECT_TRUE(has(lines, "        baryons:  pos.   0.000 /  0.500   neg.   0.000 /  0.000"));
  EXPECT_TRUE(has(lines, "        mesons:   pos.   0.000 /  0.000   neg.   0.250 /  0.000"));
  // Without evaporation the secondary interactions are per accepted event.
  EXPECT_TRUE(
      has(lines, " no. of sec. interactions in proj./ target (mean per evt1)  0.750 /  0.750"));
  EXPECT_TRUE(
      has(lines, "                     by absorption (ap, K-, pi- only)       0.250 /  0.000"));
  EXPECT_TRUE(
      has(lines, " no. of rejected events     (   1,   0,   2)                           3"));
  EXPECT_TRUE(has(lines, "        total number of particles                   0.000    2.500"));
  EXPECT_TRUE(has(lines, "        excitation energy (bef. evap.-step)     0.000E+00  0.125E+00"));
  EXPECT_TRUE(has(lines, " Evaporation:         not requested"));
  EXPECT_FALSE(has(lines, " Fission:   total number of events              "));
}

TEST_F(StatisticsPrintout, EvaporationBlockFissionAndEmulsion) {
  dtnorm.icevt = 0; // no histogrammed event: the emulsion's treated fraction stays 0
  dtcomp.ncompo = 1;
  dtcomp.iemuma(1) = 108;
  dtcomp.iemuch(1) = 47;
  dtcomp.emufra(1) = 0.25;
  Dtsta2& s = dtsta2;
  s.nresev(2) = 3;
  s.nresev(4) = 2;
  s.nincco(2, 2) = 3;
  s.neva(1, 1) = 2;
  s.neva(2, 6) = 1;
  s.nevafi(1, 2) = 4;
  s.nevafi(2, 2) = 1;
  parevt.levprt = true;
  evaflg.ievfss = 1;
  const auto lines = test::dpm_printed([] { dt_histat(0, 3); });
  EXPECT_TRUE(has(lines, "             1      108      47        0.250       0.000"));
  // With evaporation the secondary interactions are per event before the evaporation step.
  EXPECT_TRUE(
      has(lines, "        out of which by inelastic interactions              0.000 /  1.000"));
  EXPECT_TRUE(has(lines, " Fission:             requested    "));
  EXPECT_TRUE(has(lines, "        total number of evap. particles             1.000    0.500"));
  EXPECT_TRUE(has(lines, "                      4-He                          0.000    0.500"));
  EXPECT_TRUE(has(lines, " Fission:   total number of events                      0        4"));
  EXPECT_TRUE(has(lines, "                                                  ( 0.00%) (25.00%)"));
  // Below print level 5 nothing is written.
  const auto quiet = test::dpm_printed([] {
    dtqvza.lpri = 4;
    dt_histat(0, 3);
  });
  EXPECT_TRUE(quiet.empty());
}

TEST_F(StatisticsPrintout, MultiplicitiesBySpeciesTrackClassAndSummaryRows) {
  const Dtpart saved = dtpart;
  dtltra.eproj = 10.0;
  dt_himult(1);
  struct View {
    int idbjt, ichar;
    double pe, pt;
    bool grey, black, frag;
  };
  const View views[] = {{13, 1, 2.0, 0.3, false, false, false}, // fast pi+
                        {14, -1, 1.0, 0.1, true, false, false}, // grey pi-
                        {1, 1, 0.95, 0.05, false, true, false}, // black proton
                        {23, 0, 3.0, 0.2, false, false, false}, // fast pi0
                        {210, 2, 4.0, 0.4, false, true, false}, // alpha: no summary row
                        {0, 3, 6.0, 0.5, false, false, true}};  // fragment: not counted
  for (const View& v : views) {
    dtfspa.idbjt = v.idbjt;
    dtfspa.ichar = v.ichar;
    dtfspa.pe = v.pe;
    dtfspa.pt = v.pt;
    dtfspa.lgrey = v.grey;
    dtfspa.lblack = v.black;
    dtfspa.lfrag = v.frag;
    dtfspa.muldef = 1;
    dt_himult(2);
  }
  dtnorm.icevt = 2;
  dtpart.aname(13) = "PI+";
  const auto lines = test::dpm_printed([] {
    dtfspa.pe = -1.0;
    dtfspa.lfrag = false;
    dt_himult(2); // reported, not counted
    dt_himult(3);
  });
  dtpart = saved;
  EXPECT_TRUE(has(lines, " fast/grey/black: EMU-def."));
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("HIMULT:  PE < 0 !") != l.npos;
  }));
  auto row = [&](int k) {
    for (const auto& l : lines)
      if (l.size() > 13 &&
          l.substr(9, 4) == std::to_string(k).insert(0, 4 - std::to_string(k).size(), ' '))
        return l;
    return std::string();
  };
  const double f13 = std::pow(2.0, 1.7) / (2 * std::pow(10.0, 1.7));
  char want[160];
  std::snprintf(want, sizeof want, " PI+       13| %13.6f%13.6f%9.5f%9.5f%9.5f%9.5f", 0.5, 0.5, 0.0,
                0.0, 0.3, f13);
  EXPECT_EQ(row(13), want);
  // Row 26 negative: the pi-; row 27 charged: pi+, pi-, p; row 30 all hadrons: four.
  EXPECT_EQ(row(26).substr(15, 13), "     0.500000");
  EXPECT_EQ(row(27).substr(15, 13), "     1.500000");
  EXPECT_EQ(row(30).substr(15, 26), "     2.000000     1.000000");
  EXPECT_EQ(row(210).substr(0, 16), " 4-HE     210|  ");
  EXPECT_EQ(row(210).substr(15, 13), "     0.500000");
  int rows = 0;
  for (const auto& l : lines) rows += l.size() > 13 && l[13] == '|' && l[12] != ' ';
  EXPECT_EQ(rows, 210); // every species is written, empty ones too
}

TEST_F(StatisticsPrintout, PhotonHadronEventCopiedWithItsFinalParticles) {
  const Dtflg1 saved = dtflg1;
  const Dtltra saved_lt = dtltra;
  // A real photon (no virtuality left by an earlier test) in the generator's default model.
  test::Saved<Dtgpro> saved_gp{dtgpro};
  test::Saved<Dtmodl> saved_md{dtmodl};
  test::Saved<Pogcms> saved_gc{pogcms};
  dtgpro = Dtgpro{};
  dtmodl = Dtmodl{};
  dtflg1.iframe = 1;
  // The collision of the photon/hadron generator, which the first copy of a process takes its
  // frames from (its virtuality too).
  pogcms = Pogcms{};
  pogcms.ecm = 10.0;
  pogcms.ifpap(1) = pogcms.ifpap(2) = 2212;
  const double mp = 0.93827, ecm = 10.0;
  const double pcm = std::sqrt(ecm * ecm / 4 - mp * mp);
  // The frames of this collision, as the first copy of a run sets them up.
  double epn = 0, ppn = 0, e0 = ecm;
  dt_ltini(idt_icihad(2212), idt_icihad(2212), epn, ppn, e0, 0);
  Poevt1& p = poevt1;
  auto put = [&](int i, int st, int id, double pz, double e) {
    p.isthep(i) = st;
    p.idhep(i) = id;
    p.phep(1, i) = p.phep(2, i) = 0;
    p.phep(3, i) = pz;
    p.phep(4, i) = e;
    p.phep(5, i) = mp;
  };
  put(1, 1, 2212, pcm, ecm / 2); // incoming particles are never copied
  put(2, 1, 2212, -pcm, ecm / 2);
  put(3, 1, 2212, pcm, ecm / 2);
  put(4, 2, 2214, 0, 0); // not final
  put(5, 1, 2212, -pcm, ecm / 2);
  p.nhep = 5;
  dt_swpwkt(0);
  const Dtevt1& r = dtevt1;
  ASSERT_EQ(r.nhkk, 2);
  EXPECT_EQ(r.idhkk(1), 2212);
  EXPECT_EQ(dtevt2.idbam(1), idt_icihad(2212));
  // A c.m. event taken to the laboratory carries the beam momentum and energy.
  const double pz = r.phkk(3, 1) + r.phkk(3, 2), e = r.phkk(4, 1) + r.phkk(4, 2);
  const double plab = dtltra.pproj, elab = std::sqrt(plab * plab + mp * mp) + mp;
  EXPECT_NEAR(pz, plab, 1e-6 * plab);
  EXPECT_NEAR(e, elab, 1e-6 * elab);
  const int first = r.nevhkk;
  dt_swpwkt(1); // already in the laboratory: copied as it stands
  EXPECT_EQ(r.nevhkk, first + 1);
  EXPECT_DOUBLE_EQ(r.phkk(3, 1), pcm);
  EXPECT_DOUBLE_EQ(r.phkk(4, 2), ecm / 2);
  p = Poevt1{};
  dtevt1.nhkk = 0;
  dtflg1 = saved;
  dtltra = saved_lt;
}

} // namespace
} // namespace voran
