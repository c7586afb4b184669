// State update after an accepted collision, and the purge of the string record: collision
// counts, formation tags, ancestry, positions and last-collision kinematics of the outgoing
// particles; string groups of a given or of removed particles dropped from the string record.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_scatter.hpp"
#include "records/lujets.hpp"
#include "records/potblk.hpp"
#include "records/qmdtab.hpp"

namespace voran {

namespace {

constexpr int kPurgeLevel = 600; // string-record fill above which removed particles are purged

// Rapidity and longitudinal position at the collision of row l (identity id).
void last_collision(int l, int id, bool test) {
  const Bl4& r = bl4;
  Bl4& w = bl4;
  const Potblk& pb = potblk;
  const float e = r.p(0, l), pz = r.p(3, l);
  if ((!test || e > 0.01f) && e - pz > 0 && e + pz > 0)
    w.ylast(id) = 0.5f * std::log((e + pz) / (e - pz));
  w.zlast(id) = r.x(3, l) - pb.pnorm(3) * (pb.pnorm(0) * r.x(0, l) - pb.pnorm(3) * r.x(3, l));
}

// Start values of a further product in row l; its default point is that of row from.
void start_product(int l, int from, float& emc) {
  Bl1& b = bl1;
  Bl4& r = bl4;
  if (b.iqcnvt == 1) {
    emc = r.em(l);
    qinvrt(b.ityp(l), b.npidec(l), emc);
  }
  const float dtp = timbl.dtprop;
  const bool fresh = r.x(0, l) == 0;
  for (int mu = 0; mu <= 3; ++mu) {
    if (fresh)
      r.x(mu, l) = r.x(mu, from);
    else
      r.x(mu, l) += dtp * r.qdot(mu, l);
  }
  for (int mu = 0; mu <= 3; ++mu) r.qdot(mu, l) = 0;
  r.tlast(l) = r.x(0, l);
  const int id = b.issn(l);
  r.tdtg(id) = 0;
  b.itdth(1, id) = b.itdth(2, id) = 0;
  if (std::abs(b.npidec(l)) != 40) b.itdth(3, id) = 0;
  b.itdth(5, id) = b.itdth(4, id) = 0;
  last_collision(l, id, false);
}

} // namespace

void xtupdt() {
  Bl1& b = bl1;
  Bl4& r = bl4;
  const Ioutbk& o = ioutbk;
  const Routbk& ro = routbk;
  const int i1 = o.i1, i2 = o.i2;
  const int ident1 = b.issn(i1), ident2 = b.issn(i2);
  const int itdt31 = b.itdth(3, ident1), itdt32 = b.itdth(3, ident2);
  ++b.nclcnt(ident1);
  ++b.nclcnt(ident2);
  ++countb.ncoll;
  b.itdth(2, ident1) = o.iexpn1;
  b.itdth(2, ident2) = o.iexpn2;
  b.itdth(5, ident1) = b.itdth(5, ident2) = 0;
  auto formed = [&](int id) {
    r.tdtg(id) = 0;
    b.itdth(1, id) = 0;
    b.itdth(4, id) = 0;
  };
  if (o.iexpn1 == 0) formed(ident1);
  if (o.iexpn2 == 0) formed(ident2);
  if (o.ichanl > 1) {
    const std::int64_t itd1 = itdt31 != 0 ? itdt31 % 100000 : ident1;
    const std::int64_t itd2 = itdt32 != 0 ? itdt32 % 100000 : ident2;
    const std::int64_t a1 = 100000 * itd2 + itd1, a2 = 100000 * itd1 + itd2;
    if (a1 > INT32_MAX || a2 > INT32_MAX) {
      errex("XTUPDT: ancestry word beyond the integer range");
      return;
    }
    b.itdth(3, ident1) = static_cast<int>(a1);
    b.itdth(3, ident2) = static_cast<int>(a2);
  }
  for (int mu = 0; mu <= 3; ++mu) {
    r.x(mu, i1) = ro.xold1(mu);
    r.x(mu, i2) = ro.xold2(mu);
  }
  r.tlast(i1) = ro.xold1(0);
  r.tlast(i2) = ro.xold2(0);
  if (o.iexpn1 == 0)
    for (int mu = 0; mu <= 3; ++mu) r.qdot(mu, i1) = 0;
  if (o.iexpn2 == 0)
    for (int mu = 0; mu <= 3; ++mu) r.qdot(mu, i2) = 0;
  last_collision(i1, ident1, true);
  last_collision(i2, ident2, true);
  if (b.iqcnvt == 1) {
    float emi1 = r.em(i1), emi2 = r.em(i2);
    qinvrt(b.ityp(i1), b.npidec(i1), emi1);
    qinvrt(b.ityp(i2), b.npidec(i2), emi2);
    if ((b.ityp(i1) == 98 && o.idcid1 == 0) || (b.ityp(i2) == 98 && o.idcid2 == 0)) {
      errex("coll: charge reversed string, no init.");
      return;
    }
  }
  if (o.nop <= 2) return;
  float em3 = 0;
  start_product(o.i3, i1, em3);
  if (o.nop <= 3) return;
  for (int j = o.i4; j <= o.i4 + o.nop - 4; ++j) {
    float em4 = 0;
    start_product(j, i2, em4);
  }
}

void purglu(int ident) {
  Lujets& e = lujets;
  const Bl1& b = bl1;
  if (e.nlund <= 0) return;
  // A group is a head line (status 4 with an owner) and the line after it. A head directly
  // after a dropped head is dropped as well and passes the removal on to the line after it.
  bool pending = false, removed = false;
  int nll = 0;
  const int n = e.nlund;
  auto gone = [&](int kh) {
    if (kh == ident) return true;
    if (e.nlund <= kPurgeLevel) return false;
    const int k = b.kclst;
    const int hi = b.iofset + b.nrbar(k) + b.nrmes(k);
    for (int l = b.iofset + 1; l <= hi; ++l)
      if (b.issn(l) == kh && b.ityp(l) == -9999) return true;
    return false;
  };
  for (int nl = 1; nl <= n; ++nl) {
    const int ks = e.k(nl, 1) / 100000, kh = e.k(nl, 1) % 100000;
    const bool head = ks == 4 && kh != 0;
    bool drop = false;
    if (pending) {
      drop = true;
      pending = head;
    } else if (head && gone(kh)) {
      drop = true;
      pending = true;
    }
    if (drop) {
      removed = true;
      continue;
    }
    ++nll;
    if (nll != nl) {
      for (int j = 1; j <= 5; ++j) e.plund(nll, j) = e.plund(nl, j);
      e.k(nll, 1) = e.k(nl, 1);
      e.k(nll, 2) = e.k(nl, 2);
    }
  }
  if (removed) e.nlund = nll;
}

} // namespace voran
