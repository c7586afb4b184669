// Removal of coalesced particles: the cluster takes the genstk entry of its last member, the
// other members' entries are deleted by moving the later entries down, and every list indexed
// by genstk position follows (index maps, candidate records, emission counters, the leading and
// trailing blocks of the interaction, the emission cycles of grey nucleons).
#include <algorithm>
#include <cmath>

#include "cascade/coalescence.hpp"
#include "numerics/flabrt.hpp"
#include "records/clsccm.hpp"
#include "records/cmcycl.hpp"
#include "records/currpt.hpp"
#include "records/genstk.hpp"
#include "records/iounit.hpp"
#include "records/nucge.hpp"
#include "records/nucgii.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

// The emission counter of a light-nucleus kind.
int& ion_counter(int kind) {
  Resnuc& r = resnuc;
  switch (kind) {
  case -3: return r.iprdeu;
  case -4: return r.iprtri;
  case -5: return r.ipr3he;
  default: return r.ipr4he;
  }
}

[[noreturn]] void fail(const char* reason) { flabrt("FNCRST", reason); }

// Deletes entry o of the cycle list of one nucleon kind holding n entries (column 1
// neutrons, 2 protons).
void drop_cycle(int column, int o, int n) {
  for (int j = o; j < n && j < cmcycldim::mxgrey; ++j)
    cmcycl.npcycl(j, column) = cmcycl.npcycl(j + 1, column);
}

} // namespace

