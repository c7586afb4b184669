// Save slots of the particles of a process, the event reset of the particle table and the
// restart of an event from a saved state.
#include <immintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>

#include "numerics/flabrt.hpp"
#include "qmd/qmd_evolve.hpp"
#include "qmd/qmd_run.hpp"
#include "records/kstorbk.hpp"
#include "records/lujets.hpp"
#include "records/nlist.hpp"
#include "records/potblk.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

bool slot_ok(int is, std::string_view text) {
  if (is == 1 || is == 2) return true;
  errex(text);
  return false;
}

} // namespace

void sveifo(int ip, int is) {
  if (!slot_ok(is, "is -- save")) return;
  Savslt& s = savslt;
  const Bl1& b = bl1;
  const Bl4& r = bl4;
  s.itkeep(is) = b.ityp(ip);
  s.npkeep(is) = b.npidec(ip);
  for (int mu = 0; mu <= 3; ++mu) s.pkeep(mu, is) = r.p(mu, ip);
  s.ekeep(is) = r.em(ip);
  s.deceep(is) = r.decay(ip);
}

void rstifo(int ip, int is) {
  if (!slot_ok(is, "is -- restore")) return;
  const Savslt& s = savslt;
  Bl1& b = bl1;
  Bl4& r = bl4;
  b.ityp(ip) = s.itkeep(is);
  b.npidec(ip) = s.npkeep(is);
  for (int mu = 0; mu <= 3; ++mu) r.p(mu, ip) = s.pkeep(mu, is);
  r.em(ip) = s.ekeep(is);
  r.decay(ip) = s.deceep(is);
}

void oldat(int is, int& itold, int& npold, float& p0old, float& pxold, float& pyold, float& pzold,
           float& emold) {
  if (!slot_ok(is, "is -- oldat  ")) return;
  const Savslt& s = savslt;
  itold = s.itkeep(is);
  npold = s.npkeep(is);
  p0old = s.pkeep(0, is);
  pxold = s.pkeep(1, is);
  pyold = s.pkeep(2, is);
  pzold = s.pkeep(3, is);
  emold = s.ekeep(is);
}

namespace {

// The per-row arrays of the particle table that an event reset clears, for rows first..last,
// as runs of 4-byte words in the order of the records' members: whole arrays when the rows are
// all of them, or for kstor the first column, which is contiguous.
template <typename F>
void for_each_cleared_run(int first, int last, F&& run) {
  Bl1& b = bl1;
  Bl4& r = bl4;
  const std::size_t n = static_cast<std::size_t>(last - first + 1);
  const int l = first;
  run(&b.itdth(1, l), 5 * n);
  run(&b.ityp(l), n);
  run(&b.npidec(l), n);
  run(&b.ichbig(l), n);
  run(&b.nclcnt(l), n);
  run(&b.ireli(l), n);
  run(&b.lastcl(l), n);
  run(&b.issn(l), n);
  run(&b.idud(1, l), n);
  run(&r.tdtg(l), n);
  run(&r.x(0, l), 4 * n);
  run(&r.qdot(0, l), 4 * n);
  run(&r.p(0, l), 4 * n);
  run(&r.em(l), n);
  run(&r.decay(l), n);
  run(&r.denspp(l), n);
  run(&r.tlast(l), n);
  run(&r.frfp(0, l), 4 * n);
  run(&r.datsto(l), n);
  run(&r.ylast(l), n);
  run(&r.zlast(l), n);
  run(&kstorbk.kstor(l, 1), n);
}

// Zero words (int or float, both all bits clear) in 32-byte stores, 128 per turn.  Written with
// explicit stores so that it stays a loop of vector stores: a plain loop becomes a call of the
// library memset, whose string instruction the instruction-count benchmarks count once per byte.
// The long turn keeps the loop's own count and branch small beside the stores.
__attribute__((target("avx2"))) void clear_words_avx2(void* first, std::size_t words) {
  auto* w = static_cast<unsigned char*>(first);
  const __m256i z = _mm256_setzero_si256();
  std::size_t i = 0;
  for (; i + 1024 <= words; i += 1024) {
    auto* q = reinterpret_cast<__m256i*>(w + 4 * i);
#pragma GCC unroll 128
    for (int j = 0; j < 128; ++j) _mm256_storeu_si256(q + j, z);
  }
  for (; i + 8 <= words; i += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(w + 4 * i), z);
  for (; i < words; ++i) std::memset(w + 4 * i, 0, 4);
}

// Clears a run of words, joining it to the pending run when it starts where that one ends, so
// that arrays lying next to each other in a record are cleared in one pass.
class RunClearer {
public:
  explicit RunClearer(bool avx2) : avx2_(avx2) {}
  RunClearer(const RunClearer&) = delete;
  RunClearer& operator=(const RunClearer&) = delete;
  ~RunClearer() { flush(); }

