// The de-excitation of excited nuclei: conservation over many seeded evaporations, the state the
// chain leaves the residual in, the distributions of the emission energy and of the channel
// choice, the few-nucleon rules, the per-interaction switches and the ejectile table.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "input/checks_support.hpp"
#include "nuclear/deexcitation_driver.hpp"
#include "nuclear/deexcitation_services.hpp"
#include "nuclear/evaporation.hpp"
#include "nuclear/evaporation_setup.hpp"
#include "nuclear/incini.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/random.hpp"
#include "particles/particles.hpp"
#include "records/clsccm.hpp"
#include "records/cmblnc.hpp"
#include "records/cmshpr.hpp"
#include "records/evaflg.hpp"
#include "records/evapix.hpp"
#include "records/evaprd.hpp"
#include "records/fheavy.hpp"
#include "records/frbkcm.hpp"
#include "records/genstk.hpp"
#include "records/higfis.hpp"
#include "records/iounit.hpp"
#include "records/isotop.hpp"
#include "records/ncsfta.hpp"
#include "records/nucdat.hpp"
#include "records/nucflg.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"
#include "support/chi2.hpp"
#include "support/deexcitation_records.hpp"
#include "support/fission_by_hand.hpp"
#include "support/nuclear_data.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

using test::Saved;

constexpr double kAmuN = 0.9312389069362119; // GeV, nuclear scale
constexpr double kChi2Limit19 = 43.82;       // p = 0.001 with 19 degrees of freedom

// What one de-excitation left: baryon number, charge, total energy and momentum of the products
// and the residual.
struct Balance {
  int a = 0, z = 0;
  double e = 0, px = 0, py = 0, pz = 0;
};

// The records as a run leaves them after START with evaporation on: the build's nuclear data,
// the nuclear-model set-up (light-fragment masses, break-up states, the evaporation's one-time
// set-up) and a seeded generator.
class Evaporation : public test::TempDirTest {
protected:
  void SetUp() override {
    TempDirTest::SetUp();
    test::reset_deexcitation_records();
    parevt.lheavy = true;
  }
  void start() {
    incini();
    fl64in(54217, 137, 0, 0);
  }
  void TearDown() override {
    reset_particle_tables();
    TempDirTest::TearDown();
  }

  // Puts nucleus (a, z) with excitation u (GeV) and momentum p (GeV/c) into resnuc and genstk.
  static void residual(int a, int z, double u, const double p[3]) {
    int izz0 = 0;
    Resnuc& r = resnuc;
    r = Resnuc{};
    r.ibres = a;
    r.icres = z;
    r.ibtar = a;
    r.ichtar = z;
    r.amnres = a * kAmuN + 0.001 * exmsaz(a, z, true, izz0);
    r.ammres = amnama(r.amnres, a, z);
    r.pxres = p[0];
    r.pyres = p[1];
    r.pzres = p[2];
    r.ptres = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    r.ptres2 = r.ptres * r.ptres;
    const double m = r.amnres + u;
    genstk.np0 = genstk.np = 0;
    genstk.tvcms = u;
    genstk.tvrecl = std::sqrt(r.ptres2 + m * m) - m;
    fheavy.npheav = 0;
  }

  // Products plus residual after evevap (nuclear masses).
  static Balance balance() {
    Balance b;
    const Genstk& g = genstk;
    for (int k = 1; k <= g.np; ++k) {
      const int kp = g.kpart(k);
      const double m = kp == 8 ? fheavy.amnhea(1) : kp == 1 ? fheavy.amnhea(2) : 0.0;
      b.a += kp == 8 || kp == 1 ? 1 : 0;
      b.z += kp == 1 ? 1 : 0;
      b.e += g.tki(k) + m;
      b.px += g.plr(k) * g.cxr(k);
      b.py += g.plr(k) * g.cyr(k);
      b.pz += g.plr(k) * g.czr(k);
    }
    const Fheavy& f = fheavy;
    for (int k = 1; k <= f.npheav; ++k) {
      const int t = f.kheavy(k);
      b.a += f.ibheav(t);
      b.z += f.icheav(t);
      b.e += f.tkheav(k) + f.amnhea(t);
      b.px += f.pheavy(k) * f.cxheav(k);
      b.py += f.pheavy(k) * f.cyheav(k);
      b.pz += f.pheavy(k) * f.czheav(k);
    }
    const Resnuc& r = resnuc;
    b.a += r.ibres;
    b.z += r.icres;
    // The residual, or the excitation the fragments keep.
    b.e += r.ibres > 0 ? r.eres : genstk.tvcms;
    b.px += r.pxres;
    b.py += r.pyres;
    b.pz += r.pzres;
    return b;
  }

  // Neutron separation energy (MeV) of (a, z).
  static double neutron_separation(int a, int z) {
    int izz0 = 0;
    return exmsaz(a - 1, z, true, izz0) + evaprd.exmsev(1) - exmsaz(a, z, true, izz0);
  }