void fncrst(int kfasth, double pxfash, double pyfash, double pzfash, double efasth,
            const int* kprmvd, const int* kpprmv, int nprmvd, int* kpldnw, int* kpnwld,
            int& kppnew) {
  Genstk& g = genstk;
  Clsccm& c = clsccm;
  Resnuc& r = resnuc;
  const Part& pt = part;
  const int slot = currpt.iptcur;
  const int npa = g.np0 + 1;
  int npummx = g.np - nucge3.npumfn - 1;
  const int igrpld = r.igreyp, igrnld = r.igreyn;
  const int kpnew = kprmvd[nprmvd - 1];
  auto current = [&](int kp) { return kpldnw[c.kclscn(kp) - 1]; };
  kppnew = current(kpnew);
  const int kppsav = kpprmv[nprmvd - 1];

  int iprmvd[4] = {0, 0, 0, 0}, inrmvd[4] = {0, 0, 0, 0};
  double wefast = 0;
  int nexrmv = 0;
  const int nbnrmv = 0; // every member has a genstk entry
  int ibchck = 0, icchck = 0;
  for (int ip = 0; ip < nprmvd; ++ip) {
    const int e = current(kprmvd[ip]);
    if (ip == 0) {
      wefast = g.wei(e);
    } else if (std::abs(wefast - g.wei(e)) > 5e-16 * wefast) {
      for (int lun : {iounit::lunout, iounit::lunerr})
        rt::write_l(lun, " *** Fncrst: wei .ne. wefast", g.wei(e), wefast, " ***");
      fail("FNCRST-WEI-WEFAST");
    }
    const int code = g.kpart(e);
    auto rank = [&](int kind) {
      int n = 1;
      for (int m = npa; m < e; ++m) n += g.kpart(m) == kind ? 1 : 0;
      return n;
    };
    if (code == 1) {
      --r.igreyp;
      iprmvd[ip] = rank(1);
    } else if (code == 8) {
      --r.igreyn;
      inrmvd[ip] = rank(8);
    } else if (code >= -5 && code <= -3) {
      --r.ipreeh;
      --ion_counter(code);
    } else {
      for (int lun : {iounit::lunout, iounit::lunerr})
        rt::write_l(lun, " *** Fncrst: impossible coalescing particle", code, kfasth, " ***");
      fail("FNCRST-KPART-KFASTH");
    }
    if (e - g.np0 <= nucgii.nexpem(slot)) ++nexrmv;
    const int kind = pt.iptokp(code);
    ibchck += pt.ibar(kind);
    icchck += pt.ich(kind);
  }
  if (ibchck != pt.ibar(kfasth) || icchck != pt.ich(kfasth)) {
    for (int lun : {iounit::lunout, iounit::lunerr})
      rt::write_l(lun, " *** Fncrst: ibchck, icchck, kfasth", ibchck, icchck, kfasth, " ***");
    fail("FNCRST-IBCHCK-ICCHCK");
  }

  nucgii.nexpem(slot) -= nexrmv;
  if (nexrmv + nbnrmv >= nprmvd) nucgii.nexpem(slot) += 1;
  ++r.ipreeh;
  ++ion_counter(kfasth);

  // The cluster's entry.
  const double p = std::sqrt(pxfash * pxfash + pyfash * pyfash + pzfash * pzfash);
  g.kpart(kppnew) = kfasth;
  g.plr(kppnew) = p;
  if (p > 0) {
    g.cxr(kppnew) = pxfash / p;
    g.cyr(kppnew) = pyfash / p;
    g.czr(kppnew) = pzfash / p;
  } else {
    g.cxr(kppnew) = 0;
    g.cyr(kppnew) = 0;
    g.czr(kppnew) = 1;
  }
  g.cxrpol(kppnew) = -2;
  g.cyrpol(kppnew) = 0;
  g.czrpol(kppnew) = 0;
  g.tki(kppnew) = efasth - pt.am(kfasth);
  g.wei(kppnew) = wefast;
  g.agesec(kppnew) = 0;
  c.kp2cls(kppnew) = kpnew;
  c.aclstk(kppnew) = c.aclscn(kpnew);

  // Removal of the other members.
  for (int ip = 0; ip < nprmvd; ++ip) {
    const int kpa = kprmvd[ip];
    const int e = current(kpa);
    if (c.kp2cls(e) != kpa) fail("KP2CLS(KPPA)!=KPA");
    if (ip < nprmvd - 1) {
      c.kpclsc(kpa) = -1000000;
      c.kclscn(kpa) = 1000000;
    }
    if (e == kppnew) continue;
    for (int j = e + 1; j <= g.np; ++j) {
      if (kppnew == j) kppnew = j - 1;
      g.cxr(j - 1) = g.cxr(j);
      g.cyr(j - 1) = g.cyr(j);
      g.czr(j - 1) = g.czr(j);
      g.cxrpol(j - 1) = g.cxrpol(j);
      g.cyrpol(j - 1) = g.cyrpol(j);
      g.czrpol(j - 1) = g.czrpol(j);
      g.tki(j - 1) = g.tki(j);
      g.plr(j - 1) = g.plr(j);
      g.wei(j - 1) = g.wei(j);
      g.agesec(j - 1) = g.agesec(j);
      g.kpart(j - 1) = g.kpart(j);
      g.infext(j - 1) = g.infext(j);
      c.aclstk(j - 1) = c.aclstk(j);
      c.kp2cls(j - 1) = c.kp2cls(j);
      kpnwld[j - 2] = kpnwld[j - 1];
      kpldnw[kpnwld[j - 1] - 1] = j - 1;
    }
    c.kp2cls(g.np) = -1;
    kpnwld[g.np - 1] = -1;
    c.aclstk(g.np) = -1e30;
    --g.np;
  }

  // The trailing block of pending entries.
  if (npummx < kppsav) {
    npummx = std::min(npummx, kppnew);
  } else {
    npummx = std::max(npummx + nbnrmv - nprmvd + 1, kppnew);
  }
  nucge3.npumfn = g.np - npummx - 1;

  // Emission cycles of the grey nucleons removed; a later member's rank drops by one when it
  // lay above the one removed.
  int np = igrpld, nn = igrnld;
  for (int ip = 0; ip < nprmvd; ++ip) {
    if (iprmvd[ip] >= 1) {
      drop_cycle(2, iprmvd[ip], np);
      --np;
      for (int jp = ip + 1; jp < nprmvd; ++jp)
        if (iprmvd[jp] > iprmvd[ip]) --iprmvd[jp];
    } else if (inrmvd[ip] >= 1) {
      drop_cycle(1, inrmvd[ip], nn);
      --nn;
      for (int jp = ip + 1; jp < nprmvd; ++jp)
        if (inrmvd[jp] > inrmvd[ip]) --inrmvd[jp];
    }
  }
}

} // namespace voran
