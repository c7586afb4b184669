// Central diffraction: both colliding particles survive, each emits a pomeron, and the two
// pomerons collide into a central system of at least the minimum central mass. The pomeron
// emissions come from diffraction dissociation in its central mode; the pomeron-pomeron
// interaction gets its process type and cut numbers and its parton configuration, or is queued
// for a later treatment when it is itself elastic or diffractive.
#include <cmath>
#include <string>

#include "photohadron/diffraction.hpp"
#include "photohadron/events.hpp"
#include "photohadron/photohadron.hpp"
#include "records/podebg.hpp"
#include "records/poevt1.hpp"
#include "records/poevt2.hpp"
#include "records/poinou.hpp"
#include "records/poloop.hpp"
#include "records/pomdls.hpp"
#include "records/poprcs.hpp"
#include "records/porecu.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

struct CdiffSaved {
  int kspom = 0, ksreg = 0, khpom = 0, khdir = 0;
  int ipoix1 = 0, ipoix2 = 0, ipoix3 = 0;
  int jda[3][3]{};
  int isth[3]{};
  int nhep = 0;
};

} // namespace

void wkt_cdiff(int imoth1, int imoth2, int& msoft, int& mhard, int imode, int& irej) {
  if (imode != 1) return;
  auto& e = poevt1;
  auto& g = podebg;
  auto& q = porecu;
  auto& fail = poloop.ifail;
  const int lo = poinou.lo;
  const bool talk = poinou.lpri >= 5;
  const int deb = g.ideb(59);
  irej = 0;
  const int ip = 4;
  int ipar1 = 0, ipar2 = 1;
  if (dt_rndm(0.0) > 0.5) {
    ipar1 = 1;
    ipar2 = 0;
  }
  int itry2 = 0;
  constexpr int itrym = 1000;
  msoft = mhard = 0;

  CdiffSaved sv;
  sv.kspom = g.kspom;
  sv.ksreg = g.ksreg;
  sv.khpom = g.khpom;
  sv.khdir = g.khdir;
  sv.ipoix1 = q.ipoix1;
  sv.ipoix2 = q.ipoix2;
  sv.ipoix3 = q.ipoix3;
  const int mo[3] = {0, imoth1, imoth2};
  for (int k = 1; k <= 2; ++k) {
    sv.jda[k][1] = e.jdahep(1, mo[k]);
    sv.jda[k][2] = e.jdahep(2, mo[k]);
    sv.isth[k] = e.isthep(mo[k]);
  }
  sv.nhep = e.nhep;
  const int igen = poevt2.iphist(2, imoth1) != 0 ? poevt2.iphist(2, imoth1) : 4;

  auto reject = [&] {
    irej = 1;
    fail(40) += 1;
    if (deb >= 3) {
      if (talk) rt::write(lo, "(1X,A,2I5)", "WKT_CDIFF: rejection (ITRY,ITRYM)", itry2, itrym);
      wkt_prevnt(deb >= 10 ? 0 : -1);
    }
  };

  int i1 = 0, i2 = 0;
  double pd[4]{};
  double xmass = 0;
  for (;;) {
    g.kspom = sv.kspom;
    g.ksreg = sv.ksreg;
    g.khpom = sv.khpom;
    g.khdir = sv.khdir;
    q.ipoix1 = sv.ipoix1;
    q.ipoix2 = sv.ipoix2;
    q.ipoix3 = sv.ipoix3;
    for (int k = 1; k <= 2; ++k) {
      e.jdahep(1, mo[k]) = sv.jda[k][1];
      e.jdahep(2, mo[k]) = sv.jda[k][2];
      e.isthep(mo[k]) = sv.isth[k];
    }
    e.nhep = sv.nhep;
    i1 = ipar1;
    i2 = ipar2;
    itry2 += 1;
    if (itry2 > 1) fail(39) += 1;
    if (itry2 >= itrym) {
      reject();
      return;
    }
    // One pomeron emitted by each side, the other side scattered.
    wkt_difdis(i1, i2, imoth1, imoth2, 1.0, 2, msoft, mhard, irej);
    if (irej != 0) {
      reject();
      return;
    }
    wkt_difdis(i2, i1, imoth1, imoth2, 1.0, 2, msoft, mhard, irej);
    if (irej != 0) {
      reject();
      return;
    }
    i2 = e.nhep;
    while (i2 > 0 && e.idhep(i2) != 990) --i2;
    i1 = i2 - 1;
    while (i1 > 0 && e.idhep(i1) != 990) --i1;
    if (i1 < 1) {
      reject();
      return;
    }
    for (int c = 0; c < 4; ++c) pd[c] = e.phep(c + 1, i1) + e.phep(c + 1, i2);
    xmass = (pd[3] - pd[2]) * (pd[2] + pd[3]) - pd[0] * pd[0] - pd[1] * pd[1];
    if (talk && deb >= 20)
      rt::write(lo, "(1X,A,2I3,E12.4)", "WKT_CDIFF: IPOM1,IPOM2,MASS**2", i1, i2, xmass);
    const double pmin = pomdls.parmdl(71);
    if (xmass < std::min(pmin * pmin, 0.1)) continue;
    xmass = std::sqrt(xmass);
    if (xmass < pmin) continue;
    break;
  }

  int iproc = 0, isam = 0, jsam = 0, ksam = 0, idir = 0, ipar = 0;
  wkt_difpro(4, pomdls.iswmdl(17), 990, 990, xmass, 0.0, 0.0, 1.0, iproc, isam, jsam, ksam, idir);
  if (iproc == 1 || iproc == 8) {
    for (;;) {
      if (isam + jsam + ksam + idir == 0) jsam = 1;
      if (talk && deb >= 15)
        rt::write(lo, "(1X,A,/5X,I3,E12.4,4I5)", "WKT_CDIFF: IP,XMASS,ISAM,JSAM,KSAM,IDIR,", ip,
                  xmass, isam, jsam, ksam, idir);
      ipar = idir > 0 ? 4 : ksam > 0 ? 3 : isam > 0 ? 2 : 1;
      poprcs.iddpom = ipar;
      if (isam + jsam > 0) g.ksdpo = 1;
      if (idir + ksam > 0) g.khdpo = 1;
      g.kspom = isam;
      g.ksreg = jsam;
      g.khpom = ksam;
      g.khdir = idir;
      g.kstrg = 0;
      g.ksloo = 0;
      int srej = 0;
      wkt_stdpar(i1, i2, igen, isam, jsam, ksam, idir, srej);
      if (srej == 0) break;
      fail(3) += 1;
      if (ipar <= 1) {
        if (talk && deb >= 2)
          rt::write(lo, "(1X,A,I3,E12.4)", "WKT_CDIFF: rejection by WKT_STDPAR (I,IPAR,XM)", ipar,
                    xmass);
        reject();
        return;
      }
      if (ipar == 3) fail(9) += 1;
      if (idir > 0) {
        fail(10) += 1;
        idir = 0;
      } else if (ksam > 0) {
        ksam -= 1;
      } else if (isam > 0) {
        isam -= 1;
      }
    }
  } else {
    if (q.ipoix2 >= Porecu::maxspl) {
      if (talk)
        rt::write(lo, "(1X,A,2I5)",
                  "WKT_CDIFF: no space left in /PORECU/ (IPOIX2,MAXIPX):", q.ipoix2 + 1,
                  Porecu::maxspl);
      reject();
      return;
    }
    q.ipoix2 += 1;
    q.ipores(q.ipoix2) = iproc;
    q.ipopos(1, q.ipoix2) = i1;
    q.ipopos(2, q.ipoix2) = i2;
    ipar = iproc + 10;
    poprcs.iddpom = ipar;
  }

  g.kspom = sv.kspom + isam;
  g.ksreg = sv.ksreg + jsam;
  g.khpom = sv.khpom + ksam;
  g.khdir = sv.khdir + idir;
  int isth = 40, id = 4, m1 = imoth1, m2 = imoth2, h1 = i1, h2 = i2, c1 = e.idhep(imoth1),
      c2 = e.idhep(imoth2), ipos = 0;
  wkt_regpar(isth, id, ipar, m1, m2, pd[0], pd[1], pd[2], pd[3], h1, h2, c1, c2, ipos, 1);
  e.phep(5, ipos) = xmass;
  if (deb >= 15) {
    if (talk) rt::write(lo, "(2(/1X,A))", "WKT_CDIFF: output of /POEVT1/", std::string(29, '-'));
    wkt_prevnt(0);
  }
  irej = 0;
}

} // namespace voran
