// Diquark-breaking driver: pairs every indexed chain that ends on a (anti)diquark with partner
// chains from the same projectile or target hadron, lets one of the four breaking routines
// break the diquark through a sea pair, keeps the accepted fraction of each breaking kind in a
// history at its popcorn probability pdbsea, and puts the new partons and chains of an accepted
// breaking into the event record in place of the two old chains.
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "dpm/chains.hpp"
#include "dpm/diquark_breaking.hpp"
#include "dpm/event_record.hpp"
#include "dpm/event_stages.hpp"
#include "records/caslim.hpp"
#include "records/dtchai.hpp"
#include "records/dtevt.hpp"
#include "records/dtflg1.hpp"
#include "records/dtixch.hpp"
#include "records/dtqvza.hpp"
#include "records/hkktmp.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {
namespace {

enum class Routine { mg1, mg2, mu1, mu2 };

struct Statuses {
  int v[3];
  int n;
  bool has(int s) const {
    for (int k = 0; k < n; ++k)
      if (v[k] == s) return true;
    return false;
  }
};

// One pairing: chain types, allowed absolute statuses of the four end partons, routine.
struct Mode {
  int type1, type2;
  Statuses s1p, s1t, s2p, s2t;
  Routine routine;
};

constexpr Statuses kV1{{21, 31, 41}, 3}, kV2{{22, 32, 42}, 3};
constexpr Statuses kA1{{21, 31, 51}, 3}, kA2{{22, 32, 52}, 3};
constexpr Mode kModes[8] = {
    {4, 3, kV1, kV2, {{31, 51, 0}, 2}, kV2, Routine::mg1},
    {3, 4, kV1, kV2, kV1, {{32, 52, 0}, 2}, Routine::mg2},
    {4, 1, kV1, kV2, {{31, 41, 51}, 3}, {{32, 42, 52}, 3}, Routine::mu1},
    {3, 2, kV1, kV2, {{31, 41, 51}, 3}, {{32, 42, 52}, 3}, Routine::mu2},
    {6, 5, kA1, kA2, kA1, kA2, Routine::mg1},
    {5, 6, kA1, kA2, kA1, kA2, Routine::mg2},
    {6, 2, kA1, kA2, kA1, kA2, Routine::mu1},
    {5, 1, kA1, kA2, kA1, kA2, Routine::mu2},
};

// The hadron or nucleon a chain end comes from: up the mother links, through the mother of the
// side (iances) where an entry has two.
int origin(int start, int iances) {
  const Dtevt1& r = dtevt1;
  int cur = start;
  for (int k = 0; k < r.nhkk && cur >= 1 && r.jmohkk(1, cur) > 0; ++k)
    cur = r.jmohkk(2, cur) > 0 ? r.jmohkk(iances, cur) : r.jmohkk(1, cur);
  return cur;
}

// First and second flavour digit of a diquark code (truncating toward zero).
int digit1(int id) { return id / 1000; }
int digit2(int id) { return (id % 1000) / 100; }

void add_four(int e, int imode) {
  const Dtevt1& r = dtevt1;
  int irej = 0;
  dt_evtemc(r.phkk(1, e), r.phkk(2, e), r.phkk(3, e), r.phkk(4, e), imode, 0, irej);
}

} // namespace

void hkkhkt(int i, int j) {
  Dtevt1& r = dtevt1;
  const Hkktmp& h = hkktmp;
  const int shift = i - j;
  r.isthkk(i) = h.isthkt(j);
  r.idhkk(i) = h.idhkt(j);
  // The mothers of chain entries, a dissolved short chain included, are scratch indices.
  const int id = h.idhkt(j);
  const bool chain = id == 88888 || id == 33888 || id == 22888;
  for (int k = 1; k <= 2; ++k) r.jmohkk(k, i) = chain ? h.jmohkt(k, j) + shift : h.jmohkt(k, j);
  r.jdahkk(1, i) = h.jdahkt(1, j) > 0 ? h.jdahkt(1, j) + shift : h.jdahkt(1, j);
  r.jdahkk(2, i) = h.jdahkt(2, j);
  for (int k = 1; k <= 5; ++k) r.phkk(k, i) = h.phkt(k, j);
  for (int k = 1; k <= 4; ++k) {
    r.vhkk(k, i) = h.vhkt(k, j);
    r.whkk(k, i) = h.whkt(k, j);
  }
}

namespace {

// The acceptance of a breaking holds the fraction of accepted ones at pdbsea(ipq) through the
// counters of record dtdiqb.  They count the breakings of the current history only: the first
// call of each history sets them back to what they were at the first call of the run, so that a
// history does not depend on the histories before it and a run continued from its seed file
// repeats the run that wrote it.  (A generator run without transport histories, history 0
// throughout, keeps counting over the run.)
struct HistoryCounters {
  bool kept = false;
  std::int32_t ncase = 0, mcase = 0;
  Dtdiqb::Tab dbrka{}, dbrkr{};
};
HistoryCounters start;

void counters_of_this_history() {
  const Caslim& c = caslim;
  if (start.kept && start.ncase == c.ncase && start.mcase == c.mcase) return;
  if (!start.kept) {
    start.dbrka = dtdiqb.dbrka;
    start.dbrkr = dtdiqb.dbrkr;
    start.kept = true;
  } else {
    dtdiqb.dbrka = start.dbrka;
    dtdiqb.dbrkr = start.dbrkr;
  }
  start.ncase = c.ncase;
  start.mcase = c.mcase;
}

} // namespace

void dt_dbreak_new_run() { start = HistoryCounters(); }

