// What the hadron-nucleus models leave, stage by stage, when protons hit light nuclei. At the
// first event of a run (the run's START state), protons of each energy interact with 12C, 14N,
// 16O and 27Al through the interaction driver, and every interaction on the wanted isotope is
// followed through the marks its stages leave:
//   cascade  the products of the cascade stage (with the Glauber stage above its threshold), the
//            holes it made, and the prefragment it leaves (A, Z, excitation)
//   preeq    the particles the exciton stage emits
//   deex     the nucleus handed to the de-excitation (A, Z, excitation) and how it ends (Fermi
//            break-up, evaporation, or intact below its thresholds)
// Printed per target and energy: the inelastic cross section, the thin-target cross section of
// the one-nucleon-removal residue (11C, 13N, 15O; 24Na from aluminium), against the measured
// figure where one is known; the prefragments the cascade leaves with their excitation and the
// share of them that survives as the residue; the stages of the events that end in the residue;
// the level scheme of the target's tables; the stages of the cascade against the physics of a
// fast nucleon crossing a light nucleus: the reaction cross section the cascade makes of its own
// density and in-medium cross sections (geometric cross section over the mean number of impact
// parameters drawn), the collisions of the leading particle (more than half the projectile's
// energy) tried and made, the nucleons it struck, the holes and collisions of the interaction,
// how often the nucleon knocked out by a single leading collision collides again, the first
// hole's shell, the single holes' energies, the pions that leave and the pions' collisions.
// The run passes ( LIGHTRES PASSED ) when
//   - every interaction conserves charge, baryon number, energy and momentum (1e-10 of the energy),
//   - every 11C handed to the de-excitation above both of its particle thresholds (7Be + 4He and
//     10B + p, from the mass table) breaks up, and every one below both stays 11C,
//   - the prefragments the cascade leaves with a single hole and nothing but the two nucleons of
//     the collision emitted keep, on average, the hole's energy as their excitation (within 1 MeV
//     for the recoil allowance and the order of the two emissions), nucleons of either kind alike
//     (within 0.5 MeV), 4 standard errors added,
//   - with LIGHT_MEASURED set, the residue's cross section at 2 and 3 GeV is within
//     LIGHT_MEASURED (a fraction) of the measured figure, its statistical error included.
// Environment: LIGHT_TARGETS letters of C, N, O, A (CNOA), LIGHT_ENERGIES GeV ("0.2 2 3"),
// LIGHT_EVENTS per target and energy (4000), LIGHT_MEASURED (unset), LIGHT_TRACE (0: how many
// single holes off their energy by more than 3 MeV to print, with their two nucleons).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cascade/cascade_pool.hpp"
#include "cascade/tesmur_state.hpp"
#include "hadronic/hadron_nucleon.hpp"
#include "hadronic/hadronic_xsec.hpp"
#include "hadronic/interaction_driver.hpp"
#include "nuclear/deexcitation_driver.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "records/cmblnc.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/ncsfta.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucgii.hpp"
#include "records/nuclev.hpp"
#include "records/nucpot.hpp"
#include "records/nucpwi.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "support/event_balance.hpp"
#include "support/saved.hpp"
#include "user/event_hooks.hpp"

