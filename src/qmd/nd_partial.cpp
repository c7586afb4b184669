// Partial cross sections of nucleon-Delta pairs on the common ln(sqrt(s)) grid: the six
// channels of a nucleon-Delta pair, N Delta -> N N by detailed balance with its Delta-mass
// correction, the share of one excited Delta state, and the plain shifted table read of the
// inelastic channel list.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "qmd/qmd_channels.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_xsect.hpp"
#include "records/parmbl.hpp"
#include "records/potblk.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdxs.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr float kTlow = 0.64f;        // ln sqrt(s) of the first grid point
constexpr float kStep = 0.01f;        // grid step in ln sqrt(s)
constexpr float kTblhig = 5.1038747f; // sqrt(s) of the last grid point (GeV)
constexpr int kSigcomSize = 4800;

// A point of the grid: x = ln e (the first grid value below the grid) in interval i, and the
// index before its clamp to the last interval.
struct NdPoint {
  float x = 0;
  int i = 1, index = 1;
};

// The point of energy e for reads of table offset o: false when the energy is not a usable
// number (the failure exit has been called).
[[gnu::always_inline]] inline bool nd_point(float e, int o, NdPoint& p) {
  const Iounits& io = iounits;
  if (!(e > 0) || !std::isfinite(e)) {
    if (io.ioflag) rt::write_l(io.iou, "-8-", 0, o, 0, e, 0.0f);
    errex("abort in wqdnch,1000");
    return false;
  }
  p.x = grid_log(e);
  if (p.x < kTlow) {
    p.i = p.index = 1;
    p.x = kTlow;
  } else {
    p.index = static_cast<int>((p.x - kTlow) / kStep) + 1;
    p.i = p.index > 99 ? 99 : p.index;
  }
  return true;
}

// Read of table offset o at point p of energy e for the nucleon-Delta channels: the first value
// below the grid, the line through the last two points above it (with the warning).
[[gnu::always_inline]] inline float nd_read(int icltyp, float e, const NdPoint& p, int o) {
  const auto& t = sigmsx.sigcom;
  const Iounits& io = iounits;
  if (p.index > 99 && io.ioflag) {
    rt::write_l(io.iou, "-8- warning:index.ge.itblsz in wqdnch index=", p.index);
    rt::write_l(io.iou, "-8- icltyp,srt", icltyp, e);
  }
  const int i = p.i;
  const float xi = kTlow + kStep * float(i - 1);
  return t(o + i) + (p.x - xi) * (t(o + i + 1) - t(o + i)) / kStep;
}

// Read of table offset o at energy e; false when the energy is not a usable number.
[[gnu::always_inline]] inline bool read_nd(int icltyp, float e, int o, float& y) {
  NdPoint p;
  if (!nd_point(e, o, p)) return false;
  y = nd_read(icltyp, e, p, o);
  return true;
}

// The arc tangent at the lowest Delta mass, a constant of the run, kept with its argument
// (compared bit for bit) from the last call.
float atan_kept(float x) {
  static bool known = false;
  static std::uint32_t kept_bits = 0;
  static float kept = 0;
  std::uint32_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  if (!known || bits != kept_bits) {
    kept = std::atan(x);
    kept_bits = bits;
    known = true;
  }
  return kept;
}

} // namespace

void wqdnch(int icltyp, int itp1, int itp2, int npd1, int npd2, float srt, float pr, float em1,
            float em2, float& sigeno, float& sigel1, float& sigel2, float& sigdd1, float& sigdd2,
            float& sigdb) {
  const Prtpar& pp = prtpar;
  const Cvalbk& cv = cvalbk;
  // Elastic basis: two nucleons with the pair's c.m. momentum.
  const float enn = 2 * std::sqrt(pp.emnuc * pp.emnuc + pr * pr);
  if (!read_nd(icltyp, enn, 300, sigeno)) return;
  // Isospin weights of the nucleon-Delta pair going to two Deltas.
  const int itd = itp1 > 2 ? itp1 : itp2;
  const int itn = itp1 > 2 ? itp2 : itp1;
  const int md = 2 * itd - 9, mn = 2 * itn - 3, m = md + mn;
  isocgk_nd(md, mn);
  if (resampling.lresamp) return;
  const auto& pj = pjbk.pjin;
  // N Delta tables at the energy of the same momentum with the Delta on its pole mass when the
  // pair lies below the pole.
  float e = srt;
  if (srt <= pp.emnuc + pp.emdelt)
    e = std::sqrt(pp.emnuc * pp.emnuc + pr * pr) + std::sqrt(pp.emdelt * pp.emdelt + pr * pr);
  // The three tables at e share their grid point.
  NdPoint pe;
  if (!nd_point(e, 2000, pe)) return;
  sigel1 = nd_read(icltyp, e, pe, 2000);
  sigel2 = nd_read(icltyp, e, pe, 2100);
  const float saver = nd_read(icltyp, e, pe, 2200);
  // Share of the Delta Breit-Wigner between its lowest mass and the largest one allowed.
  const float emmin = pp.emnuc + pp.empion;
  const float emmxd = lib_fmax(srt - pp.emnuc, emmin);
  const float vfd = (std::atan(2 * (emmxd - pp.emdelt) / pp.widdlt) -
                     atan_kept(2 * (emmin - pp.emdelt) / pp.widdlt)) /
                    pp.pi;
  sigeno = lib_fmax(vfd * sigeno - vfd * saver, cv.cvalu0);
  const float a1 = lib_fmax(cv.cvalu0, sigel1 - sigeno);
  const float a2 = lib_fmax(sigel2 - sigeno, cv.cvalu0);
  const bool iso2only = std::abs(m) == 4;
  if (iso2only) {
    sigel1 = 0;
    sigel2 = vfd * a2 * pj(1);
  } else {
    sigel1 = a1 * vfd * pj(1);
    sigel2 = vfd * a2 * pj(2);
  }
  // Above the pole e is srt and its point serves.
  float sigred = 0;
  if (e == srt)
    sigred = nd_read(icltyp, srt, pe, 2300);
  else if (!read_nd(icltyp, srt, 2300, sigred))
    return;
  if (parmbl.da(12) > 1) sigred *= parmbl.da(12);
  if (iso2only) {
    sigdd1 = 0;
    sigdd2 = 0.8f * sigred * pj(1);
  } else {
    sigdd1 = 4 * sigred / 9 * pj(1);
    sigdd2 = 0.8f * sigred * pj(2);
  }
  detbal(srt, pr, icltyp, itp1, npd1, itp2, npd2, em1, em2, sigdb);
}

