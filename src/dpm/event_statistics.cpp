// Dispatch of the generator's per-run event statistics: initialise, fill per event, print.
#include <algorithm>

#include <cmath>

#include "dpm/dpm_events.hpp"
#include "dpm/kinematics.hpp"
#include "numerics/flabrt.hpp"
#include "records/dtchai.hpp"
#include "records/dtevt.hpp"
#include "records/dtflg1.hpp"
#include "records/dtfspa.hpp"
#include "records/dtglgp.hpp"
#include "records/dtglxs.hpp"
#include "records/dtltra.hpp"
#include "records/dtnorm.hpp"
#include "records/dtnucstage.hpp"
#include "records/dtpart.hpp"
#include "records/dtprta.hpp"
#include "records/dtqvza.hpp"
#include "records/dtrejc.hpp"
#include "records/evaflg.hpp"
#include "records/frbkcm.hpp"
#include "records/parevt.hpp"
#include "records/poevt1.hpp"
#include "records/pogcms.hpp"
#include "runtime/io.hpp"

namespace voran {

void dt_usrhis(int mode);

namespace {
int maxgen = 0; // highest cascade generation among the final particles of the current event
rt::Vec<double, 100> emusam{}; // events per emulsion component hit
} // namespace

// User hook after every dispatch; does nothing by default.
void dt_usrhis(int /*mode*/) {}

void dt_histog(int mode) {
  dtnorm.ievhkk = dtevt1.nevhkk;
  const bool stat = dthis3.ihispp(1) == 1;
  const bool mult = dthis3.ihispp(2) == 1;
  if (mode == 2) {
    ++dtnorm.icevt;
    const int n = dtevt1.nhkk;
    for (int i = 1; i <= n; ++i) {
      bool lfsp = false, lrnl = false;
      dt_swpfsp(i, lfsp, lrnl);
      if (lfsp) {
        if (stat) dt_histat(i, 2);
        if (mult) dt_himult(2);
      }
      if (stat) dt_histat(i, 5);
    }
    if (stat) dt_histat(0, 4);
  } else if (mode == 3) {
    if (stat) dt_histat(0, 3);
    if (mult) dt_himult(3);
  } else {
    dtnorm.icevt = 0;
    if (stat) dt_histat(0, 1);
    if (mult) dt_himult(1);
  }
}

void wkt_phist(int& imode, double weight) {
  static int m = 0; // dispatch mode kept between calls
  if (imode == 10) {
    imode = 1;
    m = 2;
    dt_swpwkt(1);
  } else if (imode <= -1000 || imode >= 1000) {
    m = imode / 1000;
  } else if (imode == -1) {
    m = 1;
    dtglxs.xstot(1, 1, 1) = weight;
  } else if (imode == 1) {
    m = 2;
    dt_swpwkt(0);
  } else if (imode == -2) {
    m = 3;
  } else if (m == 2) {
    dt_swpwkt(0);
  }
  dt_histog(m);
  dt_usrhis(m);
}

// End-of-run output: the nuclear-stage and multiplicity statistics, then the run statistics.
void dt_gvuout() {
  int mode = 3000;
  wkt_phist(mode, 0.0);
  dt_statis(2);
}

namespace {
// Printout of the nuclear-stage statistics on the generator's listing.
void histat_print() {
  if (dtqvza.lpri <= 4) return;
  const int lout = dtqvza.lout;
  const Dtsta2& s = dtsta2;
  const double evt = std::max(dtnorm.icevt, 1);
  const bool lev = parevt.levprt;
  const double evt1 = lev ? std::max(s.nresev(2), 1) : evt;
  const double r = std::max(s.nresev(2), 1);
  const double e = std::max(s.nresev(4), 1);
  const Dtcomp& c = dtcomp;
  if (c.ncompo > 0) {
    rt::write(lout, "(/,1X,'HISTAT:',14X,'statistics - target emulsion',/,22X,"
                    "'----------------------------',/,/,19X,'mass    charge          fraction',/,"
                    "39X,'input     treated',/)");
    // An emulsion with no histogrammed event prints zero treated fractions.
    const double icevt = dtnorm.icevt;
    for (int i = 1; i <= c.ncompo && i <= 100; ++i)
      rt::write(lout, "(12X,I2,1X,I8,I8,6X,F7.3,5X,F7.3)", i, c.iemuma(i), c.iemuch(i), c.emufra(i),
                icevt > 0 ? emusam(i) / icevt : 0.0);
  }
  rt::write(lout, "(/,1X,'HISTAT:',14X,'statistics - intranuclear cascade',/,22X,"
                  "'---------------------------------',/)");
  rt::write(lout,
            "(1X,'no. of events for normalization: (accepted final events,',' evt)',4X,I6,/,"
            "34X,'(events before evap.-step, evt1)',I6,/,1X,"
            "'no. of rejected events due to intranuclear',' cascade',15X,I6,/)",
            dtnorm.icevt, s.nresev(2), dtrejc.irinc);
  rt::write(lout, "(1X,'no. of wounded nucl. in proj./ target (mean per evt)',5X,F6.2,' /',F6.2)",
            s.nincwo(1) / evt, s.nincwo(2) / evt);
  rt::write(lout, "(1X,'no. of particles unable to escape',' proj./ target (mean per evt)')");
  rt::write(lout, "(8X,'baryons:  pos. ',F7.3,' /',F7.3,'   neg. ',F7.3,' /',F7.3)",
            s.nincst(1, 1) / evt, s.nincst(2, 1) / evt, s.nincst(1, 2) / evt, s.nincst(2, 2) / evt);
  rt::write(lout, "(8X,'mesons:   pos. ',F7.3,' /',F7.3,'   neg. ',F7.3,' /',F7.3)",
            s.nincst(1, 3) / evt, s.nincst(2, 3) / evt, s.nincst(1, 4) / evt, s.nincst(2, 4) / evt);
  rt::write(lout,
            "(1X,'maximum no. of generations treated (maximum allowed:',I4,')',/,43X,"
            "'(mean per evt)',5X,F6.2)",
            dtfoti.ktauge, s.nincge / evt);
  auto sec = [&](int side) {
    return (s.nincco(side, 1) + s.nincco(side, 2) + s.nincco(side, 3)) / evt1;
  };
  rt::write(lout,
            "(1X,'no. of sec.',' interactions in proj./ target (mean per evt1)',F7.3,' /',"
            "F7.3)",
            sec(1), sec(2));
  rt::write(lout, "(8X,'out of which by inelastic',' interactions',12X,F7.3,' /',F7.3)",
            s.nincco(1, 2) / evt1, s.nincco(2, 2) / evt1);
  rt::write(lout, "(21X,'by elastic ','interactions',14X,F7.3,' /',F7.3)", s.nincco(1, 3) / evt1,
            s.nincco(2, 3) / evt1);
  rt::write(lout, "(21X,'by absorption ','(ap, K-, pi- only)     ',F7.3,' /',F7.3,/)",
            s.nincco(1, 1) / evt1, s.nincco(2, 1) / evt1);
  const auto& x = dtrejc.irexci;
  rt::write(lout, "(/,1X,'HISTAT:',14X,'statistics - residual nuclei, ','evaporation',/,22X,"
                  "'-----------------------------','------------',/)");
  rt::write(lout,
            "(1X,'no. of events for normal.: ','(events handled by FICONF, evt)',7X,I6,/,"
            "28X,'(events',' passing the evap.-step, evt1) ',I6,/,1X,'no. of',"
            "' rejected events     (',I4,',',I4,',',I4,')',22X,I6,/)",
            s.nresev(2), s.nresev(4), x(1), x(2), x(3), x(1) + x(2) + x(3));
  rt::write(lout, "(/,22X,'1) before evaporation-step:',/)");
  rt::write(lout, "(1X,'residual nuclei:  (mean values per evt)',12X,'proj. / target',/)");
  auto pair = [&](const char* fmt, const rt::Vec<int, 2>& v, double n) {
    rt::write(lout, fmt, v(1) / n, v(2) / n);
  };
  pair("(8X,'total number of particles',15X,2F9.3)", s.nresto, r);
  pair("(8X,'out of which: protons',19X,2F9.3)", s.nrespr, r);
  pair("(22X,'neutrons',18X,2F9.3)", s.nresnu, r);
  pair("(22X,'baryons',19X,2F9.3)", s.nresba, r);
  pair("(22X,'pos. baryons',14X,2F9.3)", s.nrespb, r);
  pair("(8X,'total charge',28X,2F9.3,/)", s.nresch, r);
  rt::write(lout, "(8X,'excitation energy (bef. evap.-step)   ',2E11.3)", s.excdpm(1) / r,
            s.excdpm(2) / r);
  rt::write(lout, "(8X,'excitation energy per nucleon         ',2E11.3,/,/)", s.excdpm(3) / r,
            s.excdpm(4) / r);
  if (!lev) {
    rt::write(lout, "(22X,'2) after  evaporation-step:',/,/,1X,"
                    "'Evaporation:         not requested',/)");
    return;
  }
  const char* cmsg[3] = {"not requested", "not requested", "not requested"};
  if (evaflg.ievfss > 0) cmsg[0] = "requested    ";
  if (frbkcm.lfrmbk) cmsg[1] = "requested    ";
  if (parevt.ldeexg) cmsg[2] = "requested    ";
  rt::write(lout,
            "(22X,'2) after  evaporation-step:',/,/,1X,'Fission:',13X,A13,/,1X,"
            "'Fermi-Break-up:',6X,A13,/,1X,'Gamma-','deexcitation:',2X,A13,/)",
            cmsg[0], cmsg[1], cmsg[2]);
  rt::write(lout, "(1X,'evaporation/deexcitation:  (mean values per evt1)  ','proj. / target',/)");
  double tot[2] = {};
  for (int side = 1; side <= 2; ++side)
    for (int k = 1; k <= 6; ++k) tot[side - 1] += s.neva(side, k);
  rt::write(lout, "(8X,'total number of evap. particles',9X,2F9.3)", tot[0] / e, tot[1] / e);
  static constexpr const char* rows[6] = {"(8X,'out of which: protons',19X,2F9.3)",
                                          "(22X,'neutrons',18X,2F9.3)",
                                          "(22X,'deuterons',17X,2F9.3)",
                                          "(22X,'3-H',23X,2F9.3)",
                                          "(22X,'3-He',22X,2F9.3)",
                                          "(22X,'4-He',22X,2F9.3)"};
  for (int k = 1; k <= 6; ++k) rt::write(lout, rows[k - 1], s.neva(1, k) / e, s.neva(2, k) / e);
  pair("(8X,'nucl. deexcit. gammas',19X,2F9.3)", s.nevaga, e);
  pair("(8X,'heavy fragments',25X,2F9.3,/)", s.nevaht, e);
  if (evaflg.ievfss >= 1) {
    const auto& f = s.nevafi;
    rt::write(lout,
              "(1X,'Fission:   total number of events',14X,2I9,/,12X,"
              "'out of which fission occured',8X,2I9,/,50X,'(',F5.2,'%) (',F5.2,'%)',/)",
              f(1, 1), f(1, 2), f(2, 1), f(2, 2), 100.0 * f(2, 1) / std::max(f(1, 1), 1),
              100.0 * f(2, 2) / std::max(f(1, 2), 1));
  }
}
} // namespace

// Nuclear-stage statistics: counters of entry idx (modes 2, 5), end of event (4), init (other).
void dt_histat(int idx, int mode) {
  auto& s = dtsta2;
  if (mode == 5) {
    const int st = dtevt1.isthkk(idx);
    if (st == 15 || st == 16) {
      const int j = st - 14;
      const int h = dtevt2.idbam(idx);
      if (h < 1 || h > 210) return;
      const int c = dtpart.iich(h), b = dtpart.iibar(h);
      if ((b == 1 || b == -1) && (c == 0 || c == 1))
        ++s.nincst(j, 1);
      else if ((b == 1 || b == -1) && c == -1)
        ++s.nincst(j, 2);
      else if (c == 0)
        ++s.nincst(j, 1); // neutral non-baryons count with the positive baryons
      else if (b == 0 && c == 1)
        ++s.nincst(j, 3);
      else if (b == 0 && c == -1)
        ++s.nincst(j, 4);
    } else if (st == 17 || st == 18) {
      ++s.nincwo(st - 16);
    } else if (st == 1001) {
      const int a = dtevt2.idres(idx), z = dtevt2.idxres(idx), side = dtevt2.nobam(idx);
      if (side < 1 || side > 2) return;
      if (z > 0 && a >= 1 && a <= 240 && z <= 240) {
        ++s.nevahy(side, 1, a);
        ++s.nevahy(side, 2, z);
      }
      ++s.nevaht(side);
    }
    return;
  }
  if (mode == 4) {
    for (int k = 1; k <= dtcomp.ncompo && k <= 100; ++k)
      if (dtcomp.iemuma(k) == dtprta.it) emusam(k) += 1;
    s.nincge += maxgen;
    maxgen = 0;
    return;
  }
  if (mode == 2) {
    const Dtfspa& f = dtfspa;
    const int side = dtevt2.nobam(idx);
    if (f.ist == -1 && side >= 1 && side <= 2) {
      if (f.lfrag) {
        if (f.ibary >= 1 && f.ibary <= 240) ++s.nevahy(side, 1, f.ibary);
        ++s.nevaht(side);
        if (f.ichar >= 1 && f.ichar <= 240) ++s.nevahy(side, 2, f.ichar);
      } else if (f.idpdg == 2212) {
        ++s.neva(side, 1);
      } else if (f.idpdg == 2112) {
        ++s.neva(side, 2);
      } else if (f.idpdg == 22) {
        ++s.nevaga(side);
      } else if (f.idpdg == 80000 && f.idbjt >= 207 && f.idbjt <= 210) {
        ++s.neva(side, f.idbjt - 204);
      }
    } else if (f.ist == 1 && !f.lfrag) {
      maxgen = std::max(maxgen, dtevt2.idch(idx));
    }
    return;
  }
  if (mode == 3) {
    histat_print();
    return;
  }
  if (dtcomp.ncompo > 0) emusam = {};
  s = Dtsta2{};
  maxgen = 0;
}

namespace {
constexpr double tiny = 1e-14;
constexpr double deg = 0.017453292519943295;

// Laboratory angles, kinetic energy and pseudorapidity of the view from its momentum.
double lab_angles(Dtfspa& f) {
  f.pt = std::sqrt(f.px * f.px + f.py * f.py);
  f.ptot = std::sqrt(f.pz * f.pz + f.pt * f.pt);
  const double p = std::max(f.ptot, tiny);
  f.sinthe = f.pt / p;
  f.costhe = f.pz / p;
  const double th = f.costhe > 1 ? 0.0 : (f.costhe < -1 ? M_PI : std::acos(f.costhe));
  f.ekin = f.pe - f.amass;
  f.eta = (th > tiny && th < M_PI - tiny) ? -std::log(std::tan(0.5 * th)) : 100.0;
  f.theta = th / deg;
  return th;
}
} // namespace

// Fills the final-state view of entry idx; lfsp for a final particle, lrnl a residual nucleus.
void dt_swpfsp(int idx, bool& lfsp, bool& lrnl) {
  Dtfspa& f = dtfspa;
  lfsp = lrnl = false;
  f.muldef = 1;
  const int nres = parevt.levprt ? 1001 : 1000;
  const int st = dtevt1.isthkk(idx);
  const int ast = st < 0 ? -st : st;
  if (ast == nres) {
    f.ist = st;
    f.lfrag = true;
    f.idpdg = dtevt1.idhkk(idx);
    f.idbjt = 0;
    f.ibary = dtevt2.idres(idx);
    f.ichar = dtevt2.idxres(idx);
    f.amass = dtevt1.phkk(5, idx);
    f.px = dtevt1.phkk(1, idx);
    f.py = dtevt1.phkk(2, idx);
    f.pz = dtevt1.phkk(3, idx);
    f.pe = dtevt1.phkk(4, idx);
    lab_angles(f);
    f.et = f.sinthe * f.ekin;
    lrnl = true;
    return;
  }
  if (ast != 1) return;
  f.ist = st;
  f.lfrag = false;
  const int id = dtevt1.idhkk(idx);
  f.idpdg = id;
  if (id > 80000) return;
  if (id == 80000) {
    const int a = dtevt2.idres(idx), z = dtevt2.idxres(idx), n = a - z;
    f.amass = dtevt1.phkk(5, idx);
    f.ibary = a;
    f.ichar = z;
    f.idbjt = 0;
    if (z == 1 && n == 1)
      f.idbjt = 207;
    else if (z == 1 && n == 2)
      f.idbjt = 208;
    else if (z == 2 && n == 1)
      f.idbjt = 209;
    else if (z == 2 && n == 2)
      f.idbjt = 210;
    else
      f.lfrag = true;
  } else {
    const int h = dtevt2.idbam(idx);
    f.idbjt = h;
    if (h >= 1 && h <= 210) {
      f.amass = dtpart.aam(h);
      f.ibary = dtpart.iibar(h);
      f.ichar = dtpart.iich(h);
    }
  }
  f.px = dtevt1.phkk(1, idx);
  f.py = dtevt1.phkk(2, idx);
  f.pz = dtevt1.phkk(3, idx);
  f.pe = dtevt1.phkk(4, idx);
  const double th = lab_angles(f);
  f.et = f.ibary >= 1 ? f.sinthe * f.ekin
                      : (f.ibary == 0 ? f.sinthe * f.pe : f.sinthe * (f.ekin + 2 * f.amass));
  f.xlab = f.pz / std::max(dtltra.pproj, tiny);
  const double e = std::max(f.pe, tiny);
  f.beta = std::sqrt(std::fabs((1 - f.amass / e) * (1 + f.amass / e)));
  f.yy = (f.pe - f.pz > tiny) ? 0.5 * std::log(std::fabs((f.pe + f.pz) / (f.pe - f.pz))) : 100.0;
  if (dtflg1.iframe == 1) {
    dt_ltnuc(f.pz, f.pe, f.pzcms, f.eecms, 3);
    const double pm = (f.eecms + f.pzcms) * (f.eecms - f.pzcms);
    f.yycms =
        pm > tiny ? 0.5 * std::log(std::fabs((f.eecms + f.pzcms) / (f.eecms - f.pzcms))) : 100.0;
    const double p = std::sqrt(f.pzcms * f.pzcms + f.pt * f.pt);
    const double c = f.pzcms / std::max(p, tiny);
    if (c > 1 || c < -1) {
      f.thecms = c > 1 ? 0.0 : 180.0;
      f.etacms = 100.0;
    } else {
      const double tc = std::acos(c);
      f.thecms = tc / deg;
      f.etacms = (tc > tiny && tc < M_PI - tiny) ? -std::log(std::tan(0.5 * tc)) : 100.0;
    }
    f.xf = f.pzcms / std::max(dtltra.ppcm, tiny);
  } else {
    f.pzcms = f.pz;
    f.eecms = f.pe;
    f.yycms = f.yy;
    f.etacms = f.eta;
    f.xf = f.xlab;
    f.thecms = th / deg;
  }
  f.lgrey = f.lblack = false;
  const double t = f.ekin;
  auto cls = [&](double lo, double hi, double x) {
    f.lgrey = x > lo && x <= hi;
    f.lblack = x <= lo;
  };
  if (f.idbjt == 1)
    cls(0.026, 0.375, t);
  else if (f.idbjt == 13 || f.idbjt == 14)
    cls(0.012, 0.056, t);
  else if (f.idbjt == 15 || f.idbjt == 16)
    cls(0.02, 0.198, t);
  else
    cls(0.23, 0.7, f.beta);
  lfsp = true;
}

namespace {
// Multiplicity accumulators per species of the hadron table (rows 26, 27, 30: negative, charged,
// all particles; 207-210 the light nuclei).
struct Himult {
  rt::FArray<double, rt::Dim{1, 4}, rt::Dim{1, 210}> avmult{}; // total, fast, grey, black
  rt::Vec<double, 210> avpt{};                                 // sum of pt
  rt::Vec<int, 210> iavpt{};                                   // particles in avpt
  rt::Vec<double, 210> avswm{};                                // sum of E^1.7
};
Himult himult;

void himult_add(int k, int v, const Dtfspa& f) {
  Himult& h = himult;
  h.avmult(1, k) += 1;
  h.avmult(v, k) += 1;
  h.avpt(k) += f.pt;
  h.iavpt(k) += 1;
  h.avswm(k) += std::pow(f.pe, 1.7);
}
} // namespace

// Multiplicity statistics per species and track class: 2 accumulate the current view, 3 print,
// any other mode clear.
void dt_himult(int mode) {
  Himult& h = himult;
  const Dtfspa& f = dtfspa;
  const int lout = dtqvza.lout;
  const bool pri = dtqvza.lpri > 4;
  if (mode == 2) {
    if (f.pe < 0) {
      if (pri) rt::write_l(lout, " HIMULT:  PE < 0 ! ", f.pe);
      return;
    }
    if (f.lfrag) return;
    const int k = f.idbjt;
    if (k < 1 || k > 210) return;
    const int v = f.lblack ? 4 : (f.lgrey ? 3 : 2);
    himult_add(k, v, f);
    if (k <= 206) {
      himult_add(30, v, f);
      if (f.ichar < 0) {
        himult_add(26, v, f);
        himult_add(27, v, f);
      } else if (f.ichar > 0) {
        himult_add(27, v, f);
      }
    }
    return;
  }
  if (mode != 3) {
    h = Himult{};
    return;
  }
  if (pri) {
    rt::write(lout, "(/,1X,'HIMULT:',21X,'particle - statistics',/,29X,"
                    "'---------------------',/)");
    if (f.muldef == 1)
      rt::write(lout, "(1X,'fast/grey/black: EMU-def.',/)");
    else
      rt::write(lout,
                "(1X,'fast:  beta > ',F4.2,'    grey:  ',F4.2,' > beta > ',F4.2,"
                "'    black:  beta < ',F4.2,/)",
                0.7, 0.7, 0.23, 0.23);
    rt::write(lout,
              "(1X,'particle    |',12X,'average multiplicity',/,13X,"
              "'|     total         fast','       grey     black    <pt>     f(',F3.1,')',/,"
              "1X,'------------+--------------',"
              "'-------------------------------------------------')",
              1.7);
  }
  static constexpr const char* light[4] = {"DEUTERON", "3-H     ", "3-HE    ", "4-HE    "};
  const int n = dtnorm.icevt;
  const double ep17 = std::pow(dtltra.eproj, 1.7);
  for (int k = 1; k <= 210; ++k) {
    // An energy of zero leaves the energy-flow column unnormalised instead of dividing by zero.
    const double en = ep17 > 0 ? ep17 : 1.0;
    if (n > 0) {
      for (int c = 1; c <= 4; ++c) h.avmult(c, k) /= n;
      h.avswm(k) /= n * en;
    } else {
      h.avswm(k) /= en;
    }
    h.avpt(k) /= std::max(h.iavpt(k), 1);
    if (!pri) continue;
    const rt::FixedString<8> name = k >= 207 ? rt::FixedString<8>(light[k - 207]) : dtpart.aname(k);
    rt::write(lout, "(1X,A8,I4,'| ',2F13.6,2F9.5,2F9.5)", name, k, h.avmult(1, k), h.avmult(2, k),
              h.avmult(3, k), h.avmult(4, k), h.avpt(k), h.avswm(k));
  }
}

// Copies the final particles of the photon/hadron generator's current event into the event
// record (ilab 0: that event is in its c.m. frame and is taken to the laboratory).
void dt_swpwkt(int ilab) {
  static bool first = true;
  static int nevent = 0;
  if (first) {
    first = false;
    if (dtflg1.iframe == 1) {
      dtgpro.virt = pogcms.pvirt(1);
      double epn = 0, ppn = 0, ecm = pogcms.ecm;
      dt_ltini(idt_icihad(pogcms.ifpap(1)), idt_icihad(pogcms.ifpap(2)), epn, ppn, ecm, 0);
    }
  }
  Dtevt1& r = dtevt1;
  Dtevt2& r2 = dtevt2;
  r.nhkk = 0;
  ++nevent;
  r.nevhkk = nevent;
  if (dtqvza.lpri > 4 && nevent % 500 == 0) rt::write_l(dtqvza.lout, " SWPWKT: event # ", nevent);
  const Poevt1& p = poevt1;
  const int nhep = std::min(p.nhep, Poevt1::nmxhep);
  for (int i = 3; i <= nhep; ++i) {
    if (p.isthep(i) != 1) continue;
    if (r.nhkk >= nmxhkk) flabrt("DT_SWPWKT", "event record DTEVT1 full");
    const int n = ++r.nhkk;
    r.isthkk(n) = 1;
    r.idhkk(n) = p.idhep(i);
    r.jmohkk(1, n) = r.jmohkk(2, n) = 0;
    r.jdahkk(1, n) = r.jdahkk(2, n) = 0;
    for (int k = 1; k <= 5; ++k) r.phkk(k, n) = p.phep(k, i);
    if (dtflg1.iframe == 1 && ilab == 0) {
      double pz = 0, e = 0;
      dt_ltnuc(p.phep(3, i), p.phep(4, i), pz, e, -3);
      r.phkk(3, n) = pz;
      r.phkk(4, n) = e;
    }
    for (int k = 1; k <= 4; ++k) r.vhkk(k, n) = r.whkk(k, n) = 0;
    r2.idres(n) = r2.idxres(n) = r2.nobam(n) = r2.idch(n) = 0;
    r2.idbam(n) = idt_icihad(p.idhep(i));
  }
}

} // namespace voran
