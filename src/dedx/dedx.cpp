// Run-time stopping power. The tables are linear in ln p between their points and are
// extended linearly beyond the first and last ones; the flattening factor stored with them is
// divided out. Ions other than the isotope tabulated in the HEAVYION slot take the 4-HELIUM
// table at the same velocity scaled by (z_eff/z_alpha)^2, with the alpha's spin, cut, Barkas,
// Bloch and Mott terms replaced by their own and their own nuclear stopping.
#include "dedx/dedx.hpp"

#include <algorithm>
#include <cmath>

#include "dedx/effective_charge.hpp"
#include "dedx/higher_order.hpp"
#include "dedx/mott.hpp"
#include "dedx/nuclear_stopping.hpp"
#include "numerics/flabrt.hpp"
#include "records/blnkcm.hpp"
#include "records/dpdxcm.hpp"
#include "records/fheavy.hpp"
#include "records/iounit.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "records/trackr.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr int kIon = -2, kAlpha = -6;
constexpr int kNoTable = 1000000000;
constexpr double kAmu = 0.93149432;
constexpr double kElectronMass = 0.00051099906;

} // namespace

void dedx_forget() {}

namespace {

double dedx_general(int ij, double p, int mmat, bool luniel, bool lrniel, bool lredpa,
                    double& dedxnl, double& dedxnr, double& dedxdp);

// The place of a momentum in the tables of material mmat, from its position u on the ln p grid:
// the bin, the weight of the bin's upper point and the flattening factor to divide out at the
// reference momentum pref of a particle of mass amref.
struct TablePlace {
  int i;
  double w, fdiv;
};
[[gnu::always_inline]] inline TablePlace table_place(const Dpdxcm& d, int mmat, double u,
                                                     double pref, double amref) {
  const int i = std::clamp(static_cast<int>(u), 0, d.nbdpdx(mmat) - 2);
  double fdiv = 1;
  if (d.letfun) {
    const double eta = pref / amref, e3 = eta * eta * eta;
    fdiv = (d.etdpdx(mmat) + e3) / (1 + e3);
  }
  return {i, u - i, fdiv};
}
// The table starting at pool word k, interpolated at place t.
[[gnu::always_inline]] inline double table_value(const TablePlace& t, long k) {
  return ((1 - t.w) * blnkcm.dget(k + t.i + 1) + t.w * blnkcm.dget(k + t.i + 2)) / t.fdiv;
}

} // namespace

// Most calls come from a particle with a table of its own (a hadron, or the isotope of the
// HEAVYION slot) in a material without an alternate and without the non-ionising shares: the
// interpolation of its table alone, with the operations of the general evaluation, which takes
// every other case.
double dedx(int ij, double p, int mmat, bool luniel, bool lrniel, bool lredpa, double& dedxnl,
            double& dedxnr, double& dedxdp) {
  const Dpdxcm& d = dpdxcm;
  if (!luniel && ij > -7 && d.maltmt(mmat) <= 0 && p >= 5e-16) {
    int slot = 0;
    double am = 0;
    if (ij != kIon) {
      slot = d.ijdpdx(ij);
      am = paprop.am(ij);
    } else if ((paprop.iparid(kIon) / 100) * 100 == d.iazmdp) {
      slot = d.ijdpdx(kIon);
      am = paprop.am(kIon);
    }
    if (slot > 0) {
      const long k = d.kdpdxt(slot, mmat);
      if (k > 0 && k != kNoTable) {
        dedxnl = dedxnr = dedxdp = 0;
        const double u = (std::log(p) - d.p0dpdx(slot, mmat)) / d.p1dpdx(slot, mmat);
        const double j = table_value(table_place(d, mmat, u, p, am), k);
        // r j + dn / beta of the general evaluation with r = 1, dn = 0 and beta = 1.
        return d.lncddx ? j + 0.0 : j;
      }
    }
  }
  return dedx_general(ij, p, mmat, luniel, lrniel, lredpa, dedxnl, dedxnr, dedxdp);
}

