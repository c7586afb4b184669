// Bremsstrahlung and direct pair production of muons and charged hadrons: the material
// constants, the restricted losses against the cross sections above the thresholds, and the
// explicit events against the densities they sample.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "numerics/quadrature.hpp"
#include "photonuclear/em_interactions.hpp"
#include "photonuclear/em_losses.hpp"
#include "photonuclear/hadron_radiation.hpp"
#include "records/brprhv.hpp"
#include "records/cmpair.hpp"
#include "records/dpdxcm.hpp"
#include "records/genstk.hpp"
#include "records/hvtemp.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "runtime/stop.hpp"
#include "support/chi2.hpp"
#include "support/radiation_media.hpp"
#include "support/saved.hpp"
#include "support/tempdir.hpp"

namespace voran {
namespace {

using test::kIron;
using test::kLead;
using test::kOxygen;
using test::Saved;

constexpr int kMuon = 10;
constexpr double kMe = 0.00051099906;

class HadronRadiation : public test::TempDirTest {
protected:
  test::RadiationMediaKept media_;
  Saved<Qvzmat> q_{qvzmat};
  Saved<Brprhv> b_{brprhv};
  Saved<Dpdxcm> d_{dpdxcm};
  Saved<Paprop> p_{paprop};
  Saved<Genstk> g_{genstk};
  Saved<Resnuc> r_{resnuc};

  void SetUp() override {
    test::TempDirTest::SetUp();
    test::radiation_media();
  }

