// Particle-property pages of the pre-run listing and the decay and interaction-length biasing
// block.
#include <cmath>

#include "numerics/flabrt.hpp"
#include "particles/particle_access.hpp"
#include "particles/particles.hpp"
#include "records/dcdrbs.hpp"
#include "records/global.hpp"
#include "records/iounit.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "run/prerun_printout.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr int lunout = iounit::lunout;

// One line per transport code: name, code, mass, mean life, charge, baryon number, discard,
// decay flag and PDG code.
void particle_table() {
  rt::write(lunout, "('1',/,1X,' === Output before the actual run - Particle',' properties: ===',"
                    "/,/,/,/,1X,' === Transportable Voran particles: ===',/,/,1X,'Particle',2X,"
                    "'Number',5X,'Mass',5X,'Mean Life',2X,'Charge',1X,'Baryon',1X,'Discard',2X,"
                    "'Decay',2X,'PDG id',/,17X,' (GeV/c**2)',5X,' (s)',12X,'number',1X,"
                    "'Flag(=1)',1X,'Flag',/)");
  for (int j = -6; j <= 64; ++j) {
    const int idecay = igpart(j, 11, true);
    const int ipdg = mpdgha(igpart(j, 8, true));
    rt::write(lunout, "(1X,A8,1X,I5,1X,F12.7,2X,1P,G10.3,0P,4X,I3,4X,I3,6X,I1,4X,I3,4X,I6)",
              chpprp.prname(j), j, paprop.am(j), paprop.tmnlf(j), paprop.ichrge(j),
              paprop.ibarch(j), paprop.ijdisc(j), idecay, ipdg);
  }
}

void generalised_particles() {
  rt::write(lunout, "('1',/,1X,' === Generalised particles (201-233) ',' (for scoring): === ',"
                    "/,/,1X,'Generalised particle   Number',/)");
  for (int i = 1; i <= mxgnpr; ++i) {
    rt::write(lunout, "(1X,A8,14X,I6)", chpprp.gnname(i), 200 + i);
  }
}

} // namespace

void prprpr() {
  particle_table();
  generalised_particles();

  // Decay biasing: only the transported particles proper (light ions, optical photons and the
  // geometry ray are not examined).
  double biadec = 0;
  for (int j = 1; j <= 64; ++j) {
    const double biaabs = std::abs(paprop.biasdc(j));
    biadec += biaabs;
    const auto& name = chpprp.prname(j);
    if (biaabs > 5e-16 && !paprop.lbsdcy(j)) {
      rt::write(lunout,
                "(/,5X,'***',2X,'Biased decay: ',A8,' mean life reduced ',' by a factor ',"
                "1P,E10.4,2X,'***')",
                name, biaabs);
    }
    if (biaabs > 5e-16 && paprop.lbsdcy(j)) {
      rt::write(lunout,
                "(/,5X,'***',2X,'Biased decay: ',A8,' maximum decay leng','th set to ',"
                "1P,E10.4,' CM',2X,'***')",
                name, biaabs);
    }
    if (paprop.biasdc(j) < -5e-16) {
      rt::write(lunout,
                "(/,5X,'***',2X,'Biased decay: russian roulette played ',' for ',A8,2X,"
                "'***')",
                name);
    }
    if (biaabs > 5e-16) global.lgbana = false;
  }
  if (biadec > 0 && paprop.lprbsd) {
    rt::write(lunout, "(/,5X,'***',2X,'Biased decay applied only to primaries','***')");
  }

  // Interaction-length and decay-direction biasing.
  double biachk = 0;
  bool ldcchk = false;
  for (int j = -6; j <= 64; ++j) {
    if (j == -1 || j == 0) continue;
    const double biaabs = std::abs(paprop.biasin(j));
    biachk += biaabs;
    const auto& name = chpprp.prname(j);
    if (biaabs > 5e-16) {
      rt::write(lunout,
                "(/,5X,'***',2X,A8,' Inelas. interac. length reduced ',' by a factor ',"
                "1P,E10.4,2X,'***')",
                name, biaabs);
    }
    if (paprop.biasin(j) < -5e-16) {
      rt::write(lunout,
                "(/,5X,'***',2X,'Biased int. length: russian roulette',' played for ',A8,"
                "2X,'***')",
                name);
    }
    if (biaabs > 5e-16) global.lgbana = false;
    if (dcdrbs.ldcdrb(j)) {
      rt::write(lunout,
                "(/,5X,'***',2X,'Biased decay neutrino direction ','activated for ',A8,2X,"
                "'***')",
                name);
    }
    global.lgbana = global.lgbana && !dcdrbs.ldcdrb(j);
    ldcchk = ldcchk || dcdrbs.ldcdrb(j);
  }
  if (biachk > 0) {
    if (qvzmat.nmtibs >= 1 && qvzmat.nmtibs <= 709 && qvzmat.nmat > 2) {
      for (int im = 3; im <= qvzmat.nmat; ++im) {
        if (!qvzmat.libsnm(im)) continue;
        rt::write(lunout,
                  "(/,5X,'***',2X,'Biased inelastic interaction length',2X,'***',/,5X,"
                  "'***',6X,'applied to mat. #:',I4,1X,A8,3X,'***')",
                  im, chqvzm.matnam(im));
      }
    }
    if (paprop.lprbsi) {
      rt::write(lunout, "(/,5X,'***',2X,'Biased int. length applied only to',' primaries ***')");
    }
  }

  // The neutral kaon and its antiparticle mix into the long- and short-lived states during
  // transport, so their interaction lengths can only be biased together and by the same factor.
  if (std::abs(paprop.biasin(24) - paprop.biasin(25)) > 1e-30 ||
      std::abs(paprop.biasin(12)) > 1e-30 || std::abs(paprop.biasin(19)) > 1e-30) {
    flabrt("PRPRPR", "INCONSISTENT NEUTRAL KAONS INEL. BIASING");
  }

  if (ldcchk) {
    if (std::abs(dcdrbs.aldcdr) > 5e-16) {
      rt::write(lunout,
                "(/,5X,'***',2X,'Biased decay neutrino direction: ',1P,3(1X,E11.4),2X,"
                "'***',/,5X,'***',2X,'Biased decay neutrino direction factor: ',1P,E10.4,"
                "2X,'***')",
                dcdrbs.udcdrb, dcdrbs.vdcdrb, dcdrbs.wdcdrb, dcdrbs.aldcdr);
    } else {
      rt::write(lunout, "(/,5X,'***',2X,'Biased decay neutrino direction: ',"
                        "'parameters defined by an user routine',2X,'***')");
    }
  }
}

} // namespace voran