  Saved<Resnuc> rn_{resnuc};
  Saved<Genstk> gs_{genstk};
  Saved<Fheavy> fh_{fheavy};
  Saved<Higfis> hf_{higfis};
  Saved<Nucdat> nd_{nucdat};
  Saved<Parevt> pe_{parevt};
  Saved<Evaflg> ef_{evaflg};
  Saved<Frbkcm> fb_{frbkcm};
  Saved<Nucflg> nf_{nucflg};
  Saved<Clsccm> cl_{clsccm};
  Saved<Cmblnc> cb_{cmblnc};
  Saved<Ncsfta> nc_{ncsfta};
  Saved<Isotop> is_{isotop};
  Saved<Evaprd> ep_{evaprd};
  Saved<Evapix> ex_{evapix};
  Saved<Cmshpr> cs_{cmshpr};
};

// A thousand seeded evaporations of each nucleus conserve baryon number, charge, energy and
// momentum, never report an imbalance, and leave the residual below its neutron separation
// energy or on a level that decays by gamma emission.
TEST_F(Evaporation, ConservesEverythingAndEndsBelowTheNeutronThreshold) {
  start();
  struct Case {
    int a, z;
    double u;    // GeV
    double p[3]; // GeV/c
  };
  const Case cases[] = {{56, 26, 0.100, {0, 0, 0}},
                        {56, 26, 0.100, {0.3, -0.4, 1.2}},
                        {208, 82, 0.150, {0, 0, 0}},
                        {238, 92, 0.060, {0, 0, 0}},
                        {12, 6, 0.040, {0, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.z));
    double nsum = 0, psum = 0, asum = 0;
    for (int n = 0; n < 1000; ++n) {
      residual(c.a, c.z, c.u, c.p);
      const double ein = resnuc.amnres + genstk.tvcms + genstk.tvrecl;
      evevap(1.0);
      const Balance b = balance();
      ASSERT_EQ(b.a, c.a) << n;
      ASSERT_EQ(b.z, c.z) << n;
      ASSERT_NEAR(b.e, ein, 1e-10 * ein) << n;
      ASSERT_NEAR(b.px, c.p[0], 1e-9) << n;
      ASSERT_NEAR(b.py, c.p[1], 1e-9) << n;
      ASSERT_NEAR(b.pz, c.p[2], 1e-9) << n;
      const Resnuc& r = resnuc;
      if (r.ibres > 4 && r.istres <= 10000) {
        ASSERT_LT(1000 * genstk.tvcms, neutron_separation(r.ibres, r.icres) + 1e-9)
            << n << " A " << r.ibres << " Z " << r.icres;
      }
      EXPECT_EQ(r.anow, r.ibres);
      EXPECT_EQ(r.znow, r.icres);
      nsum += r.ievneu;
      psum += r.ievpro;
      asum += r.iev4he;
    }
    // Some emission of every kind over the thousand events of the medium and heavy nuclei.
    if (c.a > 50) { EXPECT_GT(nsum, 1000); }
    if (c.a > 50 && c.a < 200) {
      EXPECT_GT(psum, 100);
      EXPECT_GT(asum, 10);
    }
  }
  const std::string err = test::drain(iounit::lunerr), out = test::drain(iounit::lunout);
  EXPECT_EQ(out.find("failure in energy conservation"), std::string::npos) << out;
  EXPECT_EQ(err.find("failure in energy conservation"), std::string::npos) << err;
}

// With the gamma de-excitation on, the residual ends cold and its excitation left as photons
// keeps the balance.
TEST_F(Evaporation, GammaDeexcitationLeavesTheResidualCold) {
  parevt.ldeexg = true;
  start();
  const double p[3] = {0.1, 0, 0.2};
  for (int n = 0; n < 200; ++n) {
    residual(56, 26, 0.100, p);
    const double ein = resnuc.amnres + genstk.tvcms + genstk.tvrecl;
    evevap(1.0);
    EXPECT_EQ(genstk.tvcms, 0.0);
    const Balance b = balance();
    ASSERT_NEAR(b.e, ein, 1e-7 * ein) << n;
    ASSERT_NEAR(b.px, p[0], 1e-7) << n;
    ASSERT_NEAR(b.pz, p[2], 1e-7) << n;
  }
}

// On the atomic mass scale the driver's own balance closes as well (it reports nothing), and
// the residual's momentum is put back on its nuclear mass.
TEST_F(Evaporation, AtomicMassScale) {
  frbkcm.lncmss = false;
  start();
  EXPECT_EQ(evaprd.amumev, 931.49432);
  const double p[3] = {0, 0, 0.4};
  for (int n = 0; n < 300; ++n) {
    residual(56, 26, 0.100, p);
    evevap(1.0);
    const Resnuc& r = resnuc;
    const double m = r.amnres + genstk.tvcms;
    EXPECT_NEAR(r.ptres * r.ptres, (2 * m + r.ekres) * r.ekres, 1e-12) << n;
    EXPECT_NEAR(r.eres, r.ekres + m, 1e-12) << n;
  }
  const std::string out = test::drain(iounit::lunout);
  EXPECT_EQ(out.find("failure in energy conservation"), std::string::npos) << out;
}

