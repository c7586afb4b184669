// Material properties at initialisation.
#include "input/material_properties.hpp"

#include <algorithm>
#include <cmath>

#include "hadronic/hadronic_xsec.hpp"
#include "input/material_data.hpp"
#include "numerics/flabrt.hpp"
#include "photonuclear/pphcho.hpp"
#include "records/beamcm.hpp"
#include "records/iounit.hpp"
#include "records/isotop.hpp"
#include "records/paprop.hpp"
#include "records/phnccm.hpp"
#include "records/qvzmat.hpp"
#include "records/thrscm.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr double avogad = 6.0221367e23;       // Avogadro's number, 1/mol
constexpr double avogbc = 0.6022136699999999; // atoms per barn-cm per (g/cm3) / (g/mol)
constexpr double amelct = 0.00051099906;      // electron mass, GeV
constexpr int kneutr = 8;                     // particle code of the neutron
constexpr int kphoto = 7;                     // particle code of the photon
constexpr double infini = 1e30;               // "no interaction", "no radiation"

// The beam particle and the neutron threshold, shared by every material.
struct Beam {
  int kproj;
  double pproj, ekbeam, ekthne;
};

// A material that neither interacts nor radiates: black hole, vacuum, a density of nothing.
void set_empty(int m) {
  qvzmat.ainlng(m) = qvzmat.aellng(m) = qvzmat.x0rad(m) = qvzmat.ainnth(m) = infini;
  qvzmat.aocmbm(m) = qvzmat.eocmbm(m) = 0;
}

// Every density below divides by the atomic weight; an element whose weight could neither be
// read nor computed (no natural isotopes and no mass number) cannot be used.
void require_weight(int m) {
  if (qvzmat.amss(m) >= 5e-16) return;
  for (int lun : {iounit::lunout, iounit::lunerr})
    rt::write(lun,
              "(/,' *** Material ',A8,' (# ',I6,') has no atomic weight: its element has no "
              "natural isotopes; give the atomic weight or the mass number ***')",
              chqvzm.matnam(m), m);
  flabrt("MTPRIN", "NO ATOMIC WEIGHT");
}

// Atom, electron and conduction-electron densities of element material e at its own density.
void element_densities(int e) {
  const double rho = qvzmat.rho(e);
  const double amss = qvzmat.amss(e);
  const int iz = rt::nint(qvzmat.ztar(e));
  qvzmat.cberho(e) = qvzmat.imetal(e) >= 1 ? isotop.izmetl(iz) * avogad * rho / amss : 0.0;
  qvzmat.amssem(e) = amss;
  qvzmat.ztarem(e) = qvzmat.ztar(e);
  qvzmat.aocmbm(e) = avogbc * rho / amss;
  qvzmat.eocmbm(e) = qvzmat.aocmbm(e) * qvzmat.ztar(e);
}

// Macroscopic cross section per unit partial density as the inverse of an interaction length
// (g/cm2); a length of 0 or less means no data and contributes nothing.
double inverse_length(double length) { return length > 0 ? 1.0 / length : 0.0; }
double length_of(double sigma) { return sigma > 0 ? 1.0 / sigma : infini; }

// Photonuclear interaction length (cm) of photons at the beam energy in material m.
double photonuclear_length(const Beam& b, int m) {
  double pphnsg = 0;
  pphcho(b.ekbeam, m, pphnsg, false);
  return pphnsg <= 5e-16 ? infini : 1.0 / pphnsg;
}

void element_properties(const Beam& b, int m) {
  require_weight(m);
  const double rho = qvzmat.rho(m);
  double si = 0, ainl = 0, aeln = 0, aind = 0;
  if (b.kproj != 0 && b.kproj != -1) {
    if (b.kproj == kphoto && phnccm.ifphnc(m) > 0) {
      qvzmat.ainlng(m) = photonuclear_length(b, m);
    } else {
      siginm(b.kproj, m, b.ekbeam, b.pproj, si, ainl);
      qvzmat.ainlng(m) = ainl / rho;
    }
    sigelm(b.kproj, m, b.ekbeam, b.pproj, si, aeln);
    qvzmat.aellng(m) = aeln / rho;
  } else {
    qvzmat.ainlng(m) = qvzmat.aellng(m) = infini;
  }
  siginm(kneutr, m, b.ekthne, thrscm.pthneu, si, aind);
  qvzmat.ainnth(m) = aind / rho;
  if (qvzmat.x0rad(m) < 1e-30) qvzmat.x0rad(m) = flrdln(m, false);
  element_densities(m);
}

