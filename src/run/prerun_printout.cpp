#include "run/prerun_printout.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "geometry/lattice_names.hpp"
#include "geometry/lattices.hpp"
#include "geometry/names.hpp"
#include "geometry/transformations.hpp"
#include "numerics/flabrt.hpp"
#include "photonuclear/em_dissociation.hpp"
#include "photonuclear/pphcho.hpp"
#include "records/beamcm.hpp"
#include "records/blnkcm.hpp"
#include "records/caslim.hpp"
#include "records/chcmpt.hpp"
#include "records/cmelds.hpp"
#include "records/cmwydl.hpp"
#include "records/global.hpp"
#include "records/iounit.hpp"
#include "records/isotop.hpp"
#include "records/lowneu.hpp"
#include "records/mulhd.hpp"
#include "records/paprop.hpp"
#include "records/parevt.hpp"
#include "records/phmpcm.hpp"
#include "records/phnccm.hpp"
#include "records/qvzmat.hpp"
#include "records/rrcoun.hpp"
#include "records/stepsz.hpp"
#include "records/thrscm.hpp"
#include "records/usplc.hpp"
#include "records/wwindw.hpp"
#include "records/wydswt.hpp"
#include "runtime/fstring.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "scoring/estimator_printout.hpp"
#include "transport/biasing_printout.hpp"
#include "user/user_hooks.hpp"

