#include "run/voranm.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "geometry/debug_scan.hpp"
#include "geometry/geometry_input.hpp"
#include "geometry/names.hpp"
#include "geometry/plot_geometry.hpp"
#include "geometry/transformations.hpp"
#include "hadronic/generator_cards.hpp"
#include "input/assignment.hpp"
#include "input/cncprs.hpp"
#include "input/compound_setup.hpp"
#include "input/compounds.hpp"
#include "input/decay_cards.hpp"
#include "input/deflts.hpp"
#include "input/em_option_cards.hpp"
#include "input/formats.hpp"
#include "input/global_open.hpp"
#include "input/materials.hpp"
#include "input/optical_cards.hpp"
#include "input/option_cards.hpp"
#include "input/option_range.hpp"
#include "input/particle_cards.hpp"
#include "input/physics_card.hpp"
#include "input/preprocessor.hpp"
#include "input/run_cards.hpp"
#include "input/shower_cards.hpp"
#include "input/start_checks.hpp"
#include "input/transport_cards.hpp"
#include "ions/evxini.hpp"
#include "lowneutron/kasneu.hpp"
#include "nuclear/deexcitation_services.hpp"
#include "numerics/environment.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/input_line.hpp"
#include "numerics/random.hpp"
#include "records/blnkcm.hpp"
#include "records/caslim.hpp"
#include "records/cexpck.hpp"
#include "records/ctitle.hpp"
#include "records/dimpar.hpp"
#include "records/genflg.hpp"
#include "records/geodeb.hpp"
#include "records/global.hpp"
#include "records/iounit.hpp"
#include "records/mulbou.hpp"
#include "records/paprop.hpp"
#include "records/qvzmat.hpp"
#include "records/thrscm.hpp"
#include "run/feeder.hpp"
#include "run/flinit.hpp"
#include "run/region_table.hpp"
#include "run/run_end.hpp"
#include "run/version.hpp"
#include "run/zeroin.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "runtime/stop_report.hpp"
#include "scoring/estimator_cards.hpp"
#include "scoring/estimator_results.hpp"
#include "scoring/result_files.hpp"
#include "source/beam_cards.hpp"
#include "source/cosmic_setup.hpp"
#include "source/fldfsr.hpp"
#include "source/source_selection.hpp"
#include "transport/biasing_cards.hpp"
#include "user/user_hooks.hpp"

