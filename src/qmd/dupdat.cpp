// Decay times of the QMD particle table: the total width of a particle from its type and
// invariant mass, the lifetime sampled in the laboratory frame, and the widths that do not go
// through the partial-width tables (Delta(1232), strings and clusters).
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "oldstring/oldstring.hpp"
#include "qmd/qmd_decay.hpp"
#include "qmd/qmd_ident.hpp"
#include "qmd/qmd_run.hpp"
#include "records/aludat.hpp"
#include "records/parmbl.hpp"
#include "records/qmddec.hpp"
#include "records/qmdrun.hpp"
#include "records/qmdtab.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

// Conversion of a width in GeV to an inverse length in fm^-1.
constexpr float kGevToInvFm = 5.0674f;

} // namespace

float dwidth(float em) {
  const Prtpar& pp = prtpar;
  if (!(em > pp.emnuc + pp.empion)) return 0.0f;
  const float pr = pcmsr(em, pp.emnuc, pp.empion);
  return 29.0f * pr * pr * pr / (1.0f + 40.0f * pr * pr);
}

float gamcon(float emeff) {
  static float decstr = 0;
  static bool first = true;
  const Prtpar& pp = prtpar;
  if (first) {
    first = false;
    decstr = pp.emctst <= 2.0f ? 1000.0f : 0.6931472f / (pp.emctst - 2.0f);
  }
  const int mode = parmbl.ida(18);
  if (mode == 2) {
    const float deccst = (emeff - 2.0f) * decstr;
    const float prblif = deccst < 20.0f ? std::exp(-deccst) : 0.0f;
    return prblif > ranf(0) ? std::abs(pp.gmprop) : pp.gmprop;
  }
  if (mode == 1) return emeff < pp.emctst ? std::abs(pp.gmprop) : pp.gmprop;
  return pp.gmprop;
}

float timelf(float widgev, float em, float px, float py, float pz) {
  if (widgev < 0.0f || widgev > 1.0e10f) return 0.0f;
  // A zero width would divide by zero below: such a particle never decays.
  if (!(widgev > 0.0f)) return 1.0e35f;
  const float wid = widgev * kGevToInvFm / parmbl.da(4);
  const float p0 = std::sqrt(em * em + px * px + py * py + pz * pz);
  const float gam = p0 / em;
  float zrand = ranf(0);
  if (std::isnan(zrand)) zrand = cvalbk.cvalu2;
  const float tau = -std::log(std::max(cvalbk.cvalu2, zrand)) / wid;
  return tau * gam;
}

float gamind(int& kerr, int itp1, int npid1, int /*lfin*/, float em1, float emeff) {
  kerr = 0;
  const float stable = cvalbk.cvalu0;
  const Prtpar& pp = prtpar;
  if (itp1 == -9999 || itp1 <= 2) return stable;
  if (itp1 >= 7 && itp1 <= 9) {
    if (npid1 == 0) return stable;
    if (npid1 == 3 || npid1 == 4) return gamcon(emeff);
    if (npid1 == 2) return pp.widrho;
    if (npid1 == 1) return -1.0f;
    return 0.0f;
  }
  if (itp1 == 12) return em1 < 0.6f ? stable : gamcon(emeff);
  if (itp1 == 13) return em1 < 1.2f ? stable : gamcon(emeff);
  if (itp1 == 14) return em1 <= 0.5f ? stable : gamcon(emeff);
  if (itp1 == 15) return em1 <= 1.2f ? stable : gamcon(emeff);
  if (itp1 >= 3 && itp1 <= 6) {
    if (npid1 == 3 || npid1 == 4) return gamcon(emeff);
    if (npid1 == 0 || npid1 == 1) return dwidth(emeff);
    const int kmult = (-npid1) % 100;
    dcratd(1, kmult, emeff);
    return gamrbk.gamres;
  }
  if (itp1 == 10 || itp1 == 11) {
    if (npid1 == 3 || npid1 == 4) return gamcon(emeff);
    const int kmult = (-npid1) % 100;
    dcratn(1, kmult, emeff);
    return gamrbk.gamres;
  }
  if (itp1 >= 85 && itp1 <= 97) {
    const float w = widr(itp1 - 84, npid1, emeff);
    if (!(w > 0.0f)) kerr = -100;
    return w;
  }
  if (itp1 == 98) return gamcon(emeff);
  if (itp1 == 99) {
    const int kfa = std::abs(npid1);
    int idc = kfa;
    if (kfa > 99) {
      int ifla = 0, iflb = 0, iflc = 0, ksp = 0;
      luiflv(kfa, ifla, iflb, iflc, ksp);
      idc = 5 * ifla + ksp + 76;
    }
    if (idc < 1 || idc > 120) return stable; // no row of the width table
    const float w = aludat.prtgam(idc);
    return w > 0.0f ? w : stable;
  }
  if (iounits.ioflag) rt::write_l(iounits.iou, "-8- itp1=", itp1);
  errex(" gamind: this type not implemented");
  return 0.0f;
}

void dupdat(int ind, float startt) {
  if (qdfirst.dupdat) {
    qdfirst.dupdat = false;
    qmd_version_report("d u p d a t  --  decay update                  ",
                       "version devo 2.2  -- 17-mar-95   ");
  }
  Bl1& b = bl1;
  Bl4& r = bl4;
  const int itp1 = b.ityp(ind), npid1 = b.npidec(ind);
  if (itp1 == -9999) {
    r.decay(ind) = 1.0e35f;
    return;
  }
  if (itp1 == 98 && npid1 == 40) {
    r.decay(ind) = startt;
    return;
  }
  const float em1 = r.em(ind);
  const float px = r.p(1, ind), py = r.p(2, ind), pz = r.p(3, ind);
  const float e = r.p(0, ind);
  const float m2 = e * e - px * px - py * py - pz * pz;
  const float emeff = m2 > 0.0f ? std::sqrt(m2) : 0.0f;
  int kerr = 0;
  dtestb.ammag = gamind(kerr, itp1, npid1, 0, em1, emeff);
  if (kerr == -100) {
    Parmbl& pm = parmbl;
    const int ida43 = pm.ida(43);
    if ((itp1 == 86 && npid1 == 23) || resampling.lresamp) {
      pm.ida(43) = 0;
      resampling.lresamp = true;
    }
    if (iounits.ioflag) rt::write_l(iounits.iou, "-8-", ind, b.issn(ind), itp1, npid1, em1, emeff);
    errex("dupdat:kerr=-100");
    pm.ida(43) = ida43;
    return;
  }
  if (dtestb.ammag == cvalbk.cvalu0) {
    r.decay(ind) = 1.0e35f;
    return;
  }
  r.decay(ind) = startt + timelf(dtestb.ammag, emeff, px, py, pz);
}

} // namespace voran