  static double brem(int kprj, int m, double t, double k) {
    double s = 0;
    heabre(kprj, m, t, s, k);
    return s;
  }
  static double pair(int ij, int m, double t, double k, bool loss) {
    double s = 0;
    heapai(ij, m, t, s, k, qvzmat.rho(m), loss);
    return s;
  }
  // Largest bremsstrahlung fraction of a muon of kinetic energy t in material m.
  static double brem_vmax(int m, double t) {
    const double am = paprop.am(kMuon), e = t + am;
    const int ip = dpdxcm.ijdpdx(kMuon);
    return 1 / (1 + (am * am * 1.6487212707001282 / 2) / (e * brprhv.fnbrem(ip, m)) /
                        (am - 0.6065306597126334 / brprhv.aabrem(m)));
  }
  // Stop message and listing of f, which must stop the run.
  template <typename F>
  static std::string stop_of(F f) {
    try {
      f();
    } catch (const rt::Stop& s) {
      EXPECT_NE(s.status, 0);
      rt::close_all_units();
      std::string text = s.message + "\n";
      if (FILE* fp = std::fopen("fort.11", "r")) {
        for (int c; (c = std::fgetc(fp)) != EOF;) text += static_cast<char>(c);
        std::fclose(fp);
      }
      return text;
    }
    ADD_FAILURE() << "no stop";
    return "";
  }
};

// The nuclear form factor of a muon in oxygen (Z 8, A 16) under each option.
TEST_F(HadronRadiation, FormFactorOptions) {
  const double r = 1.18 * std::cbrt(16.0) - 0.48;
  const struct {
    int option;
    double fn;
  } cases[] = {{4, 0.3071616}, {2, 1.0 / 3.0}, {3, 0.75}, {1, std::exp(-0.128 * r)}};
  const int ip = dpdxcm.ijdpdx(kMuon);
  for (const auto& c : cases) {
    brprhv.iofnbr = c.option;
    brprhv.cstbre(kOxygen) = 0;
    brem(kMuon, kOxygen, 10.0, 0.001);
    EXPECT_NEAR(brprhv.fnbrem(ip, kOxygen), c.fn, 2e-7) << "option " << c.option;
    EXPECT_LT(brprhv.pcbrem(ip, kOxygen), 0);
  }
}

// Total radiative losses of a 100 GeV muon in iron (all of the spectrum continuous) against the
// size of the tabulated b coefficients: the standard-rock values 1.2e-6 (bremsstrahlung) and
// 1.5e-6 cm2/g (pairs) scaled by Z^2/A give 2.6e-6 and 3.3e-6, the bremsstrahlung a little less
// for the stronger screening of iron. With everything continuous there is no cross section left.
TEST_F(HadronRadiation, TotalLossesOfMuonsInIron) {
  const double t = 100, e = t + paprop.am(kMuon), rho = qvzmat.rho(kIron);
  const double bbrem = brem(kMuon, kIron, t, t) / (rho * e);
  const double bpair = pair(kMuon, kIron, t, t, true) / (rho * e);
  EXPECT_NEAR(bbrem, 2.3e-6, 0.45e-6);
  EXPECT_NEAR(bpair, 3.3e-6, 0.65e-6);
  EXPECT_EQ(brem(-kMuon, kIron, t, t), 0.0);
  EXPECT_EQ(pair(kMuon, kIron, t, t, false), 0.0);
}

// Between two thresholds k1 < k2 the loss gained by the continuous part lies between k1 and
// k2 times the cross section lost by the explicit part: the two modes describe one spectrum.
TEST_F(HadronRadiation, LossAndCrossSectionShareOneSpectrum) {
  const double t = 50, k1 = 0.5, k2 = 0.6;
  for (int m : {kOxygen, kIron, kLead}) {
    const double dl = brem(kMuon, m, t, k2) - brem(kMuon, m, t, k1);
    const double ds = brem(-kMuon, m, t, k1) - brem(-kMuon, m, t, k2);
    EXPECT_GT(ds * k2, dl) << m;
    EXPECT_LT(ds * k1, dl) << m;
    // The pair threshold is the pair's kinetic energy.
    const double pl = pair(kMuon, m, t, k2, true) - pair(kMuon, m, t, k1, true);
    const double ps = pair(kMuon, m, t, k1, false) - pair(kMuon, m, t, k2, false);
    EXPECT_GT(ps * (k2 + 2 * kMe), pl) << m;
    EXPECT_LT(ps * (k1 + 2 * kMe), pl) << m;
  }
  // A pair threshold below two electron masses (start value -1, or 0): no continuous loss.
  EXPECT_EQ(pair(kMuon, kIron, t, -1, true), 0.0);
  EXPECT_EQ(pair(kMuon, kIron, t, 0, true), 0.0);
  EXPECT_DOUBLE_EQ(pair(kMuon, kIron, t, -1, false), pair(kMuon, kIron, t, 0, false));
}

// The denser plasma of the same element suppresses soft photons: the cross section falls, the
// loss (corrected elsewhere) does not change.
TEST_F(HadronRadiation, DensityChangesOnlyTheSuppression) {
  constexpr int kDense = 33;
  qvzmat.ztar(kDense) = 26;
  qvzmat.amss(kDense) = 55.845;
  qvzmat.aocmbm(kDense) = 4 * qvzmat.aocmbm(kIron);
  dpdxcm.rhorfl(kDense) = 1;
  brprhv.cstbre(kDense) = 0;
  const double t = 1000, k = 0.05;
  const double s1 = brem(-kMuon, kIron, t, k), l1 = brem(kMuon, kIron, t, k);
  // Four times the atoms: compare per atom, with the plasma constant doubled.
  const double s4 = brem(-kMuon, kDense, t, k) / 4, l4 = brem(kMuon, kDense, t, k) / 4;
  EXPECT_NEAR(brprhv.vcr0br(kDense), 2 * brprhv.vcr0br(kIron), 1e-12 * brprhv.vcr0br(kIron));
  EXPECT_NEAR(l4, l1, 1e-9 * l1);
  EXPECT_LT(s4, s1 * (1 - 1e-6));
  // The integrand ends at the kinematic edge.
  double v = 0.999999999999999;
  EXPECT_EQ(dksbdv(v), 0.0);
}

TEST_F(HadronRadiation, ParticleCodes) {
  // The heavy ion radiates nothing here, in both modes.
  EXPECT_EQ(brem(1002, kIron, 10, 0.001), 0.0);
  EXPECT_EQ(brem(-1002, kIron, 10, 0.001), 0.0);
  // A light ion (alpha, code -6): 1006 for the loss, -1006 for the cross section.
  EXPECT_GT(brem(1006, kIron, 100, 0.1), 0.0);
  EXPECT_GT(brem(-1006, kIron, 100, 0.1), 0.0);
  EXPECT_EQ(cmpair.ichrg2, 4);
}

// Without a positive photon threshold the cross section has no lower limit: the run stops at
// the set-up naming the routine and the material.
TEST_F(HadronRadiation, ZeroThresholdStops) {
  chqvzm.matnam(kIron) = "IRON";
  const std::string text = stop_of([] { brem(-kMuon, kIron, 10, 0.0); });
  EXPECT_NE(text.find("HEABRE"), std::string::npos) << text;
  EXPECT_NE(text.find("31 IRON"), std::string::npos) << text;
}

// Energy and momentum of the bremsstrahlung event.
TEST_F(HadronRadiation, BremsstrahlungEventConserves) {
  const double t = 50, am = paprop.am(kMuon), p = std::sqrt(t * (t + 2 * am));
  brprhv.t0brem(kIron) = 0.5;
  brem(-kMuon, kIron, t, 0.5);
  const double dirs[][3] = {{0.6, 0, 0.8}, {0, 0, -1}, {0.48, -0.6, 0.64}};
  // The photon angle follows dcos / (1 - beta cos)^2: a share (1 - beta^2) / (2 (1 - cos)), about
  // 2e-4, lies beyond cos = 0.99, so that none or a few of the 600 photons do.
  int wide = 0;
  for (const auto& d : dirs) {
    for (int n = 0; n < 200; ++n) {
      hvbrem(kMuon, t, p, d[0], d[1], d[2], -2, 0, 0, 1.5, kIron, kIron);
      const Genstk& g = genstk;
      ASSERT_EQ(g.np, 2);
      EXPECT_EQ(g.kpart(2), 7);
      EXPECT_GE(g.tki(2), 0.5);
      EXPECT_NEAR(g.tki(1) + g.tki(2), t, 1e-12 * t);
      EXPECT_NEAR(g.cxr(2) * g.cxr(2) + g.cyr(2) * g.cyr(2) + g.czr(2) * g.czr(2), 1, 1e-14);
      wide += g.cxr(2) * d[0] + g.cyr(2) * d[1] + g.czr(2) * d[2] < 0.99;
      const double* c[3] = {&g.cxr(1), &g.cyr(1), &g.czr(1)};
      const double* k[3] = {&g.cxr(2), &g.cyr(2), &g.czr(2)};
      const double res[3] = {resnuc.pxres, resnuc.pyres, resnuc.pzres};
      for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(p * d[i], g.plr(1) * *c[i] + g.tki(2) * *k[i] + res[i], 1e-11);
      EXPECT_EQ(g.wei(2), 1.5);
      EXPECT_EQ(g.cxrpol(2), -2);
    }
  }
  EXPECT_LE(wide, 3);
  // Below the lowest energy the muon goes on unchanged.
  hvbrem(kMuon, 0.5, std::sqrt(0.5 * (0.5 + 2 * am)), 0, 0, 1, -2, 0, 0, 1, kIron, kIron);
  EXPECT_EQ(genstk.np, 1);
  EXPECT_EQ(genstk.tki(1), 0.5);
}

// The sampled photon fraction follows the cross section per unit ln v (with the suppression).
TEST_F(HadronRadiation, BremsstrahlungFractionDistribution) {
  const double t = 20, kt = 0.2, am = paprop.am(kMuon), p = std::sqrt(t * (t + 2 * am));
  brprhv.t0brem(kLead) = kt;
  brem(-kMuon, kLead, t, kt); // prepares the medium and cmpair
  const double lo = std::log(kt / t), hi = std::log(brem_vmax(kLead, t));
  constexpr int nb = 10, n = 20000;
  std::vector<double> counts(nb), weights(nb);
  for (int b = 0; b < nb; ++b)
    weights[b] = dgausf(dsbrdv, lo + (hi - lo) * b / nb, lo + (hi - lo) * (b + 1) / nb, 1e-6);
  const int wrong = hvtemp.iwrngr;
  for (int i = 0; i < n; ++i) {
    hvbrem(kMuon, t, p, 0, 0, 1, -2, 0, 0, 1, kLead, kLead);
    const int b = static_cast<int>((std::log(genstk.tki(2) / t) - lo) / (hi - lo) * nb);
    ASSERT_GE(b, 0);
    ASSERT_LT(b, nb);
    counts[b] += 1;
  }
  EXPECT_EQ(hvtemp.iwrngr, wrong);              // the envelope is never exceeded
  EXPECT_LT(test::chi2(counts, weights), 30.0); // 9 degrees of freedom
}

// The photon angle follows dP ~ dcos/(1 - beta cos)^2: its distribution function is uniform.
TEST_F(HadronRadiation, BremsstrahlungAngleDistribution) {
  const double t = 1.5, am = paprop.am(kMuon), e = t + am, p = std::sqrt(t * (t + 2 * am));
  const double beta = p / e;
  brprhv.t0brem(kIron) = 0.01;
  brem(-kMuon, kIron, t, 0.01);
  const double d[3] = {0.48, -0.6, 0.64};
  constexpr int nb = 20, n = 20000;
  std::vector<double> counts(nb), weights(nb, 1.0);
  const double f0 = 1 / (1 + beta), f1 = 1 / (1 - beta);
  for (int i = 0; i < n; ++i) {
    hvbrem(kMuon, t, p, d[0], d[1], d[2], -2, 0, 0, 1, kIron, kIron);
    const double c = genstk.cxr(2) * d[0] + genstk.cyr(2) * d[1] + genstk.czr(2) * d[2];
    const double f = (1 / (1 - beta * c) - f0) / (f1 - f0);
    const int b = std::min(static_cast<int>(f * nb), nb - 1);
    counts[b] += 1;
  }
  EXPECT_LT(test::chi2(counts, weights), 50.0); // 19 degrees of freedom
}

// Energy and momentum of the pair event; entry 2 is the more energetic lepton.
TEST_F(HadronRadiation, PairEventConserves) {
  const double t = 50, am = paprop.am(kMuon), p = std::sqrt(t * (t + 2 * am));
  brprhv.t0pair(kIron) = 0.01;
  const double sig = pair(kMuon, kIron, t, 0.01, false);
  ASSERT_GT(sig, 0);
  const double d[3] = {0.6, 0, -0.8};
  for (int n = 0; n < 300; ++n) {
    hvpair(kMuon, t, p, d[0], d[1], d[2], 0.6, 0, -0.8, 2.0, kIron, sig);
    const Genstk& g = genstk;
    ASSERT_EQ(g.np, 3);
    EXPECT_EQ(g.kpart(2) + g.kpart(3), 7);
    const double e2 = g.tki(2) + paprop.am(g.kpart(2)), e3 = g.tki(3) + paprop.am(g.kpart(3));
    EXPECT_GE(e2, e3);
    EXPECT_GE(e2 + e3, 0.01 + 2 * kMe - 1e-12);
    EXPECT_NEAR(g.tki(1) + e2 + e3, t, 1e-12 * t);
    const double res[3] = {resnuc.pxres, resnuc.pyres, resnuc.pzres};
    const double* c[3][3] = {{&g.cxr(1), &g.cyr(1), &g.czr(1)},
                             {&g.cxr(2), &g.cyr(2), &g.czr(2)},
                             {&g.cxr(3), &g.cyr(3), &g.czr(3)}};
    for (int i = 0; i < 3; ++i) {
      double sum = res[i];
      for (int j = 0; j < 3; ++j) sum += g.plr(j + 1) * *c[j][i];
      EXPECT_NEAR(sum, p * d[i], 1e-11);
    }
    for (int j = 2; j <= 3; ++j) EXPECT_EQ(g.wei(j), 2.0);
  }
}

// The pair fraction v and the asymmetry |rho| follow d2sigma/(dv drho) within its limits.
TEST_F(HadronRadiation, PairFractionAndAsymmetryDistribution) {
  const double t = 10, kt = 0.005, am = paprop.am(kMuon), p = std::sqrt(t * (t + 2 * am));
  const double e = t + am;
  brprhv.t0pair(kLead) = kt;
  const double sig = pair(kMuon, kLead, t, kt, false);
  const double h = (2 * kMe + kt) / e;
  const double vmax = 1 - 1.2365409530250961 * (am / e) * std::cbrt(82.0);
  constexpr int nv = 8, nr = 4, n = 20000;
  const double lo = std::log(h), hi = std::log(vmax);
  // Expected: the density on a fine grid of each cell, rho up to its limit at v.
  std::vector<double> weights(nv * nr), counts(nv * nr);
  constexpr int fine = 24;
  for (int iv = 0; iv < nv * fine; ++iv) {
    const double x = lo + (hi - lo) * (iv + 0.5) / (nv * fine);
    const double v = std::exp(x);
    const double rm = std::min(1 - 2 * kMe / (e * v), (1 - 6 * (am / e) * (am / e) / (1 - v)) *
                                                          std::sqrt(1 - 4 * kMe / (e * v)));
    for (int ir = 0; ir < nr * fine; ++ir) {
      const double rho = (ir + 0.5) / (nr * fine);
      if (rho > rm) continue;
      weights[(iv / fine) * nr + ir / fine] += v * dsdvdr(v, rho);
    }
  }
  const int wrong = hvtemp.iwrngr;
  for (int i = 0; i < n; ++i) {
    hvpair(kMuon, t, p, 0, 0, 1, -2, 0, 0, 1, kLead, sig);
    const Genstk& g = genstk;
    const double e2 = g.tki(2) + kMe, e3 = g.tki(3) + kMe, eps = e2 + e3;
    const int iv = static_cast<int>((std::log(eps / e) - lo) / (hi - lo) * nv);
    const int ir = std::min(static_cast<int>((e2 - e3) / eps * nr), nr - 1);
    ASSERT_GE(iv, 0);
    ASSERT_LT(iv, nv);
    counts[iv * nr + ir] += 1;
  }
  // Cells expecting fewer than 10 events are pooled.
  double wsum = 0;
  for (double w : weights) wsum += w;
  std::vector<double> c2, w2;
  double pooled_c = 0, pooled_w = 0;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    if (weights[i] / wsum * n < 10) {
      pooled_c += counts[i];
      pooled_w += weights[i];
    } else {
      c2.push_back(counts[i]);
      w2.push_back(weights[i]);
    }
  }
  if (pooled_w > 0) {
    c2.push_back(pooled_c);
    w2.push_back(pooled_w);
  }
  EXPECT_EQ(hvtemp.iwrngr, wrong); // the envelope is never exceeded
  ASSERT_GE(c2.size(), 12u);
  const double dof = static_cast<double>(c2.size() - 1);
  EXPECT_LT(test::chi2(c2, w2), dof + 5 * std::sqrt(2 * dof));
}

// The heavy-ion spectrum starts at two electron masses and is never negative; a heavy ion below
// gamma 2 has no pairs, above it a cross section that the threshold only lowers.
TEST_F(HadronRadiation, HeavyIonPairs) {
  EXPECT_EQ(hippsw(2.0), 0.0);
  EXPECT_EQ(hippsw(1.5), 0.0);
  for (double w = 2.001; w < 1e6; w *= 1.7) EXPECT_GE(hippsw(w), 0.0) << w;
  EXPECT_GT(hippsw(10.0), 0.0);
  paprop.am(-2) = 11.1749;
  paprop.ichrge(-2) = 6;
  double s = 1;
  heapai(-2, kIron, 0.99 * paprop.am(-2), s, 0, qvzmat.rho(kIron), false);
  EXPECT_EQ(s, 0.0);
  heapai(1002, kIron, 0.99 * paprop.am(-2), s, 0, qvzmat.rho(kIron), true);
  EXPECT_EQ(s, 0.0);
  const double t = 20 * paprop.am(-2);
  double all = 0, above = 0, loss = 0;
  heapai(-2, kIron, t, all, 0, qvzmat.rho(kIron), false);
  heapai(-2, kIron, t, above, 0.01, qvzmat.rho(kIron), false);
  heapai(-2, kIron, t, loss, 0.01, qvzmat.rho(kIron), true);
  EXPECT_GT(all, 0);
  EXPECT_GT(above, 0);
  EXPECT_LT(above, all);
  EXPECT_GT(loss, 0);
  // The loss below the threshold is at most the threshold pair energy per pair.
  EXPECT_LT(loss, (all - above) * (0.01 + 2 * kMe));
  // Events of the ion: the pair energy is taken from the ion, in either frame of production.
  const double pion = std::sqrt(t * (t + 2 * paprop.am(-2)));
  for (int n = 0; n < 200; ++n) {
    hvpair(-2, t, pion, 0, 0.6, 0.8, -2, 0, 0, 1, kIron, above);
    const Genstk& g = genstk;
    ASSERT_EQ(g.np, 3);
    EXPECT_EQ(g.kpart(1), -2);
    EXPECT_NEAR(g.tki(1) + g.tki(2) + g.tki(3) + 2 * kMe, t, 1e-9 * t);
  }
  qvzmat.icomp(kIron) = 1;
  const std::string text = stop_of([&] { heapai(-2, kIron, t, s, 0, 1, false); });
  EXPECT_NE(text.find("MMAT IS A COMPOUND"), std::string::npos) << text;
}

} // namespace
} // namespace voran
