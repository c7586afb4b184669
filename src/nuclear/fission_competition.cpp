// Fission competing with particle emission in the evaporation chain.  A nucleus may fission
// when it is heavy and fissile enough (Z > 54, Z^2/A > 20); its fission width is either a
// statistical channel over the barrier (with the rotational energy added to the barrier) or
// follows from the fission probability relative to neutron emission.  Both are reduced by the
// number of neutrons the nucleus would emit before scission at its mean neutron energy.
#include "nuclear/fission_competition.hpp"

#include <algorithm>
#include <cmath>

#include "nuclear/fission.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/special_functions.hpp"
#include "records/evaflg.hpp"
#include "records/evaprd.hpp"
#include "records/higfis.hpp"
#include "records/iounit.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {
constexpr int kMaxDeclined = 10; // declined fissions after which fission closes for the call
} // namespace

void fission_call_start(FissionPass& fp) { fp = FissionPass{}; }

void fission_conditions(int ja, int jz, double u, double anstar, double rgires, bool lncmss,
                        FissionPass& fp) {
  Higfis& h = higfis;
  const Evaflg& e = evaflg;
  fp.xfiss = ja > 0 ? static_cast<double>(jz) * jz / ja : 0.0;
  // A fission needs two free places in the fragment list.
  fp.lfswdt = fp.xfiss > 20.0 && jz > 54 && e.ievfss > 0 && !h.lhefss && fp.ndecln < kMaxDeclined &&
              h.nfiss + 2 <= Higfis::mxfiss;
  fp.lsubfs = false;
  if (fp.lfswdt && e.ievfss < 2) {
    fp.lfscur = false;
    h.ebfiss = h.ebfis0 = -1e30;
  } else if (fp.lfswdt) {
    const int kfssbr = (e.ifssbr % 10000) / 100;
    const int lfssbr = (e.ifssbr % 1000000) / 10000;
    h.ebfis0 = fssbrr(jz, ja, -1e30, h.dbfiss, lncmss);
    h.ebfiss = h.ebfis0;
    if (lfssbr > 0 && rgires > 0.0) h.ebfiss += 0.5 * anstar * anstar / 0.7 / rgires;
    fp.subfis = kfssbr < 2 ? 0.0 : 2.0 + h.dbfiss;
    fp.lfscur = fp.lfswdt = u > h.ebfiss - fp.subfis;
  } else {
    fp.lfscur = false;
    h.ebfiss = h.ebfis0 = -1e30;
  }
}

void prefission_correction(int jz, double u, double gwn4, double smax, double a, double beta,
                           double soffst, double expsof, double e0, double e1, FissionPass& fp) {
  fp.agoes = 1.0;
  if (!fp.lfswdt || !(gwn4 > 0.0) || jz >= 89 || !higfis.lagoes || !(a > 0.0)) return;
  // Second moment I2 = 1/(16 a^2) int (smax^2 - s^2)^2 w(s) ds, w = cm s below sm = 2.5 and
  // e^s s^(-3/2) above, scaled by expsof like I0 and I1.
  constexpr double cm = 1.2327817119062041, sm = 2.5;
  const double a2 = a * a, s2 = smax * smax;
  double i2;
  if (smax <= 2.506) {
    i2 = cm * s2 * s2 * s2 / (96.0 * a2) * expsof;
  } else {
    const double lower =
        cm * sm * sm * ((s2 - sm * sm) * s2 + sm * sm * sm * sm / 3.0) / (32.0 * a2) * expsof;
    // Antiderivative of (smax^2 - s^2)^2 e^s s^(-3/2): smax^4 G0 - 2 smax^2 H + J4, with
    // G0 = e^s (4 D - 2/sqrt s), H = e^s (sqrt s - D), J4 = e^s s^(3/2) (s - 5/2) + 15/4 H,
    // D the Dawson integral of sqrt s.  At s = 2.5: G0 = 4.33724507892703, H =
    // 14.325460129095793 (in units of e^0), J4 = 15/4 H.
    const double rs = std::sqrt(smax);
    const double d = dawsni(rs);
    const double g0 = 4.0 * d - 2.0 / rs, hh = rs - d;
    const double j4 = smax * rs * (smax - 2.5) + 3.75 * hh;
    const double top = (s2 * s2 * g0 - 2.0 * s2 * hh + j4) * std::exp(smax - soffst);
    constexpr double g0m = 4.33724507892703, hm = 14.325460129095793;
    const double bottom = (s2 * s2 * g0m - 2.0 * s2 * hm + 3.75 * hm) * expsof;
    i2 = lower + (top - bottom) / (16.0 * a2);
  }
  const double den = beta * e0 + e1;
  if (!(den > 0.0)) return;
  fp.aekemi = (i2 + beta * e1) / den;
  fp.agoes = std::max(1.0, (u - 7.0) / (fp.aekemi + 7.0));
}

