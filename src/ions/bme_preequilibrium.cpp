// The pre-equilibrium stage of the master-equation model: a hot composite (from complete fusion
// or the middle source of a peripheral mechanism) emits neutrons, protons, deuterons, tritons,
// helium-3 and alpha particles in steps of a fixed mean multiplicity before equilibrium, each
// with an angle and energy from the spectra files; energy, momentum, excitation and angular
// momentum are followed exactly, and the particles and the excited residue are appended to the
// generators' event record.
#include "ions/bme.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "numerics/root_finders.hpp"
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
constexpr double kUnit = 32.76947199656066; // sqrt(u MeV) per GeV/c
constexpr double pi = std::numbers::pi;
constexpr int kCoulombTries = 1000; // energy trials of one emission against its Coulomb barrier

double exms(double a, double z) {
  int izz = 0;
  return exmsaz(a, z, true, izz);
}

// Appends one entry to the event record, checking its size.
int next_entry() {
  if (dtevt1.nhkk >= nmxhkk) flabrt("BME/BUFFAL", "event record DTEVT1 full");
  return ++dtevt1.nhkk;
}
} // namespace

void bme_steps(double tomu, double dmulti, int& ntot, double& rmulti) {
  ntot = int(tomu / dmulti);
  rmulti = dmulti;
  if (tomu - ntot * dmulti > 5e-16) {
    rmulti = tomu - ntot * dmulti;
    ++ntot;
  }
}

void comfus(double ajsm) {
  if (ajsm <= 0) {
    predee.ajsajs = 0;
    return;
  }
  double j = 0;
  for (;;) {
    j = flrndm() * ajsm;
    if (flrndm() <= (2 * j + 1) / (2 * ajsm + 1)) break;
  }
  predee.ajsajs = j;
}

