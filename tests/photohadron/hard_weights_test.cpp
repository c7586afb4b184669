// Weights of trial hard scatterings: the parton luminosities of the processes and their
// couplings; the normalisation factors as integrals of the matrix elements with unit luminosity
// and couplings; the weight maxima as bounds of the luminosity-coupling product.
#include <cfenv>
#include <cmath>
#include <numbers>

#include "photohadron/hard.hpp"
#include "photohadron_support.hpp"
#include "records/pockin.hpp"
#include "records/popcms.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran::test {
namespace {

struct HardWeightsTest : PhotohadronTest {
  void SetUp() override {
    PhotohadronTest::SetUp();
    popreg.akfac = 1.0;
    feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  }
  void TearDown() override { fedisableexcept(FE_ALL_EXCEPT); }
  void pair(int a, int b) { wkt_harini(1, a, b, 0.0, 0.0, 0, 0); }
  // A trial at x1 = 0.1, x2 = 0.2, 90 degrees, pT 5 GeV in a 100 GeV sub-collision.
  double weight(int m, double& pds, PdArray& pa, PdArray& pb) {
    popcms.ecmp = 100.0;
    auto& k = pockin;
    k.mspr = m;
    k.x1 = 0.1;
    k.x2 = 0.2;
    k.v = -0.5;
    k.u = -0.5;
    k.pt = 5.0;
    double f = 0.0;
    wkt_harwgh(pds, pa, pb, f);
    return f;
  }
};

TEST_F(HardWeightsTest, ResolvedLuminositiesSplitThePartonPairs) {
  pair(2212, 2212);
  for (int m = -1; m <= 16; ++m) pohrcs.hfac(m) = 1.0 + 0.1 * (m + 2);
  PdArray pa, pb;
  double l[10] = {};
  for (int m = -1; m <= 8; ++m) {
    if (m == 0) continue;
    const double f = weight(m, l[m + 1], pa, pb);
    const double as = wkt_alphas(25.0, 3);
    EXPECT_NEAR(f, pohrcs.hfac(m) * as * as * l[m + 1], 1e-14 * f) << m;
    EXPECT_DOUBLE_EQ(pockin.qqal, 25.0);
  }
  const auto lum = [&](int m) { return l[m + 1]; };
  // Two gluons; one flavour quark-antiquark; a gluon and a quark on either side.
  EXPECT_EQ(lum(1), lum(4));
  EXPECT_EQ(lum(2), lum(5));
  EXPECT_EQ(lum(2), lum(6));
  EXPECT_EQ(lum(3), lum(-1));
  // Every quark-quark pair is either q qbar of one flavour, identical, or of two flavours.
  double qa = 0.0, qb = 0.0;
  for (int i = 1; i <= 4; ++i) {
    qa += pa(i) + pa(-i);
    qb += pb(i) + pb(-i);
  }
  EXPECT_NEAR(lum(2) + lum(7) + lum(8), qa * qb, 1e-14 * qa * qb);
  EXPECT_NEAR(lum(3), pa(0) * qb + pb(0) * qa, 1e-14 * lum(3));
  EXPECT_DOUBLE_EQ(lum(1), pa(0) * pb(0));
  // One flavour leaves no pair of different flavours.
  pohapa.nf = 1;
  double p8 = 1.0;
  weight(8, p8, pa, pb);
  EXPECT_NEAR(p8, 0.0, 1e-14 * (pa(1) + pa(-1)) * (pb(1) + pb(-1)));
}

TEST_F(HardWeightsTest, DirectSidesWeightQuarksByTheirCharge) {
  for (int m = -1; m <= 16; ++m) pohrcs.hfac(m) = 2.0;
  pomdls.parmdl(74) = 0.3;
  struct Case {
    int id1, id2, m;
  };
  const Case cases[] = {{22, 2212, 10},  {990, 2212, 10}, {2212, 22, 12},
                        {2212, 990, 12}, {22, 2212, 11},  {2212, 22, 13}};
  for (const auto& c : cases) {
    pair(c.id1, c.id2);
    PdArray pa, pb;
    pa.fill(-7.0);
    pb.fill(-7.0);
    double pds = 0.0;
    const double f = weight(c.m, pds, pa, pb);
    const bool side1 = c.m <= 11;
    const PdArray& res = side1 ? pb : pa;
    const PdArray& untouched = side1 ? pa : pb;
    const int direct_id = side1 ? c.id1 : c.id2;
    EXPECT_EQ(untouched(0), -7.0) << c.m;
    double expect = 0.0;
    if (c.m == 11 || c.m == 13) {
      expect = res(0);
    } else {
      for (int i = 1; i <= 4; ++i)
        expect += (direct_id == 22 ? pocons.q_ch2(i) : 1.0) * (res(i) + res(-i));
    }
    EXPECT_NEAR(pds, expect, 1e-14 * expect) << c.id1 << " " << c.id2 << " " << c.m;
    const double ad = direct_id == 22 ? wkt_alphae(25.0) : 0.3;
    const double as = wkt_alphas(25.0, side1 ? 2 : 1);
    EXPECT_NEAR(f, 2.0 * ad * as * pds, 1e-14 * f) << c.m;
  }
  // Two photons: luminosity 1 and the fixed coupling 1/137 on both sides.
  pomdls.ipamdl(120) = 0;
  pair(22, 22);
  PdArray pa, pb;
  double pds = 0.0;
  EXPECT_NEAR(weight(14, pds, pa, pb), 2.0 / (137.0 * 137.0), 1e-18);
  EXPECT_EQ(pds, 1.0);
}

TEST_F(HardWeightsTest, ProcessesWithoutAWeightStopTheRun) {
  pair(2212, 2212);
  poinou.lpri = 5;
  for (int m : {9, 15, 16, -2}) {
    bool fatal = false;
    const auto out = printed(
        [&] {
          PdArray pa, pb;
          double pds = 0.0;
          weight(m, pds, pa, pb);
        },
        &fatal);
    EXPECT_TRUE(fatal) << m;
    EXPECT_EQ(count_containing(out, "WKT_HARWGH:ERROR: invalid hard process number (MSPR)"), 1)
        << m;
  }
}

// sigma with x f(x) = 1 and unit couplings: pi ∫ dln x1 dln x2 (1/s) ∫ dy |M|^2(y) over the
// range of y = -t/s allowed by the cut-off, in mb.
double unit_cross_section(double ecm, double cut, double (*me)(double y)) {
  const double ah = std::pow(2.0 * cut / ecm, 2), s = ecm * ecm;
  double zt[96], wt[96], zy[96], wy[96], sum = 0.0;
  wkt_gauset(std::log(ah), 0.0, 96, zt, wt);
  for (int i = 0; i < 96; ++i) {
    const double tau = std::exp(zt[i]);
    const double phi = ah / tau, w = std::sqrt(1.0 - phi);
    // y from (1 - w)/2 to 1/2 in ln y and from 1/2 to (1 + w)/2 in ln(1 - y): the poles in t
    // and in u.
    const double lo = std::log((1.0 - w) / 2.0);
    wkt_gauset(lo, std::log(0.5), 96, zy, wy);
    double inner = 0.0;
    for (int j = 0; j < 96; ++j) {
      const double y = std::exp(zy[j]);
      inner += wy[j] * y * (me(y) + me(1.0 - y));
    }
    // The ln x1 range at fixed tau has length -ln tau.
    sum += wt[i] * (-zt[i]) * inner / (tau * s);
  }
  return std::numbers::pi * pocons.gev2mb * sum;
}

TEST_F(HardWeightsTest, NormalisationsAreTheUnitLuminosityCrossSections) {
  pair(2212, 2212);
  const double ecm = 200.0, cut = 2.5;
  wkt_harfac(cut, ecm);
  // Textbook |M|^2/g^4 with t = -y, u = y - 1 (s = 1); identical final partons count half.
  struct Case {
    int m;
    double factor;
    double (*me)(double);
  };
  const Case cases[] = {
      {1, 0.5,
       [](double y) {
         const double t = -y, u = y - 1.0;
         return 4.5 * (3.0 - t * u - u / (t * t) - t / (u * u));
       }},
      {2, 0.5,
       [](double y) {
         const double t = -y, u = y - 1.0;
         return (32.0 / 27.0) * (t * t + u * u) / (t * u) - (8.0 / 3.0) * (t * t + u * u);
       }},
      {4, 4.0,
       [](double y) {
         const double t = -y, u = y - 1.0;
         return (1.0 / 6.0) * (t * t + u * u) / (t * u) - (3.0 / 8.0) * (t * t + u * u);
       }},
      {5, 1.0,
       [](double y) {
         const double t = -y, u = y - 1.0;
         return (4.0 / 9.0) * ((1.0 + u * u) / (t * t) + t * t + u * u) - (8.0 / 27.0) * u * u / t;
       }},
      {6, 3.0,
       [](double y) {
         const double t = -y, u = y - 1.0;
         return (4.0 / 9.0) * (t * t + u * u);
       }},
      {7, 0.5,
       [](double y) {
         const double t = -y, u = y - 1.0;
         return (4.0 / 9.0) * ((1.0 + u * u) / (t * t) + (1.0 + t * t) / (u * u)) -
                (8.0 / 27.0) / (t * u);
       }},
      {8, 1.0,
       [](double y) {
         const double t = -y, u = y - 1.0;
         return (4.0 / 9.0) * (1.0 + u * u) / (t * t);
       }},
  };
  for (const auto& c : cases) {
    const double ref = c.factor * unit_cross_section(ecm, cut, c.me);
    EXPECT_NEAR(pohrcs.hfac(c.m), ref, 5e-3 * ref) << c.m;
  }
  // The two halves of q g -> q g: the gluon-exchange pole (3) and the quark-exchange one (-1).
  const double qg = unit_cross_section(ecm, cut, [](double y) {
    const double t = -y, u = y - 1.0;
    return (1.0 + u * u) / (t * t) - (4.0 / 9.0) * (1.0 + u * u) / u;
  });
  EXPECT_NEAR(pohrcs.hfac(3) + pohrcs.hfac(-1), qg, 5e-3 * qg);
  for (int m : {0, 9, 10, 11, 12, 13, 14, 15, 16}) EXPECT_EQ(pohrcs.hfac(m), 0.0) << m;
}

TEST_F(HardWeightsTest, DirectNormalisationsCarryTheChargesOfTheDirectSide) {
  const double ecm = 50.0, cut = 2.5;
  double h[4][18];
  const int pairs[4][2] = {{22, 2212}, {990, 2212}, {22, 22}, {990, 990}};
  for (int p = 0; p < 4; ++p) {
    pair(pairs[p][0], pairs[p][1]);
    wkt_harfac(cut, ecm);
    for (int m = -1; m <= 16; ++m) h[p][m + 1] = pohrcs.hfac(m);
  }
  const auto hf = [&](int p, int m) { return h[p][m + 1]; };
  EXPECT_GT(hf(0, 10), 0.0);
  EXPECT_EQ(hf(0, 10), hf(0, 12));
  EXPECT_EQ(hf(0, 13), 0.0);
  // Sum of squared charges 10/9 for four flavours against 4 for a pomeron.
  EXPECT_NEAR(hf(0, 11) / hf(1, 11), (10.0 / 9.0) / 4.0, 1e-12);
  // Two photons: 3 sum e_q^4 = 34/27; two pomerons: 3 nf = 12.
  EXPECT_NEAR(hf(2, 14) / hf(3, 14), (34.0 / 27.0) / 12.0, 1e-12);
  // The two-photon normalisation times alpha^2 is the closed-form cross section.
  pair(22, 22);
  popreg.akfac = 1.0;
  pomdls.ipamdl(64) = 0;
  HardXsec sig;
  HardDpt dpt;
  wkt_harxto(ecm, cut, cut, sig, dpt);
  const double a = wkt_alphae(ecm * ecm);
  EXPECT_NEAR(hf(2, 14) * a * a, sig(14).real(), 1e-12 * sig(14).real());
}

TEST_F(HardWeightsTest, ProductAtOnePointOfTheCube) {
  pair(2212, 2212);
  const double ecm = 200.0, cut = 2.5;
  pockin.ah = std::pow(2.0 * cut / ecm, 2);
  pockin.alnh = std::log(pockin.ah);
  // Outside the cube: 0 and nothing changes.
  pockin.x1 = 0.123;
  pockin.v = -0.321;
  const double out[3] = {0.3, 0.5, 1.2};
  double f = 5.0;
  wkt_harwgi(ecm, cut, 1, out, f);
  EXPECT_EQ(f, 0.0);
  EXPECT_EQ(pockin.x1, 0.123);
  EXPECT_EQ(pockin.v, -0.321);
  // z(2) = 1/2: equal fractions; z(3) = 1/2: 90 degrees.
  const double mid[3] = {0.4, 0.5, 0.5};
  wkt_harwgi(ecm, cut, 1, mid, f);
  const double y1 = std::exp(0.4 * pockin.alnh);
  EXPECT_NEAR(pockin.x1, std::sqrt(y1), 1e-15);
  EXPECT_NEAR(pockin.x2, std::sqrt(y1), 1e-15);
  EXPECT_DOUBLE_EQ(pockin.v, -0.5);
  EXPECT_DOUBLE_EQ(pockin.u, -0.5);
  PdArray pa, pb;
  wkt_pdf(1, pockin.x1, pockin.qqpd, 0.0, pa);
  wkt_pdf(2, pockin.x2, pockin.qqpd, 0.0, pb);
  const double as = wkt_alphas(pockin.qqal, 3);
  EXPECT_NEAR(f, pa(0) * pb(0) * as * as, 1e-14 * f);
  // A hadron pair has no direct configuration.
  for (int n = 6; n <= 10; ++n) {
    wkt_harwgi(ecm, cut, n, mid, f);
    EXPECT_EQ(f, -1.0) << n;
  }
}

TEST_F(HardWeightsTest, MaximaBoundTheProductAndVanishWithoutADirectSide) {
  struct Case {
    int id1, id2;
  };
  const int iftab[18] = {4, 0, 1, 2, 4, 1, 2, 2, 3, 5, 0, 6, 7, 8, 9, 10, 0, 10};
  for (const auto& c : {Case{2212, 2212}, Case{22, 2212}, Case{990, 2212}}) {
    pair(c.id1, c.id2);
    const double ecm = 200.0, cut = 2.5;
    wkt_harfac(cut, ecm);
    wkt_harwgx(cut, ecm);
    // No point of the cube exceeds the maximum found by more than the 20 % margin the
    // sampling adds to it; the best random point comes within 30 % of it.
    for (int n = 1; n <= 9; ++n) {
      int m = -99;
      for (int j = -1; j <= 16; ++j)
        if (iftab[j + 1] == n && pohrcs.hfac(j) > 0.0) m = j;
      double best = 0.0, f = 0.0;
      for (int i = 0; i < 3000; ++i) {
        double z[3];
        for (double& x : z) x = dt_rndm(x);
        wkt_harwgi(ecm, cut, n, z, f);
        best = std::max(best, f);
      }
      if (m == -99 || best <= 0.0) {
        if (m != -99) { EXPECT_EQ(pohrcs.hwgx(m), 0.0) << c.id1 << " nkon " << n; }
        continue;
      }
      const double fmax = pohrcs.hwgx(m) / pohrcs.hfac(m);
      EXPECT_LE(best, 1.2 * fmax) << c.id1 << " nkon " << n;
      EXPECT_GE(best, 0.7 * fmax) << c.id1 << " nkon " << n;
    }
    if (c.id1 == 2212) {
      for (int m = 10; m <= 16; ++m) EXPECT_EQ(pohrcs.hwgx(m), 0.0) << m;
    }
    if (c.id1 == 990) {
      // No pomeron coupling: the direct processes of side 1 have no weight, side 2 is a
      // proton.
      for (int m = 10; m <= 13; ++m) EXPECT_EQ(pohrcs.hwgx(m), 0.0) << m;
      EXPECT_GT(pohrcs.hfac(10), 0.0);
    }
    if (c.id1 == 22) {
      EXPECT_GT(pohrcs.hwgx(10), 0.0);
      EXPECT_GT(pohrcs.hwgx(11), 0.0);
    }
  }
}

TEST_F(HardWeightsTest, CutOffAtHalfTheEnergyStops) {
  pair(2212, 2212);
  poinou.lpri = 5;
  for (auto f : {&wkt_harfac, &wkt_harwgx}) {
    bool fatal = false;
    const auto out = printed([&] { f(5.0, 10.0); }, &fatal);
    EXPECT_TRUE(fatal);
    EXPECT_EQ(count_containing(out, ":ERROR: cut-off not between 0 and half the energy"), 1);
  }
}

} // namespace
} // namespace voran::test

