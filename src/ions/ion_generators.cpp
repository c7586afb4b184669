// Initialisation of the QMD and dual-parton-model generators at START: their ion energy
// thresholds, settings blocks on the listing, units and verbosity, and their one-time set-up.
#include "ions/ion_generators.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <string>
#include <vector>

#include "dpm/dpm_events.hpp"
#include "dpm/dpm_init.hpp"
#include "dpm/glauber.hpp"
#include "ions/eventd.hpp"
#include "numerics/flabrt.hpp"
#include "qmd/qmd_events.hpp"
#include "records/beamcm.hpp"
#include "records/cexpck.hpp"
#include "records/dtchai.hpp"
#include "records/dtevt.hpp"
#include "records/dtflg1.hpp"
#include "records/dtglgp.hpp"
#include "records/dtqvza.hpp"
#include "records/genflg.hpp"
#include "records/genset.hpp"
#include "records/genthr.hpp"
#include "records/iounit.hpp"
#include "records/pydat1.hpp"
#include "runtime/intrinsics.hpp"
#include "runtime/io.hpp"

namespace voran {

namespace {

constexpr double kUnset = 9.99999999999999e29; // a threshold at least this is not set
constexpr double kOnepls = 1.000000000000001;
constexpr double kEmxbmeOnemns = 0.14999999999999972; // upper limit of the master equation
constexpr double kAmprtn = 0.93827231;                // proton mass (GeV)
constexpr double kAmprtn2 = 0.880354927712736;        // its square
constexpr int kRecordCapacity = 250000;               // entries of the generators' record
constexpr double kQmdLowest = 0.0501; // lowest energy per nucleon the QMD generator takes (GeV/n)

// The unit of the dual-parton-model generator's printout: KANLIX WHAT(2), 19 by default.
int dpm_printout_unit(double what2) {
  const int u = rt::nint(what2);
  return u >= 1 && u <= rt::kMaxUnit ? u : iounit::lundpm;
}

// Connects the unit of a generator's printout before its first line.  The listing and the
// standard output, when the card names them, and a unit that an OPEN card connected for
// formatted writing are written as they are; a search that began at another unit passes over
// the listing and the standard output.
// Any other unit gets a new file fort.NN, never written over: a unit whose file exists, that
// the run connected already or that another writer has (the seed files, the error messages,
// `avoid`) passes to the next unit number, ten being tried, and the listing and the standard
// output say where the printout goes.  The dual-parton-model generator's own unit 19
// (`run_file`) is, like the listing, a file of every run: an earlier run's is replaced.
std::vector<int> printout_units; // units that open_printout connected

int open_printout(int unit, std::string_view what, std::string_view field, int avoid,
                  bool run_file) {
  using iounit::lunout;
  using iounit::lunstd;
  std::string passed;
  const auto pass_over = [&](int u, std::string_view why) {
    if (!passed.empty()) passed += ", ";
    passed += std::to_string(u) + " (" + std::string(why) + ")";
  };
  for (int u = unit; u < unit + 10; ++u) {
    if (u > rt::kMaxUnit) {
      pass_over(u, "beyond the unit numbers");
      continue;
    }
    // The listing and the standard output take the printout when the card names them, never
    // as the next unit of the search: a printout sent to a file goes to a file.
    if (u == lunout || u == lunstd) {
      if (u == unit) return u;
      pass_over(u, u == lunout ? "the listing" : "the standard output");
      continue;
    }
    if (u == avoid || u == iounit::lunrdb || u == iounit::lunran || u == iounit::lunerr) {
      pass_over(u, "written by another part of the run");
      continue;
    }
    if (rt::unit_opened(u)) {
      // Connected by this set-up at an earlier START of the process.
      if (std::find(printout_units.begin(), printout_units.end(), u) != printout_units.end())
        return u;
      bool open_card = false;
      for (int k = 1; k <= cexpck.iopout; ++k) open_card = open_card || cexpck.ioutun(k) == u;
      if (open_card && rt::unit_form(u) == "FORMATTED" && rt::unit_writable(u) &&
          !rt::unit_name(u).empty())
        return u;
      pass_over(u, "connected by another part of the run");
      continue;
    }
    rt::OpenSpec how;
    how.status = run_file && u == unit ? rt::Status::Replace : rt::Status::New;
    const int err = rt::open_unit(u, how);
    if (err == 0) {
      printout_units.push_back(u);
      if (u != unit)
        for (int lun : {lunout, lunstd})
          rt::write(lun,
                    "(/,1X,'*** The ',A,' goes to unit ',I0,' (file ',A,') instead of unit ',I0,"
                    "'; units passed over: ',A,' ***')",
                    what, u, rt::unit_name(u), unit, passed);
      return u;
    }
    pass_over(u, err == EEXIST ? "fort." + std::to_string(u) + " exists" : "refused by the system");
  }
  for (int lun : {lunout, iounit::lunerr, lunstd})
    rt::write(lun,
              "(/,1X,'*** ',A,': no unit for the ',A,'; units passed over: ',A,'. Move the ',"
              "'earlier files fort.NN away, or give the card another unit ***')",
              field, what, passed);
  flabrt("EVVINI", "NO UNIT FOR THE " + std::string(field));
}

void say(std::string_view text) { rt::write_l(iounit::lunout, text); }
void say(std::string_view text, double w) { rt::write_l(iounit::lunout, text, w); }

} // namespace

void evqmdi(const double* what, std::string_view /*sdum*/) {
  Genthr& t = genthr;
  Genset& s = genset;
  if (t.qmdiot < kUnset) {
    // Given by the user: not below the model's lowest energy (a NaN takes that).
    if (!(t.qmdiot >= kQmdLowest)) t.qmdiot = kQmdLowest;
    if (t.qmmiot > kUnset) t.rqmdmy = 0;
    if (t.bmeiot > kUnset) t.rqmbme = 0;
    // The boundary with the model below is smeared by up to the half-width on either side: the
    // smeared threshold must stay within the model's range, so the half-width is at most the
    // distance of the threshold from the model's lowest energy.
    t.rqmdmy = std::min(t.rqmdmy, t.qmdiot - kQmdLowest);
    t.rqmbme = std::min(t.rqmbme, t.qmdiot - kQmdLowest);
  } else if (t.qmmiot < kUnset) {
    t.qmdiot = 0.7 - t.rqmdmy;
  } else {
    // Just below the upper limit of the master-equation model.
    t.rqmdmy = 0;
    t.qmdiot = std::min(kEmxbmeOnemns - kOnepls * t.rqmbme, 0.12499999);
  }

  say(" ");
  say(" ---> requested particle production model DEVO");
  say("      orphaned/modified version 2.4");
  say("      implementation under work, oct-02");
  say(" ");
  say(" ---> DEVO   flag to enable input   default =0");
  say("             change with WHAT(4)", what[3]);
  say(" ");
  say(" ---> DEVO   default standard output unit=none");
  say("             change with WHAT(5)", what[4]);
  say(" ");
  say(" ---> DEVO   default extra output unit=none");
  say("             change with WHAT(6)", what[5]);
  say(" ");

  s.lrqred = rt::nint(what[3]) > 0;
  const int u5 = rt::nint(what[4]), u6 = rt::nint(what[5]);
  s.iorqun = u5 >= 1 && u5 <= 99 ? u5 : -1;
  s.iorqex = u6 >= 1 && u6 <= 99 ? u6 : -1;
  s.lrqflg = s.iorqun > 0;
  // The printout and the extra output: files of their own, past the dual-parton-model
  // generator's printout, which is opened after them.
  const int dpm = dpm_printout_unit(genflg.whdpmj(2));
  if (s.lrqflg) s.iorqun = open_printout(s.iorqun, "DEVO printout", "DEVO WHAT(5)", dpm, false);
  if (s.iorqex > 0 && s.iorqex != s.iorqun)
    s.iorqex = open_printout(s.iorqex, "DEVO extra output", "DEVO WHAT(6)", dpm, false);

  say(" ---> initializing DEVO  -devo-");
  rt::write_l(iounit::lunout, "      LOU,IOU,IOE,LIN", s.lrqflg, s.iorqun, s.iorqex, s.lrqred);
  say(" ");
  irqmd(s.iorqun, s.lrqflg, s.iorqex, s.lrqred, t.iqmdfc, t.iqmdpr);
  say("      DEVO init successfully finished");
  dtevt1.nhkk = 0;
}

void evdini(const double* what, std::string_view sdum) {
  Genthr& t = genthr;
  Genset& s = genset;
  const int lu = iounit::lunout;
  int idpmvr = 2;

  // The largest momentum: the beam's, or that of a proton on a proton at rest with the largest
  // c.m. momentum asked for, at least 30 GeV/c.
  const double pbm = beamcm.pbmmax == beamcm.pbmmax ? beamcm.pbmmax : 30.0;
  const double pcm = t.ppcmsx;
  s.pinp = std::max({30.0, pbm, 2.0 * pcm * std::sqrt(pcm * pcm + kAmprtn2) / kAmprtn});

  if (!(t.knxhdt < kUnset)) t.knxhdt = 20000;
  if (!(t.knxiot < kUnset)) t.knxiot = 5;
  if (t.lfdsmr && !(t.fldpsm <= t.knxhdt / 2)) t.fldpsm = t.knxhdt / 2;

  say(" ");
  say(" ---> requested particle production model KANLIX");
  say("      implementation under work, apr-04");
  rt::write_l(lu, "      (evdini) ", t.knxhdt, t.knxiot);
  rt::write_l(lu, "      ", what[0], what[1], what[2], what[3], what[4], what[5], "   ", sdum);
  say(" ");
  say(" ---> KANLIX default Glauber parameter mode");
  say("             0: new (default),  1: old way");
  say("             change with WHAT(1)", what[0]);
  say(" ");
  say(" ---> KANLIX output on unit=19 by default");
  say("             change unit with WHAT(2)", what[1]);
  say(" ");
  say(" ---> KANLIX output verbosity level");
  say("             change with WHAT(3)", what[2]);
  say(" ");

  s.mglaub = rt::nint(what[0]) == 1 ? 1 : 0;
  const int v = rt::nint(what[2]);
  const int dpm = dpm_printout_unit(what[1]);
  s.loudpm = open_printout(dpm, "dual-parton-model generator's printout", "KANLIX WHAT(2)", 0,
                           dpm == iounit::lundpm);
  s.ifdpm = v >= 0 && v <= 8 ? v : 0;
  s.lesdpm = rt::nint(what[3]) != 0 ? 1 : 0;
  s.idpmfs = rt::nint(what[4]) >= 0 ? 1 : 0;

  rt::write_l(s.loudpm, " ");
  rt::write_l(s.loudpm, " ---> initializing KANLIX from VORAN");
  rt::write_l(s.loudpm, "      LOUDPM,IFDPM,LESDPM ", s.loudpm, s.ifdpm, s.lesdpm);
  rt::write_l(s.loudpm, " ");
  rt::write_l(s.loudpm, what[0], what[1], what[2], what[3], what[4], what[5], "   ", sdum);
  say(" ---> initializing KANLIX");
  rt::write_l(lu, "      LOUDPM,IFDPM ", s.loudpm, s.ifdpm);
  rt::write_l(lu, "      Max. initialization energy for KANLIX", s.pinp, " GeV");

  int idpmhk = 0;
  dpmini(s.lesdpm, s.loudpm, s.ifdpm, s.pinp, idpmvr, idpmhk, s.idpmfs);
  if (idpmhk != kRecordCapacity) {
    for (int lun : {lu, iounit::lunerr})
      rt::write_l(lun, " <<< Kanlix event common trouble !!! >>>");
    flabrt("EVDINI", "??? KANLIX COMMON TROUBLE ???");
  }
  dpmver.idpmvr = idpmvr;
  const char* version = "        ";
  if (idpmvr == 3) {
    s.mglaub = 0;
    version = " 3.0    ";
  }
  say(" ");
  rt::write_l(lu, " ---> KANLIX event generator version:", version);

  int mode = s.mglaub;
  glaubi(mode);
  // Without the host's impact-parameter tables no ion event can be sampled inside the transport.
  if (mode == 0) {
    glauber_read_fault("EVDINI");
    flabrt("EVDINI", "CANNOT READ kanlix/GlauberParameters");
  }
  dtevt1.nhkk = kRecordCapacity;
  zrdpcm();
}

void dpmini(int lesdpm, int loudpm, int ifdpm, double pinp, int& idpmvr, int& idpmhk, int idpmfs) {
  idpmvr = 3;
  idpmhk = kRecordCapacity;
  pydat1.mstu(11) = loudpm;
  dtqvza.lout = loudpm;
  dtqvza.lpri = ifdpm;
  dtflg1.itrspt = 1;
  dtflg1.ifusion = idpmfs;
  dtcomp.iemul = 0;
  int ninp = lesdpm == 0 ? -1 : 0;
  double epn = pinp;
  int npmass = ioiocm.iproa, npchar = ioiocm.iproz;
  int ntmass = 0, ntchar = 0, idp = 0, iglau = 0;
  dt_init(ninp, epn, npmass, npchar, ntmass, ntchar, idp, iglau);
  dt_statis(1);
  dtevno.nevent = 0;
  if (dtqvza.lpri > 2) {
    Dtflhx& h = dtflhx;
    h.idpmev = 0;
    dt_newhgr(0.5, 200.5, 0.0, nullptr, 200, h.ihmapr);
    dt_newhgr(0.5, 200.5, 0.0, nullptr, 200, h.ihmata);
    dt_newhgr(0.5, 200.5, 0.0, nullptr, 200, h.ihijpr);
    dt_newhgr(5.0, beamcm.pbeam, 0.0, nullptr, -200, h.ihenuc);
    dt_newhgr(5.0, beamcm.pbeam, 0.0, nullptr, -200, h.ihehad);
  }
}

} // namespace voran
