// Potential set-up of a cascade particle in the current nucleus: its family switches, binding
// energy and well factor, its shell tables through the table routine of its family (or a pure
// Coulomb table for particles without a nuclear potential), and on entry from outside the test
// whether a nucleon, pion or antikaon gets over the barrier.
#include <algorithm>

#include "cascade/cascade_pool.hpp"
#include "cascade/entry_services.hpp"
#include "cascade/shell_potential_tables.hpp"
#include "nuclear/nucleon_shell_tables.hpp"
#include "numerics/flabrt.hpp"
#include "records/currpt.hpp"
#include "records/incpot.hpp"
#include "records/ncsfta.hpp"
#include "records/nucge.hpp"
#include "records/nucgeo.hpp"
#include "records/nucpot.hpp"
#include "records/nucpwi.hpp"
#include "records/nucsft.hpp"
#include "records/part.hpp"
#include "records/pntflg.hpp"

namespace voran {

namespace {

using FamilyTables = void (*)(int, int, int, int, const double*, const double*, const double*,
                              const double*, const double*, const double*);

// The eleven switches that the set-up owns, all false.
void clear_switches(Pntflg& f) {
  f.lnclns = f.lancls = f.lpions = f.lkaons = f.lkbars = f.lhyper = false;
  f.lahype = f.lchrmd = f.lntrno = f.lmsres = f.lbrres = false;
}

} // namespace

void setvpi(int kproj, double& vbarmx, const double* sgsvpi, bool& lblwbr, bool& lbrblw, int jptype,
            bool lbimsl) {
  constexpr double kDelta = 5e-4;
  auto& f = pntflg;
  auto& p = nucpot;
  auto& g2 = nucge2;
  auto& g3 = nucge3;
  const int k = currpt.iptcur;
  const auto& t = ncsfta;
  const int mr = t.mrsfbn(k), mv = t.mvsfbn(k), mc = t.mcsfbn(k), ns = t.nsfrht(k);
  if (mc + 1 > 50 || mr > 100) flabrt("SETVPI", "STOP:SETVPI-SHELLS-BEYOND-VPTBPR-TABLE");
  auto tab = [](long o, long n) { return pool_table(o, n > 0 ? n : 1); };
  const double* vco = tab(t.isfcot(k) + 1, mc);
  const double* rho = tab(t.isfrpt(k) + 1, 2L * ns * mv);
  const double* rad = tab(t.isfrat(k), mc + 1);

  auto zero_table = [&] {
    for (int i = 0; i <= mc + 1; ++i) p.vptbpr(i) = 0;
    nucsft.vcoumx(k) = 0;
  };
  // Coulomb potential of charge ch alone; vcoumx its largest value.
  auto coulomb_table = [&](int ch) {
    nucsft.vcoumx(k) = 0;
    p.vptbpr(0) = ch * vco[0];
    for (int i = 1; i <= mc; ++i) {
      p.vptbpr(i) = ch * vco[i - 1];
      nucsft.vcoumx(k) = std::max(nucsft.vcoumx(k), p.vptbpr(i));
    }
    p.vptbpr(mc + 1) = 0;
    p.vprnuc = p.bnddff = p.bndfco = 0;
  };
  // Unsmeared densities for the particles without a family routine; the effective matter
  // ends with the nucleus's density shells.
  auto copy_densities = [&] {
    for (int i = 1; i <= mr; ++i) {
      p.rhoeff(i, 1) = pool_double(t.isfrpt(k) + i);
      p.rhoeff(i, 2) = pool_double(t.isfrnt(k) + i);
    }
    p.radeff = nucgeo.radtot(k);
    incpot.mesfbn = mr;
  };
  auto below = [&] {
    const double e = g2.ekecon - kDelta;
    return vbarmx >= e || p.vptbpr(mr) > e ||
           p.vprnuc + p.bnddff + part.ich(g3.kprin) * nucsft.v0ccou(k) > e;
  };
  auto family = [&](bool& sw, FamilyTables tables) {
    clear_switches(f);
    sw = true;
    g2.wllred = 1;
    if (lbimsl) g3.bndnuc = g3.bndpot = nucgeo.bnenrg(3, k);
    tables(mr, mv, mc, ns, vco, tab(t.isfvpt(k) + 1, 2L * mv), rho, rad,
           tab(t.isflpt(k) + 1, 2L * mv), sgsvpi);
  };

  if (jptype == 1) {
    clear_switches(f);
    f.lnclns = true;
    g3.ipwell = kproj / 8 + 1;
    g2.wllred = 1;
    if (lbimsl) g3.bndnuc = g3.bndpot = nucgeo.bnenrg(g3.ipwell, k);
    nucvpi(mr, mv, mc, ns, vco, tab(t.isfvpt(k) + 1, 2L * mv), tab(t.isfvet(k) + 1, 2L * mv), rho,
           rad, sgsvpi);
    if (lbimsl && below()) {
      lblwbr = true;
      nucpwi.lllact = 0;
      g2.opacty = 2;
      g3.opnopa = 2;
      return;
    }
  } else {
    g3.ipwell = nucgeo.itncmx(k);
    const int ja = jptype < 0 ? -jptype : jptype;
    if (f.llepph) {
      clear_switches(f);
      g2.wllred = 0;
      if (lbimsl) g3.bndnuc = g3.bndpot = 0;
      if (f.lneulp) {
        zero_table();
        p.vprnuc = p.bnddff = p.bndfco = 0;
        f.lntrno = kproj != 7;
        if (lbimsl && kproj == 7) flabrt("SETVPI", "STOP:Setvpi_photon/neutrino");
      } else {
        coulomb_table(part.ich(kproj));
      }
      copy_densities();
    } else if (ja == 2) {
      family(f.lancls, ancvpi);
    } else if (jptype == 3) {
      family(f.lpions, piovpi);
      if (lbimsl && below()) lbrblw = true;
    } else if (ja == 4) {
      family(f.lkaons, kaovpi);
    } else if (ja == 5) {
      family(f.lkbars, kbavpi);
      if (lbimsl && below()) lbrblw = true;
    } else if (jptype == -1) {
      // The pseudo-projectile of a nucleon decay, at rest inside the nucleus.
      if (g2.ekecon >= 2e-6) flabrt("SETVPI", "STOP:SETVPI-NUCDCY-EKECON");
      clear_switches(f);
      g2.wllred = 0;
      if (lbimsl) g3.bndnuc = g3.bndpot = 0;
      zero_table();
      p.radeff = nucgeo.radtot(k);
    } else if (jptype >= -8 && jptype <= 8) {
      family(f.lhyper, hypvpi);
    } else if (jptype >= -11 && jptype <= 11) {
      family(f.lahype, ahyvpi);
    } else if (jptype >= 12 && jptype <= 22) {
      clear_switches(f);
      f.lchrmd = true;
      g2.wllred = 0;
      if (lbimsl) g3.bndnuc = g3.bndpot = 0;
      nucsft.vcoumx(k) = 0;
      if (part.ich(kproj) == 0) {
        zero_table();
        p.vprnuc = p.bnddff = p.bndfco = 0;
        if (lbimsl) flabrt("SETVPI", "STOP:Setvpi_neutral_charmed");
      } else {
        coulomb_table(part.ich(kproj));
      }
      copy_densities();
    } else if (jptype == 1000) {
      // Meson resonances: no particle code carries this family, so only a caller that sets
      // it explicitly reaches the resonance tables.
      clear_switches(f);
      f.lmsres = true;
      g2.wllred = 1;
      if (lbimsl) g3.bndnuc = g3.bndpot = nucgeo.bnenrg(3, k);
      mrsvpi(kproj, mr, mv, mc, ns, vco, tab(t.isfvpt(k) + 1, 2L * mv), rho, rad,
             tab(t.isflpt(k) + 1, 2L * mv), sgsvpi);
    } else {
      flabrt("SETVPI", "INVALID JPTYPE");
    }
  }
  vbarmx = std::max(vbarmx, nucsft.vcoumx(k));
}

} // namespace voran