void wqdnnn(float srt, float prel, float emdlt, float& wqout) {
  const Prtpar& pp = prtpar;
  const Nnndbk& t = nnndbk;
  wqout = 0;
  const float emmin = pp.emnuc + pp.empion + 0.001f;
  if (srt <= pp.emnuc + emdlt || srt >= kTblhig) return;
  float x = grid_log(srt);
  int i = static_cast<int>((x - kTlow) / kStep) + 1;
  if (x < 0.71f) {
    x = 0.71f;
    i = 8;
  }
  if (i > 99) i = 99; // rounding just below the last grid point
  const float xi = kTlow + kStep * float(i - 1);
  // Detailed balance: N N -> N Delta times the ratio of the squared c.m. momenta.
  const float sig = (t.wqnnnd(i) + (x - xi) * (t.wqnnnd(i + 1) - t.wqnnnd(i)) / kStep) *
                    (0.25f * srt * srt - pp.emnuc * pp.emnuc) / (prel * prel);
  if (i < 8 || i > 60) {
    wqout = sig;
    return;
  }
  // Correction for the actual Delta mass: bin of the mass between its lowest and largest value.
  const float den = lib_fmin(srt - pp.emnuc, 2.0f) - emmin;
  int b = 1;
  if (den > 0) b = static_cast<int>((emdlt - emmin) * 20 / den) + 1;
  b = b < 1 ? 1 : (b > 20 ? 20 : b);
  const int j = i - 7;
  const int j1 = j + 1 < 53 ? j + 1 : 53;
  const float w = lib_fmin(cvalbk.cvalu1, lib_fmax(cvalbk.cvalu0, 1 - (x - xi) / kStep));
  const float fcact = w * t.dnnnfc(j) + (1 - w) * t.dnnnfc(j1);
  const float sem = w * t.dsdm(j, b) + (1 - w) * t.dsdm(j1, b);
  wqout = sig * fcact * sem;
}

float probdl(float emmax, float em1, int npid1) {
  static constexpr float emdl[9] = {1.6f, 1.62f, 1.7f, 1.9f, 1.905f, 1.91f, 1.92f, 1.93f, 1.95f};
  if (npid1 == 2 || npid1 == 3 || npid1 == 4) return 0;
  int k = -npid1;
  if (k > 100) k %= 100;
  if (k < 1 || k > 9) return 0; // not an excited Delta state
  float b = 0, bk = 0;
  for (int j = 1; j <= 9; ++j) {
    const float g = 0.1f * emdl[j - 1];
    const float d = em1 - emdl[j - 1];
    const float bj = g / (d * d + g * g / 4);
    b += bj;
    if (j == k) bk = bj;
  }
  float enhanc = 1;
  const float pi = prtpar.pi;
  // Renormalisation of a Breit-Wigner cut at emmax (one width, that of the ninth state).
  if (parmbl.ida(4) >= 1) enhanc = pi / (std::atan(2 * (emmax - emdl[k - 1]) / 0.195f) + 0.5f * pi);
  return bk / b * enhanc;
}

void crss2hl(float s, float tblsft, int iofs, float& sintot) {
  const auto& t = sigmsx.sigcom;
  const float e = s + tblsft;
  sintot = 0;
  if (!(e > 0) || !std::isfinite(e)) return; // below every grid point
  const float x = grid_log(e);
  const int n = static_cast<int>((x - kTlow) / kStep);
  const int i = n + 1;
  if (i <= 0) return;
  if (i > 99) {
    if (iofs < 0 || iofs + 100 > kSigcomSize) {
      errex(" index too big in cross2");
      return;
    }
    sintot = t(iofs + 100);
    return;
  }
  const int p = iofs + i;
  if (p < 1 || p + 1 > kSigcomSize) {
    errex(" index too big in cross2");
    return;
  }
  const float xi = kTlow + kStep * float(n);
  sintot = t(p) + (x - xi) * (t(p + 1) - t(p)) / kStep;
}

} // namespace voran
