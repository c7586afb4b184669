// Initialisation of the dual-parton-model generator: defaults, the control-card loop with its
// 62 keywords, and the set-up of the run at "START" (collision system, frames, photon/hadron
// generator, cross-section tables); its banner, date hook and the table of cross-section
// fluctuations.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "dpm/dpm_init.hpp"
#include "dpm/dpm_setup.hpp"
#include "dpm/glauber.hpp"
#include "dpm/kinematics.hpp"
#include "numerics/input_line.hpp"
#include "numerics/random.hpp"
#include "numerics/strings.hpp"
#include "photohadron/photohadron.hpp"
#include "records/dtchai.hpp"
#include "records/dtflg1.hpp"
#include "records/dtglgp.hpp"
#include "records/dtglxs.hpp"
#include "records/dtltra.hpp"
#include "records/dtnpot.hpp"
#include "records/dtpart.hpp"
#include "records/dtprta.hpp"
#include "records/dtqvza.hpp"
#include "records/dtvdmp.hpp"
#include "records/iounit.hpp"
#include "records/parevt.hpp"
#include "records/pydat3.hpp"
#include "runtime/fstring.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "stringfrag/stringfrag.hpp"

namespace voran {

namespace {

constexpr int kStdout = 6;

// The keyword table: 62 keywords and two blank entries.
constexpr const char* kCode[64] = {
    "TITLE",     "PROJPAR",   "TARPAR",    "ENERGY",    "MOMENTUM",  "CMENERGY",  "EMULSION",
    "FERMI",     "TAUFOR",    "PAULI",     "COULOMB",   "TOSKUN",    "EVAP",      "EMCCHECK",
    "MODEL",     "WKTINPUT",  "GLAUBERI",  "FLUCTUAT",  "CENTRAL",   "RECOMBIN",  "COMBIJET",
    "XCUTS",     "INTPT",     "CRONINPT",  "SEADISTR",  "SEASU3",    "DIQUARKS",  "RESONANC",
    "DIFFRACT",  "SINGLECH",  "NOFRAGME",  "HADRONIZE", "POPCORN",   "PARDECAY",  "BEAM",
    "LUND-MSTU", "LUND-MSTJ", "LUND-MDCY", "LUND-PARJ", "LUND-PARU", "OUTLEVEL",  "FRAME",
    "L-TAG",     "L-ETAG",    "ECMS-CUT",  "VDM-PAR1",  "HISTOGRAM", "XS-TABLE",  "GLAUB-PAR",
    "GLAUB-INI", "VDM-PAR2",  "XS-QELPRO", "RNDMINIT",  "LEPTO-CUT", "LEPTO-LST", "LEPTO-PARL",
    "START",     "STOP",      "FUSION",    "FLOW",      "COLLSCA",   "CHTWOMES",  "",
    ""};

enum Key {
  kTitle = 1,
  kProjpar,
  kTarpar,
  kEnergy,
  kMomentum,
  kCmenergy,
  kEmulsion,
  kFermi,
  kTaufor,
  kPauli,
  kCoulomb,
  kToskun,
  kEvap,
  kEmccheck,
  kModel,
  kWktinput,
  kGlauberi,
  kFluctuat,
  kCentral,
  kRecombin,
  kCombijet,
  kXcuts,
  kIntpt,
  kCroninpt,
  kSeadistr,
  kSeasu3,
  kDiquarks,
  kResonanc,
  kDiffract,
  kSinglech,
  kNofragme,
  kHadronize,
  kPopcorn,
  kPardecay,
  kBeam,
  kLundMstu,
  kLundMstj,
  kLundMdcy,
  kLundParj,
  kLundParu,
  kOutlevel,
  kFrame,
  kLTag,
  kLEtag,
  kEcmsCut,
  kVdmPar1,
  kHistogram,
  kXsTable,
  kGlaubPar,
  kGlaubIni,
  kVdmPar2,
  kXsQelpro,
  kRndminit,
  kLeptoCut,
  kLeptoLst,
  kLeptoParl,
  kStart,
  kStop,
  kFusion,
  kFlow,
  kCollsca,
  kChtwomes,
  kBlank1,
  kBlank2
};

// State kept between calls.
struct InitState {
  bool first = true;
  double epnsav = 0; // energy per nucleon given on entry
  double ppn = 0;    // momentum per nucleon of the collision
  double cmener = 0; // nucleon-nucleon c.m. energy
  bool leinp = false;
  bool lxstab = false;
  double cmeold = 0;
  int ixsqel = 0;
  int iratio = 0;
  bool glauberi_first = true;
  rt::FixedString<78> ctitle{};
};
InitState st;

bool print() { return dtqvza.lpri > 4; }

// Truncation towards zero of a card value; values beyond the integer range are held at its
// ends, so that the conversion cannot trap.
int int_of(double w) {
  if (!(w == w)) return 0;
  if (w >= 2147483647.0) return 2147483647;
  if (w <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(w);
}

// Stops the run at a generator card whose keyword (columns 1-10) is none of the table's, on the
// generator's output unit, the listing and standard output.
[[noreturn]] void unknown_card(const rt::FixedString<10>& codewd, int linp) {
  if (print()) rt::write(dtqvza.lout, "(/,1X,'---> ',A10,': invalid control-card !',/)", codewd);
  const std::string_view typed = codewd.trimmed();
  const std::string_view nearest = nearest_keyword(typed, kCode);
  const std::string where =
      "line " + std::to_string(rt::records_read(linp)) + " of " + line_source(linp);
  const std::string hint =
      !nearest.empty() ? "the nearest keyword is " + std::string(nearest) +
                             ": correct the keyword in columns 1-10"
                       : "no keyword is close to it: the keyword fills columns 1-10, in upper case";
  for (int unit : {dtqvza.lout, iounit::lunout}) {
    rt::write(unit,
              "(/,' *** Unknown control card of the high-energy ion generator: ',A,', ',A,"
              "', the run stops ***',/,' *** ',A,' ***',/)",
              typed, where, hint);
    if (dtqvza.lout == iounit::lunout) break;
  }
  rt::stop_error(" DT_INIT: unknown control card " + std::string(typed) + " at " + where + "; " +
                 hint);
}

// A card with numbers but no keyword in columns 1-10 (a keyword that slipped to the right, or
// numbers of a card written on two lines) cannot be told: it stops the run, naming its line.
[[noreturn]] void blank_keyword(std::string_view line, int linp) {
  const std::string where =
      "line " + std::to_string(rt::records_read(linp)) + " of " + line_source(linp);
  const std::string why = "a card of the high-energy ion generator at " + where +
                          " has no keyword in columns 1-10: \"" +
                          std::string(rt::trim_right(line)) +
                          "\"; write the keyword from column 1, and each card on one line";
  for (int unit : {dtqvza.lout, iounit::lunout}) {
    rt::write(unit, "(/,' *** ',A,' ***',/)", why);
    if (dtqvza.lout == iounit::lunout) break;
  }
  rt::stop_error(" DT_INIT: " + why);
}

[[noreturn]] void end_of_input() {
  if (print()) rt::write(dtqvza.lout, "(1X,'---> unexpected end of input !')");
  rt::stop_error(" ---> unexpected end of input !");
}

// A stop the user asked for (or a run that only printed tables): one line on standard output
// and a normal end.
[[noreturn]] void end_asked(std::string_view why) {
  rt::write(kStdout, "(A)", why);
  rt::stop();
}

// Index of sdum in the particle-name table (last equal entry), 0 when none.
int btype_index(const rt::FixedString<8>& sdum) {
  int found = 0;
  for (int k = 1; k <= 30; ++k)
    if (dtpain.btype(k) == sdum) found = k;
  return found;
}

// Mass number and charge of a nucleus card: 1..260 nucleons (the largest nucleus the Glauber
// sampling holds) and 0..A protons.
void check_nucleus(int a, int z, const char* card) {
  if (a >= 1 && a <= glb_maxncl && z >= 0 && z <= a) return;
  if (print())
    rt::write(dtqvza.lout, "(/,1X,A,' card: A =',I11,', Z =',I11,' outside 1..260, 0..A',/)", card,
              a, z);
  rt::stop_error(std::string(" DT_INIT: ") + card +
                 " card with a nucleus outside A 1..260, Z 0..A");
}

// Appends one override to a list of 20 after checking its parameter number.
template <typename V>
void add_override(int& n, rt::Vec<int, dtfrpa_max>& idx, V& val, int i, auto v, const char* list) {
  // The string package's parameter lists run from 1 to 200 (parj: a sign selects the chains).
  if (i == 0 || i > 200 || i < -200) {
    if (print()) rt::write(dtqvza.lout, "(1X,A,' card: parameter',I11,' outside 1..200')", list, i);
    rt::stop_error(std::string(" DT_INIT: ") + list + ": parameter number outside 1..200");
  }
  if (n >= dtfrpa_max) {
    if (print()) rt::write(dtqvza.lout, "(1X,A,' card: more than 20 entries')", list);
    rt::stop_error(std::string(" DT_INIT: ") + list + ": more than 20 string-package overrides");
  }
  ++n;
  idx(n) = i;
  val(n) = v;
}

// Index of one entry of a LEPTO list of n entries: 1..n, else the run stops naming the list.
int lepto_index(double first, int n, const char* card) {
  const int k = int_of(first);
  if (k < 1 || k > n) {
    if (print()) rt::write(dtqvza.lout, "(1X,A,' card: index',I11,' outside 1..',I2)", card, k, n);
    rt::stop_error(std::string(" DT_INIT: ") + card + " index outside its list");
  }
  return k;
}

void add_emulsion(double a, double z, double f, bool flag) {
  Dtcomp& c = dtcomp;
  if (c.ncompo >= 100) {
    if (print()) rt::write(dtqvza.lout, "(1X,'too many emulsion components - program stopped')");
    rt::stop_error(" too many emulsion components - program stopped");
  }
  const int ia = int_of(a), iz = int_of(z);
  check_nucleus(ia, iz, "EMULSION");
  ++c.ncompo;
  c.iemuma(c.ncompo) = ia;
  c.iemuch(c.ncompo) = iz;
  c.emufra(c.ncompo) = f;
  if (flag) c.iemul = 1;
}

// The card "XS-TABLE".
void xs_table(const double* w) {
  if (w[0] == 99999.0) {
    st.iratio = int_of(w[1]);
    return;
  }
  double e = std::abs(w[1]);
  if (!st.lxstab || e != st.cmeold) {
    st.cmeold = e;
    if (w[1] > 0.0) {
      const double m = dtpart.aam(1);
      e = std::sqrt(2.0 * m * w[1] + 2.0 * m * m);
    }
    double epn = 0, ppn = 0;
    dt_ltini(dtprta.ijproj, dtprta.ijtarg, epn, ppn, e, 1);
    dt_wktini();
  }
  dt_xstabl(w, st.ixsqel, st.iratio);
  st.ixsqel = 0;
  st.lxstab = true;
}

// The card "GLAUBERI": a scan of Glauber calculations over targets, projectiles and momenta.
[[noreturn]] void glauber_scan() {
  if (st.glauberi_first) {
    st.glauberi_first = false;
    dt_rndmst(12, 34, 56, 78);
    dt_rndmte(1);
    rt::OpenSpec how;
    how.file = "outdata0/trv.out";
    how.status = rt::Status::Unknown;
    if (rt::open_unit(40, how) != 0)
      rt::stop_error(" DT_INIT: GLAUBERI cannot open outdata0/trv.out");
  }
  constexpr int kProj[5] = {1, 2, 5, 10, 20};
  for (int it = 30; it <= 207; it += 3) {
    for (int ip : kProj) {
      if (ip > it) continue;
      for (int k = 0; k <= 8; ++k) {
        double ppn = std::pow(10.0, 1.0 + 0.5 * k);
        rt::OpenSpec how;
        how.file = "outdata0/trv.sta";
        how.status = rt::Status::Unknown;
        if (rt::open_unit(12, how) != 0)
          rt::stop_error(" DT_INIT: GLAUBERI cannot open outdata0/trv.sta");
        rt::write(12, "(1X,2I5,E15.3)", ip, it, ppn);
        rt::close_unit(12);
        for (int n = 1; n <= 5; ++n) {
          int na = ip, nb = it, d1 = 0, d2 = 0, ijp = dtprta.ijproj, mode = 99;
          dt_trevai(na, d1, nb, d2, ijp, ppn, mode);
        }
      }
    }
  }
  end_asked(" DT_INIT: Glauber scan (GLAUBERI) finished");
}

// The card "START": fixes the collision system and sets the run up.
void start(const double* what, int& ncases, double& epn, int& npmass, int& npchar, int& ntmass,
           int& ntchar, int& idp, int& iglau) {
  Dtprta& pr = dtprta;
  const int lout = dtqvza.lout;
  if (st.lxstab) end_asked(" DT_INIT: cross-section table run finished (START after XS-TABLE)");
  ncases = int_of(what[0]);
  if (ncases <= 0) ncases = 100;
  const int ig = int_of(what[1]);
  iglau = ig >= 1 && ig <= 3 ? ig : 0;
  npmass = pr.ip;
  npchar = pr.ipz;
  ntmass = pr.it;
  ntchar = pr.itz;
  const int target = pr.ijtarg;
  idp = pr.ijproj > 0 ? pr.ijproj : 1;
  if (!st.leinp) {
    if (print()) {
      rt::write(lout, "(1X,A)", "INIT:   collision energy not defined!");
      rt::write(lout, "(1X,A)", "              -program stopped-      ");
    }
    rt::stop_error(" INIT:   collision energy not defined!");
  }
  Dtvare& v = dtvare;
  if (std::abs(v.varehi) > 0.0) {
    if (v.varelo < hnthre.ehadlo) v.varelo = hnthre.ehadlo;
    double p = 0;
    dt_ltini(idp, target, v.varelo, p, v.varclo, 1);
    p = 0;
    dt_ltini(idp, target, v.varehi, p, v.varchi, 1);
  }
  dt_ltini(idp, target, epn, st.ppn, st.cmener, 1);
  const Dtimpa& im = dtimpa;
  const bool central = im.icentr > 0 || im.icentr == -1 || im.icentr == -100 || im.xsfrac < 0.5;
  if (central && parevt.levprt && print()) {
    rt::write(lout, "(1X)");
    rt::write(lout, "(1X,2A)", "Warning!  Evaporation request rejected since",
              " central collisions forced.");
  }
  dt_jspara(0);
  Dtmodl& md = dtmodl;
  if (idp == 7) {
    if (md.mcgene == 3) rt::stop_error(" This version does not contain LEPTO !");
    md.mcgene = 2;
  }
  switch (md.mcgene) {
  case 2: dt_wktini(); break;
  case 3: rt::stop_error(" This version does not contain LEPTO !");
  case 4:
    switch (idp) {
    case 5: qneuto.neutyp = 1; break;
    case 6: qneuto.neutyp = 2; break;
    case 135: qneuto.neutyp = 3; break;
    case 136: qneuto.neutyp = 4; break;
    case 133: qneuto.neutyp = 5; break;
    case 134: qneuto.neutyp = 6; break;
    default: break;
    }
    break;
  default: break;
  }
  Dtcomp& c = dtcomp;
  if (c.ncompo > 0) {
    double sum = 0;
    for (int i = 1; i <= c.ncompo; ++i) sum += c.emufra(i);
    if (sum > 0.0)
      for (int i = 1; i <= c.ncompo; ++i) c.emufra(i) /= sum;
  }
  if (pr.ip > 1 && dtchai.mkcron > 0) {
    if (print()) rt::write(lout, "(/,1X,'INIT:  multiple scattering disallowed',/)");
    dtchai.mkcron = 0;
  }
  double sige = 0;
  dt_sigtbl(1, 1, 0.0, sige, -1);
  dt_xtime();
}

// Carries out one card; returns true when it was "START".
bool card(int key, double* w, const rt::FixedString<8>& sdum, double& epn) {
  Dtprta& pr = dtprta;
  const int lout = dtqvza.lout;
  const auto off = [&](double x) { return x != -1.0; };
  switch (key) {
  case kTitle: {
    std::string line;
    if (rt::read_record(dtqvza.linp, line) != rt::kIoOk) end_of_input();
    st.ctitle = line;
    if (print()) rt::write(lout, "(//,5X,A78,//)", st.ctitle);
    break;
  }
  case kProjpar: {
    if (sdum == "") {
      pr.ip = int_of(w[0]);
      pr.ipz = int_of(w[1]);
      check_nucleus(pr.ip, pr.ipz, "PROJPAR");
      pr.ijproj = pr.ibproj = 1;
      break;
    }
    const int k = btype_index(sdum);
    if (k == 0) {
      if (print()) rt::write(lout, "(/,1X,'invalid PROJPAR card !',/)");
      end_of_input();
    }
    constexpr int kNeutrinoProj[4] = {135, 136, 133, 134};
    pr.ip = pr.ipz = 1;
    pr.ijproj = k >= 26 && k <= 29 ? kNeutrinoProj[k - 26] : k;
    pr.ibproj = dtpart.iibar(pr.ijproj);
    if (pr.ijproj == 7 && w[0] > 0.0) dtgpro.virt = w[0];
    const int j = pr.ijproj;
    if ((j == 3 || j == 4 || j == 10 || j == 11) && w[0] > 0.0) dtlcut.q2hi = w[0];
    break;
  }
  case kTarpar: {
    if (sdum == "") {
      pr.it = int_of(w[0]);
      pr.itz = int_of(w[1]);
      check_nucleus(pr.it, pr.itz, "TARPAR");
      pr.ijtarg = pr.ibtarg = 1;
      break;
    }
    const int k = btype_index(sdum);
    if (k == 0) {
      if (print()) rt::write(lout, "(/,1X,'invalid TARPAR card !',/)");
      end_of_input();
    }
    pr.it = pr.itz = 1;
    pr.ijtarg = k;
    pr.ibtarg = dtpart.iibar(k);
    break;
  }
  case kEnergy:
    epn = w[0];
    st.ppn = st.cmener = 0.0;
    if (std::abs(w[1]) > 0.0 && std::abs(w[1]) > std::abs(w[0])) {
      dtvare.varelo = w[0];
      dtvare.varehi = w[1];
      epn = w[1];
    }
    st.leinp = true;
    break;
  case kMomentum:
    st.ppn = w[0];
    epn = st.cmener = 0.0;
    st.leinp = true;
    break;
  case kCmenergy:
    st.cmener = w[0];
    epn = st.ppn = 0.0;
    st.leinp = true;
    break;
  case kEmulsion:
    if (w[0] > 0.0 && w[1] > 0.0 && w[2] != 0.0) add_emulsion(w[0], w[1], w[2], true);
    if (w[3] > 0.0 && w[4] > 0.0 && w[5] != 0.0) add_emulsion(w[3], w[4], w[5], false);
    break;
  case kFermi:
    dtnpot.lfermi = off(w[0]);
    if (w[1] >= 0.0) dtnpot.fermod = w[1];
    break;
  case kTaufor:
    dtfoti.taufor = w[0];
    dtfoti.ktauge = int_of(w[1]);
    dtfoti.incmod = 1;
    if (w[2] >= 1.0 && w[2] <= 2.0) dtfoti.itauve = int_of(w[2]);
    if (w[3] >= 1.0 && w[3] <= 3.0) dtfoti.incmod = int_of(w[3]);
    break;
  case kPauli: dtfoti.lpauli = off(w[0]); break;
  case kCoulomb: dtnpot.icoul = w[0] == -1.0 ? 0 : 1; break;
  case kToskun: {
    const int m = int_of(w[0]);
    if (m >= 0 && m <= 2) hnthre.inthad = m;
    if (w[1] > 0.0 && w[1] < 15.0) hnthre.ehadth = w[1];
    break;
  }
  case kEvap: break;
  case kEmccheck: dtflg1.lemcck = off(w[0]); break;
  case kModel: {
    Dtmodl& md = dtmodl;
    if (sdum == md.cmodel(1)) {
      md.mcgene = 1;
    } else if (sdum == md.cmodel(2)) {
      md.mcgene = 2;
    } else if (sdum == md.cmodel(3)) {
      md.mcgene = 3;
      if (w[0] >= 1.0 && w[0] <= 4.0) leptoi.inter = int_of(w[0]);
    } else if (sdum == md.cmodel(4)) {
      md.mcgene = 4;
      const int n = int_of(w[0]);
      if (n == 1 || n == 2 || n == 10 || n == 11) qneuto.neudec = n;
    } else {
      rt::stop_error(" Unknown model !");
    }
    break;
  }
  case kWktinput:
    if (dtmodl.lwktin) {
      int irej = dtqvza.lpri;
      wkt_init(dtqvza.linp, lout, irej);
      if (irej != 0) {
        if (print()) rt::write(lout, "(1X,A)", "INIT:   reading WINTOR-input failed");
        rt::stop_error(" INIT:   reading WINTOR-input failed");
      }
      dtmodl.lwktin = false;
    }
    break;
  case kGlauberi: glauber_scan();
  case kFluctuat:
    dtxsfl.ifluct = 0;
    if (w[0] == 1.0) {
      dtxsfl.ifluct = 1;
      dt_fluini();
    }
    break;
  case kCentral: {
    Dtimpa& im = dtimpa;
    im.icentr = int_of(w[0]);
    if (im.icentr >= -99 && im.icentr <= -1) {
      im.bimin = w[1];
      im.bimax = w[2];
    } else if (im.icentr <= -100) {
      im.xsfrac = w[1];
    }
    break;
  }
  case kRecombin: dtchai.irecom = w[0] == -1.0 ? 0 : 1; break;
  case kCombijet:
    dtchai.lco2cr = int_of(w[0]) == 1;
    if (w[1] >= 0.0) dtchai.cutof = w[1];
    break;
  case kXcuts: {
    Dtxcut& x = dtxcut;
    if (w[0] >= 0.5) x.cvq = w[0];
    if (w[1] >= 1.0) x.cdq = w[1];
    if (w[2] >= 0.1) x.csea = w[2];
    if (w[3] >= 0.0) {
      x.ssmima = w[3];
      x.ssmimq = w[3] * w[3];
    }
    if (w[4] > 2.0) x.vvmthr = w[4];
    break;
  }
  case kIntpt: dtchai.lintpt = off(w[0]); break;
  case kCroninpt:
    dtchai.mkcron = w[0] == -1.0 ? 0 : 1;
    dtchai.cronco = w[1];
    break;
  case kSeadistr: {
    Dtxcut& x = dtxcut;
    x.xseacu = 1.05 - w[0];
    x.unon = w[1] < 0.1 ? 2.0 : w[1];
    x.unom = w[2] < 0.1 ? 1.5 : w[2];
    x.unosea = w[3] < 0.1 ? 5.0 : w[3];
    break;
  }
  case kSeasu3: dtchai.seasq = w[0]; break;
  case kDiquarks: dtflg1.lseadi = off(w[0]); break;
  case kResonanc:
    dtflg1.iresco = 1;
    dtflg1.imshl = 1;
    dtflg1.iresrj = 0;
    if (w[0] == -1.0) dtflg1.iresco = 0;
    if (w[1] == -1.0) dtflg1.imshl = 0;
    if (w[2] == -1.0) dtflg1.iresrj = 1;
    break;
  case kDiffract: {
    Dtflg3& d = dtflg3;
    if (std::abs(w[0]) > 0.0) d.isingd = int_of(w[0]);
    if (std::abs(w[1]) > 0.0) d.idoubd = int_of(w[1]);
    if (d.isingd > 1 && d.idoubd > 1) {
      if (print()) {
        rt::write(lout, "(1X,A)", "INIT:   inconsistent DIFFRACT - input !");
        rt::write(lout, "(11X,A)", "IDOUBD is reset to zero");
      }
      d.idoubd = 0;
    }
    if (w[2] > 0.0) dtdiha.dibeta = w[2];
    if (w[3] > 0.0) dtdiha.dialph = w[3];
    break;
  }
  case kSinglech: dtchai.isicha = w[0] == 1.0 ? 1 : 0; break;
  case kNofragme:
    for (int i = 0; i < 6; ++i) {
      const int k = int_of(w[i]);
      if (k >= -9 && k <= -1) dtflg1.lhadro(-k) = false;
    }
    break;
  case kHadronize: {
    const int m = int_of(w[0]);
    if (m == 1 || m == 2) dtflg1.ifrag(1) = m;
    const int n = int_of(w[1]);
    if (m == 2 && n >= 1 && n <= 3) dtflg1.ifrag(2) = n;
    break;
  }
  case kPopcorn: {
    Dtfrpa& f = dtfrpa;
    // A sea-diquark probability of 1 or more has no odds pdbsea/(1 - pdbsea).
    if (w[1] >= 1.0 || w[2] >= 1.0) {
      if (print()) rt::write(lout, "(1X,A)", "POPCORN card: sea probabilities must stay below 1");
      rt::stop_error(" DT_INIT: POPCORN card with a sea-diquark probability of 1 or more");
    }
    if (w[0] >= 0.0) f.pdb = w[0];
    if (w[1] >= 0.0) f.pdbsea(1) = f.pdbsea(2) = w[1];
    if (w[2] >= 0.0) f.pdbsea(3) = w[2];
    for (int i = 1; i <= 8; ++i)
      for (int j = 1; j <= 3; ++j)
        dtdiqb.dbrka(j, i) = dtdiqb.dbrkr(j, i) * f.pdbsea(j) / (1.0 - f.pdbsea(j));
    break;
  }
  case kPardecay:
    if (w[0] == 1.0) dtfrpa.isig0 = 1;
    if (w[0] == 2.0) dtfrpa.ipi0 = 1;
    break;
  case kBeam: {
    int mode = 1;
    dt_beampr(w, st.ppn, mode);
    epn = st.cmener = 0.0;
    st.leinp = true;
    break;
  }
  case kLundMstu:
  case kLundMstj: {
    Dtfrpa& f = dtfrpa;
    for (int p = 0; p < 6; p += 2) {
      if (!(w[p] > 0.0)) continue;
      if (key == kLundMstu)
        add_override(f.nmstu, f.imstu, f.mstux, int_of(w[p]), int_of(w[p + 1]), "LUND-MSTU");
      else
        add_override(f.nmstj, f.imstj, f.mstjx, int_of(w[p]), int_of(w[p + 1]), "LUND-MSTJ");
    }
    break;
  }
  case kLundMdcy:
    for (int i = 0; i < 6; ++i) {
      if (w[i] == 0.0) continue;
      const int kf = int_of(w[i]);
      const int kc = pycomp(kf);
      if (kc <= 0) {
        if (print()) rt::write(lout, "(1X,A,I11)", "LUND-MDCY card: unknown particle code", kf);
        rt::stop_error(" DT_INIT: LUND-MDCY card with a particle code the string package lacks");
      }
      pydat3.mdcy(kc, 1) = 0;
    }
    break;
  case kLundParj:
  case kLundParu: {
    Dtfrpa& f = dtfrpa;
    for (int p = 0; p < 6; p += 2) {
      if (key == kLundParj && w[p] != 0.0)
        add_override(f.nparj, f.iparj, f.parjx, int_of(w[p]), w[p + 1], "LUND-PARJ");
      else if (key == kLundParu && w[p] > 0.0)
        add_override(f.nparu, f.iparu, f.parux, int_of(w[p]), w[p + 1], "LUND-PARU");
    }
    break;
  }
  case kOutlevel:
    for (int i = 1; i <= 6; ++i) dtflg1.ioulev(i) = int_of(w[i - 1]);
    break;
  case kFrame: {
    const int m = int_of(w[0]);
    if (m == 1 || m == 2) dtflg1.iframe = m;
    break;
  }
  case kLTag: {
    Dtlcut& l = dtlcut;
    l.ymin = w[0];
    l.ymax = w[1];
    l.q2min = w[2];
    l.q2max = w[3];
    l.thmin = w[4];
    l.thmax = w[5];
    break;
  }
  case kLEtag:
    dtlcut.elmin = std::max(0.0, w[0]);
    dtlcut.egmin = std::max(0.0, w[1]);
    dtlcut.egmax = std::max(0.0, w[2]);
    break;
  case kEcmsCut:
    dtlcut.ecmin = w[0];
    dtlcut.ecmax = w[1];
    if (dtlcut.ecmin > dtlcut.ecmax) dtlcut.ecmin = dtlcut.ecmax;
    dtlcut.xbjmin = std::max(0.0, w[2]);
    break;
  case kVdmPar1: {
    Dtvdmp& v = dtvdmp;
    if (w[0] >= 0.0) v.rl2 = w[0];
    if (w[1] >= 1.0 && w[1] <= 3.0) v.intrge(1) = int_of(w[1]);
    if (w[2] >= 1.0 && w[2] <= 3.0) v.intrge(2) = int_of(w[2]);
    const int id = int_of(w[3]);
    if (id == 2212 || id == 100) v.idpdf = id;
    if (w[4] >= 1.0 && w[4] <= 4.0) v.modega = int_of(w[4]);
    break;
  }
  case kHistogram:
    for (int j = 0; j < 6; ++j) {
      const double x = w[j];
      if (x >= 100.0 && x <= 150.0) {
        const int k = int_of(x) - 100;
        if (k >= 1) dthis3.ihispp(k) = 1;
      }
      if (std::abs(x) >= 200.0 && std::abs(x) <= 250.0) {
        const int k = int_of(std::abs(x)) - 200;
        if (k >= 1) {
          dthis3.ihisxs(k) = 1;
          if (x < 0.0) dthis3.ixstbl = 1;
        }
      }
    }
    break;
  case kXsTable: xs_table(w); break;
  case kGlaubPar: {
    Dtglgp& g = dtglgp;
    // One configuration or one bin leave the error estimate and the bin step undefined.
    if (w[0] == 1.0 || w[1] == 1.0) {
      if (print()) rt::write(lout, "(1X,A)", "GLAUB-PAR card: 1 configuration or 1 bin refused");
      rt::stop_error(" DT_INIT: GLAUB-PAR needs at least 2 configurations and 2 bins");
    }
    const double a = std::abs(w[3]);
    const bool cache = a == 1.0 || w[3] == 100.0;
    // The cache file lies in the working directory.
    if (cache && sdum.view().find('/') != std::string_view::npos) {
      if (print()) rt::write(lout, "(1X,A)", "GLAUB-PAR card: a file name with '/' refused");
      rt::stop_error(" DT_INIT: GLAUB-PAR cache name holds a '/'");
    }
    if (w[0] > 0.0) g.jstatb = int_of(w[0]);
    if (w[1] > 0.0) g.jbinsb = int_of(w[1]);
    if (w[2] == 1.0) g.lprod = false;
    if (cache) {
      g.ioglb = int_of(w[3]);
      g.cglb = sdum;
    }
    break;
  }
  case kGlaubIni:
    dtglgp.ioglb = -100;
    dt_glbini(w);
    break;
  case kVdmPar2:
    for (int i = 1; i <= 3; ++i)
      if (w[i - 1] == 0.0 || w[i - 1] == 1.0) dtvdmp.ishad(i) = int_of(w[i - 1]);
    dtvdmp.epspol = w[3];
    break;
  case kXsQelpro: st.ixsqel = int_of(std::abs(w[0])); break;
  case kRndminit: {
    constexpr int kDefault[4] = {22, 54, 76, 92};
    int na[4];
    for (int i = 0; i < 4; ++i) na[i] = w[i] >= 1.0 && w[i] <= 168.0 ? int_of(w[i]) : kDefault[i];
    dt_rndmst(na[0], na[1], na[2], na[3]);
    break;
  }
  case kLeptoCut:
  case kLeptoLst:
  case kLeptoParl:
    for (int p = 0; p < 6; p += 2) {
      if (!(w[p] > 0.0)) continue;
      if (key == kLeptoCut)
        leptou.cut(lepto_index(w[p], 14, "LEPTO-CUT")) = static_cast<float>(w[p + 1]);
      else if (key == kLeptoLst)
        leptou.lst(lepto_index(w[p], 40, "LEPTO-LST")) = int_of(w[p + 1]);
      else
        leptou.parl(lepto_index(w[p], 30, "LEPTO-PARL")) = static_cast<float>(w[p + 1]);
    }
    break;
  case kStart: return true;
  case kStop: end_asked(" DT_INIT: STOP card: run ended by the generator's input");
  case kFusion:
    dtflg1.ifusion = int_of(std::abs(w[0]));
    if (print()) rt::write_l(lout, " DT_INIT : IFUSION = ", dtflg1.ifusion);
    break;
  case kFlow:
  case kCollsca:
  case kChtwomes: break;
  default:
    // A blank keyword (refused before the card is carried out).
    rt::stop_error(" DT_INIT: blank control card: run stopped");
  }
  return false;
}

} // namespace

void dt_init_reset() { st = InitState{}; }

void dt_init(int& ncases, double& epn, int& npmass, int& npchar, int& ntmass, int& ntchar, int& idp,
             int& iglau) {
  st.epnsav = epn;
  if (st.first) {
    dt_title();
    if (dtflg1.itrspt != 1) {
      // The generator runs alone: the host's sequence is started from its current counters.
      int imagic = 0, jmagic = 0, n1 = 0, n2 = 0;
      flrnoc(imagic, jmagic, n1, n2);
      imagic = -1;
      rninit(imagic, jmagic, n1, n2);
    }
    dt_ddatar();
    dt_dhadde();
    dt_dchant();
    dt_dchanh();
    dt_defaul(epn, st.ppn);
    iglau = 0;
    st.ixsqel = 0;
    st.leinp = false;
    st.first = false;
  }

  double what[6] = {0, 0, 0, 0, 0, 0};
  if (ncases == -1) {
    // No cards of its own: a collision of nucleons at the caller's momentum per nucleon.
    dtprta.ip = npmass;
    dtprta.ipz = npchar;
    st.ppn = st.epnsav;
    epn = 0.0;
    st.cmener = 0.0;
    st.leinp = true;
    dtchai.mkcron = 0;
    what[0] = 1.0;
    what[1] = 0.0;
    start(what, ncases, epn, npmass, npchar, ntmass, ntchar, idp, iglau);
    return;
  }

  const int linp = dtqvza.linp;
  for (;;) {
    std::string line;
    if (rt::read_record(linp, line) != rt::kIoOk) end_of_input();
    // A line with "*" in column 1 is a comment; one with "#" is a directive of the deck's
    // preprocessor (the cards stand in a section that the program's own reader skips), which
    // the generator passes over.  A card is read in its first 78 columns: one that holds more
    // stops the run at that line, and so does one with a TAB, whose columns cannot be told (as
    // among the deck's cards).
    // A blank line is passed over, as among the deck's cards.
    const bool comment = !line.empty() && (line[0] == '*' || line[0] == '#');
    if (data_length(line) == 0) continue;
    if (!comment) {
      check_line_tabs("DT_INIT", linp, line, "a card of the high-energy ion generator");
      check_line_width("DT_INIT", linp, line, data_length(line), 78,
                       "a card of the high-energy ion generator",
                       "Write the card in 78 columns: the keyword in columns 1-10, six numbers "
                       "in 11-70 and a word in 71-78.");
    }
    if (line.size() < 78) line.resize(78, ' ');
    line.resize(78);
    if (comment) {
      if (print()) rt::write(dtqvza.lout, "(A78)", line);
      continue;
    }
    for (double& w : what) w = 0.0;
    const rt::FixedString<10> codewd(std::string_view(line).substr(0, 10));
    const std::string_view field = std::string_view(line).substr(10, 60);
    const rt::FixedString<8> sdum(std::string_view(line).substr(70, 8));
    const int ios =
        rt::read_internal_list(field, what[0], what[1], what[2], what[3], what[4], what[5]);
    if (print())
      rt::write(dtqvza.lout, "(A10,6G10.3,A8)", codewd, what[0], what[1], what[2], what[3], what[4],
                what[5], sdum);
    if (codewd == "") blank_keyword(line, linp);
    int key = 0;
    for (int k = 1; k <= 64; ++k)
      if (codewd == kCode[k - 1]) key = k;
    // A card not understood would be passed over, and the run would go on with the defaults it
    // meant to change: it stops the run, naming its line and the nearest keyword.
    if (key == 0) unknown_card(codewd, linp);
    // Fewer than six numbers leave the rest at zero; a card of the table whose number field
    // holds text that is no number stops the run.
    if (ios > 0) {
      if (print()) rt::write(dtqvza.lout, "(1X,'---> ',A10,': unreadable number !')", codewd);
      rt::stop_error(" DT_INIT: control card " + std::string(codewd.view()) +
                     " with a field that is no number");
    }
    // The list reader takes "nan" and "inf" as numbers; no field of these cards has a meaning
    // that is not finite, and a NaN would reach the set-up arithmetic (the Glauber grid, the
    // cross-section table) and trap there.
    for (int k = 0; k < 6; ++k) {
      if (std::isfinite(what[k])) continue;
      const std::string said = std::isnan(what[k]) ? "nan" : what[k] > 0 ? "inf" : "-inf";
      const std::string name(codewd.trimmed());
      // On the generator's output unit and on the run's listing.
      for (int unit : {dtqvza.lout, iounit::lunout}) {
        rt::write(unit,
                  "(1X,'*** ',A,' card: WHAT(',I1,') = ',A,' is not a finite number: every field "
                  "of the card must be a finite number ***')",
                  name, k + 1, said);
        if (dtqvza.lout == iounit::lunout) break;
      }
      rt::stop_error(" DT_INIT: control card " + name + " WHAT(" + std::to_string(k + 1) +
                     ") = " + said + " is not a finite number: give a finite number");
    }
    if (card(key, what, sdum, epn)) {
      start(what, ncases, epn, npmass, npchar, ntmass, ntchar, idp, iglau);
      return;
    }
  }
}

void dt_title() {
  dt_xtime();
  if (!print()) return;
  const int lout = dtqvza.lout;
  constexpr const char* frame = "(1X,'+',71('-'),'+')";
  constexpr const char* row = "(1X,'|',A71,'|')";
  // Text of a row, left-aligned in the frame.
  auto text = [](std::string t) {
    t.resize(71, ' ');
    return t;
  };
  const std::string version = "3.0-4 ";
  const std::string date = "29 Jul 2002";
  rt::write(lout, frame);
  rt::write(lout, row, text(""));
  rt::write(lout, row, text("                      KANLIX version " + version));
  rt::write(lout, row, text("                      (Last change: " + date + ")"));
  rt::write(lout, row, text(""));
  rt::write(lout, row, text("   Dual-parton-model event generator for hadron, photon and nucleus"));
  rt::write(lout, row, text("   collisions, embedded in the VORAN particle transport."));
  rt::write(lout, row, text(""));
  rt::write(lout, row, text("   Questions and reports: the VORAN developers."));
  rt::write(lout, row, text(""));
  rt::write(lout, frame);
}

namespace {
struct XTime {
  rt::FixedString<9> date{};
  rt::FixedString<11> time{};
};
XTime xtime;
} // namespace

void dt_xtime() {
  xtime.date = "";
  xtime.time = "";
}

void dt_fluini() {
  if (print()) {
    rt::write(dtqvza.lout, "(1X)");
    rt::write(dtqvza.lout, "(1X,2A)", "FLUINI:  hadronic cross section fluctuations ", "treated");
  }
  constexpr double a = 0.1, b = 0.893, omb = 0.9823, dx = 0.003;
  constexpr int n = 6, nbins = 1000;
  static double x[nbins + 1], w[nbins + 1];
  double total = 0;
  for (int i = 1; i <= nbins; ++i) {
    x[i] = dx * i;
    const double f = std::pow((x[i] - b) / omb, n);
    w[i] = f > 20.0 ? 0.0 : (x[i] / b) * std::exp(-f) / (x[i] / b + a);
    total += w[i];
  }
  double run = 0;
  for (int i = 1; i <= nbins; ++i) {
    run += w[i];
    w[i] = run / total;
  }
  for (int j = 1; j <= nbins; ++j) {
    const double q = 0.001 * j;
    for (int i = 1; i <= nbins; ++i)
      if (w[i] >= q) {
        dtxsfl.fluixx(j) = x[i];
        break;
      }
  }
  dtxsfl.fluixx(1) = x[1];
  dtxsfl.fluixx(nbins) = x[nbins];
}

} // namespace voran
