// Droplet-model and shell-model point densities.
#include "nuclear/droplet_shell.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "numerics/flabrt.hpp"
#include "records/ncdnvp.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr double kFourPiThird = 4.1887902047863905;
constexpr double kTiny = 5e-16;
// Derived droplet factors: (3/16) c1/Q, (9/4) J/Q and 2 a2.
constexpr double kC1Q = 0.00807557736667972;
constexpr double kJQ = 4.870588235294117;
constexpr double kTwoA2 = 41.38;
// Mean-square radius of the proton's charge, as (2/3) of the square of 0.875 fm: the widening of
// a Gaussian width that folds it in.
constexpr double kProtonWidening = 0.5104166666666666;

// Point oscillator widths of the s and p shells by the number of nucleons of the kind.
constexpr double kAsshmd[9] = {1.55, 1.55, 1.18, 1.66, 1.66, 1.57, 1.64, 1.67, 1.76};
constexpr double kApshmd[9] = {0, 0, 0, 1.66, 1.66, 1.57, 1.64, 1.67, 1.76};

float sp(double x) { return static_cast<float>(x); }
void blank(int lout) { rt::write(lout, "(A)", ""); }

std::string nucleus(int jz, int jn) {
  return " Z=" + std::to_string(jz) + " N=" + std::to_string(jn);
}

void heading(int lout, const char* title, int jn, int jz) {
  blank(lout);
  rt::write_l(lout, title);
  rt::write_l(lout, " ***   A: ", jz + jn, ",  Z:", jz, ",  N:", jn, " ***");
  blank(lout);
}

} // namespace

double adrpmd(int, int, double, double, double, int) { return 0; }

void droplt(int jn, int jz, double blcrhp, double& blcrhn, double fpnblc, double dpnblc, int lout) {
  auto& d = ncdnvp;
  const int ia = jz + jn;
  if (jz < 1 || jn < 1) flabrt("DROPLT", "STOP:DROPLT-KIND-WITHOUT-NUCLEONS" + nucleus(jz, jn));
  const double a = ia, z = jz, n = jn;
  const double asym = (n - z) / a;
  const double a13 = std::cbrt(a), a23 = a13 * a13;
  if (lout > 0) {
    heading(lout, " ***            Droplet model calculations for:          ***", jn, jz);
  }
  blcrhn = fpnblc * blcrhp;
  double radius = 0, skin = 0;
  // The shape and the neutron width depend on each other through the deformation; a spherical
  // droplet needs one pass.
  for (int pass = 1;; ++pass) {
    if (pass > 100) flabrt("DROPLT", "STOP:DROPLT-DEFORMATION-NOT-CONVERGED" + nucleus(jz, jn));
    const double alpha = adrpmd(jn, jz, a13, blcrhp, blcrhn, lout);
    const double a2 = alpha * alpha, a3 = a2 * alpha;
    const double bv = 1 - a2 / 5 - (2.0 / 105) * a3;
    const double bs = 1 - (2.0 / 5) * a2 - (4.0 / 105) * a3;
    const double bc = 1 - a2 / 5 - (4.0 / 105) * a3;
    if (lout > 0) rt::write_l(lout, " Def. param. alpha:", sp(alpha));
    // Bulk asymmetry and dilatation, radius and neutron skin.
    const double delta = (asym + kC1Q * z / a23 * bv) / (1 + kJQ / a13 * bs);
    const double zoa = z / a23;
    const double eps =
        (cldrpm * delta * delta - kTwoA2 / a13 * bs + cc1drp * zoa * zoa * bc) / ckdrpm;
    radius = r0drpm * a13 * (1 + eps);
    skin = (2.0 / 3.0) * radius * (asym - delta);
    blcrhn = blcrhp * (fpnblc + dpnblc * skin / (radius - skin * n / a));
    if (!(std::abs(alpha) > kTiny && std::abs(dpnblc) > kTiny)) break;
  }
  const int s = d.jrhodn;
  const double rp = radius - skin * n / a, rn = radius + skin * z / a;
  d.rreqsf(1, s) = rp;
  d.rhcesf(1, s) = z / (kFourPiThird * rp * rp * rp);
  d.rreqsf(2, s) = rn;
  d.rhcesf(2, s) = n / (kFourPiThird * rn * rn * rn);
  if (lout > 0) {
    blank(lout);
    rt::write_l(lout, " Droplet p sharp radius:", sp(rp), " fm,  Cen. dens.:", sp(d.rhcesf(1, s)),
                " fm^-3");
    rt::write_l(lout, " Droplet n sharp radius:", sp(rn), " fm,  Cen. dens.:", sp(d.rhcesf(2, s)),
                " fm^-3");
    blank(lout);
  }
}