namespace voran {

namespace {

constexpr int lunout = iounit::lunout;

// Transport threshold of one particle code, without the warning.
void threshold_line(int ij) {
  rt::write(lunout, "(/,'   Cut-off kinetic energy for ',A8,' transport:',1X,1PE10.3,' GeV')",
            chpprp.prname(ij), thrscm.ethrij(ij));
}

// Threshold, weight-window and importance lines of one particle code.
void particle_thresholds(int ij) {
  const bool shower = ij == 3 || ij == 4 || ij == 7;
  if (shower && wydswt.lwydon) {
    rt::write(lunout,
              "(/,'   Cut-off kinetic energy for ',A8,' transport ',"
              "'defined in the Wydcut card')",
              chpprp.prname(ij));
  } else {
    threshold_line(ij);
    if (thrscm.ethrij(ij) > 0.051) {
      rt::write(lunout, "(/,1X,'******* Warning!: the energy threshold has been ',"
                        "'set higher than 50 MeV ******',/,1X,"
                        "'****** Are you sure of what you are doing? ******',/)");
    }
  }
  if (wwindw.lwwndw) {
    rt::write(lunout,
              "(/,'   Cut-off kinetic energy for ',A8,' RR/splitt:',1X,1PE10.3,' - ',1PE10.3,"
              "' GeV',2X,', WW ext. width:',1X,1PE10.3,', Bot&Top X',1PE10.3)",
              chpprp.prname(ij), wwindw.ethww1(ij), wwindw.ethww2(ij), wwindw.wwexwd(ij),
              wwindw.extwwn(ij));
  }
  if (wydswt.limpre || rrcoun.limprh) {
    rt::write(lunout, "(/,'   Importance biasing for ',A8,' multiplied by:',1X,1PE10.3)",
              chpprp.prname(ij), rrcoun.extimp(ij));
  }
}

// Threshold block: global cut-off, per-particle lines, neutron windows and the thresholds of
// star scoring and of elastic and inelastic interactions.
void thresholds() {
  rt::write(lunout,
            "(/,/,/,1X,' === Particle transport thresholds:',/,/,"
            "' Global cut-off kinetic energy for particle transport:',1X,1PE10.3,' GeV',/,"
            "' The cut-off kinetic energy is',"
            "' superseded by individual particle thresholds if set',/)",
            thrscm.glbthr);
  // Heavy ion (-2), optical photon (-1) and geometry ray (0) have no threshold of their own.
  for (int ij = -thrscm.khvtrn; ij <= 64; ++ij) {
    if (ij >= -2 && ij <= 0) continue;
    particle_thresholds(ij);
  }
  // Light ions that are not transported as such: their threshold only.
  const int last = std::min(-3, -1 - thrscm.khvtrn);
  for (int ij = -6; ij <= last; ++ij) threshold_line(ij);

  if (lowneu.llowww) {
    rt::write(lunout,
              "(/,'   Low energy neutron weight window group:',1X,I5,' - ',I5,"
              "', WW extra width:',1X,1PE10.3,', Bot&Top X',1PE10.3)",
              lowneu.iwwlwb, lowneu.iwwlwt, lowneu.wwamfl, lowneu.extwwl);
  }
  if ((rrcoun.limprh || lowneu.limprn) && !rrcoun.limppr) {
    rt::write(lunout, "(/,/,'  Importance    biasing inhibited for primary ','particles')");
  }
  if (wwindw.lwwndw && !wwindw.lwwprm) {
    rt::write(lunout, "(/,/,'  Weight window biasing inhibited for primary ','particles')");
  }
  if (parevt.lheavy) rt::write(lunout, "(/,/,'  \"Heavy\" residual transport activated')");
  if (thrscm.ethstr > 5e-16) {
    rt::write(lunout,
              "(/,/,'  Threshold kinetic energy for star scoring          :',1PE10.3,'GeV')",
              thrscm.ethstr);
  }
  if (thrscm.ethrel > 5e-16) {
    rt::write(lunout,
              "(/,/,'  Threshold kinetic energy for elastic   interactions:',1PE10.3,'GeV')",
              thrscm.ethrel);
  }
  if (thrscm.ethrin > 5e-16) {
    rt::write(lunout,
              "(/,/,'  Threshold kinetic energy for inelastic interactions:',1PE10.3,'GeV')",
              thrscm.ethrin);
  }
}

// Processor-time limits and the number of histories.
void termination() {
  rt::FixedString<15> chcass;
  const double cases = static_cast<double>(caslim.mcases) * 1e9 + caslim.ncases;
  rt::write_internal(chcass, "(F15.0)", cases);
  // A limit beyond 1e17 s (or not a number) does not fit the field: print the ceiling.
  const double cpu = std::isless(comput.cpujob, 1e17) ? comput.cpujob : 1e17;
  rt::write(lunout, "(/,/,/,1X,' === Termination conditions: ===',/)");
  rt::write(lunout,
            "(1X,'Maximum cpu-time allocated for this run:',1X,F21.2,' sec',/,1X,"
            "'Minimum cpu-time reserved for output:   ',14X,F8.2,' sec')",
            cpu, caslim.trnlim);
  // The first 14 characters: the count right-aligned without its decimal point.
  rt::write(lunout,
            "(1X,'Maximum number of beam particles',' to be followed:',A14,/,1X,"
            "'Maximum number of stars to be generated: ',13X,'infinite')",
            std::string_view(chcass.data(), 14));
}

// Multiple-scattering switches of one particle family.
void scattering_flags(std::string_view heading, bool lxmcs, bool lsnsc, int nsnsc, bool lsnth) {
  rt::write(lunout,
            "(A,/,' Flag for MCS check with boundary normals: ',L1,/,"
            "' Flag for Coulomb single scattering(s) at boundaries: ',L1,/,"
            "' (# of Coulomb single scattering(s) at boundaries: ',I8,')',/,"
            "' Flag for single scatterings below min.',' (Moliere) energy: ',L1,/)",
            heading, lxmcs, lsnsc, nsnsc, lsnth);
}

void multiple_scattering() {
  rt::write(lunout, "(/,/,/,1X,' === Multiple Coulomb scattering: ===',/)");
  rt::write(lunout,
            "(' Moliere Coulomb scattering for primaries:   ',L1,/,"
            "' Moliere Coulomb scattering for secondaries: ',L1,/)",
            mulhd.lmcspr, mulhd.lmcssc);
  scattering_flags(" Hadrons/muons:", usplc.lhxmcs, usplc.lhsnsc, usplc.nhsnsc, usplc.lhsnth);
}

void showers() {
  rt::write(lunout, "(/,/,/,1X,' === Electromagnetic Showers: ===',/)");
  if (wydswt.lwydon) {
    rt::write(lunout, "(' Electromagnetic showers are transported by the VORAN electron-photon',"
                      "' package',/)");
    scattering_flags(" Electrons/positrons:", usplc.lexmcs, usplc.lesnsc, usplc.nesnsc,
                     usplc.lesnth);
    if (wydswt.lwydph) {
      rt::write(lunout, "(' Old style Photoproduction of hadrons no longer',' supported.',/,"
                        "' Execution terminated')");
      rt::stop_error(" STOP: FIPROU LWYDPH=True");
    }
  } else {
    rt::write(lunout, "(/,' !!!! No description of EM-cascades is used !!!!',/,"
                      "' The photon/electron/positron energy is simply dump',' on spot')");
  }
}

// Material table with the composition of every compound.
void materials() {
  const auto& beam = chpprp.prname(beamcm.ijbeam);
  rt::write(lunout, "(/,/,/,1X,' === Material compositions: ===',/)");
  rt::write(lunout,
            "(1X,'Material',9X,'Atomic',11X,'Atomic',11X,'Density',10X,'Inelastic',8X,'Elastic',"
            "10X,'Radiation',8X,'Inelastic',/,"
            "1X,'Number&Name',6X,'Number',11X,'Weight',28X,'Scattering ',6X,'Scattering ',6X,"
            "'Length',11X,'Scattering',/,"
            "1X,68X,'Length for ',6X,'Length for ',23X,'Length for',/,"
            "1X,68X,A8,' at',6X,A8,' at',23X,'neutrons at',/,"
            "1X,68X,'Beam energy',6X,'Beam energy',23X,'Threshold',/,"
            "1X,119X,'Momentum',/)",
            beam, beam);
  rt::write(lunout, "(1X,52X,'g/cm**3',12X,'cm ',14X,'cm',15X,'cm',15X,'cm',/)");
  for (int j = 1; j <= qvzmat.nmat; ++j) {
    rt::write(lunout, "(1X,I4,1X,A8,3X,6(G11.4,6X),G11.4)", j, chqvzm.matnam(j), qvzmat.ztar(j),
              qvzmat.amss(j), qvzmat.rho(j), qvzmat.ainlng(j), qvzmat.aellng(j), qvzmat.x0rad(j),
              qvzmat.ainnth(j));
    if (qvzmat.icomp(j) <= 0) continue;
    const int k = qvzmat.icomp(j);
    const int n = qvzcmp.icompl(j);
    rt::write(lunout, "(/,6X,'Material',8X,'Number',10X,'Atom content',4X,'Partial',"
                      "' Densities',/)");
    for (int i = k; i <= k + n - 1; ++i) {
      // The stored atom contents are cumulative over the compound's slots.
      const double content = i == k ? qvzcmp.sumacn(i) : qvzcmp.sumacn(i) - qvzcmp.sumacn(i - 1);
      const int m = qvzcmp.matnum(i);
      rt::write(lunout, "(6X,A8,6X,I4,12X,G13.5,3X,G13.5,3X)", chqvzm.matnam(m), m, content,
                qvzcmp.contnt(i));
    }
    rt::write(lunout, "()");
  }
  rt::write(lunout, "()");
  // Electromagnetic dissociation of a charged beam, per atom of each material of a region at
  // the beam momentum, and its two parts: the beam broken up, the target nucleus broken up.
  if (cmelds.leldss && isotop.listrd && qvzmat.nmat > 2 && !beamcm.lrdbea && beamcm.ijbeam >= -6 &&
      beamcm.ijbeam <= 64 && paprop.ichrge(beamcm.ijbeam) != 0) {
    for (int j = 3; j <= qvzmat.nmat; ++j) {
      bool used = false;
      for (int ir = 1; ir <= qvzmat.nregs && !used; ++ir) used = qvzmat.medqvz(ir, 1) == j;
      if (!used || !(qvzmat.rho(j) > 1e-10)) continue;
      double sgmdis = 0.0;
      const double per_atom = xeldis(beamcm.ijbeam, beamcm.pbeam, j, sgmdis);
      const double f = sgmdis > 0.0 ? per_atom / sgmdis : 0.0;
      rt::write(lunout,
                "(' ***** Electromagnetic dissociation of the beam in media # ',I5,': ',"
                "1PG11.4,' mb per atom (beam ',1PG11.4,' mb, target ',1PG11.4,' mb) ****')",
                j, per_atom, cmelds.xsteld(1) * f, cmelds.xsteld(2) * f);
    }
    rt::write(lunout, "()");
  }
  // Photonuclear and muon-pair switches act only through the shower transport; the black hole
  // and the vacuum carry none.
  if (qvzmat.nmat <= 2 || !wydswt.lwydon) return;
  for (int j = 3; j <= qvzmat.nmat; ++j) {
    if (phnccm.ifphnc(j) > 0) {
      rt::write(lunout,
                "(' ***** Gamma Photo-nuclear int. ','activated for media # ',I5,"
                "' with code ',I4,' ****')",
                j, phnccm.ifphnc(j));
      if (phnccm.ifphnc(j) / 1000 != 0) list_giant_dipole_sources(j, lunout);
      rt::write(lunout, "()");
    }
    if (phmpcm.ifphmp(j) > 0) {
      rt::write(lunout,
                "(' ***** Gamma mu-pair production ','activated for media # ',I5,"
                "' with code ',I4,' ****')",
                j, phmpcm.ifphmp(j));
      if (std::abs(phmpcm.biphmp(j)) > 5e-16) {
        const double factor = 1.0 / phmpcm.biphmp(j);
        rt::write(lunout, "(' ***** Gamma mu-pair production ','biasing factor ',1PG15.7,' ****')",
                  factor);
      }
      rt::write(lunout, "()");
    }
  }
}

// Field state of a region: magnetic/electric on or off.
std::string_view field_text(bool mag, bool ele, bool radioactive) {
  if (mag && ele) return radioactive ? " ON /ON )" : " ON /ON ";
  if (mag) return radioactive ? " ON /OFF)" : " ON /OFF";
  if (ele) return radioactive ? " OFF/ON )" : " OFF/ON ";
  return radioactive ? " OFF )" : "  OFF";
}

// Region table: material, fields and step sizes of every region, and the lattice cells.
void regions() {
  rt::write(lunout, "()");
  rt::write(lunout, "(/,/,/,/,/,/,1X,' === Regions: materials and fields ===',/,/,1X,"
                    "'Region N. and Name Material N. and Name  ','Magn./El. Field (on/off)',/,1X,"
                    "'        (Mat. N. and Name Magn./El. Field (on/off) ',"
                    "'for radioactive products)')");
  if (cmwydl.bifuni > 0) {
    rt::write(lunout, "(1X,'(Constant magnetic field B=',F7.3,' Tesla, direction',3F10.6,')')",
              cmwydl.bifuni, cmwydl.umgfld, cmwydl.vmgfld, cmwydl.wmgfld);
  }
  if (cmwydl.elfuni > 0) {
    rt::write(lunout, "(1X,'(Constant electric field E=',F7.3,' GV/cm, direction',3F10.6,')')",
              cmwydl.elfuni, cmwydl.uelfld, cmwydl.velfld, cmwydl.welfld);
  }
  rt::write(lunout, "(48X,'Minimum  and  Maximum step size (cm) ')");

  for (int ir = 1; ir <= qvzmat.nregs; ++ir) {
    rt::FixedString<8> regnam;
    int ierr = 0;
    geor2n(ir, regnam, ierr);
    const int mmat = qvzmat.medqvz(ir, 1);
    if (mmat < 1 || mmat > qvzmat.nmat || qvzmat.ztar(mmat) < 0) {
      constexpr std::string_view fmt = "(1X,' !!!! Invalid material associated with region ',I8,"
                                       "A8,' Execution terminated !!!!')";
      rt::write(lunout, fmt, ir, regnam);
      rt::write(iounit::lunerr, fmt, ir, regnam);
      rt::stop_error("");
    }
    const int matr = qvzmat.medqvz(ir, 2);
    const int kltcll = global.lflgeo ? iltcll(ir) : iltcwr(ir);
    const bool mag = cmwydl.lmgfon(ir, 1);
    const bool ele = cmwydl.lelfon(ir, 1);
    if ((mag || ele) && kltcll >= 1) flabrt("FIPROU", "FIELD ON IN LATTICE");
    if (kltcll >= 1) {
      rt::FixedString<8> latnam;
      int irtlat = 0;
      geol2n(kltcll, latnam, irtlat, ierr);
      rt::write(lunout,
                "(1X,I5,2X,A8,3X,I3,2X,'Lattice cell #',I8,' Name ',A8,"
                "' Associated rotation # ',I8)",
                ir, regnam, mmat, kltcll, latnam, irtlat);
      continue;
    }
    const double smin = blnkcm.dget(stepsz.ismbgn + ir);
    const double smax = blnkcm.dget(stepsz.isxbgn + ir);
    const std::string_view field = field_text(mag, ele, false);
    if (mag || ele) {
      rt::write(lunout, "(1X,I5,2X,A8,3X,I3,2X,A8,A,8X,1P,E12.5,5X,E11.5)", ir, regnam, mmat,
                chqvzm.matnam(mmat), field, smin, smax);
    } else {
      rt::write(lunout, "(1X,I5,2X,A8,3X,I3,2X,A8,A,11X,1P,E12.5,5X,E11.5)", ir, regnam, mmat,
                chqvzm.matnam(mmat), field, smin, smax);
    }
    // Material for radioactive products: a number outside the table shows with a blank name.
    const rt::FixedString<8> matrnm =
        matr >= 1 && matr <= qvzmat.nmat ? chqvzm.matnam(matr) : rt::FixedString<8>();
    rt::write(lunout, "(18X,'(',I3,2X,A8,A)", matr, matrnm,
              field_text(cmwydl.lmgfon(ir, 2), cmwydl.lelfon(ir, 2), true));
  }
}

} // namespace

void fiprou() {
  prprpr();
  prbmpr();
  thresholds();
  termination();
  multiple_scattering();
  showers();
  blnpro();
  usbpro();
  usxpro();
  utcpro();
  usypro();
  rsnpro();
  detpro();
  prnrot();
  materials();
  regions();
  rt::write(lunout, "(/,/,1X,' === End of the output associated with the input',' ===',/)");
}

} // namespace voran
