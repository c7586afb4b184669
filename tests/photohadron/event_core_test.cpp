// The event core of the photon/hadron generator on scripted cross sections and cut tables:
// process-type choice, numbers of cut pomerons and reggeons, event initialisation, the cut-number
// stage of the parton level, and the event entry's modes, messages and counters.
#include <array>
#include <cmath>
#include <limits>

#include "../support/chi2.hpp"
#include "cross_section_support.hpp"
#include "photohadron/events.hpp"
#include "records/porecu.hpp"

namespace voran::test {
namespace {

// The cross-section record of one collision as if interpolated at ecm: the interpolation sees
// its own key and leaves the record alone.
void script_cross_sections(int a, int b, double ecm, double pv1 = 0.0, double pv2 = 0.0) {
  auto& c = pocsec;
  c.sigtot = 60.0;
  c.sigela = 12.0;
  c.sigine = 48.0;
  c.sigvm(0, 0) = 0.5;
  c.sigcdf(0) = 1.5;
  c.siglsd(1) = 2.0;
  c.sighsd(1) = 1.0;
  c.siglsd(2) = 1.5;
  c.sighsd(2) = 2.5;
  c.sigldd = 0.75;
  c.sighdd = 1.25;
  c.sigdir = 3.0;
  c.sighar = 9.0;
  c.fsup(1) = c.fsup(2) = 1.0;
  c.ipfil = 1;
  c.ecmfil = ecm;
  c.p2afil = pv1;
  c.p2bfil = pv2;
  c.ifafil = a;
  c.ifbfil = b;
}

// Partial cross sections of the eight process types of the scripted record.
std::vector<double> partials() {
  const auto& c = pocsec;
  const double sd1 = c.siglsd(1) + c.sighsd(1), sd2 = c.siglsd(2) + c.sighsd(2);
  const double dd = c.sigldd + c.sighdd;
  return {c.sigine - c.sigvm(0, 0) - c.sigcdf(0) - c.sigdir - sd1 - sd2 - dd,
          c.sigela,
          c.sigvm(0, 0),
          c.sigcdf(0),
          sd1,
          sd2,
          dd,
          c.sigdir};
}

using SamproTest = PhotohadronTest;

int choose(double sprob = 1.0) {
  int iproc = 0;
  wkt_sampro(1, 2212, 2212, 50.0, 0.0, 0.0, sprob, iproc);
  return iproc;
}

TEST_F(SamproTest, MinimumBiasTypesFollowThePartialCrossSectionsOfTheSwitchedOnProcesses) {
  script_cross_sections(2212, 2212, 50.0);
  // Elastic scattering off by default; double diffraction switched off here as well.
  poprcs.ipron(7, 1) = 0;
  std::vector<double> w = partials(), n(8, 0.0);
  for (int j = 1; j <= 8; ++j) w[j - 1] *= poprcs.ipron(j, 1);
  constexpr int kDraws = 100000;
  int reset = -1;
  wkt_sampro(1, 0, 0, 0.0, 0.0, 0.0, 0.0, reset);
  for (int i = 0; i < kDraws; ++i) n[choose() - 1] += 1;
  EXPECT_EQ(n[1], 0.0);
  EXPECT_EQ(n[6], 0.0);
  std::vector<double> on_n, on_w;
  for (int j = 0; j < 8; ++j)
    if (w[j] > 0) on_n.push_back(n[j]), on_w.push_back(w[j]);
  ASSERT_EQ(on_n.size(), 6u);
  EXPECT_LT(chi2(on_n, on_w), 25.7); // 5 degrees of freedom, p = 1e-4

  // The statistics: kDraws choices, each with the sum of the switched-on cross sections, 46 mb
  // (the inelastic cross section without double diffraction).
  poinou.lpri = 5;
  int iproc = -2;
  auto out = printed([&] { wkt_sampro(1, 0, 0, 0.0, 0.0, 0.0, 0.0, iproc); });
  EXPECT_EQ(count_containing(out, " WKT_SAMPRO: internal process statistics (IP,<Ecm>)   1"), 1);
  int rows = 0;
  for (const auto& l : out) {
    if (l.find("all processes") != std::string::npos) {
      ++rows;
      EXPECT_NE(l.find("100000."), std::string::npos) << l;
      EXPECT_NE(l.find("4.600E+01"), std::string::npos) << l;
    }
    if (l.find("double diffract.") != std::string::npos) {
      ++rows;
      EXPECT_NE(l.find(" 0.     "), std::string::npos) << l;
    }
  }
  EXPECT_EQ(rows, 2);
}

TEST_F(SamproTest, DirectProcessesAloneIgnoreTheGapSurvival) {
  script_cross_sections(2212, 2212, 50.0);
  for (int j = 1; j <= 7; ++j) poprcs.ipron(j, 1) = 0;
  for (double sprob : {1.0, 0.3, 0.0})
    for (int i = 0; i < 200; ++i) ASSERT_EQ(choose(sprob), 8) << sprob;
  // With the direct processes off too nothing can be chosen, and nothing is counted.
  poprcs.ipron(8, 1) = 0;
  EXPECT_EQ(choose(), 0);
  poinou.lpri = 5;
  int reset = -1;
  wkt_sampro(1, 0, 0, 0.0, 0.0, 0.0, 0.0, reset);
  EXPECT_EQ(choose(), 0);
  int iproc = -2;
  auto out = printed([&] { wkt_sampro(1, 0, 0, 0.0, 0.0, 0.0, 0.0, iproc); });
  EXPECT_TRUE(out.empty());
}

TEST_F(SamproTest, ZeroGapSurvivalLeavesOnlyDirectProcesses) {
  script_cross_sections(2212, 2212, 50.0);
  for (int i = 0; i < 500; ++i) ASSERT_EQ(choose(0.0), 8);
}

TEST_F(SamproTest, HardScatteringOnlyChoosesResolvedOrDirectByTheirCrossSections) {
  script_cross_sections(2212, 2212, 50.0);
  pomdls.iswmdl(2) = 0;
  for (int j = 2; j <= 7; ++j) poprcs.ipron(j, 1) = 1; // hard-only mode ignores them
  std::vector<double> n(8, 0.0);
  constexpr int kDraws = 100000;
  for (int i = 0; i < kDraws; ++i) n[choose() - 1] += 1;
  for (int j = 2; j <= 7; ++j) EXPECT_EQ(n[j - 1], 0.0) << j;
  EXPECT_LT(chi2({n[0], n[7]}, {pocsec.sighar, pocsec.sigdir}), 15.1); // 1 dof, p = 1e-4
  pocsec.sighar = pocsec.sigdir = 0.0;
  EXPECT_EQ(choose(), 0);
}

TEST_F(SamproTest, OtherAmplitudeModelStops) {
  script_cross_sections(2212, 2212, 50.0);
  pomdls.iswmdl(1) = 2;
  poinou.lpri = 5;
  bool fatal = false;
  auto out = printed([] { choose(); }, &fatal);
  EXPECT_TRUE(fatal);
  EXPECT_EQ(count_containing(out, " WKT_SAMPRO:ERROR: unsupported model   2"), 1);
}

// ---- Cut numbers -------------------------------------------------------------------------

struct SamprbTest : CrossSectionTest {
  // A table of two energy points (1e4 and 1e6 GeV) over at most imax soft and kmax hard cuts; the
  // cumulative probabilities are filled in from the probabilities p(i, k) of each point.
  void table(int imax, int kmax, double preg, auto&& p1, auto&& p2) {
    auto& t = poprob;
    double norm[3] = {0, 0, 0};
    for (int k = 0; k <= kmax; ++k)
      for (int i = 0; i <= imax; ++i) norm[1] += p1(i, k), norm[2] += p2(i, k);
    t.ieemax = 2;
    t.imax = imax;
    t.kmax = kmax;
    t.eptab(1, 1) = 1e4;
    t.eptab(1, 2) = 1e6;
    for (int ie = 1; ie <= 2; ++ie) {
      double sum = 0;
      for (int k = 0; k <= kmax; ++k)
        for (int i = 0; i <= imax; ++i) {
          sum += (ie == 1 ? p1(i, k) : p2(i, k)) / norm[ie];
          t.prob(1, ie, i, k) = static_cast<float>(sum);
        }
      t.prob(1, ie, 0, 0) = static_cast<float>(-preg);
    }
  }
  // Every draw gives i soft and k hard cuts.
  void fixed(int i0, int k0, double preg) {
    auto one = [=](int i, int k) { return i == i0 && k == k0 ? 1.0 : 0.0; };
    table(i0, k0, preg, one, one);
  }
  void sample(double ecm, int& i, int& j, int& k) { wkt_samprb(ecm, 1, i, j, k); }
};

TEST_F(SamprbTest, NumbersFollowTheTableInterpolatedInTheLogarithmOfTheEnergy) {
  // No reggeons, no virtuality suppression, energy far above the thresholds.
  pomdls.ipamdl(2) = 0;
  pomdls.ipamdl(114) = 0;
  pomdls.parmdl(9) = 0.0; // no thinning by the energy threshold
  auto p1 = [](int i, int k) { return (i + k == 0) ? 0.0 : 1.0 / (1 + i + 2 * k); };
  auto p2 = [](int i, int k) { return (i + k == 0) ? 0.0 : (1.0 + i) * (1.0 + k); };
  table(3, 2, 0.0, p1, p2);
  double n1 = 0, n2 = 0;
  for (int k = 0; k <= 2; ++k)
    for (int i = 0; i <= 3; ++i) n1 += p1(i, k), n2 += p2(i, k);
  std::vector<double> w, n(12, 0.0);
  for (int k = 0; k <= 2; ++k)
    for (int i = 0; i <= 3; ++i) w.push_back(0.5 * p1(i, k) / n1 + 0.5 * p2(i, k) / n2);
  constexpr int kDraws = 100000;
  for (int d = 0; d < kDraws; ++d) {
    int i = 0, j = 0, k = 0;
    sample(1e5, i, j, k); // half way in ln(E)
    ASSERT_EQ(j, 0);
    n[4 * k + i] += 1;
  }
  EXPECT_EQ(n[0], 0.0); // never no cut at all
  w.erase(w.begin());
  n.erase(n.begin());
  EXPECT_LT(chi2(n, w), 37.7); // 10 degrees of freedom, p = 1e-4
}

TEST_F(SamprbTest, ReggeonCutsPairIntoSoftPomeronsAndAtMostOneRemains) {
  pomdls.ipamdl(114) = 0;
  pomdls.parmdl(9) = 0.0; // no thinning by the energy threshold
  struct Case {
    double preg;
    int i, j;
  };
  for (const Case c : {Case{1.0, 1, 1}, Case{0.0, 3, 0}}) {
    fixed(3, 0, c.preg);
    for (int d = 0; d < 50; ++d) {
      int i = 0, j = 0, k = 0;
      sample(1e5, i, j, k);
      ASSERT_EQ(i, c.i) << c.preg;
      ASSERT_EQ(j, c.j) << c.preg;
      ASSERT_EQ(k, 0);
    }
  }
  // Four soft cuts all turned into reggeons give two soft pomerons and no reggeon.
  fixed(4, 0, 1.0);
  int i = 0, j = 0, k = 0;
  sample(1e5, i, j, k);
  EXPECT_EQ(i, 2);
  EXPECT_EQ(j, 0);
}

TEST_F(SamprbTest, EnergyThresholdRemovesHardPomeronsOnlyAfterEverySoftCut) {
  pomdls.ipamdl(2) = 0;
  pomdls.ipamdl(114) = 0;
  pocut1.ptcut(1) = 2.5;
  fixed(3, 2, 0.0);
  // Below the first table point the first point is used; the limits take this energy.
  int seen_fewer_hard = 0;
  for (int d = 0; d < 2000; ++d) {
    int i = 0, j = 0, k = 0;
    sample(12.0, i, j, k);
    ASSERT_GE(i + j + k, 1);
    ASSERT_LE(k, 2);
    ASSERT_LE(i, 3);
    if (k < 2) {
      ++seen_fewer_hard;
      ASSERT_EQ(i + j, 0) << "a hard pomeron removed before the soft cuts";
    }
  }
  EXPECT_GT(seen_fewer_hard, 0);
}

TEST_F(SamprbTest, NoDrawIsEmptyAndAtMostOneReggeonRemains) {
  // Every limit active: reggeon cuts, virtuality suppression, energy threshold.
  auto p = [](int i, int k) { return i + k == 0 ? 0.0 : 1.0; };
  table(6, 3, 0.6, p, p);
  pogcms.pvirt(1) = 0.4;
  pocut1.ptcut(1) = 2.5;
  int reggeons = 0;
  for (double ecm : {15.0, 1e5})
    for (int d = 0; d < 5000; ++d) {
      int i = 0, j = 0, k = 0;
      sample(ecm, i, j, k);
      ASSERT_GE(i + j + k, 1) << ecm;
      ASSERT_LE(j, 1) << ecm;
      reggeons += j;
    }
  EXPECT_GT(reggeons, 0);
}

TEST_F(SamprbTest, VirtualPhotonsLoseSoftCutsDownToOne) {
  pomdls.ipamdl(2) = 0;
  fixed(3, 0, 0.0);
  pomdls.parmdl(9) = 0.0; // no thinning by the energy threshold
  pogcms.pvirt(1) = 1e6;
  pogcms.pvirt(2) = 1e6;
  for (int d = 0; d < 100; ++d) {
    int i = 0, j = 0, k = 0;
    sample(1e5, i, j, k);
    ASSERT_EQ(i, 1);
    ASSERT_EQ(j + k, 0);
  }
  // Real photons are not suppressed.
  pogcms.pvirt(1) = pogcms.pvirt(2) = 0.0;
  int i = 0, j = 0, k = 0;
  sample(1e5, i, j, k);
  EXPECT_EQ(i, 3);
}

TEST_F(SamprbTest, TooLittleEnergyGivesOneReggeonOrOneSoftPomeron) {
  fixed(3, 2, 0.0);
  for (int reggeons : {1, 0}) {
    pomdls.ipamdl(2) = reggeons;
    int i = 9, j = 9, k = 9;
    sample(2.0, i, j, k); // 0.4 * 2 GeV is less than the energy of one cut
    EXPECT_EQ(i, 1 - reggeons);
    EXPECT_EQ(j, reggeons);
    EXPECT_EQ(k, 0);
  }
}

TEST_F(SamprbTest, LimitsThatRejectEveryDrawGiveOneReggeon) {
  // Twenty hard cuts never fit into the event (more than 50 partons): after 100 draws one
  // reggeon.
  auto p = [](int i, int k) { return i == 0 && k == 20 ? 1.0 : 0.0; };
  table(1, 20, 0.0, p, p);
  pomdls.ipamdl(2) = 0;
  poinou.lpri = 5;
  podebg.ideb(12) = 3;
  int i = 9, j = 9, k = 9;
  auto out = printed([&] { sample(1e5, i, j, k); });
  EXPECT_EQ(i, 0);
  EXPECT_EQ(j, 1);
  EXPECT_EQ(k, 0);
  EXPECT_EQ(count_containing(out, " WKT_SAMPRB: rejection (EV,ECM,ITER)"), 1);
}

TEST_F(SamprbTest, TopOfTheTableIsReportedAndStatisticsArePrinted) {
  fixed(2, 1, 0.0);
  poinou.lpri = 5;
  int i, j, k;
  wkt_samprb(0.0, -1, i, j, k);
  auto out = printed([&] { sample(1e6, i, j, k); });
  EXPECT_EQ(count_containing(out, " WKT_SAMPRB:too high energy"), 1);
  out = printed([&] { sample(1e5, i, j, k); });
  EXPECT_EQ(count_containing(out, "too high energy"), 0);
  out = printed([&] { wkt_samprb(0.0, -2, i, j, k); });
  EXPECT_EQ(count_containing(out, " WKT_SAMPRB: interaction statistics"), 1);
  EXPECT_EQ(count_containing(out, " statistics for IP,<Ecm_1>,<Ecm_2>  1"), 1);
  EXPECT_EQ(count_containing(out, "average number of s-pom,h-pom,reg cuts (bare)"), 1);
}

// ---- Event initialisation -----------------------------------------------------------------

struct EveiniTest : PhotohadronTest {
  double pa[4] = {0, 0, 0, 0}, pb[4] = {0, 0, 0, 0};
  int ip1 = 0, ip2 = 0;
  // Head-on pair of masses m1, m2 (a negative mass enters as a space-like photon) at ecm.
  void head_on(int a, double m1, int b, double m2, double ecm) {
    wkt_setpar(1, a, 0, 0.0);
    wkt_setpar(2, b, 0, 0.0);
    const double e1 = (ecm * ecm + m1 * std::fabs(m1) - m2 * std::fabs(m2)) / (2 * ecm);
    const double pz = std::sqrt(e1 * e1 - m1 * std::fabs(m1));
    pa[2] = pz;
    pa[3] = e1;
    pb[2] = -pz;
    pb[3] = ecm - e1;
  }
  // The record and kinematics of the pair, then a new event with the scripted cross sections.
  void initial_state_with_cross_sections() {
    wkt_eveini(1, pa, pb, ip1, ip2);
    script_cross_sections(pogcms.ifpap(1), pogcms.ifpap(2), pogcms.ecm, pogcms.pvirt(1),
                          pogcms.pvirt(2));
    wkt_eveini(0, pa, pb, ip1, ip2);
  }
};

TEST_F(EveiniTest, HadronPairGivesTwoEntriesAndTheInelasticCrossSection) {
  head_on(2212, 0.938272, 2212, 0.938272, 50.0);
  initial_state_with_cross_sections();
  EXPECT_EQ(poevt1.nhep, 2);
  EXPECT_EQ(ip1, 1);
  EXPECT_EQ(ip2, 2);
  for (int i = 1; i <= 2; ++i) {
    EXPECT_EQ(poevt1.isthep(i), 1);
    EXPECT_EQ(poevt1.idhep(i), 2212);
    EXPECT_EQ(poevt1.jmohep(1, i), 0);
  }
  EXPECT_NEAR(pogcms.ecm, 50.0, 1e-12);
  EXPECT_NEAR(pogcms.pmass(1), 0.938272, 1e-9);
  EXPECT_EQ(pogcms.pvirt(1), 0.0);
  EXPECT_EQ(pogcms.pvirt(2), 0.0);
  // Every process but elastic scattering is on: the inelastic cross section.
  EXPECT_NEAR(powght.siggen(3), pocsec.sigtot - pocsec.sigela, 1e-12);
  for (int j = 1; j <= 8; ++j) poprcs.ipron(j, 1) = 0;
  wkt_eveini(0, pa, pb, ip1, ip2);
  EXPECT_EQ(powght.siggen(3), 0.0);
  poprcs.ipron(1, 1) = poprcs.ipron(8, 1) = 1;
  pomdls.iswmdl(2) = 0;
  wkt_eveini(0, pa, pb, ip1, ip2);
  EXPECT_DOUBLE_EQ(powght.siggen(3), pocsec.sighar + pocsec.sigdir);
}

TEST_F(EveiniTest, PhotonVirtualityIsItsSquaredMass) {
  head_on(22, -1.5, 2212, 0.938272, 30.0);
  wkt_eveini(1, pa, pb, ip1, ip2);
  EXPECT_NEAR(pogcms.pmass(1), -1.5, 1e-9);
  EXPECT_NEAR(pogcms.pvirt(1), 2.25, 1e-9);
  EXPECT_EQ(pogcms.pvirt(2), 0.0);
  head_on(22, 0.0, 2212, 0.938272, 30.0);
  wkt_eveini(1, pa, pb, ip1, ip2);
  EXPECT_EQ(pogcms.pvirt(1), 0.0);
}

TEST_F(EveiniTest, PhotonFluxOnSideOneEntersTheSourceBeforeAndAfterTheEmission) {
  head_on(22, 0.0, 2212, 0.938272, 30.0);
  pomdls.ipamdl(11) = 1;
  pofsrc.idpsrc(1) = 11;
  pofsrc.idbsrc(1) = iwkt_pdg2id(11);
  const double e = 100.0, ein = pa[3];
  const double pini[4] = {0, 0, e, e}, pfin[4] = {0, 0, e - ein, e - ein};
  for (int c = 1; c <= 4; ++c) pofsrc.pini(c, 1) = pini[c - 1], pofsrc.pfin(c, 1) = pfin[c - 1];
  wkt_eveini(1, pa, pb, ip1, ip2);
  EXPECT_EQ(poevt1.nhep, 4);
  EXPECT_EQ(ip1, 4);
  EXPECT_EQ(ip2, 2);
  const int id[5] = {0, 11, 2212, 11, 22};
  const int mother[5] = {0, 0, 0, 1, 1};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(poevt1.idhep(i), id[i]) << i;
    EXPECT_EQ(poevt1.jmohep(1, i), mother[i]) << i;
  }
  EXPECT_EQ(poevt2.iphist(2, 3), 10);
  EXPECT_EQ(poevt1.isthep(1), 2); // the source has its two daughters
  EXPECT_EQ(poevt1.jdahep(1, 1), 3);
  EXPECT_EQ(poevt1.jdahep(2, 1), 4);
  EXPECT_NEAR(pogcms.ecm, 30.0, 1e-9); // the photon-proton energy, not the beams'
}

TEST_F(EveiniTest, RepeatedAttemptRestoresTheRecordAndKeepsTheKinematics) {
  head_on(2212, 0.938272, 2212, 0.938272, 50.0);
  pomdls.iswmdl(14) = 1;
  initial_state_with_cross_sections();
  EXPECT_EQ(porecu.ipoix1, 1);
  const double sig = powght.siggen(3), ecm = pogcms.ecm;
  // A failed attempt left partons, strings and counters behind.
  for (int i = 0; i < 3; ++i) {
    int isth = -1, id = 2, idb = 0, m1 = ip1, m2 = ip2, h1 = 0, h2 = 0, c1 = 1, c2 = 0, pos = 0;
    double x = 0, y = 0, z = 1, e = 1;
    wkt_regpar(isth, id, idb, m1, m2, x, y, z, e, h1, h2, c1, c2, pos, 1);
  }
  EXPECT_EQ(poevt1.isthep(1), 2);
  postrg.istr = 3;
  podebg.kspom = 2;
  porecu.ipoix2 = 4;
  powght.ipowgc(1) = 7;
  poprcs.idnodf = 3;
  const double other[4] = {0, 0, 1, 10};
  wkt_eveini(2, other, pb, ip1, ip2); // the kinematics are not recomputed
  EXPECT_EQ(poevt1.nhep, 2);
  EXPECT_EQ(poevt1.isthep(1), 1);
  EXPECT_EQ(poevt1.isthep(2), 1);
  EXPECT_EQ(poevt1.jdahep(1, 1), 0);
  EXPECT_EQ(postrg.istr, 0);
  EXPECT_EQ(podebg.kspom, 0);
  EXPECT_EQ(porecu.ipoix2, 0);
  EXPECT_EQ(powght.ipowgc(1), 0);
  EXPECT_EQ(poprcs.idnodf, 0);
  EXPECT_EQ(pogcms.ecm, ecm);
  EXPECT_EQ(powght.siggen(3), sig);
  pomdls.iswmdl(14) = 0;
  wkt_eveini(5, pa, pb, ip1, ip2); // above 2 acts as 2
  EXPECT_EQ(porecu.ipoix1, 0);
  EXPECT_EQ(powght.siggen(3), sig);
}

TEST_F(EveiniTest, SpaceLikePairStopsNamingTheRoutine) {
  wkt_setpar(1, 2212, 0, 0.0);
  wkt_setpar(2, 2212, 0, 0.0);
  const double a[4] = {0, 0, 10, 1}, b[4] = {0, 0, 10, 1};
  bool fatal = false;
  poinou.lpri = 5;
  auto out = printed([&] { wkt_eveini(1, a, b, ip1, ip2); }, &fatal);
  EXPECT_TRUE(fatal);
  EXPECT_EQ(count_containing(out, "WKT_EVEINI:ERROR: negative squared invariant mass"), 1);
}

// ---- Cut numbers in the parton level ------------------------------------------------------

struct PartonCutTest : SamprbTest {
  void SetUp() override {
    SamprbTest::SetUp();
    wkt_check_forget();
  }
  // One non-diffractive parton-level call (whatever the configuration stage then does) and the
  // sampled numbers of soft pomerons, hard pomerons and soft reggeons of the driver's summary.
  std::array<int, 3> sampled_after_one_event() {
    const double p[4] = {0, 0, 0, 0};
    int irej = 0;
    wkt_parton(-1, 0, 0, p, p, irej);
    bool fatal = false;
    printed([&] { wkt_parton(1, 1, 2, p, p, irej); }, &fatal);
    poinou.lpri = 5;
    auto out = printed([&] { wkt_parton(-2, 0, 0, p, p, irej); }, &fatal);
    poinou.lpri = 0;
    std::array<int, 3> n{-1, -1, -1};
    const char* labels[3] = {" soft pom.", " hard pom.", " soft reg."};
    for (const auto& l : out)
      for (int r = 0; r < 3; ++r)
        if (l.rfind(labels[r], 0) == 0) n[r] = std::stoi(l.substr(10, 12));
    return n;
  }
};

TEST_F(PartonCutTest, MultipleScatteringSwitchRestrictsTheSampledCuts) {
  pogcms.ecm = 1e5;
  pomdls.ipamdl(114) = 0;
  pomdls.parmdl(9) = 0.0; // no thinning by the energy threshold
  struct Case {
    int mode;
    double preg;
    int soft, hard, reggeon;
  };
  // The table gives three soft cuts and two hard pomerons; with reggeons the soft cuts become
  // one soft pomeron and one reggeon.
  const Case cases[] = {{0, 1.0, 0, 0, 1}, {0, 0.0, 1, 0, 0}, {1, 1.0, 0, 1, 0},
                        {1, 0.0, 0, 1, 0}, {2, 1.0, 1, 1, 1}, {2, 0.0, 3, 1, 0},
                        {3, 0.0, 1, 2, 0}, {4, 1.0, 1, 2, 1}, {4, 0.0, 3, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.preg));
    fixed(3, 2, c.preg);
    pomdls.iswmdl(15) = c.mode;
    const auto n = sampled_after_one_event();
    EXPECT_EQ(n[0], c.soft);
    EXPECT_EQ(n[1], c.hard);
    EXPECT_EQ(n[2], c.reggeon);
    EXPECT_EQ(powght.ipowgc(1), 1); // sampled once without minimum cut numbers
    EXPECT_EQ(powght.hswght(1), 1.0);
  }
}

