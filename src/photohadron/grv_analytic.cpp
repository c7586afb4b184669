// Closed-form GRV parton densities: the GRV94 leading-order proton set, the leading-order
// pion and photon sets, and the threshold shape used for the heavy quarks of the GRV94 and
// GRV98 sets.  Coefficients are the
// published decimal numbers taken at single precision, the arithmetic on them is double.
#include <cmath>

#include "photohadron/densities.hpp"

namespace voran {

namespace {
// A published coefficient as the single-precision number it was stored as.
constexpr double sp(double v) { return static_cast<double>(static_cast<float>(v)); }

// Evolution variable s = ln( ln(Q^2/lam2) / ln(mu2/lam2) ), clamped at 0 below mu2.
double grv_s(double q2, double mu2, double lam) {
  const double lam2 = static_cast<double>(static_cast<float>(lam) * static_cast<float>(lam));
  const double m = sp(mu2);
  if (q2 <= m) return 0.0;
  return std::log(std::log(q2 / lam2) / std::log(m / lam2));
}
} // namespace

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

// GRV94 leading order (Glueck, Reya, Vogt, Z. Phys. C 67 (1995) 433): x u_v, x d_v,
// x(dbar - ubar), x(ubar + dbar), x s and x g; input scale 0.23 GeV^2, Lambda 0.2322 GeV.
void wkt_dor94lo(double x, double q2, double& uv, double& dv, double& del, double& udb, double& sb,
                 double& gl) {
  const double s = grv_s(q2, 0.23, 0.2322);
  const double ds = std::sqrt(s), s2 = s * s, s3 = s2 * s;
  // A coefficient polynomial of degree up to three in s.
  const auto p = [&](double a0, double a1 = 0, double a2 = 0, double a3 = 0) {
    return sp(a0) + sp(a1) * s + sp(a2) * s2 + sp(a3) * s3;
  };
  uv = wkt_dor94fv(x, p(2.284, 0.802, 0.055), p(0.590, -0.024), p(0.131, 0.063),
                   p(-0.449, -0.138, -0.076), p(0.213, 2.669, -0.728), p(8.854, -9.135, 1.979),
                   p(2.997, 0.753, -0.076));
  dv = wkt_dor94fv(x, p(0.371, 0.083, 0.039), p(0.376), p(0.486, 0.062), p(-0.509, 3.310, -1.248),
                   p(12.41, -10.52, 2.267), p(6.373, -6.208, 1.418), p(3.691, 0.799, -0.071));
  del = wkt_dor94fv(x, p(0.082, 0.014, 0.008), p(0.409, -0.005), p(0.799, 0.071),
                    p(-38.07, 36.13, -0.656), p(90.31, -74.15, 7.645), p(0.0),
                    p(7.486, 1.217, -0.159));
  udb = wkt_dor94fw(x, s, p(1.451), p(0.271), p(0.410, -0.232), p(0.534, -0.457), p(0.890, -0.140),
                    p(-0.981), p(0.320, 0.683), p(4.752, 1.164, 0.286), p(4.119, 1.713),
                    p(0.682, 2.978));
  sb = wkt_dor94fs(x, s, p(0.914), p(0.577), p(1.798, -0.596),
                   sp(-5.548) + sp(3.669) * ds - sp(0.616) * s,
                   sp(18.92) - sp(16.73) * ds + sp(5.168) * s, p(6.379, -0.350, 0.142),
                   p(3.981, 1.638), p(6.402));
  gl = wkt_dor94fw(x, s, p(0.524), p(1.088), p(1.742, -0.930), p(0.0, 0.0, -0.399),
                   p(7.486, -2.185), p(16.69, -22.74, 5.779), p(-25.59, 29.71, -7.296),
                   p(2.792, 2.215, 0.422, -0.104), p(0.807, 2.005), p(3.841, 0.316));
}

// GRV94 higher order, MS-bar scheme (same publication): input scale 0.34 GeV^2, Lambda
// 0.248 GeV; outputs as the leading-order set.
void wkt_dor94ho(double x, double q2, double& uv, double& dv, double& del, double& udb, double& sb,
                 double& gl) {
  const double s = grv_s(q2, 0.34, 0.248);
  const double ds = std::sqrt(s), s2 = s * s, s3 = s2 * s;
  const auto p = [&](double a0, double a1 = 0, double a2 = 0, double a3 = 0) {
    return sp(a0) + sp(a1) * s + sp(a2) * s2 + sp(a3) * s3;
  };
  uv = wkt_dor94fv(x, p(1.304, 0.863), p(0.558, -0.020), p(0.0, 0.183), p(-0.113, 0.283, -0.321),
                   p(6.843, -5.089, 2.647, -0.527), p(7.771, -10.09, 2.630),
                   p(3.315, 1.145, -0.583, 0.154));
  dv = wkt_dor94fv(x, p(0.102, -0.017, 0.005), p(0.270, -0.019), p(0.260), p(2.393, 6.228, -0.881),
                   p(46.06, 4.673, -14.98, 1.331), p(17.83, -53.47, 21.24),
                   p(4.081, 0.976, -0.485, 0.152));
  del = wkt_dor94fv(x, p(0.070, 0.042, -0.011, 0.004), p(0.409, -0.007), p(0.782, 0.082),
                    p(-29.65, 26.49, 5.429), p(90.20, -74.97, 4.526), p(0.0),
                    p(8.122, 2.120, -1.088, 0.231));
  udb = wkt_dor94fw(x, s, p(0.877), p(0.561), p(0.275), p(0.0), p(0.997), p(3.210, -1.866),
                    p(7.300), sp(9.010) + sp(0.896) * ds + sp(0.222) * s2, p(3.077, 1.446),
                    sp(3.173) - sp(2.445) * ds + sp(2.207) * s);
  sb = wkt_dor94fs(x, s, p(0.756), p(0.216), sp(1.690) + sp(0.650) * ds - sp(0.922) * s,
                   p(-4.329, 1.131), p(9.568, -1.744),
                   sp(9.377) + sp(1.088) * ds - sp(1.320) * s + sp(0.130) * s2, p(3.031, 1.639),
                   p(5.837, 0.815));
  gl = wkt_dor94fw(x, s, p(1.014), p(1.738), p(1.724, 0.157), p(0.800, 1.016), p(7.517, -2.547),
                   sp(34.09) - sp(52.21) * ds + sp(17.47) * s, p(4.039, 1.491), p(3.404, 0.830),
                   p(-1.112, 3.438, -0.302), p(3.256, -0.436));
}

// GRV94 higher order, DIS scheme (same publication): input scale 0.34 GeV^2, Lambda 0.248 GeV.
void wkt_dor94di(double x, double q2, double& uv, double& dv, double& del, double& udb, double& sb,
                 double& gl) {
  const double s = grv_s(q2, 0.34, 0.248);
  const double ds = std::sqrt(s), s2 = s * s, s3 = s2 * s;
  const auto p = [&](double a0, double a1 = 0, double a2 = 0, double a3 = 0) {
    return sp(a0) + sp(a1) * s + sp(a2) * s2 + sp(a3) * s3;
  };
  uv = wkt_dor94fv(x, p(2.484, 0.116, 0.093), p(0.563, -0.025), p(0.054, 0.154),
                   p(-0.326, -0.058, -0.135), p(-3.322, 8.259, -3.119, 0.291),
                   p(11.52, -12.99, 3.161), p(2.808, 1.400, -0.557, 0.119));
  dv = wkt_dor94fv(x, p(0.156, -0.017), p(0.299, -0.022), p(0.259, -0.015), p(3.445, 1.278, 0.326),
                   p(-6.934, 37.45, -18.95, 1.463), p(55.45, -69.92, 20.78),
                   p(3.577, 1.441, -0.683, 0.179));
  del = wkt_dor94fv(x, p(0.099, 0.019, 0.002), p(0.419, -0.013), p(1.064, -0.038),
                    p(-44.00, 98.70, -14.79), p(28.59, -40.94, -13.66, 2.523),
                    p(84.57, -108.8, 31.52), p(7.469, 2.480, -0.866));
  udb = wkt_dor94fw(x, s, p(1.215), p(0.466), p(0.326, 0.150), p(0.956, 0.405), p(0.272),
                    sp(3.794) - sp(2.359) * ds, p(2.014),
                    sp(7.941) + sp(0.534) * ds - sp(0.940) * s + sp(0.410) * s2, p(3.049, 1.597),
                    sp(4.396) - sp(4.594) * ds + sp(3.268) * s);
  sb = wkt_dor94fs(x, s, p(0.175), p(0.344), sp(1.415) - sp(0.641) * ds,
                   sp(0.580) - sp(9.763) * ds + sp(6.795) * s - sp(0.558) * s2,
                   sp(5.617) + sp(5.709) * ds - sp(3.972) * s, p(13.78, -9.581, 5.370, -0.996),
                   p(4.546, 0.0, 0.372), p(5.053, -1.070, 0.805));
  gl = wkt_dor94fw(x, s, p(1.258), p(1.846), p(2.423), p(2.427, 1.311, -0.153), p(25.09, -7.935),
                   sp(-14.84) - sp(124.3) * ds + sp(72.18) * s, p(590.3, -173.8), p(5.196, 1.857),
                   p(-1.648, 3.988, -0.432), p(3.232, -0.542));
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

// GRV92 leading order (Glueck, Reya, Vogt, Z. Phys. C 53 (1992) 127): x(u_v + d_v), x d_v,
// x g, x ubar (= x dbar), x s, x c, x b; input scale 0.25 GeV^2, Lambda 0.232 GeV.
void wkt_dor92lo(double x, double q2, double& udv, double& dv, double& gl, double& udb, double& sb,
                 double& cb, double& bb) {
  const double s = grv_s(q2, 0.25, 0.232);
  const double s2 = s * s, s3 = s2 * s;
  const auto p = [&](double a0, double a1 = 0, double a2 = 0, double a3 = 0) {
    return sp(a0) + sp(a1) * s + sp(a2) * s2 + sp(a3) * s3;
  };
  udv = wkt_dor92fv(x, p(0.663, 0.191, -0.041, 0.031), p(0.326), p(-1.97, 6.74, -1.96),
                    p(24.4, -20.7, 4.08), p(2.86, 0.70, -0.02));
  dv = wkt_dor92fv(x, p(0.579, 0.283, 0.047), p(0.523, -0.015), p(2.22, -0.59, -0.27),
                   p(5.95, -6.19, 1.55), p(3.57, 0.94, -0.16));
  gl = wkt_dor92fw(x, s, p(0.558), p(1.218), p(1.00, -0.17), p(0.0), p(0.0, 4.879, -1.383),
                   p(25.92, -28.97, 5.596), p(-25.69, 23.68, -1.975), p(2.537, 1.718, 0.353),
                   p(0.595, 2.138), p(4.066));
  udb = wkt_dor92fw(x, s, p(1.396), p(1.331), p(0.412, -0.171), p(0.566, -0.496), p(0.363),
                    p(-1.196), p(1.029, 1.785, -0.459), p(4.696, 2.109), p(3.838, 1.944), p(2.845));
  sb = wkt_dor92fs(x, s, 0.0, p(0.803), p(0.563), p(2.082, -0.577),
                   sp(-3.055) + sp(1.024) * std::pow(s, sp(0.67)),
                   sp(27.4) - sp(20.0) * std::pow(s, sp(0.154)), p(6.22), p(4.33, 1.408),
                   p(8.27, -0.437));
  cb = wkt_dor92fs(x, s, sp(0.888), p(1.01), p(0.37), 0.0, 0.0, p(4.24, -0.804), p(3.46, 1.076),
                   p(4.61, 1.490), p(2.555, 1.961));
  bb = wkt_dor92fs(x, s, sp(1.351), p(1.00), p(0.51), 0.0, 0.0, p(1.848), p(2.929, 1.396),
                   p(4.71, 1.514), p(4.02, 1.239));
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

// GRV pion, leading order (Glueck, Reya, Vogt, Z. Phys. C 53 (1992) 651): valence of one
// flavour, gluon, light sea of one flavour, charm and bottom; input scale 0.25 GeV^2,
// Lambda 0.232 GeV.
void wkt_dorplo(double x, double q2, double& vap, double& glp, double& qbp, double& cbp,
                double& bbp) {
  const double s = grv_s(q2, 0.25, 0.232);
  const double ds = std::sqrt(s), s2 = s * s;
  const auto p = [&](double a0, double a1 = 0, double a2 = 0) {
    return sp(a0) + sp(a1) * s + sp(a2) * s2;
  };
  vap = wkt_dorfvp(x, p(0.519, 0.180, -0.011), p(0.499, -0.027), p(0.381, -0.419), p(0.367, 0.563));
  glp = wkt_dorfgp(x, s, p(0.599), p(1.263), sp(0.482) + sp(0.341) * ds, p(0.0),
                   p(0.678, 0.877, -0.175), p(0.338, -1.597), p(0.0, -0.233, 0.406),
                   p(0.390, 1.053), p(0.618, 2.070), p(3.676));
  qbp = wkt_dorfqp(x, s, 0.0, p(0.55), p(0.56), p(2.538, -0.763), p(-0.748), p(0.313, 0.935),
                   p(3.359), p(4.433, 1.301), p(9.30, -0.887));
  cbp = wkt_dorfqp(x, s, sp(0.888), p(1.02), p(0.39), 0.0, 0.0, p(1.008), p(1.208, 0.771),
                   p(4.40, 1.493), p(2.032, 1.901));
  bbp = wkt_dorfqp(x, s, sp(1.351), p(1.03), p(0.39), 0.0, 0.0, 0.0, p(0.697, 0.855),
                   p(4.51, 1.490), p(3.056, 1.694));
}

// GRV photon, leading order (Glueck, Reya, Vogt, Phys. Rev. D 46 (1992) 1973): u, d, s, c, b
// and g of the real photon divided by alpha; input scale 0.25 GeV^2, Lambda 0.232 GeV.
void wkt_dorglo(double x, double q2, double& ul, double& dl, double& sl, double& cl, double& bl,
                double& gl) {
  const double s = grv_s(q2, 0.25, 0.232);
  const double ss = std::sqrt(s), s2 = s * s;
  // c0 + c1 sqrt(s) + c2 s + c3 s^2
  const auto p = [&](double c0, double c1 = 0, double c2 = 0, double c3 = 0) {
    return sp(c0) + sp(c1) * ss + sp(c2) * s + sp(c3) * s2;
  };
  ul = wkt_dorgf(x, s, p(1.717), p(0.641), p(0.500, 0, -0.176), p(15.00, -5.687, 0, -0.552),
                 p(0.235, 0.046), p(0.082, 0, -0.051, 0.168), p(0.0, 0, 0.459), p(0.354, 0, -0.061),
                 p(4.899, 0, 1.678), p(2.046, 0, 1.389));
  dl = wkt_dorgf(x, s, p(1.549), p(0.782), p(0.496, 0, 0.026), p(0.685, -0.580, 0, 0.608),
                 p(0.233, 0, 0.302), p(0.0, 0, -0.818, 0.198), p(0.114, 0, 0.154),
                 p(0.405, 0, -0.195, 0.046), p(4.807, 0, 1.226), p(2.166, 0, 0.664));
  gl = wkt_dorgf(x, s, p(0.676), p(1.089), p(0.462, -0.524), p(5.451, 0, 0, -0.804),
                 p(0.535, -0.504, 0, 0.288), p(0.364, 0, -0.520), p(-0.323, 0, 0, 0.115),
                 p(0.233, 0, 0.790, -0.139), p(0.893, 0, 1.968), p(3.432, 0, 0.392));
  sl = wkt_dorgfs(x, s, 0.0, p(1.609), p(0.962), p(0.470, 0, 0, -0.099), p(3.246), p(0.121, -0.068),
                  p(-0.090, 0, 0.074), p(0.062, 0, 0.034), p(0.0, 0, 0.226, -0.060),
                  p(4.288, 0, 1.707), p(2.122, 0, 0.656));
  cl = wkt_dorgfs(x, s, sp(0.888), p(0.970), p(0.545), p(1.254, 0, -0.251), p(3.932, 0, 0, -0.327),
                  p(0.658, 0, 0.202), p(-0.699), p(0.965), p(0.0, 0, 0.141, -0.027),
                  p(4.911, 0, 0.969), p(2.796, 0, 0.952));
  bl = wkt_dorgfs(x, s, sp(1.351), p(1.016), p(0.338), p(1.961, 0, -0.370), p(0.923, 0, 0.119),
                  p(0.815, 0, 0.207), p(-2.275), p(1.480), p(-0.223, 0, 0.173), p(5.426, 0, 0.623),
                  p(3.819, 0, 0.901));
}

// GRV photon, higher order (same publication), DIS_gamma scheme (wkt_dorgho) and the
// leading-order fit at the higher-order input scale (wkt_dorgh0): u, d, s, c, b, g divided by
// alpha; input scale 0.3 GeV^2, Lambda 0.248 GeV.
void wkt_dorgho(double x, double q2, double& uh, double& dh, double& sh, double& ch, double& bh,
                double& gh) {
  const double s = grv_s(q2, 0.3, 0.248);
  const double ss = std::sqrt(s), s2 = s * s;
  const auto p = [&](double c0, double c1 = 0, double c2 = 0, double c3 = 0) {
    return sp(c0) + sp(c1) * ss + sp(c2) * s + sp(c3) * s2;
  };
  uh = wkt_dorgf(x, s, p(0.583), p(0.688), p(0.449, 0, -0.025, -0.071), p(5.060, -1.116), p(0.103),
                 p(0.319, 0, 0.422), p(1.508, 0, 4.792, -1.963), p(1.075, 0.222, 0, -0.193),
                 p(4.147, 0, 1.131), p(1.661, 0, 0.874));
  dh = wkt_dorgf(x, s, p(0.591), p(0.698), p(0.442, 0, -0.132, -0.058), p(5.437, -1.916), p(0.099),
                 p(0.311, 0, -0.059), p(0.800, 0, 0.078, -0.100), p(0.862, 0.294, 0, -0.184),
                 p(4.202, 0, 1.352), p(1.841, 0, 0.990));
  gh = wkt_dorgf(x, s, p(1.161), p(1.591), p(0.530, -0.742, 0, 0.025), p(5.662),
                 p(0.533, -0.281, 0, 0.218), p(0.025, 0, -0.518, 0.156), p(-0.282, 0, 0, 0.209),
                 p(0.107, 0, 1.058, -0.218), p(0.0, 0, 2.704), p(3.071, 0, -0.378));
  sh = wkt_dorgfs(x, s, 0.0, p(0.635), p(0.456), p(1.770, -0.735, 0, -0.079), p(3.832),
                  p(0.084, 0, -0.023), p(0.136), p(2.119, 0, -0.942, 0.063),
                  p(1.271, 0, 0.076, -0.190), p(4.604, 0, 0.737), p(1.641, 0, 0.976));
  ch = wkt_dorgfs(x, s, sp(0.820), p(0.926), p(0.152), p(1.142, 0, -0.175), p(3.276),
                  p(0.504, 0, 0.317), p(-0.433), p(3.334), p(0.398, 0, 0.326, -0.107),
                  p(5.493, 0, 0.408), p(2.426, 0, 1.277));
  bh = wkt_dorgfs(x, s, sp(1.297), p(0.969), p(0.266), p(1.953, 0, -0.391), p(1.657, 0, -0.161),
                  p(1.076, 0, 0.034), p(-2.015), p(1.662), p(0.353, 0, 0.016), p(5.713, 0, 0.249),
                  p(3.456, 0, 0.673));
}

void wkt_dorgh0(double x, double q2, double& u0, double& d0, double& s0, double& c0, double& b0,
                double& g0) {
  const double s = grv_s(q2, 0.3, 0.248);
  const double ss = std::sqrt(s), s2 = s * s;
  const auto p = [&](double a0, double a1 = 0, double a2 = 0, double a3 = 0) {
    return sp(a0) + sp(a1) * ss + sp(a2) * s + sp(a3) * s2;
  };
  u0 = wkt_dorgf(x, s, p(1.447), p(0.848), p(0.527, 0, 0.200, -0.107), p(7.106, -0.310, 0, -0.786),
                 p(0.197, 0, 0.533), p(0.062, 0, -0.398, 0.109), p(0.0, 0, 0.755, -0.112),
                 p(0.318, 0, -0.059), p(4.225, 0, 1.708), p(1.752, 0, 0.866));
  d0 = wkt_dorgf(x, s, p(1.424), p(0.770), p(0.500, 0.067, 0, -0.055), p(0.376, -0.453, 0, 0.405),
                 p(0.156, 0, 0.184), p(0.0, 0, -0.528, 0.146), p(0.121, 0, 0.092),
                 p(0.379, 0, -0.301, 0.081), p(4.346, 0, 1.638), p(1.645, 0, 1.016));
  g0 = wkt_dorgf(x, s, p(0.661), p(0.793), p(0.537, -0.600), p(6.389, 0, 0, -0.953),
                 p(0.558, -0.383, 0, 0.261), p(0.0, 0, -0.305), p(-0.222, 0, 0, 0.078),
                 p(0.153, 0, 0.978, -0.209), p(1.429, 0, 1.772), p(3.331, 0, 0.806));
  s0 = wkt_dorgfs(x, s, 0.0, p(1.578), p(0.863), p(0.622, 0, 0.332, -0.300), p(2.469),
                  p(0.211, -0.064, 0, -0.018), p(-0.215, 0, 0.122), p(0.153),
                  p(0.0, 0, 0.253, -0.081), p(3.990, 0, 2.014), p(1.720, 0, 0.986));
  c0 = wkt_dorgfs(x, s, sp(0.820), p(0.929), p(0.381), p(1.228, 0, -0.231), p(3.806, 0, 0, -0.337),
                  p(0.932, 0, 0.150), p(-0.906), p(1.133), p(0.0, 0, 0.138, -0.028),
                  p(5.588, 0, 0.628), p(2.665, 0, 1.054));
  b0 = wkt_dorgfs(x, s, sp(1.297), p(0.970), p(0.207), p(1.719, 0, -0.292), p(0.928, 0, 0.096),
                  p(0.845, 0, 0.178), p(-2.310), p(1.558), p(-0.191, 0, 0.151), p(6.089, 0, 0.282),
                  p(3.379, 0, 1.062));
}

// GRV pion, higher order (same publication as the leading-order set): input scale 0.3 GeV^2,
// Lambda 0.248 GeV.
void wkt_dorpho(double x, double q2, double& vap, double& glp, double& qbp, double& cbp,
                double& bbp) {
  const double s = grv_s(q2, 0.3, 0.248);
  const double ds = std::sqrt(s), s2 = s * s;
  // c0 + c1 sqrt(s) + c2 s + c3 s^2
  const auto p = [&](double c0, double c1 = 0, double c2 = 0, double c3 = 0) {
    return sp(c0) + sp(c1) * ds + sp(c2) * s + sp(c3) * s2;
  };
  vap = wkt_dorfvp(x, p(0.456, 0.150, 0.112, -0.019), p(0.505, 0, -0.033), p(0.748, -0.669, -0.133),
                   p(0.365, 0.197, 0.394));
  glp = wkt_dorfgp(x, s, p(1.096), p(1.371), p(0.437, -0.689), p(-0.631), p(1.324, -0.441, -0.130),
                   p(-0.955, 0, 0.259), p(1.075, 0, -0.302), p(1.158, 0, 1.229), p(0.0, 0, 2.510),
                   p(2.604, 0, 0.165));
  qbp = wkt_dorfqp(x, s, 0.0, p(0.85), p(0.96), p(-0.350, 0, 0.806), p(-1.663), p(3.148),
                   p(2.273, 0, 1.438), p(3.214, 0, 1.545), p(1.341, 0, 1.938));
  cbp = wkt_dorfqp(x, s, sp(0.820), p(0.98), p(0.0), p(0.0, 0, -0.457), p(0.0), p(-1.00, 0, 1.40),
                   p(1.318, 0, 0.584), p(4.45, 0, 1.235), p(1.496, 0, 1.010));
  bbp = wkt_dorfqp(x, s, sp(1.297), p(0.99), p(0.0), p(0.0, 0, -0.172), p(0.0), p(0.0),
                   p(1.447, 0, 0.485), p(4.79, 0, 1.164), p(1.724, 0, 2.121));
}

// GRV92 higher order, MS-bar scheme (same publication as the leading-order set): input scale
// 0.3 GeV^2, Lambda 0.248 GeV; outputs as the leading-order set.
void wkt_dor92ho(double x, double q2, double& udv, double& dv, double& gl, double& udb, double& sb,
                 double& cb, double& bb) {
  const double s = grv_s(q2, 0.3, 0.248);
  const double ds = std::sqrt(s), s2 = s * s, s3 = s2 * s;
  const auto p = [&](double a0, double a1 = 0, double a2 = 0, double a3 = 0) {
    return sp(a0) + sp(a1) * s + sp(a2) * s2 + sp(a3) * s3;
  };
  udv = wkt_dor92fv(x, p(0.330, 0.151, -0.059, 0.027), p(0.285), p(-2.28, 15.73, -4.58),
                    p(56.7, -53.6, 11.21), p(3.17, 1.17, -0.47, 0.09));
  dv = wkt_dor92fv(x, sp(0.459) + sp(0.315) * ds + sp(0.515) * s, p(0.624, -0.031),
                   sp(8.13) - sp(6.77) * ds + sp(0.46) * s,
                   sp(6.59) - sp(12.83) * ds + sp(5.65) * s, p(3.98, 1.04, -0.34));
  gl =
      wkt_dor92fw(x, s, p(1.128), p(1.575), p(0.323, 1.653), p(0.811, 2.044), p(0.0, 1.963, -0.519),
                  p(0.078, 6.24), p(30.77, -24.19), p(3.188, 0.720), p(-0.881, 2.687), p(2.466));
  udb = wkt_dor92fw(x, s, p(0.594), p(0.614), p(0.636, -0.084), p(0.0), p(1.121, -0.193),
                    p(0.751, -0.785), p(8.57, -1.763), p(10.22, 0.668), p(3.784, 1.280),
                    p(1.808, 0.980));
  sb = wkt_dor92fs(x, s, 0.0, p(0.756), p(0.101), p(2.942, -1.016), p(-4.60, 1.167),
                   p(9.31, -1.324), p(11.49, -1.198, 0.053), p(2.630, 1.729), p(8.12));
  cb = wkt_dor92fs(x, s, sp(0.820), p(0.98), p(0.0), p(-0.625, -0.523), p(0.0), p(1.896, 1.616),
                   p(4.12, 0.683), p(4.36, 1.328), p(0.677, 0.679));
  bb = wkt_dor92fs(x, s, sp(1.297), p(0.99), p(0.0), p(0.0, -0.193), p(0.0), p(0.0),
                   p(3.447, 0.927), p(4.68, 1.259), p(1.892, 2.199));
}

} // namespace voran
