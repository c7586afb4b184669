#include "hadronic/hadron_nucleon.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "numerics/random.hpp"
#include "particles/particles.hpp"
#include "records/cmkbsg.hpp"
#include "records/cmpisg.hpp"
#include "records/difsct.hpp"
#include "records/elssct.hpp"
#include "records/kaxscm.hpp"
#include "records/paprop.hpp"
#include "runtime/stop.hpp"
#include "support/record_file.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

constexpr double kPi = 3.141592653589793;

class HadronNucleon : public test::TempDirTest {
protected:
  // The diffraction constants as at program start (no curvature of the elastic peak), whatever
  // set-up an earlier test ran.
  test::Saved<Difsct> difsct_{difsct};
  void SetUp() override {
    test::TempDirTest::SetUp();
    difsct = Difsct{};
    reset_particle_tables();
    derive_particle_properties();
    shxini(1);
    pisgrd();
    sgkbar_reset();
  }
  void TearDown() override {
    sgkbar_reset();
    reset_particle_tables();
    test::TempDirTest::TearDown();
  }
  // The stop status of f, and the listing it left.
  template <typename F>
  int stop_status(F f) {
    int status = -1;
    try {
      f();
    } catch (const rt::Stop& s) { status = s.status; }
    rt::close_all_units();
    return status;
  }
  test::Saved<Cmpisg> saved_pi_{cmpisg};
  test::Saved<Chpisg> saved_names_{chpisg};
  test::Saved<Cmkbsg> saved_kb_{cmkbsg};
  test::Saved<Kaxscm> saved_kx_{kaxscm};
  test::Saved<Elssct> saved_el_{elssct};
};

double fit(double a, double b, double n, double c, double d, double p) {
  const double l = std::log(p);
  return a + b * std::pow(p, n) + c * l * l + d * l;
}

// ---- Edge values of the nucleon-nucleon and antinucleon-nucleon tables ----------------------

TEST_F(HadronNucleon, NucleonNucleonAndAntinucleonEdgeValues) {
  double s = 0;
  sinnel(1, 0.06, std::sqrt(0.06 * (0.06 + 2 * paprop.am(1))), s);
  EXPECT_NEAR(s, 44.2, 1e-12);
  sinnel(8, 0.06, std::sqrt(0.06 * (0.06 + 2 * paprop.am(8))), s);
  EXPECT_NEAR(s, 130.0, 1e-12);
  for (int k : {1, 8}) {
    sinnel(k, 10.0, 10.9, s);
    EXPECT_DOUBLE_EQ(s, 9.95);
  }
  EXPECT_EQ(sppine(0.28), 0.0);
  EXPECT_NEAR(sppine(0.30), 0.082, 1e-9);
  EXPECT_NEAR(snpidf(0.5), 0.167, 1e-9);
  EXPECT_EQ(snpidf(0.35), 0.0);
  EXPECT_EQ(snpidf(5.0), 0.0);
  struct Case {
    double p, scx;
  };
  for (const Case c : {Case{0.09, 0.0}, Case{0.1, 0.557}, Case{0.5, 13.80}}) {
    double st, sela, sr, scx, sine, san;
    sapnpn(2, 1, c.p, st, sela, sr, scx, sine, san);
    EXPECT_NEAR(scx, c.scx, 0.005) << c.p;
  }
  // The antiproton on a neutron never exchanges charge.
  double st, sela, sr, scx, sine, san;
  sapnpn(2, 8, 0.5, st, sela, sr, scx, sine, san);
  EXPECT_EQ(scx, 0.0);
}

TEST_F(HadronNucleon, SinnelAboveTenGeVStops) {
  double s = 0;
  EXPECT_NE(stop_status([&] { sinnel(1, 10.5, 11.4, s); }), 0);
  const std::string listing = slurp("fort.11");
  EXPECT_NE(listing.find(" *** Sinnel improperly called"), std::string::npos);
  EXPECT_NE(listing.find("SINNEL reason EK > 10 GeV "), std::string::npos);
}

// ---- Fits and their continuation ----------------------------------------------------------