TEST_F(PartonCutTest, MinimumCutNumbersWeightTheEventByTheTrials) {
  pogcms.ecm = 1e5;
  pomdls.ipamdl(114) = 0;
  pomdls.parmdl(9) = 0.0; // no thinning by the energy threshold
  pomdls.ipamdl(2) = 0;
  pomdls.iswmdl(15) = 4;
  // Half the draws give two hard pomerons, half one.
  auto p = [](int i, int k) { return i == 0 && k >= 1 ? 1.0 : 0.0; };
  table(1, 2, 0.0, p, p);
  powght.iswcut(3) = 2;
  double trials = 0;
  constexpr int kEvents = 400;
  for (int e = 0; e < kEvents; ++e) {
    const auto n = sampled_after_one_event();
    ASSERT_EQ(n[1], 2);
    ASSERT_DOUBLE_EQ(powght.hswght(1), 1.0 / powght.ipowgc(1));
    trials += powght.ipowgc(1);
  }
  EXPECT_NEAR(trials / kEvents, 2.0, 0.25); // geometric with success probability 1/2
}

TEST_F(PartonCutTest, UnreachableMinimumCutNumbersFailTheAttempt) {
  pogcms.ecm = 1e5;
  fixed(3, 2, 0.0);
  powght.iswcut(3) = 3; // more hard pomerons than the table holds
  const double p[4] = {0, 0, 0, 0};
  int irej = 0;
  wkt_parton(1, 1, 2, p, p, irej);
  EXPECT_EQ(irej, 1);
  EXPECT_EQ(powght.ipowgc(1), 1000);
}

