// Beam section of the pre-run listing.
#include <array>
#include <cmath>
#include <string_view>

#include "geometry/lattice_names.hpp"
#include "geometry/names.hpp"
#include "geometry/point_location.hpp"
#include "numerics/flabrt.hpp"
#include "particles/particle_access.hpp"
#include "particles/particles.hpp"
#include "records/beamcm.hpp"
#include "records/iounit.hpp"
#include "records/ltclcm.hpp"
#include "records/paprop.hpp"
#include "run/prerun_printout.hpp"
#include "runtime/fstring.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr int lunout = iounit::lunout;

// Names of the special sources selectable on the source cards.
constexpr std::array<std::string_view, 3> chsour{"ppsour  ", "undef   ", "undef   "};

void beam_particle() {
  const int ij = beamcm.ijbeam;
  const int ipdg = mpdgha(igpart(ij, 8, true));
  const int icharge = igpart(ij, 1, true);
  const int ibaryon = igpart(ij, 2, true);
  const double mass = rgpart(ij, 1, true);
  const double life = rgpart(ij, 3, true);
  rt::write(lunout,
            "(4X,'Beam particle:',1X,A8,1X,'Id: ',I3,1X,'(Voran)',1X,I5,1X,'(PDG)',1X,"
            "'Charge: ',I3,1X,'Baryon n.: ',I3,/,4X,'              ',1X,'Mass:',1P,G11.4,"
            "' (GeV/c^2)',1X,'Mean life:',G11.4,' (s)',' Weight:',G11.4)",
            chpprp.prname(ij), ij, ipdg, icharge, ibaryon, mass, life, beamcm.beawei);
}

void momentum() {
  const double am = paprop.am(beamcm.ijbeam);
  const double ekin = std::sqrt(am * am + beamcm.pbeam * beamcm.pbeam) - am;
  const std::string_view spread = beamcm.ldpgss ? "Momentum deviation at FWHM (gaussian):"
                                                : "Momentum deviation at FWHM (rectangular):";
  rt::write(lunout,
            "(4X,'Average beam momentum      :',14X,F13.6,' (GeV/c)',/,4X,"
            "'Average beam kinetic energy:',14X,F13.6,' (GeV)',/,4X,A,4X,F13.7,"
            "' (GeV/c)')",
            beamcm.pbeam, ekin, spread, beamcm.dpbeam);
}

// Common tail of the volume sources: the direction and the divergence.  The divergence is a
// fixed-point value in mrad, so the scale factor of the scientific fields is cancelled first.
void volume_direction(std::string_view divkind, double divbm1) {
  rt::write(lunout,
            "(4X,'with direction (in the beam frame of reference):',/,4X,2X,"
            "'           ',3(1X,1P,G16.9),/,4X,'and FWHM angular divergence (',A12,'):',"
            "2X,0P,F9.4,2X,'(mrad)')",
            beamcm.ubeam, beamcm.vbeam, beamcm.wbeam, divkind, divbm1);
}

void position_and_direction() {
  rt::write(lunout,
            "(4X,'Beam hit position     :',1X,1P,3(G16.9,1X),' cm',/,4X,"
            "'Beam direction cosines:',1X,1P,3(G16.9,1X))",
            beamcm.xbeam, beamcm.ybeam, beamcm.zbeam, beamcm.ubeam, beamcm.vbeam, beamcm.wbeam);
}

void frame_note() {
  rt::write(lunout,
            "(4X,'(Spatial distribution, polarization, and angular ',"
            "'direction and distribution',/,4X,'are given in the beam frame of reference)')");
}