TEST_F(HadronNucleon, ContinuationPointsFollowTheWidthOfTheFitRange) {
  // Row 28 (lambda elastic, range up to 24 GeV/c): the fit up to 0.6255 x 24 = 15.01 GeV/c,
  // the Regge row 1 from 1.0608 x 24 = 25.46 GeV/c on.
  auto f28 = [](double p) { return fit(0.49, 16.7, -0.55, 0, 0, p); };
  EXPECT_DOUBLE_EQ(shpela(17, 15.0), f28(15.0));
  EXPECT_GT(std::abs(shpela(17, 15.3) - f28(15.3)), 1e-6);
  const double r1[12] = {22, 0.079, 4.6, 3.5, 0.24, 0, 56.1, -0.46, 0.1, 3.5, 1.64953017, 0};
  const double m = paprop.am(17), mp = paprop.am(1);
  for (double p : {25.5, 40.0}) {
    const double s = mp * mp + m * m + 2 * mp * std::sqrt(p * p + m * m);
    EXPECT_DOUBLE_EQ(shpela(17, p), seregg(s, r1)) << p;
  }
  // Just below 25.46 the fit still has a small weight.
  const double p = 25.3;
  const double s = mp * mp + m * m + 2 * mp * std::sqrt(p * p + m * m);
  EXPECT_GT(std::abs(shpela(17, p) - seregg(s, r1)), 1e-9);
  // Row 2 (photon on deuteron, 17.8 GeV/c): plabot stays 2/3, the fit ends at 11.87 GeV/c, and
  // with no Regge row the deuteron entry refuses above.
  EXPECT_DOUBLE_EQ(shdtot(7, 11.8), fit(0.3, 0, 0, 0.0095, -0.057, 11.8));
  EXPECT_EQ(shdtot(7, 11.9), 0.0);
  rt::close_all_units();
  EXPECT_NE(slurp("fort.11").find(" *** Shdtot called at high energy"), std::string::npos);
  // Row 1 (photon on proton) at 10 TeV/c: the fit itself.
  EXPECT_DOUBLE_EQ(shptot(7, 1e4), fit(0.147, 0, 0, 0.0022, -0.017, 1e4));
}

TEST_F(HadronNucleon, KaonTotalJoinsPartialWavesToTheFit) {
  const double m = paprop.am(15);
  double s0, x1, x2, x3;
  sgkaon(15, 1, 1.5, std::sqrt(m * m + 2.25) - m, s0, x1, x2, x3);
  EXPECT_DOUBLE_EQ(shptot(15, 1.5), s0);
  const double f2 = fit(18.1, 0, 0, 0.26, -1, 2.0);
  const double w = std::sin(kPi / 4);
  EXPECT_NEAR(shptot(15, 1.75), (1 - w) * s0 + w * f2, 1e-12);
  EXPECT_DOUBLE_EQ(shptot(15, 2.0), f2);
}

TEST_F(HadronNucleon, RowSelectionByRule) {
  // A neutral pion: half of the positive and negative pion rows.
  const double p = 10.0;
  const double r3 = fit(16.4, 19.3, -0.42, 0.19, 0, p), r4 = fit(33, 14, -1.36, 0.456, -4.03, p);
  EXPECT_NEAR(shptot(23, p), 0.5 * (r3 + r4), 1e-12);
  // An antilambda below 5 GeV/c: the antiproton-proton table, at 4 GeV/c its value.
  EXPECT_NEAR(shptot(18, 4.0), 72.0, 1e-9);
  // Inelastic = total - elastic, no clamping.
  EXPECT_DOUBLE_EQ(shpine(13, 20.0), shptot(13, 20.0) - shpela(13, 20.0));
  // A long-lived neutral kaon between 2 and 3 GeV/c elastic: no row, 0 with a message; the
  // photon on a neutron: 0 with the diagnostic line; a charmed hadron: inconsistent.
  EXPECT_EQ(shpela(12, 2.5), 0.0);
  EXPECT_EQ(shntot(7, 5.0), 0.0);
  EXPECT_EQ(shptot(45, 5.0), 0.0);
  rt::close_all_units();
  const std::string out = slurp("fort.11"), err = slurp("fort.15");
  EXPECT_NE(out.find(" *** Shpela called at low energy"), std::string::npos);
  EXPECT_NE(err.find(" *** Shntot: Ip,Pla,Jreac,Jntrea(ip)"), std::string::npos);
  EXPECT_NE(out.find(" *** Shptot inconsistently called"), std::string::npos);
  // A proton on a deuteron at 3.3 GeV/c: a third of the way to the fit.
  const double t = std::sqrt(3.3 * 3.3 + paprop.am(1) * paprop.am(1)) - paprop.am(1);
  const double x = std::log10(t);
  const double g = (x + 0.74517) / 0.49142;
  const double snd = std::pow(10.0, 2.0856 - 0.56442 * std::exp(-0.5 * g * g) - 0.33484 * x +
                                        0.087347 * x * x + 0.0084316 * x * x * x);
  const double f14 = fit(91.3, 0, 0, 1.05, -8.8, 3.3);
  EXPECT_NEAR(shdtot(1, 3.3), (2.0 / 3.0) * snd + (1.0 / 3.0) * f14, 1e-9);
}

