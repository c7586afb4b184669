// Sampled ionisation losses of positrons over a sub-step: what comes back unchanged, whole
// ionisation potentials below the delta-ray threshold, the mean of many samples in direct and
// cumulant mode, explicit deposition points, and the cumulants of the Bhabha band.
#include "emshower/positron_fluctuations.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cfenv>
#include <cmath>
#include <vector>

#include "input/checks_support.hpp"
#include "numerics/random.hpp"
#include "records/alldlt.hpp"
#include "records/dpdxcm.hpp"
#include "records/eleinp.hpp"
#include "records/iounit.hpp"
#include "records/rtflgs.hpp"
#include "records/wydmat.hpp"
#include "records/wydthr.hpp"
#include "support/saved.hpp"

namespace voran {
namespace {

constexpr double kMe = 0.51099906;

// Shower media 1 (aluminium, material 10) and 2 (argon gas, material 11), delta-ray threshold
// 100 keV kinetic energy.
class PositronFluctuations : public ::testing::Test {
protected:
  void SetUp() override {
    struct M {
      int mat;
      double i, d0, rho;
    };
    const M media[3] = {{0, 0, 0, 0}, {10, 166, 0.07396, 2.699}, {11, 188, 0.06916, 1.662e-3}};
    for (int md = 1; md <= 2; ++md) {
      wydmat.malwyd(md) = 0;
      wydmat.metofl(md) = media[md].mat;
      wydmat.aipwyd(md) = media[md].i;
      wydmat.d0dwyd(md) = media[md].d0;
      wydmat.rhowyd(md) = media[md].rho;
      wydthr.eepmin(md) = kMe + 0.1;
      wydcmp.jchwyd(md) = 0;
      dpdxcm.msdpdx(media[md].mat) = 0;
      dpdxcm.liopos(media[md].mat) = false;
    }
    alldlt = Alldlt{};
    fl64in(4711, 0, 0, 0);
  }
  // Mean and standard error of n sampled losses.
  struct Stats {
    double mean, se;
    int cumulant; // calls in cumulant mode
    bool whole;
  };
  static Stats sample(double eke, double mean, double dx, int medium, int nkedge, int n) {
    double s = 0, s2 = 0;
    int cum = 0;
    bool whole = false;
    for (int i = 0; i < n; ++i) {
      double de = mean;
      bool ldextr = false;
      alldlt.nalldl = 0;
      pdedxf(eke, de, dx, medium, 2, 2, nkedge, ldextr);
      cum += rtflgs.lrtcml;
      whole = whole || ldextr;
      s += de;
      s2 += de * de;
    }
    const double avg = s / n, var = s2 / n - avg * avg;
    return {avg, std::sqrt(var / n), cum, whole};
  }
  test::Saved<Wydmat> mat_{wydmat};
  test::Saved<Wydthr> thr_{wydthr};
  test::Saved<Wydcmp> cmp_{wydcmp};
  test::Saved<Dpdxcm> dpd_{dpdxcm};
  test::Saved<Alldlt> all_{alldlt};
  test::Saved<Rtflgs> rtf_{rtflgs};
};

TEST_F(PositronFluctuations, MeanOfTheSampledLossesIsTheMeanHandedIn) {
  // 10 MeV positrons: 1 mm of aluminium (cumulants) and 1 cm of argon (one by one), without
  // and with a K shell and the outer level as inner-shell data.
  wydcmp.jc0wyd(1) = 0;
  wydcmp.jc0wyd(2) = 2;
  const double ek[3] = {0, 1.56e-3, 3.2e-3}, z[3] = {0, 13, 18}, pl[3] = {0, 32.86e-6, 0.79e-6};
  for (int md = 1; md <= 2; ++md) {
    const int j = wydcmp.jc0wyd(md);
    wydcmp.ehowyd(j + 1) = ek[md];
    wydcmp.elnhem(j + 1) = std::log(ek[md]);
    wydcmp.foswyd(j + 1) = 2 / z[md];
    wydcmp.eliwyd(j + 1) = 1e-2;
    wydcmp.ehowyd(j + 2) = 0.8e-6 * wydmat.aipwyd(md);
    wydcmp.elnhem(j + 2) = std::log(wydcmp.ehowyd(j + 2));
    wydcmp.foswyd(j + 2) = 1 - 2 / z[md];
    wydcmp.eliwyd(j + 2) = 1e-2;
    wydcmp.pliwyd(md) = pl[md];
  }
  struct Case {
    int medium;
    double dx, mean;
    int nkedge;
    bool cumulant;
  };
  const Case cases[] = {{1, 0.1, 0.405, 0, true},
                        {2, 1.0, 2.5e-3, 0, false},
                        {1, 0.1, 0.405, 1, true},
                        {2, 1.0, 2.5e-3, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.medium << " " << c.nkedge);
    wydcmp.jchwyd(c.medium) = c.nkedge >= 1 ? 2 : 0;
    const Stats st = sample(10.0, c.mean, c.dx, c.medium, c.nkedge, 100000);
    EXPECT_EQ(st.cumulant, c.cumulant ? 100000 : 0);
    EXPECT_FALSE(st.whole);
    EXPECT_NEAR(st.mean, c.mean, 4 * st.se);
    EXPECT_GT(st.se, 0.0);
  }
}

TEST_F(PositronFluctuations, LargeMeanLossComesBackUnchanged) {
  // A mean above a third of the energy: unchanged, and a set ldextr stays set.
  double de = 4.0;
  bool ldextr = true;
  pdedxf(10.0, de, 1.0, 1, 2, 2, 0, ldextr);
  EXPECT_EQ(de, 4.0);
  EXPECT_TRUE(ldextr);
  EXPECT_FALSE(rtflgs.lrtcml);
}

TEST_F(PositronFluctuations, DepositionPointsInGasAreRecordedInGeV) {
  dpdxcm.msdpdx(11) = 1;
  dpdxcm.anpicm(11) = 30;
  dpdxcm.gaspfl(11) = 1;
  dpdxcm.frstip(11) = 15.76e-9;
  dpdxcm.ijdpdx(4) = 0;
  long points = 0;
  double sum = 0, sumpts = 0;
  constexpr int n = 20000;
  for (int i = 0; i < n; ++i) {
    double de = 2.5e-3;
    bool ldextr = false;
    alldlt.nalldl = 0;
    pdedxf(10.0, de, 1.0, 2, 2, 2, 0, ldextr);
    EXPECT_TRUE(alldlt.lalldl);
    points += alldlt.nalldl;
    sum += de;
    for (int k = 1; k <= std::min(alldlt.nalldl, Alldlt::mxalld); ++k) {
      ASSERT_GT(alldlt.talldl(k), 0.0);
      sumpts += alldlt.talldl(k);
    }
    // A deposit never exceeds the loss of its sub-step.
    ASSERT_LE(alldlt.nalldl > 0 ? alldlt.talldl(1) : 0.0, de * 1e-3 * (1 + 1e-12));
  }
  EXPECT_GT(points, n);
  EXPECT_LT(sumpts, sum * 1e-3);
  EXPECT_GT(sumpts, 0.3 * sum * 1e-3);
  // Lowest deposit energy in GeV, less the first ionisation energy of the spectrum's shape 1.
  EXPECT_GE(alldlt.tallmn, 0.0);
  EXPECT_LT(alldlt.tallmn, 1e-6);
  // Beyond the 5000 slots the count goes on and the energy joins the last slot.
  alldlt.nalldl = 4998;
  alldlt.talldl(5000) = 0;
  double total = 0;
  for (int i = 0; i < 10 && alldlt.nalldl <= 5001; ++i) {
    double de = 2.5e-3;
    bool ldextr = false;
    pdedxf(10.0, de, 1.0, 2, 2, 2, 0, ldextr);
    total += de;
  }
  EXPECT_GT(alldlt.nalldl, 5001);
  EXPECT_GT(alldlt.talldl(5000), 0.0);
  EXPECT_LT(alldlt.talldl(5000) + alldlt.talldl(4999), total * 1e-3);
  // A deposit model without a spectrum stops the run when distant deposits are sampled.
  dpdxcm.msdpdx(11) = 5;
  test::drain(iounit::lunout);
  const test::Outcome out = test::run([] {
    double de = 2.5e-3;
    bool ldextr = false;
    pdedxf(10.0, de, 1.0, 2, 2, 2, 0, ldextr);
  });
  EXPECT_TRUE(out.stopped);
  EXPECT_NE(out.status, 0);
  EXPECT_EQ(test::drain(iounit::lunout), test::abort_lines("PDEDXF", "UNKNOWN IFLDST"));
}

TEST_F(PositronFluctuations, CumulantsOfTheBhabhaBandAgreeWithQuadrature) {
  const double gam = 11.0, y = 1 / (gam + 1), o = 1 - 2 * y, b2 = 1 - 1 / (gam * gam);
  const std::array<double, 5> c = {1, -(2 - y * y) * b2, o * (3 + y * y) * b2,
                                   -(o * o + o * o * o) * b2, o * o * o * b2};
  const double xmin = 1e-4, xmax = 2e-2, eps = 100.0, nu = 37.0;
  const auto poly = [&](double x) {
    return c[0] + x * (c[1] + x * (c[2] + x * (c[3] + x * c[4])));
  };
  // Moments of x^k P(x)/x^2 on the band by Simpson's rule in ln x.
  const auto moment = [&](int k) {
    constexpr int m = 20000;
    const double a = std::log(xmin), h = (std::log(xmax) - a) / m;
    double s = 0;
    for (int i = 0; i <= m; ++i) {
      const double x = std::exp(a + i * h);
      const double w = i == 0 || i == m ? 1 : (i % 2 ? 4 : 2);
      s += w * std::pow(x, k - 1) * poly(x);
    }
    return s * h / 3;
  };
  std::array<double, 9> xx{};
  for (int n = 1; n <= 4; ++n) xx[n - 1] = std::pow(xmax, n) - std::pow(xmin, n);
  std::array<double, 6> esc{};
  const double m0 = moment(0), m1 = moment(1);
  pdflin(4, nu, c, 0.0, xmin, xmax, xmin * xmin, xmax * xmax, xx, m0, m1, eps, esc);
  for (int n = 1; n <= 6; ++n) {
    SCOPED_TRACE(n);
    EXPECT_NEAR(esc[n - 1], nu * std::pow(eps, n) * moment(n) / m0, 1e-8 * esc[n - 1]);
    EXPECT_NEAR(xx[n + 2], std::pow(xmax, n + 3) - std::pow(xmin, n + 3),
                1e-12 * std::pow(xmax, n + 3));
  }
}

TEST_F(PositronFluctuations, KeptSetUpFollowsMediumOptionsAndDepositWord) {
  // The sampler keeps the set-up of a medium and its options from one call to the next. Calls
  // on two media with tables, with two orders of the cumulant expansion, shells on and off (off:
  // no table for those options) and a deposit model switched on for one call, drawn once so and
  // once from the same random numbers with the set-up dropped before every call (rebuilding the
  // tables drops it): the same losses to the last digit.
  test::Saved<Eleinp> ele{eleinp};
  for (int md = 1; md <= 2; ++md) {
    const int j = 4 * md;
    wydcmp.jc0wyd(md) = j;
    wydcmp.jchwyd(md) = 2;
    wydcmp.ehowyd(j + 1) = 1.56e-3;
    wydcmp.elnhem(j + 1) = std::log(1.56e-3);
    wydcmp.foswyd(j + 1) = 0.15;
    wydcmp.eliwyd(j + 1) = 1e-2;
    wydcmp.ehowyd(j + 2) = 1.3e-4;
    wydcmp.elnhem(j + 2) = std::log(1.3e-4);
    wydcmp.foswyd(j + 2) = 0.85;
    wydcmp.eliwyd(j + 2) = 1e-2;
    wydcmp.pliwyd(md) = 3e-5;
    // A logarithmic grid of ratio 1.1 from 50 keV to 200 MeV.
    wydmat.mxtbek(md) = static_cast<int>(std::log(200 / 0.05) / std::log(1.1)) + 1;
    eleinp.eke1(md) = 1 / std::log(1.1);
    eleinp.eke0(md) = -std::log(0.05) / std::log(1.1);
  }
  wydmat.nmdwyd = 2;
  wydmat.nerwyd = 2;
  wydmat.nkdgem = 1;
  dpdxcm.anpicm(11) = 30;
  dpdxcm.gaspfl(11) = 1;
  dpdxcm.frstip(11) = 15.76e-9;
  dpdxcm.ijdpdx(4) = 0;
  struct Call {
    int medium;
    double t, dx, mean;
    int ilvl, nkedge, model; // model: the deposit word of the medium's material for the call
  };
  const Call calls[] = {{1, 10.0, 0.1, 0.405, 2, 1, 0},  {1, 10.0, 0.1, 0.405, 2, 1, 0},
                        {1, 10.0, 0.1, 0.405, 4, 1, 0},  {2, 10.0, 1.0, 2.5e-3, 2, 1, 0},
                        {2, 10.0, 1.0, 2.5e-3, 2, 1, 1}, {2, 10.0, 1.0, 2.5e-3, 2, 1, 0},
                        {1, 1.0, 0.01, 0.035, 2, 1, 0},  {1, 1.0, 0.01, 0.035, 2, 0, 0},
                        {2, 50.0, 3.0, 7e-3, 2, 1, 0},   {1, 1.0, 0.01, 0.035, 2, 1, 0}};
  const int mat[3] = {0, 10, 11};
  const auto run = [&](bool drop) {
    pdedxf_tables();
    fl64in(4242, 0, 0, 0);
    std::vector<double> out;
    for (int rep = 0; rep < 100; ++rep) {
      for (const Call& c : calls) {
        if (drop) pdedxf_tables();
        dpdxcm.msdpdx(mat[c.medium]) = c.model;
        bool ldextr = false;
        alldlt.nalldl = 0;
        double de = c.mean;
        pdedxf(c.t, de, c.dx, c.medium, c.ilvl, 2, c.nkedge, ldextr);
        // Deposit points exactly for the call whose material asks for them.
        EXPECT_EQ(alldlt.lalldl, c.model > 0);
        dpdxcm.msdpdx(mat[c.medium]) = 0;
        out.push_back(de);
      }
    }
    pdedxf_tables_clear();
    return out;
  };
  const std::vector<double> kept = run(false), fresh = run(true);
  ASSERT_EQ(kept.size(), fresh.size());
  int differ = 0, fluctuated = 0;
  for (std::size_t k = 0; k < kept.size(); ++k) {
    if (kept[k] != fresh[k]) ++differ;
    if (kept[k] != calls[k % std::size(calls)].mean) ++fluctuated;
  }
  EXPECT_EQ(differ, 0);
  EXPECT_GT(fluctuated, static_cast<int>(kept.size()) / 2);
}

TEST_F(PositronFluctuations, NoTrapFromKeVToTeVWithShellsAndDeposits) {
  // Energies, sub-steps and media where every branch is reached, floating-point traps on.
  for (int md = 1; md <= 2; ++md) {
    const int j = 4 * md;
    wydcmp.jc0wyd(md) = j;
    wydcmp.jchwyd(md) = 2;
    wydcmp.ehowyd(j + 1) = 1.56e-3;
    wydcmp.elnhem(j + 1) = std::log(1.56e-3);
    wydcmp.foswyd(j + 1) = 0.15;
    wydcmp.eliwyd(j + 1) = 1e-2;
    wydcmp.ehowyd(j + 2) = 1.3e-4;
    wydcmp.elnhem(j + 2) = std::log(1.3e-4);
    wydcmp.foswyd(j + 2) = 0.85;
    wydcmp.eliwyd(j + 2) = 1e-2;
    wydcmp.pliwyd(md) = 3e-5;
  }
  dpdxcm.anpicm(11) = 30;
  dpdxcm.gaspfl(11) = 1;
  dpdxcm.frstip(11) = 15.76e-9;
  dpdxcm.liopos(11) = true;
  feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  for (int model : {0, 1, 2, 3, 4}) {
    dpdxcm.msdpdx(11) = model;
    for (int md = 1; md <= 2; ++md) {
      for (double e = 2e-3; e < 2e4; e *= 3.7) {
        for (double dx : {1e-6, 1e-3, 0.1, 3.0}) {
          for (int nk : {0, 1}) {
            // A restricted loss rate of about 2 MeV cm2/g, kept below a tenth of e.
            const double mean = std::min(2 * wydmat.rhowyd(md) * dx, 0.1 * e);
            double de = mean;
            bool ldextr = false;
            alldlt.nalldl = 0;
            pdedxf(e, de, dx, md, 4, 6, nk, ldextr);
            ASSERT_GE(de, 0.0) << e << " " << dx;
            ASSERT_LE(de, e);
            ASSERT_EQ(ldextr, de == e);
          }
        }
      }
    }
  }
  fedisableexcept(FE_ALL_EXCEPT);
}

} // namespace
} // namespace voran