// Spatial and angular distribution of the primaries, in the form the beam cards chose.
void distribution() {
  const double divbm1 = 1000 * beamcm.divbm;
  const std::string_view divkind = beamcm.ldvgss                      ? "Gaussian    "
                                   : beamcm.divbm > 6.283185307179586 ? "Isotropic   "
                                                                      : "Rectangular ";
  const std::string_view xkind = beamcm.ldxgss ? "Gaussian    " : "Rectangular ";
  const std::string_view ykind = beamcm.ldygss ? "Gaussian    " : "Rectangular ";

  if (beamcm.lflood) {
    // Fluence 1/(pi r^2) per primary; a zero radius has no finite fluence and prints 0.
    const double r2 = beamcm.rflood * beamcm.rflood;
    const double fluence = r2 > 0 ? 0.3183098861837907 / r2 : 0.0;
    rt::write(lunout,
              "(4X,'Beam distributed as uniform and isotropic fluence ',/,4X,"
              "'(equal to ',1P,G14.7,' 1/cm^2/p) ',/,4X,'inside a sphere of radius ',"
              "G12.5,' cm')",
              fluence, beamcm.rflood);
  } else if (beamcm.lvlcar) {
    rt::write(lunout,
              "(4X,'Beam positions uniformly distributed in the ',/,4X,"
              "'difference of two boxes centered on X, Y, Z:',/,4X,2X,'           ',"
              "3(1X,1P,G16.9),' cm',/,4X,"
              "'with X,Y,Z sides (in the beam frame of reference):',/,4X,2X,"
              "'outer one: ',3(1X,1P,G16.9),' cm',/,4X,2X,'inner one: ',3(1X,1P,G16.9),"
              "' cm')",
              beamcm.xbeam, beamcm.ybeam, beamcm.zbeam, beamcm.dxvlmx, beamcm.dyvlmx, beamcm.dzvlmx,
              beamcm.dxvlmn, beamcm.dyvlmn, beamcm.dzvlmn);
    volume_direction(divkind, divbm1);
  } else if (beamcm.lvlsph) {
    rt::write(lunout,
              "(4X,'Beam positions uniformly distributed in the ',/,4X,"
              "'difference of two spheres centered on X, Y, Z:',/,4X,2X,"
              "'             ',3(1X,1P,G16.9),' cm',/,4X,"
              "'with radii (in the beam frame of reference):',/,4X,2X,"
              "'outer one: ',1X,1P,G16.9,' cm',/,4X,2X,'inner one: ',1X,1P,G16.9,' cm')",
              beamcm.xbeam, beamcm.ybeam, beamcm.zbeam, beamcm.rvlmax, beamcm.rvlmin);
    volume_direction(divkind, divbm1);
  } else if (beamcm.lvlcyl) {
    rt::write(lunout,
              "(4X,'Beam positions uniformly distributed in the ',/,4X,"
              "'difference of two Z cylinders centered on X, Y, Z:',/,4X,2X,"
              "'           ',3(1X,1P,G16.9),' cm',/,4X,"
              "'with radius, height (in the beam frame of refer.):',/,4X,2X,"
              "'outer one: ',2(1X,1P,G16.9),' cm',/,4X,2X,'inner one: ',2(1X,1P,G16.9),"
              "' cm')",
              beamcm.xbeam, beamcm.ybeam, beamcm.zbeam, beamcm.rvlmax, beamcm.dzvlmx, beamcm.rvlmin,
              beamcm.dzvlmn);
    volume_direction(divkind, divbm1);
  } else if (beamcm.lbeamc && beamcm.xspot > 0) {
    position_and_direction();
    rt::write(lunout,
              "(4X,'Beam outer radius:',2X,1P,G12.5,2X,'cm,',3X,'Beam inner radius:',2X,"
              "1P,G12.5,2X,'cm',/,0P,4X,'Beam FWHM angular divergence (',A12,'):',2X,"
              "F9.4,2X,'(mrad)')",
              beamcm.xspot, beamcm.yspot, divkind, divbm1);
    frame_note();
  } else {
    position_and_direction();
    rt::write(lunout,
              "(4X,'Beam spot FWHM X-width (',A12,'):',1P,G12.5,2X,'cm',/,4X,"
              "'Beam spot FWHM Y-width (',A12,'):',1P,G12.5,2X,'cm',/,0P,4X,"
              "'Beam FWHM angular divergence (',A12,'):',9X,F9.4,2X,'(mrad)')",
              xkind, beamcm.xspot, ykind, beamcm.yspot, divkind, divbm1);
    frame_note();
  }
}