namespace voran::test {
namespace {

// Trials drawn by the kinematics of each resolved process and weighted by its normalisation,
// couplings and luminosity estimate the process's cross section and its pT spectrum.
TEST_F(HardWeightsTest, WeightedTrialsReproduceCrossSectionsAndSpectrum) {
  pair(2212, 2212);
  const double ecm = 50.0, cut = 2.5;
  popcms.ecmp = ecm;
  wkt_harfac(cut, ecm);
  HardXsec sig;
  HardDpt dpt;
  wkt_harxto(ecm, cut, cut, sig, dpt);
  const int n = 20000, nbin = 6;
  // pT bins from the cut-off, of width growing by 1.4.
  double edge[nbin + 1] = {cut};
  for (int b = 1; b <= nbin; ++b) edge[b] = cut + (edge[b - 1] - cut + 0.5) * 1.4;
  double hist[nbin] = {}, var[nbin] = {}, mean[18] = {}, err2[18] = {};
  for (int m = -1; m <= 8; ++m) {
    if (m == 0) continue;
    double s = 0.0, s2 = 0.0;
    for (int i = 0; i < n; ++i) {
      auto& k = pockin;
      k.mspr = m;
      k.ptwant = cut;
      k.ah = std::pow(2.0 * cut / ecm, 2);
      k.alnh = std::log(k.ah);
      k.z1max = k.z2max = 0.0;
      k.z1dif = k.z2dif = -k.alnh;
      int irej = 0;
      wkt_harkin(irej);
      PdArray pa, pb;
      double pds = 0.0, f = 0.0;
      wkt_harwgh(pds, pa, pb, f);
      s += f;
      s2 += f * f;
      for (int b = 0; b < nbin; ++b)
        if (k.pt >= edge[b] && k.pt < edge[b + 1]) {
          hist[b] += f / n;
          var[b] += f * f / (double(n) * n);
        }
    }
    mean[m + 1] = s / n;
    err2[m + 1] = (s2 / n - mean[m + 1] * mean[m + 1]) / n;
  }
  const auto check = [&](double mc, double e2, double ref, const char* what) {
    EXPECT_LT(std::abs(mc - ref), 4.0 * std::sqrt(e2) + 2e-3 * ref) << what;
    EXPECT_LT(std::sqrt(e2), 0.05 * ref) << what;
  };
  const char* names[9] = {"",         "gg->gg",     "qqb->gg", "",        "gg->qqb",
                          "qqb->qqb", "qqb->q'qb'", "qq->qq",  "qq'->qq'"};
  for (int m : {1, 2, 4, 5, 6, 7, 8}) check(mean[m + 1], err2[m + 1], sig(m).real(), names[m]);
  check(mean[3 + 1] + mean[-1 + 1], err2[3 + 1] + err2[-1 + 1], sig(3).real(), "qg->qg");
  // The summed spectrum against dsigma/dpT integrated over each bin: chi-square, 6 bins.
  double chi2 = 0.0, z[8], w[8];
  for (int b = 0; b < nbin; ++b) {
    wkt_gauset(edge[b], edge[b + 1], 8, z, w);
    double ref = 0.0;
    for (int i = 0; i < 8; ++i) {
      HardXsec d;
      wkt_harxpt(ecm, z[i], 1, d);
      ref += w[i] * d(9).real();
    }
    chi2 += (hist[b] - ref) * (hist[b] - ref) / var[b];
  }
  EXPECT_LT(chi2, 25.0);
}

} // namespace
} // namespace voran::test
