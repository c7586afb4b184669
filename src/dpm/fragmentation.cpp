// Hand-over of chains, fused chains and imported strings to the string package, and the decays
// of the final neutral pions at the end of an event.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "dpm/chains.hpp"
#include "dpm/dpm_init.hpp"
#include "dpm/event_record.hpp"
#include "dpm/event_stages.hpp"
#include "dpm/kinematics.hpp"
#include "records/dtevt.hpp"
#include "records/dtflg1.hpp"
#include "records/dtglgp.hpp"
#include "records/dtqvza.hpp"
#include "records/pomdls.hpp"
#include "records/pydat1.hpp"
#include "records/pydat3.hpp"
#include "records/pyjets.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

constexpr int mxjoin = 200;

struct FragState {
  int nfrg2_calls = 0; // calls of the fused-chain hand-over (its first two list the parameters)
};
FragState fst;

// Record entry of the chain each string-package line came from, and the copied-back flags.
std::array<int, Pyjets::mxrows + 1> line_chain{};
std::array<char, Pyjets::mxrows + 1> line_done{};

// Copies the taken chains into the string package, fragments them and copies the products back;
// cls the identity class (identity / 10000) of the entries to take.
void hand_over(int kmode, int cls, int& nfrg, int& npymem, int& irej, bool fused) {
  Dtevt1& r = dtevt1;
  Dtevt2& r2 = dtevt2;
  Pyjets& pj = pyjets;
  irej = 0;
  int ip = 0;
  int nsh = 0;
  std::array<int, mxjoin + 1> isjoin{};
  std::array<int, mxjoin + 1> ijoin{};
  bool first_obj = true;
  int ir = 0;
  auto add_sum = [&](int e) {
    if (!dtflg1.lemcck) return;
    dt_evtemc(r.phkk(1, e), r.phkk(2, e), r.phkk(3, e), r.phkk(4, e), first_obj ? 1 : 2, 6, ir);
  };
  if (r2.npoint(4) <= r2.npoint(3)) r2.npoint(4) = r.nhkk + 1;
  if (r.nhkk < r2.npoint(3)) {
    pj.n = 0;
    return;
  }
  const int nend = r.nhkk;
  int isys = 0, nchain = 0;
  for (int i = r2.npoint(3); i <= nend; ++i) {
    if (r.idhkk(i) / 10000 != cls) continue;
    if (kmode == 1) {
      const int s = r.idhkk(i) - 70000;
      if (s != isys) {
        isys = s;
        if (isys > nfrg) break;
      }
    } else {
      isys = 1;
      if (++nchain > nfrg) {
        nfrg = -1;
        break;
      }
    }
    auto add_line = [&](int e, int id, const char* overflow) {
      ++ip;
      if (ip > pydat1.mstu(4) || ip > Pyjets::mxrows) rt::stop_error(overflow);
      pj.k(ip, 1) = 1;
      pj.k(ip, 2) = id;
      for (int c = 3; c <= 5; ++c) pj.k(ip, c) = 0;
      for (int c = 1; c <= 5; ++c) pj.p(ip, c) = r.phkk(c, e);
      r2.ihist(2, e) = 10000 * isys + ip;
      if (r2.ihist(1, e) < -99) {
        if (++nsh > mxjoin) rt::stop_error("ISH > MXJOIN !");
        isjoin[nsh] = e;
      }
      line_chain[ip] = i;
    };
    if (r2.idres(i) != 0) {
      add_sum(i);
      first_obj = false;
      const int kf = r2.idres(i) == 11 ? r2.idxres(i) : idt_ipdgha(r2.idxres(i));
      add_line(i, kf, " NEWFRA 1: IP.GT.MSTU(4) !");
      pj.n = ip;
    } else {
      int nj = 0;
      for (int kk = r.jmohkk(1, i); kk <= r.jmohkk(2, i); ++kk) {
        if (dtflg1.lemcck) {
          add_sum(kk);
          dt_evtflc(r.idhkk(kk), 1, first_obj ? 1 : 2, 6, ir);
        }
        first_obj = false;
        add_line(kk, r.idhkk(kk) == 0 ? 21 : r.idhkk(kk), " NEWFRA 2: IP.GT.MSTU(4) !");
        if (++nj > mxjoin) rt::stop_error("IJ > MXJOIN !");
        ijoin[nj] = ip;
      }
      pj.n = ip;
      if (nj > 0) pyjoin(nj, std::span<const int>(&ijoin[1], nj));
    }
    r.idhkk(i) = 99999;
  }
  pj.n = ip;
  if (ip == 0) return;
  // Showers of pairs of hard partons of the same sub-event.
  if (dtmodl.mcgene == 2 && nsh > 1 && (pomdls.iswmdl(8) == 1 || pomdls.iswmdl(8) == 3)) {
    std::array<char, mxjoin + 1> used{};
    for (int s = 1; s <= isys; ++s)
      for (int a = 1; a <= nsh; ++a) {
        const int ea = isjoin[a];
        if (used[a] || r2.ihist(2, ea) / 10000 != s) continue;
        if (pomdls.ipamdl(102) == 1 && r2.ihist(1, ea) != -100) continue;
        for (int b = a + 1; b <= nsh; ++b) {
          const int eb = isjoin[b];
          if (used[b] || r2.ihist(2, eb) / 10000 != s || r2.ihist(1, eb) != r2.ihist(1, ea))
            continue;
          const double pta = std::hypot(r.phkk(1, ea), r.phkk(2, ea));
          const double ptb = std::hypot(r.phkk(1, eb), r.phkk(2, eb));
          pyshow(r2.ihist(2, ea) % 10000, r2.ihist(2, eb) % 10000, std::min(pta, ptb));
          used[a] = used[b] = 1;
          break;
        }
      }
  }
  dt_initjs(kmode);
  if (fused) {
    pydat1.parj(41) = 0.15;
    pydat1.parj(42) = 1.3;
    if (++fst.nfrg2_calls <= 2) {
      const auto& j = pydat1.parj;
      rt::write_l(6, "3 PARJ(21),PARJ(23),PARJ(24),PARJ(41),PARJ(42)", j(21), j(23), j(24), j(41),
                  j(42));
      rt::write_l(6, "3 PARJ(5),PARJ(19)", j(5), j(19));
    }
  }
  pyexec();
  if (pydat1.mstu(24) != 0) {
    if (dtqvza.lpri > 4)
      rt::write_l(dtqvza.lout, " KELSET-reject at event", r.nevhkk, pydat1.mstu(24), kmode);
    irej = 1;
    return;
  }
  const int nlines = pyk(0, 1);
  npymem = nlines;
  std::fill(line_done.begin(), line_done.end(), 0);
  auto put = [&](int ist, int kf, int mo, int line) {
    dt_evtput(ist, kf, mo, 0, pyp(line, 1), pyp(line, 2), pyp(line, 3), pyp(line, 4), 0, 0, 0);
    if (ist == 1 && dtflg1.lemcck)
      dt_evtemc(-pyp(line, 1), -pyp(line, 2), -pyp(line, 3), -pyp(line, 4), 2, 6, ir);
  };
  for (int ii = 1; ii <= nlines; ++ii) {
    if (pyk(ii, 7) != 1 || line_done[ii]) continue;
    const int m = pj.k(ii, 3);
    const bool cluster = m < 1 || m > Pyjets::mxrows;
    if (!cluster && pj.k(m, 1) == 11 && pj.k(m, 2) != 91 && pj.k(m, 2) != 92 &&
        pj.k(m, 2) != 94) {
      put(2, pj.k(m, 2), line_chain[pyk(m, 15)], m);
      line_done[m] = 1;
      const int mo = r.nhkk;
      for (int j = pj.k(m, 4); j >= 1 && j <= pj.k(m, 5) && j <= nlines; ++j) {
        if (pyk(j, 7) != 1) continue;
        put(1, pyk(j, 8), mo, j);
        line_done[j] = 1;
      }
    } else {
      put(1, pyk(ii, 8), line_chain[pyk(ii, 15)], ii);
    }
  }
  if (dtflg1.lemcck) dt_evtemc(0.0, 0.0, 0.0, 0.1, -1, 6, ir);
  if (dtmodl.mcgene == 1) {
    int irej3 = 0;
    dt_emc2(9, 10, 0, 0, 0, 3, 1, 0, 0, 0, 0, 3, 4, 12, irej3);
  }
}

} // namespace

