// Low-mass diffractive states: vector mesons and low-mass clusters for sides that do not
// dissociate, excited resonances in place of a low continuum mass, and the two- and
// three-body decays of event-record entries with optional polarisation of the decay angle.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "photohadron/cross_sections.hpp"
#include "photohadron/diffraction.hpp"
#include "photohadron/photohadron.hpp"
#include "records/po3dcy.hpp"
#include "records/podebg.hpp"
#include "records/poevt1.hpp"
#include "records/poevt2.hpp"
#include "records/pohdfl.hpp"
#include "records/poinou.hpp"
#include "records/pomdls.hpp"
#include "records/popar2.hpp"
#include "records/popar3.hpp"
#include "records/posvdm.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

void wkt_seafla(int ipar, int& ifl1, int& ifl2, double chmass);

void wkt_vecres(int& ivec, double& rmass, int& idpdg, int& idbam) {
  const int old = idpdg;
  if (idpdg == 22) {
    const auto& v = posvdm;
    const double tot = v.vmfa(1) + v.vmfa(2) + v.vmfa(3) + v.vmfa(4);
    const double r = dt_rndm(rmass) * tot;
    static constexpr int code[4] = {113, 223, 333, 92};
    int k = 4;
    double run = 0.0;
    for (int i = 1; i <= 4; ++i) {
      run += v.vmfa(i);
      if (run >= r) {
        k = i;
        break;
      }
    }
    idpdg = code[k - 1];
    idbam = iwkt_pdg2id(idpdg);
    ivec = k;
    wkt_samass(idpdg, rmass);
  } else if (idpdg == 990) {
    idpdg = 91;
    ivec = 4;
    idbam = iwkt_pdg2id(91);
    wkt_samass(91, rmass);
  } else if (idpdg == 81 || idpdg == 82) {
    const int j = idpdg == 81 ? 1 : 2;
    int ifl1 = pohdfl.ihfld(j, 1), ifl2 = pohdfl.ihfld(j, 2);
    if (ifl1 == 0) wkt_seafla(j, ifl1, ifl2, rmass);
    int id1 = 0, id2 = 0;
    wkt_hacode(ifl1, ifl2, id1, id2);
    const double m1 = wkt_pmass(id1, 0);
    int id = id1;
    if (id2 != 0) {
      const double m2 = wkt_pmass(id2, 0);
      if (dt_rndm(m1) < m1 / (m1 + m2)) id = id2;
    }
    rmass = wkt_pmass(id, 0);
    idbam = id;
    idpdg = iwkt_id2pdg(idbam);
    ivec = 0;
  } else {
    return;
  }
  if (poinou.lpri > 4 && podebg.ideb(47) > 4)
    rt::write(poinou.lo, "(1X,A,3I7,E12.4)", "WKT_VECRES: IDPDG-OLD,IDPDG,IDBAM,MASS", old, idpdg,
              idbam, rmass);
}

namespace {

struct ResonanceList {
  int pdg[20] = {113,    223,    333, 50223, 40113, 60223, 10333, 30113, 12212, 42212,
                 -12212, -42212, 0,   0,     0,     0,     0,     0,     0,     0};
  double wg[20] = {1.0, 0.11, 0.1, 0.11, 1.0, 0.11, 0.1, 1.0, 1.0, 1.0,
                   1.0, 1.0,  1.0, 1.0,  1.0, 1.0,  1.0, 1.0, 1.0, 1.0};
  int id[20]{};
  bool looked_up = false;
};
ResonanceList rlist;

} // namespace

void wkt_difres(int idmoth, int ival1, int ival2, int* idpdg, int* idbam, double* rmass,
                double* rgam, double* rwg, int& listl) {
  auto& l = rlist;
  if (!l.looked_up) {
    for (int i = 0; i < 20; ++i) l.id[i] = l.pdg[i] == 0 ? 0 : iwkt_pdg2id(l.pdg[i]);
    l.looked_up = true;
  }
  int first = 0;
  listl = 0;
  if (idmoth == 22) {
    first = 4;
    listl = 5;
  } else if (idmoth == 2212) {
    first = 9;
    listl = 2;
  } else if (idmoth == -2212) {
    first = 11;
    listl = 2;
  }
  for (int i = 0; i < listl; ++i) {
    const int s = first - 1 + i;
    idpdg[i] = l.pdg[s];
    idbam[i] = l.id[s];
    const int a = std::abs(l.id[s]);
    rmass[i] = popar2.xm_list(a);
    rgam[i] = popar2.gam_list(a);
    rwg[i] = l.wg[s];
  }
  if (poinou.lpri > 4 && podebg.ideb(85) > 19) {
    rt::write(poinou.lo, "(1X,A,3I7)", "WKT_DIFRES: mother,quarks", idmoth, ival1, ival2);
    for (int i = 0; i < listl; ++i)
      rt::write(poinou.lo, "(5X,2I7,3E12.4)", idpdg[i], idbam[i], rmass[i], rgam[i], rwg[i]);
  }
}