void fission_probability(int ja, int jz, double u, bool lncmss, const int* ilvflg,
                         FissionPass& fp) {
  double p = fprob(jz, ja, u, lncmss, ilvflg) / fp.agoes;
  const double cap = higfis.lagoes ? 0.999999999999999 : 2.0 / 3.0;
  if (!(p <= cap)) p = cap; // also a value that is not a number
  fp.probfs = p;
}

bool fission_chosen(int& iares, int& izres, double& amresd, double& uexres, double& ekstar,
                    double& prstar, double& pxstar, double& pystar, double& pzstar, double umo,
                    double gamcm, double etacm, double amumev, bool lncmss, int ihyres,
                    const int* khyres, const double* bhyres, FissionPass& fp) {
  Higfis& h = higfis;
  fp.kfiss = 1;
  h.lhefss = true;
  if (prstar > 5e-16) {
    h.coslff(1, 0) = pxstar / prstar;
    h.coslff(2, 0) = pystar / prstar;
    h.coslff(3, 0) = pzstar / prstar;
  } else {
    h.coslff(1, 0) = 0.0;
    h.coslff(2, 0) = 0.0;
    h.coslff(3, 0) = 1.0;
  }
  fisfra(iares, izres, uexres, ekstar, umo, gamcm, etacm, amumev, lncmss, ihyres, khyres, bhyres);
  if (!h.lhefss) {
    ++fp.ndecln;
    return false;
  }
  ekstar = uexres = prstar = pxstar = pystar = pzstar = amresd = 0.0;
  iares = izres = 0;
  return true;
}

void fragment_entry(int j, double ekfrag, double pfrag, double cx, double cy, double cz,
                    double amumev, bool lncmss) {
  Higfis& h = higfis;
  if (h.nfiss >= Higfis::mxfiss) {
    for (int unit : {iounit::lunout, iounit::lunerr})
      rt::write_l(unit, " **** Fragment list higfis full in the evaporation ****");
    flabrt("FRAGMENT_ENTRY", "HIGFIS FRAGMENT LIST FULL");
  }
  h.lfrgmn = true;
  const int k = ++h.nfiss;
  h.ppfis(k) = pfrag;
  h.ekfis(k) = ekfrag;
  h.afiss(k) = evaprd.iaevpr(j);
  h.zfiss(k) = evaprd.izevpr(j);
  int izz0 = 0;
  h.amfis(k) = h.afiss(k) * amumev + exmsaz(h.afiss(k), h.zfiss(k), lncmss, izz0);
  const double u = evaprd.amevpr(j) - h.amfis(k);
  h.ufiss(k) = (u > 0.0) ? u : 0.0; // also 0 for a value that is not a number
  h.coslff(1, k) = cx;
  h.coslff(2, k) = cy;
  h.coslff(3, k) = cz;
  h.ismfis(k) = 0;
  h.ihyfis(k) = 0;
  h.istfis(k) = evaprd.kfbevp(j);
}

} // namespace voran
