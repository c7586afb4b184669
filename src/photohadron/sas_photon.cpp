// Parton densities of a real or virtual photon from the SaS parametrisation (sets 1D, 1M, 2D,
// 2M), in single precision: a vector-meson-dominance part evolved homogeneously from the input
// scale, an anomalous part of the photon's own quark pairs evolved inhomogeneously, and for the
// structure function a Bethe-Heitler term of the heavy quarks and, in the MS-bar sets, a direct
// term. The coefficients of the evolved shapes are generated data (sas_tables.cpp).
#include <algorithm>
#include <cmath>
#include <string>

#include "photohadron/photohadron.hpp"
#include "photohadron/sas.hpp"
#include "records/poinou.hpp"
#include "records/sascom.hpp"
#include "records/sasval.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

using sas_data::anomalous_shapes;
using sas_data::vmd_shapes;

constexpr float kLambda = 0.2f;         // four-flavour Lambda of the driver (GeV)
constexpr float kMc = 1.3f, kMb = 4.6f; // charm and bottom thresholds (GeV)
constexpr float kMc2 = kMc * kMc, kMb2 = kMb * kMb;

// Lambda squared for three, four and five flavours (index n_f - 3), continuous alpha_s at the
// charm and bottom thresholds.
struct Lambdas {
  float sq[3];
  explicit Lambdas(float alam) {
    const float l3 = alam * std::pow(kMc / alam, 2.0f / 27.0f);
    const float l5 = alam * std::pow(alam / kMb, 2.0f / 23.0f);
    sq[0] = l3 * l3;
    sq[1] = alam * alam;
    sq[2] = l5 * l5;
  }
  float operator[](int nf) const { return sq[nf - 3]; }
};

int flavours_at(float q2) { return q2 < kMc2 ? 3 : (q2 > kMb2 ? 5 : 4); }

// One-flavour-number piece of the evolution variable: (6/(33 - 2 n_f)) ln(ln(hi/L2)/ln(lo/L2)).
float s_piece(int nf, float hi, float lo, const Lambdas& lam) {
  return (6.0f / (33.0f - 2.0f * nf)) * std::log(std::log(hi / lam[nf]) / std::log(lo / lam[nf]));
}

// Evolution variable from p2e to q2e summed over the flavour regions between them.
float s_regions(float p2e, float q2e, const Lambdas& lam) {
  const int nfp = flavours_at(p2e), nfq = flavours_at(q2e);
  float s = 0;
  if (nfp == 3) s += s_piece(3, nfq == 3 ? q2e : kMc2, p2e, lam);
  if (nfp <= 4 && nfq >= 4) s += s_piece(4, nfq == 5 ? kMb2 : q2e, nfp == 3 ? kMc2 : p2e, lam);
  if (nfq == 5) s += s_piece(5, q2e, nfp == 5 ? p2e : kMb2, lam);
  return s;
}

// (1 - x)^e that stays finite at x = 1: there every evolved shape vanishes (where a power of
// 1 - x is negative, a larger power of -ln x, which vanishes like 1 - x, outweighs it).
float pw1(float x1, float e) {
  if (x1 > 0) return std::pow(x1, e);
  return e == 0 ? 1.0f : 0.0f;
}

// Valence, gluon and sea shapes of one set.
struct Shapes {
  float val, glu, sea;
};

// The input shapes at s = 0.
Shapes vmd_input(int iset, float x, float x1) {
  switch (iset) {
  case 1:
    return {1.294f * std::pow(x, 0.80f) * std::pow(x1, 0.76f),
            1.273f * std::pow(x, 0.40f) * std::pow(x1, 1.76f), 0.100f * std::pow(x1, 3.76f)};
  case 2:
    return {0.8477f * std::pow(x, 0.51f) * std::pow(x1, 1.37f),
            3.42f * std::pow(x, 0.255f) * std::pow(x1, 2.37f), 0.0f};
  case 3:
    return {std::pow(x, 0.46f) * std::pow(x1, 0.64f) + 0.76f * x, 1.925f * x1 * x1,
            0.242f * std::pow(x1, 4.0f)};
  default:
    return {1.168f * std::pow(x, 0.50f) * std::pow(x1, 2.60f) + 0.965f * x, 1.808f * x1 * x1,
            0.209f * std::pow(x1, 4.0f)};
  }
}

