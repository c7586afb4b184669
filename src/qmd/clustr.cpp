// Interaction clusters of the QMD generator: one cluster is split into the connected groups of
// members that are neighbours within the interaction range, each stored as a cluster of its own
// (baryons first, then the other hadrons, then spare rows for particles produced later), so
// that the quadratic cost of the constraint dynamics stays with the groups that interact.
#include <cmath>

#include "qmd/qmd_evolve.hpp"
#include "qmd/qmd_run.hpp"
#include "records/potblk.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

// Scratch layout of one saved member in the constraint matrix's storage (all as reals).
constexpr int nfield = 20;
enum Field {
  fx = 0,
  fp = 4,
  fq = 8,
  fem = 12,
  fdecay,
  fityp,
  fissn,
  fnpidec,
  flastcl,
  ftlast,
  fichbig
};

float* saved(int l) { return a2.at.data() + static_cast<std::size_t>(l - 1) * nfield; }

void save_member(int l, int row) {
  const Bl1& b = bl1;
  const Bl4& r = bl4;
  float* s = saved(l);
  for (int mu = 0; mu <= 3; ++mu) {
    s[fx + mu] = r.x(mu, row);
    s[fp + mu] = r.p(mu, row);
    s[fq + mu] = r.qdot(mu, row);
  }
  s[fem] = r.em(row);
  s[fdecay] = r.decay(row);
  s[fityp] = static_cast<float>(b.ityp(row));
  s[fissn] = static_cast<float>(b.issn(row));
  s[fnpidec] = static_cast<float>(b.npidec(row));
  s[flastcl] = static_cast<float>(b.lastcl(row));
  s[ftlast] = r.tlast(row);
  s[fichbig] = static_cast<float>(b.ichbig(row));
}

void restore_member(int l, int row) {
  qmd_rows_used(row);
  Bl1& b = bl1;
  Bl4& r = bl4;
  const float* s = saved(l);
  for (int mu = 0; mu <= 3; ++mu) {
    r.x(mu, row) = s[fx + mu];
    r.p(mu, row) = s[fp + mu];
    r.qdot(mu, row) = s[fq + mu];
  }
  r.em(row) = s[fem];
  r.decay(row) = s[fdecay];
  b.ityp(row) = static_cast<int>(std::lround(s[fityp]));
  b.issn(row) = static_cast<int>(std::lround(s[fissn]));
  b.npidec(row) = static_cast<int>(std::lround(s[fnpidec]));
  b.lastcl(row) = static_cast<int>(std::lround(s[flastcl]));
  r.tlast(row) = s[ftlast];
  b.ichbig(row) = static_cast<int>(std::lround(s[fichbig]));
}

void copy_row(int from, int to) {
  qmd_rows_used(to);
  Bl1& b = bl1;
  Bl4& r = bl4;
  for (int mu = 0; mu <= 3; ++mu) {
    r.x(mu, to) = r.x(mu, from);
    r.p(mu, to) = r.p(mu, from);
    r.qdot(mu, to) = r.qdot(mu, from);
  }
  r.em(to) = r.em(from);
  r.decay(to) = r.decay(from);
  r.tlast(to) = r.tlast(from);
  b.ityp(to) = b.ityp(from);
  b.npidec(to) = b.npidec(from);
  b.lastcl(to) = b.lastcl(from);
  b.issn(to) = b.issn(from);
  b.ichbig(to) = 0;
}

bool first_class(int it) { return it <= 6 || it == 10 || it == 11 || it == 13 || it == 15; }
bool second_class(int it) {
  return it == 7 || it == 8 || it == 9 || it == 12 || it == 14 || (it >= 85 && it <= 99);
}

// Group number of each member in the current call.
rt::Vec<int, nclmx> ingroup{};
rt::Vec<bool, nclmx> merged{};

} // namespace

