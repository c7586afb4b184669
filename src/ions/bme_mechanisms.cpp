// Peripheral reaction mechanisms of the master-equation model.  From the nucleons of each
// nucleus inside the overlap of the two nuclear spheres at the sampled impact parameter, one of
// three mechanisms makes the final fragments: inelastic scattering (one nucleus loses a nucleon,
// which flies off or is absorbed by the partner), transfer (one nucleus wholly in the overlap:
// the rest of the other survives and the overlap forms a middle source) and three-body
// scattering (projectile-like and target-like spectators and a middle source, or incomplete
// fusion of one spectator with it).  Fragment angles come from exponential slopes fixed by mean
// angles, momenta from momentum-loss systematics with asymmetric Goldhaber widths; the energy
// balance fixes the total excitation, which is shared among the fragments.  A middle source that
// qualifies is handed to the pre-equilibrium stage.
#include "ions/bme.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "numerics/root_finders.hpp"
#include "numerics/variates.hpp"
#include "records/bme.hpp"
#include "records/dtevt.hpp"
#include "records/iounit.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include <algorithm>
#include <cmath>
#include <numbers>

namespace voran {

namespace {

constexpr double amuc12 = 0.9312389069362119;
constexpr double pi = std::numbers::pi;
constexpr double kCap89 = 1.5533430342749535;
constexpr long kDrawBound = 100000000; // bound of the rejection loops of the fragment kinematics

double exms(double a, double z) {
  int izz = 0;
  return exmsaz(a, z, true, izz);
}

// One fragment: mass number, charge, mass (ground state, then excited), excitation, c.m.
// momentum, laboratory quantities.
struct Frag {
  double bb = 0, zz = 0, exma = 0, fm = 0, exc = 0;
  double px = 0, py = 0, pz = 0, e = 0;
  double pzlab = 0, tlab = 0, tlabamu = 0, ptr = 0, thlab = 0;
  double p2() const { return px * px + py * py + pz * pz; }
  void set(double a, double z) {
    bb = a;
    zz = z;
    exma = exms(a, z);
    fm = a * amuc12 + exma * 0.001;
    exc = 0;
  }
};

// Frame quantities of the current call.
double helabpn = 0, gamlab = 0, betacm = 0, gamcm = 0, pipt = 0;
int idap = 0, idat = 0;
double themea1_last = 0; // themea1 of the last procedure A

bool lpr() { return outmer.lprbme; }
int lun() { return outmer.lunbme; }

// Procedure A: the slope of a fragment's angular distribution from its mean angle.
double slope_of(double k0, double af, double a0, const char* label) {
  const double e = std::exp(-pi * k0);
  const double themea1 = 2 * k0 / (k0 * k0 + 1) + pi * e / (e + 1);
  themea1_last = themea1;
  double deg = themea1 * 180 / pi + 30 * (1 - af / a0);
  mecman.themea = deg * pi / 180;
  if (mecman.themea >= pi / 2) {
    mecman.themea = kCap89;
    rt::write_l(iounit::lunerr, "BME/PERCOL: THEMEA = ", mecman.themea * 180 / pi, label);
  }
  double k = 0, resid = 0;
  dzerof(0, 35, k, resid, 1e-6, 10000, pangcm);
  return k;
}

// Procedure B: an emission angle of slope k.
double angle_of(double k) {
  for (long n = 0; n < kDrawBound; ++n) {
    const double th = flrnxn(1) / k;
    if (th > pi / 2) continue;
    if (th <= 1e-30) return th;
    if (flrndm() < std::sin(th) / th) return th;
  }
  flabrt("BME/PERCOL", "no emission angle accepted");
}

} // namespace

// The truncated normal fluctuation of procedure C around the most probable momentum pf0, below
// pis, with widths sl below and sr above it (v001: at least 0.001 pf0).
double bme_fluctuate(double pf0, double pis, double sl, double sr, bool v001) {
  if (sl <= 0 || sr <= 0) return pf0;
  const double prangl = pf0 / sl, prangr = (pis - pf0) / sr;
  const double lo = v001 ? -0.999 * prangl : -prangl;
  double g;
  if (prangl + prangr < 2) {
    long n = 0;
    for (;; ++n) {
      g = lo + (prangr - lo) * flrndm();
      if (flrndm() < std::exp(-g * g / 2)) break;
      if (n > kDrawBound) flabrt("BME/PERCOL", "truncated normal number not accepted");
    }
  } else {
    double rg = 0;
    long n = 0;
    for (;; ++n) {
      g = flnrrn(rg);
      if (lo < g && g < prangr) break;
      if (n > kDrawBound) flabrt("BME/PERCOL", "truncated normal number not accepted");
    }
  }
  return g >= 0 ? pf0 + g * sr : pf0 + g * sl;
}

namespace {

// Procedure C: the fragment momentum; pf0 returns the most probable momentum.
double momentum_of(double a0, double af, double theta, int imech, bool fluct, double at, int left,
                   int right, bool v001, double& pf0, double& pis) {
  pis = pipt * af / a0;
  pf0 = std::sqrt(feloss(a0, af, helabpn, theta, imech)) * pis;
  if (!fluct) return pf0;
  const double sl = fsigma(a0, af, at, helabpn, left);
  const double sr = fsigma(a0, af, at, helabpn, right);
  return bme_fluctuate(pf0, pis, sl, sr, v001);
}

// Procedure D: the charge of a spectator of a nucleons taken from the mother (am, zm).
int charge_of(int a, int am, int zm) {
  double excmas[101];
  const int zmax = std::min({a, zm, 100});
  int imin = 0;
  for (int z = 0; z <= zmax; ++z) {
    excmas[z] = (a == z && a > 1) ? 1e30 : exms(a, z);
    if (excmas[z] < excmas[imin]) imin = z;
  }
  const double exmami = excmas[imin];
  for (int z = 0; z <= zmax; ++z)
    excmas[z] = 1 / ((excmas[z] - exmami) * 0.001 / ionpbm.tlanmu + 1);
  for (long n = 0; n < kDrawBound; ++n) {
    int z = 0;
    double s = am, sz = zm;
    for (int k = 0; k < a; ++k) {
      if (flrndm() < sz / s) {
        ++z;
        sz -= 1;
      }
      s -= 1;
    }
    if (flrndm() < excmas[std::min(z, zmax)]) return z;
  }
  flabrt("BME/PERCOL", "spectator charge not accepted");
}

// Stochastic rounding of a count.
int round_stoch(double x) {
  int i = int(x);
  if (flrndm() < x - i) ++i;
  return i;
}

// Procedure E: momentum components of a fragment.
void place(Frag& f, double p, double theta, double phi, double asign, double dsign) {
  f.px = asign * p * std::sin(theta) * std::cos(phi);
  f.py = asign * p * std::sin(theta) * std::sin(phi);
  f.pz = dsign * p * std::cos(theta);
}

// Procedure F: rescales the momenta until the ground states fit, then the total excitation.
bool balance(Frag* fr[], int nf, double fscal, int ntry, double& exctot) {
  Excsha& s = excsha;
  auto load = [&]() {
    s.p2firs = fr[0]->p2();
    s.fmfirs = fr[0]->fm;
    s.fmseco = fr[1]->fm;
    if (nf == 3) {
      s.p2seco = fr[1]->p2();
      s.p2thir = fr[2]->p2();
      s.fmthir = fr[2]->fm;
    }
  };
  load();
  bool ok = false;
  for (int n = 1; n <= ntry; ++n) {
    double zero = 0;
    if (enecon(zero) > 0) {
      ok = true;
      break;
    }
    for (int k = 0; k < nf; ++k) {
      fr[k]->px *= fscal;
      fr[k]->py *= fscal;
      fr[k]->pz *= fscal;
    }
    load();
  }
  if (!ok) return false;
  double sum = 0;
  for (int k = 0; k < nf; ++k) sum += fr[k]->fm;
  double resid = 0;
  dzerof(0, s.etotcm - sum, exctot, resid, 1e-6, 10000, enecon);
  return true;
}

// The rescaling of procedure F for three fragments, with its messages.
bool balance3(Frag* fr[], double& exctot) {
  const Ionpbm& p = ionpbm;
  double fscal = 0.995;
  int n = 22;
  const bool he4 = p.iapbme == 4 && p.izpbme == 2 && p.elabpn < 20;
  if (he4) {
    fscal = 0.95;
    n = p.iatbme == 12 && p.iztbme == 6 ? 45 : 24;
  }
  if (balance(fr, 3, fscal, n, exctot)) return true;
  if (lpr()) {
    if (!he4)
      rt::write_l(lun(), " RESAMPLING! fscal < 0.5 ");
    else if (n == 45)
      rt::write_l(lun(), " RESAMPLING! fscal < 0.1 ", "(4He+12C at ", p.elabpn, " MeV/n)");
    else
      rt::write_l(lun(), " RESAMPLING! fscal < 0.3 ", "(4He+^{", p.iatbme, "}", p.iztbme, " at ",
                  p.elabpn, " MeV/n)");
  }
  return false;
}

bool balance2(Frag* fr[], double& exctot) {
  if (balance(fr, 2, 0.995, 22, exctot)) return true;
  if (lpr()) rt::write_l(lun(), " RESAMPLING! fscal < 0.5 ");
  return false;
}

// Procedure F step 3 and procedure G: excited masses, c.m. energies, laboratory quantities.
void finish(Frag& f) {
  f.fm += f.exc;
  f.e = std::sqrt(f.fm * f.fm + f.p2());
  f.pzlab = gamcm * (f.e * betacm + f.pz);
  f.tlab = std::sqrt(f.fm * f.fm + f.px * f.px + f.py * f.py + f.pzlab * f.pzlab) - f.fm;
  f.tlabamu = f.tlab / f.fm * amuc12;
  f.ptr = std::sqrt(f.px * f.px + f.py * f.py);
  if (f.pzlab > 0)
    f.thlab = std::atan(f.ptr / f.pzlab);
  else if (f.pzlab < 0)
    f.thlab = std::atan(f.ptr / f.pzlab) + pi;
  else
    f.thlab = f.ptr != 0 ? pi / 2 : 2 * pi;
}

// Procedure H.
void table(Frag* fr[], int nf, double sn_dir = 0, int sn_index = -1) {
  if (!lpr()) return;
  rt::write_l(lun(), " A   Z      Estar           T           theta");
  for (int k = 0; k < nf; ++k)
    rt::write_l(lun(), fr[k]->bb, fr[k]->zz, k == sn_index ? sn_dir : fr[k]->exc, fr[k]->tlabamu,
                fr[k]->thlab * 180 / pi);
}

// Procedure I: fragment f as entry j of the event record.
void entry(int j, const Frag& f) {
  if (j > nmxhkk) flabrt("BME/PERCOL", "event record DTEVT1 full");
  Dtevt1& e = dtevt1;
  e.phkk(1, j) = f.px;
  e.phkk(2, j) = f.py;
  e.phkk(3, j) = f.pzlab;
  e.phkk(4, j) = f.tlab + f.fm;
  e.phkk(5, j) = f.fm;
  const int a = int(std::lround(f.bb)), z = int(std::lround(f.zz));
  if (a > 1) {
    e.isthkk(j) = 1001;
    e.jmohkk(1, j) = a;
    e.jmohkk(2, j) = z;
    dtevt2.idres(j) = a;
    dtevt2.idxres(j) = z;
  } else {
    e.isthkk(j) = 1;
    e.jmohkk(1, j) = e.jmohkk(2, j) = 0;
    e.idhkk(j) = z == 1 ? 2212 : 2112;
  }
}

// Procedure J: the middle source to the pre-equilibrium stage, or stored as entry jms.
// Spectators (a, z) from the projectile (pa, pz) and from the target (ta, tz).
void handover(bool lms2buf, Frag& ms, int jms, int pa, int pzs, int ta, int tzs, bool both_new,
              const char* msg1, const char* msg2) {
  Ionpbm& p = ionpbm;
  Predee& d = predee;
  auto store = [&]() {
    entry(jms, ms);
    dtevt1.nhkk = jms;
  };
  if (!lms2buf) return store();
  p.iapbme -= pa;
  p.iatbme -= ta;
  if (p.iapbme <= 3 || p.iatbme <= 3 || (p.iapbme == 4 && p.iatbme == 4)) return store();
  p.izpbme -= pzs;
  p.iztbme -= tzs;
  const double bbvp = p.iapbme, bbvt = p.iatbme, zzvp = p.izpbme, zzvt = p.iztbme;
  const double fmvp = (pa > 0 || both_new) ? bbvp * amuc12 + exms(bbvp, zzvp) * 0.001 : p.fmproj;
  const double fmvt = (ta > 0 || both_new) ? bbvt * amuc12 + exms(bbvt, zzvt) * 0.001 : p.fmtarg;
  if ((p.iapbme - p.izpbme) + (p.iatbme - p.iztbme) <= 2 || p.izpbme + p.iztbme <= 2)
    return store();
  d.eetot0 = ms.tlab + ms.fm;
  p.elabpn = (d.eetot0 - fmvp - fmvt) / bbvp * 1000;
  if (p.elabpn < 12 || p.elabpn > 101) return store();
  d.eexccn = ms.exc;
  d.pxtot0 = ms.px;
  d.pytot0 = ms.py;
  d.pztot0 = ms.pzlab;
  d.thlacn = ms.thlab;
  d.phlacn = std::atan2(ms.py, ms.px);
  d.ajs0ms = 0;
  d.mseqcn = 1;
  if (lpr()) rt::write_l(lun(), msg1, msg2);
  p.linvpt = fmvp > fmvt;
  if (p.linvpt) {
    p.ialigh = p.iatbme, p.izligh = p.iztbme, p.iaheav = p.iapbme, p.izheav = p.izpbme;
  } else {
    p.ialigh = p.iapbme, p.izligh = p.izpbme, p.iaheav = p.iatbme, p.izheav = p.iztbme;
  }
  dtevt1.nhkk = jms - 1;
  buffal();
}

// ---- Inelastic scattering --------------------------------------------------------------------
void inelastic(bool& lresampl) {
  const Ionpbm& p = ionpbm;
  if (lpr()) {
    rt::write_l(lun(), " INELASTIC SCATTERING");
    rt::write_l(lun(), " impact parameter [fm] ", denove.bimpar);
  }
  double pperbu = 0, tperbu = 0;
  ontpro(p.aapbme, pperbu);
  ontpro(p.aatbme, tperbu);
  pperbu = pperbu / (tperbu + pperbu);
  double aipf, bbpf, zzpf, bbun, zzun, fdir;
  if (flrndm() < pperbu) {
    aipf = p.aapbme, bbpf = p.aapbme - 1, zzpf = p.zzpbme, bbun = p.aatbme, zzun = p.zztbme;
    fdir = 1;
  } else {
    aipf = p.aatbme, bbpf = p.aatbme - 1, zzpf = p.zztbme, bbun = p.aapbme, zzun = p.zzpbme;
    fdir = -1;
  }
  double zzsn = 0;
  if (flrndm() < zzpf / aipf) {
    zzpf -= 1;
    zzsn = 1;
  }
  Frag pf;
  pf.set(bbpf, zzpf);
  const double fkadpf =
      slope_of(7.4 * std::pow(p.elabpn, 0.25) + 1.5, bbpf, aipf, " deg   (for PF)");
  bool lifcon = false;
  double fifpro = 0;
  oninfu(helabpn, bbun, fifpro);
  const double u = flrndm();
  double pfpf = 0, pfpf0 = 0, pipf = 0, thpf = 0, pfsn = 0, thsn = 0;
  Frag sn, un;
  if (!(u < fifpro)) {
    // Three bodies.
    un.set(bbun, zzun);
    sn.set(1, zzsn);
    const double fkadsn = p.elabpn / 30 + 4.5;
    bool ok = false;
    for (int jcheck = 0; jcheck < 11 && !ok; ++jcheck) {
      thpf = angle_of(fkadpf);
      pfpf = momentum_of(aipf, bbpf, thpf, 0, true, bbun, -2, 2, false, pfpf0, pipf);
      for (int icheck = 0; icheck < 11; ++icheck) {
        thsn = angle_of(fkadsn);
        const double pisn = pipt * 1 / aipf;
        const double pfsn0 = std::sqrt(feloss(aipf, bbpf, helabpn, thsn, 0)) * pisn;
        if (std::lround(aipf) == 4) {
          pfsn = pfpf != 0 ? pfsn0 * pfpf0 / pfpf : pfsn0;
        } else {
          pfsn = bme_fluctuate(pfsn0, pisn, fsigma(aipf, 1, bbun, helabpn, -2),
                               fsigma(aipf, 1, bbun, helabpn, 2), false);
        }
        const double zipf = zzpf + zzsn;
        const double qvalue = (exms(aipf, zipf) - pf.exma - sn.exma) * 0.001;
        const double w = p.elabpn * p.aapbme * 0.001 * p.fmtarg / (p.fmtarg + p.fmproj) + qvalue -
                         pfpf * pfpf / (2 * pf.fm) - pfsn * pfsn / (2 * sn.fm);
        const double xsixsi = (pfpf * pfpf + pfsn * pfsn - 2 * un.fm * w) / (2 * pfsn);
        const double ahelp = -std::cos(thpf + thsn) * pfpf - xsixsi;
        if (ahelp >= 0) {
          ok = true;
          break;
        }
      }
    }
    if (!ok) {
      if (lpr()) rt::write_l(lun(), " Incomplete Fusion due to", " angle constraint (IS)");
      lifcon = true;
    } else {
      const double phi = 2 * pi * flrndm();
      place(pf, pfpf, thpf, phi, 1, fdir);
      place(sn, pfsn, thsn, phi, -1, fdir);
      un.px = -(pf.px + sn.px);
      un.py = -(pf.py + sn.py);
      un.pz = -(pf.pz + sn.pz);
      Excsha& s = excsha;
      s.eesha1 = bbun / (p.aapbme + p.aatbme - 1);
      s.iicase = 3;
      Frag* fr[3] = {&pf, &sn, &un};
      double exctot = 0;
      if (!balance3(fr, exctot)) {
        lresampl = true;
        return;
      }
      pf.exc = (1 - s.eesha1) * exctot;
      un.exc = s.eesha1 * exctot;
      for (Frag* f : fr) finish(*f);
      table(fr, 3, fdir, 1);
      dtevt1.nhkk = 3;
      entry(1, pf);
      entry(2, sn);
      entry(3, un);
      outmer.linesc = true;
      return;
    }
  }
  // Two bodies (also after lifcon).
  (void)lifcon;
  Frag cn;
  cn.set(bbun + 1, zzun + zzsn);
  thpf = angle_of(fkadpf);
  pfpf = momentum_of(aipf, bbpf, thpf, 0, true, bbun, -2, 2, true, pfpf0, pipf);
  const double phi = 2 * pi * flrndm();
  place(pf, pfpf, thpf, phi, 1, fdir);
  cn.px = -pf.px, cn.py = -pf.py, cn.pz = -pf.pz;
  Excsha& s = excsha;
  s.iicase = 2;
  const double f = bbpf / (p.aapbme + p.aatbme);
  double g = 0;
  for (long n = 0;; ++n) {
    g = 2 * flrndm() - 1;
    if (flrndm() < std::exp(-g * g / 2)) break;
    if (n > kDrawBound) flabrt("BME/PERCOL", "sharing fraction not accepted");
  }
  s.eesha1 = 1 - (f + std::min(f, 1 - f) * g);
  Frag* fr[2] = {&pf, &cn};
  double exctot = 0;
  if (!balance2(fr, exctot)) {
    lresampl = true;
    return;
  }
  pf.exc = (1 - s.eesha1) * exctot;
  cn.exc = s.eesha1 * exctot;
  finish(pf);
  finish(cn);
  table(fr, 2);
  outmer.linesc = true;
  dtevt1.nhkk = 2;
  entry(1, pf);
  entry(2, cn);
}

// ---- Transfer -------------------------------------------------------------------------------
void transfer(bool& lresampl, bool lms2buf) {
  const Ionpbm& p = ionpbm;
  if (lpr()) {
    rt::write_l(lun(), " TRANSFER REACTION");
    rt::write_l(lun(), " impact parameter [fm] ", denove.bimpar);
  }
  int irea = 0, irez = 0;
  double bb0re = 0, bb0ms = 0, redir = 0;
  if (idap == p.iapbme && idat == 0) {
    if (lpr()) rt::write_l(lun(), " PERCOL: PROJ INSIDE", " THE TARGET BUT TARGET-LIKE=TARGET !!");
    rt::write_l(iounit::lunerr, " PERCOL: PROJ INSIDE", " THE TARGET BUT TARGET-LIKE=TARGET !!");
    rt::stop("", rt::kExitError);
  } else if (idap == p.iapbme && idat == p.iatbme) {
    if (lpr())
      rt::write_l(lun(), " RESAMPLING! Complete fusion ", "because of an impact parameter too low");
    lresampl = true;
    return;
  } else if (idap == p.iapbme) {
    irea = p.iatbme - idat;
    irez = charge_of(irea, p.iatbme, p.iztbme);
    bb0re = p.aatbme, bb0ms = p.aapbme, redir = -1;
  } else if (idat == p.iatbme && idap == 0) {
    if (lpr()) rt::write_l(lun(), " PERCOL: TARGET INSIDE", " THE PROJ BUT PROJ-LIKE=PROJ !!");
    rt::write_l(iounit::lunerr, " PERCOL: TARGET INSIDE", " THE PROJ BUT PROJ-LIKE=PROJ !!");
    rt::stop("", rt::kExitError);
  } else if (idat == p.iatbme) {
    irea = p.iapbme - idap;
    irez = charge_of(irea, p.iapbme, p.izpbme);
    bb0re = p.aapbme, bb0ms = p.aatbme, redir = 1;
  } else {
    // Neither nucleus wholly inside: no residue to continue with; a new impact parameter.
    if (lpr()) rt::write_l(lun(), " PERCOL: TRANSFER REACTION", " WITHOUT FULL INCLUSION ?!");
    rt::write_l(iounit::lunerr, " PERCOL: TRANSFER REACTION", " WITHOUT FULL INCLUSION ?!");
    lresampl = true;
    return;
  }
  Frag re, ms;
  const int imsa = p.iapbme + p.iatbme - irea, imsz = p.izpbme + p.iztbme - irez;
  if (imsa - imsz > 200 || imsz > 130) {
    if (lpr()) rt::write_l(lun(), " RESAMPLING! Middle source ", "too heavy");
    lresampl = true;
    return;
  }
  re.set(irea, irez);
  ms.set(imsa, imsz);
  const double fkad =
      slope_of(0.46 * std::pow(p.elabpn, 0.85) + 1.5, re.bb, bb0re, " deg   (for RE)");
  const double thre = angle_of(fkad);
  double pf0 = 0, pis = 0;
  const double pre = momentum_of(bb0re, re.bb, thre, 1, true, bb0ms, -1, 1, true, pf0, pis);
  const double phi = 2 * pi * flrndm();
  place(re, pre, thre, phi, 1, redir);
  ms.px = -re.px, ms.py = -re.py, ms.pz = -re.pz;
  Excsha& s = excsha;
  s.iicase = 2;
  const double fracms = ms.bb / (p.aapbme + p.aatbme);
  s.eesha1 = irea < 2 ? 1.0 : fracms + (1 - fracms) * fracms;
  Frag* fr[2] = {&re, &ms};
  double exctot = 0;
  if (!balance2(fr, exctot)) {
    lresampl = true;
    return;
  }
  re.exc = (1 - s.eesha1) * exctot;
  ms.exc = s.eesha1 * exctot;
  finish(re);
  finish(ms);
  table(fr, 2);
  outmer.ltrans = true;
  dtevt1.nhkk = 1;
  entry(1, re);
  if (redir > 0)
    handover(lms2buf, ms, 2, irea, irez, 0, 0, false, " Second fragment (MS) is going through",
             " pre-equilibrium");
  else
    handover(lms2buf, ms, 2, 0, 0, irea, irez, false, " Second fragment (MS) is going through",
             " pre-equilibrium");
}

// ---- Three-body scattering and incomplete fusion -------------------------------------------
void three_body(bool& lresampl, bool lms2buf) {
  const Ionpbm& p = ionpbm;
  if (lpr()) {
    rt::write_l(lun(), " THREE BODY SCATTERING");
    rt::write_l(lun(), " impact parameter [fm] ", denove.bimpar);
  }
  const int ipla = p.iapbme - idap;
  const int iplz = charge_of(ipla, p.iapbme, p.izpbme);
  const int itla = p.iatbme - idat;
  const int itlz = charge_of(itla, p.iatbme, p.iztbme);
  int imsa = p.iapbme + p.iatbme - ipla - itla, imsz = p.izpbme + p.iztbme - iplz - itlz;
  double bbms = imsa, zzms = imsz;
  if (bbms - zzms > 200 || zzms > 130) {
    if (lpr()) rt::write_l(lun(), " RESAMPLING! Middle source ", "too heavy");
    lresampl = true;
    return;
  }
  const double bbpl = ipla, zzpl = iplz, bbtl = itla, zztl = itlz;
  double plifpr = 0, tlifpr = 0;
  msinfu(helabpn, bbpl, bbtl, plifpr, tlifpr);
  const double u = flrndm();
  Excsha& s = excsha;
  if (u < tlifpr) {
    // Incomplete fusion.
    double bbcf, zzcf, bb0cf, bb0ms, redir;
    if (u < plifpr) {
      bbms += bbpl, zzms += zzpl;
      bbcf = bbtl, zzcf = zztl, bb0cf = p.aatbme, bb0ms = p.aapbme, redir = -1;
    } else {
      bbms += bbtl, zzms += zztl;
      bbcf = bbpl, zzcf = zzpl, bb0cf = p.aapbme, bb0ms = p.aatbme, redir = 1;
    }
    if (bbms - zzms > 200 || zzms > 130) {
      if (lpr()) rt::write_l(lun(), " RESAMPLING! Middle source ", "too heavy (IF)");
      lresampl = true;
      return;
    }
    Frag cf, ms;
    cf.set(bbcf, zzcf);
    ms.set(bbms, zzms);
    const double fkad =
        slope_of(0.46 * std::pow(p.elabpn, 0.85) + 1.5, bbcf, bb0cf, " deg   (for CF)");
    const double thcf = angle_of(fkad);
    double pf0 = 0, pis = 0;
    const bool fl = std::lround(bb0cf) > std::lround(bbcf);
    const double pcf = momentum_of(bb0cf, bbcf, thcf, 2, fl, bb0ms, -1, 1, true, pf0, pis);
    const double phi = 2 * pi * flrndm();
    place(cf, pcf, thcf, phi, 1, redir);
    ms.px = -cf.px, ms.py = -cf.py, ms.pz = -cf.pz;
    s.iicase = 2;
    const double fracms = bbms / (p.aapbme + p.aatbme);
    s.eesha1 = std::lround(bbcf) < 2 ? 1.0 : fracms + (1 - fracms) * fracms;
    Frag* fr[2] = {&cf, &ms};
    double exctot = 0;
    if (!balance2(fr, exctot)) {
      lresampl = true;
      return;
    }
    cf.exc = (1 - s.eesha1) * exctot;
    ms.exc = s.eesha1 * exctot;
    finish(cf);
    finish(ms);
    if (cf.pzlab == 0 && cf.ptr == 0)
      rt::write_l(iounit::lunerr, "BME/PERCOL: zero lab momentum for CF ");
    if (ms.pzlab == 0 && ms.ptr == 0)
      rt::write_l(iounit::lunerr, "BME/PERCOL: zero lab momentum for MS", " (3B-IF)");
    if (lpr()) rt::write_l(lun(), " Incomplete fusion");
    table(fr, 2);
    outmer.l3bifu = true;
    dtevt1.nhkk = 1;
    entry(1, cf);
    const int ca = int(std::lround(bbcf)), cz = int(std::lround(zzcf));
    if (redir > 0)
      handover(lms2buf, ms, 2, ca, cz, 0, 0, false, " Second fragment (MS+P/TL) is going",
               " through pre-equilibrium");
    else
      handover(lms2buf, ms, 2, 0, 0, ca, cz, false, " Second fragment (MS+P/TL) is going",
               " through pre-equilibrium");
    return;
  }
  // Three fragments.
  Frag pl, tl, ms;
  pl.set(bbpl, zzpl);
  tl.set(bbtl, zztl);
  ms.set(imsa, imsz);
  const double fkadpl =
      slope_of(0.46 * std::pow(p.elabpn, 0.85) + 1.5, bbpl, p.aapbme, " deg   (for PL)");
  const double themea1 = themea1_last;
  const double thpl = angle_of(fkadpl);
  double pf0 = 0, pis = 0;
  const double ppl =
      momentum_of(p.aapbme, bbpl, thpl, 1, ipla < p.iapbme, p.aatbme, -1, 1, false, pf0, pis);
  const double rewems = bbms / (p.aapbme + p.aatbme);
  bool corr;
  if (rewems < 0.25)
    corr = true;
  else if (rewems < 1.0 / 3)
    corr = (rewems - 0.25) * 12 < flrndm();
  else
    corr = false;
  double thtl;
  if (!corr) {
    double deg = themea1 * 180 / pi + 30 * (1 - bbtl / p.aatbme);
    mecman.themea = deg * pi / 180;
    if (mecman.themea >= pi / 2) {
      mecman.themea = kCap89;
      rt::write_l(iounit::lunerr, "BME/PERCOL: THEMEA = ", mecman.themea * 180 / pi,
                  " deg   (for TL)");
    }
    double k = 0, resid = 0;
    dzerof(0, 35, k, resid, 1e-6, 10000, pangcm);
    thtl = angle_of(k);
  } else {
    double theshi = 0, rg = 0;
    for (long n = 0;; ++n) {
      const double g = flnrrn(rg);
      theshi = std::pow(1875 * rewems, 0.25) * pi / 180 * std::abs(g);
      if (theshi < thpl) break;
      if (n > kDrawBound) flabrt("BME/PERCOL", "correlated angle not accepted");
    }
    const double solang = std::cos(thpl - theshi) - std::cos(thpl + theshi);
    if (solang < 5e-16) {
      thtl = thpl;
    } else {
      const double uu = flrndm();
      const double chox = (std::cos(thpl - theshi) - std::cos(thpl)) / solang;
      thtl = chox > uu ? thpl - theshi : thpl + theshi;
    }
  }
  const double ptl =
      momentum_of(p.aatbme, bbtl, thtl, 1, itla < p.iatbme, p.aapbme, -1, 1, false, pf0, pis);
  const double phi = 2 * pi * flrndm();
  place(pl, ppl, thpl, phi, 1, 1);
  place(tl, ptl, thtl, phi, -1, -1);
  ms.px = -(pl.px + tl.px), ms.py = -(pl.py + tl.py), ms.pz = -(pl.pz + tl.pz);
  s.iicase = 1;
  const double fracms = bbms / (p.aapbme + p.aatbme);
  bool both_small = false;
  if (imsa == 1)
    s.eesha1 = 0;
  else if (ipla <= 1 && itla <= 1) {
    s.eesha1 = 1;
    both_small = true;
  } else
    s.eesha1 = fracms + (1 - fracms) * fracms;
  if (both_small || itla <= 1)
    s.eesha2 = 0;
  else if (ipla <= 1)
    s.eesha2 = 1;
  else {
    const double q = bbtl / (bbpl + bbtl);
    double g = 0, rg = 0;
    for (long n = 0;; ++n) {
      g = flnrrn(rg);
      if (std::abs(g) < 3) break;
      if (n > kDrawBound) flabrt("BME/PERCOL", "sharing fraction not accepted");
    }
    s.eesha2 = q + std::min(q, 1 - q) * g / 3;
  }
  Frag* fr[3] = {&pl, &tl, &ms};
  double exctot = 0;
  if (!balance3(fr, exctot)) {
    lresampl = true;
    return;
  }
  pl.exc = (1 - s.eesha2) * (1 - s.eesha1) * exctot;
  tl.exc = s.eesha2 * (1 - s.eesha1) * exctot;
  ms.exc = s.eesha1 * exctot;
  for (Frag* f : fr) finish(*f);
  table(fr, 3);
  outmer.l3body = true;
  dtevt1.nhkk = 2;
  entry(1, pl);
  entry(2, tl);
  handover(lms2buf, ms, 3, ipla, iplz, itla, itlz, true, " Third fragment (MS) is going through",
           " pre-equilibrium");
}

} // namespace

void percol(bool& lresampl, bool lms2buf) {
  const Ionpbm& p = ionpbm;
  Denove& d = denove;
  lresampl = false;
  helabpn = p.elabpn;
  gamlab = (p.tlanmu + amuc12) / amuc12;
  betacm = gamlab * p.fmproj / (gamlab * p.fmproj + p.fmtarg) * p.betala;
  gamcm = 1 / std::sqrt(1 - betacm * betacm);
  pipt = betacm * p.fmtarg * gamcm;
  excsha.etotcm = gamcm * p.fmtarg + std::sqrt(p.fmproj * p.fmproj + pipt * pipt);
  midsou();
  idap = round_stoch(d.daproj);
  idat = round_stoch(d.datarg);
  if (d.daproj < 0 || (idap == 0 && idat == 0)) return inelastic(lresampl);
  if (d.ibigge <= 0) {
    if (idap == p.iapbme || idat == p.iatbme) return transfer(lresampl, lms2buf);
    return three_body(lresampl, lms2buf);
  }
  if (d.ibigge == 2) {
    const int n = round_stoch(1000 - d.daproj);
    if (n >= 1) {
      idap = p.iapbme - n;
      return three_body(lresampl, lms2buf);
    }
    idap = p.iapbme;
    return transfer(lresampl, lms2buf);
  }
  if (d.ibigge == 1) {
    const int n = round_stoch(1000 - d.datarg);
    if (n >= 1) {
      idat = p.iatbme - n;
      return three_body(lresampl, lms2buf);
    }
    idat = p.iatbme;
    return transfer(lresampl, lms2buf);
  }
  transfer(lresampl, lms2buf);
}

} // namespace voran
