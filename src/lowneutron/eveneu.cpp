// Collision of a low-energy neutron with group-wise data.
//
// The medium's group data give, per group, the mean number of neutrons out of a collision
// (pnab), of gammas (pgen) and of fission neutrons (fgen), the probabilities of the non-elastic
// reactions, the kerma, the transfer probabilities to other groups with discrete scattering
// cosines, and the gamma spectra. A collision is run in one of three modes: analogue (one
// reaction with its exact products), biased (every kind of product once, weighted by its yield)
// or the default (integer multiplicities from the mean yields). Hydrogen, boron-10 and
// nitrogen-14 get explicit two-body kinematics; cadmium-113 and xenon capture cascades.
#include "lowneutron/eveneu.hpp"

#include <algorithm>
#include <cmath>

#include "lowneutron/capture_cascades.hpp"
#include "lowneutron/fission_yields.hpp"
#include "lowneutron/group_services.hpp"
#include "lowneutron/kasneu.hpp"
#include "lowneutron/pointwise.hpp"
#include "lowneutron/pointwise_kinematics.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "numerics/variates.hpp"
#include "records/blnkcm.hpp"
#include "records/fheavy.hpp"
#include "records/forward_shapes.hpp"
#include "records/genstk.hpp"
#include "records/global.hpp"
#include "records/higfis.hpp"
#include "records/iounit.hpp"
#include "records/lowneu.hpp"
#include "records/lownpt.hpp"
#include "records/nucdat.hpp"
#include "records/paprop.hpp"
#include "records/prvsdc.hpp"
#include "records/qvzmat.hpp"
#include "records/rdcycm.hpp"
#include "records/resnuc.hpp"
#include "records/thrscm.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr double kAmu = 0.93149432;
constexpr double kAmelct = 0.00051099906;
constexpr double kAmdeut = 1.87561339;
constexpr double kGamhyd = 0.93956563 + 0.93827231 - 1.87561339; // n + p -> d + gamma
constexpr double kExmn14 = 0.0028634, kExmc14 = 0.0030199, kExmb10 = 0.01205083;
constexpr double kExmli7 = 0.01490775;
constexpr double kQnp14n = 0.00807131 + kExmn14 - 0.007289 - kExmc14;
constexpr double kQna10b = 0.00807131 + kExmb10 - 0.0024249 - kExmli7; // to 7Li ground state
constexpr double kE1sli7 = 0.00047761;                                 // first level of 7Li
constexpr double kAxcssv = 2e15;
constexpr double kOnemns = 0.999999999999999;
constexpr double kCsnnrm = 2e-15, kCsnprn = 1e-11, kAnglsq = 2.5e-31;
constexpr double kSqapan = 0.999311508780366;
constexpr int kMxp = 30000;
constexpr int kMaxTransfers = 300;
// Partial-kerma positions.
constexpr int kelkrm = 2, kfskrm = 6, kdikrm = 11, kprkrm = 13, kalkrm = 14, kniels = 16,
              keldmg = 17, kdidmg = 19;

// Working values of one collision.
struct Event {
  int med = 0, igpr = 0, igthrm = 0, iztrgt = 0, iatrgt = 0;
  int iamass = 0; // mass number of the struck nucleus (iatrgt, or the element's mean)
  long igoff = 0, kp = 0, ipx0 = 0;
  double trsclf = 1, pnab = 0, pgen = 0, fgen = 0, kerma = 0;
  double pronel = 0, probel = 0, probxn = 0, profis = 0, probnp = 0, probna = 0;
  double tvelsc = 0, tkelni = 0, tvnoel = 0, tknino = 0, tknisv = 0, tknidi = 0;
  double tvnp = 0, tvnalp = 0, tvfiss = 0, tvnxn = 0, tvoine = 0, anuprm = 0, anudly = 0;
  double pr1li7 = 0, qna10b = kQna10b;
  double wnout = 0, wgout = 0, wfout = 0, wpout = 0, waout = 0;
  double rndgam = 0, ekorig = 0, plorig = 0, watold = 0;
  int mgneu = 0, mggam = 0, mgfis = 0, mgpro = 0, mgalp = 0, n1sli7 = 0, ncsdly = 0;
  bool lrdhyd = false, lbor10 = false, lcd113 = false, lxenon = false, lnpnit = false;
  bool lfssnb = false, lnpn14 = false, lnab10 = false, l1sli7 = false, lrsold = false;
  double cstdly[6] = {};
};
Event e;

// Biased downscattering table of the last collision that used it.
double accump[kMaxTransfers + 1];
double fdwbia[kMaxTransfers + 1];
int ndskmx = 0;

double siggtt(long k) { return blnkcm.fget(k); }
int nstor(long k) { return blnkcm.iget(k); }
double gmstor(long k) { return blnkcm.dget(k); }
double upper(int g) { return gmstor(lowneu.idxsec + g); }

double safe_div(double a, double b) { return b != 0 ? a / b : 0; }
double max0(double x) { return x > 0 ? x : 0; } // a NaN gives 0

// Kinetic energy of momentum p and mass m, by series at small momentum.
double kinetic_light(double p, double m) {
  if (p < 0.001 * m) {
    const double h = 0.5 * (p / m) * (p / m);
    return m * h * (1 - 0.5 * h);
  }
  return std::sqrt(m * m + p * p) - m;
}
double kinetic_heavy(double p, double m) {
  const double x = 0.5 * (p / m) * (p / m);
  if (x < 0.001) return m * x * (1 - 0.5 * x * (1 - (1 - 1.25 * x) * x));
  return std::sqrt(m * m + p * p) - m;
}

[[noreturn]] void genstk_overflow(const char* kind) {
  rt::write_l(iounit::lunout, " **** Eveneu: overflow of Genstk common", kind);
  flabrt("EVENEU", "GENSTK OVERFLOW");
}

// Renormalises a direction whose length differs from 1 beyond rounding; beyond 1e-11 the
// deviation is reported with the two labels and values given.
void normalise(double& u, double& v, double& w, const char* tag, double a, double b) {
  const double t = u * u + v * v + w * w - 1;
  if (std::fabs(t) <= kCsnnrm) return;
  if (std::fabs(t) > kCsnprn) {
    rt::write_l(iounit::lunerr, " EVENEU:", " TXYZ:", 1 + t, tag, a, b, " U,V,W", u, v, w);
  }
  const double f = 1 - 0.5 * t + 0.375 * t * t;
  u *= f;
  v *= f;
  w *= f;
}

// Neutron energy of group g in material imat: the group mean outside the thermal groups, the
// thermal energy of the material inside them.
double group_energy(int g, int imat) {
  const int t = g - lowneu.igrthn + 1;
  if (t < 1) return gmstor(lowneu.isenav + g);
  const double r = safe_div(lowneu.vllnth(t, imat), lowneu.vllnth(t, 0));
  return lowneu.enlnth(t) * r * r;
}
double group_momentum(int g, int /*imat*/, double ek) {
  const int t = g - lowneu.igrthn + 1;
  if (t < 1) return gmstor(lowneu.ispnav + g);
  return std::sqrt((2 * paprop.am(8) + ek) * ek);
}

// Rotation of the direction d (with the frame prepared from it) by polar cosine cpsi and
// azimuth (seta, ceta).
struct Frame {
  double uold = 0, vold = 0, wold = 0, stheta = 0, cosphi = 1, sinphi = 0;
  void set(double u, double v, double w) {
    uold = u;
    vold = v;
    wold = w;
    stheta = std::sqrt(v * v + w * w);
    if (stheta >= kAnglsq) {
      cosphi = v / stheta;
      sinphi = w / stheta;
    } else {
      cosphi = 1;
      sinphi = 0;
      stheta = 0;
    }
  }
  void rotate(double cpsi, double seta, double ceta, double& u, double& v, double& w) const {
    const double spsi = std::sqrt(std::max(0.0, (1 - cpsi) * (1 + cpsi)));
    u = uold * cpsi - spsi * ceta * stheta;
    v = vold * cpsi + uold * cosphi * ceta * spsi - spsi * sinphi * seta;
    w = wold * cpsi + sinphi * uold * ceta * spsi + spsi * cosphi * seta;
  }
  // Polar cosine and azimuth of a direction in this frame.
  void angles(double u, double v, double w, double& cpsi, double& seta, double& ceta) const {
    cpsi = u * uold + v * vold + w * wold;
    const double a = -u * stheta + v * uold * cosphi + w * uold * sinphi;
    const double b = -v * sinphi + w * cosphi;
    const double s = std::sqrt(a * a + b * b);
    if (s > 1e-12) {
      ceta = a / s;
      seta = b / s;
    } else {
      sfecfe(seta, ceta);
    }
  }
};

