// Pion-nucleon encounters below 1.5 GeV inside the medium: the pion-nucleon cross section split
// into s-wave and p-wave absorption, Delta formation and the rest, with the absorption and the
// Delta formation handed to the in-medium treatment.
#include <cmath>

#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_medium.hpp"
#include "qmd/qmd_run.hpp"
#include "qmd/qmd_xsect.hpp"
#include "records/parmbl.hpp"
#include "records/qmdfirst.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"

namespace voran {

void piweg(int i1, int i2, int& i3, int& i4, int& nop, int imixt, int itag1, int itag2, int& ichanl,
           float srt, int icltyp) {
  const Prtpar& pp = prtpar;
  if (qmdfirst.piweg) {
    qmd_version_report("p i w e g  -- pion  absorption                ",
                       "version devo 1.09 -- 14-jul-93   ");
    qmdfirst.piweg = false;
  }
  if (srt <= pp.emnuc + pp.empion || srt > 1.5f) return;
  const int kyes = (bl1.iqcnvt != 0 || itag1 != 0 || itag2 != 0) ? 1 : 0;

  // Pion momentum in the nucleon rest frame, c.m. momentum and free Delta width.
  const float el = (srt * srt - pp.emnuc * pp.emnuc - pp.empion * pp.empion) / (2 * pp.emnuc);
  const float ppr = std::sqrt(std::fmax(el * el - pp.empion * pp.empion, 0.0f));
  const float pcms = pcmsr(srt, pp.emnuc, pp.empion);
  const float gamd = 11.820805f / srt * pcms * pcms * pcms;
  // p-wave bound: Delta formation with the largest in-medium absorption width of 0.04 GeV.
  const float ds = srt - pp.emdelt;
  float pimsmx =
      61.671368f / (srt / pp.emnuc * pcms) * pcms * pcms * 0.04f / (0.25f * gamd * gamd + ds * ds);
  // s-wave bound: 1.5 times the s-wave weight at normal density.
  const float pilu = std::sqrt(pp.empion * pp.empion + ppr * ppr);
  const float tpion = pilu - pp.empion;
  const float h = pp.hc / pp.pi2;
  const float t = std::fmax(tpion - 0.1f, cvalbk.cvalu0);
  float sigsab = std::pow(h, 5) * 1.5f * 20 * pp.pi2 / ppr * (1 + 0.5f * pilu / pp.empion) *
                 96.50543f * pp.rho0 * std::exp(-6 * t);
  const float sigin = sigsab + pimsmx;
  if (ranf(0) > sigsab / sigin) sigsab = 0; // p-wave chosen

  const int itp1 = bl1.ityp(i1), itp2 = bl1.ityp(i2);
  float sig = 0;
  cross1(1, srt, pcms, icltyp, sig, 0.138f, 0.938f, itp1, itp2, 0, 0);
  if (resampling.lresamp) return;

  // Pairs that may not be absorbed lose the absorption share of the cross section.
  if (kyes == 1 || parmbl.ida(39) == 0) {
    if (sigin / sig > ranf(0)) ichanl = 0;
    return;
  }
  float pimsed = 0;
  const float zrand = ranf(0);
  if (zrand > sigin / sig) {
    const float gmdlt = 29 * pcms * pcms * pcms / (1 + 40 * pcms * pcms);
    sigsab = gmdlt / (0.25f * gmdlt * gmdlt + ds * ds);
    if (srt > 1.3f) {
      float xsdelt = h * h * 10 * pp.pi2 / (pcms * pcms) * sigsab * gmdlt;
      if (imixt == 2) xsdelt *= 0.3333f;
      if (imixt == 3) xsdelt *= 0.6667f;
      if (ranf(0) * (sig - sigin) > xsdelt) return; // non-resonant, left to the caller
    }
    sigsab = -sigsab; // Delta formation request
  }
  imsed(srt, pimsed, pimsmx, sigsab, icltyp, i1, i2, i3, i4, ichanl, nop);
}

} // namespace voran
