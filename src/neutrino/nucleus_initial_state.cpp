#include "neutrino/nucleus_initial_state.hpp"

#include <cmath>
#include <filesystem>
#include <string>

#include "neutrino/external_events.hpp"
#include "neutrino/qe_xsec.hpp"
#include "numerics/flabrt.hpp"
#include "numerics/random.hpp"
#include "records/chcmpt.hpp"
#include "records/iounit.hpp"
#include "records/isotop.hpp"
#include "records/ncsfta.hpp"
#include "records/ndnicm.hpp"
#include "records/nikncm.hpp"
#include "records/part.hpp"
#include "records/qvzmat.hpp"
#include "records/resnuc.hpp"
#include "records/spcsmp.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"

namespace voran {

namespace {

constexpr int kTapeUnit = 20;
constexpr int kIndexWords = 5996;
constexpr int kMaxEvents = 59959;
// Draws of an external event before the reader gives up on finding a usable one.
constexpr int kMaxDraws = 1000000;

int nint(double x) { return static_cast<int>(std::lround(x)); }

[[noreturn]] void stop_text(const char* text) {
  rt::write_l(iounit::lunout, text);
  rt::stop_error(text);
}

[[noreturn]] void bad_index(const std::string& what) { flabrt("NUSCTI", "nu-tape INDEX: " + what); }

void read_index_record(NusctiState& s, int rec, int& w3, int first) {
  int icoll = 0, isec = 0, mbuff = 0;
  const rt::IoItem items[] = {rt::io_item(icoll), rt::io_item(isec), rt::io_item(w3),
                              rt::io_item(mbuff), rt::io_run(s.mult + first, kIndexWords)};
  if (rt::read_direct(kTapeUnit, rec, items) != rt::kIoOk)
    bad_index("RECORD " + std::to_string(rec) + " CANNOT BE READ");
  s.icoll = icoll;
  s.isec = isec;
  s.mbuff = mbuff;
}

// Opens "nu-tape" and reads its index; false when the file cannot be opened.  The index is
// checked before use: the event count, the index words, and that every event lies within the
// data records of the file.
bool open_tape(NusctiState& s) {
  s.mult[0] = 0;
  s.nbuff = 1500;
  const int krecl = 24000; // 6000 four-byte words, whatever unit the platform counts in
  if (rt::open_unit(kTapeUnit, {.file = "nu-tape",
                                .status = rt::Status::Old,
                                .form = rt::Form::Unformatted,
                                .access = rt::Access::Direct,
                                .recl = krecl,
                                .readonly = true}) != 0)
    return false;
  int irec = 0, jrffst = 0;
  read_index_record(s, 1, irec, 0);
  s.irec = irec;
  if (s.mbuff != 1500) stop_text(" STOP:NUSCTI-NBUFF-MBUFF");
  read_index_record(s, 2, jrffst, kIndexWords);
  if (jrffst == irec) {
    jrffst = 2;
  } else {
    if (jrffst > 10) stop_text(" STOP:NUSCTI-JRFFST>IRFFST");
    if (jrffst < 2) bad_index("LAST INDEX RECORD " + std::to_string(jrffst) + " BELOW 2");
    for (int k = 3; k <= jrffst; ++k) {
      int w3 = 0;
      read_index_record(s, k, w3, kIndexWords * (k - 1));
      jrffst = w3;
      if (jrffst > 10) stop_text(" STOP:NUSCTI-JRFFST>IRFFST");
      if (jrffst < k)
        bad_index("LAST INDEX RECORD " + std::to_string(jrffst) + " BELOW " + std::to_string(k));
    }
  }
  s.jrffst = jrffst;
  if (s.icoll < 1 || s.icoll > kMaxEvents)
    bad_index("EVENT COUNT " + std::to_string(s.icoll) + " OUTSIDE 1..59959");
  if (s.icoll > kIndexWords * jrffst - 1)
    bad_index("EVENT COUNT " + std::to_string(s.icoll) + " BEYOND THE INDEX RECORDS");
  std::error_code ec;
  const auto bytes = std::filesystem::file_size("nu-tape", ec);
  const long records = ec ? 0 : static_cast<long>(bytes / krecl);
  const long entries = (records - jrffst) * 1500L;
  if (s.mult[0] != 0) bad_index("FIRST INDEX WORD NOT 0");
  for (int j = 1; j <= s.icoll; ++j) {
    if (s.mult[j] < s.mult[j - 1]) bad_index("EVENT " + std::to_string(j) + ": INDEX DECREASES");
    if (s.mult[j] > entries)
      bad_index("EVENT " + std::to_string(j) + ": ENTRIES BEYOND THE DATA RECORDS");
  }
  s.jrecnw = 0;
  return true;
}

void read_data_record(NusctiState& s, int rec) {
  const rt::IoItem items[] = {rt::io_run(s.kbuf, 1500), rt::io_run(s.pxbuf, 1500),
                              rt::io_run(s.pybuf, 1500), rt::io_run(s.pzbuf, 1500)};
  if (rt::read_direct(kTapeUnit, rec, items) != rt::kIoOk)
    flabrt("NUSCTI", "nu-tape DATA RECORD " + std::to_string(rec) + " CANNOT BE READ");
}

void external_event(NusctiState& s) {
  Ndnicm& d = ndnicm;
  if (!s.ltape && !d.lndixg) {
    if (open_tape(s)) {
      s.ltape = true;
    } else {
      d.lndixg = true;
      s.jrffst = 2;
      rt::write_l(iounit::lunout, "");
      rt::write(iounit::lunout, "(A,A)", " *** Neutrino events from an external",
                " event generator *** ");
      rt::write_l(iounit::lunout, "");
    }
  }
  d.lnditp = true;
  for (int draw = 1;; ++draw) {
    if (draw > kMaxDraws) flabrt("NUSCTI", "NO USABLE EXTERNAL EVENT IN 1000000 DRAWS");
    if (d.lndixg) {
      extgni(s.kbuf, s.pxbuf, s.pybuf, s.pzbuf, s.mult, 1500, kMaxEvents, s.icoll, s.jcoll);
      if (s.icoll <= 0)
        flabrt("NUSCTI", "NO EXTERNAL NEUTRINO EVENT: nu-tape CANNOT BE OPENED AND THE "
                         "GENERATOR STORE IS EMPTY");
      s.nbuff = 1000000;
      s.jrec = s.jrffst + 1;
    } else {
      s.jcoll = static_cast<int>(flrndm() * s.icoll) + 1;
      s.jrec = s.mult[s.jcoll - 1] / s.nbuff + s.jrffst + 1;
      if (s.jrec != s.jrecnw) {
        s.jrecnw = s.jrec;
        if (s.nbuff == 1500) read_data_record(s, s.jrec);
      }
    }
    bool lrsmpl = false;
    tpevst(s.kbuf, s.pxbuf, s.pybuf, s.pzbuf, s.mult, s.nbuff, 1500, kMaxEvents, s.jrec, s.jcoll,
           s.jrffst, s.ijpapr, -1.0, lrsmpl);
    s.jrecnw = s.jrec;
    if (!lrsmpl) break;
  }
}

void internal_channels(NusctiState& s, int flag, double eke, int ij) {
  Nuinfo& u = nuinfo;
  Ndnicm& d = ndnicm;
  auto set = [](int digit, bool& nc, bool& cc) {
    nc = digit == 1 || digit == 3;
    cc = digit == 2 || digit == 3;
  };
  set(flag % 10, u.lqelnc, u.lqelcc);
  set(flag / 10 % 10, u.lresnc, u.lrescc);
  set(flag / 100 % 10, u.ldisnc, u.ldiscc);
  set(flag / 1000 % 10, u.lchanc, u.lchacc);
  d.lnitdc = false;
  d.nnitdc = 0;
  const double entrno = eke * (1 + 2 * (u.efnunc + u.pfnunc) / 1.87783794);
  nixsst(ij, -1, -1, -1, entrno, true, s.sgnunc);
  for (int k = 1; k <= 2; ++k) {
    u.sgrtcc(k) = u.sfnunc * (u.sgqecc(k) + u.sgrscc(k) + u.sgdscc(k) + u.sgchcc(k));
    u.sgrtnc(k) = u.sfnunc * (u.sgqenc(k) + u.sgrsnc(k) + u.sgdsnc(k) + u.sgchnc(k));
    s.sgnunc[k - 1] *= u.sfnunc;
  }
  if (!spcsmp.lspcsm) return;
  for (int k = 1; k <= 2; ++k) {
    const double xsspct = spcsmp.xspcsm(k) * 1e11;
    if (!(xsspct > s.sgnunc[k - 1])) continue;
    if (s.sgnunc[k - 1] > 1e-30) {
      const double f = xsspct / s.sgnunc[k - 1];
      u.sgrtcc(k) *= f;
      u.sgrtnc(k) *= f;
      for (auto* a :
           {&u.sgqecc, &u.sgqenc, &u.sgrscc, &u.sgrsnc, &u.sgdscc, &u.sgdsnc, &u.sgchcc, &u.sgchnc})
        (*a)(k) *= f;
    } else {
      u.sgrtcc(k) = 0;
      u.sgrtnc(k) = u.sgqenc(k) = xsspct;
    }
  }
}

void add_entry(NusctiState& s, int z, int nn, int index, double density, int flag) {
  if (s.isocou >= NusctiState::mxsigm) flabrt("NUSCTI", "TARGET TABLE FULL (240 ISOTOPES)");
  const int j = ++s.isocou;
  s.izsigm[j] = z;
  s.insigm[j] = nn;
  s.isindx[j] = index;
  nuinfo.stnusc += density;
  double w;
  if (flag >= 0)
    w = (z * s.sgnunc[0] + nn * s.sgnunc[1]) * density;
  else
    w = (ndnicm.ndnitr == 1 ? z : nn) * density;
  s.sgnusc[j] = s.sgnusc[j - 1] + w;
}

// One element (material m) with number-density factor dens per unit abundance.
void add_element(NusctiState& s, int m, double partial, int flag) {
  const Qvzmat& q = qvzmat;
  const Isotop& iso = isotop;
  const int z = nint(q.ztar(m));
  // A material without an atomic weight contributes no atoms.
  const double n = q.amss(m) > 0 ? partial / q.amss(m) : 0.0;
  if (q.mssnum(m) > 0) {
    add_entry(s, z, q.mssnum(m) - z, q.msindx(m), n, flag);
    return;
  }
  if (z < 1 || z > isotopdim::mxzisn) flabrt("NUSCTI", "TARGET ELEMENT OUTSIDE Z = 1..100");
  for (int is = iso.isondx(1, z); is <= iso.isondx(2, z); ++is)
    add_entry(s, z, iso.isomnm(is) - z, is, n * iso.abuiso(is), flag);
}

} // namespace

bool nuscti(int& ij, int ijij, double eke, int mmmat, bool lnupau) {
  NusctiState& s = nuscti_state;
  Ndnicm& d = ndnicm;
  if (mmmat == 0) flabrt("NUSCTI", "MMMAT==0");
  if (mmmat < 0 && s.lfirst) flabrt("NUSCTI", "LFIRST&&MMMAT<0");
  if (mmmat >= 1) {
    s.mmat = mmmat;
    s.ijpapr = nint(ijij * 1e-4);
    d.nuclid = ijij - 10000 * s.ijpapr;
    if (s.ijpapr < -6 || s.ijpapr > 64) flabrt("NUSCTI", "REQUEST WITHOUT A PARTICLE CODE");
    ij = part.iptokp(s.ijpapr);
  }
  const int flag = d.nuclid;
  if (flag == -1)
    external_event(s);
  else if (flag != 0)
    internal_channels(s, flag, eke, part.iptokp(s.ijpapr));
  s.lfirst = false;
  if (mmmat < 0) return true;
  if (!lnupau) {
    s.isocou = 0;
    s.sgnusc[0] = 0;
    nuinfo.stnusc = 0;
    const Qvzmat& q = qvzmat;
    const int m = s.mmat;
    if (q.icomp(m) >= 1) {
      const Qvzcmp& c = qvzcmp;
      for (int i = q.icomp(m); i <= q.icomp(m) + c.icompl(m) - 1; ++i)
        add_element(s, c.matnum(i), c.contnt(i), flag);
    } else {
      add_element(s, m, q.rho(m), flag);
    }
    if (nuinfo.stnusc > 0) nuinfo.stnusc = s.sgnusc[s.isocou] / nuinfo.stnusc;
  }
  // Channels are open but every cross section is zero: the neutrino lies below the threshold of
  // every reaction on every element of the material, and cannot interact there.
  const Nuinfo& u = nuinfo;
  const bool channels =
      u.lqelnc || u.lqelcc || u.lresnc || u.lrescc || u.ldisnc || u.ldiscc || u.lchanc || u.lchacc;
  if (flag >= 0 && channels && !(s.sgnusc[s.isocou] > 0)) return false;
  const double rndecy = flrndm() * s.sgnusc[s.isocou];
  int choice = 0;
  for (int j = 1; j <= s.isocou; ++j) {
    if (rndecy < s.sgnusc[j]) {
      choice = j;
      break;
    }
  }
  if (choice == 0) {
    const bool keep = spcsmp.lspcsm && flag >= 1 &&
                      std::abs(spcsmp.xspcsm(1) + spcsmp.xspcsm(2)) <= 1e-30 && s.ischoi > 0;
    if (!keep) flabrt("NUSCTI", "NUSCTI_8000");
    choice = s.ischoi;
  }
  s.ischoi = choice;
  resnuc.ibtar = s.izsigm[choice] + s.insigm[choice];
  resnuc.ichtar = s.izsigm[choice];
  ncsfta.icriso(2) = s.isindx[choice];
  return true;
}

} // namespace voran