void clustr() {
  Bl1& b = bl1;
  A1& n = a1;
  Blocal& bl = blocal;
  const Iounits& io = iounits;
  const int itr = b.itripl;
  for (int k = itr + 1; k <= b.nrclst; ++k) {
    if (b.nrbar(k) + b.nrmes(k) != 1) {
      if (io.ioflag)
        rt::write_l(io.iou, "-8- clustr: cluster", k, "holds", b.nrbar(k) + b.nrmes(k));
      errex("later clusters must hold one particle in CLUSTR");
      return;
    }
  }
  int inold = 0;
  for (int k = 1; k < itr; ++k) inold += b.iclusz(k);
  const int io_end = inold + b.iclusz(itr);
  const int nttot = b.nrbar(itr) + b.nrmes(itr);
  if (nttot > nclmx) {
    errex("cluster beyond the neighbour tables ngbsum(1 ... nclmx) in clustr");
    return;
  }
  for (int l = 1; l <= nttot; ++l) save_member(l, inold + l);

  // Chain links between members beyond the range do not bind.
  const float dstint = potblk.dstint;
  const Bl4& r = bl4;
  if (nttot == 1) n.ngbrnr(1) = 1;
  for (int l = 1; l <= nttot; ++l) {
    if (n.ngbrnr(l) <= 1) continue;
    int e = n.ngbsum(l) + 1;
    while (e <= n.ngbsum(l) + n.ngbrnr(l)) {
      const int m = n.nghbor(e);
      const bool chain =
          m == l - 1 || m == l + 1 || (l == 1 && m == nttot) || (l == nttot && m == 1);
      if (chain && m >= 1 && m <= nttot) {
        float q[4];
        for (int mu = 0; mu <= 3; ++mu) q[mu] = r.x(mu, inold + l) - r.x(mu, inold + m);
        const float qq = q[0] * q[0] - q[1] * q[1] - q[2] * q[2] - q[3] * q[3];
        if (-qq > dstint) {
          const int last = n.ngbsum(l) + n.ngbrnr(l);
          for (int f = e; f < last; ++f) n.nghbor(f) = n.nghbor(f + 1);
          --n.ngbrnr(l);
          continue;
        }
      }
      ++e;
    }
  }

  // The later clusters (single particles) move down behind the clusters before this one.
  int lclust = itr - 1;
  int wpos = inold;
  int rpos = io_end;
  for (int k = itr + 1; k <= b.nrclst; ++k) {
    const int np = b.nrbar(k) + b.nrmes(k);
    const bool baryon = b.nrbar(k) == 1;
    for (int j = 1; j <= np; ++j) copy_row(rpos + j, ++wpos);
    rpos += b.iclusz(k);
    ++lclust;
    b.iclusz(lclust) = 1;
    b.nonrel(lclust) = false;
    b.nrbar(lclust) = baryon ? 1 : 0;
    b.nrmes(lclust) = baryon ? 0 : 1;
  }
  b.nrclst = lclust;

  // Connected groups of neighbours, recorded one after the other in ngbor.
  for (int l = 1; l <= nttot; ++l) {
    ingroup(l) = 0;
    merged(l) = false;
  }
  int ngr = 0, ngroups = 0;
  for (int l = 1; l <= nttot; ++l) {
    if (n.ngbrnr(l) == 0) continue;
    ++ngroups;
    const int gs = ngr;
    auto merge = [&](int m) {
      for (int e = n.ngbsum(m) + 1; e <= n.ngbsum(m) + n.ngbrnr(m); ++e) {
        const int k = n.nghbor(e);
        if (k < 1 || k > nttot || ingroup(k) == ngroups) continue;
        ingroup(k) = ngroups;
        bl.ngbor(++ngr) = k;
      }
      merged(m) = true;
    };
    merge(l);
    if (ingroup(l) != ngroups) { // a list without its own member still holds it
      ingroup(l) = ngroups;
      bl.ngbor(++ngr) = l;
    }
    for (int idx = gs + 1; idx <= ngr; ++idx) {
      const int m = bl.ngbor(idx);
      if (merged(m)) continue;
      merge(m);
      n.ngbrnr(m) = 0;
    }
    for (int idx = gs + 1; idx <= ngr; ++idx) n.ngbrnr(bl.ngbor(idx)) = 0;
    n.ngbrnr(l) = ngr - gs;
  }
  if (ngr != nttot) {
    if (io.ioflag) {
      rt::write_l(io.iou, "-8- ngr=", ngr, " nttot=", nttot);
      rt::write_l(io.iou, "-8- clustr: m,ngbor(m),ngbrnr(m)");
      for (int m = 1; m <= nttot; ++m)
        if (ingroup(m) == 0)
          rt::write_l(io.iou, "-8-", m, bl.ngbor(m), n.ngbrnr(m), " ist faul......?????????");
    }
    errex("ngr=nttot not fulfilled in clustr");
    return;
  }

  // Write back group by group: baryon-like members, then the others, then spare rows.
  const int first_new = lclust + 1;
  int gpos = 0;
  for (int l = 1; l <= nttot; ++l) {
    const int gsize = n.ngbrnr(l);
    if (gsize == 0) continue;
    ++lclust;
    int nb = 0, nm = 0;
    for (int pass = 1; pass <= 2; ++pass) {
      for (int idx = gpos + 1; idx <= gpos + gsize; ++idx) {
        const int m = bl.ngbor(idx);
        const int it = static_cast<int>(std::lround(saved(m)[fityp]));
        if (pass == 1 ? !first_class(it) : !second_class(it)) continue;
        if (wpos + 1 > ntotma) {
          errex("storage overflow in entry clustr");
          return;
        }
        restore_member(m, ++wpos);
        (pass == 1 ? nb : nm) += 1;
      }
    }
    gpos += gsize;
    const int iwid = static_cast<int>(std::lround(static_cast<float>(nb) / 5.0f));
    for (int j = 1; j <= iwid; ++j) {
      if (wpos + 1 > ntotma) {
        errex("storage overflow in entry clustr");
        return;
      }
      ++wpos;
      qmd_rows_used(wpos);
      Bl4& rw = bl4;
      b.ityp(wpos) = 0;
      b.lastcl(wpos) = 0;
      rw.em(wpos) = 0;
      rw.decay(wpos) = 0;
      for (int mu = 0; mu <= 3; ++mu) rw.x(mu, wpos) = rw.p(mu, wpos) = 0;
    }
    b.nrbar(lclust) = nb;
    b.nrmes(lclust) = nm;
    b.iclusz(lclust) = nb + nm + iwid;
  }
  b.lmax = wpos;
  if (b.lmax >= ntotma + 1 - b.nspect) {
    errex("too high line number in clustr");
    return;
  }
  b.nrclst = lclust;
  int nall = b.nspect;
  for (int k = 1; k <= b.nrclst; ++k) nall += b.nrbar(k) + b.nrmes(k);
  if (nall != b.nt + b.npion) {
    errex("particle number not constant in clustr");
    return;
  }
  int row = 0;
  for (int k = 1; k < first_new; ++k) row += b.iclusz(k);
  for (int k = first_new; k <= b.nrclst; ++k) {
    b.nonrel(k) = false;
    const int ntt = b.nrbar(k), nrpion = b.nrmes(k);
    if (ntt + nrpion > 1 && ntt > 0) {
      float pt[4] = {0, 0, 0, 0};
      for (int j = row + 1; j <= row + ntt + nrpion; ++j)
        for (int mu = 0; mu <= 3; ++mu) pt[mu] += r.p(mu, j);
      const float s = pt[0] * pt[0] - pt[1] * pt[1] - pt[2] * pt[2] - pt[3] * pt[3];
      const float xmass = (s > 0 ? std::sqrt(s) : 0.0f) / static_cast<float>(ntt);
      if (xmass < 0.97f) {
        b.nonrel(k) = true;
        if (io.ioflag) rt::write_l(io.iou, "-8- nonrelativistic cluster ntt=", ntt);
      }
      if (io.ioflag)
        rt::write_l(io.iou, "-8- irun=", b.irun, " kcl=", k, " xmass=", xmass, " ntt=", ntt);
    }
    row += b.iclusz(k);
  }
}

} // namespace voran
