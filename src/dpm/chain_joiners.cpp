// Chain joiners: two or three colour chains of the event record fused into one chain. The
// momenta of the first ends and of the second ends are summed, the two sums are put on the mass
// shells of the new end flavours, two new end partons and the fused chain are appended, the
// joined chains are marked absorbed, and the fused chain sits at their mean position.
#include <algorithm>
#include <cmath>

#include "dpm/chain_fusion.hpp"
#include "dpm/event_record.hpp"
#include "dpm/hadron_codes.hpp"
#include "dpm/kinematics.hpp"
#include "records/dtevt.hpp"
#include "records/dtflg1.hpp"
#include "records/dtqvza.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

// Ends with a larger squared transverse momentum are hard partons, which a fusion must not
// smear out.
constexpr double kHardPt2 = 402.0;
// Largest rise of an end's squared transverse momentum that the mass-shell step may cause.
constexpr double kPt2Rise = 0.4;

struct Ends {
  int n = 0;
  int idx[3] = {0, 0, 0};
  int mo[3][2] = {};
  int idd[3][2] = {};
};

// Layout and hard-parton tests of the chains; fills the ends. False rejects.
bool take_chains(Ends& e) {
  const auto& r = dtevt1;
  for (int i = 0; i < e.n; ++i) {
    const int k = e.idx[i];
    if (k < 3 || k > r.nhkk || r.jmohkk(1, k) != k - 2 || r.jmohkk(2, k) != k - 1) return false;
  }
  double ptmax = 0.0;
  for (int i = 0; i < e.n; ++i)
    for (int j = 0; j < 2; ++j) {
      const int m = r.jmohkk(j + 1, e.idx[i]);
      e.mo[i][j] = m;
      e.idd[i][j] = r.idhkk(m);
      ptmax = std::max(ptmax, r.phkk(1, m) * r.phkk(1, m) + r.phkk(2, m) * r.phkk(2, m));
    }
  return ptmax <= kHardPt2;
}

// Diquark of two quark codes: spin 1, the larger code first.
int diquark(int a, int b) { return 1000 * std::max(a, b) + 100 * std::min(a, b) + 3; }
int digit1(int c) { return c / 1000; }
int digit2(int c) { return (c % 1000) / 100; }

struct Saved {
  int mo = 0, d1 = 0, d2 = 0;
};

// Writes the fused chain of the ends e with new end flavours if1, if2 and statuses ist1, ist2.
// With `lowmass` the chain is first tested as a diquark-antidiquark chain of the flavours id.
int fuse(const Ends& e, int if1, int if2, int ist1, int ist2, const int (*lowmass)[2]) {
  auto& r = dtevt1;
  if (if1 == 0 || if2 == 0) return 1;
  double pp[4], pt[4], p1[4], p2[4];
  for (int k = 0; k < 4; ++k) {
    pp[k] = 0.0;
    pt[k] = 0.0;
    for (int i = 0; i < e.n; ++i) {
      pp[k] += r.phkk(k + 1, e.mo[i][0]);
      pt[k] += r.phkk(k + 1, e.mo[i][1]);
    }
  }
  double xm1 = 0.0, xm2 = 0.0;
  if (dtflg1.imshl == 1) {
    xm1 = pymass(if1);
    xm2 = pymass(if2);
  }
  const double pppt = pp[0] * pp[0] + pp[1] * pp[1];
  const double ptpt = pt[0] * pt[0] + pt[1] * pt[1];
  int irej1 = 0;
  dt_mashel(pp, pt, xm1, xm2, p1, p2, irej1);
  if (irej1 != 0) return 1;
  const double p1pt = p1[0] * p1[0] + p1[1] * p1[1];
  const double p2pt = p2[0] * p2[0] + p2[1] * p2[1];
  if (p1pt >= pppt + kPt2Rise || p2pt >= ptpt + kPt2Rise) return 1;

  // The writer enters the new ends as daughters of the partons they replace; keep the links
  // so that a discarded pair of ends leaves those partons as they were.
  Saved saved[4];
  const int mothers[4] = {e.mo[0][0], e.mo[1][0], e.mo[0][1], e.mo[1][1]};
  for (int i = 0; i < 4; ++i)
    saved[i] = {mothers[i], r.jdahkk(1, mothers[i]), r.jdahkk(2, mothers[i])};
  dt_evtput(ist1, if1, e.mo[0][0], e.mo[1][0], p1[0], p1[1], p1[2], p1[3], 0, 0, 0);
  dt_evtput(ist2, if2, e.mo[0][1], e.mo[1][1], p2[0], p2[1], p2[2], p2[3], 0, 0, 0);
  double pch[4];
  for (int k = 0; k < 4; ++k) pch[k] = p1[k] + p2[k];

  if (lowmass != nullptr) {
    const double m2 = pch[3] * pch[3] - pch[0] * pch[0] - pch[1] * pch[1] - pch[2] * pch[2];
    const double amch = std::sqrt(std::abs(m2));
    double amchn = 0.0;
    int idr = 0;
    dt_ch2res(lowmass[0][0], lowmass[1][0], lowmass[0][1], lowmass[1][1], idr, idr, amch, amchn, 3,
              irej1);
    if (irej1 != 0) {
      r.nhkk -= 2;
      for (int i = 3; i >= 0; --i) {
        r.jdahkk(1, saved[i].mo) = saved[i].d1;
        r.jdahkk(2, saved[i].mo) = saved[i].d2;
      }
      return 1;
    }
  }

  dtsta1.icchai(2, 9) += 1;
  dt_evtput(191, 66666, -2, -1, pch[0], pch[1], pch[2], pch[3], 0, 0, 9);
  const int nc = r.nhkk;
  for (int i = 0; i < e.n; ++i) r.idhkk(e.idx[i]) = 22222;
  for (int k = 1; k <= 4; ++k) {
    double v = 0.0, w = 0.0;
    for (int i = 0; i < e.n; ++i) {
      v += r.vhkk(k, e.idx[i]);
      w += r.whkk(k, e.idx[i]);
    }
    r.vhkk(k, nc) = v / e.n;
    r.whkk(k, nc) = w / e.n;
  }
  return 0;
}