TEST_F(PartonCutTest, HardScatteringOnlyHasOneHardPomeronAndNoSampling) {
  pomdls.iswmdl(2) = 0;
  powght.hswght(1) = 0.25;
  const auto n = sampled_after_one_event();
  EXPECT_EQ(n[0], 0);
  EXPECT_EQ(n[1], 1);
  EXPECT_EQ(n[2], 0);
  EXPECT_EQ(powght.ipowgc(1), 0);
  EXPECT_EQ(powght.hswght(1), 1.0);
}

TEST_F(PartonCutTest, UnknownProcessTypeStops) {
  const double p[4] = {0, 0, 0, 0};
  poinou.lpri = 5;
  for (int iproc : {0, 9}) {
    int irej = 0;
    bool fatal = false;
    auto out = printed([&] { wkt_parton(iproc, 1, 2, p, p, irej); }, &fatal);
    EXPECT_TRUE(fatal) << iproc;
    EXPECT_EQ(count_containing(out, " PARTON:ERROR: unknown process ID "), 1) << iproc;
  }
}

// ---- Event entry --------------------------------------------------------------------------

struct EventEntryTest : CrossSectionTest {
  void SetUp() override {
    CrossSectionTest::SetUp();
    wkt_check_forget(); // failed checks of earlier tests do not count against this run
  }
  double pa[4] = {0, 0, 5, 5}, pb[4] = {0, 0, -5, 5};
  double fac = 0;
  int irej = -1;
  // Real photons head on at 10 GeV.
  std::vector<std::string> initialise() {
    wkt_setpar(1, 22, 0, 0.0);
    wkt_setpar(2, 22, 0, 0.0);
    return printed([&] { wkt_event(-1, pa, pb, &fac, irej); });
  }
  std::vector<std::string> event(int nev) {
    return printed([&] { wkt_event(nev, pa, pb, &fac, irej); });
  }
};

