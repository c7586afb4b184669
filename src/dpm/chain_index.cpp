// Chain index and chain statistics of the dual-parton-model generator: every chain of the event
// is turned to start on its projectile-side parton, classified by the kinds of its end partons,
// counted in a run-wide table by the status classes of its ends and listed in dtixch.
#include <cstdlib>
#include <utility>

#include "dpm/event_stages.hpp"
#include "records/dtevt.hpp"
#include "records/dtixch.hpp"
#include "records/dtqvza.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {
namespace {

// Parton statuses (absolute values) of the ten classes: valence, sea and three further
// classes, projectile side (last digit 1) before target side (2).
constexpr int ichsta[10] = {21, 22, 31, 32, 41, 42, 51, 52, 61, 62};

// Chain type by the kinds (1 quark, 2 antiquark, 3 diquark, 4 antidiquark, 5 gluon) of its
// first and last parton; 0 a pair that cannot end one colour-singlet chain.
constexpr int ichtyp[5][5] = {
    {0, 1, 3, 0, 0}, {2, 0, 0, 5, 0}, {4, 0, 0, 7, 0}, {0, 6, 8, 0, 0}, {0, 0, 0, 0, 9}};
constexpr const char* cchtyp[9] = {" q aq", "aq q ", " q d ", " d q ", "aq ad",
                                   "ad aq", " d ad", "ad d ", " g g "};

// Configurations of the run: status class of the first and of the last parton, chain type.
rt::FArray<int, rt::Dim{1, 10}, rt::Dim{1, 10}, rt::Dim{1, 9}> ichcfg{};

int status_class(int ist) {
  for (int c = 0; c < 10; ++c)
    if (ichsta[c] == ist) return c + 1;
  return 0;
}

int parton_kind(int id) {
  if (id >= 1 && id <= 4) return 1;
  if (id >= -4 && id <= 0) return 2;
  if (id >= 1000) return 3;
  if (id <= -1000) return 4;
  if (id == 21) return 5;
  return 0;
}

// Daughter references of the mothers of entry from that point at it now point at entry to.
void move_daughter_links(int from, int to, int mo1, int mo2) {
  Dtevt1& r = dtevt1;
  for (int mo : {mo1, mo2}) {
    if (mo < 1 || mo > r.nhkk) continue;
    for (int k = 1; k <= 2; ++k)
      if (r.jdahkk(k, mo) == from) r.jdahkk(k, mo) = to;
  }
}

// Exchanges entries i0 and i1 of the record, the daughter links of their mothers following.
void exchange_entries(int i0, int i1) {
  Dtevt1& r = dtevt1;
  Dtevt2& r2 = dtevt2;
  std::swap(r.isthkk(i0), r.isthkk(i1));
  std::swap(r.idhkk(i0), r.idhkk(i1));
  const int m01 = r.jmohkk(1, i0), m02 = r.jmohkk(2, i0);
  const int m11 = r.jmohkk(1, i1), m12 = r.jmohkk(2, i1);
  move_daughter_links(i0, i1, m01, m02);
  move_daughter_links(i1, i0, m11, m12);
  for (int k = 1; k <= 2; ++k) {
    std::swap(r.jmohkk(k, i0), r.jmohkk(k, i1));
    std::swap(r.jdahkk(k, i0), r.jdahkk(k, i1));
    std::swap(r2.ihist(k, i0), r2.ihist(k, i1));
  }
  for (int k = 1; k <= 5; ++k) std::swap(r.phkk(k, i0), r.phkk(k, i1));
  for (int k = 1; k <= 4; ++k) {
    std::swap(r.vhkk(k, i0), r.vhkk(k, i1));
    std::swap(r.whkk(k, i0), r.whkk(k, i1));
  }
  std::swap(r2.idres(i0), r2.idres(i1));
  std::swap(r2.idxres(i0), r2.idxres(i1));
  std::swap(r2.nobam(i0), r2.nobam(i1));
  std::swap(r2.idbam(i0), r2.idbam(i1));
  std::swap(r2.idch(i0), r2.idch(i1));
}

bool printing() { return dtqvza.lpri > 4; }

void index_chains() {
  Dtevt1& r = dtevt1;
  const Dtevt2& r2 = dtevt2;
  Dtixch& x = dtixch;
  const int lout = dtqvza.lout;
  for (int idx = r2.npoint(3); idx <= r.nhkk; ++idx) {
    if (idx < 1) continue;
    const int id = r.idhkk(idx);
    const int cls = id / 10000;
    if ((cls != 7 && cls != 8) || id == 80000 || r.isthkk(idx) == 2 || r2.idres(idx) != 0) continue;
    const int j1 = r.jmohkk(1, idx), j2 = r.jmohkk(2, idx);
    if (j1 > j2) {
      if (printing()) rt::write_l(lout, " CHASTA: JMOHKK(1,x) > JMOHKK(2,x) ", " at entry ", idx);
      continue;
    }
    // A chain that starts on the target side is turned around, partons and all.
    if (std::abs(r.isthkk(j2)) % 10 < std::abs(r.isthkk(j1)) % 10) {
      const int n = j2 - j1 + 1;
      for (int k = 1; k <= n / 2; ++k) exchange_entries(j1 + k - 1, j2 - k + 1);
    }
    const int c1 = status_class(std::abs(r.isthkk(j1)));
    const int c2 = status_class(std::abs(r.isthkk(j2)));
    if (c1 == 0 || c2 == 0) continue;
    const int k1 = parton_kind(r.idhkk(j1)), k2 = parton_kind(r.idhkk(j2));
    if (k1 == 0 || k2 == 0) {
      const int bad = k1 == 0 ? j1 : j2;
      if (printing())
        rt::write_l(lout, " CHASTA: inconsistent parton identity (", r.idhkk(bad), ") at entry ",
                    bad, "(", idx, ")");
      continue;
    }
    const int t = ichtyp[k1 - 1][k2 - 1];
    if (t == 0) {
      if (printing()) rt::write_l(lout, " CHASTA: inconsistent chain at entry ", idx);
      continue;
    }
    ++ichcfg(c1, c2, t);
    ++x.nchain;
    if (x.nchain > maxchn) {
      if (printing()) rt::write_l(lout, " CHASTA: NCHAIN > MAXCHN ! ", x.nchain, maxchn);
      rt::stop_error(" CHASTA: more chains in one event than the chain index holds (NCHAIN > "
                     "MAXCHN = 10000)");
    }
    x.idxchn(1, x.nchain) = idx;
    x.idxchn(2, x.nchain) = t;
  }
}

void print_configurations() {
  if (!printing()) return;
  const int lout = dtqvza.lout;
  rt::write(lout, "(/,' CHASTA: generated chain configurations')");
  for (int c = 1; c <= 10; ++c) {
    rt::write(lout, "(/,A,A,/,A,A,/,A,A)", " -----------------------------------------",
              "------------------------------------",
              " p\\t         21     22     31     32     41", "     42     51     52     61     62",
              " -----------------------------------------", "------------------------------------");
    int itot[10];
    for (int c2 = 1; c2 <= 10; ++c2) {
      itot[c2 - 1] = 0;
      for (int t = 1; t <= 9; ++t) itot[c2 - 1] += ichcfg(c, c2, t);
    }
    rt::write(lout, "(1X,I2,5X,10I7,/)", ichsta[c - 1], itot[0], itot[1], itot[2], itot[3], itot[4],
              itot[5], itot[6], itot[7], itot[8], itot[9]);
    for (int t = 1; t <= 9; ++t) {
      int sum = 0;
      for (int c2 = 1; c2 <= 10; ++c2) sum += ichcfg(c, c2, t);
      if (sum < 1) continue;
      rt::write(lout, "(1X,A5,2X,10I7)", cchtyp[t - 1], ichcfg(c, 1, t), ichcfg(c, 2, t),
                ichcfg(c, 3, t), ichcfg(c, 4, t), ichcfg(c, 5, t), ichcfg(c, 6, t), ichcfg(c, 7, t),
                ichcfg(c, 8, t), ichcfg(c, 9, t), ichcfg(c, 10, t));
    }
  }
}

} // namespace

void dt_chasta(int mode) {
  switch (mode) {
  case -1: dtixch.nchain = 0; return;
  case 0: index_chains(); return;
  case 1: print_configurations(); return;
  default:
    if (printing()) rt::write_l(dtqvza.lout, " CHASTA: MODE ", mode, " not supported !");
    rt::stop_error(" CHASTA: mode not supported");
  }
}

// The run-wide configuration table starts empty again (tests).
void dt_chasta_reset() { ichcfg = {}; }

} // namespace voran
