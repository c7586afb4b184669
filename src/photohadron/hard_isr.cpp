// Initial-state radiation of a hard scattering: backward evolution of both sides in the
// spacelike virtuality with the veto algorithm (densities, angular ordering, point-like photon
// splitting), the splitting variable, the momenta of the radiating chains rebuilt branching by
// branching, and time-like showers of the emitted partons.
#include <cmath>

#include "photohadron/cross_sections.hpp"
#include "photohadron/densities.hpp"
#include "photohadron/hard.hpp"
#include "photohadron/photohadron.hpp"
#include "records/podebg.hpp"
#include "records/podgl1.hpp"
#include "records/pohscl.hpp"
#include "records/poinou.hpp"
#include "records/point6.hpp"
#include "records/pomdls.hpp"
#include "records/popcms.hpp"
#include "records/popisr.hpp"
#include "records/poppdf.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

constexpr int kMaxLabels = 50, kMaxChain = 50, kMaxBranchings = 100, kMaxList = 150;
constexpr int kPasses = 1000;
constexpr double kCf = 1.3333333730697632, kTwoThirds = 0.6666666865348816;

double rnd() { return dt_rndm(0.0); }

void no_space(const char* where, int n, int limit) {
  if (poinou.lpri > 4)
    rt::write(poinou.lo, "(1X,2A,2I5)", "WKT_HARISR: no space left in ", where, n, limit);
}

enum class Outcome { done, restart, full };

// Working values of one call.
struct Isr {
  int ihidx = 0;
  int idmo[3] = {0, 0, 0}, ipal[3] = {0, 0, 0}, next[3] = {0, 0, 0}, ival[3] = {0, 0, 0};
  double xhmi[3] = {0, 0, 0}, xhma[3] = {0, 0, 0};
  int niter = 0;
  int irej = 0;
};

// Lorentz transformation with gamma g and gamma*beta (a, b, c) of a four-vector in place.
void boost(double g, double a, double b, double c, double* v) {
  double p, x, y, z, e;
  wkt_altra(g, a, b, c, v[0], v[1], v[2], v[3], p, x, y, z, e);
  v[0] = x, v[1] = y, v[2] = z, v[3] = e;
}

void get4(int k, int l, double* v) {
  for (int i = 0; i < 4; ++i) v[i] = popisr.phisr(k, i + 1, l);
}
void put4(int k, int l, const double* v) {
  for (int i = 0; i < 4; ++i) popisr.phisr(k, i + 1, l) = v[i];
}