// The evolved shapes at s > 0: powers of x, 1 - x and L = -ln x with coefficients rational in
// s, exponential damping of the input-like terms.
Shapes vmd_evolved(int iset, float x, float x1, float xl, float s) {
  const float s2 = s * s, s3 = s2 * s;
  const float* v = vmd_shapes[iset - 1][0].c;
  const float* g = vmd_shapes[iset - 1][1].c;
  const float* q = vmd_shapes[iset - 1][2].c;
  using std::exp;
  using std::pow;
  Shapes r{};
  switch (iset) {
  case 1:
    r.val = v[0] / (1 + v[1] * s + v[2] * s2) * pow(x, v[3] - v[4] * s) * pw1(x1, v[5] + v[6] * s) *
            pow(xl, v[7] * s);
    r.glu = g[0] * s / (1 + g[1] * s) * exp(-g[2] * s) * pow(x, -g[3] * s / (1 + g[4] * s)) *
                pw1(x1, g[5]) * pow(xl, g[6] + g[7] * s) +
            g[8] * exp(-g[9] * s) * pow(x, g[10]) * pw1(x1, g[11] + g[12] * s);
    r.sea = (q[0] - q[1] * s2 + q[2] * s3) / (1 + q[3] * s2 + q[4] * s3) *
            pow(x, -q[5] * s2 / (1 + q[6] * s2)) *
            pw1(x1, (q[7] + q[8] * s + q[9] * s2) / (1 + q[10] * s));
    break;
  case 2:
    r.val = v[0] / (1 + v[1] * s + v[2] * s2 + v[3] * s3) * pow(x, v[4] + v[5] * s) *
            pw1(x1, v[6]) * pow(xl, v[7] * s);
    r.glu = g[0] * s / (1 + g[1] * s + g[2] * s2 + g[3] * s3) * exp(-g[4] * s) *
                pow(x, (-g[5] - g[6] * s) / (1 + g[7] * s)) * pw1(x1, g[8] + g[9] * s) *
                pow(xl, g[10] + g[11] * s) +
            g[12] * exp(-g[13] * s) * pow(x, g[14]) * pw1(x1, g[15] + g[16] * s);
    r.sea = q[0] * s / (1 + q[1] * s - q[2] * s2 + q[3] * s3) *
            pow(x, (q[4] - q[5] * s) / (1 + q[6] * s)) * pw1(x1, q[7] + q[8] * s) *
            pow(xl, q[9] * s);
    break;
  case 3:
    r.val = (1 + v[0] * s) / (1 - v[1] * s + v[2] * s2) * pow(x, v[3] + v[4] * s) *
                pw1(x1, (v[5] + v[6] * s + v[7] * s2) / (1 + s)) * pow(xl, v[8] * s) +
            (v[9] + v[10] * s) * x * pw1(x1, v[11] * s);
    r.glu = (g[0] + g[1] * s + g[2] * s2) / (1 - g[3] * s + g[4] * s2) * exp(-g[5] * s) *
            pow(x, (-g[6] * s - g[7] * s2) / (1 + g[8] * s - g[9] * s2)) *
            pw1(x1, (g[10] - g[11] * s) / (1 + g[12] * s)) * pow(xl, g[13] * s / (1 + g[14] * s));
    r.sea = (q[0] - q[1] * s + q[2] * s2) / (1 - q[3] * s + q[4] * s2) *
            pow(x, -q[5] * s2 / (1 + q[6] * s + q[7] * s2)) * pw1(x1, q[8]) * pow(xl, s);
    break;
  default:
    r.val = (v[0] + v[1] * s + v[2] * s2) * exp(-v[3] * s) *
                pow(x, (v[4] + v[5] * s) / (1 - v[6] * s + v[7] * s2)) *
                pw1(x1, (v[8] + v[9] * s) / (1 + v[10] * s)) *
                pow(xl, v[11] * s / (1 + v[12] * s)) +
            (v[13] + v[14] * s) / (1 + v[15] * s) * x * pw1(x1, v[16] * s);
    r.glu = (g[0] + g[1] * s) / (1 + g[2] * s) * exp(-g[3] * s) *
            pow(x, (-g[4] * s - g[5] * s2) / (1 + g[6] * s)) *
            pw1(x1, (g[7] - g[8] * s + g[9] * s2) / (1 + g[10] * s)) *
            pow(xl, g[11] * s / (1 + g[12] * s));
    r.sea = (q[0] + q[1] * s2) / (1 + q[2] * s + q[3] * s2) *
            pow(x, (-q[4] * s - q[5] * s2) / (1 + q[6] * s + q[7] * s2)) * pw1(x1, q[8] + s) *
            pow(xl, q[9] * s);
    break;
  }
  return r;
}