// A nucleus of protons alone beyond eight nucleons, or of neutrons alone, has no bound state and
// no break-up channel: it comes apart into free nucleons, cold or excited, at rest or moving, with
// baryon number, charge, energy and momentum closed and no residual left.
TEST_F(Evaporation, BagOfIdenticalNucleonsComesApart) {
  start();
  struct Case {
    int a, z;
    double u;    // GeV
    double p[3]; // GeV/c
  };
  const Case cases[] = {{17, 17, 0.0, {0, 0, 0}},       {19, 19, 0.0, {0.1, -0.2, 17.0}},
                        {19, 19, 1.6e-13, {0, 0, 1.0}}, {19, 19, 0.050, {0.1, -0.2, 17.0}},
                        {30, 30, 0.200, {0, 0, 0}},     {9, 9, 0.010, {0, 0, 0.5}},
                        {12, 0, 0.030, {0.3, 0, 0}},    {25, 0, 0.0, {0, 0, 2.0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.z) + " " + std::to_string(c.u));
    for (int n = 0; n < 50; ++n) {
      residual(c.a, c.z, c.u, c.p);
      const double ein = resnuc.amnres + genstk.tvcms + genstk.tvrecl;
      evevap(1.0);
      const Balance b = balance();
      ASSERT_EQ(resnuc.ibres, 0) << n;
      ASSERT_EQ(fheavy.npheav, 0) << n;
      ASSERT_EQ(genstk.np, c.a) << n;
      ASSERT_EQ(b.a, c.a) << n;
      ASSERT_EQ(b.z, c.z) << n;
      ASSERT_NEAR(b.e, ein, 1e-10 * ein) << n;
      ASSERT_NEAR(b.px, c.p[0], 1e-9) << n;
      ASSERT_NEAR(b.py, c.p[1], 1e-9) << n;
      ASSERT_NEAR(b.pz, c.p[2], 1e-9) << n;
    }
  }
  const std::string err = test::drain(iounit::lunerr), out = test::drain(iounit::lunout);
  EXPECT_EQ(out.find("failure in energy conservation"), std::string::npos) << out;
  EXPECT_EQ(err.find("cannot be managed"), std::string::npos) << err;
}

// A nucleus that evaporates completely leaves an empty residual record.
TEST_F(Evaporation, EmptyResidualAfterCompleteBreakUp) {
  start();
  const double p0[3] = {0, 0, 0};
  bool seen = false;
  for (int n = 0; n < 200 && !seen; ++n) {
    residual(4, 2, 0.060, p0); // helium-4 far above every split threshold
    evevap(1.0);
    if (resnuc.ibres == 0) {
      seen = true;
      const Resnuc& r = resnuc;
      EXPECT_EQ(r.icres, 0);
      EXPECT_EQ(r.anow, 0);
      EXPECT_EQ(r.amnres, 0);
      EXPECT_EQ(r.ammres, 0);
      EXPECT_EQ(r.eres, 0);
      EXPECT_EQ(r.ekres, 0);
      EXPECT_EQ(r.ptres, 0);
      EXPECT_EQ(genstk.tvcms, 0);
    }
  }
  EXPECT_TRUE(seen);
}

// The continuum sampler draws s with the density of the neutron width integrand,
// (eps + beta) w(s), eps = (smax^2 - s^2) / 4a, w = e^s s^-3/2 above 2.5 and c s below.
TEST_F(Evaporation, ContinuumSamplerFollowsTheWidthIntegrand) {
  start();
  struct Case {
    double smax, a, beta;
  };
  for (const Case c : {Case{18.0, 8.0, 1.2}, Case{6.0, 5.0, 0.4}, Case{2.4, 6.0, 2.0}}) {
    constexpr int kBins = 20;
    std::vector<double> counts(kBins, 0.0), dens(kBins, 0.0);
    for (int n = 0; n < 100000; ++n) {
      const double s = evaporation_detail::continuum_s(c.smax, c.a, c.beta, flrndm());
      ASSERT_GE(s, 0.0);
      ASSERT_LE(s, c.smax * (1 + 1e-12));
      counts[std::min(kBins - 1, static_cast<int>(s / c.smax * kBins))] += 1;
    }
    const double cm = std::exp(2.5) / std::pow(2.5, 2.5);
    for (int b = 0; b < kBins; ++b) {
      constexpr int kSteps = 400;
      const double lo = c.smax * b / kBins, h = c.smax / kBins / kSteps;
      for (int k = 0; k < kSteps; ++k) {
        const double s = lo + (k + 0.5) * h;
        const double wgt = s >= 2.5 && c.smax > 2.506 ? std::exp(s) * std::pow(s, -1.5) : cm * s;
        dens[b] += ((c.smax * c.smax - s * s) / (4 * c.a) + c.beta) * wgt * h;
      }
    }
    EXPECT_LT(test::chi2(counts, dens), kChi2Limit19) << c.smax;
  }
}