namespace voran {

namespace {

struct Target {
  char letter;
  const char* name;
  int a, z, region; // the deck's slab of the material
  int ar, zr;       // the one-nucleon-removal residue
  const char* residue;
  // Measured thin-target cross sections of the residue (mb) at 2 and 3 GeV, 0 when none.
  double meas2, err2, meas3, err3;
};

const Target kTargets[] = {
    {'C', "12C", 12, 6, 3, 11, 6, "11C", 26.0, 0.9, 26.6, 1.0},
    {'N', "14N", 14, 7, 4, 13, 7, "13N", 0, 0, 0, 0},
    {'O', "16O", 16, 8, 5, 15, 8, "15O", 0, 0, 0, 0},
    {'A', "27Al", 27, 13, 6, 24, 11, "24Na", 10.4, 0.6, 10.0, 0.6},
};

int trace_holes = 0; // LIGHT_TRACE: single holes off their energy by more than 3 MeV printed

struct Options {
  std::string targets = "CNOA";
  std::vector<double> energies{0.2, 2.0, 3.0};
  long events = 4000;
  double measured = -1;
};

Options options() {
  Options o;
  if (const char* e = std::getenv("LIGHT_TARGETS")) o.targets = e;
  if (const char* e = std::getenv("LIGHT_ENERGIES")) {
    o.energies.clear();
    std::istringstream in(e);
    for (double x; in >> x;)
      if (x > 0) o.energies.push_back(x);
  }
  if (const char* e = std::getenv("LIGHT_EVENTS")) o.events = std::max(1L, std::atol(e));
  if (const char* e = std::getenv("LIGHT_MEASURED")) o.measured = std::atof(e);
  if (const char* e = std::getenv("LIGHT_TRACE")) trace_holes = std::max(0, std::atoi(e));
  return o;
}

double mnuc(int a, int z) {
  int k = 0;
  return a * 0.9312389069362119 + 0.001 * exmsaz(a, z, true, k);
}

struct Stage {
  double n = 0, u = 0;
};
using Key = std::pair<int, int>;

struct Tally {
  long events = 0, other_isotope = 0, not_cascade = 0, bad = 0;
  long residue = 0;
  // Prefragments the cascade stage leaves: count, summed excitation, and how many of them end
  // as the residue.
  std::map<Key, Stage> pre;
  std::map<Key, long> pre_to_residue;
  // Events that end in the residue: the cascade's prefragment, the nucleons the cascade emitted,
  // the exciton stage's emissions, the nucleus de-excited and how its de-excitation ended.
  std::map<Key, Stage> res_pre, res_deex;
  std::map<int, long> res_ncasc, res_npreeq;
  long res_fbu = 0, res_evap = 0, res_intact = 0;
  // The residue as the cascade's prefragment: its excitation against the thresholds.
  long own = 0, own_below = 0, own_above = 0, own_survive = 0;
  // 11C de-excited above and below both particle thresholds, and those that did not obey them.
  long c11_above = 0, c11_below = 0, c11_wrong = 0;
  // Single-hole prefragments by the kind of the nucleon removed (1 proton, 2 neutron): count,
  // summed excitation and hole energy, and the largest difference.
  long hole_n[3] = {}, hole_bad = 0;
  double hole_u[3] = {}, hole_e[3] = {}, hole_d2[3] = {}, hole_dev = 0;
  long hole_hist[3][21] = {};
  // Collisions of the cascade stage: counts of events by the leading particle's collisions, by
  // the nucleons it struck, by the holes made and by all collisions; events whose only collision
  // was the leading one (nothing it set in motion collided again) among those with a single
  // leading collision on one nucleon; single holes by their energy (2 MeV bins from -10 MeV);
  // the impact parameters drawn (the weights of the trials), before Pauli blocking too.
  std::map<int, long> lead_coll, lead_struck, holes, allcoll;
  long ehist[25] = {};
  long lead1 = 0, lead1_alone = 0, one_hole_nopion = 0, one_hole = 0;
  double ahead = 0, again_glauber[2] = {}, again_tried[2] = {}, first_tried[2] = {};
  double first_holes = 0, first_deep = 0, pion_coll = 0, pion_out = 0, siggeo = 0, sum_sigc = 0,
         sum_sigc_pauli = 0, sum_tried = 0, sum_lead = 0, sum_lead2 = 0, sum_struck = 0,
         sum_struck2 = 0;
};

bool is_residue(int a, int z, const Target& t) { return a == t.ar && z == t.zr; }

// How many of the residue the interaction leaves: the residual nucleus and the heavy fragments.
int residues(const Target& t) {
  int n = resnuc.ibres > 0 && is_residue(resnuc.ibres, resnuc.icres, t) ? 1 : 0;
  const Fheavy& f = fheavy;
  for (int k = 1; k <= f.npheav; ++k)
    if (is_residue(f.ibheav(f.kheavy(k)), f.icheav(f.kheavy(k)), t)) ++n;
  return n;
}

// Products np0+1 .. np0+n of genstk: are they all nucleons, and how many protons.
bool nucleons_only(int n, int& protons) {
  const Genstk& g = genstk;
  protons = 0;
  for (int k = g.np0 + 1; k <= g.np0 + n; ++k) {
    const int c = g.kpart(k);
    if (c == 1)
      ++protons;
    else if (c != 8)
      return false;
  }
  return true;
}

void run(const Target& tg, double tk, long events, Tally& t, double thr_low, double thr_high) {
  const double m = part.am(part.iptokp(1));
  const double mt = mnuc(tg.a, tg.z);
  const double p0 = std::sqrt(tk * (tk + 2 * m));
  const int mat0 = qvzmat.medqvz(tg.region, 1);
  const double sig_p = shptot(1, p0), sig_n = shntot(1, p0); // free nucleon-nucleon totals, mb
  for (long n = 0; n < events; ++n) {
    genstk.np0 = genstk.np = 0;
    genstk.tvcms = genstk.tvrecl = 0;
    fheavy.npheav = 0;
    resnuc.ibres = resnuc.icres = 0;
    parevt.levfin = false;
    deexcitation_marks.ncalls = 0;
    deexcitation_marks.breakups = 0;
    cascade_marks = CascadeMarks{};
    double p = p0;
    int mat = mat0;
    eventv(1, p, tk, 0, 0, 1, 1.0, mat);
    if (resnuc.ibtar != tg.a || resnuc.ichtar != tg.z) {
      ++t.other_isotope;
      continue;
    }
    if (t.events == 0)
      std::printf(" LIGHTRES %s: separation energies of the cascade's tables, proton %.2f MeV,"
                  " neutron %.2f MeV\n",
                  tg.name, 1000 * nucgeo.bnenrg(1, 2), 1000 * nucgeo.bnenrg(2, 2));
    if (t.events == 0)
      for (int i = 1; i <= 2; ++i) {
        // The level scheme of the target's cascade tables: depth below the Fermi level and
        // radius of each level (two nucleons a level, the last one or two).
        std::printf(" LIGHTRES %s %s levels (MeV below the Fermi level, fm):", tg.name,
                    i == 1 ? "proton" : "neutron");
        for (int j = 1; j <= nuclev.navnuc(i, 2); ++j)
          std::printf(" %.2f@%.2f", 1000 * nuclev.ennclv(j, i, 2) + 0.0, nuclev.ranclv(j, i, 2));
        std::printf("\n");
      }
    ++t.events;
    if (!parevt.ltesmu) ++t.not_cascade;
    const test::Balance b = test::event_balance();
    const double e0 = tk + m + mt;
    if (std::abs(b.e - e0) > 1e-10 * e0 || std::hypot(b.px, b.py, b.pz - p) > 1e-10 * e0 ||
        b.a != 1 + tg.a || b.z != 1 + tg.z)
      ++t.bad;
    const CascadeMarks& mk = cascade_marks;
    const DeexcitationMarks& dm = deexcitation_marks;
    const int nres = residues(tg);
    t.residue += nres;
    if (mk.ended) {
      t.lead_coll[mk.nlead] += 1;
      t.lead_struck[mk.nlead_struck] += 1;
      t.holes[mk.nholes] += 1;
      t.allcoll[std::min(mk.ncoll, 9)] += 1;
      t.sum_lead += mk.nlead;
      t.sum_tried += mk.nlead_tried;
      t.sum_sigc += 1 / nucge2.opacty;
      t.sum_sigc_pauli += nucge3.opnopa / nucge2.opacty;
      t.siggeo = 10 * nucpwi.siggeo;
      t.sum_lead2 += double(mk.nlead) * mk.nlead;
      t.sum_struck += mk.nlead_struck;
      t.sum_struck2 += double(mk.nlead_struck) * mk.nlead_struck;
      if (mk.nlead == 1 && mk.nlead_struck == 1) {
        ++t.lead1;
        if (mk.ncoll == 1) ++t.lead1_alone;
      }
      t.pion_coll += mk.npion_coll;
      if (mk.nlead_tried >= 1) {
        // The nucleons ahead of the leading particle's first collision on its straight line
        // (the cascade's shells and densities), and the chance that it collides again there
        // with the free nucleon-nucleon total cross sections: what a Glauber picture of the
        // same nucleus gives, before Pauli blocking.
        const int ns = ncsfta.mrsfbn(2);
        double thick[2] = {0, 0};
        const double dl = 0.01;
        for (double l = dl / 2; l < 40; l += dl) {
          double r2 = 0;
          for (int c = 0; c < 3; ++c) r2 += std::pow(mk.first[c] + l * mk.dir[c], 2);
          const double r = std::sqrt(r2);
          int i = 1;
          while (i <= ns && pool_double(ncsfta.isfrat(2) + i) < r) ++i;
          if (i > ns) break;
          thick[0] += nucpot.rhoeff(i, 1) * dl;
          thick[1] += nucpot.rhoeff(i, 2) * dl;
        }
        // By the first collision's kind: elastic (the handler's type positive) or not.
        const int kind = nucgii.nuscin(2) >= 1 && nucgii.isctyp(1, 2) > 0 ? 0 : 1;
        t.ahead += thick[0] + thick[1];
        t.again_glauber[kind] += 1 - std::exp(-0.1 * (sig_p * thick[0] + sig_n * thick[1]));
        if (mk.nlead_tried >= 2) t.again_tried[kind] += 1;
        t.first_tried[kind] += 1;
      }
      if (nucgii.nhlexp(2) >= 1) {
        t.first_holes += 1;
        if (nucgii.holexp(1, 2) > 0.008) t.first_deep += 1;
      }
      int pions = 0;
      for (int k = genstk.np0 + 1; k <= genstk.np0 + mk.nprod; ++k) {
        const int c = genstk.kpart(k);
        if (c == 13 || c == 14 || c == 23) ++pions;
      }
      t.pion_out += pions;
      if (mk.nholes == 1) {
        t.ehist[std::clamp(static_cast<int>(std::floor(mk.ehole / 0.002)) + 5, 0, 24)] += 1;
        ++t.one_hole;
        if (pions == 0) ++t.one_hole_nopion;
      }
    }
    // The prefragment of the cascade stage.
    if (mk.ended && mk.a > 0) {
      Stage& s = t.pre[{mk.a, mk.z}];
      s.n += 1;
      s.u += mk.u;
      if (nres > 0) t.pre_to_residue[{mk.a, mk.z}] += 1;
      if (is_residue(mk.a, mk.z, tg)) {
        ++t.own;
        if (mk.u < thr_low) ++t.own_below;
        if (mk.u > thr_high) ++t.own_above;
        if (nres > 0) ++t.own_survive;
      }
      // A single hole with only the nucleons of the collision emitted: the excitation is the
      // hole's energy (the removed nucleon left from below the Fermi level).
      int protons = 0;
      if (mk.nholes == 1 && mk.a == tg.a - 1 && mk.nprod == 2 && nucleons_only(2, protons)) {
        const int kind = tg.z - mk.z == 1 ? 1 : 2;
        t.hole_n[kind] += 1;
        t.hole_u[kind] += mk.u;
        t.hole_e[kind] += mk.ehole;
        t.hole_d2[kind] += (mk.u - mk.ehole) * (mk.u - mk.ehole);
        const int bin =
            std::clamp(static_cast<int>(std::floor(1000 * (mk.u - mk.ehole))) + 10, 0, 20);
        t.hole_hist[kind][bin] += 1;
        const double dev = std::abs(mk.u - mk.ehole);
        t.hole_dev = std::max(t.hole_dev, dev);
        if (dev > 0.001) ++t.hole_bad;
        static int traced = 0;
        if (trace_holes > traced && std::abs(mk.u - mk.ehole) > 0.003) {
          ++traced;
          const Genstk& g = genstk;
          std::printf(" LIGHTRES trace %s: E* %.2f MeV, hole %.2f MeV; products", tg.name,
                      1000 * mk.u, 1000 * mk.ehole);
          for (int k = g.np0 + 1; k <= g.np0 + 2; ++k)
            std::printf(" %s T=%.2f MeV cz=%.3f", g.kpart(k) == 1 ? "p" : "n", 1000 * g.tki(k),
                        g.czr(k));
          std::printf("\n");
        }
      }
    }
    // 11C at the de-excitation against its particle thresholds.
    for (int c = 0; c < std::min(dm.ncalls, DeexcitationMarks::kMax); ++c) {
      const DeexcitationMarks::Call& x = dm.call[c];
      if (x.a != 11 || x.z != 6) continue;
      const int g1 = c + 1 < dm.ncalls ? dm.call[c + 1].np : genstk.np;
      const int h1 = c + 1 < dm.ncalls ? dm.call[c + 1].npheav : fheavy.npheav;
      // Still 11C after it: no baryon among the call's products (photons only).
      bool stays = true;
      for (int k = x.np + 1; k <= g1; ++k)
        if (part.ibar(part.iptokp(genstk.kpart(k))) != 0) stays = false;
      if (h1 > x.npheav) {
        stays = false;
        for (int k = x.npheav + 1; k <= h1; ++k)
          if (fheavy.ibheav(fheavy.kheavy(k)) == 11 && fheavy.icheav(fheavy.kheavy(k)) == 6)
            stays = true;
      }
      if (x.u > thr_high + 0.0001) {
        ++t.c11_above;
        if (stays) ++t.c11_wrong;
      } else if (x.u < thr_low - 0.0001) {
        ++t.c11_below;
        if (!stays) ++t.c11_wrong;
      }
    }
    if (nres == 0) continue;
    // The stages of an event that ends in the residue.
    if (mk.ended) {
      Stage& s = t.res_pre[{mk.a, mk.z}];
      s.n += 1;
      s.u += mk.u;
      t.res_ncasc[mk.nprod] += 1;
      if (mk.tail) t.res_npreeq[mk.exciton ? mk.nprod_tail - mk.nprod : 0] += 1;
    }
    if (dm.ncalls > 0) {
      const DeexcitationMarks::Call& x = dm.call[0];
      Stage& s = t.res_deex[{x.a, x.z}];
      s.n += 1;
      s.u += x.u;
      const unsigned after = dm.ncalls > 1 ? dm.call[1].breakups : dm.breakups;
      const int g1 = dm.ncalls > 1 ? dm.call[1].np : genstk.np;
      const int h1 = dm.ncalls > 1 ? dm.call[1].npheav : fheavy.npheav;
      if (after > x.breakups)
        ++t.res_fbu;
      else if (g1 - x.np + h1 - x.npheav <= 1)
        ++t.res_intact;
      else
        ++t.res_evap;
    }
  }
}

const char* nucleus_name(int a, int z, char* buf, int len) {
  static const char* el[] = {"n", "H", "He", "Li", "Be", "B",  "C", "N",
                             "O", "F", "Ne", "Na", "Mg", "Al", "Si"};
  std::snprintf(buf, len, "%d%s", a, z >= 0 && z <= 14 ? el[z] : "?");
  return buf;
}

// The largest entries of a (A, Z) table as share of the total, with their mean excitation.
void print_table(const char* what, const std::map<Key, Stage>& m, double total) {
  std::vector<std::pair<double, Key>> order;
  for (auto& [k, v] : m) order.push_back({v.n, k});
  std::sort(order.rbegin(), order.rend());
  std::printf(" LIGHTRES     %s:", what);
  int shown = 0;
  for (auto& [n, k] : order) {
    if (shown++ >= 6) break;
    char b[16];
    const Stage& s = m.at(k);
    std::printf(" %s %.3f (E* %.1f MeV)", nucleus_name(k.first, k.second, b, sizeof b),
                n / std::max(total, 1.0), 1000 * s.u / s.n);
  }
  std::printf("\n");
}

void print_counts(const char* what, const std::map<int, long>& m, double total) {
  std::printf(" LIGHTRES     %s:", what);
  for (auto& [k, v] : m) std::printf(" %d:%.3f", k, v / std::max(total, 1.0));
  std::printf("\n");
}

bool report(const Target& tg, double tk, const Tally& t, const Options& o) {
  double sine = 0, zl = 0;
  const double m = part.am(part.iptokp(1));
  nizlnw(1, tg.z, tg.a, tk, std::sqrt(tk * (tk + 2 * m)), sine, zl);
  const double share = t.events > 0 ? double(t.residue) / t.events : 0.0;
  const double sig = sine * share,
               err = sine * std::sqrt(double(t.residue)) / std::max(1L, t.events);
  std::printf(" LIGHTRES p %.3f GeV on %s: %ld interactions (%ld on other isotopes, %ld not by"
              " the cascade, %ld failing the balance), inelastic %.1f mb\n",
              tk, tg.name, t.events, t.other_isotope, t.not_cascade, t.bad, sine);
  double meas = 0, merr = 0;
  if (std::abs(tk - 2) < 1e-9) meas = tg.meas2, merr = tg.err2;
  if (std::abs(tk - 3) < 1e-9) meas = tg.meas3, merr = tg.err3;
  std::printf(" LIGHTRES   %s(p,x)%s %.2f +- %.2f mb", tg.name, tg.residue, sig, err);
  if (meas > 0) std::printf(" (measured %.1f +- %.1f mb, ratio %.2f)", meas, merr, sig / meas);
  std::printf("\n");
  print_table("cascade prefragments", t.pre, t.events);
  std::printf(" LIGHTRES     of them ending as %s:", tg.residue);
  int shown = 0;
  std::vector<std::pair<double, Key>> order;
  for (auto& [k, v] : t.pre) order.push_back({v.n, k});
  std::sort(order.rbegin(), order.rend());
  for (auto& [n, k] : order) {
    if (shown++ >= 6) break;
    char b[16];
    const auto it = t.pre_to_residue.find(k);
    std::printf(" %s %.3f", nucleus_name(k.first, k.second, b, sizeof b),
                (it == t.pre_to_residue.end() ? 0 : it->second) / n);
  }
  std::printf("\n");
  if (t.own > 0)
    std::printf(" LIGHTRES     %s left by the cascade: %.3f of the interactions, %.3f below its"
                " lowest particle threshold, %.3f above its highest, %.3f survive\n",
                tg.residue, double(t.own) / t.events, double(t.own_below) / t.own,
                double(t.own_above) / t.own, double(t.own_survive) / t.own);
  if (t.residue > 0) {
    std::printf(" LIGHTRES   events ending in %s (%ld):\n", tg.residue, t.residue);
    print_table("cascade left", t.res_pre, t.residue);
    print_counts("products of the cascade stage", t.res_ncasc, t.residue);
    print_counts("emitted by the exciton stage", t.res_npreeq, t.residue);
    print_table("de-excited", t.res_deex, t.residue);
    std::printf(" LIGHTRES     de-excitation ended by Fermi break-up %.3f, evaporation %.3f,"
                " intact %.3f\n",
                double(t.res_fbu) / t.residue, double(t.res_evap) / t.residue,
                double(t.res_intact) / t.residue);
  }
  for (int kind = 1; kind <= 2; ++kind)
    if (t.hole_n[kind] > 0)
      std::printf(" LIGHTRES   single %s holes: %ld, mean excitation %.2f MeV, mean hole energy"
                  " %.2f MeV\n",
                  kind == 1 ? "proton" : "neutron", t.hole_n[kind],
                  1000 * t.hole_u[kind] / t.hole_n[kind], 1000 * t.hole_e[kind] / t.hole_n[kind]);
  for (int kind = 1; kind <= 2; ++kind) {
    std::printf(" LIGHTRES   E*-hole (MeV, -10..10) kind %d:", kind);
    for (int b = 0; b < 21; ++b) std::printf(" %ld", t.hole_hist[kind][b]);
    std::printf("\n");
  }
  if (t.hole_n[1] + t.hole_n[2] > 0)
    std::printf(" LIGHTRES   single holes off their energy by more than 1 MeV: %ld (largest %.2f"
                " MeV)\n",
                t.hole_bad, 1000 * t.hole_dev);
  if (tg.a == 12)
    std::printf(" LIGHTRES   11C de-excited above both thresholds %ld, below both %ld, not as"
                " the thresholds say %ld\n",
                t.c11_above, t.c11_below, t.c11_wrong);
  // Single holes: the mean excitation is the mean hole energy within the recoil allowance and
  // the order of the two emissions (1 MeV), for either kind, and both kinds alike (0.5 MeV).
  bool holes_ok = true;
  double off[3] = {}, offerr[3] = {};
  for (int kind = 1; kind <= 2; ++kind) {
    const double nk = t.hole_n[kind];
    if (nk < 30) continue;
    off[kind] = (t.hole_u[kind] - t.hole_e[kind]) / nk;
    offerr[kind] = std::sqrt(std::max(0.0, t.hole_d2[kind] / nk - off[kind] * off[kind]) / nk);
    holes_ok = holes_ok && std::abs(off[kind]) < 0.001 + 4 * offerr[kind];
  }
  if (t.hole_n[1] >= 30 && t.hole_n[2] >= 30)
    holes_ok =
        holes_ok && std::abs(off[1] - off[2]) < 0.0005 + 4 * std::hypot(offerr[1], offerr[2]);
  std::printf(" LIGHTRES   single holes: excitation less hole energy %.2f +- %.2f MeV (proton),"
              " %.2f +- %.2f MeV (neutron): %s\n",
              1000 * off[1], 1000 * offerr[1], 1000 * off[2], 1000 * offerr[2],
              holes_ok ? "kept" : "NOT KEPT");
  {
    const double n = t.events;
    const double ml = t.sum_lead / n, ms = t.sum_struck / n;
    std::printf(" LIGHTRES   leading particle's collisions per interaction %.3f +- %.3f, target"
                " nucleons it struck %.3f +- %.3f\n",
                ml, std::sqrt(std::max(0.0, t.sum_lead2 / n - ml * ml) / n), ms,
                std::sqrt(std::max(0.0, t.sum_struck2 / n - ms * ms) / n));
    std::printf(
        " LIGHTRES   leading particle's collisions tried (blocked ones too) %.3f per interaction\n",
        t.sum_tried / n);
    std::printf(" LIGHTRES   the cascade's own reaction cross section %.1f mb (%.1f mb before "
                "Pauli blocking)\n",
                t.siggeo * n / t.sum_sigc, t.siggeo * t.sum_sigc_pauli / t.sum_sigc);
    std::printf(" LIGHTRES   single-hole energies (2 MeV bins from -10 MeV):");
    for (long v : t.ehist) std::printf(" %ld", v);
    std::printf("\n");
    std::printf(
        " LIGHTRES   first hole more than 8 MeV below the Fermi level: %.3f of the interactions\n",
        t.first_deep / std::max(1.0, t.first_holes));
    for (int kind = 0; kind < 2; ++kind) {
      const double m = std::max(1.0, t.first_tried[kind]), f = t.again_tried[kind] / m;
      std::printf(" LIGHTRES   after the leading particle's first collision (%s, %.3f of them):"
                  " a second collision tried in %.3f +- %.3f, %.3f with the free cross sections\n",
                  kind == 0 ? "elastic" : "inelastic",
                  m / std::max(1.0, t.first_tried[0] + t.first_tried[1]), f,
                  std::sqrt(f * (1 - f) / m), t.again_glauber[kind] / m);
    }
    std::printf(" LIGHTRES   nucleons ahead of the leading particle's first collision %.3f /fm2\n",
                t.ahead / std::max(1.0, t.first_tried[0] + t.first_tried[1]));
    std::printf(
        " LIGHTRES   pions leaving the cascade %.3f per interaction, pion collisions %.3f\n",
        t.pion_out / n, t.pion_coll / n);
    print_counts("leading collisions", t.lead_coll, n);
    print_counts("nucleons the leading particle struck", t.lead_struck, n);
    print_counts("holes", t.holes, n);
    print_counts("all collisions (9: 9 or more)", t.allcoll, n);
    const double f1 = double(t.lead1_alone) / std::max(1L, t.lead1);
    std::printf(" LIGHTRES   one leading collision striking one nucleon: %.3f of the interactions,"
                " nothing else collided in %.3f +- %.3f of them\n",
                t.lead1 / n, f1, std::sqrt(f1 * (1 - f1) / std::max(1L, t.lead1)));
    std::printf(
        " LIGHTRES   one hole: %.3f +- %.3f of the interactions, without a pion %.3f +- %.3f\n",
        t.one_hole / n, std::sqrt(t.one_hole) / n, t.one_hole_nopion / n,
        std::sqrt(t.one_hole_nopion) / n);
  }
  bool ok = t.bad == 0 && t.c11_wrong == 0 && holes_ok && t.not_cascade == 0;
  if (o.measured > 0 && meas > 0) {
    const double dev = std::abs(sig - meas);
    const double allowed = o.measured * meas + 4 * std::hypot(err, merr);
    std::printf(" LIGHTRES   %s against the measured figure: off by %.2f mb, %.2f allowed\n",
                tg.residue, dev, allowed);
    ok = ok && dev <= allowed;
  }
  return ok;
}

} // namespace

void usrein() {
  static bool done = false;
  if (done) return;
  done = true;
  const Options o = options();
  bool ok = true;
  {
    test::Saved<Genstk> k1(genstk);
    test::Saved<Fheavy> k2(fheavy);
    test::Saved<Fheavc> k3(fheavc);
    test::Saved<Resnuc> k4(resnuc);
    test::Saved<Cmblnc> k5(cmblnc);
    // The particle thresholds of 11C from the mass table: 7Be + 4He and 10B + p.
    const double m11 = mnuc(11, 6);
    const double thr_a = mnuc(7, 4) + mnuc(4, 2) - m11;
    const double thr_p = mnuc(10, 5) + part.am(part.iptokp(1)) - m11;
    const double lo = std::min(thr_a, thr_p), hi = std::max(thr_a, thr_p);
    std::printf(" LIGHTRES 11C particle thresholds: 7Be+4He %.3f MeV, 10B+p %.3f MeV\n",
                1000 * thr_a, 1000 * thr_p);
    ok = std::abs(thr_a - 0.007544) < 5e-5 && std::abs(thr_p - 0.008689) < 5e-5;
    for (char c : o.targets) {
      for (const Target& tg : kTargets) {
        if (tg.letter != c) continue;
        for (double e : o.energies) {
          Tally t;
          run(tg, e, o.events, t, lo, hi);
          ok = report(tg, e, t, o) && ok;
        }
      }
    }
  }
  deexcitation_marks.ncalls = 0;
  std::printf(" LIGHTRES %s\n", ok ? "PASSED" : "FAILED");
  std::fflush(stdout);
}

} // namespace voran