// The anomalous shapes (normalised to unit momentum sum at lowest order) at evolution s.
Shapes anomalous(float x, float x1, float xl, float s) {
  const float s2 = s * s, s3 = s2 * s, xx = x * x;
  const float* v = anomalous_shapes[0].c;
  const float* g = anomalous_shapes[1].c;
  const float* q = anomalous_shapes[2].c;
  using std::pow;
  Shapes r{};
  r.val = ((v[0] + v[1] * s + v[2] * s2) / (1 + v[3] * s2) * xx +
           (v[4] - v[5] * s + v[6] * s2) / (1 + v[7] * s2) * x1 * x1 +
           v[8] * s / (1 - v[9] * s + v[10] * s2) * x * x1) *
          pow(x, v[11] / (1 + v[12] * s)) * pw1(1 - xx, v[13] * s / (1 + v[14] * s));
  // The photon's quark pair radiating a gluon, and that gluon splitting into the sea, at lowest
  // order: fixed polynomials in x and L.
  const float gfac = (4 * xx + 7 * x + 4) * x1 / 3 - 2 * x * (1 + x) * xl;
  const float qfac =
      (8 - 73 * x + 62 * xx) * x1 / 9 + (3 - 8 * xx / 3) * x * xl + (2 * x - 1) * x * xl * xl;
  r.glu = g[0] * s / (1 + g[1] * s + g[2] * s2) * pow(x, -g[3] * s / (1 + g[4] * s)) *
          pw1(1 - xx, g[5] * s) * gfac;
  r.sea = q[0] * s2 / (1 + q[1] * s + q[2] * s2 + q[3] * s3) * pow(x, -q[4] * s / (1 + q[5] * s)) *
          pw1(x1, q[6] * s) * qfac;
  return r;
}

// The share (1 - (L_t / L)^power) of the sea above a heavy threshold m2 between p2e and q2e
// (Lambda squared lam2): zero unless q2 lies above the threshold and above 1.001 p2e.
float heavy_share(float q2, float q2e, float p2e, float m2, float lam2, int power) {
  if (!(q2 > m2 && q2 > 1.001f * p2e)) return 0.0f;
  const float lp = std::log(p2e / lam2);
  const float sll = std::log(std::log(q2e / lam2) / lp);
  const float lt = std::max(0.0f, std::log(std::log(m2 / lam2) / lp));
  const float r = lt / sll;
  return 1 - (power == 1 ? r : r * r * r);
}

void clear13(float a[13]) { std::fill(a, a + 13, 0.0f); }

} // namespace

