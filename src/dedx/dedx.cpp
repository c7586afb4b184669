// Run-time stopping power. The tables are linear in ln p between their points and are
// extended linearly beyond the first and last ones; the flattening factor stored with them is
// divided out. Ions other than the isotope tabulated in the HEAVYION slot take the 4-HELIUM
// table at the same velocity scaled by (z_eff/z_alpha)^2, with the alpha's spin, cut, Barkas,
// Bloch and Mott terms replaced by their own and their own nuclear stopping.
//
// Everything in the scaled ion's rate except its effective charge depends on the ion, the
// material and the momentum alone. With any of the higher-order or nuclear terms on, those
// parts are tabulated per (ion, material, switches) on the reference's ln p grid, each
// interval of it cut in pieces no wider than kPieceWidth, and each piece is a cubic through
// four evaluations. A piece is made when a step first asks for it, and it is kept only if the
// rate it gives agrees with the direct evaluation to kScaledTolerance at three points between
// its nodes and three effective charges; a piece that fails (one holding a switch between
// formulas or a kink of the effective charge) keeps the direct evaluation.
#include "dedx/dedx.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "dedx/effective_charge.hpp"
#include "dedx/higher_order.hpp"
#include "dedx/mott.hpp"
#include "dedx/nuclear_stopping.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/kept_lookup.hpp"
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

// An ion without a table of its own: its code, charge, identity code and mass.
struct ScaledIon {
  int ij, z, c;
  double am;
};

// Whether ij is an ion, and if so its charge, identity and mass.
bool ion_of(int ij, ScaledIon& ion) {
  if (ij != kIon && ij > -7) return false;
  ion.ij = ij;
  if (ij == kIon) {
    ion.am = paprop.am(kIon);
    ion.z = paprop.ichrge(kIon);
    ion.c = (paprop.iparid(kIon) / 100) * 100;
  } else {
    const int k = -ij;
    ion.am = fheavy.amnhea(k);
    ion.z = fheavy.icheav(k);
    ion.c = fheavy.ibheav(k) * 100 + ion.z * 100000 + fheavy.imheav(k) * 10000000 +
            fheavy.ihheav(k) * 1000000000;
  }
  return true;
}

// The parts of a scaled ion's rate that do not depend on its effective charge z. The rate is
//   z^2 (f - 2 kl1 (w1 - w1r) - 2 (kf L2(w2^2 a2b) - kb2r)) + dnb
// with the Barkas and Bloch charges w1 = r^3 z and w2 = r^2 z of the ion (never below the
// reference's w1r and w2r), f the reference's table less its nuclear part over its squared
// effective charge, less the Mott term, k = (e/p) d0 rho / beta^2 the weight of the
// higher-order terms, kl1 = k L1 with the medium's Barkas function, kf = k times the fading of
// the Bloch term and a2b its (alpha / beta_e)^2, kb2r the reference's Bloch term and dnb the
// ion's own nuclear stopping over beta.
enum ScaledTerm { kF, kKl1, kKf, kA2b, kRion, kW1r, kW2r, kKb2r, kDnb, kTerms };
struct ScaledTerms {
  std::array<double, kTerms> v{};
  double zr = 0; // effective charge of the reference
};

