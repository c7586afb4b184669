// Writer of a QMD restart stream for test fixtures: the records R0..R14 of the saved event
// state, taken from the generator's records as they stand, each framed by its payload length
// as a 4-byte little-endian integer before and after (reals single precision, logicals 0/1).
#pragma once
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "records/kstorbk.hpp"
#include "records/lujets.hpp"
#include "records/nlist.hpp"
#include "records/potblk.hpp"
#include "records/qmdtab.hpp"

namespace voran::test {

class RestartRecord {
public:
  RestartRecord& i(int v) { return put(&v); }
  RestartRecord& r(float v) { return put(&v); }
  RestartRecord& l(bool v) { return i(v ? 1 : 0); }
  const std::vector<char>& bytes() const { return b_; }

private:
  template <typename T>
  RestartRecord& put(const T* v) {
    const char* c = reinterpret_cast<const char*>(v);
    b_.insert(b_.end(), c, c + 4);
    return *this;
  }
  std::vector<char> b_;
};

struct RestartCounts {
  int itrmxr = 1, kdtr = 1;
  bool neighbours = false; // write R13 and R14
  int nlund_written = -1;  // entries of R2 actually written (-1: nlund)
  bool cut_after_r4 = false;
};

inline void write_qmd_restart(const std::string& path, const RestartCounts& c) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  auto emit = [&out](const RestartRecord& rec) {
    const std::int32_t n = static_cast<std::int32_t>(rec.bytes().size());
    out.write(reinterpret_cast<const char*>(&n), 4);
    out.write(rec.bytes().data(), n);
    out.write(reinterpret_cast<const char*>(&n), 4);
  };
  emit(RestartRecord().i(c.itrmxr).i(c.kdtr));
  const Lujets& lj = lujets;
  emit(RestartRecord().i(ranfbk.iy).i(lj.nlund));
  const int nl = c.nlund_written >= 0 ? c.nlund_written : lj.nlund;
  for (int e = 1; e <= nl; ++e) {
    RestartRecord rec;
    const int ee = e <= Lujets::mxlund ? e : Lujets::mxlund;
    rec.i(lj.k(ee, 1)).i(lj.k(ee, 2));
    for (int j = 1; j <= 5; ++j) rec.r(lj.plund(ee, j));
    emit(rec);
  }
  const Nlist2& l2 = nlist2;
  const Nlist3& l3 = nlist3;
  emit(RestartRecord()
           .i(l2.n1)
           .i(l2.iz1)
           .i(l2.n2)
           .i(l2.iz2)
           .i(l2.nprint)
           .i(l2.nruns)
           .i(l2.inttyp)
           .i(l2.ieos)
           .i(l2.iseed)
           .i(l2.idtcl)
           .r(l3.elgev)
           .r(l3.b)
           .r(l3.dt)
           .r(l3.sepfp)
           .r(l3.sepft)
           .r(l3.cutfct));
  const Bl1& b = bl1;
  emit(RestartRecord()
           .i(b.nt)
           .i(b.npion)
           .i(b.kclst)
           .i(b.iofset)
           .i(b.nprtcl)
           .i(b.irun)
           .i(b.ierror)
           .i(b.nspect)
           .i(b.lmax)
           .i(b.ntclst)
           .i(b.idcdif)
           .i(b.inondf)
           .i(b.idifr)
           .i(b.inn2df)
           .i(b.ibrhig)
           .i(b.ievbb)
           .i(b.inocol)
           .i(b.nsppr)
           .i(b.nspta)
           .i(b.nspnuc)
           .i(b.iyy)
           .i(b.iqcnvt)
           .i(b.ifndnx)
           .i(b.nrclst));
  if (c.cut_after_r4) return;
  const Bl4& f = bl4;
  for (int l = 1; l <= ntotma; ++l) {
    RestartRecord r5;
    r5.r(f.tdtg(l));
    for (int mu = 0; mu <= 3; ++mu) r5.r(f.x(mu, l));
    for (int mu = 0; mu <= 3; ++mu) r5.r(f.qdot(mu, l));
    for (int mu = 0; mu <= 3; ++mu) r5.r(f.p(mu, l));
    r5.r(f.em(l)).r(f.decay(l)).r(f.denspp(l)).r(f.tlast(l));
    for (int mu = 0; mu <= 3; ++mu) r5.r(f.frfp(mu, l));
    r5.r(f.datsto(l));
    emit(r5);
    RestartRecord r6;
    r6.r(f.h(l)).r(f.chi(l)).r(f.ylast(l)).r(f.zlast(l)).i(b.iclusz(l)).i(b.nrbar(l));
    for (int j = 1; j <= 5; ++j) r6.i(b.itdth(j, l));
    r6.i(b.nrmes(l)).i(b.ityp(l)).i(b.npidec(l)).i(b.ichbig(l)).l(b.nonrel(l)).l(b.prop(l));
    r6.i(b.nclcnt(l)).i(b.lastcl(l)).i(b.issn(l)).i(b.idud(1, l));
    emit(r6);
  }
  const Potblk& p = potblk;
  const Bl2& b2 = bl2;
  RestartRecord r7;
  for (float v : {p.al, p.sal, p.alpha, p.beta, p.gamma, p.dstint, p.glk, p.coef1, p.coef2, p.alpot,
                  p.salpot, p.eosc3, p.coef3, p.eosc1, p.eosc2, p.gm1, p.pr2max})
    r7.r(v);
  for (int mu = 0; mu <= 3; ++mu) r7.r(p.pnorm(mu));
  r7.r(p.elab);
  for (int mu = 0; mu <= 3; ++mu) r7.r(b2.ptotal(mu));
  for (int mu = 0; mu <= 3; ++mu) r7.r(b2.psyst(mu));
  r7.r(b2.tbegin).r(b2.emproj).r(b2.tcoll).r(b2.zcoll);
  for (int mu = 0; mu <= 3; ++mu) r7.r(b2.pcorr(mu));
  emit(r7);
  const Bl3& b3 = bl3;
  const Nucloc& n = nucloc;
  RestartRecord r8;
  r8.i(b3.ityppr)
      .i(b3.ispcod)
      .i(b3.iqtot)
      .i(b3.ntbar)
      .i(b3.ievntn)
      .i(b3.iz1old)
      .i(b3.n1old)
      .i(b3.iz2old)
      .i(b3.n2old);
  for (float v : {n.zmxpr, n.zmnpr, n.zmxta, n.zmnta, n.bplus, n.rprsq, n.rtasq, n.betapr, n.betata,
                  n.yproj, n.ytarg, n.betapl, n.betatl, n.gamnn, n.betann, n.rr1, n.rr2})
    r8.r(v);
  emit(r8);
  const Tprdbl& t = tprdbl;
  emit(RestartRecord().r(t.tfrmcq).r(t.tfrmhd).i(t.nfrmcq).i(t.nfrmhd));
  const Timbl& tb = timbl;
  emit(RestartRecord().r(tb.dtprop).r(tb.time).r(tb.tlstev).r(tb.tnexev).r(tb.timmax));
  const Cputim& ct = cputim;
  emit(RestartRecord().r(ct.tmsctr).r(ct.tmprop).r(ct.tmupdt).r(ct.tmpali).r(ct.tmcoll).r(
      ct.tmabsr));
  const Countb& cb = countb;
  RestartRecord r12;
  r12.r(cb.xblcut).r(cb.xininw).r(cb.xfirst).r(cb.xbldel).r(cb.xblock);
  for (int j = 1; j <= 3; ++j) r12.r(cb.xcnt(j));
  r12.i(cb.npaubl).i(cb.ncollt).i(cb.ncoll).i(cb.iabspi).i(cb.idcntd).i(cb.idcntn).i(cb.idcntr);
  emit(r12);
  if (!c.neighbours) return;
  const A1& a = a1;
  for (int m = 1; m <= 130; ++m) {
    RestartRecord rec;
    for (int j = 10 * m - 9; j <= 10 * m; ++j) rec.i(a.ngbrnr(j));
    for (int j = 10 * m - 9; j <= 10 * m; ++j) rec.i(a.ngbsum(j));
    emit(rec);
  }
  for (int m = 1; m <= nghbmax / 10; ++m) {
    RestartRecord rec;
    for (int j = 10 * m - 9; j <= 10 * m; ++j) rec.i(a.nghbor(j));
    emit(rec);
  }
}

} // namespace voran::test
