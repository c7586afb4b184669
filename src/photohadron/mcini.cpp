// Monte Carlo initialisation: fragmentation and colour-label set-up, the energy grids and table
// sizes, the hard-scattering tables, the cross-section and cut-probability tables of every
// particle combination over its energy range with their summary listings, the process
// selection and the largest cross section of the selected processes.
#include <algorithm>
#include <cmath>
#include <string>

#include "photohadron/cross_sections.hpp"
#include "photohadron/photohadron.hpp"
#include "records/pocsec.hpp"
#include "records/pocut1.hpp"
#include "records/podebg.hpp"
#include "records/pogcms.hpp"
#include "records/pohtab.hpp"
#include "records/poinou.hpp"
#include "records/pomdls.hpp"
#include "records/poprcs.hpp"
#include "records/poprob.hpp"
#include "records/potabl.hpp"
#include "records/powght.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {
// Caps of the number of table energies: 15 below 100 GeV, 10 below 50 GeV, 5 below 10 GeV.
int energy_cap(int n, double e) {
  if (e < 100.0) n = std::min(n, 15);
  if (e < 50.0) n = std::min(n, 10);
  if (e < 10.0) n = std::min(n, 5);
  return n;
}

void summary_tables(int ip) {
  const int lo = poinou.lo;
  const int deb = podebg.ideb(62);
  const auto& g = pogcms;
  if (!(poinou.lpri > 4) || deb < 0) return;
  if (ip != 1 && deb < 3) return;
  if (g.pvirt(1) + g.pvirt(2) > 0.01 && deb == 0) return;
  const auto& t = potabl;
  const int n = poprob.ieemax;
  auto q = [&](int k, int ie) { return t.sigtab(ip, k, ie); };
  auto head = [&](const char* title, const char* cols, bool with_ip) {
    if (with_ip)
      rt::write(lo, "(/1X,A,I3)", title, ip);
    else
      rt::write(lo, "(/1X,A)", title);
    rt::write(lo, "(1X,A)", cols);
    rt::write(lo, "(1X,A)", std::string(std::string(cols).size(), '-'));
  };
  head("Table of total cross sections (mb) for particle combination",
       " Ecm    SIGtot  SIGela  SIGine  SIGqel  SIGsd1  SIGsd2  SIGdd", true);
  for (int ie = 1; ie <= n; ++ie)
    rt::write(lo, "(1X,1P,8E9.2)", t.sigecm(ip, ie), q(1, ie), q(2, ie), q(28, ie), q(3, ie),
              q(30, ie) + q(32, ie), q(31, ie) + q(33, ie), q(34, ie) + q(35, ie));
  if (deb > 1) {
    head("Table of partial x-sections (mb) for particle combination",
         " Ecm    SIGSD1L SIGSD1H SIGSD2L SIGSD2H SIGDDL  SIGDDH  SIGCDF", true);
    for (int ie = 1; ie <= n; ++ie)
      rt::write(lo, "(1X,1P,8E9.2)", t.sigecm(ip, ie), q(30, ie), q(32, ie), q(31, ie), q(33, ie),
                q(34, ie), q(35, ie), q(36, ie));
    head("Table of born graph x-sections (mb) for particle combination",
         " Ecm    SIGSVDM SIGHRES SIGHDIR SIGTR1  SIGTR2  SIGLOO SIGDPO", true);
    for (int ie = 1; ie <= n; ++ie)
      rt::write(lo, "(1X,1P,8E9.2)", t.sigecm(ip, ie), q(56, ie) + q(57, ie), q(58, ie), q(59, ie),
                q(60, ie) + q(61, ie), q(62, ie) + q(63, ie), q(64, ie),
                q(65, ie) + q(66, ie) + q(67, ie) + q(68, ie));
    head("Table of unitarized x-sections (mb) for particle combination",
         " Ecm    SIGSVDM SIGHVDM  SIGTR1  SIGTR2  SIGLOO SIGDPO  SLOPE", true);
    for (int ie = 1; ie <= n; ++ie)
      rt::write(lo, "(1X,1P,8E9.2)", t.sigecm(ip, ie), q(79, ie), q(80, ie), q(32, ie), q(33, ie),
                q(35, ie), q(36, ie), q(39, ie));
  }
  if (deb > 0) {
    rt::write(lo, "(/1X,A)", "Table of expected average number of cuts in non-diff events:");
    rt::write(lo, "(1X,A,2I4)", "       for max. number of cuts soft/hard:", poprob.imax,
              poprob.kmax);
    const char* cols = " Ecm   PTCUT   SIGNDF   POM-S   POM-H   REG-S";
    rt::write(lo, "(1X,A)", cols);
    rt::write(lo, "(1X,A)", std::string(std::string(cols).size(), '-'));
    for (int ie = 1; ie <= n; ++ie)
      rt::write(lo, "(1X,1P,6E10.3)", t.sigecm(ip, ie), q(77, ie), q(78, ie), q(74, ie), q(75, ie),
                q(76, ie));
  }
  if (ip == 1) {
    head("Table of rapidity gap survival probability (high-mass diff.):",
         " Ecm    Spro-sd1     Spro-sd2    Spro-dd    Spro-cd", false);
    // A ratio whose Born sum vanishes has no survival probability: it is listed as 0.
    auto ratio = [](double a, double b) { return b != 0.0 ? a / b : 0.0; };
    for (int ie = 1; ie <= n; ++ie) {
      if (!(t.sigecm(ip, ie) > 10.0)) continue;
      rt::write(lo, "(1X,1P,5E10.3)", t.sigecm(ip, ie),
                ratio(q(32, ie), q(60, ie) - 2.0 * (q(65, ie) + q(66, ie))),
                ratio(q(33, ie), q(62, ie) - 2.0 * (q(65, ie) + q(67, ie))),
                ratio(q(35, ie), q(64, ie) + q(61, ie) + q(63, ie) -
                                     2.0 * (q(66, ie) + q(67, ie) + 2.0 * q(68, ie))),
                ratio(q(36, ie), q(65, ie) + q(66, ie) + q(67, ie) + q(68, ie)));
    }
  }
}
} // namespace

