// The host's impact-parameter tables: fitted Glauber distributions for every pair of 37 grid
// nuclei and for a meson on each, at 12 nucleon-nucleon energies, rebuilt on request by linear
// interpolation in log(energy) and in the square root of the mass numbers.
#include <cmath>
#include <span>

#include "dpm/glauber.hpp"
#include "numerics/data_checks.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/oauxfi.hpp"
#include "records/dpm2gl.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr const char* kFile = "kanlix/GlauberParameters";
// Limits of the values read: the fit parameters stay far from the single-precision overflow
// when raised to the fifth power of 80 bins; a width at or below zero cannot divide.
constexpr double kLargestParameter = 1e20;
constexpr double kSmallestWidth = 1e-30;
constexpr double kLargestBin = 1e3; // fm

// Mass number of grid index 0..36 (index -1 is the meson row).
int grid_mass(int j) {
  static constexpr int kHeavy[19] = {246, 225, 205, 186, 168, 151, 135, 120, 106, 93,
                                     81,  70,  60,  51,  43,  36,  30,  25,  21};
  return j <= 18 ? kHeavy[j] : 37 - j;
}

// The single-precision radius factor 1.12 widened, and the radii of the light nuclei.
double radius(int a) {
  static constexpr double kLight[10] = {2.52, 2.45, 2.37, 2.45, 2.44, 2.55, 2.58, 2.71, 2.66, 2.71};
  if (a >= 9 && a <= 18) return kLight[a - 9];
  return static_cast<double>(1.12f) * std::cbrt(static_cast<double>(a));
}

// The parameters of one record at the two bracketing energy nodes, gathered once per request
// (fitpar is strided by records x nodes in its last index).
struct Record {
  float lo[12], hi[12];
  double frac;
  Record(int n, int nl, int nh, double f) : frac(f) {
    const Dpm2gl& t = dpm2gl;
    const float* pl = &t.fitpar(n, nl, 1);
    const float* ph = &t.fitpar(n, nh, 1);
    constexpr std::ptrdiff_t stride = glr_nrec * glr_nen;
    for (int k = 0; k < 12; ++k) {
      lo[k] = pl[k * stride];
      hi[k] = ph[k * stride];
    }
  }
  // The energy-interpolated density at x.
  double operator()(double x) const { return (1.0 - frac) * p1p5g(x, lo) + frac * p1p5g(x, hi); }
};

} // namespace

double p1p5g(double x, const float* p) {
  const double y = x - 0.5;
  if (x <= p[10]) return p[0] * (x - 1.0);
  if (x < p[11])
    return p[1] + y * (p[2] + y * (p[3] + y * (p[4] + y * (p[5] + y * static_cast<double>(p[6])))));
  const double t = (y - p[8]) / p[9];
  return p[7] * std::exp(-0.5 * t * t);
}

namespace {
// The line of the file that could not be read by the last initgl, with the read status (line 0:
// none), for the stop of the caller.
int unread_line = 0, unread_status = 0;
int unread(int line, int status) {
  unread_line = line;
  unread_status = status;
  rt::close_unit(9);
  return 0;
}
} // namespace

void glauber_read_fault(const char* routine) {
  if (unread_line > 0) data_read_fault(routine, kFile, unread_line, unread_status);
}