namespace voran {

namespace {
constexpr std::string_view kVersion = kVoranVersion;
constexpr double kNoTimeLimit = 1e30; // s: a time limit that never ends a run

// Driver state, kept for the whole process.
struct Driver {
  rt::FixedString<132> acard;
  int alength = 0; // last column of acard's record that holds data (before an inline comment)
  rt::FixedString<8> cntcrd;
  double what[6] = {};
  rt::FixedString<10> sdum10;
  rt::FixedString<8> sdum;
  int isw = 0;
  int ipass = 0, ncread = 0, ncskip = 0;
  bool lskip = false;
  int luinpt = 5;
  bool lokinp = true, lokins = true;
  bool lcrfvx = false;
  int nvxlcr = 0;
  bool lfrfms = false, lfrfsv = false;
  int iexccd = 0;
  bool lnwdef = false;
  bool lstart = false, lseedi = false, lgbare = false, ieof = false;
  double whatdm[6] = {};
  rt::FixedString<8> sdumvr;
  double tdiff = 0;
  int iretur = 0;
  int iflgeo = 0;
  int ijklin = -1;
  // The generator state a RANDOMIZ card read (or seeded), kept for the histories: the set-up
  // at START draws from the sequence of a run without the card.
  Rm64cm seeded{};
};
Driver drv;

// Keyword indices of the dispatch table.
enum : int {
  kTitle = 1,
  kComment = 20,
  kStart = 19,
  kGlobal = 73,
  kDefaults = 76,
  kGeobegin = 84,
  kStop = 91,
  kAccuracy = 100,
  kOutlevel = 101
};

// What the end of a START, a STOP or the end of the input asks the card loop to do.
enum class Next { Continue, Return };

// WHAT(k) of a card that names an output unit of a generator, kept until START: a unit number
// (its magnitude at most the largest unit), not the unit of the input deck, which is only read.
void output_unit_field(const double* what, int k, const char* card) {
  optcrd::check_magnitude(what, k, rt::kMaxUnit, card, "VORANM");
  if (rt::nint(what[k - 1]) != iounit::lunin) return;
  for (int lun : {iounit::lunout, iounit::lunerr})
    rt::write(lun,
              "(/,1X,'*** ',A,' card: WHAT(',I1,') = ',I0,' is the unit of the input deck,',"
              "' which is only read: no output can go there ***')",
              card, k, iounit::lunin);
  flabrt("VORANM",
         std::string(card) + " WHAT(" + std::to_string(k) + "): OUTPUT ON THE INPUT UNIT");
}

void print_time_line(std::string_view what_for, double t) {
  rt::write(iounit::lunout, "(/,/,1X,A,1P,G10.3,' s',/,/)", what_for, t);
}

// STOP, or the end of the input after START: the run summary and the end-of-run hook; a run
// that could not write the results of some estimators, or whose geometry the debugging scan
// found wrong, then stops with an error status.
Next do_stop() {
  if (drv.iflgeo != -1) {
    qvzend();
    ftelos();
  }
  unwritten_results_stop();
  geometry_scan_stop();
  return Next::Return;
}

// Why the main stack overflowed, said before the run stops: where (region, material), from
// which particle's products, and what can fill it.  A fixed-source run follows every particle of
// a history to its end; in a multiplying medium above critical the fission chain of one history
// does not end, and its neutrons fill the stack.  A medium without fission data cannot do that:
// neutrons filling the stack there mean its groups return more neutrons than come in.
void stack_overflow_report() {
  const NeutronStackOverflow& o = neutron_stack_overflow();
  const long long history = caslim.ncase + 1000000000LL * caslim.mcase;
  if (!o.seen) {
    rt::write(iounit::lunout,
              "(/,1X,'*** History ',I0,' made more particles than the particle stack holds (',"
              "I0,' entries): the run cannot follow it ***')",
              history, dimpar::mfstck);
    return;
  }
  rt::FixedString<8> region;
  int ierr = 0;
  geor2n(o.region, region, ierr);
  const std::string reg = ierr == 0 ? std::string(rt::trim_right(region.view())) : "?";
  const std::string material = o.material >= 1 && o.material <= dimpar::mxxmdf
                                   ? std::string(rt::trim_right(chqvzm.matnam(o.material).view()))
                                   : std::string("?");
  if (o.fission) {
    rt::write(iounit::lunout,
              "(/,1X,'*** The fission chain of history ',I0,' filled the particle stack (',I0,"
              "' entries, ',I0,' of them neutrons) in region ',A,' of material ',A,"
              "': the medium multiplies neutrons faster than they are lost, and the chain does',"
              "' not end ***',/,1X,'*** A fixed-source run follows every chain to its end and',"
              "' cannot follow a system whose chains do not end (a supercritical one): make the',"
              "' system subcritical (less fissile material, a smaller or thinner body, or more',"
              "' absorber) ***')",
              history, o.entries, o.neutrons, reg, material);
    return;
  }
  const std::string particle = o.particle >= -6 && o.particle <= 64
                                   ? std::string(rt::trim_right(chpprp.prname(o.particle).view()))
                                   : std::to_string(o.particle);
  rt::write(iounit::lunout,
            "(/,1X,'*** History ',I0,' made more particles than the particle stack holds (',I0,"
            "' entries, ',I0,' of them neutrons): the products of a ',A,' in region ',A,"
            "' of material ',A,' found no room, and the run cannot follow the history ***')",
            history, o.entries, o.neutrons, particle, reg, material);
  // A neutron's products in a medium without fission data: the groups multiply neutrons.
  constexpr int kNeutron = 8;
  if (o.particle == kNeutron)
    rt::write(iounit::lunout,
              "(1X,'*** Material ',A,' has no fission data, so its neutrons cannot multiply',"
              "' without end: its low-energy neutron groups return more neutrons than come in,',"
              "' a fault of their data (LOW-MAT with WHAT(5) = -1 takes the material',"
              "' infinitely dilute) ***')",
              material);
}

// START: histories, time budget, initialisation chain and the event loop.
Next do_start(const double* what) {
  using iounit::lunout;
  dtimed(drv.tdiff);
  print_time_line("Total time used for input reading: ", drv.tdiff);
  if (drv.lstart) {
    rt::write(lunout, "(/,/,1X,79('*'),/,1X,79('*'),/,1X,'***',73X,'***',/,               "
                      "1X,'*** Restart option no longer supported!!! ***')");
    return do_stop();
  }
  // mcases of the history count mcases * 1e9 + ncases is a 4-byte integer, which bounds the
  // count; checked before the set-up work.
  if (what[0] / 1e9 >= 2147483648.0) {
    for (int lun : {lunout, iounit::lunerr})
      rt::write(lun,
                "(/,' *** START card: WHAT(1) =',1P,E11.4,' histories are more than the',"
                "' largest count,',E11.4,' ***')",
                what[0], 2147483647.999999999e9);
    flabrt("VORANM", "START: TOO MANY HISTORIES REQUESTED");
  }
  prchck();
  check_beam_start();
  heegdf();
  const double whatev[6] = {0, 0, 0, 0, 0, 0};
  evxini(whatev, "        ");
  compnd();

  // Histories, as mcases * 1e9 + ncases.
  if (what[0] > 1000000000.5) {
    caslim.mcases = static_cast<int>(what[0] / 1e9);
    const double rest = what[0] - caslim.mcases * 1e9;
    caslim.ncases = rt::nint(rest);
    if (std::fabs(rest - caslim.ncases) > 0.5) flabrt("VORANM", "WRONG NCASES HANDLING");
  } else {
    caslim.mcases = 0;
    caslim.ncases = rt::nint(what[0]);
    if (caslim.ncases < 1) caslim.ncases = 5000;
  }

  // Time budget and the reserve for the end of the run.  1e30 s stands for no limit: larger
  // times are held there, so that the reserve scaled by the time left stays finite.
  caslim.trnlim = std::min(what[2], kNoTimeLimit);
  const double tjob = what[5] <= 0 ? kNoTimeLimit : std::min(what[5], kNoTimeLimit);
  dtimst(tjob);
  if (caslim.trnlim <= 0) caslim.trnlim = 80;
  double tleft = 0, tlaft = 0;
  dtimel(tleft);
  dtimal(tlaft);
  const double scaled = tlaft != 0 ? caslim.trnlim * tleft / tlaft : caslim.trnlim;
  caslim.trnlim = std::min(10000.0, std::max(0.02 * tleft, scaled));

  switch (rt::nint(what[3])) {
  case 0: break;
  case 1: global.ldmpcr = true; break;
  default:
    rt::write(lunout, "(2A)", " *** Unknown start option: maybe you need to use the SOURCE ",
              "card instead ***");
    rt::stop("", rt::kExitError);
  }
  drv.lstart = true;
  seed_file_notice();
  caslim.lpseed = what[4] > 0;
  flinit(drv.lgbare);
  // The histories start from the seeds the run was given, whatever the set-up drew: a run
  // continued from a seed file repeats the histories of the run that wrote it.
  if (drv.lseedi) {
    rm64cm = drv.seeded;
  } else {
    int inseed = 1;
    rninit(inseed, drv.ijklin, 0, 0);
  }
  dtimed(drv.tdiff);
  print_time_line("Total time used for initialization: ", drv.tdiff);

  {
    // The histories keep the level estimates of the nuclei they meet, whose data are set for
    // the run; a stop within them forgets the estimates too.
    const LevelEstimatesKept kept;
    feeder(drv.iretur);
  }
  switch (drv.iretur) {
  case 1: rt::write(lunout, "(1X,'All cases handled by Feeder.')"); break;
  case 2: rt::write(lunout, "(1X,'Feeder ended due to timeout.')"); break;
  case 3:
    stack_overflow_report();
    rt::write(lunout, "(1X,'Stack overflow in Feeder. Execution terminated.')");
    // The run ends at once without results, and reports the failure.
    rt::stop("", rt::kExitError);
  case 4: flabrt("VORANM", "UNKNOWN RETURN CODE");
  default:
    rt::write(lunout, "(1X,'Abnormal condition in Feeder. Iretur=0!')");
    rt::write(lunout, "(1X,'All cases handled by Feeder.')");
  }
  genout();
  newplo();
  return Next::Continue;
}

// The end of the input on the current unit: back to an including file, the next input pass,
// or the STOP or START that is still due.
Next end_of_input() {
  if (!drv.ieof) {
    if (lflpri(drv.acard.view(), drv.luinpt)) return Next::Continue;
    if (drv.ncskip > 0) {
      ++drv.ipass;
      drv.ncread = drv.ncskip = 0;
      global.lfrfmt = drv.lfrfsv;
      drv.lokins = drv.lokinp = lflprr(drv.acard.view(), drv.luinpt);
      drv.lfrfms = global.lfrfmt;
      drv.lcrfvx = true;
      drv.nvxlcr = 0;
      rt::rewind_unit(iounit::lunin);
      return Next::Continue;
    }
  }
  drv.ieof = true;
  for (double& w : drv.what) w = 0;
  drv.sdum.blank();
  drv.sdum10.blank();
  const rt::FixedString<8> assumed(drv.lstart ? "STOP" : "START");
  rt::write(iounit::lunout, "(/,/,' Unexpected end of input: ',A8,' assumed',/)", assumed);
  if (drv.lstart) return do_stop();
  return do_start(drv.what);
}

// Reads and discards the rest of the input after a skipped STOP card.
void discard_rest() {
  for (long n = 0; n < 10000000; ++n) {
    drv.acard.blank();
    if (rt::read(drv.luinpt, "(A132)", drv.acard) != 0) {
      if (lflpri(drv.acard.view(), drv.luinpt)) continue;
      return;
    }
    if (drv.acard(1) == '#') drv.lokinp = lflprp(drv.acard.view(), drv.luinpt);
  }
}

// The GEOBEGIN card on the pass that reads it.
void geometry_block() {
  using iounit::lunout;
  const rt::FixedString<8>& sdum = drv.sdum;
  if (sdum != "" && sdum != "COMBINAT" && sdum != "COMBNAME" && sdum != "VRUGG")
    rt::write(lunout, "(/,1X,'Unknown geometry requested ',                                  "
                      "'- Default combinatorial geometry assumed.',/)");
  dtimed(drv.tdiff);
  geoinp(drv.what, sdum.view(), drv.luinpt, qvzmat.nregs, qvzmat.nregcg);
  dtimed(drv.tdiff);
  rt::write(lunout, "(/,/,' Total time used for geometry initialization: ',1P,G10.3,' s',/,/)",
            drv.tdiff);
  drv.lokinp = lflprs(drv.acard.view(), drv.luinpt);
}

// Hands one accepted card to its reader.  Returns Next::Return when the run must end.
Next dispatch() {
  using iounit::lunerr;
  using iounit::lunout;
  const double* what = drv.what;
  const std::string_view sdum = drv.sdum.view();
  const std::string_view sdum10 = drv.sdum10.view();
  switch (drv.isw) {
  case 1: { // TITLE: the next line of the current input unit is the title
    --drv.iexccd;
    int length = 0;
    rt::read_line(drv.luinpt, ctitle.runtit, length);
    rt::write(lunout, "(//,5X,A80,//)", ctitle.runtit);
    // The title is text only: a longer one is kept to its 80 columns, and the listing says so.
    if (length > 80)
      rt::write(lunout,
                "(' *** The title line holds ',I0,' characters: the title keeps its first 80 "
                "***',/)",
                length);
    break;
  }
  case 2: beacrd(what, sdum); break;
  case 3: bmpcrd(what, sdum); break;
  case 4: bmacrd(what, sdum); break;
  case 5: srccrd(what, sdum); break;
  case 6: polcrd(what, sdum); break;
  case 7: evtcrd(what, sdum); break;
  case 8: hipcrd(what, sdum); break;
  case 9: break; // EVXTEST: accepted and ignored
  case 10: matcrd(what, sdum); break;
  case 11: {
    bool lexit = false;
    cmpcrd(what, sdum, lexit);
    // A rejected COMPOUND card ends the run, and the run reports the failure.
    if (lexit) rt::stop("", rt::kExitError);
    break;
  }
  case 12: crfcrd(what, sdum); break;
  case 13: asmcrd(what, sdum); break;
  case 14: uwgcrd(what, sdum); break;
  case 15: dmpcrd(what, sdum10); break;
  case 16: opncrd(drv.what, drv.sdum); break;
  case 17: rdoppr(what, sdum); break;
  case 18: rdcrtr(what, sdum); break;
  case 19: return do_start(what);
  case 20: // COMMENT is no longer accepted
    for (int unit : {lunout, lunerr}) rt::write(unit, "(A)", "  The COMMENT card is obsolete");
    rt::stop("", rt::kExitError);
  case 21: discrd(what, sdum); break;
  case 22: thrcrd(what, sdum); break;
  case 23: mthcrd(what, sdum); break;
  case 24: efdcrd(what, sdum); break;
  case 25: mfdcrd(what, sdum); break;
  case 26: {
    // RANDOMIZ: the state read is kept for the histories; the generator goes on as before the
    // card, so that the input and the set-up draw what they draw in a run without it.
    const Rm64cm before = rm64cm;
    rndcrd(what, sdum, drv.lseedi);
    drv.seeded = rm64cm;
    rm64cm = before;
    break;
  }
  case 27: muphcd(what, sdum); break;
  case 28: dctcrd(what, sdum); break;
  case 29: dsccrd(what, sdum); break;
  case 30: // KANLIX: stored for the nucleus-nucleus generator
    output_unit_field(what, 2, "KANLIX");
    chgnfl.sddpmj = drv.sdum;
    for (int k = 1; k <= 6; ++k) genflg.whdpmj(k) = what[k - 1];
    break;
  case 31: usryld(what, sdum10); break;
  case 32: scrcrd(what, sdum); break;
  case 33: pbrcrd(what, sdum); break;
  case 34: iflcrd(what, sdum); break;
  case 35: phycrd(what, sdum); break;
  case 36:
    if (!inpdat.lhdinc && !drv.sdum.contains("VORAN")) hdrinp(drv.whatdm, drv.sdumvr.view());
    hdrinp(what, sdum);
    break;
  case 37: wydcrd(what, sdum); break;
  case 38: wydbss(what, sdum); break;
  case 39: flfxcd(what, sdum); break;
  case 40: efxcrd(what, sdum); break;
  case 41: wydcts(what, sdum); break;
  case 42: usrbin(what, sdum10); break;
  case 43: usrbdx(what, sdum10); break;
  case 44: usrtrk(what, sdum10); break;
  case 45: usrcll(what, sdum10); break;
  case 46: detini(what, sdum10); break;
  case 47: stzcrd(what, sdum); break;
  case 48: erycrd(what, sdum); break;
  case 49: blnini(rt::nint(what[0]), what, sdum); break;
  case 50: lwncrd(what, sdum); break;
  case 51: blnini(4, what, sdum); break;
  case 52: lwmcrd(what, sdum); break;
  case 53: pthcrd(what, sdum); break;
  case 54: mlscrd(what, sdum); break;
  case 55: eflcrd(what, sdum); break;
  case 56: blnini(5, what, sdum); break;
  case 57: dltcrd(what, sdum); break;
  case 58: evtbin(what, sdum10); break;
  case 59: tctcrd(what, sdum); break;
  case 60: evtdat(what, sdum10); break;
  case 61: mtpcrd(what, sdum); break;
  case 62: lmbsin(what, sdum); break;
  case 63: blnini(8, what, sdum); break;
  case 64: blnini(6, what, sdum); break;
  case 65: blnini(9, what, sdum); break;
  case 66: extpar(1, what, sdum10); break;
  case 67: blnini(7, what, sdum); break;
  case 68: phncrd(what, sdum); break;
  case 69: rsncli(what, sdum10); break;
  case 70: usrini(what, sdum); break;
  case 71: usrout(what, sdum); break;
  case 72: strncr(what, sdum); break;
  case 73: // GLOBAL: only before every card other than TITLE and COMMENT
    --drv.iexccd;
    if (drv.iexccd > 0) {
      rt::write(lunout, "(A)", " **** Option out of order !!!! ****");
      flabrt("VORANM", "MAIN:GLOBAL OUT OF ORDER");
    }
    glbcrd(what, sdum, drv.lgbare);
    drv.lfrfsv = global.lfrfmt;
    break;
  case 74:
    if (!chncmm.lchinc && !drv.sdum.contains("VORAN")) chninp(drv.whatdm, drv.sdumvr.view());
    chninp(what, sdum);
    break;
  case 75: pgmini(what, sdum); break;
  case 76:
    drv.lnwdef = true;
    deflts(what, sdum);
    break;
  case 77: extpar(2, what, sdum); break;
  case 78: setrot(what, sdum10); break;
  case 79: // DEVO: its printout (WHAT(5)) and extra output (WHAT(6)) are written
    output_unit_field(what, 5, "DEVO");
    output_unit_field(what, 6, "DEVO");
    chgnfl.sdrqmd = drv.sdum;
    for (int k = 1; k <= 6; ++k) genflg.whrqmd(k) = what[k - 1];
    break;
  case 80:
    chgnfl.sdmqmd = drv.sdum;
    for (int k = 1; k <= 6; ++k) genflg.whmqmd(k) = what[k - 1];
    break;
  case 81:
    output_unit_field(what, 1, "BME");
    output_unit_field(what, 2, "BME");
    chgnfl.sdubme = drv.sdum;
    for (int k = 1; k <= 6; ++k) genflg.whtbme(k) = what[k - 1];
    break;
  case 82: rdycrd(what, sdum); break;
  case 83: irpcrd(what, sdum); break;
  case 84: geometry_block(); break;
  case 85: auxcrd(what, sdum10); break;
  case 86: usrglo(what, sdum); break;
  case 87: spscrd(what, sdum); break;
  case 88: gcrcrd(what, sdum); break;
  case 89: flabrt("VRUMA", "UNSUPPORTED CARD");
  case 90: iotcrd(what, sdum); break;
  case 91: return do_stop();
  default: break;
  }
  return Next::Continue;
}

// Obtains the next line in drv.acard: a line, nothing this turn (the voxel cards ended), or the
// end of the input on the current unit.
enum class Line { Got, Again, End };
Line next_line() {
  drv.acard.blank();
  if (drv.lcrfvx) {
    vxlcrr(drv.acard, drv.nvxlcr);
    if (drv.nvxlcr <= 0) {
      drv.nvxlcr = 0;
      drv.lcrfvx = false;
      global.lfrfmt = drv.lfrfms;
      drv.lokinp = drv.lokins;
      return Line::Again;
    }
    if (drv.nvxlcr == 1) {
      drv.lfrfms = global.lfrfmt;
      drv.lokins = drv.lokinp;
      global.lfrfmt = false; // voxel cards are in the fixed layout
      drv.lokinp = true;
    }
    return Line::Got;
  }
  drv.alength = 0;
  return rt::read_line(drv.luinpt, drv.acard, drv.alength, true) == 0 ? Line::Got : Line::End;
}

// A line of the deck that holds data beyond its 132 columns stops the run at that line.
void check_card_width(std::string_view what, std::string_view cure) {
  check_line_width("VORANM", drv.luinpt, drv.acard.view(), drv.alength, 132, what, cure);
}

// A card in the fixed layout carries its fields in columns 1 to 80: what stands in columns 81
// to 132 is not read.  The first reading of the deck says so, on standard output and in the
// listing, for each such card, so that a field written a few columns too far to the right does
// not go unnoticed.
void note_columns_beyond_80() {
  if (global.lfrfmt || drv.ipass != 0 || drv.alength <= 80) return;
  const std::string name = rt::unit_name(drv.luinpt);
  const std::string file = name.empty()           ? "unit " + std::to_string(drv.luinpt)
                           : name == "/dev/stdin" ? std::string("the standard input")
                                                  : "file " + name;
  for (int unit : {iounit::lunout, iounit::lunstd})
    rt::write(unit,
              "(1X,'*** Line ',I0,' of ',A,' holds characters up to column ',I0,': a card in "
              "the fixed layout is read in its first 80 columns, and columns 81 to ',I0,' (\"',"
              "A,'\") are not read; move its fields into columns 11 to 80 ***',/,5X,A)",
              rt::records_read(drv.luinpt), file, drv.alength, drv.alength,
              std::string(drv.acard.sub(81, drv.alength)), std::string(drv.acard.sub(1, 80)));
}

// Plain cards only may come from the voxel file.
void check_voxel_card() {
  if (!drv.lcrfvx) return;
  const char c1 = drv.acard(1);
  if (c1 == '#') flabrt("VORANM", "PREPROCESSOR CARD FROM VOXEL FILE");
  if (!drv.lokinp) flabrt("VORANM", "VOXEL FILE CARD PREPROCESSOR INHIBITED");
  if (c1 == '*' || drv.acard == "") flabrt("VORANM", "COMMENT CARD FROM VOXEL FILE");
  if (drv.acard.contains("!")) flabrt("VORANM", "INLINE COMMENT FROM VOXEL FILE");
}

void card_loop() {
  using iounit::lunout;
  for (;;) {
    if (drv.ieof) {
      if (end_of_input() == Next::Return) return;
      continue;
    }
    const Line got = next_line();
    if (got == Line::Again) continue;
    if (got == Line::End) {
      if (end_of_input() == Next::Return) return;
      continue;
    }
    ++drv.ncread;
    check_voxel_card();
    if (drv.acard(1) == '#') {
      check_card_width("a preprocessor line", "Write the directive in 132 columns.");
      drv.lokinp = lflprp(drv.acard.view(), drv.luinpt);
      continue;
    }
    if (!drv.lokinp) continue;
    if (drv.acard(1) != '*') {
      check_card_width("a card",
                       "Write the card in 132 columns: shorter fields, or a comment on a line "
                       "of its own that begins with \"*\".");
      if (drv.acard != "") note_columns_beyond_80();
    }
    if (drv.acard(1) == '*' || drv.acard == "") {
      if (drv.ipass == 0)
        rt::write(lunout, "(' *----------------   ', A79, '   ----------------*')",
                  drv.acard.sub(2, 80));
      continue;
    }
    if (const int bang = drv.acard.index("!"); bang > 0) drv.acard.set(bang, 132, "");
    rt::note_card(drv.acard.view());
    int lnxcrd = 0;
    frfxfm(drv.acard.view(), lnxcrd, true, drv.luinpt, "a card of the deck");
    if (lnxcrd == 1) continue;
    cncprs(drv.acard.view(), drv.ipass, drv.cntcrd, drv.what, drv.sdum10, drv.isw, drv.lskip,
           drv.ncskip, drv.ncread, drv.luinpt, drv.lokinp);
    drv.sdum = drv.sdum10.sub(1, 8);
    if (drv.lskip) {
      if (drv.isw == kGeobegin) {
        geoskp(drv.what, drv.sdum.view(), drv.luinpt);
        drv.lokinp = lflprs(drv.acard.view(), drv.luinpt);
      } else if (drv.isw == kStop) {
        discard_rest();
        if (end_of_input() == Next::Return) return;
      }
      continue;
    }
    if (drv.isw == 0) {
      // Nothing of an unknown card is read: the card is shown as typed.
      rt::write(lunout, "(/,' ***** Next control card ***** ',A,/)", drv.acard.trimmed());
    } else {
      rt::write(lunout, "(/,' ***** Next control card ***** ',A10,6(1X,1P,G11.4),2X,A10,/)",
                drv.cntcrd, std::span<const double>(drv.what, 6), drv.sdum10);
    }
    if (drv.isw < 1 || drv.isw > 91) {
      if (drv.isw == kAccuracy || drv.isw == kOutlevel) {
        rt::write(lunout, "(A)", " **** Obsolete Input card: ignored !!!!!!!!! ****");
        continue;
      }
      rt::write(lunout, "(A)", "  **** Unknown Input card !!!!!!!!! ****");
      // The run ends at once, without the summary, and reports the failure.
      rt::stop("", rt::kExitError);
    }
    ++drv.iexccd;
    if (drv.isw != kTitle && drv.isw != kDefaults && drv.isw != kComment && drv.isw != kGlobal) {
      if (addrcm.krflst < 1) blnini(-999999999, drv.what, drv.sdum.view());
      if (!drv.lnwdef) {
        drv.lnwdef = true;
        deflts(drv.whatdm, "NEW-DEFA");
      }
    }
    if (dispatch() == Next::Return) return;
  }
}
} // namespace

void print_banner(std::string_view date, std::string_view time) {
  using iounit::lunout;
  static constexpr const char* block[] = {
      "  V     V   OOOOO   RRRRRR      A     N     N",
      "  V     V  O     O  R     R    A A    NN    N",
      "  V     V  O     O  R     R   A   A   N N   N",
      "   V   V   O     O  RRRRRR   AAAAAAA  N  N  N",
      "    V V    O     O  R   R    A     A  N   N N",
      "     V      OOOOO   R    RR  A     A  N    NN",
  };
  rt::write(lunout, "(/)");
  for (const char* line : block) rt::write(lunout, "(10X,A)", std::string_view(line));
  rt::write(lunout, "(/,10X,'Version ',A,'  -  Monte Carlo transport of particles in matter')",
            kVersion);
  rt::write(lunout, "(/,10X,60('='))");
  rt::write(lunout, "(10X,'=',58X,'=')");
  rt::write(lunout, "(10X,'=',A58,'=')",
            std::string_view("   Results are exact and repeatable for the same seeds.   "));
  rt::write(lunout, "(10X,'=',A58,'=')",
            std::string_view("   Report problems with the input deck and the listing.   "));
  rt::write(lunout, "(10X,'=',58X,'=')");
  rt::write(lunout, "(10X,60('='))");
  rt::write(lunout, "('1',/,1X,79('*'))");
  rt::write(lunout, "(1X,'VORAN ',A,T40,'DATE: ',A8,'  TIME: ',A8)", kVersion, date, time);
  rt::write(lunout, "(1X,79('*'),/)");
}

void voranm(int iflgeo) {
  drv = Driver{};
  drv.iflgeo = iflgeo;
  rt::set_report_units(iounit::lunout, iounit::lunerr);
  rt::FixedString<8> date, time;
  run_date_time(date, time);
  dtimed(drv.tdiff);
  zeroin();
  global.kflgeo = iflgeo;
  global.lflgeo = iflgeo == 0 || iflgeo == -1;
  drv.sdumvr = globch.crvrfl;
  cexpck.iopout = 0;
  mulbou.lmgnmv = false;
  thrscm.ennmax = 0;
  geodeb.ljomes = true;
  global.lvoran = true;
  drv.ijklin = -1;
  print_banner(date.view(), time.view());
  rt::write_internal(ctitle.runtim, "(' DATE: ',A8,',  TIME: ',A8)", date, time);

  ctitle.runtit.blank();
  drv.cntcrd.blank();
  drv.lcrfvx = true;
  drv.acard.blank();
  drv.lfrfms = drv.lfrfsv = global.lfrfmt;
  drv.luinpt = iounit::lunin;
  drv.lokinp = drv.lokins = lflprr(drv.acard.view(), drv.luinpt);
  card_loop();
}

} // namespace voran
