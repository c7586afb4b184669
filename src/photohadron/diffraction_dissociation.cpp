// Diffraction dissociation: one or both colliding particles turn into a low-mass state (the
// particle itself, a vector meson or an excited resonance) or into a continuum of higher mass
// treated as the scattering of the particle on a pomeron. The masses and the momentum transfer
// are sampled in the c.m. frame of the two mothers, the two outgoing systems are built by
// two-body kinematics, registered and transformed back into the frame of the event record; the
// particle-pomeron systems get their process type, cut numbers and parton configuration.
#include <algorithm>
#include <cmath>
#include <string>

#include "photohadron/cross_sections.hpp"
#include "photohadron/diffraction.hpp"
#include "photohadron/events.hpp"
#include "photohadron/photohadron.hpp"
#include "records/podcms.hpp"
#include "records/podebg.hpp"
#include "records/poevt1.hpp"
#include "records/poevt2.hpp"
#include "records/pogcms.hpp"
#include "records/poinou.hpp"
#include "records/poloop.hpp"
#include "records/pomdls.hpp"
#include "records/poprcs.hpp"
#include "records/porecu.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

bool talk() { return poinou.lpri > 4; }

int reg(int isth, int idpdg, int idbam, int jm1, int jm2, double p1, double p2, double p3,
        double p4, int h1, int h2, int c1, int c2) {
  int ipos = 0;
  wkt_regpar(isth, idpdg, idbam, jm1, jm2, p1, p2, p3, p4, h1, h2, c1, c2, ipos, 1);
  return ipos;
}

// Dissociation code of a particle-pomeron system from its process type and cut numbers.
int system_code(int iproc, int isam, int ksam, int idir) {
  if (iproc != 1 && iproc != 8) return iproc + 10;
  if (idir > 0) return 4;
  if (ksam > 0) return 3;
  if (isam > 0) return 2;
  return 1;
}

// Local state of the dissociation; the saved copies serve the tries of one call.
struct DifdisState {
  int ipar[3]{};
  int ipar_saved[3]{};
  double thrm1 = 0, thrm2 = 0;
  double xmass[3]{};
  double tt = 0, slwght = 0;
  int idpdg[3]{}, idbam[3]{};
  double amp[3]{};
  int ifl1p[3]{}, ifl2p[3]{};
  int irpdg[3]{}, irbam[3]{}, ivec[3]{};
  int iproc[3]{}, isam[3]{}, jsam[3]{}, ksam[3]{}, idir[3]{};
  int iposp[3][3]{};
  int icpos = 0;
  // Saved at entry.
  int kspom = 0, khpom = 0, ksreg = 0, khdir = 0;
  int ipoix[4]{};
  int jda[3][3]{};
  int isth[3]{};
  int nhep = 0;
};
DifdisState dd;

void restore(int imoth1, int imoth2) {
  auto& s = dd;
  auto& g = podebg;
  auto& e = poevt1;
  g.kspom = s.kspom;
  g.khpom = s.khpom;
  g.ksreg = s.ksreg;
  g.khdir = s.khdir;
  porecu.ipoix1 = s.ipoix[1];
  porecu.ipoix2 = s.ipoix[2];
  porecu.ipoix3 = s.ipoix[3];
  const int m[3] = {0, imoth1, imoth2};
  for (int k = 1; k <= 2; ++k) {
    e.jdahep(1, m[k]) = s.jda[k][1];
    e.jdahep(2, m[k]) = s.jda[k][2];
    e.isthep(m[k]) = s.isth[k];
  }
  e.nhep = s.nhep;
  s.ipar[1] = s.ipar_saved[1];
  s.ipar[2] = s.ipar_saved[2];
}