// At excitations where s_max passes a thousand (a heavy composite nucleus of a few GeV) the
// abscissae of the root finder reach 1e240 and the integrals 1e238; the sampler must still run
// without an arithmetic trap and follow the integrand, which then lives within a few units of
// s_max. The first case holds the operands of a run that trapped.
TEST_F(Evaporation, ContinuumSamplerAtVeryHighExcitation) {
  start();
  struct Case {
    double smax, a, beta;
  };
  for (const Case c : {Case{1114.597358831101, 48.112127999999998, -0.0021707324802247769},
                       Case{1300.0, 30.0, 0.5}, Case{700.0, 25.0, 0.2}}) {
    SCOPED_TRACE(c.smax);
    constexpr int kBins = 20;
    constexpr double kTop = 10; // bins in smax - s over [0, kTop)
    std::vector<double> counts(kBins, 0.0), dens(kBins, 0.0);
    for (int n = 0; n < 40000; ++n) {
      const double s = evaporation_detail::continuum_s(c.smax, c.a, c.beta, flrndm());
      ASSERT_TRUE(std::isfinite(s));
      ASSERT_GE(s, 0.0);
      ASSERT_LE(s, c.smax * (1 + 1e-12));
      const double t = c.smax - s;
      if (t < kTop) counts[static_cast<int>(t / kTop * kBins)] += 1;
    }
    // The integrand relative to its value scale at s_max: (eps + beta) e^(s - smax) s^-3/2.
    for (int b = 0; b < kBins; ++b) {
      constexpr int kSteps = 400;
      const double h = kTop / kBins / kSteps;
      for (int k = 0; k < kSteps; ++k) {
        const double s = c.smax - (b * kSteps + k + 0.5) * h;
        dens[b] += std::max(0.0, (c.smax * c.smax - s * s) / (4 * c.a) + c.beta) *
                   std::exp(s - c.smax) * std::pow(s, -1.5) * h;
      }
    }
    EXPECT_LT(test::chi2(counts, dens), kChi2Limit19);
  }
}

// The channel choice follows the widths: counts of the drawn (channel, sub-channel) pairs against
// their share of the total width, for iron and lead.
TEST_F(Evaporation, ChannelChoiceFollowsTheWidths) {
  start();
  for (const int a : {56, 208}) {
    const int z = a == 56 ? 26 : 82;
    std::vector<double> gw;
    int jmax = 0;
    evaporation_detail::pass_widths(a, z, a == 56 ? 60.0 : 80.0, gw, jmax);
    std::vector<double> counts(gw.size(), 0.0);
    for (int n = 0; n < 100000; ++n) {
      int j = 0, i = 0;
      evaporation_detail::draw_channel(j, i);
      ASSERT_GE(j, -1); // -1: fission, open for lead at 80 MeV
      ASSERT_GT(gw[static_cast<std::size_t>(5 * (j + 1) + i - 1)], 0.0);
      counts[static_cast<std::size_t>(5 * (j + 1) + i - 1)] += 1;
    }
    // Bins of the open sub-channels; those with an expectation below 5 join one bin.
    std::vector<double> c2, w2;
    double crest = 0, wrest = 0, total = 0;
    for (double g : gw) total += g;
    for (std::size_t k = 0; k < gw.size(); ++k) {
      if (gw[k] <= 0) continue;
      if (gw[k] / total * 100000 < 5) {
        crest += counts[k];
        wrest += gw[k];
      } else {
        c2.push_back(counts[k]);
        w2.push_back(gw[k]);
      }
    }
    if (wrest > 0) {
      c2.push_back(crest);
      w2.push_back(wrest);
    }
    ASSERT_GE(c2.size(), 4u);
    // p = 0.001 limit, approximated for the degrees of freedom at hand.
    const double dof = static_cast<double>(c2.size() - 1);
    EXPECT_LT(test::chi2(c2, w2), dof + 3.1 * std::sqrt(2 * dof) + 2) << a;
  }
}

