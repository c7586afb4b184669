// Integrated hard cross sections: leading-order matrix elements at 90 degrees and their t <-> u
// symmetry, totals as integrals of dsigma/dpT, the closed-form two-photon processes, the
// direct part of photon-like sides and the edges of phase space.
#include <cfenv>
#include <cmath>
#include <functional>
#include <numbers>

#include "photohadron/hard.hpp"
#include "photohadron_support.hpp"

namespace voran::test {
namespace {

struct HardXsecTest : PhotohadronTest {
  void SetUp() override {
    PhotohadronTest::SetUp();
    popreg.akfac = 1.7;
    feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  }
  void TearDown() override { fedisableexcept(FE_ALL_EXCEPT); }
  void pair(int a, int b) { wkt_harini(1, a, b, 0.0, 0.0, 0, 0); }
  // Integral of entry m of dsigma/dpT (ipro) over [a, b] in ln pT with 64 points on each of
  // [a, 3a] and [3a, b].
  double spectrum_integral(double ecm, double a, double b, int ipro, int m) {
    double z[64], w[64], sum = 0.0;
    const double lim[3] = {a, std::min(3.0 * a, b), b};
    HardXsec d;
    for (int k = 0; k < 2; ++k) {
      if (!(lim[k] < lim[k + 1])) continue;
      wkt_gauset(std::log(lim[k]), std::log(lim[k + 1]), 64, z, w);
      for (int i = 0; i < 64; ++i) {
        const double pt = std::exp(z[i]);
        wkt_harxpt(ecm, pt, ipro, d);
        sum += w[i] * pt * d(m).real();
      }
    }
    return sum;
  }
};

TEST_F(HardXsecTest, MatrixElementsAtNinetyDegreesHaveTheirClosedForms) {
  pair(2212, 2212);
  const double ecm = 100.0, pt = 5.0;
  HardXsec d;
  wkt_harxr3(ecm, pt, 0.0, 0.0, d);
  // x1 = x2 = 2 pT / sqrt(s), t = u = -s/2.
  const double x = 0.1, shat = x * x * ecm * ecm;
  PdArray a, b;
  wkt_pdf(1, x, pt * pt, 0.0, a);
  wkt_pdf(2, x, pt * pt, 0.0, b);
  const double as = wkt_alphas(pt * pt, 3);
  const double f = 2.0 * std::numbers::pi * pocons.gev2mb * pt * as * as / (shat * shat) * 1.7;
  const int nf = pohapa.nf;
  // Spin- and colour-averaged |M|^2/g^4 at 90 degrees; identical final partons count half.
  const double gggg = 0.5 * 4.5 * (3.0 - 0.25 + 2.0 + 2.0), qqgg = 0.5 * 28.0 / 27.0;
  const double ggqq = 7.0 / 48.0, qqqq_same = 70.0 / 27.0, qqqq_new = 2.0 / 9.0;
  const double qq_ident = 0.5 * 88.0 / 27.0, qq_diff = 20.0 / 9.0;
  EXPECT_NEAR(d(1).real(), f * a(0) * b(0) * gggg, 1e-10 * d(1).real());
  EXPECT_NEAR(d(4).real() / d(1).real(), ggqq * nf / gggg, 1e-12);
  EXPECT_NEAR(d(2).real() / d(6).real(), qqgg / (qqqq_new * (nf - 1)), 1e-12);
  EXPECT_NEAR(d(5).real() / d(6).real(), qqqq_same / (qqqq_new * (nf - 1)), 1e-12);
  double all_a = 0.0, all_b = 0.0, same = 0.0, anti = 0.0;
  for (int i = 1; i <= nf; ++i) {
    all_a += a(i) + a(-i);
    all_b += b(i) + b(-i);
    same += a(i) * b(i) + a(-i) * b(-i);
    anti += a(i) * b(-i) + a(-i) * b(i);
  }
  EXPECT_NEAR(d(7).real(), f * same * qq_ident, 1e-10 * d(7).real());
  EXPECT_NEAR(d(8).real(), f * (all_a * all_b - same - anti) * qq_diff, 1e-10 * d(8).real());
  EXPECT_NEAR(d(3).real(), f * (a(0) * all_b + b(0) * all_a) * 55.0 / 9.0, 1e-10 * d(3).real());
  double sum = 0.0;
  for (int m = 1; m <= 8; ++m) sum += d(m).real();
  EXPECT_NEAR(d(9).real(), sum, 1e-12 * sum);
}

TEST_F(HardXsecTest, ExchangingTheOutgoingPartonsExchangesTAndU) {
  pair(2212, 2212);
  // Swapping the rapidities of c and d keeps x1, x2 and exchanges t and u: symmetric matrix
  // elements (identical final partons, or gg <-> qqbar) give the same value, the others not.
  const double pts[3][2] = {{0.3, -1.1}, {1.4, 0.2}, {-0.7, 0.9}};
  for (const auto& p : pts) {
    HardXsec d1, d2;
    wkt_harxr3(200.0, 4.0, p[0], p[1], d1);
    wkt_harxr3(200.0, 4.0, p[1], p[0], d2);
    for (int m : {1, 2, 4, 6, 7}) {
      EXPECT_NEAR(d1(m).real(), d2(m).real(), 1e-12 * d1(m).real()) << m;
      EXPECT_NEAR(d1(m).imag(), d2(m).imag(), 1e-12 * std::abs(d1(m).imag())) << m;
    }
    for (int m : {5, 8}) EXPECT_GT(std::abs(d1(m).real() / d2(m).real() - 1.0), 1e-3) << m;
    // Phase factor -ln((2 + X)/X)/pi with X = |t - u|/s = |cos theta*| = |tanh(delta eta/2)|.
    const double x = std::abs(std::tanh((p[0] - p[1]) / 2.0));
    const double f2 = -std::log((2.0 + x) / x) / std::numbers::pi;
    for (int m = 1; m <= 9; ++m)
      EXPECT_NEAR(d1(m).imag(), f2 * d1(m).real(), 1e-9 * d1(m).real()) << m;
  }
}

TEST_F(HardXsecTest, TotalsAreTheIntegralsOfTheSpectrumAboveTheCutOff) {
  struct Case {
    int id1, id2;
    double ecm, cut;
  };
  const Case cases[] = {{2212, 2212, 200.0, 2.5}, {22, 2212, 50.0, 2.0}};
  for (const auto& c : cases) {
    pair(c.id1, c.id2);
    HardXsec sig;
    HardDpt dpt;
    wkt_harxto(c.ecm, c.cut, c.cut, sig, dpt);
    const double e = c.ecm / 2.001;
    HardXsec at;
    wkt_harxpt(c.ecm, c.cut, 0, at);
    for (int m : {1, 3, 8, 9}) {
      const double ref = spectrum_integral(c.ecm, c.cut, e, 1, m);
      EXPECT_NEAR(sig(m).real(), ref, 5e-3 * ref) << c.id1 << " " << m;
      EXPECT_NEAR(dpt(m), at(m).real(), 1e-12 * dpt(m)) << m;
    }
    if (c.id1 == 22) {
      for (int m : {10, 11, 15}) {
        const double ref = spectrum_integral(c.ecm, c.cut, e, 2, m);
        EXPECT_GT(ref, 0.0);
        EXPECT_NEAR(sig(m).real(), ref, 5e-3 * ref) << m;
        EXPECT_NEAR(dpt(m), at(m).real(), 1e-12 * dpt(m)) << m;
      }
    }
    EXPECT_NEAR(sig(0).real(), sig(9).real() + sig(15).real(), 1e-12 * sig(0).real());
    EXPECT_NEAR(dpt(0), dpt(9) + dpt(15), 1e-12 * dpt(0));
  }
}

TEST_F(HardXsecTest, HadronPairsHaveNoDirectPart) {
  for (const auto& p : {std::pair{2212, 2212}, std::pair{2212, 211}, std::pair{-2212, 2212}}) {
    pair(p.first, p.second);
    HardXsec sig;
    HardDpt dpt;
    wkt_harxto(50.0, 2.5, 2.5, sig, dpt);
    EXPECT_GT(sig(9).real(), 0.0);
    for (int m = 10; m <= 16; ++m) {
      EXPECT_EQ(sig(m), std::complex<double>(0.0)) << m;
      EXPECT_EQ(dpt(m), 0.0) << m;
    }
    EXPECT_EQ(sig(0), sig(9));
    EXPECT_EQ(dpt(0), dpt(9));
  }
}

TEST_F(HardXsecTest, AtTenGeVTheSecondIntervalIsEmpty) {
  // sqrt(s) = 10, cut-off 2.5: E = 4.9975 < 3 x 2.5, so [2.5, E] is the only interval and the
  // points of the second one change nothing; at 50 GeV they do.
  pair(2212, 2212);
  double r[2][2];
  const double ecms[2] = {10.0, 50.0};
  for (int k = 0; k < 2; ++k)
    for (int n = 0; n < 2; ++n) {
      pogaup.ngaup2 = n == 0 ? 12 : 3;
      HardXsec sig;
      HardDpt dpt;
      wkt_harxto(ecms[k], 2.5, 2.5, sig, dpt);
      r[k][n] = sig(9).real();
    }
  EXPECT_GT(r[0][0], 0.0);
  EXPECT_EQ(r[0][0], r[0][1]);
  EXPECT_NE(r[1][0], r[1][1]);
  // The spectrum itself has no phase space at pT = sqrt(s)/2, nor the total above E.
  HardXsec d;
  wkt_harxpt(10.0, 5.0, 0, d);
  for (int m = 0; m <= 16; ++m) EXPECT_EQ(d(m), std::complex<double>(0.0)) << m;
  HardXsec sig;
  HardDpt dpt;
  wkt_harxto(10.0, 4.9976, 4.9976, sig, dpt);
  for (int m = 0; m <= 16; ++m) EXPECT_EQ(sig(m), std::complex<double>(0.0)) << m;
}

TEST_F(HardXsecTest, TwoPhotonQuarkAndLeptonPairsHaveClosedForms) {
  pair(22, 22);
  const double ecm = 10.0, cut = 2.5, s = ecm * ecm;
  const double alpha = wkt_alphae(s);
  const double z = std::sqrt(1.0 - 4.0 * cut * cut / s);
  const double r =
      4.0 * std::numbers::pi / s * (std::log((1.0 + z) / (1.0 - z)) - z) * pocons.gev2mb;
  double fac = 0.0;
  for (int i = 1; i <= 4; ++i) fac += 3.0 * std::pow(pocons.q_ch2(i) * alpha, 2);
  HardXsec sig0, sig1;
  HardDpt dpt;
  pomdls.ipamdl(64) = 0;
  wkt_harxto(ecm, cut, cut, sig0, dpt);
  EXPECT_NEAR(sig0(14).real(), r * 1.7 * fac, 1e-12 * sig0(14).real());
  EXPECT_NEAR(sig0(16).real(), 2.0 * alpha * alpha * r * 1.7, 1e-12 * sig0(16).real());
  double direct = 0.0;
  for (int m = 10; m <= 14; ++m) direct += sig0(m).real();
  EXPECT_NEAR(sig0(15).real(), direct, 1e-12 * direct);
  // The closed forms are the integrals of the spectra up to sqrt(s)/2 (pT = sqrt(s)/2 sin th
  // takes out the 1/cos th edge); the spectrum carries three lepton flavours, the total two.
  double i14 = 0.0, i16 = 0.0, zz[64], ww[64];
  wkt_gauset(std::asin(2.0 * cut / ecm), std::numbers::pi / 2.0, 64, zz, ww);
  for (int i = 0; i < 64; ++i) {
    HardXsec d;
    wkt_harxpt(ecm, ecm / 2.0 * std::sin(zz[i]), 2, d);
    i14 += ww[i] * ecm / 2.0 * std::cos(zz[i]) * d(14).real();
    i16 += ww[i] * ecm / 2.0 * std::cos(zz[i]) * d(16).real();
  }
  EXPECT_NEAR(i14, sig0(14).real(), 1e-4 * i14);
  EXPECT_NEAR(i16, 1.5 * sig0(16).real(), 1e-4 * i16);
  // With lepton pairs of one flavour counted as quark pairs.
  pomdls.ipamdl(64) = 1;
  wkt_harxto(ecm, cut, cut, sig1, dpt);
  EXPECT_NEAR(sig1(14).real() - sig0(14).real(), 0.5 * sig0(16).real(), 1e-12 * sig0(14).real());
}

TEST_F(HardXsecTest, PomeronSideCouplesDirectlyOnlyWithItsCoupling) {
  pair(22, 990);
  // The pomeron's quarks (none in the gluon-only form used without a pomeron grid) feed the
  // photon's quark process.
  PdArray pd;
  wkt_pdf(2, 0.1, 10.0, 0.0, pd);
  double quarks = 0.0;
  for (int i = 1; i <= 4; ++i) quarks += pd(i) + pd(-i);
  for (double c : {0.0, 0.3}) {
    pomdls.parmdl(74) = c;
    HardXsec sig;
    HardDpt dpt;
    wkt_harxto(50.0, 2.5, 2.5, sig, dpt);
    EXPECT_EQ(sig(10).real() > 0.0, quarks > 0.0);
    EXPECT_GT(sig(11).real(), 0.0);
    for (int m : {12, 13, 14}) {
      if (c == 0.0) {
        EXPECT_EQ(sig(m).real(), 0.0) << m;
      } else {
        EXPECT_GT(sig(m).real(), 0.0) << m;
      }
    }
    EXPECT_EQ(sig(16).real(), 0.0);
  }
}

TEST_F(HardXsecTest, DirectPartNeedsAHalfGeVCutOff) {
  pair(22, 2212);
  for (double cut : {0.4, 1.0}) {
    HardXsec sig;
    HardDpt dpt;
    wkt_harxto(20.0, 2.5, cut, sig, dpt);
    EXPECT_GT(sig(9).real(), 0.0);
    for (int m = 10; m <= 15; ++m) {
      if (cut < 0.5) {
        EXPECT_EQ(sig(m), std::complex<double>(0.0)) << m;
        EXPECT_EQ(dpt(m), 0.0) << m;
      } else if (m != 12 && m != 13 && m != 14) {
        EXPECT_GT(sig(m).real(), 0.0) << m;
        EXPECT_GT(dpt(m), 0.0) << m;
      }
    }
  }
}

TEST_F(HardXsecTest, ExchangingTheSidesMirrorsEveryProcess) {
  HardXsec a, b;
  HardDpt da, db;
  pair(22, 2212);
  wkt_harxto(50.0, 2.5, 2.5, a, da);
  pair(2212, 22);
  wkt_harxto(50.0, 2.5, 2.5, b, db);
  const int mirror[17] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 10, 11, 14, 15, 16};
  // Equal up to the quadrature, which resolves the t pole of the first outgoing parton
  // (outer rapidity) and the u pole (inner rapidity) a little differently.
  for (int m = 0; m <= 15; ++m) {
    EXPECT_NEAR(a(m).real(), b(mirror[m]).real(), 3e-3 * std::abs(a(m).real())) << m;
    EXPECT_NEAR(da(m), db(mirror[m]), 3e-3 * std::abs(da(m))) << m;
  }
  EXPECT_GT(a(10).real(), 0.0);
}

} // namespace
} // namespace voran::test

namespace voran::test {
namespace {

// A value that is not a number stops the run naming the routine, before any operation that
// could trap on it.
TEST_F(HardXsecTest, NotANumberStopsTheRun) {
  pair(2212, 2212);
  poinou.lpri = 5;
  const double nan = std::nan("");
  struct Case {
    std::function<void()> call;
    const char* msg;
  };
  const Case cases[] = {
      {[&] {
         HardXsec d;
         wkt_harxpt(100.0, nan, 0, d);
       },
       "WKT_HARXPT:ERROR: not a number"},
      {[&] {
         HardXsec d;
         wkt_harxr3(100.0, 5.0, nan, 0.0, d);
       },
       "WKT_HARXR3:ERROR: not a number"},
  };
  for (const auto& c : cases) {
    bool fatal = false;
    const auto out = printed(c.call, &fatal);
    EXPECT_TRUE(fatal) << c.msg;
    EXPECT_EQ(count_containing(out, c.msg), 1) << c.msg;
  }
}

} // namespace
} // namespace voran::test