void wkt_massad(int iflmo, int ifl1, int ifl2, double pmass, double xmcon, double& xmout,
                int& idpdg, int& idcpc) {
  const int lo = poinou.lo;
  const bool talk = poinou.lpri > 4;
  xmout = xmcon;
  idpdg = 0;
  idcpc = 0;
  if (pomdls.iswmdl(23) == 0) return;
  int cpdg[10]{}, cid[10]{};
  double cm[10]{}, cg[10]{}, cw[10]{};
  int listl = 0;
  wkt_difres(iflmo, ifl1, ifl2, cpdg, cid, cm, cg, cw, listl);
  auto continuum = [&] {
    xmout = xmcon;
    idpdg = 0;
    idcpc = 0;
    if (talk && podebg.ideb(7) > 14)
      rt::write(lo, "(1X,A,3I7,2E12.4)", "WKT_MASSAD: string sampled: IFMO,IF1,IF2,XMCON,XMOUT",
                iflmo, ifl1, ifl2, xmcon, xmout);
  };
  if (listl == 0) {
    if (talk && podebg.ideb(7) >= 2)
      rt::write(lo, "(1X,A,3I7)", "WKT_MASSAD: no resonances for (IFMO,IF1,IF2)", iflmo, ifl1,
                ifl2);
    continuum();
    return;
  }
  const double pmassl = (pmass + 0.15) * (pmass + 0.15);
  const double rprob = (pmassl + 1.1) * (xmcon * xmcon - pmassl) / (1.1 * xmcon * xmcon);
  if (dt_rndm(rprob) <= rprob) {
    continuum();
    return;
  }
  double xwg[10]{}, tot = 0.0;
  for (int i = 0; i < listl; ++i) {
    xwg[i] = cw[i] / (cm[i] * cm[i]);
    tot += xwg[i];
  }
  for (int itry = 0; itry < 4; ++itry) {
    double r = dt_rndm(tot) * tot;
    int i = listl - 1;
    for (int j = 0; j < listl; ++j) {
      r -= xwg[j];
      if (r <= 0.0) {
        i = j;
        break;
      }
    }
    const double m = cm[i], gm = cg[i] * cm[i];
    const double alo = std::atan((pmassl - m * m) / gm), ahi = std::atan((5.0 - m * m) / gm);
    const double m2 = gm * std::tan(alo + dt_rndm(m) * (ahi - alo)) + m * m;
    const double xm = std::sqrt(std::max(0.0, m2));
    double amdcy = 2.0 * m;
    const int a = std::abs(cid[i]);
    for (int ik = popar3.idec_list(2, a); ik >= 1 && ik <= popar3.idec_list(3, a); ++ik) {
      double sm = 0.0;
      for (int k = 1; k <= 3; ++k)
        if (popar3.isec_list(k, ik) != 0) sm += wkt_pmass(popar3.isec_list(k, ik), 0);
      amdcy = std::min(amdcy, sm);
    }
    if (xm > amdcy) {
      xmout = xm;
      idpdg = cpdg[i];
      idcpc = cid[i];
      if (talk && podebg.ideb(7) >= 10)
        rt::write(lo, "(1X,2A,/5X,3I7,2E12.4,2I7,2E12.4)",
                  "WKT_MASSAD: ", "IFMO,IF1,IF2,XMCON,XMOUT,IDPDG,IDcpc,RMA,RGA", iflmo, ifl1, ifl2,
                  xmcon, xmout, idpdg, idcpc, m, cg[i]);
      return;
    }
  }
  continuum();
}