void wkt_sasvmd(int iset, int kf, float x, float q2, float p2, float alam, float xpga[13],
                float vxpga[13]) {
  clear13(xpga);
  clear13(vxpga);
  const int kfa = std::abs(kf);
  if (iset < 1 || iset > 4 || kfa < 1 || kfa > 5) return;
  const Lambdas lam(alam);
  float p2e = std::max(p2, 1.2f * lam[3]);
  if (kfa == 4) p2e = std::max(p2e, kMc2);
  if (kfa == 5) p2e = std::max(p2e, kMb2);
  const float q2e = std::max(q2, p2e);
  const float s = s_regions(p2e, q2e, lam);

  const float x1 = 1 - x, xl = -std::log(x);
  const bool input = q2 <= p2 || (kfa == 4 && q2 < kMc2) || (kfa == 5 && q2 < kMb2);
  const Shapes in = vmd_input(iset, x, x1);
  const Shapes sh = input ? in : vmd_evolved(iset, x, x1, xl, s);

  // Heavy seas: the part of the evolved sea grown beyond the evolved input sea, above the
  // threshold.
  float chm = 0, bot = 0;
  if (!input) {
    const float grown = std::max(0.0f, sh.sea - in.sea * pw1(x1, 2.667f * s));
    chm = grown * heavy_share(q2, q2e, p2e, kMc2, lam[4], 1);
    bot = grown * heavy_share(q2, q2e, p2e, kMb2, lam[4], 1);
  }
  xpga[6] = sh.glu;
  xpga[7] = xpga[8] = xpga[9] = sh.sea;
  xpga[10] = chm;
  xpga[11] = bot;
  xpga[6 + kfa] += sh.val;
  for (int k = 1; k <= 5; ++k) xpga[6 - k] = xpga[6 + k];
  vxpga[6 + kfa] = vxpga[6 - kfa] = sh.val;
}

void wkt_sasano(int kf, float x, float q2, float p2, float alam, float xpga[13], float vxpga[13]) {
  clear13(xpga);
  clear13(vxpga);
  if (q2 <= p2 || kf == 0 || std::abs(kf) > 5) return;
  const Lambdas lam(alam);
  const int kfa = std::abs(kf);
  float p2e0 = std::max(p2, 1.2f * lam[3]);
  if (kf == 4) p2e0 = std::max(p2e0, kMc2);
  if (kf == 5) p2e0 = std::max(p2e0, kMb2);
  const float q2e0 = std::max(q2, p2e0);
  const int nfp = flavours_at(p2e0), nfq = flavours_at(q2e0);
  const float x1 = 1 - x, xl = -std::log(x);
  const int kmin = kf < 0 ? 1 : kfa;

  for (int kfl = kmin; kfl <= kfa; ++kfl) {
    float p2e = p2e0, q2e = q2e0, s = 0;
    if (kfl <= 3) {
      // With the flavour number of the upper scale, corrected over the range below each
      // threshold crossed by the share of ln Q^2 it covers.
      s = s_piece(nfq, q2e, p2e, lam);
      const float t = std::log(q2e / p2e);
      if (nfq > nfp) {
        const float qdiv = nfq == 4 ? kMc2 : kMb2;
        s += std::log(qdiv / p2e) / t *
             (s_piece(nfq - 1, qdiv, p2e, lam) - s_piece(nfq, qdiv, p2e, lam));
      }
      if (nfq == 5 && nfp == 3)
        s += std::log(kMc2 / p2e) / t * (s_piece(3, kMc2, p2e, lam) - s_piece(4, kMc2, p2e, lam));
    } else if (kfl == 4) {
      if (q2 <= kMc2) continue;
      p2e = std::max(p2e, kMc2);
      q2e = std::max(q2e, p2e);
      s = s_piece(nfq, q2e, p2e, lam);
      if (nfq == 5 && nfp == 4) {
        const float t = std::log(q2e / p2e);
        s += std::log(kMb2 / p2e) / t * (s_piece(4, kMb2, p2e, lam) - s_piece(5, kMb2, p2e, lam));
      }
    } else {
      if (q2 <= kMb2) continue;
      p2e = std::max(p2e, kMb2);
      q2e = std::max(q2, p2e);
      s = s_piece(nfq, q2e, p2e, lam);
    }
    const float tdiff = std::log(q2e / p2e);
    // e_q^2 T alpha_em / pi.
    const float fac = (kfl == 2 || kfl == 4 ? 0.0010323556f : 0.00025808890f) * tdiff;
    const Shapes sh = anomalous(x, x1, xl, s);
    const float chm = sh.sea * heavy_share(q2, q2e, p2e, kMc2, lam[4], 3);
    const float bot = sh.sea * heavy_share(q2, q2e, p2e, kMb2, lam[4], 3);
    xpga[6] += fac * sh.glu;
    xpga[7] += fac * sh.sea;
    xpga[8] += fac * sh.sea;
    xpga[9] += fac * sh.sea;
    xpga[10] += fac * chm;
    xpga[11] += fac * bot;
    xpga[6 + kfl] += fac * sh.val;
    vxpga[6 + kfl] += fac * sh.val;
  }
  for (int k = 1; k <= 5; ++k) {
    xpga[6 - k] = xpga[6 + k];
    vxpga[6 - k] = vxpga[6 + k];
  }
}