// Momenta of the chains from the accepted branchings (both sides), then the interaction frame.
Outcome rebuild(Isr& s, const double* p1, const double* p2, double xh1, double xh2, double xisr1,
                double xisr2) {
  auto& r = point6;
  auto& l = popisr;
  const int lo = poinou.lo;
  const bool talk = poinou.lpri > 4;
  const int deb = podebg.ideb(79);
  const double ecmp = popcms.ecmp;
  {
    const double pm3 = (xh1 - xh2) * ecmp / 2, pm4 = (xh1 + xh2) * ecmp / 2;
    const double ssh = std::sqrt(xh1 * xh2 * ecmp * ecmp);
    const double gb3 = pm3 / ssh, gb4 = pm4 / ssh;
    double v[4] = {p1[0], p1[1], p1[2], p1[3]};
    boost(gb4, 0.0, 0.0, -gb3, v);
    put4(1, s.ipal[1], v);
    double w[4] = {p2[0], p2[1], p2[2], p2[3]};
    boost(gb4, 0.0, 0.0, -gb3, w);
    put4(2, s.ipal[2], w);
  }
  int il[3] = {0, 1, 1};
  double pc[3][4] = {};
  for (int n = 1; n <= r.nacc; ++n) {
    const int ipa = r.ibra(1, n), ipb = 3 - ipa;
    il[ipa] = r.ibra(2, n);
    const int j = il[ipa];
    const double sh = r.shat(n), ssh = std::sqrt(sh);
    const double shz = sh / r.zpsh(ipa, j), sshz = std::sqrt(shz);
    double q2[3] = {0, r.q2sh(1, il[1]), r.q2sh(2, il[2])};
    const double p =
        std::sqrt(std::abs((sh + q2[1] + q2[2]) * (sh + q2[1] + q2[2]) - 4.0 * q2[1] * q2[2])) /
        (2.0 * ssh);
    const double e1 = (sh - q2[1] + q2[2]) / (2.0 * ssh);
    pc[1][0] = pc[1][1] = 0.0, pc[1][2] = p, pc[1][3] = e1;
    pc[2][0] = pc[2][1] = 0.0, pc[2][2] = -p, pc[2][3] = ssh - e1;
    const int emitted = r.ifl2(ipa, j);
    const double m4 = emitted == 0 ? 0.0 : wkt_pmass(emitted, 1); // a gluon is massless
    double xms4 = m4 * m4;
    const double qa = q2[ipa], qb = q2[ipb], qn = r.q2sh(ipa, j + 1);
    double ee3 = (shz - qa + qb - xms4) / (2.0 * ssh);
    const double s1 = sh + qa + qb, s3 = shz + qb + qn;
    const double r1 = std::sqrt(std::abs(s1 * s1 - 4.0 * qa * qb)),
                 r3 = std::sqrt(std::abs(s3 * s3 - 4.0 * qb * qn));
    const double xms4m = qb < 0.1 ? (qa / r.zpsh(ipa, j) - qn) * (sh / (qa + sh) - sh / (qn + shz))
                                  : (s3 * s1 - r1 * r3) / (2.0 * qb) - qa - qn;
    int ngen = 1;
    const double qmax =
        std::isnan(xms4m) ? pomdls.parmdl(95) * qa : std::min(pomdls.parmdl(95) * qa, xms4m);
    double pje = 0, pjx = 0, pjy = 0, pjz = 0;
    if (pomdls.ipamdl(111) > 0 && qmax > pomdls.parmdl(94)) {
      // Time-like shower of the emitted parton along +z; its partons replace it.
      const int kf = emitted == 0 ? 21 : emitted;
      double eer = ee3 - pc[ipa][3];
      eer = std::isnan(eer) ? ecmp : std::min(eer, ecmp);
      py1ent(1, kf, eer, 0.0, 0.0);
      pyshow(1, 0, std::sqrt(qmax));
      if (deb > 24) {
        if (talk) {
          rt::write(lo, "(1X,2A)", "WKT_HARISR: ", "PYSHOW called for EE,QMAX,XMS4M,Q2(IPA)");
          rt::write(lo, "(5X,1P,4E12.4)", eer, qmax, xms4m, qa);
        }
        pylist(1);
      }
      ngen = pyk(0, 1);
      if (ngen > 1) {
        int kk = s.ipal[ipa];
        for (int i = 3; i <= ngen; ++i) {
          if (pyk(i, 1) > 4) continue;
          ++kk;
          if (kk > kMaxList) {
            if (talk)
              rt::write(lo, "(1X,2A,2I5)", "WKT_HARISR: no space ",
                        "left in /POPISR/ (KK,MXISR1):", kk, kMaxList);
            s.irej = 1;
            return Outcome::full;
          }
          for (int c = 1; c <= 4; ++c) l.phisr(ipa, c, kk) = pyp(i, c);
          pjx += pyp(i, 1), pjy += pyp(i, 2), pjz += pyp(i, 3), pje += pyp(i, 4);
          int f = pyk(i, 2);
          if (f == 21) f = 0;
          if (f == 5) f = 3;
          if (f == -5) f = -3;
          l.iflisr(ipa, kk) = f;
        }
        ngen = kk - s.ipal[ipa];
        xms4 = (pje + pjz) * (pje - pjz) - pjx * pjx - pjy * pjy;
        ee3 = (shz - qa + qb - xms4) / (2.0 * ssh);
        if (deb >= 20 && talk) {
          rt::write(lo, "(1X,2A)", "WKT_HARISR: ", "time-like shower: PJE,PJX,PJY,PJZ,PP4,XMS4");
          rt::write(lo, "(5X,1P,6E12.4)", pje, pjx, pjy, pjz, std::sqrt(std::abs(pje * pje - xms4)),
                    xms4);
        }
        if (ngen == 0) xms4 = 0.0;
      }
    }
    const double pz3 = (2.0 * pc[ipa][3] * ee3 + qa + qn + xms4) / (2.0 * pc[ipa][2]);
    const double pt32 = ee3 * ee3 - pz3 * pz3 + qn;
    if (pt32 < 0.0) {
      if (deb >= 5 && talk)
        rt::write(lo, "(1X,A,1P,E12.3)", "WKT_HARISR: rejection due to PT3", pt32);
      return Outcome::restart;
    }
    const double pt3 = std::sqrt(pt32);
    double sfe, cfe;
    wkt_sfecfe(sfe, cfe);
    const double px3 = cfe * pt3, py3 = sfe * pt3;
    const double em[4] = {px3, py3, pz3 - pc[ipa][2], ee3 - pc[ipa][3]};
    if (ngen < 2) {
      s.ipal[ipa] += 1;
      if (s.ipal[ipa] > kMaxList) {
        no_space("/POPISR/ (KK,MXISR1):", s.ipal[ipa], kMaxList);
        s.irej = 1;
        return Outcome::full;
      }
      put4(ipa, s.ipal[ipa], em);
      l.iflisr(ipa, s.ipal[ipa]) = emitted;
    } else {
      // Boost the shower from (pje, pjz) along z onto the emitted system, then rotate.
      const double pz4 = em[2], ee4 = em[3];
      const double pp4 = std::sqrt(pt32 + pz4 * pz4);
      const double codd = pz4 / pp4;
      const double gam = (ee4 * pje - pp4 * pjz) / xms4, beg = (pje * pp4 - ee4 * pjz) / xms4;
      const double ptr = std::sqrt(px3 * px3 + py3 * py3);
      const double sidd = ptr / pp4;
      double cofd = 1.0, sifd = 0.0;
      if (pp4 * sidd > 1e-5) cofd = px3 / ptr, sifd = py3 / ptr;
      for (int e = s.ipal[ipa] + 1; e <= s.ipal[ipa] + ngen; ++e) {
        double v[4];
        get4(ipa, e, v);
        const double en = gam * v[3] + beg * v[2], pz = gam * v[2] + beg * v[3];
        double x, y, z;
        wkt_trans(v[0], v[1], pz, codd, sidd, cofd, sifd, x, y, z);
        const double w[4] = {x, y, z, en};
        put4(ipa, e, w);
      }
      s.ipal[ipa] += ngen;
    }
    pc[ipa][0] = px3, pc[ipa][1] = py3, pc[ipa][2] = pz3, pc[ipa][3] = ee3;
    double gb[4];
    for (int i = 0; i < 4; ++i) gb[i] = (pc[1][i] + pc[2][i]) / sshz;
    double pm[4] = {pc[1][0], pc[1][1], pc[1][2], pc[1][3]};
    boost(gb[3], -gb[0], -gb[1], -gb[2], pm);
    const double ptot1 = std::sqrt(pm[0] * pm[0] + pm[1] * pm[1] + pm[2] * pm[2]);
    const double tr = std::sqrt(pm[0] * pm[0] + pm[1] * pm[1]);
    const double cog = pm[2] / ptot1, sig = tr / ptot1;
    double coh = 1.0, sih = 0.0;
    if (ptot1 * sig > 1e-5) coh = pm[0] / tr, sih = pm[1] / tr;
    for (int k = 1; k <= 2; ++k)
      for (int e = l.ipoisr(k, 1, s.ihidx); e <= s.ipal[k]; ++e) {
        double v[4];
        get4(k, e, v);
        boost(gb[3], -gb[0], -gb[1], -gb[2], v);
        double nx, ny, nz, x, y, z;
        wkt_trani(v[0], v[1], v[2], cog, sig, coh, sih, nx, ny, nz);
        wkt_trans(nx, ny, nz, 1.0, 0.0, coh, sih, x, y, z);
        const double w[4] = {x, y, z, v[3]};
        put4(k, e, w);
      }
  }
  const double pm3 = (xisr1 - xisr2) / 2, pm4 = (xisr1 + xisr2) / 2;
  const double ssh = std::sqrt(xisr1 * xisr2);
  const double gb3 = pm3 / ssh, gb4 = pm4 / ssh;
  for (int k = 1; k <= 2; ++k)
    for (int e = l.ipoisr(k, 1, s.ihidx); e <= s.ipal[k]; ++e) {
      double v[4];
      get4(k, e, v);
      boost(gb4, 0.0, 0.0, gb3, v);
      put4(k, e, v);
    }
  return Outcome::done;
}

} // namespace