// Fission as a statistical channel against neutron emission, computed by hand for a cascade
// residual (default options: no coalescence, no heavy fragments).  The inputs are stated below
// and checked against the tables: mass excesses on the nuclear scale, shell-plus-pairing
// corrections S (the droplet model's microscopic energy plus its miss of the measured mass) and
// the start D of the level continuum of the fissioning nucleus and of its daughter after a
// neutron.  At excitation U:
//   barrier Bf = Thomas-Fermi barrier less S_parent; the compound nucleus's parameter
//   a_c = a(U; A, S_parent, D_parent); the saddle's a_f = saddle(U - Bf) built on a_c;
//   s_f = 2 sqrt(a_f (U - Bf - 1.25 D_parent)); the daughter's a_n = a(U - Sn; A - 1, S_daughter,
//   D_daughter) and s_n = 2 sqrt(a_n (U - Sn - D_daughter));
//   Gamma_f = 1/(2 pi) int_0^s_f w(s) ds and Gamma_n = pi R^2 2 mu alpha / (pi^2 (hbar c)^2)
//   int_0^s_n ((s_n^2 - s^2)/(4 a_n) + beta) w(s) ds
// with w(s) = e^s s^(-3/2) above s = 2.5 and its continuous linear continuation c s below,
// R = 1.5 (A - 1)^(1/3) fm, mu the neutron's reduced mass, alpha = 0.76 + 2.2 (A - 1)^(-1/3) and
// beta = (2.22 (A - 1)^(-2/3) - 0.05) / alpha (MeV) the neutron inverse-cross-section constants.
// The ratio of the two continuum widths of the first pass must agree to 1e-7.
TEST_F(Evaporation, FissionWidthAgainstNeutronWidthByHand) {
  start();
  parevt.ltesmu = true; // a residual of the cascade
  staefl();
  ASSERT_EQ(higfis.iafflg, 13);
  ASSERT_FALSE(higfis.lagoes);
  ASSERT_FALSE(higfis.lfprdc);
  struct Nucleus {
    int a, z;
    double excess, shell, gap; // MeV
  };
  struct Case {
    Nucleus parent, daughter;
    double u; // MeV
  };
  const Nucleus pb208{208, 82, -9.98715064796, -13.4385, 2.6146};
  const Nucleus pb207{207, 82, -10.9460637117, -13.112, 0.897698};
  const Nucleus po200{200, 84, -8.21409675831, -2.922, 2.08022255211};
  const Nucleus po199{199, 84, -6.76650982209, -2.229, 0.987056373794};
  const Case cases[] = {{pb208, pb207, 50.0}, {pb208, pb207, 100.0}, {pb208, pb207, 150.0},
                        {po200, po199, 40.0}, {po200, po199, 100.0}, {po200, po199, 150.0}};
  constexpr double kNeutronExcess = 8.326723063788108, kNeutronMass = 939.56563; // MeV
  constexpr double kHbarc2 = 38937.9658456648;                                   // MeV^2 fm^2
  const double cm = std::exp(2.5) / std::pow(2.5, 2.5);
  for (const Case& c : cases) {
    const Nucleus &p = c.parent, &d = c.daughter;
    SCOPED_TRACE(std::to_string(p.a) + " " + std::to_string(p.z) + " at " + std::to_string(c.u));
    for (const Nucleus& n : {p, d}) {
      int izz0 = 0;
      double pairus = -1000, e1 = 0, e2 = 0, econ = 0;
      bool measured = false;
      eexlvl(n.a, n.z, e1, e2, econ);
      ASSERT_NEAR(exmsaz(n.a, n.z, true, izz0), n.excess, 1e-9) << n.a;
      ASSERT_NEAR(shlltr(n.z, n.a - n.z, pairus, 13, measured), n.shell, 1e-9) << n.a;
      ASSERT_NEAR(1000 * econ, n.gap, 1e-9) << n.a;
    }
    const double r3 = std::cbrt(static_cast<double>(d.a));
    const double alpha = 0.76 + 2.2 / r3, beta = (2.22 / (r3 * r3) - 0.05) / alpha;
    ASSERT_NEAR(evapix.alpdst(d.a), alpha, 1e-12);
    ASSERT_NEAR(evapix.betdst(d.a), beta, 1e-12);
    // By hand.
    namespace h = test::by_hand;
    const double u = c.u;
    const double bf = h::barrier(p.z, p.a, p.shell);
    const double ac = h::ground(u, p.a, p.shell, p.gap);
    const double af = h::saddle(u - bf, p.z, p.a, ac, bf, p.gap);
    const double sf = 2 * std::sqrt(af * (u - bf - 1.25 * p.gap));
    const double sn_energy = d.excess + kNeutronExcess - p.excess;
    const double an = h::ground(u - sn_energy, d.a, d.shell, d.gap);
    const double sn = 2 * std::sqrt(an * (u - sn_energy - d.gap));
    const double sref = std::max(sf, sn); // a common scale keeps the exponentials finite
    auto w = [&](double s) {
      return s >= 2.5 ? std::exp(s - sref) / std::pow(s, 1.5) : cm * s * std::exp(-sref);
    };
    // The weight is continuous but kinked at 2.5: each part integrated on its own.
    auto integral = [&](double smax, auto&& g) {
      const double lo = std::min(smax, 2.5);
      double v = h::simpson([&](double s) { return g(s) * w(s); }, 0.0, lo, 200);
      if (smax > 2.5) v += h::simpson([&](double s) { return g(s) * w(s); }, 2.5, smax);
      return v;
    };
    const double gf = integral(sf, [](double) { return 1.0; }) / (2 * std::numbers::pi);
    const double mu = kNeutronMass * d.a / (d.a + 1.0);
    const double factor = std::numbers::pi * 2.25 * r3 * r3 * 2 * mu /
                          (std::numbers::pi * std::numbers::pi * kHbarc2) * alpha;
    const double gn =
        factor * integral(sn, [&](double s) { return (sn * sn - s * s) / (4 * an) + beta; });
    // The program's first pass.
    std::vector<double> gw;
    int jmax = 0;
    evaporation_detail::pass_widths(p.a, p.z, u, gw, jmax);
    ASSERT_NEAR(higfis.ebfiss, bf, 1e-9);
    const double fission = gw[5 * 0 + 3], neutron = gw[5 * 2 + 3]; // (j, i) = (-1, 4), (1, 4)
    ASSERT_GT(neutron, 0.0);
    EXPECT_NEAR(fission / neutron, gf / gn, 1e-7 * gf / gn);
  }
}