  template <typename T>
  void operator()(T* p, std::size_t words) {
    static_assert(sizeof(T) == 4);
    auto* first = reinterpret_cast<unsigned char*>(p);
    if (first != first_ + 4 * words_) {
      flush();
      first_ = first;
    }
    words_ += words;
  }

private:
  void flush() {
    if (words_ == 0) return;
    if (avx2_)
      clear_words_avx2(first_, words_);
    else
      std::memset(first_, 0, 4 * words_);
    words_ = 0;
  }

  bool avx2_;
  unsigned char* first_ = nullptr;
  std::size_t words_ = 0;
};

} // namespace

// Only the rows that may have been written since the last clear are cleared: the rows and
// serial numbers up to rowlow and the rows from rowhigh on. Every row a writer takes beyond
// the rows in use (a new particle, a reserved cluster, a spectator or scratch row) moves the
// marks first, and the serial numbers of an event are those up to nprtcl; the rows between
// the marks are therefore still clear. Unknown marks (a zeroed record) clear every row.
void rstall() {
  Bl1& b = bl1;
  lujets.nlund = 0;
  qmd_rows_used(b.nprtcl);
  const int low = std::min(b.rowlow, ntotma), high = b.rowhigh;
  // Processors without 32-byte stores clear the same runs through the library.
  static const bool avx2 = __builtin_cpu_supports("avx2");
  {
    RunClearer clear(avx2);
    if (high <= low + 1) {
      for_each_cleared_run(1, ntotma, clear);
    } else {
      if (low >= 1) for_each_cleared_run(1, low, clear);
      if (high <= ntotma) for_each_cleared_run(high, ntotma, clear);
    }
  }
  b.rowlow = 0;
  b.rowhigh = ntotma + 1;
  if (iounits.ioflag) rt::write_l(iounits.iou, "-8- reset completed");
}

bool open_restart_stream() {
  if (rt::unit_opened(lunqrs)) return true;
  rt::OpenSpec how;
  how.file = "devo.restart";
  how.status = rt::Status::Old;
  how.form = rt::Form::Unformatted;
  how.readonly = true;
  return rt::open_unit(lunqrs, how) == 0;
}

namespace {

// A record of the restart stream; a short or unreadable one ends the run.
template <typename... A>
void restart_read(const char* what, A&&... a) {
  if (rt::read_binary(lunqrs, rt::IoList(a...).items()) != rt::kIoOk)
    flabrt("rstart", std::string("restart stream cannot be read at ") + what);
}

void restart_check(bool ok, const char* what) {
  if (!ok) flabrt("rstart", std::string("restart stream holds an invalid ") + what);
}

template <typename T>
std::span<T> run(T& first, int n) {
  return std::span<T>(&first, static_cast<std::size_t>(n));
}

} // namespace

