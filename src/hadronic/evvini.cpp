#include "hadronic/evvini.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "dedx/dpdx.hpp"
#include "hadronic/chain_models.hpp"
#include "hadronic/generator_cards.hpp"
#include "hadronic/glauber.hpp"
#include "hadronic/hadron_nucleon.hpp"
#include "hadronic/resonance_tables.hpp"
#include "ions/ion_generators.hpp"
#include "neutrino/generator_setup.hpp"
#include "nuclear/heavy_ions.hpp"
#include "nuclear/incini.hpp"
#include "nuclear/nuclear_data.hpp"
#include "nuclear/nuclear_masses.hpp"
#include "numerics/flabrt.hpp"
#include "particles/chanwt.hpp"
#include "records/beamcm.hpp"
#include "records/chncmm.hpp"
#include "records/difsct.hpp"
#include "records/genflg.hpp"
#include "records/genthr.hpp"
#include "records/iounit.hpp"
#include "records/isotop.hpp"
#include "records/paprop.hpp"
#include "records/parevt.hpp"
#include "runtime/io.hpp"
#include "runtime/stop_report.hpp"
#include "user/geometry_hooks.hpp"

namespace voran {

namespace {

constexpr double kAmuc12 = 0.9312389069362119; // nuclear mass unit
constexpr double kOff = 9.99999999999999e29;   // a threshold at least this marks a model off
constexpr double kOn = 5e29;                   // below this a model is present

void blank() { rt::write(iounit::lunout, "()"); }

// A beam nucleus must have a mass in the nuclear data: one that only the mass formula reaches
// lies beyond the drip lines, and the nuclear models that take it apart find no bound
// configuration for it.  The stop names the card and the mass numbers the data hold for Z.
void unbound_beam_stop(int ia, int iz) {
  if (mass_in_tables(ia, iz)) return;
  int lo = 0, hi = 0;
  for (int a = std::max(iz, 1); a <= isotopdim::namsmx; ++a) {
    if (!mass_in_tables(a, iz)) continue;
    if (lo == 0) lo = a;
    hi = a;
  }
  rt::reason_follows();
  for (int unit : {iounit::lunout, iounit::lunerr}) {
    if (lo > 0)
      rt::write(unit,
                "(/,1X,'*** HI-PROPE card: the nucleus of Z = ',I0,' and A = ',I0,' has no mass',"
                "' in the nuclear data, which give masses of Z = ',I0,' for A = ',I0,' to ',I0,"
                "' ***')",
                iz, ia, iz, lo, hi);
    else
      rt::write(unit,
                "(/,1X,'*** HI-PROPE card: the nucleus of Z = ',I0,' and A = ',I0,' has no mass',"
                "' in the nuclear data, which give no mass for Z = ',I0,' ***')",
                iz, ia, iz);
  }
  flabrt("EVVINI", "HI-PROPE NUCLEUS WITHOUT A MASS IN THE NUCLEAR DATA");
}

// The isomers of (A, Z) that the nuclide tables keep, as one text: "isomer 1 at 117.6 keV,
// half-life 2.1585E+07 s; ...", or "none".  The tables keep the longest-lived excited states
// only, and number those of a nuclide from 1 in order of excitation energy.
std::string kept_isomers(int ia, int iz) {
  int sg = 0;
  const double ground = exmsaz(ia, iz, false, sg);
  std::string text;
  for (int m = 1; m <= 9; ++m) {
    int a = ia, z = iz, is = m, k = 0, jsp = 0, jpr = 0;
    double t12 = 0, exm = 0;
    ismrch(a, z, is, k, t12, exm, jsp, jpr);
    if (k < 1) break;
    if (!text.empty()) text += "; ";
    text += rt::format("('isomer ',I0,' at ',F0.1,' keV, half-life ',1P,E11.4,' s')", m,
                       1000 * (exm - ground), t12);
  }
  return text.empty() ? "none" : text;
}

// An isotope source decays from a state of the nuclide tables: a nucleus or isomer they do not
// hold stops the run at START, naming the card and the nucleus, before any history.  For an
// isomer the stop names the isomers the tables keep for the nucleus, as the isomer number
// counts those only.
void unknown_isotope_stop(int ia, int iz, int is) {
  rt::reason_follows();
  for (int unit : {iounit::lunout, iounit::lunerr}) {
    rt::write(unit,
              "(/,1X,'*** HI-PROPE card: the nucleus Z = ',I0,', A = ',I0,', isomer number ',I0,"
              "' of the BEAM ISOTOPE source is not in the nuclide tables of the nuclear data,',"
              "' which give it no half-life ***')",
              iz, ia, is);
    if (is > 0)
      rt::write(unit,
                "(1X,'*** The tables keep the longest-lived isomers only and number those of a',"
                "' nucleus from 1 in order of excitation energy; of Z = ',I0,', A = ',I0,"
                "' they keep: ',A,' ***')",
                iz, ia, kept_isomers(ia, iz));
  }
  flabrt("EVVINI", "HI-PROPE ISOTOPE NOT IN THE NUCLIDE TABLES");
}

// The state an isotope source decays from, said on standard output and in the listing at START:
// the isomer number counts only the isomers the tables keep, so that it may differ from the
// numbering of a nuclear data evaluation.
void isotope_source_notice(int ia, int iz, int is, double t12, double excess) {
  std::string state;
  if (is == 0) {
    state = "the ground state";
  } else {
    int sg = 0;
    const double kev = 1000 * (excess - exmsaz(ia, iz, false, sg));
    // The nuclear data leave the order of ground state and isomer open for a few nuclides, and
    // give these an excitation of 0 or below.
    const std::string where =
        kev >= 0.05   ? rt::format("(F0.1,' keV above the ground state')", kev)
        : kev > -0.05 ? std::string("at the energy of the ground state (the order of the two is "
                                    "uncertain in the nuclear data)")
                      : rt::format("(F0.1,' keV below the ground state (the order of the two is "
                                   "uncertain in the nuclear data)')",
                                   -kev);
    state = rt::format("('isomer ',I0,' of the nuclide tables, ',A)", is, where);
  }
  const std::string life =
      t12 >= 1e30 ? std::string("stable") : rt::format("('half-life ',1P,E11.4,' s')", t12);
  for (int unit : {iounit::lunout, iounit::lunstd})
    rt::write(unit, "(/,1X,'*** BEAM ISOTOPE source: Z = ',I0,', A = ',I0,', ',A,', ',A,' ***')",
              iz, ia, state, life);
  if (is > 0)
    for (int unit : {iounit::lunout, iounit::lunstd})
      rt::write(unit,
                "(1X,'*** (the isomer number of HI-PROPE counts the isomers the tables keep,',"
                "' the longest-lived excited states, from 1 in order of excitation energy;',"
                "' of this nucleus: ',A,') ***')",
                kept_isomers(ia, iz));
}

// A heavy-ion beam: the full ion code in slot 30, decoded and loaded; the beam momentum and
// its spread, given per mass unit, become the ion's; an isotope beam at rest gets its mass and
// half-life.
void heavy_ion_beam() {
  Beamcm& b = beamcm;
  Ioiocm& io = ioiocm;
  unbound_beam_stop(io.iproa, io.iproz);
  if (b.lrdbea) {
    // The state must be one of the tables before the ion set-up loads it.
    int ia = io.iproa, iz = io.iproz, is = io.iprom, kisomr = 0, jsp = 0, jpr = 0;
    double t12 = 0, exm = 0;
    ismrch(ia, iz, is, kisomr, t12, exm, jsp, jpr);
    if (kisomr < 1) unknown_isotope_stop(io.iproa, io.iproz, io.iprom);
    isotope_source_notice(io.iproa, io.iproz, io.iprom, t12, exm);
  }
  b.ijhion = 100 * b.ijhion + 30;
  blank();
  rt::write(iounit::lunout, "(' Heavy Ion option initialized inside Evvini',I10)", b.ijhion);
  int code = b.ijhion;
  dcdion(code);
  setion(code);
  if (code != b.ijbeam) {
    if (code >= -6 && code <= -3 && b.ijbeam == -2)
      b.ijbeam = code;
    else
      flabrt("EVVINI", "NONSENSE IJBEAM-IONID SWITCH");
  }
  const double m = paprop.am(code);
  if (b.lrdbea) {
    io.plnion = 0;
    io.eknion = 0;
    io.etnion = m;
    int ia = paprop.ibarch(code), iz = paprop.ichrge(code), is = io.iprom, kisomr = 0;
    int jsp = 0, jpr = 0;
    double t12 = 0, exm = 0;
    ismrch(ia, iz, is, kisomr, t12, exm, jsp, jpr);
    if (kisomr < 1) unknown_isotope_stop(ia, iz, is);
    io.t12ion = t12;
    return;
  }
  b.pbeam *= m / kAmuc12;
  b.dpbeam *= m / kAmuc12;
  if (b.pbeam < 0) {
    const double t = -b.pbeam;
    b.pbeam = std::sqrt(t * (t + 2 * m));
  }
  const double e = std::sqrt(b.pbeam * b.pbeam + m * m);
  io.plnion = b.pbeam * kAmuc12 / m;
  io.etnion = e * kAmuc12 / m;
  io.eknion = (e - m) * kAmuc12 / m;
}

} // namespace

void ion_model_limits() {
  Genthr& t = genthr;
  const int lu = iounit::lunout;
  if (t.qmdiot >= kOff) t.rqmdmy = t.rqmbme = 0;
  if (t.qmmiot >= kOff) t.rqmdmy = t.qmybme = 0;
  if (t.bmeiot >= kOff) t.rqmbme = t.qmybme = 0;
  t.laasmr = t.dpqmsm > 5e-16;
  t.lqqsmr = t.rqmdmy > 5e-16;
  t.lqbsmr = t.rqmbme > 5e-16 || t.qmybme > 5e-16;
  t.emnhio = std::min({t.knxiot, t.qmdiot, t.qmmiot, t.bmeiot});
  if (t.knxiot < kOn || t.qmdiot < kOn)
    t.emxhio = 1e30;
  else if (t.qmmiot < kOn)
    t.emxhio = 0.5;
  else if (t.bmeiot < kOn)
    t.emxhio = 0.14999999999999986;
  blank();
  constexpr const char* f2 = "(A,1P,G12.4,A,G12.4,A)";
  if (t.knxiot < kOn)
    rt::write(lu, f2, "    Minimum kinetic energy for KANLIX: ", t.knxiot, " +/- ", t.dpqmsm,
              " (GeV/n)");
  if (t.qmdiot < kOn)
    rt::write(lu, f2, "    Minimum kinetic energy for dEVO  : ", t.qmdiot, " +/- ",
              t.qmmiot < kOn ? t.rqmdmy : t.rqmbme, " (GeV/n)");
  if (t.qmmiot < kOn)
    rt::write(lu, f2, "    Minimum kinetic energy for myQMD : ", t.qmmiot, " +/- ", t.qmybme,
              " (GeV/n)");
  if (t.bmeiot < kOn)
    rt::write(lu, "(A,1P,G12.4,A)", "    Minimum kinetic energy for BME   : ", t.bmeiot,
              " (GeV/n)");
  if (t.emnhio < kOn)
    rt::write(lu, "(2A,1P,G12.4,A)", "    Overall minimum kinetic energy for ion nuclear",
              " interactions: ", t.emnhio, " (GeV/n)");
  if (t.emxhio > 5e14)
    rt::write(lu, "(2A,1P,G12.4,A)", "    Overall maximum kinetic energy for ion nuclear",
              " interactions: ", t.emxhio, " (GeV/n)");
  blank();
  blank();
}

void evvini(const double* /*what*/, std::string_view sdum) {
  Parevt& pe = parevt;
  const int lu = iounit::lunout;
  if (!pe.levprt) pe.ldeexg = false;
  heegdf();
  hdrini();
  hadden();
  rchanv();
  chanwt();
  chnini();
  if (chncmm.llwmjv) lmchin();
  {
    double anu = 1.0, expanu = 0, aseasq = 0, apower = pe.dpower, przero = 0;
    double rndbim = 0, frmrdc = 1, frmfct = 0;
    int ibproj = 1;
    (void)nudisv(anu, ibproj, expanu, aseasq, apower, przero, rndbim, frmrdc, frmfct);
  }
  if (pe.lpower) {
    blank();
    rt::write_l(lu, " **** Power exponent for grey particle", " correlations set at",
                static_cast<float>(pe.dpower), "****");
    blank();
  }
  if (!pe.lsngch) {
    blank();
    rt::write(lu, "(A)", " **** \"Single chain\" events inhibited ****");
    blank();
  }
  if (!difsct.lmcldf) {
    blank();
    rt::write(lu, "(A)", " **** Diffraction in multiple collision events allowed ****");
    blank();
  }
  ncdtrd();
  pisgrd();
  elsgrd();
  incini();
  nuevin(1);
  const rt::FixedString<8> sd(sdum);
  if (sd == "HEAVYION" || beamcm.ijbeam == -2) heavy_ion_beam();
  cmpmax();
  const Genflg& g = genflg;
  const Chgnfl& cg = chgnfl;
  evbmei(&g.whtbme(1), cg.sdubme.view());
  evmyqi(&g.whmqmd(1), cg.sdmqmd.view());
  evqmdi(&g.whrqmd(1), cg.sdrqmd.view());
  evdini(&g.whdpmj(1), cg.sddpmj.view());
  ion_model_limits();
}

} // namespace voran
