#include "nuclear/fission_competition.hpp"

#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "records/evaprd.hpp"
#include "records/higfis.hpp"
#include "records/iounit.hpp"
#include "runtime/io.hpp"

namespace voran {

void fission_call_start(FissionPass& fp) { fp = FissionPass{}; }

// Minimal version: fission is never allowed.
void fission_conditions(int ja, int jz, double /*u*/, double /*anstar*/, double /*rgires*/,
                        bool /*lncmss*/, FissionPass& fp) {
  fp.xfiss = ja > 0 ? double(jz) * jz / ja : 0.0;
  fp.lfswdt = fp.lfscur = fp.lsubfs = false;
  higfis.ebfiss = higfis.ebfis0 = -1e30;
}

// Minimal version: no correction.
void prefission_correction(int /*jz*/, double /*u*/, double /*gwn4*/, double /*smax*/, double /*a*/,
                           double /*beta*/, double /*soffst*/, double /*expsof*/, double /*e0*/,
                           double /*e1*/, FissionPass& fp) {
  fp.agoes = 1.0;
}

// Minimal version: probability 0.
void fission_probability(int /*ja*/, int /*jz*/, double /*u*/, bool /*lncmss*/,
                         const int* /*ilvflg*/, FissionPass& fp) {
  fp.probfs = 0.0;
}

// Minimal version: the fission is always declined.
bool fission_chosen(int& /*iares*/, int& /*izres*/, double& /*amresd*/, double& /*uexres*/,
                    double& /*ekstar*/, double& /*prstar*/, double& /*pxstar*/, double& /*pystar*/,
                    double& /*pzstar*/, double /*umo*/, double /*gamcm*/, double /*etacm*/,
                    double /*amumev*/, bool /*lncmss*/, int /*ihyres*/, const int* /*khyres*/,
                    const double* /*bhyres*/, FissionPass& fp) {
  ++fp.ndecln;
  higfis.lhefss = false;
  return false;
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
