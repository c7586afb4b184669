// Electromagnetic dissociation: the cross section of a charged projectile in a material
// (equivalent photons of either nucleus absorbed by the other, folded with the absorber's
// photoabsorption table) and the event (partner, photon energy with the impact-parameter
// correction of the spectrum, the emitter's deflection, the photonuclear event on the absorber,
// and the boost back to the laboratory when the projectile was the one broken up).
#include "photonuclear/em_dissociation.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "hadronic/hadron_nucleus.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "nuclear/setitb.hpp"
#include "numerics/bessel.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/polynomials.hpp"
#include "numerics/random.hpp"
#include "particles/particles.hpp"
#include "photonuclear/photonuclear_event.hpp"
#include "photonuclear/photonuclear_xsec.hpp"
#include "records/blnkcm.hpp"
#include "records/cmblnc.hpp"
#include "records/cmelds.hpp"
#include "records/dimpar.hpp"
#include "records/fheavy.hpp"
#include "records/genstk.hpp"
#include "records/iounit.hpp"
#include "records/isotop.hpp"
#include "records/ncsfta.hpp"
#include "records/paprop.hpp"
#include "records/parevt.hpp"
#include "records/part.hpp"
#include "records/phnccm.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"

namespace voran {
namespace {

using iounit::lunerr;

constexpr double kHbarC = 0.197327053;      // GeV fm
constexpr double kR0 = 1.2;                 // fm, nuclear radius over A^(1/3)
constexpr double kNucleonRadius = 0.875;    // fm, radius of single nucleons and hadrons
constexpr double kAmu = 0.9312389069362119; // GeV, mass unit per nucleon
constexpr double kAvogmb = 0.00060221367;   // Avogadro's number times 1e-27
constexpr double kInfinity = 1.0e30;
constexpr double k2Alpha = 0.01459470615834572;

} // namespace

double xeldis(int kproj, double pproj, int mmat, double& sgmdis) {
  Cmelds& c = cmelds;
  sgmdis = 0.0;
  if (!c.leldss) return 0.0;
  const Paprop& pp = paprop;
  const int z = std::abs(pp.ichrge(kproj));
  const int a = pp.ibarch(kproj);
  const double m = pp.am(kproj);
  if (z == 0 || z > 100) return 0.0;
  const Isotop& t = isotop;
  c.amelds(0) = m;
  c.iaelds(0) = a;
  c.izelds(0) = z;
  // The same projectile, mass, momentum, material and switches as last time: the tables hold.
  const long key = kproj + 1000L * a + 1000000L * pp.ichrge(kproj);
  const int switches = (c.lpelds ? 1 : 0) + (c.ltelds ? 2 : 0);
  Cmelds::Reference& u = c.refeld;
  if (u.valid && key == u.key && mmat == u.mmat && switches == u.switches &&
      std::fabs(pproj - u.p) < 1e-8 * u.p && std::fabs(m - u.m) < 1e-6) {
    sgmdis = u.sgmdis;
    return u.result;
  }
  u.valid = false;

  // Lowest photon energy a nucleus of the grid absorbs: the first energy of its table.
  const auto threshold = [&t](int ia, int col) {
    if (col < 1 || col > isotopdim::nzgvax || ia < 1 || ia > isotopdim::namsmx ||
        t.ngxbzr(ia, col) < 1)
      return kInfinity;
    return static_cast<double>(blnkcm.fget(t.kgxbzr(ia, col) + 1L));
  };
  // Spectrum normalisation against the projectile's beta*gamma.
  const auto set_kinematics = [&c](double ppn, double eta) {
    c.ppneld = ppn;
    c.etaeld = eta;
    c.gameld = std::sqrt(1.0 + eta * eta);
    const double d = (eta - 1.02) / 0.4;
    double cr = 1.0 + (2.0 / 3.0) * std::exp(-0.5 * d * d);
    if (eta < 0.4) cr = 1.0 / 3.0 + (2.0 / 3.0) * cr * eta / 0.4;
    if (eta < 0.25) cr = 1.0 / 3.0 + (2.0 / 3.0) * cr * eta / 0.25;
    c.crreld = cr;
  };

  double omegac;
  if (std::abs(a) > 1) {
    int is = 0;
    for (int i = t.isondx(1, z); i <= t.isondx(2, z); ++i)
      if (t.isomnm(i) == a) is = i;
    if (is == 0)
      for (int i = t.isqndx(1, z); i <= t.isqndx(2, z); ++i)
        if (t.isqmnm(i) == a) is = isotopdim::mxisnt + i;
    c.iselds(0) = is;
    if (is > 0) {
      c.izweld(0) = t.is2zwa(is);
    } else {
      int izz0 = -1;
      exmsaz(a, z, true, izz0);
      c.izweld(0) = izz0;
    }
    set_kinematics(pproj / (m / kAmu), pproj / (m / kAmu) / kAmu);
    c.omedmn(0) = threshold(std::abs(a), c.izweld(0));
    omegac = kHbarC * c.gameld / (kR0 * std::cbrt(static_cast<double>(std::abs(a))));
  } else {
    c.iselds(0) = 0;
    set_kinematics(pproj, pproj / m);
    c.omedmn(0) = kInfinity;
    if (pp.lhadro(kproj)) {
      c.izweld(0) = -1;
      omegac = kHbarC * c.gameld / kNucleonRadius;
    } else {
      omegac = kInfinity;
    }
  }
  const double ekproj = (c.gameld - 1.0) * m;
  c.omedmx(0) = std::min(ekproj, omegac);

  // Target nuclei: every isotope of every element of the material with its atom density.
  const Qvzmat& q = qvzmat;
  const Qvzcmp& qc = qvzcmp;
  c.ntelds = 0;
  const auto add_nucleus = [&](int iz, int ia, int is, int col, double mass, double dens) {
    if (c.ntelds >= emd::mxelds) flabrt("XELDIS", "MORE THAN 80 TARGET NUCLEI FOR IAELDS");
    const int i = ++c.ntelds;
    c.izelds(i) = iz;
    c.iaelds(i) = ia;
    c.iselds(i) = is;
    c.izweld(i) = col;
    c.amelds(i) = mass;
    c.anelds(i) = dens;
  };
  const auto add_element = [&](int e, double rho) {
    const int iz = rt::nint(q.ztar(e));
    if (!(rho > 0.0) || !(q.amss(e) > 0.0) || iz < 1) return; // black hole, vacuum
    const double n = kAvogmb * rho / q.amss(e);
    if (q.mssnum(e) <= 0) {
      for (int s = t.isondx(1, iz); s <= t.isondx(2, iz); ++s)
        add_nucleus(iz, t.isomnm(s), s, t.is2zwa(s), t.amnsti(s), n * t.abuiso(s));
      return;
    }
    const int ia = q.mssnum(e), is = q.msindx(e);
    if (is >= 1 && is <= isotopdim::mxisal) {
      add_nucleus(iz, ia, is, t.is2zwa(is), t.amnsti(is), n);
    } else {
      int col = -1;
      const double dm = exmsaz(ia, iz, true, col);
      add_nucleus(iz, ia, is, col, ia * kAmu + 0.001 * dm, n);
    }
  };
  if (q.icomp(mmat) > 0) {
    for (int i = q.icomp(mmat); i <= q.icomp(mmat) + qc.icompl(mmat) - 1; ++i)
      add_element(qc.matnum(i), qc.contnt(i));
  } else {
    add_element(mmat, q.rho(mmat));
  }

  double natoms = 0.0;
  for (int i = 1; i <= c.ntelds; ++i) natoms += c.anelds(i);
  c.xsteld(1) = c.xsteld(2) = 0.0;
  for (int i = 1; i <= c.ntelds; ++i) {
    const double ektrgt = (c.gameld - 1.0) * c.amelds(i);
    if (c.iaelds(i) > 1) {
      c.omedmn(i) = threshold(c.iaelds(i), c.izweld(i));
      omegac = kHbarC * c.gameld / (kR0 * std::cbrt(static_cast<double>(c.iaelds(i))));
    } else if (c.iaelds(i) == 1) {
      c.izweld(i) = c.izelds(i) == 1 ? 2 : 1;
      c.omedmn(i) = threshold(1, c.izweld(i));
      omegac = kHbarC * c.gameld / kNucleonRadius;
    } else {
      flabrt("XELDIS", "IAELDS(I) <= 0");
    }
    c.omedmx(i) = std::min(ektrgt, omegac);
    double etxeld = 0.0;
    c.xselds(0, i) = c.lpelds ? c.anelds(i) * xedbzr(0, i, etxeld) : 0.0;
    c.xselds(i, 0) = c.ltelds ? c.anelds(i) * xedbzr(i, 0, etxeld) : 0.0;
    c.xsteld(1) += c.xselds(0, i);
    c.xsteld(2) += c.xselds(i, 0);
  }
  sgmdis = c.xsteld(1) + c.xsteld(2);
  const double result = natoms > 0.0 ? sgmdis / natoms : 0.0;
  u = {true, key, mmat, switches, pproj, m, sgmdis, result};
  return result;
}

namespace {

constexpr double kE2 = 1.439965177813656e-3; // e^2, GeV fm
constexpr double kOnemns = 0.999999999999999;
constexpr int kMaxTrials = 100000; // bound of the photon-energy rejection
constexpr int kMaxFragmentSlot = 30;

// Saved heavy-ion entry of the hadron table while it stands for the emitter.
struct HeavyIonSave {
  double am, ga, tau, amdisc, zmnabs, atnmna;
  int ich, ibar, iptype, isosym, ichcon, k1, k2;
};

void save_entry(int i, HeavyIonSave& s) {
  const Part& p = part;
  s = {p.am(i),   p.ga(i),      p.tau(i),    p.amdisc(i), p.zmnabs(i), p.atnmna(i), p.ich(i),
       p.ibar(i), p.iptype(-2), p.isosym(i), p.ichcon(i), p.k1(i),     p.k2(i)};
}

void restore_entry(int i, const HeavyIonSave& s) {
  Part& p = part;
  p.am(i) = s.am;
  p.ga(i) = s.ga;
  p.tau(i) = s.tau;
  p.amdisc(i) = s.amdisc;
  p.zmnabs(i) = s.zmnabs;
  p.atnmna(i) = s.atnmna;
  p.ich(i) = s.ich;
  p.ibar(i) = s.ibar;
  p.iptype(-2) = s.iptype;
  p.isosym(i) = s.isosym;
  p.ichcon(i) = s.ichcon;
  p.k1(i) = s.k1;
  p.k2(i) = s.k2;
  prtopp(i);
}

// Heavy-fragment type slot for a new nucleus: above the fixed types and those in use.
int new_fragment_slot(int lowest) {
  const Fheavy& f = fheavy;
  int s = lowest;
  for (int i = 1; i <= f.npheav; ++i) s = std::max(s, f.kheavy(i) + 1);
  if (s > kMaxFragmentSlot) flabrt("ELDSEV", "NO FREE FHEAVY TYPE SLOT");
  return s;
}

// Renormalises a direction whose squared norm is off by d (series of 1/sqrt(1 + d)).
void renormalise(double& cx, double& cy, double& cz) {
  const double d = cx * cx + cy * cy + cz * cz - 1.0;
  const double f = 1.0 - 0.5 * d + 0.375 * d * d;
  cx *= f;
  cy *= f;
  cz *= f;
}

// Boost of a particle of mass m (momentum p along the cosines, kinetic energy tk) by gamma*beta
// eta, gamma g, to the laboratory.
void boost_to_lab(const double* eta, double g, double m, double& tk, double& pl, double& cx,
                  double& cy, double& cz) {
  double p[3] = {pl * cx, pl * cy, pl * cz};
  const double e = tk + m;
  const double b = eta[0] * p[0] + eta[1] * p[1] + eta[2] * p[2];
  for (int k = 0; k < 3; ++k) p[k] += eta[k] * (e + b / (1.0 + g));
  const double pm = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
  pl = pm;
  if (pm > 0.0) {
    cx = p[0] / pm;
    cy = p[1] / pm;
    cz = p[2] / pm;
  }
  if (m <= 1e-30) {
    tk = pm;
    return;
  }
  const double c = (pm / m) * (pm / m);
  tk = c <= 1e-4 ? m * c / 2.0 * (1.0 - c / 4.0 * (1.0 - c / 2.0)) : std::sqrt(pm * pm + m * m) - m;
}

} // namespace

double eldsev_photon_energy(int ie, int jdiss, double omemin, double omemax, bool closing,
                            double& rndcho) {
  // The density is the curve k sigma(w) of the bin times the spectrum ln(wmax/w)/w, drawn by
  // rejection with a recycled deviate.  In a table bin the trial is uniform and the bound is the
  // bin's bound of k sigma/w times ln(wmax/w0).  The closing interval runs from the top of the
  // table w0 up to wmax, many decades at high Lorentz factors, where a uniform trial would be
  // accepted with probability about (w0/wmax) ln(wmax/w0)/2; there the trial follows the
  // spectrum itself (t = ln(wmax/w) has a density proportional to t) and the acceptance is the
  // curve over its bound w0 times the bin's bound of k sigma/w, which is 1 for the flat curve.
  const Cmelds& c = cmelds;
  const double w0 = c.ebzeld(ie - 1, jdiss), w1 = c.ebzeld(ie, jdiss);
  const double wa = std::max(omemin, w0), wb = std::min(kOnemns * omemax, w1);
  const double* pbz = &c.pbzeld(0, ie, jdiss);
  const double bound = c.pbzeld(4, ie, jdiss);
  const double ta = closing ? std::log(omemax / wa) : 0.0;
  const double tb = closing ? std::log(omemax / wb) : 0.0;
  double omega = wa, f = 0.0, u = flrndm();
  for (int n = 0;; ++n) {
    if (n >= kMaxTrials) flabrt("ELDSEV", "NO PHOTON ENERGY ACCEPTED");
    const double v = (u - f) / (1.0 - f);
    if (closing) {
      omega = std::clamp(omemax * std::exp(-std::sqrt(tb * tb + (ta * ta - tb * tb) * v)), wa, wb);
      f = fbezie((omega - w0) / (w1 - w0), pbz) / (bound * w0);
    } else {
      omega = wa + (wb - wa) * v;
      f = fbezie((omega - w0) / (w1 - w0), pbz) / omega * std::log(omemax / omega) / bound /
          std::log(omemax / w0);
    }
    u = flrndm();
    if (u < f) break;
    if (!(f < 1.0)) f = 0.0;
  }
  rndcho = u / f;
  return omega;
}

void eldsev(int jproj, double pproj, double ekproj, double ttx, double tty, double ttz,
            double txxpol, double tyypol, double tzzpol, double wee, int mmat, double& biaine,
            bool lcheck, bool& lrejec) {
  Cmelds& c = cmelds;
  Genstk& g = genstk;
  Resnuc& r = resnuc;
  Fheavy& fh = fheavy;
  Part& pt = part;
  Phnccm& ph = phnccm;
  // 1. Entry.
  if (!c.leldss) flabrt("ELDSEV", ".NOT.LELDSS");
  lrejec = false;
  const auto reject = [&] {
    lrejec = true;
    r.ichbln = 0;
  };
  double rndcho;
  if (lcheck) {
    const double sold = c.xsteld(1) + c.xsteld(2);
    double snew = 0.0;
    xeldis(jproj, pproj, mmat, snew);
    const double rr = flrndm();
    if (!(sold > 0.0) || rr >= snew / sold) {
      reject();
      return;
    }
    rndcho = rr * sold / snew;
  } else {
    rndcho = flrndm();
  }
  // 2-3. Direction of the process and partner nucleus.
  parevt.lrvkin = parevt.lvp2xx = false;
  double rr = rndcho * (c.xsteld(1) + c.xsteld(2));
  int idiss = 0, iemit = 0, itargt = 0, jdiss = 0;
  bool lptswp;
  int kproj = jproj;
  double pla = pproj, ekin = ekproj, txx = ttx, tyy = tty, tzz = ttz;
  if (c.xsteld(1) > rr) {
    for (int i = 1; i <= c.ntelds && iemit == 0; ++i) {
      rr -= c.xselds(0, i);
      if (rr < 0.0) iemit = i;
    }
    if (iemit == 0) flabrt("ELDSEV", "NO IEMIT SELECTED");
    itargt = iemit;
    idiss = 0;
    jdiss = 1 - iemit;
    lptswp = true;
  } else {
    rr -= c.xsteld(1);
    for (int i = 1; i <= c.ntelds && idiss == 0; ++i) {
      rr -= c.xselds(i, 0);
      if (rr < 0.0) idiss = i;
    }
    if (idiss == 0) flabrt("ELDSEV", "NO IDISS SELECTED");
    itargt = jdiss = idiss;
    iemit = 0;
    lptswp = false;
  }
  // 4. Projectile frame: the target nucleus at rest in the laboratory is the emitter.
  bool lhisav = false;
  int idhion = 0;
  HeavyIonSave saved{};
  double eta[3] = {0, 0, 0}, gam = 1.0;
  const int ae = c.iaelds(iemit), ze = c.izelds(iemit);
  if (lptswp) {
    if (ae > 4 || ze > 2 || ae - ze > 2) {
      lhisav = true;
      idhion = pt.iptokp(-2);
      save_entry(idhion, saved);
      pt.am(idhion) = pt.amdisc(idhion) = c.amelds(iemit);
      pt.ich(idhion) = ze;
      pt.ibar(idhion) = ae;
      pt.tau(idhion) = pt.tau(1);
      pt.ga(idhion) = 0.0;
      pt.iptype(-2) = 100 * ae + 100000 * ze + 29;
      fh.icheav(29) = fh.ibheav(29) = 0;
      prtopp(idhion);
    } else {
      int code = 1;
      if (ae == 1)
        code = ze == 1 ? 1 : 8;
      else if (ae == 2)
        code = -3;
      else if (ae == 3)
        code = ze == 1 ? -4 : -5;
      else
        code = -6;
      idhion = pt.iptokp(code);
    }
    r.ibtar = c.iaelds(0);
    r.ichtar = c.izelds(0);
    const double mp = c.amelds(0);
    eta[0] = pproj * ttx / mp;
    eta[1] = pproj * tty / mp;
    eta[2] = pproj * ttz / mp;
    gam = (mp + ekproj) / mp;
    const double em = c.amelds(iemit);
    const double en = std::sqrt(eta[0] * eta[0] + eta[1] * eta[1] + eta[2] * eta[2]);
    pla = en * em;
    txx = -eta[0] / en;
    tyy = -eta[1] / en;
    tzz = -eta[2] / en;
    ekin = gam * em - em;
    kproj = idhion;
    cmblnc.pxttot = pla * txx;
    cmblnc.pyttot = pla * tyy;
    cmblnc.pzttot = pla * tzz;
    cmblnc.pttot = pla;
  }
  const auto restore_particle = [&] {
    if (lhisav) restore_entry(idhion, saved);
  };
  // 5. Photon-energy window.
  const double omemin = c.omedmn(idiss), omemax = c.omedmx(iemit);
  if (omemin >= omemax) {
    restore_particle();
    reject();
    return;
  }
  // 6. Code of the projectile among the products.
  int mproj = jproj;
  if (jproj == -2) {
    fh.amnhea(7) = c.amelds(0);
    fh.amheav(7) = amnama(c.amelds(0), c.iaelds(0), c.izelds(0));
    fh.ibheav(7) = c.iaelds(0);
    fh.icheav(7) = c.izelds(0);
    fh.imheav(7) = fh.ihheav(7) = 0;
    mproj = -(100 * c.iaelds(0) + 100000 * c.izelds(0) + 7);
  }
  // 7. Code of the emitter after the emission.
  int nproj;
  if (ae == c.iaelds(idiss) && ze == c.izelds(idiss) && jproj == kproj) {
    nproj = mproj;
  } else if (ae < 2) {
    if (iemit == 0) {
      nproj = jproj;
    } else {
      if (ae < 1) flabrt("ELDSEV", "IAELDS(IEMIT) < 0");
      nproj = ze == 1 ? 1 : 8;
    }
  } else if (ae == 2 && ze == 1) {
    nproj = -3;
  } else if (ae == 3 && ze == 1) {
    nproj = -4;
  } else if (ae == 3 && ze == 2) {
    nproj = -5;
  } else if (ae == 4 && ze == 2) {
    nproj = -6;
  } else {
    const int s = new_fragment_slot(8);
    fh.amnhea(s) = c.amelds(iemit);
    fh.amheav(s) = amnama(c.amelds(iemit), ae, ze);
    fh.ibheav(s) = ae;
    fh.icheav(s) = ze;
    fh.imheav(s) = fh.ihheav(s) = 0;
    nproj = -(100 * ae + 100000 * ze + s);
  }
  // 8. Photoabsorption with every component on.
  const double wsave[4] = {ph.wgdrtt, ph.wgdelt, ph.wquade, ph.wgamhg};
  const auto restore_weights = [&] {
    ph.wgdrtt = wsave[0];
    ph.wgdelt = wsave[1];
    ph.wquade = wsave[2];
    ph.wgamhg = wsave[3];
  };
  ph.wgdrtt = ph.wgdelt = ph.wquade = ph.wgamhg = 1.0;
  const double kspec = k2Alpha * ze * ze / std::numbers::pi;
  // 9. Energy bin in proportion to its share of the pair's cross section.
  double rb = flrndm() * c.xselds(idiss, iemit) / c.anelds(itargt);
  int ie = 0;
  for (int k = 1; k <= c.nbzeld(jdiss) && ie == 0; ++k) {
    rb -= c.xselbz(k, jdiss);
    if (rb < 0.0) ie = k;
  }
  if (ie == 0) flabrt("ELDSEV", "NO ENERGY INTERVAL SELECTED");
  const int ad = c.iaelds(idiss), zd = c.izelds(idiss);
  // Bins above ngx are the flat closing interval beyond the absorber's table.
  const int ngx = (ad >= 1 && ad <= isotopdim::namsmx && c.izweld(idiss) >= 1 &&
                   c.izweld(idiss) <= isotopdim::nzgvax)
                      ? isotop.ngxbzr(ad, c.izweld(idiss))
                      : 0;
  const bool closing = ie > ngx;
  // 10. Photon energy in the bin.
  const double omega = eldsev_photon_energy(ie, jdiss, omemin, omemax, closing, rndcho);
  c.epheld = omega;
  // 11. The flat extension above the absorber's table.
  if (closing) {
    const double sg = xtgnuc(omega, ad, zd);
    restore_weights();
    const double ff = sg * kspec / c.pbzeld(0, ie, jdiss);
    if (rndcho >= ff) {
      restore_particle();
      reject();
      return;
    }
    rndcho /= ff;
  }
  // 12. Impact parameters beyond the nuclear reach: the photon may not excite the giant
  // dipole resonance when it comes from closer in.
  const double beta = c.etaeld / c.gameld;
  const double ekdiss = (c.gameld - 1.0) * c.amelds(idiss);
  double sigaa = 0.0;
  {
    // Single nucleons and other hadrons are taken as a nucleon of their charge.
    const auto norm_a = [](int a) { return std::max(std::abs(a), 1); };
    const auto norm_z = [](int a, int z) {
      return std::abs(a) <= 1 ? std::min(std::abs(z), 1) : z;
    };
    double md = c.amelds(idiss), me = c.amelds(iemit);
    sigiaa(norm_z(ad, zd), norm_a(ad), md, norm_z(ae, ze), norm_a(ae), me, ekdiss, sigaa);
  }
  const double reach = std::sqrt(std::max(0.0, sigaa) / (10.0 * std::numbers::pi));
  const double m0 = c.amelds(0), mtg = c.amelds(itargt);
  const double mu = m0 * mtg / (m0 + mtg);
  const double db =
      0.5 * std::numbers::pi * kE2 * c.izelds(0) * c.izelds(itargt) / (mu * beta * beta * c.gameld);
  const double xi = (reach + db) * omega / (c.etaeld * kHbarC);
  bool marked = false;
  if (xi > 0.0) {
    const double k0 = besk0d(xi), k1 = besk1d(xi);
    const double fs =
        (xi * k0 * k1 - 0.5 * xi * xi * (k1 * k1 - k0 * k0) * (1.0 - 1.0 / (c.gameld * c.gameld))) /
        (beta * beta) / std::log(omemax / omega) / c.crreld;
    if (rndcho >= fs) {
      marked = true;
      rndcho = fs < 1.0 ? (rndcho - fs) / (1.0 - fs) : 0.0;
    }
  }
  // 13. Absorption at this energy; a marked photon is not absorbed through the giant dipole
  // resonance.
  ph.wgdrtt = ph.wgdelt = ph.wquade = ph.wgamhg = 1.0;
  const double sga = xtgnuc(omega, ad, zd);
  if (marked) {
    const double ff = sga > 0.0 ? (sga - ph.sgdrtt) / sga : 0.0;
    if (rndcho >= ff) {
      restore_weights();
      restore_particle();
      reject();
      return;
    }
    ph.sgamtt -= ph.sgdrtt * ph.wgdrtt;
    ph.wgdrtt = 0.0;
    ph.sgdrtt = 0.0;
  }
  // 14. Emission kinematics in the absorber's rest frame: the smallest virtuality.
  c.jeelds = iemit;
  c.jdelds = idiss;
  const double me = c.amelds(iemit);
  const double pe = c.etaeld * me, ee = c.gameld * me;
  const double ee1 = ee - omega;
  const double pe1 = std::sqrt(std::max(0.0, (ee1 - me) * (ee1 + me)));
  const double vv = omega / ee;
  const double q2mx = 2.0 * (pe * pe1 + ee * ee1 - me * me);
  const double dq = ee * pe1 - pe * ee1;
  const double q2mn = me * me * vv * vv / (1.0 - vv) + dq * dq / (ee * ee1);
  double q2 = q2mn;
  // Rounding may put the lower limit above the upper one: then no deflection.
  bool deflect = true;
  if (q2mn > q2mx) {
    rt::write_l(lunerr, " *** Eldsev:Qqsq,Qqmxx", q2, q2mx);
    q2 = kOnemns * q2mx;
    deflect = false;
  }
  c.qu2eld = q2;
  // 15. Biasing: a copy of the projectile may go on beside the event.
  const double b = biaine;
  double weprod = wee;
  g.np0 = 0;
  const auto projectile_copy = [&](double w) {
    g.np0 = 1;
    g.kpart(1) = mproj;
    g.cxr(1) = ttx;
    g.cyr(1) = tty;
    g.czr(1) = ttz;
    g.cxrpol(1) = txxpol;
    g.cyrpol(1) = tyypol;
    g.czrpol(1) = tzzpol;
    g.tki(1) = ekproj;
    g.plr(1) = pproj;
    g.agesec(1) = 0.0;
    g.infext(1) = 0;
    g.wei(1) = w;
  };
  if (b > 5e-16) {
    projectile_copy((1.0 - b) * wee);
    weprod = b * wee;
  } else if (b < -5e-16) {
    biaine = -b;
    weprod = -b * wee;
    if (!(flrndm() < -b)) projectile_copy(wee);
  }
  // 16. The emitter after the emission.
  double t = 0.0;
  if (deflect && q2mx - q2 > 0.0) t = (q2 - q2mn) / (q2mx - q2);
  const double cth = (1.0 - t) / (1.0 + t), sth = 2.0 * std::sqrt(t) / (1.0 + t);
  double cph = 1.0, sph = 0.0;
  for (int n = 0;; ++n) {
    if (n >= kMaxTrials) flabrt("ELDSEV", "NO AZIMUTH");
    const double u1 = 2.0 * flrndm() - 1.0, u2 = 2.0 * flrndm() - 1.0;
    const double s = u1 * u1 + u2 * u2;
    if (s <= 1.0 && s > 0.0) {
      cph = (u1 * u1 - u2 * u2) / s;
      sph = 2.0 * u1 * u2 / s;
      break;
    }
  }
  double cx, cy, cz;
  const double st2 = txx * txx + tyy * tyy;
  const bool small = st2 < 2.5e-31;
  if (small) {
    cx = sth * cph;
    cy = sth * sph;
    cz = tzz * cth;
  } else {
    const double st = std::sqrt(st2);
    cx = txx * cth + sth * (cph * txx * tzz - sph * tyy) / st;
    cy = tyy * cth + sth * (cph * tyy * tzz + sph * txx) / st;
    cz = tzz * cth - sth * cph * st;
  }
  const double n2 = cx * cx + cy * cy + cz * cz;
  if (std::fabs(n2 - 1.0) > 1e-13) {
    rt::write_l(lunerr,
                small ? " Eldsev: cosine troubles!! 1sm" : " Eldsev: cosine troubles!! 1la");
    rt::write_l(lunerr, " TXYZ,TXYZ0,TXYZE,COSTHE", n2, txx * txx + tyy * tyy + tzz * tzz,
                sth * sth + cth * cth, cth);
  }
  renormalise(cx, cy, cz);
  if (g.np0 + 1 > dimpar::mxp) flabrt("ELDSEV", "GENSTK FULL");
  const int ke = ++g.np0;
  g.np = ke;
  g.kpart(ke) = nproj;
  g.cxr(ke) = cx;
  g.cyr(ke) = cy;
  g.czr(ke) = cz;
  g.cxrpol(ke) = -2.0;
  g.cyrpol(ke) = g.czrpol(ke) = 0.0;
  g.agesec(ke) = 0.0;
  g.infext(ke) = 0;
  g.tki(ke) = ekin - omega;
  g.plr(ke) = std::sqrt(g.tki(ke) * (g.tki(ke) + 2.0 * me));
  g.wei(ke) = weprod;
  // 17. The virtual photon.
  double qx = pla * txx - g.plr(ke) * cx, qy = pla * tyy - g.plr(ke) * cy,
         qz = pla * tzz - g.plr(ke) * cz;
  c.ppheld = std::sqrt(qx * qx + qy * qy + qz * qz);
  if (!(c.ppheld > 0.0)) flabrt("ELDSEV", "PHOTON WITHOUT MOMENTUM");
  qx /= c.ppheld;
  qy /= c.ppheld;
  qz /= c.ppheld;
  const double dn = qx * qx + qy * qy + qz * qz - 1.0;
  if (std::fabs(dn) > 2e-15) {
    if (std::fabs(dn) > 1e-13) {
      rt::write(lunerr, "(A,1P,G22.15,/,1X,3G22.15)", " ELDSEV IN, TXYZ:", 1.0 + dn, qx, qy, qz);
      rt::write(lunerr, "(A,1P,G22.15)", " Epheld", omega);
    }
    renormalise(qx, qy, qz);
  }
  // 18. The absorbing nucleus, fixed for the photonuclear event, with its isotope table.
  int imat = -(mmat + 1000000000);
  Ncsfta& ns = ncsfta;
  const auto create_table = [&] {
    if (qvzmat.nmat > 709) flabrt("ELDSEV", " NMAT >= MXXMDF");
    qvzmat.ztar(710) = zd;
    qvzmat.mssnum(710) = ad;
    setitb();
  };
  const int isd = c.iselds(idiss);
  if (isd >= 1 && isd <= isotopdim::mxisal) {
    ns.icriso(2) = isd;
    if (ns.kasftb(isd) < 0 && ad > 1) create_table();
  } else {
    int found = 0;
    for (int is = 351; is <= 350 + ns.nextis && found == 0; ++is) {
      const long k = ns.kasftb(is);
      if (k >= 0 && blnkcm.iget(k + 1) == ad && blnkcm.iget(k + 2) == zd) found = is;
    }
    if (found == 0) {
      create_table();
      found = ns.nextis + 350;
    }
    ns.icriso(2) = found;
  }
  // (After the tabulation, which uses the target words of resnuc for its own nuclei.)
  r.amntar = c.amelds(idiss);
  r.ibtar = ad;
  r.ichtar = zd;
  r.ammtar = amnama(r.amntar, ad, zd);
  // 19. Switches of the interaction.
  Parevt& pv = parevt;
  if (!pv.levfin) {
    pv.levfin = true;
    pv.lrvkin = lptswp;
    pv.lvp2xx = false;
    pv.lnwv2x = pv.lv2xnw || lptswp;
    pv.rnswtc = flrndm();
  }
  // 20. The photonuclear event on the absorber at rest.
  const int np0e = g.np0;
  phncev(7, c.ppheld, omega, qx, qy, qz, -2.0, 0.0, 0.0, weprod, imat);
  restore_weights();
  if (g.np0 == np0e + 1) {
    // 21. The photon came back unabsorbed.
    g.np = g.np0 = 0;
    r.ichbln = 0;
    restore_particle();
    lrejec = true;
    return;
  }
  // 22. Back to the laboratory when the event was built in the projectile's frame.
  if (lptswp) {
    // The projectile's rest frame moves with +eta seen from the laboratory.
    for (int k = g.np0; k <= g.np; ++k) {
      double m;
      const int kp = g.kpart(k);
      if (std::abs(kp) < 10000) {
        m = pt.am(pt.iptokp(kp));
      } else {
        if (k != ke) flabrt("ELDSEV", "KPART(KP)???");
        m = me;
      }
      boost_to_lab(eta, gam, m, g.tki(k), g.plr(k), g.cxr(k), g.cyr(k), g.czr(k));
    }
    if (r.ibres >= 1) {
      const int s = new_fragment_slot(7);
      if (fh.npheav >= dimpar::mxheav) flabrt("ELDSEV", "FHEAVY FULL");
      const int n = ++fh.npheav;
      fh.kheavy(n) = s;
      fh.ibheav(s) = r.ibres;
      fh.icheav(s) = r.icres;
      fh.imheav(s) = r.ismres;
      fh.ihheav(s) = std::min(r.ihyres, 4);
      fh.amheav(s) = r.ammres;
      fh.amnhea(s) = r.amnres;
      for (int h = 1; h <= fh.ihheav(s); ++h) {
        fh.khheav(h, s) = r.khyres(h);
        fh.bhheav(h, s) = r.bhyres(h);
      }
      fh.tkheav(n) = r.ekres;
      fh.pheavy(n) = std::sqrt(r.ekres * (2.0 * r.amnres + r.ekres));
      if (r.ptres > 5e-16) {
        fh.cxheav(n) = r.pxres / r.ptres;
        fh.cyheav(n) = r.pyres / r.ptres;
        fh.czheav(n) = r.pzres / r.ptres;
      } else {
        raco(fh.cxheav(n), fh.cyheav(n), fh.czheav(n));
        rt::write_l(lunerr, " ***ELDSEV:", " LPTSWP,PTRES,IBRES,ICRES,IBTAR,ICHTAR", lptswp,
                    r.ptres, r.ibres, r.icres, r.ibtar, r.ichtar,
                    " JPROJ,EKIN,ICH(JPROJ),IBAR(JPROJ)", jproj, ekin, pt.ich(pt.iptokp(jproj)),
                    pt.ibar(pt.iptokp(jproj)));
      }
      fh.wheavy(n) = weprod;
      fh.agheav(n) = 0.0;
      r.ibres = r.icres = 0;
      r.ekres = 0.0;
      g.tv = g.tvrecl = g.tvheav = 0.0;
    }
    for (int i = 1; i <= fh.npheav; ++i)
      boost_to_lab(eta, gam, fh.amnhea(fh.kheavy(i)), fh.tkheav(i), fh.pheavy(i), fh.cxheav(i),
                   fh.cyheav(i), fh.czheav(i));
    restore_particle();
  }
  // 23. Ending: np0 counts the entries before the emitter's again.
  g.np0 -= 1;
  for (int i = 1; i <= g.np; ++i) {
    const double d = g.cxr(i) * g.cxr(i) + g.cyr(i) * g.cyr(i) + g.czr(i) * g.czr(i) - 1.0;
    if (std::fabs(d) > 2e-15) {
      if (std::fabs(d) > 1e-13) {
        rt::write(lunerr, "(A,1P,G22.15,/,1X,3G22.15)", " ELDSEV, TXYZ:", 1.0 + d, g.cxr(i),
                  g.cyr(i), g.czr(i));
        rt::write(lunerr, "(A,I6,1P,G22.15)", " Kpart, Tki", g.kpart(i), g.tki(i));
      }
      renormalise(g.cxr(i), g.cyr(i), g.czr(i));
    }
  }
  for (int i = 1; i <= fh.npheav; ++i) {
    const double d = fh.cxheav(i) * fh.cxheav(i) + fh.cyheav(i) * fh.cyheav(i) +
                     fh.czheav(i) * fh.czheav(i) - 1.0;
    if (std::fabs(d) > 2e-15) {
      if (std::fabs(d) > 1e-13) {
        rt::write(lunerr, "(A,1P,G22.15,/,1X,3G22.15)", " ELDSEV, TXYZ:", 1.0 + d, fh.cxheav(i),
                  fh.cyheav(i), fh.czheav(i));
        rt::write(lunerr, "(A,I6,1P,G22.15)", " Kheavy, Tkheav", fh.kheavy(i), fh.tkheav(i));
      }
      renormalise(fh.cxheav(i), fh.cyheav(i), fh.czheav(i));
    }
  }
  r.ichbln = -pt.ich(pt.iptokp(jproj)) - rt::nint(qvzmat.ztar(mmat));
}

} // namespace voran