void wkt_mcini() {
  const int lo = poinou.lo;
  const bool talk = poinou.lpri > 4;
  auto& g = pogcms;
  auto& pr = poprob;
  auto& tab = potabl;
  const auto& isw = pomdls.iswmdl;
  const auto& pm = pomdls.parmdl;
  const auto& ipm = pomdls.ipamdl;
  auto& ipron = poprcs.ipron;

  wkt_fraini(isw(6));
  for (int ip = 1; ip <= 4; ++ip)
    for (int ie = 1; ie <= 10; ++ie) {
      for (int q = 1; q <= 70; ++q) tab.sigtab(ip, q, ie) = 0.0;
      tab.sigecm(ip, ie) = 0.0;
    }
  int d1 = 0, d2 = 0, d3 = 0, d4 = 0;
  wkt_selcol(0, 10000, d1, d2, d3, d4, -1);

  const double ecm = g.ecm;
  double etablo = pm(19);
  if (ecm <= 5.0) etablo = std::min(pm(19), 2.5);
  if (talk) {
    rt::write(lo, "(/,1X,A,2F12.1)", "WKT_MCINI: selected energy range (SQRT(S))", etablo, ecm);
    rt::write(lo, "(5X,A,A,F7.3,E15.4)",
              "particle 1 (name,mass,virtuality): ", wkt_pname(g.ifpap(1), 1), g.pmass(1),
              g.pvirt(1));
    rt::write(lo, "(5X,A,A,F7.3,E15.4)",
              "particle 2 (name,mass,virtuality): ", wkt_pname(g.ifpap(2), 1), g.pmass(2),
              g.pvirt(2));
  }
  double ecmf[5] = {0, ecm, 0.9 * ecm, 0.9 * ecm, 0.9 * ecm};
  pr.imax = std::max(5, std::min({static_cast<int>(0.5 * ecm), ipm(32), 20}));
  const double ah = 2.0 * pocut1.ptcut(1) / ecm;
  pr.kmax = std::min({ipm(33), 20, static_cast<int>(0.9 / ah) + 1});
  for (int ip = 1; ip <= 4; ++ip)
    pohtab.ih_ecm_up(ip) = energy_cap(std::min(ipm(30), 20), ecmf[ip]);

  const int i0 = isw(2) != 0 ? 4 : 1;
  if (powght.hswcut(5) > pm(36)) {
    // The fixed-cut table of combination 1 has as many energies as that combination.
    pohtab.ih_ecm_up(0) = pohtab.ih_ecm_up(1);
    wkt_harmci(-1, ecmf[1]);
  }
  for (int ip = i0; ip >= 1; --ip) wkt_harmci(ip, ecmf[ip]);

  pr.ieemax = energy_cap(std::min(ipm(31), 20), ecm);
  tab.isimax = pr.ieemax;

  const int sav_id[2] = {g.ifpap(1), g.ifpap(2)};
  const int sav_ib[2] = {g.ifpab(1), g.ifpab(2)};
  const double sav_m[2] = {g.pmass(1), g.pmass(2)};
  const double sav_v[2] = {g.pvirt(1), g.pvirt(2)};
  auto set_side = [&](int k, int id, int ib, double m, double v) {
    g.ifpap(k) = id;
    g.ifpab(k) = ib;
    g.pmass(k) = m;
    g.pvirt(k) = v;
  };
  const int pom_ib = iwkt_pdg2id(990);
  for (int ip = i0; ip >= 1; --ip) {
    switch (ip) {
    case 4:
      set_side(1, 990, pom_ib, 0.766, 0.0);
      set_side(2, 990, pom_ib, 0.766, 0.0);
      break;
    case 3:
      set_side(1, sav_id[1], sav_ib[1], sav_m[1], sav_v[1]);
      set_side(2, 990, pom_ib, 0.766, 0.0);
      break;
    case 2:
      set_side(1, sav_id[0], sav_ib[0], sav_m[0], sav_v[0]);
      set_side(2, 990, pom_ib, 0.766, 0.0);
      break;
    default:
      set_side(1, sav_id[0], sav_ib[0], sav_m[0], sav_v[0]);
      set_side(2, sav_id[1], sav_ib[1], sav_m[1], sav_v[1]);
      break;
    }
    const double eup = 1.001 * ecmf[ip];
    if (pr.ieemax <= 1) {
      wkt_prbdis(ip, eup, 1);
    } else {
      const double elow = ip == 1 ? etablo : 2.5;
      const double step = (std::log(eup) - std::log(elow)) / (pr.ieemax - 1);
      for (int ie = 1; ie <= pr.ieemax; ++ie)
        wkt_prbdis(ip, std::exp(std::log(elow) + (ie - 1) * step), ie);
    }
    summary_tables(ip);
  }

  if (isw(2) != 0) {
    if (talk) {
      rt::write(lo, "(/1X,A,/1X,A)", "activated processes, cross section", std::string(34, '-'));
      static const char* const labels[8] = {
          "  nondiffr. resolved processes", "            elastic scattering",
          "qelast. vectormeson production", "      double pomeron processes",
          " single diffract. particle (1)", " single diffract. particle (2)",
          "    double diffract. processes", "       direct photon processes"};
      for (int k = 1; k <= 8; ++k)
        rt::write(lo, "(5X,A,I3,2X,3I3)", labels[k - 1], ipron(k, 1), ipron(k, 2), ipron(k, 3),
                  ipron(k, 4));
    }
  } else {
    if (talk)
      rt::write(lo, "(/1X,A,/1X,A)", "WARNING: generation of hard scatterings only!",
                std::string(45, '='));
    for (int k = 2; k <= 7; ++k) ipron(k, 1) = 0;
    for (int ip = 2; ip <= 4; ++ip)
      for (int k = 1; k <= 15; ++k) ipron(k, ip) = 0;
  }

  auto& sg = powght.siggen;
  sg(4) = 0.0;
  int ipeak = 0;
  const auto& c = pocsec;
  for (int ie = 1; ie <= pr.ieemax; ++ie) {
    double sig = 0.0;
    if (isw(2) != 0) {
      wkt_csint(1, g.ifpap(1), g.ifpap(2), -1, -1, tab.sigecm(1, ie), g.pvirt(1), g.pvirt(2));
      if (isw(2) >= 1) {
        const double part[9] = {0,
                                c.sigtot - c.sigela - c.sigvm(0, 0) - c.sigcdf(0) - c.siglsd(1) -
                                    c.sighsd(1) - c.siglsd(2) - c.sighsd(2) - c.sigldd - c.sighdd -
                                    c.sigdir,
                                c.sigela,
                                c.sigvm(0, 0),
                                c.sigcdf(0),
                                c.siglsd(1) + c.sighsd(1),
                                c.siglsd(2) + c.sighsd(2),
                                c.sigldd + c.sighdd,
                                c.sigdir};
        for (int k = 1; k <= 8; ++k)
          if (ipron(k, 1) == 1) sig += part[k];
      } else {
        if (ipron(1, 1) == 1) sig += c.sighar;
        if (ipron(8, 1) == 1) sig += c.sigdir;
      }
    } else {
      if (ipron(1, 1) == 1) sig += tab.sigtab(1, 58, ie);
      if (ipron(8, 1) == 1) sig += tab.sigtab(1, 59, ie);
    }
    if (sig > sg(4)) {
      sg(4) = sig;
      ipeak = ie;
    }
  }
  if (sg(4) < 1e-20) {
    if (talk)
      rt::write(lo, "(//1X,A)", "WKT_MCINI:ERROR: selected processes have vanishing x-section");
    wkt_fatal("WKT_MCINI: selected processes have vanishing x-section");
  }
  if (talk) {
    rt::write(lo, "(3X,A,1P3E11.4)", "maximum search (Elow/Eup/Epeak)", tab.sigecm(1, 1),
              tab.sigecm(1, pr.ieemax), tab.sigecm(1, ipeak));
    rt::write(lo, "(11X,A,1PE12.4,/)", "max. cross section (mb)", sg(4));
  }
}

} // namespace voran