// A deuteron with 3 MeV splits into a neutron and a proton; with 1 MeV it stays and the error
// unit says why.
TEST_F(Evaporation, DeuteronSplitsOnlyAboveItsBindingEnergy) {
  frbkcm.lfrmbk = false;
  start();
  const double p0[3] = {0, 0, 0};
  residual(2, 1, 0.003, p0);
  evevap(1.0);
  EXPECT_EQ(resnuc.ibres, 0);
  EXPECT_EQ(resnuc.ievneu, 1);
  EXPECT_EQ(resnuc.ievpro, 1);
  residual(2, 1, 0.001, p0);
  evevap(1.0);
  EXPECT_EQ(resnuc.ibres, 2);
  EXPECT_EQ(resnuc.ievapl, 0);
  EXPECT_NEAR(genstk.tvcms, 0.001, 1e-15);
  const std::string err = test::drain(iounit::lunerr);
  EXPECT_NE(err.find(" ***Evprtn: energy too low to split a deuteron! A,Z"), std::string::npos)
      << err;
  const std::string tail = err.substr(err.find("A,Z") + 3);
  EXPECT_EQ(std::stoi(tail), 2);
  EXPECT_EQ(std::stoi(tail.substr(tail.find('2') + 1)), 1);
}

// Light systems come apart by the Fermi break-up: 8-Be even in its ground state into two
// alphas, two neutrons into two neutrons, helium-4 between the triton and helium-3 thresholds
// only into a proton and a triton, lithium-6 below its alpha-deuteron threshold (1.47 MeV) not
// at all, just above it not either (the pair stays far below its Coulomb barrier), and 1.5 MeV
// above it into an alpha and a deuteron.
TEST_F(Evaporation, LightSystemsComeApart) {
  start();
  struct Case {
    int a, z;
    double u; // GeV
    int n, p, d, t, h3, h4, ares;
  };
  const Case cases[] = {{8, 4, 0.0, 0, 0, 0, 0, 0, 2, 0},    {2, 0, 0.0, 2, 0, 0, 0, 0, 0, 0},
                        {4, 2, 0.0202, 0, 1, 0, 1, 0, 0, 0}, {6, 3, 0.0014, 0, 0, 0, 0, 0, 0, 6},
                        {6, 3, 0.0016, 0, 0, 0, 0, 0, 0, 6}, {6, 3, 0.0030, 0, 0, 1, 0, 0, 1, 0}};
  const double p0[3] = {0, 0, 0.2};
  for (const Case& c : cases) {
    for (int k = 0; k < 20; ++k) {
      residual(c.a, c.z, c.u, p0);
      const double ein = resnuc.amnres + genstk.tvcms + genstk.tvrecl;
      evevap(1.0);
      const Resnuc& r = resnuc;
      EXPECT_EQ(r.ievneu, c.n) << c.a << " " << c.z;
      EXPECT_EQ(r.ievpro, c.p) << c.a << " " << c.z;
      EXPECT_EQ(r.ievdeu, c.d) << c.a << " " << c.z;
      EXPECT_EQ(r.ievtri, c.t) << c.a << " " << c.z;
      EXPECT_EQ(r.iev3he, c.h3) << c.a << " " << c.z;
      EXPECT_EQ(r.iev4he, c.h4) << c.a << " " << c.z;
      EXPECT_EQ(r.ibres, c.ares) << c.a << " " << c.z;
      const Balance b = balance();
      EXPECT_NEAR(b.e, ein, 1e-10 * ein);
      EXPECT_NEAR(b.pz, 0.2, 1e-9);
    }
  }
}

// Without the evaporation stage the residual only gets its other mass kind; a nucleus with fewer
// nucleons than protons is refused with a message; a given angular momentum follows the spin
// of the residual, in steps of sqrt(n (n + 2)) hbar c / 2 with n of the parity of A.
TEST_F(Evaporation, EvaporationOffBadNucleusAndAngularMomentum) {
  start();
  const double p[3] = {0, 0.3, 0};
  parevt.levprt = false;
  residual(56, 26, 0.05, p);
  const double ammres = resnuc.ammres;
  resnuc.amnres += 0; // the atomic mass is rebuilt from the nuclear one
  resnuc.ammres = 0;
  evevap(1.0);
  EXPECT_EQ(resnuc.ibres, 56);
  EXPECT_EQ(genstk.np, 0);
  EXPECT_NEAR(resnuc.ammres, ammres, 1e-12);
  EXPECT_NEAR(genstk.tvcms, 0.05, 1e-15);
  parevt.levprt = true;

  int ia = 3, iz = 5, ist = 0, ism = 0;
  double r[11] = {100, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const int khy[4] = {};
  const double bhy[4] = {};
  evprtn(ia, iz, r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8], r[9], r[10], ist, ism, 0,
         khy, bhy, 0, 0, 0, 0, 0, -1);
  EXPECT_EQ(ia, 3);
  EXPECT_EQ(iz, 5);
  EXPECT_NE(test::drain(iounit::lunerr)
                .find("1 Evprtn: cascade residual nucleus has mass no. "
                      "less than Z!!"),
            std::string::npos);

  cmblnc.llprct = 2;
  for (int n = 0; n < 50; ++n) {
    residual(56, 26, 0.08, p);
    resnuc.angres = resnuc.anzres = 0.0031; // GeV fm: about 15 hbar
    evevap(1.0);
    const double l = 1000 * resnuc.angres / 98.6635265;
    const int k = static_cast<int>(std::lround(std::sqrt(1 + l * l) - 1));
    EXPECT_NEAR(l * l, k * (k + 2.0), 1e-6) << n;
    EXPECT_EQ(k % 2, resnuc.ibres % 2) << n;
    EXPECT_NEAR(resnuc.anzres, resnuc.angres, 1e-12) << n;
  }
}