TEST_F(EventEntryTest, UnsupportedModesOnlyComplain) {
  poinou.lpri = 5;
  podebg.kevent = 4;
  for (int nev : {0, -3}) {
    irej = 7;
    auto out = event(nev);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0],
              " WKT_EVENT:ERROR: unsupported NEV" + std::string(nev == 0 ? "      0" : "     -3"));
    EXPECT_EQ(irej, 0);
    EXPECT_EQ(podebg.kevent, 4);
  }
}

TEST_F(EventEntryTest, InitialisationBannerAndEmptySummary) {
  poinou.lpri = 5;
  auto out = initialise();
  EXPECT_EQ(irej, 0);
  ASSERT_GE(out.size(), 4u);
  EXPECT_EQ(out[1], " " + std::string(55, '='));
  EXPECT_EQ(out[2], "   ------- initialization of event generation --------");
  EXPECT_EQ(out[3], " " + std::string(55, '='));
  EXPECT_GT(fac, 0.0);
  EXPECT_EQ(fac, powght.siggen(4));
  fac = 1.0;
  out = event(-2);
  const std::vector<std::string> expect = {
      "",
      " " + std::string(52, '='),
      "   --------- summary of event generation ----------",
      " " + std::string(52, '='),
      "",
      " called,generated,accepted events:           0           0           0",
      " average CMS energy:         0.0",
      "",
      " no output of statistics   0",
      "",
      "",
      " " + std::string(54, '='),
      "    ------- end of event generation summary --------",
      " " + std::string(54, '='),
      ""};
  EXPECT_EQ(out, expect);
}

