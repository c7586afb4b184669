// Hadron-nucleus cross sections of a material or one nucleus: the isotope list of the material
// (compounds through their components, natural elements through their isotopes), the
// per-nucleus inelastic dispatch and elastic rule, and the atom-averaged sums.
#include "hadronic/hadronic_xsec.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "dedx/delta_rays.hpp"
#include "hadronic/hadron_nucleon.hpp"
#include "hadronic/hadron_nucleus.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/dimpar.hpp"
#include "records/dpdxcm.hpp"
#include "records/genstk.hpp"
#include "records/isotop.hpp"
#include "records/nucflg.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"

namespace voran {
namespace {

constexpr double kNoLength = 1e30;

} // namespace

namespace {

constexpr int kNismax = 240; // isotope entries of one material

// Target list of one material or nucleus.
struct Targets {
  double ztargt[kNismax], atargt[kNismax], antrgt[kNismax];
  int n = 0;
  double anttot = 0, rhomat = 0;
  int i1hiso = -1; // the (last) hydrogen-1 entry, -1 none
};
Targets targets;

void add_entry(Targets& t, const char* routine, double z, double a, double n) {
  if (t.n >= kNismax) flabrt(routine, "MORE THAN 240 ENTRIES IN THE ISOTOPE LIST ZTARGT");
  t.ztargt[t.n] = z;
  t.atargt[t.n] = a;
  t.antrgt[t.n] = n;
  t.anttot += n;
  ++t.n;
}

// Entries of element material m at partial density rho.
void add_element(Targets& t, const char* routine, int m, double rho, bool mark_h1) {
  if (m < 1 || m > dimpar::mxxmdf) flabrt(routine, "MATERIAL INDEX BEYOND THE MATERIAL TABLE");
  const double am = qvzmat.amss(m);
  if (!(am > 0)) return;
  const double z = std::nearbyint(qvzmat.ztar(m));
  const double n = avogmb * rho / am;
  if (qvzmat.mssnum(m) > 0) {
    add_entry(t, routine, z, qvzmat.mssnum(m), n);
    if (mark_h1 && z == 1 && qvzmat.mssnum(m) == 1) t.i1hiso = t.n - 1;
    return;
  }
  if (!(z >= 1 && z <= 100)) flabrt(routine, "Z OUTSIDE THE ISOTOPE TABLE ISONDX");
  const int iz = static_cast<int>(z);
  const int first = isotop.isondx(1, iz), last = isotop.isondx(2, iz);
  if (first <= last && (first < 1 || last > isotopdim::mxisnt))
    flabrt(routine, "ISOTOPE INDEX BEYOND THE TABLE ISOMNM");
  for (int s = first; s <= last; ++s) {
    add_entry(t, routine, z, isotop.isomnm(s), n * isotop.abuiso(s));
    if (mark_h1 && iz == 1 && isotop.isomnm(s) == 1) t.i1hiso = t.n - 1;
  }
}

// The isotopes of material mmat; false when the material has no nuclei.
bool material_targets(Targets& t, const char* routine, int mmat, bool mark_h1) {
  t.n = 0;
  t.anttot = 0;
  t.i1hiso = -1;
  if (mmat < 3 || mmat > dimpar::mxxmdf) return false; // black hole, vacuum
  t.rhomat = qvzmat.rho(mmat);
  if (qvzmat.icomp(mmat) >= 1) {
    const int first = qvzmat.icomp(mmat), count = qvzcmp.icompl(mmat);
    if (count <= 0) return false;
    if (first + count - 1 > dimpar::icomax)
      flabrt(routine, "COMPONENT BEYOND THE COMPOUND TABLE MATNUM");
    for (int i = first; i < first + count; ++i)
      add_element(t, routine, qvzcmp.matnum(i), qvzcmp.contnt(i), mark_h1);
  } else {
    add_element(t, routine, mmat, t.rhomat, mark_h1);
  }
  return t.n > 0;
}

// The isotope list of a material, kept with every value of the material, compound and isotope
// tables that building it read, in the order read.  The cross sections of one material are asked
// again and again; the list is given again only when each of those values is the same bit for
// bit, so that a kept list can never outlive a change of the material or isotope data (a new
// set-up, a test that sets up another medium in the same place).  The lists are kept apart from
// the one-nucleus list that siginh and sigel write.
constexpr int kKeptSlots = 16;   // direct-mapped by material index
constexpr int kKeptValues = 256; // values read for one list; a longer list is built every time
struct KeptTargets {
  Targets t;
  std::uint64_t read[kKeptValues];
  int nread = 0, mmat = 0;
  bool nuclei = false, valid = false;
};
KeptTargets kept_targets[kKeptSlots];

inline std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }
inline std::uint64_t bits(int v) {
  return static_cast<std::uint64_t>(static_cast<std::int64_t>(v));
}

// Records the values that material_targets reads, walking the tables as it does (called after a
// build that succeeded, so every index lies within its table), with the charge that each
// natural element's isotopes are found under; false when there are too many.
bool record_inputs(KeptTargets& k, int mmat) {
  int n = 0;
  auto put = [&](auto v) {
    if (n < kKeptValues) k.read[n] = bits(v);
    ++n;
  };
  auto element = [&](int m) {
    put(qvzmat.amss(m));
    if (!(qvzmat.amss(m) > 0)) return;
    put(qvzmat.ztar(m));
    put(qvzmat.mssnum(m));
    if (qvzmat.mssnum(m) > 0) return;
    const int iz = static_cast<int>(std::nearbyint(qvzmat.ztar(m)));
    const int first = isotop.isondx(1, iz), last = isotop.isondx(2, iz);
    put(iz);
    put(first);
    put(last);
    for (int s = first; s <= last; ++s) {
      put(isotop.isomnm(s));
      put(isotop.abuiso(s));
    }
  };
  put(qvzmat.rho(mmat));
  put(qvzmat.icomp(mmat));
  if (qvzmat.icomp(mmat) >= 1) {
    const int first = qvzmat.icomp(mmat), count = qvzcmp.icompl(mmat);
    put(count);
    for (int i = first; i < first + count; ++i) {
      put(qvzcmp.matnum(i));
      put(qvzcmp.contnt(i));
      element(qvzcmp.matnum(i));
    }
  } else {
    element(mmat);
  }
  k.nread = n;
  return n <= kKeptValues;
}

// Whether element m still holds the values recorded from r on; r is moved past them.  The
// charge of the isotopes is the recorded one once the element's charge is the same bit for bit.
[[gnu::always_inline]] inline bool same_element(const std::uint64_t*& r, int m) {
  const double am = qvzmat.amss(m);
  if (bits(am) != r[0]) return false;
  if (!(am > 0)) {
    r += 1;
    return true;
  }
  const int mss = qvzmat.mssnum(m);
  if (bits(qvzmat.ztar(m)) != r[1] || bits(mss) != r[2]) return false;
  if (mss > 0) {
    r += 3;
    return true;
  }
  const int iz = static_cast<int>(r[3]);
  const int first = isotop.isondx(1, iz), last = isotop.isondx(2, iz);
  if (bits(first) != r[4] || bits(last) != r[5]) return false;
  r += 6;
  for (int s = first; s <= last; ++s, r += 2)
    if (bits(isotop.isomnm(s)) != r[0] || bits(isotop.abuiso(s)) != r[1]) return false;
  return true;
}

// Whether the tables still hold the recorded values.  Each value is compared before it steers
// the walk, so the walk follows the recorded one (and stays within the tables) up to the first
// difference.
bool same_inputs(const KeptTargets& k, int mmat) {
  const std::uint64_t* r = k.read;
  const int comp = qvzmat.icomp(mmat);
  if (bits(qvzmat.rho(mmat)) != r[0] || bits(comp) != r[1]) return false;
  r += 2;
  if (comp < 1) return same_element(r, mmat);
  const int count = qvzcmp.icompl(mmat);
  if (bits(count) != *r++) return false;
  for (int i = comp; i < comp + count; ++i) {
    const int m = qvzcmp.matnum(i);
    if (bits(m) != r[0] || bits(qvzcmp.contnt(i)) != r[1]) return false;
    r += 2;
    if (!same_element(r, m)) return false;
  }
  return true;
}

// The isotope list of material mmat (with its hydrogen-1 entry marked), null when the material
// has no nuclei.
const Targets* material_list(const char* routine, int mmat) {
  if (mmat < 3 || mmat > dimpar::mxxmdf) return nullptr; // black hole, vacuum
  KeptTargets& k = kept_targets[mmat % kKeptSlots];
  if (!(k.valid && k.mmat == mmat && same_inputs(k, mmat))) {
    k.valid = false;
    k.mmat = mmat;
    k.nuclei = material_targets(k.t, routine, mmat, true);
    k.valid = record_inputs(k, mmat);
  }
  return k.nuclei ? &k.t : nullptr;
}

void single_target(Targets& t, double zzz, double aaa) {
  t.n = 0;
  t.anttot = 0;
  t.i1hiso = -1;
  t.rhomat = 1.0;
  if (!(aaa > 0)) return;
  t.ztargt[0] = zzz;
  t.atargt[0] = aaa;
  t.antrgt[0] = avogmb / aaa;
  t.anttot = t.antrgt[0];
  t.n = 1;
}

// Inelastic cross section of particle it on one entry.
double inelastic_on(int it, double z, double a, double ekin, double poo) {
  if (it >= -6 && it <= -2) {
    double amproj = paprop.am(it), amtarg = 0, sine = 0;
    sigiaa(paprop.ichrge(it), paprop.ibarch(it), amproj, static_cast<int>(std::nearbyint(z)),
           static_cast<int>(std::nearbyint(a)), amtarg, ekin, sine);
    return sine;
  }
  double si = 0, zl = 0;
  nizlnw(it, z, a, ekin, poo, si, zl);
  return si;
}

void inelastic_sum(const Targets& t, int it, double ekin, double poo, double& sine, double& ainl) {
  double s = 0;
  for (int i = 0; i < t.n; ++i) {
    if (t.atargt[i] < 0.99) continue;
    s += t.antrgt[i] * inelastic_on(it, t.ztargt[i], t.atargt[i], ekin, poo);
  }
  if (!(s > 1e-30)) {
    sine = 1e-30;
    ainl = kNoLength;
    return;
  }
  ainl = t.rhomat / s;
  sine = s / t.anttot;
}

// Elastic cross section of code ip (family fam) with energy e and momentum p on (z, a).
double elastic_on(int ip, int fam, double z, double a, double e, double p) {
  if (a < 0.99) return 0.0;
  if (a < 1.2) {
    if (p <= 3 && ip > 10 && e < 0.015) return 0.0;
    auto h = [&](int c) { return z > 5e-16 ? shpela(c, p) : shnela(c, p); };
    if (ip == 12 || ip == 19) return 0.5 * (h(24) + h(25));
    return h(ip);
  }
  const int iz = static_cast<int>(std::nearbyint(z));
  if (ip == 1) return e < 0.01 ? 0.0 : seprnc(e, p, a, iz);
  if (ip == 8) return e < 0.01 ? 0.0 : senenc(e, p, a, iz);
  if (e < 0.02) return 0.0;
  if (fam == 3 || fam == 4) return spiael(ip, e, p, z, a);
  if (fam == 5 || fam == 6 || fam == 9 || fam == 10) {
    if (ip == 12 || ip == 19) return 0.5 * (sknael(24, e, p, z, a) + sknael(25, e, p, z, a));
    return sknael(ip, e, p, z, a);
  }
  if ((ip == 2 || ip == 9) && nucflg.lnwxan) return sancae(ip, e, p, z, a);
  double sel = 0, zl = 0;
  sigelh(ip, z, a, e, p, sel, zl);
  return sel > 1e-30 ? sel : 0.0;
}

void elastic_sum(const Targets& t, int kproj, double ekin, double poo, double& sel, double& zl) {
  sel = 1e-30;
  zl = kNoLength;
  const int fam = (kproj >= 1 && kproj <= 64) ? elastic_family(kproj) : 0;
  double s = 0;
  if (fam > 0) {
    for (int i = 0; i < t.n; ++i) {
      const double v = elastic_on(kproj, fam, t.ztargt[i], t.atargt[i], ekin, poo);
      // A negative difference of total and inelastic counts as no elastic scattering.
      if (v > 0) s += t.antrgt[i] * v;
    }
  } else if (kproj < 0 && kproj >= -6 && t.i1hiso >= 0) {
    // An ion on hydrogen-1: a proton on the ion at rest, with the ion's velocity.
    const double am = paprop.am(kproj);
    if (!(am > 0)) return;
    const double pooswp = poo * 0.93827231 / am;
    const double ekeswp = std::sqrt(pooswp * pooswp + paprop.am(1) * paprop.am(1)) - paprop.am(1);
    const double v = elastic_on(1, 1, paprop.ichrge(kproj), paprop.ibarch(kproj), ekeswp, pooswp);
    if (v > 0) s = t.antrgt[t.i1hiso] * v;
  } else {
    return;
  }
  if (!(s >= 1e-30)) return;
  zl = t.rhomat / s;
  sel = s / t.anttot;
}

} // namespace