void dt_dbreak(int mode) {
  Dtevt1& r = dtevt1;
  Dtixch& x = dtixch;
  Dtdiqb& d = dtdiqb;
  static int ipq = 0; // kind of the last breaking tried, kept between calls
  if (x.nchain < 1) return;
  counters_of_this_history();
  const Mode& m = kModes[mode - 1];
  const int iances = mode % 2 == 1 ? 1 : 2;
  const int ipip = mode <= 4 ? 1 : 2;
  for (int i = 1; i <= x.nchain; ++i) {
    if (x.idxchn(2, i) != m.type1) continue;
    const int idx1 = x.idxchn(1, i);
    const int nc1p = r.jmohkk(1, idx1), nc1t = r.jmohkk(2, idx1);
    if (!m.s1p.has(std::abs(r.isthkk(nc1p))) || !m.s1t.has(std::abs(r.isthkk(nc1t)))) continue;
    const int anc1 = origin(r.jmohkk(iances, idx1), iances);
    for (int j = 1; j <= x.nchain; ++j) {
      if (x.idxchn(2, j) != m.type2) continue;
      const int idx2 = x.idxchn(1, j);
      const int nc2p = r.jmohkk(1, idx2), nc2t = r.jmohkk(2, idx2);
      if (!m.s2p.has(std::abs(r.isthkk(nc2p))) || !m.s2t.has(std::abs(r.isthkk(nc2t)))) continue;
      if (origin(r.jmohkk(iances, idx2), iances) != anc1) continue;
      const int ip1 = r.idhkk(nc1p), ip2 = r.idhkk(nc1t);
      const int it1 = r.idhkk(nc2p), it2 = r.idhkk(nc2t);
      // A charm sea quark of the partner chain is never used.
      if ((mode == 1 || mode == 3) && it1 == 4) continue;
      if ((mode == 2 || mode == 4) && it2 == 4) continue;
      int irej = 0, igcoun = 0;
      int a1 = idx1, a2 = nc1p, a3 = nc1t, b1 = idx2, b2 = nc2p, b3 = nc2t;
      switch (m.routine) {
      case Routine::mg1:
        mgsqbs1(a1, a2, a3, b1, b2, b3, irej, digit1(ip1), digit2(ip1), ip2, it1, digit1(it2),
                digit2(it2), ipip, ipq, igcoun);
        break;
      case Routine::mg2:
        mgsqbs2(a1, a2, a3, b1, b2, b3, irej, ip1, digit1(ip2), digit2(ip2), digit1(it1),
                digit2(it1), it2, ipip, ipq, igcoun);
        break;
      case Routine::mu1:
        musqbs1(a1, a2, a3, b1, b2, b3, irej, digit1(ip1), digit2(ip1), ip2, it1, it2, ipip, ipq,
                igcoun);
        break;
      case Routine::mu2:
        musqbs2(a1, a2, a3, b1, b2, b3, irej, ip1, digit1(ip2), digit2(ip2), it1, it2, ipip, ipq,
                igcoun);
        break;
      }
      if (irej > 0) {
        if (ipq >= 1 && ipq <= 3)
          d.dbrkr(ipq, mode) += 1.0;
        else if (ipq < 0 || dtqvza.lpri > 4)
          rt::write_l(dtqvza.lout, "ipq !!!", ipq, mode);
        continue;
      }
      if (ipq < 1 || ipq > 3) {
        if (dtqvza.lpri > 4) rt::write_l(dtqvza.lout, " inconsistent IPQ ! ", ipq);
        rt::stop_error(" DT_DBREAK: breaking kind outside 1..3");
      }
      const double acc = ipq == 3 ? d.dbrka(3, mode) : d.dbrka(1, mode) + d.dbrka(2, mode);
      const double rej = ipq == 3 ? d.dbrkr(3, mode) : d.dbrkr(1, mode) + d.dbrkr(2, mode);
      if (acc / (acc + rej) > dtfrpa.pdbsea(ipq)) {
        d.dbrkr(ipq, mode) += 1.0;
        continue;
      }
      d.dbrka(ipq, mode) += 1.0;
      if (r.nhkk + igcoun > nmxhkk)
        rt::stop_error(" DT_DBREAK: NHKK exceeds NMXHKK = 250000 (event record full)");
      const bool check = dtflg1.lemcck;
      if (check) {
        add_four(idx1, 1);
        add_four(idx2, 2);
      }
      r.idhkk(idx1) = 99888;
      r.idhkk(idx2) = 99888;
      x.idxchn(2, i) = -1;
      x.idxchn(2, j) = -1;
      for (int k = 1; k <= igcoun; ++k) {
        ++r.nhkk;
        hkkhkt(r.nhkk, k);
        if (check && r.idhkk(r.nhkk) == 88888) {
          int jrej = 0;
          dt_evtemc(-r.phkk(1, r.nhkk), -r.phkk(2, r.nhkk), -r.phkk(3, r.nhkk), -r.phkk(4, r.nhkk),
                    2, 0, jrej);
        }
      }
      if (check) {
        int jrej = 0;
        dt_evtemc(0.0, 0.0, 0.0, 0.1, -1, 9000, jrej);
        if (jrej != 0) dt_evtout(4);
      }
      break;
    }
  }
}

void dt_diqbrk() {
  static constexpr int order1[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  static constexpr int order2[8] = {2, 1, 4, 3, 6, 5, 8, 7};
  const int* order = dt_rndm(0.0) <= 0.5 ? order1 : order2;
  for (int k = 0; k < 8; ++k) dt_dbreak(order[k]);
}

} // namespace voran