namespace {

[[gnu::noinline]] double dedx_general(int ij, double p, int mmat, bool luniel, bool lrniel,
                                      bool lredpa, double& dedxnl, double& dedxnr, double& dedxdp) {
  const Dpdxcm& d = dpdxcm;
  dedxnl = dedxnr = dedxdp = 0;
  // 1: alternate material.
  const int miat = d.maltmt(mmat) > 0 ? d.maltmt(mmat) : mmat;
  if (miat != mmat && d.t0dpdx(miat) != d.t0dpdx(mmat)) flabrt("DEDX", "T0(MIAT)!=T0(MMAT)");

  // 2: particle and reference.
  double am, pref, amref, r = 1, zr = 0;
  int z, slot, c = 0;
  bool scaled = false;
  if (ij == kIon || ij <= -7) {
    if (ij == kIon) {
      am = paprop.am(kIon);
      z = paprop.ichrge(kIon);
      c = (paprop.iparid(kIon) / 100) * 100;
    } else {
      const int k = -ij;
      am = fheavy.amnhea(k);
      z = fheavy.icheav(k);
      c = fheavy.ibheav(k) * 100 + z * 100000 + fheavy.imheav(k) * 10000000 +
          fheavy.ihheav(k) * 1000000000;
    }
    if (c == d.iazmdp) {
      slot = d.ijdpdx(kIon);
      pref = p;
      amref = am;
    } else {
      scaled = true;
      slot = d.ijdpdx(kAlpha);
      amref = paprop.am(kAlpha);
      pref = p / am * amref;
    }
  } else {
    slot = d.ijdpdx(ij);
    am = amref = paprop.am(ij);
    z = paprop.ichrge(ij);
    pref = p;
  }
  if (slot <= 0) {
    for (int unit : {iounit::lunout, iounit::lunerr})
      rt::write_l(unit, " *****  dE/dx called for a neutral particle, n.", ij);
    return 0.0;
  }

  if (d.kdpdxt(slot, mmat) <= 0) flabrt("DEDX", "NO TABLE FOR THE PARTICLE IN THE MATERIAL");
  const double zfftrk = trackr.zfftrk;
  if (scaled) {
    zr = zffctv(2, p / am, qvzmat.ztar(miat));
    const double q = zr != 0 ? zfftrk / zr : 0.0;
    r = q * q;
  }

  // 3-4: position in the table and interpolation.
  double u = 0;
  if (pref >= 5e-16) {
    u = (std::log(pref) - d.p0dpdx(slot, mmat)) / d.p1dpdx(slot, mmat);
  } else {
    for (int unit : {iounit::lunout, iounit::lunerr})
      rt::write_l(unit, " **** dE/dx: P < 0, IJ, P, MMAT", ij, p, mmat);
  }
  const TablePlace place = table_place(d, mmat, u, pref, amref);
  auto value = [&](long k) {
    if (k <= 0 || k == kNoTable) return 0.0; // a table that was not built
    return table_value(place, k);
  };
  double j = value(d.kdpdxt(slot, mmat));

  // 5: nuclear stopping and non-ionising energy loss. The total energy is read by the scaled
  // ion and by the non-ionising shares only.
  const double e = scaled || luniel ? std::sqrt(p * p + am * am) : 0.0;
  double t = 0, ap = am / kAmu;
  if (scaled) {
    if (p > 0.001 * am) {
      t = p * p / (e + am);
    } else {
      const double x2 = (p / am) * (p / am);
      t = am * (0.5 * x2 - 0.125 * x2 * x2);
    }
  }
  double dn = 0, beta = 1;
  if (luniel) {
    if (!scaled) {
      beta = e > 0 ? p / e : 0.0;
      const double n = value(d.ndpdxt(1, slot, mmat));
      auto aux = [&](int k) { return beta * value(d.ndpdxt(k, slot, mmat)); };
      dedxnl = aux(2);
      if (lrniel) dedxnr = aux(3);
      if (lredpa) dedxdp = aux(4);
      dn = n * beta;
      j -= n;
    } else {
      const double na = value(d.ndpdxt(1, slot, mmat));
      double a, b, c;
      const double sn = dedxnu(ap, z, miat, t, false, a, b, c);
      dn = -sn;
      beta = p / (t + am);
      dedxnl = -a;
      dedxnr = -b;
      dedxdp = -c;
      j -= na;
    }
    // (Without the non-ionising shares they stay 0.)
    auto clean = [](double& x) {
      if (!(x <= 0)) x = 0;
    };
    clean(dedxnl);
    clean(dedxnr);
    clean(dedxdp);
  } else if (d.lncddx && scaled) {
    j -= value(d.ndpdxt(1, slot, mmat));
    beta = p / (t + am);
    dn = denudx(ap, z, miat, t, 2);
  }

  // 6: the ion's own higher-order terms in place of the reference's.
  if (scaled && (d.lzl1bk || d.lz2l2b || (d.lhmott && z > 2))) {
    const double b2 = (p / e) * (p / e);
    const double eref = e * amref / am;
    const double x = zr * zr * (e / p) * d.d0dpdx(mmat) * qvzmat.rho(miat) / b2;
    double l = 0; // L1 + L2 - L1_r - L2_r
    if (d.lzl1bk || d.lz2l2b) {
      double w1, w2, w1r, w2r;
      zxl1l2(ij, kAlpha, p / am, trackr.zfftrk, zr, w1, w2, w1r, w2r);
      if (d.lzl1bk) {
        // The reference moves at the ion's velocity p / e: the medium's Barkas function is the
        // same for both, and only the charge weights differ.
        l += (w1 - w1r) * brksl1_at(p / e, miat, false);
      }
      if (d.lz2l2b) l += w2 * w2 * blchl2(b2, w2) - w2r * w2r * blchl2(b2, w2r);
    }
    if (d.lhmott && z > 2) {
      const double me = kElectronMass;
      const double tmax = 2 * p * p / (am * am / me + 2 * e + me);
      const double tc = std::min(tmax, d.t0dpdx(mmat));
      const double trmax = 2 * pref * pref / (amref * amref / me + 2 * eref + me);
      const double trc = std::min(d.t0dpdx(mmat), trmax);
      const int sr = rt::mod(paprop.jspinp(kAlpha), 2);
      j -= x * (tsdmtc(0, tc, tmax, p / e, z, true, true) + b2 * trc / trmax -
                0.25 * sr * (trc / eref) * (trc / eref) + 2 * l);
    } else {
      j -= 2 * x * l;
    }
  }
  // 7: result.
  return d.lncddx && beta > 0 ? r * j + dn / beta : r * j;
}

} // namespace

} // namespace voran