namespace {

// Polar cosine of a decay product: isotropic, or weighted by 1 - c^2 (isp 1) or c^2 (isp 2).
double decay_cosine(int isp, const char* who) {
  double c = 0.0;
  if (isp == 0) return 2.0 * dt_rndm(c) - 1.0;
  if (isp != 1 && isp != 2) {
    if (poinou.lpri > 4) rt::write(poinou.lo, "(1X,2A,I4)", who, "invalid polarization", isp);
    wkt_abort();
  }
  for (int n = 0; n < 1000000; ++n) {
    c = 2.0 * dt_rndm(c) - 1.0;
    const double w = isp == 1 ? 1.0 - c * c : c * c;
    if (dt_rndm(c) <= w) return c;
  }
  rt::write(poinou.lo, "(1X,2A)", who, "no decay angle accepted in 1000000 tries");
  wkt_abort();
}

} // namespace

void wkt_sdecy2(double umo, double am1, double am2, int isp) {
  auto& d = po3dcy;
  d.ecm(1) = (umo * umo + am1 * am1 - am2 * am2) / (2.0 * umo);
  d.ecm(2) = umo - d.ecm(1);
  const double p2 = d.ecm(1) * d.ecm(1) - am1 * am1;
  if (p2 < 0.0) {
    if (poinou.lpri > 4)
      rt::write(poinou.lo, "(1X,A,E12.4)", "WKT_SDECY2:ERROR:too small mass", p2);
    wkt_abort();
  }
  d.pcm(1) = d.pcm(2) = std::sqrt(p2);
  wkt_sfecfe(d.sif(1), d.cof(1));
  d.cod(1) = decay_cosine(isp, "WKT_SDECY2:ERROR: ");
  d.cod(2) = -d.cod(1);
  d.cof(2) = -d.cof(1);
  d.sif(2) = -d.sif(1);
}

