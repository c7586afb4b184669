// Photonuclear macroscopic cross section of a material for real photons.
#include "photonuclear/pphcho.hpp"

#include <algorithm>
#include <cmath>

#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "photonuclear/giant_dipole.hpp"
#include "photonuclear/photonuclear_xsec.hpp"
#include "records/gdrdcm.hpp"
#include "records/iounit.hpp"
#include "records/isotop.hpp"
#include "records/ncsfta.hpp"
#include "records/nucdat.hpp"
#include "records/paprop.hpp"
#include "records/parevt.hpp"
#include "records/phnccm.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"

namespace voran {
namespace {

constexpr double kAmu = 0.9312389069362119; // GeV, nuclear mass unit per nucleon
constexpr double kProtonMass = 0.93827231;  // GeV
constexpr double kNeutronMass = 0.93956563; // GeV
constexpr double kElectronMass = 0.00051099906;
constexpr double kMargin = 2.0e-5;        // GeV, added to every threshold
constexpr double kAvogmb = 0.00060221367; // Avogadro's number times 1e-27
constexpr int kPi0 = 23, kNeutron = 8;    // particle codes

// Component weights of the material's photonuclear option: thousands the giant dipole,
// hundreds the quasi-deuteron, tens the Delta, units the high-energy part; 0 or less: all.
void set_weights(int f) {
  Phnccm& p = phnccm;
  if (f <= 0) {
    p.wquade = p.wgdrtt = p.wgdelt = p.wgamhg = 1.0;
    return;
  }
  p.wgdrtt = f / 1000 != 0 ? 1.0 : 0.0;
  p.wquade = (f % 1000) / 100 >= 1 ? 1.0 : 0.0;
  p.wgdelt = (f % 100) / 10 >= 1 ? 1.0 : 0.0;
  p.wgamhg = f % 10 >= 1 ? 1.0 : 0.0;
}

// Working list of the nuclei of the current material: Z, A, isotope index, moles per cm3 and
// the running sum of cross section (mb) times moles.
constexpr int kMaxIsotopes = 240;
struct List {
  int n = 0;
  int iz[kMaxIsotopes + 1] = {}, ia[kMaxIsotopes + 1] = {}, is[kMaxIsotopes + 1] = {};
  double rm[kMaxIsotopes + 1] = {};
  double sig[kMaxIsotopes + 1] = {};
} lst;

void add_entry(int z, int a, int is, double moles) {
  if (lst.n >= kMaxIsotopes) flabrt("PPHCHO", "MORE THAN 240 ISOTOPES IN THE MATERIAL (IZSIGM)");
  ++lst.n;
  lst.iz[lst.n] = z;
  lst.ia[lst.n] = a;
  lst.is[lst.n] = is;
  lst.rm[lst.n] = moles;
}

// The nuclei of element material e at partial density rho.
void add_element(int e, double rho) {
  const Qvzmat& q = qvzmat;
  const Isotop& t = isotop;
  const int z = rt::nint(q.ztar(e));
  // The black hole and vacuum hold no nuclei.
  if (!(rho > 0.0) || !(q.amss(e) > 0.0) || z < 1) return;
  const double moles = rho / q.amss(e);
  if (q.mssnum(e) >= 1) {
    add_entry(z, q.mssnum(e), q.msindx(e), moles);
    return;
  }
  for (int i = t.isondx(1, z); i <= t.isondx(2, z); ++i)
    add_entry(z, t.isomnm(i), i, moles * t.abuiso(i));
}

// Cross section (mb) of the nucleus (A, Z) for a photon of ekin GeV, 0 at and below the
// threshold of photoabsorption; just above the emission threshold of a tabulated nucleus the
// cross section is ramped up from 0 when the giant-dipole data begin below that threshold.
double nucleus_sigma(double ekin, int a, int z) {
  int izz0 = 0;
  const double dm = exmsaz(a, z, true, izz0);
  double m = a * kAmu + 0.001 * dm;
  const double mpi = paprop.am(kPi0);
  if (izz0 > 0) {
    double eth;
    if (z >= 1 && a != z) {
      int particle = 0;
      eth = photonuclear_threshold(a, z, particle) + kMargin;
    } else {
      // A free nucleon: single-pion photoproduction.
      m = (a - z) * kNeutronMass + z * kProtonMass;
      const double mp = mpi + 5.0 * kMargin;
      eth = mp * (2.0 * m + mp) / (2.0 * m);
    }
    if (ekin <= eth) return 0.0;
    double sigma = xtgnuc(ekin, a, z);
    if (ekin < 2.0 * eth) {
      const int k = gdrdcm.igdrmt % 100000;
      const double e0 = k >= 1 ? 0.001 * gdrdcm.egdrth(k) : 0.0;
      if (e0 < eth) sigma *= xtgthr(ekin, eth, e0, a);
    }
    return sigma;
  }
  // A nucleus outside the tables: the threshold from the masses of the final state.
  const bool atomic = parevt.latmss;
  const double mt = atomic ? amnama(m, a, z) : m;
  const double s = mt * mt + 2.0 * mt * ekin;
  double w;
  if (z < a) {
    int izz1 = 0;
    const double ma = amnama((a - 1) * kAmu + 0.001 * exmsaz(a - 1, z, true, izz1), a - 1, z);
    const double mn = ma - kElectronMass * z + nucdat.elbnde(z);
    w = (atomic ? ma : mn) + paprop.am(kNeutron) + kMargin;
  } else {
    w = (a - z) * kNeutronMass + z * kProtonMass + mpi + 5.0 * kMargin;
  }
  return w * w < s ? xtgnuc(ekin, a, z) : 0.0;
}

// The nuclei of material mmat into the working list.
void fill_list(int mmat) {
  const Qvzmat& q = qvzmat;
  lst.n = 0;
  if (q.icomp(mmat) < 1) {
    add_element(mmat, q.rho(mmat));
  } else {
    const Qvzcmp& c = qvzcmp;
    for (int i = q.icomp(mmat); i <= q.icomp(mmat) + c.icompl(mmat) - 1; ++i)
      add_element(c.matnum(i), c.contnt(i));
  }
}

} // namespace

double photonuclear_threshold(int a, int z, int& particle) {
  int izz0 = 0;
  const double m = a * kAmu + 0.001 * exmsaz(a, z, true, izz0);
  if (izz0 > 0 && z >= 1 && a != z) {
    particle = std::max(1, isotop.ithnci(0, a, izz0));
    return std::max(0.0, isotop.thrnci(0, a, izz0));
  }
  if (izz0 > 0 || z >= a) {
    // A free nucleon (or a nucleus without neutrons): single-pion photoproduction.
    const double mn = (a - z) * kNeutronMass + z * kProtonMass, mp = paprop.am(kPi0);
    particle = 7;
    return mp * (2.0 * mn + mp) / (2.0 * mn);
  }
  // Outside the tables: the neutron's separation energy from the masses, at rest.
  int izz1 = 0;
  const double mr = (a - 1) * kAmu + 0.001 * exmsaz(a - 1, z, true, izz1);
  const double w = mr + paprop.am(kNeutron);
  particle = 1;
  return std::max(0.0, (w - m) * (w + m) / (2.0 * m));
}

void pphcho(double ekin, int mmat, double& pphnsg, bool lpphch) {
  set_weights(phnccm.ifphnc(mmat));
  fill_list(mmat);
  lst.sig[0] = 0.0;
  for (int i = 1; i <= lst.n; ++i)
    lst.sig[i] = lst.sig[i - 1] + nucleus_sigma(ekin, lst.ia[i], lst.iz[i]) * lst.rm[i];
  pphnsg = kAvogmb * lst.sig[lst.n];
  if (!lpphch || pphnsg < 5e-16) return;
  // The target nucleus, in proportion to its share of the cross section.
  const double r = flrndm() * lst.sig[lst.n];
  int i = 1;
  while (i <= lst.n && !(r < lst.sig[i])) ++i;
  if (i > lst.n) flabrt("PPHCHO", "PPHCHO_5000");
  resnuc.ibtar = lst.ia[i];
  resnuc.ichtar = lst.iz[i];
  ncsfta.icriso(2) = lst.is[i];
  // Leave the components of the chosen nucleus in phnccm (the last one's are there already).
  if (i != lst.n) {
    const double x = xtgnuc(ekin, lst.ia[i], lst.iz[i]);
    if (x < 0.0) rt::write_l(iounit::lunerr, " *** Pphcho: Xdummy", x);
  }
}

void pphwyd(double ekin, int mmat, double& pphnsg, bool lpphch, double& biawyd, bool& libwyd) {
  pphcho(ekin, mmat, pphnsg, lpphch);
  biawyd = std::fabs(paprop.biasin(7));
  libwyd = qvzmat.libsnm(mmat);
}

void list_giant_dipole_sources(int mmat, int lunit) {
  const Isotop& t = isotop;
  const Gdrdcm& g = gdrdcm;
  if (!t.listrd) return; // no nuclear data read: no isotopes to list
  fill_list(mmat);
  for (int i = 1; i <= lst.n; ++i) {
    const int z = lst.iz[i], a = lst.ia[i];
    // The free nucleons have no giant dipole; the deuteron has its own photodisintegration.
    if (z <= 1 && a <= 2) {
      if (a == 2)
        rt::write(lunit, "(6X,'Giant dipole of Z =',I4,', A =',I4,': none, built-in ',A)", z, a,
                  "photodisintegration of the deuteron");
      continue;
    }
    // The isotope slot, as the giant-dipole routine finds it: natural, then long-lived.
    int js = 0;
    for (int k = t.isondx(1, z); k <= t.isondx(2, z) && js == 0; ++k)
      if (t.isomnm(k) == a) js = k;
    for (int k = t.isqndx(1, z); k <= t.isqndx(2, z) && js == 0; ++k)
      if (t.isqmnm(k) == a) js = isotopdim::mxisnt + k;
    const int jistab =
        js > 0 && std::abs(g.ngdrpn(js)) >= 2 ? (g.ngdrpn(js) < 0 ? -g.ngdrpn(js) : js) : 0;
    if (!g.lgdrld && jistab > 0 && g.ngdrpn(jistab) >= 2) {
      const double e0 = g.egdrth(jistab);
      rt::write(lunit,
                "(6X,'Giant dipole of Z =',I4,', A =',I4,': tabulated photoabsorption curve',"
                "' from the nuclear data, ',F8.3,' to ',F8.3,' MeV')",
                z, a, e0, e0 + 0.2 * (g.ngdrpn(jistab) - 1));
      continue;
    }
    const char* what = "systematics";
    if (js > 0 && js <= isotopdim::mxisnt && gdr::nislor(js) > 0)
      what = "Lorentzians of the isotope";
    else if (gdr::nellor(z) > 0 && (g.lgdrld ? js == 0 || js > isotopdim::mxisnt : js == 0))
      what = "Lorentzians of the element";
    rt::write(lunit, "(6X,'Giant dipole of Z =',I4,', A =',I4,': built-in ',A,A)", z, a, what,
              g.lgdrld ? " (older data)" : "");
  }
}

} // namespace voran
