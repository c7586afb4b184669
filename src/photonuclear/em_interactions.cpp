// Electromagnetic interactions of muons and charged hadrons, photonuclear events and
// electromagnetic dissociation, as the transport loop calls them.
#include "photonuclear/em_interactions.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "photonuclear/photonuclear_xsec.hpp"
#include "records/blnkcm.hpp"
#include "records/cmelds.hpp"
#include "records/genstk.hpp"
#include "records/isotop.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "runtime/intrinsics.hpp"

namespace voran {
namespace {

constexpr double kHbarC = 0.197327053;      // GeV fm
constexpr double kR0 = 1.2;                 // fm, nuclear radius over A^(1/3)
constexpr double kNucleonRadius = 0.875;    // fm, radius of single nucleons and hadrons
constexpr double kAmu = 0.9312389069362119; // GeV, mass unit per nucleon
constexpr double kAvogmb = 0.00060221367;   // Avogadro's number times 1e-27
constexpr double kInfinity = 1.0e30;

// The projectile goes on unchanged as the only product; the nucleus takes no momentum.
void projectile_unchanged(int ij, double ekin, double pla, double txx, double tyy, double tzz,
                          double txxpol, double tyypol, double tzzpol, double wee) {
  Genstk& g = genstk;
  g.kpart(1) = ij;
  g.tki(1) = ekin;
  g.plr(1) = pla;
  g.cxr(1) = txx;
  g.cyr(1) = tyy;
  g.czr(1) = tzz;
  g.cxrpol(1) = txxpol;
  g.cyrpol(1) = tyypol;
  g.czrpol(1) = tzzpol;
  g.wei(1) = wee;
  g.agesec(1) = 0.0;
  g.infext(1) = 0;
  g.np0 = 0;
  g.np = 1;
  g.tv = 0.0;
  resnuc.pxres = resnuc.pyres = resnuc.pzres = resnuc.ptres = 0.0;
  resnuc.ichbln = 0;
}

} // namespace

// Minimal version: the muon goes on unchanged; replaced by the photonuclear subsystem.
void phnvev(int kproj, double pla, double ekin, double txx, double tyy, double tzz, double txxpol,
            double tyypol, double tzzpol, double wee, int /*mmat*/, double /*sigphn*/,
            double /*biaine*/) {
  projectile_unchanged(kproj, ekin, pla, txx, tyy, tzz, txxpol, tyypol, tzzpol, wee);
}

// Minimal version: the projectile goes on unchanged; replaced by the photonuclear subsystem.
void phncev(int kproj, double pnphnc, double enphnc, double txx, double tyy, double tzz,
            double txxpol, double tyypol, double tzzpol, double wee, int /*imat*/) {
  projectile_unchanged(kproj, enphnc, pnphnc, txx, tyy, tzz, txxpol, tyypol, tzzpol, wee);
}

// Minimal version: every dissociation is rejected and genstk is left alone, so that no product
// of a non-event can be loaded later; replaced by the electromagnetic-dissociation model.
void eldsev(int /*jproj*/, double /*pproj*/, double /*ekproj*/, double /*txx*/, double /*tyy*/,
            double /*tzz*/, double /*txxpol*/, double /*tyypol*/, double /*tzzpol*/, double /*wee*/,
            int /*mmat*/, double /*biaine*/, bool /*lcheck*/, bool& lrejec) {
  lrejec = true;
}

// Minimal version: the cross section and the per-pair interval tables only; the macroscopic
// partial cross sections of each pair that the dissociation event samples, and the reuse of
// the previous computation for the same projectile, momentum and material, come with the
// dissociation event. A nucleus without a photoabsorption table is never dissociated.
void xeldis(int kproj, double pproj, int mmat, double& sgmdis) {
  Cmelds& c = cmelds;
  sgmdis = 0.0;
  if (!c.leldss) return;
  const Paprop& pp = paprop;
  const int z = std::abs(pp.ichrge(kproj));
  const int a = pp.ibarch(kproj);
  const double m = pp.am(kproj);
  if (z == 0 || z > 100) return;
  const Isotop& t = isotop;
  c.amelds(0) = m;
  c.iaelds(0) = a;
  c.izelds(0) = z;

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

  double sum = 0.0;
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
    if (c.lpelds) sum += c.anelds(i) * xedbzr(0, i, etxeld);
    if (c.ltelds) sum += c.anelds(i) * xedbzr(i, 0, etxeld);
  }
  sgmdis = sum;
}

} // namespace voran