// ---------------------------------------------------------------------------------------------
// Residual nucleus helpers.

// Removes a residual (A, Z) that an explicit reaction emits itself, and the counted light
// particle of that reaction; lrsncs tells whether anything is left to score.
void clean_explicit(bool& lrsncs) {
  Resnuc& r = resnuc;
  if (e.lnpnit) {
    r.ievpro = 0;
    if (r.ibres == 14 && r.icres == 6) r.ibres = r.icres = 0;
    r.ievaph = r.ievdeu + r.ievtri + r.iev3he + r.iev4he;
  } else if (e.lbor10) {
    r.iev4he = 0;
    if (r.ibres == 7 && r.icres == 3) r.ibres = r.icres = 0;
    r.ievaph = r.ievdeu + r.ievtri + r.iev3he;
  } else {
    return;
  }
  lrsncs = r.ievaph > 0 || r.ibres > 0;
}

// ---------------------------------------------------------------------------------------------
// Reaction choice.

void analogue(double ekneu, double planeu, bool lcnene, double wate, int ig, int imed, bool& lfsslw,
              double& wfiss, double& wrsnc, double& tkniel, bool& lrsncs) {
  Genstk& g = genstk;
  if (e.lfssnb) {
    const double amtarg = e.iamass * kAmu;
    const double umosq = (paprop.am(8) + amtarg) * (paprop.am(8) + amtarg) + 2 * ekneu * amtarg;
    if (lowneu.lexkrp) {
      e.tvelsc = safe_div(siggtt(e.kp + kelkrm), e.probel);
    } else {
      const double acoef1 = 0.93 * (1 - std::exp(-std::pow(1000 * ekneu, 0.7) / 1.5));
      e.tvelsc = safe_div(2 * amtarg * planeu * planeu, umosq) * (1 - acoef1);
    }
  }
  const double xi = flrndm(); // rndxsp
  if (e.lnpnit) {
    e.probnp = siggtt(e.ipx0 + 5) * e.trsclf;
    e.pronel = max0(e.pronel - e.probnp);
    e.probel = std::max(e.probel, 1 - e.probnp - e.pronel);
    e.probna = 0;
  } else if (e.lbor10) {
    e.probna = siggtt(e.ipx0 + 6) * e.trsclf;
    e.pronel = std::max(e.pronel - e.probna, siggtt(e.ipx0 + 4) * e.trsclf);
    e.probnp = 0;
    e.probel = std::max(e.probel, 1 - e.probna - e.pronel);
    e.pgen = std::min(e.pgen - e.pr1li7 * e.probna, 5 * e.pronel);
  } else {
    e.probnp = e.probna = 0;
  }
  const double pronel0 = e.pronel;
  if (xi < pronel0) {
    e.probxn = siggtt(e.ipx0 + 2) * e.trsclf;
    if (e.lfssnb) {
      e.profis = siggtt(e.ipx0 + 3) * e.trsclf;
      e.pronel = max0(e.pronel - e.profis);
      e.ncsdly = 6;
      e.anuprm = safe_div(e.fgen, e.profis);
      stfspr(ig, ekneu, planeu, lcnene, e.iamass, e.iztrgt, imed, e.trsclf, e.probel, e.pronel,
             e.probxn, e.profis, g.tv, e.tvelsc, e.tvfiss, e.tvnxn, e.tvoine, e.anuprm, e.anudly,
             e.cstdly, e.ncsdly);
    } else {
      e.profis = 0;
    }
    if (xi < e.probxn) {
      const double pnabxn = e.pnab - 1 + e.pronel;
      const double amgneu = safe_div(pnabxn, e.probxn);
      e.mgneu = sampled_count(amgneu, xi / e.probxn);
      const double up = upper(ig);
      const int mnmax = up < 0.002 ? 1 : up < 0.008 ? 2 : 3;
      if (e.mgneu > mnmax) {
        const double pxnneg = (amgneu - mnmax) * e.probxn;
        if (pxnneg > 5e-4 * e.pnab)
          rt::write_l(iounit::lunerr, " *** Eveneu: Pxnneg,Ig,Med,Probxn,Pnabxn", pxnneg, ig, e.med,
                      e.probxn, pnabxn);
        e.mgneu = mnmax;
      }
      e.mgfis = 0;
      e.wnout = wate;
      if (e.lfssnb) g.tv = e.tvnxn;
    } else if (xi < e.probxn + e.profis) {
      e.mgneu = 0;
      e.mgfis = ipoids(e.anuprm);
      e.wfout = wate;
      lfsslw = true;
      g.tv = e.tvfiss;
      wfiss = wate;
    } else {
      e.mgneu = e.mgfis = 0;
      e.wfout = 0;
      if (e.lfssnb) g.tv = e.tvoine;
    }
    if (e.lxenon) e.pgen = e.pronel;
    if (e.pgen > 5e-16) {
      const double amggam = safe_div(e.pgen, e.pronel);
      e.mggam = sampled_count(amggam, flrndm());
      e.wgout = wate;
    }
    e.mgpro = e.mgalp = 0;
    wrsnc = wate;
    if (lrsncs) {
      if (lfsslw) {
        lnfrnc(ig, ekneu, imed, e.iztrgt, e.iamass, lrsncs);
      } else {
        lnrsnc(ig, imed, lrsncs, wrsnc);
        clean_explicit(lrsncs);
      }
    }
    // Kerma of the non-elastic reactions other than the explicit one.
    if (e.lnpnit || e.lbor10) {
      const bool np = e.lnpnit;
      const double prob = np ? e.probnp : e.probna;
      double tvx, kel;
      if (lowneu.lexkrp) {
        tvx = siggtt(e.kp + (np ? kprkrm : kalkrm)) * e.trsclf;
        kel = siggtt(e.kp + kelkrm);
      } else {
        if (!np) e.qna10b = kQna10b - kE1sli7 * e.pr1li7;
        tvx = ((np ? kQnp14n : e.qna10b) + ekneu) * prob;
        kel = ekneu * (np ? 28.0 / 225 : 20.0 / 121) * e.probel;
      }
      const double den = std::max(1 - prob - e.probel, e.pronel);
      g.tv = safe_div(max0(g.tv - tvx - kel), den);
      e.tvelsc = safe_div(kel, e.probel);
      if (np)
        e.tvnp = safe_div(tvx, prob);
      else
        e.tvnalp = safe_div(tvx, prob);
      if (lowneu.lexkrp) {
        e.tknidi = siggtt(e.kp + kdidmg) * e.trsclf;
        tkniel = safe_div(tkniel - e.tknidi, std::max(e.probel + e.pronel, 1 - prob));
      }
    }
  } else if (xi < pronel0 + e.probnp) {
    e.lnpn14 = true;
    e.mggam = e.mgfis = e.mgneu = 0;
    e.mgpro = 1;
    e.mgalp = 0;
    e.wpout = wate;
    g.tv = 0;
    tkniel = 0;
    wrsnc = wate;
    if (lrsncs) lnrsnc(ig, imed, lrsncs, wrsnc);
    Resnuc& r = resnuc;
    r.ievpro = 0;
    if (r.ibres == 14 && r.icres == 6) r.ibres = r.icres = 0;
    r.ievaph = r.ievdeu + r.ievtri + r.iev3he + r.iev4he;
    lrsncs = lrsncs && (r.ievaph > 0 || r.ibres > 0);
  } else if (xi < pronel0 + e.probnp + e.probna) {
    e.lnab10 = true;
    const double xi1 = (xi - pronel0 - e.probnp) / e.probna;
    e.l1sli7 = xi1 < e.pr1li7;
    e.qna10b = e.l1sli7 ? kQna10b - kE1sli7 : kQna10b;
    e.mggam = e.l1sli7 ? 1 : 0;
    e.mgfis = e.mgneu = e.mgpro = 0;
    e.mgalp = 1;
    e.waout = e.wgout = wate;
    g.tv = 0;
    tkniel = 0;
    wrsnc = wate;
    if (lrsncs) lnrsnc(ig, imed, lrsncs, wrsnc);
    Resnuc& r = resnuc;
    r.iev4he = 0;
    if (r.ibres == 7 && r.icres == 3) r.ibres = r.icres = 0;
    r.ievaph = r.ievdeu + r.ievtri + r.iev3he;
    lrsncs = lrsncs && (r.ievaph > 0 || r.ibres > 0);
  } else {
    e.mgneu = 1;
    e.mggam = e.mgfis = e.mgpro = e.mgalp = 0;
    e.wnout = wate;
    lrsncs = false;
    wrsnc = 0;
    if (e.lnpnit || e.lbor10) {
      const bool np = e.lnpnit;
      if (lowneu.lexkrp) {
        e.tvelsc = safe_div(siggtt(e.kp + kelkrm), e.probel);
        g.tv = e.tvelsc;
        e.tknidi = siggtt(e.kp + kdidmg) * e.trsclf;
        tkniel = safe_div(tkniel - e.tknidi,
                          std::max(e.pronel + e.probel, 1 - (np ? e.probnp : e.probna)));
      } else {
        e.tvelsc = g.tv = (np ? 28.0 / 225 : 20.0 / 121) * ekneu;
      }
      if (!np) e.qna10b = kQna10b - kE1sli7 * e.pr1li7;
    } else if (e.lfssnb) {
      g.tv = e.tvelsc;
    }
    e.n1sli7 = 0;
  }
}