void wkt_harzsp(int ifla, int iflb, int nfsh, double zmin, double zmax, double& zz) {
  const int lo = poinou.lo;
  const bool talk = poinou.lpri > 4;
  if (zmax <= zmin) {
    if (talk) rt::write(lo, "(1X,A,1P,2E12.3)", "WKT_HARZSP: ZMAX<ZMIN (ZMAX,ZMIN)", zmax, zmin);
    wkt_prevnt(-1);
    zz = 0.0;
    return;
  }
  const bool qb = iflb != 0 && std::abs(iflb) <= nfsh, qa = ifla != 0 && std::abs(ifla) <= nfsh;
  int kind = 0;
  if (qb && ifla == 0)
    kind = 1;
  else if (qb && qa)
    kind = 2;
  else if (iflb == 0 && qa)
    kind = 3;
  else if (iflb == 0 && ifla == 0)
    kind = 4;
  if (kind == 0) {
    if (talk) rt::write(lo, "(/1X,A,2I7)", "WKT_HARZSP:ERROR: invalid flavours A,B", ifla, iflb);
    wkt_abort();
  }
  // Sampling a simple density, accepted by the ratio of the splitting function to it (each
  // ratio is at least 1/2, so the loop ends; it is bounded all the same).
  for (int t = 0; t < 100000; ++t) {
    const double rr = rnd();
    double z = 0.0, acc = 0.0;
    switch (kind) {
    case 1:
      z = zmin + rr * (zmax - zmin);
      acc = z * z + (1.0 - z) * (1.0 - z);
      break;
    case 2:
      z = 1.0 - (1.0 - zmin) * std::pow((1.0 - zmax) / (1.0 - zmin), rr);
      acc = (1.0 + z * z) / 2.0;
      break;
    case 3:
      z = zmin * std::pow(zmax / zmin, rr);
      acc = (1.0 + (1.0 - z) * (1.0 - z)) / 2.0;
      break;
    default: {
      const double c2 = (1.0 - zmin) / zmin, c1 = (zmax / zmin) * (1.0 - zmin) / (1.0 - zmax);
      z = 1.0 / (1.0 + c2 / std::pow(c1, rr));
      acc = (1.0 - z * (1.0 - z)) * (1.0 - z * (1.0 - z));
    }
    }
    if (rnd() <= acc) {
      zz = z;
      if (podebg.ideb(80) >= 20 && talk)
        rt::write(lo, "(1X,A,2I3,1P,3E11.3)", "WKT_HARZSP: IFLA,IFLB,ZZ,ZMIN,ZMAX", ifla, iflb, zz,
                  zmin, zmax);
      return;
    }
  }
  wkt_fatal("WKT_HARZSP: no splitting variable accepted");
}