// The terms of ion at momentum p in material mmat (alternate miat), and with luniel its
// non-ionising shares (all three: the ion's own nuclear stopping gives them together).
void scaled_terms(const ScaledIon& ion, double p, int mmat, int miat, bool luniel, ScaledTerms& s,
                  double& dedxnl, double& dedxnr, double& dedxdp) {
  const Dpdxcm& d = dpdxcm;
  const int slot = d.ijdpdx(kAlpha), z = ion.z;
  const double am = ion.am, amref = paprop.am(kAlpha), pref = p / am * amref;
  s.v.fill(0.0);
  s.zr = zffctv(2, p / am, qvzmat.ztar(miat));

  // Position in the reference's table and interpolation.
  double u = 0;
  if (pref >= 5e-16) {
    u = (std::log(pref) - d.p0dpdx(slot, mmat)) / d.p1dpdx(slot, mmat);
  } else {
    for (int unit : {iounit::lunout, iounit::lunerr})
      rt::write_l(unit, " **** dE/dx: P < 0, IJ, P, MMAT", ion.ij, p, mmat);
  }
  const TablePlace place = table_place(d, mmat, u, pref, amref);
  auto value = [&](long k) {
    if (k <= 0 || k == kNoTable) return 0.0; // a table that was not built
    return table_value(place, k);
  };
  double j = value(d.kdpdxt(slot, mmat));

  // The ion's own nuclear stopping and non-ionising energy loss in place of the reference's.
  const double e = std::sqrt(p * p + am * am), ap = am / kAmu;
  double t;
  if (p > 0.001 * am) {
    t = p * p / (e + am);
  } else {
    const double x2 = (p / am) * (p / am);
    t = am * (0.5 * x2 - 0.125 * x2 * x2);
  }
  double dn = 0, beta = 1;
  if (luniel) {
    const double na = value(d.ndpdxt(1, slot, mmat));
    double a, b, c;
    const double sn = dedxnu(ap, z, miat, t, false, a, b, c);
    dn = -sn;
    beta = p / (t + am);
    dedxnl = -a;
    dedxnr = -b;
    dedxdp = -c;
    j -= na;
    auto clean = [](double& x) {
      if (!(x <= 0)) x = 0;
    };
    clean(dedxnl);
    clean(dedxnr);
    clean(dedxdp);
  } else if (d.lncddx) {
    j -= value(d.ndpdxt(1, slot, mmat));
    beta = p / (t + am);
    dn = denudx(ap, z, miat, t, 2);
  }
  s.v[kDnb] = d.lncddx && beta > 0 ? dn / beta : 0.0;
  // Without a reference charge the ion's share of the reference's rate vanishes.
  const double zr = s.zr;
  if (zr == 0) return;

  // The ion's own higher-order terms in place of the reference's.
  double k = 0, mott = 0;
  if (d.lzl1bk || d.lz2l2b || (d.lhmott && z > 2)) {
    const double b2 = (p / e) * (p / e);
    k = (e / p) * d.d0dpdx(mmat) * qvzmat.rho(miat) / b2;
    if (d.lzl1bk || d.lz2l2b) {
      double r, rr;
      zxl1l2_damping(ion.ij, kAlpha, p / am, zr, r, rr);
      s.v[kRion] = r;
      s.v[kW1r] = rr * rr * rr * zr;
      s.v[kW2r] = rr * rr * zr;
      // The reference moves at the ion's velocity p / e: the medium's Barkas function is the
      // same for both, and only the charge weights differ.
      if (d.lzl1bk) s.v[kKl1] = k * brksl1_at(p / e, miat, false);
      if (d.lz2l2b) {
        s.v[kKb2r] = k * s.v[kW2r] * s.v[kW2r] * blchl2(b2, s.v[kW2r]);
        double f;
        blchl2_velocity(b2, s.v[kA2b], f);
        s.v[kKf] = k * f;
      }
    }
    if (d.lhmott && z > 2) {
      const double me = kElectronMass;
      const double eref = e * amref / am;
      const double tmax = 2 * p * p / (am * am / me + 2 * e + me);
      const double tc = std::min(tmax, d.t0dpdx(mmat));
      const double trmax = 2 * pref * pref / (amref * amref / me + 2 * eref + me);
      const double trc = std::min(d.t0dpdx(mmat), trmax);
      const int sr = rt::mod(paprop.jspinp(kAlpha), 2);
      mott = tsdmtc(0, tc, tmax, p / e, z, true, true) + b2 * trc / trmax -
             0.25 * sr * (trc / eref) * (trc / eref);
    }
  }
  s.v[kF] = j / (zr * zr) - k * mott;
}

// The rate of an ion of effective charge z from its terms v.
[[gnu::always_inline]] inline double scaled_rate(const std::array<double, kTerms>& v, double z) {
  const Dpdxcm& d = dpdxcm;
  double l = 0;
  if (d.lzl1bk) {
    double w1 = v[kRion] * v[kRion] * v[kRion] * z;
    if (std::fabs(v[kW1r]) > std::fabs(w1)) w1 = std::copysign(v[kW1r], z);
    l += v[kKl1] * (w1 - v[kW1r]);
  }
  if (d.lz2l2b) {
    double w2 = v[kRion] * v[kRion] * z;
    if (std::fabs(v[kW2r]) > std::fabs(w2)) w2 = std::copysign(v[kW2r], z);
    l += v[kKf] * blchl2_charge(w2 * w2 * v[kA2b]) - v[kKb2r];
  }
  return z * z * (v[kF] - 2 * l) + v[kDnb];
}

// ---- The table of the scaled ions -----------------------------------------------------------

// The widest piece in ln p: the cubic's error on the smooth terms, of order h^4 times their
// fourth logarithmic derivative, stays near 1e-8 there.
constexpr double kPieceWidth = 0.025;
constexpr double kScaledTolerance = 1e-7; // relative, on the rate
constexpr int kNodes = 4;                 // of a cubic, at s = 0, 1, 2, 3 in the piece

enum class Piece : signed char { unmade, cubic, direct };

struct ScaledTable {
  ScaledIon ion;
  int mmat, switches;
  int per_interval, pieces; // pieces per interval of the reference's grid, and in all
  std::vector<Piece> state;
  // Per piece and term: the cubic's coefficients in s, the position in the piece from 0 to 3.
  std::vector<std::array<std::array<double, kNodes>, kTerms>> cubic;
};
std::vector<ScaledTable> scaled_tables;
std::size_t last_scaled_table = 0;