void wkt_sdecy3(double umo, double am1, double am2, double am3, int isp) {
  auto& d = po3dcy;
  const double u2 = umo * umo, m1s = am1 * am1, m2s = am2 * am2, m3s = am3 * am3;
  double gu = (am2 + am3) * (am2 + am3), go = (umo - am1) * (umo - am1);
  if (gu <= go) {
    gu *= 1.0000000000001;
    go *= 0.9999999999999001;
  } else {
    gu *= 0.99999999999999;
    go *= 1.00000000000001;
  }
  auto rho = [&](double s2, double eps) {
    return wkt_xlam(s2, u2, m1s) * wkt_xlam(s2, m2s, m3s) / (s2 + eps);
  };
  // Maximum of the density: coarse scan, then 16 rounds of bracketing by midpoints.
  double suprho = 0.0;
  double sx[100], sy[100];
  int last = 99;
  for (int i = 0; i < 100; ++i) {
    sx[i] = gu + i * (go - gu) / 99.0;
    sy[i] = rho(sx[i], 1e-15);
    suprho = std::max(suprho, sy[i]);
    if (i > 0 && sy[i] < sy[i - 1]) {
      last = i;
      break;
    }
  }
  double bx[3] = {sx[std::max(last - 2, 0)], 0.0, sx[last]};
  bx[1] = 0.5 * (bx[0] + bx[2]);
  for (int round = 0; round < 16; ++round) {
    double px[5] = {bx[0], 0.5 * (bx[0] + bx[1]), bx[1], 0.5 * (bx[1] + bx[2]), bx[2]};
    double py[5];
    for (int k = 0; k < 5; ++k) py[k] = rho(px[k], 1e-15);
    int order[5] = {0, 1, 2, 3, 4};
    std::sort(order, order + 5, [&](int a, int b) { return py[a] > py[b]; });
    suprho = std::max(suprho, py[order[0]]);
    double keep[3] = {px[order[0]], px[order[1]], px[order[2]]};
    std::sort(keep, keep + 3);
    for (int k = 0; k < 3; ++k) bx[k] = keep[k];
  }
  const double lo2 = (am2 + am3) * (am2 + am3), hi2 = (umo - am1) * (umo - am1);
  double s2 = 0.0;
  int nrej = 0;
  for (;;) {
    s2 = lo2 + dt_rndm(s2) * (hi2 - lo2);
    const double y = dt_rndm(s2) * suprho;
    if (y <= rho(s2, 0.0)) break;
    if (++nrej >= 200) {
      if (poinou.lpri > 4)
        rt::write(poinou.lo, "(1X,A,I6)", "WKT_SDECY3:ERROR: too many iterations", nrej);
      wkt_abort();
    }
  }
  const double rs2 = rho(s2, 0.0);
  const double s1 =
      m1s + m2s - (s2 - u2 + m1s) * (s2 + m2s - m3s) / (2.0 * s2) + (dt_rndm(s2) - 0.5) * rs2;
  const double s3 = u2 + m1s + m2s + m3s - s1 - s2;
  d.ecm(1) = (u2 + m1s - s2) / (2.0 * umo);
  d.ecm(2) = (u2 + m2s - s3) / (2.0 * umo);
  d.ecm(3) = (u2 + m3s - s1) / (2.0 * umo);
  const double ms[3] = {m1s, m2s, m3s};
  for (int k = 1; k <= 3; ++k) d.pcm(k) = std::sqrt(std::max(0.0, d.ecm(k) * d.ecm(k) - ms[k - 1]));
  // Opening angles in the decay plane, measured from the direction of product 3.
  double c12 = 0.0;
  if (d.pcm(1) <= 1e-15 || d.pcm(2) <= 1e-15)
    c12 = 2.0 * dt_rndm(c12) - 1.0;
  else
    c12 = std::clamp((d.ecm(1) * d.ecm(2) + 0.5 * (m1s + m2s - s1)) / (d.pcm(1) * d.pcm(2)), -1.0,
                     1.0);
  const double den = 2.0 * d.pcm(2) * d.pcm(3);
  const double cth2 =
      den > 0.0
          ? std::clamp((d.pcm(2) * d.pcm(2) + d.pcm(3) * d.pcm(3) - d.pcm(1) * d.pcm(1)) / den,
                       -1.0, 1.0)
          : 1.0;
  const double sth2 = std::sqrt(std::max(0.0, 1.0 - cth2 * cth2));
  const double s12 = std::sqrt(std::max(0.0, 1.0 - c12 * c12));
  const double sth1 = cth2 * s12 - sth2 * c12;
  const double cth1 = cth2 * c12 + sth2 * s12;
  // Direction of product 3 and a rotation of the decay plane about it.
  wkt_sfecfe(d.sif(3), d.cof(3));
  d.cod(3) = decay_cosine(isp, "WKT_SDECY3:ERROR: ");
  double cfe = 1.0, sfe = 0.0;
  if (isp == 0) wkt_sfecfe(sfe, cfe);
  const double ct = d.cod(3), st = std::sqrt(std::max(0.0, 1.0 - ct * ct));
  const double cf = d.cof(3), sf = d.sif(3);
  const double va[2][3] = {{-cth1, sth1 * cfe, sth1 * sfe}, {-cth2, -sth2 * cfe, -sth2 * sfe}};
  for (int k = 1; k <= 2; ++k) {
    const double a = va[k - 1][0], b = va[k - 1][1], c = va[k - 1][2];
    d.cod(k) = std::clamp(a * ct + c * st, -1.0, 1.0);
    const double sk2 = 1.0 - d.cod(k) * d.cod(k);
    if (sk2 < 1e-30) {
      // Along the z axis the azimuth is undefined: it is taken as zero.
      if (k == 1) {
        if (poinou.lpri > 4)
          rt::write(poinou.lo, "(1X,A,3E12.4)", "WKT_SDECY3: COS(TH1) > 1", d.cod(1), cth1, sth1);
        wkt_prevnt(-1);
      }
      d.cof(k) = 1.0;
      d.sif(k) = 0.0;
      continue;
    }
    const double sk = std::sqrt(sk2);
    d.cof(k) = (a * st * cf - b * sf - c * ct * cf) / sk;
    d.sif(k) = (a * st * sf + b * cf - c * ct * sf) / sk;
  }
}