void compound_properties(const Beam& b, int m) {
  const int first = qvzmat.icomp(m);
  const int last = first + qvzcmp.icompl(m) - 1;

  // Mean atomic weight and atomic number per atom.
  double sumrho = 0, sumatm = 0, sumz = 0;
  for (int j = first; j <= last; ++j) {
    const int e = qvzcmp.matnum(j);
    require_weight(e);
    sumrho += qvzcmp.contnt(j);
    sumatm += qvzcmp.contnt(j) / qvzmat.amss(e);
    sumz += qvzcmp.contnt(j) * qvzmat.ztar(e) / qvzmat.amss(e);
  }
  if (!(sumatm > 0)) flabrt("MTPRIN", "COMPOUND WITHOUT CONTENT");
  qvzmat.amss(m) = sumrho / sumatm;
  qvzmat.ztar(m) = sumz / sumatm;

  // Interaction lengths: the macroscopic cross sections of the elements add up.
  double si = 0, ainl = 0, aeln = 0, aind = 0;
  double sigin = 0, sigel = 0, signth = 0;
  const bool beam_interacts = b.kproj != 0 && b.kproj != -1;
  for (int j = first; j <= last; ++j) {
    const int e = qvzcmp.matnum(j);
    if (beam_interacts) {
      siginm(b.kproj, e, b.ekbeam, b.pproj, si, ainl);
      sigelm(b.kproj, e, b.ekbeam, b.pproj, si, aeln);
      sigin += qvzcmp.contnt(j) * inverse_length(ainl);
      sigel += qvzcmp.contnt(j) * inverse_length(aeln);
    }
    siginm(kneutr, e, b.ekthne, thrscm.pthneu, si, aind);
    signth += qvzcmp.contnt(j) * inverse_length(aind);
  }
  qvzmat.ainlng(m) = beam_interacts ? length_of(sigin) : infini;
  qvzmat.aellng(m) = beam_interacts ? length_of(sigel) : infini;
  if (b.kproj == kphoto && phnccm.ifphnc(m) > 0) qvzmat.ainlng(m) = photonuclear_length(b, m);
  qvzmat.ainnth(m) = length_of(signth);

  // Densities: the sums over the components.
  double aocmb = 0, eocmb = 0, cbe = 0;
  for (int j = first; j <= last; ++j) {
    const int e = qvzcmp.matnum(j);
    if (qvzmat.aocmbm(e) < 5e-16) element_densities(e);
    aocmb += qvzcmp.aocmbc(j);
    eocmb += qvzcmp.eocmbc(j);
    cbe += isotop.izmetl(rt::nint(qvzmat.ztar(e))) * qvzcmp.contnt(j) * avogad / qvzmat.amss(e);
  }
  qvzmat.aocmbm(m) = aocmb;
  qvzmat.eocmbm(m) = eocmb;
  qvzmat.cberho(m) = cbe;

  // Radiation length: each element radiates as at its partial density in the compound.
  double sinvx0 = 0, rsum = 0;
  for (int j = first; j <= last; ++j) {
    const int e = qvzcmp.matnum(j);
    if (!(qvzcmp.aocmbc(j) > 0)) continue; // a component without atoms does not radiate
    double x0j;
    if (qvzmat.aocmbm(e) > 0) {
      x0j = qvzmat.aocmbm(e) * flrdln(e, false) / qvzcmp.aocmbc(j);
    } else {
      // An element material without density of its own: the element formula at the partial
      // density gives the same length.
      x0j = matdat::radlen(qvzcmp.contnt(j), qvzmat.amss(e), matdat::bmfatm(qvzmat.ztar(e)));
    }
    sinvx0 += 1.0 / x0j;
    rsum += 1.0 / ((qvzmat.ztar(e) + 1.2) * x0j);
  }
  if (!(sinvx0 > 0)) flabrt("MTPRIN", "COMPOUND WITHOUT CONTENT");
  if (qvzmat.x0rad(m) < 1e-30) qvzmat.x0rad(m) = 1.0 / sinvx0;

  // Effective atomic number and weight seen by the electromagnetic shower.
  qvzmat.ztarem(m) = 1.0 / (rsum * qvzmat.x0rad(m)) - 1.2;
  qvzmat.amssem(m) = qvzmat.x0rad(m) / flrdln(m, true);
}

} // namespace

void mtprin() {
  // Beam particle: a radioactive source stands for photons of the electron mass.
  Beam b{};
  if (beamcm.lrdbea) {
    b.kproj = kphoto;
    b.pproj = amelct;
  } else {
    b.kproj = beamcm.ijbeam;
    b.pproj = beamcm.pbeam;
  }
  if (b.kproj < -6 || b.kproj > 64) flabrt("MTPRIN", "BEAM PARTICLE CODE OUT OF RANGE");
  const double amproj = paprop.am(b.kproj);
  b.ekbeam = std::sqrt(amproj * amproj + b.pproj * b.pproj) - amproj;

  // Neutrons at the upper end of their transport threshold and group treatment (never below
  // zero energy, where their momentum would be undefined).
  b.ekthne = std::max({thrscm.ethrij(kneutr), thrscm.ennmax, 0.0});
  thrscm.pthneu = std::sqrt((2.0 * paprop.am(kneutr) + b.ekthne) * b.ekthne);

  // Atomic weights of the elements: computed where none was given, compared where one was.
  for (int m = 3; m <= qvzmat.nmat; ++m) {
    if (qvzmat.icomp(m) >= 1 || rt::nint(qvzmat.ztar(m)) < 1) continue;
    const double amshlp = dfatwg(m);
    if (qvzmat.amss(m) < 5e-16) {
      qvzmat.amss(m) = amshlp;
    } else if (amshlp > 0 && std::fabs(qvzmat.amss(m) - amshlp) > 0.01 * amshlp) {
      rt::write(iounit::lunout,
                "(/,' *** Material ',A8,'(# ',I6,') input atomic weight ',F7.2,"
                "' differs from computed ',F7.2,' ***')",
                chqvzm.matnam(m), m, qvzmat.amss(m), amshlp);
    }
  }

  for (int m = 3; m <= qvzmat.nmat; ++m) {
    if (qvzmat.rho(m) <= 1e-10) {
      set_empty(m);
    } else if (qvzmat.icomp(m) < 1) {
      if (rt::nint(qvzmat.ztar(m)) < 1)
        set_empty(m);
      else
        element_properties(b, m);
    } else {
      compound_properties(b, m);
    }
  }
  for (int m = 1; m <= 2; ++m) set_empty(m);
}

} // namespace voran