int initgl() {
  Dpm2gl& t = dpm2gl;
  unread_line = unread_status = 0;
  const double u = std::log10(3.0);
  const double d = (std::log10(1.5e6) - std::log10(3.0)) / 35.0;
  t.ecmnn(1) = u;
  for (int k = 2; k <= glr_nen; ++k) t.ecmnn(k) = u + (3 * k - 1) * d;
  for (int a = -1; a <= 246; ++a) t.id(a) = -3;
  t.id(-1) = -1;
  for (int j = 0; j <= 36; ++j) t.id(grid_mass(j)) = j;
  int ierr = 0;
  // A data file of the installation: opened for reading only.
  oauxfi(kFile, 9, "OLD FORMATTED READONLY", ierr);
  if (ierr != 0) return 0;
  // Records are counted as lines of the file: block k starts at line 13 (k - 1) + 1.
  int line = 0;
  for (int k = 1; k <= glr_nrec; ++k) {
    int g1 = 0, g2 = 0;
    double bb = 0;
    ++line;
    if (const int io = rt::read_l(9, g1, g2, bb); io != 0) return unread(line, io);
    // Grid indices come from the file: check them before they index the map.
    check_data_values("INITGL", kFile, line, std::span<const int>(&g1, 1), -1, 36, "GRID INDEX");
    check_data_values("INITGL", kFile, line, std::span<const int>(&g2, 1), -1, 36, "GRID INDEX");
    // The impact-parameter bin width (fm) divides every evaluation point.
    check_data_value("INITGL", kFile, line, bb, kSmallestWidth, kLargestBin, "BIN WIDTH (FM)");
    t.bbin(k) = bb;
    t.map(g1, g2) = k;
    t.map(g2, g1) = k;
    for (int j = 1; j <= glr_nen; ++j) {
      int dummy = 0;
      float p[12];
      ++line;
      if (const int io = rt::read(9, "(i4,10e17.9,1x,2e11.4)", dummy, p[0], p[1], p[2], p[3], p[4],
                                  p[5], p[6], p[7], p[8], p[9], p[10], p[11]);
          io != 0)
        return unread(line, io);
      // Every parameter finite and small enough that the fifth-degree polynomial and the
      // Gaussian over the 80 bins stay in range; the Gaussian width p(10) divides.
      check_data_values("INITGL", kFile, line, std::span<const float>(p, 12), -kLargestParameter,
                        kLargestParameter, "FIT PARAMETER");
      check_data_values("INITGL", kFile, line, std::span<const float>(p + 9, 1), kSmallestWidth,
                        kLargestParameter, "GAUSSIAN WIDTH P(10)");
      for (int m = 1; m <= 12; ++m) t.fitpar(k, j, m) = p[m - 1];
    }
  }
  rt::close_unit(9);
  return 1;
}

void glaubi(int& mode) {
  if (oae.ifdpm > 0) {
    rt::write_l(oae.iae, " ");
    rt::write_l(oae.iae, " --->       Glauber impact parameter distributions");
    rt::write_l(oae.iae, "            --------------------------------------");
    rt::write_l(oae.iae, "            initialization    - new method  jan-02");
    rt::write_l(oae.iae, "            ", mode, oae.ifdpm, oae.iae);
  }
  if (mode == 1) dpm2gl.ascii = initasciigl();
  mode = initgl();
}