void hadronic_targets_forget() {
  for (KeptTargets& k : kept_targets) k.valid = false;
}

void siginm(int it, int mmat, double ekin, double poo, double& sine, double& ainl) {
  sine = 1e-30;
  ainl = kNoLength;
  const Targets* t = material_list("SIGINM", mmat);
  if (t != nullptr) inelastic_sum(*t, it, ekin, poo, sine, ainl);
}

void siginh(int it, double zzz, double aaa, double ekin, double poo, double& sine, double& ainl) {
  single_target(targets, zzz, aaa);
  inelastic_sum(targets, it, ekin, poo, sine, ainl);
}

void sigelm(int kproj, int mmat, double ekin, double poo, double& sel, double& zl) {
  sel = 1e-30;
  zl = kNoLength;
  const Targets* t = material_list("SIGELM", mmat);
  if (t != nullptr) elastic_sum(*t, kproj, ekin, poo, sel, zl);
}

void sigel(int kproj, double zzz, double aaa, double ekin, double poo, double& sel, double& zl) {
  single_target(targets, zzz, aaa);
  elastic_sum(targets, kproj, ekin, poo, sel, zl);
}

void nizlnw(int it, double zzh, double aah, double eke, double po, double& si, double& zl) {
  si = 1e-30;
  zl = kNoLength;
  const int iit = inelastic_family(it);
  if (iit <= 0) return;
  bool low_energy_rule = false;
  if (aah <= 1.2) {
    auto h = [&](int c) { return zzh > 5e-16 ? shpine(c, po) : shnine(c, po); };
    si = (it == 12 || it == 19) ? 0.5 * (h(24) + h(25)) : h(it);
  } else if (iit == 1) {
    si = xsepro(eke, po, zzh, aah);
  } else if (iit == 2) {
    si = xseneu(eke, po, zzh, aah);
  } else if (iit == 3 || iit == 4) {
    si = spiain(it, eke, po, zzh, aah);
    low_energy_rule = true;
  } else if (iit == 5 || iit == 6 || iit == 9 || iit == 10) {
    si = (it == 12 || it == 19)
             ? 0.5 * (sknain(24, eke, po, zzh, aah) + sknain(25, eke, po, zzh, aah))
             : sknain(it, eke, po, zzh, aah);
    low_energy_rule = true;
  } else {
    // Antibaryons.
    if ((it == 2 || it == 9) && (nucflg.lnwxan ? !nucflg.lpreeq && eke < 0.05 : eke < 0.05)) {
      si = 0.0;
      return;
    }
    if ((it == 2 || it == 9) && nucflg.lnwxan) {
      si = sancai(it, eke, po, zzh, aah);
      if (si > 0) zl = aah / si / avogmb;
      return;
    }
    nizl(it, aah, eke, po, si, zl);
    return;
  }
  if (low_energy_rule && (si < 5e-16 || (eke < 0.05 && !nucflg.lpreeq))) {
    si = 0.0;
    return;
  }
  if (si > 0) {
    zl = aah / si / avogmb;
  } else {
    si = 0.0;
  }
}

} // namespace voran
