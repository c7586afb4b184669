// The tabulation sequence of the intranuclear cascade's isotope tables: for each nucleus of a
// batch, the stages in their fixed order in one slot, then the nucleus's record in the pool.
#include "nuclear/isotope_tabulation.hpp"

#include <cstdlib>

#include "nuclear/isotope_stages_density.hpp"
#include "nuclear/isotope_stages_shells.hpp"
#include "records/blnkcm.hpp"
#include "records/cmws.hpp"
#include "records/currpt.hpp"
#include "records/incpot.hpp"
#include "records/ncdnvp.hpp"
#include "records/ncsfta.hpp"
#include "records/nucflg.hpp"
#include "records/nucgeo.hpp"
#include "records/nuclev.hpp"
#include "records/nucpot.hpp"
#include "records/nucsft.hpp"
#include "records/pnldcm.hpp"
#include "records/resnuc.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

using K2 = rt::FArray<double, rt::Dim{1, 2}, rt::Dim{1, 2}>;
using K1 = rt::FArray<double, rt::Dim{1, 2}>;

// Default parameters of both slots, taken at the first call before any isotope changed them.
struct Defaults {
  K2 spasav{}, spusav{}, vpesav{}, vsqsav{}, vprsav{}, vqrsav{}, cvpsav{}, avpsav{}, eapsav{},
      ecpsav{}, frmsav{};
  K1 sp2sav{}, sppsav{}, su2sav{}, supsav{}, bvpsav{};
  rt::FArray<int, rt::Dim{1, 2}> iflsav{}, kflsav{};
};
Defaults saved;

void save_defaults() {
  saved.spasav = nucpot.spauni;
  saved.spusav = nucpot.spunrd;
  saved.vpesav = nucpot.vpemax;
  saved.vsqsav = nucpot.vpsqmx;
  saved.vprsav = nucpot.vpmxrd;
  saved.vqrsav = nucpot.vqmxrd;
  saved.cvpsav = nucsft.cparvp;
  saved.avpsav = nucsft.aparvp;
  saved.eapsav = nucpot.eaprad;
  saved.ecpsav = nucpot.ecprad;
  saved.frmsav = nucpot.frmano;
  saved.sp2sav = nucpot.spa2nd;
  saved.sppsav = nucpot.spapwr;
  saved.su2sav = nucpot.spu2nd;
  saved.supsav = nucpot.spupwr;
  saved.bvpsav = nucsft.bparvp;
  saved.iflsav = incpot.iflgnp;
  saved.kflsav = incpot.kflgnp;
}

// Sets the per-kind parameters back, and those of slot s (both slots when s is 0).
void restore_defaults(int s) {
  for (int j = 1; j <= 2; ++j) {
    if (s != 0 && j != s) continue;
    for (int k = 1; k <= 2; ++k) {
      nucpot.frmano(k, j) = saved.frmsav(k, j);
      nucpot.spauni(k, j) = saved.spasav(k, j);
      nucpot.spunrd(k, j) = saved.spusav(k, j);
      nucpot.vpemax(k, j) = saved.vpesav(k, j);
      nucpot.vpsqmx(k, j) = saved.vsqsav(k, j);
      nucpot.vpmxrd(k, j) = saved.vprsav(k, j);
      nucpot.vqmxrd(k, j) = saved.vqrsav(k, j);
      nucsft.cparvp(k, j) = saved.cvpsav(k, j);
      nucsft.aparvp(k, j) = saved.avpsav(k, j);
      nucpot.eaprad(k, j) = saved.eapsav(k, j);
      nucpot.ecprad(k, j) = saved.ecpsav(k, j);
    }
  }
  nucpot.spa2nd = saved.sp2sav;
  nucpot.spapwr = saved.sppsav;
  nucpot.spu2nd = saved.su2sav;
  nucpot.spupwr = saved.supsav;
  nucsft.bparvp = saved.bvpsav;
}

// The stages of one nucleus in slot iptcur, in their fixed order.
void tabulate_stages(int s, bool lrmsch, bool ltrasp, int lout) {
  if (resnuc.ibtar < 2) {
    // A single nucleon has no shells or levels: the cascade takes it as a point nucleon.
    ncsfta.mrsfbn(s) = 16;
    ncsfta.mvsfbn(s) = 22;
    ncsfta.mcsfbn(s) = 32;
    ncsfta.nsfrht(s) = 2;
    ncsfta.isfrpp(s) = ncsfta.isfrnp(s) = 1;
    ncsfta.isfrpc(s) = ncsfta.isfrnc(s) = 2;
    isotope_tables = IsotopeTables{};
    return;
  }
  // Densities and radii, binding energies, radii of each kind, the Coulomb table, the
  // bound-nucleon potential.
  wstoap_densities(s, lrmsch, lout);
  wstoap_binding(s, lout);
  wstoap_radii(s, lout);
  wstoap_coulomb(s, lout);
  wstoap_bound_potential(s, lout);
  // Unbound-nucleon potential, radial shells, shell totals, levels and level radii.
  wstoap_unbound_potential(lout);
  wstoap_radial_shells(lout);
  wstoap_shell_totals(ltrasp, lout);
  wstoap_levels(lout);
}

// End of an isotope: the slot's option codes and the bound diffuseness no longer describe a
// nucleus.
void end_isotope() {
  nucsft.bparvp.fill(-1e30);
  incpot.iflgnp.fill(-100000);
  incpot.kflgnp.fill(-100000);
  ncdnvp.lshmdu = false;
}