TEST_F(EventEntryTest, NoProcessLeavesTheEventWithoutRetryAndModesSetTheSubCollisionFlag) {
  initialise();
  // Every process switched off after the initialisation: no process type can be chosen.
  for (int j = 1; j <= 8; ++j) poprcs.ipron(j, 1) = 0;
  struct Step {
    int nev, flag, irej;
  };
  const Step steps[] = {{3, 1, 50}, {2, 0, 50}, {3, 1, 50}, {1, 0, 1}, {5, 0, 50}};
  for (const Step& s : steps) {
    event(s.nev);
    EXPECT_EQ(pomdls.ipamdl(13), s.flag) << s.nev;
    EXPECT_EQ(irej, s.irej) << s.nev;
    EXPECT_EQ(fac, 0.0);       // the current cross section
    EXPECT_EQ(poevt1.nhep, 2); // the initial state only
  }
  EXPECT_EQ(podebg.kevent, 5);
  EXPECT_EQ(podebg.kaccep, 0);
  poinou.lpri = 5;
  fac = 1.0;
  auto out = event(-2);
  // Called 5, generated 4 (the weighted call is rejected by its zero cross section).
  EXPECT_EQ(count_containing(
                out, " called,generated,accepted events:           5           4           0"),
            1);
}

TEST_F(EventEntryTest, MomentumThatIsNotANumberStops) {
  initialise();
  pa[1] = std::numeric_limits<double>::quiet_NaN();
  bool fatal = false;
  poinou.lpri = 5;
  auto out = printed([&] { wkt_event(2, pa, pb, &fac, irej); }, &fatal);
  EXPECT_TRUE(fatal);
  EXPECT_EQ(count_containing(out, " WKT_EVENT:ERROR: momentum of a colliding particle is NaN"), 1);
}

} // namespace
} // namespace voran::test