void dpmgl(int jpar, int iat, int iap, double ecm, int nb, double* bsite, double& bstep) {
  const Dpm2gl& t = dpm2gl;
  if (nb < 2 || nb > 100) flabrt("dpmGl", "NUMBER OF POINTS OUT OF 2..100");
  // 1. Energy bracket.
  const double x = std::log10(ecm);
  int ne = 13;
  for (int k = 1; k <= glr_nen; ++k)
    if (x <= t.ecmnn(k)) {
      ne = k;
      break;
    }
  const int nl = std::max(1, ne - 1), nh = std::min(glr_nen, ne);
  const double frac = nl == nh ? 0.0 : (x - t.ecmnn(nl)) / (t.ecmnn(nh) - t.ecmnn(nl));
  // 2. The larger nucleus is the target.
  const int at = std::max(iat, iap);
  int ap = std::min(iat, iap);
  if (at < 1 || at > 246 || ap < 1) flabrt("dpmGl", "MASS NUMBER OUT OF 1..246");
  // 3. Meson row.
  if (jpar == 0) {
    rt::write_l(oae.iae, " ---> requested a meson");
    if (ap != 1) {
      rt::write_l(oae.iae, " ---> requested particle projectile but Ap!=1");
      flabrt("dpmGl", "stop:174");
    }
    ap = -1;
  }
  // 4, 5. Brackets of nuclei off the grid.
  const int gt = t.id(at), gp = t.id(ap);
  int aut = at, aot = at, ut = gt, ot = gt;
  if (gt < 0) {
    while (t.id(aut) < 0) --aut;
    while (t.id(aot) < 0) ++aot;
    ut = t.id(aut);
    ot = t.id(aot);
  }
  int aup = ap, aop = ap, up = gp, op = gp;
  if (gp == -3) {
    while (t.id(aup) < -2) --aup;
    while (t.id(aop) < -2) ++aop;
    up = t.id(aup);
    op = t.id(aop);
  }
  auto rec = [&](int a, int b) {
    const int n = t.map(a, b);
    if (n < 1) flabrt("dpmGl", "NO GLAUBER PARAMETER RECORD FOR THE PAIR (TABLES NOT LOADED)");
    return n;
  };
  double site[100];
  if (gt >= 0 && gp != -3) {
    const int n = rec(gt, gp);
    const Record e(n, nl, nh, frac);
    bstep = 80.0 * t.bbin(n) / nb;
    for (int i = 1; i <= nb; ++i) site[i - 1] = e(i * 80.0 / nb);
  } else if (gt < 0 && gp != -3) {
    const int nlu = rec(ut, gp), nlo = rec(ot, gp);
    const Record eu(nlu, nl, nh, frac), eo(nlo, nl, nh, frac);
    bstep = 80.0 * std::max(t.bbin(nlu), t.bbin(nlo)) / nb;
    const double f = (std::sqrt(at) - std::sqrt(aut)) / (std::sqrt(aot) - std::sqrt(aut));
    for (int i = 1; i <= nb; ++i) {
      const double xu = eu(i * bstep / t.bbin(nlu));
      const double xo = eo(i * bstep / t.bbin(nlo));
      site[i - 1] = xu + f * (xo - xu);
    }
  } else if (gt >= 0) {
    const int nru = rec(gt, up), nro = rec(gt, op);
    const Record eu(nru, nl, nh, frac), eo(nro, nl, nh, frac);
    bstep = 80.0 * std::max(t.bbin(nru), t.bbin(nro)) / nb;
    const double f = (std::sqrt(ap) - std::sqrt(aup)) / (std::sqrt(aop) - std::sqrt(aup));
    for (int i = 1; i <= nb; ++i) {
      const double xu = eu(i * bstep / t.bbin(nru));
      const double xo = eo(i * bstep / t.bbin(nro));
      site[i - 1] = xu + f * (xo - xu);
    }
  } else {
    const int nlu = rec(ut, up), nru = rec(ut, op), nlo = rec(ot, up), nro = rec(ot, op);
    const Record elu(nlu, nl, nh, frac), eru(nru, nl, nh, frac), elo(nlo, nl, nh, frac),
        ero(nro, nl, nh, frac);
    bstep = 80.0 *
            std::max(std::max(t.bbin(nlu), t.bbin(nru)), std::max(t.bbin(nlo), t.bbin(nro))) / nb;
    const double fp = (std::sqrt(ap) - std::sqrt(aup)) / (std::sqrt(aop) - std::sqrt(aup));
    const double ft = (std::sqrt(at) - std::sqrt(aut)) / (std::sqrt(aot) - std::sqrt(aut));
    for (int i = 1; i <= nb; ++i) {
      const double b = i * bstep;
      const double xlu = elu(b / t.bbin(nlu));
      const double xru = eru(b / t.bbin(nru));
      const double xlo = elo(b / t.bbin(nlo));
      const double xro = ero(b / t.bbin(nro));
      const double xu = xlu + fp * (xru - xlu), xo = xlo + fp * (xro - xlo);
      site[i - 1] = xu + ft * (xo - xu);
    }
  }
  // 7. Cumulate and normalise.
  bsite[0] = 0.0;
  for (int i = 2; i <= nb; ++i) bsite[i - 1] = bsite[i - 2] + site[i - 1];
  const double norm = bsite[nb - 1];
  if (norm == 0.0) flabrt("dpmGl", "VANISHING IMPACT-PARAMETER DISTRIBUTION");
  for (int i = 0; i < nb; ++i) bsite[i] /= norm;
}

void glaubr(double ppn, double ecm, int jpar, int jat, int jap, double* info, double* barr) {
  const double rp = radius(jap), rt_ = radius(jat);
  double bsite[200];
  double bstep = 0;
  int nb = 200;
  bool done = false;
  if (dpm2gl.ascii == 1) done = asciigl(jpar, jat, jap, ppn, nb, bsite, bstep) == 0;
  if (!done) {
    nb = 80;
    dpmgl(jpar, jat, jap, ecm, nb, bsite, bstep);
  }
  info[0] = 4.0 * (rp + rt_);
  info[1] = bstep;
  info[2] = rp;
  info[3] = rt_;
  for (int i = 0; i < nb; ++i) barr[i] = bsite[i];
  for (int i = nb; i < 200; ++i) barr[i] = 1.0;
}

} // namespace voran
