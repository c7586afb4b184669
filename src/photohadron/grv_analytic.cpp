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
// The logarithms and powers of one evaluation, shared by all shapes of a set: the shapes
// below are those of the routines above with every power x^a, (1-x)^a, L^a and s^a written
// as the exponential of a multiple of one logarithm (0 < x < 1 as the sets require; at x = 1,
// which the dispatcher passes on, every density is its limit 0).
struct XVars {
  double x, rx, lx, lnx, ln1mx, lnlx;
  explicit XVars(double xx)
      : x(xx), rx(std::sqrt(xx)), lx(0), lnx(std::log(xx)), ln1mx(std::log1p(-xx)), lnlx(0) {
    lx = -lnx;
    lnlx = std::log(lx);
  }
};
struct SVars {
  double s, rs, s2, s3, lns;
  explicit SVars(double ss)
      : s(ss), rs(std::sqrt(ss)), s2(ss * ss), s3(ss * ss * ss), lns(ss > 0 ? std::log(ss) : 0) {}
  double pw(double a) const { return s > 0 ? std::exp(a * lns) : std::pow(s, a); }
};

// Coefficients of density i of set t.
template <int N>
struct Coefs {
  double a[N];
  Coefs(const GrvSet& t, int i, const SVars& v) {
    for (int j = 0; j < N; ++j) {
      const auto& k = t.k[i][j];
      double c = static_cast<double>(k.c[0]) + static_cast<double>(k.c[1]) * v.rs +
                 static_cast<double>(k.c[2]) * v.s + static_cast<double>(k.c[3]) * v.s2 +
                 static_cast<double>(k.c[4]) * v.s3;
      if (k.cp != 0.0f) c += static_cast<double>(k.cp) * v.pw(static_cast<double>(k.ep));
      a[j] = c;
    }
  }
};

// s^al exp(-e + sqrt(es s^be L)), the sea term of the shapes.
double sea(const XVars& x, const SVars& v, double al, double be, double e, double es) {
  if (v.s > 0) return std::exp(al * v.lns - e + std::sqrt(es * std::exp(be * v.lns) * x.lx));
  return v.pw(al) * std::exp(-e + std::sqrt(es * v.pw(be) * x.lx));
}

double f94v(const GrvSet& t, int i, const XVars& x, const SVars& v) {
  const Coefs<7> c(t, i, v);
  const auto& a = c.a; // n, ak, bk, a, b, c, d
  return a[0] * std::exp(a[1] * x.lnx + a[6] * x.ln1mx) *
         (1.0 + a[3] * std::exp(a[2] * x.lnx) + x.x * (a[4] + a[5] * x.rx));
}
double f94w(const GrvSet& t, int i, const XVars& x, const SVars& v) {
  const Coefs<10> c(t, i, v);
  const auto& a = c.a; // al, be, ak, bk, a, b, c, d, e, es
  return (std::exp(a[2] * x.lnx + a[3] * x.lnlx) * (a[4] + x.x * (a[5] + x.x * a[6])) +
          sea(x, v, a[0], a[1], a[8], a[9])) *
         std::exp(a[7] * x.ln1mx);
}
double f94s(const GrvSet& t, int i, const XVars& x, const SVars& v) {
  const Coefs<8> c(t, i, v);
  const auto& a = c.a; // al, be, ak, ag, b, d, e, es
  return v.pw(a[0]) * (1.0 + a[3] * x.rx + a[4] * x.x) *
         std::exp(-a[2] * x.lnlx + a[5] * x.ln1mx - a[6] + std::sqrt(a[7] * v.pw(a[1]) * x.lx));
}
double f92v(const GrvSet& t, int i, const XVars& x, const SVars& v) {
  const Coefs<5> c(t, i, v);
  const auto& a = c.a; // n, ak, ag, b, d
  return a[0] * std::exp(a[1] * x.lnx + a[4] * x.ln1mx) * (1.0 + a[2] * x.rx + a[3] * x.x);
}
double f92w(const GrvSet& t, int i, const XVars& x, const SVars& v) {
  const Coefs<10> c(t, i, v);
  const auto& a = c.a; // al, be, ak, bk, ag, bg, c, d, e, es
  return (std::exp(a[2] * x.lnx + a[3] * x.lnlx) * (a[4] + a[5] * x.x + a[6] * x.x * x.x) +
          sea(x, v, a[0], a[1], a[8], a[9])) *
         std::exp(a[7] * x.ln1mx);
}
// The threshold shape (wkt_dor92fs, wkt_dorfqp): zero up to st.
double f92s(const GrvSet& t, int i, const XVars& x, const SVars& v) {
  const Coefs<9> c(t, i, v);
  const auto& a = c.a; // st, al, be, ak, ag, b, d, e, es
  if (v.s <= a[0]) return 0.0;
  return (1.0 + a[4] * x.rx + a[5] * x.x) *
         std::exp(a[1] * std::log(v.s - a[0]) - a[3] * x.lnlx + a[6] * x.ln1mx - a[7] +
                  std::sqrt(a[8] * v.pw(a[2]) * x.lx));
}
double fvp(const GrvSet& t, int i, const XVars& x, const SVars& v) {
  const Coefs<4> c(t, i, v);
  const auto& a = c.a; // n, ak, ag, d
  return a[0] * std::exp(a[1] * x.lnx + a[3] * x.ln1mx) * (1.0 + a[2] * x.rx);
}
double fgp(const GrvSet& t, int i, const XVars& x, const SVars& v) {
  const Coefs<10> c(t, i, v);
  const auto& a = c.a; // al, be, ak, bk, ag, bg, c, d, e, es
  return (std::exp(a[2] * x.lnx + a[3] * x.lnlx) * (a[4] + a[5] * x.rx + a[6] * x.x) +
          sea(x, v, a[0], a[1], a[8], a[9])) *
         std::exp(a[7] * x.ln1mx);
}
double fgf(const GrvSet& t, int i, const XVars& x, const SVars& v) {
  const Coefs<10> c(t, i, v);
  const auto& a = c.a; // al, be, ak, bk, ag, bg, c, d, e, es
  return (std::exp(a[2] * x.lnx) * (a[4] + a[5] * x.rx + a[6] * std::exp(a[3] * x.lnx)) +
          sea(x, v, a[0], a[1], a[8], a[9])) *
         std::exp(a[7] * x.ln1mx);
}
double fgs(const GrvSet& t, int i, const XVars& x, const SVars& v) {
  const Coefs<11> c(t, i, v);
  const auto& a = c.a; // sf, al, be, ak, bk, ag, bg, c, d, e, es
  if (v.s <= a[0]) return 0.0;
  const double ds = v.s - a[0];
  return (ds * std::exp(a[3] * x.lnx) * (a[5] + a[6] * x.rx + a[7] * std::exp(a[4] * x.lnx)) +
          std::exp(a[1] * std::log(ds) - a[9] + std::sqrt(a[10] * v.pw(a[2]) * x.lx))) *
         std::exp(a[8] * x.ln1mx);
}