TEST_F(HadronNucleon, EveryHadronHasFiniteCrossSections) {
  // Every hadron code the maps serve, on every target, from 0.05 GeV/c to 20 TeV/c.
  const int codes[] = {1,  2,  8,  9,  12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                       22, 23, 24, 25, 26, 31, 32, 33, 34, 35, 36, 37, 38, 39};
  for (int ip : codes)
    for (double p = 0.05; p < 2e4; p *= 1.37) {
      for (double v : {shptot(ip, p), shntot(ip, p), shpela(ip, p), shnela(ip, p), shdtot(ip, p)}) {
        EXPECT_TRUE(std::isfinite(v)) << ip << " " << p;
        EXPECT_GE(v, 0.0) << ip << " " << p;
      }
    }
}

// ---- The data files -------------------------------------------------------------------------

TEST_F(HadronNucleon, DeltaPeakOfTheGeneratedFile) {
  // Grid point 15 is the Delta peak of pi+ p: the resonant (tabulated) part of the pi+ p
  // elastic channel is the unitarity limit 8 pi / q^2 of a J = 3/2 wave.
  const Cmpisg& c = cmpisg;
  const double p = c.pmnpis + 14 * c.dppisg;
  const double m1 = paprop.am(13), m2 = paprop.am(1);
  const double s = m1 * m1 + m2 * m2 + 2 * m2 * std::sqrt(p * p + m1 * m1);
  const double q2 = (s - (m1 + m2) * (m1 + m2)) * (s - (m1 - m2) * (m1 - m2)) / (4 * s);
  const double limit = 8 * kPi / q2 * 0.389379338;
  EXPECT_NEAR(c.sgpicu(20, 15, 1), limit, 2e-3 * limit);
  EXPECT_GT(c.sgpicu(20, 15, 1), 150.0);
  // Resonant parts of pi- p elastic, pi- p charge exchange and pi+ p stand 1 : 2 : 9.
  for (int j : {5, 15, 30, 60}) {
    const double r = c.sgpicu(20, j, 1);
    EXPECT_NEAR(c.sgpicu(20, j, 2), r / 9, 1e-12 * r + 1e-300) << j;
    EXPECT_NEAR(c.sgpicu(20, j, 3), 2 * r / 9, 1e-12 * r + 1e-300) << j;
  }
  // The channel sums join the pion fits: elastic pi+ p at 3 GeV/c is row 19, the pi- p total at
  // 3.8 GeV/c row 4.
  EXPECT_NEAR(shpela(13, 3.0), fit(0, 11.4, -0.4, 0.079, 0, 3.0), 0.02);
  EXPECT_NEAR(shptot(14, 3.8), fit(33, 14, -1.36, 0.456, -4.03, 3.8), 0.05);
}

TEST_F(HadronNucleon, PionFileEndingAfterTheTablesKeepsTheAntikaonMaps) {
  test::RecordFile f(test::RecordFile::build_file("sigmapi.bin"));
  f.write("sigmapi.bin", 13); // records 1 to 12
  cmkbsg = Cmkbsg();
  kaxscm.akaxsc(1) = 0.0;
  pisgrd();
  EXPECT_EQ(cmkbsg.nekbtb, 0);
  const Cmkbsg initial;
  EXPECT_EQ(cmkbsg.kbnout(1, 2, 1, 1), initial.kbnout(1, 2, 1, 1));
  EXPECT_EQ(cmkbsg.ipkbar(6, 2, 1), -4);
  EXPECT_TRUE(cmkbsg.lcxkbr(2, 1, 1));
  EXPECT_GT(cmpisg.sgpicu(20, 15, 1), 0.0);
}