void preequ(int ntot, double& exc) {
  Prepar& t = prepar;
  Predee& d = predee;
  Anensa& s = anensa;
  const Ionpbm& p = ionpbm;
  // 1.
  s.lsysid = true;
  double teemnu = d.eetot0;
  // 2. Separation energies of the composite when totmul computed them.
  if (t.seneut > 0 && t.seprot > 0) {
    const double bb = p.ialigh + p.iaheav, zz = p.izligh + p.izheav;
    const double ex0 = exms(bb, zz);
    t.sedeut = exms(2, 1) + exms(bb - 2, zz - 1) - ex0;
    t.setrit = exms(3, 1) + exms(bb - 3, zz - 1) - ex0;
    t.sehel3 = exms(3, 2) + exms(bb - 3, zz - 2) - ex0;
    t.sealph = exms(4, 2) + exms(bb - 4, zz - 2) - ex0;
    const char* names[3] = {" BME/PREEQU: Deuteron separation energy ",
                            " BME/PREEQU: Triton separation energy ",
                            " BME/PREEQU: 3He separation energy "};
    double* vals[3] = {&t.sedeut, &t.setrit, &t.sehel3};
    for (int k = 0; k < 3; ++k) {
      if (*vals[k] < 5e-16) {
        *vals[k] = 0.001;
        rt::write_l(iounit::lunerr, names[k], ".LE. 0    -> assumed equal to 1 keV");
      }
    }
  }
  // 3. Cumulative relative multiplicities over the table entries.
  const int np = t.nppart;
  double amult[51] = {};
  amult[1] = parpro(np);
  for (int i = 2; i <= np; ++i) amult[i] = amult[i - 1] + parpro(np + 1 - i);
  if (amult[np] > 0)
    for (int i = 1; i <= np; ++i) amult[i] /= amult[np];
  // 4.
  double sf = d.dmulti;
  double aco = t.innucl(1) + t.innucl(2);
  for (int it = 1; it <= ntot; ++it) {
    d.memopt(it) = 0;
    for (int k = 1; k <= 3; ++k) d.fmelab(it, k) = 0;
    d.fmemcm(it, 1) = d.fmemcm(it, 2) = 0;
  }
  // 5. Velocity of the emitter as momentum per nucleon.
  double pres[3] = {d.pxresl / aco, d.pyresl / aco, d.pzresl / aco};
  const double pip[3] = {pres[0], pres[1], pres[2]};
  for (int it = 1; it <= ntot; ++it) {
    if (it == ntot) sf = d.rmulti;
    // Kind.
    const double u = flrndm();
    int i = 0;
    for (int k = 1; k <= np; ++k)
      if (amult[k] * sf > u) {
        i = k;
        break;
      }
    if (i == 0) continue;
    if (t.innucl(1) - t.nzpart(i, 1) <= 2 || t.innucl(2) - t.nzpart(i, 2) <= 2) continue;
    // Angle.
    angdis(np + 1 - i);
    int jj = 0;
    locate(&s.fthfth(1), 89, flrndm(), jj);
    double tetapip = 2.0 * jj + 2 * flrndm();
    // Spectrum.
    ddspec(tetapip);
    if (s.p0p0p0 < 0) flabrt("BME/PREEQU", "P0 < 0");
    tetapip *= pi / 180;
    if (p.linvpt) tetapip = pi - tetapip;
    s.thrmax = 0.5;
    double ratio = 0, resid = 0;
    dzerof(1, 1000, ratio, resid, 1e-6, 10000, fddshl);
    const double peak = s.p0p0p0 / s.p2p2p2;
    const double emax = ratio * std::max(peak, s.thrmax);
    double peakc = peak;
    const double fpeak = fddspe(peakc);
    const double ami = t.iapart(i);
    const double mej = ami * amuc12 + 0.001 * t.exmaej(i);
    const double ahelpr = t.innucl(1) + t.innucl(2) - ami;
    const double zhelpr = t.innucl(2) - t.nzpart(i, 2);
    const double mres0 = ahelpr * amuc12 + 0.001 * exms(ahelpr, zhelpr);
    const double ares = aco - ami;
    const double vc = t.axcbar(i) + t.bxcbar(i) * (t.innucl(2) - t.nzpart(i, 2));
    bool accepted = false, dropped = false;
    double plab[3] = {}, phelp[3] = {}, ppip = 0, eps = 0, excres = 0, teresn = 0;
    for (int ctry = 0; ctry < kCoulombTries; ++ctry) {
      double epip;
      for (;;) {
        epip = flrndm() * emax;
        const double fff = fddspe(epip) / fpeak;
        if (flrndm() <= fff) break;
      }
      const double fitpip = 2 * pi * flrndm();
      ppip = std::sqrt(2 * ami * epip);
      const double pc[3] = {ppip * std::sin(tetapip) * std::cos(fitpip),
                            ppip * std::sin(tetapip) * std::sin(fitpip), ppip * std::cos(tetapip)};
      for (int k = 0; k < 3; ++k) plab[k] = pc[k] + ami * pip[k];
      const double pl2 = plab[0] * plab[0] + plab[1] * plab[1] + plab[2] * plab[2];
      const double teejec = std::sqrt(mej * mej + pl2 * amuc12 / 1000);
      teresn = teemnu - teejec;
      phelp[0] = d.pxresl - plab[0];
      phelp[1] = d.pyresl - plab[1];
      phelp[2] = d.pzresl - plab[2];
      const double phelpr =
          std::sqrt(phelp[0] * phelp[0] + phelp[1] * phelp[1] + phelp[2] * phelp[2]) / kUnit;
      const double m2 = (teresn - phelpr) * (teresn + phelpr);
      excres = (m2 > 0 ? std::sqrt(m2) : -1.0) - mres0;
      if (m2 <= 0 || excres < 0) {
        dropped = true;
        break;
      }
      double pcmp[3];
      for (int k = 0; k < 3; ++k) pcmp[k] = plab[k] - ami * pres[k];
      const double ecmp = (pcmp[0] * pcmp[0] + pcmp[1] * pcmp[1] + pcmp[2] * pcmp[2]) / (2 * ami);
      eps = ecmp * aco / ares;
      if (vc > eps) continue;
      accepted = true;
      break;
    }
    // A step whose every trial stays below the barrier emits nothing, like the other impossible
    // steps.
    if (dropped || !accepted) continue;
    d.pxresl = phelp[0];
    d.pyresl = phelp[1];
    d.pzresl = phelp[2];
    for (int k = 0; k < 3; ++k) pres[k] = phelp[k] / ares;
    exc = excres;
    teemnu = teresn;
    aco = ares;
    d.memopt(it) = i;
    for (int k = 1; k <= 3; ++k) d.fmelab(it, k) = plab[k - 1];
    d.fmemcm(it, 1) = ppip;
    d.fmemcm(it, 2) = tetapip;
    momout(i, eps, ares, vc);
    for (int j = 1; j <= 2; ++j) {
      t.innucl(j) -= t.nzpart(i, j);
      t.nenucl(j) += t.nzpart(i, j);
    }
  }
}