// The switches the terms depend on.
int switches_now() {
  const Dpdxcm& d = dpdxcm;
  return d.lzl1bk | d.lz2l2b << 1 | d.lhmott << 2 | d.lncddx << 3 | d.letfun << 4;
}

// The momentum of ion at position u on the reference's grid of material mmat.
double grid_momentum(const ScaledIon& ion, int mmat, double u) {
  const Dpdxcm& d = dpdxcm;
  const int slot = d.ijdpdx(kAlpha);
  const double pref = std::exp(d.p0dpdx(slot, mmat) + u * d.p1dpdx(slot, mmat));
  return pref / paprop.am(kAlpha) * ion.am;
}

// The terms of the ion at momentum p, without the non-ionising shares.
ScaledTerms terms_at(const ScaledIon& ion, double p, int mmat) {
  ScaledTerms s;
  double nl, nr, dp;
  scaled_terms(ion, p, mmat, mmat, false, s, nl, nr, dp);
  return s;
}

// Makes piece n of table t: the cubics through the terms at its four nodes, kept if the rate
// they give matches the direct one between the nodes.
void make_piece(ScaledTable& t, int n) {
  t.state[n] = Piece::direct;
  std::array<ScaledTerms, kNodes> y;
  for (int i = 0; i < kNodes; ++i) {
    y[i] = terms_at(t.ion, grid_momentum(t.ion, t.mmat, (n + i / 3.0) / t.per_interval), t.mmat);
    if (y[i].zr == 0) return;
  }
  auto& c = t.cubic[n];
  for (int k = 0; k < kTerms; ++k) {
    // Newton's forward differences on s = 0, 1, 2, 3, in powers of s.
    const double d1 = y[1].v[k] - y[0].v[k];
    const double d2 = y[2].v[k] - 2 * y[1].v[k] + y[0].v[k];
    const double d3 = y[3].v[k] - 3 * y[2].v[k] + 3 * y[1].v[k] - y[0].v[k];
    c[k] = {y[0].v[k], d1 - d2 / 2 + d3 / 3, (d2 - d3) / 2, d3 / 6};
  }
  for (double s : {0.5, 1.5, 2.5}) {
    const double p = grid_momentum(t.ion, t.mmat, (n + s / 3.0) / t.per_interval);
    const ScaledTerms direct = terms_at(t.ion, p, t.mmat);
    if (direct.zr == 0) return;
    std::array<double, kTerms> v;
    for (int k = 0; k < kTerms; ++k) v[k] = c[k][0] + s * (c[k][1] + s * (c[k][2] + s * c[k][3]));
    const double zeff = zffctv(t.ion.z, p / t.ion.am, qvzmat.ztar(t.mmat));
    for (double z : {zeff, 0.5 * (zeff + t.ion.z), static_cast<double>(t.ion.z)}) {
      const double want = scaled_rate(direct.v, z), got = scaled_rate(v, z);
      if (!(std::fabs(got - want) <= kScaledTolerance * std::fabs(want))) return;
    }
  }
  t.state[n] = Piece::cubic;
}

// The table of ion in material mmat with the present switches, made (empty) if new. The
// fragment kinds are given to other nuclei from one interaction to the next: a table belongs to
// the nucleus (its identity, charge and mass), whatever code it is transported under.
ScaledTable& scaled_table(const ScaledIon& ion, int mmat) {
  const int sw = switches_now();
  auto fits = [&](const ScaledTable& t) {
    return t.mmat == mmat && t.switches == sw && t.ion.c == ion.c && t.ion.z == ion.z &&
           t.ion.am == ion.am;
  };
  if (const std::size_t k = find_kept(scaled_tables, last_scaled_table, fits);
      k < scaled_tables.size())
    return scaled_tables[k];
  ScaledTable& t = scaled_tables.emplace_back();
  t.ion = ion;
  t.mmat = mmat;
  t.switches = sw;
  const double width = dpdxcm.p1dpdx(dpdxcm.ijdpdx(kAlpha), mmat);
  t.per_interval = std::max(1, static_cast<int>(std::ceil(width / kPieceWidth)));
  t.pieces = (dpdxcm.nbdpdx(mmat) - 1) * t.per_interval;
  t.state.assign(t.pieces, Piece::unmade);
  t.cubic.resize(t.pieces);
  last_scaled_table = scaled_tables.size() - 1;
  return t;
}