void write_span(int unit, bool first, long kbgn, long klst) {
  if (first) {
    rt::write(unit,
              "( /,' **** Isotope tabulation data start     at',' location ',I8,' and end at ',"
              "I8,' (I*4 addr.)',' ****' )",
              kbgn, klst);
  } else {
    rt::write(unit,
              "( /,' **** Extra isotope tabulation data start at',' location ',I8,' and end at ',"
              "I8,' (I*4 addr.)',' ****' )",
              kbgn, klst);
  }
}

} // namespace

double wstoap_saved_spunrd(int k, int s) { return saved.spusav(k, s); }

void wstoap(int niso, const int* iaiso, const int* iziso, const int* iiiso, bool lrmsch,
            bool& lrdhlp, bool ltrasp, int lout) {
  auto& st = wstoap_state;
  auto& a = addrcm;
  st.lerr = std::abs(lout);
  const bool first = a.kisbgn < 1;
  if (first) {
    currpt.iptcur = 2;
    if (lout >= 1) {
      rt::OpenSpec how;
      how.file = "wstoap.out";
      how.status = rt::Status::Replace;
      if (rt::open_unit(lout, how) != 0) {
        rt::stop(" STOP:WSTOAP-CANNOT-OPEN-wstoap.out", rt::kExitError);
      }
    }
    a.kisbgn = a.kblnkl + 1;
    if (lout >= 1) rt::write_l(lout, "  *** Kisbgn:", a.kisbgn, " ***");
    // The point-nucleon area: six zero double words for a target of A below 2.
    auto& p = ncsfta;
    p.mrsfbn(2) = 1;
    p.mvsfbn(2) = 2;
    p.mcsfbn(2) = 3;
    a.kblnkl += 2;
    if (a.kblnkl % 2 != 0) ++a.kblnkl;
    p.isfpon = static_cast<int>(a.kblnkl / 2);
    a.kblnkl += 4L * p.mcsfbn(2);
    for (int i = 1; i <= 6; ++i) blnkcm.dset(p.isfpon + i, 0.0);
    st.sgrhfl.fill(0.0);
    st.kjsbgn = a.kisbgn;
  } else {
    currpt.iptcur = 1;
    if (lout >= 1) {
      rt::OpenSpec how;
      how.file = "wstoap.out";
      how.status = rt::Status::Old;
      how.access = rt::Access::Append;
      // The listing of a later call continues the file of the first one.
      if (rt::open_unit(lout, how) != 0) {
        rt::stop(" STOP:WSTOAP-CANNOT-APPEND-TO-wstoap.out", rt::kExitError);
      }
    }
    st.kjsbgn = a.kblnkl + 1;
    if (lout >= 1) rt::write_l(lout, "  *** Kjsbgn:", st.kjsbgn, " ***");
  }
  const int s = currpt.iptcur;
  // The tabulation overwrites a slot: the cascade reloads its nuclei from their records.
  pnldcm = Pnldcm{};
  if (ltrasp) lrdhlp = true;
  cmws.lrd1o2 = lrdhlp;
  st.lbnnor = true;
  st.dummy = -1e30;
  if (first) {
    save_defaults();
  } else {
    restore_defaults(0);
  }
  for (int k = 1; k <= 2; ++k) {
    if (incpot.lexpln(k, s)) {
      incpot.lexpif(k, s) = false;
      incpot.lexpkf(k, s) = false;
    }
  }

  for (int iiso = 0; iiso < niso; ++iiso) {
    for (int k = 1; k <= 2; ++k) {
      incpot.iflgnp(k) = saved.iflsav(k);
      incpot.kflgnp(k) = saved.kflsav(k);
      if (incpot.lexpln(k, s)) {
        incpot.iflgnp(k) = std::abs(incpot.iflgnp(k));
        incpot.kflgnp(k) = std::abs(incpot.kflgnp(k));
      }
    }
    restore_defaults(s);
    st.i0rdfl = nucflg.irdflg % 100;
    st.i1rdfl = (nucflg.irdflg - st.i0rdfl) / 100;
    const int ia = iaiso[iiso], iz = iziso[iiso];
    resnuc.ibtar = ia;
    resnuc.ichtar = iz;
    nucflg.lpntrg() = ia < 2;
    nucflg.lpnprj() = ia < 2;
    st.inclns(1) = iz;
    st.inclns(2) = ia - iz;
    st.leqsbu = !nuclev.lflvsl(s) && !nuclev.lrlvsl(s);
    st.lflvsu = nuclev.lflvsl(s);
    for (int k = 1; k <= 2; ++k) {
      nuclev.lunprl(k, s) = st.inclns(k) < nuclev.nmnunp(k);
      st.lbrkdg(k) = st.inclns(k) < nuclev.nmndgn(k);
    }
    if (lout >= 1) {
      rt::write(lout, "(A)", "");
      rt::write_l(lout, "     A: ", ia, "    Z:", iz);
      rt::write(lout, "(A)", "");
    }
    tabulate_stages(s, lrmsch, ltrasp, lout);
    wstoap_store_record(iiiso[iiso], lout);
    nucgeo.bnenrg(1, s) = nucsft.bnvpsf(1, s);
    nucgeo.bnenrg(2, s) = nucsft.bnvpsf(2, s);
    if (ia >= 2) wstoap_final_tests(first, lout);
    end_isotope();
  }

  incpot.iflgnp = saved.iflsav;
  incpot.kflgnp = saved.kflsav;
  if (first) {
    a.kislst = a.kblnkl;
  } else {
    st.kjslst = a.kblnkl;
  }
  if (lout >= 1) {
    if (first) {
      write_span(lout, true, a.kisbgn, a.kislst);
    } else {
      write_span(lout, false, st.kjsbgn, st.kjslst);
    }
    rt::close_unit(lout);
  }
}

} // namespace voran
