// Closed-form GRV parton densities: GRV92 and GRV94 proton, GRV pion and GRV photon sets, and
// the threshold shape used for the heavy quarks of the GRV94 and GRV98 sets.  Each set
// evaluates its shape functions with coefficients that are polynomials in the evolution
// variable s; the coefficient tables (src/photohadron/pdf_tables.cpp) hold the published
// decimal numbers at single precision, the arithmetic on them is double.
#include <cmath>

#include "photohadron/densities.hpp"
#include "photohadron/pdf_tables.hpp"

namespace voran {

namespace {
using pdf_tables::GrvSet;

// Evolution variable s = ln( ln(Q^2/lam^2) / ln(mu^2/lam^2) ) of a set, clamped at 0 below its
// input scale; lam^2 is the single-precision square of the set's Lambda.
double grv_s(const GrvSet& t, double q2) {
  const double lam2 = static_cast<double>(t.lam * t.lam);
  const double m = static_cast<double>(t.mu2);
  if (q2 <= m) return 0.0;
  return std::log(std::log(q2 / lam2) / std::log(m / lam2));
}
} // namespace

void grv_coefficients(const GrvSet& t, int dens, double s, double* a) {
  const double rs = std::sqrt(s), s2 = s * s, s3 = s2 * s;
  for (int j = 0; j < t.ncoef[dens]; ++j) {
    const auto& k = t.k[dens][j];
    double v = static_cast<double>(k.c[0]) + static_cast<double>(k.c[1]) * rs +
               static_cast<double>(k.c[2]) * s + static_cast<double>(k.c[3]) * s2 +
               static_cast<double>(k.c[4]) * s3;
    if (k.cp != 0.0f) v += static_cast<double>(k.cp) * std::pow(s, static_cast<double>(k.ep));
    a[j] = v;
  }
}

double wkt_dor94fv(double x, double n, double ak, double bk, double a, double b, double c,
                   double d) {
  const double dx = std::sqrt(x);
  return n * std::pow(x, ak) * (1.0 + a * std::pow(x, bk) + x * (b + c * dx)) *
         std::pow(1.0 - x, d);
}

double wkt_dor94fw(double x, double s, double al, double be, double ak, double bk, double a,
                   double b, double c, double d, double e, double es) {
  const double lx = std::log(1.0 / x);
  return (std::pow(x, ak) * (a + x * (b + x * c)) * std::pow(lx, bk) +
          std::pow(s, al) * std::exp(-e + std::sqrt(es * std::pow(s, be) * lx))) *
         std::pow(1.0 - x, d);
}

double wkt_dor94fs(double x, double s, double al, double be, double ak, double ag, double b,
                   double d, double e, double es) {
  const double dx = std::sqrt(x);
  const double lx = std::log(1.0 / x);
  return std::pow(s, al) / std::pow(lx, ak) * (1.0 + ag * dx + b * x) * std::pow(1.0 - x, d) *
         std::exp(-e + std::sqrt(es * std::pow(s, be) * lx));
}

double wkt_dor92fs(double x, double s, double st, double al, double be, double ak, double ag,
                   double b, double d, double e, double es) {
  if (s <= st) return 0.0;
  const double dx = std::sqrt(x);
  const double lx = std::log(1.0 / x);
  return std::pow(s - st, al) / std::pow(lx, ak) * (1.0 + ag * dx + b * x) * std::pow(1.0 - x, d) *
         std::exp(-e + std::sqrt(es * std::pow(s, be) * lx));
}

double wkt_dor92fv(double x, double n, double ak, double ag, double b, double d) {
  return n * std::pow(x, ak) * (1.0 + ag * std::sqrt(x) + b * x) * std::pow(1.0 - x, d);
}

double wkt_dor92fw(double x, double s, double al, double be, double ak, double bk, double ag,
                   double bg, double c, double d, double e, double es) {
  const double lx = std::log(1.0 / x);
  return (std::pow(x, ak) * (ag + bg * x + c * x * x) * std::pow(lx, bk) +
          std::pow(s, al) * std::exp(-e + std::sqrt(es * std::pow(s, be) * lx))) *
         std::pow(1.0 - x, d);
}

double wkt_dorfvp(double x, double n, double ak, double ag, double d) {
  return n * std::pow(x, ak) * (1.0 + ag * std::sqrt(x)) * std::pow(1.0 - x, d);
}

double wkt_dorfgp(double x, double s, double al, double be, double ak, double bk, double ag,
                  double bg, double c, double d, double e, double es) {
  const double lx = std::log(1.0 / x);
  return (std::pow(x, ak) * (ag + bg * std::sqrt(x) + c * x) * std::pow(lx, bk) +
          std::pow(s, al) * std::exp(-e + std::sqrt(es * std::pow(s, be) * lx))) *
         std::pow(1.0 - x, d);
}

double wkt_dorfqp(double x, double s, double st, double al, double be, double ak, double ag,
                  double b, double d, double e, double es) {
  return wkt_dor92fs(x, s, st, al, be, ak, ag, b, d, e, es);
}

double wkt_dorgf(double x, double s, double al, double be, double ak, double bk, double ag,
                 double bg, double c, double d, double e, double es) {
  const double lx = std::log(1.0 / x);
  return (std::pow(x, ak) * (ag + bg * std::sqrt(x) + c * std::pow(x, bk)) +
          std::pow(s, al) * std::exp(-e + std::sqrt(es * std::pow(s, be) * lx))) *
         std::pow(1.0 - x, d);
}

double wkt_dorgfs(double x, double s, double sf, double al, double be, double ak, double bk,
                  double ag, double bg, double c, double d, double e, double es) {
  if (s <= sf) return 0.0;
  const double lx = std::log(1.0 / x);
  const double ds = s - sf;
  return (ds * std::pow(x, ak) * (ag + bg * std::sqrt(x) + c * std::pow(x, bk)) +
          std::pow(ds, al) * std::exp(-e + std::sqrt(es * std::pow(s, be) * lx))) *
         std::pow(1.0 - x, d);
}

namespace {
// The shapes evaluated with the coefficients of density i of set t at s.
template <int N>
struct Coefs {
  double a[N];
  Coefs(const GrvSet& t, int i, double s) { grv_coefficients(t, i, s, a); }
};
double f94v(const GrvSet& t, int i, double x, double s) {
  const Coefs<7> c(t, i, s);
  return wkt_dor94fv(x, c.a[0], c.a[1], c.a[2], c.a[3], c.a[4], c.a[5], c.a[6]);
}
double f94w(const GrvSet& t, int i, double x, double s) {
  const Coefs<10> c(t, i, s);
  return wkt_dor94fw(x, s, c.a[0], c.a[1], c.a[2], c.a[3], c.a[4], c.a[5], c.a[6], c.a[7], c.a[8],
                     c.a[9]);
}
double f94s(const GrvSet& t, int i, double x, double s) {
  const Coefs<8> c(t, i, s);
  return wkt_dor94fs(x, s, c.a[0], c.a[1], c.a[2], c.a[3], c.a[4], c.a[5], c.a[6], c.a[7]);
}
double f92v(const GrvSet& t, int i, double x, double s) {
  const Coefs<5> c(t, i, s);
  return wkt_dor92fv(x, c.a[0], c.a[1], c.a[2], c.a[3], c.a[4]);
}
double f92w(const GrvSet& t, int i, double x, double s) {
  const Coefs<10> c(t, i, s);
  return wkt_dor92fw(x, s, c.a[0], c.a[1], c.a[2], c.a[3], c.a[4], c.a[5], c.a[6], c.a[7], c.a[8],
                     c.a[9]);
}
double f92s(const GrvSet& t, int i, double x, double s) {
  const Coefs<9> c(t, i, s);
  return wkt_dor92fs(x, s, c.a[0], c.a[1], c.a[2], c.a[3], c.a[4], c.a[5], c.a[6], c.a[7], c.a[8]);
}
double fvp(const GrvSet& t, int i, double x, double s) {
  const Coefs<4> c(t, i, s);
  return wkt_dorfvp(x, c.a[0], c.a[1], c.a[2], c.a[3]);
}
double fgp(const GrvSet& t, int i, double x, double s) {
  const Coefs<10> c(t, i, s);
  return wkt_dorfgp(x, s, c.a[0], c.a[1], c.a[2], c.a[3], c.a[4], c.a[5], c.a[6], c.a[7], c.a[8],
                    c.a[9]);
}
double fqp(const GrvSet& t, int i, double x, double s) {
  const Coefs<9> c(t, i, s);
  return wkt_dorfqp(x, s, c.a[0], c.a[1], c.a[2], c.a[3], c.a[4], c.a[5], c.a[6], c.a[7], c.a[8]);
}
double fgf(const GrvSet& t, int i, double x, double s) {
  const Coefs<10> c(t, i, s);
  return wkt_dorgf(x, s, c.a[0], c.a[1], c.a[2], c.a[3], c.a[4], c.a[5], c.a[6], c.a[7], c.a[8],
                   c.a[9]);
}
double fgs(const GrvSet& t, int i, double x, double s) {
  const Coefs<11> c(t, i, s);
  return wkt_dorgfs(x, s, c.a[0], c.a[1], c.a[2], c.a[3], c.a[4], c.a[5], c.a[6], c.a[7], c.a[8],
                    c.a[9], c.a[10]);
}

// GRV94 proton sets: x u_v, x d_v, x(dbar - ubar), x(ubar + dbar), x s, x g.
void grv94(const GrvSet& t, double x, double q2, double& uv, double& dv, double& del, double& udb,
           double& sb, double& gl) {
  const double s = grv_s(t, q2);
  uv = f94v(t, 0, x, s);
  dv = f94v(t, 1, x, s);
  del = f94v(t, 2, x, s);
  udb = f94w(t, 3, x, s);
  sb = f94s(t, 4, x, s);
  gl = f94w(t, 5, x, s);
}

// GRV92 proton sets: x(u_v + d_v), x d_v, x g, x ubar (= x dbar), x s, x c, x b.
void grv92(const GrvSet& t, double x, double q2, double& udv, double& dv, double& gl, double& udb,
           double& sb, double& cb, double& bb) {
  const double s = grv_s(t, q2);
  udv = f92v(t, 0, x, s);
  dv = f92v(t, 1, x, s);
  gl = f92w(t, 2, x, s);
  udb = f92w(t, 3, x, s);
  sb = f92s(t, 4, x, s);
  cb = f92s(t, 5, x, s);
  bb = f92s(t, 6, x, s);
}

// GRV pion sets: valence of one flavour, gluon, light sea of one flavour, charm, bottom.
void grvpi(const GrvSet& t, double x, double q2, double& vap, double& glp, double& qbp, double& cbp,
           double& bbp) {
  const double s = grv_s(t, q2);
  vap = fvp(t, 0, x, s);
  glp = fgp(t, 1, x, s);
  qbp = fqp(t, 2, x, s);
  cbp = fqp(t, 3, x, s);
  bbp = fqp(t, 4, x, s);
}

// GRV photon sets: u, d, s, c, b, g divided by alpha.
void grvga(const GrvSet& t, double x, double q2, double& u, double& d, double& sq, double& c,
           double& b, double& g) {
  const double s = grv_s(t, q2);
  u = fgf(t, 0, x, s);
  d = fgf(t, 1, x, s);
  sq = fgs(t, 2, x, s);
  c = fgs(t, 3, x, s);
  b = fgs(t, 4, x, s);
  g = fgf(t, 5, x, s);
}
} // namespace

// GRV94 leading order (Glueck, Reya, Vogt, Z. Phys. C 67 (1995) 433).
void wkt_dor94lo(double x, double q2, double& uv, double& dv, double& del, double& udb, double& sb,
                 double& gl) {
  grv94(pdf_tables::grv94lo, x, q2, uv, dv, del, udb, sb, gl);
}

// GRV94 higher order, MS-bar scheme (same publication).
void wkt_dor94ho(double x, double q2, double& uv, double& dv, double& del, double& udb, double& sb,
                 double& gl) {
  grv94(pdf_tables::grv94ho, x, q2, uv, dv, del, udb, sb, gl);
}

// GRV94 higher order, DIS scheme (same publication).
void wkt_dor94di(double x, double q2, double& uv, double& dv, double& del, double& udb, double& sb,
                 double& gl) {
  grv94(pdf_tables::grv94di, x, q2, uv, dv, del, udb, sb, gl);
}

// GRV92 leading order (Glueck, Reya, Vogt, Z. Phys. C 53 (1992) 127).
void wkt_dor92lo(double x, double q2, double& udv, double& dv, double& gl, double& udb, double& sb,
                 double& cb, double& bb) {
  grv92(pdf_tables::grv92lo, x, q2, udv, dv, gl, udb, sb, cb, bb);
}

// GRV92 higher order, MS-bar scheme (same publication).
void wkt_dor92ho(double x, double q2, double& udv, double& dv, double& gl, double& udb, double& sb,
                 double& cb, double& bb) {
  grv92(pdf_tables::grv92ho, x, q2, udv, dv, gl, udb, sb, cb, bb);
}

// GRV pion, leading order (Glueck, Reya, Vogt, Z. Phys. C 53 (1992) 651).
void wkt_dorplo(double x, double q2, double& vap, double& glp, double& qbp, double& cbp,
                double& bbp) {
  grvpi(pdf_tables::grvpilo, x, q2, vap, glp, qbp, cbp, bbp);
}

// GRV pion, higher order (same publication).
void wkt_dorpho(double x, double q2, double& vap, double& glp, double& qbp, double& cbp,
                double& bbp) {
  grvpi(pdf_tables::grvpiho, x, q2, vap, glp, qbp, cbp, bbp);
}

// GRV photon, leading order (Glueck, Reya, Vogt, Phys. Rev. D 46 (1992) 1973).
void wkt_dorglo(double x, double q2, double& ul, double& dl, double& sl, double& cl, double& bl,
                double& gl) {
  grvga(pdf_tables::grvgalo, x, q2, ul, dl, sl, cl, bl, gl);
}

// GRV photon, higher order in the DIS_gamma scheme (same publication).
void wkt_dorgho(double x, double q2, double& uh, double& dh, double& sh, double& ch, double& bh,
                double& gh) {
  grvga(pdf_tables::grvgaho, x, q2, uh, dh, sh, ch, bh, gh);
}

// GRV photon, the leading-order fit at the higher-order input scale (same publication).
void wkt_dorgh0(double x, double q2, double& u0, double& d0, double& s0, double& c0, double& b0,
                double& g0) {
  grvga(pdf_tables::grvgah0, x, q2, u0, d0, s0, c0, b0, g0);
}

} // namespace voran
