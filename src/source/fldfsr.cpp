#include "source/fldfsr.hpp"

#include <cmath>
#include <string_view>

#include "geometry/geometry_services.hpp"
#include "geometry/point_location.hpp"
#include "nuclear/heavy_ions.hpp"
#include "numerics/flabrt.hpp"
#include "records/beamcm.hpp"
#include "records/geodeb.hpp"
#include "records/iounit.hpp"
#include "records/ltclcm.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "records/qvzstk.hpp"
#include "records/rm64cm.hpp"
#include "records/sumcou.hpp"
#include "runtime/io.hpp"
#include "source/beam_samplers.hpp"
#include "source/isotope_beam.hpp"

namespace voran {

void fldfsr() {
  Qvzstk& s = qvzstk;
  const Beamcm& b = beamcm;

  // A new primary of the first generation, numbered after the particles of the history so far.
  const int k = 1;
  s.npqvza = k;
  s.loqvz(k) = 1;
  s.louse(k) = 0;
  s.nevent(k) = 0;
  s.dfnear(k) = 0;
  ++s.nparma;
  s.numpar(k) = s.nparma;
  s.agestk(k) = 0;
  s.aknshr(k) = -2;
  s.cmpath(k) = 0;
  s.frcphn(k) = 0;
  s.raddly(k) = 0;
  s.lchqvz(k) = false;
  s.dchqvz(k) = 0;

  // Identity.  A radioactive isotope at rest takes its code, energy and age from the isotope
  // tables.
  if (b.lrdbea) {
    stisbm(ioiocm.iproa, ioiocm.iproz, ioiocm.iprom);
    s.lfrphn(k) = false;
  } else {
    s.lraddc(k) = false;
    s.igroup(k) = 0;
    s.iloqvz(k) = b.ijbeam;
    // Neutrinos (the names containing "NEUTRI") are forced to interact when asked for; the
    // forced-interaction length is chosen by the transport.
    s.lfrphn(k) =
        b.lnufin && chpprp.prname(b.ijbeam).view().find("NEUTRI") != std::string_view::npos;
  }

  for (int i = 1; i <= 11; ++i) {
    s.sparek(i, k) = 0;
    s.ispark(i, k) = 0;
  }
  s.ispark(11, k) = k;

  // Momentum and kinetic energy (an isotope at rest has them from the tables).  A heavy ion is
  // loaded into the generic heavy-ion entry, whose mass then applies; the stack carries the full
  // ion identifier.
  if (!b.lrdbea) {
    stbmpm();
    if (b.ijbeam == -2) {
      int ionid = b.ijhion;
      dcdion(ionid);
      setion(ionid);
      s.iloqvz(k) = b.ijhion;
    }
    const double am = paprop.am(b.ijbeam);
    const double p = s.pmoqvz(k);
    s.tkeqvz(k) = std::sqrt(p * p + am * am) - am;
  }

  s.wtqvz(k) = b.beawei;
  sumcou.weipri += b.beawei;

  // Position, direction (a flood source chooses it with the position) and polarisation.
  bool ldirec = false;
  stbmps(ldirec);
  stbmdv(ldirec);
  stbmpl();

  // Region and lattice cell of the starting point.
  geocrs(s.txqvz(k), s.tyqvz(k), s.tzqvz(k));
  int idisc = 0;
  int nreg = s.nrgqvz(k);
  georeg(s.xqvz(k), s.yqvz(k), s.zqvz(k), nreg, idisc);
  if (idisc != 0) {
    // A primary outside every region would be transported with a stale region.
    rt::write(iounit::lunout, "(/,A,/,A,3(1PE15.7),/,A)",
              " **** Run stopped in Fldfsr: the beam particle starts outside the geometry ****",
              " **** Starting point (cm):", s.xqvz(k), s.yqvz(k), s.zqvz(k),
              " **** It is drawn around BEAMPOS WHAT(1..3) from the spot of BEAM WHAT(4), "
              "WHAT(5) or the volume or flood of a BEAMPOS card with an SDUM ****");
    flabrt("FLDFSR", "BEAM STARTS OUTSIDE THE GEOMETRY");
  }
  s.nrgqvz(k) = nreg;
  s.nlattc(k) = ltclcm.mlattc;
  geohsm(s.nhspnt(k), 1, -11, ltclcm.mlattc);

  // A forced interaction needs matter along the whole flight.
  if (s.lfrphn(k)) {
    const int med = qvzmat.medqvz(nreg, 1);
    if (med == 1 || med == 2) {
      rt::write(iounit::lunout, "(//,A,A,I8,A,/,A)",
                " **** Run stopped in Fldfsr because of forced",
                " interaction requested in vacuum/blackhole reg. n. ", nreg, " ****",
                " **** Check you BEAM.... cards!!! ****");
      flabrt("FLDFSR", "FORCE INTER. IN VACUUM");
    }
  }
}

void check_beam_start() {
  if (beamcm.lsourc) return;
  double x = 0, y = 0, z = 0, u = 0, v = 0, w = 0;
  if (!beam_fixed_start(x, y, z, u, v, w)) return;
  // The location may draw a displaced point and counts its failures: both are put back, so that
  // the histories meet the generator and the location as they would without the check.  Its
  // geometry dumps are held back: the message below says what is wrong.
  const Rm64cm generator = rm64cm;
  const GeoregState failures = georeg_state;
  const bool messages = geodeb.ljomes;
  geodeb.ljomes = false;
  geocrs(u, v, w);
  int nreg = 1, idisc = 0;
  georeg(x, y, z, nreg, idisc);
  rm64cm = generator;
  georeg_state = failures;
  geodeb.ljomes = messages;
  if (idisc == 0) return;
  for (int unit : {iounit::lunout, iounit::lunerr})
    rt::write(unit,
              "(/,1X,'*** BEAMPOS card: the beam starting point WHAT(1..3) = ',1P,3(E12.5,1X),"
              "'cm lies in no region of the geometry (the origin when no BEAMPOS card gives ',"
              "'it): put it inside the outer body ***')",
              x, y, z);
  flabrt("FLDFSR", "BEAMPOS WHAT(1..3): THE BEAM STARTS OUTSIDE THE GEOMETRY");
}

} // namespace voran