void take3(Ends& e, int idx1, int idx2, int idx3) {
  e.n = 3;
  e.idx[0] = idx1;
  e.idx[1] = idx2;
  e.idx[2] = idx3;
}

int status_of(int entry) { return dtevt1.isthkk(entry); }

} // namespace

void dt_join(int idx1, int idx2, int& irej) {
  Ends e;
  e.n = 2;
  e.idx[0] = idx1;
  e.idx[1] = idx2;
  irej = 1;
  if (!take_chains(e)) return;
  int id[2][2];
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) id[i][j] = idt_ipdg2b(e.idd[i][j], 1, 2);
  bool odd = id[0][0] * id[1][0] < 0 || id[0][1] * id[1][1] < 0;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) odd = odd || std::abs(id[i][j]) > 6;
  if (odd && dtqvza.lpri > 4)
    rt::write(dtqvza.lout, "('JOIN: incons. chain system! chain ',I4,':',2I5,' chain ',I4,':',2I5)",
              idx1, e.mo[0][0], e.mo[0][1], idx2, e.mo[1][0], e.mo[1][1]);
  // Charm is folded into strangeness: the diquark table holds the light flavours only.
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      if (id[i][j] == 4) id[i][j] = 3;
      if (id[i][j] == -4) id[i][j] = -3;
    }
  // Ends that form no diquark of the table (mixed kinds, heavy flavours) give code 0, which
  // refuses the fusion.
  const int if1 = idt_ib2pdg(id[0][0], id[1][0], 2);
  const int if2 = idt_ib2pdg(id[0][1], id[1][1], 2);
  const bool lowmass = dtflg1.iresco == 1 || dtflg1.ifrag(1) == 1;
  irej = fuse(e, if1, if2, status_of(e.mo[0][0]), status_of(e.mo[0][1]), lowmass ? id : nullptr);
}

void dt_join2(int idx1, int idx2, int& irej) {
  Ends e;
  e.n = 2;
  e.idx[0] = idx1;
  e.idx[1] = idx2;
  irej = 1;
  if (!take_chains(e)) return;
  const int if1 = diquark(e.idd[0][0], e.idd[1][0]);
  const int iddd1 = digit1(e.idd[0][1]), iddd2 = digit2(e.idd[0][1]);
  int if2 = 0; // no quark of the diquark cancels the antiquark: refused
  if (iddd1 == -e.idd[1][1])
    if2 = iddd2;
  else if (iddd2 == -e.idd[1][1])
    if2 = iddd1;
  irej = fuse(e, if1, if2, status_of(e.mo[0][0]), status_of(e.mo[0][1]), nullptr);
}

void dt_join3(int idx1, int idx2, int idx3, int& irej) {
  Ends e;
  take3(e, idx1, idx2, idx3);
  irej = 1;
  if (!take_chains(e)) return;
  irej = fuse(e, e.idd[2][0], e.idd[2][1], status_of(e.mo[2][0]), status_of(e.mo[2][1]), nullptr);
}

void dt_join33(int idx1, int idx2, int idx3, int& irej) {
  Ends e;
  take3(e, idx1, idx2, idx3);
  irej = 1;
  if (!take_chains(e)) return;
  const int idmm1 = digit1(e.idd[2][1]), idmm2 = digit2(e.idd[2][1]);
  int if2 = 0;
  if (e.idd[0][1] + idmm1 == 0)
    if2 = diquark(e.idd[1][1], idmm2);
  else if (e.idd[0][1] + idmm2 == 0)
    if2 = diquark(e.idd[1][1], idmm1);
  irej = fuse(e, e.idd[0][0], if2, status_of(e.mo[2][0]), status_of(e.mo[2][1]), nullptr);
}

void dt_join333(int idx1, int idx2, int idx3, int& irej) {
  Ends e;
  take3(e, idx1, idx2, idx3);
  irej = 1;
  if (!take_chains(e)) return;
  const int idmm1 = digit1(e.idd[2][0]), idmm2 = digit2(e.idd[2][0]);
  int if1 = 0;
  if (e.idd[0][0] + idmm1 == 0)
    if1 = diquark(e.idd[1][0], idmm2);
  else if (e.idd[0][0] + idmm2 == 0)
    if1 = diquark(e.idd[1][0], idmm1);
  irej = fuse(e, if1, e.idd[0][1], status_of(e.mo[2][0]), status_of(e.mo[2][1]), nullptr);
}

void dt_join34(int idx1, int idx2, int idx3, int& irej) {
  Ends e;
  take3(e, idx1, idx2, idx3);
  irej = 1;
  if (!take_chains(e)) return;
  irej = fuse(e, e.idd[2][0], e.idd[0][1], status_of(e.mo[2][0]), status_of(e.mo[2][1]), nullptr);
}

void dt_join344(int idx1, int idx2, int idx3, int& irej) {
  Ends e;
  take3(e, idx1, idx2, idx3);
  irej = 1;
  if (!take_chains(e)) return;
  irej = fuse(e, e.idd[0][0], e.idd[2][1], status_of(e.mo[2][0]), status_of(e.mo[2][1]), nullptr);
}

} // namespace voran
