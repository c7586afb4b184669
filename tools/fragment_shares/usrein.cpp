// Where the light fragments of an ion beam in water come from. At the first event of a run of
// ions in water (the run's START state), ions of one kind and energy per nucleon along +z
// interact with 16O and with 1H through the nuclear-interaction dispatcher and the real
// generators (QMD or the master equation on oxygen by energy, the intranuclear cascade in inverse
// kinematics on hydrogen), and every Z = 1, 2, 3 product is put down to the mechanism that made
// it, read from the marks the de-excitation leaves:
//   dyn     emitted by the fast stage (a nucleon of the QMD generator or of the cascade)
//   clus    a light nucleus made whole by the fast stage: a QMD or master-equation residue of
//           A <= 4 handed over as a particle
//   coal    a light cluster of the cascade stage (coalescence or pre-equilibrium emission)
//   evap    emitted in, or left by, a de-excitation that evaporated only
//   FBU     made by, or left after, a Fermi break-up
//   intact  a nucleus handed to the de-excitation that emitted nothing (below its thresholds)
// Printed per target: the products per interaction and their shares by mechanism, all and
// projectile-side (momentum per nucleon above half the beam's); the nuclei handed to the
// de-excitation on the projectile side by (A, Z) with their excitation per nucleon, for QMD
// events also the excitation the generator gave them; with FRAGMENT_TRACE = n, n events followed
// by hand (the QMD prefragment's holes, the excitation through the conversion of the event, the
// break-up's channel weights recomputed from the level list); with FRAGMENT_BREAKUP set, the
// break-up of 12C* and 16O* at rest at 13-60 MeV sampled against the channel weights recomputed
// from the level list (spin degeneracies, volume, masses, Coulomb barriers of the fragments).
// The run passes ( FRAGS PASSED ) when every interaction conserves charge, baryon number,
// energy and momentum within 1e-10 of the energy and every de-excitation's products carry the
// nucleus it was handed.
// Environment: FRAGMENT_ION "A Z" (12 6), FRAGMENT_EKN GeV per nucleon (0.4),
// FRAGMENT_EVENTS per target (2000), FRAGMENT_TARGETS "O", "H" or "OH" (OH),
// FRAGMENT_TRACE (0), FRAGMENT_BREAKUP (unset), FRAGMENT_BREAKUP_SAMPLES (20000).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ions/precll.hpp"
#include "nuclear/deexcitation_driver.hpp"
#include "nuclear/heavy_ions.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "records/clsccm.hpp"
#include "records/cmblnc.hpp"
#include "records/dtevt.hpp"
#include "records/fheavy.hpp"
#include "records/frbkcm.hpp"
#include "records/genstk.hpp"
#include "records/genthr.hpp"
#include "records/nucdat.hpp"
#include "records/paprop.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"
#include "records/resnuc.hpp"
#include "records/thrscm.hpp"
#include "support/event_balance.hpp"
#include "support/saved.hpp"
#include "support/scripted_events.hpp"
#include "user/event_hooks.hpp"

