// Transverse-momentum cut-off of hard scattering as a function of the c.m. energy, and the
// set-up of one particle combination: current pair, parton densities of both sides, combined
// strong coupling, scale factors and modes, energy-independent cut-offs and a summary.
#include <algorithm>
#include <cmath>

#include "photohadron/hard.hpp"
#include "photohadron/photohadron.hpp"
#include "records/pocut1.hpp"
#include "records/podebg.hpp"
#include "records/pohapa.hpp"
#include "records/pohscl.hpp"
#include "records/poinou.hpp"
#include "records/pomdls.hpp"
#include "records/popcms.hpp"
#include "records/poppdf.hpp"
#include "runtime/io.hpp"

namespace voran {

double wkt_ptcut(double ecm, int ip) {
  const double base = pomdls.parmdl(35 + ip);
  const int mode = pomdls.ipamdl(7);
  if (mode == 1) {
    // Constant up to 50 GeV, then growing with the cube of the decimal logarithm; no energy
    // dependence is defined for a non-positive energy.
    if (!(ecm > 0.0)) return base;
    const double l = std::log10(ecm / 50.0);
    return base + std::max(0.0, 0.12 * l * l * l);
  }
  if (mode == 2) {
    // The square root of 2 ln(ecm) exists from 1 GeV on; below, the base value.
    if (!(ecm >= 1.0)) return base;
    return base + 0.065 * std::exp(0.9 * std::sqrt(2.0 * std::log(ecm)));
  }
  return base;
}

namespace {
bool photon_like(int id) { return id == 22 || id == 990; }
} // namespace

void wkt_harini(int ip, int idp1, int idp2, double pv1, double pv2, int /*nout*/, int mode) {
  auto& c = popcms;
  c.idpdg1 = idp1;
  c.idpdg2 = idp2;
  c.pvirtp(1) = pv1;
  c.pvirtp(2) = pv2;
  wkt_actpdf(idp1, 1);
  wkt_actpdf(idp2, 2);
  (void)wkt_alphas(0.0, -4);

  // Pair class: 1 no photon-like side, 2 one, 3 both.
  const int cls = 1 + (photon_like(idp1) ? 1 : 0) + (photon_like(idp2) ? 1 : 0);
  auto& pm = pomdls.parmdl;
  auto& im = pomdls.ipamdl;
  auto& h = pohscl;
  h.aqqal = pm(80 + cls);
  h.aqqali = pm(83 + cls);
  h.aqqalf = pm(86 + cls);
  h.aqqpd = pm(89 + cls);
  h.nqqal = im(80 + cls);
  h.nqqali = im(83 + cls);
  h.nqqalf = im(86 + cls);
  h.nqqpd = im(89 + cls);

  // The combination keeps the first values it gets (or those the user set before).
  if (pm(109 + ip) < 1.0e-10) pm(109 + ip) = h.aqqal;
  if (pm(113 + ip) < 1.0e-10) pm(113 + ip) = h.aqqali;
  if (pm(117 + ip) < 1.0e-10) pm(117 + ip) = h.aqqalf;
  if (pm(121 + ip) < 1.0e-10) pm(121 + ip) = h.aqqpd;
  if (im(64 + ip) < 0) im(64 + ip) = h.nqqal;
  if (im(68 + ip) < 0) im(68 + ip) = h.nqqali;
  if (im(72 + ip) < 0) im(72 + ip) = h.nqqalf;
  if (im(76 + ip) < 0) im(76 + ip) = h.nqqpd;
  h.aqqal = pm(109 + ip);
  h.aqqali = pm(113 + ip);
  h.aqqalf = pm(117 + ip);
  h.aqqpd = pm(121 + ip);
  h.nqqal = im(64 + ip);
  h.nqqali = im(68 + ip);
  h.nqqalf = im(72 + ip);
  h.nqqpd = im(76 + ip);

  for (int k = 1; k <= 4; ++k) {
    pocut1.ptcut(k) = pm(35 + k);
    pocut1.ptano(k) = pm(129 + k);
  }

  if (poinou.lpri <= 4 || (podebg.ideb(66) < 15 && mode < 1)) return;
  const char* energy = im(7) > 0 ? "(energy-dependent)  " : "(energy-independent)";
  const int lo = poinou.lo;
  const auto& p = poppdf;
  rt::write(lo, "(/,1X,A,I3)", "WKT_HARINI: hard scattering parameters for IP:", ip);
  rt::write(lo, "(5X,A,2I8)", "particle 1 / particle 2:", idp1, idp2);
  rt::write(lo, "(5X,A,F7.1,2X,A)", "min. PT   :", pocut1.ptcut(ip), energy);
  rt::write(lo, "(5X,A,2X,A8,A,3I4)", "PDF side 1:", p.pdfnam(1), " IGRP/ISET/IEXT ", p.igrp(1),
            p.iset(1), p.iext(1));
  rt::write(lo, "(5X,A,2X,A8,A,3I4)", "PDF side 2:", p.pdfnam(2), " IGRP/ISET/IEXT ", p.igrp(2),
            p.iset(2), p.iext(2));
  rt::write(lo, "(5X,A,2F8.3)", "LAMBDA1,2 (4 active flavours):", p.pdflam(1), p.pdflam(2));
  rt::write(lo, "(5X,A,I3)", "max. number of active flavours NF  :", pohapa.nf);
  rt::write(lo, "(5X,A,I5,F8.3,I5,F8.3)", "NQQAL/AQQAL/NQQPD/AQQPD:", h.nqqal, h.aqqal, h.nqqpd,
            h.aqqpd);
}

} // namespace voran
