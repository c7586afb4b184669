// Diffractive masses and slopes: the continuum-mass spectra and their shifts by mass and
// virtuality, the momentum transfer against the exponential of the mass-dependent Regge slope
// once weighted, the soft rejections, and the vector-meson masses against their spectra.
#include <cmath>
#include <functional>
#include <vector>

#include "photohadron/cross_sections.hpp"
#include "photohadron/diffraction.hpp"
#include "photohadron_support.hpp"
#include "records/pocsec.hpp"
#include "records/podcms.hpp"
#include "stringfrag/stringfrag.hpp"
#include "support/chi2.hpp"

namespace voran::test {
namespace {

using DiffractiveMassTest = PhotohadronTest;

// 0.1 % upper tail of chi-square with 19 and 48 degrees of freedom.
constexpr double kChi19 = 43.8, kChi48 = 85.4;

TEST_F(DiffractiveMassTest, InvalidMassLimitsGiveThePionMassAfterAMessage) {
  poinou.lpri = 5;
  struct Limits {
    double xmin, xmax;
  };
  const Limits table[] = {{0.3, 2.0}, {1.0, 1.0}, {2.0, 1.5}, {0.1, 5.0}, {-1.0, 5.0}};
  for (const Limits& l : table) {
    double m = 0;
    auto out = printed([&] { m = wkt_dfmass(l.xmin, l.xmax, 0.88, 0.0, 1); });
    EXPECT_EQ(m, 0.135) << l.xmin << " " << l.xmax;
    EXPECT_EQ(count_containing(out, "WKT_DFMASS:ERROR: invalid mass limits"), 1) << l.xmin;
  }
  const double m = wkt_dfmass(0.3000001, 2.0, 0.88, 0.0, 1);
  EXPECT_GE(m, 0.3000001);
  EXPECT_LE(m, 2.0);
}

TEST_F(DiffractiveMassTest, ContinuumMassFollowsItsSpectrumInTheShiftedVariable) {
  // u = M^2 - shift with density u^-p: modes 1, 2 shift by minus the virtuality, modes -1, -2
  // by the squared mass minus the virtuality.
  struct Case {
    int imode;
    double pref2, pvirt2, power;
  };
  const Case table[] = {{1, 0.88, 0.0, 1.0},  {1, 0.59, 25.0, 1.0}, {-1, 0.88, 0.0, 1.0},
                        {-1, 0.59, 4.0, 1.0}, {2, 0.88, 0.0, 1.08}, {-2, 0.88, 2.0, 1.08}};
  const double xmin = 1.2, xmax = 30.0;
  const int n = 40000, nb = 20;
  for (const Case& c : table) {
    const double shift = c.imode < 1 ? c.pref2 - c.pvirt2 : -c.pvirt2;
    const double umin = xmin * xmin - shift, umax = xmax * xmax - shift;
    auto cdf = [&](double u) {
      return c.power == 1.0 ? std::log(u) : std::pow(u, 1.0 - c.power) / (1.0 - c.power);
    };
    // Bins equal in ln u.
    std::vector<double> edges(nb + 1), counts(nb, 0), weights(nb);
    for (int b = 0; b <= nb; ++b) edges[b] = umin * std::pow(umax / umin, double(b) / nb);
    for (int b = 0; b < nb; ++b) weights[b] = cdf(edges[b + 1]) - cdf(edges[b]);
    for (int i = 0; i < n; ++i) {
      const double m = wkt_dfmass(xmin, xmax, c.pref2, c.pvirt2, c.imode);
      ASSERT_GE(m, xmin * (1 - 1e-12));
      ASSERT_LE(m, xmax * (1 + 1e-12));
      const double u = m * m - shift;
      const int b = std::min(nb - 1, int(nb * std::log(u / umin) / std::log(umax / umin)));
      counts[std::max(b, 0)] += 1;
    }
    EXPECT_LT(chi2(counts, weights), kChi19) << c.imode << " " << c.pvirt2;
  }
}

TEST_F(DiffractiveMassTest, UnsupportedSpectrumModeStopsTheRun) {
  poinou.lpri = 5;
  for (int mode : {0, 3, -5}) {
    bool fatal = false;
    auto out = printed([&] { wkt_dfmass(1.0, 5.0, 0.88, 0.0, mode); }, &fatal);
    EXPECT_TRUE(fatal) << mode;
    EXPECT_EQ(count_containing(out, "WKT_DFMASS:ERROR: unsupported mode"), 1) << mode;
  }
}

// A proton-proton diffractive system at ecm with pure pomeron shrinkage (no coupling slopes).
struct SlopeFixture {
  double ecm = 200.0, mp = 0.938;
  void set(double alpomp, double b0ppp) {
    podcms.ecmd = ecm;
    podcms.pmassd(1) = podcms.pmassd(2) = mp;
    podcms.pvirtd(1) = podcms.pvirtd(2) = 0.0;
    podcms.pcmd = wkt_xlam(ecm * ecm, mp * mp, mp * mp) / (2 * ecm);
    popreg.alpomp = alpomp;
    popreg.b0pom(1) = popreg.b0pom(2) = 0.0;
    popreg.b0ppp = b0ppp;
  }
  // Regge slope (idf1 + idf2) b0ppp + 2 alpha' ln(4 m^4 s / ((m^2 + M1^2)(m^2 + M2^2)) + c).
  double slope(int ndis, double m1, double m2) const {
    const double s = ecm * ecm, m2p = mp * mp;
    const double l =
        std::log(4 * m2p * m2p * s / ((m2p + m1 * m1) * (m2p + m2 * m2)) + pomdls.parmdl(47));
    return std::max(1.0, ndis * popreg.b0ppp + 2 * popreg.alpomp * l);
  }
};

// Chi-square of accepted t values (each accepted with its weight) against exp(b t) on [lo, hi]:
// u = exp(b t) is then uniform between exp(b lo) and exp(b hi).
double t_chi2(const std::function<void(double&, double&)>& draw, double b, double lo, double hi,
              int n, int nb) {
  std::vector<double> counts(nb, 0), weights(nb, 1.0);
  const double ulo = std::exp(b * lo), uhi = std::exp(b * hi);
  for (int accepted = 0; accepted < n;) {
    double tt = 0, w = 0;
    draw(tt, w);
    EXPECT_GE(tt, lo - 1e-12);
    EXPECT_LE(tt, hi + 1e-12);
    EXPECT_GT(w, 0.0);
    EXPECT_LE(w, 1.0 + 1e-12);
    if (dt_rndm(w) > w) continue;
    ++accepted;
    const double u = std::exp(b * tt);
    counts[std::clamp(int(nb * (u - ulo) / (uhi - ulo)), 0, nb - 1)] += 1;
  }
  return chi2(counts, weights);
}

TEST_F(DiffractiveMassTest, WeightedMomentumTransferFollowsTheMassDependentSlope) {
  SlopeFixture f;
  f.set(0.25, 1.5);
  pomdls.parmdl(68) = 0.05;
  pomdls.parmdl(69) = 2.0;
  struct Case {
    int idf1, idf2;
    double xm1, xm2, xmx;
  };
  const Case table[] = {{1, 0, 3.0, 0.938, 20.0},
                        {0, 1, 0.938, 1.5, 40.0},
                        {1, 1, 2.0, 5.0, 15.0},
                        {1, 1, 5.0, 5.0, 5.0}};
  for (const Case& c : table) {
    const double b = f.slope(c.idf1 + c.idf2, c.xm1, c.xm2);
    const double lo = std::max(-2.0, -25.0 / b), hi = -0.05;
    auto draw = [&](double& tt, double& w) {
      int irej = 1;
      wkt_difslp(c.idf1, c.idf2, 0, 0, c.xm1, c.xm2, c.xmx, tt, w, irej);
      ASSERT_EQ(irej, 0);
    };
    EXPECT_LT(t_chi2(draw, b, lo, hi, 30000, 20), kChi19) << c.xm1 << " " << c.xm2;
  }
  // Masses at the largest mass: the sampling slope is the slope, every weight is 1.
  for (int i = 0; i < 100; ++i) {
    double tt = 0, w = 0;
    int irej = 1;
    wkt_difslp(1, 1, 0, 0, 5.0, 5.0, 5.0, tt, w, irej);
    EXPECT_EQ(w, 1.0);
  }
}

TEST_F(DiffractiveMassTest, SlopeBelowOneIsRaisedBeforeTheLowerLimitIsTaken) {
  SlopeFixture f;
  f.set(0.02, 0.0); // 2 alpha' L is about 0.4 GeV^-2
  ASSERT_LT(2 * 0.02 * std::log(4 * std::pow(0.938, 4) * 4e4 / ((0.88 + 4) * 0.88 * 2) + 4), 1.0);
  pomdls.parmdl(68) = 0.0;
  pomdls.parmdl(69) = 100.0;
  auto draw = [&](double& tt, double& w) {
    int irej = 1;
    wkt_difslp(1, 0, 0, 0, 2.0, 0.938, 2.0, tt, w, irej);
    ASSERT_EQ(irej, 0);
  };
  // Slope 1: t on [-25, tminp] with density exp(t); tminp is within 1e-3 of 0.
  EXPECT_LT(t_chi2(draw, 1.0, -25.0, 0.0, 30000, 20), kChi19);
}

TEST_F(DiffractiveMassTest, QuasiElasticSlopeIsTheVectorMesonOrTheElasticOne) {
  SlopeFixture f;
  f.set(0.25, 0.0);
  pomdls.parmdl(68) = 0.0;
  pomdls.parmdl(69) = 10.0;
  pocsec.sloel = 12.0;
  pocsec.slovm(1, 2) = 6.0;
  pocsec.slovm(3, 3) = 3.0;
  struct Case {
    int iv1, iv2;
    double slope;
  };
  const Case table[] = {{0, 0, 12.0}, {1, 2, 6.0}, {3, 3, 3.0}, {1, 0, 12.0}};
  for (const Case& c : table) {
    auto draw = [&](double& tt, double& w) {
      int irej = 1;
      wkt_difslp(0, 0, c.iv1, c.iv2, 0.77, 0.938, 0.0, tt, w, irej);
      ASSERT_EQ(irej, 0);
      ASSERT_EQ(w, 1.0);
    };
    const double lo = std::max(-10.0, -25.0 / c.slope);
    EXPECT_LT(t_chi2(draw, c.slope, lo, 0.0, 20000, 20), kChi19) << c.iv1 << c.iv2;
  }
}

TEST_F(DiffractiveMassTest, ImpossibleKinematicsAndLimitsAreSoftRejections) {
  SlopeFixture f;
  f.set(0.25, 1.0);
  // Counter 32 counts the limit rejections, not a closed phase space.
  struct Case {
    double xm1, xm2, tmin, tmax;
    int counted;
  };
  const Case table[] = {
      {150.0, 60.0, 0.0, 10.0, 0},   // masses above the c.m. energy
      {140.0, 60.0, 0.0, 10.0, 0},   // masses exactly at the c.m. energy
      {190.0, 0.938, 0.0, 0.001, 1}, // |t|max below the kinematic |t|min (about 7) of M = 190
      {3.0, 0.938, 30.0, 40.0, 1},   // |t|min beyond 25/slope
  };
  for (int i = 0; i < 4; ++i) {
    const Case& c = table[i];
    pomdls.parmdl(68) = c.tmin;
    pomdls.parmdl(69) = c.tmax;
    const int before = poloop.ifail(32);
    double tt = -7, w = 0;
    int irej = 0;
    wkt_difslp(1, 0, 0, 0, c.xm1, c.xm2, 200.0, tt, w, irej);
    EXPECT_EQ(irej, 1) << i;
    EXPECT_EQ(tt, 0.0) << i;
    EXPECT_EQ(poloop.ifail(32) - before, c.counted) << i;
  }
}

TEST_F(DiffractiveMassTest, QuasiElasticSlopeOptionsOtherThanOneStop) {
  SlopeFixture f;
  f.set(0.25, 0.0);
  poinou.lpri = 5;
  struct Case {
    int sw;
    const char* msg;
  };
  const Case table[] = {{0, "WKT_DIFSLP:ERROR: this option is not installed !"},
                        {2, "SASDSDT:ERROR: invalid ISWMDL(13)"}};
  for (const Case& c : table) {
    pomdls.iswmdl(13) = c.sw;
    bool fatal = false;
    auto out = printed(
        [&] {
          double tt = 0, w = 0;
          int irej = 0;
          wkt_difslp(0, 0, 1, 0, 0.77, 0.938, 0.0, tt, w, irej);
        },
        &fatal);
    EXPECT_TRUE(fatal) << c.sw;
    EXPECT_EQ(count_containing(out, c.msg), 1) << c.sw;
  }
}

TEST_F(DiffractiveMassTest, VectorMesonMassesFollowTheirSpectra) {
  double dummy = 0;
  wkt_samass(-1, dummy);
  const auto& v = posvdm;
  // Spectra dsigma/dM: rho with a p-wave width and the skewing factor, omega and phi with
  // constant widths, the two-pion continuum.
  const double thr = 0.0729, expo = pomdls.parmdl(170);
  const double qres = std::sqrt(v.vmas(1) * v.vmas(1) - thr);
  std::function<double(double)> dens[4] = {
      [&](double m) {
        const double g = v.gamm(1) * std::pow(std::sqrt(m * m - thr) / qres, 3);
        const double d = v.vmas(1) * v.vmas(1) - m * m;
        return m * g * std::pow(v.vmas(1) / m, expo) / (g * g * v.vmas(1) * v.vmas(1) + d * d);
      },
      [&](double m) {
        const double d = v.vmas(2) * v.vmas(2) - m * m;
        return m * v.gamm(2) / (d * d + v.gamm(2) * v.gamm(2) * v.vmas(2) * v.vmas(2));
      },
      [&](double m) {
        const double d = v.vmas(3) * v.vmas(3) - m * m;
        return m * v.gamm(3) / (d * d + v.gamm(3) * v.gamm(3) * v.vmas(3) * v.vmas(3));
      },
      [&](double m) { return (m - 0.29) * (m - 0.29) / m; }};
  const int codes[4] = {113, 223, 333, 92};
  const int n = 40000;
  for (int k = 0; k < 4; ++k) {
    // The spectrum is tabulated at 50 points and drawn from the piecewise linear cumulative
    // integral: within a grid interval the density is flat at the interval's trapezoid mean.
    const double lo = v.rmin(k + 1), hi = v.rmax(k + 1), h = (hi - lo) / 49;
    std::vector<double> counts(49, 0), weights(49);
    for (int b = 0; b < 49; ++b)
      weights[b] = 0.5 * (dens[k](lo + b * h) + dens[k](lo + (b + 1) * h));
    for (int i = 0; i < n; ++i) {
      double m = 0;
      wkt_samass(codes[k], m);
      ASSERT_GE(m, lo - 1e-12);
      ASSERT_LE(m, hi + 1e-12);
      counts[std::clamp(int((m - lo) / h), 0, 48)] += 1;
    }
    // Bins with too few expected entries are merged into their neighbours by the cut.
    std::vector<double> c2, w2;
    double tot = 0;
    for (double w : weights) tot += w;
    double cc = 0, ww = 0;
    for (int b = 0; b < 49; ++b) {
      cc += counts[b];
      ww += weights[b];
      if (ww / tot * n >= 20 || b == 48) {
        c2.push_back(cc);
        w2.push_back(ww);
        cc = ww = 0;
      }
    }
    EXPECT_LT(chi2(c2, w2), kChi48) << codes[k];
  }
  poinou.lpri = 5;
  auto out = printed([&] { wkt_samass(-2, dummy); });
  ASSERT_EQ(count_containing(out, "WKT_SAMASS: statistics"), 1);
  for (const char* label : {"rho:", "omega:", "phi:", "pi+pi-:"}) {
    bool found = false;
    for (const auto& l : out)
      if (l.find(label) != std::string::npos) found = l.find("40000") != std::string::npos;
    EXPECT_TRUE(found) << label;
  }
}

TEST_F(DiffractiveMassTest, PomeronClusterAndOtherCodesNeedNoTables) {
  struct Case {
    int code;
    double mass;
  };
  const Case table[] = {{91, 0.35}, {211, wkt_pmass(211, 1)}, {2212, wkt_pmass(2212, 1)}};
  for (const Case& c : table) {
    double m = -1;
    wkt_samass(c.code, m);
    EXPECT_EQ(m, c.mass) << c.code;
  }
  EXPECT_GT(wkt_pmass(2212, 1), 0.9);
}

} // namespace
} // namespace voran::test