// The rate of a scaled ion from its table, or false where the piece keeps the direct
// evaluation or the momentum lies outside the reference's grid.
bool scaled_from_table(const ScaledIon& ion, double p, int mmat, double& rate) {
  const Dpdxcm& d = dpdxcm;
  const int slot = d.ijdpdx(kAlpha);
  const long k = d.kdpdxt(slot, mmat);
  if (k <= 0 || k == kNoTable) return false;
  const double pref = p / ion.am * paprop.am(kAlpha);
  const double u = (std::log(pref) - d.p0dpdx(slot, mmat)) / d.p1dpdx(slot, mmat);
  ScaledTable& t = scaled_table(ion, mmat);
  const double x = u * t.per_interval;
  if (!(x >= 0 && x < t.pieces)) return false;
  const int n = static_cast<int>(x);
  if (t.state[n] == Piece::unmade) make_piece(t, n);
  if (t.state[n] != Piece::cubic) return false;
  const double s = 3 * (x - n);
  const auto& c = t.cubic[n];
  std::array<double, kTerms> v;
  for (int i = 0; i < kTerms; ++i) v[i] = c[i][0] + s * (c[i][1] + s * (c[i][2] + s * c[i][3]));
  rate = scaled_rate(v, trackr.zfftrk);
  return true;
}

double dedx_general(int ij, double p, int mmat, bool luniel, bool lrniel, bool lredpa,
                    double& dedxnl, double& dedxnr, double& dedxdp);

} // namespace

void dedx_forget() {
  scaled_tables.clear();
  last_scaled_table = 0;
}

// Most calls come from a particle with a table of its own (a hadron, or the isotope of the
// HEAVYION slot) in a material without an alternate and without the non-ionising shares: the
// interpolation of its table alone, with the operations of the general evaluation, which takes
// every other case. Most of the rest come from projectile fragments scaled from the reference,
// which read their table where it holds them.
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
  // Without higher-order and nuclear terms the scaled rate is the reference's table times the
  // charge ratio, as cheap as any table.
  ScaledIon ion;
  if (!luniel && d.maltmt(mmat) <= 0 && p >= 5e-16 &&
      (d.lzl1bk || d.lz2l2b || d.lhmott || d.lncddx) && ion_of(ij, ion) && ion.c != d.iazmdp) {
    double rate;
    if (scaled_from_table(ion, p, mmat, rate)) {
      dedxnl = dedxnr = dedxdp = 0;
      return rate;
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
  ScaledIon ion;
  int slot;
  double am;
  const bool is_ion = ion_of(ij, ion);
  const bool scaled = is_ion && ion.c != d.iazmdp;
  if (is_ion) {
    am = ion.am;
    slot = scaled ? d.ijdpdx(kAlpha) : d.ijdpdx(kIon);
  } else {
    slot = d.ijdpdx(ij);
    am = paprop.am(ij);
  }
  if (slot <= 0) {
    for (int unit : {iounit::lunout, iounit::lunerr})
      rt::write_l(unit, " *****  dE/dx called for a neutral particle, n.", ij);
    return 0.0;
  }
  if (d.kdpdxt(slot, mmat) <= 0) flabrt("DEDX", "NO TABLE FOR THE PARTICLE IN THE MATERIAL");

  if (scaled) {
    ScaledTerms s;
    scaled_terms(ion, p, mmat, miat, luniel, s, dedxnl, dedxnr, dedxdp);
    return scaled_rate(s.v, trackr.zfftrk);
  }

  // 3-4: position in the table and interpolation.
  double u = 0;
  if (p >= 5e-16) {
    u = (std::log(p) - d.p0dpdx(slot, mmat)) / d.p1dpdx(slot, mmat);
  } else {
    for (int unit : {iounit::lunout, iounit::lunerr})
      rt::write_l(unit, " **** dE/dx: P < 0, IJ, P, MMAT", ij, p, mmat);
  }
  const TablePlace place = table_place(d, mmat, u, p, am);
  auto value = [&](long k) {
    if (k <= 0 || k == kNoTable) return 0.0; // a table that was not built
    return table_value(place, k);
  };
  double j = value(d.kdpdxt(slot, mmat));

  // 5: non-ionising energy loss, from the particle's own tables.
  double dn = 0, beta = 1;
  if (luniel) {
    const double e = std::sqrt(p * p + am * am);
    beta = e > 0 ? p / e : 0.0;
    const double n = value(d.ndpdxt(1, slot, mmat));
    auto aux = [&](int k) { return beta * value(d.ndpdxt(k, slot, mmat)); };
    dedxnl = aux(2);
    if (lrniel) dedxnr = aux(3);
    if (lredpa) dedxdp = aux(4);
    dn = n * beta;
    j -= n;
    // (Without the non-ionising shares they stay 0.)
    auto clean = [](double& x) {
      if (!(x <= 0)) x = 0;
    };
    clean(dedxnl);
    clean(dedxnr);
    clean(dedxdp);
  }
  // 6: result.
  return d.lncddx && beta > 0 ? j + dn / beta : j;
}

} // namespace

} // namespace voran
