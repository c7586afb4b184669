// The built-in parton-density sets against reference points: the forms of every closed-form
// set, of the GRS set and the AGL-G grid, evaluated with the numbers of their source files
// apart from the program (data/generators/gen_pdf_tables.py writes pdf_reference_points.inc); the
// published values of the AGL-G set, its grid behaviour and its place in the dispatcher.
#include <fenv.h>

#include <cmath>
#include <map>
#include <string>

#include "neutrino/parton_densities.hpp"
#include "photohadron/densities.hpp"
#include "photohadron/sas.hpp"
#include "photohadron_support.hpp"
#include "records/nikncm.hpp"

namespace voran::test {
namespace {

struct PdfReferencePoint {
  const char* set;
  double x, q2, p2;
  int n;
  double v[7];
};
#include "photohadron/pdf_reference_points.inc"

// The outputs of one set routine in argument order (n of them).
int evaluate(const std::string& set, double x, double q2, double p2, double* v) {
  double* o = v;
  if (set == "grv92lo" || set == "grv92ho") {
    (set == "grv92lo" ? wkt_dor92lo : wkt_dor92ho)(x, q2, o[0], o[1], o[2], o[3], o[4], o[5], o[6]);
    return 7;
  }
  if (set == "grv94lo" || set == "grv94ho" || set == "grv94di") {
    const auto f = set == "grv94lo" ? wkt_dor94lo : set == "grv94ho" ? wkt_dor94ho : wkt_dor94di;
    f(x, q2, o[0], o[1], o[2], o[3], o[4], o[5]);
    return 6;
  }
  if (set == "grvpilo" || set == "grvpiho") {
    (set == "grvpilo" ? wkt_dorplo : wkt_dorpho)(x, q2, o[0], o[1], o[2], o[3], o[4]);
    return 5;
  }
  if (set == "grvgalo" || set == "grvgaho" || set == "grvgah0") {
    // The sets return u, d, s, c, b, g; the reference rows list them in that order.
    const auto f = set == "grvgalo" ? wkt_dorglo : set == "grvgaho" ? wkt_dorgho : wkt_dorgh0;
    f(x, q2, o[0], o[1], o[2], o[3], o[4], o[5]);
    return 6;
  }
  if (set == "grs") {
    wkt_dorglv(x, q2, p2, o[0], o[1], o[2], o[3]);
    return 4;
  }
  if (set == "agl") {
    PdArray pd;
    wkt_phgal(x, q2, pd);
    for (int k = 0; k < 5; ++k) o[k] = pd(k); // gluon, d, u, s, c
    return 5;
  }
  return 0;
}

struct PdfTablesTest : PhotohadronTest {};

TEST_F(PdfTablesTest, EverySetMatchesItsReferencePoints) {
  std::map<std::string, int> rows;
  for (const auto& r : kPdfReferencePoints) {
    double v[7] = {};
    ASSERT_EQ(evaluate(r.set, r.x, r.q2, r.p2, v), r.n) << r.set;
    for (int i = 0; i < r.n; ++i)
      EXPECT_NEAR(v[i], r.v[i], 1e-9 * std::fabs(r.v[i]) + 1e-15)
          << r.set << " x " << r.x << " Q2 " << r.q2 << " P2 " << r.p2 << " output " << i + 1;
    ++rows[r.set];
  }
  // Every built-in set is covered by 20 points.
  for (const char* s : {"grv92lo", "grv92ho", "grv94lo", "grv94ho", "grv94di", "grvpilo", "grvpiho",
                        "grvgalo", "grvgaho", "grvgah0", "grs", "agl"})
    EXPECT_EQ(rows[s], 20) << s;
}

TEST_F(PdfTablesTest, SetRoutinesAgreeWithTheirShapeFunctions) {
  // The set routines evaluate their shapes sharing the logarithms of x and s; the shape
  // functions of the interface, given the same coefficients, give the same densities.
  using pdf_tables::GrvSet;
  struct Case {
    const GrvSet* t;
    int dens;
    const char* what;
  };
  const Case cases[] = {
      {&pdf_tables::grv94lo, 0, "94 valence"}, {&pdf_tables::grv94lo, 3, "94 sea"},
      {&pdf_tables::grv94lo, 4, "94 strange"}, {&pdf_tables::grv92lo, 0, "92 valence"},
      {&pdf_tables::grv92lo, 2, "92 gluon"},   {&pdf_tables::grv92lo, 4, "92 strange"},
      {&pdf_tables::grv92lo, 5, "92 charm"},   {&pdf_tables::grvpilo, 0, "pion valence"},
      {&pdf_tables::grvpilo, 1, "pion gluon"}, {&pdf_tables::grvpilo, 2, "pion sea"},
      {&pdf_tables::grvgalo, 0, "photon u"},   {&pdf_tables::grvgalo, 3, "photon c"}};
  const double pts[][2] = {{1e-4, 3.0}, {0.02, 25.0}, {0.3, 400.0}, {0.7, 1e5}};
  for (const auto& c : cases) {
    for (const auto& p : pts) {
      const double x = p[0], q2 = p[1];
      const double lam2 = static_cast<double>(c.t->lam * c.t->lam);
      const double s = std::log(std::log(q2 / lam2) / std::log(c.t->mu2 / lam2));
      double a[11];
      grv_coefficients(*c.t, c.dens, s, a);
      double out[7] = {};
      double shape = 0.0;
      if (c.t == &pdf_tables::grv94lo) {
        wkt_dor94lo(x, q2, out[0], out[1], out[2], out[3], out[4], out[5]);
        shape = c.dens == 0 ? wkt_dor94fv(x, a[0], a[1], a[2], a[3], a[4], a[5], a[6])
                : c.dens == 3
                    ? wkt_dor94fw(x, s, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9])
                    : wkt_dor94fs(x, s, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
      } else if (c.t == &pdf_tables::grv92lo) {
        wkt_dor92lo(x, q2, out[0], out[1], out[2], out[3], out[4], out[5], out[6]);
        shape = c.dens == 0 ? wkt_dor92fv(x, a[0], a[1], a[2], a[3], a[4])
                : c.dens == 2
                    ? wkt_dor92fw(x, s, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9])
                    : wkt_dor92fs(x, s, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
      } else if (c.t == &pdf_tables::grvpilo) {
        wkt_dorplo(x, q2, out[0], out[1], out[2], out[3], out[4]);
        shape = c.dens == 0 ? wkt_dorfvp(x, a[0], a[1], a[2], a[3])
                : c.dens == 1
                    ? wkt_dorfgp(x, s, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9])
                    : wkt_dorfqp(x, s, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
      } else {
        wkt_dorglo(x, q2, out[0], out[1], out[2], out[3], out[4], out[5]);
        shape = c.dens == 0
                    ? wkt_dorgf(x, s, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9])
                    : wkt_dorgfs(x, s, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9],
                                 a[10]);
      }
      EXPECT_NEAR(out[c.dens], shape, 1e-12 * std::fabs(shape) + 1e-300) << c.what << " " << x;
    }
  }
}