void rstart() {
  Bl1& b = bl1;
  const Iounits& io = iounits;
  if (io.ioflag) rt::write_l(io.iou, "-8- rstart is called for itripl,kdt", b.itripl, b.kdt);
  if (!open_restart_stream()) flabrt("rstart", "restart stream \"devo.restart\" cannot be opened");
  // Step and stage of the event loop are not part of the saved state.
  const int kdt = b.kdt, itripl = b.itripl;

  Lujets& lj = lujets;
  int nlund = 0;
  restart_read("R1", ranfbk.iy, nlund);
  restart_check(nlund >= 0 && nlund <= Lujets::mxlund, "string-package entry count nlund");
  lj.nlund = nlund;
  for (int l = 1; l <= nlund; ++l)
    restart_read("R2", lj.k(l, 1), lj.k(l, 2), lj.plund(l, 1), lj.plund(l, 2), lj.plund(l, 3),
                 lj.plund(l, 4), lj.plund(l, 5));

  Nlist2& l2 = nlist2;
  Nlist3& l3 = nlist3;
  int nprint = 0, idtcl = 0;
  restart_read("R3", l2.n1, l2.iz1, l2.n2, l2.iz2, nprint, l2.nruns, l2.inttyp, l2.ieos, l2.iseed,
               idtcl, l3.elgev, l3.b, l3.dt, l3.sepfp, l3.sepft, l3.cutfct);
  // Every later step divides by nprint.
  restart_check(nprint >= 1, "history interval nprint");
  restart_check(idtcl >= -1, "cluster step idtcl");
  l2.nprint = nprint;
  l2.idtcl = idtcl;

  int nt = 0, npion = 0, nspect = 0, lmax = 0;
  restart_read("R4", nt, npion, b.kclst, b.iofset, b.nprtcl, b.irun, b.ierror, nspect, lmax,
               b.ntclst, b.idcdif, b.inondf, b.idifr, b.inn2df, b.ibrhig, b.ievbb, b.inocol,
               b.nsppr, b.nspta, b.nspnuc, b.iyy, b.iqcnvt, b.ifndnx, b.nrclst);
  restart_check(nt >= 0 && nt <= ntotma, "nucleon count nt");
  restart_check(npion >= -nt && nt + npion <= ntotma, "particle count npion");
  restart_check(nspect >= 0 && nspect <= ntotma, "spectator count nspect");
  restart_check(lmax >= 0 && lmax + nspect <= ntotma, "cluster region lmax");
  b.nt = nt;
  b.npion = npion;
  b.nspect = nspect;
  b.lmax = lmax;
  // Every row is read below.
  qmd_rows_used(ntotma);

  Bl4& r = bl4;
  for (int l = 1; l <= ntotma; ++l) {
    restart_read("R5", r.tdtg(l), run(r.x(0, l), 4), run(r.qdot(0, l), 4), run(r.p(0, l), 4),
                 r.em(l), r.decay(l), r.denspp(l), r.tlast(l), run(r.frfp(0, l), 4), r.datsto(l));
    restart_read("R6", r.h(l), r.chi(l), r.ylast(l), r.zlast(l), b.iclusz(l), b.nrbar(l),
                 run(b.itdth(1, l), 5), b.nrmes(l), b.ityp(l), b.npidec(l), b.ichbig(l),
                 b.nonrel(l), b.prop(l), b.nclcnt(l), b.lastcl(l), b.issn(l), b.idud(1, l));
  }
  Potblk& pb = potblk;
  Bl2& b2 = bl2;
  restart_read("R7", pb.al, pb.sal, pb.alpha, pb.beta, pb.gamma, pb.dstint, pb.glk, pb.coef1,
               pb.coef2, pb.alpot, pb.salpot, pb.eosc3, pb.coef3, pb.eosc1, pb.eosc2, pb.gm1,
               pb.pr2max, pb.pnorm, pb.elab, b2.ptotal, b2.psyst, b2.tbegin, b2.emproj, b2.tcoll,
               b2.zcoll, b2.pcorr);
  Bl3& b3 = bl3;
  Nucloc& nl = nucloc;
  restart_read("R8", b3.ityppr, b3.ispcod, b3.iqtot, b3.ntbar, b3.ievntn, b3.iz1old, b3.n1old,
               b3.iz2old, b3.n2old, nl.zmxpr, nl.zmnpr, nl.zmxta, nl.zmnta, nl.bplus, nl.rprsq,
               nl.rtasq, nl.betapr, nl.betata, nl.yproj, nl.ytarg, nl.betapl, nl.betatl, nl.gamnn,
               nl.betann, nl.rr1, nl.rr2);
  Tprdbl& tp = tprdbl;
  restart_read("R9", tp.tfrmcq, tp.tfrmhd, tp.nfrmcq, tp.nfrmhd);
  Timbl& tb = timbl;
  restart_read("R10", tb.dtprop, tb.time, tb.tlstev, tb.tnexev, tb.timmax);
  Cputim& ct = cputim;
  restart_read("R11", ct.tmsctr, ct.tmprop, ct.tmupdt, ct.tmpali, ct.tmcoll, ct.tmabsr);
  Countb& c = countb;
  restart_read("R12", c.xblcut, c.xininw, c.xfirst, c.xbldel, c.xblock, c.xcnt, c.npaubl, c.ncollt,
               c.ncoll, c.iabspi, c.idcntd, c.idcntn, c.idcntr);
  if (kdt == l2.idtcl) {
    A1& a = a1;
    for (int m = 1; m <= 130; ++m)
      restart_read("R13", run(a.ngbrnr(10 * m - 9), 10), run(a.ngbsum(10 * m - 9), 10));
    for (int m = 1; m <= nghbmax / 10; ++m) restart_read("R14", run(a.nghbor(10 * m - 9), 10));
  }
  b.kdt = kdt;
  b.itripl = itripl;
  rt::rewind_unit(lunqrs);
}

} // namespace voran