void wkt_harisr(int ihpom, const double* p1, const double* p2, int ipf1, int ipf2, int ipa1,
                int ipa2, int iv1, int iv2, double q2h, double xh1, double xh2, double xhmax1,
                double xhmax2, int& ipb1, int& ipb2, int& ivo1, int& ivo2, double& xisr1,
                double& xisr2, int& irej) {
  const int lo = poinou.lo;
  const bool talk = poinou.lpri > 4;
  const int deb = podebg.ideb(79);
  auto& r = point6;
  auto& l = popisr;
  const auto& g = podgl1;
  const auto& hs = pohscl;
  const auto& im = pomdls.ipamdl;
  Isr s;
  irej = 0;
  if (deb >= 10 && talk) {
    rt::write(lo, "(1X,A)", "WKT_HARISR: KEV,IHPOM,IP1,IP2,Q2H,XH1,XH2,XHM1,XHM2:");
    rt::write(lo, "(I10,3I3,1P,5E11.3)", podebg.kevent, ihpom, ipa1, ipa2, q2h, xh1, xh2, xhmax1,
              xhmax2);
    rt::write(lo, "(5X,1P,4E12.3)", p1[0], p1[1], p1[2], p1[3]);
    rt::write(lo, "(5X,1P,4E12.3)", p2[0], p2[1], p2[2], p2[3]);
  }
  if (ihpom == 0) return;
  for (const double v : {q2h, xh1, xh2})
    if (std::isnan(v)) wkt_fatal("WKT_HARISR: scale or momentum fraction is not a number");

  const double xh[3] = {0, xh1, xh2}, xhmax[3] = {0, xhmax1, xhmax2};
  const int ipa[3] = {0, ipa1, ipa2}, iv[3] = {0, iv1, iv2};
  PdArray pd1{}, pd2{};
  // Each restart (too many passes, or a branching without room for its transverse momentum)
  // begins at the set-up; the pass counter bounds them together.
  for (int start = 0; start <= kPasses; ++start) {
    r.nacc = 0;
    s.ihidx = std::abs(ihpom);
    s.idmo[1] = popcms.idpdg1;
    s.idmo[2] = popcms.idpdg2;
    if (s.ihidx > kMaxLabels) {
      no_space("/POPISR/ for hard scattering labels (IHIDX,MXISR2):", s.ihidx, kMaxLabels);
      irej = 1;
      return;
    }
    if (ihpom < 0) l.imxisr(1) = l.imxisr(2) = 0;
    for (int k = 1; k <= 2; ++k) {
      if (l.imxisr(k) + 1 > kMaxList) {
        no_space("/POPISR/ (KK,MXISR1):", l.imxisr(k) + 1, kMaxList);
        irej = 1;
        return;
      }
      l.ipoisr(k, 1, s.ihidx) = s.ipal[k] = l.imxisr(k) + 1;
    }
    put4(1, s.ipal[1], p1);
    l.iflisr(1, s.ipal[1]) = ipf1;
    put4(2, s.ipal[2], p2);
    l.iflisr(2, s.ipal[2]) = ipf2;
    for (int k = 1; k <= 2; ++k) {
      const bool room = q2h > g.q2misr(k) && xh[k] < xhmax[k];
      r.q2sh(k, 1) = room ? q2h : 0.0;
      s.next[k] = room ? 1 : 0;
      r.ish(k) = 1;
      r.xpsh(k, 1) = xh[k];
      r.ifl1(k, 1) = ipa[k];
      s.ival[k] = iv[k];
      if (ipa[k] == 990 || ipa[k] == 22) s.next[k] = 0;
    }
    if (deb >= 17 && talk) {
      rt::write(lo, "(1X,A)", "WKT_HARISR:INITIAL TESTS (NEXT1,2 Q2H Q21,2)");
      rt::write(lo, "(5X,2I2,1P,3E12.3)", s.next[1], s.next[2], q2h, g.q2misr(1), g.q2misr(2));
    }
    const int nf = g.nfsisr;
    if (s.next[1] + s.next[2] > 0 && irej == 0) {
      for (int k = 1; k <= 2; ++k) {
        podgl1.al2isr(k) = poppdf.pdflam(k);
        r.zpsh(k, 1) = 1.0;
        s.xhmi[k] = g.pmisr(k) / popcms.pcmp;
        s.xhma[k] = xhmax[k];
      }
      const double b0qcd = (33.0 - 2.0 * nf) / 6.0;
      double shat1 = xh1 * xh2 * popcms.ecmp * popcms.ecmp;
      const double pt2h = im(109) == 1 ? q2h : (1.0 - q2h / shat1) * q2h;
      for (int k = 1; k <= 2; ++k) {
        r.pt2sh(k, 1) = pt2h;
        if (pt2h < g.q2misr(k)) s.next[k] = 0;
        r.thsh(k, 1) = 2.0 * std::sqrt(q2h / shat1);
        r.ifano(k) = 0;
      }
      const auto scale_of = [&](double pt2, double q2) {
        return (hs.nqqali == 1 ? pt2 : q2) * hs.aqqpd;
      };
      bool restart = false;
      while (!restart) {
        int ip = 0;
        if (s.next[1] == 1 && s.next[2] == 1) {
          const double a = r.q2sh(1, r.ish(1)), b = r.q2sh(2, r.ish(2));
          ip = a > b ? 1 : (b > a ? 2 : std::max(1, static_cast<int>(2.0 * rnd() + 0.999999)));
        } else if (s.next[1] == 1) {
          ip = 1;
        } else if (s.next[2] == 1) {
          ip = 2;
        } else {
          break;
        }
        const int indx = r.ish(ip);
        const double xp = r.xpsh(ip, indx), q2p = r.q2sh(ip, indx), pt2 = r.pt2sh(ip, indx);
        const int iflb = r.ifl1(ip, indx);
        const double xmip = s.xhmi[ip];
        const auto stop_side = [&] {
          r.q2sh(ip, indx) = 0.0;
          s.next[ip] = 0;
        };
        if (2.0 * xmip > s.xhma[ip] - xp) {
          stop_side();
          if (deb >= 17 && talk)
            rt::write(lo, "(1X,A,1P,3E12.4,2I3)",
                      "WKT_HARISR: evolution x-stop (XP,XMIP,XHMA,IP,INDX)", xp, xmip, s.xhma[ip],
                      ip, indx);
          continue;
        }
        double tt = std::log(q2p * hs.aqqali / g.al2isr(ip));
        double wggap[13] = {}, wgpdf[13] = {};
        const auto at = [](double* a, int i) -> double& { return a[i + 6]; };
        const double zmin = xp / s.xhma[ip], zmax = xp / (xp + xmip);
        if (std::abs(iflb) > 6) {
          if (talk) rt::write(lo, "(/1X,A,I7)", "WKT_HARISR:ERROR: unsupported particle ID", iflb);
          wkt_abort();
        }
        if (iflb != 0) {
          at(wggap, iflb) = kCf * ((zmin * zmin - zmax * zmax) / 2.0 - zmax + zmin -
                                   2.0 * std::log((1.0 - zmax) / (1.0 - zmin)));
          if (s.ival[ip] == 0)
            at(wggap, 0) = (kTwoThirds * (zmax * zmax * zmax - zmin * zmin * zmin) - zmax * zmax +
                            zmin * zmin + zmax - zmin) /
                           2.0;
        } else {
          const double q = kCf * ((zmax * zmax - zmin * zmin) / 2.0 - 2.0 * (zmax - zmin) +
                                  2.0 * std::log(zmax / zmin));
          for (int i = 1; i <= nf; ++i) at(wggap, i) = at(wggap, -i) = q;
          at(wggap, 0) = 6.0 * ((zmin * zmin * zmin - zmax * zmax * zmax) / 3.0 +
                                (zmax * zmax - zmin * zmin) / 2.0 - 2.0 * (zmax - zmin) +
                                std::log((1.0 - zmin) * zmax / (zmin * (1.0 - zmax))));
        }
        if (im(110) > 0 && s.idmo[ip] == 22 && iflb != 0 && iflb != 21) {
          const double scale2 = scale_of(pt2, q2p);
          wkt_pdf(ip, xp, scale2, 0.0, pd1);
          double wgdir = 0.0;
          wkt_qpmpdf(iflb, xp, scale2, 0.0, popcms.pvirtp(ip), wgdir);
          if (wgdir > rnd() * pd1(iflb)) {
            if (deb >= 17 && talk)
              rt::write(lo, "(1X,2A,1P,4E12.5,I2,I3)",
                        "WKT_HARISR: ", "direct splitting (WGDIR,WGPDF,X,SCALE2,IP,IFLB)", wgdir,
                        pd1(iflb), xp, scale2, ip, iflb);
            r.ifano(ip) = indx;
            stop_side();
            continue;
          }
        }
        // Veto algorithm: passes at the scale of the branching's start, trials continuing
        // downwards in ln ln Q2.
        bool side_done = false;
        while (!side_done && !restart) {
          ++s.niter;
          if (s.niter >= kPasses) {
            if (talk)
              rt::write(lo, "(1X,A,2I6)", "WKT_HARISR: too many rejections", s.niter, kPasses);
            wkt_prevnt(-1);
            irej = 1;
            restart = true;
            break;
          }
          wkt_pdf(ip, xp, scale_of(pt2, q2p), 0.0, pd1);
          double wgtot = 0.0;
          for (int i = -nf; i <= nf; ++i) {
            at(wgpdf, i) = 5.0 * pd1(i) / (pd1(iflb) + 1e-12);
            wgtot += at(wgpdf, i) * at(wggap, i);
          }
          for (;;) {
            const double e = std::log(rnd()) * b0qcd / wgtot;
            const double f = e > -10.0 ? std::exp(e) : 4.5399929762484854e-05;
            tt *= f;
            const double q2new = std::exp(tt) * g.al2isr(ip) / hs.aqqali;
            if (deb >= 20 && talk)
              rt::write(lo, "(1X,A,1P,E12.5)", "WKT_HARISR: pre-selected Q2:", q2new);
            if (q2new < g.q2misr(ip)) {
              stop_side();
              if (deb >= 17 && talk)
                rt::write(lo, "(1X,A,1P,2E10.3,2I3)",
                          "WKT_HARISR: evolution Q2-stop (Q2,Q2MIN,IP,INDX):", q2new, g.q2misr(ip),
                          ip, indx);
              side_done = true;
              break;
            }
            r.q2sh(ip, indx) = q2new;
            tt = std::log(q2new * hs.aqqali / g.al2isr(ip));
            double xi = rnd() * wgtot;
            int ifla = nf;
            for (int i = -nf; i <= nf; ++i) {
              xi -= at(wgpdf, i) * at(wggap, i);
              if (xi <= 0.0) {
                ifla = i;
                break;
              }
            }
            if (deb >= 20 && talk)
              rt::write(lo, "(1X,A,2I3)", "WKT_HARISR: pre-selected IFLA (IFLA,IFLB):", ifla, iflb);
            double zz = 0.0;
            wkt_harzsp(ifla, iflb, nf, zmin, zmax, zz);
            if (deb >= 20 && talk)
              rt::write(lo, "(1X,A,1P,E12.3)", "WKT_HARISR: pre-selected ZZ", zz);
            const double theta =
                4.0 * zz * zz * q2new / ((xp * popcms.ecmp) * (xp * popcms.ecmp) * (1.0 - zz));
            if (theta > r.thsh(ip, indx)) {
              if (deb >= 20 && talk)
                rt::write(lo, "(1X,A,1P,2E12.3)", "WKT_HARISR: reject by angle (NEW/OLD)", theta,
                          r.thsh(ip, indx));
              continue;
            }
            const double xnew = xp / zz, pt2new = (1.0 - zz) * q2new;
            const double scale2 = scale_of(pt2new, q2new);
            if (scale2 < g.q2misr(ip)) {
              stop_side();
              if (deb >= 17 && talk)
                rt::write(lo, "(1X,A,1P,2E10.3,2I3)",
                          "WKT_HARISR: evol.Q2-stop (SCALE2,Q2MIN,IP,INDX):", scale2, g.q2misr(ip),
                          ip, indx);
              side_done = true;
              break;
            }
            wkt_pdf(ip, xnew, scale2, 0.0, pd2);
            if (pd2(ifla) < 1e-10) break; // new pass
            wkt_pdf(ip, xp, scale2, 0.0, pd1);
            pd1(iflb) = std::max(pd1(iflb), 1e-10);
            double wgf = pd2(ifla) / pd1(iflb) / (1e-12 + at(wgpdf, ifla));
            if (hs.nqqali == 1)
              wgf *= std::log(q2new * hs.aqqali / g.al2isr(ip)) /
                     std::log(pt2new * hs.aqqali / g.al2isr(ip));
            if (wgf > 1.0 && deb >= 2 && talk) {
              rt::write(lo, "(1X,A,1P,E12.3)", "WKT_HARISR: final weight:", wgf);
              rt::write(lo, "(6X,A,I7,2I3,1P,3E11.3)", "EV,IFLA,IFLB,Q2,PT2,Z:", podebg.kevent,
                        ifla, iflb, q2new, pt2new, zz);
            }
            if (rnd() > wgf) break; // new pass
            if (deb >= 15 && talk) {
              rt::write(lo, "(1X,A)", "WKT_HARISR: accepted IP,IFLA,IFLB,PT2,Q2,Z:");
              rt::write(lo, "(3X,3I3,1P,3E11.3)", ip, ifla, iflb, pt2new, q2new, zz);
            }
            if (indx > kMaxChain - 1) {
              no_space("/POINT6/ for parton radiation (INDX,MXISR3):", indx, kMaxChain);
              irej = 1;
              return;
            }
            r.q2sh(ip, indx) = q2new;
            r.pt2sh(ip, indx) = pt2new;
            r.zpsh(ip, indx) = zz;
            r.ifl2(ip, indx) = ifla - iflb;
            r.ish(ip) = indx + 1;
            r.ifl1(ip, indx + 1) = ifla;
            r.q2sh(ip, indx + 1) = q2new;
            r.pt2sh(ip, indx + 1) = pt2new;
            r.xpsh(ip, indx + 1) = xnew;
            r.thsh(ip, indx + 1) = theta;
            r.nacc += 1;
            if (r.nacc > kMaxBranchings) {
              no_space("/POINT6/ for parton radiation (NACC,MXISR4):", r.nacc, kMaxBranchings);
              irej = 1;
              return;
            }
            r.ibra(1, r.nacc) = ip;
            r.ibra(2, r.nacc) = indx;
            r.shat(r.nacc) = shat1;
            shat1 /= zz;
            side_done = true;
            break;
          }
        }
      }
      if (restart) continue;
    }
    // Results per side.
    ipb1 = r.ifl1(1, r.ish(1));
    ipb2 = r.ifl1(2, r.ish(2));
    xisr1 = r.xpsh(1, r.ish(1));
    xisr2 = r.xpsh(2, r.ish(2));
    const int ipb[3] = {0, ipb1, ipb2};
    const double xq[3] = {0, xisr1, xisr2};
    for (int k = 1; k <= 2; ++k) {
      if (ipb[k] == 0 || r.ish(k) <= 1) continue;
      wkt_pdf(k, xq[k], g.q2misr(k), 0.0, pd1);
      if (s.idmo[k] == 22) {
        double fxp = 0.0;
        wkt_qpmpdf(ipb[k], xq[k], g.q2misr(k), 0.0, popcms.pvirtp(k), fxp);
        if (rnd() * pd1(ipb[k]) > pd1(ipb[k]) - fxp) s.ival[k] = 1;
      } else if (pd1(-ipb[k]) < rnd() * pd1(ipb[k])) {
        s.ival[k] = 1;
      }
    }
    ivo1 = s.ival[1];
    ivo2 = s.ival[2];
    if (r.nacc >= 1) {
      const Outcome o = rebuild(s, p1, p2, xh1, xh2, xisr1, xisr2);
      if (o == Outcome::full) {
        irej = 1;
        return;
      }
      if (o == Outcome::restart) continue;
    }
    for (int k = 1; k <= 2; ++k) l.ipoisr(k, 2, s.ihidx) = l.imxisr(k) = s.ipal[k];
    if (deb >= 10 && talk) {
      rt::write(lo, "(1X,A,2I10)", "NUMBER OF EMISSIONS", r.ish(1) - 1, r.ish(2) - 1);
      rt::write(lo, "(6X,A,1P,2E12.3,2I5)", "NEW X1,X2,IFL1,ILF2", xisr1, xisr2, ipb1, ipb2);
      if (r.nacc > 0) {
        rt::write(lo, "(1X,A,2I5)", "WKT_HARISR: ISR configuration (NITER,NACC)", s.niter, r.nacc);
        rt::write(lo, "(6X,A)", " SIDE   NO.   IFLB IFLC     Q2SH    PT2SH     XH         ZZ");
        for (int n = 1; n <= r.nacc; ++n) {
          const int k = r.ibra(1, n), j = r.ibra(2, n);
          rt::write(lo, "(5X,4I5,1P,4E11.3)", k, j, r.ifl1(k, j), r.ifl2(k, j), r.q2sh(k, j),
                    r.pt2sh(k, j), r.xpsh(k, j), r.zpsh(k, j));
        }
      }
      rt::write(lo, "(1X,A)", "WKT_HARISR: outgoing partons");
      int fsum[3] = {0, 0, 0};
      double sum[4] = {0, 0, 0, 0};
      for (int k = 1; k <= 2; ++k)
        for (int e = l.ipoisr(k, 1, s.ihidx); e <= l.ipoisr(k, 2, s.ihidx); ++e) {
          rt::write(lo, "(6X,I4,I4,I6,1P,4E11.3)", k, e, l.iflisr(k, e), l.phisr(k, 1, e),
                    l.phisr(k, 2, e), l.phisr(k, 3, e), l.phisr(k, 4, e));
          fsum[k] += l.iflisr(k, e);
          for (int c = 0; c < 4; ++c) sum[c] += l.phisr(k, c + 1, e);
        }
      sum[2] -= (xisr1 - xisr2) * popcms.ecmp / 2;
      sum[3] -= (xisr1 + xisr2) * popcms.ecmp / 2;
      rt::write(lo, "(1X,A,2I4,1P,4E11.3)", "CHECK:IFL1,2 PCM(1-4)", fsum[1] - ipb1, fsum[2] - ipb2,
                sum[0], sum[1], sum[2], sum[3]);
    }
    return;
  }
  wkt_fatal("WKT_HARISR: too many restarts of the radiation");
}

} // namespace voran
