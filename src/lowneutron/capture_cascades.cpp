// Capture-gamma cascades of cadmium-113 and the stable xenon isotopes. The excited compound
// nucleus (neutron plus target, at rest or moving) goes down its level scheme photon by photon:
// each photon is emitted isotropically in the rest frame of the emitting state and boosted to the
// laboratory, so that energy and momentum are conserved at every step. The capture state of
// 114Cd also decays through a two-photon continuum to a chosen level.
#include "lowneutron/capture_cascades.hpp"

#include <array>
#include <cmath>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "lowneutron/capture_cascade_tables.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/dimpar.hpp"
#include "records/genstk.hpp"
#include "records/iounit.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {
namespace {

namespace cct = capture_cascade_tables;
using iounit::lunout;
using iounit::lunstd;

constexpr double amuc12 = 0.9312389069362119; // nuclear mass unit, GeV
constexpr double amntrn = 0.93956563;         // neutron mass, GeV
constexpr double kKevToGev = 1e-6;
constexpr int kMaxTries = 100000; // continuum energy sampling (about 35 tries on average)

// The level scheme of one compound nucleus, as the cascade reads it: level energies (GeV), and
// per level (column) the cumulative probabilities and final levels of its transitions, -1 after
// the last one.
struct Scheme {
  int n = 0, m = 0;
  std::vector<double> e, b;
  std::vector<int> t;
  double amtarg = 0, amcomp = 0; // masses of the target and the compound nucleus, GeV
  std::string_view tag;          // the compound in the messages, e.g. "XE131"
  double& cum(int k, int lvl) { return b[static_cast<std::size_t>((lvl - 1) * m + k - 1)]; }
  int& fin(int k, int lvl) { return t[static_cast<std::size_t>((lvl - 1) * m + k - 1)]; }
  double energy(int lvl) const { return e[static_cast<std::size_t>(lvl - 1)]; }
};

// Nuclear mass of (A, Z), GeV.
double nuclear_mass(int a, int z) {
  int izz0 = 0;
  return a * amuc12 + 0.001 * exmsaz(a, z, true, izz0);
}

template <std::size_t N, std::size_t N1, std::size_t L>
void fill(Scheme& s, int m, const double (&ekev)[N], const int (&first)[N1],
          const cct::Line (&lines)[L], int a, int z, std::string_view tag) {
  s.n = static_cast<int>(N);
  s.m = m;
  s.e.assign(N, 0.0);
  s.b.assign(N * static_cast<std::size_t>(m), 0.0);
  s.t.assign(N * static_cast<std::size_t>(m), -1);
  for (std::size_t i = 0; i < N; ++i) {
    s.e[i] = ekev[i] * kKevToGev;
    for (int j = first[i]; j < first[i + 1]; ++j) {
      const int k = j - first[i] + 1;
      s.cum(k, static_cast<int>(i) + 1) = lines[j].cumulative;
      s.fin(k, static_cast<int>(i) + 1) = lines[j].level;
    }
  }
  s.amtarg = nuclear_mass(a - 1, z);
  s.amcomp = nuclear_mass(a, z);
  s.tag = tag;
}

struct State {
  bool lfirst_cd = true, lfirst_xe = true;
  Scheme cd;
  std::vector<double> xcd114; // continuum weights of the 114Cd capture state
  std::array<Scheme, 9> xe;
};
State st;

// The moving excited nucleus: total energy, momentum and invariant mass.
struct Nucleus {
  double e = 0, px = 0, py = 0, pz = 0, w = 0;
};

// Emits one photon from nucleus c, which is left in the state of mass amf.
void emit(Nucleus& c, double amf, double wgout, int* igsec, std::string_view who) {
  Genstk& g = genstk;
  if (g.np >= dimpar::mxp) {
    rt::write_l(lunout, std::string(" **** ") + std::string(who) + ": overflow of Genstk common",
                " during gamma generation !!! **** ");
    flabrt(who == "Cd113a" ? "CD113A" : "XENGAM", "GENSTK OVERFLOW");
  }
  if (!(c.w > amf)) flabrt(who == "Cd113a" ? "CD113A" : "XENGAM", "LEVEL ABOVE THE EXCITATION");
  const double gam = c.e / c.w;
  const double ex = c.px / c.w, ey = c.py / c.w, ez = c.pz / c.w;
  const double q = (c.w - amf) * (c.w + amf) / (2 * c.w);
  const double ef = c.w - q;
  double ux = 0, uy = 0, uz = 0;
  raco(ux, uy, uz);
  const double qx = q * ux, qy = q * uy, qz = q * uz;
  const double h = ex * qx + ey * qy + ez * qz;
  const double f = h / (1 + gam) + q;
  const double gx = qx + ex * f, gy = qy + ey * f, gz = qz + ez * f;
  const double eg = std::sqrt(gx * gx + gy * gy + gz * gz);
  const int k = ++g.np;
  g.kpart(k) = 7;
  g.tki(k) = eg;
  g.plr(k) = eg;
  g.cxr(k) = gx / eg;
  g.cyr(k) = gy / eg;
  g.czr(k) = gz / eg;
  g.cxrpol(k) = -2;
  g.cyrpol(k) = g.czrpol(k) = 0;
  g.agesec(k) = 0;
  g.wei(k) = wgout;
  igsec[k] = 0;
  const double fr = ef - h / (1 + gam);
  c.px = ex * fr - qx;
  c.py = ey * fr - qy;
  c.pz = ez * fr - qz;
  c.e = gam * ef - h;
  c.w = std::sqrt((c.e - c.pz) * (c.e + c.pz) - c.px * c.px - c.py * c.py);
}

// Fraction w of the available energy taken by the first photon of a continuum pair: density
// proportional to w^3 (1 - w)^3, by rejection from 4 w^3, each rejected number rescaled and used
// as the next candidate.
double continuum_share() {
  double u = flrndm(), f = 0, w = 0;
  for (int i = 0; i < kMaxTries; ++i) {
    w = std::pow((u - f) / (1 - f), 0.25);
    f = (1 - w) * (1 - w) * (1 - w);
    u = flrndm();
    if (u < f && w > 0) return w;
    // A share of 0 (a first number of exactly 0) is no candidate: the next number starts afresh.
    if (!(f < 1)) f = 0;
  }
  flabrt("CD113A", "CONTINUUM PHOTON ENERGY NOT SAMPLED");
}

// The cascade of scheme s from its capture state; xcont the continuum weights of the capture
// state (cadmium only, else null).
void cascade(Scheme& s, const std::vector<double>* xcont, double ekntrn, double plntrn, double txx,
             double tyy, double tzz, double wgout, int* igsec, std::string_view who) {
  Nucleus c;
  c.e = amntrn + s.amtarg + ekntrn;
  c.px = plntrn * txx;
  c.py = plntrn * tyy;
  c.pz = plntrn * tzz;
  c.w = std::sqrt((c.e - c.pz) * (c.e + c.pz) - c.px * c.px - c.py * c.py);
  int level = s.n;
  // Every transition goes to a lower level, and a continuum pair adds one photon.
  for (int step = 0; step <= s.n; ++step) {
    const double xi = flrndm();
    int ifinlv = 0;
    for (int k = 1; k <= s.m && s.fin(k, level) != -1; ++k)
      if (xi < s.cum(k, level)) {
        ifinlv = s.fin(k, level);
        break;
      }
    if (ifinlv == 0 && xcont != nullptr && level == s.n) {
      // Two-photon continuum cascade to level a, for the same number.
      int a = 0;
      for (int l = 1; l <= s.n && a == 0; ++l)
        if (xi < (*xcont)[static_cast<std::size_t>(l - 1)]) a = l;
      if (a > 0) {
        const double u = c.w - s.amcomp;
        const double de = u - s.energy(a);
        if (de > 0) emit(c, c.w - de * continuum_share(), wgout, igsec, who);
        ifinlv = a;
      }
    }
    if (ifinlv == 0) {
      if (xcont != nullptr) {
        rt::write_l(lunout, " STOP:CD113-NO-IFINLV-SELECTED");
        rt::write(lunstd, "(' STOP ',A)", "CD113-NO-IFINLV-SELECTED");
        rt::stop_error(" STOP:CD113-NO-IFINLV-SELECTED");
      }
      flabrt("XENGAM", std::string("XENGAM-") + std::string(s.tag) + "-NO-IFINLV-SELECTED");
    }
    emit(c, s.amcomp + s.energy(ifinlv), wgout, igsec, who);
    level = ifinlv;
    if (level <= 1) return;
  }
  flabrt(who == "Cd113a" ? "CD113A" : "XENGAM", "CASCADE DOES NOT REACH THE GROUND STATE");
}

} // namespace