// Deposit of the explicit (n,p) or (n,alpha) in biased and default modes.
void explicit_deposit(double ekneu) {
  Genstk& g = genstk;
  const bool np = e.lnpnit;
  const double prob = np ? e.probnp : e.probna;
  double tvx, kel;
  if (lowneu.lexkrp) {
    tvx = siggtt(e.kp + (np ? kprkrm : kalkrm)) * e.trsclf;
    kel = siggtt(e.kp + kelkrm);
  } else {
    tvx = ((np ? kQnp14n : kQna10b - kE1sli7 * e.pr1li7) + ekneu) * prob;
    kel = ekneu * (np ? 28.0 / 225 : 20.0 / 121) * e.probel;
  }
  g.tv = std::max(g.tv - tvx, kel);
  e.tvelsc = safe_div(kel, e.probel);
  if (np)
    e.tvnp = safe_div(tvx, prob);
  else
    e.tvnalp = safe_div(tvx, prob);
}

void biased(double ekneu, double wate, bool& lfsslw, double& wfiss) {
  if (e.lxenon) e.pgen = 1 - e.pnab;
  if (e.pgen > 5e-16) {
    e.wgout = e.pgen * wate;
    if (e.lcd113 || e.lxenon)
      e.mggam = flrndm() < (1 - e.pnab) / e.pgen ? 1 : 0;
    else
      e.mggam = 1;
  } else {
    e.mggam = 0;
  }
  if (e.lfssnb) {
    e.profis = siggtt(e.ipx0 + 3) * e.trsclf;
    e.mgfis = 1;
    lfsslw = true;
    e.wfout = e.fgen * wate;
    wfiss = e.profis * wate;
  } else {
    e.profis = e.wfout = wfiss = 0;
    e.mgfis = 0;
  }
  if (e.lnpnit) {
    e.lnpn14 = true;
    e.probnp = siggtt(e.ipx0 + 5) * e.trsclf;
    e.probna = 0;
    e.mgpro = 1;
    e.mgalp = 0;
    e.wpout = e.probnp * wate;
    explicit_deposit(ekneu);
  } else if (e.lbor10) {
    e.lnab10 = true;
    e.probnp = 0;
    e.probna = siggtt(e.ipx0 + 6) * e.trsclf;
    e.mgpro = 0;
    e.mgalp = 1;
    e.waout = e.probna * wate;
    e.qna10b = kQna10b;
    e.l1sli7 = flrndm() < e.pr1li7;
    explicit_deposit(ekneu);
    e.pr1li7 *= e.probna;
  } else {
    e.mgpro = e.mgalp = 0;
    e.probnp = e.probna = 0;
  }
}

void default_mode(double ekneu, double wate, bool& lfsslw, double& wfiss, double& tkniel) {
  double xi = 0;
  if (e.lxenon) e.pgen = 1 - e.pnab;
  if (e.pgen > 5e-16) {
    xi = e.rndgam = flrndm();
    e.wgout = wate;
    if (e.lcd113 || e.lxenon) {
      if (xi >= e.pnab) {
        const double amggam = e.pgen / (1 - e.pnab);
        e.mggam = sampled_count(amggam, (xi - e.pnab) / (1 - e.pnab));
      } else {
        e.mggam = 0;
      }
    } else {
      e.mggam = sampled_count(e.pgen, xi);
    }
  } else {
    e.mggam = 0;
    // No gamma draw: the multiplicities below get a number of their own.
    if (e.lfssnb || e.lnpnit || e.lbor10) xi = flrndm();
  }
  if (e.lfssnb) {
    e.mgfis = sampled_count(e.fgen, xi);
    e.profis = siggtt(e.ipx0 + 3) * e.trsclf;
    lfsslw = true;
    e.wfout = wate;
    wfiss = e.profis * wate;
  } else {
    e.profis = e.wfout = 0;
    e.mgfis = 0;
  }
  if (e.lnpnit) {
    e.probnp = siggtt(e.ipx0 + 5) * e.trsclf;
    e.pronel = max0(e.pronel - e.probnp);
    e.probel = std::max(e.probel, 1 - e.probnp - e.pronel);
    e.probna = 0;
    e.mgalp = 0;
    e.mgpro = sampled_count(e.probnp, xi);
    e.lnpn14 = e.mgpro > 0;
    e.wpout = wate;
    explicit_deposit(ekneu);
    if (lowneu.lexkrp && e.mgpro > 0) {
      e.tknidi = siggtt(e.kp + kdidmg) * e.trsclf;
      tkniel = safe_div(tkniel - e.tknidi, std::max(e.probel + e.pronel, 1 - e.probnp));
    } else {
      tkniel = 0;
    }
  } else if (e.lbor10) {
    e.probnp = 0;
    e.probna = siggtt(e.ipx0 + 6) * e.trsclf;
    e.pronel = std::max(e.pronel - e.probna, siggtt(e.ipx0 + 4) * e.trsclf);
    e.probel = std::max(e.probel, 1 - e.probna - e.pronel);
    e.mgpro = 0;
    e.waout = wate;
    const double fl = std::floor(e.probna), fr = e.probna - fl;
    e.mgalp = static_cast<int>(fl);
    if (xi < fr) {
      ++e.mgalp;
      e.l1sli7 = xi / fr < e.pr1li7;
    } else {
      e.l1sli7 = false;
    }
    e.lnab10 = e.mgalp > 0;
    e.qna10b = kQna10b;
    explicit_deposit(ekneu);
    e.pr1li7 *= e.probna;
    if (lowneu.lexkrp) {
      e.tknidi = siggtt(e.kp + kdidmg) * e.trsclf;
      tkniel = safe_div(tkniel - e.tknidi, std::max(e.probel + e.pronel, 1 - e.probna));
    } else {
      tkniel = 0;
    }
  } else {
    e.mgpro = e.mgalp = 0;
    e.probnp = e.probna = 0;
  }
}

