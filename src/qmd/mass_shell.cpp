// Mass-shell restoration of the QMD generator's particles: a pair is put back on its effective
// shells p.p = m^2 + V by floating a resonance mass or by re-sharing the pair's four-momentum,
// optionally after lowering its energy to pay back the event's pending correction; a hadron
// that completes its formation takes back its held-apart momentum and must then be on its bare
// shell; and the mean shell violation of a cluster can be listed.
#include <cmath>

#include "qmd/qmd_evolve.hpp"
#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_relham.hpp"
#include "qmd/qmd_run.hpp"
#include "records/nlist.hpp"
#include "records/parmbl.hpp"
#include "records/potblk.hpp"
#include "records/qmdfirst.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

float minkowski_sq(float p0, float p1, float p2, float p3) {
  return p0 * p0 - p1 * p1 - p2 * p2 - p3 * p3;
}
} // namespace

void mscstr(int imscst, int i1, int i2, int& isccss) {
  if (qmdfirst.mscstr) {
    qmdfirst.mscstr = false;
    qmd_version_report("module: m s c s t r                           ",
                       "version devo 2.3  -- 05-sep-96   ");
  }
  if (nlist2.switch_(6)) {
    isccss = 2;
    return;
  }
  isccss = 0;
  Bl1& b = bl1;
  Bl4& r = bl4;
  int iqq1 = 0, iqq2 = 0;
  const int y1 = potyes(i1, iqq1);
  const int y2 = potyes(i2, iqq2);
  if (!(y1 == 1 && y2 == 1)) {
    if (y1 == 1)
      isccss = 0;
    else if (y2 == 1)
      isccss = 1;
    else
      isccss = 2;
    if (imscst == 0) return;
    if (iqq1 == 1 || iqq1 == 3 || iqq2 == 1 || iqq2 == 3) return;
  }
  const int rows[2] = {i1, i2};
  const int yes[2] = {y1, y2};
  const int iqq[2] = {iqq1, iqq2};
  float emeff[2] = {0, 0}, pisq[2] = {0, 0};
  for (int n = 0; n < 2; ++n) {
    const int il = rows[n];
    float m2 = minkowski_sq(r.p(0, il), r.p(1, il), r.p(2, il), r.p(3, il));
    if (b.ityp(il) == 99 && b.npidec(il) == 1) m2 = 0;
    float d2 = 0, d3 = 0, dt = 0;
    const float v = yes[n] == 1 ? vquasi(il, d2, d3, dt) : 0.0f;
    const float emnew = m2 - v < 0 ? -1.0f : std::sqrt(m2 - v);
    if (newmas(b.ityp(il), b.npidec(il), iqq[n], emnew) == 1) {
      r.em(il) = emnew;
      if (n == 0) isccss = 1;
    }
    // A shell below zero (a potential deeper than the mass) has no real effective mass.
    const float e2 = r.em(il) * r.em(il) + v;
    emeff[n] = e2 > 0 ? std::sqrt(e2) : 0.0f;
    pisq[n] = m2;
  }
  Bl2& s = bl2;
  const float o1 = pisq[0] > 0 ? std::sqrt(pisq[0]) : 0.0f;
  const float o2 = pisq[1] > 0 ? std::sqrt(pisq[1]) : 0.0f;
  if (std::abs(emeff[0] - o1) < 0.001f && std::abs(emeff[1] - o2) < 0.001f &&
      (imscst == 0 || s.pcorr(0) > 0)) {
    isccss = 2;
    return;
  }
  float p1[4], p2[4];
  for (int mu = 0; mu <= 3; ++mu) {
    p1[mu] = r.p(mu, i1);
    p2[mu] = r.p(mu, i2);
  }
  if (imscst != 0 && s.pcorr(0) < 0) {
    float srtpr = 0;
    const float deltp0 = delten(2, p1[0] + p2[0], p1[1] + p2[1], p1[2] + p2[2], p1[3] + p2[3],
                                emeff[0], emeff[1], srtpr);
    s.pcorr(0) += deltp0;
    p1[0] -= deltp0 / 2;
    p2[0] -= deltp0 / 2;
  }
  onshel(1, isccss, emeff[0], emeff[1], p1[0], p1[1], p1[2], p1[3], p2[0], p2[1], p2[2], p2[3]);
  if (isccss == 1) {
    for (int mu = 0; mu <= 3; ++mu) {
      r.p(mu, i1) = p1[mu];
      r.p(mu, i2) = p2[mu];
    }
    isccss = 2;
  }
}