void beam_frame() {
  rt::write(lunout,
            "(/,4X,'Beam reference frame (world coordinates): ',/,4X,2X,'Beam X axis: ',"
            "3(1X,1P,G16.9),/,4X,2X,'Beam Y axis: ',3(1X,1P,G16.9),/,4X,2X,"
            "'Beam Z axis: ',3(1X,1P,G16.9),/)",
            beamcm.bmaxis(1, 1), beamcm.bmaxis(2, 1), beamcm.bmaxis(3, 1), beamcm.bmaxis(1, 2),
            beamcm.bmaxis(2, 2), beamcm.bmaxis(3, 2), beamcm.bmaxis(1, 3), beamcm.bmaxis(2, 3),
            beamcm.bmaxis(3, 3));
}

// Charged- and neutral-current switches of one neutrino process from its flag digit.
void neutrino_line(std::string_view process, int digit, std::string_view reason) {
  std::string_view cc, nc;
  switch (digit) {
  case 3: cc = "ON ", nc = "ON "; break;
  case 2: cc = "ON ", nc = "OFF"; break;
  case 1: cc = "OFF", nc = "ON "; break;
  case 0: cc = "OFF", nc = "OFF"; break;
  default: flabrt("PRBMPR", reason);
  }
  const rt::FixedString<20> chanui(process);
  rt::write(lunout, "(4X,A20,' interactions: CC ',A3,'  NC ',A3)", chanui, cc, nc);
}

void ion_or_neutrino() {
  if (beamcm.ijbeam == -2 && beamcm.lrdbea) {
    rt::write(lunout,
              "(/,/,1X,'Isotope decay requested, properties:',/,4X,"
              "'Mass   number of the isotope:   ',I3,/,4X,"
              "'Charge number of the isotope:   ',I3,/,4X,"
              "'Isomer number of the isotope:   ',I3,/,4X,"
              "'Half   life   of the isotope:',1P,G12.4,' (s)',/,4X,"
              "'(beam direction and divergence are meaningless for ','an isotope decay)')",
              ioiocm.iproa, ioiocm.iproz, ioiocm.iprom, ioiocm.t12ion);
  } else if (beamcm.ijbeam == -2) {
    rt::write(lunout,
              "(/,/,1X,'Heavy ion beam requested, properties:',/,4X,"
              "'Mass   number of the projectile:   ',I3,/,4X,"
              "'Charge number of the projectile:   ',I3,/,4X,"
              "'Isomer number of the projectile:   ',I3,/,4X,"
              "'Laboratory momentum of the projectile   :',6X,1P,G12.4,' (GeV/c/amu)',/,4X,"
              "'Laboratory kin. energy of the projectile:',6X,1P,G12.4,' (GeV/amu)',/,4X,"
              "'Laboratory tot. energy of the projectile:',6X,1P,G12.4,' (GeV/amu)')",
              ioiocm.iproa, ioiocm.iproz, ioiocm.iprom, ioiocm.plnion, ioiocm.eknion,
              ioiocm.etnion);
    // A deck without HI-PROPE runs the default ion: said where a new user looks first.
    if (!ioiocm.lhipro)
      for (int unit : {lunout, iounit::lunstd})
        rt::write(unit,
                  "(/,1X,'*** BEAM HEAVYION without a HI-PROPE card: the beam ion is the "
                  "default one, Z = ',I0,', A = ',I0,' (carbon-12); give HI-PROPE with "
                  "WHAT(1) = Z and WHAT(2) = A for another ion ***')",
                  ioiocm.iproz, ioiocm.iproa);
  } else if (chpprp.prname(beamcm.ijbeam).view().find("NEUTRI") != std::string_view::npos) {
    // One decimal digit per process: units quasi-elastic, tens resonance, hundreds deep
    // inelastic, the rest charm.
    const int nucdbm = beamcm.nucdbm;
    const int inuqe = nucdbm % 10;
    const int inures = nucdbm / 10 % 10;
    const int inudis = nucdbm / 100 % 10;
    const int inucha = nucdbm / 1000;
    rt::write(lunout, "(/,/,1X,'Neutrino beam requested: interactions ',"
                      "'will be forced according to:')");
    neutrino_line("Quasi-elastic", inuqe, "UNKNOWN QE FLAG");
    neutrino_line("Resonance production", inures, "UNKNOWN RES FLAG");
    neutrino_line("Deep inelastic", inudis, "UNKNOWN DIS FLAG");
    neutrino_line("Charm production", inucha, "UNKNOWN CHA FLAG");
  }
}