// Queues the particle-pomeron (or pomeron-pomeron) system at positions i1, i2 for a later
// treatment by the event driver; false when the queue is full.
bool queue_system(const char* who, int iproc, int i1, int i2) {
  auto& q = porecu;
  if (q.ipoix2 >= Porecu::maxspl) {
    if (poinou.lpri >= 5)
      rt::write(poinou.lo, "(1X,2A,2I5)", who,
                ": no space left in /PORECU/ (IPOIX2,MAXIPX):", q.ipoix2 + 1, Porecu::maxspl);
    return false;
  }
  q.ipoix2 += 1;
  q.ipores(q.ipoix2) = iproc;
  q.ipopos(1, q.ipoix2) = i1;
  q.ipopos(2, q.ipoix2) = i2;
  return true;
}

} // namespace

void wkt_difkin(double xmp1, double xmp2, double tt, double* pmom1, double* pmom2, int& irej) {
  const auto& d = podcms;
  irej = 1;
  if (d.ecmd <= 1.1 * (xmp1 + xmp2)) return;
  const double s = d.ecmd * d.ecmd;
  const double lam = wkt_xlam(s, xmp1 * xmp1, xmp2 * xmp2);
  const double pcmp2 = lam * lam / (4.0 * s);
  const double e1i = std::sqrt(d.pmassd(1) * d.pmassd(1) + d.pcmd * d.pcmd);
  const double e1f = std::sqrt(xmp1 * xmp1 + pcmp2);
  const double e2f = std::sqrt(xmp2 * xmp2 + pcmp2);
  const double plong = (tt + d.pcmd * d.pcmd + pcmp2 - (e1i - e1f) * (e1i - e1f)) / (2.0 * d.pcmd);
  const double pt2 = pcmp2 - plong * plong;
  if (pt2 < 0.0) {
    if (talk() && podebg.ideb(49) > 0) {
      rt::write(poinou.lo, "(1X,2A,I10)",
                "WKT_DIFKIN: ", "inconsistent kinematics in event call: ", podebg.kevent);
      rt::write(poinou.lo, "(1X,A,6E12.4)", "WKT_DIFKIN: XMP1,XMP2,TT,PCMP,PLONG,PTRANS", xmp1,
                xmp2, tt, std::sqrt(pcmp2), plong, pt2);
    }
    return;
  }
  const double pt = std::sqrt(pt2);
  double sfe = 0, cfe = 0;
  wkt_sfecfe(sfe, cfe);
  pmom1[0] = pt * cfe;
  pmom1[1] = pt * sfe;
  pmom1[2] = plong;
  pmom1[3] = e1f;
  pmom1[4] = xmp1;
  pmom2[0] = -pmom1[0];
  pmom2[1] = -pmom1[1];
  pmom2[2] = -plong;
  pmom2[3] = e2f;
  pmom2[4] = xmp2;
  irej = 0;
  if (podebg.ideb(49) >= 0) {
    const double m2 = pmom1[3] * pmom1[3] - pt2 - plong * plong;
    const double m = std::sqrt(std::abs(m2));
    if (std::abs(m - xmp1) > 0.001 && talk()) {
      const double m2b = pmom2[3] * pmom2[3] - pt2 - plong * plong;
      rt::write(poinou.lo, "(1X,2A,/5X,4E12.4)",
                "WKT_DIFKIN: ", "inconsistent masses: MINI-1,MOUT-1,MINI-2,MOUT-2", xmp1, m, xmp2,
                std::sqrt(std::abs(m2b)));
      wkt_prevnt(-1);
    }
  }
}