void dt_evtfrg_reset() { fst = FragState{}; }

void dt_evtfrg(int kmode, int& nfrg, int& npymem, int& irej) {
  hand_over(kmode, kmode == 1 ? 7 : 8, nfrg, npymem, irej, false);
}

void dt_evtfrg2(int kmode, int& nfrg, int& npymem, int& irej) {
  hand_over(kmode, kmode == 1 ? 7 : 6, nfrg, npymem, irej, true);
}

void dt_decpi0() {
  constexpr int nnmax = 1000;
  static std::array<int, nnmax + 1> line_pion{};
  Dtevt1& r = dtevt1;
  Pyjets& pj = pyjets;
  dt_initjs(2);
  const int kc = pycomp(111);
  pydat3.mdcy(kc, 1) = 1;
  const int nlast = r.nhkk;
  bool first = true;
  int ir = 0;
  int i = 1;
  while (i <= nlast) {
    int nn = 0;
    for (; i <= nlast && nn < nnmax; ++i) {
      if (r.isthkk(i) != 1 || r.idhkk(i) != 111) continue;
      const double px = r.phkk(1, i), py = r.phkk(2, i), pz = r.phkk(3, i);
      if (dtflg1.lemcck) {
        dt_evtemc(px, py, pz, r.phkk(4, i), first ? 1 : 2, 7000, ir);
        first = false;
      }
      const double pt = std::sqrt(px * px + py * py);
      const double p = std::sqrt(pt * pt + pz * pz);
      const double cth = pz / (p + 1.0e-10);
      const double the = cth > 1.0 ? 0.0 : (cth < -1.0 ? std::numbers::pi : std::acos(cth));
      double phi = std::asin(std::clamp(py / (pt + 1.0e-10), -1.0, 1.0));
      if (px < 0.0) phi = std::copysign(std::numbers::pi - std::abs(phi), phi);
      ++nn;
      pj.p(nn, 5) = r.phkk(5, i);
      const int mstu10 = pydat1.mstu(10);
      pydat1.mstu(10) = 1;
      py1ent(nn, 111, r.phkk(4, i), the, phi);
      pydat1.mstu(10) = mstu10;
      line_pion[nn] = i;
    }
    if (nn < 1) continue;
    pyexec();
    const int nlines = pyk(0, 1);
    for (int ii = 1; ii <= nlines; ++ii) {
      if (pyk(ii, 7) != 1) continue;
      const int top = pyk(ii, 15);
      const int mo = top >= 1 && top <= nn ? line_pion[top] : 0;
      dt_evtput(1, pyk(ii, 8), mo, 0, pyp(ii, 1), pyp(ii, 2), pyp(ii, 3), pyp(ii, 4), 0, 0, 0);
      if (dtflg1.lemcck)
        dt_evtemc(-pyp(ii, 1), -pyp(ii, 2), -pyp(ii, 3), -pyp(ii, 4), 2, 7000, ir);
      if (mo > 0) r.isthkk(mo) = -2;
    }
    if (dtflg1.lemcck) {
      dt_evtemc(0.0, 0.0, 0.0, 0.0, 4, 7000, ir);
      first = true;
    }
  }
  pydat3.mdcy(kc, 1) = 0;
}

} // namespace voran
