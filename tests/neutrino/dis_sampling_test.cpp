// Deep-inelastic Q^2 and x sampling and the event driver with the settings of START (GRV98
// leading-order grid, Lorentzian envelopes from the built-in tables): the sampled (Q^2, x)
// against d2sigma/dx dQ^2, the envelopes above the cross section between their table
// energies, the stops of the envelope functions, and complete events of the driver.
#include "neutrino/dis_sampling.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "neutrino/dis_cross_section.hpp"
#include "neutrino/dis_driver.hpp"
#include "neutrino/dis_final_state.hpp"
#include "neutrino/dis_partons.hpp"
#include "neutrino/kinematics.hpp"
#include "neutrino_fixture.hpp"
#include "numerics/quadrature.hpp"
#include "records/cmblnc.hpp"
#include "records/ndnicm.hpp"
#include "support/chain_models.hpp"
#include "support/chi2.hpp"
#include "support/ks_distance.hpp"
#include "support/resonance_tables.hpp"

namespace voran {
namespace {

class NuDisSampling : public test::NeutrinoTest {
protected:
  void SetUp() override {
    NeutrinoTest::SetUp();
    cmblnc.lresmp = false;
  }
  test::Saved<Intinip> intinip_{intinip};
  test::Saved<Cmblnc> cmblnc_{cmblnc};
  // The channel at energy e, prepared as the driver prepares it.
  static void channel(int kproj, int ktarg, int cc, int idint, double e) {
    bool below = true;
    niknst(kproj, ktarg, cc, idint, e, true, below);
    ASSERT_FALSE(below);
    nunpli(0);
    nunpck(0);
    if (cc == 0 && nikncm.q2mnnk == 0) nikncm.q2mnnk = 1e-12;
  }
  // d2sigma/dx dQ^2 (over G_F^2) at the current Q^2, 0 outside the kinematic range.
  static double density(double x) {
    Nikncm& k = nikncm;
    int bad = 0;
    nunyin(0, x, bad);
    if (bad != 0 || nuncom.yinela < nuncom.yinmin || nuncom.yinela > nuncom.yinmax) return 0;
    k.w2nikn = fw2nun(x);
    if (k.w2nikn < k.w2mnnk || k.w2nikn > k.w2mxnk) return 0;
    double xx = x;
    nunsel(0, xx);
    nundcs(0, x);
    return nuncom.d2sdxq;
  }
};

// (Q^2, x) of nunsaq and nunsax, and of the driver's pair draw, at 10 GeV against the
// double-differential cross section integrated over each bin, for a charged-current neutrino on
// the proton and a neutral-current antineutrino on the neutron.
TEST_F(NuDisSampling, QSquaredAndXFollowTheCrossSection) {
  struct Case {
    int kproj, ktarg, cc;
    bool pair; // the pair draw of the driver instead of the Q^2 draw followed by the x draw
  };
  for (const Case& c :
       {Case{27, 1, 1, false}, Case{28, 8, 0, false}, Case{27, 1, 1, true}, Case{28, 8, 0, true}}) {
    SCOPED_TRACE(std::to_string(c.kproj) + " on " + std::to_string(c.ktarg) +
                 (c.pair ? " pair" : ""));
    channel(c.kproj, c.ktarg, c.cc, 3, 10.0);
    const double q2lo = nikncm.q2mnnk, q2hi = nikncm.q2mxnk;
    const std::vector<double> qe = {q2lo, 0.5, 1.5, 4, q2hi};
    const std::vector<double> xe = {0, 0.07, 0.2, 0.4, 1};
    const int nq = qe.size() - 1, nx = xe.size() - 1;
    std::vector<double> counts(nq * nx), expect(nq * nx);
    constexpr int kEvents = 1500;
    for (int n = 0; n < kEvents; ++n) {
      double x = 0, gx = 0;
      int ixychk = 1;
      for (int tries = 0; ixychk == 1; ++tries) {
        ASSERT_LT(tries, 100);
        double q2func = 0, q2test = 0;
        nuncom.lintpd = true;
        if (c.pair) {
          dis_q2_x_sample(q2lo, x);
          ixychk = 0;
        } else {
          nunsaq(0, q2func, q2test, q2lo);
          EXPECT_LE(q2func, q2test);
          nunsax(0, x, gx, ixychk);
        }
        nuncom.lintpd = false;
      }
      const double q2 = nikncm.q2nikn;
      ASSERT_GE(x, nuncom.xbjmin);
      ASSERT_LE(x, nuncom.xbjmax);
      int iq = 0, ix = 0;
      while (iq < nq - 1 && q2 >= qe[iq + 1]) ++iq;
      while (ix < nx - 1 && x >= xe[ix + 1]) ++ix;
      counts[iq * nx + ix] += 1;
    }
    for (int iq = 0; iq < nq; ++iq)
      for (int ix = 0; ix < nx; ++ix) {
        static double lo, hi;
        lo = xe[ix];
        hi = xe[ix + 1];
        auto over_q = [](double& t) {
          nikncm.q2nikn = std::exp(t);
          const double a = std::max(lo, fxbjmi(0)), b = std::min(hi, fxbjma(0));
          if (!(b > a)) return 0.0;
          auto over_x = [](double& u) {
            const double x = std::exp(u);
            return x * density(x);
          };
          return nikncm.q2nikn * flgau2(over_x, std::log(a), std::log(b), 1e-4, 2, 0);
        };
        expect[iq * nx + ix] = flgaus(over_q, std::log(qe[iq]), std::log(qe[iq + 1]), 1e-4, 2, 0);
      }
    // Bins outside the kinematic range get no events; 15 degrees of freedom at most: 42 is
    // exceeded with probability 3e-4.
    std::vector<double> c2, e2;
    for (std::size_t b = 0; b < counts.size(); ++b) {
      if (expect[b] > 0) {
        c2.push_back(counts[b]);
        e2.push_back(expect[b]);
      } else {
        EXPECT_EQ(counts[b], 0.0) << b;
      }
    }
    EXPECT_GE(c2.size(), 10u);
    EXPECT_LT(test::chi2(c2, e2), 42.0);
  }
}

// The pair draw of the driver (dis_q2_x_sample) against the x-integrated Q^2 draw followed by
// the x draw (nunsaq, nunsax), at fixed seeds over a table of flavours, currents, targets,
// channels and energies: Q^2, x and y agree in distribution (two-sample Kolmogorov-Smirnov
// distance below its 0.1 % critical value), and every pair lies inside the x limits of its Q^2.
TEST_F(NuDisSampling, PairDrawMatchesTheQSquaredThenXDraw) {
  struct Case {
    int kproj, ktarg, cc, idint;
    double e;
  };
  constexpr int kEvents = 400;
  // 1.95 sqrt(2 / n): the 0.1 % critical distance of two samples of n.
  const double critical = 1.95 * std::sqrt(2.0 / kEvents);
  for (const Case& c : {Case{27, 1, 1, 3, 10.0}, Case{27, 8, 1, 3, 10.0}, Case{28, 1, 1, 3, 3.0},
                        Case{27, 1, 0, 3, 3.0}, Case{5, 8, 1, 3, 50.0}, Case{27, 8, 1, 4, 20.0}}) {
    SCOPED_TRACE(std::to_string(c.kproj) + " on " + std::to_string(c.ktarg) + " cc " +
                 std::to_string(c.cc) + " channel " + std::to_string(c.idint) + " at " +
                 std::to_string(c.e));
    channel(c.kproj, c.ktarg, c.cc, c.idint, c.e);
    const double q2lo = nikncm.q2mnnk;
    std::vector<double> q2[2], x[2], y[2];
    for (int method = 0; method < 2; ++method) {
      fl64in(7311 + 17 * method, 11, 0, 0);
      for (int n = 0; n < kEvents; ++n) {
        double xb = 0;
        nuncom.lintpd = true;
        if (method == 0) {
          double gx = 0;
          int ixychk = 1;
          for (int tries = 0; ixychk == 1; ++tries) {
            ASSERT_LT(tries, 100);
            double q2func = 0, q2test = 0;
            nunsaq(0, q2func, q2test, q2lo);
            nunsax(0, xb, gx, ixychk);
          }
        } else {
          dis_q2_x_sample(q2lo, xb);
          const double xmin = nuncom.xbjmin, xmax = nuncom.xbjmax;
          ASSERT_GE(xb, xmin);
          ASSERT_LE(xb, xmax);
          ASSERT_EQ(xmax, fxbjma(0));
          ASSERT_EQ(xmin, fxbjmi(0)); // (fxbjmi writes xbjmin on its way)
          nuncom.xbjmin = xmin;
        }
        nuncom.lintpd = false;
        q2[method].push_back(nikncm.q2nikn);
        x[method].push_back(xb);
        y[method].push_back(nuncom.yinela);
      }
    }
    EXPECT_LT(test::ks_distance(q2[0], q2[1]), critical);
    EXPECT_LT(test::ks_distance(x[0], x[1]), critical);
    EXPECT_LT(test::ks_distance(y[0], y[1]), critical);
  }
}

// The Lorentzian envelopes, interpolated between their table energies, stay above the
// x-integrated cross section in Q^2 and above d2sigma/dx dQ^2 in x, so that the sampler never
// meets a rejection fraction above 1 (also at the top of the tables, 1e6 GeV).
TEST_F(NuDisSampling, EnvelopesCoverTheCrossSectionBetweenTableEnergies) {
  struct Case {
    int kproj, ktarg, cc, idint;
    double e;
  };
  const Case cases[] = {{27, 1, 1, 3, 1.7},    {27, 1, 1, 3, 23.0},  {6, 8, 1, 3, 4.4},
                        {28, 1, 0, 3, 777.0},  {133, 8, 1, 3, 9.3},  {27, 8, 1, 4, 13.0},
                        {134, 1, 1, 4, 310.0}, {5, 1, 0, 3, 0.9},    {27, 1, 1, 3, 9.5e5},
                        {28, 8, 0, 3, 9.9e5},  {27, 1, 1, 4, 9.7e5}, {27, 1, 0, 3, 1e6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kproj) + " on " + std::to_string(c.ktarg) + " at " +
                 std::to_string(c.e));
    channel(c.kproj, c.ktarg, c.cc, c.idint, c.e);
    const bool charm = c.idint == 4;
    const double aq = charm ? fgq2mc(1) : fgq2md(1), bq = charm ? fgq2mc(2) : fgq2md(2);
    const double ax = charm ? fgxbmc(1) : fgxbmd(1), bx = charm ? fgxbmc(2) : fgxbmd(2);
    const double qlo = nikncm.q2mnnk, qhi = nikncm.q2mxnk;
    nuncom.lintpd = true;
    for (int i = 0; i <= 40; ++i) {
      const double q2 = qlo * std::pow(qhi / qlo, i / 40.0);
      nikncm.q2nikn = q2;
      const double xmin = fxbjmi(0), xmax = fxbjma(0);
      if (!(xmin < xmax)) continue;
      const double s = dis_q2_density(q2, true);
      EXPECT_LE(s, aq / (1 + (q2 / bq) * (q2 / bq))) << "Q2 " << q2;
      for (int j = 0; j <= 30; ++j) {
        const double x = xmin * std::pow(xmax / xmin, j / 30.0);
        nikncm.q2nikn = q2;
        EXPECT_LE(density(x), ax / (1 + (x / bx) * (x / bx))) << "Q2 " << q2 << " x " << x;
      }
    }
    nuncom.lintpd = false;
  }
}

// The height is 0 at the channel threshold, which replaces the first table energy; requests the
// tables cannot serve stop naming the function.
TEST_F(NuDisSampling, EnvelopeThresholdAndStops) {
  channel(27, 1, 1, 3, 10.0);
  const Nikncm& k = nikncm;
  const double wh = k.ambnik, m = k.amtnik, ml = k.amlnik;
  const double thr = ((wh + ml) * (wh + ml) - m * m) / (2 * m);
  nikncm.eneink = thr;
  EXPECT_EQ(fgq2md(1), 0.0);
  nikncm.eneink = 10.0;
  EXPECT_GT(fgq2md(1), 0.0);
  struct Case {
    const char* what;
    void (*call)();
  };
  const Case cases[] = {
      {"FGQ2MD reason NABFAC not 1 or 2, why?", [] { fgq2md(3); }},
      {"FGXBMC reason No NC charm for GRV98-LO",
       [] {
         bool below = true;
         niknst(27, 1, 0, 4, 50.0, true, below);
         fgxbmc(1);
       }},
      {"FGQ2MD reason GRV94-LO not available yet",
       [] {
         nuncom.ipdfid = 1;
         fgq2md(1);
       }},
      {"NUNSAQ reason IQ2SAM > 1 not implemented yet",
       [] {
         nuncom.iq2sam = 3;
         double a = 0, b = 0;
         nunsaq(0, a, b, 0);
       }},
      {"NUNSAQ reason XALMIN > XALMAX, check why",
       [] { dis_q2_density(1e-3 * nikncm.q2mnnk, true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    channel(27, 1, 1, 3, 10.0);
    nuncom.ipdfid = 4;
    nuncom.iq2sam = 2;
    int status = 0;
    stop_message(c.call, &status);
    EXPECT_NE(status, 0);
    rt::close_all_units();
    const std::string text = slurp("fort.15");
    EXPECT_NE(text.find(std::string("Abort called from ") + c.what), std::string::npos) << text;
    std::remove("fort.15");
  }
}

// Complete events of the driver for the deep-inelastic and charm channels, neutrinos and
// antineutrinos on both nucleons at 5, 20 and 200 GeV: Q^2 and x inside their limits, W^2 above
// the hadronic threshold of the partons, and the lepton's laboratory and centre-of-mass
// kinematics consistent with Q^2 and W^2.
TEST_F(NuDisSampling, DriverEventsAreConsistent) {
  int nunevt = 0;
  for (int idint : {3, 4})
    for (int kproj : {27, 28})
      for (int ktarg : {1, 8})
        for (double e : {5.0, 20.0, 200.0}) {
          SCOPED_TRACE(std::to_string(idint) + " " + std::to_string(kproj) + " " +
                       std::to_string(ktarg) + " " + std::to_string(e));
          for (int n = 0; n < 10; ++n) {
            bool below = true;
            niknst(kproj, ktarg, 1, idint, e, true, below);
            ASSERT_FALSE(below);
            cmblnc.lresmp = false;
            double x = 0;
            const int before = nunevt;
            nundis(0, nunevt, x);
            EXPECT_EQ(nunevt, before + 1);
            if (cmblnc.lresmp) { // the charm channel below its flavour threshold
              EXPECT_EQ(nuncom.ibreak, 1);
              break;
            }
            const Nikncm& k = nikncm;
            const Nuncom& nc = nuncom;
            const double m = k.amtnik, ml = k.amlnik;
            EXPECT_GE(k.q2nikn, k.q2mnnk);
            EXPECT_LE(k.q2nikn, k.q2mxnk);
            EXPECT_GE(x, nc.xbjmin);
            EXPECT_LE(x, nc.xbjmax);
            EXPECT_NEAR(k.w2nikn, m * m + k.q2nikn * (1 - x) / x, 1e-9 * k.w2nikn);
            EXPECT_GE(k.w2nikn, nc.w2mnhq);
            EXPECT_NEAR(nc.yinela, k.q2nikn / (2 * m * e * x), 1e-12);
            EXPECT_NEAR(nc.elllab, (1 - nc.yinela) * e, 1e-12 * e);
            // Q^2 from the laboratory lepton: 2 E (E' - p' cos) - m^2.
            EXPECT_NEAR(2 * e * (nc.elllab - nc.plmonk * nc.costhl) - ml * ml, k.q2nikn,
                        1e-8 * e * e);
            // W^2 from the centre-of-mass lepton: (sqrt(s) - E*)^2 - p*^2.
            EXPECT_NEAR((k.umnikn - k.ecmlnk) * (k.umnikn - k.ecmlnk) - k.pcmonk * k.pcmonk,
                        k.w2nikn, 1e-8 * k.umnksq);
            EXPECT_NEAR(k.omcsnk, 1 - nc.costhc, 1e-15);
            EXPECT_GT(k.npfink, 0);
            EXPECT_GT(k.npfonk, 0);
          }
        }
}

} // namespace
} // namespace voran

namespace voran {
namespace {

using NuDisDriver = NuDisSampling;

// The summary at the event number nevtmx; an event of a neutrino on a neutron below the charm
// threshold of its flavour check is broken off with the message on unit 15 and the resample
// flag.
TEST_F(NuDisDriver, SummaryAndBrokenEvent) {
  nuncom.nevtmx = 2;
  int nunevt = 0;
  double x = 0;
  for (int n = 0; n < 2; ++n) {
    bool below = true;
    niknst(27, 1, 1, 3, 20.0, true, below);
    nundis(0, nunevt, x);
  }
  rt::close_all_units();
  const std::string sum = slurp("fort.77");
  for (const char* line :
       {"--> In NUNSUM\n", " PQ2MIN   |", " Type of simulation: 1 = random x, random Q2\n",
        " Number of simulated events:            2\n", " Incident lepton type:  mu-nu\n",
        " PDF-set:               4 = GRV98-PA-LO\n", " Interaction type:      NC\n",
        " Sampled nucleon type:  What?\n"})
    EXPECT_NE(sum.find(line), std::string::npos) << line << "\n" << sum;
  // The flavour check's Lambda_c+ pi0 threshold is the charm channel's own: an energy below it
  // is set by hand after the set-up.
  bool below = true;
  niknst(27, 8, 1, 4, 10.0, true, below);
  nunpck(0);
  nikncm.eneink = 0.99 * nuncom.enetp1;
  cmblnc.lresmp = false;
  nundis(0, nunevt, x);
  EXPECT_EQ(nuncom.ibreak, 1);
  EXPECT_TRUE(cmblnc.lresmp);
  rt::close_all_units();
  EXPECT_NE(slurp("fort.15").find("Break event due to too low energy"), std::string::npos);
}

// The envelope fits of the test modes write energy, height, width and largest density to the
// screen unit; the height is 1.15 times the largest density and the Lorentzian covers 1.1 times
// the density (the x-integrated one for Q^2, the double-differential one for x).
TEST_F(NuDisDriver, EnvelopeFitModes) {
  for (int mode : {82, 44}) {
    SCOPED_TRACE(mode);
    bool below = true;
    niknst(27, 1, 1, 3, 60.1, true, below);
    nuncom.isimid = mode;
    nuncom.gxfact = 0;
    int nunevt = 0;
    double x = 0.5;
    nundis(0, nunevt, x);
    rt::close_all_units();
    std::string line = slurp("fort.3");
    std::remove("fort.3");
    ASSERT_EQ(line, line.substr(0, 51) + "\n");
    for (int f = 0; f < 4; ++f) EXPECT_EQ(line.substr(13 * f + 8, 1), "D") << line;
    for (char& c : line)
      if (c == 'D') c = 'E';
    double e = 0, a = 0, b = 0, fmax = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "%lf %lf %lf %lf", &e, &a, &b, &fmax), 4);
    EXPECT_DOUBLE_EQ(e, 60.1);
    EXPECT_NEAR(a, 1.15 * fmax, 1e-4 * a);
    nuncom.isimid = 1;
    nunpli(0);
    nunpck(0);
    const double qlo = nikncm.q2mnnk, qhi = nikncm.q2mxnk;
    nuncom.lintpd = true;
    for (int i = 0; i <= 30; ++i) {
      const double q2 = qlo * std::pow(qhi / qlo, i / 30.0);
      nikncm.q2nikn = q2;
      const double xmin = fxbjmi(0), xmax = fxbjma(0);
      if (!(xmin < xmax)) continue;
      if (mode == 82) {
        EXPECT_LE(1.1 * dis_q2_density(q2, true), a / (1 + (q2 / b) * (q2 / b)) * (1 + 1e-4));
        continue;
      }
      for (int j = 0; j <= 30; ++j) {
        const double xx = xmin * std::pow(xmax / xmin, j / 30.0);
        nikncm.q2nikn = q2;
        EXPECT_LE(1.1 * density(xx), a / (1 + (xx / b) * (xx / b)) * (1 + 1e-4));
      }
    }
    nuncom.lintpd = false;
    if (mode == 44) {
      EXPECT_EQ(x, 0.01);
      EXPECT_GT(nuncom.gxfact, 0.0);
    }
  }
}

// Fixed-x test modes: with x and Q^2 given (mode 6) the event is completed at that point; a
// point whose y lies above its range (mode 4) ends the event with the flag and x kept; both
// write the energy and partons to unit 79.
TEST_F(NuDisDriver, FixedPointModes) {
  bool below = true;
  niknst(27, 1, 1, 3, 20.0, true, below);
  nuncom.isimid = 6;
  nuncom.q2fixd = 4.0;
  int nunevt = 0;
  double x = 0.25;
  nundis(0, nunevt, x);
  const Nikncm& k = nikncm;
  EXPECT_EQ(k.q2nikn, 4.0);
  EXPECT_EQ(x, 0.25);
  EXPECT_NEAR(nuncom.yinela, 4.0 / (2 * k.amtnik * 20.0 * 0.25), 1e-14);
  EXPECT_NEAR(k.w2nikn, k.amtnik * k.amtnik + 4.0 * 3, 1e-12);
  EXPECT_NEAR(nuncom.elllab, (1 - nuncom.yinela) * 20.0, 1e-12);
  niknst(27, 1, 1, 3, 20.0, true, below);
  nuncom.isimid = 4;
  nuncom.q2fixd = 30.0;
  x = 0.2; // y = 30 / (2 M 20 0.2) > 1
  nundis(0, nunevt, x);
  EXPECT_TRUE(nuncom.lyimal);
  EXPECT_EQ(nuncom.xbjpur, 0.2);
  rt::close_all_units();
  const std::string u79 = slurp("fort.79");
  EXPECT_EQ(std::count(u79.begin(), u79.end(), '\n'), 2) << u79;
}

} // namespace
} // namespace voran