// Residual nucleus and fission weight of the biased and default modes.
void residual_weights(int ig, double ekneu, double wate, int imed, bool& lfsslw, double& wfiss,
                      double& wrsnc, bool& lrsncs) {
  if (!lrsncs) return;
  if (lfsslw) e.pronel = std::max(e.pronel, e.profis);
  const double pnelnf = e.pronel - e.profis;
  wrsnc = max0(pnelnf * wate);
  // The roulette of rare residues takes the collisions making residues, those of the reactions
  // with one neutron out too (the group's residue weight, applied by lnrsnc).
  const double pres = e.profis + pnelnf * lnrsnw(ig, imed);
  if (rdcycm.ldordc && pres < 0.1) {
    const double whelp = pres / 0.1;
    if (flrndm() < whelp) {
      wrsnc = max0(safe_div(wrsnc, whelp));
      wfiss = max0(safe_div(wfiss, whelp));
    } else {
      wrsnc = wfiss = 0;
      lrsncs = false;
      return;
    }
  }
  if (lfsslw) {
    if (flrndm() * e.pronel < e.profis) {
      wrsnc = 0;
      wfiss = safe_div(e.pronel * wfiss, e.profis);
      lnfrnc(ig, ekneu, imed, e.iztrgt, e.iamass, lrsncs);
    } else {
      wfiss = 0;
      wrsnc = safe_div(e.pronel * wrsnc, pnelnf);
      if (e.lnpnit) flabrt("EVENEU", "LNPNIT && LFSSLW");
      if (e.lbor10) flabrt("EVENEU", "LBOR10 && LFSSLW");
      lnrsnc(ig, imed, lrsncs, wrsnc);
    }
  } else {
    lnrsnc(ig, imed, lrsncs, wrsnc);
    clean_explicit(lrsncs);
  }
  lfsslw = lfsslw && wfiss >= 1e-30;
}

// ---------------------------------------------------------------------------------------------
// Products.

void hydrogen_capture_gamma(int k, double ekneu, double planeu, double u, double v, double w,
                            double wate, double& tkniel) {
  Genstk& g = genstk;
  double cx = g.cxr(k), cy = g.cyr(k), cz = g.czr(k);
  if (ekneu > 1e-8) {
    const double ettot = paprop.am(1) + ekneu + paprop.am(8);
    const double pttot = planeu;
    const double umo = std::sqrt((ettot - pttot) * (ettot + pttot));
    const double etacm = pttot / umo, gamcm = ettot / umo;
    const double etax = etacm * u, etay = etacm * v, etaz = etacm * w;
    const double pcms = (umo + kAmdeut) * (umo - kAmdeut) / (2 * umo);
    const double px = pcms * cx, py = pcms * cy, pz = pcms * cz;
    const double s = etax * px + etay * py + etaz * pz;
    const double q = s / (gamcm + 1) + pcms;
    const double lx = etax * q + px, ly = etay * q + py, lz = etaz * q + pz;
    const double p = std::sqrt(lx * lx + ly * ly + lz * lz);
    g.tki(k) = p;
    g.cxr(k) = lx / p;
    g.cyr(k) = ly / p;
    g.czr(k) = lz / p;
    g.tv = ekneu + kGamhyd - p;
  } else {
    const double en = ekneu + kGamhyd;
    g.tv = en * en / (2 * kAmdeut);
    g.tki(k) = en - g.tv;
  }
  tkniel = safe_div(e.tknino * e.wgout, wate);
}

void gammas(double ekneu, double planeu, double u, double v, double w, double wate, int imed,
            int ig, int* igsec, double& tkniel) {
  if (e.lcd113) {
    cd113a(ekneu, planeu, u, v, w, e.wgout, igsec);
    return;
  }
  if (e.lxenon) {
    xengam(ekneu, planeu, u, v, w, e.wgout, igsec, e.iatrgt);
    return;
  }
  Genstk& g = genstk;
  if (g.np + e.mggam > kMxp) genstk_overflow(" during gamma generation !!! **** ");
  const int ngrpg = lownpt.ngrpg, ngrpn = lownpt.ngrpn;
  const long iggoff =
      lownpt.jxffst(imed) + lownpt.jtpn2g(imed) + static_cast<long>(ngrpg) * (ig - 1);
  for (int n = 0; n < e.mggam; ++n) {
    const float r = static_cast<float>(flrndm());
    float sum = 0;
    int ibin = ngrpg;
    for (int i = 1; i <= ngrpg; ++i) {
      sum += static_cast<float>(siggtt(iggoff + i));
      if (sum - r >= 0) {
        ibin = i;
        break;
      }
    }
    double cx, cy, cz;
    raco(cx, cy, cz);
    const int k = pwk::genstk_append(igsec, 7, 0, 0, cx, cy, cz, e.wgout);
    const long ioffst = lowneu.idxsec + ngrpn + ibin + 1;
    const double eup = gmstor(ioffst), elo = gmstor(ioffst + 1);
    double eg;
    if (e.lrdhyd) {
      hydrogen_capture_gamma(k, ekneu, planeu, u, v, w, wate, tkniel);
      eg = g.tki(k);
    } else if (!e.lbor10) {
      eg = elo + (eup - elo) * flrndm();
    } else if (global.lgbana && e.lnab10) {
      eg = kE1sli7;
      e.n1sli7 = k;
    } else if (e.lnab10 && eup > kE1sli7 && elo < kE1sli7) {
      const double probig = siggtt(iggoff + ibin) * e.pgen;
      const double pronal = std::min(1.0, safe_div(e.pr1li7, probig));
      const double xi = flrndm();
      eg = xi < pronal ? kE1sli7 : elo + (eup - elo) * safe_div(xi - pronal, 1 - pronal);
    } else {
      eg = elo + (eup - elo) * flrndm();
    }
    g.tki(k) = eg;
    g.plr(k) = eg;
  }
}

void fission_neutrons(double ekneu, int* igsec, double& wninou) {
  const int n = lowneu.lnfcrt ? 1 : e.mgfis;
  const double wei = lowneu.lnfcrt ? e.mgfis * e.wfout : e.wfout;
  if (genstk.np + n > kMxp) genstk_overflow(" during fission n generation !!! **** ");
  const double am = paprop.am(8);
  for (int i = 0; i < n; ++i) {
    double cx, cy, cz;
    raco(cx, cy, cz);
    const double tki = i == 0 ? fisspc(ekneu, e.iztrgt, e.iatrgt) : fisdum(ekneu);
    pwk::genstk_append(igsec, 8, tki, std::sqrt((2 * am + tki) * tki), cx, cy, cz, wei);
    wninou += wei;
  }
}

