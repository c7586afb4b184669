#include "input/start_checks.hpp"

#include <cmath>
#include <cstdlib>
#include <string>

#include "geometry/lattices.hpp"
#include "geometry/names.hpp"
#include "input/preprocessor.hpp"
#include "numerics/flabrt.hpp"
#include "records/beamcm.hpp"
#include "records/blntmp.hpp"
#include "records/dimpar.hpp"
#include "records/flgsco.hpp"
#include "records/genflg.hpp"
#include "records/global.hpp"
#include "records/iounit.hpp"
#include "records/lowneu.hpp"
#include "records/paprop.hpp"
#include "records/parevt.hpp"
#include "records/qvzmat.hpp"
#include "records/rdcycm.hpp"
#include "records/thrscm.hpp"
#include "records/usrbn.hpp"
#include "records/usrbx.hpp"
#include "records/usrsnc.hpp"
#include "records/usrtc.hpp"
#include "records/usryl.hpp"
#include "records/vxlgcm.hpp"
#include "runtime/fstring.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "user/user_hooks.hpp"

namespace voran {

namespace {

using iounit::lunerr;
using iounit::lunout;

int lattice_cell(int r) {
  if (global.lflgeo) return iltcll(r);
  return iltcwr(r);
}

// The materials of the deck: names (unique with name-based input) and densities.
void check_materials() {
  const int nmat = qvzmat.nmat;
  for (int m = 1; m <= nmat; ++m) {
    if (global.lnminp)
      for (int m2 = m + 1; m2 <= nmat; ++m2)
        if (chqvzm.matnam(m) == chqvzm.matnam(m2)) {
          for (int unit : {lunout, lunerr})
            rt::write(unit,
                      "(1X,'Materials n. ',I4,' (',A8,') and n. ',I4,'(',A8,') ',            "
                      "'share the same name in a (possibly) name based input',           /,"
                      "' Execution terminated.')",
                      m, chqvzm.matnam(m), m2, chqvzm.matnam(m2));
          rt::stop("", rt::kExitError);
        }
    if (m >= 3 && !(qvzmat.rho(m) >= 1e-30)) {
      for (int unit : {lunout, lunerr})
        rt::write(unit, "(1X,'Invalid density ',1P,G11.4,' for material ',A8)", qvzmat.rho(m),
                  chqvzm.matnam(m));
      const std::string why[] = {" *** MATERIAL card " + std::string(chqvzm.matnam(m).trimmed()) +
                                 ": WHAT(3), the density in g/cm3, must be positive (up to 1e6):"
                                 " give the material's density ***"};
      flabrt("PRCHCK", "INVALID MATERIAL DENSITY", why);
    }
  }
}

// Every region has a material: lattice cells and the voxel cage without one get vacuum, any
// other region without one stops the run.
void check_regions() {
  for (int r = 1; r <= qvzmat.nregs; ++r) {
    if (qvzmat.medqvz(r, 1) != -1) {
      if (qvzmat.medqvz(r, 2) == -1) qvzmat.medqvz(r, 2) = qvzmat.medqvz(r, 1);
      continue;
    }
    const int cell = lattice_cell(r);
    if (r == vxlgcm.nr0vxl) {
      qvzmat.medqvz(r, 1) = 2;
      if (qvzmat.medqvz(r, 2) == -1) qvzmat.medqvz(r, 2) = 2;
    } else if (cell > 0) {
      qvzmat.medqvz(r, 1) = qvzmat.medqvz(r, 2) = 2;
    } else {
      rt::FixedString<8> regnam;
      int ierr = 0;
      geor2n(r, regnam, ierr);
      for (int unit : {lunout, lunerr})
        rt::write(unit,
                  "(/,1X,'**** Region n. ',I8,' (',A8,') has no assigned',            "
                  "' material, run stopped ****' )",
                  r, regnam);
      const std::string why[] = {" *** ASSIGNMA card: region " + std::string(regnam.trimmed()) +
                                 " has none: give an ASSIGNMA card with the material in WHAT(1)"
                                 " and the region in WHAT(2) (BLCKHOLE or VACUUM for no matter)"
                                 " ***"};
      flabrt("PRCHCK", "NO MATERIAL ASSIGNED TO A REGION", why);
    }
  }
}

// LET scoring needs water of density 1 and a region filled with it: found, or added.
void let_water() {
  const int nmat = qvzmat.nmat;
  int found = 0;
  for (int m = 1; m <= nmat && found == 0; ++m)
    if (chqvzm.matnam(m) == "WATER" && std::fabs(qvzmat.rho(m) - 1.0) < 5e-16) found = m;
  const bool existed = found > 0;
  if (existed) {
    qvzmat.matqlt = found;
  } else {
    if (nmat >= dimpar::mxxmdf) {
      for (int unit : {lunout, lunerr})
        rt::write(unit,
                  "(/,1X,'*** No room for the water material of LET scoring: ',"
                  "'the material table is full (',I0,' materials) ***')",
                  dimpar::mxxmdf);
      flabrt("PRCHCK", "MATERIAL TABLE FULL (710)");
    }
    const int m = ++qvzmat.nmat;
    qvzmat.matqlt = m;
    qvzmat.rho(m) = 1.0;
    chqvzm.matnam(m) = "WATER";
    qvzmat.icomp(m) = 0;
    // A placeholder that the compound set-up completes from its table of known compounds.
    qvzmat.ztar(m) = -m;
    rt::write(lunout,
              "(/,1X,'Material n. ',I6,' (',A8,') added for LET/Q(LET) ',/,       "
              "' calculations.',/)",
              qvzmat.matqlt, chqvzm.matnam(m));
  }
  const int mq = qvzmat.matqlt;
  int region = 0;
  for (int r = 1; r <= qvzmat.nregs && region == 0; ++r)
    if (qvzmat.medqvz(r, 1) == mq) region = r;
  if (region > 0) {
    qvzmat.mrgqlt = region;
  } else {
    const int limit = blntmp.nxxrgn < dimpar::mxxrgn ? blntmp.nxxrgn : dimpar::mxxrgn;
    if (qvzmat.nregs >= limit) {
      for (int unit : {lunout, lunerr})
        rt::write(unit,
                  "(/,1X,'*** No room for the water region of LET scoring: ',"
                  "'the region tables are full (',I0,' regions) ***')",
                  limit);
      flabrt("PRCHCK", "REGION TABLE FULL");
    }
    const int r = ++qvzmat.nregs;
    qvzmat.mrgqlt = r;
    qvzmat.medqvz(r, 1) = qvzmat.medqvz(r, 2) = mq;
    if (existed)
      rt::write(lunout,
                "(/,1X,'Dummy region n. ',I8,'  added for material n.',             "
                "I6,' (',A8,') to be used for LET/Q(LET) calculations.',/)",
                r, mq, chqvzm.matnam(mq));
  }
  rt::write(lunout,
            "(/,1X,'Material n. ',I6,' (',A8,') selected for Q(LET) ',/,        "
            "' calculations.',/)",
            mq, chqvzm.matnam(mq));
}

// A DCYSCORE index above the number of cooling times given would weight the estimator's decay
// contributions with an undefined time; the run stops naming the estimator and the index.
void check_cooling_times() {
  const int ntimes = rdcycm.ntrdcy;
  auto check = [&](const char* kind, int n, int index) {
    if (index <= ntimes) return;
    for (int unit : {lunout, lunerr})
      rt::write(unit,
                "(/,1X,'*** DCYSCORE card: cooling-time index ',I0,' of ',A,1X,I0,"
                "' names no cooling time: the DCYTIMES cards give ',I0,' ***')",
                index, kind, n, ntimes);
    flabrt("PRCHCK", "DCYSCORE INDEX BEYOND THE DCYTIMES COOLING TIMES");
  };
  for (int n = 1; n <= usrbn.nusrbn; ++n) check("binning", n, usrbn.kdcyub(n));
  for (int n = 1; n <= usrbx.nusrbx; ++n) check("boundary-crossing estimator", n, usrbx.kdcyux(n));
  for (int n = 1; n <= usrtc.nusrtc; ++n)
    check("track-length or collision estimator", n, usrtc.kdcyut(n));
  for (int n = 1; n <= usryl.nusryl; ++n) check("yield estimator", n, usryl.kdcyuy(n));
  for (int n = 1; n <= usrsnc.nursnc; ++n) check("residual-nuclei estimator", n, usrsnc.kdcyur(n));
}

// An activity binning scores the decays at a cooling time, which only a DCYSCORE card gives it:
// without one its cells stay 0, so the user is told at START, on standard output and in the
// listing.  The run goes on (the other estimators are not concerned).
void check_activity_binnings() {
  for (int n = 1; n <= usrbn.nusrbn; ++n) {
    const int q = usrbn.idusbn(n);
    if ((q != 234 && q != 235) || usrbn.kdcyub(n) > 0) continue;
    for (int unit : {lunout, iounit::lunstd})
      rt::write(unit,
                "(/,1X,'*** Binning n. ',I0,' \"',A,'\" of ',A,' has no DCYSCORE card: ',"
                "'activity is scored only at a cooling time that a DCYSCORE card ',"
                "'gives it; its cells will be 0 ***')",
                n, usrch.titusb(n), q == 234 ? "ACTIVITY" : "ACTOMASS");
  }
}

} // namespace

void prchck() {
  // 1. Region capacity.
  if (qvzmat.nregs > blntmp.nxxrgn) {
    for (int unit : {lunout, lunerr})
      rt::write(unit, "(1X,'Too many regions, increase Nxxrgn. ',                            "
                      "'Execution terminated.')");
    rt::stop("", rt::kExitError);
  }

  // 2. An ion beam: every ion is transported.
  if (beamcm.ijbeam < 0) {
    thrscm.liontr = thrscm.lhvtrn = true;
    thrscm.khvtrn = 6;
  }

  // 3. Without a generator choice, the evaporation generator with evaporation and
  // de-excitation gammas (unless photons are discarded).
  if (!genflg.laltgn && !genflg.levpgn) {
    genflg.levpgn = true;
    const bool photons = paprop.ijdisc(7) == 0;
    if (thrscm.llownt) {
      parevt.levprt = true;
      if (photons) parevt.ldeexg = true;
    } else if (photons) {
      parevt.levprt = parevt.ldeexg = true;
    }
  }

  // 4. Heavy fragments.
  parevt.lheavy = parevt.lheavy || thrscm.lhvtrn || flgsco.lniels;

  // 5. Neutron transport threshold against the low-energy neutron library.
  if (thrscm.llownt) {
    if (genflg.levpgn)
      parevt.levprt = true;
    else
      thrscm.llownt = false;
    const double e = thrscm.ethrij(8);
    const double amn = paprop.am(8);
    if (std::fabs(e - thrscm.ennmax) < 1e-6 && lowneu.nmgp == 72) {
      thrscm.ethrij(8) = 1.0000000000000002e-14;
      thrscm.pthrij(8) = std::sqrt((2 * amn + thrscm.ethrij(8)) * thrscm.ethrij(8));
    } else if (e > thrscm.ennmax) {
      thrscm.pthrij(8) = std::sqrt((2 * amn + e) * e);
      thrscm.llownt = false;
    }
  }

  // 6. Materials.
  check_materials();

  // 7. The geometry's region count.
  // The region count is set only where the geometry is read: without a geometry it keeps its
  // start value and no region count of the geometry exists.
  if (qvzmat.nregs != qvzmat.nregcg) {
    // An #if block left open skips the cards after it, the geometry among them.
    std::string open_block;
    if (lflpst.ncnest > 0 && lflpst.ndfnst(1) > 0) {
      const int w = std::abs(lflpst.idfnst(1, 1));
      if (w >= 1 && w <= lflpst.ndefin)
        open_block = "; the block of #if " +
                     std::string(lflpst.cwdefi(w).view().substr(0, lflpst.lengcw(w))) +
                     " is still open and skipped every card after it: close it with #endif";
    }
    const std::string why[] = {
        qvzmat.nregcg == 0
            ? " *** START card: the deck has no geometry (no GEOBEGIN card was read): give the "
              "geometry between GEOBEGIN and GEOEND before START" +
                  open_block + " ***"
            : " *** START card: the geometry has " + std::to_string(qvzmat.nregcg) +
                  " regions and the region tables " + std::to_string(qvzmat.nregs) +
                  ": read the geometry once, before START ***"};
    flabrt("PRCHCK", "NREGS!=NREGCG", why);
  }

  // 8. Regions.
  check_regions();

  // 9. Water for LET scoring.
  if (usrbn.lusqlt) let_water();

  // 10. Cooling-time indices of the estimators against the DCYTIMES cards.
  check_cooling_times();

  // 11. Activity binnings without a cooling time.
  check_activity_binnings();
}

} // namespace voran