void onshel(int /*iwoher*/, int& isccss, float em1, float em2, float& p0i1, float& px1, float& py1,
            float& pz1, float& p0i2, float& px2, float& py2, float& pz2) {
  const float pt[4] = {p0i1 + p0i2, px1 + px2, py1 + py2, pz1 + pz2};
  const float s = minkowski_sq(pt[0], pt[1], pt[2], pt[3]);
  if (s <= (em1 + em2) * (em1 + em2)) {
    isccss = 0;
    return;
  }
  const float srt = std::sqrt(s);
  const float bx = pt[1] / pt[0], by = pt[2] / pt[0], bz = pt[3] / pt[0];
  const float bsq = bx * bx + by * by + bz * bz;
  const float gam = 1 / std::sqrt(1 - bsq);
  const float b2 = std::max(cvalbk.cvalu7, bsq);
  const float pb1 = px1 * bx + py1 * by + pz1 * bz;
  const float f1 = (gam - 1) * pb1 / b2 - p0i1 * gam;
  float k[3] = {px1 + bx * f1, py1 + by * f1, pz1 + bz * f1};
  const float kabs = std::sqrt(k[0] * k[0] + k[1] * k[1] + k[2] * k[2]);
  if (kabs < 1e-9f) {
    isccss = 0;
    return;
  }
  const float pr = pcmsr(srt, em1, em2);
  for (float& c : k) c *= pr / kabs;
  const float kb = k[0] * bx + k[1] * by + k[2] * bz;
  const float ksq = k[0] * k[0] + k[1] * k[1] + k[2] * k[2];
  const float e1 = std::sqrt(em1 * em1 + ksq);
  const float d1 = kb * (gam - 1) / b2 + gam * e1;
  const float e2 = std::sqrt(ksq + em2 * em2);
  const float d2 = -kb * (gam - 1) / b2 + gam * e2;
  const float pzold = pt[3];
  px1 = bx * d1 + k[0];
  py1 = by * d1 + k[1];
  pz1 = bz * d1 + k[2];
  p0i1 = std::sqrt(px1 * px1 + py1 * py1 + pz1 * pz1 + em1 * em1);
  px2 = bx * d2 - k[0];
  py2 = by * d2 - k[1];
  pz2 = bz * d2 - k[2];
  p0i2 = std::sqrt(px2 * px2 + py2 * py2 + pz2 * pz2 + em2 * em2);
  const float ratio = pt[0] / (p0i1 + p0i2);
  if (ratio >= 0.99f && ratio <= 1.01f) {
    isccss = 1;
    return;
  }
  const Iounits& io = iounits;
  if (io.ioflag) {
    rt::write_l(io.iou, "-8-", p0i1 + p0i2, pt[0], "energy after and before coll.");
    rt::write_l(io.iou, "-8-", pz1 + pz2, pzold, "z-mom. after and before coll.");
  }
  errex("no energy conservation in onshel");
}

float delten(int iswi, float p0tot, float p1tot, float p2tot, float p3tot, float em1, float em2,
             float& srtpr) {
  const float s = minkowski_sq(p0tot, p1tot, p2tot, p3tot);
  const float thr = em1 + em2 + 0.3f;
  const Bl2& b = bl2;
  const bool consider = iswi == 2 || b.pcorr(0) < -0.05f * b.psyst(0);
  if (consider && s > thr * thr) {
    const float srt = std::sqrt(s);
    const float delted = std::min(srt - thr, 0.3f);
    float delts = delted * ranf(0) + 0.3f;
    delts = std::min(delts, -b.pcorr(0));
    srtpr = srt - delts;
    return p0tot - std::sqrt(p0tot * p0tot + srtpr * srtpr - s);
  }
  srtpr = s > 0 ? std::sqrt(s) : 0.0f;
  return 0;
}

