// The light fragments of 400 MeV/n carbon ions on the nuclei of water, by the mechanism that
// makes them. At the first event of a run of carbon ions in water (the run's START state), 12C
// ions of 0.4 GeV/n along +z interact with 16O and with 1H through the nuclear-interaction
// dispatcher and the real generators (the QMD generator on oxygen, the cascade on the carbon
// nucleus in inverse kinematics on hydrogen). Every product is put down to its mechanism by the
// marks the de-excitation leaves:
//   fast    made by the fast stage (a QMD nucleon or light residue, a cascade particle)
//   P-brk   emitted in the de-excitation of a projectile-side nucleus that broke up (Fermi)
//   P-evap  emitted in the de-excitation of a projectile-side nucleus by evaporation only
//   P-rem   the remnant a projectile-side de-excitation leaves
//   T-...   the same for the nuclei of the target side (slow nuclei)
// and listed by species: share of the products of its kind, and for the fast ones (momentum per
// nucleon above 0.6 GeV/c, the beam's is 0.95) the transverse-momentum width per axis
// sigma = sqrt(<px^2 + py^2>/2) with its statistical error. The projectile-side nuclei handed to
// the de-excitation (the prefragments) are listed by mass number with their width and the
// Goldhaber parameter it gives, sigma0 = sigma / sqrt(K (12 - K) / 11), and on oxygen with the
// excitation the QMD generator gave the prefragment (its record's first nucleus, read after the
// interaction) beside the one the de-excitation got, and the fast protons of its record by
// origin (projectile nucleons after one or more collisions, target nucleons, others); and the share
// of projectile-side nuclei that recoil with more than 0.5 GeV/c in the projectile's frame, with
// the share of the fast helium they make. On hydrogen, in the carbon ion's frame, the recoil of
// the A = 11 remnants of one struck nucleon is split into the opposite of the Fermi momentum taken
// out with it and what the nuclear potential exchanged with the particles crossing its edge. The
// check passes when every interaction conserves charge, baryon number, energy and momentum within
// 1e-10 of the energy, the products of every de-excitation (with its remnant) carry the mass
// number and charge of the nucleus it was handed, and on hydrogen every remnant the cascade hands
// the de-excitation carries the beam momentum less the products of the fast stage (and some
// remnants of one struck nucleon are seen).
// Events per target: 2000, or CARBON_FRAGMENT_EVENTS when set.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "ions/precll.hpp"
#include "nuclear/deexcitation_driver.hpp"
#include "nuclear/heavy_ions.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/random.hpp"
#include "records/cmblnc.hpp"
#include "records/dtevt.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/nucgeo.hpp"
#include "records/nuclev.hpp"
#include "records/paprop.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"
#include "records/thrscm.hpp"
#include "support/event_balance.hpp"
#include "support/saved.hpp"
#include "support/scripted_events.hpp"
#include "user/event_hooks.hpp"