TEST_F(PdfTablesTest, Grv94LoAgreesWithTheNeutrinoGeneratorsCopy) {
  // The neutrino generator keeps its own GRV94 LO with double-precision constants; this set
  // stores them at single precision, so the two agree to 1e-6 and not beyond.
  const Nuncom keep = nuncom;
  const double q2keep = nikncm.q2nikn;
  nuncom.iq2exp = 2;
  double worst = 0.0;
  for (double x : {1e-4, 3e-3, 0.05, 0.3, 0.7})
    for (double q2 : {0.5, 4.0, 100.0, 1e4}) {
      nikncm.q2nikn = q2;
      lgrv94(x);
      double uv, dv, del, udb, sb, gl;
      wkt_dor94lo(x, q2, uv, dv, del, udb, sb, gl);
      const double mine[6] = {uv, dv, del, udb, sb, gl};
      const double theirs[6] = {nuncom.uvdnun, nuncom.dvdnun, nuncom.delnun,
                                nuncom.udbnun, nuncom.sbdnun, nuncom.glunun};
      for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(mine[i], theirs[i], 1e-6 * std::fabs(theirs[i])) << x << " " << q2 << " " << i;
        worst = std::max(worst, std::fabs(mine[i] / theirs[i] - 1.0));
      }
    }
  EXPECT_GT(worst, 1e-12); // the constants do differ in precision
  nuncom = keep;
  nikncm.q2nikn = q2keep;
}

TEST_F(PdfTablesTest, ClosedFormSetsVanishAtXEqualOne) {
  // x = 1 reaches the sets unchanged (only x > 1 is corrected): every density is its limit 0,
  // computed without a floating-point exception.
  struct Case {
    int id, gr, se;
  };
  const Case cases[] = {{2212, 5, 3}, {2212, 5, 4}, {2212, 5, 5}, {2212, 5, 6}, {2212, 5, 7},
                        {211, 5, 1},  {211, 5, 2},  {22, 5, 1},   {22, 5, 2},   {22, 5, 3}};
  feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  for (const auto& c : cases) {
    int t = 0, g = c.gr, s = c.se, e = 0, v = 0;
    wkt_setpdf(c.id, t, g, s, e, v, -1);
    wkt_actpdf(c.id, 1);
    PdArray pd;
    wkt_pdf(1, 1.0, 50.0, 0.0, pd);
    for (int k = -6; k <= 6; ++k) EXPECT_EQ(pd(k), 0.0) << c.id << " " << c.se << " " << k;
    // Towards x = 1 the densities fall (the photon's slowly: small powers of 1 - x).
    PdArray a, b;
    wkt_pdf(1, 1.0 - 1e-3, 50.0, 0.0, a);
    wkt_pdf(1, 1.0 - 1e-9, 50.0, 0.0, b);
    for (int k = -6; k <= 6; ++k)
      EXPECT_LE(std::fabs(b(k)), std::fabs(a(k))) << c.id << " " << c.se << " " << k;
  }
  fedisableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
}