void ofshel(int isubr, int il, int ident) {
  Bl1& b = bl1;
  Bl4& r = bl4;
  Bl2& s = bl2;
  for (int mu = 0; mu <= 3; ++mu) r.p(mu, il) += r.frfp(mu, ident);
  if (isubr != 1) {
    if (isubr != 3) {
      r.tdtg(ident) = 0;
      b.itdth(1, ident) = 0;
      b.itdth(2, ident) = 0;
      b.itdth(4, ident) = 0;
    }
    for (int mu = 0; mu <= 3; ++mu) {
      s.psyst(mu) += r.frfp(mu, ident);
      r.frfp(mu, ident) = 0;
    }
  }
  if (parmbl.ida(13) == 4 && !nlist2.switch_(6)) return;
  const float emsq = minkowski_sq(r.p(0, il), r.p(1, il), r.p(2, il), r.p(3, il));
  if (!(std::abs(emsq - r.em(il) * r.em(il)) > 0.008f)) return;
  const Iounits& io = iounits;
  if (io.ioflag) {
    const int u = io.iou;
    rt::write_l(u, "-8- isubr=", isubr);
    rt::write_l(u, "-8- psyst=", s.psyst(0), s.psyst(1), s.psyst(2), s.psyst(3));
    rt::write_l(u, "-8- ident=", ident, il, b.ityp(il), b.npidec(il));
    rt::write_l(u, "-8- p=", r.p(0, il), r.p(1, il), r.p(2, il), r.p(3, il));
    rt::write_l(u, "-8- frfp=", r.frfp(0, ident), r.frfp(1, ident), r.frfp(2, ident),
                r.frfp(3, ident));
    rt::write_l(u, "-8- emsq=", emsq, "em**2=", r.em(il) * r.em(il));
    rt::write_l(u, "-8-", emsq > 0 ? std::sqrt(emsq) : 0.0f, r.em(il));
  }
  errex("ofshel:wrong mass,conversion of cquark into hadron");
}

void chkmsc(float betfb) {
  const Bl1& b = bl1;
  const Bl4& r = bl4;
  const float gfb = 1 / std::sqrt(1 - betfb * betfb);
  int niop = 0;
  float sv = 0, sh = 0, edif = 0, sd3 = 0, sdt = 0;
  const int ntt = b.nrbar(b.kclst);
  const float norm = potblk.salpot * prtpar.r0cor;
  for (int l = 1; l <= ntt; ++l) {
    const int il = b.iofset + l;
    int iqq = 0;
    if (potyes(il, iqq) != 1) continue;
    const float m2 = minkowski_sq(r.p(0, il), r.p(1, il), r.p(2, il), r.p(3, il));
    float dens2 = 0, dens3 = 0, denst = 0;
    const float v = vquasi(il, dens2, dens3, denst);
    const float em2 = r.em(il) * r.em(il);
    const float h = m2 - em2 - v;
    const float pt = std::sqrt(r.p(1, il) * r.p(1, il) + r.p(2, il) * r.p(2, il));
    const float p3 = gfb * (r.p(3, il) + betfb * r.p(0, il));
    const float p0 = gfb * (r.p(0, il) + betfb * r.p(3, il));
    const float on = v + em2 + p3 * p3 + pt * pt;
    const float ed = p0 - (on > 0 ? std::sqrt(on) : 0.0f);
    ++niop;
    sv += v;
    sh += std::abs(h);
    edif += std::abs(ed);
    sd3 += dens3 / norm;
    sdt += denst / norm;
  }
  const Iounits& io = iounits;
  if (io.ioflag && niop >= 1) {
    const float n = static_cast<float>(niop);
    rt::write_l(io.iou, "-8-", "chkmsc:", niop, ntt, "edif=", edif, sv / n, sh / n);
    rt::write_l(io.iou, "-8-", "t mn dns=", sdt / n, sd3 / n);
  }
}

} // namespace voran