void wkt_difpro(int ip, int icut, int id1, int id2, double xmass, double p2v1, double p2v2,
                double sprob, int& iproc, int& isam, int& jsam, int& ksam, int& idir) {
  isam = jsam = ksam = idir = 0;
  if (xmass > 3.0) {
    const double spro = pomdls.iswmdl(28) > 0 ? sprob : 1.0;
    iproc = 0;
    wkt_sampro(ip, id1, id2, xmass, p2v1, p2v2, spro, iproc);
    if (iproc == 1) wkt_samprb(xmass, ip, isam, jsam, ksam);
    // A direct process is one direct interaction of the system.
    if (iproc == 8) idir = 1;
  } else {
    iproc = 1;
    wkt_samprb(xmass, ip, isam, jsam, ksam);
  }
  if (iproc != 1 && iproc != 8) return;
  switch (icut) {
  case 0:
    iproc = 1;
    if (isam + ksam + idir > 0) {
      isam = 1;
      jsam = 0;
    } else {
      isam = 0;
      jsam = 1;
    }
    ksam = idir = 0;
    break;
  case 1:
    if (idir > 0) break;
    if (ksam > 0) {
      ksam = 1;
      isam = jsam = 0;
    } else if (isam > 0) {
      isam = 1;
      jsam = 0;
    } else {
      jsam = 1;
    }
    break;
  case 2: ksam = std::min(ksam, 1); break;
  case 3: isam = std::min(isam, 1); break;
  default: break;
  }
}

void wkt_difpar(int imoth1, int imoth2, int igenm, int ifl1, int ifl2, int ipar, const double* p1,
                const double* p2, int& iposh1, int& iposh2, int imode, int& irej) {
  auto& e = poevt1;
  const auto& d = podcms;
  irej = 0;
  const int first = e.nhep + 1;
  int igen = igenm <= -10 ? 0 : igenm;
  if (ipar == 0) {
    if (ifl1 == 91 || ifl1 == 92) {
      if (igen == 0) igen = 3;
      iposh1 = reg(1, ifl1, ifl2, imoth1, imoth2, p1[0], p1[1], p1[2], p1[3], 0, igen, 0, 0);
      wkt_sdecay(iposh1, 0, -2);
    } else {
      if (igen == 0) igen = ifl1 != e.idhep(imoth1) ? 3 : 2;
      iposh1 = reg(1, ifl1, ifl2, imoth1, imoth2, p1[0], p1[1], p1[2], p1[3], 0, igen, 0, 0);
    }
  } else if (ipar >= 1 && ipar <= 18) {
    // The other side gave up q: the pomeron this side absorbs.
    const int k = imoth1 == d.nposd(1) ? 2 : 1;
    double q[4];
    for (int c = 0; c < 4; ++c) q[c] = d.pdcms(c + 1, k) - p2[c];
    if (imode < 2) {
      if (igen == 0) igen = 4 - igenm / 10;
      iposh1 = reg(1, ifl1, ifl2, imoth1, imoth2, p1[0] - q[0], p1[1] - q[1], p1[2] - q[2],
                   p1[3] - q[3], -1, igen, 0, 0);
    } else if (igen == 0) {
      igen = 4;
    }
    iposh2 = reg(1, 990, 0, imoth2, imoth1, q[0], q[1], q[2], q[3], -1, igen, 0, 0);
  } else {
    if (talk()) rt::write(poinou.lo, "(1X,A,I6)", "WKT_DIFPAR:ERROR: invalid IPAR:", ipar);
    wkt_abort();
  }
  wkt_ltrhep(first, e.nhep, d.codd, d.sidd, d.cofd, d.sifd, d.gambed(4), d.gambed(1), d.gambed(2),
             d.gambed(3));
}

