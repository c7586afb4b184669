// Example user source, a template for a source of one's own: one primary per history, of the
// particle and kinetic energy set in the two lines below, starting at the BEAMPOS point and
// flying along +z.  It replaces the library's source because it defines `source` with exactly
// the argument list of src/user/source.hpp; the deck must hold a SOURCE card for the event loop
// to call it.
//
// Every step below is needed for a primary that is transported and scored:
//   - the stack entry is filled completely (identity, weight, energy, position, direction and
//     the bookkeeping fields the transport reads);
//   - the energy it brings is added to the energy sum of the run, so that the energy balance
//     of the summary compares the deposits with the energy really started;
//   - the region holding the start point is located, so that the transport knows where the
//     particle is (an entry with no region is never transported);
//   - the source event is saved for the scoring and dump hooks.
#include "user/source.hpp"

#include <cmath>

#include "geometry/geometry_services.hpp"
#include "geometry/point_location.hpp"
#include "numerics/flabrt.hpp"
#include "records/beamcm.hpp"
#include "records/caslim.hpp"
#include "records/dimpar.hpp"
#include "records/iounit.hpp"
#include "records/ltclcm.hpp"
#include "records/paprop.hpp"
#include "records/qvzstk.hpp"
#include "records/sourcm.hpp"
#include "records/sumcou.hpp"
#include "runtime/io.hpp"
#include "source/soevsv.hpp"

namespace voran {

namespace {

// The particle and its kinetic energy (GeV): change these two lines for another beam.  The
// particle is a code of the particle table (1 PROTON, 3 ELECTRON, 7 PHOTON, 8 NEUTRON, ...);
// the energy rises by 10 MeV from one history to the next.
constexpr int particle = 1;
double kinetic_energy(int history) { return 0.1 + 0.01 * (history - 1); }

} // namespace

void source(int& nomore) {
  // First call: this source keeps the energy sum of its primaries itself, so the summary's
  // balance takes the energy started from the sum below instead of the BEAM card.
  if (!sourcm.lussrc) {
    sourcm.lussrc = true;
    sourcm.tkesum = 0;
  }
  // One primary per history, and the source never runs out (the START card ends the run).
  nomore = 0;

  // A new entry on top of the main stack.
  Qvzstk& s = qvzstk;
  if (s.npqvza >= dimpar::mfstck) flabrt("SOURCE", "MAIN STACK QVZSTK FULL");
  const int k = ++s.npqvza;

  // Identity, generation and weight; the weight also counts as primary weight, by which every
  // result is divided.
  s.iloqvz(k) = particle;
  s.lraddc(k) = false;
  s.loqvz(k) = 1;
  s.wtqvz(k) = 1.0;
  sumcou.weipri += s.wtqvz(k);

  // Bookkeeping the transport reads: no user flags, no history, no age, an unknown distance
  // to the nearest boundary, and the entry's track number.
  s.louse(k) = 0;
  s.nevent(k) = 0;
  s.dfnear(k) = 0;
  s.agestk(k) = 0;
  for (int i = 1; i <= 11; ++i) {
    s.sparek(i, k) = 0;
    s.ispark(i, k) = 0;
  }
  s.ispark(11, k) = k;
  s.numpar(k) = ++s.nparma;
  s.aknshr(k) = -2;
  s.igroup(k) = 0;
  s.raddly(k) = 0;

  // Kinetic energy (GeV) and the momentum (GeV/c) that goes with it.
  const double ekin = kinetic_energy(caslim.ncase);
  const double m = paprop.am(particle);
  s.tkeqvz(k) = ekin;
  s.pmoqvz(k) = std::sqrt(ekin * (ekin + 2 * m));

  // Start point from the BEAMPOS card (cm), direction +z, no polarisation.
  s.xqvz(k) = beamcm.xbeam;
  s.yqvz(k) = beamcm.ybeam;
  s.zqvz(k) = beamcm.zbeam;
  s.txqvz(k) = 0.0;
  s.tyqvz(k) = 0.0;
  s.tzqvz(k) = 1.0;
  s.txpol(k) = -2.0;
  s.typol(k) = 0.0;
  s.tzpol(k) = 0.0;

  // Energy brought into the run, times the weight: the kinetic energy, plus the energy the
  // particle releases when it disappears (the annihilation energy of an antiparticle, zero for
  // an ordinary one).
  sourcm.tkesum += (s.tkeqvz(k) + paprop.amdisc(particle)) * s.wtqvz(k);

  // Region and lattice cell of the start point: the direction first (it decides on which side
  // of a boundary a point lying on it is), then the point, then a fresh geometry history.
  geocrs(s.txqvz(k), s.tyqvz(k), s.tzqvz(k));
  int idisc = 0;
  georeg(s.xqvz(k), s.yqvz(k), s.zqvz(k), s.nrgqvz(k), idisc);
  geohsm(s.nhspnt(k), 1, -11, ltclcm.mlattc);
  s.cmpath(k) = 0;
  s.nlattc(k) = ltclcm.mlattc;

  // Copy of the history's primaries for the scoring and dump hooks (sodraw among them).
  soevsv();

  rt::write(iounit::lunout, "(' USER SOURCE: history',I4,', kinetic energy',F7.3,' GeV')",
            caslim.ncase, ekin);
}

} // namespace voran
