// Rope hadrons into the QMD arrays: each hadron takes over the index and serial number of a
// particle of a used-up rope string, in rope order; a surplus is appended behind the cluster
// with new serial numbers and indices left over become dead.  The rope ranges are tidied so
// that the decay step takes up exactly the indices that now hold hadrons.
#include <cmath>
#include <cstdlib>
#include <span>

#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_ropes.hpp"
#include "qmd/qmd_run.hpp"
#include "records/kstorbk.hpp"
#include "records/lujets.hpp"
#include "records/parmbl.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"
#include "records/ropes.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr int ntotm = ntotma + 1; // value of the last index that marks appending

bool history_open() {
  if (rt::unit_opened(lunqhs)) return true;
  rt::OpenSpec how;
  how.file = "devo.history";
  how.status = rt::Status::Unknown;
  how.form = rt::Form::Unformatted;
  return rt::open_unit(lunqhs, how) == 0;
}

void history_record(int ityp, int issn, int code, int l) {
  if (!history_open()) return;
  const Bl4& b4 = bl4;
  const float r0 = 0.0f;
  const int z = 0;
  rt::write_bin(lunqhs, ityp, issn, code, std::span<const float>(&b4.x(0, l), 4),
                std::span<const float>(&b4.p(0, l), 4), b4.em(l), r0, z, z);
}

// The tracked-class report of a used-up string particle, before and after (marks 0 and -3).
void tracked_report(int ik) {
  const Bl1& b1 = bl1;
  const Bl4& b4 = bl4;
  const Kstorbk& ks = kstorbk;
  const int u = iounits.iou;
  const int id = b1.issn(ik);
  for (const int mark : {0, -3}) {
    rt::write(u, "(' -13-',1x,4(i7,1x),1x,4(f7.3,1x))", id, mark, b1.ityp(ik), b1.npidec(ik),
              b4.p(0, ik), -b4.p(1, ik), -b4.p(2, ik), -b4.p(3, ik));
    rt::write(u, "(' -13-',1x,5(f7.3,1x))", ks.stork(id, 1), ks.stork(id, 2), ks.stork(id, 3),
              ks.stork(id, 4), ks.stork(id, 5));
    rt::write(u, "(' -13-',1x,5(i7,1x),2(i4,1x))", ks.kstor(id, 1), ks.kstor(id, 2),
              ks.kstor(id, 3), ks.kstor(id, 4), ks.kstor(id, 5), ks.kstor(id, 6), ks.kstor(id, 7),
              ks.kstor(id, 8));
  }
}

void mark_dead(int l) {
  bl1.ityp(l) = -9999;
  for (int i = 0; i <= 3; ++i) bl4.qdot(i, l) = 0;
}

// The hadron of lujets line nl (formation point on line nl + iposi) at QMD index il; false
// after a failure exit that returned.
void place_hadron(int nl, int iposi, int il) {
  Bl1& b1 = bl1;
  Bl4& b4 = bl4;
  const Lujets& e = lujets;
  const Parmbl& pm = parmbl;
  for (int i = 1; i <= 3; ++i) b4.p(i, il) = e.plund(nl, i);
  b4.p(0, il) = e.plund(nl, 4);
  b4.em(il) = e.plund(nl, 5);
  const int kc = std::abs(e.k(nl, 2));
  int kmulth = kc / 100;
  int kf = e.k(nl, 2) < 0 ? -(kc % 100) : kc % 100;
  oldnew(0, b1.ityp(il), b1.npidec(il), e.plund(nl, 5), kmulth, kf);
  const int nlu = nl + iposi;
  for (int i = 1; i <= 3; ++i) b4.x(i, il) = e.plund(nlu, i);
  b4.x(0, il) = e.plund(nlu, 4);
  b4.decay(il) = e.plund(nlu, 4);
  for (int i = 0; i <= 3; ++i) b4.qdot(i, il) = 0;
  b1.lastcl(il) = 0;
  const int identl = b1.issn(il);
  const float ep = b4.p(0, il) + b4.p(3, il), em = b4.p(0, il) - b4.p(3, il);
  // A massless hadron along the axis would have no finite rapidity; none is made.
  b4.ylast(identl) = (ep > 0 && em > 0) ? 0.5f * std::log(ep / em) : 0.0f;
  b4.zlast(identl) = b4.x(3, il);
  if (pm.ida(42) == 1) history_record(b1.ityp(il), b1.issn(il), b1.npidec(il), il);
  Kstorbk& ks = kstorbk;
  const int m = pm.ida(38);
  if (m == 3 || m == 4) {
    ks.kstor(identl, 1) = iposi == 1 ? 1 : 4;
    for (int i = 0; i <= 3; ++i) ks.stork(identl, i + 1) = b4.x(i, il);
    for (int i = 1; i <= 3; ++i) ks.stork(identl, i + 5) = b4.p(i, il);
    return;
  }
  bool fresh = false;
  const int it = b1.ityp(il), np = std::abs(b1.npidec(il));
  if (m == 1) fresh = it == 14 || np == 28 || np == 29;
  if (m == 2) fresh = it == 13 || it == 15 || (np >= 43 && np <= 47) || np == 57 || np > 64;
  if (m == 5 || m == 7) fresh = issers(0, m, it, b1.npidec(il), b4.em(il)) != 0;
  if (fresh) {
    for (int i = 1; i <= 7; ++i) ks.stork(identl, i) = 0;
    ks.kstor(identl, 1) = 0;
    for (int i = 3; i <= 7; ++i) ks.kstor(identl, i) = 0;
    ks.kstor(identl, 2) = 9999;
  }
}

} // namespace

