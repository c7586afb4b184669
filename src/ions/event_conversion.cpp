// Conversion and closure shared by the nucleus-nucleus generators' event calls. A generator
// conserves energy and momentum only roughly: the products are moved to their common rest frame,
// the excitation of the residues is scaled so that the kinetic energy left over fits, umfadj
// brings the total c.m. energy to the initial invariant mass on every mass shell, and the boost
// with the initial four-momentum restores the laboratory. The residues are then de-excited and
// their remnants filed as heavy fragments.
#include "ions/event_conversion.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string_view>

#include "hadronic/interaction_driver.hpp"
#include "ions/particle_maps.hpp"
#include "ions/spochi.hpp"
#include "nuclear/deexcitation_driver.hpp"
#include "nuclear/heavy_ions.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "numerics/umfadj.hpp"
#include "particles/particles.hpp"
#include "records/cmblnc.hpp"
#include "records/dimpar.hpp"
#include "records/dtevt.hpp"
#include "records/fheavy.hpp"
#include "records/frbkcm.hpp"
#include "records/genstk.hpp"
#include "records/iounit.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "records/resnuc.hpp"
#include "runtime/io.hpp"

namespace voran {

const ClosureRules eventd_rules{.routine = "EVENTD",
                                .generator = "KANLIX",
                                .remnant_name = "kanlixAZ",
                                .cms_mass_shell = true,
                                .lab_if_at_rest = false,
                                .reduce_umomin = true,
                                .mass_sum_test = true,
                                .single_object = false,
                                .tiny_kinetic_notice = true,
                                .flag_levbme = false,
                                .lab_balance_tol = 1e-7,
                                .lab_balance_title =
                                    " *** EVENTD: IJ,IBAR(IJ),ICH(IJ),IBTAR,ICHTAR,PPERNU"};
const ClosureRules eveqmd_rules{.routine = "EVEQMD",
                                .generator = "DEVO",
                                .remnant_name = "devoAZ  ",
                                .cms_mass_shell = false,
                                .lab_if_at_rest = true,
                                .reduce_umomin = false,
                                .mass_sum_test = false,
                                .single_object = false,
                                .tiny_kinetic_notice = false,
                                .flag_levbme = false,
                                .lab_balance_tol = 0.0,
                                .lab_balance_title = ""};
const ClosureRules evebme_rules{.routine = "EVEBME",
                                .generator = "EVEBME",
                                .remnant_name = "bme  AZ ",
                                .cms_mass_shell = false,
                                .lab_if_at_rest = false,
                                .reduce_umomin = true,
                                .mass_sum_test = false,
                                .single_object = true,
                                .tiny_kinetic_notice = false,
                                .flag_levbme = true,
                                .lab_balance_tol = 1e-10,
                                .lab_balance_title =
                                    " *** EVEBME: IJ,IBAR(IJ),ICH(IJ),IBTAR,ICHTAR,PPERNU"};

const ConversionRules eventd_conversion{
    .routine = "EVENTD",
    .generator = "KANLIX",
    .unknown_title = "   KANLIX: unknown particle id ",
    .unknown_fields = "           DPM id, part id, paprop id, pdg id",
    .unknown_pdg = true,
    .negative_text = " *** Negative kinetic energy from Kanlix ",
    .order_text = " <<< Unexpected entry from Kanlix !!! >>>",
    .order_reason = "??? ENTRY FROM KANLIX ???",
    .relabel_1000 = true,
    .generator_index = true,
    .momentum_test = true,
    .max_residues = 2,
    .residues_reason = "NRESNC.GT.2",
    .energy_sanity = true,
    .target_at_rest = false,
    .frame_tol = 0.1,
    .frame_title = " *** EVENTD: IJ,IBAR(IJ),ICH(IJ),IBTAR,ICHTAR,PPERNU,EPSYS",
    .frame_fields = " ECKDPM,PXKDPM,PYKDPM,PZKDPM",
    .conservation_title = " *** EVENTD: IJ,IBAR(IJ),ICH(IJ),IBTAR,ICHTAR,PPERNU"};
const ConversionRules evebme_conversion{
    .routine = "EVEBME",
    .generator = "EVEBME",
    .unknown_title = "   EVEBME: unknown particle id ",
    .unknown_fields = "           BME id, part id, paprop id",
    .unknown_pdg = false,
    .negative_text = " *** Negative kinetic energy from Evebme ",
    .order_text = nullptr,
    .order_reason = "",
    .relabel_1000 = false,
    .generator_index = false,
    .momentum_test = false,
    .max_residues = mxrsnc,
    .residues_reason = "NRESNC.GT.20",
    .energy_sanity = false,
    .target_at_rest = true,
    .frame_tol = 1e-8,
    .frame_title = " *** EVEBME: IJ,IBAR(IJ),ICH(IJ),IBTAR,ICHTAR,PPERNU,EPERNU",
    .frame_fields = " ECKBME,PXKBME,PYKBME,PZKBME",
    .conservation_title = " *** EVEBME: IJ,IBAR(IJ),ICH(IJ),IBTAR,ICHTAR,PPERNU"};

namespace {

constexpr double amuc12 = 0.9312389069362119; // GeV per mass unit of nuclear masses
constexpr double emvgev = 0.001;              // MeV -> GeV
constexpr double amntrn = 0.93956563;         // neutron mass
constexpr double amprtn = 0.93827231;         // proton mass
constexpr double onemns = 0.999999999999999;

// C.m. entries of the closure: the products, then the residual slots.
constexpr int mxcms = dimpar::mxp;
struct CmsArrays {
  double etcms[mxcms + 1], amcms[mxcms + 1], pxcms[mxcms + 1], pycms[mxcms + 1], pzcms[mxcms + 1];
};
CmsArrays cms;

// Gives the event up: genstk (or the closure's c.m. list) cannot take all products.
void too_many_secondaries(const char* generator) {
  char line[64];
  std::snprintf(line, sizeof line, " ---> too many secondaries from %s", generator);
  rt::write_l(iounit::lunerr, std::string_view(line));
  rt::write_l(iounit::lunerr, "      should ignore this event");
  cmblnc.lresmp = true;
}

} // namespace

void event_frame(int ijij, double txi, double tyi, double tzi, double we) {
  Evtcnv& s = evtcnv;
  const Cmblnc& c = cmblnc;
  const Resnuc& r = resnuc;
  s.txi = txi;
  s.tyi = tyi;
  s.tzi = tzi;
  s.we = we;
  const double st2 = txi * txi + tyi * tyi;
  s.lsmpan = st2 < 2.5e-31;
  if (!s.lsmpan) {
    s.sinth0 = std::sqrt(st2);
    s.costh0 = tzi;
    s.cosph0 = txi / s.sinth0;
    s.sinph0 = tyi / s.sinth0;
  }
  s.ij = part.iptokp(ijij);
  s.amprct = part.am(s.ij);
  s.iat = r.ibtar;
  s.izt = r.ichtar;
  s.ibtot = part.ibar(s.ij) + r.ibtar;
  s.ichtot = part.ich(s.ij) + r.ichtar;
  s.eckdpm = part.am(s.ij) + c.ekprct + r.amntar;
  s.pxkdpm = s.pykdpm = 0;
  s.pzkdpm = c.ptprct;
  s.echeck = s.eckdpm;
  s.pxchck = txi * c.ptprct;
  s.pychck = tyi * c.ptprct;
  s.pzchck = tzi * c.ptprct;
}

void event_attempt_start() {
  Evtcnv& s = evtcnv;
  Resnuc& r = resnuc;
  s.nresnc = 0;
  s.amnow = s.tvnow = s.etnow = s.pxnow = s.pynow = s.pznow = 0;
  s.ibnow = s.icnow = 0;
  r.ibres = r.icres = 0;
  r.ekres = r.pxres = r.pyres = r.pzres = r.ptres = 0;
}

void event_to_lab(double x, double y, double z, double& lx, double& ly, double& lz) {
  const Evtcnv& s = evtcnv;
  if (s.lsmpan) {
    lx = x;
    ly = y;
    lz = z * s.tzi;
    return;
  }
  lx = x * s.cosph0 * s.costh0 - y * s.sinph0 + z * s.cosph0 * s.sinth0;
  ly = x * s.sinph0 * s.costh0 + y * s.cosph0 + z * s.sinph0 * s.sinth0;
  lz = z * s.costh0 - x * s.sinth0;
}

void event_from_lab(double lx, double ly, double lz, double& x, double& y, double& z) {
  const Evtcnv& s = evtcnv;
  if (s.lsmpan) {
    x = lx;
    y = ly;
    z = lz * s.tzi;
    return;
  }
  // The transpose of the rotation of event_to_lab.
  x = lx * s.cosph0 * s.costh0 + ly * s.sinph0 * s.costh0 - lz * s.sinth0;
  y = -lx * s.sinph0 + ly * s.cosph0;
  z = lx * s.cosph0 * s.sinth0 + ly * s.sinph0 * s.sinth0 + lz * s.costh0;
}

void event_product_sums(int np) {
  Evtcnv& s = evtcnv;
  const Genstk& g = genstk;
  const int h = part.iptokp(g.kpart(np));
  const double m = part.am(h);
  s.ibnow += part.ibar(h);
  s.icnow += part.ich(h);
  s.amnow += m;
  s.etnow += g.tki(np) + m;
  s.pxnow += g.cxr(np) * g.plr(np);
  s.pynow += g.cyr(np) * g.plr(np);
  s.pznow += g.czr(np) * g.plr(np);
}

void event_slot_masses(int n, int ia, int iz) {
  Evtcnv& s = evtcnv;
  int izz0 = 0;
  s.ibrsnc(n) = ia;
  s.icrsnc(n) = iz;
  s.anrsnc(n) = ia * amuc12 + exmsaz(ia, iz, true, izz0) * emvgev;
  s.amrsnc(n) = amnama(s.anrsnc(n), ia, iz);
  s.alrsnc(n) = s.axrsnc(n) = s.ayrsnc(n) = s.azrsnc(n) = 0;
}

bool event_light_residual(int n, const char* generator) {
  Evtcnv& s = evtcnv;
  Genstk& g = genstk;
  const int ia = s.ibrsnc(n), iz = s.icrsnc(n);
  int k = 0;
  if (ia == 1 && iz == 1)
    k = 1;
  else if (ia == 1 && iz == 0)
    k = 8;
  else if (ia == 2 && iz == 1)
    k = -3;
  else if (ia == 3 && iz == 1)
    k = -4;
  else if (ia == 3 && iz == 2)
    k = -5;
  else if (ia == 4 && iz == 2)
    k = -6;
  bool freed = false;
  if (k != 0) {
    const double amk = part.am(k);
    const double b = (ia - iz) * amntrn + iz * amprtn - amk + 5e-4 * ia;
    const double q = s.tvrsnc(n) > b && ia >= 2 ? (s.tvrsnc(n) - b) / std::min(0.005 * ia, b) : 0;
    const double rr = flrndm();
    if (rr >= q) {
      if (g.np >= dimpar::mxp) {
        too_many_secondaries(generator);
        return false;
      }
      s.tvrsnc(n) = 0;
      s.anrsnc(n) = amk;
      const int np = ++g.np;
      const double tki = std::max(s.ekrsnc(n), 0.0);
      const double plr = std::sqrt((2 * amk + tki) * tki);
      const double p = std::sqrt(s.pxrsnc(n) * s.pxrsnc(n) + s.pyrsnc(n) * s.pyrsnc(n) +
                                 s.pzrsnc(n) * s.pzrsnc(n));
      double cx, cy, cz;
      if (p >= 1e-30) {
        cx = s.pxrsnc(n) / p;
        cy = s.pyrsnc(n) / p;
        cz = s.pzrsnc(n) / p;
      } else {
        // A residue at rest has no direction of its own: any direction will do.
        raco(cx, cy, cz);
      }
      g.set(np, part.kptoip(k), tki, plr, cx, cy, cz, s.we);
      s.ekrsnc(n) = tki;
      s.ersnc(n) = tki + amk;
      s.pxrsnc(n) = cx * plr;
      s.pyrsnc(n) = cy * plr;
      s.pzrsnc(n) = cz * plr;
      freed = true;
    }
  }
  s.ibnow += ia;
  s.icnow += iz;
  s.etnow += s.ersnc(n);
  s.pxnow += s.pxrsnc(n);
  s.pynow += s.pyrsnc(n);
  s.pznow += s.pzrsnc(n);
  s.amnow += s.anrsnc(n) + s.tvrsnc(n);
  s.tvnow += s.tvrsnc(n);
  if (freed) --s.nresnc;
  return true;
}

namespace {

// Puts c.m. entry t on its mass shell: a mass above the energy keeps the momentum, otherwise the
// momentum follows from the energy.
void mass_shell(int t) {
  const double m = cms.amcms[t];
  const double p = std::sqrt(cms.pxcms[t] * cms.pxcms[t] + cms.pycms[t] * cms.pycms[t] +
                             cms.pzcms[t] * cms.pzcms[t]);
  if (m >= cms.etcms[t]) {
    cms.etcms[t] = std::sqrt(m * m + p * p);
  } else if (p > 0) {
    const double f = std::sqrt((cms.etcms[t] - m) * (cms.etcms[t] + m)) / p;
    cms.pxcms[t] *= f;
    cms.pycms[t] *= f;
    cms.pzcms[t] *= f;
  } else {
    cms.etcms[t] = m;
  }
}

// Lorentz boost of (e, p) by gamma and eta = gamma*beta (sign chooses the direction).
void boost(double gam, double ex, double ey, double ez, double& e, double& px, double& py,
           double& pz, double sign) {
  const double h = ex * px + ey * py + ez * pz;
  if (sign < 0) {
    const double en = gam * e - h;
    const double f = e - h / (gam + 1);
    px -= ex * f;
    py -= ey * f;
    pz -= ez * f;
    e = en;
  } else {
    const double f = h / (gam + 1) + e;
    const double en = gam * e + h;
    px += ex * f;
    py += ey * f;
    pz += ez * f;
    e = en;
  }
}

void give_up_fheavy(const char* what) {
  rt::write_l(iounit::lunerr, what);
  rt::write_l(iounit::lunerr, "      should ignore this event");
  cmblnc.lresmp = true;
}

} // namespace

bool event_closure(const ClosureRules& rules) {
  Evtcnv& s = evtcnv;
  Genstk& g = genstk;
  Cmblnc& c = cmblnc;
  Resnuc& r = resnuc;
  Fheavy& f = fheavy;
  const int nprod = g.np - g.np0;
  if (nprod + s.nresnc > mxcms) {
    too_many_secondaries(rules.generator);
    return false;
  }
  // 1. The products' rest frame.
  const double ptnow = std::sqrt(s.pxnow * s.pxnow + s.pynow * s.pynow + s.pznow * s.pznow);
  double umonow, gamnow = 1, etx = 0, ety = 0, etz = 0;
  const bool at_rest =
      rules.lab_if_at_rest && ptnow < (s.etnow < 5e-16 ? 2.5e-31 : 5e-16 * s.etnow);
  if (at_rest) {
    umonow = s.etnow;
  } else {
    const double u2 = (s.etnow - ptnow) * (s.etnow + ptnow);
    if (!(u2 > 0)) {
      // Products without invariant mass (nothing, or one massless particle) cannot be closed.
      c.lresmp = true;
      return false;
    }
    umonow = std::sqrt(u2);
    gamnow = s.etnow / umonow;
    etx = s.pxnow / umonow;
    ety = s.pynow / umonow;
    etz = s.pznow / umonow;
  }
  double umomin = 0, ektcms = 0;
  // 2. Products and slots into that frame.
  int nttprt = 0;
  for (int kp = g.np0 + 1; kp <= g.np; ++kp) {
    const int t = ++nttprt;
    const double m = part.am(part.iptokp(g.kpart(kp)));
    double e = g.tki(kp) + m, px = g.cxr(kp) * g.plr(kp), py = g.cyr(kp) * g.plr(kp),
           pz = g.czr(kp) * g.plr(kp);
    if (!at_rest) boost(gamnow, etx, ety, etz, e, px, py, pz, -1);
    cms.amcms[t] = m;
    cms.etcms[t] = e;
    cms.pxcms[t] = px;
    cms.pycms[t] = py;
    cms.pzcms[t] = pz;
    umomin += m;
    if (rules.cms_mass_shell) mass_shell(t);
    ektcms += cms.etcms[t] - m;
  }
  for (int k = 1; k <= s.nresnc; ++k) {
    const int t = ++nttprt;
    const double m = s.anrsnc(k) + s.tvrsnc(k);
    double e = s.ersnc(k), px = s.pxrsnc(k), py = s.pyrsnc(k), pz = s.pzrsnc(k);
    if (!at_rest) boost(gamnow, etx, ety, etz, e, px, py, pz, -1);
    cms.amcms[t] = m;
    cms.etcms[t] = e;
    cms.pxcms[t] = px;
    cms.pycms[t] = py;
    cms.pzcms[t] = pz;
    umomin += m;
    if (rules.cms_mass_shell) mass_shell(t);
    ektcms += cms.etcms[t] - m;
  }
  if (rules.single_object && nttprt == 1) {
    // One object: it must be the compound nucleus of the whole system, at rest with umoini.
    if (s.nresnc != 1 || g.np != g.np0) flabrt(rules.routine, "(NRESNC!=1||NP!=NP0)&&NTTPRT==1");
    if (s.ibrsnc(1) != s.ibtot) flabrt(rules.routine, "IBRSNC(1)!=IBTOT");
    if (s.icrsnc(1) != s.ichtot) flabrt(rules.routine, "ICRSNC(1)!=ICHTOT");
    const double eexctn = c.umoini - s.anrsnc(1);
    if (std::abs(s.tvrsnc(1) - eexctn) > std::max(0.05 * std::abs(eexctn), 0.001))
      flabrt(rules.routine, "TVRSNC(1)!=EEXCTN");
    s.tvrsnc(1) = eexctn;
    cms.etcms[1] = cms.amcms[1] = c.umoini;
    cms.pxcms[1] = cms.pycms[1] = cms.pzcms[1] = 0;
  } else {
    if (nttprt < 2 || !(ektcms > 0) || !(s.tvnow + ektcms > 0)) {
      // A single product, or products at rest in their own frame (or whose negative excitations
      // take all their kinetic energy): nothing to scale the excitation against.
      c.lresmp = true;
      return false;
    }
    // 3. Reduction ratios and the excitation.
    const double redct0 = (c.umoini - s.amnow) / ektcms;
    const double redctn = (c.umoini - s.amnow + s.tvnow) / (s.tvnow + ektcms);
    if (redctn < 0.1 || redct0 <= 0.05) {
      c.lresmp = true;
      return false;
    }
    for (int k = 1; k <= s.nresnc; ++k) {
      const int t = nprod + k;
      cms.amcms[t] -= (1 - redctn) * s.tvrsnc(k);
      s.tvrsnc(k) *= redctn;
      if (s.tvrsnc(k) < 0) {
        // A residue below its ground state is closed on it: the de-excitation that follows
        // knows no negative excitation (a break-up would leave it out of the balance).
        cms.amcms[t] = s.anrsnc(k);
        s.tvrsnc(k) = 0;
      }
      const double old = cms.etcms[t];
      cms.etcms[t] = std::sqrt(cms.amcms[t] * cms.amcms[t] + cms.pxcms[t] * cms.pxcms[t] +
                               cms.pycms[t] * cms.pycms[t] + cms.pzcms[t] * cms.pzcms[t]);
      umonow += cms.etcms[t] - old;
      if (rules.reduce_umomin) umomin += cms.etcms[t] - old;
    }
    // 4. Closure.
    if (rules.mass_sum_test && umomin >= c.umoini * onemns) {
      c.lresmp = true;
      return false;
    }
    umfadj(cms.etcms, cms.amcms, cms.pxcms, cms.pycms, cms.pzcms, nttprt, umonow, c.umoini);
  }
  // 5. Back to the laboratory with the initial state.
  const double gamcms = c.ettot / c.umoini;
  const double ecx = c.pxttot / c.umoini, ecy = c.pyttot / c.umoini, ecz = c.pzttot / c.umoini;
  for (int t = 1; t <= nttprt; ++t) {
    if (rules.cms_mass_shell) mass_shell(t);
    double e = cms.etcms[t], px = cms.pxcms[t], py = cms.pycms[t], pz = cms.pzcms[t];
    boost(gamcms, ecx, ecy, ecz, e, px, py, pz, +1);
    const double p = std::sqrt(px * px + py * py + pz * pz);
    const double m = cms.amcms[t];
    if (t <= nprod) {
      const int kp = g.np0 + t;
      double tki = e - m;
      double plr;
      if (tki < 1e-30) {
        if (rules.tiny_kinetic_notice) rt::write_l(iounit::lunerr, " Eventd: Tki(kp)", tki);
        plr = p;
        const double x = m > 0 ? p * p / (2 * m * m) : 1.0;
        tki = x < 0.001 ? m * x * (1 - x / 2) : std::sqrt(p * p + m * m) - m;
      } else {
        plr = std::sqrt((2 * m + tki) * tki);
      }
      g.tki(kp) = tki;
      g.plr(kp) = plr;
      if (p > 0) {
        g.cxr(kp) = px / p;
        g.cyr(kp) = py / p;
        g.czr(kp) = pz / p;
      }
      s.echeck -= tki + part.am(part.iptokp(g.kpart(kp)));
      s.pxchck -= g.cxr(kp) * plr;
      s.pychck -= g.cyr(kp) * plr;
      s.pzchck -= g.czr(kp) * plr;
    } else {
      const int k = t - nprod;
      s.ersnc(k) = e;
      s.ekrsnc(k) = std::max(e - m, 0.0);
      const double q = std::sqrt((2 * m + s.ekrsnc(k)) * s.ekrsnc(k));
      if (p > 0) {
        s.pxrsnc(k) = px * q / p;
        s.pyrsnc(k) = py * q / p;
        s.pzrsnc(k) = pz * q / p;
      } else {
        s.pxrsnc(k) = s.pyrsnc(k) = s.pzrsnc(k) = 0;
      }
      s.echeck -= s.ekrsnc(k) + s.anrsnc(k) + s.tvrsnc(k);
      s.pxchck -= s.pxrsnc(k);
      s.pychck -= s.pyrsnc(k);
      s.pzchck -= s.pzrsnc(k);
    }
  }
  // 6. Final balance (a warning).
  if (rules.lab_balance_tol > 0) {
    const double e0 = part.am(s.ij) + c.ekprct + r.amntar;
    const double tol = rules.lab_balance_tol * e0;
    const double worst =
        std::max({std::abs(s.echeck), std::abs(s.pxchck), std::abs(s.pychck), std::abs(s.pzchck)});
    if (worst > tol && worst > std::max(1e4 * tol, 0.01)) {
      rt::write_l(iounit::lunerr, rules.lab_balance_title, s.ij, part.ibar(s.ij), part.ich(s.ij),
                  r.ibtar, r.ichtar, s.ppernu);
      rt::write_l(iounit::lunerr, " ECHECK,PXCHCK,PYCHCK,PZCHCK", s.echeck, s.pxchck, s.pychck,
                  s.pzchck);
    }
  }
  // 7. Hand-over of the residual slots. The excitation each remnant keeps stays in tvcms; with
  // two residues tvcms carries the sum, so that the first one's is not lost.
  double tvleft = 0;
  for (int k = 1; k <= s.nresnc; ++k) {
    if (k > 1) tvleft += g.tvcms;
    r.eres = s.ersnc(k);
    r.ekres = s.ekrsnc(k);
    r.pxres = s.pxrsnc(k);
    r.pyres = s.pyrsnc(k);
    r.pzres = s.pzrsnc(k);
    r.angres = s.alrsnc(k);
    r.anxres = s.axrsnc(k);
    r.anyres = s.ayrsnc(k);
    r.anzres = s.azrsnc(k);
    r.ibres = s.ibrsnc(k);
    r.icres = s.icrsnc(k);
    r.amnres = s.anrsnc(k);
    r.ammres = s.amrsnc(k);
    g.tvcms = s.tvrsnc(k);
    const auto scale_to_ptres = [&r]() {
      const double p = std::sqrt(r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres);
      if (p > 0) {
        r.pxres *= r.ptres / p;
        r.pyres *= r.ptres / p;
        r.pzres *= r.ptres / p;
      }
    };
    if (parevt.levprt) {
      const double mu = frbkcm.lncmss ? s.anrsnc(k) : s.amrsnc(k);
      r.ptres2 = r.ekres * (2 * (mu + s.tvrsnc(k)) + r.ekres);
      r.ptres = std::sqrt(r.ptres2);
      g.tvrecl = r.ekres;
      const bool ltesmu = parevt.ltesmu;
      parevt.ltesmu = false;
      r.lrnfss = r.lfragm = false;
      r.znow = s.icrsnc(k);
      r.anow = s.ibrsnc(k);
      scale_to_ptres();
      if (rules.flag_levbme) parevt.levbme = true;
      evevap(s.we);
      if (rules.flag_levbme) parevt.levbme = false;
      parevt.ltesmu = ltesmu;
      r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
      r.ptres = std::sqrt(r.ptres2);
    } else {
      r.ptres2 = r.ekres * (2 * (s.anrsnc(k) + s.tvrsnc(k)) + r.ekres);
      r.ptres = std::sqrt(r.ptres2);
      g.tvrecl = r.ekres;
      r.ismres = r.ihyres = r.istres = 0;
      scale_to_ptres();
    }
    if (r.ibres < 1) {
      if (k == s.nresnc) g.tvcms += tvleft;
      continue;
    }
    int nctr = 0, mxctr = 6;
    for (int i = 1; i <= f.npheav; ++i) {
      if (f.kheavy(i) >= 7) {
        ++nctr;
        mxctr = std::max(mxctr, f.kheavy(i));
      }
    }
    if (nctr >= 24) {
      give_up_fheavy(" ---> too many heavy ions FHEAVY");
      return false;
    }
    if (f.npheav >= dimpar::mxheav) {
      give_up_fheavy(" ---> too many secondaries FHEAVY");
      return false;
    }
    if (nctr + 6 != mxctr) flabrt(rules.routine, " MXCTR NCTR MISMATCH");
    const int ip = f.npheav + 1, jp = nctr + 7;
    f.kheavy(ip) = jp;
    f.infhea(ip) = 0;
    if (r.ptres > 0) {
      f.cxheav(ip) = r.pxres / r.ptres;
      f.cyheav(ip) = r.pyres / r.ptres;
      f.czheav(ip) = r.pzres / r.ptres;
    } else {
      // A remnant at rest: along the projectile, which gives it no energy.
      f.cxheav(ip) = s.txi;
      f.cyheav(ip) = s.tyi;
      f.czheav(ip) = s.tzi;
    }
    file_residual_fragment(ip, jp, s.we, rules.remnant_name);
    g.tvrecl = 0;
    r.ibres = r.icres = 0;
    if (k == s.nresnc) g.tvcms += tvleft;
  }
  rstppr(0);
  spochi();
  return true;
}

namespace {

void slot_lines() {
  const Evtcnv& s = evtcnv;
  for (int kp = 1; kp <= s.nresnc; ++kp)
    rt::write_l(iounit::lunerr, " KP,IBRSNC(KP),ICRSNC(KP),TVRSNC(KP),ANRSNC(KP),EKRSNC(KP)", kp,
                s.ibrsnc(kp), s.icrsnc(kp), s.tvrsnc(kp), s.anrsnc(kp), s.ekrsnc(kp));
}

} // namespace

EventWalk event_convert(const ConversionRules& rules) {
  Evtcnv& s = evtcnv;
  Genstk& g = genstk;
  Dtevt1& e1 = dtevt1;
  const Dtevt2& e2 = dtevt2;
  bool lastpart = true;
  const double pp = s.ppernu;
  for (int i = 1; i <= e1.nhkk; ++i) {
    if (rules.relabel_1000 && e1.isthkk(i) == 1000 && dpmver.idpmvr == 3) e1.isthkk(i) = 1001;
    const int st = e1.isthkk(i);
    if (st != 1 && st != 1001) continue;
    const double px = e1.phkk(1, i), py = e1.phkk(2, i), pz = e1.phkk(3, i);
    const double pdpm = std::sqrt(px * px + py * py + pz * pz), edpm = e1.phkk(4, i);
    if (st == 1) {
      if (!lastpart && rules.order_text) {
        rt::write_l(iounit::lunout, rules.order_text);
        rt::write_l(iounit::lunerr, rules.order_text);
        flabrt(rules.routine, rules.order_reason);
      }
      const int jbfid =
          rules.generator_index && e2.idbam(i) >= 1 ? idd2f(e2.idbam(i)) : mcihad(e1.idhkk(i));
      const int ifid = part.kptoip(jbfid);
      if (ifid < 1) {
        rt::write_l(iounit::lunerr, rules.unknown_title);
        if (rules.unknown_pdg)
          rt::write_l(iounit::lunerr, rules.unknown_fields, e2.idbam(i), jbfid, ifid, e1.idhkk(i),
                      i, e1.nhkk);
        else
          rt::write_l(iounit::lunerr, rules.unknown_fields, e2.idbam(i), jbfid, ifid, i, e1.nhkk);
        continue;
      }
      if (g.np > dimpar::mxp - 1) {
        too_many_secondaries(rules.generator);
        return EventWalk::give_up;
      }
      bool reject = rules.momentum_test && pdpm > 3 * pp + 5;
      if (rules.momentum_test && !reject && pdpm > 2 * pp + 5) {
        const double c = std::cos(0.5 * std::numbers::pi * (pdpm - 2 * pp - 5) / pp);
        reject = flrndm() >= c * c;
      }
      if (reject) {
        rt::write_l(iounit::lunerr, " EVENTD: EVENT REJECTED BECAUSE OF X TOO LARGE", pdpm,
                    s.ppernu);
        return EventWalk::reject;
      }
      const int np = ++g.np;
      const double m = part.am(part.iptokp(ifid));
      double tki = edpm - m, plr;
      if (tki < 0) {
        rt::write_l(iounit::lunout, rules.negative_text, tki, ifid, m, " ***");
        rt::write_l(iounit::lunerr, rules.negative_text, tki, ifid, m, " ***");
        tki = 2.5e-11;
        plr = std::sqrt((2 * m + 2.5e-11) * 2.5e-11);
      } else {
        plr = std::sqrt((edpm + m) * tki);
      }
      // A particle exactly at rest in the generator frame is given the beam axis.
      double cx = 0, cy = 0, cz = 1;
      if (pdpm > 0) {
        cx = px / pdpm;
        cy = py / pdpm;
        cz = pz / pdpm;
      }
      s.pxkdpm -= plr * cx;
      s.pykdpm -= plr * cy;
      s.pzkdpm -= plr * cz;
      s.eckdpm -= tki + m;
      double lx, ly, lz;
      event_to_lab(cx, cy, cz, lx, ly, lz);
      g.set(np, ifid, tki, plr, lx, ly, lz, s.we);
      event_product_sums(np);
      continue;
    }
    // A residual nucleus.
    lastpart = false;
    const int ia = e2.idres(i), iz = e2.idxres(i);
    if (ia < 1) continue;
    const int n = ++s.nresnc;
    if (n > rules.max_residues) flabrt(rules.routine, rules.residues_reason);
    if (rules.energy_sanity && pdpm / std::max(ia, 1) > 3 * pp + 5)
      flabrt(rules.routine, "NONSENSE OUTPUT ENERGY");
    event_slot_masses(n, ia, iz);
    const double am5 = e1.phkk(5, i);
    s.ersnc(n) = edpm;
    s.ekrsnc(n) = edpm - am5;
    s.tvrsnc(n) = am5 - s.anrsnc(n);
    const double ratio = am5 > 0 ? pdpm / am5 : 0.0;
    const Resnuc& r = resnuc;
    if (rules.target_at_rest && pdpm < 1e-30 && ia == r.ibtar && iz == r.ichtar &&
        s.tvrsnc(n) < 2e-15 * (s.anrsnc(n) + cmblnc.ettot)) {
      // The untouched target.
      s.ersnc(n) = s.anrsnc(n);
      s.tvrsnc(n) = s.ekrsnc(n) = 0;
    } else if (!rules.target_at_rest && (ratio < 5e-4 || s.ekrsnc(n) < 0)) {
      // The kinematics from the invariant mass: a slow nucleus, or one below its mass shell.
      if (ratio >= 5e-4)
        rt::write(iounit::lunerr, "(A,2I4,1P,G16.7)", " *** Eventd: negative kin. energy:", ia, iz,
                  s.ekrsnc(n));
      double amst = std::sqrt(std::max((edpm - pdpm) * (edpm + pdpm), 0.0));
      if (amst < s.anrsnc(n)) {
        rt::write(iounit::lunerr, "(A,2I4,1P,2G15.6)", " *** Eventd: AM*<AM:", ia, iz, amst,
                  s.anrsnc(n));
        amst = s.anrsnc(n);
      }
      s.tvrsnc(n) = amst - s.anrsnc(n);
      const double x = 0.5 * (pdpm / amst) * (pdpm / amst);
      s.ekrsnc(n) = amst * x * (1 - 0.5 * x * (1 - (1 - 1.25 * x) * x));
    }
    const double ek = std::max(s.ekrsnc(n), 0.0);
    const double p = std::sqrt(ek * (2 * (s.anrsnc(n) + s.tvrsnc(n)) + ek));
    double gx = 0, gy = 0, gz = 0;
    if (pdpm > 0) {
      gx = px / pdpm * p;
      gy = py / pdpm * p;
      gz = pz / pdpm * p;
    }
    s.pxkdpm -= gx;
    s.pykdpm -= gy;
    s.pzkdpm -= gz;
    s.eckdpm -= s.ekrsnc(n) + s.anrsnc(n) + s.tvrsnc(n);
    event_to_lab(gx, gy, gz, s.pxrsnc(n), s.pyrsnc(n), s.pzrsnc(n));
    if (!event_light_residual(n, rules.generator)) return EventWalk::give_up;
  }
  return EventWalk::done;
}

void event_checks(const ConversionRules& rules) {
  const Evtcnv& s = evtcnv;
  const Cmblnc& c = cmblnc;
  const Resnuc& r = resnuc;
  const double e0 = part.am(s.ij) + c.ekprct + r.amntar;
  const double tol = rules.frame_tol * e0;
  const double worst =
      std::max({std::abs(s.eckdpm), std::abs(s.pxkdpm), std::abs(s.pykdpm), std::abs(s.pzkdpm)});
  if (worst > tol && worst > std::max(6 * tol, 0.01)) {
    rt::write_l(iounit::lunerr, rules.frame_title, s.ij, part.ibar(s.ij), part.ich(s.ij), r.ibtar,
                r.ichtar, s.ppernu, s.epsys);
    rt::write_l(iounit::lunerr, rules.frame_fields, s.eckdpm, s.pxkdpm, s.pykdpm, s.pzkdpm);
    slot_lines();
  }
  if (s.ibtot != s.ibnow || s.ichtot != s.icnow) {
    rt::write_l(iounit::lunerr, rules.conservation_title, s.ij, part.ibar(s.ij), part.ich(s.ij),
                r.ibtar, r.ichtar, s.ppernu);
    rt::write_l(iounit::lunerr, " IBTOT,IBNOW,ICHTOT,ICNOW", s.ibtot, s.ibnow, s.ichtot, s.icnow);
    slot_lines();
  }
}

void clear_event_record() {
  Dtevt1& e1 = dtevt1;
  Dtevt2& e2 = dtevt2;
  const int n = std::min(e1.nhkk + 10, nmxhkk);
  for (int i = 1; i <= n; ++i) {
    e1.isthkk(i) = e1.idhkk(i) = 0;
    e1.jmohkk(1, i) = e1.jmohkk(2, i) = e1.jdahkk(1, i) = e1.jdahkk(2, i) = 0;
    for (int k = 1; k <= 5; ++k) e1.phkk(k, i) = 0;
    for (int k = 1; k <= 4; ++k) e1.vhkk(k, i) = e1.whkk(k, i) = 0;
    e2.idres(i) = e2.idxres(i) = e2.nobam(i) = e2.idch(i) = 0;
    e2.ihist(1, i) = e2.ihist(2, i) = 0;
  }
  e1.nhkk = 0;
  for (int k = 1; k <= 10; ++k) e2.npoint(k) = 0;
}

} // namespace voran