TEST_F(HadronNucleon, DamagedPionFilesStop) {
  test::RecordFile f(test::RecordFile::build_file("sigmapi.bin"));
  f.set<int>(1, 5, 11); // eleven channels
  f.write("sigmapi.bin");
  EXPECT_NE(stop_status([] { pisgrd(); }), 0);
  EXPECT_NE(
      slurp("fort.11").find(" **** Inconsistent parameters in the pion cross section file ****"),
      std::string::npos);
  // Cut inside the tables: a line naming the file.
  test::RecordFile g(test::RecordFile::build_file("sigmapi.bin"));
  g.write("sigmapi.bin", 6);
  EXPECT_NE(stop_status([] { pisgrd(); }), 0);
  EXPECT_NE(slurp("fort.11").find("DATA FILE sigmapi.bin RECORD 6: END OF FILE (TRUNCATED FILE)"),
            std::string::npos);
  // More antikaon energies than the table holds.
  test::RecordFile h(test::RecordFile::build_file("sigmapi.bin"));
  h.set<int>(13, 0, 201);
  h.write("sigmapi.bin");
  EXPECT_NE(stop_status([] { pisgrd(); }), 0);
  EXPECT_NE(slurp("fort.11").find("table EKBTAB"), std::string::npos);
  EXPECT_NE(slurp("fort.11").find("DATA FILE sigmapi.bin RECORD 13: NUMBER OF ANTIKAON ENERGIES"),
            std::string::npos);
  // Values that cannot be physical stop the run naming the record, the quantity and the value,
  // on the listing and on the error unit.
  struct Case {
    int record;
    std::size_t index;
    double value;
    const char* listed;
  };
  const Case cases[] = {
      {5, 100, std::nan(""),
       "DATA FILE sigmapi.bin RECORD 5: DIFFERENTIAL CROSS SECTION VALUE 101 OF 14280 IS NaN"},
      {9, 3, 1.5, "DATA FILE sigmapi.bin RECORD 9: BRANCHING VALUE 4 OF 10 IS 1.5, OUTSIDE [0, 1]"},
      {2, 10, -0.02, "DATA FILE sigmapi.bin RECORD 2: GRID STEP VALUE 1 OF 3 IS -0.02, OUTSIDE"},
      {6, 0, -HUGE_VAL,
       "DATA FILE sigmapi.bin RECORD 6: INELASTIC CROSS SECTION VALUE 1 OF 330 IS "
       "-INFINITY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listed);
    test::RecordFile k(test::RecordFile::build_file("sigmapi.bin"));
    k.set<double>(c.record, c.index, c.value);
    k.write("sigmapi.bin");
    EXPECT_NE(stop_status([] { pisgrd(); }), 0);
    EXPECT_NE(slurp("fort.11").find(c.listed), std::string::npos);
    EXPECT_NE(slurp("fort.15").find(c.listed), std::string::npos);
  }
}

TEST_F(HadronNucleon, ElasticFileHeaderIsCheckedRelatively) {
  // 0.975 (1 + 5e-16) is accepted.
  test::RecordFile f(test::RecordFile::build_file("elasct.bin"));
  std::vector<unsigned char>& r = f.rec(1);
  auto put = [&r](std::size_t byte, double v) { std::memcpy(r.data() + byte, &v, 8); };
  put(4 + 3 * 8 + 4 + 2 * 8, 0.975 * (1 + 5e-16));
  f.write("elasct.bin");
  EXPECT_EQ(stop_status([] { elsgrd(); }), -1);
  // esli0m = 1e-300: inconsistent.
  put(4 + 3 * 8 + 4 + 2 * 8, 0.975);
  put(4 + 8, 1e-300);
  f.write("elasct.bin");
  EXPECT_NE(stop_status([] { elsgrd(); }), 0);
  EXPECT_NE(
      slurp("fort.11").find(" **** Inconsistent parameters in the elastic scattering file ****"),
      std::string::npos);
  // A wrong break-point header.
  test::RecordFile g(test::RecordFile::build_file("elasct.bin"));
  g.set<int>(10, 1, 24);
  g.write("elasct.bin");
  EXPECT_NE(stop_status([] { elsgrd(); }), 0);
  EXPECT_NE(
      slurp("fort.11").find(" **** Inconsistent parameters in the p_t B_slope rescaling file ****"),
      std::string::npos);
  // A short file: a line naming the file.
  g.write("elasct.bin", 5);
  EXPECT_NE(stop_status([] { elsgrd(); }), 0);
  EXPECT_NE(slurp("fort.11").find("DATA FILE elasct.bin RECORD 5: END OF FILE (TRUNCATED FILE)"),
            std::string::npos);
  // Values that are not finite, in the model's tables or in the break-point tables that no
  // model reads yet.
  struct Case {
    int record;
    std::size_t index;
    double value;
    const char* listed;
  };
  const Case cases[] = {
      {2, 5, std::nan(""), "DATA FILE elasct.bin RECORD 2: MODEL PARAMETER VALUE 6 OF 64 IS NaN"},
      {14, 0, std::nan(""),
       "DATA FILE elasct.bin RECORD 14: BREAK-POINT TABLE VALUE 1 OF 68276 IS NaN"},
      {20, 675, HUGE_VAL,
       "DATA FILE elasct.bin RECORD 20: BREAK-POINT TABLE VALUE 676 OF 676 IS "
       "+INFINITY"},
      {13, 0, std::nan(""), "DATA FILE elasct.bin RECORD 13: EXTREME PROBABILITY IS NaN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listed);
    test::RecordFile k(test::RecordFile::build_file("elasct.bin"));
    k.set<double>(c.record, c.index, c.value);
    k.write("elasct.bin");
    EXPECT_NE(stop_status([] { elsgrd(); }), 0);
    EXPECT_NE(slurp("fort.11").find(c.listed), std::string::npos);
  }
}

// ---- Angles ---------------------------------------------------------------------------------

TEST_F(HadronNucleon, ClosedChannelsAndForbiddenChargeExchanges) {
  double om = 0;
  // pi0 p -> pi+ n (channel 5) at or below its threshold.
  const double thr = cmpisg.ppithr(5);
  ASSERT_GT(thr, 0.0);
  EXPECT_EQ(pinccs(-5, 0, thr, std::log(thr), om), -10.0);
  EXPECT_EQ(om, 11.0);
  EXPECT_EQ(piresg(5, thr, std::log(thr)), 0.0);
  EXPECT_NE(stop_status([&] { cskanc(15, -1, 1.0, 0.6, om); }), 0);
  EXPECT_NE(stop_status([] { cskbnc(16, -8, 1.0, 0.6); }), 0);
}

// Chi-square of counts against equal expectation.
double chi2_flat(const std::vector<int>& n, int total) {
  const double e = static_cast<double>(total) / n.size();
  double c = 0;
  for (int k : n) c += (k - e) * (k - e) / e;
  return c;
}

TEST_F(HadronNucleon, NucleonNucleonAngles) {
  // pp at 0.2 GeV: uniform in cos theta (20 bins, 99.9% point of chi2 with 19 dof is 43.8).
  constexpr int n = 40000;
  std::vector<int> bins(20, 0);
  for (int i = 0; i < n; ++i) {
    double c, om;
    const double s = ssncnc(1, 1, 0.2, std::sqrt(0.2 * (0.2 + 2 * 0.93827231)), c, om);
    ASSERT_NEAR(s * s + c * c, 1.0, 1e-12);
    ++bins[std::min(19, static_cast<int>((c + 1) * 10))];
  }
  EXPECT_LT(chi2_flat(bins, n), 43.8);
  // In the tabulated regime (0.37 and 2 GeV) the distribution is symmetric: the counts in
  // mirrored bins agree.
  for (double t : {0.37, 2.0}) {
    std::vector<int> h(20, 0);
    for (int i = 0; i < n; ++i) {
      double c, om;
      ssncnc(1, 1, t, std::sqrt(t * (t + 2 * 0.93827231)), c, om);
      ++h[std::min(19, static_cast<int>((c + 1) * 10))];
    }
    double chi = 0;
    for (int k = 0; k < 10; ++k) {
      const double a = h[k], b = h[19 - k];
      if (a + b > 0) chi += (a - b) * (a - b) / (a + b);
    }
    EXPECT_LT(chi, 29.6) << t; // 99.9% point of chi2 with 10 dof
  }
}

TEST_F(HadronNucleon, PionAnglesAtTheDeltaPeak) {
  // pi+ p at the Delta peak: almost all the tabulated (1 + 3 cos^2)/4 part, whose <cos^2> is
  // 7/15 (isotropic gives 1/3).
  const double p = cmpisg.pmnpis + 14 * cmpisg.dppisg;
  cmpisg.prrsdl = -1.0;
  double sum2 = 0;
  constexpr int n = 20000;
  for (int i = 0; i < n; ++i) {
    double om;
    const double c = pinccs(13, 1, p, std::log(p), om);
    ASSERT_GE(c, -1.0 - 1e-12);
    ASSERT_LE(c, 1.0 + 1e-12);
    sum2 += c * c;
  }
  EXPECT_NEAR(sum2 / n, 7.0 / 15.0, 0.015);
}

TEST_F(HadronNucleon, DiffractionPeakWithoutCurvature) {
  // Without curvature scbscr samples |t| exponentially with the optical-theorem slope: the
  // mean of |t| is 1/b, and the centre-of-mass momentum gives the same angles as the lab one.
  double b, c, rho;
  bslcrv(13, 1, 20.0, b, c, rho);
  EXPECT_EQ(c, 0.0);
  EXPECT_LE(std::abs(rho), 0.8);
  const double m = paprop.am(13), mp = paprop.am(1);
  const double s = mp * mp + m * m + 2 * mp * std::sqrt(400.0 + m * m);
  const double pstar = mp * 20.0 / std::sqrt(s);
  constexpr int n = 20000;
  double mean_lab = 0, mean_cm = 0, om;
  for (int i = 0; i < n; ++i) {
    mean_lab += scbscr(13, 1, 20.0, true, om) * 2 * pstar * pstar;
    mean_cm += scbscr(13, 1, pstar, false, om) * 2 * pstar * pstar;
  }
  EXPECT_NEAR(mean_lab / n, 1 / b, 0.03 / b);
  EXPECT_NEAR(mean_cm / n, 1 / b, 0.03 / b);
}

TEST_F(HadronNucleon, PionTablesAboveTheirEnd) {
  // Above the last grid point: the values of point 68 with a warning on both units; the angle
  // of a charge exchange is straight forward.
  const Cmpisg& c = cmpisg;
  double prs[6], prs68[6];
  const double top = pincsg(13, 1, c.pmxpis, c.amxpis, prs68);
  EXPECT_DOUBLE_EQ(pincsg(13, 1, 8.0, std::log(8.0), prs), top);
  EXPECT_DOUBLE_EQ(piresg(3, 8.0, std::log(8.0)), piresg(3, c.pmxpis, c.amxpis));
  double om = 0;
  EXPECT_EQ(pinccs(14, -1, 8.0, std::log(8.0), om), 0.999999999999999);
  EXPECT_EQ(om, 9.992007221626409e-16);
  rt::close_all_units();
  for (const char* unit : {"fort.11", "fort.15"}) {
    EXPECT_NE(slurp(unit).find(" *** Pincsg:Pla,Pmxpis"), std::string::npos) << unit;
    EXPECT_NE(slurp(unit).find(" *** Piresg:Pla,Pmxpis"), std::string::npos) << unit;
  }
  // pla exactly on the first logarithmic point: the table value there.
  EXPECT_DOUBLE_EQ(piresg(1, c.pmmpis, c.ammpis), c.sgpicu(20, 21, 1) + c.sgpiis(21, 1));
}

TEST_F(HadronNucleon, KaonChargeExchangeOnlyInTheMixedIsospinPairs) {
  const double m = paprop.am(15);
  double st, sin, sel, scx;
  for (double p : {0.3, 0.8, 1.4}) {
    sgkaon(15, 1, p, std::sqrt(p * p + m * m) - m, st, sin, sel, scx);
    EXPECT_EQ(scx, 0.0) << p;
    EXPECT_NEAR(st, sin + sel + scx, 1e-12 * st);
    sgkaon(15, 8, p, std::sqrt(p * p + m * m) - m, st, sin, sel, scx);
    EXPECT_GT(scx, 0.0) << p;
  }
  // K+ n just above its own threshold, below that of K0 p: no charge exchange, no coefficients.
  sgkaon(15, 8, 0.01, std::sqrt(1e-4 + m * m) - m, st, sin, sel, scx);
  EXPECT_EQ(scx, 0.0);
  double cf[5];
  sgkadf(15, 8, 0.01, std::sqrt(1e-4 + m * m) - m, cf, true);
  for (double v : cf) EXPECT_EQ(v, 0.0);
}

// Five amplitude files of n energies (1400 MeV on in 10 MeV steps) with S and P1/2 waves.
void write_kbn_files(int n = 31) {
  const char* names[5] = {"kbnkbn0.dat", "kbnpis0.dat", "kbnkbn1.dat", "kbnpis1.dat",
                          "kbnpil1.dat"};
  for (int f = 0; f < 5; ++f) {
    FILE* out = std::fopen(names[f], "w");
    for (int h = 0; h < 4; ++h) std::fprintf(out, "header line %d\n", h + 1);
    for (int i = 0; i < n; ++i) {
      std::fprintf(out, "%g", 1400.0 + 10.0 * i);
      for (int w = 1; w <= 11; ++w) {
        const double re = w <= 2 ? 0.1 * (f + 1) / w : 0.0, im = w <= 2 ? 0.2 / w : 0.0;
        std::fprintf(out, " %g %g%s", re, im, w == 6 ? "\n" : "");
      }
      std::fprintf(out, "\n");
    }
    std::fclose(out);
  }
}

TEST_F(HadronNucleon, AntikaonKMatrixUpTo148GeV) {
  write_kbn_files();
  cmkbsg.nekbtb = 0;
  cmkbsg.airh = {};
  double s[8];
  sgkbar(16, 1, 0.5, 0.2, s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]);
  EXPECT_EQ(cmkbsg.nekbtb, 31);
  rt::close_all_units();
  EXPECT_NE(slurp("fort.11").find(" *** Kaonbar phase shifts not found in sigmapi.bin ***"),
            std::string::npos);
  // The lab momentum of W on K- p.
  const double mk = paprop.am(16), mp = paprop.am(1);
  auto at_w = [&](double w, double& pla, double& ek) {
    ek = (w * w - (mk + mp) * (mk + mp)) / (2 * mp);
    // the energy the routines rebuild must not round above w
    while (std::sqrt(2 * mp * ek + (mk + mp) * (mk + mp)) > w) ek = std::nextafter(ek, 0.0);
    pla = std::sqrt(ek * (ek + 2 * mk));
  };
  double pla, ek, cf[11];
  at_w(1.48, pla, ek);
  sgkbdf(16, 1, pla, ek, cf, false, 1);
  EXPECT_GT(cf[0], 0.0);
  for (int l = 1; l <= 10; ++l) EXPECT_EQ(cf[l], 0.0) << l;
  at_w(1.55, pla, ek);
  sgkbdf(16, 1, pla, ek, cf, false, 1);
  EXPECT_NE(cf[1], 0.0); // the P wave of the table
  // K- n is pure isospin 1: no charge exchange, equal charged pi-Sigma channels.
  sgkbar(16, 8, pla, ek, s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]);
  EXPECT_EQ(s[3], 0.0);
  EXPECT_DOUBLE_EQ(s[4], s[5]);
  EXPECT_EQ(s[6], 0.0);
}

TEST_F(HadronNucleon, AmplitudeFilesLongerThanTheTableStop) {
  write_kbn_files(201);
  cmkbsg.nekbtb = 0;
  double s[8];
  EXPECT_NE(
      stop_status([&] { sgkbar(16, 1, 0.5, 0.2, s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]); }),
      0);
  EXPECT_NE(slurp("fort.11").find("table EKBTAB"), std::string::npos);
}

} // namespace
} // namespace voran