void intfac(int nsave) {
  Rop1bk& r1 = rop1bk;
  Rop3bk& r3 = rop3bk;
  Bl1& b1 = bl1;
  Bl4& b4 = bl4;
  const Lujets& e = lujets;
  const Parmbl& pm = parmbl;
  if (e.nlund != nsave) {
    if ((e.nlund - nsave) % 2 != 0) {
      errex("intfac:wrong nlund/nsave");
      return;
    }
    const int iposi = (e.nlund - nsave) / 2;
    bl3.ievntn += 1;
    for (int iro = 1; iro <= r1.iroin; ++iro) {
      if (!r3.manip(iro)) continue;
      for (int ik = r1.lstar(iro); ik <= r1.lende(iro); ++ik) {
        if (b4.qdot(0, ik) == 0) continue;
        const float deltx0 = b4.decay(ik) - b4.x(0, ik);
        const float q0 = b4.qdot(0, ik);
        for (int i = 0; i <= 3; ++i) b4.x(i, ik) += b4.qdot(i, ik) / q0 * deltx0;
      }
    }
    const int m38 = pm.ida(38);
    for (int iro = 1; iro <= r1.iroin; ++iro) {
      if (!r3.manip(iro)) continue;
      for (int ik = r1.lstar(iro); ik <= r1.lende(iro); ++ik) {
        int kf = 0;
        transl(-1, b1.ityp(ik), b1.npidec(ik), kf);
        if (pm.ida(42) == 1) history_record(-9999, b1.issn(ik), kf, ik);
        if (m38 == 1 || m38 == 2 || m38 == 5 || m38 == 7) {
          const int jeng = m38 <= 2 ? 1 : 0;
          if (issers(jeng, m38, b1.ityp(ik), b1.npidec(ik), b4.em(ik)) != 0 && iounits.ioflag)
            tracked_report(ik);
        }
      }
    }
    int iro = 0;
    for (int j = 1; j <= r1.iroin && iro == 0; ++j)
      if (r3.manip(j)) iro = j;
    if (iro == 0) {
      errex("intfac:iro=0");
      return;
    }
    int ke = r1.lende(iro);
    int il = r1.lstar(iro) - 1;
    bool lnew = false;
    int lstan = 0, lendn = 0;
    const int kc = b1.kclst;
    for (int nl = nsave + 1; nl <= nsave + iposi; ++nl) {
      ++il;
      if (il > ke && ke != ntotm) {
        int next = 0;
        for (int j = iro + 1; j <= r1.iroin && next == 0; ++j)
          if (r3.manip(j)) next = j;
        if (next != 0) {
          iro = next;
          ke = r1.lende(iro);
          il = r1.lstar(iro);
        } else {
          ke = ntotm;
          if (b1.nrbar(kc) + b1.nrmes(kc) >= b1.iclusz(kc)) {
            errex("intfac:no free space in arrays left");
            return;
          }
          il = b1.iofset + b1.nrbar(kc) + b1.nrmes(kc) + 1;
          lnew = true;
          lstan = il;
        }
      }
      if (ke == ntotm) {
        qmd_rows_used(il);
        b1.npion += 1;
        b1.nrmes(kc) += 1;
        if (b1.nrbar(kc) + b1.nrmes(kc) > b1.iclusz(kc) || il > ntotma) {
          errex("intfac:devo array overflow");
          return;
        }
        b1.nprtcl += 1;
        if (b1.nprtcl > ntotma) {
          errex("intfac:nprtcl>ntotma, abort");
          return;
        }
        b1.issn(il) = b1.nprtcl;
        lendn = il;
      }
      place_hadron(nl, iposi, il);
      if (resampling.lresamp) return;
    }
    if (ke != ntotm) {
      for (int l = il + 1; l <= r1.lende(iro); ++l) mark_dead(l);
      for (int j = iro + 1; j <= r1.iroin; ++j)
        if (r3.manip(j))
          for (int l = r1.lstar(j); l <= r1.lende(j); ++l) mark_dead(l);
    }
    if (lnew) {
      if (r1.iroout >= mxsrop) {
        errex("intfac:mxs-arrays too small");
      } else {
        r1.iroout += 1;
        r1.lstar(r1.iroout) = lstan;
        r1.lende(r1.iroout) = lendn;
        r3.manip(r1.iroout) = true;
      }
    }
  }
  for (int iro = 2; iro <= r1.iroin; ++iro)
    if (!r3.manip(iro)) r1.lstar(iro) = 0;
}

} // namespace voran