// The old evaporation model is gone: asking for it stops the run.
TEST_F(Evaporation, OldEvaporationModelStopsTheRun) {
  start();
  evaflg.loldev = true;
  const double p0[3] = {0, 0, 0};
  residual(56, 26, 0.05, p0);
  testing::internal::CaptureStdout();
  const test::Outcome o = test::run([] { evevap(1.0); });
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(o.stopped);
  EXPECT_NE(o.status, 0);
  const std::string out = test::drain(iounit::lunout);
  EXPECT_NE(out.find(" *** Old evaporation model no longer supported ***"), std::string::npos);
  EXPECT_NE(out.find(" Abort called from ERUP reason OLD EVAPORATION NO LONGER SUPPORTED Run "
                     "stopped!"),
            std::string::npos)
      << out;
}

// The per-interaction switches from the model of the event and the run's options.
TEST_F(Evaporation, SwitchesOfOneInteraction) {
  struct Case {
    bool cascade, coalescence, heavy;
    int itmcrr, iexctf;
    bool lagoes, lfprdc;
    int iafflg;
  };
  const Case cases[] = {
      {false, false, false, 0, 0, true, false, 3},  // hadron-nucleus driver
      {false, false, false, 0, 6, true, false, 13}, // with the cascade option 6
      {true, true, false, 0, 0, false, true, 2},    // cascade with coalescence
      {true, true, true, 1, 0, false, false, 0},    // ... and heavy fragments, itmcrr 1
      {true, true, true, 101, 0, false, false, 0},  // the same option mod 100
      {true, true, true, 2, 0, false, true, 0},     {true, false, true, 0, 7, false, false, 11},
  };
  for (const Case& c : cases) {
    parevt.ltesmu = c.cascade;
    clsccm.lclscn = c.coalescence;
    evaflg.lhvevp = c.heavy;
    evaflg.itmcrr = c.itmcrr;
    nucflg.iexctf = c.iexctf;
    staefl();
    EXPECT_EQ(higfis.lagoes, c.lagoes);
    EXPECT_EQ(higfis.lfprdc, c.lfprdc);
    EXPECT_EQ(higfis.iafflg, c.iafflg);
  }
  parevt.ltesmu = false;
  parevt.levbme = true;
  clsccm.lclscn = false;
  staefl();
  EXPECT_FALSE(higfis.lagoes);
}

// The ejectile table: without heavy fragments the photon and the six light particles only; with
// them every stable level of the light-nucleus list beyond helium-4, grouped per nucleus.
TEST_F(Evaporation, EjectileTable) {
  start();
  int jevprd = 0;
  evaflg.lhvevp = false;
  sthvev(jevprd);
  EXPECT_EQ(jevprd, 6);
  const Evaprd& v = evaprd;
  EXPECT_EQ(v.jaevpr(3, 3), 5); // helium-3 is lighter than the triton
  EXPECT_EQ(v.inzevp(2, 2, 1), 6);
  EXPECT_NEAR(v.bnmass(3), 2.2246, 1e-3);

  evaflg.lhvevp = true;
  sthvev(jevprd);
  EXPECT_GT(jevprd, 6);
  const Frbkcm& f = frbkcm;
  int expected = 6;
  for (int i = 1; i <= f.iposst; ++i) {
    const int n = f.ifrbkn(i), z = f.ifrbkz(i);
    if (n + z >= 4 && !(n == 2 && z == 2) && f.ifbkst(i) >= 0) ++expected;
  }
  EXPECT_EQ(jevprd, std::min(expected, 700));
  for (int k = 7; k <= jevprd; ++k) {
    const int i = v.kfbevp(k);
    EXPECT_GE(f.ifbkst(i), 0);
    EXPECT_FALSE(f.ifrbkn(i) == 2 && f.ifrbkz(i) == 2);
    const int n = v.iaevpr(k) - v.izevpr(k);
    EXPECT_GE(k, v.inzevp(n, v.izevpr(k), 1));
    EXPECT_LE(k, v.inzevp(n, v.izevpr(k), 2));
    int izz0 = 0;
    EXPECT_DOUBLE_EQ(v.exmsev(k), exmsaz(v.iaevpr(k), v.izevpr(k), f.lncmss, izz0) + f.eexfbk(i));
    EXPECT_DOUBLE_EQ(v.gspinj(k), (std::abs(f.ifbksp(i)) + 1) * f.weifbk(i));
  }
  const std::string out = test::drain(iounit::lunout);
  EXPECT_NE(out.find(" *** Heavy fragment evaporation activated ***"), std::string::npos);
  EXPECT_NE(out.find(" Total number of evaporation states considered: "), std::string::npos);
  EXPECT_NE(out.find(" A and Z of the last one: "), std::string::npos);
}