// n + target -> light + heavy, both explicit; the heavy product goes to fheavy as type 7.
void two_body(bool np, double ekneu, double planeu, double u, double v, double w, double wate,
              int* igsec, double& tkniel) {
  Genstk& g = genstk;
  Fheavy& f = fheavy;
  const int lcode = np ? 1 : -6;
  const double m = paprop.am(lcode);
  const double tmass = np ? 14 * kAmu + kExmn14 - 7 * kAmelct + nucdat.elbnde(7)
                          : 10 * kAmu + kExmb10 - 5 * kAmelct + nucdat.elbnde(5);
  const int hz = np ? 6 : 3, ha = np ? 14 : 7;
  const double hground = np ? 14 * kAmu + kExmc14 - 6 * kAmelct + nucdat.elbnde(6)
                            : 7 * kAmu + kExmli7 - 3 * kAmelct + nucdat.elbnde(3);
  const bool excited = !np && e.l1sli7;
  const double hm = hground + (excited ? kE1sli7 : 0);
  const double weight = np ? e.wpout : e.waout;
  const int count = np ? e.mgpro : e.mgalp;
  if (g.np + count > kMxp)
    genstk_overflow(np ? " during proton (n,p) generation !!! **** "
                       : " during alpha (n,a) generation !!! **** ");
  const double ebig = tmass + ekneu + paprop.am(8);
  const double pbig = planeu;
  const double mm = std::sqrt((ebig - pbig) * (ebig + pbig));
  const double ex = pbig / mm * u, ey = pbig / mm * v, ez = pbig / mm * w;
  const double gam = ebig / mm;
  const double es = ((mm - hm) * (mm + hm) + m * m) / (2 * mm);
  const double ps = std::sqrt(std::max(0.0, (es - m) * (es + m)));
  double dx, dy, dz;
  raco(dx, dy, dz);
  const double px = ps * dx, py = ps * dy, pz = ps * dz;
  const double s = ex * px + ey * py + ez * pz;
  double q = s / (gam + 1) + es;
  const double lx = ex * q + px, ly = ey * q + py, lz = ez * q + pz;
  const double pl = std::sqrt(lx * lx + ly * ly + lz * lz);
  pwk::genstk_append(igsec, lcode, kinetic_light(pl, m), pl, lx / pl, ly / pl, lz / pl, weight);
  q = -s / (gam + 1) + (mm - es);
  double hx = ex * q - px, hy = ey * q - py, hz2 = ez * q - pz;
  double ph = std::sqrt(hx * hx + hy * hy + hz2 * hz2);
  double hmass = hm;
  if (excited) {
    // The lithium-7 emits its 478 keV gamma in flight.
    const double el = gam * (mm - es) - s;
    const double bx = hx / hm, by = hy / hm, bz = hz2 / hm, gl = el / hm;
    const double egcms = (hm - hground) * (hm + hground) / (2 * hm);
    double gx, gy, gz;
    raco(gx, gy, gz);
    const double qx = egcms * gx, qy = egcms * gy, qz = egcms * gz;
    const double sq = bx * qx + by * qy + bz * qz;
    if (e.n1sli7 > 0) {
      const int k = e.n1sli7;
      const double t = sq / (gl + 1) + egcms;
      const double gxl = bx * t + qx, gyl = by * t + qy, gzl = bz * t + qz;
      const double pg = std::sqrt(gxl * gxl + gyl * gyl + gzl * gzl);
      g.plr(k) = g.tki(k) = pg;
      g.cxr(k) = gxl / pg;
      g.cyr(k) = gyl / pg;
      g.czr(k) = gzl / pg;
    }
    const double t = -sq / (gl + 1) + (hm - egcms);
    hx = bx * t - qx;
    hy = by * t - qy;
    hz2 = bz * t - qz;
    ph = std::sqrt(hx * hx + hy * hy + hz2 * hz2);
    hmass = hground;
  }
  if (f.npheav >= dimpar::mxheav) flabrt("EVENEU", "FHEAVY TABLE FULL");
  const int j = ++f.npheav;
  f.infhea(j) = 0;
  f.agheav(j) = 0;
  f.wheavy(j) = weight;
  f.cxheav(j) = ph > 0 ? hx / ph : u;
  f.cyheav(j) = ph > 0 ? hy / ph : v;
  f.czheav(j) = ph > 0 ? hz2 / ph : w;
  f.pheavy(j) = ph;
  f.tkheav(j) = kinetic_heavy(ph, hmass);
  f.kheavy(j) = 7;
  f.icheav(7) = hz;
  f.ibheav(7) = ha;
  f.imheav(7) = f.ihheav(7) = 0;
  f.amnhea(7) = hground;
  f.amheav(7) = amnama(hground, ha, hz);
  fheavc.anheav(7) = np ? "14-C" : "7-LI";
  // The pair is counted as residues at the reaction, with its weight; its transported members
  // are then not counted again where they stop.
  Resnuc& r = resnuc;
  r.ibpair = ha;
  r.icpair = hz;
  r.iblpar = np ? 1 : 4;
  r.iclpar = np ? 1 : 2;
  r.wpair = weight;
  const int charge = np ? 7 : 5;
  if (global.lgbana || weight >= kOnemns * wate) {
    resnuc.ichbln -= charge;
    tkniel = 0;
  } else {
    if (lowneu.lexkrp) tkniel -= siggtt(e.kp + kdidmg) * e.trsclf;
    if (flrndm() < weight / wate) resnuc.ichbln -= charge;
  }
}

// The reaction recorded without explicit products (Q below the transport threshold).
void without_products(bool np, double wate, double wrsnc, double& tkniel) {
  Genstk& g = genstk;
  const double weight = np ? e.wpout : e.waout;
  const double q = np ? kQnp14n : e.qna10b;
  g.tv += q * weight / wate;
  const double prob = np ? e.probnp : e.probna;
  if (global.lgbana || weight >= kOnemns * wate)
    tkniel = lowneu.lexkrp ? safe_div(siggtt(e.kp + kdidmg) * e.trsclf, prob) : 0;
  else
    tkniel = e.tknisv;
  // Without a residual weight (residual nuclei not scored) no light particle is counted.
  if (wrsnc > 0) {
    const int n = sampled_count(weight / wrsnc, flrndm());
    if (np)
      resnuc.ievpro = n;
    else
      resnuc.iev4he = n;
  }
}

void explicit_pairs(double ekneu, double planeu, double u, double v, double w, double wate,
                    double wrsnc, int* igsec, double& tkniel) {
  if (e.lnpn14) {
    e.lnpnit = e.lnpn14 = false;
    if (kQnp14n >= thrscm.ethrij(1) / 5 / 1e30)
      two_body(true, ekneu, planeu, u, v, w, wate, igsec, tkniel);
    else
      without_products(true, wate, wrsnc, tkniel);
  }
  if (e.lnab10) {
    e.lnab10 = false;
    if (e.qna10b >= thrscm.ethrij(-6) / 5 / 1e30)
      two_body(false, ekneu, planeu, u, v, w, wate, igsec, tkniel);
    else
      without_products(false, wate, wrsnc, tkniel);
    e.lbor10 = false;
    e.l1sli7 = false;
  }
}

// ---------------------------------------------------------------------------------------------
// Outgoing neutrons.

void transfer_message(double rho, int igpr) {
  for (const int lu : {iounit::lunout, iounit::lunerr}) {
    rt::write_l(lu, " *** Eveneu: no bias. downsc. group", " selected, rndown, accump, igpr ***",
                rho);
    for (int k = 0; k <= kMaxTransfers; ++k) rt::write_l(lu, accump[k]);
    rt::write_l(lu, igpr);
  }
}

int biased_entry(double rho, int igpr, bool report) {
  for (int k = 1; k <= ndskmx; ++k)
    if (rho < accump[k]) return k;
  if (report) transfer_message(rho, igpr);
  return ndskmx;
}

int unbiased_entry(long igsc, int ndsk, int igpr, bool report) {
  const float r = static_cast<float>(flrndm());
  float cusngl = 0;
  if (ndsk > 0) {
    // The entries' probabilities read in place, their range checked once.
    const auto* p = static_cast<const float*>(blnkcm.words(igsc + 1, ndsk));
    for (int k = 1; k <= ndsk; ++k) {
      cusngl += p[k - 1];
      if (r <= cusngl) return k;
    }
  }
  if (report)
    for (const int lu : {iounit::lunout, iounit::lunerr})
      rt::write_l(lu, " *** Eveneu: no downsc. group selected", ", cusngl, rsngl, igpr ***", cusngl,
                  r, igpr);
  return ndsk;
}