void wkt_difdis(int& idif1, int& idif2, int imoth1, int imoth2, double sprob, int imode, int& msoft,
                int& mhard, int& irej) {
  if (imode == -1 || imode == -2) return;
  auto& s = dd;
  auto& e = poevt1;
  auto& x = poevt2;
  auto& d = podcms;
  auto& g = podebg;
  auto& fail = poloop.ifail;
  const auto& m = pomdls;
  const int lo = poinou.lo;
  const int deb = g.ideb(45);
  irej = 0;
  if (talk() && deb > 9)
    rt::write(lo, "(1X,2A,/5X,7I6)", "WKT_DIFDIS: (1) ",
              "IDIF1,IDIF2,IMOTH1,IMOTH2,MSOFT,MHARD,IMODE", idif1, idif2, imoth1, imoth2, msoft,
              mhard, imode);
  msoft = mhard = 0;
  s.ipar[1] = idif1;
  s.ipar[2] = idif2;
  s.kspom = g.kspom;
  s.khpom = g.khpom;
  s.ksreg = g.ksreg;
  s.khdir = g.khdir;
  s.ipoix[1] = porecu.ipoix1;
  s.ipoix[2] = porecu.ipoix2;
  s.ipoix[3] = porecu.ipoix3;
  const int mo[3] = {0, imoth1, imoth2};
  for (int k = 1; k <= 2; ++k) {
    s.jda[k][1] = e.jdahep(1, mo[k]);
    s.jda[k][2] = e.jdahep(2, mo[k]);
    s.isth[k] = e.isthep(mo[k]);
  }
  s.nhep = e.nhep;

  d.nposd(1) = imoth1;
  d.nposd(2) = imoth2;
  for (int i = 1; i <= 2; ++i) {
    s.idpdg[i] = e.idhep(mo[i]);
    s.idbam[i] = x.impart(mo[i]);
    s.amp[i] = wkt_pmass(s.idbam[i], 0);
    if (s.idpdg[i] == 22) {
      d.pmassd(i) = 0.765;
      d.pvirtd(i) = e.phep(5, mo[i]) * e.phep(5, mo[i]);
    } else {
      d.pmassd(i) = s.amp[i];
      d.pvirtd(i) = 0.0;
    }
  }
  double psum[4];
  for (int c = 0; c < 4; ++c) psum[c] = e.phep(c + 1, imoth1) + e.phep(c + 1, imoth2);
  const double ss = psum[3] * psum[3] - psum[0] * psum[0] - psum[1] * psum[1] - psum[2] * psum[2];
  d.ecmd = ss > 0.0 ? std::sqrt(ss) : 0.0;
  if (talk() && deb > 14) rt::write(lo, "(1X,A,E12.4)", "WKT_DIFDIS: availabe energy", d.ecmd);
  if (d.ecmd <= s.amp[1] + s.amp[2] + 0.1) {
    if (talk() && deb > 1)
      rt::write(lo, "(1X,2A,/5X,A,3E12.4)",
                "WKT_DIFDIS: ", "not enough energy for inelastic diffraction",
                "ECM, particle masses:", d.ecmd, s.amp[1], s.amp[2]);
    fail(7) += 1;
    irej = 1;
    return;
  }
  for (int k = 1; k <= 4; ++k) d.gambed(k) = psum[k - 1] / d.ecmd;
  double pp = 0, p1[4];
  wkt_altra(d.gambed(4), -d.gambed(1), -d.gambed(2), -d.gambed(3), e.phep(1, imoth1),
            e.phep(2, imoth1), e.phep(3, imoth1), e.phep(4, imoth1), pp, p1[0], p1[1], p1[2],
            p1[3]);
  d.codd = p1[2] / pp;
  const double ptr = std::sqrt(p1[0] * p1[0] + p1[1] * p1[1]);
  d.sidd = ptr / pp;
  d.cofd = 1.0;
  d.sifd = 0.0;
  if (d.sidd * pp > 1.0e-5) {
    d.cofd = p1[0] / ptr;
    d.sifd = p1[1] / ptr;
    const double fsc = std::sqrt(d.cofd * d.cofd + d.sifd * d.sifd);
    d.cofd /= fsc;
    d.sifd /= fsc;
  }
  d.pdcms(1, 1) = d.pdcms(2, 1) = 0.0;
  d.pdcms(3, 1) = pp;
  d.pdcms(4, 1) = p1[3];
  d.pdcms(1, 2) = d.pdcms(2, 2) = 0.0;
  d.pdcms(3, 2) = -pp;
  d.pdcms(4, 2) = d.ecmd - p1[3];
  d.pcmd = wkt_xlam(d.ecmd * d.ecmd, d.pmassd(1) * d.pmassd(1), d.pmassd(2) * d.pmassd(2)) /
           (2.0 * d.ecmd);

  // Mass limits.
  if (imode == 2) {
    s.thrm1 = std::max(m.parmdl(71) * m.parmdl(70), m.parmdl(71) / std::sqrt(1.0 - m.parmdl(72)));
    s.thrm2 = std::min(d.ecmd / m.parmdl(70), d.ecmd * std::sqrt(1.0 - m.parmdl(72)));
  } else {
    s.thrm2 = m.parmdl(45) * d.ecmd;
    s.thrm1 = m.parmdl(46);
    for (int i = 1; i <= 2; ++i)
      if (s.thrm2 <= 4.0 * m.parmdl(161 + i)) s.ipar[i] = std::min(s.ipar[i], 1);
  }
  auto min_mass = [&](int i) { return std::max(d.pmassd(i) + s.thrm1, m.parmdl(161 + i)); };
  for (int i = 1; i <= 2; ++i)
    if (s.thrm2 <= min_mass(i)) s.ipar[i] = 0;
  if (s.ipar[1] == 0 && s.ipar[2] == 0) {
    if (talk() && deb > 1) {
      rt::write(lo, "(1X,2A,E12.4)",
                "WKT_DIFDIS: ", "not enough phase space for ine. diffraction (Ecm)", d.ecmd);
      rt::write(lo, "(5X,A,2E12.4)", "side 1: min. mass, upper mass limit:", min_mass(1), s.thrm2);
      rt::write(lo, "(5X,A,2E12.4)", "side 2: min. mass, upper mass limit:", min_mass(2), s.thrm2);
    }
    fail(7) += 1;
    irej = 1;
    return;
  }
  s.ipar_saved[1] = s.ipar[1];
  s.ipar_saved[2] = s.ipar[2];

  constexpr int itrym = 10;
  double pd[3][5]{};
  for (int itry = 1;; ++itry) {
    if (itry > 1) fail(13) += 1;
    if (itry >= itrym) {
      if (talk() && deb > 1)
        rt::write(lo, "(1X,A,3I10)", "WKT_DIFDIS: rejection (KEVE,IPAR1/2) ", g.kevent, s.ipar[1],
                  s.ipar[2]);
      fail(7) += 1;
      irej = 1;
      return;
    }
    restore(imoth1, imoth2);
    int nslp = 0, ncor = 0;
    // Masses and momentum transfer, with the t-M^2 correlation by acceptance.
    for (;;) {
      for (int i = 1; i <= 2; ++i) {
        s.irpdg[i] = s.irbam[i] = s.ivec[i] = 0;
        s.isam[i] = s.jsam[i] = s.ksam[i] = s.idir[i] = 0;
        s.ifl1p[i] = s.idpdg[i];
        s.ifl2p[i] = s.idbam[i];
        if (s.ipar[i] == 0) {
          s.xmass[i] = s.amp[i];
          wkt_vecres(s.ivec[i], s.xmass[i], s.ifl1p[i], s.ifl2p[i]);
        } else if (s.ipar[i] == 1) {
          s.xmass[i] = wkt_dfmass(min_mass(i), s.thrm2, d.pmassd(i) * d.pmassd(i), d.pvirtd(i),
                                  m.iswmdl(22));
        } else {
          if (talk())
            rt::write(lo, "(1X,A,2I6)", "WKT_DIFDIS:ERROR:invalid IPAR1,IPAR2", s.ipar[1],
                      s.ipar[2]);
          wkt_abort();
        }
      }
      int jrej = 0;
      wkt_difslp(s.ipar[1], s.ipar[2], s.ivec[1], s.ivec[2], s.xmass[1], s.xmass[2], s.thrm2, s.tt,
                 s.slwght, jrej);
      if (jrej != 0) {
        if (++nslp < 100) continue;
        if (talk())
          rt::write(lo, "(1X,A,2I4,2E12.4)", "too many slope rejections:IPAR1,IPAR2,M1,M2",
                    s.ipar[1], s.ipar[2], s.xmass[1], s.xmass[2]);
        irej = 5;
        return;
      }
      if (dt_rndm(s.tt) <= s.slwght) break;
      if (++ncor < 100) continue;
      if (talk())
        rt::write(lo, "(1X,A,I10)", "too many rejections due to t-M**2 correlation (EVE)",
                  g.kevent);
      irej = 5;
      return;
    }
    if (talk() && deb > 4)
      rt::write(lo, "(1X,A,2I3,3E12.4)", "WKT_DIFDIS: IPAR1,IPAR2,XMASS1,XMASS2,TT", s.ipar[1],
                s.ipar[2], s.xmass[1], s.xmass[2], s.tt);

    // Process type and cuts of each particle-pomeron system.
    if (imode < 2) {
      for (int i = 1; i <= 2; ++i) {
        if (s.ipar[i] == 0) continue;
        int ip = i + 1;
        if (s.idpdg[i] == pogcms.ifpap(1))
          ip = 2;
        else if (s.idpdg[i] == pogcms.ifpap(2))
          ip = 3;
        else if (s.idpdg[i] == 990)
          ip = 4;
        wkt_difpro(ip, m.iswmdl(16), s.idpdg[i], 990, s.xmass[i], d.pvirtd(i), 0.0, sprob,
                   s.iproc[i], s.isam[i], s.jsam[i], s.ksam[i], s.idir[i]);
        s.ipar[i] = system_code(s.iproc[i], s.isam[i], s.ksam[i], s.idir[i]);
        if (s.ipar[i] == 1) {
          double xmnew = 0;
          wkt_massad(s.idpdg[i], s.ifl1p[i], s.ifl2p[i], d.pmassd(i), s.xmass[i], xmnew, s.irpdg[i],
                     s.irbam[i]);
          s.xmass[i] = xmnew;
        }
        if (talk() && deb > 14)
          rt::write(lo, "(1X,A,/5X,I3,E12.4,5I5)", "WKT_DIFDIS: IP,XMASS,IPROC,ISAM,JSAM,KSAM,IDIR",
                    ip, s.xmass[i], s.iproc[i], s.isam[i], s.jsam[i], s.ksam[i], s.idir[i]);
      }
      if (imode == 1) {
        poprcs.idifr1 = s.ipar[1];
        poprcs.idifr2 = s.ipar[2];
      }
    }

    // Two-body kinematics of the two outgoing systems.
    int krej = 0;
    wkt_difkin(s.xmass[1], s.xmass[2], s.tt, pd[1], pd[2], krej);
    if (krej != 0) continue;

    s.icpos = reg(30, poprcs.iproce, imode, d.nposd(1), d.nposd(2), s.xmass[1], s.xmass[2], s.tt,
                  d.ecmd, s.ipar[1], s.ipar[2], s.idpdg[1], s.idpdg[2]);
    for (int i = 1; i <= 2; ++i) {
      const int i2 = 3 - i;
      int igen = x.iphist(2, mo[i]);
      if (igen == 0) igen = -10 * i;
      int prej = 0;
      wkt_difpar(d.nposd(i), d.nposd(i2), igen, s.ifl1p[i], s.ifl2p[i], s.ipar[i], pd[i], pd[i2],
                 s.iposp[1][i], s.iposp[2][i], imode, prej);
      x.icolor(i, s.icpos) = s.iposp[1][i];
    }
    if (imode == 2) break;

    // Decays of the low-mass states, resonances, queued systems and parton configurations.
    bool retry = false;
    for (int i = 1; i <= 2 && !retry; ++i) {
      const int spin = m.iswmdl(21);
      if (s.ipar[i] == 0) {
        if (s.idpdg[i] == 22) {
          if (spin >= 0) wkt_sdecay(s.iposp[1][i], spin > 0 ? m.ipamdl(4) : m.ipamdl(3), 2);
        } else if (s.idpdg[i] == 990) {
          wkt_sdecay(s.iposp[1][i], 0, 2);
        }
        continue;
      }
      for (;;) {
        if (s.iproc[i] == 1 || s.iproc[i] == 8)
          if (s.isam[i] + s.jsam[i] + s.ksam[i] == 0 && s.idir[i] == 0) s.jsam[i] = 1;
        s.ipar[i] = system_code(s.iproc[i], s.isam[i], s.ksam[i], s.idir[i]);
        x.iphist(i, s.icpos) = s.ipar[i];
        g.kspom = s.isam[i];
        g.ksreg = s.jsam[i];
        g.khpom = s.ksam[i];
        g.khdir = s.idir[i];
        poprcs.idifr1 = s.ipar[1];
        poprcs.idifr2 = s.ipar[2];
        if (s.irpdg[i] != 0 && m.iswmdl(23) > 0) {
          double q[4];
          for (int c = 0; c < 4; ++c)
            q[c] = e.phep(c + 1, s.iposp[1][i]) + e.phep(c + 1, s.iposp[2][i]);
          const int ipos = reg(1, s.irpdg[i], s.irbam[i], s.iposp[1][i], s.iposp[2][i], q[0], q[1],
                               q[2], q[3], 0, 2, 0, 0);
          if (s.idpdg[i] == 22) {
            x.iphist(2, ipos) = 3;
            if (spin >= 0) wkt_sdecay(ipos, spin > 1 ? m.ipamdl(4) : m.ipamdl(3), 2);
          } else {
            wkt_sdecay(ipos, m.ipamdl(3), 2);
          }
          break;
        }
        if (s.ipar[i] > 4) {
          if (!queue_system("WKT_DIFDIS", s.iproc[i], s.iposp[1][i], s.iposp[2][i])) {
            irej = 1;
            return;
          }
          break;
        }
        int igen = x.iphist(2, mo[i]);
        if (igen == 0) igen = i == 1 ? 5 : 6;
        int srej = 0;
        wkt_stdpar(s.iposp[1][i], s.iposp[2][i], igen, s.isam[i], s.jsam[i], s.ksam[i], s.idir[i],
                   srej);
        if (srej == 0) break;
        fail(20 + i) += 1;
        if (s.ipar[i] == 1) {
          if (talk() && deb > 1)
            rt::write(lo, "(1X,A,2I3,E12.4)", "WKT_DIFDIS: rejection WKT_STDPAR (I,IPAR,XM)", i,
                      s.ipar[i], s.xmass[i]);
          retry = true;
          break;
        }
        if (s.ipar[i] == 3) fail(2 * i + 7) += 1;
        if (s.ipar[i] == 4) fail(2 * i + 8) += 1;
        if (s.idir[i] > 0)
          s.idir[i] = 0;
        else if (s.ksam[i] > 0)
          s.ksam[i] -= 1;
        else if (s.isam[i] > 0)
          s.isam[i] -= 1;
      }
    }
    if (retry) continue;
    g.kspom = s.isam[1] + s.kspom + s.isam[2];
    g.ksreg = s.jsam[1] + s.ksreg + s.jsam[2];
    g.khpom = s.ksam[1] + s.khpom + s.ksam[2];
    g.khdir = s.idir[1] + s.khdir + s.idir[2];
    idif1 = s.ipar[1];
    idif2 = s.ipar[2];
    break;
  }
  if (talk() && deb > 9)
    rt::write(lo, "(1X,2A,/5X,7I6)", "WKT_DIFDIS: (2) ",
              "IPAR1,IPAR2,IMOTH1,IMOTH2,MSOFT,MHARD,IMODE", s.ipar[1], s.ipar[2], imoth1, imoth2,
              msoft, mhard, imode);
  if (deb >= 15) {
    if (talk()) rt::write(lo, "(2(/1X,A))", "WKT_DIFDIS: output of /POEVT1/", std::string(30, '-'));
    wkt_prevnt(0);
  }
}

} // namespace voran