void polarisation() {
  if (!std::isless(std::abs(beamcm.ubmpol), 1.000000000000001)) return;
  const double percent = 100 * beamcm.polfra;
  rt::write(lunout,
            "(1X,'Polarized beam (',F5.1,'%). Polarization direction:',/,1X,'U: ',F10.7,"
            "', V: ',F10.7,', W: ',F10.7)",
            percent, beamcm.ubmpol, beamcm.vbmpol, beamcm.wbmpol);
  if (beamcm.lpperp) {
    rt::write(lunout, "(1X,'The polarization vector must be normal to the beam ','direction')");
  }
  if (beamcm.lpfrac) {
    const double rest = 100 * (1 - beamcm.polfra);
    rt::write(lunout,
              "(1X,F5.1,'% of the beam polarized in the direction ',"
              "' perp. to both the pol. vector and the beam itself')",
              rest);
  }
}

void source() {
  if (!beamcm.lsourc) return;
  if (beamcm.isourc != 0) {
    if (beamcm.isourc < 1 || beamcm.isourc > static_cast<int>(chsour.size())) {
      flabrt("PRBMPR", "UNKNOWN SPECIAL SOURCE");
    }
    rt::write(lunout,
              "(/,/,/,1X,' === Special source routine: ',A8,' ===',/,1X,"
              "'The use of a special source routine has been',"
              "' requested. The beam features ',/,1X,'listed above could be overridden.')",
              chsour[beamcm.isourc - 1]);
  } else {
    rt::write(lunout, "(/,/,/,1X,' === User written source: ===',/,1X,"
                      "'The use of a user written source routine has been',"
                      "' requested. The beam features',/,1X,'listed above could be overridden.')");
  }
}

} // namespace

void prbmpr() {
  // Region and lattice cell of the nominal beam position, searched along the beam direction.
  int nreg = 0, idisc = 0, ierr = 0, irtlat = 0;
  rt::FixedString<8> regnam, latnam;
  lzcrst(beamcm.ubeam, beamcm.vbeam, beamcm.wbeam);
  georeg(beamcm.xbeam, beamcm.ybeam, beamcm.zbeam, nreg, idisc);
  geor2n(nreg, regnam, ierr);
  const int kltcll = ltclcm.mlattc;
  geol2n(kltcll, latnam, irtlat, ierr);

  rt::write(lunout, "('1',/,1X,' === Output before the actual run - Beam ','properties ===',/,/,"
                    "/,/,1X,' Voran incident beam properties: ',/,/)");
  beam_particle();
  if (!beamcm.lrdbea) momentum();
  distribution();
  beam_frame();
  rt::write(lunout,
            "(4X,'The nominal beam position belongs to region: ',I7,'(',A8,'),',/,4X,"
            "'lattice cell: ',I7,'(',A8,')')",
            nreg, regnam, ltclcm.mlattc, latnam);
  ion_or_neutrino();
  polarisation();
  source();
}

} // namespace voran