// Cosine of transfer entry k; hasdata false when the entry has none.  The entry's cumulative
// probabilities choose one of its discrete cosines; where these are the mean cosines of equal
// cosine bins, the cosine is drawn within the chosen bin by a law of that mean (cosine_in_bin),
// so that fine angular bins see no cones at the discrete cosines; the cosines of a Gauss rule
// (thermal scattering laws known by their moments) and those of hydrogen with explicit recoil
// protons are taken as they are.
double discrete_cosine(int imed, int ndwsum, int k, int igpr, int igout, bool& hasdata) {
  const int nansct = lownpt.nansct;
  const long base = static_cast<long>(nansct) * (ndwsum + k - 1);
  const long jx = lownpt.jxffst(imed);
  const long cum = jx + lownpt.jangpr(imed) + base;
  if (siggtt(cum + 1) < 0) {
    hasdata = false;
    return 0;
  }
  hasdata = true;
  const float r = static_cast<float>(flrndm());
  int jsel = 0;
  // The cumulative probabilities and the cosines read in place, their ranges checked once.
  const auto* pc = static_cast<const float*>(blnkcm.words(cum + 1, nansct));
  for (int j = 1; j <= nansct; ++j)
    if (r <= pc[j - 1]) {
      jsel = j;
      break;
    }
  if (jsel == 0) {
    for (const int lu : {iounit::lunout, iounit::lunerr})
      rt::write(lu,
                "(1X,'Incident group: ',I4,'  Outcoming group: ',I4,                ' Nansct: "
                "',I4,' Fin. prob: ',F10.7,'  Rndm: ',F10.7 )",
                igpr, igout, nansct, siggtt(cum + nansct), static_cast<double>(r));
    jsel = 1;
  }
  const long cos0 = jx + lownpt.janmtx(imed) + base;
  const auto* cs = static_cast<const float*>(blnkcm.words(cos0 + 1, nansct));
  const double c = cs[jsel - 1];
  // On hydrogen with explicit recoil protons the cosine fixes the energy the neutron gives the
  // proton (E'/E = cos^2), and a transfer's cosines lie within the narrow range its two groups
  // allow: spread over the bin they would give the in-group recoil energy the neutron keeps.
  if (lowneu.lrecpr(e.med)) return c;
  if (!bin_cosines([cs](int j) { return static_cast<double>(cs[j - 1]); }, nansct)) return c;
  const double lo = -1 + 2.0 * (jsel - 1) / nansct, hi = -1 + 2.0 * jsel / nansct;
  // A forward bin with its shape in cells (a forward elastic peak of a heavy nucleus): a cell by
  // its probability given the bin, then the cosine within the cell by the law of its mean.
  const int fb = jsel - (nansct - Fwdshp::kBins) - 1;
  if (fb >= 0 && fwdshp.slot(imed) > 0) {
    const int row = fwdshp.row[static_cast<std::size_t>(fwdshp.slot(imed) - 1) +
                               static_cast<std::size_t>(ndwsum + k - 1) * Fwdshp::kBins +
                               static_cast<std::size_t>(fb)];
    if (row >= 0) {
      const std::size_t at = static_cast<std::size_t>(row) * Fwdshp::kCells;
      const double r1 = flrndm();
      return cosine_in_cells(lo, hi, &fwdshp.cum[at], &fwdshp.mean[at], Fwdshp::kCells, r1,
                             flrndm());
    }
  }
  return cosine_in_bin(lo, hi, std::min(hi, std::max(lo, c)), flrndm());
}

// Hydrogen averaging: the capture is no longer explicit.
void hydrogen_average(double& tkniel) {
  Genstk& g = genstk;
  g.tv = std::max(e.kerma * e.trsclf - e.tvelsc * e.probel,
                  0.5 * e.pgen * kGamhyd * kGamhyd / kAmdeut);
  tkniel = e.tknisv - e.probel * e.tkelni;
  e.lrdhyd = false;
}