namespace voran {
namespace {

// Complete deep-inelastic and charm events, kinematics of the driver and hadrons of the final
// state through the chain hadronisation, charged and neutral current, neutrinos and
// antineutrinos on both nucleons at 5, 20 and 200 GeV: the lepton first, charge and baryon
// number exact, the sum of the entries at rest in the centre of mass within 1e-10.
class NuDisEvents : public NuDisSampling {
protected:
  void SetUp() override {
    NuDisSampling::SetUp();
    test::load_resonance_tables();
    test::load_chain_models();
  }
  test::ChainModelRecords chain_model_records_;
};

TEST_F(NuDisEvents, ConserveChargeBaryonNumberAndFourMomentum) {
  int nunevt = 0, events = 0;
  for (int idint : {3, 4})
    for (int cc : {1, 0})
      for (int kproj : {27, 28})
        for (int ktarg : {1, 8})
          for (double e : {5.0, 20.0, 200.0}) {
            if (idint == 4 && cc == 0) continue; // no neutral-current charm channel
            SCOPED_TRACE(std::to_string(idint) + " " + std::to_string(cc) + " " +
                         std::to_string(kproj) + " " + std::to_string(ktarg) + " " +
                         std::to_string(e));
            for (int n = 0; n < 8; ++n) {
              bool below = true;
              niknst(kproj, ktarg, cc, idint, e, true, below);
              ASSERT_FALSE(below);
              cmblnc.lresmp = false;
              double x = 0;
              nundis(0, nunevt, x);
              if (cmblnc.lresmp) break; // charm below its flavour threshold
              ndnicm.ncdcsc = 0;
              fnunev(0);
              if (cmblnc.lresmp) continue;
              ++events;
              const Ndnicm& d = ndnicm;
              const Nikncm& k = nikncm;
              ASSERT_GE(d.ncdcsc, 2);
              EXPECT_EQ(d.kncdcs(1), k.klnikn);
              int q = 0, b = 0;
              double s[4] = {0, 0, 0, 0};
              for (int i = 1; i <= d.ncdcsc; ++i) {
                q += part.ich(d.kncdcs(i));
                b += part.ibar(d.kncdcs(i));
                s[0] += d.etndni(i);
                s[1] += d.pxndni(i);
                s[2] += d.pyndni(i);
                s[3] += d.pzndni(i);
              }
              EXPECT_EQ(q, part.ich(ktarg)); // the neutrino carries no charge
              EXPECT_EQ(b, 1);
              EXPECT_NEAR(s[0], k.umnikn, 1e-10 * k.umnikn);
              for (int j = 1; j < 4; ++j) EXPECT_NEAR(s[j], 0.0, 1e-10 * k.umnikn);
            }
          }
  EXPECT_GT(events, 150);
}

} // namespace
} // namespace voran
