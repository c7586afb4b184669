#include "transport/transport_step_setup.hpp"

#include <cmath>

#include "dedx/dpdx.hpp"
#include "geometry/lattices.hpp"
#include "hadronic/sigtab.hpp"
#include "optical/optical_properties.hpp"
#include "photonuclear/evaluated_emission.hpp"
#include "records/blnkcm.hpp"
#include "records/cmwydl.hpp"
#include "records/global.hpp"
#include "records/phnccm.hpp"
#include "records/qvzmat.hpp"
#include "records/stepsz.hpp"
#include "records/usplc.hpp"
#include "records/wydswt.hpp"
#include "user/user_hooks.hpp"

namespace voran {

namespace {

// Per-material counts of single scatterings at boundaries and photonuclear flags.
void material_settings() {
  if (!usplc.lhsnsc && !usplc.lhsnth) usplc.nhsnsc = 1;
  if (!usplc.lesnsc && !usplc.lesnth) usplc.nesnsc = 1;
  // Black hole and vacuum: nothing to scatter on, nothing to interact with.
  for (int m = 1; m <= 2; ++m) {
    usplc.mhsnsc(m) = 0;
    usplc.mesnsc(m) = 0;
    phnccm.ifphnc(m) = 0;
  }
  for (int m = 3; m <= qvzmat.nmat; ++m) {
    if (usplc.mhsnsc(m) < 0) usplc.mhsnsc(m) = usplc.nhsnsc;
    if (usplc.mesnsc(m) < 0) usplc.mesnsc(m) = usplc.nesnsc;
    if (!wydswt.lwydon) {
      phnccm.ifphnc(m) = 0;
    } else if (phnccm.ifphnc(m) < 1) {
      phnccm.ifphnc(m) = 0;
    } else {
      // Photonuclear interactions are handled by the shower code: the old-style switch goes.
      wydswt.lwydph = false;
    }
  }
}

// Maximum step of every region; a lattice cell keeps its own.
void region_step_limits() {
  if (stepsz.isxbgn < 1) return; // no step tables: no geometry was read
  for (int ir = 1; ir <= qvzmat.nregs; ++ir) {
    const double smin = blnkcm.dget(stepsz.ismbgn + ir);
    double smax = blnkcm.dget(stepsz.isxbgn + ir);
    if (cmwydl.lmgfon(ir, 1) || cmwydl.lmgfon(ir, 2)) {
      if (smax <= 0) {
        smax = 2 * std::fabs(smin);
        if (std::isnan(smax) || smax < 10) smax = 10;
      } else if (std::fabs(smin) > smax) {
        smax = 1.5 * std::fabs(smin);
      }
    } else {
      const int cell = global.lflgeo ? iltcll(ir) : iltcwr(ir);
      if (cell >= 1) continue;
      if (smax <= 0) {
        smax = 2 * smin;
        if (std::isnan(smax) || smax < 100000) smax = 100000;
      } else if (std::fabs(smin) > smax) {
        smax = 1.5 * std::fabs(smin);
      }
    }
    blnkcm.dset(stepsz.isxbgn + ir, smax * trousv);
  }
}

} // namespace

void fuflin() {
  material_settings();
  // The evaluated photonuclear emission tables of the nuclides of the photonuclear materials.
  setup_evaluated_emission();
  dpdx();
  sigtab();
  stopph();
  region_step_limits();
}

} // namespace voran