void shlmdl(int jn, int jz, bool lpnrho, int lout) {
  auto& d = ncdnvp;
  // A kind without nucleons has neither a central density nor a radius.
  if (jz < 1 || jn < 1) flabrt("SHLMDL", "STOP:SHLMDL-KIND-WITHOUT-NUCLEONS" + nucleus(jz, jn));
  const double z = jz, a = jz + jn;
  if (lout > 0) {
    heading(lout, " ***             Shell model calculations for:           ***", jn, jz);
  }
  d.sshlnc(1) = std::min(z, 2.0);
  d.pshlnc(1) = z - d.sshlnc(1);
  rt::FArray<double, rt::Dim{1, 2}> as{}, ap{};
  shlmpr(jn, jz, as, ap, lout);
  if (lpnrho) {
    d.sshlnc(2) = std::min(static_cast<double>(jn), 2.0);
    d.pshlnc(2) = jn - d.sshlnc(2);
  } else {
    d.sshlnc(2) = d.sshlnc(1) * (a - z) / z;
    d.pshlnc(2) = d.pshlnc(1) * (a - z) / z;
    as(2) = as(1);
    ap(2) = ap(1);
  }
  const int s = d.jrhodn;
  for (int k = 1; k <= 2; ++k) {
    const double nk = k == 1 ? jz : jn, bs = as(k), apk = ap(k);
    d.rhapsf(k, s) = bs;
    d.rhcpsf(k, s) = apk;
    d.rh0psf(k, s) = apk;
    d.rhcesf(k, s) = r0sshm * d.sshlnc(k) / (bs * bs * bs);
    d.rreqsf(k, s) = std::cbrt(nk / kFourPiThird / d.rhcesf(k, s));
    d.rrmssf(k, s) =
        1.5 * bs * bs + (d.pshlnc(k) / nk) * (1.5 * (apk - bs) * (apk + bs) + apk * apk);
  }
  if (lout > 0) {
    blank(lout);
    rt::write_l(lout, " Shell model p sharp radius:", sp(d.rreqsf(1, s)),
                " fm,  Cen. dens.:", sp(d.rhcesf(1, s)), " fm^-3");
    rt::write_l(lout, " Shell model n sharp radius:", sp(d.rreqsf(2, s)),
                " fm,  Cen. dens.:", sp(d.rhcesf(2, s)), " fm^-3");
    blank(lout);
  }
}

void shlmpr(int jn, int jz, rt::FArray<double, rt::Dim{1, 2}>& asshsm,
            rt::FArray<double, rt::Dim{1, 2}>& apshsm, int lout) {
  if (jz < 0 || jn < 0 || jz > 8 || jn > 8) {
    flabrt("SHLMPR", "STOP:SHLMPR-NUCLEUS-BEYOND-THE-WIDTH-TABLE" + nucleus(jz, jn));
  }
  const auto set = [&](double sp1, double pp1, double sn, double pn) {
    asshsm(1) = sp1, apshsm(1) = pp1, asshsm(2) = sn, apshsm(2) = pn;
  };
  if (jz == 1 && jn == 1) {
    set(1.55, 0, 1.55, 0);
  } else if (jz == 1 && jn == 2) {
    set(1.22, 0, 1.36, 0);
  } else if (jz == 2 && jn == 1) {
    set(1.36, 0, 1.22, 0);
  } else if (jz == 3 && jn == 3) {
    set(1.56, 2.0, 1.56, 2.0);
  } else {
    set(kAsshmd[jz], kApshmd[jz], kAsshmd[jn], kApshmd[jn]);
  }
  if (lout <= 0) return;
  // The charge distribution: widths widened by the centre-of-mass correction and the proton's
  // own size.
  const double a = jz + jn;
  blank(lout);
  for (int k = 1; k <= 2; ++k) {
    const int nk = k == 1 ? jz : jn;
    const double bs = std::sqrt(asshsm(k) * asshsm(k) * (a - 1) / a + kProtonWidening);
    double bp = 0, alpha = 0;
    if (nk > 2) {
      const double apk = apshsm(k);
      bp = std::sqrt(apk * apk * (a - 1) / a + kProtonWidening);
      const double a0 = (nk - 2) / 3.0;
      alpha = a0 * apk * apk / (1 + 1.5 * a0 * (bp - apk) * (bp + apk));
    }
    double rms = 1.5 * bs * bs;
    if (nk > 0) {
      rms += (std::max(nk - 2, 0) / static_cast<double>(nk)) *
             (1.5 * (bp - bs) * (bp + bs) + asshsm(k) * asshsm(k));
    }
    rt::write_l(lout, k == 1 ? " Shell model p parameters (de Vries):"
                             : " Shell model n parameters (de Vries):");
    rt::write(lout, "(A,G10.4,A,G10.4)", "     a_s_0 ", asshsm(k), " fm,   a_s ", bs);
    rt::write(lout, "(A,G10.4,A,G10.4,A,G10.4)", "     a_p_0 ", apshsm(k), " fm,   a_p ", bp,
              " fm, alpha ", alpha);
    rt::write(lout, "(A,G10.4,A)", "     R_rms ", std::sqrt(rms), " fm");
  }
  blank(lout);
}

} // namespace voran
