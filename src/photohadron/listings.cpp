// Listings of the generator's current event (header, event record with charge, baryon-number
// and momentum sums) and of its string list.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "photohadron/photohadron.hpp"
#include "records/podebg.hpp"
#include "records/poevt1.hpp"
#include "records/poevt2.hpp"
#include "records/pogcms.hpp"
#include "records/pohdfl.hpp"
#include "records/poinou.hpp"
#include "records/pomdls.hpp"
#include "records/poprcs.hpp"
#include "records/postrg.hpp"
#include "runtime/io.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

void wkt_prevnt(int npart) {
  const int lo = poinou.lo;
  const bool talk = poinou.lpri > 4;
  const auto& d = podebg;
  if (talk) {
    if (npart >= 0) rt::write(lo, "(1X)");
    rt::write(lo, "(1X,A,E12.3)", "WKT_PREVNT: c.m. energy", pogcms.ecm);
  }
  wkt_setpar(-2, 0, 0, 0.0);
  if (talk) {
    rt::write(lo, "(6X,A)", "EV-CALL,ISPOM,IHPOM,ISREG,IHDIR,KSTRG,KHTRG,KSLOO,KHLOO,KSDPO,KHDPO");
    rt::write(lo, "(I10,10I6)", d.kevent, d.kspom, d.khpom, d.ksreg, d.khdir, d.kstrg, d.khtrg,
              d.ksloo, d.khloo, d.ksdpo, d.khdpo);
    const auto& p = poprcs;
    rt::write(lo, "(6X,A,I4,4I3)", "PROCESS-ID,IDNODF,IDIFF1,IDIFF2,IDDPOM", p.iproce, p.idnodf,
              p.idifr1, p.idifr2, p.iddpom);
    if (pomdls.ipamdl(13) > 0) {
      const auto& h = pohdfl;
      rt::write(lo, "(1X,A)", "WKT_PREVNT: KANLIX special settings:");
      rt::write(lo, "(5X,A,4E11.3)", "ECMN,PCMN,SECM,SPCM", h.ecmn, h.pcmn, h.secm, h.spcm);
      rt::write(lo, "(5X,A,2E11.3)", "XPSUB,XTSUB", h.xpsub, h.xtsub);
    }
  }
  if (npart < 0) return;
  if (npart > 0) wkt_prstrg();

  const auto& e = poevt1;
  const auto& x = poevt2;
  const int nhep = std::clamp(e.nhep, 0, e.nmxhep);
  if (talk) {
    rt::write(lo, "(/1X,A)", "COMMON /POEVT1/:");
    rt::write(lo, "(/1X,A)",
              "   NO  IST    NAME         MO-1 MO-2 DA-1 DA-2  CHA  BAR  IH1  IH2  CO1  CO2");
    rt::write(lo, "(1X,A)", std::string(76, '='));
  }
  int ich = 0, iba = 0, nch = 0, ntot = 0;
  for (int i = 1; i <= nhep; ++i) {
    const int c3 = iwkt_chr3(i, 2);
    const int b3 = iwkt_bar3(i, 2);
    if (talk)
      rt::write(lo, "(1X,2I5,1X,A15,4I5,2F5.1,4I5)", i, e.isthep(i), wkt_pname(i, 2),
                e.jmohep(1, i), e.jmohep(2, i), e.jdahep(1, i), e.jdahep(2, i), c3 / 3.0, b3 / 3.0,
                x.iphist(1, i), x.iphist(2, i), x.icolor(1, i), x.icolor(2, i));
    if (std::abs(e.isthep(i)) == 1) {
      ich += c3;
      iba += b3;
      ++ntot;
      if (c3 != 0) ++nch;
    }
  }
  if (talk) {
    rt::write(lo, "(1X,A,I3,3X,A,I3,3X,A,I5,3X,A,I5)", "sum charge:", ich / 3, "baryon:", iba / 3,
              "chr.mult:", nch, "tot.mult:", ntot);
    rt::write(lo, "(/2X,2A)", " NR STAT NAME        X-MOMENTA",
              " Y-MOMENTA Z-MOMENTA  ENERGY    MASS     PT");
    rt::write(lo, "(2X,A)", std::string(75, '-'));
  }
  double s1 = 0, s2 = 0, s3 = 0, s4 = 0;
  for (int i = 1; i <= nhep; ++i) {
    const double px = e.phep(1, i), py = e.phep(2, i), pz = e.phep(3, i), en = e.phep(4, i),
                 m = e.phep(5, i);
    const double pt = std::sqrt(px * px + py * py);
    if (talk) {
      if (std::abs(pz) < 99999.0 && en < 99999.0)
        rt::write(lo, "(I5,I4,1X,A15,2F8.3,3F10.3,F8.3)", i, e.isthep(i), wkt_pname(i, 2), px, py,
                  pz, en, m, pt);
      else
        rt::write(lo, "(I5,I4,1X,A15,2F8.2,2F10.1,F10.3,F8.3)", i, e.isthep(i), wkt_pname(i, 2), px,
                  py, pz, en, m, pt);
    }
    if (std::abs(e.isthep(i)) == 1) {
      s1 += px;
      s2 += py;
      s3 += pz;
      s4 += en;
    }
  }
  double xm = 0.0;
  if (nhep > 0) {
    const double w = s4 * s4 - s1 * s1 - s2 * s2 - s3 * s3;
    xm = std::copysign(std::sqrt(std::abs(w)), w);
  }
  if (talk) {
    if (s4 < 99999.0)
      rt::write(lo, "(10X,A,1X,2F8.3,3F10.3)", "      sum:    ", s1, s2, s3, s4, xm);
    else
      rt::write(lo, "(10X,A,1X,2F8.2,2F10.1,F10.3)", "      sum:    ", s1, s2, s3, s4, xm);
    rt::write(lo, "(/)");
  }
  if (npart > 1) pylist(1);
}

void wkt_prstrg() {
  if (poinou.lpri <= 4) return;
  const int lo = poinou.lo;
  const auto& s = postrg;
  rt::write(lo, "(/1X,A,I5)", "WKT_PRSTRG: number of strings soft+hard:", s.istr);
  rt::write(lo, "(/1X,A)", "COMMON /POSTRG/:");
  rt::write(lo, "(1X,A)", " NOBAM  ID1  ID2  ID3  ID4     NPO1/2/3/4        MASS");
  rt::write(lo, "(1X,A)", " " + std::string(55, '='));
  const int n = std::clamp(s.istr, 0, s.mstr);
  for (int i = 1; i <= n; ++i) {
    const int ip = s.npos(1, i);
    const double m = (ip >= 1 && ip <= poevt1.nmxhep) ? poevt1.phep(5, ip) : 0.0;
    rt::write(lo, "(1X,9I5,E11.3)", s.ncode(i), s.ipar1(i), s.ipar2(i), s.ipar3(i), s.ipar4(i), ip,
              s.npos(2, i), s.npos(3, i), s.npos(4, i), m);
  }
}

} // namespace voran