void buffal() {
  Prepar& t = prepar;
  Predee& d = predee;
  Ionpbm& p = ionpbm;
  Outmer& o = outmer;
  Dtevt1& e = dtevt1;
  Dtevt2& e2 = dtevt2;
  static double ajsm = 0;
  // 1.
  const double aprojb = p.iapbme, zprojb = p.izpbme, atargb = p.iatbme, ztargb = p.iztbme;
  t.clambd = 4.5723669391182185;
  d.pxresl = kUnit * d.pxtot0;
  d.pyresl = kUnit * d.pytot0;
  d.pzresl = kUnit * d.pztot0;
  double exc = d.eexccn;
  const double ener = aprojb * p.elabpn;
  d.dmulti = 0.2;
  // 2.
  for (int i = 1; i <= t.nppart; ++i) t.iapart(i) = t.nzpart(i, 1) + t.nzpart(i, 2);
  for (int i = 1; i <= t.nppart; ++i)
    if (t.iapart(i) == 4 && t.nzpart(i, 1) == 2) t.inalpe = i;
  for (int i = 1; i <= t.nppart; ++i) t.exmaej(i) = exms(t.iapart(i), t.nzpart(i, 2));
  // 3.
  double etot = 0, pxt = 0, pyt = 0, pzt = 0;
  // 4.
  if (d.mseqcn == 0) {
    const double flambd = t.clambd * (aprojb + atargb) / (atargb * std::sqrt(ener * aprojb));
    ajsm = std::sqrt(kawixs.cofucs / 31.41592653589793) / flambd - 1;
  }
  // 5. Opening printout.
  if (o.lprbme) {
    const int u = o.luncfe;
    rt::write_l(u, "   ");
    if (d.mseqcn != 0) {
      rt::write_l(u, "                    VIRTUAL COMPLETE FUSION");
      rt::write_l(u, " accounting for the pre-equilibrium", " de-excitation of the Middle Source");
    }
    rt::write(u, "(1X,' target mass =',F6.1)", atargb);
    rt::write(u, "(1X,' target charge =',F6.1)", ztargb);
    rt::write(u, "(1X,' projectile mass =',F6.1)", aprojb);
    rt::write(u, "(1X,' projectile charge =',F6.1)", zprojb);
    rt::write(u, "(1X,' projectile kinetic energy =',F8.3,1X,'MeV/n')", p.elabpn);
    rt::write(u, "(1X,' excitation energy =',F8.3,1X,'GeV')", exc);
    if (t.iopzam <= 0) {
      rt::write_l(u, " l of particles out is 2/3*r*p out with");
      rt::write_l(u, " r0 [fm] =", t.routam);
    } else {
      rt::write_l(u, " l of particles out is from inverse sigma");
    }
    for (int k = 0; k < 3; ++k) rt::write_l(u, "     ");
    rt::write_l(u, " PE phase particles: ", prpach.ppartn[1], prpach.ppartn[2], prpach.ppartn[3],
                prpach.ppartn[4], prpach.ppartn[5], prpach.ppartn[6]);
    rt::write(u, "(//,15x,' Coulomb barriers - PE phase')");
    rt::write_l(u, "   ");
    for (int i = 1; i <= t.nppart; ++i)
      if (t.nzpart(i, 2) != 0)
        rt::write(u, "(3X,A5,1X,':',3x,f10.6,2x,'+',f10.6,'*Z',2x,'MeV')",
                  std::string_view(prpach.ppartn[i]), t.axcbar(i), t.bxcbar(i));
    rt::write_l(u, "   ");
    rt::write_l(u, "   ");
    rt::write(u, "(3X,'radii-ro and factors-fg multiplying geom. cross sections')");
    rt::write_l(u, "   ");
    for (int i = 1; i <= t.nppart; ++i) {
      const std::string_view nm(prpach.ppartn[i]);
      if (t.isigin == 0) {
        if (t.cxinsi(i) != 0)
          rt::write(u, "(3X,A5,1X,':',3X,' ro =',1x,f5.3,1x,'fm',3x,' fg =',1x,f5.3)", nm,
                    t.roxins(i), t.cxinsi(i));
        else
          rt::write(u, "(3X,A5,1X,':',3x,' ro =',1x,f5.3,1x,'fm')", nm, t.roxins(i));
      } else if (t.cxinsi(i) != 0) {
        rt::write(u,
                  "(3X,A5,1X,':',3x,' rope =',1x,f5.3,1x,'fm',3x,' roev =',1x,f5.3,1x,'fm',3x,"
                  "' fg =',1x,f5.3)",
                  nm, t.roxlis(i), t.roxins(i), t.cxinsi(i));
      } else {
        rt::write(u, "(3X,A5,1X,':',3x,' rope =',1x,f5.3,1x,'fm',3x,' roev =',1x,f5.3,1x,'fm')", nm,
                  t.roxlis(i), t.roxins(i));
      }
    }
    if (t.isigin != 0) {
      rt::write_l(u, "   ");
      rt::write(u, "(2x,' aneu =',1x,f7.4,1x,'[1/MeV**0.5]',3x,' bneu =',1x,f7.4)", t.aneuis,
                t.bneuis);
    }
    rt::write_l(u, "   ");
    rt::write_l(u, "   ");
    rt::write(u, "(3X,'Boltzmann Master Equation Theory')");
    rt::write(u, "(3X,'total average multiplicity step =',f6.3)", d.dmulti);
  }
  // 6.
  t.innucl(1) = (p.iapbme + p.iatbme) - (p.izpbme + p.iztbme);
  t.innucl(2) = p.izpbme + p.iztbme;
  t.nenucl(1) = t.nenucl(2) = 0;
  int necpar = 0;
  // 7.
  if (d.mseqcn == 0)
    comfus(ajsm);
  else
    d.ajsajs = d.ajs0ms;
  // 8.
  double tomu = 0;
  totmul(tomu);
  if (tomu < 0) {
    rt::write_l(6, " total multiplicity negative !!!");
    rt::stop("", rt::kExitError);
  }
  // 9.
  int ntot = 0;
  bme_steps(tomu, d.dmulti, ntot, d.rmulti);
  if (ntot > ndimti) flabrt("BME/BUFFAL", "more emission steps than MEMOPT holds");
  // 10.
  int ialcn = 3;
  if (ntot > 0) {
    const double exc0 = exc;
    preequ(ntot, exc);
    ialcn = exc < exc0 ? 2 : 3;
  }
  static const char* const wricn[4] = {"", " riemi", " pefec", " nopar"};
  const double ares = t.innucl(1) + t.innucl(2);
  if (o.lprbme) {
    rt::write_l(o.luncfe, wricn[ialcn]);
    rt::write_l(o.luncfe, "A_res ", ares);
    rt::write_l(o.luncfe, "EXC/A_res [GeV] ", exc / ares);
    rt::write_l(o.lunbme, " A   Z      Estar           T           theta");
  }
  // 12. Emitted particles grouped by table index.
  int molt[51] = {};
  for (int i = 1; i <= t.nppart; ++i) {
    for (int it = 1; it <= ntot; ++it) {
      if (d.memopt(it) != i) continue;
      const int j = next_entry();
      ++molt[i];
      const double px = d.fmelab(it, 1) / kUnit, py = d.fmelab(it, 2) / kUnit,
                   pz = d.fmelab(it, 3) / kUnit;
      if (t.nzpart(i, 2) > 0) ++necpar;
      e.phkk(5, j) = t.iapart(i) * amuc12 + 0.001 * t.exmaej(i);
      e.phkk(1, j) = px;
      e.phkk(2, j) = py;
      e.phkk(3, j) = pz;
      const double pp = std::sqrt(px * px + py * py + pz * pz);
      e.phkk(4, j) = std::sqrt(e.phkk(5, j) * e.phkk(5, j) + pp * pp);
      etot += e.phkk(4, j);
      pxt += px, pyt += py, pzt += pz;
      if (o.lprbme) {
        const double enlab = e.phkk(4, j) - e.phkk(5, j);
        const double thelab = pp > 0 ? std::acos(pz / pp) : 0.0;
        rt::write_l(o.lunbme, t.iapart(i), t.nzpart(i, 2), " particle ", enlab,
                    thelab * 57.29577951308232);
      }
      if (t.iapart(i) == 1) {
        e.jmohkk(1, j) = e.jmohkk(2, j) = 0;
        e.isthkk(j) = 1;
        e.idhkk(j) = t.nzpart(i, 2) == 0 ? 2112 : 2212;
      } else {
        e.jmohkk(1, j) = t.iapart(i);
        e.jmohkk(2, j) = t.nzpart(i, 2);
        e2.idres(j) = t.iapart(i);
        e2.idxres(j) = t.nzpart(i, 2);
        e.isthkk(j) = 1001;
      }
    }
  }
  // 13. The residue.
  const int ares_i = p.iapbme + p.iatbme - (t.nenucl(1) + t.nenucl(2));
  const int zres_i = p.izpbme + p.iztbme - t.nenucl(2);
  const int j = next_entry();
  e.jmohkk(1, j) = e2.idres(j) = ares_i;
  e.jmohkk(2, j) = e2.idxres(j) = zres_i;
  e.phkk(5, j) = ares_i * amuc12 + 0.001 * exms(ares_i, zres_i) + exc;
  d.pxresl /= kUnit;
  d.pyresl /= kUnit;
  d.pzresl /= kUnit;
  e.phkk(1, j) = d.pxresl;
  e.phkk(2, j) = d.pyresl;
  e.phkk(3, j) = d.pzresl;
  const double pr = std::sqrt(d.pxresl * d.pxresl + d.pyresl * d.pyresl + d.pzresl * d.pzresl);
  e.phkk(4, j) = std::sqrt(e.phkk(5, j) * e.phkk(5, j) + pr * pr);
  etot += e.phkk(4, j);
  pxt += d.pxresl, pyt += d.pyresl, pzt += d.pzresl;
  e.isthkk(j) = 1001;
  // 14. Closing printout.
  if (o.lprbme) {
    const double elabres = e.phkk(4, j) - e.phkk(5, j);
    const double tetala = pr > 0 ? std::acos(d.pzresl / pr) : 0.0;
    rt::write_l(o.lunbme, ares_i, zres_i, exc, elabres / e.phkk(5, j) * amuc12,
                tetala * 57.29577951308232);
    rt::write_l(o.luncfe, "p_res_lab [GeV/c] ", pr);
    rt::write_l(o.luncfe, "z component ", d.pzresl);
    if (d.pzresl < 0) rt::write_l(o.luncfe, " backward recoil !");
    rt::write_l(o.luncfe, "   ");
    rt::write_l(o.luncfe, "   ");
    rt::write(o.luncfe, "(2x,' pre-equilibrium results ')");
    rt::write_l(o.luncfe, "   ");
    double sn = 0, sp = 0;
    for (int i = 1; i <= t.nppart; ++i) {
      rt::write(o.luncfe, "(2x,' mean number of',1x,a5,2x,' pe =',f9.4)",
                std::string_view(prpach.ppartn[i]), double(molt[i]));
      sn += molt[i] * t.nzpart(i, 1);
      sp += molt[i] * t.nzpart(i, 2);
    }
    rt::write(o.luncfe, "(2x,' mean number of total pe neu =',f9.4)", sn);
    rt::write(o.luncfe, "(2x,' mean number of total pe pro =',f9.4)", sp);
    rt::write(o.luncfe, "(2X,' total mean number of emitted alphas =',E14.8,/)",
              double(t.inalpe > 0 ? molt[t.inalpe] : 0));
    if (necpar == 0) rt::write_l(o.luncfe, " no charged particles emitted");
    rt::write_l(o.lunbme, " Conservation CHECK");
    rt::write_l(o.lunbme, etot - d.eetot0, " total energy");
    rt::write_l(o.lunbme, pzt - d.pztot0, " p_z");
    rt::write_l(o.lunbme, pxt - d.pxtot0, " p_x");
    rt::write_l(o.lunbme, pyt - d.pytot0, " p_y");
    rt::write(o.luncfe, "(///,3x,' **end of calculations** ')");
  }
  // 15.
  if (d.mseqcn == 0) o.lcfhap = true;
}

} // namespace voran