void wkt_sdecay(int npos, int isp, int ilev) {
  const int lo = poinou.lo;
  const bool talk = poinou.lpri > 4;
  auto& e = poevt1;
  auto& x = poevt2;
  if (talk && podebg.ideb(36) > 14)
    rt::write(lo, "(1X,A,3I6)", "WKT_SDECAY: NPOS,ISP,ILEV", npos, isp, ilev);
  const int alev = std::abs(ilev);
  if (alev < 1 || alev > 3) {
    if (talk) rt::write(lo, "(1X,A,I6)", "WKT_SDECAY: invalid mode (ILEV)", ilev);
    wkt_abort();
  }
  if (npos < 1 || npos > e.nhep) return;
  if (e.isthep(npos) > 11) return;
  const int id = x.impart(npos);
  if (id == 0) return;
  const int aid = std::abs(id);
  const int level = popar3.idec_list(1, aid);
  if (level == 0 || level > alev) return;
  const double amist = e.phep(5, npos);
  int open[20];
  int nopen = 0;
  double sumw = 0.0, dcym = 0.0;
  for (int ik = popar3.idec_list(2, aid); ik >= 1 && ik <= popar3.idec_list(3, aid); ++ik) {
    double sm = 0.0;
    for (int k = 1; k <= 3; ++k)
      if (popar3.isec_list(k, ik) != 0) sm += wkt_pmass(popar3.isec_list(k, ik), 0);
    dcym = sm;
    if (sm < amist && nopen < 20) {
      open[nopen++] = ik;
      sumw += popar3.wg_sec_list(ik);
    }
  }
  if (nopen == 0) {
    if (talk)
      rt::write(lo, "(1X,A,I6,2E12.4)", "WKT_SDECAY: particle mass too small (NPOS,MA,DCYM)", npos,
                amist, dcym);
    wkt_prevnt(0);
    return;
  }
  const double r = dt_rndm(sumw) * sumw;
  int ik = open[nopen - 1];
  double run = 0.0;
  for (int i = 0; i < nopen; ++i) {
    run += popar3.wg_sec_list(open[i]);
    if (run >= r) {
      ik = open[i];
      break;
    }
  }
  int prod[3];
  double am[3];
  for (int k = 0; k < 3; ++k) {
    prod[k] = popar3.isec_list(k + 1, ik);
    if (id < 0 && prod[k] != 0) prod[k] = iwkt_anti(prod[k]);
    am[k] = prod[k] != 0 ? wkt_pmass(prod[k], 0) : 0.0;
  }
  const double px = e.phep(1, npos), py = e.phep(2, npos), pz = e.phep(3, npos);
  const double ptot = std::sqrt(px * px + py * py + pz * pz);
  const double cx = ptot > 0.0 ? px / ptot : 0.0, cy = ptot > 0.0 ? py / ptot : 0.0;
  const double cz = ptot > 0.0 ? pz / ptot : 1.0;
  const double bgam = ptot / amist, gam = e.phep(4, npos) / amist;
  if (prod[2] != 0)
    wkt_sdecy3(amist, am[0], am[1], am[2], isp);
  else
    wkt_sdecy2(amist, am[0], am[1], isp);
  int jm1 = npos, jm2 = 0;
  int ih1 = x.iphist(1, npos), ih2 = x.iphist(2, npos);
  if (ilev < 0) {
    if (npos != e.nhep) {
      if (talk)
        rt::write(lo, "(1X,A,2I6)", "WKT_SDECAY:ERROR: cannot remove resonance (NPOS,NHEP)", npos,
                  e.nhep);
      wkt_abort();
    }
    jm1 = e.jmohep(1, npos);
    jm2 = e.jmohep(2, npos);
    e.nhep -= 1;
  }
  const auto& d = po3dcy;
  for (int k = 1; k <= 3; ++k) {
    if (prod[k - 1] == 0) continue;
    double pl = 0, cxl = 0, cyl = 0, czl = 0, el = 0;
    wkt_ltrans(gam, bgam, cx, cy, cz, d.cod(k), d.cof(k), d.sif(k), d.pcm(k), d.ecm(k), pl, cxl,
               cyl, czl, el);
    int isth = 1, idp = 0, idb = prod[k - 1], m1 = jm1, m2 = jm2, h1 = ih1, h2 = ih2, c1 = 0,
        c2 = 0, ipos = 0;
    double p1 = pl * cxl, p2 = pl * cyl, p3 = pl * czl, p4 = el;
    wkt_regpar(isth, idp, idb, m1, m2, p1, p2, p3, p4, h1, h2, c1, c2, ipos, 1);
  }
  if (talk && podebg.ideb(36) >= 20) {
    rt::write(lo, "(1X,A,/1X,A)", "WKT_SDECAY: /POEVT1/", std::string(20, '-'));
    wkt_prevnt(0);
  }
}

} // namespace voran