// With heavy-fragment evaporation the emitted fragments are de-excited in turn and land in the
// fragment list with types from 7 upward; the balance still closes.
TEST_F(Evaporation, HeavyFragmentsConserveEnergy) {
  evaflg.lhvevp = true;
  start();
  const double p0[3] = {0, 0, 0.5};
  int fragments = 0;
  for (int n = 0; n < 300; ++n) {
    residual(56, 26, 0.150, p0);
    const double ein = resnuc.amnres + genstk.tvcms + genstk.tvrecl;
    evevap(1.0);
    const Balance b = balance();
    ASSERT_EQ(b.a, 56) << n;
    ASSERT_EQ(b.z, 26) << n;
    ASSERT_NEAR(b.e, ein, 1e-7 * ein) << n;
    ASSERT_NEAR(b.pz, 0.5, 1e-7) << n;
    for (int k = 1; k <= fheavy.npheav; ++k)
      if (fheavy.kheavy(k) > 6) ++fragments;
  }
  EXPECT_GT(fragments, 0);
}

// 238-U at 60 MeV fissions in part of a thousand seeded calls: the two fragments, each between
// 5 and A - 5 nucleons of the nucleus that split, enter the fragment list and carry the balance
// with the particles evaporated before and after the split, with the gamma de-excitation off
// and on.
TEST_F(Evaporation, FissionOfUraniumConservesAndSplitsWithinBounds) {
  parevt.ldeexg = true;
  start();
  for (const bool gammas : {false, true}) {
    SCOPED_TRACE(gammas ? "gamma de-excitation" : "excitation kept");
    parevt.ldeexg = gammas;
    int fissions = 0;
    for (int n = 0; n < 1000; ++n) {
      residual(238, 92, 0.060, std::array<double, 3>{0, 0, 0.4}.data());
      const double ein = resnuc.amnres + genstk.tvcms + genstk.tvrecl;
      evevap(1.0);
      const Balance b = balance();
      ASSERT_EQ(b.a, 238) << n;
      ASSERT_EQ(b.z, 92) << n;
      ASSERT_NEAR(b.e, ein, 1e-7 * ein) << n;
      ASSERT_NEAR(b.px, 0.0, 1e-9) << n;
      ASSERT_NEAR(b.py, 0.0, 1e-9) << n;
      ASSERT_NEAR(b.pz, 0.4, 1e-9) << n;
      if (gammas) { ASSERT_EQ(genstk.tvcms, 0.0) << n; }
      std::vector<int> pieces;
      for (int k = 1; k <= fheavy.npheav; ++k)
        if (fheavy.kheavy(k) > 6) pieces.push_back(fheavy.ibheav(fheavy.kheavy(k)));
      if (!resnuc.lrnfss) {
        ASSERT_TRUE(pieces.empty()) << n;
        continue;
      }
      ++fissions;
      ASSERT_EQ(resnuc.ibres, 0) << n;
      ASSERT_EQ(pieces.size(), 2u) << n;
      const int split = pieces[0] + pieces[1];
      for (int a : pieces) {
        ASSERT_GE(a, 5) << n;
        ASSERT_LE(a, split - 5) << n;
      }
    }
    EXPECT_GT(fissions, 100);
  }
  const std::string err = test::drain(iounit::lunerr), out = test::drain(iounit::lunout);
  EXPECT_EQ(out.find("failure in energy conservation"), std::string::npos) << out;
  EXPECT_EQ(err.find("failure in energy conservation"), std::string::npos) << err;
  EXPECT_EQ(err.find("No energy conservation in Evdeex"), std::string::npos) << err;
}

// Fission against particle emission at 50 MeV of excitation.  The shell energy of doubly magic
// 208-Pb (about -13 MeV) raises its barrier to the measured 27 MeV, about that of the excitation
// left after the first neutrons, so that lead fissions in well under one de-excitation in a
// hundred; 238-U, with a barrier of about 6 MeV, fissions in most of them.
TEST_F(Evaporation, UraniumFissionsFarMoreThanLead) {
  start();
  constexpr int n = 3000;
  const double p[3] = {0, 0, 0};
  int fissions[2] = {0, 0};
  const int nuclei[2][2] = {{208, 82}, {238, 92}};
  for (int k = 0; k < 2; ++k) {
    for (int i = 0; i < n; ++i) {
      residual(nuclei[k][0], nuclei[k][1], 0.050, p);
      evevap(1.0);
      if (resnuc.lrnfss) ++fissions[k];
    }
  }
  EXPECT_LT(fissions[0], n / 100);
  EXPECT_GT(fissions[1], n / 2);
  EXPECT_GT(fissions[1], 50 * std::max(fissions[0], 1));
}

} // namespace
} // namespace voran