// Returns false when the neutron is absorbed.
bool outgoing(int& ig, double& ekneu, double& planeu, double& u, double& v, double& w, double& wate,
              int imed, int imat, int nreg, int* igsec, double& wratio, double& weiref,
              double& wninou, double& wrsnc, double& tkniel, int iprodc, bool& lrsncs,
              bool& lcnene) {
  Genstk& g = genstk;
  const int igpr = ig;
  const bool biasing_on = prvsdc.lpvdne(1, iprodc);
  double ekerma = 0, delage = 0;
  int noutgo = 0;
  if (global.lgbana) {
    if (e.mgneu < 1) {
      wate = 0;
      lowres(ig, nreg, 0, ekerma, g.tvbind, delage);
      return false;
    }
    noutgo = e.mgneu;
    if (e.lrdhyd) {
      g.tv = 0;
      tkniel = 0;
    }
  } else {
    double pnabef = e.pnab;
    if (addrcm.kglbgn > 0 && biasing_on && igpr >= nstor(addrcm.kglbgn + nreg)) {
      pnabef = std::min(gmstor(lowneu.inabgn + nreg), 0.9999);
      double whelp = safe_div(e.pnab, pnabef);
      if (whelp > 1) {
        if (weiref >= kAxcssv) {
          weiref = e.pnab < 0.9995 ? (1 - pnabef) / (1 - e.pnab) : 1000;
          if (lowneu.limprn) {
            weiref = safe_div(weiref, lowneu.shpimp(igpr));
            weiref *= safe_div(10000.0, nstor(addrcm.kinbgn + nreg));
          }
        } else {
          weiref /= whelp;
        }
        if (wate < weiref) {
          if (e.lrdhyd) hydrogen_average(tkniel);
          wate *= whelp;
          wratio *= whelp;
        } else {
          pnabef = e.pnab;
          whelp = 1;
        }
      } else {
        if (e.lrdhyd) hydrogen_average(tkniel);
        wate *= whelp;
        wratio *= whelp;
      }
    }
    if (global.lgbias && e.lrdhyd) hydrogen_average(tkniel);
    if (pnabef <= 1) {
      const double test = e.lrdhyd ? 1 - e.rndgam : flrndm();
      if (test >= pnabef) {
        wate = 0;
        lowres(ig, nreg, 0, ekerma, g.tvbind, delage);
        return false;
      }
      noutgo = 1;
      if (e.lrdhyd) {
        g.tv = 0;
        e.lrdhyd = false;
      }
    } else {
      noutgo = sampled_count(e.pnab, flrndm());
    }
  }
  lowres(ig, nreg, noutgo, ekerma, g.tvbind, delage);
  if (noutgo < 1) {
    wate = 0;
    return false;
  }
  if (g.np + noutgo > kMxp) genstk_overflow(" during neutron generation !!! **** ");
  Frame fr;
  fr.set(u, v, w);

  const long jx = lownpt.jxffst(imed);
  const int ndsk = std::min(nstor(lownpt.jndwg(imed) + igpr), kMaxTransfers);
  const int ndwsum = nstor(lownpt.jsdwv(imed) + igpr);
  const long igsc = ndwsum + jx + lownpt.jpdwpm(imed);
  const int nupsc = lownpt.nupsc;
  const int igthrm = igpr - lowneu.igrthn + 1;
  bool lbiadw = false;
  int igdw;
  const int limit = addrcm.kgdbgn > 0 ? nstor(addrcm.kgdbgn + nreg) : 0;
  if (limit > 0 && igthrm < 1 && biasing_on) {
    if (nupsc + 1 <= ndsk && siggtt(igsc + nupsc + 1) >= 1) {
      igdw = nupsc + 1;
    } else {
      lbiadw = true;
      accump[0] = 0;
      fdwbia[0] = 1;
      ndskmx = 0;
      int idsk = std::min(ndsk, limit + nupsc - igpr + 1);
      if (idsk < 1) idsk = 0;
      bool stopped = false;
      for (int k = 1; k <= idsk; ++k) {
        accump[k] = accump[k - 1] + siggtt(igsc + k);
        fdwbia[k] = 1;
        ndskmx = k;
        if (accump[k] >= 0.999998) {
          stopped = true;
          break;
        }
      }
      if (!stopped) {
        double accupp = accump[idsk];
        const double fdwbir = gmstor(lowneu.idwbgn + nreg);
        ndskmx = ndsk;
        for (int k = idsk + 1; k <= ndsk; ++k) {
          const double p = siggtt(igsc + k);
          accupp += p;
          fdwbia[k] = std::min(20.0, fdwbia[k - 1] * fdwbir);
          accump[k] = accump[k - 1] + fdwbia[k] * p;
          if (accupp >= 0.999998) {
            ndskmx = k;
            break;
          }
        }
      }
      const double rho = flrndm() * accump[ndskmx];
      igdw = biased_entry(rho, igpr, true);
      const double whelp = ndskmx > 0 ? safe_div(accump[ndskmx], fdwbia[igdw]) : 0;
      wate *= whelp;
      wratio *= whelp;
      if (wate <= 1e-30) {
        wate = 0;
        return false;
      }
    }
  } else {
    igdw = unbiased_entry(igsc, ndsk, igpr, true);
  }
  ig = igdw + igpr - nupsc - 1;
  // A group without transfer data keeps the neutron in its own group.
  if (ig < 1 || ig > lowneu.nmgp) ig = igpr;
  const int igthou = ig - lowneu.igrthn + 1;
  if (igthrm < 1 && igthou >= 1) {
    const double eup = upper(ig), elo = upper(ig + 1);
    ekneu = elo + (eup - elo) * flrndm();
    planeu = std::sqrt((2 * paprop.am(8) + ekneu) * ekneu);
    lcnene = true;
  }
  wninou += wate;

  // Direction of the first neutron.
  double ceta = 1, seta = 0, cpsi = 1;
  bool rotated = false;
  if (lownpt.nansct < 1) {
    raco(u, v, w);
  } else {
    bool hasdata = false;
    const double c = discrete_cosine(imed, ndwsum, igdw, igpr, ig, hasdata);
    if (!hasdata) {
      if (noutgo < 2 && lowneu.lrecpr(e.med)) {
        cpsi = std::sqrt((1 + (2 * flrndm() - 1)) / 2);
        rotated = true;
      } else {
        raco(u, v, w);
      }
    } else {
      cpsi = c;
      rotated = true;
    }
  }
  if (rotated) {
    sfecfe(seta, ceta);
    fr.rotate(cpsi, seta, ceta, u, v, w);
  }
  normalise(u, v, w, " IGOLD, IG:", igpr, ig);

  // Recoil proton of hydrogen.
  if (lowneu.lrecpr(e.med)) {
    if (noutgo == 1) {
      fr.angles(u, v, w, cpsi, seta, ceta);
      double ekepro;
      if (ig == igpr && ig < lowneu.nmgp) {
        ekepro = std::min(e.ekorig * (1 - cpsi) * (1 + cpsi), upper(ig) - upper(ig + 1));
      } else {
        const int tin = igpr - lowneu.igrthn + 1, tout = ig - lowneu.igrthn + 1;
        double ekegrp;
        if (lcnene)
          ekegrp = ekneu;
        else if (tin < 1 || tout < 1)
          ekegrp = gmstor(lowneu.isenav + ig);
        else
          ekegrp = group_energy(ig, imat);
        ekepro = max0(e.ekorig - ekegrp);
      }
      if (ekepro > thrscm.ethrij(1) / 5 / 10) {
        const double am1 = paprop.am(1);
        const double plr = std::sqrt((2 * am1 + ekepro) * ekepro);
        double cp = safe_div(kSqapan * plr, e.plorig);
        if (std::fabs(cp) >= 1) {
          double sign = cp > 0 ? 1 : -1;
          if (ig < igpr) sign = 2 * flrndm() - 1 >= 0 ? 1 : -1;
          cp = sign * kOnemns;
        }
        double px, py, pz;
        fr.rotate(cp, -seta, -ceta, px, py, pz);
        normalise(px, py, pz, " UDTULD, IG:", 2 * (fr.uold * u + fr.vold * v + fr.wold * w), ig);
        pwk::genstk_append(igsec, 1, ekepro, plr, px, py, pz, wate);
        resnuc.ichbln -= 1;
      } else if (lrsncs) {
        // The residual of a non-elastic reaction, with its own weight, already holds the
        // record: the recoil only deposits its energy (recording it there with the neutron's
        // weight would score that residual once per scattering).
        g.tv += ekepro;
      } else {
        resnuc.ievpro = 1;
        resnuc.lrecpt = true; // not a light nucleus the residual-nuclei scoring counts
        wrsnc = wate;
        lrsncs = e.lrsold;
        g.tv += ekepro;
      }
    } else {
      resnuc.ichbln = 0;
    }
  }

  // Additional neutrons.
  const double am = paprop.am(8);
  for (int n = 2; n <= noutgo; ++n) {
    double wei;
    int kdw;
    if (lbiadw) {
      kdw = biased_entry(flrndm() * accump[ndskmx], igpr, true);
      wei = ndskmx > 0 ? safe_div(accump[ndskmx], fdwbia[kdw]) * e.watold : 0;
    } else {
      kdw = unbiased_entry(igsc, ndsk, igpr, false);
      wei = e.watold;
    }
    int igout = kdw + igpr - nupsc - 1;
    if (igout < 1 || igout > lowneu.nmgp) igout = igpr;
    const int t = igout - lowneu.igrthn + 1;
    double tki, plr;
    if (igthrm < 1 && t >= 1) {
      tki = upper(igout + 1) + (upper(igout) - upper(igout + 1)) * flrndm();
      plr = std::sqrt((2 * am + tki) * tki);
    } else {
      tki = group_energy(igout, imat);
      plr = group_momentum(igout, imat, tki);
    }
    wninou += wei;
    double cx, cy, cz;
    bool hasdata = false;
    double c = 0;
    if (lownpt.nansct >= 1) c = discrete_cosine(imed, ndwsum, kdw, igpr, igout, hasdata);
    if (!hasdata) {
      raco(cx, cy, cz);
    } else {
      double s2, c2;
      sfecfe(s2, c2);
      fr.rotate(c, s2, c2, cx, cy, cz);
      normalise(cx, cy, cz, " IGOLD, IG:", igpr, igout);
    }
    const int k = pwk::genstk_append(igsec, 8, tki, plr, cx, cy, cz, wei);
    igsec[k] = igout;
  }
  return true;
}

} // namespace

EveneuProbe eveneu_probe() { return {e.pnab, e.pronel, e.probel, e.trsclf, ndskmx, fdwbia}; }