void capture_cascades_reset() { st = State{}; }

void cd113a(double ekntrn, double plntrn, double txx, double tyy, double tzz, double wgout,
            int* igsec) {
  if (st.lfirst_cd) {
    st.lfirst_cd = false;
    Scheme& s = st.cd;
    fill(s, cct::mcd114, cct::ecd114, cct::fcd114, cct::lcd114, 114, 48, "CD114");
    st.xcd114.assign(std::begin(cct::xcd114), std::end(cct::xcd114));
    const int n = s.n, m = s.m;
    // One cumulative distribution of the capture state: the primary lines, then the continuum.
    if (s.cum(m, n) < 5e-16) s.cum(m, n) = s.cum(m - 1, n);
    const double g = s.cum(m, n);
    for (double& x : st.xcd114) x += g;
    const double sumtot = st.xcd114.back();
    rt::write_l(lunout, " *** XCD114 (NCD114) ", sumtot);
    for (int k = 1; k <= m; ++k) s.cum(k, n) /= sumtot;
    for (double& x : st.xcd114) x /= sumtot;
  }
  cascade(st.cd, &st.xcd114, ekntrn, plntrn, txx, tyy, tzz, wgout, igsec, "Cd113a");
}

void xengam(double ekntrn, double plntrn, double txx, double tyy, double tzz, double wgout,
            int* igsec, int iisot) {
  constexpr std::array<int, 9> targets{124, 126, 128, 129, 130, 131, 132, 134, 136};
  int is = -1;
  for (std::size_t i = 0; i < targets.size(); ++i)
    if (targets[i] == iisot) is = static_cast<int>(i);
  if (is < 0) flabrt("XENGAM", "XENGAM-INVALID-XE-ISOTOPE");
  if (st.lfirst_xe) {
    st.lfirst_xe = false;
    auto& x = st.xe;
    fill(x[0], cct::mxe125, cct::exe125, cct::fxe125, cct::lxe125, 125, 54, "XE125");
    fill(x[1], cct::mxe127, cct::exe127, cct::fxe127, cct::lxe127, 127, 54, "XE127");
    fill(x[2], cct::mxe129, cct::exe129, cct::fxe129, cct::lxe129, 129, 54, "XE129");
    fill(x[3], cct::mxe130, cct::exe130, cct::fxe130, cct::lxe130, 130, 54, "XE130");
    fill(x[4], cct::mxe131, cct::exe131, cct::fxe131, cct::lxe131, 131, 54, "XE131");
    fill(x[5], cct::mxe132, cct::exe132, cct::fxe132, cct::lxe132, 132, 54, "XE132");
    fill(x[6], cct::mxe133, cct::exe133, cct::fxe133, cct::lxe133, 133, 54, "XE133");
    fill(x[7], cct::mxe135, cct::exe135, cct::fxe135, cct::lxe135, 135, 54, "XE135");
    fill(x[8], cct::mxe137, cct::exe137, cct::fxe137, cct::lxe137, 137, 54, "XE137");
  }
  cascade(st.xe[static_cast<std::size_t>(is)], nullptr, ekntrn, plntrn, txx, tyy, tzz, wgout, igsec,
          "XENGAM");
}

} // namespace voran