namespace voran {

namespace {

enum Mech { m_dyn, m_clus, m_coal, m_evap, m_fbu, m_intact, nmech };
const char* kMech[nmech] = {"dyn", "clus", "coal", "evap", "FBU", "intact"};
constexpr double kAmu = 0.9312389; // mass unit of the QMD prefragments (GeV)

struct Options {
  int ap = 12, zp = 6;
  double ekn = 0.4;
  long events = 2000;
  std::string targets = "OH";
  int trace = 0;
  bool breakup = false;
  long samples = 20000;
};

Options options() {
  Options o;
  if (const char* e = std::getenv("FRAGMENT_ION")) std::sscanf(e, "%d %d", &o.ap, &o.zp);
  if (const char* e = std::getenv("FRAGMENT_EKN")) o.ekn = std::atof(e);
  if (const char* e = std::getenv("FRAGMENT_EVENTS")) o.events = std::max(1L, std::atol(e));
  if (const char* e = std::getenv("FRAGMENT_TARGETS")) o.targets = e;
  if (const char* e = std::getenv("FRAGMENT_TRACE")) o.trace = std::max(0, std::atoi(e));
  if (const char* e = std::getenv("FRAGMENT_BREAKUP")) o.breakup = *e != 0;
  if (const char* e = std::getenv("FRAGMENT_BREAKUP_SAMPLES"))
    o.samples = std::max(1L, std::atol(e));
  return o;
}

double mass_excess_gev(int a, int z) {
  int k = 0;
  return 0.001 * exmsaz(a, z, true, k);
}

// ---------------------------------------------------------------------------------------------
// Fermi break-up channels recomputed from the level list.

// Fragment levels of channel c (the first level, then the chain of sub-channels).
std::vector<int> channel_levels(int c) {
  const Frbkcm& f = frbkcm;
  std::vector<int> lev{f.ifbcha(3, c)};
  int next = f.ifbcha(4, c);
  for (int guard = 0; next < 0 && guard < 16; ++guard) {
    lev.push_back(f.ifbcha(3, -next));
    next = f.ifbcha(4, -next);
  }
  lev.push_back(next);
  return lev;
}

int level_a(int s) { return frbkcm.ifrbkn(s) + frbkcm.ifrbkz(s); }

// The statistical factor, mass excess and Coulomb term of a fragment list in a system of
// mass number a and charge z: spin degeneracy times level weights over the identical-fragment
// factorials, the free volume (r0 = 1.18 fm) to the power n - 1 in units of (2 pi hbar c)^3,
// the reduced-mass factor and the n-body phase-space normalisation; the uniform-sphere Coulomb
// energy difference, or the touching-spheres barrier of two charged fragments.
struct ChannelValues {
  double sdm = 0, ex = 0, cou = 0;
};

ChannelValues recompute(std::vector<int> lev, int a, int z) {
  const Frbkcm& f = frbkcm;
  constexpr double pi = 3.14159265358979323846, e2 = 1.4399651731164018;
  constexpr double hc3 = 1905897300.1248174;
  std::sort(lev.begin(), lev.end());
  const int n = static_cast<int>(lev.size());
  double g = 1, ident = 1, prod = 1, sum = 0, ex = 0, fz = 0;
  int run = 1, charged = 0;
  for (int i = 0; i < n; ++i) {
    const int s = lev[i];
    g *= (std::abs(f.ifbksp(s)) + 1) * f.weifbk(s);
    if (i > 0 && lev[i] == lev[i - 1]) {
      ++run;
      ident *= run;
    } else {
      run = 1;
    }
    prod *= f.amfrbk(s);
    sum += f.amfrbk(s);
    ex += f.amfrbk(s) - level_a(s) * f.amufbk;
    const int zi = f.ifrbkz(s);
    if (zi > 0) ++charged;
    fz += zi * zi / std::cbrt(double(level_a(s)));
  }
  const double v = 4 * pi / 3 * std::pow(1.18, 3) * a;
  ChannelValues r;
  r.ex = ex;
  r.sdm = g / ident * std::pow(v / hc3, n - 1) * std::pow(prod / sum, 1.5) *
          std::pow(2 * pi, 1.5 * (n - 1)) / std::tgamma(1.5 * (n - 1));
  if (charged >= 2) {
    if (n == 2) {
      const int z1 = f.ifrbkz(lev[0]), z2 = f.ifrbkz(lev[1]);
      const double rc = 2.173 * (1 + 0.006103 * z1 * z2) / (1 + 0.009443 * z1 * z2);
      r.cou = e2 * z1 * z2 /
              (rc * (std::cbrt(double(level_a(lev[0]))) + std::cbrt(double(level_a(lev[1])))));
    } else {
      const double rc = 2.173 * (1 + 0.006103 * (z - 1)) / (1 + 0.009443 * (z - 1));
      const double f0 = 0.6 * e2 / (rc * std::cbrt(2.0));
      r.cou = f0 * (z * z / std::cbrt(double(a)) - fz);
    }
  }
  return r;
}

// Weight of one channel at available energy ek (MeV above the summed fragment excess) with
// barrier cou, n fragments, in a system (a, z): the kinetic factor E^(3n/2 - 5/2) above the
// barrier, smoothly suppressed within 1 MeV of it, and the threshold of small factors.
double channel_weight(double sdm, double cou, int n, double ekq, int a, int z) {
  if (ekq <= 5e-16) return 0;
  double ek = ekq;
  if (cou > 5e-16) {
    ek = ekq - cou;
    if (ek < 1) ek = std::min(ekq, 1.0) * std::exp((9.91 / (z - 1) + 0.869) * (ek - 1));
  }
  const double kin = std::pow(ek, 1.5 * n - 2.5);
  const int nmin = std::min(z, a - z);
  if (kin > 0.02 || a <= 4 || (a == 8 && z == 6) || nmin <= 1) return kin * sdm;
  return 0;
}

// The final products of a fragment level: particle-unstable levels emit their particle(s)
// and leave the ground state of the rest, which may itself be unstable.
void final_products(int s, std::vector<std::pair<int, int>>& out, int depth = 0) {
  const Frbkcm& f = frbkcm;
  const int code = std::abs(f.ifbkst(s));
  if (code == 0 || code > 899 || depth > 8) {
    out.push_back({level_a(s), f.ifrbkz(s)});
    return;
  }
  int nn = f.ifrbkn(s), zz = f.ifrbkz(s);
  const int emitted[2] = {code <= 10 ? code : code % 10, code <= 10 ? 0 : code / 10};
  for (int k : emitted) {
    if (k <= 0) continue;
    out.push_back({level_a(k), f.ifrbkz(k)});
    nn -= f.ifrbkn(k);
    zz -= f.ifrbkz(k);
  }
  if (nn + zz <= 0) return;
  if (nn >= 0 && zz >= 0 && nn <= frbk::nxnfbk && zz <= frbk::nxzfbk &&
      f.ipsind(nn, zz, 1) <= f.ipsind(nn, zz, 2) && f.ipsind(nn, zz, 1) > 0) {
    final_products(f.ipsind(nn, zz, 1), out, depth + 1);
  } else {
    out.push_back({nn + zz, zz});
  }
}

std::string product_key(std::vector<std::pair<int, int>> p) {
  std::sort(p.begin(), p.end(), [](auto x, auto y) {
    return x.first != y.first ? x.first > y.first : x.second > y.second;
  });
  std::string k;
  for (auto [a, z] : p) {
    const char* el[] = {"n", "H", "He", "Li", "Be", "B", "C", "N", "O"};
    char b[16];
    if (a == 1)
      std::snprintf(b, sizeof b, "%s", z == 1 ? "p" : "n");
    else
      std::snprintf(b, sizeof b, "%d%s", a, z <= 8 ? el[z] : "?");
    if (!k.empty()) k += "+";
    k += b;
  }
  return k;
}

// The channels of (a, z) at excitation u (MeV) with the weights of the tables and the weights
// recomputed from the level list, summed by their final products; the largest relative
// deviation of the recomputed factors from the tabulated ones.
struct ChannelTable {
  std::map<std::string, double> table, recomputed;
  double total_table = 0, total_recomputed = 0, dev_sdm = 0, dev_cou = 0, dev_ex = 0;
  int open = 0;
};

ChannelTable channels(int a, int z, double u) {
  const Frbkcm& f = frbkcm;
  ChannelTable t;
  const int n0 = a - z;
  const int c1 = f.ifbind(n0, z, 1), c2 = f.ifbind(n0, z, 2);
  const double eex = 1000 * mass_excess_gev(a, z) + u;
  for (int c = c1; c <= c2; ++c) {
    const double ekq = eex - f.exfrbk(c);
    if (ekq <= 5e-16) break;
    const std::vector<int> lev = channel_levels(c);
    const int n = static_cast<int>(lev.size());
    const ChannelValues r = recompute(lev, a, z);
    t.dev_sdm = std::max(t.dev_sdm, std::abs(r.sdm / f.sdmfbk(c) - 1));
    t.dev_cou = std::max(t.dev_cou, std::abs(r.cou - f.coufbk(c)));
    t.dev_ex = std::max(t.dev_ex, std::abs(r.ex - f.exfrbk(c)));
    const double wt = channel_weight(f.sdmfbk(c), f.coufbk(c), n, ekq, a, z);
    const double wr = channel_weight(r.sdm, r.cou, n, eex - r.ex, a, z);
    std::vector<std::pair<int, int>> prod;
    for (int s : lev) final_products(s, prod);
    const std::string key = product_key(prod);
    t.table[key] += wt;
    t.recomputed[key] += wr;
    t.total_table += wt;
    t.total_recomputed += wr;
    if (wt > 0) ++t.open;
  }
  return t;
}

// Final products of one de-excitation call, as a key.
std::string call_products(int c, const std::vector<std::pair<int, int>>& rest = {}) {
  const DeexcitationMarks& m = deexcitation_marks;
  const Genstk& g = genstk;
  const Fheavy& fh = fheavy;
  const int g1 = c + 1 < m.ncalls ? m.call[c + 1].np : g.np;
  const int h1 = c + 1 < m.ncalls ? m.call[c + 1].npheav : fh.npheav;
  std::vector<std::pair<int, int>> p;
  for (int k = m.call[c].np + 1; k <= g1; ++k) {
    const int h = part.iptokp(g.kpart(k));
    if (part.ibar(h) > 0) p.push_back({part.ibar(h), part.ich(h)});
  }
  for (int k = m.call[c].npheav + 1; k <= h1; ++k)
    p.push_back({fh.ibheav(fh.kheavy(k)), fh.icheav(fh.kheavy(k))});
  p.insert(p.end(), rest.begin(), rest.end());
  return product_key(p);
}

// Sampled break-up of (a, z) at rest with excitation u (MeV) through the de-excitation driver,
// against the shares of the recomputed weights.
bool sample_breakup(int a, int z, double u, long n) {
  const ChannelTable t = channels(a, z, u);
  std::map<std::string, double> seen;
  for (long i = 0; i < n; ++i) {
    Resnuc& r = resnuc;
    genstk.np0 = genstk.np = 0;
    fheavy.npheav = 0;
    r.ibtar = 100;
    r.ichtar = 50;
    r.ibres = a;
    r.icres = z;
    r.amnres = a * 0.9312389069362119 + mass_excess_gev(a, z);
    r.ammres = r.amnres + z * 0.00051099895;
    genstk.tvcms = 0.001 * u;
    genstk.tvrecl = 0;
    r.ekres = r.ptres = r.pxres = r.pyres = r.pzres = r.ptres2 = 0;
    r.angres = r.anxres = r.anyres = r.anzres = 0;
    r.istres = r.ismres = r.ihyres = 0;
    deexcitation_marks.ncalls = 0;
    r.lfragm = r.lrnfss = false;
    evevap(1.0);
    // The driver stores the pieces of a break-up in the fragment list and leaves a single
    // residual in resnuc, which the caller would store.
    std::vector<std::pair<int, int>> rest;
    if (!r.lfragm && !r.lrnfss && r.ibres > 0) rest.push_back({r.ibres, r.icres});
    seen[call_products(0, rest)] += 1;
  }
  std::printf(" FRAGS break-up of A=%d Z=%d at rest, E* = %.1f MeV: %d open channels; recomputed"
              " factors against the tables: sdm %.1e relative, Coulomb %.1e MeV, excess %.1e MeV\n",
              a, z, u, t.open, t.dev_sdm, t.dev_cou, t.dev_ex);
  std::printf(" FRAGS   %-22s %9s %9s %9s %7s\n", "final products", "tables", "recomp.", "sampled",
              "pull");
  std::vector<std::pair<double, std::string>> order;
  for (auto& [k, w] : t.recomputed) order.push_back({w, k});
  for (auto& [k, w] : seen)
    if (!t.recomputed.count(k)) order.push_back({0.0, k});
  std::sort(order.rbegin(), order.rend());
  double chi2 = 0;
  int dof = 0;
  bool ok = t.dev_sdm < 1e-9 && t.dev_cou < 1e-9 && t.dev_ex < 1e-9;
  double rest_exp = 0, rest_seen = 0;
  for (auto& [w, k] : order) {
    const double pt = t.total_table > 0 ? t.table.count(k) ? t.table.at(k) / t.total_table : 0 : 0;
    const double pr = t.total_recomputed > 0 ? w / t.total_recomputed : 0;
    const double ps = seen.count(k) ? seen.at(k) / n : 0;
    if (pr * n < 20) {
      rest_exp += pr;
      rest_seen += ps;
      continue;
    }
    const double pull = (ps - pr) / std::sqrt(pr * (1 - pr) / n);
    chi2 += pull * pull;
    ++dof;
    if (pr > 0.005 || ps > 0.005)
      std::printf(" FRAGS   %-22s %9.4f %9.4f %9.4f %7.2f\n", k.c_str(), pt, pr, ps, pull);
  }
  std::printf(" FRAGS   %-22s %9s %9.4f %9.4f\n", "(rarer ones)", "", rest_exp, rest_seen);
  if (std::getenv("FRAGMENT_DEBUG"))
    for (auto& [k, w] : seen)
      if (!t.recomputed.count(k)) std::printf(" FRAGS   unexpected %s %g\n", k.c_str(), w / n);
  std::printf(" FRAGS   chi2 %.1f for %d classes\n", chi2, dof);
  // A sound draw keeps chi2 within five standard deviations of its degrees of freedom.
  ok = ok && chi2 < dof + 5 * std::sqrt(2.0 * std::max(dof, 1)) + 3;
  return ok;
}

// ---------------------------------------------------------------------------------------------
// Interactions.

struct Cell {
  double n = 0, nfwd = 0;
};

struct Prefrag {
  double n = 0, u = 0, nqmd = 0, uqmd = 0, nbreak = 0;
};

struct Tally {
  Cell cell[4][nmech]; // Z = 1..3 (index 1..3)
  std::map<std::pair<int, int>, Prefrag> pre;
  long events = 0, bad = 0, unmarked = 0, qmd = 0, qmd_exchanged = 0;
  double exprl_dev = 0;  // largest |exprl recomputed from the holes - the entry's|, GeV
  double exprl_once = 0; // sum over events of the holes of removed nucleons counted once
  double exprl_part = 0; // and as the particle entries count them
};

Mech mechanism(int k, bool heavy, bool cascade, int a) {
  const DeexcitationMarks& m = deexcitation_marks;
  int call = -1;
  for (int c = 0; c < m.ncalls; ++c)
    if (k > (heavy ? m.call[c].npheav : m.call[c].np)) call = c;
  if (call < 0) return a == 1 ? m_dyn : cascade ? m_coal : m_clus;
  const unsigned after = call + 1 < m.ncalls ? m.call[call + 1].breakups : m.breakups;
  if (after > m.call[call].breakups) return m_fbu;
  const int g1 = call + 1 < m.ncalls ? m.call[call + 1].np : genstk.np;
  const int h1 = call + 1 < m.ncalls ? m.call[call + 1].npheav : fheavy.npheav;
  return g1 - m.call[call].np + h1 - m.call[call].npheav <= 1 ? m_intact : m_evap;
}

// The projectile-side de-excitation call (the first), or -1.
int projectile_call(double beam_pn) {
  const DeexcitationMarks& dm = deexcitation_marks;
  for (int c = 0; c < dm.ncalls; ++c) {
    const DeexcitationMarks::Call& x = dm.call[c];
    const double pc = std::sqrt(x.px * x.px + x.py * x.py + x.pz * x.pz);
    if (x.a >= 1 && (pc / x.a > 0.5 * beam_pn) != parevt.lrvkin) return c;
  }
  return -1;
}

void trace_event(long n, int ap, int at, double tk, double m, double mt, double beam_pn) {
  const Dtevt1& e = dtevt1;
  const Dtevt2& e2 = dtevt2;
  const DeexcitationMarks& dm = deexcitation_marks;
  std::printf(" FRAGS trace event %ld on A=%d (%s)\n", n, at,
              at == 1         ? "cascade, inverse kinematics"
              : parevt.lrvkin ? "exchanged"
                              : "QMD");
  if (e.nhkk > 0 && at > 1 && !parevt.lrvkin) {
    // Holes of the projectile nucleons that left (serial numbers 1..ap).
    int k1001 = 0, k1005 = 0;
    for (int i = 1; i <= e.nhkk; ++i) {
      if (e.isthkk(i) == 1001 && k1001 == 0) k1001 = i;
      if (e.isthkk(i) == 1005) k1005 = i;
    }
    bool spectator[501] = {};
    double part_sum = 0;
    int nfast = 0;
    for (int i = 1; i <= e.nhkk; ++i) {
      const int st = e.isthkk(i), s = e2.idch(i);
      if (st == 13 && s >= 1 && s <= ap) spectator[s] = true;
      if ((st == 1 || st == 14 || st == 15 || st == 16) && i > ap + at && s >= 1 && s <= ap)
        part_sum += nnccss.holen(s);
      if (st == 1) ++nfast;
    }
    std::printf(" FRAGS   projectile nucleons that left, with their hole energies (MeV):");
    double once = 0;
    for (int s = 1; s <= ap; ++s)
      if (!spectator[s]) {
        std::printf(" %d:%.1f", s, 1000 * nnccss.holen(s));
        once += nnccss.holen(s);
      }
    std::printf("\n");
    if (k1001 > 0) {
      const int a = e2.idres(k1001), z = e2.idxres(k1001);
      const double mm = e.phkk(5, k1001);
      const double u = a > 0 ? mm - a * kAmu - mass_excess_gev(a, z) : mm;
      std::printf(" FRAGS   QMD prefragment A=%d Z=%d: holes summed %.2f MeV (each nucleon once),"
                  " %.2f MeV (over the particle entries), entry's excitation %.2f MeV\n",
                  a, z, 1000 * once, 1000 * part_sum, 1000 * u);
      if (a > 0 && k1005 > 0) {
        // The conversion's limits, from the event's totals (the products counted as the
        // record's final particles).
        const double umoini = cmblnc.umoini, ap_ = ap;
        const double epernu = tk / ap_;
        const double exglob = umoini - mt - m - nfast * 0.007680063063788101;
        double excmax = exglob * 0.5 * a / (ap + at) + 0.030720252255152403;
        excmax = std::min(excmax, at * nucdat.aefrmx);
        const double red1 = (excmax + 0.00768) / (u + 0.00768) * (1 + std::pow(epernu / 0.2, 2));
        const double u1 = red1 < 1 ? u * red1 : u;
        const double trest = e.phkk(4, k1005) - e.phkk(5, k1005);
        const double red2 = u1 > 0 && trest + u1 > 0 ? std::sqrt(u1 / (trest + u1)) : 1.0;
        std::printf(" FRAGS   conversion: limit %.1f MeV (ratio %.2f, %s), kinetic energy in the"
                    " projectile's frame %.2f MeV, second reduction %.4f -> %.2f MeV\n",
                    1000 * excmax, red1, red1 < 1 ? "applied" : "not applied", 1000 * trest, red2,
                    1000 * u1 * red2);
      }
    }
  }
  const int c = projectile_call(beam_pn);
  if (c < 0) {
    std::printf(" FRAGS   no projectile-side nucleus de-excited\n");
    return;
  }
  const DeexcitationMarks::Call& x = dm.call[c];
  const unsigned after = c + 1 < dm.ncalls ? dm.call[c + 1].breakups : dm.breakups;
  const double u = 1000 * x.u;
  std::printf(" FRAGS   de-excitation of A=%d Z=%d with E* = %.2f MeV (%.2f MeV/u): %s -> %s\n",
              x.a, x.z, u, u / std::max(x.a, 1),
              after > x.breakups ? "Fermi break-up" : "evaporation", call_products(c).c_str());
  if (x.a <= 16 && x.a >= 2) {
    const ChannelTable t = channels(x.a, x.z, u);
    std::vector<std::pair<double, std::string>> order;
    for (auto& [k, w] : t.recomputed) order.push_back({w, k});
    std::sort(order.rbegin(), order.rend());
    std::printf(" FRAGS   %d open channels; recomputed factors against the tables: sdm %.1e"
                " relative, Coulomb %.1e MeV; shares (tables / recomputed):",
                t.open, t.dev_sdm, t.dev_cou);
    int shown = 0;
    for (auto& [w, k] : order) {
      if (shown++ >= 6) break;
      std::printf(" %s %.3f/%.3f", k.c_str(),
                  t.total_table > 0 ? t.table.at(k) / t.total_table : 0.0,
                  t.total_recomputed > 0 ? w / t.total_recomputed : 0.0);
    }
    std::printf("\n");
  }
}

void run_target(const Options& o, int at, int zt, Tally& t) {
  const int ap = o.ap;
  const bool alpha = o.ap == 4 && o.zp == 2;
  const int kproj = alpha ? -6 : -2;
  const double tpn = o.ekn;
  const double m = part.am(kproj), tk = ap * tpn, p = std::sqrt(tk * (tk + 2 * m));
  const double beam_pn = p / ap;
  const double mt = at == 1 ? part.am(1) : test::nuclear_mass(at, zt);
  int traced = 0;
  for (long n = 0; n < o.events; ++n) {
    genstk.np0 = genstk.np = 0;
    genstk.tvcms = genstk.tvrecl = 0;
    fheavy.npheav = 0;
    resnuc.ibres = resnuc.icres = 0;
    resnuc.ibtar = at;
    resnuc.ichtar = zt;
    parevt.levfin = false;
    deexcitation_marks.ncalls = 0;
    deexcitation_marks.breakups = 0;
    dtevt1.nhkk = 0;
    precll(kproj, p, tk, 0, 0, 1, 1.0, 0);
    ++t.events;
    // On hydrogen the cascade runs on the ion (inverse kinematics); on oxygen the nucleus-nucleus
    // generators, which may take the oxygen as their projectile (exchanged as well).
    const bool cascade = at == 1;
    // A QMD event's record starts with the initial nucleons and ends with its prefragments.
    bool qmd = false, initial = false;
    for (int i = 1; i <= dtevt1.nhkk && !cascade; ++i) {
      if (dtevt1.isthkk(i) == 9) initial = true;
      if (dtevt1.isthkk(i) == 1001 && initial) qmd = true;
    }
    if (qmd) ++t.qmd;
    if (qmd && parevt.lrvkin) ++t.qmd_exchanged;
    // The checks of the QMD prefragment below follow the beam ion as the generator's projectile.
    qmd = qmd && !parevt.lrvkin;
    const test::Balance b = test::event_balance();
    const double e0 = tk + m + mt;
    if (std::abs(b.e - e0) > 1e-10 * e0 || std::hypot(b.px, b.py, b.pz - p) > 1e-10 * e0 ||
        b.a != ap + at || b.z != o.zp + zt)
      ++t.bad;
    const Genstk& g = genstk;
    for (int k = g.np0 + 1; k <= g.np; ++k) {
      const int h = part.iptokp(g.kpart(k));
      const int a = part.ibar(h), z = part.ich(h);
      if (a <= 0 || z < 1 || z > 3) continue;
      Cell& c = t.cell[z][mechanism(k, false, cascade, a)];
      c.n += 1;
      if (g.plr(k) / a > 0.5 * beam_pn) c.nfwd += 1;
    }
    const Fheavy& f = fheavy;
    for (int k = 1; k <= f.npheav; ++k) {
      const int a = f.ibheav(f.kheavy(k)), z = f.icheav(f.kheavy(k));
      if (z < 1 || z > 3) continue;
      Cell& c = t.cell[z][mechanism(k, true, cascade, a)];
      c.n += 1;
      if (f.pheavy(k) / a > 0.5 * beam_pn) c.nfwd += 1;
    }
    // Each de-excitation's products (with its remnant) carry the nucleus it was handed.
    const DeexcitationMarks& dm = deexcitation_marks;
    for (int c = 0; c < dm.ncalls; ++c) {
      const int g1 = c + 1 < dm.ncalls ? dm.call[c + 1].np : g.np;
      const int h1 = c + 1 < dm.ncalls ? dm.call[c + 1].npheav : f.npheav;
      int a = 0, z = 0;
      for (int k = dm.call[c].np + 1; k <= g1; ++k) {
        const int h = part.iptokp(g.kpart(k));
        a += part.ibar(h);
        z += part.ich(h);
      }
      for (int k = dm.call[c].npheav + 1; k <= h1; ++k) {
        a += f.ibheav(f.kheavy(k));
        z += f.icheav(f.kheavy(k));
      }
      if (a != dm.call[c].a || z != dm.call[c].z) ++t.unmarked;
    }
    // The projectile-side nucleus handed to the de-excitation.
    const int c = projectile_call(beam_pn);
    if (c >= 0) {
      const DeexcitationMarks::Call& x = dm.call[c];
      Prefrag& pf = t.pre[{x.a, x.z}];
      pf.n += 1;
      pf.u += x.u;
      const unsigned after = c + 1 < dm.ncalls ? dm.call[c + 1].breakups : dm.breakups;
      if (after > x.breakups) pf.nbreak += 1;
      for (int i = 1; qmd && i <= dtevt1.nhkk; ++i) {
        if (dtevt1.isthkk(i) != 1001) continue;
        const int a = dtevt2.idres(i), z = dtevt2.idxres(i);
        if (a == x.a && z == x.z && a > 0) {
          pf.nqmd += 1;
          pf.uqmd += dtevt1.phkk(5, i) - a * kAmu - mass_excess_gev(a, z);
        }
        break;
      }
    }
    // Holes of the QMD prefragment: each removed projectile nucleon once, and as the particle
    // entries count them, against the entry's excitation.
    if (qmd) {
      const Dtevt1& e = dtevt1;
      bool spectator[501] = {};
      double part_sum = 0, once = 0, u = 0;
      for (int i = 1; i <= e.nhkk; ++i) {
        const int st = e.isthkk(i), s = dtevt2.idch(i);
        if (st == 13 && s >= 1 && s <= ap) spectator[s] = true;
        if ((st == 1 || st == 14 || st == 15 || st == 16) && i > ap + at && s >= 1 && s <= ap)
          part_sum += nnccss.holen(s);
        if (st == 1001 && u == 0) {
          const int a = dtevt2.idres(i), z = dtevt2.idxres(i);
          u = a > 0 ? e.phkk(5, i) - a * kAmu - mass_excess_gev(a, z) : e.phkk(5, i);
        }
      }
      for (int s = 1; s <= ap; ++s)
        if (!spectator[s]) once += nnccss.holen(s);
      t.exprl_once += once;
      t.exprl_part += part_sum;
      t.exprl_dev = std::max(t.exprl_dev, std::abs(part_sum - u) / std::max(1.0, std::abs(u)));
    }
    // Followed by hand: nuclei of A >= 4 excited above 1.5 MeV per nucleon (the break-ups that
    // make helium), one per (A, Z).
    static std::vector<std::pair<int, int>> shown;
    if (n == 0) shown.clear();
    if (traced < o.trace && c >= 0 && dm.call[c].a >= 4 && dm.call[c].u > 0.0015 * dm.call[c].a &&
        std::find(shown.begin(), shown.end(), std::pair{dm.call[c].a, dm.call[c].z}) ==
            shown.end()) {
      shown.push_back({dm.call[c].a, dm.call[c].z});
      ++traced;
      trace_event(n + 1, ap, at, tk, m, mt, beam_pn);
    }
  }
}

void print(const Options& o, const char* name, const Tally& t) {
  std::printf(" FRAGS A=%d Z=%d of %.3f GeV/n on %s: %ld events (%ld QMD, %ld of them with the"
              " target as the generator's projectile), %ld failing the balance, %ld de-excitations"
              " whose products miss their nucleus\n",
              o.ap, o.zp, o.ekn, name, t.events, t.qmd, t.qmd_exchanged, t.bad, t.unmarked);
  std::printf(" FRAGS   per interaction (share of the Z), all products | projectile side\n");
  std::printf(" FRAGS   %-3s", "Z");
  for (int k = 0; k < nmech; ++k) std::printf(" %13s", kMech[k]);
  std::printf(" %7s |", "total");
  for (int k = 0; k < nmech; ++k) std::printf(" %13s", kMech[k]);
  std::printf(" %7s\n", "total");
  for (int z = 1; z <= 3; ++z) {
    double all = 0, fwd = 0;
    for (int k = 0; k < nmech; ++k) all += t.cell[z][k].n, fwd += t.cell[z][k].nfwd;
    std::printf(" FRAGS   %-3d", z);
    for (int k = 0; k < nmech; ++k)
      std::printf(" %6.3f (%4.2f)", t.cell[z][k].n / t.events, t.cell[z][k].n / std::max(all, 1.0));
    std::printf(" %7.3f |", all / t.events);
    for (int k = 0; k < nmech; ++k)
      std::printf(" %6.3f (%4.2f)", t.cell[z][k].nfwd / t.events,
                  t.cell[z][k].nfwd / std::max(fwd, 1.0));
    std::printf(" %7.3f\n", fwd / t.events);
  }
  std::printf(" FRAGS   projectile-side nuclei de-excited (share of interactions above 1 %%):"
              " A Z share <E*/A> MeV, QMD's <E*/A>, share by break-up\n");
  std::vector<std::pair<double, std::pair<int, int>>> order;
  for (auto& [k, v] : t.pre) order.push_back({v.n, k});
  std::sort(order.rbegin(), order.rend());
  double rest = 0;
  for (auto& [n, k] : order) {
    const Prefrag& v = t.pre.at(k);
    if (n / t.events < 0.01) {
      rest += n;
      continue;
    }
    const double a = k.first;
    std::printf(" FRAGS     %2d %2d %6.3f %6.2f", k.first, k.second, n / t.events,
                1000 * v.u / v.n / a);
    if (v.nqmd > 0)
      std::printf(" %6.2f", 1000 * v.uqmd / v.nqmd / a);
    else
      std::printf(" %6s", "-");
    std::printf(" %5.2f\n", v.nbreak / v.n);
  }
  std::printf(" FRAGS     others %.3f\n", rest / t.events);
  if (t.qmd > t.qmd_exchanged)
    std::printf(" FRAGS   QMD prefragment excitation per interaction: holes of the removed"
                " nucleons once %.2f MeV, as the particle entries count them %.2f MeV (largest"
                " relative deviation from the entry %.1e; with the pre-equilibrium option the"
                " entry also holds the slow nucleons)\n",
                1000 * t.exprl_once / (t.qmd - t.qmd_exchanged),
                1000 * t.exprl_part / (t.qmd - t.qmd_exchanged), t.exprl_dev);
}

} // namespace

void usrein() {
  static bool done = false;
  if (done) return;
  done = true;
  const Options o = options();
  bool ok = parevt.levprt;
  {
    test::Saved<Genstk> k1(genstk);
    test::Saved<Fheavy> k2(fheavy);
    test::Saved<Fheavc> k3(fheavc);
    test::Saved<Resnuc> k4(resnuc);
    test::Saved<Cmblnc> k5(cmblnc);
    test::Saved<Part> k6(part);
    test::Saved<Paprop> k7(paprop);
    test::Saved<Thrscm> k8(thrscm);
    std::printf(" FRAGS generator thresholds per nucleon: QMD above %.3f GeV, master equation"
                " above %.3f GeV; coalescence %s\n",
                genthr.qmdiot, genthr.bmeiot, clsccm.lclscn ? "on" : "off");
    if (o.breakup) {
      // The lowest excitations put the nucleon channels within 1 MeV of their Coulomb barrier.
      for (double u : {17.8, 20.0, 30.0, 40.0, 60.0})
        ok = sample_breakup(12, 6, u, o.samples) && ok;
      for (double u : {13.0, 20.0, 30.0, 40.0, 60.0})
        ok = sample_breakup(16, 8, u, o.samples) && ok;
    }
    if (!(o.ap == 4 && o.zp == 2)) {
      int ion = 30 + 100 * o.ap + 100000 * o.zp;
      dcdion(ion);
      setion(ion);
    }
    for (char c : o.targets) {
      Tally t;
      if (c == 'O') {
        run_target(o, 16, 8, t);
        print(o, "16O", t);
      } else if (c == 'H') {
        run_target(o, 1, 1, t);
        print(o, "1H", t);
      } else {
        continue;
      }
      // Without the pre-equilibrium option the QMD prefragment's excitation is its holes alone.
      ok = ok && t.bad == 0 && t.unmarked == 0 && (qmdkeep.preequi || t.exprl_dev < 1e-5);
    }
  }
  deexcitation_marks.ncalls = 0;
  std::printf(" FRAGS %s\n", ok ? "PASSED" : "FAILED");
}

} // namespace voran