TEST_F(PdfTablesTest, AglPhotonPublishedValuesAndGrid) {
  PdArray pd;
  // A node of the grid: the table values themselves.
  wkt_phgal(0.0335, 4.0, pd);
  EXPECT_DOUBLE_EQ(pd(0), 0.005978);
  EXPECT_DOUBLE_EQ(pd(2), 0.001109);
  // Between nodes: gluon, d, u, s, c at x = 0.1, Q^2 = 10.
  wkt_phgal(0.1, 10.0, pd);
  const double want[5] = {0.002697, 0.000369, 0.001441, 0.0001402, 0.000526};
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(pd(k), want[k], 5e-4 * want[k]) << k;
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(pd(-k), pd(k)) << k;
  for (int k : {-6, -5, 5, 6}) EXPECT_EQ(pd(k), 0.0) << k;
  // Below the first Q^2 node the 4 and 10 GeV^2 nodes extrapolate linearly in log10 Q^2.
  PdArray at4, at10;
  wkt_phgal(0.0335, 4.0, at4);
  wkt_phgal(0.0335, 10.0, at10);
  wkt_phgal(0.0335, 2.0, pd);
  const double eta = (std::log10(2.0) - std::log10(4.0)) / (1.0 - std::log10(4.0));
  for (int k = 0; k <= 4; ++k)
    EXPECT_NEAR(pd(k), at4(k) + eta * (at10(k) - at4(k)), 1e-12 * std::fabs(at4(k))) << k;
}

TEST_F(PdfTablesTest, AglPhotonThroughTheDispatcher) {
  int t = 0, g = 8, s = 1, e = 0, v = 0;
  wkt_setpdf(22, t, g, s, e, v, -1);
  wkt_actpdf(22, 1);
  EXPECT_EQ(std::string(poppdf.pdfnam(1).view()), "AGL-G LO");
  EXPECT_DOUBLE_EQ(poppdf.pdflam(1), 0.2);
  EXPECT_DOUBLE_EQ(poppdf.pdfq2m(1), 4.0);
  // The set includes the coupling: the dispatcher neither divides by 137 nor weights by the
  // virtuality.
  PdArray pd, grid;
  wkt_phgal(0.1, 10.0, grid);
  for (double p2 : {0.0, 5.0}) {
    wkt_pdf(1, 0.1, 10.0, p2, pd);
    for (int k = -6; k <= 6; ++k) EXPECT_EQ(pd(k), grid(k)) << k << " " << p2;
  }
}

TEST_F(PdfTablesTest, HeavyQuarksOfGrv94AreTheGrv92Forms) {
  // The GRV94 sets get charm and bottom from the GRV92 threshold forms of the same order: a
  // GRV92 proton on side 1, a GRV94 antiproton (charm and bottom symmetric) on side 2.
  struct Case {
    int set92, set94;
  };
  for (const Case c : {Case{4, 6}, Case{3, 5}, Case{3, 7}}) {
    int t = 0, g = 5, s1 = c.set92, s2 = c.set94, e = 0, v = 0;
    wkt_setpdf(2212, t, g, s1, e, v, -1);
    wkt_setpdf(-2212, t, g, s2, e, v, -1);
    wkt_actpdf(2212, 1);
    wkt_actpdf(-2212, 2);
    PdArray p92, p94;
    for (double q2 : {5.0, 50.0, 5e3}) {
      wkt_pdf(1, 0.02, q2, 0.0, p92);
      wkt_pdf(2, 0.02, q2, 0.0, p94);
      EXPECT_GT(p94(4), 0.0);
      for (int k : {-5, -4, 4, 5})
        EXPECT_NEAR(p94(k), p92(k), 1e-6 * p92(k) + 1e-12) << c.set94 << " " << q2 << " " << k;
    }
  }
}

TEST_F(PdfTablesTest, SasSetsGoThroughTheSasDriver) {
  int t = 0, g = 1, s = 3, e = 4, v = 0;
  wkt_setpdf(22, t, g, s, e, v, -1);
  wkt_actpdf(22, 1);
  EXPECT_EQ(std::string(poppdf.pdfnam(1).view()), "SaS-2D  ");
  float f2 = 0.0f, direct[13] = {};
  bool driver_stops = false;
  const auto ref = printed([&] { wkt_sasgam(3, 0.1f, 10.0f, 0.5f, 0, f2, direct); }, &driver_stops);
  bool fatal = false;
  PdArray pd;
  const auto out = printed([&] { wkt_pdf(1, 0.1, 10.0, 0.5, pd); }, &fatal);
  // The side's densities are the driver's, whether the driver evaluates or stops the run.
  EXPECT_EQ(fatal, driver_stops);
  if (driver_stops) {
    EXPECT_EQ(out, ref);
  } else {
    for (int k = -6; k <= 6; ++k) EXPECT_EQ(pd(k), static_cast<double>(direct[k + 6])) << k;
  }
}

} // namespace
} // namespace voran::test