void wkt_sasbeh(int kf, float x, float q2, float p2, float pm2, float& xpbh) {
  xpbh = 0;
  if (x >= q2 / (4 * pm2 + q2 + p2)) return;
  const float w2 = q2 * (1 - x) / x - p2;
  const float beta2 = 1 - 4 * pm2 / w2;
  if (beta2 < 1.0e-10f) return;
  const float beta = std::sqrt(beta2);
  const float rmq = 4 * pm2 / q2;
  const float l0 = (1 - x) * (1 - x) + x * x + x * (1 - 3 * x) * rmq - 0.5f * x * x * rmq * rmq;
  float sig = 0;
  if (p2 < 1.0e-4f) {
    const float ell = beta < 0.99f ? std::log((1 + beta) / (1 - beta))
                                   : std::log((1 + beta) * (1 + beta) * w2 / (4 * pm2));
    sig = (8 * x * (1 - x) - 1 - x * (1 - x) * rmq) * beta + l0 * ell;
  } else {
    // Off-shell photon: the box with the target photon's virtuality.
    const float rho = 1 - 4 * x * x * p2 / q2;
    if (rho > 1.0e-10f) {
      const float b = std::sqrt(rho * beta2);
      float ell, iota;
      if (b < 0.99f) {
        ell = std::log((1 + b) / (1 - b));
        iota = 2 * b / (1 - b * b);
      } else {
        // 1 - b^2 without the cancellation.
        const float d = beta2 * 4 * x * x * p2 / q2 + 4 * pm2 / w2;
        ell = std::log((1 + b) * (1 + b) / d);
        iota = 2 * b / d;
      }
      sig = (6 * x * (1 - x) - 1) * beta + l0 * ell +
            (2 * x / q2) * iota * (pm2 * x * (2 - rmq) - p2 * x);
    }
  }
  const int kfa = std::abs(kf);
  // 3 alpha_em / (2 pi) times the squared charge.
  const float c = (kfa == 2 || kfa == 4) ? 0.0015485333f : 0.00038713333f;
  xpbh = x * c * sig;
}

void wkt_sasdir(float x, float /*q2*/, float p2, float q02, float xpga[13]) {
  clear13(xpga);
  const float xtmp = (x * x + (1 - x) * (1 - x)) * (-std::log(x)) - 1;
  const float cgam = 0.0034842f * x * (xtmp * (1 + p2 / (p2 + q02)) + 6 * x * (1 - x));
  xpga[7] = xpga[5] = cgam / 9;
  xpga[9] = xpga[3] = cgam / 9;
  xpga[8] = xpga[4] = 4 * cgam / 9;
}

