// Conservation check of the final particles of a QMD event: particle number, baryon number and
// charge exactly, energy and momentum within fixed tolerances.
#include <cmath>
#include <cstdlib>

#include "oldstring/oldstring.hpp"
#include "qmd/qmd_evolve.hpp"
#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_run.hpp"
#include "records/nlist.hpp"
#include "records/parmbl.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

void momentum_lines(int u) {
  const Bl2& b2 = bl2;
  rt::write_l(u, "-8-", b2.psyst(0), b2.psyst(1), b2.psyst(2), b2.psyst(3),
              "initial total momentum");
  rt::write_l(u, "-8-", b2.ptotal(0), b2.ptotal(1), b2.ptotal(2), b2.ptotal(3),
              "final total momentum");
}

} // namespace

void cnstst(int iw) {
  const Bl1& b = bl1;
  const Bl4& r = bl4;
  Bl2& b2 = bl2;
  const Bl3& b3 = bl3;
  const Iounits& io = iounits;
  const Parmbl& pm = parmbl;
  int nall = 0, ibarys = 0, ichrgs = 0;
  for (int mu = 0; mu <= 3; ++mu) b2.ptotal(mu) = 0;
  int iof = 0;
  for (int kcl = 1; kcl <= b.nrclst + 1; ++kcl) {
    const int ncl = kcl <= b.nrclst ? b.nrbar(kcl) + b.nrmes(kcl) : b.nspect;
    nall += ncl;
    for (int l = iof + 1; l <= iof + ncl; ++l) {
      if (b.ityp(l) == -9999) continue;
      int itp = b.ityp(l), npd = b.npidec(l), k2l = 0;
      transl(-1, itp, npd, k2l);
      // A code 0 has neither a charge nor a baryon-table entry: it counts as neutral.
      if (k2l != 0) ichrgs += luchge(k2l);
      const int ak = std::abs(k2l);
      if (ak <= 90) {
        if (ak >= 1 && pm.kspin(ak) > 1) ibarys += k2l > 0 ? 1 : -1;
      } else if (io.ioflag) {
        rt::write_l(io.iou, "-8-", "warning: kspin not identified");
        rt::write_l(io.iou, "-8-", b.ityp(l), b.npidec(l), k2l);
      }
      if (iw > 1)
        for (int mu = 0; mu <= 3; ++mu) b2.ptotal(mu) += r.p(mu, l);
    }
    if (kcl == b.nrclst)
      iof = ntotma - b.nspect;
    else if (kcl <= b.nrclst)
      iof += b.iclusz(kcl);
  }
  const int ntot = b.nt + b.npion;
  if (nall != ntot) {
    if (io.ioflag) rt::write_l(io.iou, "-8-", "nall=", nall, "total prtcl.no.=", ntot);
    errex("no particle no. conservation for final particles");
    return;
  }
  if (ibarys != b3.ntbar) {
    if (io.ioflag) rt::write_l(io.iou, "-8-", "ibarys=", ibarys, "total b.no.=", b3.ntbar);
    errex("no baryon no. conservation for final particles");
    return;
  }
  if (ichrgs % 3 != 0) {
    if (io.ioflag) rt::write_l(io.iou, "-8-", "ichrgs=", ichrgs, "total charge=", b3.iqtot);
    errex("no integer charge sum for final particles");
    return;
  }
  ichrgs /= 3;
  if (ichrgs != b3.iqtot) {
    if (io.ioflag) rt::write_l(io.iou, "-8-", "ichrgs=", ichrgs, "total charge=", b3.iqtot);
    errex("no charge conservation for final particles");
    return;
  }
  if (iw <= 1) return;
  const float e0 = b2.psyst(0);
  // A system without energy cannot be compared relatively: any final energy is a violation.
  const float de = std::fabs(e0 - b2.ptotal(0));
  const bool ebad = e0 != 0 ? de / e0 > 0.15f : de > 0;
  if (ebad) {
    if (io.ioflag) momentum_lines(io.iou);
    errex("no energy conservation for final particles");
    return;
  }
  const float dz = std::fabs(b2.psyst(3) - b2.ptotal(3));
  const float az = std::fabs(b2.psyst(3));
  const bool pbad = std::fabs(b2.psyst(1) - b2.ptotal(1)) > 1.0f ||
                    std::fabs(b2.psyst(2) - b2.ptotal(2)) > 1.0f ||
                    (dz > 1.0f && (az <= 0.001f || dz > 0.15f * az));
  if (pbad) {
    if (io.ioflag) momentum_lines(io.iou);
    errex("no momentum conservation for final particles");
    return;
  }
  if (b.irun == nlist2.nruns && io.ioflag) {
    rt::write_l(io.iou, "-8- momentum in the last event:");
    momentum_lines(io.iou);
  }
}

} // namespace voran