namespace voran {

namespace {

enum Mech { fast, pbrk, pevap, prem, tbrk, tevap, trem, nmech };
const char* kMech[nmech] = {"fast", "P-brk", "P-evap", "P-rem", "T-brk", "T-evap", "T-rem"};
enum Species { sp_p, sp_n, sp_d, sp_t, sp_he3, sp_he4, sp_li, sp_be, sp_b, sp_c, nspec };
const char* kSpec[nspec] = {"p", "n", "d", "t", "3He", "4He", "Li", "Be", "B", "C"};
constexpr double kFastPerNucleon = 0.6; // GeV/c

int species(int a, int z) {
  if (a == 1) return z == 1 ? sp_p : sp_n;
  if (z == 1) return a == 2 ? sp_d : a == 3 ? sp_t : -1;
  if (z == 2) return a == 3 ? sp_he3 : a == 4 ? sp_he4 : -1;
  if (z == 3) return sp_li;
  if (z == 4) return sp_be;
  if (z == 5) return sp_b;
  if (z == 6) return sp_c;
  return -1;
}

struct Cell {
  double n = 0, nfast = 0, q = 0, q2 = 0; // counts; sums of (px^2+py^2)/2 and its square
  void add(double px, double py, bool isfast) {
    n += 1;
    if (!isfast) return;
    nfast += 1;
    const double x = 0.5 * (px * px + py * py);
    q += x;
    q2 += x * x;
  }
  // Width per axis (MeV/c) and its error from the spread of (px^2+py^2)/2.
  void width(double& s, double& ds) const {
    s = ds = 0;
    if (nfast < 2) return;
    const double m = q / nfast, v = std::max(q2 / nfast - m * m, 0.0) / (nfast - 1);
    s = 1000 * std::sqrt(m);
    ds = s > 0 ? 1000 * 1000 * std::sqrt(v) / (2 * s) : 0;
  }
};

struct Tally {
  Cell cell[nspec][nmech];
  Cell prefrag[13]; // projectile-side nuclei handed to the de-excitation, by A
  double uprefrag[13] = {};
  // Projectile prefragments of the QMD generator whose de-excitation got the same nucleus: their
  // count and the excitation the generator gave and the de-excitation got (GeV), by A.
  double nqmd[13] = {}, uqmd[13] = {}, udeex[13] = {};
  // Projectile-side nuclei handed to the de-excitation that move with more than 0.5 GeV/c in the
  // projectile's frame (a recoil far beyond the Fermi motion of a few removed nucleons), and the
  // fast helium-4 of all projectile-side de-excitations and of those.
  double nproj = 0, nkicked = 0, he_all = 0, he_kicked = 0;
  // Fast protons of the QMD generator's record (momentum per nucleon as for the fast
  // fragments) by origin: projectile nucleons after one collision, after more, target nucleons,
  // and the others (made in the event).
  Cell qmdp[4];
  // On hydrogen, in the carbon ion's frame (the cascade's, the carbon nucleus its target): the
  // remnant the cascade hands the de-excitation against the beam momentum less what the fast
  // stage emitted (the events where they differ), and for remnants of one struck nucleon (one
  // hole in the level scheme) the remnant's momentum, the opposite of the Fermi momentum taken
  // out with the nucleon, and the rest (what the nuclear potential exchanged with the particles
  // that crossed its edge), with the largest Fermi momentum taken out against the central Fermi
  // momentum of the carbon nucleus (the level's momentum is smeared by the Gaussian spread of an
  // unrenormalised Fermi sea, 70 MeV/c per component, so it may exceed it).
  long badrem = 0;
  Cell hole1, hole1_fermi, hole1_rest;
  double hole1_kicked = 0, hole1_fmax = 0, hole1_pfcen = 0;
  long events = 0, bad = 0, unmarked = 0;
};

// Which mechanism made product k of genstk (heavy = false) or of fheavy (heavy = true).
Mech mechanism(int k, bool heavy, double beam_pn) {
  const DeexcitationMarks& m = deexcitation_marks;
  int call = -1;
  for (int c = 0; c < m.ncalls; ++c)
    if (k > (heavy ? m.call[c].npheav : m.call[c].np)) call = c;
  if (call < 0) return fast;
  const DeexcitationMarks::Call& c = m.call[call];
  const double pn = std::sqrt(c.px * c.px + c.py * c.py + c.pz * c.pz) / std::max(c.a, 1);
  // The de-excitation sees the generator's frame: after an exchange of projectile and target
  // (the carbon ion on hydrogen) the slow nuclei there are the carbon ion's.
  const bool proj = (pn > 0.5 * beam_pn) != parevt.lrvkin;
  const unsigned after = call + 1 < m.ncalls ? m.call[call + 1].breakups : m.breakups;
  const bool broke = after > c.breakups;
  // The remnant is the last heavy entry of the call, heavier than an alpha.
  const int last = call + 1 < m.ncalls ? m.call[call + 1].npheav : fheavy.npheav;
  const bool remnant = heavy && k == last && fheavy.kheavy(k) > 6;
  if (remnant) return proj ? prem : trem;
  if (broke) return proj ? pbrk : tbrk;
  return proj ? pevap : tevap;
}

void run_target(int at, int zt, long nev, Tally& t) {
  const double tpn = 0.4, ap = 12;
  const double m = part.am(-2), tk = ap * tpn, p = std::sqrt(tk * (tk + 2 * m));
  const double beam_pn = p / ap;
  const double mt = at == 1 ? part.am(1) : test::nuclear_mass(at, zt);
  for (long n = 0; n < nev; ++n) {
    genstk.np0 = genstk.np = 0;
    genstk.tvcms = genstk.tvrecl = 0;
    fheavy.npheav = 0;
    resnuc.ibres = resnuc.icres = 0;
    resnuc.ibtar = at;
    resnuc.ichtar = zt;
    parevt.levfin = false;
    deexcitation_marks.ncalls = 0;
    deexcitation_marks.breakups = 0;
    precll(-2, p, tk, 0, 0, 1, 1.0, 0);
    ++t.events;
    const test::Balance b = test::event_balance();
    const double e0 = tk + m + mt;
    if (std::abs(b.e - e0) > 1e-10 * e0 || std::hypot(b.px, b.py, b.pz - p) > 1e-10 * e0 ||
        b.a != 12 + at || b.z != 6 + zt)
      ++t.bad;
    const Genstk& g = genstk;
    for (int k = g.np0 + 1; k <= g.np; ++k) {
      const int h = part.iptokp(g.kpart(k));
      const int s = species(std::abs(part.ibar(h)), part.ich(h));
      if (s < 0 || part.ibar(h) <= 0) continue;
      const double px = g.plr(k) * g.cxr(k), py = g.plr(k) * g.cyr(k);
      t.cell[s][mechanism(k, false, beam_pn)].add(px, py,
                                                  g.plr(k) / part.ibar(h) > kFastPerNucleon);
    }
    const Fheavy& f = fheavy;
    for (int k = 1; k <= f.npheav; ++k) {
      const int a = f.ibheav(f.kheavy(k)), z = f.icheav(f.kheavy(k));
      const int s = species(a, z);
      if (s < 0) continue;
      const double px = f.pheavy(k) * f.cxheav(k), py = f.pheavy(k) * f.cyheav(k);
      t.cell[s][mechanism(k, true, beam_pn)].add(px, py, f.pheavy(k) / a > kFastPerNucleon);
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
    if (parevt.lrvkin && dm.ncalls > 0) {
      // Back into the carbon ion's frame: it moves along +z with p/m per unit of its mass.
      const double gc = (tk + m) / m, ec = p / m;
      const DeexcitationMarks::Call& r = dm.call[0];
      double sx = r.px, sy = r.py, sz = r.pz;
      for (int k = g.np0 + 1; k <= r.np; ++k) {
        const double e = g.tki(k) + part.am(part.iptokp(g.kpart(k)));
        sx += g.plr(k) * g.cxr(k), sy += g.plr(k) * g.cyr(k);
        sz += gc * g.plr(k) * g.czr(k) - ec * e;
      }
      for (int k = 1; k <= r.npheav; ++k) {
        const double e = f.tkheav(k) + f.amnhea(f.kheavy(k));
        sx += f.pheavy(k) * f.cxheav(k), sy += f.pheavy(k) * f.cyheav(k);
        sz += gc * f.pheavy(k) * f.czheav(k) - ec * e;
      }
      // The struck proton of hydrogen comes in along -z with the carbon's velocity.
      if (std::hypot(sx, sy, sz + part.am(1) * ec) > 1e-10 * (m + part.am(1) * gc)) ++t.badrem;
      const int s = 2; // the carbon nucleus is the cascade's target
      if (nuclev.nusnuc(1, s) + nuclev.nusnuc(2, s) == 1 && r.a == 11) {
        const double fx = nucgeo.pxfevt(s), fy = nucgeo.pyfevt(s), fz = nucgeo.pzfevt(s);
        t.hole1.add(r.px, r.py, true);
        t.hole1_fermi.add(-fx, -fy, true);
        t.hole1_rest.add(r.px + fx, r.py + fy, true);
        if (std::hypot(r.px, r.py, r.pz) > 0.5) t.hole1_kicked += 1;
        t.hole1_fmax = std::max(t.hole1_fmax, std::hypot(fx, fy, fz));
        t.hole1_pfcen = std::max({t.hole1_pfcen, nucgeo.pfrcen(1, s), nucgeo.pfrcen(2, s)});
      }
    }
    // Recoils in the projectile's frame: the generator frame after an exchange (the carbon ion at
    // rest there), else the projectile prefragment's momentum boosted back along z.
    for (int c = 0; c < dm.ncalls; ++c) {
      const DeexcitationMarks::Call& x = dm.call[c];
      const double pc = std::sqrt(x.px * x.px + x.py * x.py + x.pz * x.pz);
      if (x.a < 1 || (pc / x.a > 0.5 * beam_pn) == parevt.lrvkin) continue;
      double q = pc;
      if (!parevt.lrvkin) {
        const double mx = test::nuclear_mass(x.a, x.z) + x.u, ex = std::sqrt(mx * mx + pc * pc);
        const double g = (tk + m) / m, eta = p / m, qz = g * x.pz - eta * ex;
        q = std::sqrt(x.px * x.px + x.py * x.py + qz * qz);
      }
      const bool kicked = q > 0.5;
      t.nproj += 1;
      if (kicked) t.nkicked += 1;
      const int h1 = c + 1 < dm.ncalls ? dm.call[c + 1].npheav : f.npheav;
      for (int k = x.npheav + 1; k <= h1; ++k) {
        if (f.kheavy(k) != 6 || f.pheavy(k) / 4 <= kFastPerNucleon) continue;
        t.he_all += 1;
        if (kicked) t.he_kicked += 1;
      }
    }
    if (at > 1) {
      for (int i = 1; i <= dtevt1.nhkk; ++i) {
        if (dtevt1.isthkk(i) != 1 || dtevt1.idhkk(i) != 2212) continue;
        const double qx = dtevt1.phkk(1, i), qy = dtevt1.phkk(2, i), qz = dtevt1.phkk(3, i);
        if (std::sqrt(qx * qx + qy * qy + qz * qz) <= kFastPerNucleon) continue;
        const int s0 = dtevt2.idch(i), nc = dtevt2.nobam(i);
        const int o = s0 >= 1 && s0 <= 12 ? (nc <= 1 ? 0 : 1) : s0 > 12 && s0 <= 12 + at ? 2 : 3;
        t.qmdp[o].add(qx, qy, true);
      }
    }
    // The generator's own projectile prefragment (first nucleus of its record, still there).
    if (at > 1) {
      for (int i = 1; i <= dtevt1.nhkk; ++i) {
        if (dtevt1.isthkk(i) != 1001) continue;
        const int a = dtevt2.idres(i), z = dtevt2.idxres(i);
        int izz = 0;
        const double u =
            a >= 1 ? dtevt1.phkk(5, i) - a * 0.9312389 - 0.001 * exmsaz(a, z, true, izz) : 0.0;
        for (int c = 0; a >= 1 && a <= 12 && c < dm.ncalls; ++c) {
          const DeexcitationMarks::Call& x = dm.call[c];
          const double pc = std::sqrt(x.px * x.px + x.py * x.py + x.pz * x.pz);
          if (x.a != a || x.z != z || pc / a < 0.5 * beam_pn) continue;
          t.nqmd[a] += 1;
          t.uqmd[a] += u;
          t.udeex[a] += x.u;
          break;
        }
        break;
      }
    }
    for (int c = 0; c < dm.ncalls; ++c) {
      const DeexcitationMarks::Call& x = dm.call[c];
      const double pc = std::sqrt(x.px * x.px + x.py * x.py + x.pz * x.pz);
      if (x.a < 1 || x.a > 12 || (pc / x.a > 0.5 * beam_pn) == parevt.lrvkin) continue;
      t.prefrag[x.a].add(x.px, x.py, true);
      t.uprefrag[x.a] += x.u;
    }
  }
}

void print(const char* name, const Tally& t) {
  std::printf(
      " FRAGS 12C 0.4 GeV/n on %s: %ld events, %ld failing the balance, %ld de-excitations"
      " whose products miss their nucleus, %ld remnants missing the beam less the fast products\n",
      name, t.events, t.bad, t.unmarked, t.badrem);
  std::printf(" FRAGS %-4s %-7s %9s %7s %9s %7s\n", "kind", "mech", "per ev", "share", "fast/ev",
              "sigma_pT MeV/c");
  for (int s = 0; s < nspec; ++s) {
    double all = 0;
    for (int k = 0; k < nmech; ++k) all += t.cell[s][k].n;
    if (all == 0) continue;
    for (int k = 0; k < nmech; ++k) {
      const Cell& c = t.cell[s][k];
      if (c.n == 0) continue;
      double w, dw;
      c.width(w, dw);
      std::printf(" FRAGS %-4s %-7s %9.4f %7.3f %9.4f %7.1f +- %5.1f\n", kSpec[s], kMech[k],
                  c.n / t.events, c.n / all, c.nfast / t.events, w, dw);
    }
  }
  const char* origin[4] = {"projectile nucleons, one collision", "projectile nucleons, more",
                           "target nucleons", "made in the event"};
  for (int o = 0; o < 4; ++o) {
    const Cell& c = t.qmdp[o];
    if (c.n < 2) continue;
    double w, dw;
    c.width(w, dw);
    std::printf(" FRAGS fast protons of the QMD record, %-34s %7.4f per ev, sigma_pT %6.1f +- %4.1f"
                " MeV/c\n",
                origin[o], c.n / t.events, w, dw);
  }
  std::printf(
      " FRAGS projectile-side nuclei recoiling with more than 0.5 GeV/c in the projectile's"
      " frame: %.3f of %g; they make %.3f of the fast 4He of projectile-side de-excitations\n",
      t.nkicked / std::max(t.nproj, 1.0), t.nproj, t.he_kicked / std::max(t.he_all, 1.0));
  if (t.hole1.nfast > 1) {
    double w[3], dw[3];
    t.hole1.width(w[0], dw[0]);
    t.hole1_fermi.width(w[1], dw[1]);
    t.hole1_rest.width(w[2], dw[2]);
    std::printf(" FRAGS carbon remnants of A = 11 from one struck nucleon, %.4f per ev: sigma_pT"
                " %5.1f +- %3.1f MeV/c; the Fermi momentum taken out %5.1f +- %3.1f (largest %.0f"
                " MeV/c, central Fermi momentum %.0f), the potential's exchange %5.1f +- %3.1f;"
                " %.3f recoil with more than 0.5 GeV/c\n",
                t.hole1.n / t.events, w[0], dw[0], w[1], dw[1], 1000 * t.hole1_fmax,
                1000 * t.hole1_pfcen, w[2], dw[2], t.hole1_kicked / t.hole1.n);
  }
  std::printf(" FRAGS prefragments (projectile side, handed to the de-excitation)\n");
  for (int a = 1; a <= 12; ++a) {
    const Cell& c = t.prefrag[a];
    if (c.n < 2) continue;
    double w, dw;
    c.width(w, dw);
    const double gold = a < 12 ? std::sqrt(a * (12.0 - a) / 11) : 0;
    std::printf(" FRAGS A=%2d %9.4f per ev, <U> %6.1f MeV, sigma_pT %6.1f +- %4.1f MeV/c"
                ", sigma0 %6.1f +- %4.1f\n",
                a, c.n / t.events, 1000 * t.uprefrag[a] / c.n, w, dw, gold > 0 ? w / gold : 0.0,
                gold > 0 ? dw / gold : 0.0);
    if (t.nqmd[a] > 0)
      std::printf(" FRAGS      from the generator unchanged %9.4f per ev: <U> %6.1f MeV given,"
                  " %6.1f MeV de-excited\n",
                  t.nqmd[a] / t.events, 1000 * t.uqmd[a] / t.nqmd[a],
                  1000 * t.udeex[a] / t.nqmd[a]);
  }
}

} // namespace

void usrein() {
  static bool done = false;
  if (done) return;
  done = true;
  long nev = 2000;
  if (const char* e = std::getenv("CARBON_FRAGMENT_EVENTS")) nev = std::max(1L, std::atol(e));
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
    int ion = 30 + 100 * 12 + 100000 * 6;
    dcdion(ion);
    setion(ion);
    Tally oxygen, hydrogen;
    run_target(16, 8, nev, oxygen);
    run_target(1, 1, nev, hydrogen);
    print("16O", oxygen);
    print("1H", hydrogen);
    ok = ok && oxygen.bad == 0 && hydrogen.bad == 0 && oxygen.unmarked == 0 &&
         hydrogen.unmarked == 0 && hydrogen.badrem == 0 && hydrogen.hole1.n > 0;
  }
  deexcitation_marks.ncalls = 0;
  std::printf(" FRAGS %s\n", ok ? "PASSED" : "FAILED");
}

} // namespace voran
