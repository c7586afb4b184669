#include "input/consistency.hpp"

#include "geometry/lattices.hpp"
#include "geometry/names.hpp"
#include "input/run_cards.hpp"
#include "numerics/flabrt.hpp"
#include "records/blnkcm.hpp"
#include "records/cmwydl.hpp"
#include "records/dimpar.hpp"
#include "records/dpdxcm.hpp"
#include "records/enlssf.hpp"
#include "records/global.hpp"
#include "records/iounit.hpp"
#include "records/mulhd.hpp"
#include "records/qvzmat.hpp"
#include "records/wydswt.hpp"
#include "runtime/fstring.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "user/user_hooks.hpp"

namespace voran {

namespace {

using iounit::lunerr;
using iounit::lunout;
using Name = rt::FixedString<8>;

// Allowed range of a density-scaling factor and of the ratio of the two.
constexpr double kLow = 2.0 / 3.0;
constexpr double kHigh = 1.5;
bool in_range(double f) { return f >= kLow && f <= kHigh; } // a NaN is out of range

// A message on the listing and the error unit, then the end of the run.
template <typename... A>
[[noreturn]] void stop_with(std::string_view fmt, const A&... a) {
  for (int unit : {lunout, lunerr}) rt::write(unit, fmt, a...);
  rt::stop("", rt::kExitError);
}

bool is_lattice_cell(int ir) {
  if (global.lflgeo) return iltcll(ir) > 0;
  return iltcwr(ir) > 0;
}

// Name of material m, blank outside the table.
Name material_name(int m) { return m >= 1 && m <= dimpar::mxxmdf ? chqvzm.matnam(m) : Name(); }

// The alternate material takes over the stopping-power options of the material that uses it,
// which takes over the alternate's ionisation data.
void share_with_alternate(int m, int a) {
  dpdxcm.ldelta(a) = dpdxcm.ldelta(m);
  enlssf.landfl(a) = enlssf.landfl(m);
  enlssf.lanhlp(a) = enlssf.lanhlp(m);
  dpdxcm.lpdetb(a) = dpdxcm.lpdetb(m);
  dpdxcm.t0dpdx(a) = dpdxcm.t0dpdx(m);
  dpdxcm.tedpdx(a) = dpdxcm.tedpdx(m);
  dpdxcm.nbdpdx(a) = dpdxcm.nbdpdx(m);
  dpdxcm.p1dpdx(1, a) = dpdxcm.p1dpdx(1, m);
  wydswt.t0wydp(a) = wydswt.t0wydp(m);
  wydswt.p0wydp(a) = wydswt.p0wydp(m);
  mulhd.heesli(a) = mulhd.heesli(m);
  mulhd.estepf(a) = mulhd.estepf(m);
  mulhd.elmcsf(a, 1) = mulhd.elmcsf(m, 1);
  mulhd.elmcsf(a, 2) = mulhd.elmcsf(m, 2);

  dpdxcm.avionp(m) = dpdxcm.avionp(a);
  dpdxcm.ccster(m) = dpdxcm.ccster(a);
  dpdxcm.xoster(m) = dpdxcm.xoster(a);
  dpdxcm.xester(m) = dpdxcm.xester(a);
  dpdxcm.amster(m) = dpdxcm.amster(a);
  dpdxcm.aaster(m) = dpdxcm.aaster(a);
  dpdxcm.d0ster(m) = dpdxcm.d0ster(a);
  dpdxcm.rhorfl(m) = dpdxcm.rhorfl(a);
  dpdxcm.gaspfl(m) = dpdxcm.gaspfl(a);
}

// Material c of a region (the region's material or a component of it) may not be the alternate
// material of another material.
void check_not_alternate(int ir, const Name& regnam, int c) {
  for (int jmat = 3; jmat <= qvzmat.nmat; ++jmat)
    if (dpdxcm.maltmt(jmat) == c)
      stop_with("(/,' *** Region ',I10,' (',A8,') contains material ',A8,"
                "' with is the alternate of material ',A8,' run stopped ***')",
                ir, regnam, material_name(c), material_name(jmat));
}

} // namespace

void strhsc(int mreg, double sfrhio, double sfrhot) {
  const long k = addrcm.krfbgn / 2;
  blnkcm.dset(k + 2L * mreg - 1, sfrhio);
  blnkcm.dset(k + 2L * mreg, sfrhot);
}

void cnschk() {
  const int nmat = qvzmat.nmat;
  const int nregs = qvzmat.nregs;
  Name regnam;
  int ierr = 0;

  // 1. A material without density is vacuum: its regions are told so and get material 2.
  for (int imat = 3; imat <= nmat; ++imat) {
    if (qvzmat.rho(imat) > 1e-10) continue;
    qvzmat.rho(imat) = qvzmat.rho(2);
    for (int col = 1; col <= 2; ++col)
      for (int ir = 1; ir <= nregs; ++ir) {
        if (qvzmat.medqvz(ir, col) != imat) continue;
        geor2n(ir, regnam, ierr);
        rt::write(lunout,
                  "(/,' *** Region ',I10,' (',A8,') material changed',' from ',A8,"
                  "' to vacuum because of density ***')",
                  ir, regnam, chqvzm.matnam(imat));
        qvzmat.medqvz(ir, col) = 2;
      }
  }

  // 2. Every region in turn.
  for (int ir = 1; ir <= nregs; ++ir) {
    geor2n(ir, regnam, ierr);
    if (ierr > 0) flabrt("CNSCHK", "NO VALID REGION NAME");

    const bool lattice = is_lattice_cell(ir);
    if (lattice) {
      // A lattice cell takes its contents from the prototype: vacuum, no fields of its own.
      qvzmat.medqvz(ir, 1) = qvzmat.medqvz(ir, 2) = 2;
      cmwydl.lmgfon(ir, 1) = cmwydl.lelfon(ir, 1) = false;
      cmwydl.lmgfon(ir, 2) = cmwydl.lelfon(ir, 2) = false;
    }
    int mmat = qvzmat.medqvz(ir, 1);
    double sfrhio = 1, sfrhot = 1;
    if (!lattice) {
      const int mold = mmat;
      const Name oldnam = material_name(mmat);
      Name mmanam = oldnam;
      gtrhsc(ir, sfrhio, sfrhot);
      usrhsc(ir, regnam, mmat, mmanam, sfrhio, sfrhot);
      if (mmat != mold) {
        qvzmat.medqvz(ir, 1) = mmat;
      } else if (mmanam != oldnam) {
        int found = 0;
        for (int m = 1; m <= nmat && found == 0; ++m)
          if (chqvzm.matnam(m) == mmanam) found = m;
        if (found == 0)
          stop_with("(/,' *** Region ',I10,' (',A8,') got not existing ',A8,"
                    "' medium as user assigned material',/,4X,' in place of',A8,"
                    "' run stopped *** ')",
                    ir, regnam, mmanam, oldnam);
        mmat = found;
        qvzmat.medqvz(ir, 1) = mmat;
      }
      // Only a material of the table can fill a region (an unassigned region, or an index
      // handed back by the user hook, would point outside it).
      if (mmat < 1 || mmat > nmat)
        stop_with("(/,' *** Region ',I10,' (',A8,') has material index ',I0,"
                  "' outside the ',I0,' materials of the run: run stopped ***')",
                  ir, regnam, mmat, nmat);

      // A factor below 5e-16 was not given: it takes the other one, or both are 1.
      if (sfrhio < 5e-16 && sfrhot > 5e-16)
        sfrhio = sfrhot;
      else if (sfrhot < 5e-16 && sfrhio > 5e-16)
        sfrhot = sfrhio;
      else if (sfrhio < 5e-16 && sfrhot < 5e-16)
        sfrhio = sfrhot = 1;
      if (mmat <= 2) sfrhio = sfrhot = 1;
    }
    strhsc(ir, sfrhio, sfrhot);

    // Range checks of the factors; the messages name the alternate material, or the material
    // itself when it has none.
    const int alt = mmat > 2 && dpdxcm.maltmt(mmat) > 0 ? dpdxcm.maltmt(mmat) : mmat;
    const Name mnam = material_name(mmat), anam = material_name(alt);
    if (!in_range(sfrhio))
      stop_with("(/,' *** Region ',I10,' (',A8,') containing material ',A8,"
                "' with alternate material ',A8,' dE/dx density',' scaling factor ',1P,G10.3,/,"
                "4X,' is out of allowed range [2/3,3/2]: run stopped ***')",
                ir, regnam, mnam, anam, sfrhio);
    if (!in_range(sfrhot))
      stop_with("(/,' *** Region ',I10,' (',A8,') containing material ',A8,"
                "' with alternate material ',A8,' other processes',' density scaling factor ',"
                "1P,G10.3,/,4X,' is out of allowed range [2/3,3/2]: run stopped ***')",
                ir, regnam, mnam, anam, sfrhot);
    if (!in_range(sfrhio / sfrhot))
      stop_with("(/,' *** Region ',I10,' (',A8,') containing material ',A8,"
                "' with alternate material ',A8,' ratio of dE/dx and',"
                "' other processes density scaling factors ',1P,2G11.3,/,"
                "4X,' is out of allowed range [2/3,3/2]: run stopped ***')",
                ir, regnam, mnam, anam, sfrhio, sfrhot);

    // Alternate material of the stopping powers.
    int a = 0;
    if (mmat <= 2) {
      dpdxcm.maltmt(mmat) = 0;
    } else {
      a = dpdxcm.maltmt(mmat);
      if (a > 0) {
        if (a <= 2 || a > nmat)
          stop_with("(/,' *** Region ',I10,' (',A8,') contains material ',A8,"
                    "' with nonsense alternate material ',A8,' run stopped ***')",
                    ir, regnam, mnam, material_name(a));
        if (dpdxcm.maltmt(a) > 0)
          stop_with("(/,' *** Region ',I10,' (',A8,') contains material ',A8,"
                    "' with alternate material ',A8,' which in turn has',' material ',A8,"
                    "' as alternate: run stopped ***')",
                    ir, regnam, mnam, material_name(a), material_name(dpdxcm.maltmt(a)));
        share_with_alternate(mmat, a);
      }
    }

    // The region's material may not be anyone's alternate; a material with an alternate may not
    // be a component of a compound.
    const bool mcompound = qvzmat.icomp(mmat) > 0;
    for (int jmat = 3; jmat <= nmat; ++jmat) {
      if (dpdxcm.maltmt(jmat) == mmat)
        stop_with("(/,' *** Region ',I10,' (',A8,') contains material ',A8,"
                  "' with is the alternate of material ',A8,' run stopped ***')",
                  ir, regnam, mnam, material_name(jmat));
      if (qvzmat.icomp(jmat) > 0 && !mcompound && a > 0) {
        const int i0 = qvzmat.icomp(jmat);
        for (int i = i0; i < i0 + qvzcmp.icompl(jmat); ++i)
          if (qvzcmp.matnum(i) == mmat)
            stop_with("(/,' *** Region ',I10,' (',A8,') contains material ',A8,"
                      "' with has an alternate material but is also part of',' material ',A8,"
                      "' run stopped ***')",
                      ir, regnam, mnam, material_name(jmat));
      }
    }
    // Nor may a component of the region's compound be anyone's alternate.
    if (mcompound) {
      const int i0 = qvzmat.icomp(mmat);
      for (int i = i0; i < i0 + qvzcmp.icompl(mmat); ++i)
        check_not_alternate(ir, regnam, qvzcmp.matnum(i));
    }
  }
}

} // namespace voran
