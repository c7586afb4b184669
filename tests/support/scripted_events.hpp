// Scripted nucleus-nucleus generator events and the conservation check of their conversion,
// for the unit tests of the event calls and the run check of tests/ion_events/.
//
// An event of projectile (A, Z) on the target of resnuc: nucleons, pion, kaon and photon pairs
// and two residues (a projectile-like and a target-like nucleus, excited), exact in baryon
// number and charge, with momenta of an exact solution in the c.m. frame boosted to the
// generator frame (target at rest, projectile along +z) and then each one scaled by a random
// factor within 10 %, so that the event's energy and momentum sums are off as a generator's are.
#pragma once
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "ions/particle_maps.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "records/cmblnc.hpp"
#include "records/dtevt.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"
#include "support/generator_doubles.hpp"

namespace voran::test {

inline double nuclear_mass(int a, int z) {
  int k = 0;
  return a * 0.9312389069362119 + 0.001 * exmsaz(a, z, true, k);
}

// The target (A, Z) in resnuc and the projectile of code ijij (entry ij, kinetic energy t,
// direction u) with the initial totals in cmblnc, as eventv leaves them for an event call.
inline void set_collision(int ijij, double t, const double (&u)[3], int at, int zt) {
  Resnuc& r = resnuc;
  Cmblnc& c = cmblnc;
  r.ibtar = at;
  r.ichtar = zt;
  r.amntar = nuclear_mass(at, zt);
  const int ij = part.iptokp(ijij);
  const double m = part.am(ij);
  const double p = std::sqrt(t * (t + 2 * m));
  c.ekprct = t;
  c.ptprct = p;
  c.pxprct = p * u[0];
  c.pyprct = p * u[1];
  c.pzprct = p * u[2];
  c.ettot = m + t + r.amntar;
  c.pttot = p;
  c.pxttot = c.pxprct;
  c.pyttot = c.pyprct;
  c.pzttot = c.pzprct;
  c.umoini = std::sqrt((c.ettot - p) * (c.ettot + p));
  c.lresmp = false;
}

struct Species {
  int pdg, entry;
};
// Final particles of the scripted events, by PDG code and hadron-table entry.
inline constexpr Species kProton{2212, 1}, kNeutron{2112, 8}, kPiPlus{211, 13}, kPiMinus{-211, 14},
    kPiZero{111, 23}, kKPlus{321, 15}, kKMinus{-321, 16}, kPhoton{22, 7};

class EventScript {
public:
  explicit EventScript(unsigned seed) : rng_(seed) {}
  double uniform() { return std::uniform_real_distribution<double>(0, 1)(rng_); }
  int uniform_int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  // Writes one event into the record for projectile (ap, zp) on the target of resnuc with the
  // totals of cmblnc. idbam: the particles carry their generator index (the QMD generator's way,
  // and half of the dual-parton-model events), else only their PDG code. pion_pairs >= 0: that
  // many charged-pion pairs and no other pairs.
  void write(int ap, int zp, bool idbam, int pion_pairs = -1) {
    const int at = resnuc.ibtar, zt = resnuc.ichtar;
    objects_.clear();
    // Residues: the projectile and the target less a few nucleons each.
    const int a1 = std::max(ap - uniform_int(1, std::max(1, ap / 3)), 2);
    const int z1 = std::clamp((a1 * zp + ap / 2) / ap, 1, a1 - 1);
    const int a2 = at - uniform_int(2, std::max(2, at / 4));
    const int z2 = std::clamp((a2 * zt + at / 2) / at, 1, a2 - 1);
    int nb = ap + at - a1 - a2, nq = zp + zt - z1 - z2;
    const int np = std::clamp(nq, 0, nb);
    for (int k = 0; k < nb; ++k) add(k < np ? kProton : kNeutron, idbam);
    for (int k = nq; k > np; --k) add(kPiPlus, idbam);
    for (int k = nq; k < 0; ++k) add(kPiMinus, idbam);
    // The residues' masses (excited), and pairs while their masses take at most half of the
    // kinetic energy left.
    const double m1 = nuclear_mass(a1, z1) + 0.002 * a1 * uniform();
    const double m2 = nuclear_mass(a2, z2) + 0.002 * a2 * uniform();
    double budget = 0.5 * (cmblnc.umoini - m1 - m2);
    for (const Object& o : objects_) budget -= 0.5 * o.m;
    const int pairs = pion_pairs >= 0 ? pion_pairs : uniform_int(0, 8);
    for (int k = 0; k < pairs; ++k) {
      const int kind = pion_pairs >= 0 ? 0 : uniform_int(0, 3);
      const Species* sp[2] = {nullptr, nullptr};
      switch (kind) {
      case 0: sp[0] = &kPiPlus, sp[1] = &kPiMinus; break;
      case 1: sp[0] = &kPiZero; break;
      case 2: sp[0] = &kPhoton; break;
      default: sp[0] = &kKPlus, sp[1] = &kKMinus; break;
      }
      double m = 0;
      for (const Species* x : sp)
        if (x) m += part.am(x->entry);
      if (m > budget) break;
      budget -= m;
      for (const Species* x : sp)
        if (x) add(*x, idbam);
    }
    const int nfinal = static_cast<int>(objects_.size());
    for (auto [a, z, m] : {std::tuple{a1, z1, m1}, std::tuple{a2, z2, m2}}) {
      Object o;
      o.a = a;
      o.z = z;
      o.m = m;
      objects_.push_back(o);
    }
    solve_and_boost();
    for (int k = 0; k < static_cast<int>(objects_.size()); ++k) {
      const Object& o = objects_[k];
      if (k < nfinal)
        put_entry(1, o.pdg, o.idbam, o.p[0], o.p[1], o.p[2], o.m);
      else
        put_entry(1001, 80000, 0, o.p[0], o.p[1], o.p[2], o.m, o.a, o.z);
    }
  }

private:
  struct Object {
    int pdg = 0, idbam = 0, a = 0, z = 0;
    double m = 0, p[3] = {0, 0, 0};
  };
  void add(const Species& s, bool idbam) {
    Object o;
    o.pdg = s.pdg;
    o.idbam = idbam ? idf2d(s.entry) : 0;
    o.m = part.am(s.entry);
    objects_.push_back(o);
  }
  // Isotropic c.m. momenta summing to zero, scaled to the initial invariant mass, boosted to the
  // generator frame and each scaled by up to +-10 %.
  void solve_and_boost() {
    const Cmblnc& c = cmblnc;
    double sum[3] = {0, 0, 0};
    for (Object& o : objects_) {
      const double q = -0.3 * std::log(1 - uniform()) + 0.01;
      const double ct = 2 * uniform() - 1, ph = 2 * M_PI * uniform();
      const double st = std::sqrt(1 - ct * ct);
      o.p[0] = q * st * std::cos(ph);
      o.p[1] = q * st * std::sin(ph);
      o.p[2] = q * ct;
      for (int k = 0; k < 3; ++k) sum[k] += o.p[k];
    }
    const double n = static_cast<double>(objects_.size());
    for (Object& o : objects_)
      for (int k = 0; k < 3; ++k) o.p[k] -= sum[k] / n;
    const auto energy = [this](double l) {
      double e = 0;
      for (const Object& o : objects_)
        e += std::sqrt(o.m * o.m + l * l * (o.p[0] * o.p[0] + o.p[1] * o.p[1] + o.p[2] * o.p[2]));
      return e;
    };
    double lo = 0, hi = 1;
    while (energy(hi) < c.umoini) hi *= 2;
    for (int it = 0; it < 100; ++it) {
      const double mid = 0.5 * (lo + hi);
      (energy(mid) < c.umoini ? lo : hi) = mid;
    }
    // Generator frame: the initial system moves along +z with momentum ptprct.
    const double gam = c.ettot / c.umoini, eta = c.ptprct / c.umoini;
    for (Object& o : objects_) {
      for (double& x : o.p) x *= lo;
      const double e = std::sqrt(o.m * o.m + o.p[0] * o.p[0] + o.p[1] * o.p[1] + o.p[2] * o.p[2]);
      o.p[2] = gam * o.p[2] + eta * e;
      const double f = 1 + 0.1 * (2 * uniform() - 1);
      for (double& x : o.p) x *= f;
    }
  }
  std::mt19937_64 rng_;
  std::vector<Object> objects_;
};

// What the conversion of one event left, against the initial state of cmblnc: the largest
// relative deviation of energy and momentum, baryon number and charge, the worst mass-shell
// deviation of a product, and whether the counters of resnuc agree with genstk and fheavy.
struct Closure {
  double de = 0, dp = 0, shell = 0;
  int a = 0, z = 0;
  bool counters = true;
  std::string why;
};

inline Closure check_closure() {
  Closure r;
  const Genstk& g = genstk;
  const Fheavy& f = fheavy;
  const Cmblnc& c = cmblnc;
  double e = 0, px = 0, py = 0, pz = 0;
  for (int k = g.np0 + 1; k <= g.np; ++k) {
    const int h = part.iptokp(g.kpart(k));
    const double m = part.am(h);
    r.a += part.ibar(h);
    r.z += part.ich(h);
    e += g.tki(k) + m;
    px += g.plr(k) * g.cxr(k);
    py += g.plr(k) * g.cyr(k);
    pz += g.plr(k) * g.czr(k);
    const double p2 = g.tki(k) * (g.tki(k) + 2 * m);
    r.shell = std::max(r.shell, std::abs(g.plr(k) * g.plr(k) - p2) / (1 + p2));
  }
  int light[7] = {0, 0, 0, 0, 0, 0, 0};
  for (int k = 1; k <= f.npheav; ++k) {
    const int t = f.kheavy(k);
    if (t >= 1 && t <= 6) ++light[t];
    r.a += f.ibheav(t);
    r.z += f.icheav(t);
    e += f.tkheav(k) + f.amnhea(t);
    px += f.pheavy(k) * f.cxheav(k);
    py += f.pheavy(k) * f.cyheav(k);
    pz += f.pheavy(k) * f.czheav(k);
  }
  e += g.tvcms;
  if (resnuc.ibres > 0) r.why += " residual left in resnuc;";
  r.de = std::abs(e - c.ettot) / c.ettot;
  r.dp = std::max({std::abs(px - c.pxttot), std::abs(py - c.pyttot), std::abs(pz - c.pzttot)}) /
         c.ettot;
  const Resnuc& n = resnuc;
  r.counters = n.igreyp + n.igreyn + n.iother == g.np - g.np0 && n.ievdeu == light[3] &&
               n.ievtri == light[4] && n.iev3he == light[5] && n.iev4he == light[6] &&
               n.ievneu == 0 && n.ievpro == 0;
  return r;
}

} // namespace voran::test