// GRV94 proton sets: x u_v, x d_v, x(dbar - ubar), x(ubar + dbar), x s, x g.
void grv94(const GrvSet& t, double xx, double q2, double& uv, double& dv, double& del, double& udb,
           double& sb, double& gl) {
  if (!(xx < 1.0)) { // the limit x -> 1 of every density
    uv = dv = del = udb = sb = gl = 0.0;
    return;
  }
  const XVars x(xx);
  const SVars v(grv_s(t, q2));
  uv = f94v(t, 0, x, v);
  dv = f94v(t, 1, x, v);
  del = f94v(t, 2, x, v);
  udb = f94w(t, 3, x, v);
  sb = f94s(t, 4, x, v);
  gl = f94w(t, 5, x, v);
}

// GRV92 proton sets: x(u_v + d_v), x d_v, x g, x ubar (= x dbar), x s, x c, x b.
void grv92(const GrvSet& t, double xx, double q2, double& udv, double& dv, double& gl, double& udb,
           double& sb, double& cb, double& bb) {
  if (!(xx < 1.0)) { // the limit x -> 1 of every density
    udv = dv = gl = udb = sb = cb = bb = 0.0;
    return;
  }
  const XVars x(xx);
  const SVars v(grv_s(t, q2));
  udv = f92v(t, 0, x, v);
  dv = f92v(t, 1, x, v);
  gl = f92w(t, 2, x, v);
  udb = f92w(t, 3, x, v);
  sb = f92s(t, 4, x, v);
  cb = f92s(t, 5, x, v);
  bb = f92s(t, 6, x, v);
}

// GRV pion sets: valence of one flavour, gluon, light sea of one flavour, charm, bottom.
void grvpi(const GrvSet& t, double xx, double q2, double& vap, double& glp, double& qbp,
           double& cbp, double& bbp) {
  if (!(xx < 1.0)) { // the limit x -> 1 of every density
    vap = glp = qbp = cbp = bbp = 0.0;
    return;
  }
  const XVars x(xx);
  const SVars v(grv_s(t, q2));
  vap = fvp(t, 0, x, v);
  glp = fgp(t, 1, x, v);
  qbp = f92s(t, 2, x, v);
  cbp = f92s(t, 3, x, v);
  bbp = f92s(t, 4, x, v);
}

// GRV photon sets: u, d, s, c, b, g divided by alpha.
void grvga(const GrvSet& t, double xx, double q2, double& u, double& d, double& sq, double& c,
           double& b, double& g) {
  if (!(xx < 1.0)) { // the limit x -> 1 of every density
    u = d = sq = c = b = g = 0.0;
    return;
  }
  const XVars x(xx);
  const SVars v(grv_s(t, q2));
  u = fgf(t, 0, x, v);
  d = fgf(t, 1, x, v);
  sq = fgs(t, 2, x, v);
  c = fgs(t, 3, x, v);
  b = fgs(t, 4, x, v);
  g = fgf(t, 5, x, v);
}
} // namespace

void grv_heavy_quarks(const GrvSet& t, double x, double s, double& cb, double& bb) {
  if (!(x < 1.0)) {
    cb = bb = 0.0;
    return;
  }
  const XVars xv(x);
  const SVars v(s);
  cb = f92s(t, 5, xv, v);
  bb = f92s(t, 6, xv, v);
}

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