void eveneu(int& ig, double& ekneu, double& planeu, double& u, double& v, double& w, double& wate,
            int imed, int imat, int nreg, int* igsec, double& wratio, double& weiref,
            double& wninou, double& wcinou, double& wfiss, double& wrsnc, double& tkniel,
            double& tkrnie, double& tkedpa, int iprodc, bool& lfsslw, bool& lrsncs, bool& lexplc,
            bool& lcnene, bool& lcnint) {
  Resnuc& r = resnuc;
  Genstk& g = genstk;
  // 1. Clear the records of the event.
  r.ibres = r.icres = r.ismres = r.ihyres = 0;
  r.ptres = 0;
  r.ievpro = r.ievdeu = r.ievtri = r.iev3he = r.iev4he = 0;
  r.lrecpt = false;
  r.ibrfrg = r.icrfrg = 0;
  r.ibpair = r.icpair = r.iblpar = r.iclpar = 0;
  r.wpair = 0;
  r.ichbln = 0;
  g.np = g.np0 = 0;
  g.tv = g.tvcms = g.tvheav = 0;
  higfis.nfiss = 0;
  fheavy.npheav = 0;
  wrsnc = 0;
  lcnint = lowneu.icnmed(imed) > 0;
  // 2. Point-wise data first.
  if (lcnint) {
    evepwn(ig, ekneu, planeu, u, v, w, wate, imed, imat, nreg, igsec, wratio, weiref, wninou,
           wcinou, wfiss, wrsnc, tkniel, tkrnie, tkedpa, lfsslw, lrsncs, lexplc, lcnene, lcnint);
    if (lcnint) return;
  }
  lfsslw = false;
  lcnene = false;
  e = Event{};
  // 3. Group data.
  e.med = lowneu.imd2nr(imed);
  e.igpr = ig;
  e.ekorig = ekneu;
  e.plorig = planeu;
  const long ngrpn = lownpt.ngrpn;
  e.igoff = lownpt.jxffst(imed) + ig;
  e.kp = lowneu.ikpbgn + static_cast<long>(lowneu.npkerm) * (ig - 1 + ngrpn * (e.med - 1));
  e.ipx0 = lowneu.ipxbgn + static_cast<long>(lowneu.npxsec) * (ig - 1 + ngrpn * (e.med - 1));
  int igthrm = ig - lowneu.igtmrt(imat) + 1;
  r.ptres = 0;
  wninou = -wate;
  r.pxres = planeu * u;
  r.pyres = planeu * v;
  r.pzres = planeu * w;
  e.lrsold = lrsncs;
  lrsncs = lrsncs && lowneu.klnrnc(imed) > 0;
  lexplc = false;
  // 4. Thermal scaling and kerma.
  e.pnab = siggtt(e.igoff + lownpt.jnvctg(imed));
  if (igthrm >= 1 && igthrm <= dimpar::mxgthn) {
    e.trsclf = lowneu.ablnth(igthrm, imat);
    e.pnab = 1 - e.trsclf + e.pnab * e.trsclf;
  } else {
    e.trsclf = 1;
  }
  e.kerma = siggtt(lowneu.ikrbgn + ngrpn * (e.med - 1) + ig);
  g.tv = e.kerma * e.trsclf;
  tkniel = lowneu.lexkrp ? siggtt(e.kp + kniels) * e.trsclf : 0;
  e.tknisv = tkniel;
  if (g.tv < 0) {
    for (const int lu : {iounit::lunout, iounit::lunerr})
      rt::write_l(lu, " *** Negative kerma for mat.", e.med, " Group", ig, " ", chlwnt.titlow(imed),
                  " ", lowneu.id1med(imed), lowneu.id2med(imed), lowneu.id3med(imed), e.trsclf,
                  lowneu.ikrbgn + ngrpn * (e.med - 1) + ig, " ****");
    g.tv = 0;
  }
  // 5. Probabilities.
  e.pgen = siggtt(e.igoff + lownpt.jgvctg(imed)) * e.trsclf;
  e.fgen = siggtt(e.igoff + lownpt.jfsspg(imed)) * e.trsclf;
  e.iztrgt = lowneu.id1med(imed);
  e.iatrgt = lowneu.id2med(imed);
  // The medium of a natural element carries a code (-2) where a nuclide carries its mass
  // number; the nucleus that recoils or fissions is then given the element's mean mass number.
  e.iamass = e.iatrgt > 0 ? e.iatrgt : static_cast<int>(std::lround(qvzmat.amss(imat)));
  r.ichtar = e.iztrgt;
  r.ibtar = e.iatrgt;
  igthrm = ig - lowneu.igrthn + 1;
  e.igthrm = igthrm;
  const double rawnel = siggtt(e.ipx0 + 1);
  e.pronel = rawnel * e.trsclf;
  const double den = 1 + e.pronel - rawnel;
  e.probel = den > 0 ? 1 - e.pronel / den : 1;
  // 6. Special nuclei.
  if (lowneu.lrecpr(e.med)) {
    e.lrdhyd = upper(ig) < 0.001;
    double kel, kdel;
    if (lowneu.lexkrp) {
      kel = siggtt(e.kp + kelkrm);
      kdel = siggtt(e.kp + keldmg);
    } else {
      kel = 0.5 * ekneu * e.probel;
      kdel = 0;
    }
    g.tv = max0(g.tv - kel);
    tkniel = max0(tkniel - kdel);
    e.tvelsc = safe_div(kel, e.probel);
    e.tkelni = safe_div(kdel, e.probel);
    e.tvnoel = safe_div(g.tv, e.pronel);
    e.tknino = safe_div(tkniel, e.pronel);
  } else if (lowneu.ichcpt(e.med) >= 1) {
    e.lnpnit = upper(ig) < 0.0065;
  } else {
    const int z = e.iztrgt, a = e.iatrgt;
    if (z == 5 && a == 10) {
      e.lbor10 = true;
      e.probna = siggtt(e.ipx0 + 6) * e.trsclf;
      const double x = ekneu / 0.0002;
      const double rr = (0.094 / (x * x + 1) + 0.06) * 14.384615384615397;
      const double cap = e.probna > 0 ? e.pgen / e.probna : 1;
      e.pr1li7 = std::min(rr / (1 + rr), cap);
      e.qna10b = kQna10b - kE1sli7 * e.pr1li7;
      const double tvchck = g.tv - (e.qna10b + ekneu) * e.probna - ekneu * (20.0 / 121) * e.probel;
      if (tvchck < 0 && e.probna > 0)
        e.pr1li7 = std::min(cap, e.pr1li7 - tvchck / (kE1sli7 * e.probna));
    }
    e.lcd113 = lowneu.lpwxsc && z == 48 && (a == 113 || a < 0) && ekneu < 0.00022;
    e.lxenon = lowneu.lpwxsc && z == 54 && a >= 1 && a != 135 && ekneu < 3.9e-5;
  }
  e.lfssnb = e.fgen > 5e-16;
  // 7-8. The reaction and, outside analogue mode, the residual nucleus.
  if (global.lgbana) {
    analogue(ekneu, planeu, lcnene, wate, ig, imed, lfsslw, wfiss, wrsnc, tkniel, lrsncs);
  } else {
    if (global.lgbias)
      biased(ekneu, wate, lfsslw, wfiss);
    else
      default_mode(ekneu, wate, lfsslw, wfiss, tkniel);
    residual_weights(ig, ekneu, wate, imed, lfsslw, wfiss, wrsnc, lrsncs);
  }
  // 9.
  lrsncs = lrsncs && (wrsnc > 1e-30 || (lfsslw && wfiss > 1e-30));
  // 10. Products.
  if (e.mggam > 0) gammas(ekneu, planeu, u, v, w, wate, imed, ig, igsec, tkniel);
  if (e.mgfis > 0) fission_neutrons(ekneu, igsec, wninou);
  explicit_pairs(ekneu, planeu, u, v, w, wate, wrsnc, igsec, tkniel);
  // 11. Outgoing neutrons.
  e.watold = wate;
  const bool survives = outgoing(ig, ekneu, planeu, u, v, w, wate, imed, imat, nreg, igsec, wratio,
                                 weiref, wninou, wrsnc, tkniel, iprodc, lrsncs, lcnene);
  // 12. Balances.
  const double wo = e.watold;
  double px = r.pxres, py = r.pyres, pz = r.pzres;
  for (int k = 1; k <= g.np; ++k) {
    const double f = g.plr(k) * g.wei(k) / wo;
    px -= f * g.cxr(k);
    py -= f * g.cyr(k);
    pz -= f * g.czr(k);
  }
  for (int j = 1; j <= fheavy.npheav; ++j) {
    const double f = fheavy.pheavy(j) * fheavy.wheavy(j) / wo;
    px -= f * fheavy.cxheav(j);
    py -= f * fheavy.cyheav(j);
    pz -= f * fheavy.czheav(j);
  }
  if (survives && wate > 1e-30) {
    double p;
    if (lcnene) {
      p = planeu;
    } else {
      ekneu = group_energy(ig, imat);
      p = group_momentum(ig, imat, ekneu);
    }
    planeu = p;
    const double f = p * wate / wo;
    px -= f * u;
    py -= f * v;
    pz -= f * w;
  } else {
    wate = 0;
    ig = -1;
    ekneu = 0;
    planeu = 0;
    lcnene = false;
  }
  r.pxres = px;
  r.pyres = py;
  r.pzres = pz;
  r.ptres = std::sqrt(px * px + py * py + pz * pz);
  wcinou = r.ichbln * wo;
  tkrnie = tkedpa = tkniel;
}

} // namespace voran