void wkt_sasgam(int iset, float x, float q2, float p2, int /*ip2*/, float& f2gm, float xpdfgm[13]) {
  Sascom& c = sascom;
  Sasval& v = sasval;
  f2gm = 0;
  clear13(xpdfgm);
  c = Sascom();
  v = Sasval();
  const bool talk = poinou.lpri > 4;
  if (iset < 1 || iset > 4) {
    if (talk) {
      rt::write(poinou.lo, "(A)", " FATAL ERROR: SaSgam called for unknown set");
      rt::write(poinou.lo, "(A,I5)", " ISET = ", iset);
    }
    wkt_fatal("WKT_SASGAM: unknown SaS set " + std::to_string(iset));
  }
  if (!(x > 0 && x <= 1)) {
    if (talk) {
      rt::write(poinou.lo, "(A)", " FATAL ERROR: SaSgam called for unphysical x");
      rt::write(poinou.lo, "(A,1PE14.6)", " X = ", static_cast<double>(x));
    }
    wkt_fatal("WKT_SASGAM: unphysical x " + std::to_string(x));
  }

  // Input scale of the set; the photon's virtuality moves the scale from which the VMD part
  // evolves (p2mx) and normalises the anomalous part (facnor), matched so that both reach the
  // real photon's at P^2 = 0 and the input scale P^2 as P^2 -> Q^2.
  const float q0 = iset <= 2 ? 0.6f : 2.0f;
  const float q02 = q0 * q0;
  const float p2a =
      q2 * (q02 + p2) / (q2 + p2) * std::exp(p2 * (q2 - q02) / ((q2 + p2) * (q02 + p2)));
  const float r = p2 / q2;
  const float above = std::max(0.0f, 1 - r), below = std::min(1.0f, r);
  const float root = q0 * std::sqrt(p2a);
  const float p2mx = above * root + below * std::max(p2, q02);
  const float p2mxb = above * root + below * p2a;
  // At Q^2 = P2b both logarithms vanish together (at P^2 = 0 they are equal): the ratio is 1.
  const float lb = std::log(q2 / p2mxb);
  const float facnor = lb != 0 ? std::log(q2 / p2a) / lb : 1.0f;

  float xpga[13], vxpga[13];
  // VMD: rho and omega with the u/(u+d) mixture 0.8 of a coherent sum, phi for s; the sea of
  // the d-valence set stands for both light flavours; dipole suppression in P^2.
  wkt_sasvmd(iset, 1, x, q2, p2mx, kLambda, xpga, vxpga);
  const float xfval = vxpga[7];
  xpga[7] = xpga[8];
  xpga[5] = xpga[4];
  const float rho = 0.5929f / (p2 + 0.5929f), phi = 1.0404f / (p2 + 1.0404f);
  const float facud = 0.003626013f * rho * rho;
  const float facs = 0.0003965761f * phi * phi;
  for (int k = -5; k <= 5; ++k) c.xpvmd(k) = (facud + facs) * xpga[6 + k];
  for (int k : {-1, 1}) {
    v.vxpvmd(k) = 0.2f * facud * xfval;
    v.vxpvmd(2 * k) = 0.8f * facud * xfval;
    v.vxpvmd(3 * k) = facs * xfval;
  }
  for (int k : {-3, -2, -1, 1, 2, 3}) c.xpvmd(k) += v.vxpvmd(k);

  // Anomalous part: light flavours, then charm and bottom.
  wkt_sasano(-3, x, q2, p2mx, kLambda, xpga, vxpga);
  for (int k = -5; k <= 5; ++k) {
    c.xpanl(k) = facnor * xpga[6 + k];
    v.vxpanl(k) = facnor * vxpga[6 + k];
  }
  for (int kf : {4, 5}) {
    wkt_sasano(kf, x, q2, p2mx, kLambda, xpga, vxpga);
    for (int k = -5; k <= 5; ++k) {
      c.xpanh(k) += facnor * xpga[6 + k];
      v.vxpanh(k) += facnor * vxpga[6 + k];
    }
  }

  // Bethe-Heitler charm and bottom.
  float xpbh = 0;
  wkt_sasbeh(4, x, q2, p2, kMc2, xpbh);
  c.xpbeh(4) = c.xpbeh(-4) = xpbh;
  wkt_sasbeh(5, x, q2, p2, kMb2, xpbh);
  c.xpbeh(5) = c.xpbeh(-5) = xpbh;

  // Direct term of the MS-bar sets.
  if (iset == 2 || iset == 4) {
    wkt_sasdir(x, q2, p2, q02, xpga);
    for (int k = -5; k <= 5; ++k) c.xpdir(k) = xpga[6 + k];
  }

  // F2 takes the heavy quarks from the Bethe-Heitler term, the densities from the anomalous one.
  for (int k = -5; k <= 5; ++k) {
    const int ka = std::abs(k);
    const float chsq = (ka == 2 || ka == 4) ? 4.0f / 9.0f : 1.0f / 9.0f;
    if (k != 0) f2gm += chsq * (c.xpvmd(k) + c.xpanl(k) + c.xpbeh(k) + c.xpdir(k));
    xpdfgm[6 + k] = c.xpvmd(k) + c.xpanl(k) + c.xpanh(k);
    v.vxpdgm(k) = v.vxpvmd(k) + v.vxpanl(k) + v.vxpanh(k);
  }
}

} // namespace voran
